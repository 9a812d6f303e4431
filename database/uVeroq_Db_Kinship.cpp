// Kinship queries (see uVeroq_Db_Kinship.h).
#include "database/uVeroq_Db_Kinship.h"

#include "database/dmADO.h"
#include "database/uSQL.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"

#include <QHash>
#include <QSet>

namespace {

const QString NoPerson = QStringLiteral("0");

// "0", "-1" and blank ids stand for nobody.
bool IsNobody(const QString& id) {
  const QString t = TrimText(id);
  return t.isEmpty() || t == NoPerson || t == QLatin1String("-1");
}

// The first column of a single-row query, or empty.
QString FirstText(const QString& sql, const QString& id) {
  TQuery query;
  dm.OpenQuery(query, sql, {id});
  return query.AsText(0);
}

int FirstCount(const QString& sql, const TSqlParams& params) {
  TQuery query;
  dm.OpenQuery(query, sql, params);
  return query.AsInteger(0);
}

// Appends column `column` of every row of a query; verbose opens show the error box.
void AppendColumn(const QString& sql, const TSqlParams& params, int column, QStringList& list, bool verbose) {
  TQuery query;
  if (verbose)
    dm.OpenQueryVerbose(query, sql, params);
  else
    dm.OpenQuery(query, sql, params);
  for (; !query.Eof(); query.Next()) list.append(query.AsText(column));
}

// A person's father and mother as kinship sees them: each with the is_section flag of its row,
// so that a section (a place in the tree) is told from a parent without a second read. Bind the
// person id.
const QString ParentsWithSectionsSql = QStringLiteral(
    "SELECT p.Father_Id, p.Mother_Id, ifnull(f.is_section, 0), ifnull(m.is_section, 0) FROM ftPerson p "
    "LEFT JOIN ftPerson f ON f.Person_Id = p.Father_Id LEFT JOIN ftPerson m ON m.Person_Id = p.Mother_Id ");

// The person a section stands under: Father_Id is followed up through sections to the first row
// that is not one. Empty when the line ends at nobody, the global parent or a top-level section, or
// turns in a circle.
QString PersonAboveSection(const QString& SectionId) {
  QSet<QString> seen;
  QString id = TrimText(SectionId);
  while (!seen.contains(SqlNoCaseKey(id))) {
    seen.insert(SqlNoCaseKey(id));
    TQuery query;
    if (!dm.OpenQuery(query,
                      QStringLiteral("SELECT p.Father_Id, ifnull(f.is_section, 0) FROM ftPerson p "
                                     "LEFT JOIN ftPerson f ON f.Person_Id = p.Father_Id WHERE p.Person_Id = ?"),
                      {id}) ||
        query.Eof())
      return QString();
    const QString father = TrimText(query.AsText(0));
    if (IsNobody(father) || IsGlobalParentId(father)) return QString();
    if (query.AsInteger(1) == 0) return father;
    id = father;
  }
  return QString();
}

// The parent id, trimmed, when it names a real parent; empty for nobody ("0", "-1", blank) and the
// global parent. A section is a step of the line of the person it stands under: kinship passes
// through it to him; a top-level section is no parent.
QString KinParent(const QString& ParentId, bool IsSection) {
  if (IsNobody(ParentId) || IsGlobalParentId(ParentId)) return QString();
  return IsSection ? PersonAboveSection(ParentId) : TrimText(ParentId);
}

// KinParent of a parent id read without its row: one look-up of the section flag.
QString KinParentOf(const QString& ParentId) {
  if (IsNobody(ParentId) || IsGlobalParentId(ParentId)) return QString();
  TQuery query;
  dm.OpenQuery(query, QStringLiteral("SELECT is_section FROM ftPerson WHERE Person_Id = ?"), {ParentId});
  const bool section = query.AsInteger(0) != 0;
  query.Close();
  return KinParent(ParentId, section);
}

// A parent id with the section flag of its row, as ParentsWithSectionsSql reads them; resolved by
// KinParent once the statement that read it is done.
struct TRawParent {
  QString Id;
  bool IsSection = false;
};

// The person's real father and mother (KinParent); both empty without a row.
TParent KinParents(const QString& PersonId) {
  TRawParent father, mother;
  {
    TQuery query;
    if (!dm.OpenQuery(query, ParentsWithSectionsSql + QStringLiteral("WHERE p.Person_Id = ?"), {PersonId}) ||
        query.Eof())
      return {};
    father = {query.AsText(0), query.AsInteger(2) != 0};
    mother = {query.AsText(1), query.AsInteger(3) != 0};
  }
  return {KinParent(father.Id, father.IsSection), KinParent(mother.Id, mother.IsSection)};
}

}  // namespace

// ---- Ids ----

bool SamePersonId(const QString& Id1, const QString& Id2) { return Id1.compare(Id2, Qt::CaseInsensitive) == 0; }

bool IsGlobalParentId(const QString& PersonId) {
  return !TrimText(PersonId).isEmpty() && SamePersonId(PersonId, GetGlobalParentId());
}

bool IsAncestorOrSelf(const QString& AncestorId, const QString& PersonId) {
  if (IsNobody(AncestorId) || IsNobody(PersonId)) return false;
  QSet<QString> seen = {UpperCaseText(PersonId)};
  QStringList generation = {PersonId};
  while (!generation.isEmpty()) {
    QStringList parents;
    for (const QString& id : generation) {
      if (SamePersonId(id, AncestorId)) return true;
      TQuery query;
      if (!dm.OpenQuery(query, QStringLiteral("SELECT Father_Id, Mother_Id FROM ftPerson WHERE Person_Id = ?"), {id}) ||
          query.Eof())
        continue;
      for (int column = 0; column < 2; ++column) {
        const QString parent = query.AsText(column);
        if (!IsNobody(parent) && !seen.contains(UpperCaseText(parent))) {
          seen.insert(UpperCaseText(parent));
          parents.append(parent);
        }
      }
    }
    generation = parents;
  }
  return false;
}

// ---- Parents and gender ----

QString GetFatherId(const QString& PersonId) {
  return FirstText(QStringLiteral("SELECT Father_Id FROM ftPerson WHERE Person_Id = ?"), PersonId);
}

QString GetMotherId(const QString& PersonId) {
  return FirstText(QStringLiteral("SELECT Mother_Id FROM ftPerson WHERE Person_Id = ?"), PersonId);
}

void ReadParents(const QString& PersonId, TParent& Parents) {
  TQuery query;
  if (!dm.OpenQueryVerbose(query, QStringLiteral("SELECT Father_Id, Mother_Id FROM ftPerson WHERE Person_Id = ?"),
                           {PersonId}))
    return;
  Parents.father_id = query.AsText(0);
  Parents.mother_id = query.AsText(1);
}

QString GetGender(const QString& PersonId) {
  if (PersonId == NoPerson) return QStringLiteral("m");
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT Gender FROM ftPerson WHERE Person_Id = ?"), {PersonId}) ||
      query.Eof())
    return QString();
  return NormalizedGender(query.AsText(0));
}

// ---- Children ----

int CountChildren(const QString& PersonId) {
  return FirstCount(
      QStringLiteral("SELECT Count(Person_Id) AS iCount FROM ftPerson WHERE Father_Id = ?1 OR Mother_Id = ?1"),
      {PersonId});
}

int CountChildrenOfFather(const QString& PersonId) {
  return FirstCount(QStringLiteral("SELECT Count(*) AS CountId FROM ftPerson WHERE Father_Id = ?"), {PersonId});
}

int CountChildrenOfMother(const QString& PersonId) {
  return FirstCount(QStringLiteral("SELECT Count(*) AS CountId FROM ftPerson WHERE Mother_Id = ?"), {PersonId});
}

int CountChildrenOfCouple(const QString& FatherId, const QString& MotherId) {
  return FirstCount(
      QStringLiteral("SELECT Count(Person_Id) AS CountId FROM ftPerson WHERE Father_Id = ? AND Mother_Id = ?"),
      {FatherId, MotherId});
}

int CountChildrenWithOtherMother(const QString& PersonId) {
  return FirstCount(QStringLiteral("SELECT Count(Person_Id) AS ChildrenCount FROM ftPerson "
                                   "WHERE (Father_Id = ?1 AND Mother_Id <> ?1) AND (Mother_Id <> '0') "
                                   "AND NOT (Mother_Id IS NULL)"),
                    {PersonId});
}

int CountChildrenWithOtherFather(const QString& PersonId) {
  return FirstCount(QStringLiteral("SELECT Count(Person_Id) AS ChildrenCount FROM ftPerson "
                                   "WHERE (Mother_Id = ?1 AND Father_Id <> ?1) AND (Father_Id <> '0') "
                                   "AND NOT (Father_Id IS NULL)"),
                    {PersonId});
}

void GetChildNames(const QString& PersonId, QStringList& List) {
  AppendColumn(QStringLiteral("SELECT Person_Name FROM ftPerson WHERE Father_Id = ?1 OR Mother_Id = ?1 "
                              "ORDER BY Display_Order, rowid"),
               {PersonId}, 0, List, false);
}

namespace {

const QString ChildrenOfFatherSql =
    QStringLiteral("SELECT Person_Id FROM ftPerson WHERE Father_Id = ? ORDER BY Order_By_Father, rowid");
const QString ChildrenOfMotherSql =
    QStringLiteral("SELECT Person_Id FROM ftPerson WHERE Mother_Id = ? ORDER BY Order_By_Mother, rowid");
// A stretch of the children on one side (?1 the parent, ?2 how many), ties in birth order in the order
// the children were entered (their row ids): from the first child, after a child with a birth order
// (?3, ?4 its order and row id), or after one without (?3 its row id). The index on (parent, birth
// order) serves each stretch directly; a file without it sorts the family for every stretch.
QString ChildPlacesSql(bool FatherSide, const char* After) {
  return QStringLiteral("SELECT rowid, %2 FROM ftPerson WHERE %1 = ?1%3 ORDER BY %2, rowid LIMIT ?2")
      .arg(FatherSide ? QLatin1String("Father_Id") : QLatin1String("Mother_Id"),
           FatherSide ? QLatin1String("Order_By_Father") : QLatin1String("Order_By_Mother"), QLatin1String(After));
}

bool IsFatherSide(const QString& PersonId) { return GetGender(PersonId) == QLatin1String("m"); }

const QString& ChildrenSqlFor(const QString& PersonId) {
  return IsFatherSide(PersonId) ? ChildrenOfFatherSql : ChildrenOfMotherSql;
}

}  // namespace

void GetChildIds(const QString& PersonId, TSet& Table) { dm.QueryToTable(ChildrenSqlFor(PersonId), Table, {PersonId}); }

void GetChildPlaces(const QString& PersonId, qsizetype Count, const std::optional<TChildPlace>& After,
                    QList<TChildPlace>& Places) {
  Places.clear();
  const bool fatherSide = IsFatherSide(PersonId);
  TSqlParams params = {PersonId, Count};
  QString sql;
  if (!After) {
    sql = ChildPlacesSql(fatherSide, "");
  } else if (After->order.isNull()) {
    sql = ChildPlacesSql(fatherSide, fatherSide ? " AND (Order_By_Father IS NOT NULL OR rowid > ?3)"
                                                : " AND (Order_By_Mother IS NOT NULL OR rowid > ?3)");
    params << After->row_id;
  } else {
    sql = ChildPlacesSql(fatherSide, fatherSide ? " AND (Order_By_Father, rowid) > (?3, ?4)"
                                                : " AND (Order_By_Mother, rowid) > (?3, ?4)");
    params << After->order << After->row_id;
  }
  TQuery query;
  if (Count <= 0 || !dm.OpenQueryVerbose(query, sql, params)) return;
  for (; !query.Eof(); query.Next()) Places.append({query.Statement().ColumnValue(1), query.AsInt64(0)});
}

void GetChildRowsById(const QList<qint64>& RowIds, QList<TChildOfPerson>& Rows) {
  Rows = QList<TChildOfPerson>(RowIds.size());
  if (RowIds.isEmpty()) return;
  QString marks = QStringLiteral("?");
  TSqlParams params = {RowIds.first()};
  for (qsizetype i = 1; i < RowIds.size(); ++i) {
    marks += QStringLiteral(",?");
    params.append(RowIds.at(i));
  }
  TQuery query;
  if (!dm.OpenQueryVerbose(query,
                           QStringLiteral("SELECT rowid, Person_Id, Person_Name, Father_Id, Mother_Id FROM ftPerson "
                                          "WHERE rowid IN (") +
                               marks + QLatin1Char(')'),
                           params))
    return;
  QHash<qint64, qsizetype> placeOf;
  placeOf.reserve(RowIds.size());
  for (qsizetype i = 0; i < RowIds.size(); ++i) placeOf.insert(RowIds.at(i), i);
  for (; !query.Eof(); query.Next()) {
    const qsizetype place = placeOf.value(query.AsInt64(0), -1);
    if (place >= 0) Rows[place] = {query.AsText(1), query.AsText(2), query.AsText(3), query.AsText(4)};
  }
}

void GetChildIdArray(const QString& PersonId, QStringList& Ids) {
  Ids.clear();
  AppendColumn(ChildrenSqlFor(PersonId), {PersonId}, 0, Ids, false);
}

void GetChildrenOfMother(const QString& MotherId, TSet& Table) {
  dm.QueryToTable(ChildrenOfMotherSql, Table, {MotherId});
}

void GetChildrenWithoutMother(const QString& FatherId, TSet& Table) {
  dm.QueryToTable(
      QStringLiteral("SELECT Person_Id FROM ftPerson WHERE Father_Id = ? AND (Mother_Id = '0' OR Mother_Id = ?)"),
      Table, {FatherId, GetGlobalParentId()});
}

void GetChildrenWithoutFather(const QString& MotherId, TSet& Table) {
  dm.QueryToTable(
      QStringLiteral("SELECT Person_Id FROM ftPerson WHERE Mother_Id = ? AND (Father_Id = '0' OR Father_Id = ?)"),
      Table, {MotherId, GetGlobalParentId()});
}

// ---- Siblings and descendants ----

void GetSiblingNames(const QString& PersonId, QStringList& List) {
  const TParent parents = KinParents(PersonId);
  const QString& father = parents.father_id;
  const QString& mother = parents.mother_id;
  QString condition;
  TSqlParams params;
  if (father.isEmpty() && mother.isEmpty()) return;
  if (!father.isEmpty() && !mother.isEmpty()) {
    condition = QStringLiteral("(Father_Id = ? AND Mother_Id = ?)");
    params = {father, mother};
  } else if (!father.isEmpty()) {
    condition = QStringLiteral("Father_Id = ?");
    params = {father};
  } else {
    condition = QStringLiteral("Mother_Id = ?");
    params = {mother};
  }
  params.append(PersonId);
  AppendColumn(QStringLiteral("SELECT Person_Name FROM ftPerson WHERE ") + condition +
                   QStringLiteral(" AND Person_Id <> ? ORDER BY Display_Order, rowid"),
               params, 0, List, true);
}

namespace {

// The children of the person's known parent on one side whose other parent is another or none
// (Column 0 the id, column 1 the name); nothing when either parent of the person is not known, as
// GetSiblingNames lists all that parent's children then. Verbose.
void HalfSiblings(const QString& PersonId, bool FatherSide, QStringList& Ids, QStringList& Names) {
  const TParent parents = KinParents(PersonId);
  const QString& parent = FatherSide ? parents.father_id : parents.mother_id;
  const QString& other = FatherSide ? parents.mother_id : parents.father_id;
  if (parent.isEmpty() || other.isEmpty()) return;
  TQuery query;
  dm.OpenQueryVerbose(query,
                      FatherSide ? QStringLiteral("SELECT Person_Id, Person_Name FROM ftPerson WHERE Father_Id = ? AND "
                                                  "(Mother_Id <> ? OR Mother_Id IS NULL) AND Person_Id <> ? "
                                                  "ORDER BY Order_By_Father, rowid")
                                 : QStringLiteral("SELECT Person_Id, Person_Name FROM ftPerson WHERE Mother_Id = ? AND "
                                                  "(Father_Id <> ? OR Father_Id IS NULL) AND Person_Id <> ? "
                                                  "ORDER BY Order_By_Mother, rowid"),
                      {parent, other, PersonId});
  for (; !query.Eof(); query.Next()) {
    Ids.append(query.AsText(0));
    Names.append(query.AsText(1));
  }
}

}  // namespace

void GetPaternalHalfSiblingNames(const QString& PersonId, QStringList& List) {
  QStringList ids;
  HalfSiblings(PersonId, true, ids, List);
}

void GetMaternalHalfSiblingNames(const QString& PersonId, QStringList& List) {
  QStringList ids, names;
  HalfSiblings(PersonId, false, ids, names);
  for (const QString& id : ids) List.append(GetLineageName(id));
}

void GetDescendantIds(const QString& PersonId, QStringList& List) {
  // Depth first without recursion, so neither a deep line nor a cycle can exhaust the stack; an id
  // met again (only a cycle does that) is not followed twice.
  QSet<QString> seen = {UpperCaseText(PersonId)};
  QStringList stack = {PersonId};
  QStringList children;
  // A section under the person is a step of his line: its children are listed, not the section.
  const QString sql = QStringLiteral(
      "SELECT Person_Id, ifnull(Is_Section, 0) FROM ftPerson WHERE Father_Id = ? ORDER BY Order_By_Father, rowid");
  QList<bool> sections;
  QList<bool> unlisted = {true};
  while (!stack.isEmpty()) {
    const QString id = stack.takeLast();
    if (!unlisted.takeLast()) List.append(id);
    children.clear();
    sections.clear();
    TQuery query;
    dm.OpenQuery(query, sql, {id});
    for (; !query.Eof(); query.Next()) {
      children.append(query.AsText(0));
      sections.append(query.AsInteger(1) != 0);
    }
    query.Close();
    for (qsizetype c = children.size() - 1; c >= 0; --c) {
      const QString key = UpperCaseText(children.at(c));
      if (seen.contains(key)) continue;
      seen.insert(key);
      stack.append(children.at(c));
      unlisted.append(sections.at(c));
    }
  }
}

void CountDescendants(const QString& PersonId, bool IncludeFemaleLines, int& Total, int& Females, int& Males) {
  // Depth first without recursion over the cache's indexes; the visited ids make each person count
  // once, and the person himself is never his own descendant, even in a cycle.
  PersonCache.Visit(PersonId);
  QStringList stack = {PersonId};
  QStringList children;
  auto add = [&](int index) {
    const TCachedPerson& child = PersonCache.At(index);
    if (!PersonCache.Visit(child.person_id)) return;
    children.append(child.person_id);
    if (child.is_section) return;  // a step of the line, not a descendant; its children count
    ++Total;
    if (IsMaleGender(child.gender))
      ++Males;
    else if (IsFemaleGender(child.gender))
      ++Females;
  };
  while (!stack.isEmpty()) {
    const QString id = stack.takeLast();
    children.clear();
    for (int index : PersonCache.ChildrenOfFather(id)) add(index);
    if (IncludeFemaleLines && IsFemaleGender(PersonCache.GenderOf(id)))
      for (int index : PersonCache.ChildrenOfMother(id)) add(index);
    for (auto child = children.crbegin(); child != children.crend(); ++child) stack.append(*child);
  }
}

int CountAllDescendants(const QString& PersonId) {
  if (PersonCache.IsEmpty()) LoadPersonCache();
  PersonCache.ClearVisited();
  int total = 0, females = 0, males = 0;
  CountDescendants(PersonId, true, total, females, males);
  return total;
}

// ---- Same-parent tests ----

bool HaveCommonParent(const QString& PersonId1, const QString& PersonId2) {
  QList<TRawParent> raw;  // father, mother of the first row, then of the second
  {
    TQuery query;
    if (!dm.OpenQuery(query, ParentsWithSectionsSql + QStringLiteral("WHERE p.Person_Id = ? OR p.Person_Id = ?"),
                      {PersonId1, PersonId2}))
      return false;
    for (int row = 0; row < 2 && !query.Eof(); ++row, query.Next())
      raw << TRawParent{query.AsText(0), query.AsInteger(2) != 0} << TRawParent{query.AsText(1), query.AsInteger(3) != 0};
  }
  if (raw.isEmpty()) return false;
  const QString f1 = KinParent(raw.at(0).Id, raw.at(0).IsSection);
  const QString m1 = KinParent(raw.at(1).Id, raw.at(1).IsSection);
  if (f1.isEmpty() && m1.isEmpty()) return false;
  QString f2 = f1, m2 = m1;  // one row only: compared with itself
  if (raw.size() > 2) {
    f2 = KinParent(raw.at(2).Id, raw.at(2).IsSection);
    m2 = KinParent(raw.at(3).Id, raw.at(3).IsSection);
  }
  return (!f1.isEmpty() && SamePersonId(f1, f2)) || (!m1.isEmpty() && SamePersonId(m1, m2));
}

bool HaveSameFather(const QString& PersonId1, const QString& PersonId2) {
  const QString f1 = KinParentOf(GetFatherId(PersonId1));
  return !f1.isEmpty() && SamePersonId(f1, KinParentOf(GetFatherId(PersonId2)));
}

bool HaveSameMother(const QString& PersonId1, const QString& PersonId2) {
  const QString m1 = KinParentOf(GetMotherId(PersonId1));
  return !m1.isEmpty() && SamePersonId(m1, KinParentOf(GetMotherId(PersonId2)));
}

// ---- Blood relations ----

QStringList KnownParentsOf(const QStringList& Generation) {
  QList<TRawParent> raw;
  ForEachIdRun(Generation, ParentsWithSectionsSql + QStringLiteral("WHERE p.Person_Id IN (%1)"), [&](const TQuery& q) {
    raw << TRawParent{q.AsText(0), q.AsInteger(2) != 0} << TRawParent{q.AsText(1), q.AsInteger(3) != 0};
  });
  QStringList parents;
  for (const TRawParent& parent : raw)
    if (const QString id = KinParent(parent.Id, parent.IsSection); !id.isEmpty()) parents.append(id);
  return parents;
}

namespace {

// Every real ancestor of the person, keyed by SqlNoCaseKey, with the number of generations up to
// him on the shortest line. A few statements a generation; each ancestor is read once, so a
// parent cycle ends the walk.
QHash<QString, int> KinAncestors(const QString& PersonId) {
  QHash<QString, int> ancestors;
  const QString self = SqlNoCaseKey(TrimText(PersonId));
  QStringList generation = {TrimText(PersonId)};
  for (int depth = 1; !generation.isEmpty(); ++depth) {
    QStringList parents;
    for (const QString& parent : KnownParentsOf(generation)) {
      const QString key = SqlNoCaseKey(parent);
      if (parent.isEmpty() || key == self || ancestors.contains(key)) continue;
      ancestors.insert(key, depth);
      parents.append(parent);
    }
    generation = parents;
  }
  return ancestors;
}

// The person's real parents as keys of KinAncestors.
QStringList ParentKeys(const QHash<QString, int>& Ancestors) {
  QStringList keys;
  for (auto it = Ancestors.cbegin(); it != Ancestors.cend(); ++it)
    if (it.value() == 1) keys.append(it.key());
  return keys;
}

// True when a parent of the first person is a grandparent or a farther ancestor of the second:
// the first is then a brother or sister of one of the second's ancestors.
bool SiblingOfAnAncestor(const QHash<QString, int>& First, const QHash<QString, int>& Second) {
  for (const QString& parent : ParentKeys(First))
    if (Second.value(parent, 0) >= 2) return true;
  return false;
}

}  // namespace

bool IsSectionRow(const QString& PersonId) {
  TQuery query;
  return dm.OpenQuery(query, QStringLiteral("SELECT ifnull(is_section, 0) FROM ftPerson WHERE Person_Id = ?"),
                      {PersonId}) &&
         query.AsInteger(0) != 0;
}

TKinFacts BloodFacts(const QString& PersonId1, const QString& PersonId2) {
  TKinFacts facts;
  if (IsNobody(PersonId1) || IsNobody(PersonId2) || IsSectionRow(PersonId1) || IsSectionRow(PersonId2)) return facts;
  if (SamePersonId(TrimText(PersonId1), TrimText(PersonId2))) {
    facts.SamePerson = true;
    return facts;
  }
  const QHash<QString, int> up1 = KinAncestors(PersonId1);
  const QHash<QString, int> up2 = KinAncestors(PersonId2);
  facts.Up = up1.value(SqlNoCaseKey(TrimText(PersonId2)), 0);
  facts.Down = up2.value(SqlNoCaseKey(TrimText(PersonId1)), 0);
  for (const QString& parent : ParentKeys(up1))
    if (up2.value(parent, 0) == 1) facts.SharedParent = true;
  facts.SiblingOfAncestor = SiblingOfAnAncestor(up1, up2) || SiblingOfAnAncestor(up2, up1);
  return facts;
}

TBloodRelation BloodRelation(const QString& PersonId1, const QString& PersonId2) {
  const TKinFacts facts = BloodFacts(PersonId1, PersonId2);
  if (facts.SamePerson) return TBloodRelation::None;
  switch (MarriageBarOf(facts)) {
    case TKinBar::ParentChild: return TBloodRelation::ParentChild;
    case TKinBar::AncestorDescendant: return TBloodRelation::AncestorDescendant;
    case TKinBar::UncleAunt: return TBloodRelation::UncleAunt;
    default: return TBloodRelation::None;
  }
}

// ---- Close kin ----

TKinBar MarriageBarOf(const TKinFacts& Facts) {
  if (Facts.SamePerson) return TKinBar::SamePerson;
  // Generations between the two on the shorter line (a parent cycle may give both directions).
  const int depth = Facts.Up == 0 ? Facts.Down : Facts.Down == 0 ? Facts.Up : qMin(Facts.Up, Facts.Down);
  if (depth == 1) return TKinBar::ParentChild;
  if (depth > 1) return TKinBar::AncestorDescendant;
  if (Facts.SharedParent) return TKinBar::Siblings;
  if (Facts.SiblingOfAncestor) return TKinBar::UncleAunt;
  if (Facts.MilkMother) return TKinBar::MilkMother;
  if (Facts.MilkSiblings) return TKinBar::MilkSiblings;
  return TKinBar::None;
}
