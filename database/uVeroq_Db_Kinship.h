#pragma once
// Read-only questions about a person's place among relatives: parent ids and gender, children (as
// names, id tables, id lists and counts; by father, mother or couple), siblings and half-siblings,
// all descendants along the fathers' line, descendant counts over the person cache
// (uVeroq_Db_Lists.h), ancestry tests, and the same-parent tests that
// guard the tree frame's and the relation dialogs' edits.
//
// Ids are bound values; "0" is no person; the global parent is the tree's pseudo-root. Genders are
// read through IsMaleGender/IsFemaleGender (uFamilyGlobal.h). A failed query reads as no row or an
// empty table: counts give 0, texts are empty, lists stay as they were, tests give false; nothing
// throws. Routines marked verbose also keep their failure for the window to tell (Tdm::TakeFailure). Relatives of equal order come in
// the order they were entered. Walks down the tree keep a visited set, so a cycle in a damaged file
// cannot make them loop.

#include "database/uFamilyGlobal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// ---- Ids ----

// True when the two ids name the same person (ids compare without case, as the store does).
bool SamePersonId(const QString& Id1, const QString& Id2);
// True when the id is the tree's pseudo-root (GetGlobalParentId); false for a blank id.
bool IsGlobalParentId(const QString& PersonId);
// True when AncestorId is PersonId himself or one of his ancestors along fathers and mothers, however
// many generations up; each ancestor is read once, so a parent cycle in the data ends the walk.
// "0", "-1" and blank ids are nobody's ancestor. Parent writes use it to refuse making a person his
// own ancestor.
bool IsAncestorOrSelf(const QString& AncestorId, const QString& PersonId);

// ---- Parents and gender ----

// Father_Id / Mother_Id of the row; empty when there is no row or the query fails.
QString GetFatherId(const QString& PersonId);
QString GetMotherId(const QString& PersonId);
// father_id and mother_id of the row; Parents stays as passed when there is no row. Verbose.
void ReadParents(const QString& PersonId, TParent& Parents);
// NormalizedGender (uFamilyGlobal.h) of the person's row; "m" for the id "0" (without a query); empty when there is
// no row.
QString GetGender(const QString& PersonId);

// ---- Children ----

// Rows whose father or mother is the person.
int CountChildren(const QString& PersonId);
int CountChildrenOfFather(const QString& PersonId);  // callers take count + 1 as the next order
int CountChildrenOfMother(const QString& PersonId);
int CountChildrenOfCouple(const QString& FatherId, const QString& MotherId);
// Children of the father whose mother is someone else (not "0", not null). A man with such children
// is not turned into a woman.
int CountChildrenWithOtherMother(const QString& PersonId);
int CountChildrenWithOtherFather(const QString& PersonId);
// Appends the Person_Name of each child (by father or mother), in Display_Order.
void GetChildNames(const QString& PersonId, QStringList& List);
// Person_Id of each child: a man's by Order_By_Father, anyone else's by mother and Order_By_Mother.
void GetChildIds(const QString& PersonId, TSet& Table);
// Where a child stands in its parent's list: its birth order on the list's side as stored (null when
// it has none) and its row in ftPerson.
struct TChildPlace {
  QVariant order;
  qint64 row_id = 0;
};
// The children of GetChildIds, in the same order, a stretch at a time: at most Count of them, from
// the first or those after After (the last place read), as places. A list reads a long family as it
// is scrolled through, and the rows it shows with GetChildRowsById. Children of equal birth order
// keep the order in which they were entered. Places is replaced (empty when the query fails or no
// child follows). Verbose.
void GetChildPlaces(const QString& PersonId, qsizetype Count, const std::optional<TChildPlace>& After,
                    QList<TChildPlace>& Places);
// One child as GetChildRowsById reads it.
struct TChildOfPerson {
  QString person_id;
  QString person_name;
  QString father_id;
  QString mother_id;
};
// The rows of the given row ids (no id twice), one per id in the same order. A row id without a row (deleted
// since its id was read) or a failed query gives an empty child.
void GetChildRowsById(const QList<qint64>& RowIds, QList<TChildOfPerson>& Rows);
// The same ids as a list (all of them, however many).
void GetChildIdArray(const QString& PersonId, QStringList& Ids);
void GetChildrenOfMother(const QString& MotherId, TSet& Table);
// Children of the father whose mother is "0" or the global parent; unordered.
void GetChildrenWithoutMother(const QString& FatherId, TSet& Table);
// Children of the mother whose father is "0" or the global parent; unordered.
void GetChildrenWithoutFather(const QString& MotherId, TSet& Table);

// ---- Siblings and descendants ----

// In the sibling lists and the kinship tests below, a parent id that is nobody ("0", "-1", blank),
// the global parent or a top-level section (a place in the tree, not a parent) is no known parent:
// nobody is a sibling through it. A section that stands under a person is a step of that person's
// line: kinship passes through it to him. The three lists together name each other child of the parents once.
//
// Appends the names of the other children of the person's parents, in Display_Order: those of the
// same father and mother; all the father's children when the mother is not known; all the
// mother's when the father is not. Nothing when neither is known. Verbose.
void GetSiblingNames(const QString& PersonId, QStringList& List);
// Appends the plain names of the father's children by another mother or none, by Order_By_Father;
// nothing unless both the father and the mother are known (GetSiblingNames lists them all then).
// Verbose.
void GetPaternalHalfSiblingNames(const QString& PersonId, QStringList& List);
// The mirror on the mother's side, with lineage names, by Order_By_Mother. Verbose.
void GetMaternalHalfSiblingNames(const QString& PersonId, QStringList& List);
// Appends every descendant along Father_Id, depth first, each level by Order_By_Father; the person
// himself is not in the list, and nobody is listed twice. Sections are walked through, not listed.
void GetDescendantIds(const QString& PersonId, QStringList& List);
// Over the loaded person cache (PersonCache of uVeroq_Db_Lists.h): adds to the counters the
// person's descendants along the fathers and, with IncludeFemaleLines, through the women too; each
// person once per run (the cache's visited ids), never the person himself; sections are walked
// through and not counted. Males and Females count
// by IsMaleGender/IsFemaleGender; a child of neither gender counts in Total only.
void CountDescendants(const QString& PersonId, bool IncludeFemaleLines, int& Total, int& Females, int& Males);
// Loads the person cache when it is empty, clears its visited ids and returns the Total of
// CountDescendants with the female lines.
int CountAllDescendants(const QString& PersonId);

// ---- Same-parent tests ----

// True when the two share a known father or mother. A person compared with himself, or with an id
// without a row, gives true exactly when he has a known parent.
bool HaveCommonParent(const QString& PersonId1, const QString& PersonId2);
// The same known father; the same known mother.
bool HaveSameFather(const QString& PersonId1, const QString& PersonId2);
bool HaveSameMother(const QString& PersonId1, const QString& PersonId2);

// ---- Blood relations ----

// The nearest blood relation of two persons along known parents (the global parent and top-level
// sections are none; a section under a person leads to him) other than sharing a parent: one is the other's parent; one is the other's ancestor two
// or more generations up; or one is a brother or sister (full or half) of one of the other's
// ancestors above his parents (an uncle or aunt, great-uncle or great-aunt...). Reads one
// generation of ancestors per statement, so a parent cycle ends the walk.
// A section is nobody's kin: None.
enum class TBloodRelation { None, ParentChild, AncestorDescendant, UncleAunt };
TBloodRelation BloodRelation(const QString& PersonId1, const QString& PersonId2);

// True when the row is a section (a place in the tree, not a person); false without a row.
bool IsSectionRow(const QString& PersonId);
// The known parents (as above) of every person of a generation, in no order; a parent may come more
// than once. A few statements however many persons.
QStringList KnownParentsOf(const QStringList& Generation);

// ---- Close kin ----

// What forbids two persons to marry, or a parent or milk link to join them.
enum class TKinBar {
  None,
  SamePerson,          // a person and himself
  ParentChild,         // one is the other's father or mother
  AncestorDescendant,  // two or more generations apart on one line
  Siblings,            // a known father or mother in common (full or half siblings)
  UncleAunt,           // one is a brother or sister of one of the other's ancestors
  MilkMother,          // one nursed the other
  MilkSiblings,        // nursed by the same woman, or one by the other's mother, or a milk-sibling row
  Married              // husband and wife: neither may be the other's parent or milk kin
};
// What the marriage rule needs to know of two persons, found by a walk up their known parents
// (KnownParentsOf in the open tree; an import walks the parents of its file) and by their milk
// relations.
struct TKinFacts {
  bool SamePerson = false;
  int Up = 0;                      // generations from the first up to the second; 0: not his ancestor
  int Down = 0;                    // from the second up to the first
  bool SharedParent = false;       // a known father or mother in common
  bool SiblingOfAncestor = false;  // a parent of one is a grandparent or farther ancestor of the other
  bool MilkMother = false;         // either nursed the other
  bool MilkSiblings = false;       // as AreMilkSiblings (uVeroq_Db_Relations.h)
};
// The marriage rule: why two persons may not marry, the first that holds of: the same person,
// parent and child, ancestor and descendant, siblings, uncle or aunt, milk mother, milk siblings.
// None when they may. The open tree's persons: MarriageBar (uVeroq_Db_Relations.h).
TKinBar MarriageBarOf(const TKinFacts& Facts);
// The blood facts of two persons of the open tree (their milk facts stay false); all false for
// nobody ("0", "-1", blank) and for a section.
TKinFacts BloodFacts(const QString& PersonId1, const QString& PersonId2);
