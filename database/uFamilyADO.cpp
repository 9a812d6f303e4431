// The quick-access person cache and the name search (see uFamilyADO.h).
#include "database/uFamilyADO.h"

#include "database/dmADO.h"
#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Search.h"
#include "foundation/u_Options.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringView>
#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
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

// One person row as the name search sees it. Its texts are numbers into the index's table of
// distinct texts (0 is the empty text): the passes compare numbers, and equal names are held once.
// The id is kept as the file's UTF-8 in the index's id bytes, the parents' ids folded in its key
// bytes; a parent's row is looked up when a search first needs it (most rows it never needs).
struct TSearchPerson {
  qint64 oid = 0;
  quint32 key_hash = 0;  // hash of the folded id (PersonIdKey)
  quint32 id_at = 0;    // the id's bytes in the index's id bytes
  quint32 id_size = 0;
  quint32 father_at = 0;  // the folded father id in the index's key bytes
  quint32 father_size = 0;
  quint32 mother_at = 0;
  quint32 mother_size = 0;
  int name = 0;
  int other = 0;
  int cognomen = 0;
  int nickname = 0;
  int last = 0;
  mutable int father = -2;  // slot of the father's row; -1 when he has no row, -2 not looked up yet
  mutable int mother = -2;
  bool alive = true;  // false once the row is gone
};
constexpr int NotLookedUp = -2;

// Key := the id as ids compare (PersonIdKey), in UTF-8; ASCII ids are folded without decoding.
void FoldId(QByteArrayView id, QByteArray& key) {
  for (const char c : id)
    if (uchar(c) >= 0x80) {
      key = PersonIdKey(QString::fromUtf8(id)).toUtf8();
      return;
    }
  key.resize(id.size());
  char* out = key.data();
  for (const char c : id) *out++ = c >= 'a' && c <= 'z' ? char(c - 0x20) : c;
}

// True when the id folds to key.
bool SameKey(QByteArrayView id, QByteArrayView key) {
  for (const char c : id)
    if (uchar(c) >= 0x80) {
      QByteArray folded;
      FoldId(id, folded);
      return folded == key;
    }
  if (id.size() != key.size()) return false;
  for (qsizetype i = 0; i < id.size(); ++i)
    if ((id[i] >= 'a' && id[i] <= 'z' ? char(id[i] - 0x20) : id[i]) != key[i]) return false;
  return true;
}

quint32 KeyHash(QByteArrayView key) { return quint32(qHash(key)); }

// Hash and equality of texts by their UTF-8, so a row's bytes find their text without a copy.
struct TUtf8Hash {
  using is_transparent = void;
  size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
};

// The person table in memory, by name. A change log (TPersonChangeLog) of the rows whose search
// columns change (rows added or removed, ids, parent links and name parts) lets a search read
// again only those rows; other edits (dates, notes, stamps) log nothing.
class TNameIndex {
 public:
  // Brings the copy up to date with the open tree; false (and empty) when no tree is open or the
  // table cannot be read.
  bool Refresh();
  const std::vector<TSearchPerson>& Slots() const { return FSlots; }
  // The slots of the persons by name (code unit order), equal names in the order of their rows.
  const std::vector<int>& Order() const { return FOrder; }
  const QString& Text(int text) const { return FTexts.at(text); }
  int TextCount() const { return int(FTexts.size()); }
  int TextId(const QString& text) const { return FTextIds.value(text, -1); }  // -1: no row has it
  // The slot of the row of the id (compared as ids compare); -1 when no row has it.
  int IndexOf(const QString& id) const;
  QString Id(int slot) const { return QString::fromUtf8(IdBytes(slot)); }
  // The slot of the row of the person's father (mother); -1 when no row has the id he names.
  int Father(int slot) const {
    const TSearchPerson& person = FSlots[size_t(slot)];
    return Parent(person.father, person.father_at, person.father_size);
  }
  int Mother(int slot) const {
    const TSearchPerson& person = FSlots[size_t(slot)];
    return Parent(person.mother, person.mother_at, person.mother_size);
  }

 private:
  // A row of SearchColumns: the person (id not yet placed) and the folded ids it names.
  struct TRow {
    TSearchPerson person;
    QByteArray key, father, mother;
  };

  void Clear();
  bool Load();
  bool ReadAgain(const QSet<qint64>& oids);
  void Read(const TStatement& statement, TRow& row);
  int Intern(const QString& text);
  int InternUtf8(QByteArrayView bytes);
  QByteArrayView IdBytes(int slot) const {
    const TSearchPerson& person = FSlots[size_t(slot)];
    return QByteArrayView(FIdBytes.constData() + person.id_at, person.id_size);
  }
  void PlaceId(TSearchPerson& person, QByteArrayView id);
  int SlotOfOid(qint64 oid) const;
  // Slots by folded id.
  int FindKey(QByteArrayView key, quint32 hash) const;
  bool PutKey(QByteArrayView key, int slot);  // true when it replaced the entry of an equal key
  void RemoveKey(int slot);
  void ReserveTable(size_t count);  // room for count entries
  // Link, looked up from the folded id at `at` when not yet.
  int Parent(int& link, quint32 at, quint32 size) const;
  // The folded parent id in the key bytes; a key equal to the one placed before shares its bytes.
  void PlaceKey(const QByteArray& key, quint32& at, quint32& size);
  void PlaceParents(TSearchPerson& person, const TRow& row) {
    PlaceKey(row.father, person.father_at, person.father_size);
    PlaceKey(row.mother, person.mother_at, person.mother_size);
    person.father = person.mother = NotLookedUp;
  }
  void SortByName();
  bool NameBefore(int a, int b) const {
    const TSearchPerson& x = FSlots[size_t(a)];
    const TSearchPerson& y = FSlots[size_t(b)];
    return x.name == y.name ? x.oid < y.oid : FTexts.at(x.name) < FTexts.at(y.name);
  }

  std::vector<TSearchPerson> FSlots;  // a slot per row ever read; rows removed stay as dead slots
  size_t FLoaded = 0;                 // the slots of the whole read, in rising oid order
  QHash<qint64, int> FLaterOids;      // oid -> slot of the rows read since
  std::vector<int> FOrder;
  QByteArray FIdBytes;
  // Open addressing by key_hash, linear probing. An entry keeps the hash, so a probe reads the
  // row's id only when the hashes match.
  struct TEntry {
    quint32 hash = 0;
    int slot = -1;  // -1: free
  };
  std::vector<TEntry> FTable;
  size_t FTableUsed = 0;
  QByteArray FKeyBytes;
  quint32 FLastKeyAt = 0;  // the key placed last, in FKeyBytes
  quint32 FLastKeySize = 0;
  QList<QString> FTexts;
  QHash<QString, int> FTextIds;
  std::unordered_map<std::string, int, TUtf8Hash, std::equal_to<>> FTextBytes;  // UTF-8 -> text
  TPersonChangeLog FChanges{"veroq_name_changes", {"oid", "person_id", "father_id", "mother_id", "person_name",
                                                   "other_name", "cognomen", "nickname", "last_name"}};
};

const QString SearchColumns = QStringLiteral(
    "SELECT oid, Person_Id, Father_Id, Mother_Id, Person_Name, Other_Name, Cognomen, Nickname, Last_Name "
    "FROM ftPerson");

void TNameIndex::Clear() {
  FSlots = {};
  FLoaded = 0;
  FLaterOids.clear();
  FOrder = {};
  FIdBytes = QByteArray();
  FTable = {};
  FTableUsed = 0;
  FKeyBytes = QByteArray();
  FLastKeyAt = 0;
  FLastKeySize = 0;
  FTexts = {QString()};
  FTextIds = {{QString(), 0}};
  FTextBytes = {};
  FChanges.Stop();
}

int TNameIndex::Intern(const QString& text) {
  if (text.isEmpty()) return 0;
  const auto it = FTextIds.constFind(text);
  if (it != FTextIds.constEnd()) return *it;
  FTexts.append(text);
  FTextIds.insert(text, int(FTexts.size() - 1));
  return int(FTexts.size() - 1);
}

// The text of the bytes as Intern numbers it: bytes that decode alike share its number.
int TNameIndex::InternUtf8(QByteArrayView bytes) {
  if (bytes.isEmpty()) return 0;
  const std::string_view view(bytes.data(), size_t(bytes.size()));
  const auto it = FTextBytes.find(view);
  if (it != FTextBytes.end()) return it->second;
  const int text = Intern(QString::fromUtf8(bytes));
  FTextBytes.emplace(std::string(view), text);
  return text;
}

int TNameIndex::IndexOf(const QString& id) const {
  QByteArray key;
  FoldId(id.toUtf8(), key);
  return key.isEmpty() ? -1 : FindKey(key, KeyHash(key));
}

void TNameIndex::PlaceId(TSearchPerson& person, QByteArrayView id) {
  person.id_at = quint32(FIdBytes.size());
  person.id_size = quint32(id.size());
  FIdBytes.append(id);
}

int TNameIndex::SlotOfOid(qint64 oid) const {
  const auto end = FSlots.begin() + qsizetype(FLoaded);
  const auto it = std::lower_bound(FSlots.begin(), end, oid,
                                   [](const TSearchPerson& person, qint64 value) { return person.oid < value; });
  if (it != end && it->oid == oid) return int(it - FSlots.begin());
  return FLaterOids.value(oid, -1);
}

int TNameIndex::FindKey(QByteArrayView key, quint32 hash) const {
  if (FTable.empty()) return -1;
  const size_t mask = FTable.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const TEntry& entry = FTable[at];
    if (entry.slot < 0) return -1;
    if (entry.hash == hash && SameKey(IdBytes(entry.slot), key)) return entry.slot;
  }
}

void TNameIndex::ReserveTable(size_t count) {
  size_t size = 1024;
  while (size < count * 2) size *= 2;
  if (size <= FTable.size()) return;
  std::vector<TEntry> old = std::move(FTable);
  FTable.assign(size, TEntry());
  const size_t mask = size - 1;
  for (const TEntry& entry : old) {
    if (entry.slot < 0) continue;
    size_t at = entry.hash & mask;
    while (FTable[at].slot >= 0) at = (at + 1) & mask;
    FTable[at] = entry;
  }
}

bool TNameIndex::PutKey(QByteArrayView key, int slot) {
  if ((FTableUsed + 1) * 2 > FTable.size()) ReserveTable(FTableUsed + 1);
  const quint32 hash = FSlots[size_t(slot)].key_hash;
  const size_t mask = FTable.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    TEntry& entry = FTable[at];
    if (entry.slot < 0) {
      entry = {hash, slot};
      ++FTableUsed;
      return false;
    }
    if (entry.hash == hash && SameKey(IdBytes(entry.slot), key)) {
      entry.slot = slot;
      return true;
    }
  }
}

// Removes the entry of the slot (when it holds one), moving back the entries after it.
void TNameIndex::RemoveKey(int slot) {
  if (FTable.empty()) return;
  const size_t mask = FTable.size() - 1;
  size_t hole = FSlots[size_t(slot)].key_hash & mask;
  while (FTable[hole].slot != slot) {
    if (FTable[hole].slot < 0) return;
    hole = (hole + 1) & mask;
  }
  for (size_t next = (hole + 1) & mask; FTable[next].slot >= 0; next = (next + 1) & mask) {
    const size_t home = FTable[next].hash & mask;
    // The entry moves into the hole unless its home lies cyclically in (hole, next].
    const bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (stays) continue;
    FTable[hole] = FTable[next];
    hole = next;
  }
  FTable[hole] = TEntry();
  --FTableUsed;
}

int TNameIndex::Parent(int& link, quint32 at, quint32 size) const {
  if (link == NotLookedUp) {
    const QByteArrayView key(FKeyBytes.constData() + at, size);
    link = key.isEmpty() ? -1 : FindKey(key, KeyHash(key));
  }
  return link;
}

void TNameIndex::PlaceKey(const QByteArray& key, quint32& at, quint32& size) {
  if (key != QByteArrayView(FKeyBytes.constData() + FLastKeyAt, FLastKeySize)) {
    FLastKeyAt = quint32(FKeyBytes.size());
    FLastKeySize = quint32(key.size());
    FKeyBytes.append(key);
  }
  at = FLastKeyAt;
  size = quint32(key.size());
}

// From the current row of SearchColumns; the id is left to place.
void TNameIndex::Read(const TStatement& statement, TRow& row) {
  TSearchPerson& person = row.person;
  person.oid = statement.ColumnInt64(0);
  FoldId(statement.ColumnUtf8(1), row.key);
  person.key_hash = KeyHash(row.key);
  FoldId(statement.ColumnUtf8(2), row.father);
  FoldId(statement.ColumnUtf8(3), row.mother);
  person.name = InternUtf8(statement.ColumnUtf8(4));
  person.other = InternUtf8(statement.ColumnUtf8(5));
  person.cognomen = InternUtf8(statement.ColumnUtf8(6));
  person.nickname = InternUtf8(statement.ColumnUtf8(7));
  person.last = InternUtf8(statement.ColumnUtf8(8));
  person.alive = true;
}

// Slots in name order: the distinct texts are ranked once, then the slots (in oid order) are
// counted into their names' places, which keeps equal names in oid order.
void TNameIndex::SortByName() {
  const int texts = TextCount();
  std::vector<int> byText(size_t(texts), 0);
  std::iota(byText.begin(), byText.end(), 0);
  std::sort(byText.begin(), byText.end(), [this](int a, int b) { return FTexts.at(a) < FTexts.at(b); });
  std::vector<int> rank(size_t(texts), 0);
  for (int k = 0; k < texts; ++k) rank[size_t(byText[size_t(k)])] = k;
  std::vector<int> start(size_t(texts) + 1, 0);
  for (const TSearchPerson& person : FSlots) ++start[size_t(rank[size_t(person.name)]) + 1];
  for (int k = 0; k < texts; ++k) start[size_t(k) + 1] += start[size_t(k)];
  FOrder.assign(FSlots.size(), 0);
  for (size_t slot = 0; slot < FSlots.size(); ++slot)
    FOrder[size_t(start[size_t(rank[size_t(FSlots[slot].name)])]++)] = int(slot);
}

bool TNameIndex::Load() {
  Clear();
  if (!dm.Connected()) return false;
  FChanges.Restart();
  const TSmallPageCache smallCache(dm);  // the read passes every page of the table once
  TQuery query;
  if (!dm.OpenAdoQuery(query, SearchColumns + QStringLiteral(" ORDER BY oid"))) {
    Clear();
    return false;
  }
  {
    TQuery count;  // the highest oid bounds the rows
    if (dm.OpenQuery(count, QStringLiteral("SELECT ifnull(max(oid), 0) FROM ftPerson"))) {
      const size_t rows = size_t(qBound(qint64(0), count.AsInt64(0), qint64(1) << 26));
      FSlots.reserve(rows);
      FIdBytes.reserve(qsizetype(rows) * 38);
      FKeyBytes.reserve(qsizetype(rows) * 76);
      ReserveTable(rows);
    }
  }
  const TStatement& statement = query.Statement();
  TRow row;
  for (; !query.Eof(); query.Next()) {
    Read(statement, row);
    const int slot = int(FSlots.size());
    PlaceId(row.person, statement.ColumnUtf8(1));
    PlaceParents(row.person, row);
    FSlots.push_back(row.person);
    PutKey(row.key, slot);  // ids are unique; of a damaged file's twins the last counts
  }
  if (query.HasError()) {
    Clear();
    return false;
  }
  FLoaded = FSlots.size();
  SortByName();
  return true;
}

// Reads the rows `oids` again (a row that is gone leaves a dead slot) and puts them in place.
bool TNameIndex::ReadAgain(const QSet<qint64>& oids) {
  struct TFresh {
    qint64 oid = 0;
    int slot = -1;  // -1: never read
    bool present = false;
    TRow row;
    QByteArray id;
  };
  std::vector<TFresh> fresh;
  fresh.reserve(size_t(oids.size()));
  for (const qint64 oid : oids) {
    TQuery query;
    if (!dm.OpenQuery(query, SearchColumns + QStringLiteral(" WHERE oid = ?"), {oid})) return false;
    TFresh entry;
    entry.oid = oid;
    entry.slot = SlotOfOid(oid);
    if (!query.Eof()) {
      entry.present = true;
      Read(query.Statement(), entry.row);
      entry.id = query.Statement().ColumnUtf8(1).toByteArray();
    }
    fresh.push_back(std::move(entry));
  }
  // First every row whose id leaves it (gone, or another id) leaves the id table, so ids may move
  // between rows; a twin of such an id in a damaged file takes it.
  bool idsMoved = false;
  QSet<size_t> left;
  for (const TFresh& entry : fresh)
    if (entry.slot >= 0 && FSlots[size_t(entry.slot)].alive &&
        (!entry.present || !SameKey(IdBytes(entry.slot), entry.row.key))) {
      RemoveKey(entry.slot);
      left.insert(FSlots[size_t(entry.slot)].key_hash);
      FSlots[size_t(entry.slot)].alive = false;
      idsMoved = true;
    }
  if (!left.isEmpty())
    for (size_t slot = 0; slot < FSlots.size(); ++slot)
      if (FSlots[slot].alive && left.contains(FSlots[slot].key_hash)) {
        QByteArray key;
        FoldId(IdBytes(int(slot)), key);
        PutKey(key, int(slot));
      }
  std::vector<int> changed;
  for (TFresh& entry : fresh) {
    if (entry.slot >= 0) changed.push_back(entry.slot);
    if (!entry.present) {
      if (entry.slot >= 0) FSlots[size_t(entry.slot)].alive = false;
      continue;
    }
    if (entry.slot < 0) {
      entry.slot = int(FSlots.size());
      FLaterOids.insert(entry.oid, entry.slot);
      FSlots.emplace_back();
      changed.push_back(entry.slot);
    }
    TSearchPerson person = entry.row.person;
    PlaceId(person, entry.id);
    PlaceParents(person, entry.row);
    FSlots[size_t(entry.slot)] = person;
    if (FindKey(entry.row.key, person.key_hash) < 0) {
      PutKey(entry.row.key, entry.slot);
      idsMoved = true;
    }
  }
  // When ids came, went or moved, every link is looked up again from the ids rows name.
  if (idsMoved)
    for (const TSearchPerson& person : FSlots) person.father = person.mother = NotLookedUp;
  // Out of the name order, and back in at their new places.
  std::vector<char> moved(FSlots.size(), 0);
  for (const int slot : changed) moved[size_t(slot)] = 1;
  std::erase_if(FOrder, [&](int slot) { return moved[size_t(slot)] != 0; });
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  for (const int slot : changed)
    if (FSlots[size_t(slot)].alive)
      FOrder.insert(std::upper_bound(FOrder.begin(), FOrder.end(), slot,
                                     [this](int a, int b) { return NameBefore(a, b); }),
                    slot);
  return true;
}

bool TNameIndex::Refresh() {
  if (!dm.Connected()) {
    Clear();
    return false;
  }
  QSet<qint64> oids;
  if (!FChanges.Changes(oids)) return Load();
  if (oids.isEmpty()) return true;
  if (TooManyChanges(oids.size(), FSlots.size()) || !ReadAgain(oids)) return Load();
  FChanges.Taken(oids);
  return true;
}

TNameIndex& NameIndex() {
  static TNameIndex index;
  return index;
}

// The text without the characters up to U+0020 at both ends, without a copy.
QStringView TrimView(QStringView text) {
  qsizetype first = 0, last = text.size();
  while (first < last && text.at(first).unicode() <= 0x20) ++first;
  while (last > first && text.at(last - 1).unicode() <= 0x20) --last;
  return text.sliced(first, last - first);
}

// True when P equals the trimmed join by blanks of the name and the first `depth` ancestor names.
bool PhraseIsNameChain(const QString& P, const QString& name, const QString* const ancestors[3], int depth) {
  QString joined = name;
  for (int i = 0; i < depth; ++i) joined += QLatin1Char(' ') + *ancestors[i];
  return TrimView(joined) == P;
}

// The collector of found persons: each once, in the order found.
class TFoundIds {
 public:
  TFoundIds(const TNameIndex& index, QStringList& result)
      : FIndex(index), FResult(result), FTaken(index.Slots().size(), 0) {}
  void Take(int slot) {
    if (FTaken[size_t(slot)]) return;
    FTaken[size_t(slot)] = 1;
    FResult.append(FIndex.Id(slot));
  }
  bool IsEmpty() const { return FResult.isEmpty(); }

 private:
  const TNameIndex& FIndex;
  QStringList& FResult;
  std::vector<char> FTaken;
};

// The search text as numbers of the index's texts; -1 for a text no row has, which equals nothing.
struct TSearchWords {
  QString S;  // as typed
  QStringList Words;
  QString P;  // the words joined by blanks, trimmed
  int SId = -1;
  int PId = -1;
  QList<int> WordIds;
};

int OwnNickname(const TSearchPerson& person) { return HideNickname ? 0 : person.nickname; }

bool IsGivenName(const TSearchPerson& person, int text) {
  return text >= 0 && (person.name == text || person.cognomen == text || person.other == text ||
                       OwnNickname(person) == text);
}

// Pass A over the persons with three ancestors' rows.
void SearchLineage(const TNameIndex& index, const TSearchWords& w, TFoundIds& found) {
  const std::vector<TSearchPerson>& rows = index.Slots();
  // Only the persons whose names the search could take are looked up along their line.
  auto hasLine = [&](int i) {
    const int f = index.Father(i);
    const int g = f < 0 ? -1 : index.Father(f);
    return g >= 0 && index.Father(g) >= 0;
  };
  auto ancestor = [&](int row, int generation) -> const TSearchPerson& {
    int slot = row;
    for (int k = 0; k < generation; ++k) slot = index.Father(slot);
    return rows[size_t(slot)];
  };
  // a. The phrase is the name, or the name and one to three ancestors' names. Every such phrase
  // begins with the name, so only names the phrase begins with are tried.
  std::vector<char> starts(size_t(index.TextCount()), 0);
  for (int t = 0; t < index.TextCount(); ++t) {
    const QStringView name = TrimView(index.Text(t));
    starts[size_t(t)] = name.isEmpty() || w.P.startsWith(name);
  }
  for (const int i : index.Order()) {
    const TSearchPerson& person = rows[size_t(i)];
    if (!starts[size_t(person.name)] || !hasLine(i)) continue;
    const QString* names[3] = {&index.Text(ancestor(i, 1).name), &index.Text(ancestor(i, 2).name),
                               &index.Text(ancestor(i, 3).name)};
    for (int depth = 0; depth <= 3; ++depth)
      if (PhraseIsNameChain(w.P, index.Text(person.name), names, depth)) {
        found.Take(i);
        break;
      }
  }
  // b, c. The first word (when every word is a name part of the line) or else the phrase names him.
  const int first = w.WordIds.first();
  for (const int i : index.Order()) {
    const TSearchPerson& person = rows[size_t(i)];
    const bool byFirst = IsGivenName(person, first);
    const bool byPhrase = IsGivenName(person, w.PId);
    if ((!byFirst && !byPhrase) || !hasLine(i)) continue;
    if (byFirst == byPhrase) {
      if (byFirst) found.Take(i);
      continue;
    }
    const TSearchPerson& a1 = ancestor(i, 1);
    const TSearchPerson& a2 = ancestor(i, 2);
    const TSearchPerson& a3 = ancestor(i, 3);
    // The person's five name parts and each ancestor's four; ancestors' nicknames always count.
    const int columns[] = {person.name, person.other, person.cognomen, OwnNickname(person), person.last,
                           a1.name,     a1.cognomen,  a1.nickname,     a1.last,             a2.name,
                           a2.cognomen, a2.nickname,  a2.last,         a3.name,             a3.cognomen,
                           a3.nickname, a3.last};
    QString m;
    for (const int word : w.WordIds)
      for (const int column : columns)
        if (word >= 0 && column == word) m += QLatin1Char(' ') + index.Text(column);
    bool every = true;
    for (const QString& word : w.Words) every = every && m.contains(word);
    if (every ? byFirst : byPhrase) found.Take(i);
  }
}

// Pass B over all persons.
void SearchNames(const TNameIndex& index, const TSearchWords& w, TFoundIds& found) {
  const std::vector<TSearchPerson>& rows = index.Slots();
  const int first = w.WordIds.first();
  const int second = w.Words.size() >= 2 ? w.WordIds.at(1) : -1;
  // One word: the names that contain it.
  std::vector<char> contains;
  if (w.Words.size() == 1) {
    contains.resize(size_t(index.TextCount()));
    for (int t = 0; t < index.TextCount(); ++t) contains[size_t(t)] = index.Text(t).contains(w.Words.first());
  }
  auto is = [](int column, int text) { return text >= 0 && column == text; };
  for (const int i : index.Order()) {
    const TSearchPerson& person = rows[size_t(i)];
    const int nickname = OwnNickname(person);
    const bool take =
        is(person.name, w.PId) || is(person.cognomen, w.PId) || is(person.other, w.PId) || is(person.last, w.PId) ||
        is(nickname, w.PId) || is(person.cognomen, w.SId) || is(person.other, w.SId) || is(person.last, w.SId) ||
        is(nickname, w.SId) ||
        (second >= 0 && is(person.name, first) && index.Mother(i) >= 0 && rows[size_t(index.Mother(i))].name == second) ||
        (!contains.empty() && contains[size_t(person.name)]);
    if (take) found.Take(i);
  }
}

// Pass C: letter variants of the words.
void SearchVariants(const TNameIndex& index, const TSearchWords& w, TFoundIds& found) {
  std::vector<char> variant(size_t(index.TextCount()), 0);
  bool any = false;
  for (const QString& word : w.Words) {
    QStringList list;
    AddLetterVariants(word, list);
    for (const QString& text : list) {
      const int id = index.TextId(text);
      if (id > 0) {
        variant[size_t(id)] = 1;
        any = true;
      }
    }
  }
  if (!any) return;
  for (const int i : index.Order()) {
    const TSearchPerson& person = index.Slots()[size_t(i)];
    if (variant[size_t(person.name)] || variant[size_t(person.cognomen)] || variant[size_t(person.other)] ||
        variant[size_t(OwnNickname(person))])
      found.Take(i);
  }
}

}  // namespace

void FindPersonIdsByName(const QString& S, const QStringList& Words, QStringList& Result) {
  Result.clear();
  TSearchWords w;
  w.S = S;
  w.Words = Words;
  w.P = TrimText(Words.join(QLatin1Char(' ')));
  if (w.P.isEmpty()) return;
  TNameIndex& index = NameIndex();
  if (!index.Refresh()) return;
  w.SId = index.TextId(w.S);
  w.PId = index.TextId(w.P);
  for (const QString& word : w.Words) w.WordIds.append(index.TextId(word));
  TFoundIds found(index, Result);
  SearchLineage(index, w, found);
  if (found.IsEmpty()) {
    SearchNames(index, w, found);
    SearchVariants(index, w, found);
  }
  const TFeaturedPerson featured = FeaturedPerson();
  if (!featured.SearchWord.isEmpty() && S == featured.SearchWord && !featured.PersonId.isEmpty() &&
      index.IndexOf(featured.PersonId) >= 0) {
    for (qsizetype at = 1; at < Result.size(); ++at)
      if (SameText(Result.at(at), featured.PersonId)) {
        Result.move(at, 0);
        break;
      }
  }
}
