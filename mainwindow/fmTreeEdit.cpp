// The tree frame's keys and editing commands: adding sons and daughters, a father, deleting,
// renaming, gender, section, death flag and birth order.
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
#include "mainwindow/f_ConfirmSecondParent.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSet>

using Tr::_;

namespace {

bool IsMale(const QString& Gender) { return NormalizedGender(Gender) == QLatin1String("m"); }

bool IsNoPerson(const QString& Id) {
  const QString id = TrimText(Id);
  return id.isEmpty() || id == QLatin1String("0");
}

// A new child's birth order on his father's or his mother's side. False only when the write
// failed: an order above 1000 is not kept on the mother's side (SetOrderByMother).
bool WriteNewChildOrder(const QString& ChildId, bool MotherSide, int Order) {
  if (!MotherSide) return SetOrderByFather(ChildId, Order);
  return Order > 1000 || SetOrderByMother(ChildId, Order);
}

// X11 key codes of the Latin keys that Ctrl shortcuts use, for layouts whose letters are not Latin.
constexpr quint32 ScanCodeDigit1 = 10;  // 1 .. 9 follow, then 0
constexpr quint32 ScanCodeD = 40;
constexpr quint32 ScanCodeApostrophe = 48;

// A tree command whose write failed: the headline and why (a full disk, a read-only file...).
void ShowWriteFailure(const QString& Headline) { ShowError(TreeWriteFailureText(Headline)); }

// The person becomes Gender ("m" or "f"), the parents of his children change sides when the gender
// changes, and he is no group: all of it or nothing. False when it could not be stored.
bool StoreGenderChange(const QString& PersonId, bool GenderChanges, const QString& Gender) {
  TTransaction change(dm);
  return change.IsActive() &&
         (!GenderChanges || (SetGender(PersonId, Gender) && SwitchChildrenParents(PersonId))) &&
         SetIsSection(PersonId, false) && change.Commit();
}

// The marriage rows of the parent as the second-parent dialog offers them.
void RebuildMateStatus(const TPersonNode& Parent) {
  MateStatus.Clear();
  MateStatus.person_id = Parent.person_id;
  MateStatus.gender = NormalizedGender(Parent.gender);
  TSet rows;
  GetMarriageRows(Parent.person_id, rows);
  const bool woman = MateStatus.gender == QLatin1String("f");
  for (int row = 1; row < rows.size(); ++row) MateStatus.AddMateId(rows[row].value(woman ? 0 : 1));
  if (MateStatus.mate_count == 0) return;
  MateStatus.active_mate_id = GetDefaultMateId(Parent.person_id);
  if (MateStatus.active_mate_id.isEmpty()) MateStatus.active_mate_id = MateStatus.mate_ids[0];
}

}  // namespace

TTreeKeyCommand TreeKeyCommand(int Key, Qt::KeyboardModifiers Modifiers, const QString& Text, quint32 NativeScanCode) {
  const bool shift = Modifiers & Qt::ShiftModifier;
  const bool ctrl = Modifiers & Qt::ControlModifier;
  const bool alt = Modifiers & Qt::AltModifier;
  switch (Key) {
    case Qt::Key_F5: return {TTreeKey::SmartExpand};
    case Qt::Key_Insert:
    case Qt::Key_F4:
      if (shift) return {TTreeKey::AddDaughter};
      return {ctrl || alt ? TTreeKey::None : TTreeKey::AddSon};
    case Qt::Key_F6: return {TTreeKey::ToggleGender};
    case Qt::Key_F7: return {TTreeKey::SetMale};
    case Qt::Key_F8: return {TTreeKey::NewSpouse};
    case Qt::Key_F2: return {TTreeKey::Rename};
    case Qt::Key_Delete:
      if (shift) return {TTreeKey::DeleteNoConfirm};
      return {ctrl || alt ? TTreeKey::None : TTreeKey::Delete};
    default: break;
  }
  if (!ctrl) return {};
  int digit = -1;
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9) digit = Key - Qt::Key_0;
  else if (!Text.isEmpty() && Text.at(0).isDigit()) digit = Text.at(0).digitValue();
  else if (Key > 0x7F && NativeScanCode >= ScanCodeDigit1 && NativeScanCode < ScanCodeDigit1 + 10)
    digit = int(NativeScanCode - ScanCodeDigit1 + 1) % 10;
  if (digit >= 0) return digit == 0 ? TTreeKeyCommand{} : TTreeKeyCommand{TTreeKey::Order, digit};
  const bool latin = Key <= 0x7F;
  if (Key == Qt::Key_D || (!latin && NativeScanCode == ScanCodeD)) return {TTreeKey::DateCalculator};
  if (Key == Qt::Key_Apostrophe || (!latin && NativeScanCode == ScanCodeApostrophe)) return {TTreeKey::ToggleDead};
  return {};
}

TPersonTreeItem* TframTree::PersonNode() const {
  TPersonTreeItem* node = CurrentNode();
  if (!node) node = trv->SelectedNode();
  return node && node->HasPerson() ? node : nullptr;
}

QString TframTree::NodePersonName(const TPersonTreeItem* Node) const {
  if (!Node || !Node->HasPerson()) return RootCaption();
  QString name = Node->Node().person_name;
  GetShortLineageName(Node->Node().person_id, name);
  return TrimText(name);
}

void TframTree::FollowInQuickData() {
  IQuickData* quick = Coordinator().QuickData;
  if (quick && quick->IsShown() && quick->Synchronized() && !LastAddedId.isEmpty()) quick->LoadPersonQuick(LastAddedId);
}

// ---- Keys ----

bool TframTree::trvKeyDown(QKeyEvent* Event) {
  // While a caption is edited the keys belong to its editor.
  if (QWidget* focus = QApplication::focusWidget(); focus && focus != trv && trv->isAncestorOf(focus)) return false;
  Changed = false;
  const TTreeKeyCommand key =
      TreeKeyCommand(Event->key(), Event->modifiers(), Event->text(), Event->nativeScanCode());
  if (key.Command == TTreeKey::None) return false;
  if (key.Command == TTreeKey::SmartExpand) {
    SmartExpand();
    return true;
  }
  if (FReadOnly) return false;
  SetCurrentNode(trv->SelectedNode());
  if (key.Command == TTreeKey::AddSon || key.Command == TTreeKey::AddDaughter) {
    AddChildPerson(key.Command == TTreeKey::AddDaughter ? QStringLiteral("f") : QStringLiteral("m"));
    return true;
  }
  TPersonTreeItem* node = PersonNode();
  if (!node) return false;
  // What the sheet and the quick editor hold is stored before the command writes, so the reload
  // that follows shows both and neither overwrites the other.
  Coordinator().FlushPendingEdits();
  switch (key.Command) {
    case TTreeKey::ToggleGender:
      if (IsMale(node->Node().gender)) SetAsFemale(node);
      else SetAsMale(node);
      break;
    case TTreeKey::SetMale: SetAsMale(node); break;
    case TTreeKey::NewSpouse: AttachNewSpouse(); break;
    case TTreeKey::ToggleDead: ToggleIsDead(node); break;
    case TTreeKey::DateCalculator:
      Coordinator().ShowTool(TToolWindow::DateApproach, node->Node().person_id);
      Changed = true;
      break;
    case TTreeKey::Order: SetNodeOrder(node, key.Digit); break;
    case TTreeKey::Delete: DeleteSelectedNodes(true); break;
    case TTreeKey::DeleteNoConfirm: DeleteSelectedNodes(false); break;
    case TTreeKey::Rename:
      SetPreviousNode(node);
      trv->StartNodeEdit(node);
      break;
    default: return false;
  }
  if (Changed) emit PersonDataChanged();
  return true;
}

// ---- Adding ----

void TframTree::AddChildPerson(const QString& Gender) {
  if (FReadOnly) return;
  TPersonTreeItem* parent = CurrentNode();
  if (!parent) return;
  Changed = false;
  Coordinator().FlushPendingEdits();
  if (!parent->HasPerson()) {
    if (TPersonTreeItem* child = trv->AddChildNode(parent, Gender)) LastAddedId = child->Node().person_id;
    FollowInQuickData();
    return;
  }
  // Rebuilt at every add, so spouses recorded or removed since the last add are seen.
  RebuildMateStatus(parent->Node());
  const bool mother = MateStatus.gender == QLatin1String("f");
  const QString parentId = parent->Node().person_id;
  const int order = (mother ? CountChildrenOfMother(parentId) : CountChildrenOfFather(parentId)) + 1;
  SetPreviousNode(parent);
  TPersonTreeItem* child = trv->AddChildNode(parent, Gender, [&](const QString& id) {
    return WriteNewChildOrder(id, mother, order) && CopyFamilyNamesFromFather(id);
  });
  if (!child) return;
  SetCurrentNode(child);
  const QString childId = child->Node().person_id;
  LastAddedId = childId;
  if (MateStatus.mate_count > 0) {
    Tfrm_ConfirmSecondParent& dialog = SecondParentDialog();
    dialog.ChildId = childId;
    dialog.Status = MateStatus;
    // Shown beside the tree without taking the focus, so the new name can be typed at once.
    dialog.setAttribute(Qt::WA_ShowWithoutActivating);
    dialog.show();
    dialog.Activate();
    // The caption editor keeps the focus; editing starts again only when it was ended.
    if (QWidget* focus = QApplication::focusWidget(); !focus || !trv->isAncestorOf(focus)) {
      trv->setFocus();
      trv->StartNodeEdit(child);
    }
  }
  FollowInQuickData();
}

void TframTree::AddChildWithParents(const QString& ParentId, const QString& OtherParentId, const QString& Gender) {
  if (FReadOnly) return;
  TPersonTreeItem* parent = CurrentNode();
  if (!parent) return;
  Coordinator().FlushPendingEdits();
  SetPreviousNode(parent);
  // Under the root the new person is a first-level person: no parents to set.
  TPersonTreeView::TCompleteChild setParents;
  if (parent->HasPerson()) {
    const bool male = IsMale(parent->Node().gender);
    const QString father = male ? ParentId : OtherParentId;
    const QString mother = male ? OtherParentId : ParentId;
    // A new person has no descendants, so no parent can make him his own ancestor.
    setParents = [father, mother](const QString& id) {
      const TParentWrite written = SetParents(id, father, mother);
      return (written == TParentWrite::Written || written == TParentWrite::Skipped) &&
             WriteNewChildOrder(id, false, IsNoPerson(father) ? 0 : CountChildrenOfFather(father)) &&
             WriteNewChildOrder(id, true, IsNoPerson(mother) ? 0 : CountChildrenOfMother(mother));
    };
  }
  TPersonTreeItem* child = trv->AddChildNode(parent, Gender, setParents);
  if (!child) return;
  SetCurrentNode(child);
  LastAddedId = child->Node().person_id;
  FollowInQuickData();
}

void TframTree::AddFatherPerson() {
  TPersonTreeItem* node = PersonNode();
  if (FReadOnly || !node || trv->IsGlobalParent(node)) return;
  const QString personId = node->Node().person_id;
  const QString oldFather = GetFatherId(personId);
  // A father without a father of his own hangs under the global parent, on the first level.
  const QString grandfather = IsNoPerson(oldFather) && !Source.GlobalParentId.isEmpty() ? Source.GlobalParentId : oldFather;
  Coordinator().FlushPendingEdits();
  QString fatherId;
  bool added = false;
  {
    // The new father and his link are one add: both are kept or neither.
    TTransaction add(dm);
    added = add.IsActive() &&
            InsertPerson(_("father"), grandfather, QStringLiteral("0"), fatherId, QStringLiteral("m")) &&
            SetFather(personId, fatherId) == TParentWrite::Written && add.Commit();
  }
  if (!added) {
    ShowError(TreeWriteFailureText(_("Can't add the person.")));
    return;
  }
  if (TrimText(grandfather) == QLatin1String("-1")) LoadTree(true);
  else if (TPersonTreeItem* above = trv->FindNodeById(grandfather)) trv->ReloadChildren(above);
  LastAddedId = fatherId;
  // The other views show the new father under the old one, and the person under him.
  Coordinator().RefreshMainTreeNode(fatherId);
  Coordinator().RefreshMainTreeNode(personId);
  if (TPersonTreeItem* father = LocatePerson(fatherId)) {
    trv->ReloadChildren(father);
    father = trv->FindNodeById(fatherId);
    SetPreviousNode(father);
    trv->StartNodeEdit(father);
  }
  Changed = true;
  FollowInQuickData();
}

// ---- Deleting ----

bool TframTree::DeletePersonNode(TPersonTreeItem* Node, bool Confirm) {
  if (FReadOnly || !Node || !Node->HasPerson() || trv->IsGlobalParent(Node)) return false;
  const QString id = Node->Node().person_id;
  if (IsGlobalParentId(id)) return false;
  const bool man = GetGender(id) != QLatin1String("f");
  QString note;
  if (CountChildren(id) > 0) {
    TSet alone;
    if (man) GetChildrenWithoutMother(id, alone);
    else GetChildrenWithoutFather(id, alone);
    if (alone.size() > 1) {
      ShowError(_("There are children attached exclusively to the current person.\r\nYou must first rearrange their attachment or delete them."));
      return false;
    }
    note = QStringLiteral("\r\n") + (man ? _("Children will be attached to the mother\r\nor will be moved to Tree Side.")
                                         : _("Children will be attached to the father\r\nor will be moved to Tree Side."));
  }
  if (Confirm &&
      AskYesNo(_("This will remove this person and delete all its relationships.") + note +
                   SafeFormat(_("|Continue to remove: %* ?"), {Node->text(0)}),
               _("Confirm")) != IDYES)
    return false;
  // Edits of the person that cannot be stored stop the delete, so they are not left with no person.
  if (!Coordinator().FlushPendingEdits()) return false;
  {
    TTransaction transaction(dm);
    if (!ClearChildrenFather(id) || !ClearChildrenMother(id) || !DeletePerson(id) || !transaction.Commit()) {
      ShowWriteFailure(_("Can't delete this person."));
      return false;
    }
  }
  Coordinator().PersonDeleted(id);
  // Every loaded item of the person goes, wherever he is listed.
  trv->RemovePersonNodes(id);
  if (!Source.GlobalParentId.isEmpty())
    if (TPersonTreeItem* side = trv->FindNodeById(Source.GlobalParentId); side && side->isExpanded())
      trv->ReloadChildren(side);
  Coordinator().RefreshMainTreeNode(id);  // his items go from the other views too
  Changed = true;
  return true;
}

QList<TPersonTreeItem*> TframTree::SelectedNodes() const {
  QList<TPersonTreeItem*> nodes;
  QSet<QString> persons;
  for (TPersonTreeItem* node : trv->OrderedSelection()) {
    const QString id = node->PersonId().toUpper();
    if (persons.contains(id)) continue;
    persons.insert(id);
    nodes << node;
  }
  return nodes;
}

void TframTree::DeleteSelectedNodes(bool Confirm) {
  if (FReadOnly) return;
  const QList<TPersonTreeItem*> selected = SelectedNodes();
  if (selected.size() <= 1) {
    TPersonTreeItem* node = selected.isEmpty() ? trv->SelectedNode() : selected.first();
    DeletePersonNode(node, Confirm);
    return;
  }
  if (Confirm && AskYesNo(_("Remove selected persons?"), _("Confirm")) != IDYES) return;
  // Deleting a person drops the items below him, so the ids are taken first and each item is
  // found again before it is deleted.
  QStringList ids;
  for (TPersonTreeItem* node : selected)
    if (node->HasPerson()) ids.prepend(node->Node().person_id);
  for (const QString& id : ids) {
    TPersonTreeItem* node = trv->FindNodeById(id);
    if (!node) {
      LocatePerson(id);
      node = trv->FindNodeById(id);
    }
    DeletePersonNode(node, false);
  }
}

// ---- Name, gender, section, flags, order ----

void TframTree::RenameCurrentNode() {
  TPersonTreeItem* node = CurrentNode() ? CurrentNode() : trv->SelectedNode();
  if (FReadOnly || !node) return;
  if (!node->HasPerson()) {
    Coordinator().EditTreeProperties();
    return;
  }
  Coordinator().FlushPendingEdits();
  SetPreviousNode(node);
  trv->StartNodeEdit(node);
}

void TframTree::SetAsMale(TPersonTreeItem* Node) {
  if (FReadOnly || !Node || !Node->HasPerson() || trv->IsGlobalParent(Node)) return;
  TPersonNode& n = Node->Node();
  const bool changes = !IsMale(n.gender);
  if (changes) {
    if (CountChildrenWithOtherFather(n.person_id) > 0) {
      ShowWarning(_("Can't change this person to a father. there are children already attached to other father."));
      return;
    }
    if (CountChildren(n.person_id) > 0 &&
        AskYesNo(_("This will change children attachment to a father..|Continue?"), _("Change to Father")) != IDYES)
      return;
  }
  if (!StoreGenderChange(n.person_id, changes, QStringLiteral("m"))) {
    ShowWriteFailure(_("The gender could not be changed."));
    return;
  }
  trv->RefreshAppearance(Node);
  if (Node->isExpanded()) trv->ReloadChildren(Node);
  Changed = true;
}

void TframTree::SetAsFemale(TPersonTreeItem* Node) {
  if (FReadOnly || !Node || !Node->HasPerson() || trv->IsGlobalParent(Node)) return;
  TPersonNode& n = Node->Node();
  if (n.is_section) {
    ShowError(_("Can't change Group to female."));
    return;
  }
  const bool changes = NormalizedGender(n.gender) != QLatin1String("f");
  if (changes) {
    if (CountChildrenWithOtherMother(n.person_id) > 0) {
      ShowError(_("Can't change this person to a mother. there are children already attached to other mother."));
      return;
    }
    if (CountChildren(n.person_id) > 0 &&
        AskYesNo(_("This will change children attachment to a mother..|Continue?"), _("Change to Mother")) != IDYES)
      return;
  }
  if (!StoreGenderChange(n.person_id, changes, QStringLiteral("f"))) {
    ShowWriteFailure(_("The gender could not be changed."));
    return;
  }
  trv->RefreshAppearance(Node);
  if (Node->isExpanded()) trv->ReloadChildren(Node);
  Changed = true;
}

void TframTree::SetAsSection(TPersonTreeItem* Node) {
  if (FReadOnly || !Node || !Node->HasPerson()) return;
  TPersonNode& n = Node->Node();
  if (trv->IsGlobalParent(Node) && n.is_section) return;
  if (GetGender(n.person_id) != QLatin1String("m")) {
    ShowError(_("Gender must be Male before setting as group."));
    return;
  }
  if (HasRelations(n.person_id)) {
    ShowError(_("This person has a marriage or breastfeeding relationship. Can't change to a group."));
    return;
  }
  if (!SetIsSection(n.person_id, !n.is_section)) {
    ShowWriteFailure(_("The group could not be changed."));
    return;
  }
  trv->RefreshAppearance(Node);
  Changed = true;
}

void TframTree::ToggleIsDead(TPersonTreeItem* Node) {
  if (FReadOnly || !Node || !Node->HasPerson() || trv->IsGlobalParent(Node)) return;
  TPersonNode& n = Node->Node();
  if (!SetIsDead(n.person_id, n.is_dead ? 0 : 1)) {
    ShowWriteFailure(_("The deceased mark could not be saved."));
    return;
  }
  n.is_dead = !n.is_dead;
  trv->viewport()->update();
  Changed = true;
}

void TframTree::SetNodeOrder(TPersonTreeItem* Node, int Order) {
  if (FReadOnly || !Node || !Node->HasPerson()) return;
  auto* parent = TPersonTreeView::ItemOf(Node->parent());
  if (!parent || !parent->HasPerson()) return;
  const QString id = Node->Node().person_id;
  if (!(IsMale(parent->Node().gender) ? SetOrderByFather(id, Order) : SetOrderByMother(id, Order))) {
    ShowWriteFailure(_("The birth order could not be saved."));
    return;
  }
  Changed = true;
}
