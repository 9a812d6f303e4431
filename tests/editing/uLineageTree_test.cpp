// The lineage window's tree shape on the family fixture tree, and the window's texts.
#include "editing/uLineageTree.h"

#include <gtest/gtest.h>

#include <QRadioButton>

#include "database/uVeroq_Db_Names.h"
#include "editing/fPersonPathTree.h"
#include "tests/database/FamilyFixture.h"

namespace {

// Each node as "parent text > text", bold ones marked with "*".
QStringList Shape(const QList<TLineageNode>& Nodes) {
  QStringList lines;
  for (const TLineageNode& node : Nodes)
    lines.append((node.Parent < 0 ? QStringLiteral("^") : Nodes.at(node.Parent).Text) + QStringLiteral(" > ") +
                 node.Text + (node.Bold ? QStringLiteral("*") : QString()));
  return lines;
}

class LineageTreeTest : public FamilyTreeTest {};

}  // namespace

TEST_F(LineageTreeTest, FatherLineageFromTheOldestAncestorWithHalfSiblings) {
  const QString son = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id")},
                                      {QStringLiteral("Bakr"), Ids.Child3});
  ASSERT_FALSE(son.isEmpty());
  const QStringList shape = Shape(LineageTree(Ids.Child3, TLineageKind::FatherPath));
  EXPECT_EQ(shape, (QStringList{"^ > Clan", "Clan > Salim", "Salim > Ahmad", "Ahmad > Omar*", "Omar > Bakr",
                                "Ahmad > Ali (by the father)", "Ahmad > Sara (by the father)"}));
}

TEST_F(LineageTreeTest, MotherLineageShowsSiblingsUnderTheMother) {
  // Fatima has no parent in the tree: the pseudo-root above her is a place, not her father, and the
  // others outside the tree are not listed as her siblings.
  EXPECT_EQ(Shape(LineageTree(Ids.Child1, TLineageKind::MotherPath)),
            (QStringList{"^ > Fatima", "Fatima > Ali*", "Fatima > Sara", "Fatima > Omar (by the father)"}));
}

// A founder under a section has no siblings through it, and a person whose mother is "0" sees each
// of his father's other children once.
TEST_F(LineageTreeTest, SiblingsOnlyThroughAKnownParentAndEachOnce) {
  const QString founder = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id"),
                                           QStringLiteral("mother_id"), QStringLiteral("gender")},
                                          {QStringLiteral("Hamad"), Ids.Section, QStringLiteral("0"), QStringLiteral("m")});
  ASSERT_FALSE(founder.isEmpty());
  EXPECT_EQ(Shape(LineageTree(Ids.Grandfather, TLineageKind::FatherPath)),
            (QStringList{"^ > Clan", "Clan > Salim*", "Salim > Ahmad"}));
  ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("mother_id"), QStringLiteral("0")));
  EXPECT_EQ(Shape(LineageTree(Ids.Child2, TLineageKind::FatherPath)),
            (QStringList{"^ > Clan", "Clan > Salim", "Salim > Ahmad", "Ahmad > Sara*", "Ahmad > Ali", "Ahmad > Omar"}));
}

TEST_F(LineageTreeTest, APersonWithoutParentsIsTheRootAlone) {
  EXPECT_EQ(Shape(LineageTree(Ids.Section, TLineageKind::FatherPath)), (QStringList{"^ > Clan*", "Clan > Salim"}));
  EXPECT_TRUE(LineageTree(QStringLiteral("0"), TLineageKind::MothersChain).isEmpty());
}

TEST(LineageWindow, EveryChoiceIsInTheProgramsLanguage) {
  TfrmPersonPathTree window;
  EXPECT_EQ(window.rb_Mothers_Chain->text(), "Chain of Mothers");
  EXPECT_EQ(PaternalHalfSiblingSuffix(), " (by the father)");
  EXPECT_EQ(MaternalHalfSiblingSuffix(), " (by the mother)");
}
