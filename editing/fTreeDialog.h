#pragma once
// The person picker TfrmTreeDialog: the user chooses one or several persons of the open tree in one
// of three tabs, a read-only person tree (the tree frame of fmTree.h with its find box), a flat list
// of all persons (optionally of one gender) with a find-next box, and the bookmarks. Callers go
// through IPersonPicker::Pick, which prepares it, shows it modally and returns what was chosen.
// The window cascades with the tree windows (uWindowCascade.h); frmTreeDialog() is the program's one.

#include "mainwindow/uVeroq_Forms.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TPersonFindBox;
class TWubGrid;
class TframTree;

class TfrmTreeDialog : public QDialog, public IPersonPicker {
  Q_OBJECT

 public:
  explicit TfrmTreeDialog(QWidget* parent = nullptr);
  ~TfrmTreeDialog() override;

  // Caption, gender, single or multiple selection; then the modal show and its result.
  TPickResult Pick(const TPickRequest& Request) override;

  // What showing does: captions, the cascade position, the tree (built for the open tree, read-only),
  // cleared results, the filled list and bookmarks, the tree tab. showEvent runs it; tests call it.
  void Prepare();
  // Fills the list tab with the persons of WantedGender (everyone when it is empty), but those of
  // ExcludedIds.
  void FillList();
  // Fills the bookmarks tab; the name column shows each person's lineage name.
  void FillBookmarks();
  // Find-next in the list tab (btFindInList, Enter in txtNameList).
  void FindInList();
  // Asks, then deletes the bookmark of the row (Ctrl+Delete in the bookmarks tab).
  void DeleteBookmarkRow(int Row);
  // OK: the results of the active tab, Confirmed, closed.
  void Confirm();
  // Close: no person, not confirmed.
  void Cancel();
  TPickResult Result() const;

  QString WantedGender;  // "m" or "f" restricts the list tab; empty lists everyone
  QStringList ExcludedIds;  // left out of the list tab
  QString SelectedId;
  QStringList SelectedIds;
  QString ResultId;
  QString ResultName;
  QString ResultGender;
  bool Confirmed = false;

  QTabWidget* pgc;
  QWidget* tabTree;
  QWidget* tabList;
  QWidget* tabBookMark;
  TPersonFindBox* FindBox;
  TframTree* TreeFrame;
  TWubGrid* g;
  QLineEdit* txtNameList;
  QPushButton* btFindInList;
  QCheckBox* chkInFullName;
  QPushButton* btRefreshList;
  TWubGrid* gBookmark;
  QPushButton* btOpenbookmark;
  QToolButton* btStayOnTop;
  QPushButton* btOk;
  QPushButton* btCancel;

 public:
  // Every way of closing ends here: the position becomes the cascade's last one.
  void done(int Result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateTreeTab();
  void CreateListTab();
  void CreateBookmarkTab();
  void SetCaptions();
  void ClearResults();
  void ApplyStayOnTop();
  void LocateListPerson();
  void LocateBookmarkPerson();

  QString FTreeShown;  // the tree file the tree tab was built for
};

// The program's one picker, made on first use above the window active then.
TfrmTreeDialog& frmTreeDialog();
