// The tree schema and its upgrade (see uVeroq_Db_Schema.h).
//
// Column types follow the stored values: TEXT for texts and memos, INTEGER for numbers and for the
// yes/no flags (0/1, never null), TEXT for stamps in ISO form, BLOB for the description stream. Ids
// and gender compare without case, as trees always have. No foreign keys: "0" and "-1" stand for
// "no person" and "under the root". The counter column is the row id, so it needs no index of its
// own; index names carry their table because SQLite wants them unique in the whole file.
#include "database/uVeroq_Db_Schema.h"

#include "database/dmADO.h"

#include <QElapsedTimer>
#include <iterator>
#include <span>
#include <sqlite3.h>

namespace {


// One bookmark row per person at most: the unique index on person_id refuses a second row for the
// same id, compared without case.
const char* const BookmarkSql[] = {
    "CREATE TABLE ftBookmark (oid INTEGER PRIMARY KEY AUTOINCREMENT, owner_id TEXT COLLATE NOCASE, person_id TEXT NOT NULL COLLATE NOCASE, b_type INTEGER, display_order INTEGER, notes TEXT)",
    "CREATE UNIQUE INDEX ftBookmark_idx_person_id ON ftBookmark (person_id)",
};

const char* const OptionSql[] = {
    "CREATE TABLE ftOption (oid INTEGER PRIMARY KEY AUTOINCREMENT, hide_nickname INTEGER NOT NULL DEFAULT 0)",
};

// Flag columns such as is_section and is_dead are NOT NULL DEFAULT 0, so an insert that leaves
// them out stores 0. The unique index on person_id keeps one row per id. The name and parent
// indexes are not listed here; CreateTablePerson adds them through MakePersonIndexes.
const char* const PersonSql[] = {
    "CREATE TABLE ftPerson (oid INTEGER PRIMARY KEY AUTOINCREMENT, owner_id TEXT COLLATE NOCASE, person_id TEXT NOT NULL COLLATE NOCASE, father_id TEXT COLLATE NOCASE, mother_id TEXT COLLATE NOCASE, gender TEXT COLLATE NOCASE, person_name TEXT, other_name TEXT, last_name TEXT, nickname TEXT, cognomen TEXT"
    ", family_name TEXT, family_nickname TEXT"
    ", date_of_birth_g INTEGER, date_of_birth_h INTEGER, date_of_death_g INTEGER, date_of_death_h INTEGER"
    ", place_of_birth TEXT, place_of_death TEXT, default_calendar INTEGER"
    ", display_order INTEGER, order_by_father INTEGER, order_by_mother INTEGER"
    ", is_section INTEGER NOT NULL DEFAULT 0, section_type TEXT, is_dead INTEGER NOT NULL DEFAULT 0, briefing TEXT, notes TEXT"
    ", pre_father_id TEXT COLLATE NOCASE, pre_mother_id TEXT COLLATE NOCASE, date_created TEXT, user_created TEXT, date_modified TEXT, user_modified TEXT)",
    "CREATE UNIQUE INDEX ftPerson_idx_person_id ON ftPerson (person_id)",
};

// Name is what PersonIndexesPresent reports and what DROP INDEX takes; Sql creates the index.
struct TNamedIndex {
  const char* Name;
  const char* Sql;
};

// The indexes of the name search (uFamilyADO.h), by name. The given name's index holds the id too,
// so the rows found by name are read from it alone; the other name parts, which most persons leave
// empty, are indexed over the rows that have them.
const TNamedIndex SearchIndexes[] = {
    {"ftPerson_idx_person_name", "CREATE INDEX ftPerson_idx_person_name ON ftPerson (person_name, person_id)"},
    {"ftPerson_idx_other_name", "CREATE INDEX ftPerson_idx_other_name ON ftPerson (other_name) WHERE other_name > ''"},
    {"ftPerson_idx_cognomen", "CREATE INDEX ftPerson_idx_cognomen ON ftPerson (cognomen) WHERE cognomen > ''"},
    {"ftPerson_idx_nickname", "CREATE INDEX ftPerson_idx_nickname ON ftPerson (nickname) WHERE nickname > ''"},
    {"ftPerson_idx_last_name", "CREATE INDEX ftPerson_idx_last_name ON ftPerson (last_name) WHERE last_name > ''"},
};

// A parent's children in birth order come straight from these, without reading their rows. Files
// made before them carry the single-column indexes on father_id and mother_id, which these replace;
// every statement reads both kinds the same.
const TNamedIndex ParentOrderIndexes[] = {
    {"ftPerson_idx_father_order", "CREATE INDEX ftPerson_idx_father_order ON ftPerson (father_id, order_by_father)"},
    {"ftPerson_idx_mother_order", "CREATE INDEX ftPerson_idx_mother_order ON ftPerson (mother_id, order_by_mother)"},
};
// Paired by position with ParentOrderIndexes: entry i is the old index that entry i replaces, and
// EnsurePersonIndexes drops it only once that replacement exists.
const char* const ReplacedParentIndexes[] = {"ftPerson_idx_father_id", "ftPerson_idx_mother_id"};

// The names of the person table's indexes the file Db has.
QStringList PersonIndexesPresent(Tdm& Db) {
  QStringList present;
  TQuery query;
  if (!Db.OpenQuery(query, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'ftPerson'")))
    return present;
  for (; !query.Eof(); query.Next()) present.append(query.AsText(0));
  return present;
}

// One option row per person, enforced by the unique index on person_id.
const char* const PersonOptionSql[] = {
    "CREATE TABLE ftPersonOption (oid INTEGER PRIMARY KEY AUTOINCREMENT, person_id TEXT NOT NULL COLLATE NOCASE, hide_picture INTEGER NOT NULL DEFAULT 0, icon_id INTEGER, color INTEGER, title TEXT"
    ", date_created TEXT, user_created TEXT, date_modified TEXT, user_modified TEXT"
    ", hide_name INTEGER NOT NULL DEFAULT 0, deny_publish INTEGER NOT NULL DEFAULT 0)",
    "CREATE UNIQUE INDEX ftPersonOption_idx_person_id ON ftPersonOption (person_id)",
};

// picture_id is unique, but person_id is a plain index because one person can have many pictures.
const char* const PicturesSql[] = {
    "CREATE TABLE ftPictures (oid INTEGER PRIMARY KEY AUTOINCREMENT, picture_id TEXT NOT NULL COLLATE NOCASE, owner_id TEXT COLLATE NOCASE, person_id TEXT COLLATE NOCASE, file_path TEXT, pic_default INTEGER NOT NULL DEFAULT 0, picture_date INTEGER, pic_description TEXT, notes TEXT"
    ", date_created TEXT, user_created TEXT, date_modified TEXT, user_modified TEXT)",
    "CREATE UNIQUE INDEX ftPictures_idx_picture_id ON ftPictures (picture_id)",
    "CREATE INDEX ftPictures_idx_person_id ON ftPictures (person_id)",
};

// One index per side, so a lookup of a person as either person_id_1 or person_id_2 can use an
// index of its own.
const char* const RelationSql[] = {
    "CREATE TABLE ftRelation (oid INTEGER PRIMARY KEY AUTOINCREMENT, owner_id TEXT COLLATE NOCASE, person_id_1 TEXT COLLATE NOCASE, person_id_2 TEXT COLLATE NOCASE, name_1 TEXT, name_2 TEXT, relation_type INTEGER"
    ", split INTEGER NOT NULL DEFAULT 0, is_active INTEGER NOT NULL DEFAULT 0, relation_order_1 INTEGER, relation_order_2 INTEGER"
    ", relation_date_1 INTEGER, relation_date_2 INTEGER, notes TEXT"
    ", date_created TEXT, user_created TEXT, date_modified TEXT, user_modified TEXT, place TEXT)",
    "CREATE INDEX ftRelation_idx_person_id_1 ON ftRelation (person_id_1)",
    "CREATE INDEX ftRelation_idx_person_id_2 ON ftRelation (person_id_2)",
};

const char* const TreeInfoSql[] = {
    "CREATE TABLE ftTreeInfo (oid INTEGER PRIMARY KEY AUTOINCREMENT, owner_id TEXT COLLATE NOCASE, owner_name TEXT, tree_name TEXT"
    ", global_parent_id TEXT COLLATE NOCASE, description BLOB, last_Id TEXT COLLATE NOCASE, hide_about INTEGER NOT NULL DEFAULT 0)",
};

const char* const DetailsSql[] = {
    "CREATE TABLE ftDetails (oid INTEGER PRIMARY KEY AUTOINCREMENT, owner_id TEXT COLLATE NOCASE, person_Id TEXT NOT NULL COLLATE NOCASE, identity_no TEXT, cell_phone TEXT, home_phone TEXT, email TEXT"
    ", address TEXT, work_address TEXT, net_accounts TEXT)",
    "CREATE UNIQUE INDEX ftDetails_idx_person_id ON ftDetails (person_Id)",
};

// Creates two tables: the events and the rows that link a person to an event, each with its unique
// index.
const char* const EventsSql[] = {
    "CREATE TABLE ftEvents (oid INTEGER PRIMARY KEY AUTOINCREMENT, owner_id TEXT COLLATE NOCASE, event_Id TEXT NOT NULL COLLATE NOCASE, event_type TEXT, event_date TEXT, event_place TEXT, source_id TEXT COLLATE NOCASE, source TEXT, agency TEXT, cause TEXT, notes TEXT, date_modified TEXT, user_modified TEXT)",
    "CREATE UNIQUE INDEX ftEvents_idx_enent_id ON ftEvents (event_Id)",
    "CREATE TABLE ftEvents_persn (oid INTEGER PRIMARY KEY AUTOINCREMENT, owner_id TEXT COLLATE NOCASE, event_Id TEXT COLLATE NOCASE, person_id TEXT NOT NULL COLLATE NOCASE, age INTEGER, date_modified TEXT, user_modified TEXT)",
    "CREATE UNIQUE INDEX ftEvents_persn_idx_person_id ON ftEvents_persn (person_id)",
};

// The columns an older file may lack, in the order they are added.
struct TUpgradeColumn {
  const char* Table;
  const char* Column;
  int DataType;
  // 0 for the types that take no size here (ftBoolean, ftMemo).
  int Size;
  bool Required;
  bool Id;  // compares without case
};
// Processed in this order, and UpgradeSchema stops at the first failure. The ftDetails entries
// depend on EnsureDetailsTable having run first.
const TUpgradeColumn UpgradeColumns[] = {
    {"ftPerson", "default_calendar", ftInteger, 20, false, false},
    {"ftPerson", "pre_father_id", ftText, 50, false, true},
    {"ftPerson", "pre_mother_id", ftText, 50, false, true},
    {"ftRelation", "place", ftText, 20, false, false},
    {"ftPersonOption", "hide_name", ftBoolean, 0, false, false},
    {"ftPersonOption", "deny_publish", ftBoolean, 0, false, false},
    {"ftDetails", "owner_id", ftText, 50, false, true},
    {"ftDetails", "person_Id", ftText, 50, true, true},
    {"ftDetails", "identity_no", ftText, 30, false, false},
    {"ftDetails", "cell_phone", ftText, 25, false, false},
    {"ftDetails", "home_phone", ftText, 25, false, false},
    {"ftDetails", "email", ftText, 30, false, false},
    {"ftDetails", "address", ftMemo, 0, false, false},
    {"ftDetails", "work_address", ftMemo, 0, false, false},
    {"ftDetails", "net_accounts", ftMemo, 0, false, false},
    {"ftPersonOption", "title", ftText, 50, false, false},
};

// ExecSql stands left of the &&, so every statement runs even after one fails. The result is false
// when any of them failed: if statement 1 fails and statement 2 succeeds, both still run and
// RunAll returns false.
template <std::size_t N>
bool RunAll(Tdm& Db, const char* const (&statements)[N]) {
  bool ok = true;
  for (const char* sql : statements) ok = Db.ExecSql(QString::fromUtf8(sql)) && ok;
  return ok;
}

}  // namespace

// The ten tables in the order CreateTreeSchema makes them; CreateTablesEvents makes the last two.
QStringList TreeTableNames() {
  return {QStringLiteral("ftBookmark"), QStringLiteral("ftOption"),     QStringLiteral("ftPerson"),
          QStringLiteral("ftPersonOption"), QStringLiteral("ftPictures"), QStringLiteral("ftRelation"),
          QStringLiteral("ftTreeInfo"), QStringLiteral("ftDetails"),    QStringLiteral("ftEvents"),
          QStringLiteral("ftEvents_persn")};
}

bool CreateTableBookmark(Tdm& Db) { return RunAll(Db, BookmarkSql); }
bool CreateTableOption(Tdm& Db) { return RunAll(Db, OptionSql); }
// The indexes are attempted even when the table statements failed. The result is true only when
// both parts succeeded.
bool CreateTablePerson(Tdm& Db) {
  const bool table = RunAll(Db, PersonSql);
  return MakePersonIndexes(Db) && table;
}
bool CreateTablePersonOption(Tdm& Db) { return RunAll(Db, PersonOptionSql); }
bool CreateTablePictures(Tdm& Db) { return RunAll(Db, PicturesSql); }
bool CreateTableRelation(Tdm& Db) { return RunAll(Db, RelationSql); }
bool CreateTableTreeInfo(Tdm& Db) { return RunAll(Db, TreeInfoSql); }
bool CreateTableDetails(Tdm& Db) { return RunAll(Db, DetailsSql); }
bool CreateTablesEvents(Tdm& Db) { return RunAll(Db, EventsSql); }

bool CreateTreeSchema(Tdm& Db, QString* error) {
  TTransaction transaction(Db);
  bool ok = transaction.IsActive();
  ok = CreateTableBookmark(Db) && ok;
  ok = CreateTableOption(Db) && ok;
  ok = CreateTablePerson(Db) && ok;
  ok = CreateTablePersonOption(Db) && ok;
  ok = CreateTablePictures(Db) && ok;
  ok = CreateTableRelation(Db) && ok;
  ok = CreateTableTreeInfo(Db) && ok;
  ok = CreateTableDetails(Db) && ok;
  ok = CreateTablesEvents(Db) && ok;
  // application_id marks the file as a tree. user_version set to TreeSchemaVersion makes
  // CheckAndUpgradeSchema report Current the next time the file is opened.
  ok = ok && Db.ExecSql(QStringLiteral("PRAGMA application_id = %1").arg(TreeApplicationId)) &&
       Db.ExecSql(QStringLiteral("PRAGMA user_version = %1").arg(TreeSchemaVersion)) && transaction.Commit();
  if (!ok && error) *error = Db.LastError;
  return ok;
}

// Works on the global dm, not on a Db passed in.
bool EnsureDetailsTable(QString* error) {
  if (dm.CreateTable(QStringLiteral("ftDetails"))) return true;
  if (error) *error = dm.LastError;
  return false;
}

// Adds the UpgradeColumns columns one by one through dm.AddField and stops at the first failure. A
// missing table counts as a failure. The error reads "table: column", then a line break, then
// dm.LastError.
bool UpgradeSchema(QString* error) {
  for (const TUpgradeColumn& step : UpgradeColumns) {
    const QString table = QString::fromLatin1(step.Table);
    TFieldProp prop;
    prop.name = QString::fromLatin1(step.Column);
    prop.data_type = step.DataType;
    prop.size = step.Size;
    prop.required = step.Required;
    // Id columns get NOCASE, matching the collation the create statements give them.
    if (step.Id) prop.collation = QStringLiteral("NOCASE");
    if (!dm.TableExists(table) || !dm.AddField(table, prop)) {
      if (error) *error = table + QStringLiteral(": ") + prop.name + QLatin1Char('\n') + dm.LastError;
      return false;
    }
  }
  return true;
}

// DROP INDEX IF EXISTS, so an index that is absent is not a failure. Stops at the first statement
// that fails. The unique person_id index and the ReplacedParentIndexes are not touched.
bool DropPersonIndexes(Tdm& Db) {
  for (const auto& list : {std::span<const TNamedIndex>(ParentOrderIndexes), std::span<const TNamedIndex>(SearchIndexes)})
    for (const TNamedIndex& index : list)
      if (!Db.ExecSql(QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromLatin1(index.Name))) return false;
  return true;
}

// The statements are plain CREATE INDEX, so one fails when its index already exists, and the loop
// stops there. Call this on a person table that lacks these indexes: a new table, or one after
// DropPersonIndexes.
bool MakePersonIndexes(Tdm& Db) {
  for (const auto& list : {std::span<const TNamedIndex>(ParentOrderIndexes), std::span<const TNamedIndex>(SearchIndexes)})
    for (const TNamedIndex& index : list)
      if (!Db.ExecSql(QString::fromUtf8(index.Sql))) return false;
  return true;
}

// Checks only the five search indexes, not the parent-order ones. It gives false when the schema
// query fails.
bool HasSearchIndexes(Tdm& Db) {
  const QStringList present = PersonIndexesPresent(Db);
  for (const auto& index : SearchIndexes)
    if (!present.contains(QString::fromLatin1(index.Name))) return false;
  return true;
}

namespace {

// Tells the progress of the index work now and then while SQLite makes an index.
class TIndexWork {
 public:
  // Progress is reported only when a callback is set and at least one index is missing. Only then
  // is FClock started, and its validity later tells whether the handler was installed. SQLite
  // calls Tick about every 10000 virtual machine steps of the running statement.
  TIndexWork(Tdm& Db, const TIndexProgress& Progress, int Total) : FDb(Db), FProgress(Progress), FTotal(Total) {
    if (!FProgress || FTotal == 0) return;
    FProgress(0, FTotal);
    FClock.start();
    if (sqlite3* handle = FDb.Handle()) sqlite3_progress_handler(handle, 10000, &TIndexWork::Tick, this);
  }
  // The handler holds this, so it is removed before the object goes away; that is done only when
  // the constructor installed it.
  ~TIndexWork() {
    if (FClock.isValid() && FDb.Handle()) sqlite3_progress_handler(FDb.Handle(), 0, nullptr, nullptr);
  }
  TIndexWork(const TIndexWork&) = delete;
  TIndexWork& operator=(const TIndexWork&) = delete;
  // qMin keeps the reported count from passing the total.
  void Made() {
    ++FDone;
    if (FClock.isValid()) FProgress(qMin(FDone, FTotal), FTotal);
  }

 private:
  // Reports at most once per 100 ms. It sends the count of finished indexes, so the bar holds
  // still while one large index is being built but the callback still runs.
  static int Tick(void* Work) {
    auto* work = static_cast<TIndexWork*>(Work);
    if (work->FClock.elapsed() >= 100) {
      work->FClock.restart();
      work->FProgress(work->FDone, work->FTotal);
    }
    return 0;  // never interrupts the statement
  }
  Tdm& FDb;
  // A reference: the caller's callback must outlive the object. In EnsurePersonIndexes it is that
  // function's parameter, which lives longer than the object.
  const TIndexProgress& FProgress;
  int FTotal;
  int FDone = 0;
  QElapsedTimer FClock;
};

}  // namespace

// Example: a file that has the old father_id and mother_id indexes and none of the seven new ones
// gives missing = 7. Each parent-order index is made and its old index dropped, then the five
// search indexes follow, and all of it is committed in one transaction.
void EnsurePersonIndexes(Tdm& Db, const TIndexProgress& Progress) {
  const QStringList present = PersonIndexesPresent(Db);
  int missing = 0;
  for (const auto& list : {std::span<const TNamedIndex>(ParentOrderIndexes), std::span<const TNamedIndex>(SearchIndexes)})
    for (const TNamedIndex& index : list) missing += present.contains(QString::fromLatin1(index.Name)) ? 0 : 1;
  TTransaction transaction(Db);
  if (!transaction.IsActive()) return;
  TIndexWork work(Db, Progress, missing);
  bool changed = false;
  // Returns true when the index exists afterwards. Made is counted for every missing index even
  // when its creation fails, so the progress still reaches the total.
  const auto make = [&](const TNamedIndex& index) {
    const bool had = present.contains(QString::fromLatin1(index.Name));
    const bool made = !had && Db.ExecSql(QString::fromUtf8(index.Sql));
    if (!had) work.Made();
    changed = changed || made;
    return had || made;
  };
  // An old index is dropped only when its replacement now exists, so lookups of a parent's
  // children always keep an index.
  for (size_t i = 0; i < std::size(ParentOrderIndexes); ++i) {
    const QString replaced = QString::fromLatin1(ReplacedParentIndexes[i]);
    if (make(ParentOrderIndexes[i]) && present.contains(replaced))
      changed = Db.ExecSql(QStringLiteral("DROP INDEX ") + replaced) || changed;
  }
  for (const auto& index : SearchIndexes) make(index);
  // Commits only when something was created or dropped; a file that already has every index is
  // left unwritten.
  if (changed) transaction.Commit();
}

// Predicts whether opening the file will write to it. That happens when user_version is older than
// the schema or cannot be read (an upgrade), when any new index is missing, or when an old parent
// index remains (EnsurePersonIndexes).
bool OpenWillWrite(Tdm& Db) {
  TQuery query;
  if (!Db.OpenQuery(query, QStringLiteral("PRAGMA user_version")) || query.AsInteger(0) < TreeSchemaVersion) return true;
  query.Close();
  const QStringList present = PersonIndexesPresent(Db);
  for (const auto& list : {std::span<const TNamedIndex>(ParentOrderIndexes), std::span<const TNamedIndex>(SearchIndexes)})
    for (const TNamedIndex& index : list)
      if (!present.contains(QString::fromLatin1(index.Name))) return true;
  for (const char* replaced : ReplacedParentIndexes)
    if (present.contains(QString::fromLatin1(replaced))) return true;
  return false;
}

// The minimum columns that make the open file (dm) usable as a tree. The check stops at the first
// column that is missing.
bool HasTreeColumns() {
  const struct {
    const char* Table;
    const char* Column;
  } required[] = {{"ftTreeInfo", "global_parent_id"}, {"ftPerson", "person_id"},   {"ftPerson", "father_id"},
                  {"ftPerson", "mother_id"},          {"ftPerson", "person_name"}, {"ftPerson", "gender"}};
  for (const auto& column : required)
    if (!dm.FieldExists(QString::fromLatin1(column.Table), QString::fromLatin1(column.Column))) return false;
  return true;
}

TSchemaCheck CheckAndUpgradeSchema(QString* error) {
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("PRAGMA user_version")) || query.Eof()) {
    if (error) *error = dm.LastError;
    return TSchemaCheck::Failed;
  }
  const int version = query.AsInteger(0);
  query.Close();
  if (version > TreeSchemaVersion) return TSchemaCheck::Newer;
  if (version == TreeSchemaVersion) return TSchemaCheck::Current;

  TTransaction transaction(dm);
  QString reason;
  // EnsureDetailsTable must come first, because UpgradeSchema fails on the ftDetails columns when
  // that table is missing. Each of the two fills reason itself on failure.
  bool ok = transaction.IsActive() && EnsureDetailsTable(&reason) && UpgradeSchema(&reason);
  if (ok) {
    ok = dm.ExecSql(QStringLiteral("PRAGMA application_id = %1").arg(TreeApplicationId)) &&
         dm.ExecSql(QStringLiteral("PRAGMA user_version = %1").arg(TreeSchemaVersion)) && transaction.Commit();
    if (!ok) reason = dm.LastError;
  }
  if (!ok) {
    // Nothing of a partial upgrade is kept, and the version stays the old one.
    transaction.Rollback();
    if (error) *error = reason;
    return TSchemaCheck::Failed;
  }
  return TSchemaCheck::Upgraded;
}
