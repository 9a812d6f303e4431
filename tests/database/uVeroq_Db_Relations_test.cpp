// Marriages and milk relations on the shared family tree: adding without duplicates, the refusals
// (global parent, no person, oneself), the separation of marriage and milk rows, mate lists and
// their orders, the default mate, RecordMarriage's callback and the deletes.
#include "database/uVeroq_Db_Relations.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "tests/database/FamilyFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class RelationsTest : public FamilyTreeTest {
 protected:
  static int RelationRows(const QString& where = QString(), const TSqlParams& params = {}) {
    TQuery query;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ftRelation") +
                        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    return dm.OpenQuery(query, sql, params) ? query.AsInteger(0) : -1;
  }
  static int RowsOfType(int type) { return RelationRows(QStringLiteral("relation_type = ?"), {type}); }
  static QString Cell(const QString& column, const QString& id1, const QString& id2, int type) {
    TQuery query;
    dm.OpenQuery(query,
                 QStringLiteral("SELECT ") + column +
                     QStringLiteral(" FROM ftRelation WHERE person_id_1 = ? AND person_id_2 = ? AND relation_type = ?"),
                 {id1, id2, type});
    return query.AsText(0);
  }
  static QStringList Column0(const TSet& table) {
    QStringList ids;
    for (qsizetype row = 1; row < table.size(); ++row) ids.append(table.at(row).at(0));
    return ids;
  }
  static QStringList MateIds(const QString& personId) {
    TMateList mates;
    GetMateList(personId, mates);
    QStringList ids;
    for (const TMate& mate : mates) ids.append(mate.mate_id);
    return ids;
  }
  void SetGenderRaw(const QString& id, const QString& gender) {
    ASSERT_EQ(dm.UpdateRecords(QStringLiteral("ftPerson"), {QStringLiteral("gender")}, {gender},
                               QStringLiteral("person_id = ?"), {id}),
              1);
  }
};

TEST_F(RelationsTest, AddMarriageWritesOneRowWithNamesOrdersAndStamps) {
  CurrentUserName = QStringLiteral("tester");
  ASSERT_EQ(dm.UpdateRecords(QStringLiteral("ftPerson"), {QStringLiteral("person_name")}, {QStringLiteral("O'Ne\"il")},
                             QStringLiteral("person_id = ?"), {Ids.Child3}),
            1);
  EXPECT_TRUE(AddMarriage(Ids.Child3, Ids.MilkDaughter));
  EXPECT_FALSE(AddMarriage(Ids.Child3, Ids.MilkDaughter));
  EXPECT_FALSE(AddMarriage(Ids.MilkDaughter, Ids.Child3));  // either direction counts as married
  EXPECT_FALSE(AddMarriage(Ids.Child3.toLower(), Ids.MilkDaughter));
  EXPECT_EQ(RowsOfType(rtMarriage), 3);

  const auto cell = [&](const char* column) {
    return Cell(QString::fromLatin1(column), Ids.Child3, Ids.MilkDaughter, rtMarriage);
  };
  EXPECT_EQ(cell("name_1"), GetLineageName(Ids.Child3));
  EXPECT_TRUE(cell("name_1").startsWith(QStringLiteral("O'Ne\"il")));
  EXPECT_EQ(cell("name_2"), GetLineageName(Ids.MilkDaughter));
  EXPECT_EQ(cell("relation_order_1"), QStringLiteral("99"));
  EXPECT_EQ(cell("relation_order_2"), QStringLiteral("99"));
  EXPECT_EQ(cell("is_active"), QStringLiteral("0"));
  EXPECT_EQ(cell("split"), QStringLiteral("0"));
  EXPECT_EQ(cell("owner_id"), Ids.Owner);
  EXPECT_EQ(cell("user_created"), QStringLiteral("tester"));
  EXPECT_FALSE(cell("date_created").isEmpty());
  CurrentUserName.clear();
}

TEST_F(RelationsTest, NobodyIsRelatedToTheGlobalParentToNoPersonOrToHimself) {
  const QString none = QStringLiteral("0");
  const struct {
    QString A, B;
  } pairs[] = {{Ids.Child3, Ids.GlobalParent}, {Ids.GlobalParent, Ids.Wife2}, {Ids.GlobalParent.toLower(), Ids.Wife2},
               {Ids.Child3, none},             {QString(), Ids.Wife2},        {QStringLiteral(" "), Ids.Wife2},
               {Ids.Child3, QStringLiteral("-1")}, {Ids.Wife2, Ids.Wife2}};
  const int before = RelationRows();
  for (const auto& pair : pairs) {
    SCOPED_TRACE(QString(pair.A + QStringLiteral(" / ") + pair.B).toStdString());
    EXPECT_FALSE(AddMarriage(pair.A, pair.B));
    EXPECT_FALSE(AddMilkSiblings(pair.A, pair.B));
    EXPECT_FALSE(AddMilkMother(pair.A, pair.B));
    EXPECT_FALSE(RecordMarriage(pair.A, pair.B, {}));
  }
  EXPECT_EQ(RelationRows(), before);
  EXPECT_FALSE(IsRelatablePerson(Ids.GlobalParent));
  EXPECT_TRUE(IsRelatablePerson(Ids.Child3));
}

TEST_F(RelationsTest, MilkRowsNeverCountAsMarriagesAndTheOtherWayRound) {
  // The fixture's milk siblings: (Child1, MilkDaughter); milk mother: (MilkMother, Child1).
  EXPECT_TRUE(AreMilkSiblings(Ids.Child1, Ids.MilkDaughter));
  EXPECT_TRUE(AreMilkSiblings(Ids.MilkDaughter, Ids.Child1));
  EXPECT_TRUE(HasMilkMotherRelation(Ids.Child1, Ids.MilkMother));
  EXPECT_FALSE(AreMarried(Ids.Child1, Ids.MilkDaughter));
  EXPECT_FALSE(AreMarried(Ids.MilkMother, Ids.Child1));
  EXPECT_FALSE(HasMarriage(Ids.Child1));
  EXPECT_FALSE(HasMarriage(Ids.MilkMother));
  EXPECT_TRUE(HasRelations(Ids.Child1));
  EXPECT_FALSE(AreMilkSiblings(Ids.MilkMother, Ids.Child1));
  EXPECT_FALSE(HasMilkMotherRelation(Ids.Child1, Ids.MilkDaughter));

  TSet table;
  GetSpouseIds(Ids.Child1, table);
  EXPECT_TRUE(Column0(table).isEmpty());
  EXPECT_TRUE(MateIds(Ids.Child1).isEmpty());
  EXPECT_TRUE(MateIds(Ids.MilkMother).isEmpty());
  EXPECT_TRUE(GetDefaultMateId(Ids.Child1).isEmpty());
  EXPECT_FALSE(SetMarriageActive(Ids.Child1, Ids.MilkDaughter));
  EXPECT_FALSE(SetMarriageSplit(Ids.MilkMother, Ids.Child1, 1));
  EXPECT_FALSE(SetWifeOrder(Ids.Child1, Ids.MilkDaughter, 5));
  EXPECT_EQ(Cell(QStringLiteral("is_active"), Ids.Child1, Ids.MilkDaughter, rtMilkSiblings), QStringLiteral("0"));
  EXPECT_EQ(Cell(QStringLiteral("split"), Ids.MilkMother, Ids.Child1, rtMilkMother), QStringLiteral("0"));

  // A marriage and a milk row between the same two, as a file written before the close-kin rule
  // may hold them: each delete removes only its own.
  const auto marry = [&] {
    return dm.ExecSql(QStringLiteral("INSERT INTO ftRelation (owner_id, person_id_1, person_id_2, relation_type) "
                                     "VALUES (?, ?, ?, 0)"),
                      {Ids.Owner, Ids.Child1, Ids.MilkDaughter});
  };
  ASSERT_TRUE(marry());
  EXPECT_TRUE(DeleteMarriage(Ids.MilkDaughter, Ids.Child1));
  EXPECT_TRUE(AreMilkSiblings(Ids.Child1, Ids.MilkDaughter));
  ASSERT_TRUE(marry());
  EXPECT_TRUE(DeleteMilkSiblings(Ids.MilkDaughter, Ids.Child1));
  EXPECT_TRUE(AreMarried(Ids.Child1, Ids.MilkDaughter));
  EXPECT_FALSE(HasMilkSiblingRow(Ids.Child1, Ids.MilkDaughter));
}

// Milk siblings follow from the nursing rows alone: a child nursed by a woman and each of her
// children, born before or after, and two children nursed by the same woman.
TEST_F(RelationsTest, MilkSiblingsFollowFromTheNursingRows) {
  ASSERT_TRUE(DeleteMilkSiblings(Ids.Child1, Ids.MilkDaughter));  // only Huda's nursing of Ali is left
  const QString later = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"},
                                        {"Laila", "0", Ids.MilkMother, "f"});
  const QString other = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"}, {"Yasir", "-1", "0", "m"});
  ASSERT_FALSE(later.isEmpty() || other.isEmpty());
  ASSERT_TRUE(AddMilkMother(Ids.MilkMother, other));
  const struct {
    QString A, B;
    bool Expected;
  } cases[] = {
      {Ids.Child1, Ids.MilkDaughter, true},  // her daughter
      {Ids.MilkDaughter, Ids.Child1, true},
      {later, Ids.Child1, true},             // born after the nursing
      {Ids.Child1, other, true},             // nursed by the same woman
      {other, Ids.Child1, true},
      {other, later, true},
      {Ids.Child1, Ids.MilkMother, false},   // the nursing woman herself
      {Ids.Child2, Ids.MilkDaughter, false}, // Ali's sister was not nursed
      {Ids.Child1, Ids.Child1, false},
      {Ids.Child1, QStringLiteral("0"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AreMilkSiblings(c.A, c.B), c.Expected)
        << GetPersonName(c.A).toStdString() << " / " << GetPersonName(c.B).toStdString();
  // Only the rows written are listed, and a row can still be written for a derived pair.
  TSet table;
  GetMilkSiblingIds(Ids.Child1, table);
  EXPECT_TRUE(Column0(table).isEmpty());
  EXPECT_FALSE(HasMilkSiblingRow(Ids.Child1, other));
  EXPECT_TRUE(AddMilkSiblings(Ids.Child1, other));
  EXPECT_TRUE(HasMilkSiblingRow(other, Ids.Child1));
}

// The close-kin rule is kept by the writers themselves: what it bars is never stored, whichever
// command calls them, and a married couple is never made parent and child or milk kin.
TEST_F(RelationsTest, CloseKinAreNeverMarried) {
  const QString uncle = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"},
                                        {"Khalid", Ids.Grandfather, "0", "m"});
  const QString cousin = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"}, {"Zaid", uncle, "0", "m"});
  const QString nursed = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"}, {"Yasir", "-1", "0", "m"});
  ASSERT_FALSE(uncle.isEmpty() || cousin.isEmpty() || nursed.isEmpty());
  ASSERT_TRUE(AddMilkMother(Ids.MilkMother, nursed));  // nursed by the mother of Nadia
  using K = TKinBar;
  const struct {
    QString A, B;
    TKinBar Bar;
  } cases[] = {
      {Ids.Father, Ids.Child2, K::ParentChild},         {Ids.Child2, Ids.Wife1, K::ParentChild},
      {Ids.Grandfather, Ids.Child2, K::AncestorDescendant}, {Ids.Child1, Ids.Child2, K::Siblings},
      {Ids.Child3, Ids.Child2, K::Siblings},              // by the father only
      {uncle, Ids.Child2, K::UncleAunt},                  {Ids.MilkMother, Ids.Child1, K::MilkMother},
      {Ids.Child1, Ids.MilkDaughter, K::MilkSiblings},    {nursed, Ids.MilkDaughter, K::MilkSiblings},
      {Ids.Child2, Ids.Child2, K::SamePerson},            {cousin, Ids.Child2, K::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString(GetPersonName(c.A) + QStringLiteral(" / ") + GetPersonName(c.B)).toStdString());
    EXPECT_EQ(MarriageBar(c.A, c.B), c.Bar);
    EXPECT_EQ(MarriageBar(c.B, c.A), c.Bar);
    if (c.Bar == K::None) continue;
    EXPECT_FALSE(AddMarriage(c.A, c.B));
    EXPECT_FALSE(RecordMarriage(c.B, c.A, {}));
    EXPECT_FALSE(AreMarried(c.A, c.B));
  }
  EXPECT_TRUE(RecordMarriage(cousin, Ids.Child2, {}));
  EXPECT_EQ(KinBarText(K::ParentChild, Ids.Wife1, "Fatima", Ids.Child2, "Sara"),
            "Fatima and Sara have a mother/child relationship");
  EXPECT_EQ(KinBarText(K::ParentChild, Ids.Child2, "Sara", Ids.Father, "Ahmad"),
            "Sara and Ahmad have a parent/child relationship");
}

TEST_F(RelationsTest, AMarriedCoupleIsNeverMadeParentAndChildOrMilkKin) {
  // Ahmad and Fatima are married in the fixture.
  EXPECT_EQ(SetMother(Ids.Father, Ids.Wife1), TParentWrite::Married);
  EXPECT_EQ(SetFather(Ids.Wife1, Ids.Father), TParentWrite::Married);
  EXPECT_EQ(SetParents(Ids.Wife1, Ids.Father, QStringLiteral("0")), TParentWrite::Married);
  EXPECT_FALSE(AddMilkSiblings(Ids.Father, Ids.Wife1));
  EXPECT_FALSE(AddMilkMother(Ids.Wife1, Ids.Father));
  EXPECT_EQ(PersonColumn(Ids.Father, "mother_id").toString(), QStringLiteral("0"));
  EXPECT_EQ(PersonColumn(Ids.Wife1, "father_id").toString(), Ids.GlobalParent);
  // Nursing Omar would make him a milk brother of his wife, the nurse's daughter.
  ASSERT_TRUE(AddMarriage(Ids.Child3, Ids.MilkDaughter));
  EXPECT_EQ(MilkMotherBar(Ids.MilkMother, Ids.Child3), TKinBar::Married);
  EXPECT_FALSE(AddMilkMother(Ids.MilkMother, Ids.Child3));
  EXPECT_FALSE(HasMilkMotherRelation(Ids.MilkMother, Ids.Child3));
  EXPECT_EQ(KinBarText(TKinBar::Married, Ids.Father, "Ahmad", Ids.Wife1, "Fatima"), "Ahmad and Fatima are married");
  // Others are as free as before.
  EXPECT_EQ(SetMother(Ids.MilkDaughter, Ids.Wife2), TParentWrite::Written);
}

TEST_F(RelationsTest, MilkSiblingsAndMilkMothersListTheOtherPerson) {
  TSet table;
  GetMilkSiblingIds(Ids.MilkDaughter, table);
  EXPECT_EQ(Column0(table), QStringList{Ids.Child1});
  GetMilkSiblingIds(Ids.Child1, table);
  EXPECT_EQ(Column0(table), QStringList{Ids.MilkDaughter});
  EXPECT_FALSE(AddMilkSiblings(Ids.MilkDaughter, Ids.Child1));  // unordered pair: exists already
  EXPECT_TRUE(AddMilkSiblings(Ids.Child2, Ids.MilkDaughter));
  GetMilkSiblingIds(Ids.MilkDaughter, table);
  EXPECT_EQ(Column0(table), (QStringList{Ids.Child1, Ids.Child2}));

  GetMilkMotherIds(Ids.Child1, table);
  EXPECT_EQ(Column0(table), QStringList{Ids.MilkMother});
  GetMilkChildIds(Ids.MilkMother, table);
  EXPECT_EQ(Column0(table), QStringList{Ids.Child1});
  EXPECT_FALSE(AddMilkMother(Ids.Child1, Ids.MilkMother));  // the pair is related either way
  EXPECT_TRUE(AddMilkMother(Ids.MilkMother, Ids.Child3));
  GetMilkChildIds(Ids.MilkMother, table);
  EXPECT_EQ(Column0(table), (QStringList{Ids.Child1, Ids.Child3}));

  EXPECT_TRUE(DeleteMilkMother(Ids.Child1, Ids.MilkMother));  // the wrong way round: nothing
  EXPECT_TRUE(HasMilkMotherRelation(Ids.MilkMother, Ids.Child1));
  EXPECT_TRUE(DeleteMilkMother(Ids.MilkMother, Ids.Child1));
  EXPECT_FALSE(HasMilkMotherRelation(Ids.MilkMother, Ids.Child1));
  EXPECT_TRUE(HasMilkMotherRelation(Ids.MilkMother, Ids.Child3));
}

TEST_F(RelationsTest, MateListFollowsEachSidesOrderAndNormalisedGender) {
  TMateList mates;
  GetMateList(Ids.Father, mates);
  ASSERT_EQ(mates.size(), 2);
  EXPECT_EQ(mates.at(0), (TMate{Ids.Wife1, GetLineageName(Ids.Wife1), QStringLiteral("f"), false, false}));
  EXPECT_EQ(mates.at(1).mate_id, Ids.Wife2);

  ASSERT_TRUE(SetWifeOrder(Ids.Father, Ids.Wife1, 3));
  ASSERT_TRUE(SetMarriageSplit(Ids.Father, Ids.Wife2, 1));
  ASSERT_EQ(dm.UpdateRecords(QStringLiteral("ftPerson"), {QStringLiteral("is_dead")}, {1},
                             QStringLiteral("person_id = ?"), {Ids.Wife2}),
            1);
  GetMateList(Ids.Father, mates);
  ASSERT_EQ(mates.size(), 2);
  EXPECT_EQ(mates.at(0).mate_id, Ids.Wife2);
  EXPECT_TRUE(mates.at(0).split);
  EXPECT_TRUE(mates.at(0).is_dead);
  EXPECT_EQ(mates.at(1).mate_id, Ids.Wife1);

  // Every stored male form lists wives.
  for (const char* gender : {"M", "1", "ذكر", " m "}) {
    SetGenderRaw(Ids.Father, QString::fromUtf8(gender));
    EXPECT_EQ(MateIds(Ids.Father), (QStringList{Ids.Wife2, Ids.Wife1})) << gender;
  }

  // A woman's husbands follow relation_order_1.
  ASSERT_TRUE(AddMarriage(Ids.Grandfather, Ids.Wife1));
  ASSERT_TRUE(SetHusbandOrder(Ids.Wife1, Ids.Father, 2));
  ASSERT_TRUE(SetHusbandOrder(Ids.Wife1, Ids.Grandfather, 1));
  EXPECT_EQ(MateIds(Ids.Wife1), (QStringList{Ids.Grandfather, Ids.Father}));
  GetMateList(Ids.Wife1, mates);
  EXPECT_EQ(mates.at(1).gender, QStringLiteral(" m "));  // the spouse's gender as stored

  // A spouse whose row is gone is left out.
  ASSERT_EQ(dm.DeleteRecords(QStringLiteral("ftPerson"), QStringLiteral("person_id = ?"), {Ids.Grandfather}), 1);
  EXPECT_EQ(MateIds(Ids.Wife1), QStringList{Ids.Father});
}

TEST_F(RelationsTest, SpouseIdsHoldTheSpouseWhicheverSideThePersonIsStoredOn) {
  TSet table;
  GetSpouseIds(Ids.Wife1, table);
  ASSERT_EQ(table.size(), 2);
  EXPECT_EQ(table.at(0), (QStringList{QStringLiteral("person_id_1"), QStringLiteral("person_id_2")}));
  EXPECT_EQ(table.at(1).at(0), Ids.Father);
  GetSpouseIds(Ids.Father, table);
  EXPECT_EQ(Column0(table), (QStringList{Ids.Wife1, Ids.Wife2}));
  GetMarriageRows(Ids.Wife2, table);
  ASSERT_EQ(table.size(), 2);
  EXPECT_EQ(table.at(1), (QStringList{Ids.Father, Ids.Wife2}));
}

TEST_F(RelationsTest, DefaultMateIsTheFirstExistingActiveSpouse) {
  EXPECT_EQ(GetDefaultMateId(Ids.Father), Ids.Wife1);  // the fixture's active marriage
  EXPECT_EQ(GetDefaultMateId(Ids.Wife2), Ids.Father);  // no active marriage: the first spouse

  // No active marriage at all: the spouse of the first marriage row.
  ASSERT_GE(dm.UpdateRecords(QStringLiteral("ftRelation"), {QStringLiteral("is_active")}, {0}, QString()), 1);
  EXPECT_EQ(GetDefaultMateId(Ids.Father), Ids.Wife1);

  // An active spouse without a row is passed over for one who exists, kept when he is the last.
  const QString ghost = QStringLiteral("{00000000-0000-0000-0000-00000000DEAD}");
  ASSERT_TRUE(AddMarriage(Ids.Father, ghost));
  ASSERT_TRUE(SetMarriageActive(Ids.Father, ghost));
  EXPECT_EQ(GetDefaultMateId(Ids.Father), ghost);
  ASSERT_TRUE(SetMarriageActive(Ids.Father, Ids.Wife2));
  EXPECT_EQ(GetDefaultMateId(Ids.Father), Ids.Wife2);

  // A milk relation of an unmarried person gives no mate.
  EXPECT_TRUE(GetDefaultMateId(Ids.MilkMother).isEmpty());
}

TEST_F(RelationsTest, RecordMarriageKeepsTheMarriageBeforeAskingToAttachChildren) {
  struct TCall {
    QString Husband, Wife;
    bool Married, InTransaction;
  };
  QList<TCall> calls;
  const TAttachChildren attach = [&](const QString& husband, const QString& wife) {
    calls.append({husband, wife, AreMarried(husband, wife), dm.InTransaction()});
  };

  // The father has children: the callback runs once the marriage is stored and active.
  EXPECT_TRUE(RecordMarriage(Ids.Father, Ids.MilkMother, attach));
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls.at(0).Husband, Ids.Father);
  EXPECT_EQ(calls.at(0).Wife, Ids.MilkMother);
  EXPECT_TRUE(calls.at(0).Married);
  EXPECT_FALSE(calls.at(0).InTransaction);
  EXPECT_EQ(Cell(QStringLiteral("is_active"), Ids.Father, Ids.MilkMother, rtMarriage), QStringLiteral("1"));
  EXPECT_EQ(Cell(QStringLiteral("is_active"), Ids.Father, Ids.Wife1, rtMarriage), QStringLiteral("1"));

  // An existing marriage is made active without a second row.
  EXPECT_TRUE(RecordMarriage(Ids.Father, Ids.Wife2, attach));
  EXPECT_EQ(RelationRows(QStringLiteral("person_id_1 = ? AND person_id_2 = ?"), {Ids.Father, Ids.Wife2}), 1);
  EXPECT_EQ(Cell(QStringLiteral("is_active"), Ids.Father, Ids.Wife2, rtMarriage), QStringLiteral("1"));

  // Neither has children: no call. With the global parent: nothing written, still asked.
  calls.clear();
  EXPECT_TRUE(RecordMarriage(Ids.Child3, Ids.MilkDaughter, attach));
  EXPECT_TRUE(calls.isEmpty());
  const int rows = RelationRows();
  EXPECT_FALSE(RecordMarriage(Ids.GlobalParent, Ids.Wife1, attach));
  EXPECT_EQ(RelationRows(), rows);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_FALSE(calls.at(0).Married);
  EXPECT_TRUE(RecordMarriage(Ids.Grandfather, Ids.Wife2, nullptr));  // no callback: no call
}

TEST_F(RelationsTest, DeletePersonRelationsRemovesBothSidesOnly) {
  ASSERT_TRUE(AddMilkSiblings(Ids.Child2, Ids.Child1));
  const int others = RelationRows(QStringLiteral("person_id_1 <> ? AND person_id_2 <> ?"), {Ids.Child1, Ids.Child1});
  EXPECT_TRUE(DeletePersonRelations(Ids.Child1));
  EXPECT_FALSE(HasRelations(Ids.Child1));
  EXPECT_EQ(RelationRows(), others);
  EXPECT_TRUE(AreMarried(Ids.Father, Ids.Wife2));
}

}  // namespace
