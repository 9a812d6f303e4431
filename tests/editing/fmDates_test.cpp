// The dates frame with the date calculator: confirming the spans it was given leaves every date
// as it was; a span the user changed gives a date that shows that span again. Deceased shows the
// death rows; a box left shows its date as stored. Its layout in both
// reading directions: the day-month-year hint over the date fields, the death rows under the birth
// rows, and no room kept for hidden death rows.
#include "editing/fmDates.h"

#include "controls/WubControls.h"
#include "editing/fDateApproach.h"
#include "foundation/QivUtil.h"
#include "foundation/uLanguageFont.h"
#include "foundation/uLocal.h"
#include "foundation/u_Localize.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// A frame showing a person with the given dates, counting to `today`, as is the calculator.
class DatesCalculatorTest : public testing::Test {
 protected:
  void Show(const TPerson& person, const QDate& today) {
    frmDateApproach().Today = [today] { return today; };
    Frame.SetToday(today);
    Frame.SetPerson(person);
    Frame.LoadPart(QStringLiteral("{P}"));
  }
  // Clicks the calculator button; once the calculator is up, `edit` changes its edits and OK is
  // pressed, as the user does.
  void Calculate(const std::function<void(TfrmDateApproach&)>& edit = {}) {
    QTimer::singleShot(0, &Frame, [edit] {
      TfrmDateApproach& calculator = frmDateApproach();
      ASSERT_TRUE(calculator.isVisible());
      if (edit) edit(calculator);
      calculator.btOk->click();
    });
    Frame.bt_Calc_Date->click();
  }
  QStringList Fields() const {
    return {Frame.txtDate_of_Birth_G->text(), Frame.txtDate_of_Birth_H->text(), Frame.txtDate_of_Death_G->text(),
            Frame.txtDate_of_Death_H->text()};
  }

  TframDates Frame;
};

TEST_F(DatesCalculatorTest, OkWithTheSpansUnchangedKeepsEveryDate) {
  for (const QDate today : {QDate(2026, 12, 15), QDate(2026, 3, 1), QDate(2024, 3, 31)}) {
    for (QDate birth(1950, 1, 20); birth.year() <= 2020; birth = birth.addDays(383)) {
      TPerson person;
      person.date_of_birth_g = DateToYmd(DateTimeFromQDate(birth));
      person.date_of_birth_h = 13990101;  // not the same day: only the Gregorian date is measured
      const QDate death = birth.addDays(9000);
      if (death < today) {
        person.date_of_death_g = DateToYmd(DateTimeFromQDate(death));
        person.is_dead = true;
      }
      Show(person, today);
      const QStringList before = Fields();
      Calculate();
      EXPECT_EQ(Fields(), before) << "today " << today.toString(Qt::ISODate).toStdString();
      EXPECT_FALSE(Frame.Modified());
    }
  }
}

TEST_F(DatesCalculatorTest, AChangedSpanGivesADateThatShowsThatSpan) {
  const QDate today(2026, 3, 1);
  TPerson person;
  person.date_of_birth_g = 19800520;
  person.date_of_death_g = 20100131;
  person.date_of_death_h = 14310216;
  person.is_dead = true;
  Show(person, today);
  const TAgeSpan death = Frame.AgeTexts().SinceDeath;
  Calculate([](TfrmDateApproach& calculator) {
    calculator.txtYears->SetText(QStringLiteral("40"));
    calculator.txtMonths->SetText(QStringLiteral("2"));
    calculator.txtDays->SetText(QStringLiteral("20"));
  });
  // Counting back 482 months then 20 days gives 12-12-1985, which shows 40 years 2 months 17 days.
  EXPECT_EQ(Frame.AgeTexts().SinceBirth, (TAgeSpan{40, 2, 20}));
  EXPECT_EQ(Frame.txtDate_of_Birth_G->text(), QStringLiteral("09-12-1985"));
  EXPECT_EQ(Frame.txtDate_of_Birth_H->text(), QStringLiteral("26-03-1406"));  // the same day
  // The death's span was not changed: its dates stay as they were.
  EXPECT_EQ(Frame.AgeTexts().SinceDeath, death);
  EXPECT_EQ(Frame.txtDate_of_Death_G->text(), QStringLiteral("31-01-2010"));
  EXPECT_EQ(Frame.txtDate_of_Death_H->text(), QStringLiteral("16-02-1431"));
  EXPECT_TRUE(Frame.chkIsDead->isChecked());
  EXPECT_TRUE(Frame.Modified());
}

// A frame showing a living person with no dates, on screen.
class DatesBoxesTest : public testing::Test {
 protected:
  void SetUp() override {
    Frame.SetPerson(TPerson());
    Frame.LoadPart(QStringLiteral("{P}"));
    Frame.show();
    QApplication::processEvents();
  }
  // The box loses the focus as a Tab or a click elsewhere takes it.
  static void Leave(QLineEdit* Box) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(Box, &out);
  }

  TframDates Frame;
};

TEST_F(DatesBoxesTest, TickingDeceasedShowsTheDeathRowsAtOnce) {
  ASSERT_TRUE(Frame.pnlDeathData->isHidden());
  Frame.chkIsDead->click();
  EXPECT_TRUE(Frame.pnlDeathData->isVisible());
  EXPECT_TRUE(Frame.Modified());
  // Unticked with nothing in them, they go again; once they hold something they stay.
  Frame.chkIsDead->click();
  EXPECT_TRUE(Frame.pnlDeathData->isHidden());
  Frame.chkIsDead->click();
  QTest::keyClicks(Frame.txtPlace_of_Dead, QStringLiteral("Makkah"));
  Frame.chkIsDead->click();
  EXPECT_FALSE(Frame.chkIsDead->isChecked());
  EXPECT_TRUE(Frame.pnlDeathData->isVisible());
}

// A typed date is shown as it is stored once its box is left, in either calendar; a text that makes
// no date stays as typed, marked. The box still counts as edited.
TEST_F(DatesBoxesTest, ALeftBoxShowsItsDateAsStored) {
  const struct {
    QLineEdit* Box;
    const char* Typed;
    const char* Shown;
  } cases[] = {
      {Frame.txtDate_of_Birth_G, "15031940", "15-03-1940"},
      {Frame.txtDate_of_Birth_H, "5/2/1359", "05-02-1359"},
      {Frame.txtDate_of_Birth_G, "19400315", "15-03-1940"},
      {Frame.txtDate_of_Birth_G, "1940", "00-00-1940"},
      {Frame.txtDate_of_Birth_G, "31-02-1950", "31-02-1950"},
      {Frame.txtDate_of_Birth_H, "01-13-1359", "01-13-1359"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    c.Box->clear();
    QTest::keyClicks(c.Box, QString::fromUtf8(c.Typed));
    Leave(c.Box);
    EXPECT_EQ(c.Box->text(), QString::fromUtf8(c.Shown));
    EXPECT_TRUE(c.Box->isModified());
    EXPECT_EQ(Frame.UnreadableDateFields().contains(c.Box), qstrcmp(c.Typed, c.Shown) == 0);
  }
  EXPECT_TRUE(Frame.Modified());
}

// Where a child widget of the frame lies, in the frame's coordinates.
QRect PlaceIn(const QWidget& frame, const QWidget* child) {
  return QRect(child->mapTo(&frame, QPoint(0, 0)), child->size());
}

TEST(DatesLayout, HintOverTheFieldsAndDeathRowsUnderTheBirthRowsInBothDirections) {
  for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
    TframDates frame;
    frame.setLayoutDirection(direction);
    TPerson person;
    person.is_dead = true;
    frame.SetPerson(person);
    frame.LoadPart(QStringLiteral("{P}"));
    frame.resize(900, frame.sizeHint().height());
    frame.show();
    QApplication::processEvents();
    const QRect field = PlaceIn(frame, frame.txtDate_of_Birth_G);
    // The field reads dd-mm-yyyy from the left: the day's hint comes first from the left too.
    EXPECT_LT(PlaceIn(frame, frame.findChild<QLabel*>(QStringLiteral("lbl_Day"))).left(),
              PlaceIn(frame, frame.findChild<QLabel*>(QStringLiteral("lbl_Year"))).left())
        << direction;
    for (const char* name : {"lbl_Day", "lbl_Month", "lbl_Year"}) {
      const QRect hint = PlaceIn(frame, frame.findChild<QLabel*>(QString::fromLatin1(name)));
      EXPECT_GE(hint.left(), field.left()) << name << direction;
      EXPECT_LE(hint.right(), field.right()) << name << direction;
      EXPECT_LE(hint.bottom(), field.top()) << name << direction;
    }
    const struct {
      QWidget* Birth;
      QWidget* Death;
    } rows[] = {{frame.txtDate_of_Birth_G, frame.txtDate_of_Death_G}, {frame.chkNegativ_BH, frame.chkNegativ_DH},
                {frame.bt_Birth_G_to_H, frame.bt_Death_G_to_H}, {frame.bt_Birth_H_to_G, frame.bt_Death_H_to_G},
                {frame.txtPlace_of_Birth, frame.txtPlace_of_Dead}};
    for (const auto& row : rows) {
      const QRect birth = PlaceIn(frame, row.Birth);
      const QRect death = PlaceIn(frame, row.Death);
      EXPECT_EQ(death.left(), birth.left()) << row.Death->objectName().toStdString() << direction;
      EXPECT_EQ(death.width(), birth.width()) << row.Death->objectName().toStdString() << direction;
    }
    EXPECT_EQ(frame.bt_Death_G_to_H->width(), frame.bt_Death_G_to_H->sizeHint().width()) << direction;
  }
}

TEST(DatesLayout, HiddenDeathRowsLeaveNoRoomBetweenTheRowsShown) {
  TframDates frame;
  TPerson person;
  person.is_dead = true;
  person.date_of_birth_g = 19400315;
  frame.SetToday(QDate(2026, 12, 15));
  frame.SetPerson(person);
  frame.LoadPart(QStringLiteral("{P}"));
  frame.resize(700, frame.sizeHint().height());  // the host keeps the height of the dead person
  frame.show();
  QApplication::processEvents();
  person.is_dead = false;
  frame.SetPerson(person);
  frame.LoadPart(QStringLiteral("{Q}"));
  QApplication::processEvents();
  ASSERT_TRUE(frame.pnlDeathData->isHidden());
  ASSERT_TRUE(frame.lblBirthSince->isVisible());
  // The age text follows the last birth row closely and takes no more height than it needs.
  const QRect age = PlaceIn(frame, frame.lblBirthSince);
  EXPECT_LE(age.top() - PlaceIn(frame, frame.bt_Calc_Date).bottom(), 8);
  EXPECT_LE(age.height(), frame.lblBirthSince->sizeHint().height());
}

// The hint's letters take the loaded language's letters font, as every other label does: Urdu's
// "مہینہ" is drawn joined, also after a language switch with the frame already made.
TEST(DatesLayout, HintLabelsTakeTheLanguagesLettersFont) {
  TframDates frame;
  frame.show();
  QApplication::processEvents();
  ASSERT_TRUE(LoadLanguage(BuiltinLanguageResource(QStringLiteral("urdu.local"))));
  frame.TranslateFrame();
  QApplication::processEvents();
  const TLanguageLetters urdu = LanguageLetters(QStringLiteral("Urdu"));
  ASSERT_FALSE(urdu.Family.isEmpty());
  const QLabel* caption = frame.findChild<QLabel*>(QStringLiteral("lblPlace_of_Birth"));
  for (const char* name : {"lbl_Day", "lbl_Month", "lbl_Year"}) {
    const QLabel* label = frame.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(label, nullptr) << name;
    EXPECT_TRUE(label->font().families().contains(urdu.Family)) << name;
    if (caption) {
      EXPECT_EQ(label->font().families(), caption->font().families()) << name;
    }
  }
  Local.Clear();
  ApplyLanguageFont();
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
