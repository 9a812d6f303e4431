#pragma once
// The list windows of persons and relations, each a single-instance window of the list-window base
// (editing/fListWindow.h) that reads its list (editing/uPersonLists.h) each time it is shown: the
// general search TfrmFind, the marriages TfrmRelationM, the childless couples TfrmSpousNoChild,
// the milk relations TfrmRelationB and the parents of the wrong gender TfrmParenrContradiction.
// The Show...Window routines are the Coordinator's tool windows (editing/uEditingWindows.cpp).

#include "editing/fListWindow.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TLineageNameFill;

// The full-text search over the persons of the open tree.
class TfrmFind : public TfrmListWindow {
  Q_OBJECT

 public:
  explicit TfrmFind(QWidget* parent = nullptr);

  // FindPersons of the search box's text into the grid (btFind, Enter in the box).
  void Search();
  QString CurrentPersonId() const;  // the id of the grid's current row, trimmed

  QLabel* lbl_Find;
  QLineEdit* txt_Find;
  QPushButton* btFind;
  TWubGrid* g;
  QMenu* PopupMenu;
  QAction* mnu_Show_QuickData;
  QAction* mnu_Show_In_Separate_Tree;
  QAction* mnu_Show_InMain_Window;

 protected:
  void TranslateTexts() override;
  void LoadList() override;  // an empty list: the search fills it
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// Marriages, with their names filled from the ids on screen.
class TfrmRelationM : public TfrmListWindow {
  Q_OBJECT

 public:
  explicit TfrmRelationM(QWidget* parent = nullptr);

  // RefreshRelationNames, then the list again (bt_Update_Names).
  void UpdateNames();

  TWubGrid* g;
  QPushButton* bt_Update;
  QPushButton* bt_Update_Names;
  TLineageNameFill* Names;

 protected:
  void TranslateTexts() override;
  void LoadList() override;
};

// Marriages without children of the husband (g) and of the wife (g2).
class TfrmSpousNoChild : public TfrmListWindow {
  Q_OBJECT

 public:
  explicit TfrmSpousNoChild(QWidget* parent = nullptr);

  QLabel* lbl_H;
  QLabel* lbl_W;
  TWubGrid* g;
  TWubGrid* g2;
  QPushButton* bt_Update;
  QPushButton* bt_Update_Names;  // hidden
  TLineageNameFill* Names;
  TLineageNameFill* Names2;

 protected:
  void TranslateTexts() override;
  void LoadList() override;
};

// Milk relations: breastfeeding brothers and mothers.
class TfrmRelationB : public TfrmListWindow {
  Q_OBJECT

 public:
  explicit TfrmRelationB(QWidget* parent = nullptr);

  // RefreshMilkRelationNames, then the list again (bt_Update).
  void UpdateNames();

  TWubGrid* g;
  QPushButton* bt_Update;
  TLineageNameFill* Names;

 protected:
  void TranslateTexts() override;
  void LoadList() override;
};

// Persons whose attached mother is a man or whose attached father is a woman.
class TfrmParenrContradiction : public TfrmListWindow {
  Q_OBJECT

 public:
  explicit TfrmParenrContradiction(QWidget* parent = nullptr);

  TWubGrid* g;
  QPushButton* btRefreshList;

 protected:
  void TranslateTexts() override;
  void LoadList() override;  // says "No contradiction found in data." when the list is empty
};

// The program's one window of each kind, made on first use as a window of the main form.
TfrmFind& frmFind();
TfrmRelationM& frmRelationM();
TfrmSpousNoChild& frmSpousNoChild();
TfrmRelationB& frmRelationB();
TfrmParenrContradiction& frmParenrContradiction();
