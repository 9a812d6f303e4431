// The tree frame's popup menu with its enable rules, the "Add Son" / "Add Daughter" submenus of
// the other parent, and the editing tool buttons.
#include "mainwindow/fmTree.h"

#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Relations.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QToolButton>

using Tr::_;

namespace {

// The buttons take no focus, so a click leaves the keyboard focus where it was, such as in the
// tree with its current selection.
QToolButton* NewEditButton(QWidget* parent, QBoxLayout* layout, const char* name, const QIcon& icon) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(icon);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(button);
  return button;
}

// Items are created without text and get their captions in TranslateEditing, so only the object
// name is set here.
QAction* NewItem(QMenu* menu, const char* name) {
  QAction* action = menu->addAction(QString());
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

// The person's bookmark note in the note editor under the lineage name; when confirmed, a blank
// note removes the bookmark, another one is stored on it (a new bookmark when there is none). A
// write that fails, such as for a person of the quick list, is reported.
void AddBookmarkCommand(const QString& PersonId) {
  // Without a note editor hook, the command does nothing at all.
  if (!Coordinator().EditNote) return;
  QString oid;
  QString notes;
  GetPersonBookmark(PersonId, oid, notes);
  if (!Coordinator().EditNote(GetLineageName(PersonId), notes)) return;
  bool stored = true;
  // A blank note with no bookmark stores nothing and counts as success. A blank note on an
  // existing bookmark deletes it. Text with an existing bookmark only updates that bookmark's
  // notes, and text with no bookmark saves a new one.
  if (TrimText(notes).isEmpty())
    stored = oid.isEmpty() || DeletePersonBookmark(PersonId);
  else if (!oid.isEmpty())
    stored = SetBookmarkNotes(oid, notes);
  else
    stored = SavePersonBookmark(PersonId, notes);
  if (!stored) ShowError(_("The bookmark could not be saved."));
}

// Like NewItem: the submenu's title is set later in TranslateEditing.
QMenu* NewSubmenu(QMenu* menu, const char* name) {
  QMenu* submenu = menu->addMenu(QString());
  submenu->setObjectName(QString::fromLatin1(name));
  return submenu;
}

// Every item of the menu and its submenus (the submenus' own items included).
void CollectItems(const QMenu* Menu, QList<QAction*>& Items) {
  for (QAction* action : Menu->actions()) {
    // Separators are left out, so the enabling loop in UpdatePopup never touches them.
    if (action->isSeparator()) continue;
    Items << action;
    // Recursion takes in the items of nested submenus as well as the submenu's own action.
    if (action->menu()) CollectItems(action->menu(), Items);
  }
}

bool HasSpouses(const QString& PersonId) {
  TSet spouses;
  GetSpouseIds(PersonId, spouses);
  // Rows are read from index 1 on, as in BuildOtherParentMenu, so more than one row means at least
  // one spouse.
  return spouses.size() > 1;
}

}  // namespace

// Two panels of three flat buttons each go on the bar: one panel adds a male, a female or a group
// child, and the other sets the selected person's gender or group.
void TframTree::CreateEditingTools(QBoxLayout* Bar) {
  pnlAdd = new QWidget(this);
  pnlAdd->setObjectName(QStringLiteral("pnlAdd"));
  auto* add = new QHBoxLayout(pnlAdd);
  add->setContentsMargins(0, 0, 0, 0);
  add->setSpacing(1);
  btAddMale = NewEditButton(pnlAdd, add, "btAddMale", PersonIcon(4));
  btAddFemale = NewEditButton(pnlAdd, add, "btAddFemale", PersonIcon(5));
  btAddSection = NewEditButton(pnlAdd, add, "btAddSection", PersonIcon(1));
  pnlSetGenger = new QWidget(this);
  pnlSetGenger->setObjectName(QStringLiteral("pnlSetGenger"));
  auto* gender = new QHBoxLayout(pnlSetGenger);
  gender->setContentsMargins(0, 0, 0, 0);
  gender->setSpacing(1);
  btSetAsMale = NewEditButton(pnlSetGenger, gender, "btSetAsMale", PersonIcon(4));
  btSetAsFemale = NewEditButton(pnlSetGenger, gender, "btSetAsFemale", PersonIcon(5));
  btSetAsSection = NewEditButton(pnlSetGenger, gender, "btSetAsSection", PersonIcon(1));
  Bar->addWidget(pnlAdd);
  Bar->addWidget(pnlSetGenger);

  // AddChildPerson works on the current node, so the selection is made current first and Changed
  // is cleared before the add.
  auto addChild = [this](const QString& gender) {
    SetCurrentNode(trv->SelectedNode());
    Changed = false;
    AddChildPerson(gender);
  };
  connect(btAddMale, &QToolButton::clicked, this, [addChild] { addChild(QStringLiteral("m")); });
  connect(btAddFemale, &QToolButton::clicked, this, [addChild] { addChild(QStringLiteral("f")); });
  // A group is added as a son and then turned into a group. LastAddedId changes only when the add
  // stored a new person, so a failed add never marks the previously added person as a group.
  connect(btAddSection, &QToolButton::clicked, this, [this, addChild] {
    const QString before = LastAddedId;
    addChild(QStringLiteral("m"));
    if (LastAddedId != before)
      if (TPersonTreeItem* added = trv->FindNodeById(LastAddedId)) SetAsSection(added);
  });
  // Each set-as button runs its member-function command on the selection. Pending sheet and
  // quick-editor edits are stored first, so the command's write and the reload that follows see
  // them, and PersonDataChanged is emitted only when the command set Changed.
  auto onSelected = [this](void (TframTree::*command)(TPersonTreeItem*)) {
    if (TPersonTreeItem* node = trv->SelectedNode()) {
      SetCurrentNode(node);
      Coordinator().FlushPendingEdits();
      (this->*command)(node);
      if (Changed) emit PersonDataChanged();
    }
  };
  connect(btSetAsMale, &QToolButton::clicked, this, [onSelected] { onSelected(&TframTree::SetAsMale); });
  connect(btSetAsFemale, &QToolButton::clicked, this, [onSelected] { onSelected(&TframTree::SetAsFemale); });
  connect(btSetAsSection, &QToolButton::clicked, this, [onSelected] { onSelected(&TframTree::SetAsSection); });
}

void TframTree::CreateEditingActions() {
  // Each action is owned by the frame and wired to its slot here; its caption comes from
  // TranslateEditing.
  auto add = [this](QAction*& action, const char* name, auto slot) {
    action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
  };
  add(actAddChildren, "actAddChildren", [this] { AddChildList(); });
  add(actAddChain, "actAddChain", [this] { AddChain(); });
  add(actEdit, "actEdit", [this] { RenameCurrentNode(); });
  // Delete asks for confirmation and emits PersonDataChanged when at least one delete set Changed.
  add(actDelete, "actDelete", [this] {
    DeleteSelectedNodes(true);
    if (Changed) emit PersonDataChanged();
  });
}

void TframTree::CreatePopup() {
  CreateEditingActions();
  pmnuTree = new QMenu(this);
  pmnuTree->setObjectName(QStringLiteral("pmnuTree"));
  // Every separator of the popup is also recorded in EditingSeparators.
  auto separator = [this] { EditingSeparators << pmnuTree->addSeparator(); };

  mnuAdd = NewSubmenu(pmnuTree, "mnuAdd");
  mnuAddSon = NewSubmenu(mnuAdd, "mnuAddSon");
  mnuAddDaughter = NewSubmenu(mnuAdd, "mnuAddDaughter");
  mnuAddSon_No_Other_Parent = NewItem(mnuAdd, "mnuAddSon_No_Other_Parent");
  mnuAddDaughter_No_Other_Parent = NewItem(mnuAdd, "mnuAddDaughter_No_Other_Parent");
  mnuAdd->addSeparator();
  mnuAdd->addAction(actAddChildren);
  mnuAdd->addAction(actAddChain);
  mnuAddFather = NewItem(mnuAdd, "mnuAddFather");
  mnuSetMate = NewSubmenu(pmnuTree, "mnuSetMate");
  mnuSetMateSelect = NewItem(mnuSetMate, "mnuSetMateSelect");
  mnuSetMateNew = NewItem(mnuSetMate, "mnuSetMateNew");
  mnuSetRelation = NewSubmenu(pmnuTree, "mnuSetRelation");
  mnuSetFather = NewItem(mnuSetRelation, "mnuSetFather");
  mnuSetMother = NewItem(mnuSetRelation, "mnuSetMother");
  mnuSetChildren = NewItem(mnuSetRelation, "mnuSetChildren");
  separator();  // N6
  pmnuTree->addAction(actEdit);
  pmnuTree->addAction(actDelete);
  separator();  // N1
  mnuApplyToDescendents = NewSubmenu(pmnuTree, "mnuApplyToDescendents");
  mnuApplyLastName = NewItem(mnuApplyToDescendents, "mnuApplyLastName");
  mnuApplyFamilyName = NewItem(mnuApplyToDescendents, "mnuApplyFamilyName");
  mnuApplyFamilyNickname = NewItem(mnuApplyToDescendents, "mnuApplyFamilyNickname");
  mnuSwitchParent = NewItem(pmnuTree, "mnuSwitchParent");
  mnuPersonOption = NewItem(pmnuTree, "mnuPersonOption");
  mnu_Data_Card = NewItem(pmnuTree, "mnu_Data_Card");
  separator();  // N8
  // mnuRefresh names the shared update action, so UpdatePopup can list it among the items it keeps
  // enabled for the root and the side.
  mnuRefresh = actUpdateNode;
  pmnuTree->addAction(actUpdateNode);
  mnuLocate = NewSubmenu(pmnuTree, "mnuLocate");
  mnuSplitTree = NewSubmenu(pmnuTree, "mnuSplitTree");
  mnuAddBookmark = NewItem(pmnuTree, "mnuAddBookmark");
  mnuMarkAncestors = NewItem(pmnuTree, "mnuMarkAncestors");
  mnuUnMarkAncestors = NewItem(pmnuTree, "mnuUnMarkAncestors");
  separator();  // sep1
  mnShowPersonPaths = NewItem(pmnuTree, "mnShowPersonPaths");
  mnuShowTraceWindow = NewItem(pmnuTree, "mnuShowTraceWindow");
  mnuPersonInfo = NewItem(pmnuTree, "mnuPersonInfo");
  pmnuTree->addAction(mnu_Expand);

  // Wraps a command for the popup. With no selection it does nothing; otherwise the selection
  // becomes the current node, Changed is cleared, pending edits are stored, the command runs on
  // the node, and PersonDataChanged is emitted only when the command set Changed.
  auto onPerson = [this](auto command) {
    return [this, command] {
      TPersonTreeItem* node = trv->SelectedNode();
      if (!node) return;
      SetCurrentNode(node);
      Changed = false;
      Coordinator().FlushPendingEdits();
      command(node);
      if (Changed) emit PersonDataChanged();
    };
  };
  // The direct items add a child whose other parent is "0", which means none.
  connect(mnuAddSon_No_Other_Parent, &QAction::triggered, this, onPerson([this](TPersonTreeItem* node) {
            AddChildWithParents(node->PersonId(), QStringLiteral("0"), QStringLiteral("m"));
          }));
  connect(mnuAddDaughter_No_Other_Parent, &QAction::triggered, this, onPerson([this](TPersonTreeItem* node) {
            AddChildWithParents(node->PersonId(), QStringLiteral("0"), QStringLiteral("f"));
          }));
  // The other-parent submenus are rebuilt each time they open, so spouses added or removed since
  // the last time are listed.
  connect(mnuAddSon, &QMenu::aboutToShow, this, [this] { BuildOtherParentMenu(mnuAddSon, QStringLiteral("m")); });
  connect(mnuAddDaughter, &QMenu::aboutToShow, this,
          [this] { BuildOtherParentMenu(mnuAddDaughter, QStringLiteral("f")); });
  connect(mnuAddFather, &QAction::triggered, this, onPerson([this](TPersonTreeItem*) { AddFatherPerson(); }));
  connect(mnuSetMateSelect, &QAction::triggered, this, onPerson([this](TPersonTreeItem*) { AttachExistingSpouse(); }));
  connect(mnuSetMateNew, &QAction::triggered, this, onPerson([this](TPersonTreeItem*) { AttachNewSpouse(); }));
  connect(mnuSetFather, &QAction::triggered, this, onPerson([this](TPersonTreeItem*) { AttachFather(); }));
  connect(mnuSetMother, &QAction::triggered, this, onPerson([this](TPersonTreeItem*) { AttachMother(); }));
  connect(mnuSetChildren, &QAction::triggered, this, onPerson([this](TPersonTreeItem*) { AttachChildren(); }));
  // Each item passes its field key, as written, to ApplyNameToDescendants.
  const std::pair<QAction*, const char*> applyItems[] = {
      {mnuApplyLastName, "LastName"}, {mnuApplyFamilyName, "FamilyName"}, {mnuApplyFamilyNickname, "FamilyNickname"}};
  for (const auto& [item, key] : applyItems) {
    // The key is copied into each lambda, so every item keeps its own key after the loop ends.
    const QString fieldKey = QString::fromLatin1(key);
    connect(item, &QAction::triggered, this, onPerson([this, fieldKey](TPersonTreeItem* node) {
              if (node->HasPerson()) ApplyNameToDescendants(node->Node().person_id, fieldKey);
            }));
  }
  connect(mnuSwitchParent, &QAction::triggered, this, onPerson([this](TPersonTreeItem* node) {
            // The parent item is refreshed, and Changed set, only when SwitchParents succeeded; in
            // read-only mode or for a root item nothing is written.
            if (FReadOnly || !node->HasPerson() || !SwitchParents(node->Node().person_id)) return;
            if (auto* parent = TPersonTreeView::ItemOf(node->parent())) RefreshNode(parent);
            Changed = true;
          }));
  connect(mnuPersonOption, &QAction::triggered, this, onPerson([this](TPersonTreeItem*) { ShowPersonOptions(); }));
  connect(mnu_Data_Card, &QAction::triggered, this, onPerson([this](TPersonTreeItem*) { ShowDataCard(); }));
  connect(mnuAddBookmark, &QAction::triggered, this, onPerson([](TPersonTreeItem* node) {
            if (node->HasPerson()) AddBookmarkCommand(node->Node().person_id);
          }));
  // Marking ancestors is not wrapped in onPerson: it neither makes the selection current nor
  // stores pending edits.
  connect(mnuMarkAncestors, &QAction::triggered, this, [this] { MarkAncestors(true); });
  connect(mnuUnMarkAncestors, &QAction::triggered, this, [this] { MarkAncestors(false); });
  connect(mnShowPersonPaths, &QAction::triggered, this, onPerson([this](TPersonTreeItem*) { ShowPersonPaths(); }));
  connect(mnuShowTraceWindow, &QAction::triggered, this, onPerson([](TPersonTreeItem* node) {
            if (node->HasPerson()) Coordinator().OpenRelationsChart(node->Node().person_id);
          }));
  connect(mnuPersonInfo, &QAction::triggered, this, [this] { ShowPersonInfo(); });
  // Both submenus are filled with relatives when they open; the flag tells the split menu apart
  // from the locate menu.
  connect(mnuLocate, &QMenu::aboutToShow, this, [this] { FillRelativesMenu(mnuLocate, false); });
  connect(mnuSplitTree, &QMenu::aboutToShow, this, [this] { FillRelativesMenu(mnuSplitTree, true); });
  // Enable rules, visibility and captions are applied again each time the popup opens.
  connect(pmnuTree, &QMenu::aboutToShow, this, &TframTree::UpdatePopup);
}

// Called again by UpdatePopup at every popup, so captions and layout direction follow the current
// language. Text after a tab is shown as the item's key hint.
void TframTree::TranslateEditing() {
  btAddMale->setToolTip(_("Add Male Person (Insert)"));
  btAddFemale->setToolTip(_("Add Female Person (Shift Insert)"));
  btAddSection->setToolTip(_("Add Group"));
  btSetAsMale->setToolTip(_("Set as Male (F7)"));
  btSetAsFemale->setToolTip(_("Set as Female (F8)"));
  btSetAsSection->setToolTip(_("Set as Group (F6)"));
  mnuAdd->setTitle(_("Add"));
  mnuAddSon->setTitle(_("Add Son"));
  mnuAddDaughter->setTitle(_("Add Daughter"));
  mnuAddSon_No_Other_Parent->setText(TranslateInContext("Son", "add_menu") + QStringLiteral("\tF4"));
  mnuAddDaughter_No_Other_Parent->setText(TranslateInContext("Daughter", "add_menu") + QStringLiteral("\tShift + F4"));
  actAddChildren->setText(_("Add Child List") + QStringLiteral(".."));
  actAddChain->setText(_("Add Lineage") + QStringLiteral(".."));
  mnuAddFather->setText(_("father"));
  mnuSetMate->setTitle(_("Add Spouse"));
  mnuSetMateSelect->setText(_("Select") + QStringLiteral(".."));
  mnuSetMateNew->setText(_("New") + QStringLiteral(".."));
  mnuSetRelation->setTitle(_("Relationships"));
  mnuSetFather->setText(_("Attach Father") + QStringLiteral(".."));
  mnuSetMother->setText(_("Attach Mother") + QStringLiteral(".."));
  mnuSetChildren->setText(_("Attach Children") + QStringLiteral(".."));
  actEdit->setText(_("Edit Name") + QStringLiteral("\tF2"));
  actDelete->setText(_("Delete") + QStringLiteral("..\tDel"));
  mnuApplyToDescendents->setTitle(_("Apply on Descendants"));
  mnuApplyLastName->setText(_("Family Name"));
  mnuApplyFamilyName->setText(_("Older Family Name"));
  mnuApplyFamilyNickname->setText(_("Family Nickname"));
  mnuSwitchParent->setText(_("Switch Parents"));
  mnuPersonOption->setText(_("Person Display Options"));
  mnu_Data_Card->setText(_("Data Card"));
  mnShowPersonPaths->setText(_("Show Lineage"));
  mnuPersonInfo->setText(_("Statistics"));
  mnuAddBookmark->setText(_("Bookmark"));
  // findChildren searches recursively, so every nested submenu gets the direction, not only the
  // top-level ones.
  for (QMenu* menu : pmnuTree->findChildren<QMenu*>())
    menu->setLayoutDirection(Local.TargetLang.IsRTL ? Qt::RightToLeft : Qt::LeftToRight);
}

// Son and daughter submenus share MenuPersonIds, which is cleared at each build; only the submenu
// being opened holds valid tags.
void TframTree::BuildOtherParentMenu(QMenu* Submenu, const QString& Gender) {
  Submenu->clear();
  MenuPersonIds.clear();
  TPersonTreeItem* node = trv->SelectedNode();
  if (!node || !node->HasPerson()) return;
  const TPersonNode n = node->Node();
  const bool man = NormalizedGender(n.gender) == QLatin1String("m");
  const QString other = man ? _("Mother") : _("Father");
  // A tag of -1 means the other parent is left unset ("0"); any other tag indexes MenuPersonIds.
  // For example, spouse rows {header, A, B} give tags 0 and 1, and choosing tag 1 adds the child
  // with B as the other parent.
  auto add = [&](const QString& caption, int tag) {
    QAction* item = Submenu->addAction(caption);
    item->setData(tag);
    connect(item, &QAction::triggered, this, [this, tag, Gender] {
      // The selection is read again when the item is triggered, not taken from the node the
      // submenu was built for.
      TPersonTreeItem* selected = trv->SelectedNode();
      if (!selected) return;
      SetCurrentNode(selected);
      const QString otherId = tag < 0 ? QStringLiteral("0") : MenuPersonIds.value(tag);
      Changed = false;
      AddChildWithParents(selected->PersonId(), otherId, Gender);
    });
  };
  // For a man the other parent is a mother, so the feminine form of the caption is used.
  add(other + QStringLiteral(": ") + (man ? TranslateFeminine("To be set later") : _("To be set later")), -1);
  TSet spouses;
  GetSpouseIds(n.person_id, spouses);
  for (int row = 1; row < spouses.size(); ++row) {
    const QString id = TrimText(spouses[row].value(0));
    // Empty ids and "0" are not listed as spouses.
    if (id.isEmpty() || id == QLatin1String("0")) continue;
    MenuPersonIds << id;
    add(other + QStringLiteral(": ") + GetLineageName(id), int(MenuPersonIds.size() - 1));
  }
}

// All items start enabled only for a person that is not the global parent. The root and the side
// then get their own short lists back, items that depend on the coordinator's hooks are narrowed
// further, and the son and daughter entries are switched by whether the person has spouses.
void TframTree::UpdatePopup() {
  TPersonTreeItem* node = trv->SelectedNode();
  if (node) SetCurrentNode(node);
  QList<QAction*> items;
  CollectItems(pmnuTree, items);
  const bool person = node && node->HasPerson();
  const bool root = node && !person;
  const bool side = person && trv->IsGlobalParent(node);
  // Every item is disabled for the root item, the global parent or an empty selection.
  for (QAction* item : items) item->setEnabled(person && !side);
  mnuSwitchParent->setVisible(false);
  if (root || side) {
    // Under the root, adding first-level persons and lineages stays possible; the global parent
    // keeps only refresh, statistics and expand.
    const QList<QAction*> kept = root ? QList<QAction*>{mnuAdd->menuAction(), mnuRefresh, mnuPersonInfo, mnu_Expand,
                                                         mnuAddSon_No_Other_Parent, mnuAddDaughter_No_Other_Parent,
                                                         actAddChain}
                                      : QList<QAction*>{mnuRefresh, mnuPersonInfo, mnu_Expand};
    for (QAction* item : kept) item->setEnabled(true);
  }
  if (person && !side) {
    // Switch Parents is offered only for a person marked "Error", and it is hidden in read-only
    // mode.
    const bool error = node->Node().mark == QLatin1String("Error");
    mnuSwitchParent->setVisible(error && !FReadOnly);
    mnuSwitchParent->setEnabled(error);
  }
  // The windows of the layers above that are not part of the program leave their items disabled.
  const bool picker = Coordinator().Picker;
  const bool family = Coordinator().Family;
  for (QAction* item : {mnuSetMateSelect, mnuSetFather, mnuSetMother, mnuSetChildren})
    item->setEnabled(item->isEnabled() && picker);
  for (QAction* item : {mnuSetMateNew, actAddChildren}) item->setEnabled(item->isEnabled() && family);
  mnu_Data_Card->setEnabled(mnu_Data_Card->isEnabled() && Coordinator().QuickData);
  mnuAddBookmark->setEnabled(mnuAddBookmark->isEnabled() && bool(Coordinator().EditNote));
  mnShowPersonPaths->setEnabled(mnShowPersonPaths->isEnabled() && Coordinator().CanShow(TToolWindow::PersonPath));
  mnuShowTraceWindow->setEnabled(mnuShowTraceWindow->isEnabled() && Coordinator().CanShow(TToolWindow::RelationsChart));
  // The other-parent submenus when the person has spouses, else the direct items.
  const bool spouses = person && HasSpouses(node->Node().person_id);
  mnuAddSon->menuAction()->setVisible(spouses);
  mnuAddDaughter->menuAction()->setVisible(spouses);
  mnuAddSon_No_Other_Parent->setVisible(!spouses);
  mnuAddDaughter_No_Other_Parent->setVisible(!spouses);
  // TranslateEditing resets the spouse submenu's title to "Add Spouse", so the gender-specific
  // title is set after it.
  TranslateEditing();
  // A woman's submenu attaches a husband; anyone else's attaches a wife.
  if (person && !side)
    mnuSetMate->setTitle(NormalizedGender(node->Node().gender) == QLatin1String("f") ? _("Attach Husband")
                                                                                  : _("Attach Wife"));
}
