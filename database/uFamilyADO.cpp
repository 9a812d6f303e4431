// The quick-access person cache and the name search (see uFamilyADO.h).
#include "database/uFamilyADO.h"

#include "database/dmADO.h"
#include "database/uFamilyGlobal.h"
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

QString IdKey(const QString& id) { return UpperCaseText(id); }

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

// One person as the name search sees him.
struct TSearchPerson {
  QString id;
  QString name;
  QString other;
  QString cognomen;
  QString nickname;
  QString last;
  int father = -1;  // index of the father's row; -1 when he has no row
  int mother = -1;
};

// The person table in memory, by name. Temporary triggers of the connection count the changes
// that matter to the search (rows added or removed, ids, parent links and name parts changed), so
// the table is read again only after such a change; other edits (dates, notes, stamps) keep it.
// The triggers and their counter live in the connection's temporary schema: a new connection has
// none, and the table is read again.
class TNameIndex {
 public:
  // Fresh rows of the open tree; empty when no tree is open or the table cannot be read.
  const QList<TSearchPerson>& Rows() {
    if (!IsFresh()) Load();
    return FRows;
  }
  int IndexOf(const QString& id) const {
    const auto it = FById.constFind(IdKey(id));
    return it == FById.constEnd() ? -1 : *it;
  }

 private:
  // The connection's count of changes; -1 while it has no watch.
  static qint64 ChangeCount() {
    TQuery query;
    return dm.OpenQuery(query, QStringLiteral("SELECT changes FROM temp.veroq_name_search")) && !query.Eof()
               ? query.Statement().ColumnInt64(0)
               : -1;
  }
  static bool Watch();
  bool IsFresh() const { return FChanges >= 0 && dm.Connected() && ChangeCount() == FChanges; }
  void Load();

  QList<TSearchPerson> FRows;
  QHash<QString, int> FById;
  qint64 FChanges = -1;  // the connection's change count when the rows were read; -1 = read again
};

bool TNameIndex::Watch() {
  if (ChangeCount() >= 0) return true;
  const QString count = QStringLiteral(" ON main.ftPerson BEGIN UPDATE veroq_name_search SET changes = changes + 1; END;");
  QStringList changed;
  for (const char* column : {"person_id", "father_id", "mother_id", "person_name", "other_name", "cognomen",
                             "nickname", "last_name"})
    changed.append(QStringLiteral("OLD.%1 IS NOT NEW.%1 COLLATE BINARY").arg(QLatin1String(column)));
  TTransaction transaction(dm);
  return transaction.IsActive() &&
         dm.ExecSql(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS veroq_name_search (changes INTEGER NOT NULL);"
                                   "DELETE FROM temp.veroq_name_search;"
                                   "INSERT INTO temp.veroq_name_search VALUES (0);"
                                   "CREATE TEMP TRIGGER IF NOT EXISTS veroq_name_search_insert AFTER INSERT") +
                    count + QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS veroq_name_search_delete AFTER DELETE") +
                    count + QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS veroq_name_search_update AFTER UPDATE") +
                    QStringLiteral(" ON main.ftPerson WHEN ") + changed.join(QStringLiteral(" OR ")) +
                    QStringLiteral(" BEGIN UPDATE veroq_name_search SET changes = changes + 1; END;")) &&
         transaction.Commit();
}

void TNameIndex::Load() {
  FRows.clear();
  FById.clear();
  FChanges = -1;
  const bool watched = Watch();
  const qint64 changes = ChangeCount();
  TQuery query;
  if (!dm.OpenAdoQuery(query, QStringLiteral("SELECT Person_Id, Father_Id, Mother_Id, Person_Name, Other_Name, "
                                             "Cognomen, Nickname, Last_Name FROM ftPerson ORDER BY oid")))
    return;
  QList<TSearchPerson> rows;
  QStringList fathers, mothers;
  for (; !query.Eof(); query.Next()) {
    rows.append({query.AsText(0), query.AsText(3), query.AsText(4), query.AsText(5), query.AsText(6),
                 query.AsText(7)});
    fathers.append(query.AsText(1));
    mothers.append(query.AsText(2));
  }
  if (query.HasError()) return;
  // By name (code unit order, which is the stored order for every name of the basic plane), equal
  // names in the order of their rows.
  QList<int> order(rows.size());
  for (qsizetype i = 0; i < rows.size(); ++i) order[i] = int(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rows.at(a).name < rows.at(b).name; });
  FRows.reserve(rows.size());
  FById.reserve(rows.size());
  for (const int i : order) {
    FById.insert(IdKey(rows.at(i).id), int(FRows.size()));
    FRows.append(std::move(rows[i]));
    // Equal names share one copy: less memory, and the passes read fewer places.
    if (FRows.size() > 1 && FRows.last().name == FRows.at(FRows.size() - 2).name)
      FRows.last().name = FRows.at(FRows.size() - 2).name;
  }
  for (qsizetype k = 0; k < FRows.size(); ++k) {
    FRows[k].father = IndexOf(fathers.at(order.at(k)));
    FRows[k].mother = IndexOf(mothers.at(order.at(k)));
  }
  if (watched) FChanges = changes;  // without a watch the table is read for every search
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

// The collector of found ids: each once, in the order found.
class TFoundIds {
 public:
  explicit TFoundIds(QStringList& result) : FResult(result) {}
  void Take(const QString& id) {
    if (FSeen.contains(id)) return;
    FSeen.insert(id);
    FResult.append(id);
  }
  bool IsEmpty() const { return FResult.isEmpty(); }

 private:
  QStringList& FResult;
  QSet<QString> FSeen;
};

struct TSearchWords {
  QString S;  // as typed
  QStringList Words;
  QString P;  // the words joined by blanks, trimmed
};

QString OwnNickname(const TSearchPerson& person) { return HideNickname ? QString() : person.nickname; }

bool IsGivenName(const TSearchPerson& person, const QString& text) {
  return person.name == text || person.cognomen == text || person.other == text || OwnNickname(person) == text;
}

// Pass A over the persons with three ancestors' rows.
void SearchLineage(const QList<TSearchPerson>& rows, const TSearchWords& w, TFoundIds& found) {
  QList<int> withLine;  // rows with father, grandfather and great-grandfather, in name order
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const int f = rows.at(i).father;
    const int g = f < 0 ? -1 : rows.at(f).father;
    if (g >= 0 && rows.at(g).father >= 0) withLine.append(int(i));
  }
  auto ancestor = [&](int row, int generation) {
    int index = row;
    for (int k = 0; k < generation; ++k) index = rows.at(index).father;
    return &rows.at(index);
  };
  // a. The phrase is the name, or the name and one to three ancestors' names.
  for (const int i : withLine) {
    const TSearchPerson& person = rows.at(i);
    const QStringView name = TrimView(person.name);
    if (!name.isEmpty() && !w.P.startsWith(name)) continue;  // every chain begins with the name
    const QString* names[3] = {&ancestor(i, 1)->name, &ancestor(i, 2)->name, &ancestor(i, 3)->name};
    for (int depth = 0; depth <= 3; ++depth)
      if (PhraseIsNameChain(w.P, person.name, names, depth)) {
        found.Take(person.id);
        break;
      }
  }
  // b, c. The first word (when every word is a name part of the line) or else the phrase names him.
  const QString& first = w.Words.first();
  for (const int i : withLine) {
    const TSearchPerson& person = rows.at(i);
    const bool byFirst = IsGivenName(person, first);
    const bool byPhrase = IsGivenName(person, w.P);
    if (byFirst == byPhrase) {
      if (byFirst) found.Take(person.id);
      continue;
    }
    const TSearchPerson& a1 = *ancestor(i, 1);
    const TSearchPerson& a2 = *ancestor(i, 2);
    const TSearchPerson& a3 = *ancestor(i, 3);
    const QString ownNickname = OwnNickname(person);
    // The person's five name parts and each ancestor's four; ancestors' nicknames always count.
    const QString* const columns[] = {&person.name, &person.other,  &person.cognomen, &ownNickname, &person.last,
                                      &a1.name,     &a1.cognomen,   &a1.nickname,     &a1.last,     &a2.name,
                                      &a2.cognomen, &a2.nickname,   &a2.last,         &a3.name,     &a3.cognomen,
                                      &a3.nickname, &a3.last};
    QString m;
    for (const QString& word : w.Words)
      for (const QString* column : columns)
        if (*column == word) m += QLatin1Char(' ') + *column;
    bool every = true;
    for (const QString& word : w.Words) every = every && m.contains(word);
    if (every ? byFirst : byPhrase) found.Take(person.id);
  }
}

// Pass B over all persons.
void SearchNames(const QList<TSearchPerson>& rows, const TSearchWords& w, TFoundIds& found) {
  const QString& first = w.Words.first();
  for (const TSearchPerson& person : rows) {
    const QString nickname = OwnNickname(person);
    const bool take =
        w.P == person.name || w.P == person.cognomen || w.P == person.other || w.P == person.last ||
        w.P == nickname || w.S == person.cognomen || w.S == person.other || w.S == person.last || w.S == nickname ||
        (w.Words.size() >= 2 && first == person.name && person.mother >= 0 &&
         rows.at(person.mother).name == w.Words.at(1)) ||
        (w.Words.size() == 1 && person.name.contains(first));
    if (take) found.Take(person.id);
  }
}

// Pass C: letter variants of the words.
void SearchVariants(const QList<TSearchPerson>& rows, const TSearchWords& w, TFoundIds& found) {
  QSet<QString> variants;
  for (const QString& word : w.Words) {
    QStringList list;
    AddLetterVariants(word, list);
    for (const QString& variant : list) variants.insert(variant);
  }
  if (variants.isEmpty()) return;
  for (const TSearchPerson& person : rows)
    if (variants.contains(person.name) || variants.contains(person.cognomen) || variants.contains(person.other) ||
        variants.contains(OwnNickname(person)))
      found.Take(person.id);
}

}  // namespace

void FindPersonIdsByName(const QString& S, const QStringList& Words, QStringList& Result) {
  Result.clear();
  TSearchWords w{S, Words, TrimText(Words.join(QLatin1Char(' ')))};
  if (w.P.isEmpty()) return;
  TNameIndex& index = NameIndex();
  const QList<TSearchPerson>& rows = index.Rows();
  TFoundIds found(Result);
  SearchLineage(rows, w, found);
  if (found.IsEmpty()) {
    SearchNames(rows, w, found);
    SearchVariants(rows, w, found);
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
