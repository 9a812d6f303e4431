// The children dialog over the family tree: ticks by gender, the user's ticks kept for the same
// person, rebuilt for another one or when the person's children changed, and the chosen ids.
#include "chart/fChartChildren.h"

#include "database/uFamilyGlobal.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCursor>
#include <QListWidget>
#include <QMap>
#include <QPushButton>

namespace {

// Fixture over FamilyTreeTest's database, whose Ids name a grandfather, his son Father and
// Father's three children. A new dialog is made for each test.
class ChildrenDialogTest : public FamilyTreeTest {
 protected:
  // Each listed child's id with its tick, in list order.
  QList<std::pair<QString, bool>> Entries() const {
    QList<std::pair<QString, bool>> entries;
    for (int i = 0; i < Dialog.lstChildren->count(); ++i) {
      const QListWidgetItem* item = Dialog.lstChildren->item(i);
      // The id is read from the TsPerson stored under PersonItemRole, and the tick from the row's
      // check state.
      entries.append({item->data(PersonItemRole).value<TsPerson>().person_id, item->checkState() == Qt::Checked});
    }
    return entries;
  }
  // Every row with a matching id is set. An id not in the list changes nothing.
  void SetTick(const QString& Id, bool On) {
    for (int i = 0; i < Dialog.lstChildren->count(); ++i)
      if (Dialog.lstChildren->item(i)->data(PersonItemRole).value<TsPerson>().person_id == Id)
        Dialog.lstChildren->item(i)->setCheckState(On ? Qt::Checked : Qt::Unchecked);
  }
  Tfrm_Chrt_Cildren_List Dialog;
};

TEST_F(ChildrenDialogTest, OpensWithItsTopRightCornerAtTheCursor) {
  QCursor::setPos(700, 300);
  // Some displays ignore setPos, and then the cursor-relative position cannot be checked.
  if (QCursor::pos() != QPoint(700, 300)) GTEST_SKIP() << "the display does not move the cursor";
  Dialog.show();
  // The right frame edge sits at the cursor's x. For example, a frame 320 wide would start at x =
  // 380.
  EXPECT_EQ(Dialog.frameGeometry().topLeft(), QPoint(700 - Dialog.frameGeometry().width(), 300));
  Dialog.hide();
}

TEST_F(ChildrenDialogTest, KeepsTheTicksForTheSamePersonAndRebuildsForAnother) {
  Dialog.LoadChildren(Ids.Father);
  using E = QList<std::pair<QString, bool>>;
  // All three children start ticked. Row 1 is the daughter, Child2.
  EXPECT_EQ(Entries(), (E{{Ids.Child1, true}, {Ids.Child2, true}, {Ids.Child3, true}}));
  EXPECT_EQ(Dialog.lstChildren->item(1)->text(), "Sara");
  Dialog.chk_Females->click();
  // Clicking the females box unticks only the daughter and leaves both sons ticked.
  EXPECT_EQ(Entries(), (E{{Ids.Child1, true}, {Ids.Child2, false}, {Ids.Child3, true}}));
  SetTick(Ids.Child1, false);
  // Loading the same person again keeps the user's untick of Child1.
  Dialog.LoadChildren(Ids.Father);
  EXPECT_EQ(Entries(), (E{{Ids.Child1, false}, {Ids.Child2, false}, {Ids.Child3, true}}));
  Dialog.LoadChildren(Ids.Grandfather);
  // Loading another person replaces the whole list with his one child.
  EXPECT_EQ(Entries(), (E{{Ids.Father, true}}));
  Dialog.LoadChildren(Ids.Father);  // rebuilt: ticked by the check boxes again
  EXPECT_EQ(Entries(), (E{{Ids.Child1, true}, {Ids.Child2, false}, {Ids.Child3, true}}));
}

TEST_F(ChildrenDialogTest, ReloadsWhenThePersonsChildrenChangedKeepingTheTicksOfThoseStillThere) {
  Dialog.LoadChildren(Ids.Father);
  SetTick(Ids.Child1, false);
  SetTick(Ids.Child2, false);
  // A new son and Child3's removal from Father change Father's children, so the next LoadChildren
  // reloads the list.
  const QString added = InsertRawPerson({"person_name", "gender", "father_id"}, {"Zaid", "m", Ids.Father});
  ASSERT_FALSE(added.isEmpty());
  ASSERT_TRUE(SetPersonColumn(Ids.Child3, "father_id", "0"));
  Dialog.LoadChildren(Ids.Father);
  // The entries are compared as a map because the new son's row is not fixed.
  QMap<QString, bool> ticks;
  for (const auto& [id, ticked] : Entries()) ticks.insert(id, ticked);
  // Child1 and Child2 keep their unticks. The new son is ticked and Child3 is gone.
  EXPECT_EQ(ticks, (QMap<QString, bool>{{Ids.Child1, false}, {Ids.Child2, false}, {added, true}}));
}

TEST_F(ChildrenDialogTest, OkGivesTheTickedIdsInListOrderAndCancelNothing) {
  Dialog.LoadChildren(Ids.Father);
  SetTick(Ids.Child2, false);
  Dialog.bt_Ok->click();
  EXPECT_TRUE(Dialog.Confirmed());
  // Only ticked ids are given, in row order, so the unticked Child2 is skipped.
  EXPECT_EQ(Dialog.ChosenIds(), (QStringList{Ids.Child1, Ids.Child3}));
  Dialog.bt_Cancel->click();
  // Cancel clears the confirmation that Ok had set.
  EXPECT_FALSE(Dialog.Confirmed());
}

}  // namespace
