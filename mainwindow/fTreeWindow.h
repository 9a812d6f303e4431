#pragma once
// A tree window TfrmTreeWindow: a free-standing person tree frame with a find box above it, so the
// user can browse another branch while the main window keeps its place. Each request opens a new
// window (Coordinator::OpenTreeWindow); windows cascade 10 pixels below and right of the last position;
// closing one hides it and empties its tree; the main window owns them.

#include <QWidget>

class QPushButton;
class QSplitter;
class QToolButton;
class TPersonFindBox;
class TframTree;

class TfrmTreeWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmTreeWindow(QWidget* owner);
  ~TfrmTreeWindow() override;

  TframTree* TreeFrame;
  TPersonFindBox* FindBox;
  QSplitter* splt_Find_Result;
  QToolButton* btStayOnTop;
  QPushButton* btOk;  // only for a picker; hidden in this program
  QPushButton* btCancel;

  void SetFindListExpanded(bool Expanded);
  // Topmost while btStayOnTop is down.
  void ApplyStayOnTop();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Esc that no control of the window took closes it, as its close button does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The window's frame 10 pixels below and right of the cascade position (CascadeLeft, CascadeTop),
  // kept on the screen, which becomes the cascade position.
  void PlaceInCascade();

  bool FShownOnce = false;
};
