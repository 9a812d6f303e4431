#pragma once
// The person tree frame TframTree: a tool bar, a small header of the selected person, the SQL
// person tree view (uVeroqSqlTree.h) and its popup menu. One frame lives in the main form, one in
// every tree window. This file holds how the frame starts and resets, selection, hover and mouse,
// locating a person in the lazily loaded tree, the history, refreshing, expanding, the "Move to"
// and "Separate Tree" submenus, marking ancestors, zoom, mirroring and the three kinds of drop.
// The keys and the editing commands live in fmTreeEdit.cpp, the attach commands and the tree
// dialogs they open in fmTreeAttach.cpp, the popup menu and its enable rules in fmTreeMenu.cpp.
// Other windows are reached through the Coordinator (uVeroq_Forms.h).

#include "mainwindow/uVeroqSqlTree.h"

#include <QPersistentModelIndex>
#include <QStringList>
#include <QWidget>

class QAction;
class QBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;
class TfrmAddChain;
class Tfrm_ConfirmSecondParent;
class TfrmPersonInfo;
class TfrmPersonOption;
class Tfrm_Apply_To_Descendents;

// What a key press in the tree asks for (TreeKeyCommand).
enum class TTreeKey {
  None, SmartExpand, AddSon, AddDaughter, ToggleGender, SetMale, NewSpouse, ToggleDead, DateCalculator,
  Order, Delete, DeleteNoConfirm, Rename
};
struct TTreeKeyCommand {
  TTreeKey Command = TTreeKey::None;
  int Digit = 0;  // for Order: 1..9
};
// Decodes a key of the tree view. Ctrl shortcuts also match under a non-Latin keyboard layout:
// the digit of any script, else the key at the Latin position (NativeScanCode, X11 key codes).
TTreeKeyCommand TreeKeyCommand(int Key, Qt::KeyboardModifiers Modifiers, const QString& Text,
                               quint32 NativeScanCode);

class TframTree : public QWidget {
  Q_OBJECT

 public:
  explicit TframTree(QWidget* parent = nullptr);

  TPersonTreeView* trv;
  QToolButton* btShowQuickInfo;
  QToolButton* btHistPrevious;
  QToolButton* btHistNext;
  QToolButton* bt_RTL;
  QToolButton* bt_Zoom_in;
  QToolButton* bt_Zoom_out;
  QLabel* lblName;
  QLabel* lblMotherName;
  QLabel* lblLevel;
  QLabel* img_Person;
  QLineEdit* txt_Id;
  QMenu* pmnuTree;
  QAction* mnuRefresh;
  QMenu* mnuLocate;
  QMenu* mnuSplitTree;
  QAction* mnuAddBookmark;
  QAction* mnuMarkAncestors;
  QAction* mnuUnMarkAncestors;
  QAction* mnuShowTraceWindow;
  QAction* mnu_Expand;
  QAction* actUpdateNode;
  QAction* actUpdateTree;
  QAction* actZoomIn;
  QAction* actZoomOut;
  // Editing tool buttons and commands.
  QWidget* pnlAdd;
  QToolButton* btAddMale;
  QToolButton* btAddFemale;
  QToolButton* btAddSection;
  QWidget* pnlSetGenger;
  QToolButton* btSetAsMale;
  QToolButton* btSetAsFemale;
  QToolButton* btSetAsSection;
  QAction* actAddChildren;
  QAction* actAddChain;
  QAction* actEdit;
  QAction* actDelete;
  // Popup items of the editing commands (fmTreeMenu.cpp).
  QMenu* mnuAdd;
  QMenu* mnuAddSon;
  QMenu* mnuAddDaughter;
  QAction* mnuAddSon_No_Other_Parent;
  QAction* mnuAddDaughter_No_Other_Parent;
  QAction* mnuAddFather;
  QMenu* mnuSetMate;
  QAction* mnuSetMateSelect;
  QAction* mnuSetMateNew;
  QMenu* mnuSetRelation;
  QAction* mnuSetFather;
  QAction* mnuSetMother;
  QAction* mnuSetChildren;
  QMenu* mnuApplyToDescendents;
  QAction* mnuApplyLastName;
  QAction* mnuApplyFamilyName;
  QAction* mnuApplyFamilyNickname;
  QAction* mnuSwitchParent;
  QAction* mnuPersonOption;
  QAction* mnu_Data_Card;
  QAction* mnShowPersonPaths;
  QAction* mnuPersonInfo;
  QList<QAction*> EditingSeparators;  // N6, N1, N8, sep1

  // ---- State ----
  TTreeSource Source;  // filled by ConfigureTreeFrame
  bool Active = false;
  bool Changed = false;  // a command changed the shown person's data
  bool NavigatingHistory = false;
  QString LastAddedId;
  QStringList MenuPersonIds;
  QStringList History;
  int HistoryIndex = -1;
  int FontSize = 0;
  TPersonTreeItem* CurrentNode() const;
  TPersonTreeItem* PreviousNode() const;
  void SetCurrentNode(QTreeWidgetItem* Item);
  void SetPreviousNode(QTreeWidgetItem* Item);
  bool IsReadOnly() const { return FReadOnly; }
  QString RootCaption() const { return Source.RootCaption; }
  void SetRootCaption(const QString& Caption);

  // ---- Building ----
  // Fills Source for the person table of the open tree, sets read-only and builds the tree.
  void ConfigureTreeFrame(bool ReadOnly);
  void SetReadOnly(bool Value);
  // Blanks the header and builds (Active) or empties the tree.
  void ResetTree(bool Active);
  void LoadTree(bool Active);
  // No node current or selected, the header blank.
  void SelectNoNode();
  // The frame's texts; the tree follows the language's reading direction.
  void TranslateFrame();

  // ---- Navigation ----
  // Expands the path from the first level down to the person, selects him and adds him to the
  // history. The item, or null when he cannot be reached.
  TPersonTreeItem* LocatePerson(const QString& PersonId);
  TPersonTreeItem* FindNodeById(const QString& PersonId) const { return trv->FindNodeById(PersonId); }
  // The selected node's person ("-1" for the root); empty when nothing is selected.
  QString SelectedPersonId() const;
  void PushHistory(const QString& PersonId);
  void HistoryPrevious();
  void HistoryNext();
  void RefreshNode(QTreeWidgetItem* Item);
  // The person's stored name, title, colours, icon or parents changed: his items show him as
  // stored (RefreshPerson of the view), the selection stays on the person it was on, and the
  // header names its person as stored. Nothing while the frame is inactive.
  void RefreshNodeCaption(const QString& PersonId);
  // The header's name and mother lines for the person; they are read again by RefreshHeader.
  void ShowHeaderNames(const QString& PersonId, const QString& MotherSeparator = QStringLiteral(": "));
  void RefreshHeader();
  // F5: collapses an expanded node; expands one line of first children for a person with 500 or
  // more descendants, everything below him otherwise.
  void SmartExpand();
  // Values of 0 or less only read the view's size; others are held to 6..24 and stored as option.
  void SetTreeFontSize(int Value);
  void SetTreeMirrored(bool Mirrored);
  void MarkAncestors(bool Mark);
  void ToggleQuickInfoCard();
  // Order of the person among the children of the parent of gender ParentGender.
  static void SetSiblingOrder(const QString& PersonId, const QString& ParentGender, int Order);

  // ---- Drops ----
  // A drop of persons on Target from Source (this view or another widget).
  void HandleDrop(QTreeWidgetItem* Target, const QStringList& PersonIds, QObject* DropSource, const QPoint& Pos);
  void ReorderSiblings(TPersonTreeItem* Dragged, TPersonTreeItem* Target);
  void SetOtherRelation(const QString& DraggedId, TPersonTreeItem* Target);
  void ReparentSelection(TPersonTreeItem* Target, const QPoint& Pos);

  // The node's short lineage name; the root caption for the root.
  QString NodePersonName(const TPersonTreeItem* Node) const;
  // The submenu entries: relatives of the selected person (father, mother, spouses).
  void FillRelativesMenu(QMenu* Menu, bool WithSelf);

  // ---- Keys and editing commands (fmTreeEdit.cpp) ----
  // The tree view's key press; true when the key was used.
  bool trvKeyDown(QKeyEvent* Event);
  // Adds a son ("m") or daughter under the current node with the next birth order, the father's
  // family names and, when the parent has spouses, the second-parent dialog.
  void AddChildPerson(const QString& Gender);
  // Adds a child under the current node with the other parent given ("0" for none).
  void AddChildWithParents(const QString& ParentId, const QString& OtherParentId, const QString& Gender);
  // A new man "father" becomes the selected person's father (and the son of his former father).
  void AddFatherPerson();
  // Deletes the node's person (asking first with Confirm) unless children hang on him alone.
  // True when the person was deleted.
  bool DeletePersonNode(TPersonTreeItem* Node, bool Confirm);
  // Delete and Shift+Delete: the selected persons, asking once when several are selected.
  void DeleteSelectedNodes(bool Confirm);
  void RenameCurrentNode();
  void SetAsMale(TPersonTreeItem* Node);
  void SetAsFemale(TPersonTreeItem* Node);
  void SetAsSection(TPersonTreeItem* Node);
  void ToggleIsDead(TPersonTreeItem* Node);
  // Ctrl+digit: the node's order under its parent node.
  void SetNodeOrder(TPersonTreeItem* Node, int Order);

  // ---- Attach commands and tree dialogs (fmTreeAttach.cpp) ----
  void AttachExistingSpouse();
  void AttachNewSpouse();
  void AttachChildren();
  void AttachFather();
  void AttachMother();
  // FieldKey "LastName", "FamilyName" or "FamilyNickname"; other keys are refused.
  void ApplyNameToDescendants(const QString& PersonId, const QString& FieldKey);
  void AddChildList();
  void AddChain();
  void ShowPersonOptions();
  void ShowPersonInfo();
  void ShowDataCard();
  void ShowPersonPaths();
  // The frame's dialogs, made on first use and kept.
  TfrmAddChain& AddChainDialog();
  Tfrm_ConfirmSecondParent& SecondParentDialog();
  TfrmPersonOption& PersonOptionDialog();
  TfrmPersonInfo& PersonInfoDialog();
  Tfrm_Apply_To_Descendents& ApplyDialog();

  // ---- Popup (fmTreeMenu.cpp) ----
  // The "Add Son" / "Add Daughter" submenu: "to be set later", then each spouse of the person.
  void BuildOtherParentMenu(QMenu* Submenu, const QString& Gender);
  // The enable rules and captions of the popup for the selected node.
  void UpdatePopup();

 signals:
  // The selected person changed (empty for the root).
  void PersonSelected(const QString& PersonId);
  // A command changed the shown person's data: the host reloads its data sheet.
  void PersonDataChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreatePopup();
  void CreateEditingTools(QBoxLayout* Bar);
  void CreateEditingActions();
  void CreateEditingPopup();
  void TranslateEditing();
  void AttachParent(bool Father);
  void FollowInQuickData();
  TPersonTreeItem* PersonNode() const;  // the current node when it carries a person
  QList<TPersonTreeItem*> SelectedNodes() const;  // in selection order, each person once
  void CurrentChanged(QTreeWidgetItem* Current);
  void ClearHeader();
  // Selects the person again after his item went (he moved to another parent).
  void Reselect(const QString& PersonId);
  void ShowPopup(const QPoint& Pos);
  void Hover(QTreeWidgetItem* Item);
  TPersonTreeItem* LocateChain(const QStringList& Chain);

  bool FReadOnly = false;
  QPersistentModelIndex FCurrent;
  QPersistentModelIndex FPrevious;
  QString FHoverId;
  QString FHeaderId;  // the person the header names
  QString FHeaderMotherSeparator;
  TfrmAddChain* FAddChain = nullptr;
  Tfrm_ConfirmSecondParent* FSecondParent = nullptr;
  TfrmPersonOption* FPersonOption = nullptr;
  TfrmPersonInfo* FPersonInfo = nullptr;
  Tfrm_Apply_To_Descendents* FApply = nullptr;
};
