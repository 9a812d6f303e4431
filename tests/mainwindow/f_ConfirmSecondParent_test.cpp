// The second-parent dialog: its spouse grid and its closing timer.
#include "mainwindow/f_ConfirmSecondParent.h"

#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Kinship.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

class SecondParentTest : public FamilyTreeTest {
 protected:
  void ForFather(const QStringList& Wives) {
    Dialog.Status.Clear();
    Dialog.Status.person_id = Ids.Father;
    Dialog.Status.gender = QStringLiteral("m");
    for (const QString& id : Wives) Dialog.Status.AddMateId(id);
    Dialog.ChildId = Ids.Child3;
  }
  Tfrm_ConfirmSecondParent Dialog;
};

TEST_F(SecondParentTest, ThreeWivesGiveThreeNumberedRowsAndOkSetsTheChosenMother) {
  ForFather({Ids.Wife1, Ids.Wife2, Ids.MilkMother});
  Dialog.FillMates();
  EXPECT_EQ(Dialog.gMates->RowCount(), 4);
  EXPECT_EQ(Dialog.gMates->Cells(2, 0), QStringLiteral("Wives"));
  EXPECT_EQ(Dialog.gMates->Cells(1, 3), Ids.MilkMother);
  Dialog.gMates->SetCurrentCell(2, 2);
  Dialog.btOkClick();
  EXPECT_EQ(GetMotherId(Ids.Child3), Ids.Wife2);
}

TEST_F(SecondParentTest, ClosesItselfAfterTheIntervalCountedFromTheLastActivation) {
  ForFather({Ids.Wife1});
  constexpr int interval = 60000;
  Dialog.SetCloseInterval(interval);
  Dialog.Timer1.setTimerType(Qt::PreciseTimer);  // its remaining time read to the millisecond
  Dialog.show();
  ASSERT_TRUE(Dialog.Timer1.isActive());
  ASSERT_TRUE(QTest::qWaitFor([this] { return Dialog.Timer1.remainingTime() < interval - 50; }, 10000));
  const int remaining = Dialog.Timer1.remainingTime();
  Dialog.Activate();  // the user came back: the interval starts anew
  EXPECT_GT(Dialog.Timer1.remainingTime(), remaining);
  EXPECT_TRUE(Dialog.isVisible());
  Dialog.SetCloseInterval(1);
  Dialog.Activate();
  EXPECT_TRUE(QTest::qWaitFor([this] { return !Dialog.isVisible(); }, 10000));
  EXPECT_FALSE(Dialog.Timer1.isActive());
  EXPECT_EQ(GetMotherId(Ids.Child3), Ids.Wife2);  // closing by the timer writes nothing
}

}  // namespace
