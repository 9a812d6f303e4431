#pragma once
// The tree schema: the ten tables of a tree file with their columns and indexes as a new file
// receives them, and the upgrade that every open applies to a file of an older schema. The file's
// `PRAGMA user_version` is the schema version and `PRAGMA application_id` marks it as a tree file.
// The upgrade runs on the open connection of the data module (database/dmADO.h); a new file is made
// on a connection of its own, so the open tree stays open meanwhile. The tree-file routines
// (uVeroq_Db_Tree.h) call these while they create or open a tree.

#include <QString>
#include <QStringList>
#include <functional>

class Tdm;

// Marks a SQLite file as a tree file ("VRQ1").
constexpr int TreeApplicationId = 0x56525131;
// The schema this program writes. 0 is a file of the older schema, upgraded on open.
constexpr int TreeSchemaVersion = 1;

// The tables in the order a new file receives them.
QStringList TreeTableNames();

// ---- Creation on the connection Db: each routine runs its statements in order; a failing
// ---- statement does not stop the next one. True when every statement ran.

bool CreateTableBookmark(Tdm& Db);
bool CreateTableOption(Tdm& Db);
bool CreateTablePerson(Tdm& Db);
bool CreateTablePersonOption(Tdm& Db);
bool CreateTablePictures(Tdm& Db);
bool CreateTableRelation(Tdm& Db);
bool CreateTableTreeInfo(Tdm& Db);
bool CreateTableDetails(Tdm& Db);
bool CreateTablesEvents(Tdm& Db);

// Runs the nine routines on Db in order inside one transaction, then stamps the file with
// TreeApplicationId and TreeSchemaVersion. False (and nothing kept) when a statement failed.
bool CreateTreeSchema(Tdm& Db, QString* error = nullptr);

// ---- Upgrade ----

// Creates ftDetails with its counter column alone when the table is missing. False on an error.
bool EnsureDetailsTable(QString* error = nullptr);
// Adds each column of the older schema's upgrade list that its table lacks, in order. False at the
// first column that cannot be added, with `error` naming table, column and the reason.
bool UpgradeSchema(QString* error = nullptr);

// The person table's indexes beside its id index (the parents' birth-order and the name search's
// ones). A write of a whole new tree drops them in its transaction and makes them again before it
// commits: one sort an index instead of an insert into each for every row. False at the first one
// that could not be dropped (made), the rest left alone, with Db.LastError telling why (a full disk).
bool DropPersonIndexes(Tdm& Db);
bool MakePersonIndexes(Tdm& Db);

// The name search's indexes of the person table (its given name with the id, and the other name
// parts over the rows that have them). Older files lack them; older programs keep them up to date
// as any index, and never need them.
bool HasSearchIndexes(Tdm& Db);
// Makes those of the person table's indexes of this program the file lacks (the search indexes, and
// the parents' birth-order indexes, which replace an older file's single-column parent indexes), in
// one transaction of their own, as far as the file's columns allow. Older programs keep them up to
// date as any index. A file that cannot take them (a full disk) stays as it was and opens all the
// same, its searches and children lists reading through the indexes it has. Progress, when given,
// is told Done of Total indexes made before the first and after each, and again about every tenth
// of a second while one is being made, so that a window can show the work and keep painting.
using TIndexProgress = std::function<void(int Done, int Total)>;
void EnsurePersonIndexes(Tdm& Db, const TIndexProgress& Progress = {});

// True when opening the file Db will write into it before the user edits anything: its schema is
// older than TreeSchemaVersion (CheckAndUpgradeSchema), or it lacks an index EnsurePersonIndexes
// makes or still has one it replaces. Reads the header and the schema only.
bool OpenWillWrite(Tdm& Db);

enum class TSchemaCheck {
  Current,   // the file has this program's schema; nothing was written
  Upgraded,  // an older file was upgraded and stamped with TreeSchemaVersion
  Newer,     // written by a newer program: refused, nothing written
  Failed     // the upgrade failed and was rolled back: the file is as it was
};

// True when ftTreeInfo and ftPerson carry the columns that every tree file has had. A file of the
// older schema has no application id of its own; this tells it from a file of another program
// whose tables only bear the same names.
bool HasTreeColumns();

// Reads `user_version` and, for an older file, runs EnsureDetailsTable and UpgradeSchema and sets
// the version and application id, all in one transaction (a savepoint when the caller already holds
// one). `error` receives the reason of a failure.
TSchemaCheck CheckAndUpgradeSchema(QString* error = nullptr);
