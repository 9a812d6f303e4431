// The dates frame with the date calculator: confirming the spans it was given leaves every date
// as it was; a span the user changed gives a date that shows that span again.
#include "editing/fmDates.h"

#include "controls/WubControls.h"
#include "editing/fDateApproach.h"
#include "foundation/QivUtil.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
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

}  // namespace
