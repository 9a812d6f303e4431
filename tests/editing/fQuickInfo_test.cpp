// The quick info card on the family fixture tree: what RefreshQuickInfoCard shows, emptying it,
// moving it by its body, the close mark, and that it never takes the focus.
#include "controls/ElidedLabel.h"
#include "database/uVeroq_Db_Names.h"
#include "editing/fQuickInfo.h"
#include "tests/database/FamilyFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

class QuickInfoTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    Coordinator().QuickInfo = &Card;
  }
  void TearDown() override {
    Coordinator().QuickInfo = nullptr;
    FamilyTreeTest::TearDown();
  }
  TfrmQuickInfo Card;
};

}  // namespace

TEST_F(QuickInfoTest, ShowsThePersonWhileShownAndEmptiesOnClear) {
  Coordinator().RefreshQuickInfoCard(Ids.Father);  // hidden: nothing is read
  EXPECT_TRUE(Card.lblName->text().isEmpty());
  Card.Show();
  EXPECT_EQ(Card.windowTitle(), QStringLiteral("Quick Info Card"));  // named in the task bar
  EXPECT_EQ(Card.lblMother->text(), QStringLiteral("Mother:"));
  EXPECT_EQ(Card.lblMate->text(), QStringLiteral("Spouse:"));
  Coordinator().RefreshQuickInfoCard(Ids.Father);
  EXPECT_EQ(Card.lblName->text(), GetLineageName(Ids.Father));
  EXPECT_EQ(Card.lblMate->text(), QStringLiteral("Wives:"));
  EXPECT_EQ(Card.lblMateName->text().split(QLatin1Char('\n')).size(), 2);
  EXPECT_TRUE(Card.lblMother->text().isEmpty());  // no mother: no caption either
  Coordinator().RefreshQuickInfoCard(Ids.Child1);
  EXPECT_EQ(Card.lblMother->text(), QStringLiteral("Mother:"));
  EXPECT_FALSE(Card.lblMotherName->text().isEmpty());
  EXPECT_TRUE(Card.lblMate->text().isEmpty());

  Card.ClearInfo();
  for (const QLabel* label : {Card.lblName, Card.lblMother, Card.lblMotherName, Card.lblMate, Card.lblMateName})
    EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
  Card.Hide();
  Card.Show();  // the captions come back with the next show
  EXPECT_EQ(Card.lblMother->text(), QStringLiteral("Mother:"));
}

TEST_F(QuickInfoTest, NeverTakesTheFocus) {
  EXPECT_TRUE(Card.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(Card.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(Card.testAttribute(Qt::WA_ShowWithoutActivating));
  for (const QWidget* part : Card.findChildren<QWidget*>())
    EXPECT_NE(part->focusPolicy() & Qt::ClickFocus, Qt::ClickFocus) << part->objectName().toStdString();
}

TEST_F(QuickInfoTest, DraggingTheBodyMovesTheCardAndTheMarkClosesIt) {
  Card.Show();
  Card.move(100, 100);
  const QPoint start = Card.pos();
  QTest::mousePress(Card.lblName, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(Card.lblName, QPoint(45, 25));
  QTest::mouseRelease(Card.lblName, Qt::LeftButton, {}, QPoint(45, 25));
  EXPECT_EQ(Card.pos(), start + QPoint(40, 20));
  Card.Image1->click();
  EXPECT_FALSE(Card.IsShown());
}

// The card takes no focus: Esc pressed in its owner window closes it; other keys do not.
TEST_F(QuickInfoTest, EscInTheOwnerWindowClosesTheCard) {
  QWidget owner;
  auto* box = new QLineEdit(&owner);
  TfrmQuickInfo card(&owner);
  owner.show();
  card.show();
  QTest::keyClick(box, Qt::Key_A);
  EXPECT_TRUE(card.isVisible());
  QTest::keyClick(box, Qt::Key_Escape, Qt::ControlModifier);
  EXPECT_TRUE(card.isVisible());
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(card.isVisible());
  EXPECT_TRUE(owner.isVisible());
  QTest::keyClick(&owner, Qt::Key_Escape);  // once closed, nothing more
  EXPECT_TRUE(owner.isVisible());
}

TEST_F(QuickInfoTest, ALongMotherNameIsCutToTheCard) {
  const QString longName = QStringLiteral("عبدالرحمن ").repeated(10);
  ASSERT_TRUE(SetPersonColumn(Ids.Wife1, QStringLiteral("person_name"), longName));
  Card.Show();
  Coordinator().RefreshQuickInfoCard(Ids.Child1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  auto* mother = qobject_cast<TElidedLabel*>(Card.lblMotherName);
  ASSERT_TRUE(mother);
  ASSERT_TRUE(mother->text().contains(longName));
  EXPECT_TRUE(mother->IsElided());
  EXPECT_EQ(mother->ShownToolTip(), mother->text());
}
