#pragma once
// The start page Tfrm_Start_Page: the recently used trees (mainwindow/uRecentTrees.h) in a grid, from
// which the user opens one, and links to open another tree file or create a new tree. The page
// does not open or create trees itself: the main form sets OnOpenTreeFile, OnChooseAndOpenTree and
// OnCreateNewTree. Closing the page saves the list.

#include <QDialog>
#include <QPoint>
#include <QString>
#include <functional>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class TRecentTrees;
class TWubGrid;

class Tfrm_Start_Page : public QDialog {
  Q_OBJECT

 public:
  // The grid's columns.
  enum TColumn { colMissing = 0, colName = 1, colCreator = 2, colFile = 3, colModified = 4 };

  explicit Tfrm_Start_Page(TRecentTrees& trees, QWidget* parent = nullptr);

  // Captions and the list as on showing (showEvent runs it; tests call it directly).
  void Prepare();
  // Opens the tree of the current row: closes the page and calls OnOpenTreeFile; a missing file
  // gives the error box "File not found.".
  void OpenSelectedTree();
  // Asks, then removes the current row from the list (the file itself is not touched).
  void RemoveFromList();
  // True when the viewport point lies on the link part of a tree name: the 30 pixels of the
  // name's cell on its reading side, within the height of the drawn name plus 3 pixels.
  bool IsOnNameLink(const QPoint& viewportPos) const;
  bool Busy() const { return FBusy; }

  // Opens a tree file in the main form (not as a new tree).
  std::function<void(const QString& fileName)> OnOpenTreeFile;
  // The main form's open command; true when a tree was opened (the page then closes).
  std::function<bool()> OnChooseAndOpenTree;
  // The main form's new-tree command.
  std::function<void()> OnCreateNewTree;

  QLabel* lbl_App_Title;
  QLabel* lbl_Select_Tree;
  TWubGrid* g;
  QLabel* txt_Path;  // read-only, selectable: the path of the tree file
  QLabel* btOpenFile;
  QLabel* btCreateFile;
  QPushButton* btClose;
  QMenu* PopupMenu1;
  QAction* mnu_Remove_From_List;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TranslateTexts();
  void FillGrid();
  void CellSelected();
  void DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
  bool IsDataRow(int row) const;
  bool ListEvent(QObject* watched, QEvent* event);  // true when handled
  QFont NameFont() const;
  unsigned NameFormat() const;  // how names and other texts of the list are drawn

  TRecentTrees& FTrees;
  bool FBusy = false;  // a tree is being opened: the list ignores mouse and keys
};
