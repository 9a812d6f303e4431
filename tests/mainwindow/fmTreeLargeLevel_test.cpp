// The tree frame on a level with more children than the view makes items for at once: locating a
// person deep under it, the keys that walk it and the callers that look for a child without an item
// yet show the same rows, in the same order, as when every child had its item.
#include "mainwindow/fmTree.h"

#include "database/dmADO.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTest>

namespace {

constexpr int ChildCount = 2500;
// The digest of the captions of every child of the level in their order (ChildOrder).
constexpr char WholeLevelOrder[] = "01258102810e1cc1cee4bf49124d5b6a";

class LargeLevelTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    {
      TTransaction transaction(dm);
      Man = InsertRawPerson({"father_id", "person_name", "gender"}, {"-1", "M", "m"});
      // Orders with ties, so that the order of equal keys counts too.
      for (int i = 0; i < ChildCount; ++i)
        Children << InsertRawPerson({"father_id", "person_name", "gender", "order_by_father", "display_order"},
                                    {Man, QStringLiteral("C%1").arg(i), "m", (i * 37) % 50, (i * 11) % 7});
      Deep = InsertRawPerson({"father_id", "person_name", "gender"}, {Children.at(1700), "D", "m"});
      // Names the man as mother: listed after his own children.
      Wrong = InsertRawPerson({"father_id", "mother_id", "person_name", "gender"}, {"0", Man, "W", "m"});
      transaction.Commit();
    }
    Frame.ConfigureTreeFrame(false);
    Frame.resize(300, 400);
    Frame.show();
  }
  // The captions of the rows on screen, top to bottom.
  QStringList ShownRows() const {
    QStringList rows;
    const QRect area = Frame.trv->viewport()->rect();
    for (QTreeWidgetItem* item = Frame.trv->ItemAtPoint(QPoint(area.center().x(), 1)); item;
         item = Frame.trv->itemBelow(item)) {
      if (Frame.trv->visualItemRect(item).top() >= area.height()) break;
      rows << item->text(0);
    }
    return rows;
  }
  // A digest of the captions of the man's children in their order.
  QString ChildOrder() {
    TPersonTreeItem* man = Frame.FindNodeById(Man);
    QStringList captions;
    for (int i = 0; i < man->childCount(); ++i) captions << man->child(i)->text(0);
    return QString::fromLatin1(QCryptographicHash::hash(captions.join(QLatin1Char('|')).toUtf8(), QCryptographicHash::Md5).toHex());
  }
  TframTree Frame;
  QString Man, Deep, Wrong;
  QStringList Children;
};

TEST_F(LargeLevelTest, LocatingDeepUnderTheLevelShowsTheSameRows) {
  TPersonTreeItem* found = Frame.LocatePerson(Deep);
  ASSERT_TRUE(found);
  EXPECT_EQ(Frame.trv->SelectedNode(), found);
  EXPECT_EQ(TPersonTreeView::ItemOf(found->parent())->PersonId(), Children.at(1700));
  EXPECT_EQ(ShownRows(), QStringList({"C1500", "C1850", "C2200", "C200", "C550", "C900", "C1250", "C1600", "C1950", "C2300", "C300", "C650", "C1000", "C1350", "C1700", "D", "C2050"}));
  // A child further down has no item until he is asked for; then every child is there in order.
  TPersonTreeItem* wrong = Frame.FindNodeById(Wrong);
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->Node().mark, "Error");
  EXPECT_EQ(Frame.FindNodeById(Man)->childCount(), ChildCount + 1);
  EXPECT_EQ(ChildOrder(), WholeLevelOrder);
}

TEST_F(LargeLevelTest, ExpandingTheLevelMakesItemsOnlyForTheRowsNearTheScreen) {
  TPersonTreeItem* man = Frame.LocatePerson(Man);
  ASSERT_TRUE(man && man->isExpanded());
  EXPECT_LT(man->childCount(), ChildCount);
  EXPECT_EQ(ShownRows(), QStringList({"Family", "خارج الشجرة", "M", "C0", "C350", "C700", "C1050", "C1400", "C1750", "C2100", "C2450", "C100", "C450", "C800", "C1150", "C1500", "C1850"}));
}

TEST_F(LargeLevelTest, KeysWalkTheLevelInOrder) {
  Frame.LocatePerson(Man);
  Frame.trv->setFocus();
  for (int i = 0; i < 150; ++i) QTest::keyClick(Frame.trv, Qt::Key_PageDown);
  EXPECT_EQ(Frame.trv->currentItem()->text(0), "C2231");
  EXPECT_EQ(ShownRows(), QStringList({"C2381", "C31", "C381", "C731", "C1081", "C1431", "C1781", "C2131", "C2481", "C131", "C481", "C831", "C1181", "C1531", "C1881", "C2231", "C154"}));
  // The last row follows every child of the man, made or not.
  QTest::keyClick(Frame.trv, Qt::Key_End);
  EXPECT_EQ(Frame.trv->currentItem()->text(0), "Clan");
  QTest::keyClick(Frame.trv, Qt::Key_Up);
  EXPECT_EQ(Frame.trv->currentItem()->text(0), "W");
}

// A son added under the level comes last, with his siblings just before him shown above him,
// without an item for every sibling; the keys that walk up from there pass every sibling in order.
TEST_F(LargeLevelTest, AddingAChildMakesNoItemForEverySibling) {
  TPersonTreeItem* man = Frame.LocatePerson(Man);
  ASSERT_TRUE(man);
  TPersonTreeItem* added = Frame.trv->AddChildNode(man, "m");
  ASSERT_TRUE(added);
  EXPECT_LT(man->childCount(), ChildCount);
  EXPECT_EQ(Frame.trv->currentItem(), added);
  EXPECT_EQ(man->child(man->childCount() - 1), added);
  EXPECT_EQ(TPersonTreeView::ItemOf(man->child(man->childCount() - 2))->PersonId(), Wrong);
  const QString id = added->PersonId();
  // The stored name shows on his one item, which stays last.
  Frame.RefreshNodeCaption(id);
  ASSERT_EQ(Frame.trv->FindAllNodes(id), QList<TPersonTreeItem*>({added}));
  EXPECT_EQ(man->child(man->childCount() - 1), added);
  Frame.trv->setFocus();
  for (int i = 0; i < 300; ++i) QTest::keyClick(Frame.trv, Qt::Key_Up);
  ASSERT_EQ(man->childCount(), ChildCount + 2);
  EXPECT_EQ(man->indexOfChild(Frame.trv->currentItem()), ChildCount + 1 - 300);
  EXPECT_EQ(man->child(ChildCount + 1), added);
  // The siblings before him are every child of the level, in the order they have without him.
  Frame.trv->RemovePersonNodes(id);
  EXPECT_EQ(ChildOrder(), WholeLevelOrder);
}

TEST_F(LargeLevelTest, RemovingAPersonReachesChildrenWithoutItems) {
  Frame.LocatePerson(Man);
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("DELETE FROM ftPerson WHERE person_id = '%1'").arg(Wrong)));
  Frame.trv->RemovePersonNodes(Wrong);
  ASSERT_TRUE(Frame.FindNodeById(Children.last()));
  EXPECT_FALSE(Frame.FindNodeById(Wrong));
}

}  // namespace
