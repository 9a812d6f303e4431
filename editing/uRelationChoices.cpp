// The relationship dialog's choices, the relationships that block them, and the chosen writes.
#include "editing/uRelationChoices.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Person.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

using Tr::_;

namespace {

const QString Male = QStringLiteral("m");
const QString Female = QStringLiteral("f");

// Only the exact codes "m" and "f" count as known; any other text is an unknown gender.
bool KnownGender(const QString& Gender) { return Gender == Male || Gender == Female; }

TRelationWrite Refused(const QString& Error) { return {false, Error}; }

TRelationWrite NotSaved() { return Refused(_("The relationship could not be saved.")); }

// Refused with the reason: the headline, then the line that tells how the two are kin (after
// Detail, when given).
TRelationWrite Barred(const QString& Headline, TKinBar Bar, const TRelationParty& P1, const TRelationParty& P2,
                      const QString& Detail = QString()) {
  // The message is Headline, "|", then Detail followed by "\r" when Detail is given, then the kin
  // text.
  return Refused(Headline + QLatin1Char('|') + (Detail.isEmpty() ? QString() : Detail + QLatin1Char('\r')) +
                 KinBarText(Bar, P1.Id, P1.Name, P2.Id, P2.Name));
}

TRelationWrite GenderNotKnown(const TRelationParty& Person) {
  return Refused(SafeFormat(_("The gender of %* is not known. Please set it first."), {Person.Name}));
}

// The checks run in order: both genders known, genders differ, then the close-kin bar; only then
// is anything written.
TRelationWrite WriteMarriage(const TRelationParty& A, const TRelationParty& B, const TAttachChildren& AttachChildren) {
  if (!KnownGender(A.Gender)) return GenderNotKnown(A);
  if (!KnownGender(B.Gender)) return GenderNotKnown(B);
  if (A.Gender == B.Gender) return Refused(_("Husband and wife can't have same gender."));
  if (const TKinBar bar = MarriageBar(A.Id, B.Id); bar != TKinBar::None)
    return Barred(_("Can't set the maariage relationship."), bar, A, B);
  // The man is passed first, e.g. A "f" with B "m" records RecordMarriage(B.Id, A.Id,
  // AttachChildren).
  const bool aIsHusband = A.Gender == Male;
  if (!RecordMarriage(aIsHusband ? A.Id : B.Id, aIsHusband ? B.Id : A.Id, AttachChildren)) return NotSaved();
  return {true, {}};
}

// Milk mother A of B; B becomes a milk sibling of each of A's children, all in one transaction.
TRelationWrite WriteMilkMother(const TRelationParty& A, const TRelationParty& B) {
  // A man as A gets only the generic failure; an unknown gender asks for it to be set.
  if (A.Gender != Female) return KnownGender(A.Gender) ? NotSaved() : GenderNotKnown(A);
  if (const TKinBar bar = MilkMotherBar(A.Id, B.Id); bar != TKinBar::None)
    return Barred(_("The relationship could not be saved."), bar, A, B);
  // Any failing step returns before Commit, so nothing is committed.
  TTransaction transaction(dm);
  if (!transaction.IsActive() || !AddMilkMother(A.Id, B.Id)) return NotSaved();
  TSet children;
  GetChildrenOfMother(A.Id, children);
  // Iteration starts at index 1. B itself and pairs already stored are skipped, so no duplicate
  // sibling rows are added.
  for (qsizetype r = 1; r < children.size(); ++r) {
    const QString child = children.at(r).value(0);
    if (SamePersonId(child, B.Id) || HasMilkSiblingRow(B.Id, child)) continue;
    if (!AddMilkSiblings(B.Id, child)) return NotSaved();
  }
  return transaction.Commit() ? TRelationWrite{true, {}} : NotSaved();
}

// Parent becomes Child's father or mother (by the parent's gender) and, when the child has the
// other parent, the two parents are married, in one transaction. Refused when the two parents may
// not marry (MarriageBar), with the reason.
TRelationWrite WriteParent(const TRelationParty& Child, const TRelationParty& Parent) {
  if (!KnownGender(Parent.Gender)) return GenderNotKnown(Parent);
  const bool father = Parent.Gender == Male;
  const QString other = father ? Child.MotherId : Child.FatherId;
  // Only a man and a woman are married; an other parent of the wrong gender keeps his link only.
  const bool marry = IsRelatablePerson(other) && IsRelatablePerson(Parent.Id) && PersonExists(other) &&
                     GetGender(other) == (father ? Female : Male) && !AreMarried(Parent.Id, other);
  // The bar is checked before the transaction, so a refusal writes nothing.
  if (const TKinBar bar = marry ? MarriageBar(Parent.Id, other) : TKinBar::None; bar != TKinBar::None)
    return Barred(_("The relationship could not be saved."), bar, Parent, ReadRelationParty(other),
                  _("No marriage can be recorded between the two parents:"));
  TTransaction transaction(dm);
  if (!transaction.IsActive()) return NotSaved();
  const TParentWrite write = father ? SetFather(Child.Id, Parent.Id) : SetMother(Child.Id, Parent.Id);
  if (write == TParentWrite::Cycle) return Refused(_("This relationship would make a person his own ancestor."));
  // A Married result reports the kin text between Parent and Child.
  if (write == TParentWrite::Married)
    return Barred(_("The relationship could not be saved."), TKinBar::Married, Parent, Child);
  if (write != TParentWrite::Written) return NotSaved();
  // As in WriteMarriage, the husband's id goes first.
  if (marry && !AddMarriage(father ? Parent.Id : other, father ? other : Parent.Id)) return NotSaved();
  return transaction.Commit() ? TRelationWrite{true, {}} : NotSaved();
}

}  // namespace

TRelationParty ReadRelationParty(const QString& PersonId) {
  TPerson person;
  // The result of ReadPerson is not checked; an empty trimmed id in the row marks a missing
  // person.
  ReadPerson(PersonId, person);
  TRelationParty party;
  if (TrimText(person.person_id).isEmpty()) return party;
  party.Id = person.person_id;
  party.Name = person.person_name;
  party.LineageName = person.lineage_name;
  party.Gender = NormalizedGender(person.gender);
  party.FatherId = person.father_id;
  party.MotherId = person.mother_id;
  party.IsSection = person.is_section;
  return party;
}

// For example, "m" and "f" without sections enable FatherMother, SonDaughter, HusbandWife and
// MilkSibling, while FeederMother stays hidden; genders "" and "m" also differ, so HusbandWife is
// offered and WriteMarriage then asks for the gender.
TRelationChoices AllowedChoices(const QString& GenderA, bool SectionA, const QString& GenderB, bool SectionB) {
  TRelationChoices choices;
  choices.FeederMotherShown = GenderA != Male;
  const bool married = GenderA != GenderB && !SectionA && !SectionB;
  const bool milk = !SectionA && !SectionB;
  choices.Enabled = {TRelationChoice::FatherMother, TRelationChoice::SonDaughter};
  if (married) choices.Enabled.append(TRelationChoice::HusbandWife);
  if (milk && choices.FeederMotherShown) choices.Enabled.append(TRelationChoice::FeederMother);
  if (milk) choices.Enabled.append(TRelationChoice::MilkSibling);
  return choices;
}

QStringList ExistingRelations(const TRelationParty& A, const TRelationParty& B) {
  QStringList lines;
  auto add = [&](const QString& text) { lines.append(SafeFormat(text, {A.Name, B.Name})); };
  if (HaveCommonParent(A.Id, B.Id)) add(TranslateInContext("%* and %* are siblings", "relationships_dialog"));
  if (AreMilkSiblings(A.Id, B.Id))
    add(TranslateInContext("%* and %* are breastfeeding siblings", "relationships_dialog"));
  if (HasMilkMotherRelation(A.Id, B.Id))
    add(TranslateInContext("%* and %* have a breastfeeding relationship", "relationships_dialog"));
  // The mother link is tested first, and the father link only when there is none, so at most one
  // parent line appears.
  if (SamePersonId(B.MotherId, A.Id) || SamePersonId(A.MotherId, B.Id))
    add(TranslateInContext("%* and %* have a mother/child relationship", "relationships_dialog"));
  else if (SamePersonId(B.FatherId, A.Id) || SamePersonId(A.FatherId, B.Id))
    add(TranslateInContext("%* and %* have a parent/child relationship", "relationships_dialog"));
  if (AreMarried(A.Id, B.Id)) add(TranslateInContext("%* and %* are married", "relationships_dialog"));
  // Farther blood relations, along known parents only (the parent link above is told already).
  switch (BloodRelation(A.Id, B.Id)) {
    case TBloodRelation::AncestorDescendant:
      add(TranslateInContext("%* and %* have an ancestor/descendant relationship", "relationships_dialog"));
      break;
    case TBloodRelation::UncleAunt:
      add(TranslateInContext("%* and %* have an uncle or aunt relationship", "relationships_dialog"));
      break;
    // ParentChild is skipped here because the parent links were reported just above.
    case TBloodRelation::None:
    case TBloodRelation::ParentChild: break;
  }
  return lines;
}

QString RelationLabelText(TRelationChoice Choice, bool AIsMan) {
  switch (Choice) {
    case TRelationChoice::FatherMother: return AIsMan ? _("is a father of") : _("is a mother of");
    case TRelationChoice::SonDaughter: return AIsMan ? _("is a son of") : _("is a daughter of");
    case TRelationChoice::HusbandWife: return AIsMan ? _("is a husband of") : _("is a wife of");
    // This label is the same for either gender.
    case TRelationChoice::FeederMother: return _("is a breastfeeding mother of");
    case TRelationChoice::MilkSibling: return AIsMan ? _("is a breastfeeding brother of") : _("is a breastfeeding sister of");
  }
  return QString();
}

TRelationWrite WriteRelation(TRelationChoice Choice, const TRelationParty& A, const TRelationParty& B,
                             const TAttachChildren& AttachChildren) {
  // An empty id or the same person on both sides is refused before any choice is handled.
  if (A.Id.isEmpty() || B.Id.isEmpty() || SamePersonId(A.Id, B.Id)) return NotSaved();
  switch (Choice) {
    case TRelationChoice::HusbandWife: return WriteMarriage(A, B, AttachChildren);
    case TRelationChoice::MilkSibling:
      // When a parent-link bar exists, the refusal's kin text is built from TKinBar::Married.
      if (ParentLinkBar(A.Id, B.Id) != TKinBar::None)
        return Barred(_("The relationship could not be saved."), TKinBar::Married, A, B);
      return AddMilkSiblings(A.Id, B.Id) ? TRelationWrite{true, {}} : NotSaved();
    case TRelationChoice::FeederMother: return WriteMilkMother(A, B);
    // "A is a father/mother of B" makes B the child.
    case TRelationChoice::FatherMother: return WriteParent(B, A);
    // "A is a son/daughter of B" makes A the child.
    case TRelationChoice::SonDaughter: return WriteParent(A, B);
  }
  return NotSaved();
}
