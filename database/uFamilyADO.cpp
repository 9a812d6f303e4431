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
#include <vector>

namespace {

QString IdKey(const QString& id) { return PersonIdKey(id); }

// ---- Quick-access cache ----

struct TQuickPerson {
  QString person_id;
  QString person_name;
  QString father_id;
  QString full_name;
};

struct TQuickAccess {
  std::vector<TQuickPerson> Persons;  // in table order (a vector: growing moves, never copies)
  QHash<QString, int> ById;     // folded id -> index

  const TQuickPerson* Find(const QString& id) const {
    if (TrimText(id).isEmpty()) return nullptr;
    const auto it = ById.constFind(IdKey(id));
    return it == ById.constEnd() ? nullptr : &Persons.at(*it);
  }
};

TQuickAccess QuickAccess;

}  // namespace

void FreeQuickAccess() { QuickAccess = TQuickAccess(); }

int QuickAccessCount() { return int(QuickAccess.Persons.size()); }

void LoadQuickAccess() {
  FreeQuickAccess();
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT Person_Id, Father_Id, Person_Name, Other_Name, Last_Name, "
                                          "Family_Name, Family_Nickname, Nickname, Cognomen FROM ftPerson")))
    return;
  TQuickAccess cache;
  std::vector<TPersonNames> names;  // index for index with cache.Persons
  for (; !query.Eof(); query.Next()) {
    TQuickPerson person{query.AsText(0), query.AsText(2), query.AsText(1), QString()};
    const QString key = IdKey(person.person_id);
    if (cache.ById.contains(key)) continue;  // ids are unique; a damaged file keeps the first
    cache.ById.insert(key, int(cache.Persons.size()));
    TPersonNames parts;
    parts.person_name = person.person_name;
    parts.other_name = query.AsText(3);
    parts.last_name = query.AsText(4);
    parts.family_name = query.AsText(5);
    parts.family_nickname = query.AsText(6);
    parts.nickname = query.AsText(7);
    parts.cognomen = query.AsText(8);
    cache.Persons.push_back(std::move(person));
    names.push_back(std::move(parts));
  }
  if (query.HasError()) return;  // a half-read table is no cache
  // The full names need the fathers' names, so they are built once every row is in.
  for (size_t k = 0; k < cache.Persons.size(); ++k) {
    TQuickPerson& person = cache.Persons[k];
    const TQuickPerson* father = cache.Find(person.father_id);
    names[k].father_name = father ? father->person_name : QString();
    person.full_name = FormatPersonNames(names.at(k));
  }
  QuickAccess = std::move(cache);
}

QString QuickPersonName(const QString& PersonId) {
  const TQuickPerson* person = QuickAccess.Find(PersonId);
  return person ? person->person_name : QString();
}

QString QuickFullName(const QString& PersonId) {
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
  Names[0] = QuickPersonName(PersonId);
  QString id = PersonId;
  for (int i = 1; i < count && !id.isEmpty(); ++i) {
    id = QuickFatherId(id);
    Names[i] = QuickPersonName(id);
  }
}

// ---- Name search ----

TFeaturedPerson FeaturedPerson() {
  return {Options.FeaturedPersonId, Options.FeaturedPersonText, Options.FeaturedSearchWord};
}

namespace {

// One person row as the name search sees it. Its texts are numbers into the index's table of
// distinct texts (0 is the empty text): the passes compare numbers, and equal names are held once.
struct TSearchPerson {
  QString id;
  qint64 oid = 0;
  int name = 0;
  int other = 0;
  int cognomen = 0;
  int nickname = 0;
  int last = 0;
  QString father_key;  // the folded parent ids, to find the parents' rows again after changes
  QString mother_key;
  int father = -1;  // slot of the father's row; -1 when he has no row
  int mother = -1;
  bool alive = true;  // false once the row is gone
};

// The person table in memory, by name. Temporary triggers of the connection log the rows whose
// search columns change (rows added or removed, ids, parent links and name parts), so before a
// search only those rows are read again; other edits (dates, notes, stamps) log nothing. Rows
// read while a transaction is open are read once more after it ended, as it may have been rolled
// back. The log lives in the connection's temporary schema: a new connection has none, and the
// table is read whole.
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
  int IndexOf(const QString& id) const { return FById.value(IdKey(id), -1); }

 private:
  static bool Watch();
  void Clear();
  bool Load();
  bool ReadAgain(const QSet<qint64>& oids);
  void Fill(TSearchPerson& person, const TQuery& query);
  int Intern(const QString& text);
  int Slot(const QString& key) const { return key.isEmpty() ? -1 : FById.value(key, -1); }
  void Resolve(TSearchPerson& person) const {
    person.father = Slot(person.father_key);
    person.mother = Slot(person.mother_key);
  }
  bool NameBefore(int a, int b) const {
    const TSearchPerson& x = FSlots[size_t(a)];
    const TSearchPerson& y = FSlots[size_t(b)];
    return x.name == y.name ? x.oid < y.oid : FTexts.at(x.name) < FTexts.at(y.name);
  }

  std::vector<TSearchPerson> FSlots;  // a slot per row ever read; rows removed stay as dead slots
  std::vector<int> FOrder;
  QHash<QString, int> FById;  // folded id -> slot (the first row of an id)
  QHash<qint64, int> FByOid;
  QList<QString> FTexts;
  QHash<QString, int> FTextIds;
  bool FWatched = false;  // the log exists and the copy follows it
  bool FExact = false;    // false after a whole read inside a transaction: read whole again
  qint64 FSeen = 0;       // the last log entry taken for good
  QSet<qint64> FProvisional;  // rows read inside a transaction
};

const QString SearchColumns = QStringLiteral(
    "SELECT oid, Person_Id, Father_Id, Mother_Id, Person_Name, Other_Name, Cognomen, Nickname, Last_Name "
    "FROM ftPerson");

bool TNameIndex::Watch() {
  TQuery probe;
  if (dm.OpenQuery(probe, QStringLiteral("SELECT 1 FROM temp.veroq_name_changes LIMIT 1"))) return true;
  QStringList changed;
  for (const char* column : {"oid", "person_id", "father_id", "mother_id", "person_name", "other_name", "cognomen",
                             "nickname", "last_name"})
    changed.append(QStringLiteral("OLD.%1 IS NOT NEW.%1 COLLATE BINARY").arg(QLatin1String(column)));
  const QString log = QStringLiteral("INSERT INTO veroq_name_changes (row) VALUES ");
  TTransaction transaction(dm);
  return transaction.IsActive() &&
         dm.ExecSql(QStringLiteral("CREATE TEMP TABLE veroq_name_changes (seq INTEGER PRIMARY KEY, row INTEGER NOT NULL);"
                                   "CREATE TEMP TRIGGER veroq_name_changes_insert AFTER INSERT ON main.ftPerson BEGIN ") +
                    log + QStringLiteral("(NEW.oid); END;"
                                         "CREATE TEMP TRIGGER veroq_name_changes_delete AFTER DELETE ON main.ftPerson BEGIN ") +
                    log + QStringLiteral("(OLD.oid); END;"
                                         "CREATE TEMP TRIGGER veroq_name_changes_update AFTER UPDATE ON main.ftPerson WHEN ") +
                    changed.join(QStringLiteral(" OR ")) + QStringLiteral(" BEGIN ") + log +
                    QStringLiteral("(OLD.oid); ") + log + QStringLiteral("(NEW.oid); END;")) &&
         transaction.Commit();
}

void TNameIndex::Clear() {
  FSlots.clear();
  FOrder.clear();
  FById.clear();
  FByOid.clear();
  FTexts = {QString()};
  FTextIds = {{QString(), 0}};
  FWatched = false;
  FProvisional.clear();
}

int TNameIndex::Intern(const QString& text) {
  if (text.isEmpty()) return 0;
  const auto it = FTextIds.constFind(text);
  if (it != FTextIds.constEnd()) return *it;
  FTexts.append(text);
  FTextIds.insert(text, int(FTexts.size() - 1));
  return int(FTexts.size() - 1);
}

// From a row of SearchColumns.
void TNameIndex::Fill(TSearchPerson& person, const TQuery& query) {
  person.oid = query.AsInt64(0);
  person.id = query.AsText(1);
  person.father_key = IdKey(query.AsText(2));
  person.mother_key = IdKey(query.AsText(3));
  person.name = Intern(query.AsText(4));
  person.other = Intern(query.AsText(5));
  person.cognomen = Intern(query.AsText(6));
  person.nickname = Intern(query.AsText(7));
  person.last = Intern(query.AsText(8));
  person.alive = true;
}

bool TNameIndex::Load() {
  Clear();
  if (!dm.Connected()) return false;
  const bool watched = Watch();
  TQuery query;
  if (watched && dm.OpenQuery(query, QStringLiteral("SELECT ifnull(max(seq), 0) FROM temp.veroq_name_changes")))
    FSeen = query.AsInt64(0);
  if (!dm.OpenAdoQuery(query, SearchColumns + QStringLiteral(" ORDER BY oid"))) return false;
  for (; !query.Eof(); query.Next()) {
    TSearchPerson person;
    Fill(person, query);
    const int slot = int(FSlots.size());
    FByOid.insert(person.oid, slot);
    FById.insert(IdKey(person.id), slot);  // ids are unique; of a damaged file's twins the last counts
    FSlots.push_back(std::move(person));
  }
  if (query.HasError()) {
    Clear();
    return false;
  }
  FOrder.resize(FSlots.size());
  for (size_t k = 0; k < FSlots.size(); ++k) {
    Resolve(FSlots[k]);
    FOrder[k] = int(k);
  }
  std::stable_sort(FOrder.begin(), FOrder.end(), [this](int a, int b) { return NameBefore(a, b); });
  FWatched = watched;  // without a log the table is read for every search
  FExact = !dm.InTransaction();
  return true;
}

// Reads the rows `oids` again (a row that is gone leaves a dead slot) and puts them in place.
bool TNameIndex::ReadAgain(const QSet<qint64>& oids) {
  std::vector<int> changed;
  bool relinkAll = false;  // an id went or changed: links to it must be found again
  QSet<QString> newIds;    // ids that came: links to them may be found now
  for (const qint64 oid : oids) {
    TQuery query;
    if (!dm.OpenQuery(query, SearchColumns + QStringLiteral(" WHERE oid = ?"), {oid})) return false;
    const auto it = FByOid.constFind(oid);
    if (query.Eof()) {
      if (it != FByOid.constEnd() && FSlots[size_t(*it)].alive) {
        FSlots[size_t(*it)].alive = false;
        changed.push_back(*it);
        relinkAll = true;
      }
      continue;
    }
    TSearchPerson fresh;
    Fill(fresh, query);
    const QString key = IdKey(fresh.id);
    int slot;
    if (it == FByOid.constEnd()) {
      slot = int(FSlots.size());
      FByOid.insert(oid, slot);
      FSlots.push_back(std::move(fresh));
    } else {
      slot = *it;
      TSearchPerson& person = FSlots[size_t(slot)];
      if (person.alive && IdKey(person.id) != key) relinkAll = true;
      person = std::move(fresh);
    }
    if (!FById.contains(key)) {
      FById.insert(key, slot);
      newIds.insert(key);
    }
    changed.push_back(slot);
  }
  if (relinkAll) {
    FById.clear();
    for (size_t k = 0; k < FSlots.size(); ++k)
      if (FSlots[k].alive) FById.insert(IdKey(FSlots[k].id), int(k));
    for (TSearchPerson& person : FSlots)
      if (person.alive) Resolve(person);
  } else {
    for (const int slot : changed) Resolve(FSlots[size_t(slot)]);
    if (!newIds.isEmpty())
      for (TSearchPerson& person : FSlots)
        if (person.alive && ((person.father < 0 && newIds.contains(person.father_key)) ||
                             (person.mother < 0 && newIds.contains(person.mother_key))))
          Resolve(person);
  }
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
  if (!FWatched || !FExact) return Load();
  TQuery query;
  // A new connection has no log: the query fails and the table is read whole.
  if (!dm.OpenQuery(query, QStringLiteral("SELECT seq, row FROM temp.veroq_name_changes WHERE seq > ? ORDER BY seq"),
                    {FSeen}))
    return Load();
  QSet<qint64> oids = FProvisional;
  qint64 last = FSeen;
  for (; !query.Eof(); query.Next()) {
    last = query.AsInt64(0);
    oids.insert(query.AsInt64(1));
  }
  if (query.HasError()) return Load();
  query.Close();
  if (oids.isEmpty()) return true;
  // Past some share of the table one read of it all is quicker.
  if (oids.size() > qsizetype(FSlots.size() / 8) + 64 || !ReadAgain(oids)) return Load();
  if (dm.InTransaction()) {
    FProvisional = oids;
  } else {
    FProvisional.clear();
    FSeen = last;
    // The last entry stays, so the next entries are numbered after it.
    dm.ExecSql(QStringLiteral("DELETE FROM temp.veroq_name_changes WHERE seq < ?"), {last});
  }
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
    FResult.append(FIndex.Slots()[size_t(slot)].id);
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
  std::vector<int> withLine;  // in name order
  for (const int i : index.Order()) {
    const int f = rows[size_t(i)].father;
    const int g = f < 0 ? -1 : rows[size_t(f)].father;
    if (g >= 0 && rows[size_t(g)].father >= 0) withLine.push_back(i);
  }
  auto ancestor = [&](int row, int generation) -> const TSearchPerson& {
    int slot = row;
    for (int k = 0; k < generation; ++k) slot = rows[size_t(slot)].father;
    return rows[size_t(slot)];
  };
  // a. The phrase is the name, or the name and one to three ancestors' names. Every such phrase
  // begins with the name, so only names the phrase begins with are tried.
  std::vector<char> starts(size_t(index.TextCount()), 0);
  for (int t = 0; t < index.TextCount(); ++t) {
    const QStringView name = TrimView(index.Text(t));
    starts[size_t(t)] = name.isEmpty() || w.P.startsWith(name);
  }
  for (const int i : withLine) {
    const TSearchPerson& person = rows[size_t(i)];
    if (!starts[size_t(person.name)]) continue;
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
  for (const int i : withLine) {
    const TSearchPerson& person = rows[size_t(i)];
    const bool byFirst = IsGivenName(person, first);
    const bool byPhrase = IsGivenName(person, w.PId);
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
        (second >= 0 && is(person.name, first) && person.mother >= 0 && rows[size_t(person.mother)].name == second) ||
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
