#pragma once
// `TfrmQuickInfo`: the quick info card, a small frameless, always-on-top, slightly transparent
// window showing a person's lineage name, mother and spouses (filled by
// Coordinator().RefreshQuickInfoCard). It never takes the focus: it is a tool window that does not
// accept focus and shows without activating. The user moves it by dragging its body and closes it
// with the close mark, or with Esc in its owner window when no control there takes the key.

#include "mainwindow/uVeroq_Forms.h"

#include <QPoint>
#include <QWidget>

class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;

class TfrmQuickInfo : public QWidget, public IQuickInfoCard {
  Q_OBJECT

 public:
  explicit TfrmQuickInfo(QWidget* parent = nullptr);
  ~TfrmQuickInfo() override;

  // ---- IQuickInfoCard ----
  bool IsShown() const override { return isVisible(); }
  void ShowInfo(const TQuickInfo& Info) override;
  // Empties every label, the two captions too (they are set again on the next show).
  void ClearInfo() override;
  void Show() override { show(); }
  void Hide() override { hide(); }
  int Width() const override { return width(); }

  QFrame* Shape1 = nullptr;
  QLabel* lblName = nullptr;
  QLabel* lblMother = nullptr;
  QLabel* lblMotherName = nullptr;
  QLabel* lblMate = nullptr;
  QLabel* lblMateName = nullptr;
  QScrollArea* sbMates = nullptr;
  QToolButton* Image1 = nullptr;  // the close mark

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetCaptions();
  void PlaceOnScreen();

  QString FPersonId;  // whose lines the card shows
  QPoint FDragOffset;  // where a drag grabbed the card, when the window system cannot move it
  bool FDragging = false;
};

// The Coordinator's view of the program's card, made on first show as a tool window of the main
// form: not shown until then.
IQuickInfoCard& QuickInfoWindow();
