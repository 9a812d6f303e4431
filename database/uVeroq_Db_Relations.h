#pragma once
// Marriages and milk relations: the rows of ftRelation that link two persons. Type 0 is a marriage
// (person_id_1 the husband, person_id_2 the wife, relation_order_1 the husband's place among the
// wife's husbands, relation_order_2 the wife's place among the husband's wives, 99 = not set),
// type 1 milk siblings (an unordered pair), type 2 a milk mother (person_id_1 the nursing woman,
// person_id_2 the child). Father and mother links live on the person row (uVeroq_Db_Person.h).
//
// Every routine reads or writes only the rows of its own type, so a milk row never shows up as a
// marriage and the other way round. The pseudo-root ("global parent", GetGlobalParentId) and "no
// person" ("0" or blank) never take part in a relation, and nobody is related to himself: the
// adding routines write nothing then. Ids compare without case, as the store does.
//
// Failures are reported by the result: a failed query reads as no row (tests give false, tables
// and lists come back empty), a failed write leaves the table as it was. Nothing here opens a
// window: RecordMarriage asks its caller's callback to attach children.

#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Kinship.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// Relation types of ftRelation.relation_type.
enum TRelationType : int { rtMarriage = 0, rtMilkSiblings = 1, rtMilkMother = 2 };

// The "not set" value of relation_order_1 and relation_order_2.
constexpr int RelationOrderNotSet = 99;

// True when the id can take part in a relation: not blank, not "0", not "-1" and not the global
// parent.
bool IsRelatablePerson(const QString& PersonId);

// ---- Close kin ----

// The marriage rule over the open tree (MarriageBarOf its persons' blood and milk facts): why the
// two may not marry; None when they may, and for nobody, the pseudo-root and a section. AddMarriage and RecordMarriage refuse what it bars;
// callers ask it to tell the user why.
TKinBar MarriageBar(const QString& PersonId1, const QString& PersonId2);
// Married when a parent link between the two (either way) may not be written because they are
// husband and wife; None otherwise. The parent writers (uVeroq_Db_Person.h) refuse what it bars.
TKinBar ParentLinkBar(const QString& PersonId1, const QString& PersonId2);
// Married when MilkMotherId may not be recorded as the woman who nursed ChildId: she is his wife,
// or his spouse is one of her children or was nursed by her (the two spouses would be milk
// siblings). None otherwise. AddMilkMother refuses what it bars.
TKinBar MilkMotherBar(const QString& MilkMotherId, const QString& ChildId);

// The translated line that tells the bar between the two persons, their names inserted in the
// order given, e.g. "Ahmad and Sara have a parent/child relationship" (a mother is told as a
// mother). Empty for None.
QString KinBarText(TKinBar Bar, const QString& PersonId1, const QString& Name1, const QString& PersonId2,
                   const QString& Name2);
// The same for two persons outside the open tree: MotherChild tells whether a ParentChild bar is
// between a mother and her child.
QString KinBarText(TKinBar Bar, const QString& Name1, const QString& Name2, bool MotherChild);

// ---- Marriage ----

// True when the person is husband or wife in at least one marriage.
bool HasMarriage(const QString& PersonId);
// True when a marriage joins the two persons, whichever of them is stored as the husband.
bool AreMarried(const QString& PersonId1, const QString& PersonId2);
// The person's spouses: column 0 of every data row holds the spouse's id (column 1 the other id of
// the row as stored), ordered by relation_order_1 whatever the person's gender. Empty on failure.
void GetSpouseIds(const QString& PersonId, TSet& Table);
// The marriage rows of the person as stored: columns person_id_1 and person_id_2, unordered.
void GetMarriageRows(const QString& PersonId, TSet& Table);
// The person's spouses with their lineage names, genders as stored, divorce and death flags. A man
// (by GetGender, every male form counted) gets his wives in relation_order_2 order, anyone else her
// husbands in relation_order_1 order (ties in the order the marriages were recorded). Spouses
// without a person row are left out. Mates is emptied first.
void GetMateList(const QString& PersonId, TMateList& Mates);
// GetMateList of each of Ids in a few statements, keyed by each of Ids (an empty list when the
// person has no mates), except that mate_name is left empty: views of many persons do not show it.
QHash<QString, TMateList> GetMateLists(const QStringList& Ids);
// Records a marriage with both orders not set and the current lineage names of the two. Writes
// nothing (false) when the two are married already in either direction, when either id cannot be
// related (IsRelatablePerson), the two ids are the same, or MarriageBar bars them. True when the
// row was written.
bool AddMarriage(const QString& HusbandId, const QString& WifeId);
// Marks the couple's marriage as active (other marriages keep their flag). False when no marriage
// row of this husband and wife was changed.
bool SetMarriageActive(const QString& HusbandId, const QString& WifeId);
// Called with the husband and the wife when either of them has children, so that the caller can let
// the user give the couple the children that so far have only one of them as parent.
using TAttachChildren = std::function<void(const QString& HusbandId, const QString& WifeId)>;
// Records the marriage chosen by the user: AddMarriage and SetMarriageActive in one transaction
// (nothing when either id is the global parent or MarriageBar bars the two: false then); then, after that transaction ended and whether or
// not it wrote anything, calls AttachChildren (when set) when the husband or the wife has children.
// True when the marriage is stored and active afterwards.
bool RecordMarriage(const QString& HusbandId, const QString& WifeId, const TAttachChildren& AttachChildren);
// The last step of RecordMarriage alone, for a caller that records the marriage (with no callback)
// inside a transaction of its own: calls AttachChildren (when set) when the husband or the wife has
// children. Call it once that transaction ended, as the callback writes on its own.
void OfferCoupleChildren(const QString& HusbandId, const QString& WifeId, const TAttachChildren& AttachChildren);
// The spouse to propose as the other parent of a new child: the first spouse of an active marriage
// who has a person row; failing that the last active spouse; failing that the spouse of the first
// marriage recorded. Empty when the person has no marriage.
QString GetDefaultMateId(const QString& PersonId);
// The wife's place among the husband's wives (relation_order_2). False when no row changed.
bool SetWifeOrder(const QString& HusbandId, const QString& WifeId, int Order);
// The husband's place among the wife's husbands (relation_order_1); the wife's id comes first.
bool SetHusbandOrder(const QString& WifeId, const QString& HusbandId, int Order);
// Split is 1 for divorced, 0 for not. False when no row changed.
bool SetMarriageSplit(const QString& HusbandId, const QString& WifeId, int Split);
// Deletes the marriage of the two in either direction; milk rows between them stay. True when the
// statement ran (also when there was nothing to delete).
bool DeleteMarriage(const QString& PersonId1, const QString& PersonId2);

// ---- Milk siblings ----

// True when the two are milk siblings: a milk-sibling row joins them, or one was nursed (a
// milk-mother row) by the other's mother, or both were nursed by the same woman, whenever the
// children were born. False for the same person twice and for ids that cannot be related.
bool AreMilkSiblings(const QString& PersonId1, const QString& PersonId2);
// True when a milk-sibling row joins the two, in either order (the rows that AddMilkSiblings
// writes and GetMilkSiblingIds lists).
bool HasMilkSiblingRow(const QString& PersonId1, const QString& PersonId2);
// Records the two as milk siblings, in the given order. Refused when either cannot be related,
// the ids are the same, a milk-sibling row joins them already, or they are married.
bool AddMilkSiblings(const QString& PersonId1, const QString& PersonId2);
// The person's milk siblings: column 0 of every data row holds the other person's id.
void GetMilkSiblingIds(const QString& PersonId, TSet& Table);
// Deletes the milk-sibling row of the two in either direction; a marriage between them stays.
bool DeleteMilkSiblings(const QString& PersonId1, const QString& PersonId2);

// ---- Milk mother ----

// True when a milk-mother row joins the two, whichever is the mother.
bool HasMilkMotherRelation(const QString& PersonId1, const QString& PersonId2);
// Records MilkMotherId as the woman who nursed ChildId. Refused when either cannot be related, the
// ids are the same, the row exists, or MilkMotherBar bars it.
bool AddMilkMother(const QString& MilkMotherId, const QString& ChildId);
// Column person_id_1: the milk mothers of the child.
void GetMilkMotherIds(const QString& ChildId, TSet& Table);
// Column person_id_2: the children the woman nursed.
void GetMilkChildIds(const QString& MilkMotherId, TSet& Table);
// Deletes the row with this mother and this child (one direction only).
bool DeleteMilkMother(const QString& MilkMotherId, const QString& ChildId);

// ---- Any type ----

// True when the person takes part in any relation (a person with relations is not made a section).
bool HasRelations(const QString& PersonId);
// Deletes every relation of the person, on either side. Part of deleting a person; runs inside the
// caller's transaction when there is one. True when the statement ran.
bool DeletePersonRelations(const QString& PersonId);
