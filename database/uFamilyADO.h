#pragma once
// Two things that answer "who is this" from memory. The quick-access cache holds the id, name,
// father id and full name of every person, so the report tables (uVeroq_Db_Lists.h,
// uVeroq_Db_Details.h) resolve names and paternal chains without a query per person; the reports
// bring it up to date before each run. The name search FindPersonIdsByName turns the words a user
// typed into the ids of the persons they most likely mean: exact matches along the paternal line
// first, looser matches and letter variants only when those find nothing. It serves the find boxes
// through uVeroq_Db_Search.h, which also supplies the word splitting and the letter variants.
//
// The cache keeps its rows in one vector of records with a hash index by id (ids compare without
// case), so a lookup never depends on two lists staying aligned. The name search reads the tree file
// through its name indexes (uVeroq_Db_Schema.h) only the rows its words can take, so no search reads
// the whole table first; it keeps the rows it read for its candidates' lines from one search to the
// next. Both follow the changes of the person table through a log that temporary triggers of the
// connection keep: after persons were added or removed or their ids, parent links or name parts
// changed, only those rows are read again (RefreshQuickAccess; the name search by itself before
// each search); on a new connection, or after many changes, the cache reads the table whole and the
// name search starts with no rows kept.

#include "database/dmADO.h"
#include "foundation/QivUtil.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

// ---- Quick-access cache ----

// Reads every person of the open tree into the cache (replacing what it held). The cache stays
// empty when no tree is open or the query fails.
void LoadQuickAccess();
// Brings the cache up to date with the open tree: reads again only the persons changed since it
// was read (and the children of those renamed, whose full names carry the father's name), or
// everything as LoadQuickAccess when it cannot tell what changed.
void RefreshQuickAccess();
void FreeQuickAccess();
// At the program's end: empties the cache as FreeQuickAccess does, but leaves its memory to the end
// of the process, which gives it back at once, instead of freeing it entry by entry.
void LeaveQuickAccessToProgramEnd();
int QuickAccessCount();  // persons in the cache
qint64 QuickAccessLookups();  // the look-ups of an id in the cache made so far (a measure of work)

// Lookups: empty text for a blank id, an id not in the cache, and before the first load.
QString QuickPersonName(const QString& PersonId);  // Person_Name
// The full name built by FormatPersonNames from the name parts and the father's name.
QString QuickFullName(const QString& PersonId);
QString QuickFatherId(const QString& PersonId);
QString QuickFatherName(const QString& PersonId);  // QuickPersonName of the father
// Names := exactly N entries (N 0 means 250): the person's name, then the names along the fathers
// while the chain lasts; entries past the end of the chain are empty. The chain passes through the
// pseudo-root and ends at an id not in the cache ("0", "-1").
void QuickPaternalChain(const QString& PersonId, int N, TStringArray& Names);

// Names the rows of a reader of the person table in rising oid order (the person report): each
// row's cache entry is found by walking along the cache, and the chain above it follows the
// fathers' rows held with each entry, so no id is looked up.
class TQuickChainWalk {
 public:
  // Appends to Row the id of the person row Oid whose id is PersonIdUtf8 (the cache's own text of it
  // when the cache holds the row, shared with the cache), then the N entries of its
  // QuickPaternalChain.
  void AppendChain(qint64 Oid, QByteArrayView PersonIdUtf8, int N, TStringArray& Row);

 private:
  size_t FNext = 0;  // the first cache entry not passed yet
};

// Reads one column of many person rows with each short text held once, so rows that repeat a value
// (names, gender, dates, places) share one string instead of each holding its own. Long texts, empty
// ones and those past a number of distinct texts are read as TRepeatedText reads them, so a column
// of free text is never held twice.
class TSharedColumnText {
 public:
  // The column's text in the statement's current row (ColumnText).
  const QString& Read(const TStatement& Statement, int Column);

 private:
  QHash<QByteArray, QString> FTexts;  // UTF-8 -> the text held
  TRepeatedText FOther;
};

// ---- Name search ----

// The featured person, from the options (foundation/u_Options.h): when the search text equals
// SearchWord, that person comes first in the result; the name-search list shows Text in place of his
// lineage name. Empty values (the default) feature nobody.
struct TFeaturedPerson {
  QString PersonId;
  QString Text;
  QString SearchWord;
};
TFeaturedPerson FeaturedPerson();

// Result := the ids of the persons that the search text S, split into Words (SplitSearchText),
// most likely means, each id once, in the order found:
// - pass A, persons with a father, grandfather and great-grandfather row, by name: first those
//   whose name, alone or followed by one to three ancestors' names, is the phrase of the words;
//   then, when every word equals one of the name parts of the person or the three ancestors, those
//   whose name, cognomen, other name or nickname is the first word; otherwise those where one of
//   these is the whole phrase;
// - only when pass A found nobody, pass B over all persons: the phrase equals the name, cognomen,
//   other name, last name or nickname; or S equals the cognomen, other name, last name or nickname;
//   or (two words or more) the first word is the name and the second the mother's name; or (one
//   word) the name contains the word; then pass C: a letter variant of a word (AddLetterVariants)
//   equals the name, cognomen, other name or nickname.
// Comparisons are exact and case-sensitive; while HideNickname is on, a person's own nickname
// counts as empty. When S is FeaturedSearchWord and the featured person was found, he moves to the
// top. Result is emptied first; no words give no ids.
void FindPersonIdsByName(const QString& S, const QStringList& Words, QStringList& Result);
