// The second-parent dialog: its spouse grid and its closing timer.
#include "mainwindow/f_ConfirmSecondParent.h"

#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Person.h"
#include "foundation/uLocal.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QPushButton>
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

// OK says why the chosen spouse did not become the other parent: the child is one of his
// ancestors, or the tree refused the write; the stored parent stays.
TEST_F(SecondParentTest, OkSaysWhyTheParentWasNotWritten) {
  // Wife1 is the known parent of Father and her "husband" Child1 is Father's own son.
  Dialog.Status.Clear();
  Dialog.Status.person_id = Ids.Wife1;
  Dialog.Status.gender = QStringLiteral("f");
  Dialog.Status.AddMateId(Ids.Child1);
  Dialog.ChildId = Ids.Father;
  Dialog.FillMates();
  Dialog.btOkClick();
  ASSERT_EQ(Recorder.Texts.size(), 1);
  EXPECT_EQ(Recorder.Texts.at(0), Tr::_("A person cannot be attached under himself or one of his descendants."));
  EXPECT_EQ(GetFatherId(Ids.Father), Ids.Grandfather);

  ASSERT_TRUE(dm.ExecSql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF mother_id ON ftPerson "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
  Recorder.Texts.clear();
  ForFather({Ids.Wife1});
  Dialog.FillMates();
  Dialog.btOkClick();
  ASSERT_EQ(Recorder.Texts.size(), 1);
  EXPECT_TRUE(Recorder.Texts.at(0).startsWith(Tr::_("The relationship could not be saved."))) << Recorder.Texts.at(0).toStdString();
  EXPECT_EQ(GetMotherId(Ids.Child3), Ids.Wife2);
}

// In the grid, where the dialog has the focus, Down picks the next wife and Enter takes her as OK
// does; Escape closes it without a mother.
TEST_F(SecondParentTest, EnterInTheGridTakesTheChosenWifeAndEscapeNone) {
  struct TCase {
    Qt::Key Key;
    QString TFamilyIds::*Mother;
  };
  for (const TCase& c : {TCase{Qt::Key_Return, &TFamilyIds::Wife2}, TCase{Qt::Key_Enter, &TFamilyIds::Wife2},
                         TCase{Qt::Key_Escape, &TFamilyIds::Wife1}}) {
    SCOPED_TRACE(c.Key);
    SetMother(Ids.Child3, Ids.Wife1);
    ASSERT_EQ(GetMotherId(Ids.Child3), Ids.Wife1);
    ForFather({Ids.Wife1, Ids.Wife2});
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    EXPECT_TRUE(Dialog.btOk->isDefault());
    EXPECT_FALSE(Dialog.btCancel->isDefault());
    Dialog.gMates->setFocus();
    QTest::keyClick(Dialog.gMates, Qt::Key_Down);
    ASSERT_EQ(Dialog.gMates->Row(), 2);
    QTest::keyClick(Dialog.gMates, c.Key);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(GetMotherId(Ids.Child3), Ids.*c.Mother);
  }
}

}  // namespace
