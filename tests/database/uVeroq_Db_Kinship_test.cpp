// Kinship queries on the family tree: genders through the one normaliser, children by father,
// mother and couple, siblings and half-siblings, descendants (ids and counts, female lines, cycles)
// and the same-parent tests.
#include "database/uVeroq_Db_Kinship.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

namespace {

class KinshipTest : public FamilyTreeTest {
 protected:
  void Set(const QString& id, const char* column, const QVariant& value) {
    ASSERT_TRUE(SetPersonColumn(id, QString::fromLatin1(column), value));
  }
  static QStringList Column0(const TSet& table) {
    QStringList ids;
    for (qsizetype row = 1; row < table.size(); ++row) ids << table.at(row).value(0);
    return ids;
  }
};

TEST_F(KinshipTest, GenderThroughOneNormaliser) {
  const struct {
    const char* Stored;
    const char* Expected;
  } cases[] = {{"m", "m"}, {"M", "m"},    {"1", "m"},    {"ذكر", "m"}, {" m ", "m"}, {"f", "f"},
               {"F", "f"}, {"أنثى", "f"}, {"انثى", "f"}, {"X", "x"},   {"", ""}};
  // A child whose mother is Child1: a contradiction while Child1 reads as a man.
  const QString kid = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"}, {"Kid", "0", Ids.Child1, "m"});
  for (const auto& c : cases) {
    const QString expected = QString::fromUtf8(c.Expected);
    Set(Ids.Child1, "gender", QString::fromUtf8(c.Stored));
    EXPECT_EQ(GetGender(Ids.Child1), expected) << c.Stored;
    EXPECT_EQ(NormalizedGender(QString::fromUtf8(c.Stored)), expected);
    // The queries read genders through the same normaliser.
    TQuery q;
    ASSERT_TRUE(dm.OpenQuery(q, QStringLiteral("SELECT NormalizedGender(gender) FROM ftPerson WHERE person_id = ?"),
                             {Ids.Child1}));
    EXPECT_EQ(q.AsText(0), expected) << c.Stored;
    q.Close();
    EXPECT_EQ(ReadPersonBriefs({Ids.Child1}).value(Ids.Child1).gender, expected) << c.Stored;
    for (const char* wanted : {"M", "f"}) {
      QStringList names, ids;
      ListPersonFullNames(names, ids, QString::fromLatin1(wanted));
      EXPECT_EQ(ids.contains(Ids.Child1), NormalizedGender(QString::fromLatin1(wanted)) == expected)
          << c.Stored << " as " << wanted;
    }
    TSet contradictions;
    ListParentContradictions(contradictions);
    EXPECT_EQ(Column0(contradictions).contains(kid), expected == QLatin1String("m")) << c.Stored;
  }
  EXPECT_EQ(GetGender(QStringLiteral("0")), QStringLiteral("m"));
  EXPECT_EQ(GetGender(QStringLiteral("{NOBODY}")), QString());
}

TEST_F(KinshipTest, ParentsAndAFailingDatabaseReadAsEmpty) {
  EXPECT_EQ(GetFatherId(Ids.Child3), Ids.Father);
  EXPECT_EQ(GetMotherId(Ids.Child3), Ids.Wife2);
  TParent parents;
  ReadParents(Ids.Child1, parents);
  EXPECT_EQ(parents, (TParent{Ids.Father, Ids.Wife1}));
  ReadParents(QStringLiteral("{NOBODY}"), parents);
  EXPECT_EQ(parents, (TParent{Ids.Father, Ids.Wife1}));
  EXPECT_EQ(GetFatherId(QStringLiteral("{NOBODY}")), QString());
  // A failing database reads as an empty result, without an exception or a box.
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("ALTER TABLE ftPerson RENAME TO ftGone")));
  EXPECT_EQ(GetMotherId(Ids.Child3), QString());
  EXPECT_EQ(GetFatherId(Ids.Child3), QString());
  EXPECT_EQ(GetGender(Ids.Child3), QString());
  EXPECT_EQ(CountChildren(Ids.Father), 0);
  EXPECT_FALSE(HaveSameMother(Ids.Child1, Ids.Child2));
  EXPECT_TRUE(Recorder.Texts.isEmpty());
}

TEST_F(KinshipTest, ChildrenByFatherMotherAndCouple) {
  EXPECT_EQ(CountChildren(Ids.Father), 3);
  EXPECT_EQ(CountChildren(Ids.Wife1), 2);
  EXPECT_EQ(CountChildrenOfFather(Ids.Father), 3);
  EXPECT_EQ(CountChildrenOfMother(Ids.Wife2), 1);
  EXPECT_EQ(CountChildrenOfCouple(Ids.Father, Ids.Wife1), 2);
  EXPECT_EQ(CountChildrenOfCouple(Ids.Father, Ids.MilkMother), 0);
  Set(Ids.Child2, "mother_id", QStringLiteral("0"));
  Set(Ids.Child3, "mother_id", QVariant());
  EXPECT_EQ(CountChildrenWithOtherMother(Ids.Father), 1);  // "0" and null are no other mother
  EXPECT_EQ(CountChildrenWithOtherFather(Ids.Wife1), 1);
  EXPECT_EQ(CountChildrenWithOtherFather(Ids.MilkMother), 0);  // Nadia's father is "0"

  QStringList names = {QStringLiteral("kept")};
  GetChildNames(Ids.Father, names);
  EXPECT_EQ(names, (QStringList{"kept", "Ali", "Sara", "Omar"}));

  TSet table;
  GetChildIds(Ids.Father, table);
  EXPECT_EQ(Column0(table), (QStringList{Ids.Child1, Ids.Child2, Ids.Child3}));
  Set(Ids.Child1, "order_by_father", 9);
  Set(Ids.Father, "gender", QString::fromUtf8("ذكر"));
  GetChildIds(Ids.Father, table);
  EXPECT_EQ(Column0(table), (QStringList{Ids.Child2, Ids.Child3, Ids.Child1}));
  GetChildIds(Ids.Wife1, table);
  EXPECT_EQ(Column0(table), (QStringList{Ids.Child1}));
  GetChildrenOfMother(Ids.Wife2, table);
  EXPECT_EQ(Column0(table), QStringList());
  QStringList ids = {QStringLiteral("old")};
  GetChildIdArray(Ids.Father, ids);
  EXPECT_EQ(ids, (QStringList{Ids.Child2, Ids.Child3, Ids.Child1}));

  Set(Ids.Child3, "mother_id", Ids.GlobalParent);
  GetChildrenWithoutMother(Ids.Father, table);
  QStringList without = Column0(table);
  without.sort();
  QStringList expected = {Ids.Child2, Ids.Child3};
  expected.sort();
  EXPECT_EQ(without, expected);
  GetChildrenWithoutFather(Ids.MilkMother, table);
  EXPECT_EQ(Column0(table), (QStringList{Ids.MilkDaughter}));
}

// The open tree's parent indexes made as a file of the previous schema has them.
bool UseOlderParentIndexes() {
  for (const char* sql : {"DROP INDEX ftPerson_idx_father_order", "DROP INDEX ftPerson_idx_mother_order",
                          "CREATE INDEX ftPerson_idx_father_id ON ftPerson (father_id)",
                          "CREATE INDEX ftPerson_idx_mother_id ON ftPerson (mother_id)"})
    if (!dm.ExecSql(QString::fromLatin1(sql))) return false;
  return true;
}

// The children's ids read a stretch at a time, as a list reads them.
QStringList ChildIdsInStretches(const QString& PersonId, qsizetype Size) {
  QList<qint64> rowIds;
  std::optional<TChildPlace> after;
  QList<TChildPlace> places;
  do {
    GetChildPlaces(PersonId, Size, after, places);
    for (const TChildPlace& place : std::as_const(places)) rowIds.append(place.row_id);
    if (!places.isEmpty()) after = places.last();
  } while (places.size() == Size);
  QList<TChildOfPerson> rows;
  GetChildRowsById(rowIds, rows);
  QStringList ids;
  for (const TChildOfPerson& row : std::as_const(rows)) ids.append(row.person_id);
  return ids;
}

// The children by father for a man and by mother otherwise, in birth order: those without one
// first, equal orders in the order entered, whatever the stretches and whether the file has the
// indexes on (parent, birth order) or only those on the parent of older files.
TEST_F(KinshipTest, ChildPlacesComeInBirthOrderInEveryStretch) {
  Set(Ids.Child1, "order_by_father", 9);
  Set(Ids.Child2, "order_by_father", 3);
  Set(Ids.Child3, "order_by_father", QVariant());
  Set(Ids.Child1, "order_by_mother", 2);
  Set(Ids.Child2, "order_by_mother", 2);
  const QStringList columns = {"person_name", "gender", "father_id", "mother_id", "order_by_father", "order_by_mother"};
  const QString tie = InsertRawPerson(columns, {"Tie", "m", Ids.Father, Ids.Wife1, 3, QVariant()});
  const QString unset = InsertRawPerson(columns, {"Unset", "f", Ids.Father, Ids.Wife1, QVariant(), 1});
  const struct {
    QString person;
    QStringList children;
  } cases[] = {{Ids.Father, {Ids.Child3, unset, Ids.Child2, tie, Ids.Child1}},
               {Ids.Wife1, {tie, unset, Ids.Child1, Ids.Child2}},
               {Ids.Child3, {}}};
  for (const bool older : {false, true}) {
    if (older) {
      ASSERT_TRUE(UseOlderParentIndexes());
    }
    for (const auto& c : cases) {
      for (const qsizetype size : {1, 2, 100})
        EXPECT_EQ(ChildIdsInStretches(c.person, size), c.children) << older << " " << size;
    }
  }
}

// Brothers and sisters of equal order (no display order at all here) come in the order they were
// entered, not in the order of an index that serves the query, on a file of either index kind.
TEST_F(KinshipTest, RelativesOfEqualOrderComeInTheOrderEntered) {
  for (const QString& child : {Ids.Child1, Ids.Child2, Ids.Child3}) Set(child, "display_order", QVariant());
  Set(Ids.Child1, "order_by_father", 3);
  Set(Ids.Child2, "order_by_father", 2);
  Set(Ids.Child3, "order_by_father", 1);
  Set(Ids.Child3, "mother_id", "0");  // Omar's siblings are all his father's children
  for (const bool older : {false, true}) {
    if (older) {
      ASSERT_TRUE(UseOlderParentIndexes());
    }
    QStringList names;
    GetChildNames(Ids.Father, names);
    EXPECT_EQ(names, (QStringList{"Ali", "Sara", "Omar"})) << older;
    names.clear();
    GetSiblingNames(Ids.Child3, names);
    EXPECT_EQ(names, (QStringList{"Ali", "Sara"})) << older;
  }
}

// The rows of the row ids asked for, in that order, a row deleted meanwhile giving an empty child.
TEST_F(KinshipTest, ChildRowsInTheOrderAskedFor) {
  Set(Ids.Child1, "order_by_father", 9);
  QList<TChildPlace> places;
  GetChildPlaces(Ids.Father, 10, std::nullopt, places);
  ASSERT_EQ(places.size(), 3);  // Sara, Omar, Ali
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("DELETE FROM ftPerson WHERE person_id = ?"), {Ids.Child2}));
  QList<TChildOfPerson> rows;
  GetChildRowsById({places.at(2).row_id, places.at(0).row_id, places.at(1).row_id}, rows);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows.at(0).person_id, Ids.Child1);
  EXPECT_TRUE(rows.at(1).person_id.isEmpty());
  EXPECT_EQ(rows.at(2).person_id, Ids.Child3);
  EXPECT_EQ(rows.at(2).person_name, "Omar");
  EXPECT_EQ(rows.at(2).father_id, Ids.Father);
  EXPECT_EQ(rows.at(2).mother_id, Ids.Wife2);
}

TEST_F(KinshipTest, SiblingsAndHalfSiblings) {
  QStringList list;
  GetSiblingNames(Ids.Child1, list);
  EXPECT_EQ(list, (QStringList{"Sara"}));
  list.clear();
  Set(Ids.Child3, "mother_id", Ids.GlobalParent);  // only the father is real: all his children
  GetSiblingNames(Ids.Child3, list);
  EXPECT_EQ(list, (QStringList{"Ali", "Sara"}));
  list.clear();
  Set(Ids.Child2, "mother_id", "0");  // no mother: all the father's children too
  GetSiblingNames(Ids.Child2, list);
  EXPECT_EQ(list, (QStringList{"Ali", "Omar"}));
  list.clear();
  Set(Ids.Child2, "mother_id", Ids.Wife1);
  Set(Ids.MilkMother, "mother_id", Ids.GlobalParent);  // both parents the global parent: nobody
  GetSiblingNames(Ids.MilkMother, list);
  EXPECT_EQ(list, QStringList());
  GetSiblingNames(QStringLiteral("{NOBODY}"), list);
  EXPECT_EQ(list, QStringList());
  Set(Ids.Child3, "mother_id", Ids.Wife2);

  GetPaternalHalfSiblingNames(Ids.Child3, list);
  EXPECT_EQ(list, (QStringList{"Ali", "Sara"}));
  list.clear();
  GetPaternalHalfSiblingNames(Ids.Child1, list);
  EXPECT_EQ(list, (QStringList{"Omar"}));
  list.clear();
  GetPaternalHalfSiblingNames(Ids.MilkDaughter, list);  // father "0"
  GetPaternalHalfSiblingNames(Ids.Section, list);       // father "-1"
  EXPECT_EQ(list, QStringList());

  const QString zaid = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id"),
                                        QStringLiteral("mother_id"), QStringLiteral("order_by_mother")},
                                       {QStringLiteral("Zaid"), Ids.GlobalParent, Ids.Wife1, 3});
  ASSERT_FALSE(zaid.isEmpty());
  GetMaternalHalfSiblingNames(Ids.Child1, list);  // lineage names on the mother's side
  EXPECT_EQ(list, (QStringList{"Zaid "}));
  list.clear();
  GetMaternalHalfSiblingNames(Ids.Father, list);  // mother "0"
  EXPECT_EQ(list, QStringList());
}

// Where one parent is not known, all the known parent's other children are siblings and none of
// them a half-sibling: the three lists together name each other child of the parents once.
TEST_F(KinshipTest, EachChildOfTheParentsIsListedOnceWhenAParentIsNotKnown) {
  const QString khalid = InsertRawPerson({"person_name", "father_id", "mother_id", "order_by_father", "display_order"},
                                         {"Khalid", Ids.Father, "0", 4, 4});
  const QString laila = InsertRawPerson({"person_name", "father_id", "order_by_father", "display_order"},
                                        {"Laila", Ids.Father, 5, 5});
  const QString hind = InsertRawPerson({"person_name", "father_id", "mother_id", "order_by_mother", "display_order"},
                                       {"Hind", "0", Ids.Wife1, 3, 6});
  ASSERT_FALSE(khalid.isEmpty() || laila.isEmpty() || hind.isEmpty());  // Laila's mother is null
  const struct {
    QString Person;
    QStringList Siblings, ByFather, ByMother;
  } cases[] = {
      {khalid, {"Ali", "Sara", "Omar", "Laila"}, {}, {}},
      {Ids.Child1, {"Sara"}, {"Omar", "Khalid", "Laila"}, {GetLineageName(hind)}},
      {hind, {"Ali", "Sara"}, {}, {}},
  };
  for (const auto& c : cases) {
    QStringList siblings, byFather, byMother;
    GetSiblingNames(c.Person, siblings);
    GetPaternalHalfSiblingNames(c.Person, byFather);
    GetMaternalHalfSiblingNames(c.Person, byMother);
    EXPECT_EQ(siblings, c.Siblings) << c.Siblings.join(',').toStdString();
    EXPECT_EQ(byFather, c.ByFather) << c.Siblings.join(',').toStdString();
    EXPECT_EQ(byMother, c.ByMother) << c.Siblings.join(',').toStdString();
  }
}

// A section and the root "-1" are places in the tree, not parents: founders under one section, and
// persons at the top of the tree, are not siblings.
TEST_F(KinshipTest, ASectionAndTheRootAreNoParent) {
  const QString founder = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"},
                                          {"Hamad", Ids.Section, "0", "m"});
  const QString founderWoman = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"},
                                               {"Salma", Ids.Section, "0", "f"});
  const QString top = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"}, {"Top", "-1", "-1", "m"});
  ASSERT_FALSE(founder.isEmpty() || founderWoman.isEmpty() || top.isEmpty());
  Set(Ids.Grandfather, "mother_id", QStringLiteral("-1"));
  EXPECT_FALSE(HaveCommonParent(Ids.Grandfather, founder));
  EXPECT_FALSE(HaveCommonParent(founderWoman, Ids.Grandfather));
  EXPECT_FALSE(HaveCommonParent(Ids.Section, top));  // both under "-1"
  EXPECT_FALSE(HaveCommonParent(founder, founder));
  EXPECT_FALSE(HaveSameFather(Ids.Grandfather, founder));
  EXPECT_FALSE(HaveSameMother(Ids.Grandfather, top));  // both "-1"
  QStringList list;
  for (const QString& id : {Ids.Grandfather, founder, top}) {
    GetSiblingNames(id, list);
    GetPaternalHalfSiblingNames(id, list);
    GetMaternalHalfSiblingNames(id, list);
  }
  EXPECT_EQ(list, QStringList());
  // A real parent still joins his children.
  EXPECT_TRUE(HaveCommonParent(Ids.Child1, Ids.Child3));
  EXPECT_TRUE(HaveSameFather(Ids.Child1, Ids.Child3));
}

// A section that stands under a man is a step of his line: his descendants below it are his
// kin and are counted as persons, the section itself is neither.
TEST_F(KinshipTest, ASectionUnderAManIsAStepOfHisLine) {
  const QString branch = InsertRawPerson({"person_name", "father_id", "mother_id", "gender", "is_section"},
                                         {"FarAhmad", Ids.Grandfather, "0", "m", 1});
  const QString uncle = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"},
                                        {"Khalid", Ids.Grandfather, "0", "m"});
  ASSERT_FALSE(branch.isEmpty() || uncle.isEmpty());
  Set(Ids.Father, "father_id", branch);  // Salim > FarAhmad > Ahmad > Sara
  EXPECT_EQ(BloodRelation(Ids.Grandfather, Ids.Child2), TBloodRelation::AncestorDescendant);
  EXPECT_EQ(BloodRelation(Ids.Grandfather, Ids.Father), TBloodRelation::ParentChild);
  EXPECT_EQ(BloodRelation(uncle, Ids.Child2), TBloodRelation::UncleAunt);
  EXPECT_TRUE(HaveCommonParent(Ids.Father, uncle));
  EXPECT_TRUE(HaveSameFather(uncle, Ids.Father));
  EXPECT_EQ(BloodRelation(branch, Ids.Child2), TBloodRelation::None);  // a section is nobody's kin
  // The top-level section above Salim stays no parent.
  const QString founder = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"},
                                          {"Hamad", Ids.Section, "0", "m"});
  EXPECT_FALSE(HaveCommonParent(Ids.Grandfather, founder));

  QStringList ids;
  GetDescendantIds(Ids.Grandfather, ids);
  EXPECT_EQ(ids, (QStringList{Ids.Father, Ids.Child1, Ids.Child2, Ids.Child3, uncle}));
  ClearPersonCache();
  EXPECT_EQ(CountAllDescendants(Ids.Section), 7);  // Salim, Ahmad, his three children, Khalid, Hamad
  LoadPersonCache();
  int total = 0, females = 0, males = 0;
  CountDescendants(Ids.Grandfather, true, total, females, males);
  EXPECT_EQ(total, 5);
  EXPECT_EQ(males, 4);
  EXPECT_EQ(females, 1);
}

TEST_F(KinshipTest, BloodRelationsAlongKnownParents) {
  using B = TBloodRelation;
  const QString uncle = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"},
                                        {"Khalid", Ids.Grandfather, "0", "m"});
  const QString cousin = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"}, {"Zaid", uncle, "0", "m"});
  const QString founder = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"},
                                          {"Hamad", Ids.Section, "0", "m"});
  // Sara's daughter, by a husband outside the tree: the great-uncle is reached through her mother.
  const QString grandniece = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"},
                                             {"Mona", "0", Ids.Child2, "f"});
  ASSERT_FALSE(uncle.isEmpty() || cousin.isEmpty() || founder.isEmpty() || grandniece.isEmpty());
  const struct {
    QString A, B;
    TBloodRelation Expected;
  } cases[] = {
      {Ids.Grandfather, Ids.Child2, B::AncestorDescendant},  // grandfather and granddaughter
      {Ids.Child2, Ids.Grandfather, B::AncestorDescendant},
      {Ids.Grandfather, grandniece, B::AncestorDescendant},
      {Ids.Father, Ids.Child2, B::ParentChild},
      {Ids.Wife1, grandniece, B::AncestorDescendant},        // through the mothers
      {uncle, Ids.Child2, B::UncleAunt},
      {Ids.Child2, uncle, B::UncleAunt},
      {uncle, grandniece, B::UncleAunt},                     // great-uncle
      {Ids.Child1, grandniece, B::UncleAunt},                // uncle through his sister
      {cousin, Ids.Child2, B::None},                         // cousins
      {founder, Ids.Child2, B::None},                        // only the section above both
      {Ids.Section, Ids.Child2, B::None},                    // a section is nobody's ancestor here
      {Ids.Wife2, Ids.Child1, B::None},                      // the father's other wife
      {Ids.Child2, Ids.Child2, B::None},
      {QStringLiteral("0"), Ids.Child2, B::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BloodRelation(c.A, c.B), c.Expected) << GetPersonName(c.A).toStdString() << " / "
                                                    << GetPersonName(c.B).toStdString();

  const QStringList line = AddFatherChain(8);  // seven generations between the first and the last
  ASSERT_EQ(line.size(), 8);
  EXPECT_EQ(BloodRelation(line.first(), line.last()), B::AncestorDescendant);
  EXPECT_EQ(BloodRelation(line.last(), line.first()), B::AncestorDescendant);
  TCycleIds cycle;
  ASSERT_TRUE(AddCycleFixture(cycle));
  EXPECT_EQ(BloodRelation(cycle.D, Ids.Child1), B::None);  // a cycle in the data ends the walk
  EXPECT_EQ(BloodRelation(cycle.A, cycle.B), B::ParentChild);
}

TEST_F(KinshipTest, DescendantIdsDepthFirstInFathersOrder) {
  QStringList ids;
  GetDescendantIds(Ids.Section, ids);
  EXPECT_EQ(ids, (QStringList{Ids.Grandfather, Ids.Father, Ids.Child1, Ids.Child2, Ids.Child3}));
  const QString grandson = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id")},
                                           {QStringLiteral("Hasan"), Ids.Child1});
  Set(Ids.Child1, "order_by_father", 5);
  ids.clear();
  GetDescendantIds(Ids.Father, ids);
  EXPECT_EQ(ids, (QStringList{Ids.Child2, Ids.Child3, Ids.Child1, grandson}));
  ids.clear();
  GetDescendantIds(Ids.Wife1, ids);  // only along the fathers
  EXPECT_EQ(ids, QStringList());

  TCycleIds cycle;
  ASSERT_TRUE(AddCycleFixture(cycle));
  ids.clear();
  GetDescendantIds(cycle.A, ids);
  ids.sort();
  QStringList expected = {cycle.B, cycle.C, cycle.D};
  expected.sort();
  EXPECT_EQ(ids, expected);  // the person himself is never listed
  ids.clear();
  GetDescendantIds(cycle.Self, ids);
  EXPECT_EQ(ids, QStringList());
}

TEST_F(KinshipTest, DescendantCountsWithAndWithoutTheFemaleLines) {
  // Sara's son by Ali: reachable through both parents, counted once.
  Set(Ids.Child2, "gender", QStringLiteral("F"));
  const QString both = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id"),
                                        QStringLiteral("mother_id"), QStringLiteral("gender")},
                                       {QStringLiteral("K"), Ids.Child1, Ids.Child2, QStringLiteral("M")});
  const QString bySara = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id"),
                                          QStringLiteral("mother_id"), QStringLiteral("gender")},
                                         {QStringLiteral("L"), Ids.GlobalParent, Ids.Child2, QString()});
  ASSERT_FALSE(both.isEmpty());
  ASSERT_FALSE(bySara.isEmpty());
  LoadPersonCache();
  int total = 0, females = 0, males = 0;
  CountDescendants(Ids.Grandfather, false, total, females, males);
  EXPECT_EQ(total, 5);  // Ahmad, Ali, Sara, Omar, K
  EXPECT_EQ(males, 4);  // "M" is male
  EXPECT_EQ(females, 1);

  LoadPersonCache();
  total = females = males = 0;
  CountDescendants(Ids.Grandfather, true, total, females, males);
  EXPECT_EQ(total, 6);  // and L, whose gender is neither
  EXPECT_EQ(males, 4);
  EXPECT_EQ(females, 1);

  EXPECT_EQ(CountAllDescendants(Ids.MilkMother), 1);  // Nadia, through her mother
  EXPECT_EQ(CountAllDescendants(Ids.Father), 5);
  EXPECT_EQ(CountAllDescendants(Ids.Father), 5);  // the visited ids start afresh each time
  EXPECT_EQ(CountAllDescendants(QStringLiteral("{NOBODY}")), 0);

  TCycleIds cycle;
  ASSERT_TRUE(AddCycleFixture(cycle));
  ClearPersonCache();
  EXPECT_EQ(CountAllDescendants(cycle.A), 3);  // B, C and D; never A himself
  EXPECT_EQ(CountAllDescendants(cycle.M1), 1);
}

TEST_F(KinshipTest, CommonParentTests) {
  EXPECT_TRUE(HaveCommonParent(Ids.Child1, Ids.Child2));
  EXPECT_TRUE(HaveCommonParent(Ids.Child1, Ids.Child3));
  EXPECT_FALSE(HaveCommonParent(Ids.Wife1, Ids.Wife2));  // the global parent and "0" are nobody
  EXPECT_TRUE(HaveCommonParent(Ids.Child1, Ids.Child1));
  EXPECT_FALSE(HaveCommonParent(Ids.Wife1, Ids.Wife1));
  EXPECT_TRUE(HaveCommonParent(Ids.Child1, QStringLiteral("{NOBODY}")));
  EXPECT_FALSE(HaveCommonParent(Ids.Grandfather, Ids.Father));
  EXPECT_FALSE(HaveCommonParent(QStringLiteral("{A}"), QStringLiteral("{B}")));

  EXPECT_TRUE(HaveSameFather(Ids.Child1, Ids.Child3));
  EXPECT_FALSE(HaveSameFather(Ids.Wife1, Ids.Wife2));           // the global parent
  EXPECT_FALSE(HaveSameFather(Ids.Section, Ids.GlobalParent));  // "-1"
  EXPECT_FALSE(HaveSameFather(Ids.MilkDaughter, Ids.Father));   // "0"
  EXPECT_TRUE(HaveSameMother(Ids.Child1, Ids.Child2));
  EXPECT_FALSE(HaveSameMother(Ids.Child1, Ids.Child3));
  EXPECT_FALSE(HaveSameMother(Ids.Father, Ids.Grandfather));  // "0"
}

TEST_F(KinshipTest, AncestryAcrossFathersAndMothers) {
  EXPECT_TRUE(IsAncestorOrSelf(Ids.Section, Ids.Child1));
  EXPECT_TRUE(IsAncestorOrSelf(Ids.Wife1, Ids.Child2));
  EXPECT_TRUE(IsAncestorOrSelf(Ids.Child2, Ids.Child2.toLower()));
  EXPECT_FALSE(IsAncestorOrSelf(Ids.Child2, Ids.Wife1));
  EXPECT_FALSE(IsAncestorOrSelf(Ids.Wife2, Ids.Child1));
  EXPECT_FALSE(IsAncestorOrSelf(QStringLiteral("0"), Ids.Father));
  EXPECT_FALSE(IsAncestorOrSelf(QStringLiteral("-1"), Ids.Father));
  EXPECT_TRUE(IsGlobalParentId(Ids.GlobalParent.toLower()));
  EXPECT_FALSE(IsGlobalParentId(QString()));
  EXPECT_TRUE(SamePersonId(Ids.Child1, Ids.Child1.toLower()));

  TCycleIds cycle;
  ASSERT_TRUE(AddCycleFixture(cycle));
  EXPECT_TRUE(IsAncestorOrSelf(cycle.C, cycle.A));
  EXPECT_FALSE(IsAncestorOrSelf(cycle.D, cycle.A));
  EXPECT_FALSE(IsAncestorOrSelf(Ids.Child1, cycle.M1));
}

// A drop that would make the head of a long line his own descendant's son is refused however deep
// the line runs.
TEST_F(KinshipTest, AncestryReachesTheHeadOfALongLine) {
  const QStringList line = AddFatherChain(400);
  ASSERT_EQ(line.size(), 400);
  EXPECT_TRUE(IsAncestorOrSelf(line.first(), line.last()));
  EXPECT_FALSE(IsAncestorOrSelf(line.last(), line.first()));
}

}  // namespace
