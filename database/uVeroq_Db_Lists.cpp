// List queries, bookmarks and quick-list entries, the person picker's list, the cached relation
// names and the person cache (see uVeroq_Db_Lists.h).
#include "database/uVeroq_Db_Lists.h"

#include "database/dmADO.h"
#include "database/uSQL.h"
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"

#include <algorithm>
#include <vector>

namespace {

const QString Bookmarks = QStringLiteral("ftBookmark");
// The display order of a row that was never placed by dragging.
constexpr int NewRowOrder = 999;
// A bookmark row, as opposed to a quick-list entry.
const QString BookmarkFilter = QStringLiteral(" AND (b_type = 0 OR b_type IS NULL)");

// The row number of an Oid text; false when it is not a whole number.
bool ParseOid(const QString& Oid, qint64& Value) {
  bool ok = false;
  Value = TrimText(Oid).toLongLong(&ok);
  return ok;
}

// The persons whose `column` (notes or briefing) holds text, with the day of their last change.
void ListPersonsWithText(const QString& column, TSet& Table) {
  dm.QueryToTable(QStringLiteral("SELECT Person_Id, Person_Name, ") + column +
                      QStringLiteral(", substr(Date_Modified, 1, 10) AS Modified FROM ftPerson WHERE ") + column +
                      QStringLiteral(" IS NOT NULL AND ") + column + QStringLiteral(" <> '' ORDER BY Date_Modified"),
                  Table);
}

// The given names of the mothers of Where's persons, by their ids as SQLite compares them
// (SqlNoCaseKey); for an id that two rows hold, the first row's, as GetPersonName reads it. One
// query over the mothers, so that a long list does not look each of them up row by row.
QHash<QString, QString> MotherNames(const QString& Where, const TSqlParams& Params) {
  QHash<QString, QString> names;
  TQuery q;
  if (!dm.OpenQuery(q,
                    QStringLiteral("SELECT m.Person_Id, m.Person_Name FROM ftPerson AS m WHERE m.Person_Id IN "
                                   "(SELECT ifnull(p.Mother_Id, '') FROM ftPerson AS p ") +
                        Where + QStringLiteral(") ORDER BY m.OId"),
                    Params))
    return names;
  for (; !q.Eof(); q.Next()) {
    const QString key = SqlNoCaseKey(q.AsText(0));
    if (!names.contains(key)) names.insert(key, q.AsText(1));
  }
  return names;
}

// The recent changes of Where's persons: StampColumn and UserColumn are the change's columns.
bool ReadPersonChanges(const QString& StampColumn, const QString& UserColumn, const QString& Where,
                       const TSqlParams& Params, QList<TPersonChange>& List) {
  List.clear();
  if (!dm.Connected()) return false;
  const QHash<QString, QString> mothers = MotherNames(Where, Params);
  TQuery q;
  if (!dm.OpenQuery(q,
                    QStringLiteral("SELECT p.Person_Id, p.Person_Name, p.Mother_Id, p.") + StampColumn +
                        QStringLiteral(", p.") + UserColumn + QStringLiteral(" FROM ftPerson AS p ") + Where +
                        QStringLiteral(" ORDER BY p.OId"),
                    Params))
    return false;
  // The rows of one import carry one stamp: each stored text is read once for its run of rows.
  QString stored;
  TDateTime stamp = 0;
  for (; !q.Eof(); q.Next()) {
    TPersonChange change;
    change.person_id = q.AsText(0);
    change.name = q.AsText(1);
    const QString mother = q.AsText(2);
    if (mother != QLatin1String("0")) change.mother_name = mothers.value(SqlNoCaseKey(mother));
    const QString text = q.AsText(3);
    if (List.isEmpty() || text != stored) {
      stored = text;
      stamp = StampToDateTime(text);
    }
    change.stamp = stamp;
    change.user = q.AsText(4);
    List.append(std::move(change));
  }
  return !q.HasError();
}

}  // namespace

// ---- List queries ----

void ListPersonsWithNotes(TSet& Table) { ListPersonsWithText(QStringLiteral("Notes"), Table); }

void ListPersonsWithBriefing(TSet& Table) {
  Table.clear();
  if (IsTreeOpen()) ListPersonsWithText(QStringLiteral("Briefing"), Table);
}

void ListBookmarks(TSet& Table) {
  // A drag places every bookmark shown, so a row still at the new-row order was added after the
  // last drag: those come first, newest first, then the placed ones in their order.
  dm.QueryToTable(QStringLiteral("SELECT oid, person_id, '' AS Name, notes FROM ftBookmark "
                                 "WHERE b_type = 0 OR b_type IS NULL "
                                 "ORDER BY ifnull(display_order, ?1) <> ?1, display_order, oid DESC"),
                  Table, {NewRowOrder});
}

void ListSpeedEntries(TSet& Table) {
  dm.QueryToTable(
      QStringLiteral("SELECT oid, person_id, notes FROM ftBookmark WHERE b_type = 1 ORDER BY display_order, oid"),
      Table);
}

void ListParentContradictions(TSet& Table) {
  dm.QueryToTable(
      QStringLiteral("SELECT ftPerson.Person_Id, ftPerson.Person_Name AS \"Person Name\", "
                     "ftPerson_2.Person_Name AS \"Attached Mother\", ftPerson_2.Gender AS \"Mother Gender\", "
                     "ftPerson_1.Person_Name AS \"Attached Father\", ftPerson_1.Gender AS \"Father Gender\" "
                     "FROM (ftPerson LEFT JOIN ftPerson AS ftPerson_2 ON ftPerson.Mother_Id = ftPerson_2.Person_Id) "
                     "LEFT JOIN ftPerson AS ftPerson_1 ON ftPerson.Father_Id = ftPerson_1.Person_Id "
                     "WHERE NormalizedGender(ftPerson_2.Gender) = 'm' OR NormalizedGender(ftPerson_1.Gender) = 'f'"),
      Table);
}

void ListMarriages(TSet& Table) {
  dm.QueryToTable(QStringLiteral("SELECT oid, person_id_1, person_id_2, name_1, name_2, relation_order_1, "
                                 "relation_order_2, notes FROM ftRelation WHERE relation_type = 0 "
                                 "ORDER BY name_1, relation_order_1, relation_order_2, person_id_1"),
                  Table);
}

// Only marriages are couples: a milk relation never counts as one.
void ListHusbandsWithoutChildren(TSet& Table) {
  dm.QueryToTable(
      QStringLiteral("SELECT ftRelation.person_id_1, ftRelation.person_id_2, ftRelation.name_1, ftRelation.name_2 "
                     "FROM ftRelation WHERE relation_type = 0 "
                     "AND NOT EXISTS (SELECT 1 FROM ftPerson WHERE Father_Id = ftRelation.person_id_1) "
                     "AND EXISTS (SELECT 1 FROM ftPerson WHERE Mother_Id = ftRelation.person_id_2) "
                     "ORDER BY person_id_2"),
      Table);
}

void ListWivesWithoutChildren(TSet& Table) {
  dm.QueryToTable(
      QStringLiteral("SELECT ftRelation.person_id_1, ftRelation.person_id_2, ftRelation.name_1, ftRelation.name_2 "
                     "FROM ftRelation WHERE relation_type = 0 "
                     "AND NOT EXISTS (SELECT 1 FROM ftPerson WHERE Mother_Id = ftRelation.person_id_2) "
                     "AND EXISTS (SELECT 1 FROM ftPerson WHERE Father_Id = ftRelation.person_id_1) "
                     "ORDER BY person_id_1"),
      Table);
}

void ListMilkRelations(TSet& Table) {
  // The genders come through the person_id index, one look-up for each side of a row.
  dm.QueryToTable(QStringLiteral("SELECT r.oid, r.person_id_1, r.person_id_2, r.name_1, r.relation_type, r.name_2, "
                                 "r.notes, lower(p1.gender) AS gender_1, lower(p2.gender) AS gender_2 "
                                 "FROM ftRelation r LEFT JOIN ftPerson p1 ON p1.person_id = r.person_id_1 "
                                 "LEFT JOIN ftPerson p2 ON p2.person_id = r.person_id_2 "
                                 "WHERE r.relation_type = 1 OR r.relation_type = 2 "
                                 "ORDER BY r.name_1, r.person_id_1"),
                  Table);
}

void ListPersonReportTable(TSet& Table) {
  Table.clear();
  TQuery query;
  // The reports window reads the flag as the words "True" and "False".
  if (!dm.OpenQuery(query, QStringLiteral("SELECT oid, person_id, '' AS Name1, '' AS Name2, '' AS Name3, "
                                          "'' AS Name4, other_name, last_name, nickname, cognomen, family_name, "
                                          "family_nickname, gender, date_of_birth_g, date_of_birth_h, "
                                          "date_of_death_g, date_of_death_h, place_of_birth, place_of_death, "
                                          "CASE WHEN is_dead THEN 'True' ELSE 'False' END AS is_dead, "
                                          "section_type, briefing, notes, date_modified, user_modified "
                                          "FROM ftPerson ORDER BY oid")))
    return;
  const int columns = query.FieldCount();
  QStringList names;
  for (int c = 0; c < columns; ++c) names.append(query.FieldName(c));
  Table.reserve(QuickAccessCount() + 1);
  Table.append(names);
  const TStatement& statement = query.Statement();
  constexpr int firstOther = 6;  // after oid, person_id and the four names
  std::vector<TSharedColumnText> others(size_t(std::max(columns - firstOther, 0)));
  TQuickChainWalk walk;
  for (; !query.Eof(); query.Next()) {
    QStringList row;
    row.reserve(columns);
    row.append(statement.ColumnText(0));
    walk.AppendChain(statement.ColumnInt64(0), statement.ColumnUtf8(1), 4, row);
    for (int c = firstOther; c < columns; ++c) row.append(others[size_t(c - firstOther)].Read(statement, c));
    Table.append(std::move(row));
  }
}

// ---- Bookmarks and quick-list entries ----

void GetBookmarkNotes(const QString& Oid, QString& Notes) {
  Notes.clear();
  qint64 oid = 0;
  TQuery query;
  if (ParseOid(Oid, oid) && dm.OpenQuery(query, QStringLiteral("SELECT notes FROM ftBookmark WHERE oid = ?"), {oid}))
    Notes = query.AsText(0);
}

void GetPersonBookmarkNotes(const QString& PersonId, QString& Notes) {
  QString oid;
  GetPersonBookmark(PersonId, oid, Notes);
}

void GetPersonBookmark(const QString& PersonId, QString& Oid, QString& Notes) {
  Oid.clear();
  Notes.clear();
  TQuery query;
  if (dm.OpenQuery(query, QStringLiteral("SELECT oid, notes FROM ftBookmark WHERE person_id = ?") + BookmarkFilter,
                   {PersonId}) &&
      !query.Eof()) {
    Oid = query.AsText(0);
    Notes = query.AsText(1);
  }
}

bool SavePersonBookmark(const QString& PersonId, const QString& Notes) {
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT person_id FROM ftBookmark WHERE person_id = ?") + BookmarkFilter,
                    {PersonId}))
    return false;
  const bool exists = !query.Eof();
  query.Close();
  if (exists)
    return dm.UpdateRecords(Bookmarks, {QStringLiteral("notes")}, {Notes},
                            QStringLiteral("person_id = ?") + BookmarkFilter, {PersonId}) > 0;
  // A person with a quick-list entry has a row already: the insert fails on the unique person id.
  return dm.InsertRecord(Bookmarks,
                         {QStringLiteral("person_id"), QStringLiteral("notes"), QStringLiteral("display_order"),
                          QStringLiteral("b_type")},
                         {PersonId, Notes, NewRowOrder, 0}) == 1;
}

bool SetBookmarkNotes(const QString& Oid, const QString& Notes) {
  qint64 oid = 0;
  return ParseOid(Oid, oid) &&
         dm.UpdateRecords(Bookmarks, {QStringLiteral("notes")}, {Notes}, QStringLiteral("oid = ?"), {oid}) > 0;
}

bool SetBookmarkOrder(const QString& Oid, int Order) {
  qint64 oid = 0;
  // A placed row never takes the new-row order: from it on, the orders are one higher.
  const int stored = Order >= NewRowOrder ? Order + 1 : Order;
  return ParseOid(Oid, oid) &&
         dm.UpdateRecords(Bookmarks, {QStringLiteral("display_order")}, {stored}, QStringLiteral("oid = ?"), {oid}) > 0;
}

bool DeleteBookmark(const QString& Oid) {
  qint64 oid = 0;
  return ParseOid(Oid, oid) && dm.DeleteRecords(Bookmarks, QStringLiteral("oid = ?"), {oid}) > 0;
}

bool DeletePersonBookmark(const QString& PersonId) {
  if (TrimText(PersonId).isEmpty()) return false;
  return dm.DeleteRecords(Bookmarks, QStringLiteral("person_id = ?") + BookmarkFilter, {PersonId}) > 0;
}

bool AddSpeedEntry(const QString& PersonId, const QString& Notes) {
  return dm.InsertRecord(Bookmarks,
                         {QStringLiteral("person_id"), QStringLiteral("notes"), QStringLiteral("display_order"),
                          QStringLiteral("b_type")},
                         {PersonId, Notes, NewRowOrder, 1}) == 1;
}

bool DeleteSpeedEntry(const QString& Oid) { return DeleteBookmark(Oid); }

// ---- Recent entries ----

bool ListEntriesSince(const QDate& Since, QList<TPersonChange>& List) {
  return ReadPersonChanges(QStringLiteral("Date_Created"), QStringLiteral("User_Created"),
                           QStringLiteral("WHERE p.Date_Created >= ?"), {SqlDateValue(DateTimeFromQDate(Since))}, List);
}

bool ListModificationsSince(const QDate& Since, QList<TPersonChange>& List) {
  const QVariant since = SqlDateValue(DateTimeFromQDate(Since));
  return ReadPersonChanges(QStringLiteral("Date_Modified"), QStringLiteral("User_Modified"),
                           QStringLiteral("WHERE (p.Date_Created < ? OR p.Date_Created IS NULL) AND p.Date_Modified >= ?"),
                           {since, since}, List);
}

// ---- Person picker list ----

void ListPersonFullNames(QStringList& Names, QStringList& Ids, const QString& Gender) {
  Names.clear();
  Ids.clear();
  const bool byGender = !TrimText(Gender).isEmpty();
  // A missing father or grandfather leaves its blank behind; only the outer blanks go.
  const QString sql =
      QStringLiteral("SELECT ftPerson.person_id, trim(ifnull(ftPerson.Person_Name, '') || ' ' || "
                     "ifnull(ftPerson_1.Person_Name, '') || ' ' || ifnull(ftPerson_2.Person_Name, '') || ' ' || "
                     "ifnull(ftPerson.Last_Name, '') || ' ' || ifnull(ftPerson.Family_Name, '')) AS Full_Name "
                     "FROM (ftPerson LEFT JOIN ftPerson AS ftPerson_1 ON ftPerson.Father_Id = ftPerson_1.Person_Id) "
                     "LEFT JOIN ftPerson AS ftPerson_2 ON ftPerson_1.Father_Id = ftPerson_2.Person_Id") +
      (byGender ? QStringLiteral(" WHERE NormalizedGender(ftPerson.gender) = ?") : QString()) +
      QStringLiteral(" ORDER BY ftPerson.Person_Name, ftPerson_1.Person_Name");
  TQuery query;
  if (!dm.OpenQuery(query, sql, byGender ? TSqlParams{NormalizedGender(Gender)} : TSqlParams())) return;
  for (; !query.Eof(); query.Next()) {
    Ids.append(query.AsText(0));
    Names.append(query.AsText(1));
  }
}

// ---- Cached relation names ----

namespace {

// Rewrites name_1 and name_2 of the relation rows that `select` gives (oid, person_id_1,
// person_id_2), in one transaction.
void RefreshNamesOf(const QString& select) {
  struct TRow {
    qint64 oid;
    QString id1, id2;
  };
  QList<TRow> rows;
  {
    TQuery query;
    if (!dm.OpenQuery(query, select)) return;
    for (; !query.Eof(); query.Next())
      rows.append({query.Statement().ColumnInt64(0), query.AsText(1), query.AsText(2)});
  }
  TTransaction transaction(dm);
  for (const TRow& row : rows)
    dm.UpdateRecords(QStringLiteral("ftRelation"), {QStringLiteral("name_1"), QStringLiteral("name_2")},
                     {GetLineageName(row.id1), GetLineageName(row.id2)}, QStringLiteral("oid = ?"), {row.oid});
  transaction.Commit();
}

}  // namespace

void RefreshRelationNames() {
  RefreshNamesOf(QStringLiteral("SELECT oid, person_id_1, person_id_2 FROM ftRelation"));
}

void RefreshMilkRelationNames() {
  RefreshNamesOf(QStringLiteral("SELECT oid, person_id_1, person_id_2 FROM ftRelation WHERE relation_type > 0"));
}

void RefreshPersonRelationNames(const QString& PersonId) {
  const QString name = GetLineageName(PersonId);
  if (name.isEmpty()) return;
  dm.UpdateRecords(QStringLiteral("ftRelation"), {QStringLiteral("name_1")}, {name}, QStringLiteral("person_id_1 = ?"),
                   {PersonId});
  dm.UpdateRecords(QStringLiteral("ftRelation"), {QStringLiteral("name_2")}, {name}, QStringLiteral("person_id_2 = ?"),
                   {PersonId});
}

// ---- Person cache ----

TPersonCache PersonCache;

QString PersonIdKey(const QString& id) {
  bool lower = false;
  for (const QChar c : id) {
    if (c.unicode() >= 0x80) return UpperCaseText(id);
    lower = lower || (c >= u'a' && c <= u'z');
  }
  if (!lower) return id;
  QString key = id;
  for (QChar& c : key)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 0x20);
  return key;
}

namespace {

QString IdKey(const QString& id) { return PersonIdKey(id); }

}  // namespace

bool TPersonCache::Load() {
  Clear();
  TQuery query;
  dm.OpenQueryVerbose(query, QStringLiteral("SELECT Person_Id, Father_Id, Mother_Id, Gender FROM ftPerson ORDER BY oid"));
  if (!query.IsOpen()) return false;
  std::vector<TCachedPerson> rows;  // a vector: growing moves the records, never copies them
  for (; !query.Eof(); query.Next())
    rows.push_back({query.AsText(0), query.AsText(1), query.AsText(2), query.AsText(3)});
  if (query.HasError()) return false;
  // Children of one father stand together, in the order of their rows.
  QList<QString> fatherKeys(qsizetype(rows.size()));
  QList<int> order(qsizetype(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    fatherKeys[i] = IdKey(rows[i].father_id);
    order[i] = int(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return fatherKeys.at(a) < fatherKeys.at(b); });
  FPersons.reserve(qsizetype(rows.size()));
  FById.reserve(qsizetype(rows.size()));
  QList<QString> motherKeys;
  motherKeys.reserve(qsizetype(rows.size()));
  for (const int i : order) {
    const int index = int(FPersons.size());
    FById.insert(IdKey(rows[i].person_id), index);
    TRange& range = FByFather[fatherKeys.at(i)];
    if (range.Count++ == 0) range.First = index;
    motherKeys.append(IdKey(rows[i].mother_id));
    FPersons.append(std::move(rows[i]));
  }
  // The same for mothers, through a list of the rows in mother order.
  FMotherOrder.resize(FPersons.size());
  for (qsizetype k = 0; k < FPersons.size(); ++k) FMotherOrder[k] = int(k);
  std::stable_sort(FMotherOrder.begin(), FMotherOrder.end(),
                   [&](int a, int b) { return motherKeys.at(a) < motherKeys.at(b); });
  for (qsizetype k = 0; k < FMotherOrder.size(); ++k) {
    TRange& range = FByMother[motherKeys.at(FMotherOrder.at(k))];
    if (range.Count++ == 0) range.First = int(k);
  }
  return true;
}

void TPersonCache::Clear() {
  FPersons.clear();
  FById.clear();
  FByFather.clear();
  FByMother.clear();
  FMotherOrder.clear();
  FVisited.clear();
}

int TPersonCache::IndexOf(const QString& PersonId) const { return FById.value(IdKey(PersonId), -1); }

QString TPersonCache::GenderOf(const QString& PersonId) const {
  const int index = IndexOf(PersonId);
  return index < 0 ? QString() : FPersons.at(index).gender;
}

QList<int> TPersonCache::ChildrenOfFather(const QString& FatherId) const {
  const TRange range = FByFather.value(IdKey(FatherId));
  QList<int> children(range.Count);
  for (int k = 0; k < range.Count; ++k) children[k] = range.First + k;
  return children;
}

QList<int> TPersonCache::ChildrenOfMother(const QString& MotherId) const {
  const TRange range = FByMother.value(IdKey(MotherId));
  return FMotherOrder.mid(range.First, range.Count);
}

bool TPersonCache::Visit(const QString& PersonId) {
  const QString key = IdKey(PersonId);
  if (FVisited.contains(key)) return false;
  FVisited.insert(key);
  return true;
}

bool TPersonCache::IsVisited(const QString& PersonId) const { return FVisited.contains(IdKey(PersonId)); }

void ClearPersonCache() { PersonCache.Clear(); }

void LoadPersonCache() { PersonCache.Load(); }
