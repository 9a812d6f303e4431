#pragma once
// The list queries behind the list windows (notes, summaries, marriages, childless couples, milk
// relations, parent contradictions), the person report table, the bookmarks and the main window's
// quick list (both rows of ftBookmark), the full-name list of the person picker, the cached relation
// names of ftRelation, and the in-memory person cache used to count descendants
// (uVeroq_Db_Kinship.h). Lineage names come from uVeroq_Db_Names.h, the quick-access cache of the
// report table from uFamilyADO.h; everything runs on the data module (dmADO.h).
//
// The list queries give a TSet through Tdm::QueryToTable: row 0 the column names, one row a record;
// a failing statement keeps its failure for the window to tell (Tdm::TakeFailure) and gives an
// empty table, or the rows read before it. Every routine
// that fills a table or list passed to it empties it first. An Oid argument is the decimal row
// number of an ftBookmark row as the lists deliver it; a text that is not a whole number makes the
// routine do nothing.

#include "database/uFamilyGlobal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// ---- List queries ----

// Persons with notes (id, name, notes, modification day "YYYY-MM-DD"), oldest change first.
void ListPersonsWithNotes(TSet& Table);
// The same for summaries; an empty table while no tree is open.
void ListPersonsWithBriefing(TSet& Table);
// Bookmarks (oid, person id, an empty column for the caller's lineage name, notes): those added
// since they were last dragged (display order 999 or none) first, newest first; then the others in
// their display order, newest first among equal orders.
void ListBookmarks(TSet& Table);
// Quick-list entries (oid, person id, stored text) in their display order.
void ListSpeedEntries(TSet& Table);
// Persons whose attached mother is male or whose attached father is female (NormalizedGender):
// person id, person name, mother's name and gender, father's name and gender.
void ListParentContradictions(TSet& Table);
// Marriages: oid, husband id, wife id, their cached names, both orders, notes; by husband's name,
// then both orders and the husband's id, rows of equal keys in row order. Every row, the names row
// too, starts with LeadingCells empty texts: room for the fixed columns of a grid.
void ListMarriages(TSet& Table, int LeadingCells = 0);
// Marriages (never milk relations) whose husband is nobody's father while the wife is somebody's
// mother: husband id, wife id, their cached names; by wife id.
void ListHusbandsWithoutChildren(TSet& Table);
// The reverse: the wife is nobody's mother while the husband is somebody's father; by husband id.
void ListWivesWithoutChildren(TSet& Table);
// Milk relations (types 1 and 2): oid, first id, second id, first name, type, second name, notes,
// and the two persons' genders in lower case (empty for a person not in the tree).
void ListMilkRelations(TSet& Table);
// Every person row for the person report, each value as text: oid, person_id, Name1..Name4 (the
// person's, father's, grandfather's and great-grandfather's names from the quick-access cache, which
// the caller brings up to date first with RefreshQuickAccess), the name parts, gender, dates,
// places, is_dead as "True"/"False" (the words the reports window reads), section_type, briefing,
// notes, date_modified, user_modified. Empty while no tree is open.
void ListPersonReportTable(TSet& Table);
// The same rows one at a time, row 0 the column names, without holding the table: Take gets each
// row in turn (the list is used again for the next row, so Take copies what it keeps). Nothing
// while no tree is open.
void ListPersonReportRows(const std::function<void(const QStringList& Row)>& Take);

// ---- Bookmarks (b_type 0 or null) and quick-list entries (b_type 1) ----
// A person has at most one row of either kind (person_id is unique). The writes return true when
// a row was written or deleted; false when none was, the Oid is no number or the statement failed.

// Notes of the row Oid; empty when there is none (or the Oid is no number).
void GetBookmarkNotes(const QString& Oid, QString& Notes);
// Notes of the person's bookmark; empty when the person has none.
void GetPersonBookmarkNotes(const QString& PersonId, QString& Notes);
// Row number and notes of the person's bookmark; both empty when the person has none.
void GetPersonBookmark(const QString& PersonId, QString& Oid, QString& Notes);
// Sets the notes of the person's bookmark, adding one (display order 999) when the person has none.
// A person with a quick-list entry cannot be bookmarked: false, and the entry stays as it was.
bool SavePersonBookmark(const QString& PersonId, const QString& Notes);
bool SetBookmarkNotes(const QString& Oid, const QString& Notes);
// Order 999 and above are stored one higher, so that a placed row never reads as a new one.
bool SetBookmarkOrder(const QString& Oid, int Order);
// Deletes the row Oid (a bookmark or a quick-list entry).
bool DeleteBookmark(const QString& Oid);
// Deletes the person's bookmark, never a quick-list entry. Nothing for a blank id.
bool DeletePersonBookmark(const QString& PersonId);
// Adds a quick-list entry (display order 999) with Notes as its text; false when the person has a
// row already (bookmark or entry).
bool AddSpeedEntry(const QString& PersonId, const QString& Notes);
bool DeleteSpeedEntry(const QString& Oid);

// ---- Recent entries ----

// A person as the recent entries list shows him: the given name, the mother's given name
// (GetPersonName of the mother id: empty for "0" or a missing row), and one change with its user.
struct TPersonChange {
  QString person_id;
  QString name;
  QString mother_name;
  TDateTime stamp = 0;  // the stored stamp (StampToDateTime); 0 when it has no stamp form
  QString user;
};
// Moved in memory as a whole when a long list grows.
Q_DECLARE_TYPEINFO(TPersonChange, Q_RELOCATABLE_TYPE);

// The persons created on or after the start of the day Since, by row number, with their creation.
// List is emptied first; false when no tree is connected or the query failed.
bool ListEntriesSince(const QDate& Since, QList<TPersonChange>& List);
// The persons modified on or after the start of the day Since that were created before it or have
// no creation stamp, by row number, with their modification.
bool ListModificationsSince(const QDate& Since, QList<TPersonChange>& List);

// ---- Person picker list ----

// Names := the full names (name, father's and grandfather's names, last name and family name,
// joined by blanks, outer blanks removed) of every person, or of the persons of Gender when it is
// not blank (both genders read by NormalizedGender); Ids := their ids, index for index; by name,
// then father's name.
void ListPersonFullNames(QStringList& Names, QStringList& Ids, const QString& Gender);

// ---- Cached relation names (name_1, name_2 of ftRelation: the lineage names of both persons) ----

void RefreshRelationNames();
void RefreshMilkRelationNames();        // only the milk relations (relation_type > 0)
void RefreshPersonRelationNames(const QString& PersonId);  // after the person's name changed

// ---- Person cache for descendant counting ----

// The form of a person id under which the caches compare ids without case (UpperCaseText). Ids
// are GUID texts: an id of ASCII letters and digits is folded without the Unicode tables, and one
// already in upper case is returned as it is, without a copy.
QString PersonIdKey(const QString& id);

// One person row in the cache.
struct TCachedPerson {
  QString person_id;
  QString father_id;
  QString mother_id;
  QString gender;  // as stored
  bool is_section = false;
};

// Every person row in memory, in father-id order, with indexes by person id, father id and mother
// id (ids compare without case). Also the set of ids a descendant count has visited.
class TPersonCache {
 public:
  // Replaces the content with the rows of ftPerson. False (and the cache empty) when the query
  // failed; the data module keeps the failure to tell then.
  bool Load();
  void Clear();  // everything, the visited ids included
  bool IsEmpty() const { return FPersons.isEmpty(); }
  int Count() const { return int(FPersons.size()); }
  const TCachedPerson& At(int Index) const { return FPersons.at(Index); }

  // Index of the person's row; -1 when not cached.
  int IndexOf(const QString& PersonId) const;
  // The stored gender of the person; empty when not cached.
  QString GenderOf(const QString& PersonId) const;
  // Indexes of the rows whose father (mother) is the given id, in cache order.
  QList<int> ChildrenOfFather(const QString& FatherId) const;
  QList<int> ChildrenOfMother(const QString& MotherId) const;

  // Marks the id as visited; false when it was visited already.
  bool Visit(const QString& PersonId);
  bool IsVisited(const QString& PersonId) const;
  void ClearVisited() { FVisited.clear(); }

 private:
  struct TRange {
    int First = 0;
    int Count = 0;
  };
  QList<TCachedPerson> FPersons;      // sorted by folded father id, then by row number
  QHash<QString, int> FById;          // folded person id -> index
  QHash<QString, TRange> FByFather;   // folded father id -> its run of rows
  QList<int> FMotherOrder;            // the rows by folded mother id, each mother's in cache order
  QHash<QString, TRange> FByMother;   // folded mother id -> its run of FMotherOrder
  QSet<QString> FVisited;             // folded ids
};

// The one person cache of the program.
extern TPersonCache PersonCache;

// Empties the person cache, its visited ids included.
void ClearPersonCache();
// Loads the person cache afresh; it stays empty when the query failed (its failure kept to tell).
void LoadPersonCache();
