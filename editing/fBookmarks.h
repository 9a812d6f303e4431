#pragma once
// The bookmarks window TfrmBookmark: the bookmarks of the open tree (editing/uBookmarkList.h) with
// their person's name and note. The user edits a note in the grid (only the note column can be
// edited) or in the note editor, deletes a bookmark after confirming, reorders the bookmarks by
// dragging rows (the order is stored at once), copies rows, and goes to the person in the main tree
// or in a tree window. A list window (editing/fListWindow.h): a press shows the person in the quick
// info card and the quick data editor.

#include "editing/fListWindow.h"

#include <functional>

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;

class TfrmBookmark : public TfrmListWindow {
  Q_OBJECT

 public:
  explicit TfrmBookmark(QWidget* parent = nullptr);

  // Edits a note under a caption; true, with Text changed, when the user confirmed. The note editor
  // (editing/fNoteEditor.h) at first; tests put their own answer here.
  std::function<bool(const QString& Caption, QString& Text)> EditNote;

  // The commands; each does nothing without the selection it needs.
  void EditBookmark();
  void DeleteSelectedBookmark();
  void GotoPerson();
  void ShowInTreeWindow();
  void ShowPersonData();

  // The selection: set when a data cell with a person is selected, else row -1 and both empty.
  int SelectedRow = -1;
  QString SelectedPersonId;
  QString SelectedOid;
  int Count = 0;  // bookmarks shown

  TWubGrid* gBookmark;
  QToolBar* Panel1;
  QStatusBar* StatusBar1;
  QAction* actEdit;
  QAction* actDelete;
  QAction* actRefresh;
  QAction* actGoto;
  QAction* actShowData;
  QAction* actShowInTreeWindow;
  QAction* mnuCopy;
  QMenu* PopupMenu1;

 protected:
  void TranslateTexts() override;
  void LoadList() override;

 private:
  void SelectRow(int Col, int Row);
  void UpdateActions();
};

// The program's one bookmarks window, made on first use as a window of the main form.
TfrmBookmark& frmBookmark();
