#pragma once
// Names built from the chain of fathers: the plain name, the lineage name shown in lists, captions,
// relation rows and reports, its shorter and longer variants, the names path and section path of
// the data sheet, and the three name lists of the person-path window. They only read ftPerson,
// through cached prepared statements (dmADO.h), each step of a walk a lookup in the id index.
//
// The exact texts (blanks included) are part of what users see and what the relation rows cache,
// so each routine's contract states its spacing. "0" is no person; the global parent
// (GlobalParentId) never shows by name in a lineage name; HideNickname leaves nicknames out. No
// walk reads more than MaxNameWalkSteps rows, and the walks that follow a line to its end keep a
// visited set, so parent links that form a cycle in a damaged file end the walk instead of hanging
// it. Failed queries read as empty rows; the routines marked verbose then also keep the failure
// for the window to tell (Tdm::TakeFailure).

#include <QString>
#include <QStringList>

class Tdm;

// The longest chain any walk follows (the person counts as the first step).
constexpr int MaxNameWalkSteps = 250;

// Person_Name of the row; empty for "0" or no row. Verbose.
QString GetPersonName(const QString& PersonId);
// The display name: Person_Name, " (cognomen)", " (nickname) " (unless HideNickname); then three
// ancestors along the fathers (a person's mother when the father is "0" or empty), each after one
// blank, a section ancestor after " - ", the global parent as nothing, each with its own
// " (cognomen)" and " (nickname)"; then one blank and the person's Last_Name. So a person with no
// last name ends with one blank. Empty for "0"; an id without a row gives " ". Verbose.
QString GetLineageName(const QString& PersonId);
// Names := GetLineageName of each id, in the same order, read in one statement: the same texts at
// a fraction of the cost for many ids. A failed read leaves the names of persons as for ids
// without a row, and keeps the failure to tell when Verbose.
void GetLineageNames(const QStringList& PersonIds, QStringList& Names, bool Verbose = true);
// GetLineageNames, silent, on the connection of another tree than the open one (a tree being
// written), whose pseudo-root is GlobalParent and which shows nicknames.
void GetLineageNamesOf(Tdm& Db, const QString& GlobalParent, const QStringList& PersonIds, QStringList& Names);
// GetLineageName of the person's Mother_Id.
QString GetMotherLineageName(const QString& PersonId);
// The person's, four fathers' names and the last name joined by blanks and trimmed, when the person
// has four fathers with rows; otherwise GetLineageName.
QString GetFiveGenerationName(const QString& PersonId);
// Name, father's and grandfather's names (section rows passed through but not named) and the last
// name. Name is left unchanged when the id has no row.
void GetShortLineageName(const QString& PersonId, QString& Name);
// Person_Name and the names of Generations - 1 fathers, trimmed, then " (last)", " (family)" and
// " (family nickname)" for each distinct non-empty part (the nickname part only without
// HideNickname).
QString GetNameWithFamilyNames(const QString& PersonId, int Generations);
// The person, father, grandfather ... up to MaxGenerations (0 or above 250: 250), section names in
// brackets, each run of one last name written once in parentheses after its oldest bearer.
// Example: A (Q), father B (Q), grandfather C (R), great-grandfather D give "A B (Q) C (R) D".
// Verbose.
QString GetNamesPath(const QString& PersonId, int MaxGenerations);
// Names sized to exactly MaxCount entries (0: 250): the person's and his fathers' Person_Name,
// youngest first, the rest empty. Verbose.
void GetPaternalNames(const QString& PersonId, int MaxCount, QStringList& Names);
// "/ " + name for each section among the person and five fathers, youngest first, trimmed; empty
// when there is none.
void GetSectionPath(const QString& PersonId, QString& Path);
// Appends the Person_Name of the person and each father, youngest first, blank names skipped; the
// line ends below the pseudo-root. Verbose.
void GetFatherPathNames(const QString& PersonId, QStringList& List);
// Appends the person's own Person_Name (even blank), then the mother's father path as above.
// Verbose.
void GetMotherPathNames(const QString& PersonId, QStringList& List);
// Appends GetFormattedName of the person, the mother, her mother and so on; blank names skipped.
// Verbose.
void GetMothersChainNames(const QString& PersonId, QStringList& List);
