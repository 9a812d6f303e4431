// The spouses and children frame on the family fixture: headers, ticking children for the selected
// spouse, orders, removing a marriage and parent links, and hover feeding the info card.
#include "editing/fmMateChild.h"

#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/database/FamilyFixture.h"
#include "tests/editing/CountingCard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

namespace {

class MateChildTest : public FamilyTreeTest {
 protected:
  // Answers the following boxes in turn (then Yes), keeping their texts.
  void Answer(QList<int> answers) {
    SetMsgBoxAnswerer([this, answers](const TMsgBoxRequest& request) mutable {
      Asked.append(request.Text);
      return answers.isEmpty() ? IDYES : answers.takeFirst();
    });
  }
  QStringList ChildTexts() const {
    QStringList texts;
    for (int i = 0; i < Frame.ChildrenList()->count(); ++i) texts.append(Frame.ChildrenList()->item(i)->text());
    return texts;
  }
  QStringList TickedIds() const {
    QStringList ids;
    for (int i = 0; i < Frame.ChildrenList()->count(); ++i) {
      const QListWidgetItem* item = Frame.ChildrenList()->item(i);
      if (item->checkState() == Qt::Checked) ids.append(item->data(PersonItemRole).value<TsPerson>().person_id);
    }
    return ids;
  }
  QListWidgetItem* ChildItem(const QString& id) const {
    for (int i = 0; i < Frame.ChildrenList()->count(); ++i)
      if (Frame.ChildrenList()->item(i)->data(PersonItemRole).value<TsPerson>().person_id == id)
        return Frame.ChildrenList()->item(i);
    return nullptr;
  }
  QString Column(const QString& id, const char* column) const {
    return PersonColumn(id, QLatin1String(column)).toString();
  }

  TframMateChild Frame;
  QStringList Asked;
};

TEST_F(MateChildTest, HeaderFollowsGenderAndNumberOfSpouses) {
  Frame.LoadPart(Ids.Father);
  EXPECT_EQ(Frame.MatesGrid()->Cells(2, 0), "Wives");
  EXPECT_EQ(Frame.MatesGrid()->RowCount(), 3);
  Frame.LoadPart(Ids.Wife1);
  EXPECT_EQ(Frame.MatesGrid()->Cells(2, 0), "Husband");
  Frame.LoadPart(Ids.Grandfather);
  EXPECT_EQ(Frame.MatesGrid()->Cells(2, 0), "Wife");
  EXPECT_FALSE(Frame.findChild<QWidget*>("btDeleteMate")->isEnabled());
  EXPECT_FALSE(Frame.Modified());
}

TEST_F(MateChildTest, SecondWifeTicksExactlyHerChildrenAndUntickWritesNoMother) {
  Frame.LoadPart(Ids.Father);
  EXPECT_EQ(TickedIds(), QStringList({Ids.Child1, Ids.Child2}));
  Frame.SelectMate(2);
  EXPECT_EQ(TickedIds(), QStringList({Ids.Child3}));

  ChildItem(Ids.Child3)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(Column(Ids.Child3, "mother_id"), "0");
  ChildItem(Ids.Child1)->setCheckState(Qt::Checked);
  EXPECT_EQ(Column(Ids.Child1, "mother_id"), Ids.Wife2);
}

TEST_F(MateChildTest, WomanUntickingAChildGivesItTheGlobalParent) {
  Frame.LoadPart(Ids.Wife1);
  EXPECT_EQ(TickedIds(), QStringList({Ids.Child1, Ids.Child2}));
  ChildItem(Ids.Child2)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(Column(Ids.Child2, "father_id"), GetGlobalParentId());
  EXPECT_NE(Column(Ids.Child2, "father_id"), "0");
}

TEST_F(MateChildTest, TickingWithoutASpouseWritesNothingAndRestoresTheBox) {
  Frame.LoadPart(Ids.MilkMother);  // Huda: no husband, one child entered under her only
  ASSERT_EQ(Frame.ChildrenList()->count(), 1);
  QListWidgetItem* item = Frame.ChildrenList()->item(0);
  item->setCheckState(Qt::Checked);
  EXPECT_EQ(item->checkState(), Qt::Unchecked);
  EXPECT_EQ(Column(Ids.MilkDaughter, "father_id"), "0");
}

TEST_F(MateChildTest, MovingASpouseWritesEveryPlace) {
  Frame.LoadPart(Ids.Father);
  Frame.SelectMate(2);
  Frame.MoveMate(-1);
  TMateList mates;
  GetMateList(Ids.Father, mates);
  ASSERT_EQ(mates.size(), 2);
  EXPECT_EQ(mates.at(0).mate_id, Ids.Wife2);
  EXPECT_EQ(mates.at(1).mate_id, Ids.Wife1);
  EXPECT_EQ(Frame.MatesGrid()->Row(), 1);
  Frame.MoveMate(-1);  // the first row stays
  GetMateList(Ids.Father, mates);
  EXPECT_EQ(mates.at(0).mate_id, Ids.Wife2);
}

TEST_F(MateChildTest, AlphabeticSortWritesBirthOrdersAndLeavesTheListMovable) {
  Frame.LoadPart(Ids.Father);
  Frame.SortChildrenAlphabetically();
  EXPECT_EQ(Column(Ids.Child1, "order_by_father"), "1");  // Ali
  EXPECT_EQ(Column(Ids.Child3, "order_by_father"), "2");  // Omar
  EXPECT_EQ(Column(Ids.Child2, "order_by_father"), "3");  // Sara
  Frame.ChildrenList()->setCurrentRow(2);
  Frame.MoveChild(-1);
  EXPECT_EQ(Column(Ids.Child2, "order_by_father"), "2");
  EXPECT_EQ(Column(Ids.Child3, "order_by_father"), "3");
  EXPECT_EQ(Frame.ChildrenList()->item(1)->data(PersonItemRole).value<TsPerson>().person_id, Ids.Child2);
}

TEST_F(MateChildTest, RemovingAMarriageAsksTwiceAndNoKeepsTheChildren) {
  Frame.LoadPart(Ids.Father);
  Answer({IDYES, IDNO});
  Frame.DeleteMarriage();
  ASSERT_EQ(Asked.size(), 2);
  EXPECT_TRUE(Asked.at(0).contains("Fatima"));
  EXPECT_TRUE(Asked.at(1).contains("mother"));
  EXPECT_FALSE(AreMarried(Ids.Father, Ids.Wife1));
  EXPECT_EQ(Column(Ids.Child1, "mother_id"), Ids.Wife1);
  EXPECT_EQ(Frame.MatesGrid()->Cells(1, 1), Ids.Wife2);

  Answer({IDYES, IDYES});
  Frame.DeleteMarriage();
  EXPECT_FALSE(AreMarried(Ids.Father, Ids.Wife2));
  EXPECT_EQ(Column(Ids.Child3, "mother_id"), "0");
}

TEST_F(MateChildTest, NoAtTheFirstQuestionKeepsTheMarriage) {
  Frame.LoadPart(Ids.Father);
  Answer({IDNO});
  Frame.DeleteMarriage();
  EXPECT_EQ(Asked.size(), 1);
  EXPECT_TRUE(AreMarried(Ids.Father, Ids.Wife1));
}

TEST_F(MateChildTest, FatherLinkNeedsAMotherAndLeavesThePersonUnderHerAlone) {
  Frame.LoadPart(Ids.Father);  // no mother
  Answer({});
  Frame.DeleteFather();
  ASSERT_EQ(Asked.size(), 1);
  EXPECT_EQ(Asked.at(0), "Not attached to a mother. Can't delete the relationship.");
  EXPECT_EQ(Column(Ids.Father, "father_id"), Ids.Grandfather);

  Asked.clear();
  auto* txtFather = Frame.findChild<QLineEdit*>("txtFather");
  auto* btDeleteFather = Frame.findChild<QPushButton*>("btDeleteFather");
  Frame.LoadPart(Ids.Child1);
  Frame.DeleteFather();
  EXPECT_EQ(Asked.size(), 1);
  EXPECT_EQ(Column(Ids.Child1, "father_id"), "0");
  EXPECT_EQ(Column(Ids.Child1, "mother_id"), Ids.Wife1);
  EXPECT_TRUE(txtFather->text().isEmpty());
  EXPECT_FALSE(btDeleteFather->isEnabled());
  // Loaded again: no father to show or remove, and the mother cannot be removed now.
  Frame.LoadPart(Ids.Child1);
  EXPECT_TRUE(txtFather->text().isEmpty());
  EXPECT_FALSE(btDeleteFather->isEnabled());
  Asked.clear();
  Frame.DeleteMother();
  EXPECT_EQ(Asked, QStringList{"Not attached to a father. Can't delete the relationship."});
  EXPECT_EQ(Column(Ids.Child1, "mother_id"), Ids.Wife1);
}

TEST_F(MateChildTest, MotherLinkNeedsAFather) {
  Frame.LoadPart(Ids.MilkDaughter);  // father "0"
  Answer({});
  Frame.DeleteMother();
  ASSERT_EQ(Asked.size(), 1);
  EXPECT_EQ(Asked.at(0), "Not attached to a father. Can't delete the relationship.");
  EXPECT_EQ(Column(Ids.MilkDaughter, "mother_id"), Ids.MilkMother);

  auto* btDeleteMother = Frame.findChild<QPushButton*>("btDeleteMother");
  Frame.LoadPart(Ids.Child3);
  Frame.DeleteMother();
  EXPECT_EQ(Column(Ids.Child3, "mother_id"), "0");
  EXPECT_EQ(Column(Ids.Child3, "father_id"), Ids.Father);
  EXPECT_TRUE(Frame.findChild<QLineEdit*>("txtMother")->text().isEmpty());
  EXPECT_FALSE(btDeleteMother->isEnabled());
}

TEST_F(MateChildTest, SectionWithoutSpousesHasTheSpousePanelDisabled) {
  Frame.LoadPart(Ids.Section);
  EXPECT_FALSE(Frame.findChild<QWidget*>("pnlMates")->isEnabled());
  Frame.LoadPart(Ids.Father);
  EXPECT_TRUE(Frame.findChild<QWidget*>("pnlMates")->isEnabled());
}

TEST_F(MateChildTest, HoverShowsASpouseInTheInfoCardOnlyWhenThePersonChanges) {
  TCountingCard card;
  Coordinator().QuickInfo = &card;
  Frame.resize(600, 300);
  Frame.show();
  Frame.LoadPart(Ids.Father);
  QWidget* viewport = Frame.MatesGrid()->viewport();
  const auto moveTo = [&](int row) {
    const QPoint at = Frame.MatesGrid()->CellRect(2, row).center();
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  };
  moveTo(1);
  moveTo(1);
  moveTo(2);
  Coordinator().QuickInfo = nullptr;
  EXPECT_EQ(card.Shown, QStringList({Ids.Wife1, Ids.Wife2}));
}

}  // namespace
