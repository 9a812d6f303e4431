#pragma once
// The SQL person tree view: the person table of the open tree as a lazily loaded tree. A root item
// carries the tree's name; the first level holds the persons without a known father; below a man
// the children that name him as father, below a woman those that name her as mother. Children are
// read when an item expands and discarded when it collapses. An expanded item reads the ids of all
// its children at once but makes items for them a page at a time, as they come near the screen or
// as a caller needs one, so a level costs what is shown, not what lies under the item.
//
// The statements (first level, children, counts, insert, rename, re-parent) need no window and are
// free functions over a source description (table and column names, all program constants; values
// are bound). TPersonTreeView is the QTreeWidget that shows the nodes, applies their presentation
// through its delegate, renames in place and carries persons by drag and drop with the one MIME
// type of person ids. The tree frame (fmTree.h) hosts the view and adds navigation and commands.

#include <QColor>
#include <QIcon>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <functional>

class QMimeData;

// The drag type of persons, for every view that drags or accepts them: the ids as UTF-8 lines.
inline constexpr char cPersonIdsMimeType[] = "application/x-veroq-person-ids";
QMimeData* NewPersonIdsMimeData(const QStringList& PersonIds);
// The ids carried by the data; empty when it is not a drag of persons.
QStringList PersonIdsFromMimeData(const QMimeData* Data);

// What one person item shows.
struct TPersonNode {
  QString person_id;
  QString person_name;  // as loaded or as last renamed, without any suffix
  QString father_id;    // the parents as seen from the item's place
  QString mother_id;
  QString mark;         // "Error": listed under a parent through the opposite parent column
  QString gender;       // normalised: "m", "f" or as stored otherwise
  bool is_dead = false;
  bool is_section = false;
  int back_color = -1;  // $BBGGRR background; -1 none
  int font_color = 0;   // $BBGGRR text colour from the person's option; 0 none
  QString title;        // the option's suffix
  bool hide_picture = false;
  bool hide_name = false;
  bool deny_publish = false;
  int icon_id = 0;            // the option's icon; 0 none
  bool has_marriage = false;  // read with the row, so painting asks nothing
  bool has_children = false;
};

// One child of an item in its order: the person, and whether he is listed through the opposite
// parent column.
struct TChildRow {
  QString Id;
  bool Opposite = false;
};

// Table and column names of the tree being shown, plus the owner and the pseudo-root.
struct TTreeSource {
  QString TableName;
  QString KeyField;
  QString FatherField;
  QString MotherField;
  QString NameField;
  QString GenderField;
  QString OrderByFields;
  QString Filter;  // a program-built extra condition; empty for every tree shown so far
  QString RootCaption;
  QString OwnerField;
  QString OwnerId;
  QString GlobalParentField;
  QString GlobalParentId;
};

// The description of the person table of the open tree (tree name as root caption, its owner and
// global parent).
TTreeSource PersonTreeSource();

// ---- Statements: a failed query gives no rows, a failed count 0 ----

// Persons whose father is "-1", empty or null, and the global parent, in the order list.
QList<TPersonNode> QueryFirstLevel(const TTreeSource& Source);
// The children of ParentId: by the father column unless Gender is "f", then those listed through
// the opposite column, marked "Error" with the background $DDDDFF. The global parent's children
// are those that name him on either side.
QList<TPersonNode> QueryChildNodes(const TTreeSource& Source, const QString& ParentId, const QString& Gender);
// The same children as QueryChildNodes, as ids in the same order; when Limit is not negative, the
// first Limit of them, or with Last the last Limit of them (in their order still).
QList<TChildRow> QueryChildRows(const TTreeSource& Source, const QString& ParentId, const QString& Gender,
                                qsizetype Limit = -1, bool Last = false);
// The nodes of the rows in their order; rows whose person no longer exists are left out.
QList<TPersonNode> ReadChildNodes(const TTreeSource& Source, const QList<TChildRow>& Rows);
int CountChildRows(const TTreeSource& Source, const QString& ParentColumn, const QString& ParentId);
// Inserts a person under ParentId (the other parent "0"); the name is cut to 50 characters and its
// spaces normalised. The new id, or "0" when nothing was inserted.
QString InsertChildPerson(const TTreeSource& Source, const QString& ParentColumn, const QString& Gender,
                          const QString& Name, const QString& ParentId);
// The name as it is stored: the first 50 characters, spaces normalised, tatweel removed.
QString StoredTreeName(const QString& Name);
// Renames the person (StoredTreeName, stamped) and refreshes the name in his relation rows. True
// when exactly one row changed.
bool RenameTreePerson(const TTreeSource& Source, const QString& NewName, const QString& PersonId);
// Column := NewParentId for the person (stamped); nothing for the person himself, the global
// parent, or the person's husband or wife (ParentLinkBar). True when exactly one row changed.
bool SetNodeParent(const TTreeSource& Source, const QString& Column, const QString& NewParentId,
                   const QString& PersonId);
// "ابن 3" / "ابنة 3": the caption of a child added as the Number-th.
QString NewChildName(const QString& Gender, int Number);

// ---- Presentation ----

// 0 root, 1 section, 3 no gender, 4 man, 5 woman, 6 married man, 7 married woman, or the option icon.
int NodeIconIndex(const TPersonNode& Node);
// The icons 0..17 drawn for the tree views (empty icons for unused numbers).
QIcon PersonIcon(int Index);
// The last decimal digit of the level.
int LevelColorIndex(int Level);
// The ten level colours.
QColor LevelColor(int Index);
// person_name, with " (" + title + ")" when there is a title.
QString NodeCaption(const TPersonNode& Node);

// One item of the view; the root carries no person.
// The items of a view by person (the key: the id in upper case), so finding a person's items costs
// the same however much of the tree is loaded.
using TPersonItemIndex = QMultiHash<QString, class TPersonTreeItem*>;

class TPersonTreeItem : public QTreeWidgetItem {
 public:
  static constexpr int ItemType = QTreeWidgetItem::UserType + 1;
  TPersonTreeItem();                          // the root
  explicit TPersonTreeItem(TPersonNode Node);  // a person
  ~TPersonTreeItem() override;                // leaves the index it is listed in
  TPersonTreeItem(const TPersonTreeItem&) = delete;
  TPersonTreeItem& operator=(const TPersonTreeItem&) = delete;
  bool HasPerson() const { return FHasPerson; }
  const TPersonNode& Node() const { return FNode; }
  TPersonNode& Node() { return FNode; }
  QString PersonId() const { return FHasPerson ? FNode.person_id : QStringLiteral("-1"); }
  bool Cut = false;  // drawn dimmed while dragged
  // The children read for the expanded item that have no item yet; they follow the loaded ones,
  // except the children added at the end (AddedAfterUnloaded), which follow them.
  QList<TChildRow> UnloadedChildren;
  // A large family's first page was read alone: the children after UnloadedChildren are read when
  // they are needed.
  bool MoreChildrenToRead = false;
  bool HasUnloadedChildren() const { return MoreChildrenToRead || !UnloadedChildren.isEmpty(); }
  // Made after the parent's read children without an item, which come before it: a child added at
  // the end, and the last siblings made before him.
  bool AddedAfterUnloaded = false;
  // The children made in their order, which come before those without an item yet.
  int ItemsBeforeUnloaded() const;
  // Lists the item in Index under its person's id until it is freed or listed elsewhere.
  void ListIn(TPersonItemIndex* Index);

 private:
  TPersonNode FNode;
  bool FHasPerson = false;
  TPersonItemIndex* FIndex = nullptr;
  QString FIndexKey;
};

class TPersonTreeView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TPersonTreeView(QWidget* parent = nullptr);
  ~TPersonTreeView() override;

  const TTreeSource& Source() const { return FSource; }
  // Stores the description and rebuilds the view: the root, then the first level (the first
  // person selected).
  void BuildPersonTree(const TTreeSource& Source);
  void FillPersonTree();
  void ClearPersonTree();
  bool IsBuilding() const { return FBuilding > 0; }

  TPersonTreeItem* RootItem() const;
  static TPersonTreeItem* ItemOf(QTreeWidgetItem* Item);
  TPersonTreeItem* SelectedNode() const;  // the current item
  // The selected items in the order they were selected.
  QList<TPersonTreeItem*> OrderedSelection() const;
  bool IsGlobalParent(const TPersonTreeItem* Item) const;
  // The first item of the person in tree order, made when he is a read child without an item yet;
  // Under narrows the search to a subtree.
  TPersonTreeItem* FindNodeById(const QString& PersonId, QTreeWidgetItem* Under = nullptr);
  // The items made so far of the person, from the index (what else is loaded costs nothing); an
  // item inside another item of his comes before that one.
  QList<TPersonTreeItem*> FindAllNodes(const QString& PersonId) const;
  // The person's item among the item's children, made when he is a read child without an item yet;
  // null when he is not among them.
  TPersonTreeItem* FindChildById(TPersonTreeItem* Parent, const QString& PersonId);
  int NodeLevel(const QTreeWidgetItem* Item) const;

  // Reads the item's children (discarding any loaded before) and makes items for the first page.
  void ExpandPersonNode(TPersonTreeItem* Item);
  // Makes items for the item's read children until it has at least Count in their order or none is
  // left.
  void LoadChildrenUpTo(QTreeWidgetItem* Item, qsizetype Count);
  void LoadAllChildren(QTreeWidgetItem* Item);
  // Discards the item's children; it keeps its expand button when it had children.
  void ClearNodeChildren(QTreeWidgetItem* Item);
  // Expands the item (its children are read) and leaves the layout of the rows to the next need, so
  // expanding many items in a row lays the rows out once, not once per item.
  void ExpandItem(QTreeWidgetItem* Item);
  // Expands the item and its descendants, at most Limit items, each person once.
  void ExpandWithDescendants(QTreeWidgetItem* Item, int Limit = 5000);
  // Collapse then expand one level, which re-reads the children.
  void ReloadChildren(QTreeWidgetItem* Item);
  // Removes every loaded item of the person.
  void RemovePersonNodes(const QString& PersonId);
  // Icon, font colour and marriage state of the item re-read from its person.
  void RefreshAppearance(TPersonTreeItem* Item);
  // Shows the person as stored: his items get his name, icon and colours again; an item under a
  // parent he no longer has goes; a parent he now has whose children were read reads them again
  // (the root lists him last), and a collapsed one offers to expand. A person no longer stored
  // loses every item.
  void RefreshPerson(const QString& PersonId);

  // The writes that complete a new person (orders, names, parents) once his row is inserted; false
  // when one failed.
  using TCompleteChild = std::function<bool(const QString& NewId)>;
  // Adds a son ("m") or daughter under the item, makes it current and starts editing it. The insert
  // and CompleteChild run in one transaction: a write that fails (a full disk) leaves nothing of
  // the new person, is shown in an error box and gives null.
  TPersonTreeItem* AddChildNode(QTreeWidgetItem* Parent, const QString& Gender,
                                const TCompleteChild& CompleteChild = {});
  void StartNodeEdit(QTreeWidgetItem* Item);

  void SetReadOnly(bool Value);
  bool IsReadOnly() const { return FReadOnly; }
  // Whether a drop of the selection on Target makes Target the new parent.
  bool PersonTreeDragOver(QTreeWidgetItem* Target) const;
  // Re-parents the selection under Target (after the frame's confirmation). False when nothing
  // was changed (the global parent selected, a read-only view, a refused cycle).
  bool PersonTreeDragDrop(QTreeWidgetItem* Target);
  // The couple that a drop of Item on Target marries: the person's old parent and Target, when
  // they are a man and a woman. False (Husband and Wife untouched) when the drop marries nobody.
  bool DropParentCouple(const TPersonTreeItem* Item, const TPersonTreeItem* Target, QString& Husband,
                        QString& Wife) const;
  // Stores an in-place edit: blanks are refused, the caption shows the stored name; on failure the
  // old caption is restored and an error shown. True when the name was stored.
  bool PersonTreeEdited(TPersonTreeItem* Item, const QString& NewText);

  void SetCutLook(bool Cut);
  Qt::KeyboardModifiers ModifiersAtMousePress() const { return FPressModifiers; }
  QTreeWidgetItem* ItemAtPoint(const QPoint& ViewportPos) const { return itemAt(ViewportPos); }
  QModelIndex IndexOf(QTreeWidgetItem* Item) const { return indexFromItem(Item); }
  QTreeWidgetItem* ItemAtIndex(const QModelIndex& Index) const { return itemFromIndex(Index); }
  // Scrolls the row into view, then sideways so that the item's icon and caption show, however
  // deep it lies and in either direction of the view.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  // Expands the item's parents and scrolls to it as scrollTo does (QTreeWidget's own version
  // resets the view to its left edge).
  void scrollToItem(const QTreeWidgetItem* Item, ScrollHint Hint = EnsureVisible);

 signals:
  // A drop of persons on an item; the frame decides what it means.
  void PersonsDropped(QTreeWidgetItem* Target, const QStringList& PersonIds, QObject* Source, const QPoint& Pos);
  void NodeRenamed(TPersonTreeItem* Item);
  // An in-place edit ended with a name that is not blank, changed or not (after NodeRenamed).
  void NodeEditConfirmed(TPersonTreeItem* Item);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  QStringList mimeTypes() const override;
  // Rows come near the screen: items whose read children end there get their next page.
  void scrollContentsBy(int dx, int dy) override;
  void updateGeometries() override;
  // End goes to the last row of the whole tree, so the children it passes are made first; so does
  // Up from a child added at the end over the children without an item before him.
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  // Whole rows: the selection colour also fills the branch cell, which reading right to left lies
  // outside the rows' item rectangles, so a row that leaves the selection is repainted entirely.
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  // A deep row's indentation reaches far past the screen, with a branch cell for every ancestor:
  // only the cells in sight are drawn (a row whose cells all show is drawn as the view draws it).
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

 private:
  friend class TBuildingGuard;
  void Expanded(QTreeWidgetItem* Item);
  void Collapsed(QTreeWidgetItem* Item);
  void SelectionChanged();
  TPersonTreeItem* NewNodeItem(const TPersonNode& Node);  // not yet attached, listed in the index
  // Whether the stored person is listed under the parent item (the root: on the first level), and
  // there through the opposite parent column.
  bool ListedUnder(const TPersonNode& Stored, const TPersonTreeItem* Parent, bool* Opposite = nullptr) const;
  // The stored node as seen from its place under Parent: the parent's side names the parent.
  TPersonNode PlacedUnder(TPersonNode Stored, const TPersonTreeItem* Parent) const;
  // The node as the parent's last child: after its read children without an item, which are not read.
  TPersonTreeItem* AddNode(QTreeWidgetItem* Parent, const TPersonNode& Node);
  void DeleteChildren(QTreeWidgetItem* Item);
  // Takes the item out of the view, then frees it: the view moves its current row and measures its
  // rows while the item is still whole, never while it is being destroyed.
  void DeleteItem(QTreeWidgetItem* Item);
  // The view holds each expanded row as a persistent index, and every removal of rows walks each
  // persistent index up to the root: forgetting the expanded rows under and above the item while
  // its children go keeps the collapse in a long line from costing the square of its depth.
  void ForgetExpandedBelow(QTreeWidgetItem* Item);
  // The item of the person among the parent's read children without an item, made with those
  // before him; null when he is not among them.
  TPersonTreeItem* MakeUnloadedChild(TPersonTreeItem* Parent, const QString& PersonId);
  // Reads the children after the first page that have no item yet into UnloadedChildren.
  void ReadMoreChildren(TPersonTreeItem* Item);
  // Makes items for the item's last children without one, after those without an item (before a
  // child is added at the end); nothing when they were made before.
  void MakeLastChildren(TPersonTreeItem* Item);
  // A child as its item or row tells him apart: the id, and whether he is listed through the
  // opposite parent column.
  static QString ChildKey(const QString& Id, bool Opposite);
  static QSet<QString> MadeChildKeys(const TPersonTreeItem* Item);
  // Items for the next Count read children of the item, attached in one step.
  void LoadNextChildren(TPersonTreeItem* Item, qsizetype Count);
  void LoadChildrenNearScreen();
  // The column is as wide as the view or as the widest row on the screen (indentation, icon and
  // caption), whichever is more: deep rows get a horizontal scroll bar instead of cut captions.
  void FitColumnToRows();

  TTreeSource FSource;
  TPersonItemIndex FItemsById;
  int FBuilding = 0;
  bool FReadOnly = false;
  Qt::KeyboardModifiers FPressModifiers;
  QList<QPersistentModelIndex> FSelectionOrder;
  QList<QPersistentModelIndex> FPartlyLoaded;  // items with read children that have no item yet
  bool FLoadingNearScreen = false;
  bool FFittingColumn = false;
};
