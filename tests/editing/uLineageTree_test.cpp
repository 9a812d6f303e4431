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
                                "Ahmad > Ali" + PaternalHalfSiblingSuffix, "Ahmad > Sara" + PaternalHalfSiblingSuffix}));
}

TEST_F(LineageTreeTest, MotherLineageShowsSiblingsUnderTheMother) {
  // Fatima has no parent in the tree, so the others outside it are not listed as her siblings.
  const QString outside = GetPersonName(Ids.GlobalParent);
  EXPECT_EQ(Shape(LineageTree(Ids.Child1, TLineageKind::MotherPath)),
            (QStringList{"^ > " + outside, outside + " > Fatima", "Fatima > Ali*", "Fatima > Sara",
                         "Fatima > Omar" + PaternalHalfSiblingSuffix}));
}

TEST_F(LineageTreeTest, APersonWithoutParentsIsTheRootAlone) {
  EXPECT_EQ(Shape(LineageTree(Ids.Section, TLineageKind::FatherPath)), (QStringList{"^ > Clan*", "Clan > Salim"}));
  EXPECT_TRUE(LineageTree(QStringLiteral("0"), TLineageKind::MothersChain).isEmpty());
}

TEST(LineageWindow, EveryChoiceIsInTheProgramsLanguage) {
  TfrmPersonPathTree window;
  EXPECT_EQ(window.rb_Mothers_Chain->text(), "Chain of Mothers");
}
