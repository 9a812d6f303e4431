// The tree frame's attach commands (spouse, children, father, mother), the family-name command and
// the tree dialogs the frame opens: add children, add chain, person options, statistics.
#include "mainwindow/fmTree.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fAddChain.h"
#include "mainwindow/fPersonInfo.h"
#include "mainwindow/fPersonOption.h"
#include "mainwindow/f_Apply_To_Descendents.h"
#include "mainwindow/f_ConfirmSecondParent.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QCheckBox>
#include <QRadioButton>

using Tr::_;

namespace {

// Any gender that NormalizedGender maps to "f" counts as a woman. Everything else, including an
// empty gender, takes the non-woman branches below.
bool IsWoman(const QString& Gender) { return NormalizedGender(Gender) == QLatin1String("f"); }

// The picker's ResultId wins. SelectedId is used only when ResultId is blank after trimming, and
// both values come back trimmed.
QString PickedId(const TPickResult& Result) {
  return TrimText(Result.ResultId).isEmpty() ? TrimText(Result.SelectedId) : TrimText(Result.ResultId);
}

}  // namespace

// ---- Dialogs ----

TfrmAddChain& TframTree::AddChainDialog() {
  // Created on the first call with the frame as its Qt parent and then reused, so the values left
  // from an earlier run stay in its fields until the caller resets them (AddChain does this before
  // each run).
  if (!FAddChain) FAddChain = new TfrmAddChain(this);
  // The Dialog flag is set again on every call, not only when the dialog is created.
  FAddChain->setWindowFlag(Qt::Dialog);
  return *FAddChain;
}
// Created once and then reused, as in AddChainDialog, but without changing the window flags.
Tfrm_ConfirmSecondParent& TframTree::SecondParentDialog() {
  if (!FSecondParent) FSecondParent = new Tfrm_ConfirmSecondParent(this);
  return *FSecondParent;
}
TfrmPersonOption& TframTree::PersonOptionDialog() {
  if (!FPersonOption) FPersonOption = new TfrmPersonOption(this);
  return *FPersonOption;
}
TfrmPersonInfo& TframTree::PersonInfoDialog() {
  if (!FPersonInfo) FPersonInfo = new TfrmPersonInfo(this);
  return *FPersonInfo;
}
Tfrm_Apply_To_Descendents& TframTree::ApplyDialog() {
  if (!FApply) FApply = new Tfrm_Apply_To_Descendents(this);
  return *FApply;
}

// ---- Spouses ----

void TframTree::AttachExistingSpouse() {
  // PersonNode is null when the current node carries no person, such as the root. A read-only
  // frame, a missing picker or the global parent node also stops the command here.
  TPersonTreeItem* node = PersonNode();
  IPersonPicker* picker = Coordinator().Picker;
  if (FReadOnly || !node || !picker || trv->IsGlobalParent(node)) return;
  const TPersonNode n = node->Node();
  const bool woman = IsWoman(n.gender);
  TPickRequest request;
  // The picker is asked for the other gender: a woman is offered men, and anyone else is offered
  // women.
  request.WantedGender = woman ? QStringLiteral("m") : QStringLiteral("f");
  request.Caption = woman ? _("Attach Husband") : _("Attach Wife");
  const TPickResult picked = picker->Pick(request);
  const QString id = PickedId(picked);
  // "-1" is the root's id, so picking the root is treated the same as picking nobody.
  if (!picked.Confirmed || id.isEmpty() || id == QLatin1String("-1")) {
    ShowInfo(_("No person has been chosen."));
    return;
  }
  // The gender returned by the picker is used first, and the database is read only when it is
  // empty. The same-gender test then covers a picker that ignores WantedGender.
  const QString gender = picked.ResultGender.isEmpty() ? GetGender(id) : NormalizedGender(picked.ResultGender);
  if (gender == NormalizedGender(n.gender)) {
    ShowInfo(_("Husband and wife can't have same gender."));
    return;
  }
  const QString name = picked.ResultName.isEmpty() ? GetLineageName(id) : picked.ResultName;
  // MarriageBar returns a kinship reason that bars this marriage, or None. KinBarText explains
  // that reason after the "|" separator used in these messages.
  if (const TKinBar bar = MarriageBar(n.person_id, id); bar != TKinBar::None) {
    ShowWarning(_("Can't set the maariage relationship.") + QLatin1Char('|') +
                KinBarText(bar, n.person_id, n.person_name, id, GetPersonName(id)));
    return;
  }
  if (AskYesNo(SafeFormat(woman ? _("This will attach %* as a husband.") : _("This will attach %* as a wife."), {name}),
               request.Caption) != IDYES)
    return;
  // Edits pending elsewhere are flushed before the write, as in every attach command that writes
  // here.
  Coordinator().FlushPendingEdits();
  // The husband is passed first and the wife second. For example, woman 12 picking man 40 gives
  // RecordMarriage(40, 12, ...).
  RecordMarriage(woman ? id : n.person_id, woman ? n.person_id : id, Coordinator().AttachChildren());
  // Only the node's look is redrawn; its children are not reloaded.
  trv->RefreshAppearance(node);
  Changed = true;
  Coordinator().RefreshMainDataSheet(n.person_id);
}

void TframTree::AttachNewSpouse() {
  TPersonTreeItem* node = PersonNode();
  IFamilyDialogs* family = Coordinator().Family;
  // Same guards as AttachExistingSpouse, except that the new-spouse dialog from the Coordinator is
  // required instead of the picker.
  if (FReadOnly || !node || !family || trv->IsGlobalParent(node)) return;
  const TPersonNode n = node->Node();
  const bool woman = IsWoman(n.gender);
  const QString gender = woman ? QStringLiteral("m") : QStringLiteral("f");
  TNewSpouse spouse;
  // A cancelled dialog returns before anything is written.
  if (!family->AskNewSpouse(gender, spouse)) return;
  if (gender == NormalizedGender(n.gender)) {
    ShowInfo(_("Hasbund and wife Can't have the same gender."));
    return;
  }
  if (AskYesNo(SafeFormat(woman ? _("This will attach %* as a husband.") : _("This will attach %* as a wife."),
                          {spouse.Name}),
               woman ? _("Attach Husband") : _("Attach Wife")) != IDYES)
    return;
  QString father = TrimText(spouse.FatherId);
  QString mother = TrimText(spouse.MotherId);
  // A spouse entered with neither parent hangs under the global parent with mother "0", meaning no
  // mother, so the new person still has a place in the tree.
  if (father.isEmpty() && mother.isEmpty()) {
    father = GetGlobalParentId();
    mother = QStringLiteral("0");
  }
  Coordinator().FlushPendingEdits();
  QString id;
  bool added = false;
  {
    // The new spouse, his notes and the marriage are one add: all are kept or nothing.
    TTransaction add(dm);
    // The && chain runs each step only if the one before it succeeded. Any failure skips Commit,
    // which leaves the transaction uncommitted. Notes are written only when some were entered. The
    // marriage is recorded here with an empty third argument; children are offered afterwards.
    added = add.IsActive() && InsertPerson(spouse.Name, father, mother, id, gender) &&
            (spouse.Notes.isEmpty() || WritePersonNotes(id, spouse.Notes)) &&
            RecordMarriage(woman ? id : n.person_id, woman ? n.person_id : id, {}) && add.Commit();
  }
  if (!added) {
    ShowError(TreeWriteFailureText(_("Can't set the maariage relationship.")));
    return;
  }
  // This runs only after the commit, for the same husband-first order as the marriage.
  OfferCoupleChildren(woman ? id : n.person_id, woman ? n.person_id : id, Coordinator().AttachChildren());
  trv->RefreshAppearance(node);
  Changed = true;
  Coordinator().RefreshMainDataSheet(n.person_id);
}

// ---- Children and parents ----

void TframTree::AttachChildren() {
  TPersonTreeItem* node = PersonNode();
  IPersonPicker* picker = Coordinator().Picker;
  if (FReadOnly || !node || !picker || trv->IsGlobalParent(node)) return;
  const TPersonNode n = node->Node();
  TPickRequest request;
  request.Caption = _("Attach Children");
  request.MultiSelect = true;
  // The person himself cannot be picked as his own child.
  request.ExcludedIds = {n.person_id};
  const TPickResult picked = picker->Pick(request);
  QStringList ids;
  // Blank ids and the root's "-1" are dropped, and the rest are kept trimmed.
  for (const QString& id : picked.SelectedIds)
    if (!TrimText(id).isEmpty() && TrimText(id) != QLatin1String("-1")) ids << TrimText(id);
  if (!picked.Confirmed || ids.isEmpty()) {
    ShowInfo(_("No person has been chosen."));
    return;
  }
  const bool woman = IsWoman(n.gender);
  // Only the first picked id is tested against the parent. A man is refused when that person
  // shares his mother, and a woman (below) when the person shares her father.
  if (!woman && HaveSameMother(ids.first(), n.person_id)) {
    ShowError(SafeFormat(_("Can't attach as children.|Selected person(s) have same mother as %*."), {node->text(0)}));
    return;
  }
  if (woman && HaveSameFather(ids.first(), n.person_id)) {
    ShowError(SafeFormat(_("Can't attach as children.|Selected person(s) have same father as %*."), {node->text(0)}));
    return;
  }
  if (AskYesNo(SafeFormat(_("Selected person(s) will be attached as children of %*."), {node->text(0)}),
               _("Attach Children")) != IDYES)
    return;
  Coordinator().FlushPendingEdits();
  // A woman becomes each person's mother, anyone else the father. Each write is reported on its
  // own, and the loop goes on to the next id whatever the result.
  for (const QString& id : ids) ReportParentWrite(woman ? SetMother(id, n.person_id) : SetFather(id, n.person_id));
  // The node reloads its children so the attached persons appear under it. The other views then
  // refresh each child.
  RefreshNode(node);
  for (const QString& id : ids) Coordinator().RefreshMainTreeNode(id);
  Changed = true;
  Coordinator().RefreshMainDataSheet(n.person_id);
}

void TframTree::AttachFather() { AttachParent(true); }
void TframTree::AttachMother() { AttachParent(false); }

void TframTree::AttachParent(bool Father) {
  IPersonPicker* picker = Coordinator().Picker;
  if (FReadOnly || !picker) return;
  QList<TPersonTreeItem*> nodes;
  // The command works on every selected node that carries a person, leaving out the global parent.
  // When none qualifies, it falls back to the current person node.
  for (TPersonTreeItem* node : SelectedNodes())
    if (node->HasPerson() && !trv->IsGlobalParent(node)) nodes << node;
  if (nodes.isEmpty())
    if (TPersonTreeItem* node = PersonNode(); node && !trv->IsGlobalParent(node)) nodes << node;
  if (nodes.isEmpty()) return;
  TPersonTreeItem* first = nodes.first();
  // Only the first node's tree parent is looked at, both for the question below and for the later
  // marriage offer.
  auto* oldParent = TPersonTreeView::ItemOf(first->parent());
  const bool oldIsPerson = oldParent && oldParent->HasPerson();
  const bool oldIsWoman = oldIsPerson && IsWoman(oldParent->Node().gender);
  // The question appears when the node hangs under a person in the role being replaced. For
  // example, a node under a man (oldIsWoman false) gets a new father (Father true), so the test is
  // true and "other father" is asked.
  if (oldIsPerson && oldIsWoman != Father &&
      AskYesNo(Father ? _("This will attach selected person(s) to other father.| Continue?")
                      : _("This will attach selected person(s) to other mother.| Continue?"),
               _("Confirm")) != IDYES)
    return;
  TPickRequest request;
  request.Caption = Father ? _("Select Father") : _("Select Mother");
  request.WantedGender = Father ? QStringLiteral("m") : QStringLiteral("f");
  QStringList ids;
  for (TPersonTreeItem* node : nodes) ids << node->Node().person_id;
  // The targets are handed to the picker as ExcludedIds.
  request.ExcludedIds = ids;
  const TPickResult picked = picker->Pick(request);
  const QString chosen = PickedId(picked);
  if (!picked.Confirmed || chosen.isEmpty()) return;
  Coordinator().FlushPendingEdits();
  // Choosing the root ("-1") is accepted only for a father and after a second confirmation.
  if (chosen == QLatin1String("-1")) {
    if (!Father ||
        AskYesNo(_("This will attach selected person(s) to the root of the tree.|Continue?"), _("Confirm")) != IDYES)
      return;
    // Only persons with no mother (empty or "0") are moved to the root. The others are left
    // unchanged without a message.
    for (const QString& id : ids) {
      const QString mother = TrimText(GetMotherId(id));
      if (mother.isEmpty() || mother == QLatin1String("0")) ReportParentWrite(SetFather(id, QStringLiteral("-1")));
    }
    // The whole tree is rebuilt because the root's children changed.
    LoadTree(true);
    for (const QString& id : ids) Coordinator().RefreshMainTreeNode(id);
    Changed = true;
    Coordinator().RefreshMainDataSheet(ids.first());
    return;
  }
  // As with spouses, the picker's gender is preferred and the database is the fallback.
  const QString gender = picked.ResultGender.isEmpty() ? GetGender(chosen) : NormalizedGender(picked.ResultGender);
  if (gender != (Father ? QLatin1String("m") : QLatin1String("f"))) {
    ShowError(Father ? _("Father's gender must be male.") : _("Mother's gender must be female."));
    return;
  }
  // The picker's tree still shows the persons themselves: one chosen as his own parent is refused
  // as such, before the sibling test takes him for his own brother or sister.
  if (ids.contains(chosen, Qt::CaseInsensitive)) {
    ReportParentWrite(TParentWrite::Cycle);
    return;
  }
  // Only the first target is tested for a shared parent with the chosen person.
  if (HaveCommonParent(chosen, ids.first())) {
    ShowWarningCaption(Father ? _("The selected father is a brother of at least one of targeted individuals.")
                              : _("The selected mother is a sister of at least one of targeted individuals."),
                       _("Confirm"));
    return;
  }
  const QString chosenName = picked.ResultName.isEmpty() ? GetLineageName(chosen) : picked.ResultName;
  // With one target the question names him; with several it speaks of the selected persons.
  const QString question =
      nodes.size() == 1
          ? SafeFormat(Father ? _("This will attach %* as a father of %*.|Please confirm.")
                              : _("This will attach %* as a mother of %*.|Please confirm."),
                       {chosenName, first->text(0)})
          : SafeFormat(Father ? _("This will attach %* as a father of selected persons.|Please confirm.")
                              : _("This will attach %* as a mother of selected persons.|Please confirm."),
                       {chosenName});
  if (AskYesNo(question, Father ? _("Attach Father") : _("Attach Mother")) != IDYES) return;
  for (const QString& id : ids) ReportParentWrite(Father ? SetFather(id, chosen) : SetMother(id, chosen));
  // A marriage is offered only for a single target that hung under a real person (not the global
  // parent) in the other parent role. The chosen parent must not be the global parent, and the two
  // must not already be married. For example, a node under mother M given father F gives
  // oldIsWoman true == Father true, so F and M are offered.
  if (nodes.size() == 1 && oldIsPerson && !IsGlobalParentId(chosen) && !trv->IsGlobalParent(oldParent) &&
      oldIsWoman == Father && !AreMarried(chosen, oldParent->Node().person_id)) {
    const QString oldId = oldParent->Node().person_id;
    if (const TKinBar bar = MarriageBar(chosen, oldId); bar != TKinBar::None) {
      ShowInfo(_("No marriage will be recorded between the two parents:") + QLatin1Char('|') +
               KinBarText(bar, chosen, chosenName, oldId, oldParent->text(0)));
    } else {
    const QString text =
        SafeFormat(Father ? _("There is no marriage relationship between %* and %*, mother of %* |Set marriage relationship?")
                          : _("There is no marriage relationship between %* and %*, father of %* |Set marriage relationship?"),
                   {chosenName, oldParent->text(0), first->text(0)});
    if (AskYesNo(text, _("Set Marriage Relationship")) == IDYES) {
      // AddMarriage takes the husband first, so the order follows which parent is the man.
      if (Father) AddMarriage(chosen, oldId);
      else AddMarriage(oldId, chosen);
    }
    }
  }
  // The persons leave their old parent's node and show under the new parent's, in every view.
  for (const QString& id : ids) Coordinator().RefreshMainTreeNode(id);
  // Each target is then refreshed in every view through RefreshMainTreeNode.
  Changed = true;
  Coordinator().RefreshMainDataSheet(ids.first());
}

// ---- Family names ----

void TframTree::ApplyNameToDescendants(const QString& PersonId, const QString& FieldKey) {
  // This maps each accepted key to the label shown in the dialog; the key itself is what reaches
  // the database.
  static const QHash<QString, QString> labels = {{QStringLiteral("LastName"), QStringLiteral("Family Name")},
                                                 {QStringLiteral("FamilyName"), QStringLiteral("Older Family Name")},
                                                 {QStringLiteral("FamilyNickname"), QStringLiteral("Family Nickname")}};
  // Only the keys of a stored column reach the database; others (such as "FamilySurname") are refused.
  if (FReadOnly || TrimText(PersonId).isEmpty() || !labels.contains(FieldKey)) return;
  Tfrm_Apply_To_Descendents& dialog = ApplyDialog();
  dialog.FieldLabel = labels.value(FieldKey);
  // The dialog runs modally, and Confirmed is read once it closes.
  dialog.exec();
  if (!dialog.Confirmed) return;
  Coordinator().FlushPendingEdits();
  THourglass hourglass;
  // The dialog's "apply to all" choice is passed as the third argument. The wait cursor object
  // lives until the method returns.
  if (!ApplyFamilyNameToDescendants(PersonId, FieldKey, dialog.rb_Apply_to_All->isChecked()))
    ShowError(_("Can't apply the name to the descendants."));
}

// ---- Add children, add chain ----

void TframTree::AddChildList() {
  TPersonTreeItem* node = PersonNode();
  IFamilyDialogs* family = Coordinator().Family;
  if (FReadOnly || !node || !family || trv->IsGlobalParent(node)) return;
  TAddChildrenRequest request;
  const TPersonNode n = node->Node();
  const bool woman = IsWoman(n.gender);
  {
    // The hourglass covers only the reading of the parent's name.
    THourglass hourglass;
    (woman ? request.MotherId : request.FatherId) = n.person_id;
    request.ParentName = n.person_name;
    // ParentName starts as the stored name and is passed by reference to GetShortLineageName.
    GetShortLineageName(n.person_id, request.ParentName);
    request.ParentGender = woman ? QStringLiteral("f") : QStringLiteral("m");
  }
  // When the dialog reports false, nothing is refreshed and Changed stays as it was.
  if (!family->AddChildren(request)) return;
  RefreshNode(node);
  Changed = true;
  Coordinator().RefreshMainDataSheet(n.person_id);
}

void TframTree::AddChain() {
  // Unlike the other commands, this falls back to the selected node, so the root may also be the
  // start of a chain.
  TPersonTreeItem* node = CurrentNode() ? CurrentNode() : trv->SelectedNode();
  if (FReadOnly || !node || trv->IsGlobalParent(node)) return;
  TfrmAddChain& dialog = AddChainDialog();
  // The dialog is reused between runs, so the ids from an earlier chain are cleared first.
  dialog.FatherId.clear();
  dialog.MotherId.clear();
  dialog.LastPersonId.clear();
  // At the root the chain starts under father "-1". Otherwise the person is placed as mother or
  // father by gender.
  if (!node->HasPerson()) dialog.FatherId = QStringLiteral("-1");
  else (IsWoman(node->Node().gender) ? dialog.MotherId : dialog.FatherId) = node->Node().person_id;
  // The id is kept because refreshing rebuilds items, and the old pointer cannot be used after
  // that.
  const QString nodeId = node->PersonId();
  dialog.exec();
  if (!dialog.Confirmed) return;
  // The item is looked up again after the dialog and again after RefreshNode, each time by the
  // saved id, or as the root for the root.
  node = node->HasPerson() ? trv->FindNodeById(nodeId) : trv->RootItem();
  if (node) {
    RefreshNode(node);
    node = node->HasPerson() ? trv->FindNodeById(nodeId) : trv->RootItem();
    if (node) node->setExpanded(true);
  }
  // The chain's last person is located: his path is expanded, he is selected and he is added to
  // the history.
  LocatePerson(dialog.LastPersonId);
  Changed = true;
  Coordinator().RefreshMainDataSheet(dialog.LastPersonId);
}

// ---- Options, statistics, other windows ----

void TframTree::ShowPersonOptions() {
  TPersonTreeItem* node = PersonNode();
  if (FReadOnly || !node) return;
  const QString id = node->Node().person_id;
  // A node whose person id is blank after trimming opens no dialog.
  if (TrimText(id).isEmpty()) return;
  TfrmPersonOption& dialog = PersonOptionDialog();
  dialog.Option.person_id = id;
  dialog.exec();
  if (!dialog.Confirmed) return;
  // Other views are refreshed only when the options were confirmed.
  Coordinator().RefreshMainTreeNode(id);
}

void TframTree::ShowPersonInfo() {
  // This uses the selected node rather than PersonNode, so it also runs on the root.
  TPersonTreeItem* node = trv->SelectedNode();
  if (!node) return;
  TfrmPersonInfo& window = PersonInfoDialog();
  window.PersonId = node->PersonId();
  // The female box is ticked only for a woman's node. The window is recalculated before it is
  // shown modelessly and brought to the front.
  window.chk_IncludeFemale->setChecked(node->HasPerson() && IsWoman(node->Node().gender));
  window.Recalculate();
  window.show();
  window.raise();
}

void TframTree::ShowDataCard() {
  TPersonTreeItem* node = PersonNode();
  // Nothing happens without a quick-data window or a person node.
  if (node && Coordinator().QuickData) Coordinator().QuickData->ShowFor(node->Node().person_id);
}

void TframTree::ShowPersonPaths() {
  // Does nothing when the current node carries no person.
  if (TPersonTreeItem* node = PersonNode()) Coordinator().ShowTool(TToolWindow::PersonPath, node->Node().person_id);
}
