#pragma once
// The relationship dialog's logic without a window (fRelationOptionDialog.h shows it): the two
// persons as the dialog sees them, which relationship choices their genders and kinds allow, the
// relationships that already join them (each of which blocks a new one), and the writes of a chosen
// relationship. "A is a (relation) of B": A is the person dragged, B the one dropped on.
//
// Every write goes through the repository's guarded routines (uVeroq_Db_Person.h,
// uVeroq_Db_Relations.h); a parent link that would make a person his own ancestor is refused
// there and reported here, and a write that stored nothing is reported as a failure.

#include "database/uVeroq_Db_Relations.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class TRelationChoice { FatherMother, SonDaughter, HusbandWife, FeederMother, MilkSibling };

struct TRelationParty {
  QString Id;
  QString Name;         // the given name (person_name)
  QString LineageName;
  QString Gender;       // NormalizedGender: "m", "f", or unknown
  QString FatherId;
  QString MotherId;
  bool IsSection = false;
};
// The person's row as the dialog needs it; Id is empty when there is no such person.
TRelationParty ReadRelationParty(const QString& PersonId);

// What the two persons allow, before the existing relationships are looked at.
struct TRelationChoices {
  QList<TRelationChoice> Enabled;
  bool FeederMotherShown = false;  // only when A is not a man
};
// Every choice but: marriage unless the two genders differ; the breastfeeding mother while A is a
// man (then not shown either); marriage and both breastfeeding choices when A or B is a section.
TRelationChoices AllowedChoices(const QString& GenderA, bool SectionA, const QString& GenderB, bool SectionB);

// One translated line for each relationship that already joins the two (siblings, breastfeeding
// siblings, a breastfeeding mother, parent and child, marriage, ancestor and descendant, uncle or aunt),
// their given names inserted. Empty when none.
QStringList ExistingRelations(const TRelationParty& A, const TRelationParty& B);

// The translated source of the label between the two names, e.g. "is a breastfeeding mother of";
// it depends on A's gender.
QString RelationLabelText(TRelationChoice Choice, bool AIsMan);

// The outcome of a write: Error is empty on success, else the translated message for the user.
struct TRelationWrite {
  bool Written = false;
  QString Error;
};
// Writes the choice: a marriage through RecordMarriage (AttachChildren as its callback), milk
// relations, or a parent link plus the marriage of the new parent with the child's other parent.
// Refused, with nothing written, when a needed gender is not "m" or "f", when a parent link would
// make a person his own ancestor or join husband and wife, when the close-kin rule (MarriageBar)
// bars the marriage or the two parents' marriage (the error tells how the two are kin), or when a write fails (a parent and its marriage are stored
// together or not at all).
TRelationWrite WriteRelation(TRelationChoice Choice, const TRelationParty& A, const TRelationParty& B,
                             const TAttachChildren& AttachChildren);
