// The add-children plan (names, genders, birth orders) and its writes to the family tree.
#include "editing/uAddChildrenPlan.h"

#include <gtest/gtest.h>

#include "database/dmADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "tests/database/FamilyFixture.h"

namespace {

QString Orders(const QList<TPlannedChild>& Children) {
  QStringList parts;
  for (const TPlannedChild& child : Children)
    parts.append(child.Name + u':' + child.Gender + u':' + QString::number(child.BirthOrder));
  return parts.join(u' ');
}

}  // namespace

TEST(AddChildrenPlanTest, OrdersSonsThenDaughtersWithGapsAndPlusDaughters) {
  struct TCase {
    const char* Label;
    QString Sons;
    QString Daughters;
    int Base;
    QString Expected;
  } cases[] = {
      {"three sons and two daughters after two children", "A\nB\nC", "D\nE", 2,
       "A:m:3 B:m:4 C:m:5 D:f:6 E:f:7"},
      {"an empty line leaves a gap", "A\n\nB", "", 0, "A:m:1 B:m:3"},
      {"a trailing plus makes a daughter", " Hind + \nZaid", "", 0, "Hind:f:1 Zaid:m:2"},
      {"a lone plus gives nobody", "+\nZaid", "", 0, "Zaid:m:2"},
      {"no sons: daughters follow the base", "", "D\n", 4, "D:f:5"},
      {"a final line break counts no line", "A\n", "D", 0, "A:m:1 D:f:2"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Orders(PlanChildren(MemoLines(c.Sons), MemoLines(c.Daughters), c.Base)), c.Expected) << c.Label;
}

class AddChildrenWriteTest : public FamilyTreeTest {};

TEST_F(AddChildrenWriteTest, WritesTheOrdersOnTheParentsSide) {
  // Fatima has two children with Ahmad; the couple's new children follow them on her side.
  const int base = BaseBirthOrder(Ids.Father, Ids.Wife1);
  EXPECT_EQ(base, 2);
  const TAddChildrenOutcome outcome =
      InsertPlannedChildren(PlanChildren({QStringLiteral("Yusuf"), QStringLiteral("Mona+")}, {}, base),
                            Ids.Father, Ids.Wife1, QString());
  EXPECT_EQ(outcome.Added, 2);
  EXPECT_FALSE(outcome.Failed);
  QStringList children;
  GetChildIdArray(Ids.Wife1, children);
  ASSERT_EQ(children.size(), 4);
  const QString mona = children.at(3);
  EXPECT_EQ(PersonColumn(mona, QStringLiteral("person_name")).toString(), QStringLiteral("Mona"));
  EXPECT_EQ(GetGender(mona), QStringLiteral("f"));
  EXPECT_EQ(PersonColumn(mona, QStringLiteral("order_by_mother")).toInt(), 4);
  EXPECT_EQ(PersonColumn(mona, QStringLiteral("last_name")).toString(), QStringLiteral("Qasim"));

  // A father's children: his side, the base his count.
  EXPECT_EQ(BaseBirthOrder(Ids.Father, QString()), 5);
  InsertPlannedChildren(PlanChildren({QStringLiteral("Hamza")}, {}, 5), Ids.Father, QString(), QStringLiteral("M"));
  children.clear();
  GetChildIdArray(Ids.Father, children);
  EXPECT_EQ(PersonColumn(children.last(), QStringLiteral("order_by_father")).toInt(), 6);
  EXPECT_EQ(GetMotherId(children.last()), QStringLiteral("0"));
}

// A refused write of the second child, its insert or the order that completes it: the first child is
// kept, no half child named Bad remains and the later one is never tried.
TEST_F(AddChildrenWriteTest, StopsAtTheFirstFailedChildAndKeepsTheOnesBefore) {
  const char* const triggers[] = {
      "CREATE TRIGGER refuse BEFORE INSERT ON ftPerson WHEN NEW.person_name = 'Bad' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
      "CREATE TRIGGER refuse BEFORE UPDATE ON ftPerson WHEN OLD.person_name = 'Bad' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
  };
  for (const char* trigger : triggers) {
    SCOPED_TRACE(trigger);
    ASSERT_TRUE(dm.ExecSql(QStringLiteral("DELETE FROM ftPerson WHERE person_name IN ('Good', 'Bad', 'Later')")));
    ASSERT_TRUE(dm.ExecSql(QString::fromLatin1(trigger)));
    const TAddChildrenOutcome outcome = InsertPlannedChildren(
        PlanChildren({QStringLiteral("Good"), QStringLiteral("Bad"), QStringLiteral("Later")}, {}, 0), Ids.Father,
        QString(), QStringLiteral("m"));
    EXPECT_EQ(outcome.Added, 1);
    EXPECT_TRUE(outcome.Failed);
    EXPECT_EQ(CountChildrenOfFather(Ids.Father), 4);
    ASSERT_TRUE(dm.ExecSql(QStringLiteral("DROP TRIGGER refuse")));
  }
}
