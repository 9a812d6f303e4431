// The person tree frame: building, selection and hover, locate, history, refresh, smart expand,
// the relatives submenus, marking ancestors, zoom, mirroring and drops.
#include "mainwindow/fmTree.h"

#include "controls/ElidedLabel.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Pictures.h"
#include "database/uVeroq_Db_Relations.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Options.h"
#include "mainwindow/fPersonInfo.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using Tr::_;

namespace {

// Cut-off for SmartExpand: a person with fewer descendants than this is expanded with all of them,
// and any other person only down the line of first children.
constexpr int SmartExpandLimit = 500;
// MinFontSize and MaxFontSize bound every size SetTreeFontSize applies, so zooming by one step at
// 24 gives 25, which is clamped back to 24.
constexpr int MinFontSize = 6;
constexpr int MaxFontSize = 24;
// A namespace-level variable, so every tree frame in the program shares it; MarkAncestors advances
// it after each mark and wraps it after ten colours (9 becomes 0).
int MarkColorIndex = 0;  // the next level colour "Mark Ancestors" uses

// The text is trimmed first, so " 0 " and "-1 " count as no parent just like an empty id.
bool IsParentId(const QString& Id) {
  const QString id = TrimText(Id);
  return !id.isEmpty() && id != QLatin1String("0") && id != QLatin1String("-1");
}

// The person's descendants through fathers and mothers, counted up to Limit: the walk stops there,
// so a large tree costs no more than a small one, and a parent cycle ends it.
int CountDescendantsUpTo(const QString& PersonId, int Limit) {
  // The recursive query starts from the person himself and adds the children found through
  // father_id and through mother_id. UNION drops rows already present, so a parent cycle adds
  // nothing new and the recursion ends.
  TQuery q;
  // A query that cannot be opened, or gives no row, yields 0, which SmartExpand reads as a small
  // tree.
  if (!dm.OpenQuery(q,
                    QStringLiteral("WITH RECURSIVE d(id) AS (SELECT ? UNION SELECT p.person_id FROM ftPerson p, d "
                                   "WHERE p.father_id = d.id UNION SELECT p.person_id FROM ftPerson p, d WHERE "
                                   "p.mother_id = d.id) SELECT COUNT(*) FROM (SELECT id FROM d LIMIT ?)"),
                    {PersonId, Limit + 1}) || q.Eof())
    return 0;
  // One is taken off for the person himself, the query's seed row. Example: Limit 500 and 800
  // descendants: LIMIT 501 stops the count at 501, and the result is 500, which is not below the
  // limit.
  return q.AsInteger(0) - 1;
}

// The line from the person's topmost ancestor down to him, through fathers (the mother where there
// is no father). Loop is set when the walk meets a person a second time: the data records someone
// as his own ancestor, and the line ends before him.
QStringList AncestorLine(const QString& PersonId, bool& Loop) {
  // The line is built by putting each new ancestor in front, so it runs from the topmost ancestor
  // down to the person. Example: C's father is B and B's father is A, giving [A, B, C].
  QStringList line{PersonId};
  // Ids are compared in upper case, so two spellings that differ only in case count as the same
  // person.
  QSet<QString> seen{PersonId.toUpper()};
  Loop = false;
  for (QString current = PersonId;;) {
    TParent parents;
    ReadParents(current, parents);
    const QString next = IsParentId(parents.father_id) ? parents.father_id
                         : IsParentId(parents.mother_id) ? parents.mother_id
                                                          : QString();
    if (next.isEmpty()) break;
    // Example of a loop: C's father is B and B's father is recorded as C. The line is then [B, C]
    // and Loop is set.
    if (seen.contains(next.toUpper())) {
      Loop = true;
      break;
    }
    seen.insert(next.toUpper());
    line.prepend(next);
    current = next;
  }
  return line;
}

// Each button is created without keyboard focus, so clicking it leaves the focus in the tree view
// and its shortcuts.
QToolButton* NewToolButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

// CreateActions runs before the connections and TranslateFrame, because TranslateFrame sets
// captions on actions such as actUpdateNode and mnu_Expand that it creates.
TframTree::TframTree(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TreeFrame"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(1);
  // These arrows are only a start: TranslateFrame sets both history arrows by the language's
  // reading direction.
  btShowQuickInfo = NewToolButton(this, "btShowQuickInfo", QStringLiteral("ⓘ"));
  btHistPrevious = NewToolButton(this, "btHistPrevious", QStringLiteral("→"));
  btHistNext = NewToolButton(this, "btHistNext", QStringLiteral("←"));
  bt_RTL = NewToolButton(this, "bt_RTL", QStringLiteral("⇄"));
  bt_RTL->setCheckable(true);
  bt_Zoom_in = NewToolButton(this, "bt_Zoom_in", QStringLiteral("+"));
  bt_Zoom_out = NewToolButton(this, "bt_Zoom_out", QStringLiteral("−"));
  for (QToolButton* b : {btShowQuickInfo, btHistPrevious, btHistNext, bt_RTL, bt_Zoom_in, bt_Zoom_out}) bar->addWidget(b);
  CreateEditingTools(bar);
  bar->addStretch();
  column->addLayout(bar);

  auto* header = new QHBoxLayout;
  img_Person = new QLabel(this);
  img_Person->setObjectName(QStringLiteral("img_Person"));
  // CurrentChanged draws the thumbnail at this label's size, so the fixed 40 by 48 is also the
  // picture size.
  img_Person->setFixedSize(40, 48);
  auto* names = new QVBoxLayout;
  // Lineage names of any length are cut to the frame's width, so they never widen its window.
  lblName = new TElidedLabel(this);
  lblName->setObjectName(QStringLiteral("lblName"));
  lblMotherName = new TElidedLabel(this);
  lblMotherName->setObjectName(QStringLiteral("lblMotherName"));
  lblLevel = new QLabel(this);
  lblLevel->setObjectName(QStringLiteral("lblLevel"));
  for (QLabel* l : {lblName, lblMotherName, lblLevel}) {
    l->setTextFormat(Qt::PlainText);
    names->addWidget(l);
  }
  QFont bold = lblName->font();
  bold.setBold(true);
  lblName->setFont(bold);
  // Filled with the person id in CurrentChanged, but kept hidden; LoadTree hides it again on every
  // load.
  txt_Id = new QLineEdit(this);
  txt_Id->setObjectName(QStringLiteral("txt_Id"));
  txt_Id->setReadOnly(true);
  txt_Id->hide();
  names->addWidget(txt_Id);
  header->addWidget(img_Person);
  header->addLayout(names, 1);
  column->addLayout(header);

  trv = new TPersonTreeView(this);
  // Mouse tracking lets the view emit itemEntered while no button is held, and that signal drives
  // Hover and the quick info card.
  trv->setMouseTracking(true);
  trv->setContextMenuPolicy(Qt::CustomContextMenu);
  // Mouse presses are filtered on the viewport and key presses on the view itself; eventFilter
  // tells the two apart by the watched object.
  trv->viewport()->installEventFilter(this);
  trv->installEventFilter(this);
  column->addWidget(trv, 1);

  CreateActions();
  CreatePopup();

  // The previous item given by the signal is not used; CurrentChanged keeps its own previous node
  // in FPrevious.
  connect(trv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) { CurrentChanged(current); });
  connect(trv, &QTreeWidget::itemEntered, this, &TframTree::Hover);
  connect(trv, &QWidget::customContextMenuRequested, this, &TframTree::ShowPopup);
  connect(trv, &TPersonTreeView::PersonsDropped, this, &TframTree::HandleDrop);
  connect(trv, &TPersonTreeView::NodeRenamed, this, [this](TPersonTreeItem* item) {
    // Every tree view and every header naming him or his descendants shows the new name.
    Coordinator().RefreshMainTreeNode(item->PersonId());
    // Marks the frame as changed, in the same way a relation set by a drop does.
    Changed = true;
    emit PersonDataChanged();
  });
  // A name confirmed under the parent it was just added to selects that parent again, once the
  // editor has closed, so that the next Insert adds a sibling.
  connect(trv, &TPersonTreeView::NodeEditConfirmed, this, [this](TPersonTreeItem* item) {
    // The check applies only when the edited item is a child of the node that was current before
    // it, which is what adding under a parent leaves.
    if (!PreviousNode() || item->parent() != PreviousNode()) return;
    // A persistent index is copied, because the row may be removed before the queued call runs;
    // the isValid test then skips the selection.
    const QPersistentModelIndex parent = FPrevious;
    QTimer::singleShot(0, this, [this, parent] {
      if (parent.isValid()) trv->setCurrentItem(trv->ItemAtIndex(parent));
    });
  });
  connect(btHistPrevious, &QToolButton::clicked, this, &TframTree::HistoryPrevious);
  connect(btHistNext, &QToolButton::clicked, this, &TframTree::HistoryNext);
  connect(bt_RTL, &QToolButton::toggled, this, &TframTree::SetTreeMirrored);
  connect(bt_Zoom_in, &QToolButton::clicked, actZoomIn, &QAction::trigger);
  connect(bt_Zoom_out, &QToolButton::clicked, actZoomOut, &QAction::trigger);
  connect(btShowQuickInfo, &QToolButton::clicked, this, &TframTree::ToggleQuickInfoCard);
  TranslateFrame();
}

void TframTree::CreateActions() {
  // WidgetWithChildrenShortcut limits each shortcut to times when the frame or one of its children
  // has the focus. addAction puts the action on the frame so that its shortcut works at all.
  auto add = [this](QAction*& action, const char* name, QList<QKeySequence> keys, auto slot) {
    action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, slot);
  };
  add(actUpdateNode, "actUpdateNode", {}, [this] { RefreshNode(trv->SelectedNode()); });
  add(actUpdateTree, "actUpdateTree", {}, [this] { ResetTree(true); });
  // Zoom in answers Ctrl+=, Ctrl+Alt+= and Ctrl++, so it works whether or not the plus sign needs
  // Shift.
  add(actZoomIn, "actZoomIn",
      {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Equal),
       QKeySequence(Qt::CTRL | Qt::Key_Plus)},
      [this] { SetTreeFontSize(trv->font().pointSize() + 1); });
  add(actZoomOut, "actZoomOut",
      {QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Minus)},
      [this] { SetTreeFontSize(trv->font().pointSize() - 1); });
  add(mnu_Expand, "mnu_Expand", {QKeySequence(Qt::Key_F5)}, [this] { SmartExpand(); });
}

void TframTree::TranslateFrame() {
  btShowQuickInfo->setToolTip(_("Show/ Hide Quick Info Card"));
  btHistPrevious->setToolTip(_("Go Backward"));
  btHistNext->setToolTip(_("Go Forward"));
  bt_RTL->setToolTip(_("Toggle Tree Display from Right-to-Left and Left-toRight"));
  bt_Zoom_in->setToolTip(_("Zoom in (Ctrl Alt =)"));
  bt_Zoom_out->setToolTip(_("Zoom out (Ctrl Alt -)"));
  mnuLocate->setTitle(_("Move to"));
  mnuSplitTree->setTitle(_("Separate Tree"));
  mnuMarkAncestors->setText(_("Mark Ancestors"));
  mnuUnMarkAncestors->setText(_("Unmark Ancestors"));
  mnuShowTraceWindow->setText(_("Family Tree Chart"));
  actUpdateNode->setText(_("Refresh"));
  mnu_Expand->setText(_("Expand"));
  TranslateEditing();
  // LoadTree calls TranslateFrame, so every ResetTree brings the mirroring back to the language's
  // direction, whatever the user toggled before.
  const bool rtl = Local.TargetLang.IsRTL;
  btHistPrevious->setText(rtl ? QStringLiteral("→") : QStringLiteral("←"));
  btHistNext->setText(rtl ? QStringLiteral("←") : QStringLiteral("→"));
  pmnuTree->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  // The blocker stops the toggled signal, and SetTreeMirrored is then called directly. The
  // mirroring is therefore applied exactly once, even when the checked state does not change and
  // no signal would come.
  const QSignalBlocker blocker(bt_RTL);
  bt_RTL->setChecked(rtl);
  SetTreeMirrored(rtl);
  RefreshHeader();  // its "Mother" caption
}

// ---- State ----

TPersonTreeItem* TframTree::CurrentNode() const {
  // FCurrent is a persistent index: it turns invalid when its row is removed, so CurrentNode then
  // returns null instead of a stale item.
  return FCurrent.isValid() ? TPersonTreeView::ItemOf(trv->ItemAtIndex(FCurrent)) : nullptr;
}
TPersonTreeItem* TframTree::PreviousNode() const {
  return FPrevious.isValid() ? TPersonTreeView::ItemOf(trv->ItemAtIndex(FPrevious)) : nullptr;
}
void TframTree::SetCurrentNode(QTreeWidgetItem* Item) {
  // A null item clears the index, so CurrentNode and PreviousNode then return null.
  FCurrent = Item ? QPersistentModelIndex(trv->IndexOf(Item)) : QPersistentModelIndex();
}

void TframTree::SetPreviousNode(QTreeWidgetItem* Item) {
  FPrevious = Item ? QPersistentModelIndex(trv->IndexOf(Item)) : QPersistentModelIndex();
}

// The caption is kept in Source, which BuildPersonTree receives, so a rebuild shows it too; the
// root item, if one exists, is renamed at once.
void TframTree::SetRootCaption(const QString& Caption) {
  Source.RootCaption = Caption;
  if (TPersonTreeItem* root = trv->RootItem()) root->setText(0, Caption);
}

// ---- Building ----

void TframTree::ConfigureTreeFrame(bool ReadOnly) {
  // Source goes back to a default PersonTreeSource, and the read-only state is set before the
  // build.
  Source = PersonTreeSource();
  SetReadOnly(ReadOnly);
  ResetTree(true);
}

void TframTree::SetReadOnly(bool Value) {
  FReadOnly = Value;
  trv->SetReadOnly(Value);
  // In read-only mode both editing panels and every editing menu action, separators included, are
  // hidden, not disabled.
  for (QWidget* panel : {pnlAdd, pnlSetGenger}) panel->setVisible(!Value);
  QList<QAction*> editing{mnuAdd->menuAction(),
                          mnuAddSon->menuAction(),
                          mnuAddDaughter->menuAction(),
                          actAddChildren,
                          actAddChain,
                          actEdit,
                          actDelete,
                          mnuApplyToDescendents->menuAction(),
                          mnuSetRelation->menuAction(),
                          mnuSwitchParent,
                          mnuPersonOption,
                          mnuSetMate->menuAction()};
  editing << EditingSeparators;
  for (QAction* item : editing) item->setVisible(!Value);
}

void TframTree::ResetTree(bool ActiveTree) {
  ClearHeader();
  // Clearing the hover id makes the first hover after a reset refresh the card, even when it is
  // over the same person as before.
  FHoverId.clear();
  Active = ActiveTree;
  LoadTree(ActiveTree);
}

// An inactive tree empties the view and the whole history. An active one rebuilds from Source and
// keeps the history.
void TframTree::LoadTree(bool ActiveTree) {
  TranslateFrame();
  txt_Id->hide();
  if (!ActiveTree) {
    trv->ClearPersonTree();
    History.clear();
    HistoryIndex = -1;
    return;
  }
  THourglass hourglass;
  trv->BuildPersonTree(Source);
  // With an empty history the index goes back to -1, so the next PushHistory stores its person at
  // index 0.
  if (History.isEmpty()) HistoryIndex = -1;
}

// ---- Selection, hover, popup ----

void TframTree::ClearHeader() {
  FHeaderId.clear();
  lblName->clear();
  lblMotherName->clear();
  lblLevel->clear();
  txt_Id->clear();
  img_Person->clear();
}

void TframTree::ShowHeaderNames(const QString& PersonId, const QString& MotherSeparator) {
  // The id and separator are kept so that RefreshHeader can redraw both names, for example after a
  // language change or a rename.
  FHeaderId = PersonId;
  FHeaderMotherSeparator = MotherSeparator;
  lblName->setText(GetLineageName(PersonId));
  const QString mother = GetMotherLineageName(PersonId);
  // The mother line stays empty when her lineage name is empty after trimming, so no bare "Mother"
  // caption is shown.
  lblMotherName->setText(TrimText(mother).isEmpty() ? QString() : _("Mother") + MotherSeparator + mother);
}

void TframTree::RefreshHeader() {
  if (!TrimText(FHeaderId).isEmpty()) ShowHeaderNames(FHeaderId, FHeaderMotherSeparator);
}

void TframTree::SelectNoNode() {
  trv->clearSelection();
  trv->setCurrentItem(nullptr);
  SetCurrentNode(nullptr);
  ClearHeader();
}

// Null items, signals fired while the view is being built, and a reselection of the current node
// are ignored, so building the tree shows no person.
void TframTree::CurrentChanged(QTreeWidgetItem* Current) {
  auto* node = TPersonTreeView::ItemOf(Current);
  if (!node || trv->IsBuilding()) return;
  if (node == CurrentNode()) return;
  // Moving on stores the edits of the person shown; when they cannot be stored the tree stays on
  // that person, so the typed text stays with its person (the user was told why).
  if (CurrentNode() && !Coordinator().FlushPendingEdits()) {
    // A click selects its row after this signal, so the row is set back once the event is done.
    const QPersistentModelIndex shown = FCurrent;
    QMetaObject::invokeMethod(
        this,
        [this, shown] {
          if (QTreeWidgetItem* item = shown.isValid() ? trv->ItemAtIndex(shown) : nullptr) trv->setCurrentItem(item);
        },
        Qt::QueuedConnection);
    return;
  }
  // The node being left becomes the previous node; the NodeEditConfirmed handler selects it again
  // after adding under it.
  FPrevious = FCurrent;
  SetCurrentNode(node);
  // A node without a person, such as the root, still becomes current, but the header is left as it
  // is and an empty id is announced.
  if (!node->HasPerson()) {
    emit PersonSelected(QString());
    return;
  }
  const QString id = node->Node().person_id;
  Coordinator().RefreshQuickData(id);
  Coordinator().ShowTool(TToolWindow::PersonPathIfShown, id);
  ShowHeaderNames(id);
  lblLevel->setText(QString::number(trv->NodeLevel(node)));
  txt_Id->setText(id);
  const QImage picture = DrawPersonThumbnail(id, img_Person->size());
  img_Person->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
  // The person info window is updated only while it is visible; a hidden one is not opened by a
  // selection.
  if (FPersonInfo && FPersonInfo->isVisible()) {
    FPersonInfo->PersonId = id;
    FPersonInfo->Recalculate();
    FPersonInfo->show();
  }
  emit PersonSelected(id);
}

void TframTree::Hover(QTreeWidgetItem* Item) {
  auto* node = TPersonTreeView::ItemOf(Item);
  if (!node || !node->HasPerson()) return;
  const QString id = node->Node().person_id;
  // Moving within the same person's row does not refresh the card again.
  if (SamePersonId(id, FHoverId)) return;
  FHoverId = id;
  Coordinator().RefreshQuickInfoCard(id);
}

bool TframTree::eventFilter(QObject* watched, QEvent* event) {
  // Key presses go to trvKeyDown, and its result decides whether the view still gets the key;
  // mouse presses always pass on.
  if (watched == trv && event->type() == QEvent::KeyPress) return trvKeyDown(static_cast<QKeyEvent*>(event));
  if (watched == trv->viewport() && event->type() == QEvent::MouseButtonPress) {
    // A press on another node moves the view's selection after this filter; that selection change
    // makes it the current node, and must find the node it leaves still current to show the person.
    auto* mouse = static_cast<QMouseEvent*>(event);
    QTreeWidgetItem* item = trv->ItemAtPoint(mouse->position().toPoint());
    if (item && item == trv->currentItem()) SetCurrentNode(item);
  }
  return QWidget::eventFilter(watched, event);
}

void TframTree::ShowPopup(const QPoint& Pos) {
  // A right click on empty space opens no menu. On a row, that row is made current first, so the
  // menu's commands act on it.
  QTreeWidgetItem* item = trv->ItemAtPoint(Pos);
  if (!item) return;
  trv->setCurrentItem(item);
  SetCurrentNode(item);
  pmnuTree->popup(trv->viewport()->mapToGlobal(Pos));
}

void TframTree::FillRelativesMenu(QMenu* Menu, bool WithSelf) {
  // The menu and MenuPersonIds are rebuilt together; each action's data is the index of its person
  // in MenuPersonIds.
  Menu->clear();
  MenuPersonIds.clear();
  TPersonTreeItem* node = trv->SelectedNode();
  if (!node || !node->HasPerson()) return;
  const TPersonNode& n = node->Node();
  auto add = [&](const QString& caption, const QString& id) {
    MenuPersonIds << id;
    QAction* action = Menu->addAction(caption);
    action->setData(int(MenuPersonIds.size() - 1));
    // With WithSelf the entry opens a tree window on that person; without it the entry moves this
    // tree to the person.
    connect(action, &QAction::triggered, this, [this, WithSelf, id] {
      if (WithSelf) Coordinator().OpenTreeWindow(id);
      else LocatePerson(id);
    });
  };
  if (WithSelf) add(GetLineageName(n.person_id), n.person_id);
  if (IsParentId(n.father_id)) add(_("Father") + QStringLiteral(": ") + GetLineageName(n.father_id), n.father_id);
  if (IsParentId(n.mother_id)) add(_("Mother") + QStringLiteral(": ") + GetLineageName(n.mother_id), n.mother_id);
  TSet spouses;
  GetSpouseIds(n.person_id, spouses);
  // Only gender "m" gives Wife entries; any other gender, even an empty one, gives Husband.
  const bool man = NormalizedGender(n.gender) == QLatin1String("m");
  // Spouse rows are read from index 1 on, and column 0 of each holds the spouse id; ids that are
  // no real person are skipped.
  for (int row = 1; row < spouses.size(); ++row) {
    const QString id = spouses[row].value(0);
    if (!IsParentId(id)) continue;
    add((man ? _("Wife") : _("Husband")) + QStringLiteral(": ") + GetLineageName(id), id);
  }
}

// ---- Locate and history ----

TPersonTreeItem* TframTree::LocateChain(const QStringList& Chain) {
  // Persons of the line that cannot be found are skipped. Example: for [A, B, C] with B missing, C
  // is then searched under A and then in the whole tree.
  TPersonTreeItem* last = nullptr;
  for (const QString& id : Chain) {
    // Each person of the line is looked for among the children of the one before (the first on the
    // first level), and only then in the whole tree.
    TPersonTreeItem* node = trv->FindChildById(last ? last : trv->RootItem(), id);
    if (!node) node = trv->FindNodeById(id);
    if (!node) continue;
    trv->ExpandItem(node);
    last = node;
  }
  // Only a node for the last person of the line counts as found, so a line ending in a skipped
  // person gives null.
  return last && SamePersonId(last->Node().person_id, Chain.last()) ? last : nullptr;
}

TPersonTreeItem* TframTree::LocatePerson(const QString& PersonId) {
  const QString id = TrimText(PersonId);
  // An empty id or an inactive tree gives null at once, before any data is read.
  if (id.isEmpty() || !Active) return nullptr;
  bool loop = false;
  QStringList chain = AncestorLine(id, loop);
  // Repainting is turned off while the nodes along the line expand, and turned on again before the
  // found node is selected.
  trv->setUpdatesEnabled(false);
  TPersonTreeItem* found = LocateChain(chain);
  if (!found) {
    const QString mother = GetMotherId(id);
    // A person whose mother is "0" or the global parent may hang under the global parent node.
    // When Source names one, the search is repeated with that node on top of the line.
    if ((TrimText(mother) == QLatin1String("0") || IsGlobalParentId(mother)) && !Source.GlobalParentId.isEmpty()) {
      chain.prepend(Source.GlobalParentId);
      found = LocateChain(chain);
    }
  }
  trv->setUpdatesEnabled(true);
  if (found) {
    trv->setCurrentItem(found);
    trv->scrollToItem(found);
    // The view takes the focus only when this frame's window is active, so a locate started from
    // another window does not move the focus.
    if (isVisible() && window()->isActiveWindow()) trv->setFocus();
    if (!NavigatingHistory) PushHistory(found->Node().person_id);
  } else if (loop) {
    ShowWarning(_("Can't locate this person: one of his ancestors is recorded as his own ancestor."));
  }
  // The flag is cleared after each locate, so it leaves out of the history only the call that set
  // it.
  NavigatingHistory = false;
  return found;
}

QString TframTree::SelectedPersonId() const {
  const TPersonTreeItem* node = trv->SelectedNode();
  return node ? node->PersonId() : QString();
}

void TframTree::PushHistory(const QString& PersonId) {
  // Repeating the last entry or the current entry adds nothing. Otherwise the entry after the
  // current one is overwritten. Example: [A, B, C] at index 0, pushing D gives [A, D, C] at index
  // 1.
  if (!History.isEmpty() && SamePersonId(History.last(), PersonId)) return;
  if (HistoryIndex >= 0 && HistoryIndex < History.size() && SamePersonId(History.at(HistoryIndex), PersonId)) return;
  ++HistoryIndex;
  if (HistoryIndex < History.size()) History[HistoryIndex] = PersonId;
  else {
    History << PersonId;
    HistoryIndex = int(History.size()) - 1;
  }
}

void TframTree::HistoryPrevious() {
  // Going back from index 0 puts the index back at 0 and locates nothing; HistoryNext does the
  // same at the end of the list.
  --HistoryIndex;
  if (HistoryIndex < 0) {
    HistoryIndex = 0;
    return;
  }
  // The flag keeps LocatePerson from pushing the person it moves to, so stepping through the
  // history does not change it.
  NavigatingHistory = true;
  LocatePerson(History.value(HistoryIndex));
}

void TframTree::HistoryNext() {
  ++HistoryIndex;
  if (HistoryIndex >= History.size()) {
    HistoryIndex = int(History.size()) - 1;
    return;
  }
  NavigatingHistory = true;
  LocatePerson(History.value(HistoryIndex));
}

// ---- Refresh and expand ----

void TframTree::RefreshNode(QTreeWidgetItem* Item) {
  auto* node = TPersonTreeView::ItemOf(Item);
  if (!node) return;
  // A node without a person, such as the root, rebuilds the whole tree; a person's node reloads
  // only its children.
  if (!node->HasPerson()) LoadTree(true);
  else trv->ReloadChildren(node);
}

void TframTree::RefreshNodeCaption(const QString& PersonId) {
  if (!Active || TrimText(PersonId).isEmpty()) return;
  TPersonTreeItem* selected = trv->SelectedNode();
  // RefreshPerson may rebuild the selected row. Its persistent index then turns invalid, and the
  // same person is selected again by id.
  const QPersistentModelIndex selectedIndex(selected ? trv->IndexOf(selected) : QModelIndex());
  const QString selectedId = selected ? selected->PersonId() : QString();
  trv->RefreshPerson(PersonId);
  if (selected && !selectedIndex.isValid()) Reselect(selectedId);
  RefreshHeader();
  trv->viewport()->update();
}

void TframTree::Reselect(const QString& PersonId) {
  // The person was located before: no new history entry, and the focus stays where the user is.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  // LocatePerson may move the focus to the view, so the widget that had the focus before gets it
  // back afterwards.
  NavigatingHistory = true;
  if (!LocatePerson(PersonId)) SelectNoNode();
  if (focus && focus != QApplication::focusWidget()) focus->setFocus();
}

void TframTree::SmartExpand() {
  TPersonTreeItem* node = trv->SelectedNode();
  if (!node || !node->HasPerson()) return;
  // F5 works as a toggle: a node that is already expanded is collapsed.
  if (node->isExpanded()) {
    node->setExpanded(false);
    return;
  }
  THourglass hourglass;
  // Below the limit the node is expanded with all its descendants; otherwise only the first child
  // at each level is opened, so a large tree stays quick.
  if (CountDescendantsUpTo(node->Node().person_id, SmartExpandLimit) < SmartExpandLimit) {
    trv->ExpandWithDescendants(node);
    return;
  }
  QSet<QString> seen;
  // The set of upper-case ids stops the walk when a person comes round again through a cycle.
  for (QTreeWidgetItem* current = node; current && !seen.contains(TPersonTreeView::ItemOf(current)->PersonId().toUpper());) {
    seen.insert(TPersonTreeView::ItemOf(current)->PersonId().toUpper());
    trv->ExpandItem(current);
    current = current->childCount() > 0 ? current->child(0) : nullptr;
  }
}

// ---- Zoom, mirror, marks, card ----

void TframTree::SetTreeFontSize(int Value) {
  // Zero or a negative value changes nothing: it only copies the view's current size into
  // FontSize.
  if (Value <= 0) {
    FontSize = trv->font().pointSize();
    return;
  }
  FontSize = qBound(MinFontSize, Value, MaxFontSize);
  QFont font = trv->font();
  font.setPointSize(FontSize);
  trv->setFont(font);
  // The clamped size is also stored in Options.TreeFontSize.
  Options.TreeFontSize = FontSize;
}

void TframTree::SetTreeMirrored(bool Mirrored) {
  trv->setLayoutDirection(Mirrored ? Qt::RightToLeft : Qt::LeftToRight);
  trv->viewport()->update();
}

void TframTree::MarkAncestors(bool Mark) {
  TPersonTreeItem* node = trv->SelectedNode();
  // Marking paints the selected node and each ancestor node above it in one level colour, in the
  // view's BGR form; unmarking sets -1. The walk stops at the first node without a person.
  const int color = Mark ? int(ColorToBgr(LevelColor(MarkColorIndex))) : -1;
  for (TPersonTreeItem* item = node; item && item->HasPerson(); item = TPersonTreeView::ItemOf(item->parent()))
    item->Node().back_color = color;
  if (Mark) MarkColorIndex = (MarkColorIndex + 1) % 10;
  trv->viewport()->update();
}

void TframTree::ToggleQuickInfoCard() {
  IQuickInfoCard* card = Coordinator().QuickInfo;
  if (!card) return;
  if (card->IsShown()) {
    card->Hide();
    return;
  }
  card->Show();
  Coordinator().RefreshQuickInfoCard(Coordinator().CurrentSheetPersonId());
}

void TframTree::SetSiblingOrder(const QString& PersonId, const QString& ParentGender, int Order) {
  // Gender "f" sets the order among the mother's children; any other gender sets it among the
  // father's children.
  if (NormalizedGender(ParentGender) == QLatin1String("f")) SetOrderByMother(PersonId, Order);
  else SetOrderByFather(PersonId, Order);
}

// ---- Drops ----

void TframTree::HandleDrop(QTreeWidgetItem* Target, const QStringList& PersonIds, QObject* DropSource,
                           const QPoint& Pos) {
  auto* target = TPersonTreeView::ItemOf(Target);
  if (!target || PersonIds.isEmpty()) return;
  const bool sameView = DropSource == trv;
  // The keys are those held when the mouse was pressed, not when the person was dropped.
  const Qt::KeyboardModifiers keys = trv->ModifiersAtMousePress();
  // Shift within this view reorders siblings. A drop from another view, or Ctrl in this view, sets
  // another relation. A plain drop here makes the dragged persons children of the target.
  if (sameView && (keys & Qt::ShiftModifier)) {
    ReorderSiblings(trv->SelectedNode(), target);
  } else if (!sameView || (keys & Qt::ControlModifier)) {
    TPersonTreeItem* dragged = sameView ? trv->SelectedNode() : nullptr;
    // With Ctrl and no selected node, "-1" is passed, which SetOtherRelation rejects, so nothing
    // happens.
    SetOtherRelation(sameView ? (dragged ? dragged->PersonId() : QStringLiteral("-1")) : PersonIds.first(), target);
  } else {
    ReparentSelection(target, Pos);
  }
}

void TframTree::ReorderSiblings(TPersonTreeItem* Dragged, TPersonTreeItem* Target) {
  if (FReadOnly || !Dragged || !Target || Dragged == Target || Dragged->parent() != Target->parent()) return;
  auto* parent = TPersonTreeView::ItemOf(Dragged->parent());
  if (!parent) return;
  // The parent's gender chooses between the father's and the mother's order; a parent row without
  // a person counts as a father.
  const QString gender = parent->HasPerson() ? NormalizedGender(parent->Node().gender) : QStringLiteral("m");
  Coordinator().FlushPendingEdits();
  // All children are loaded first, so indexOfChild and the loop see every sibling.
  trv->LoadAllChildren(parent);  // every later sibling is renumbered
  const int k = parent->indexOfChild(Target);
  SetSiblingOrder(Dragged->PersonId(), gender, k + 1);
  // Example: siblings [P, Q, R, S] and S dropped on Q. Here k is 1, so S gets 2, Q gets 3 and R
  // gets 4; S is skipped in the loop, and P is left as it was.
  int order = k + 2;
  for (int i = k; i < parent->childCount(); ++i) {
    auto* sibling = TPersonTreeView::ItemOf(parent->child(i));
    if (!sibling || sibling == Dragged || trv->IsGlobalParent(sibling)) continue;
    SetSiblingOrder(sibling->PersonId(), gender, order++);
  }
  RefreshNode(parent);
}

void TframTree::SetOtherRelation(const QString& DraggedId, TPersonTreeItem* Target) {
  if (FReadOnly || !Target || !Target->HasPerson()) return;
  const QString targetId = Target->Node().person_id;
  // The dragged id must be a real person, and neither side may be the global parent.
  if (!IsParentId(DraggedId) || IsGlobalParentId(DraggedId) || IsGlobalParentId(targetId)) return;
  if (HaveCommonParent(DraggedId, targetId)) {
    ShowWarning(_("Can't set other relationship. Have same parent."));
    return;
  }
  if (SamePersonId(DraggedId, targetId) || !Coordinator().RelationDialog) return;
  trv->SetCutLook(false);
  // The target alone is selected: with Ctrl still held, a plain change of the current item would
  // only toggle it and leave the dragged person highlighted.
  trv->setCurrentItem(Target, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Coordinator().FlushPendingEdits();
  // Changed is set and the signal sent only when the dialog reports that it set a relation.
  if (Coordinator().RelationDialog->Run(DraggedId, targetId)) {
    Changed = true;
    emit PersonDataChanged();
  }
}

void TframTree::ReparentSelection(TPersonTreeItem* Target, const QPoint& Pos) {
  TPersonTreeItem* dragged = trv->SelectedNode();
  if (FReadOnly || !dragged || !Target || trv->IsGlobalParent(dragged)) return;
  // The message boxes appear 20 pixels left of and 15 pixels below the drop point.
  const QPoint boxPos = trv->viewport()->mapToGlobal(Pos + QPoint(-20, 15));
  const QString draggedName = NodePersonName(dragged);
  const QString targetName = NodePersonName(Target);
  // Husband and wife are never made parent and child; the marriage of a person's old and new
  // parent is recorded only where the close-kin rule allows it, and the question says so.
  QString notice;
  // One selected person married to the target cancels the whole drop with a warning, and nothing
  // is moved.
  for (TPersonTreeItem* item : trv->OrderedSelection()) {
    if (item->HasPerson() && Target->HasPerson() && AreMarried(item->PersonId(), Target->PersonId())) {
      MsgBoxPos = boxPos;
      ShowWarning(_("A person cannot be attached under his or her husband or wife.") + QLatin1Char('|') +
                  KinBarText(TKinBar::Married, item->PersonId(), NodePersonName(item), Target->PersonId(), targetName));
      return;
    }
    QString husband, wife;
    if (!trv->DropParentCouple(item, Target, husband, wife) || AreMarried(husband, wife)) continue;
    // Only the first couple with a bar to marriage is named in the notice, even when several
    // selected persons have one.
    if (const TKinBar bar = MarriageBar(husband, wife); bar != TKinBar::None && notice.isEmpty())
      notice = _("No marriage will be recorded between the two parents:") + QStringLiteral("\r") +
               KinBarText(bar, husband, GetPersonName(husband), wife, GetPersonName(wife)) + QStringLiteral("\r");
  }
  const QString confirm = notice + _("Please confirm") + QStringLiteral(".");
  QString question;
  // A group gets one general question; a single person gets a question worded by gender, where any
  // gender but "f" reads "son".
  if (trv->OrderedSelection().size() > 1)
    question = _("Set this group as sons of") + QStringLiteral("\r") + targetName + QStringLiteral("|") + confirm;
  else
    question = SafeFormat(NormalizedGender(dragged->Node().gender) == QLatin1String("f") ? _("Set %* %* as daughter of %* %*")
                                                                                       : _("Set %* %* as son of %* %*"),
                          {draggedName, QStringLiteral("\r"), QStringLiteral("\r"), targetName + QStringLiteral("|") + confirm});
  MsgBoxPos = boxPos;
  if (AskOkCancel(question, _("Set Relationship")) != IDOK) return;
  Coordinator().FlushPendingEdits();
  QStringList moved;
  // The ids are collected before the drop, which changes the tree, so each moved person can be
  // refreshed afterwards in every view.
  for (const TPersonTreeItem* item : trv->OrderedSelection()) moved << item->PersonId();
  if (trv->PersonTreeDragDrop(Target)) {
    for (const QString& id : std::as_const(moved)) Coordinator().RefreshMainTreeNode(id);
    Changed = true;
    emit PersonDataChanged();
  }
}
