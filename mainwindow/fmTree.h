#pragma once
// The person tree frame TframTree: a tool bar, a small header of the selected person, the SQL
// person tree view (uVeroqSqlTree.h) and its popup menu. One frame lives in the main form, one in
// every tree window. This file holds how the frame starts and resets, selection, hover and mouse,
// locating a person in the lazily loaded tree, the history, refreshing, expanding, the "Move to"
// and "Separate Tree" submenus, marking ancestors, zoom, mirroring and the three kinds of drop.
// Other windows are reached through the Coordinator (uVeroq_Forms.h).

#include "mainwindow/uVeroqSqlTree.h"

#include <QPersistentModelIndex>
#include <QStringList>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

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
  QAction* mnuMarkAncestors;
  QAction* mnuUnMarkAncestors;
  QAction* mnuShowTraceWindow;
  QAction* mnu_Expand;
  QAction* actUpdateNode;
  QAction* actUpdateTree;
  QAction* actZoomIn;
  QAction* actZoomOut;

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
  // The frame's texts; the tree follows the language's reading direction.
  void TranslateFrame();

  // ---- Navigation ----
  // Expands the path from the first level down to the person, selects him and adds him to the
  // history. The item, or null when he cannot be reached.
  TPersonTreeItem* LocatePerson(const QString& PersonId);
  TPersonTreeItem* FindNodeById(const QString& PersonId) const { return trv->FindNodeById(PersonId); }
  void PushHistory(const QString& PersonId);
  void HistoryPrevious();
  void HistoryNext();
  void RefreshNode(QTreeWidgetItem* Item);
  void RefreshNodeCaption(const QString& PersonId);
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

  // The submenu entries: relatives of the selected person (father, mother, spouses).
  void FillRelativesMenu(QMenu* Menu, bool WithSelf);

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
  void CurrentChanged(QTreeWidgetItem* Current);
  void ShowPopup(const QPoint& Pos);
  void Hover(QTreeWidgetItem* Item);
  TPersonTreeItem* LocateChain(const QStringList& Chain);

  bool FReadOnly = false;
  QPersistentModelIndex FCurrent;
  QPersistentModelIndex FPrevious;
  QString FHoverId;
};
