// The quick-access person cache and the name search (see uFamilyADO.h).
#include "database/uFamilyADO.h"

#include "database/dmADO.h"
#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Schema.h"
#include "database/uVeroq_Db_Search.h"
#include "foundation/u_Options.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringView>
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

QString IdKey(const QString& id) { return PersonIdKey(id); }

// ---- Following the changes of the person table ----

// A log of the ftPerson rows whose watched columns changed, kept by temporary triggers of the
// connection: an insert, a delete, and an update that changes a watched column log the row's oid
// (before and after). A copy of the table read whole once (Restart) then reads again only the rows
// logged since (Changes, Taken); other edits log nothing. Rows read while a transaction is open are
// read once more after it ended, as it may have been rolled back. The log lives in the connection's
// temporary schema: a new connection has none, and the copy is read whole again.
class TPersonChangeLog {
 public:
  TPersonChangeLog(const char* Name, std::initializer_list<const char*> Columns) : FName(QString::fromLatin1(Name)) {
    for (const char* column : Columns) FColumns.append(QString::fromLatin1(column));
  }
  // Right before a whole read of the table: follows the log from its present end on (made when the
  // connection has none). Without a log every Changes asks for a whole read.
  void Restart();
  void Stop() {
    FWatched = false;
    FProvisional.clear();
  }
  // Oids := the rows changed since the copy was read; false when the copy must be read whole (no log,
  // a new connection, the last whole read inside a transaction, the log unreadable).
  bool Changes(QSet<qint64>& Oids);
  // The rows of the last Changes were read again.
  void Taken(const QSet<qint64>& Oids);

 private:
  bool Watch() const;

  QString FName;
  QStringList FColumns;
  bool FWatched = false;  // the log exists and the copy follows it
  bool FExact = false;    // false after a whole read inside a transaction: read whole again
  qint64 FSeen = 0;       // the last log entry taken for good
  qint64 FLast = 0;       // the last log entry of the last Changes
  QSet<qint64> FProvisional;  // rows read inside a transaction
};

bool TPersonChangeLog::Watch() const {
  TQuery probe;
  if (dm.OpenQuery(probe, QStringLiteral("SELECT 1 FROM temp.%1 LIMIT 1").arg(FName))) return true;
  QStringList changed;
  for (const QString& column : FColumns)
    changed.append(QStringLiteral("OLD.%1 IS NOT NEW.%1 COLLATE BINARY").arg(column));
  const QString log = QStringLiteral("INSERT INTO %1 (row) VALUES ").arg(FName);
  TTransaction transaction(dm);
  return transaction.IsActive() &&
         dm.ExecSql(QStringLiteral("CREATE TEMP TABLE %1 (seq INTEGER PRIMARY KEY, row INTEGER NOT NULL);"
                                   "CREATE TEMP TRIGGER %1_insert AFTER INSERT ON main.ftPerson BEGIN ")
                        .arg(FName) +
                    log +
                    QStringLiteral("(NEW.oid); END;"
                                   "CREATE TEMP TRIGGER %1_delete AFTER DELETE ON main.ftPerson BEGIN ")
                        .arg(FName) +
                    log +
                    QStringLiteral("(OLD.oid); END;"
                                   "CREATE TEMP TRIGGER %1_update AFTER UPDATE ON main.ftPerson WHEN ")
                        .arg(FName) +
                    changed.join(QStringLiteral(" OR ")) + QStringLiteral(" BEGIN ") + log +
                    QStringLiteral("(OLD.oid); ") + log + QStringLiteral("(NEW.oid); END;")) &&
         transaction.Commit();
}

void TPersonChangeLog::Restart() {
  FProvisional.clear();
  FWatched = dm.Connected() && Watch();
  TQuery query;
  if (FWatched && dm.OpenQuery(query, QStringLiteral("SELECT ifnull(max(seq), 0) FROM temp.%1").arg(FName)))
    FSeen = query.AsInt64(0);
  FLast = FSeen;
  FExact = !dm.InTransaction();
}

bool TPersonChangeLog::Changes(QSet<qint64>& Oids) {
  Oids.clear();
  if (!FWatched || !FExact || !dm.Connected()) return false;
  TQuery query;
  // A new connection has no log: the query fails and the table is read whole.
  if (!dm.OpenQuery(query, QStringLiteral("SELECT seq, row FROM temp.%1 WHERE seq > ? ORDER BY seq").arg(FName),
                    {FSeen}))
    return false;
  Oids = FProvisional;
  FLast = FSeen;
  for (; !query.Eof(); query.Next()) {
    FLast = query.AsInt64(0);
    Oids.insert(query.AsInt64(1));
  }
  return !query.HasError();
}

void TPersonChangeLog::Taken(const QSet<qint64>& Oids) {
  if (dm.InTransaction()) {
    FProvisional = Oids;
    return;
  }
  FProvisional.clear();
  FSeen = FLast;
  // The last entry stays, so the next entries are numbered after it.
  dm.ExecSql(QStringLiteral("DELETE FROM temp.%1 WHERE seq < ?").arg(FName), {FLast});
}

// More changed rows than this are read faster with the whole table.
bool TooManyChanges(qsizetype changed, size_t rows) { return changed > qsizetype(rows / 8) + 64; }

// ---- Quick-access cache ----

struct TQuickPerson {
  qint64 oid = 0;
  QString person_id;  // empty once the row is gone
  QString person_name;
  QString father_id;
  QString full_name;  // read with every full name at the first QuickFullName (FullNamesRead)
  int father = -1;  // the index of the father's row (Find(father_id)) while the links are current
};

const QString QuickColumns = QStringLiteral(
    "SELECT oid, Person_Id, Father_Id, Person_Name, Other_Name, Last_Name, Family_Name, Family_Nickname, Nickname, "
    "Cognomen FROM ftPerson");

// The name parts of a row of QuickColumns; Name, when given, is the row's Person_Name read already.
TPersonNames QuickNameParts(const TQuery& query, const QString* Name = nullptr) {
  TPersonNames parts;
  parts.person_name = Name ? *Name : query.AsText(3);
  parts.other_name = query.AsText(4);
  parts.last_name = query.AsText(5);
  parts.family_name = query.AsText(6);
  parts.family_nickname = query.AsText(7);
  parts.nickname = query.AsText(8);
  parts.cognomen = query.AsText(9);
  return parts;
}

struct TQuickAccess {
  std::vector<TQuickPerson> Persons;  // by oid (a vector: growing moves, never copies)
  QHash<QString, int> ById;     // folded id -> index, of the rows that are there

  static inline qint64 Lookups = 0;
  const TQuickPerson* Find(const QString& id) const {
    ++Lookups;
    if (TrimText(id).isEmpty()) return nullptr;
    const auto it = ById.constFind(IdKey(id));
    return it == ById.constEnd() ? nullptr : &Persons.at(*it);
  }
  // The index of the row oid; -1 when it was never read.
  int IndexOfOid(qint64 oid) const {
    const auto it = std::lower_bound(Persons.begin(), Persons.end(), oid,
                                     [](const TQuickPerson& person, qint64 value) { return person.oid < value; });
    return it != Persons.end() && it->oid == oid ? int(it - Persons.begin()) : -1;
  }
  void SetFullName(TQuickPerson& person, TPersonNames& parts) const {
    SetFullName(person, parts, Find(person.father_id));
  }
  static void SetFullName(TQuickPerson& person, TPersonNames& parts, const TQuickPerson* father) {
    parts.father_name = father ? father->person_name : QString();
    person.full_name = FormatPersonNames(parts);
  }
  bool ReadAgain(const QSet<qint64>& oids);
  // The full names are read only when one is first asked for, in one pass over the table: the
  // reports that load the cache need the names and fathers alone.
  bool FullNamesRead = false;
  void ReadFullNames();

  // The father links follow Find(father_id); a load sets them as it reads, a partial reread leaves
  // them to be set again before they are followed.
  bool LinksCurrent = false;
  void LinkFathers() {
    for (TQuickPerson& person : Persons) {
      const TQuickPerson* father = person.person_id.isEmpty() ? nullptr : Find(person.father_id);
      person.father = father ? int(father - Persons.data()) : -1;
    }
    LinksCurrent = true;
  }
  const TQuickPerson* Father(const TQuickPerson& person) const {
    return person.father >= 0 ? &Persons[size_t(person.father)] : nullptr;
  }
};

// Reads the rows `oids` again, and the children of every person whose name or id changed, came or
// went (their full names carry the father's name). False when a row cannot be placed (a new row
// older than the rows held): the cache must then be read whole.
bool TQuickAccess::ReadAgain(const QSet<qint64>& oids) {
  struct TRow {
    int index = -1;
    QString oldId;    // empty: the row was not held
    QString oldName;
    bool present = false;  // the row is there now
    TQuickPerson fresh;
    TPersonNames parts;
  };
  LinksCurrent = false;
  QList<qint64> sorted(oids.begin(), oids.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<TRow> rows;
  rows.reserve(size_t(sorted.size()));
  // First every changed row leaves the id index, so ids may move between rows.
  for (const qint64 oid : std::as_const(sorted)) {
    TQuery query;
    if (!dm.OpenQuery(query, QuickColumns + QStringLiteral(" WHERE oid = ?"), {oid})) return false;
    TRow row;
    row.index = IndexOfOid(oid);
    if (row.index >= 0 && !Persons[size_t(row.index)].person_id.isEmpty()) {
      TQuickPerson& held = Persons[size_t(row.index)];
      row.oldId = held.person_id;
      row.oldName = held.person_name;
      const auto it = ById.constFind(IdKey(held.person_id));
      if (it != ById.constEnd() && *it == row.index) ById.remove(IdKey(held.person_id));
      held.person_id.clear();
    }
    if (!query.Eof()) {
      row.present = true;
      row.fresh = {oid, query.AsText(1), query.AsText(3), query.AsText(2), QString()};
      if (FullNamesRead) row.parts = QuickNameParts(query);
    }
    rows.push_back(std::move(row));
  }
  QHash<int, TPersonNames> named;  // index -> name parts, for the full names
  QStringList fathers;             // persons whose children's full names follow
  for (TRow& row : rows) {
    const bool renamed = row.oldId.isEmpty() || !row.present || IdKey(row.oldId) != IdKey(row.fresh.person_id) ||
                         row.oldName != row.fresh.person_name;
    if (renamed && !row.oldId.isEmpty()) fathers.append(row.oldId);
    if (!row.present) continue;
    const QString key = IdKey(row.fresh.person_id);
    if (ById.contains(key)) continue;  // ids are unique; a damaged file keeps the first
    if (row.index < 0) {
      if (!Persons.empty() && Persons.back().oid > row.fresh.oid) return false;
      row.index = int(Persons.size());
      Persons.emplace_back();
    }
    if (renamed) fathers.append(row.fresh.person_id);
    Persons[size_t(row.index)] = std::move(row.fresh);
    ById.insert(key, row.index);
    named.insert(row.index, std::move(row.parts));
  }
  if (!FullNamesRead) return true;
  fathers.removeDuplicates();
  for (const QString& father : std::as_const(fathers)) {
    TQuery query;
    if (!dm.OpenQuery(query, QuickColumns + QStringLiteral(" WHERE Father_Id = ?"), {father})) return false;
    for (; !query.Eof(); query.Next()) {
      const int index = IndexOfOid(query.AsInt64(0));
      if (index >= 0 && !Persons[size_t(index)].person_id.isEmpty() && !named.contains(index))
        named.insert(index, QuickNameParts(query));
    }
  }
  for (auto it = named.begin(); it != named.end(); ++it) SetFullName(Persons[size_t(it.key())], it.value());
  return true;
}

void TQuickAccess::ReadFullNames() {
  TQuery query;
  if (!dm.OpenQuery(query, QuickColumns + QStringLiteral(" ORDER BY oid"))) return;
  if (!LinksCurrent) LinkFathers();
  // Both go in rising oid order: each row's entry is found by walking along the cache.
  size_t next = 0;
  for (; !query.Eof(); query.Next()) {
    const qint64 oid = query.AsInt64(0);
    while (next < Persons.size() && Persons[next].oid < oid) ++next;
    if (next == Persons.size()) break;
    TQuickPerson& person = Persons[next];
    if (person.oid != oid || person.person_id.isEmpty()) continue;
    TPersonNames parts = QuickNameParts(query, &person.person_name);
    SetFullName(person, parts, Father(person));
  }
  FullNamesRead = !query.HasError();
}

TQuickAccess QuickAccess;
TPersonChangeLog QuickChanges("veroq_quick_changes", {"oid", "person_id", "father_id", "person_name", "other_name",
                                                      "last_name", "family_name", "family_nickname", "nickname",
                                                      "cognomen"});

}  // namespace

void FreeQuickAccess() {
  QuickAccess = TQuickAccess();
  QuickChanges.Stop();
}

const QString& TSharedColumnText::Read(const TStatement& Statement, int Column) {
  constexpr qsizetype MaxBytes = 64;
  constexpr qsizetype MaxTexts = 65536;
  const QByteArrayView bytes = Statement.ColumnUtf8(Column);
  if (bytes.isEmpty() || bytes.size() > MaxBytes) return FOther.Read(Statement, Column);
  const auto it = FTexts.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
  if (it != FTexts.constEnd()) return *it;
  if (FTexts.size() >= MaxTexts) return FOther.Read(Statement, Column);
  return *FTexts.insert(bytes.toByteArray(), Statement.ColumnText(Column));
}

void LeaveQuickAccessToProgramEnd() {
  [[maybe_unused]] const TQuickAccess* left = new TQuickAccess(std::move(QuickAccess));  // never deleted
  FreeQuickAccess();
}

int QuickAccessCount() { return int(QuickAccess.ById.size()); }

qint64 QuickAccessLookups() { return TQuickAccess::Lookups; }

void LoadQuickAccess() {
  FreeQuickAccess();
  QuickChanges.Restart();
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT oid, Person_Id, Father_Id, Person_Name FROM ftPerson ORDER BY oid"))) {
    QuickChanges.Stop();
    return;
  }
  TQuickAccess cache;
  TQuery count;
  if (dm.OpenQuery(count, QStringLiteral("SELECT count(*) FROM ftPerson"))) {
    cache.Persons.reserve(size_t(count.AsInt64(0)));
    cache.ById.reserve(count.AsInt64(0));
  }
  // A father is nearly always in before his children (fathers are mostly entered first); the few
  // others are found at the end of the table.
  std::vector<int> waiting;
  // Siblings mostly follow each other: a row with the father id of the row before takes its text
  // and its father's row without reading or looking them up again.
  TRepeatedText fatherId;
  QString lastFatherId;  // the text read for the row before
  int lastFather = -1;
  const TStatement& statement = query.Statement();
  TSharedColumnText names;  // given names repeat across the tree: each is held once
  for (; !query.Eof(); query.Next()) {
    TQuickPerson person{query.AsInt64(0), query.AsText(1), names.Read(statement, 3), QString(), QString()};
    const int index = int(cache.Persons.size());
    const qsizetype held = cache.ById.size();
    int& slot = cache.ById[IdKey(person.person_id)];
    if (cache.ById.size() == held) continue;  // ids are unique; a damaged file keeps the first
    slot = index;
    cache.Persons.push_back(std::move(person));
    TQuickPerson& added = cache.Persons.back();
    const QString& father_id = fatherId.Read(statement, 2);
    if (!father_id.isSharedWith(lastFatherId)) {
      const TQuickPerson* found = cache.Find(father_id);
      lastFather = found ? int(found - cache.Persons.data()) : -1;
      lastFatherId = father_id;
    }
    const TQuickPerson* father = lastFather >= 0 ? &cache.Persons[size_t(lastFather)] : nullptr;
    added.father = lastFather;
    // One text for all siblings: the father's own when it is spelled the same.
    added.father_id = father && father_id == father->person_id ? father->person_id : father_id;
    if (!father) waiting.push_back(index);
  }
  if (query.HasError()) {  // a half-read table is no cache
    QuickChanges.Stop();
    return;
  }
  // A father read after his child is found once the whole table is in; ids are never taken twice,
  // so the fathers found while reading stay the ones Find gives.
  for (const int index : waiting) {
    TQuickPerson& person = cache.Persons[size_t(index)];
    const TQuickPerson* father = cache.Find(person.father_id);
    person.father = father ? int(father - cache.Persons.data()) : -1;
  }
  cache.LinksCurrent = true;
  QuickAccess = std::move(cache);
}

void RefreshQuickAccess() {
  QSet<qint64> oids;
  if (!QuickChanges.Changes(oids)) {
    LoadQuickAccess();
    return;
  }
  if (oids.isEmpty()) return;
  if (TooManyChanges(oids.size(), QuickAccess.Persons.size()) || !QuickAccess.ReadAgain(oids)) {
    LoadQuickAccess();
    return;
  }
  QuickChanges.Taken(oids);
}

QString QuickPersonName(const QString& PersonId) {
  const TQuickPerson* person = QuickAccess.Find(PersonId);
  return person ? person->person_name : QString();
}

QString QuickFullName(const QString& PersonId) {
  if (!QuickAccess.FullNamesRead && !QuickAccess.Persons.empty()) QuickAccess.ReadFullNames();
  const TQuickPerson* person = QuickAccess.Find(PersonId);
  return person ? person->full_name : QString();
}

QString QuickFatherId(const QString& PersonId) {
  const TQuickPerson* person = QuickAccess.Find(PersonId);
  return person ? person->father_id : QString();
}

QString QuickFatherName(const QString& PersonId) {
  const TQuickPerson* person = QuickAccess.Find(PersonId);
  return person ? QuickPersonName(person->father_id) : QString();
}

void QuickPaternalChain(const QString& PersonId, int N, TStringArray& Names) {
  const int count = N <= 0 ? 250 : N;
  Names = TStringArray(count);
  const TQuickPerson* person = QuickAccess.Find(PersonId);
  for (int i = 0; i < count && person; ++i) {
    Names[i] = person->person_name;
    person = QuickAccess.Find(person->father_id);
  }
}

namespace {

// True when the UTF-8 bytes spell Text in ASCII: ids are, and are compared so without decoding.
bool SameAsciiText(QByteArrayView bytes, const QString& text) {
  if (bytes.size() != text.size()) return false;
  for (qsizetype i = 0; i < bytes.size(); ++i)
    if (uchar(bytes[i]) >= 0x80 || text.at(i).unicode() != uchar(bytes[i])) return false;
  return true;
}

}  // namespace

void TQuickChainWalk::AppendChain(qint64 Oid, QByteArrayView PersonIdUtf8, int N, TStringArray& Row) {
  if (!QuickAccess.LinksCurrent) QuickAccess.LinkFathers();
  const std::vector<TQuickPerson>& persons = QuickAccess.Persons;
  while (FNext < persons.size() && persons[FNext].oid < Oid) ++FNext;
  const TQuickPerson* person = FNext < persons.size() ? &persons[FNext] : nullptr;
  if (!person || person->oid != Oid || person->person_id.isEmpty() || !SameAsciiText(PersonIdUtf8, person->person_id)) {
    const QString id = QString::fromUtf8(PersonIdUtf8);
    TStringArray names;
    QuickPaternalChain(id, N, names);
    Row.append(id);
    Row.append(names);
    return;
  }
  const int count = N <= 0 ? 250 : N;
  Row.append(person->person_id);
  int i = 0;
  for (; i < count && person; ++i, person = QuickAccess.Father(*person)) Row.append(person->person_name);
  for (; i < count; ++i) Row.append(QString());
}

// ---- Name search ----

TFeaturedPerson FeaturedPerson() {
  return {Options.FeaturedPersonId, Options.FeaturedPersonText, Options.FeaturedSearchWord};
}

namespace {

// One person row as the name search reads it.
struct TNameRow {
  qint64 oid = 0;
  QString id;
  QString father_id;
  QString mother_id;
  QString name;
  QString other;
  QString cognomen;
  QString nickname;
  QString last;
};

const QString NameRowColumns = QStringLiteral(
    "SELECT oid, Person_Id, Father_Id, Mother_Id, Person_Name, Other_Name, Cognomen, Nickname, Last_Name "
    "FROM ftPerson");

TNameRow ReadNameRow(const TStatement& row) {
  return {row.ColumnInt64(0), row.ColumnText(1), row.ColumnText(2), row.ColumnText(3), row.ColumnText(4),
          row.ColumnText(5),  row.ColumnText(6), row.ColumnText(7), row.ColumnText(8)};
}

// The id as the file's id index compares it: ASCII letters without case, every other character as
// it is.
QString IdIndexKey(const QString& id) {
  QString key = id;
  for (QChar& c : key)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 0x20);
  return key;
}

// The rows the name search has read for the lines of its candidates, kept from search to search by
// oid and by id. Before each search the change log of the rows' columns drops the rows changed
// since, so a later search reads only those again; a new connection or many changes start it empty.
class TNameRows {
 public:
  // Before a search: drops the rows changed since the last one and prepares the reading.
  void Refresh();
  // After a search: gives the reading statements back.
  void Release() {
    FByOid = TStatement();
    FById = TStatement();
  }
  void Clear();
  // The row oid; null when the table has none.
  const TNameRow* ByOid(qint64 oid);
  // The row whose id is Id as the file compares ids; null for an empty id or one no row has. Of rows
  // sharing an id (a file without its id index) the last counts.
  const TNameRow* ById(const QString& id);
  // Reads the rows of the oids, or of the ids, not held yet in a few statements, so that a pass over
  // many persons does not read them one by one; a failed reading leaves them to ByOid and ById.
  void HoldOids(const std::vector<qint64>& Oids);
  void HoldIds(const QStringList& Ids);

 private:
  // Holds the rows whose Column is one of Keys, a bounded number of keys per statement; the highest
  // oid read for each id in LastOfId when it is given. False when a reading failed.
  bool ReadMany(const QString& Column, const TSqlParams& Keys, QHash<QString, qint64>* LastOfId);
  // The row of the statement bound to Key; null when there is none. Keeps it by oid.
  const TNameRow* Read(TStatement& Statement, const QVariant& Key);

  std::unordered_map<qint64, TNameRow> FRows;
  QHash<QString, qint64> FIds;  // IdIndexKey -> oid of its row; 0 when no row has the id
  TStatement FByOid;
  TStatement FById;
  TPersonChangeLog FChanges{"veroq_name_changes", {"oid", "person_id", "father_id", "mother_id", "person_name",
                                                   "other_name", "cognomen", "nickname", "last_name"}};
};

// Rows held at most; a cache grown past it starts empty again.
constexpr size_t MaxNameRows = size_t(1) << 18;

void TNameRows::Clear() {
  FRows.clear();
  FIds.clear();
}

void TNameRows::Refresh() {
  FByOid = dm.Prepare(NameRowColumns + QStringLiteral(" WHERE oid = ?"));
  FById = dm.Prepare(NameRowColumns + QStringLiteral(" WHERE Person_Id = ? ORDER BY oid DESC LIMIT 1"));
  QSet<qint64> oids;
  if (!FChanges.Changes(oids) || TooManyChanges(oids.size(), FRows.size()) || FRows.size() > MaxNameRows) {
    Clear();
    FChanges.Restart();
    return;
  }
  if (oids.isEmpty()) return;
  for (const qint64 oid : std::as_const(oids)) {
    const auto row = FRows.find(oid);
    if (row != FRows.end()) {
      const QString key = IdIndexKey(row->second.id);
      if (FIds.value(key) == oid) FIds.remove(key);
      FRows.erase(row);
    }
    // The id the row has now names it from now on (it may have been another row's, or nobody's).
    TQuery query;
    if (dm.OpenQuery(query, QStringLiteral("SELECT Person_Id FROM ftPerson WHERE oid = ?"), {oid}) && !query.Eof())
      FIds.remove(IdIndexKey(query.AsText(0)));
  }
  FIds.removeIf([](const QHash<QString, qint64>::iterator it) { return it.value() == 0; });
  FChanges.Taken(oids);
}

const TNameRow* TNameRows::Read(TStatement& Statement, const QVariant& Key) {
  Statement.Reset();
  if (!Statement.Bind(1, Key) || !Statement.Step()) return nullptr;
  const qint64 oid = Statement.ColumnInt64(0);
  const TNameRow* row = &FRows.insert_or_assign(oid, ReadNameRow(Statement)).first->second;
  Statement.Reset();
  return row;
}

const TNameRow* TNameRows::ByOid(qint64 oid) {
  const auto held = FRows.find(oid);
  return held != FRows.end() ? &held->second : Read(FByOid, oid);
}

const TNameRow* TNameRows::ById(const QString& id) {
  if (id.isEmpty()) return nullptr;
  const QString key = IdIndexKey(id);
  const auto known = FIds.constFind(key);
  if (known != FIds.constEnd()) {
    if (!*known) return nullptr;
    const auto held = FRows.find(*known);
    if (held != FRows.end()) return &held->second;
  }
  const TNameRow* row = Read(FById, id);
  if (!row && (FById.HasError() || !FById.IsValid())) return nullptr;  // unknown, not absent
  FIds.insert(key, row ? row->oid : 0);
  return row;
}

bool TNameRows::ReadMany(const QString& Column, const TSqlParams& Keys, QHash<QString, qint64>* LastOfId) {
  constexpr qsizetype KeysPerStatement = 500;
  for (qsizetype from = 0; from < Keys.size(); from += KeysPerStatement) {
    const TSqlParams keys = Keys.mid(from, KeysPerStatement);
    TStatement statement = dm.Prepare(NameRowColumns + QStringLiteral(" WHERE ") + Column + QStringLiteral(" IN (?") +
                                      QStringLiteral(", ?").repeated(keys.size() - 1) + QLatin1Char(')'));
    if (!statement.BindAll(keys)) return false;
    while (statement.Step()) {
      const qint64 oid = statement.ColumnInt64(0);
      const TNameRow& row = FRows.insert_or_assign(oid, ReadNameRow(statement)).first->second;
      if (LastOfId) {
        qint64& last = (*LastOfId)[IdIndexKey(row.id)];
        last = qMax(last, oid);
      }
    }
    if (statement.HasError()) return false;
  }
  return true;
}

void TNameRows::HoldOids(const std::vector<qint64>& Oids) {
  TSqlParams wanted;
  for (const qint64 oid : Oids)
    if (!FRows.count(oid)) wanted.append(oid);
  ReadMany(QStringLiteral("oid"), wanted, nullptr);
}

void TNameRows::HoldIds(const QStringList& Ids) {
  TSqlParams wanted;
  QSet<QString> keys;
  for (const QString& id : Ids) {
    if (id.isEmpty()) continue;
    const QString key = IdIndexKey(id);
    if (FIds.contains(key) || keys.contains(key)) continue;
    keys.insert(key);
    wanted.append(id);
  }
  QHash<QString, qint64> last;
  if (!ReadMany(QStringLiteral("Person_Id"), wanted, &last)) return;
  for (const QString& key : std::as_const(keys)) FIds.insert(key, last.value(key, 0));
}

TNameRows& NameRows() {
  static TNameRows rows;
  return rows;
}

// A row a pass takes: its oid, id and name.
struct THit {
  qint64 oid = 0;
  QString id;
  QString name;
};

// The order in which a pass takes its rows: by name (code unit order), equal names by oid.
void SortByName(std::vector<THit>& hits) {
  std::sort(hits.begin(), hits.end(),
            [](const THit& a, const THit& b) { return a.name == b.name ? a.oid < b.oid : a.name < b.name; });
}

// The rows of a pass, read by the conditions that take them. Each condition is a SELECT of its own,
// joined by UNION ALL, so each reads its own index of the tree file (the name index holds the id as
// well, so rows taken by name are read from that index alone); without those indexes, one SELECT
// of all conditions reads the table once.
class TTakenRows {
 public:
  explicit TTakenRows(bool Indexed) : FIndexed(Indexed) {}
  // Rows whose column holds one of Values exactly; an empty value takes an empty or missing text.
  void Equals(const QString& Column, const QStringList& Values);
  void Where(const QString& Condition, const TSqlParams& Params = {}) {
    FConditions.append(Condition);
    FParams.append(Params);
  }
  // Every row taken, each once, by name (code unit order) and equal names by oid; none when the
  // reading fails.
  std::vector<THit> Read() const;

 private:
  bool FIndexed;
  QStringList FConditions;
  QList<TSqlParams> FParams;
};

void TTakenRows::Equals(const QString& Column, const QStringList& Values) {
  TSqlParams texts;
  bool empty = false;
  for (const QString& value : Values) {
    if (value.isEmpty())
      empty = true;
    else if (!texts.contains(value))
      texts.append(value);
  }
  if (!texts.isEmpty()) {
    QString condition = Column + QStringLiteral(" IN (?") + QStringLiteral(", ?").repeated(texts.size() - 1) +
                        QLatin1Char(')');
    // The other name parts are indexed over the rows that have them.
    if (Column != QLatin1String("Person_Name")) condition += QStringLiteral(" AND ") + Column + QStringLiteral(" > ''");
    Where(condition, texts);
  }
  if (empty) Where(Column + QStringLiteral(" IS NULL OR ") + Column + QStringLiteral(" = ''"));
}

std::vector<THit> TTakenRows::Read() const {
  std::vector<THit> hits;
  if (FConditions.isEmpty()) return hits;
  const QString select = QStringLiteral("SELECT oid, Person_Id, Person_Name FROM ftPerson WHERE ");
  QString sql;
  TSqlParams params;
  for (qsizetype i = 0; i < FConditions.size(); ++i) {
    if (i > 0) sql += FIndexed ? QStringLiteral(" UNION ALL ") : QStringLiteral(" OR ");
    if (FIndexed || i == 0) sql += select;
    sql += QLatin1Char('(') + FConditions.at(i) + QLatin1Char(')');
    params += FParams.at(i);
  }
  TQuery query;
  if (!dm.OpenQuery(query, sql, params)) return hits;
  for (; !query.Eof(); query.Next()) hits.push_back({query.AsInt64(0), query.AsText(1), query.AsText(2)});
  if (query.HasError()) return {};
  SortByName(hits);
  hits.erase(std::unique(hits.begin(), hits.end(), [](const THit& a, const THit& b) { return a.oid == b.oid; }),
             hits.end());
  return hits;
}

// The text without the characters up to U+0020 at both ends, without a copy.
QStringView TrimView(QStringView text) {
  qsizetype first = 0, last = text.size();
  while (first < last && text.at(first).unicode() <= 0x20) ++first;
  while (last > first && text.at(last - 1).unicode() <= 0x20) --last;
  return text.sliced(first, last - first);
}

// True when P equals the trimmed join by blanks of the name and the first `depth` ancestor names.
bool PhraseIsNameChain(const QString& P, const QString& name, const TNameRow* const ancestors[3], int depth) {
  QString joined = name;
  for (int i = 0; i < depth; ++i) joined += QLatin1Char(' ') + ancestors[i]->name;
  return TrimView(joined) == P;
}

// The collector of found persons: each row once, in the order found.
class TFoundIds {
 public:
  explicit TFoundIds(QStringList& result) : FResult(result) {}
  void Take(const THit& hit) {
    if (!FTaken.contains(hit.oid)) {
      FTaken.insert(hit.oid);
      FResult.append(hit.id);
    }
  }
  bool IsEmpty() const { return FResult.isEmpty(); }

 private:
  QStringList& FResult;
  QSet<qint64> FTaken;
};

struct TSearchWords {
  QString S;  // as typed
  QStringList Words;
  QString P;  // the words joined by blanks, trimmed
};

const QString& OwnNickname(const TNameRow& person) {
  static const QString none;
  return HideNickname ? none : person.nickname;
}

bool IsGivenName(const TNameRow& person, const QString& text) {
  return person.name == text || person.cognomen == text || person.other == text || OwnNickname(person) == text;
}

// Rows whose own nickname is one of Values; a hidden nickname counts as empty.
void TakeOwnNickname(TTakenRows& taken, const QStringList& Values) {
  if (!HideNickname)
    taken.Equals(QStringLiteral("Nickname"), Values);
  else if (Values.contains(QString()))
    taken.Where(QStringLiteral("1"));
}

// Rows whose name, cognomen, other name or own nickname is one of Values.
void TakeGivenNames(TTakenRows& taken, const QStringList& Values) {
  taken.Equals(QStringLiteral("Person_Name"), Values);
  taken.Equals(QStringLiteral("Cognomen"), Values);
  taken.Equals(QStringLiteral("Other_Name"), Values);
  TakeOwnNickname(taken, Values);
}

// Pass A over the persons with three ancestors' rows.
void SearchLineage(TNameRows& rows, const TSearchWords& w, bool indexed, TFoundIds& found) {
  // The rows the pass can take: a, names the phrase begins with, up to a blank or its end, and
  // names that are blank or begin with one (the ancestors' names then make the phrase); b and c,
  // the first word or the phrase as a given name.
  TTakenRows taken(indexed);
  taken.Where(QStringLiteral("Person_Name IS NULL OR Person_Name < '!'"));
  for (qsizetype end = 1; end <= w.P.size(); ++end)
    if (w.P.at(end - 1).unicode() > 0x20 && !w.P.at(end - 1).isHighSurrogate() &&
        (end == w.P.size() || w.P.at(end).unicode() <= 0x20)) {
      const QString name = w.P.left(end);
      taken.Where(QStringLiteral("Person_Name >= ? AND Person_Name < ?"), {name, QString(name + QLatin1Char('!'))});
    }
  TakeGivenNames(taken, {w.Words.first(), w.P});
  const std::vector<THit> candidates = taken.Read();
  struct TCandidate {
    const THit* hit;
    const TNameRow* row;
    const TNameRow* line[3];
  };
  // Those with a father, grandfather and great-grandfather row, in name order; the rows of each
  // generation are read together.
  std::vector<qint64> oids;
  oids.reserve(candidates.size());
  for (const THit& hit : candidates) oids.push_back(hit.oid);
  rows.HoldOids(oids);
  std::vector<TCandidate> all;
  all.reserve(candidates.size());
  for (const THit& hit : candidates) all.push_back({&hit, rows.ByOid(hit.oid), {}});
  for (int k = 0; k < 3; ++k) {
    const auto child = [k](const TCandidate& c) { return k == 0 ? c.row : c.line[k - 1]; };
    QStringList fathers;
    for (const TCandidate& c : all)
      if (const TNameRow* row = child(c)) fathers.append(row->father_id);
    rows.HoldIds(fathers);
    for (TCandidate& c : all)
      if (const TNameRow* row = child(c)) c.line[k] = rows.ById(row->father_id);
  }
  std::vector<TCandidate> lined;
  for (const TCandidate& c : all)
    if (c.line[2]) lined.push_back(c);
  // a. The phrase is the name, or the name and one to three ancestors' names.
  for (const TCandidate& c : lined) {
    const QStringView name = TrimView(c.row->name);
    if (!name.isEmpty() && !w.P.startsWith(name)) continue;
    for (int depth = 0; depth <= 3; ++depth)
      if (PhraseIsNameChain(w.P, c.row->name, c.line, depth)) {
        found.Take(*c.hit);
        break;
      }
  }
  // b, c. The first word (when every word is a name part of the line) or else the phrase names him.
  const QString& first = w.Words.first();
  for (const TCandidate& c : lined) {
    const TNameRow& person = *c.row;
    const bool byFirst = IsGivenName(person, first);
    const bool byPhrase = IsGivenName(person, w.P);
    if (!byFirst && !byPhrase) continue;
    if (byFirst == byPhrase) {
      found.Take(*c.hit);
      continue;
    }
    const TNameRow& a1 = *c.line[0];
    const TNameRow& a2 = *c.line[1];
    const TNameRow& a3 = *c.line[2];
    // The person's five name parts and each ancestor's four; ancestors' nicknames always count.
    const QString* columns[] = {&person.name, &person.other, &person.cognomen, &OwnNickname(person), &person.last,
                                &a1.name,     &a1.cognomen,  &a1.nickname,     &a1.last,             &a2.name,
                                &a2.cognomen, &a2.nickname,  &a2.last,         &a3.name,             &a3.cognomen,
                                &a3.nickname, &a3.last};
    QString m;
    for (const QString& word : w.Words)
      for (const QString* column : columns)
        if (*column == word) m += QLatin1Char(' ') + *column;
    bool every = true;
    for (const QString& word : w.Words) every = every && m.contains(word);
    if (every ? byFirst : byPhrase) found.Take(*c.hit);
  }
}

// Pass B over all persons.
void SearchNames(TNameRows& rows, const TSearchWords& w, bool indexed, TFoundIds& found) {
  TTakenRows taken(indexed);
  taken.Equals(QStringLiteral("Person_Name"), {w.P});
  for (const char* column : {"Cognomen", "Other_Name", "Last_Name"})
    taken.Equals(QString::fromLatin1(column), {w.P, w.S});
  TakeOwnNickname(taken, {w.P, w.S});
  // One word: the names that contain it.
  if (w.Words.size() == 1) {
    if (w.Words.first().isEmpty())
      taken.Where(QStringLiteral("1"));
    else
      taken.Where(QStringLiteral("instr(Person_Name, ?) > 0"), {w.Words.first()});
  }
  std::vector<THit> hits = taken.Read();
  // Two words or more: the first is the name and the second the mother's name.
  if (w.Words.size() >= 2) {
    TTakenRows named(indexed);
    named.Equals(QStringLiteral("Person_Name"), {w.Words.first()});
    for (THit& hit : named.Read()) {
      const TNameRow* person = rows.ByOid(hit.oid);
      const TNameRow* mother = person ? rows.ById(person->mother_id) : nullptr;
      if (mother && mother->name == w.Words.at(1)) hits.push_back(std::move(hit));
    }
    SortByName(hits);
  }
  for (const THit& hit : hits) found.Take(hit);
}

// Pass C: letter variants of the words.
void SearchVariants(const TSearchWords& w, bool indexed, TFoundIds& found) {
  QStringList variants;
  for (const QString& word : w.Words) {
    QStringList list;
    AddLetterVariants(word, list);
    for (const QString& variant : std::as_const(list))
      if (!variant.isEmpty()) variants.append(variant);
  }
  if (variants.isEmpty()) return;
  TTakenRows taken(indexed);
  TakeGivenNames(taken, variants);
  for (const THit& hit : taken.Read()) found.Take(hit);
}

}  // namespace

void FindPersonIdsByName(const QString& S, const QStringList& Words, QStringList& Result) {
  Result.clear();
  TSearchWords w;
  w.S = S;
  w.Words = Words;
  w.P = TrimText(Words.join(QLatin1Char(' ')));
  if (w.P.isEmpty()) return;
  TNameRows& rows = NameRows();
  if (!dm.Connected()) {
    rows.Clear();
    return;
  }
  rows.Refresh();
  const bool indexed = HasSearchIndexes(dm);
  TFoundIds found(Result);
  SearchLineage(rows, w, indexed, found);
  if (found.IsEmpty()) {
    SearchNames(rows, w, indexed, found);
    SearchVariants(w, indexed, found);
  }
  const TFeaturedPerson featured = FeaturedPerson();
  if (!featured.SearchWord.isEmpty() && S == featured.SearchWord && !featured.PersonId.isEmpty() &&
      rows.ById(featured.PersonId)) {
    for (qsizetype at = 1; at < Result.size(); ++at)
      if (SameText(Result.at(at), featured.PersonId)) {
        Result.move(at, 0);
        break;
      }
  }
  rows.Release();
}
