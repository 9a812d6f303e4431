#pragma once
// The person repository: every read and write of one person's row of ftPerson — existence, the
// whole TPerson record, name parts, notes and summary, dates, places and flags, the parent links,
// the birth orders, the gender, the bulk moves of children after a parent is deleted or changes
// gender, and the copy of family names to a new child or down a line. Relations live in
// uVeroq_Db_Relations.h, pictures in uVeroq_Db_Pictures.h, options and details in
// uVeroq_Db_Details.h, derived names in uVeroq_Db_Names.h and kinship questions in
// uVeroq_Db_Kinship.h.
//
// Conventions: ids are bound values; "0" (or empty) is no person; a removed father becomes the
// global parent, a removed mother "0". A write that is "stamped" sets Date_Modified and
// User_Modified (StampPersonModified) in the same transaction as the write: a failed stamp undoes
// the write. Nothing here throws or shows a window; a failed query reads as no row, a failed write
// leaves the row as it was and says so by its result.

#include "database/dmADO.h"
#include "database/uFamilyGlobal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

// ---- Reading ----

// True when a row with this id exists (no tree-open test; false when the query fails).
bool PersonExists(const QString& PersonId);
// While a tree is open: resets Person, then fills it from the row (lineage_name by GetLineageName);
// a missing row leaves it reset (person_id empty). With no tree open Person stays as passed.
void ReadPerson(const QString& PersonId, TPerson& Person);
// ReadPerson, then the default picture (loaded into picture.image when its file can be read) and the
// person's options. The picture part's person_id is the person's id.
void ReadPersonFull(const QString& PersonId, TPerson& Person);
// For the entry-transactions window: appends one record per row of ftPerson (ordered by oid) with
// oid, person_id, mother_id, the stamps and Person_Name in lineage_name; every other field empty.
// Where is a program-built condition ("WHERE ..." or empty) whose "?" marks bind WhereParams.
// False, and nothing appended, when no tree is connected or the query fails.
bool ListPersonChanges(QList<TPerson>& List, const QString& Where = QString(), const TSqlParams& WhereParams = {});
// Notes and briefing of the row; both empty, and false, when there is no row or the query fails.
bool ReadPersonText(const QString& PersonId, TPersonText& Text);
// The name parts, is_section, section_type, the two birth orders and father_name (GetPersonName of
// the father), all empty (orders 0), and false, when there is no row or the query fails.
bool ReadPersonNames(const QString& PersonId, TPersonNames& Names);
// person_name, then " " + father_name or else the first non-empty of nickname, cognomen and
// other_name, then " " + the first non-empty of last_name, family_name and family_nickname. Only the
// empty text counts as empty (blanks do not).
QString FormatPersonNames(const TPersonNames& Names);
// FormatPersonNames of ReadPersonNames.
QString GetFormattedName(const QString& PersonId);
// person_name + " " + father_name + " " + last_name, blanks kept when a part is empty.
QString GetTripleName(const QString& PersonId);

// What a view of many persons (the chart) shows of each: parents, gender, names and the dates part.
struct TPersonBrief {
  QString person_id;  // as stored
  QString father_id;
  QString mother_id;
  QString gender;  // NormalizedGender of the stored gender
  QString person_name;
  QString last_name;
  QString father_name;  // GetPersonName of father_id
  TPersonDates dates;
};
// The briefs of Ids in a few statements, keyed by each of Ids that has a row (found as
// Person_Id = ? finds it, letters of either case). Empty when no tree is open.
QHash<QString, TPersonBrief> ReadPersonBriefs(const QStringList& Ids);

// ---- Writing ----

// Inserts a person: a new id, the name cleaned by NormalizeSpaces, blank parents written as "0",
// the gender as given, not a section, owner id and creation stamp. NewId is cleared first and
// receives the new id only when the row was written; the result says the same. Not stamped.
bool InsertPerson(const QString& Name, const QString& FatherId, const QString& MotherId, QString& NewId,
                  const QString& Gender);
// Deletes the person and everything that belongs to him, in one transaction: the ftPerson row, his
// options, bookmark and quick-list rows, pictures rows, relations on either side and contact
// details. Picture files stay on disk; children are not moved (ClearChildrenFather/-Mother first).
// False, with nothing deleted, when a statement failed.
bool DeletePerson(const QString& PersonId);

// The single-column writes below return true when the row was written (then stamped).
bool WritePersonNotes(const QString& PersonId, const QString& Notes);
bool WritePersonText(const QString& PersonId, const TPersonText& Text);
// The seven name parts (each cleaned by NormalizeSpaces), is_section, section_type and the two
// orders. Nothing for a blank id.
bool WritePersonNames(const QString& PersonId, const TPersonNames& Names);
// The record's own dates, places and is_dead (not its dates part); the id is Person.person_id.
bool WritePersonDates(const TPerson& Person);
bool WritePersonPlaces(const TPerson& Person);
// Value is 1 (dead) or 0; anything else is refused.
bool SetIsDead(const QString& PersonId, int Value);
bool SetPersonDead(const QString& PersonId, bool Dead);
bool SetIsSection(const QString& PersonId, bool Value);  // nothing for a blank id
bool SetGender(const QString& PersonId, const QString& Gender);
bool SetDisplayOrder(const QString& PersonId, int Order);
// Order_By_Father := Order; Order_By_Mother and Display_Order take it too where they are 99.
bool SetOrderByFather(const QString& PersonId, int Order);
// As SetOrderByFather from the mother's side; nothing at all when Order is above 1000.
bool SetOrderByMother(const QString& PersonId, int Order);

// Outcome of a parent write.
enum class TParentWrite {
  Written,  // the link was written and stamped
  Skipped,  // nothing to write: a blank person id, or an id equal to the person's own or the other parent's
  Cycle,    // refused: the new parent is the person himself or one of his descendants
  Married,  // refused: the new parent is the person's husband or wife (ParentLinkBar)
  Failed    // the database refused the write (or the row does not exist)
};
// Father_Id := FatherId. Skipped for a blank PersonId or FatherId equal to PersonId; Cycle when the
// father descends from the person; Married when he is the person's spouse. "0", "-1" and the global parent are never a cycle.
TParentWrite SetFather(const QString& PersonId, const QString& FatherId);
TParentWrite SetMother(const QString& PersonId, const QString& MotherId);
// Both links in one write; Skipped when PersonId is blank, equals either parent, or the two parent
// ids are equal ("0" and "0" included); Cycle when either parent descends from the person; Married
// when either is the person's spouse.
TParentWrite SetParents(const QString& PersonId, const QString& FatherId, const QString& MotherId);
// Exchanges Father_Id and Mother_Id of the row. Stamped.
bool SwitchParents(const QString& PersonId);
// Exchanges Father_Id and Mother_Id on every row where ParentId is one of the parents, in one
// statement however many children there are (a parent changes gender). The parent's row is stamped;
// false, with nothing changed, when he has no row. "0", "-1" and blank are refused.
bool SwitchChildrenParents(const QString& ParentId);
// The couple's children lose their mother ("0"); nothing unless both ids are given. Not stamped.
bool ClearCoupleChildrenMother(const QString& FatherId, const QString& MotherId);
// The couple's children get the global parent as father; nothing unless both ids are given.
bool ClearCoupleChildrenFather(const QString& FatherId, const QString& MotherId);
// Before a man is deleted, in one transaction: his children whose mother names no person get
// mother "0", then all his children move to the global parent. Nothing for a blank id. Not stamped.
bool ClearChildrenFather(const QString& FatherId);
// Her children get mother "0". Nothing for a blank id. Not stamped.
bool ClearChildrenMother(const QString& MotherId);
// Copies Last_Name, Family_Name and Family_Nickname from the person's father (empty texts when the
// father has no row). Stamped.
bool CopyFamilyNamesFromFather(const QString& PersonId);
// FieldKey "LastName", "FamilyName" or "FamilyNickname": gives every descendant along the fathers'
// line (GetDescendantIds) the person's value of that column where the descendant's is empty, or
// always with Overwrite; each changed descendant is stamped. All in one transaction. False for an
// unknown key or when a write failed (nothing changed then).
bool ApplyFamilyNameToDescendants(const QString& PersonId, const QString& FieldKey, bool Overwrite);
