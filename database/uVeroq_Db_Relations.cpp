// Marriages and milk relations (see uVeroq_Db_Relations.h). Every statement names its relation
// type, and every value is bound, so the statements are prepared once and taken from the data
// module's cache afterwards; the person_id_1 and person_id_2 indexes keep each call independent of
// the size of the tree.
#include "database/uVeroq_Db_Relations.h"

#include "database/dmADO.h"
#include "database/uSQL.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

namespace {

// The table name used by the DeleteRecords, InsertRecord and UpdateRecords calls here.
const QString RelationTable = QStringLiteral("ftRelation");

// A row of the type joining the two persons in either direction: bind (type, a, b, b, a).
const QString JoinsBothWays = QStringLiteral(
    "relation_type = ? AND ((person_id_1 = ? AND person_id_2 = ?) OR (person_id_1 = ? AND person_id_2 = ?))");

// Binds the pair twice in swapped order, so the order of the two ids never matters.
bool RelationJoins(int type, const QString& id1, const QString& id2) {
  return dm.HasRows(QStringLiteral("SELECT oid FROM ftRelation WHERE ") + JoinsBothWays, {type, id1, id2, id2, id1});
}

bool DeleteJoining(int type, const QString& id1, const QString& id2) {
  // Counts as success whenever the statement ran, including when no row matched; only a negative
  // result fails.
  return dm.DeleteRecords(RelationTable, JoinsBothWays, {type, id1, id2, id2, id1}) >= 0;
}

// The person's rows of one type as (person_id_1, person_id_2), column 0 turned into the other
// person's id.
void OtherPersonTable(const QString& personId, int type, const QString& order, TSet& table) {
  table = dm.QueryToTable(QStringLiteral("SELECT person_id_1, person_id_2 FROM ftRelation WHERE (person_id_1 = ? OR "
                                         "person_id_2 = ?) AND relation_type = ?") +
                              order,
                          {personId, personId, type});
  // Data rows start at index 1. Only column 0 is rewritten. For person P, row (P, X) becomes (X,
  // X) and row (X, P) stays as is, so column 0 always holds the other person.
  for (qsizetype row = 1; row < table.size(); ++row)
    if (SameText(table[row].at(0), personId)) table[row][0] = table[row].at(1);
}

// The other person of a row that holds PersonId on one side.
QString OtherPerson(const QString& personId, const QString& id1, const QString& id2) {
  // Compared without case. When both sides equal PersonId, the result is id2.
  return SameText(id1, personId) ? id2 : id1;
}

bool CanRelate(const QString& id1, const QString& id2) {
  // Rejects one person related to themselves: the ids are trimmed and compared without case, so
  // "12" and " 12 " count as the same.
  return IsRelatablePerson(id1) && IsRelatablePerson(id2) && !SameText(TrimText(id1), TrimText(id2));
}

// Inserts a relation row with the owner, both lineage names and the creation stamps; orders only for
// a marriage.
bool InsertRelation(int type, const QString& id1, const QString& id2) {
  QStringList fields = {QStringLiteral("owner_id"), QStringLiteral("person_id_1"),  QStringLiteral("person_id_2"),
                        QStringLiteral("relation_type"), QStringLiteral("name_1"), QStringLiteral("name_2"),
                        QStringLiteral("date_created"),  QStringLiteral("user_created")};
  TSqlParams values = {GetOwnerId(),        id1, id2, type, GetLineageName(id1), GetLineageName(id2),
                       CurrentStampText(), CurrentUserName};
  // Only marriage rows get the two order columns, both as RelationOrderNotSet. Milk rows leave
  // them to the table's default.
  if (type == rtMarriage) {
    fields << QStringLiteral("relation_order_1") << QStringLiteral("relation_order_2");
    values << RelationOrderNotSet << RelationOrderNotSet;
  }
  // True only when exactly one row was inserted.
  return dm.InsertRecord(RelationTable, fields, values) == 1;
}

// Sets one column of the couple's marriage row, with the modification stamps.
bool UpdateMarriage(const QString& husbandId, const QString& wifeId, const QString& column, const QVariant& value) {
  // The husband must be in person_id_1 and the wife in person_id_2. A row stored the other way
  // round is not touched, and the result is false when no row changed.
  return dm.UpdateRecords(RelationTable, {column, QStringLiteral("date_modified"), QStringLiteral("user_modified")},
                          {value, CurrentStampText(), CurrentUserName},
                          QStringLiteral("person_id_1 = ? AND person_id_2 = ? AND relation_type = ?"),
                          {husbandId, wifeId, int(rtMarriage)}) > 0;
}

}  // namespace

bool IsRelatablePerson(const QString& PersonId) {
  const QString id = TrimText(PersonId);
  // Rejects blank, "0", "-1" (after trimming) and the tree's global parent id (compared without
  // case). For example, " 0 " reads as "0" and is refused.
  return !id.isEmpty() && id != QStringLiteral("0") && id != QStringLiteral("-1") &&
         !SameText(id, TrimText(GetGlobalParentId()));
}

// ---- Close kin ----

TKinBar MarriageBar(const QString& PersonId1, const QString& PersonId2) {
  // Nobody and the pseudo-root are nobody's kin; BloodFacts says the same of a section.
  if (!IsRelatablePerson(PersonId1) || !IsRelatablePerson(PersonId2)) return TKinBar::None;
  // BloodFacts covers blood kinship; the two milk facts are added before MarriageBarOf decides
  // which bar, if any, applies.
  TKinFacts facts = BloodFacts(PersonId1, PersonId2);
  facts.MilkMother = HasMilkMotherRelation(PersonId1, PersonId2);
  facts.MilkSiblings = AreMilkSiblings(PersonId1, PersonId2);
  return MarriageBarOf(facts);
}

TKinBar ParentLinkBar(const QString& PersonId1, const QString& PersonId2) {
  // Only an existing marriage between the two blocks a milk-sibling link.
  return AreMarried(PersonId1, PersonId2) ? TKinBar::Married : TKinBar::None;
}

TKinBar MilkMotherBar(const QString& MilkMotherId, const QString& ChildId) {
  if (AreMarried(MilkMotherId, ChildId)) return TKinBar::Married;
  TSet spouses;
  GetSpouseIds(ChildId, spouses);
  // Blocks when the woman is the mother of one of the child's spouses or nursed one of them. Row 0
  // of the table is skipped.
  for (qsizetype r = 1; r < spouses.size(); ++r) {
    const QString spouse = spouses.at(r).value(0);
    if (SamePersonId(TrimText(GetMotherId(spouse)), TrimText(MilkMotherId)) ||
        HasMilkMotherRelation(MilkMotherId, spouse))
      return TKinBar::Married;
  }
  return TKinBar::None;
}

QString KinBarText(TKinBar Bar, const QString& PersonId1, const QString& Name1, const QString& PersonId2,
                   const QString& Name2) {
  // Only a ParentChild bar looks up mothers, in both directions, to pick the mother/child wording.
  const bool motherChild = Bar == TKinBar::ParentChild &&
                           (SamePersonId(TrimText(GetMotherId(PersonId1)), TrimText(PersonId2)) ||
                            SamePersonId(TrimText(GetMotherId(PersonId2)), TrimText(PersonId1)));
  return KinBarText(Bar, Name1, Name2, motherChild);
}

QString KinBarText(TKinBar Bar, const QString& Name1, const QString& Name2, bool MotherChild) {
  // SafeFormat fills the two %* placeholders with Name1, then Name2.
  const auto line = [&](const QString& text) { return SafeFormat(text, {Name1, Name2}); };
  switch (Bar) {
    case TKinBar::None: return QString();
    case TKinBar::SamePerson: return line(TranslateInContext("%* and %* are the same person", "relationships_dialog"));
    case TKinBar::ParentChild:
      return MotherChild ? line(TranslateInContext("%* and %* have a mother/child relationship", "relationships_dialog"))
                         : line(TranslateInContext("%* and %* have a parent/child relationship", "relationships_dialog"));
    case TKinBar::AncestorDescendant:
      return line(TranslateInContext("%* and %* have an ancestor/descendant relationship", "relationships_dialog"));
    case TKinBar::Siblings: return line(TranslateInContext("%* and %* are siblings", "relationships_dialog"));
    case TKinBar::UncleAunt:
      return line(TranslateInContext("%* and %* have an uncle or aunt relationship", "relationships_dialog"));
    case TKinBar::MilkMother:
      return line(TranslateInContext("%* and %* have a breastfeeding relationship", "relationships_dialog"));
    case TKinBar::MilkSiblings:
      return line(TranslateInContext("%* and %* are breastfeeding siblings", "relationships_dialog"));
    case TKinBar::Married: return line(TranslateInContext("%* and %* are married", "relationships_dialog"));
  }
  // Reached only by a value outside the listed enumerators.
  return QString();
}

// ---- Marriage ----

bool HasMarriage(const QString& PersonId) {
  // Any marriage row with the person on either side.
  return dm.HasRows(QStringLiteral("SELECT oid FROM ftRelation WHERE (person_id_1 = ? OR person_id_2 = ?) AND "
                               "relation_type = ?"),
                {PersonId, PersonId, int(rtMarriage)});
}

bool AreMarried(const QString& PersonId1, const QString& PersonId2) {
  return RelationJoins(rtMarriage, PersonId1, PersonId2);
}

void GetSpouseIds(const QString& PersonId, TSet& Table) {
  // Spouses in the order of relation_order_1, then by insertion (oid).
  OtherPersonTable(PersonId, rtMarriage, QStringLiteral(" ORDER BY relation_order_1, oid"), Table);
}

void GetMarriageRows(const QString& PersonId, TSet& Table) {
  // Raw rows: ids are not swapped and there is no ORDER BY.
  Table = dm.QueryToTable(QStringLiteral("SELECT person_id_1, person_id_2 FROM ftRelation WHERE (person_id_1 = ? OR "
                                         "person_id_2 = ?) AND relation_type = ?"),
                          {PersonId, PersonId, int(rtMarriage)});
}

void GetMateList(const QString& PersonId, TMateList& Mates) {
  Mates.clear();
  // A man's wives in his order of wives, anyone else's husbands in her order of husbands; the
  // person columns are the spouse's.
  const bool man = IsMaleGender(GetGender(PersonId));
  const QString sql =
      man ? QStringLiteral("SELECT r.person_id_2, r.split, p.gender, p.is_dead FROM ftRelation r INNER JOIN ftPerson p "
                           "ON p.person_id = r.person_id_2 WHERE r.person_id_1 = ? AND r.relation_type = ? "
                           "ORDER BY r.relation_order_2, r.oid")
          : QStringLiteral("SELECT r.person_id_1, r.split, p.gender, p.is_dead FROM ftRelation r INNER JOIN ftPerson p "
                           "ON p.person_id = r.person_id_1 WHERE r.person_id_2 = ? AND r.relation_type = ? "
                           "ORDER BY r.relation_order_1, r.oid");
  // The inner join drops marriages whose spouse has no ftPerson row.
  TQuery query;
  if (!dm.OpenQuery(query, sql, {PersonId, int(rtMarriage)})) return;
  for (; !query.Eof(); query.Next()) {
    TMate mate;
    mate.mate_id = query.AsText(0);
    mate.split = query.AsInteger(1) != 0;
    mate.gender = query.AsText(2);
    mate.is_dead = query.AsInteger(3) != 0;
    Mates.append(mate);
  }
  query.Close();
  // Names are read only after the query is closed, with one GetLineageName call per mate.
  for (TMate& mate : Mates) mate.mate_name = GetLineageName(mate.mate_id);
}

QHash<QString, TMateList> GetMateLists(const QStringList& Ids) {
  // Ids with no ftPerson row are missing here and so read as not male below.
  QHash<QString, bool> men;  // by SqlNoCaseKey, for the ids with a row
  ForEachIdRun(Ids, QStringLiteral("SELECT Person_Id, Gender FROM ftPerson WHERE Person_Id IN (%1)"),
               [&](const TQuery& q) { men.insert(SqlNoCaseKey(q.AsText(0)), IsMaleGender(q.AsText(1))); });
  // Both sides for every id; each person then takes the side his gender reads.
  QHash<QString, TMateList> wives;
  QHash<QString, TMateList> husbands;
  // Column 0 carries the id that was asked for, so each mate lands in that person's list. The rows
  // keep each query's ORDER BY, and rtMarriage goes in as the extra bound value.
  const auto side = [&](const QString& Sql, QHash<QString, TMateList>& Lists) {
    ForEachIdRun(
        Ids, Sql,
        [&](const TQuery& q) {
          TMate mate;
          mate.mate_id = q.AsText(1);
          mate.split = q.AsInteger(2) != 0;
          mate.gender = q.AsText(3);
          mate.is_dead = q.AsInteger(4) != 0;
          Lists[SqlNoCaseKey(q.AsText(0))].append(mate);
        },
        {int(rtMarriage)});
  };
  side(QStringLiteral("SELECT r.person_id_1, r.person_id_2, r.split, p.gender, p.is_dead FROM ftRelation r INNER JOIN "
                      "ftPerson p ON p.person_id = r.person_id_2 WHERE r.person_id_1 IN (%1) AND r.relation_type = ? "
                      "ORDER BY r.relation_order_2, r.oid"),
       wives);
  side(QStringLiteral("SELECT r.person_id_2, r.person_id_1, r.split, p.gender, p.is_dead FROM ftRelation r INNER JOIN "
                      "ftPerson p ON p.person_id = r.person_id_1 WHERE r.person_id_2 IN (%1) AND r.relation_type = ? "
                      "ORDER BY r.relation_order_1, r.oid"),
       husbands);
  QHash<QString, TMateList> result;
  // One entry per distinct id; the result is keyed by the id exactly as passed.
  result.reserve(Ids.size());
  for (const QString& id : Ids) {
    const QString key = SqlNoCaseKey(id);
    // The id "0" is always treated as a man. An id without rows gets an empty list from value().
    const bool man = id == QLatin1String("0") || men.value(key, false);
    result.insert(id, (man ? wives : husbands).value(key));
  }
  return result;
}

bool AddMarriage(const QString& HusbandId, const QString& WifeId) {
  // Refused when either id cannot take part, when the couple is already married in either
  // direction, or when any kin bar applies.
  if (!CanRelate(HusbandId, WifeId) || AreMarried(HusbandId, WifeId) ||
      MarriageBar(HusbandId, WifeId) != TKinBar::None)
    return false;
  return InsertRelation(rtMarriage, HusbandId, WifeId);
}

bool SetMarriageActive(const QString& HusbandId, const QString& WifeId) {
  return UpdateMarriage(HusbandId, WifeId, QStringLiteral("is_active"), 1);
}

bool RecordMarriage(const QString& HusbandId, const QString& WifeId, const TAttachChildren& AttachChildren) {
  bool recorded = false;
  // A couple that is already married passes even when a bar now applies, so their existing row can
  // be set active again; AddMarriage then inserts nothing.
  if (CanRelate(HusbandId, WifeId) && (AreMarried(HusbandId, WifeId) || MarriageBar(HusbandId, WifeId) == TKinBar::None)) {
    TTransaction transaction(dm);
    if (transaction.IsActive()) {
      AddMarriage(HusbandId, WifeId);
      // The commit happens only when the update changed a row.
      recorded = SetMarriageActive(HusbandId, WifeId) && transaction.Commit();
    }
  }
  // The dialog behind the callback makes writes of its own, so it runs after the marriage is kept.
  OfferCoupleChildren(HusbandId, WifeId, AttachChildren);
  return recorded;
}

void OfferCoupleChildren(const QString& HusbandId, const QString& WifeId, const TAttachChildren& AttachChildren) {
  // The callback runs only when one is given and at least one partner already has children; it is
  // offered whether or not the marriage was recorded.
  if (AttachChildren && (CountChildren(HusbandId) > 0 || CountChildren(WifeId) > 0))
    AttachChildren(HusbandId, WifeId);
}

QString GetDefaultMateId(const QString& PersonId) {
  TQuery query;
  if (!dm.OpenQuery(query,
                    QStringLiteral("SELECT person_id_1, person_id_2, is_active FROM ftRelation WHERE (person_id_1 = ? "
                                   "OR person_id_2 = ?) AND relation_type = ? ORDER BY oid"),
                    {PersonId, PersonId, int(rtMarriage)}) ||
      query.Eof())
    return QString();
  struct TRow {
    QString Other;
    bool Active;
  };
  QList<TRow> rows;
  for (; !query.Eof(); query.Next())
    rows.append({OtherPerson(PersonId, query.AsText(0), query.AsText(1)), query.AsInteger(2) != 0});
  query.Close();
  // Fallback is the first row by oid. Then the first active spouse who exists wins; otherwise the
  // last active one. Example: A inactive, B active but missing, C active and present gives C. With
  // A inactive and B active but missing, the result is B.
  QString result = rows.first().Other;
  for (const TRow& row : rows) {
    if (!row.Active) continue;
    result = row.Other;
    if (PersonExists(row.Other)) break;
  }
  return result;
}

bool SetWifeOrder(const QString& HusbandId, const QString& WifeId, int Order) {
  // relation_order_2 is the wife's place among the husband's wives; GetMateList sorts a man's
  // wives by it.
  return UpdateMarriage(HusbandId, WifeId, QStringLiteral("relation_order_2"), Order);
}

bool SetHusbandOrder(const QString& WifeId, const QString& HusbandId, int Order) {
  // The wife comes first in this signature but is passed second, since UpdateMarriage takes
  // husband then wife.
  return UpdateMarriage(HusbandId, WifeId, QStringLiteral("relation_order_1"), Order);
}

bool SetMarriageSplit(const QString& HusbandId, const QString& WifeId, int Split) {
  // Stored as given; GetMateList reads any non-zero value as split.
  return UpdateMarriage(HusbandId, WifeId, QStringLiteral("split"), Split);
}

bool DeleteMarriage(const QString& PersonId1, const QString& PersonId2) {
  // Removes the marriage whichever way round it was stored.
  return DeleteJoining(rtMarriage, PersonId1, PersonId2);
}

// ---- Milk siblings ----

bool HasMilkSiblingRow(const QString& PersonId1, const QString& PersonId2) {
  return RelationJoins(rtMilkSiblings, PersonId1, PersonId2);
}

bool AreMilkSiblings(const QString& PersonId1, const QString& PersonId2) {
  // The numbered parameters ?1 to ?4 let one list of four values serve every repeated use. LIMIT 1
  // applies to the whole union, which stops at the first hit.
  if (!CanRelate(PersonId1, PersonId2)) return false;
  // A milk-sibling row; or ?1 was nursed by ?2's mother or by a woman who also nursed ?2; or ?2
  // was nursed by ?1's mother. Each part reads a few rows through the person-id indexes.
  return dm.HasRows(
      QStringLiteral(
          "SELECT 1 FROM ftRelation WHERE relation_type = ?3 AND ((person_id_1 = ?1 AND person_id_2 = ?2) OR "
          "(person_id_1 = ?2 AND person_id_2 = ?1)) "
          "UNION ALL SELECT 1 FROM ftRelation n WHERE n.relation_type = ?4 AND n.person_id_2 = ?1 AND "
          "(n.person_id_1 = (SELECT Mother_Id FROM ftPerson WHERE Person_Id = ?2) OR EXISTS (SELECT 1 FROM "
          "ftRelation o WHERE o.relation_type = ?4 AND o.person_id_2 = ?2 AND o.person_id_1 = n.person_id_1)) "
          "UNION ALL SELECT 1 FROM ftRelation n WHERE n.relation_type = ?4 AND n.person_id_2 = ?2 AND "
          "n.person_id_1 = (SELECT Mother_Id FROM ftPerson WHERE Person_Id = ?1) LIMIT 1"),
      {TrimText(PersonId1), TrimText(PersonId2), int(rtMilkSiblings), int(rtMilkMother)});
}

bool AddMilkSiblings(const QString& PersonId1, const QString& PersonId2) {
  // Refused on an existing row either way or a marriage between the two.
  if (!CanRelate(PersonId1, PersonId2) || HasMilkSiblingRow(PersonId1, PersonId2) ||
      ParentLinkBar(PersonId1, PersonId2) != TKinBar::None)
    return false;
  return InsertRelation(rtMilkSiblings, PersonId1, PersonId2);
}

void GetMilkSiblingIds(const QString& PersonId, TSet& Table) {
  OtherPersonTable(PersonId, rtMilkSiblings, QStringLiteral(" ORDER BY oid"), Table);
}

bool DeleteMilkSiblings(const QString& PersonId1, const QString& PersonId2) {
  return DeleteJoining(rtMilkSiblings, PersonId1, PersonId2);
}

// ---- Milk mother ----

bool HasMilkMotherRelation(const QString& PersonId1, const QString& PersonId2) {
  return RelationJoins(rtMilkMother, PersonId1, PersonId2);
}

bool AddMilkMother(const QString& MilkMotherId, const QString& ChildId) {
  // In milk-mother rows, person_id_1 is the nursing woman and person_id_2 the child.
  if (!CanRelate(MilkMotherId, ChildId) || HasMilkMotherRelation(MilkMotherId, ChildId) ||
      MilkMotherBar(MilkMotherId, ChildId) != TKinBar::None)
    return false;
  return InsertRelation(rtMilkMother, MilkMotherId, ChildId);
}

void GetMilkMotherIds(const QString& ChildId, TSet& Table) {
  // The nursing women of the child, in insertion order.
  Table = dm.QueryToTable(
      QStringLiteral("SELECT person_id_1 FROM ftRelation WHERE person_id_2 = ? AND relation_type = ? ORDER BY oid"),
      {ChildId, int(rtMilkMother)});
}

void GetMilkChildIds(const QString& MilkMotherId, TSet& Table) {
  // The children the woman nursed, in insertion order.
  Table = dm.QueryToTable(
      QStringLiteral("SELECT person_id_2 FROM ftRelation WHERE person_id_1 = ? AND relation_type = ? ORDER BY oid"),
      {MilkMotherId, int(rtMilkMother)});
}

bool DeleteMilkMother(const QString& MilkMotherId, const QString& ChildId) {
  // Only the direction woman to child is matched, unlike DeleteJoining. The result is true
  // whenever the statement ran.
  return dm.DeleteRecords(RelationTable, QStringLiteral("person_id_1 = ? AND person_id_2 = ? AND relation_type = ?"),
                          {MilkMotherId, ChildId, int(rtMilkMother)}) >= 0;
}

// ---- Any type ----

bool HasRelations(const QString& PersonId) {
  // Any relation type, on either side.
  return dm.HasRows(QStringLiteral("SELECT oid FROM ftRelation WHERE person_id_1 = ? OR person_id_2 = ?"),
                {PersonId, PersonId});
}

bool DeletePersonRelations(const QString& PersonId) {
  // Removes every relation row of any type that names the person on either side.
  return dm.DeleteRecords(RelationTable, QStringLiteral("person_id_1 = ? OR person_id_2 = ?"),
                          {PersonId, PersonId}) >= 0;
}
