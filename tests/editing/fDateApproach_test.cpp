// The date calculator: counting back from an injected today, the preview labels, the number edits'
// keys, and the estimated dates written to a person of the family fixture tree.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "controls/WubControls.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Person.h"
#include "editing/fDateApproach.h"
#include "tests/database/FamilyFixture.h"
#include "tests/support/TestSupport.h"

namespace {

const QDate kToday(2024, 3, 11);

// A calculator counting back from kToday.
struct TCalculator {
  TCalculator() { Dialog.Today = [] { return kToday; }; }
  TfrmDateApproach Dialog;
};

}  // namespace

TEST(DateEstimate, CountsBackCalendarMonthsThenDays) {
  const struct {
    QDate Today;
    TAgeSpan Span;
    QDate Expected;
  } cases[] = {
      {kToday, {60, 0, 0}, QDate(1964, 3, 11)},
      {kToday, {0, 6, 0}, QDate(2023, 9, 11)},
      {QDate(2024, 3, 31), {0, 1, 0}, QDate(2024, 2, 29)},  // the day clipped to the month reached
      {QDate(2023, 3, 31), {1, 1, 0}, QDate(2022, 2, 28)},
      {kToday, {0, 0, 11}, QDate(2024, 2, 29)},
      {kToday, {1, 2, 3}, QDate(2023, 1, 8)},
      {kToday, {-4, 0, 0}, kToday},                  // negative parts count as 0
      {kToday, {2000000000, 0, 0}, QDate()},         // beyond the date-time range
      {QDate(), {1, 0, 0}, QDate()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateBefore(c.Today, c.Span), c.Expected) << c.Today.toString().toStdString() << " " << c.Span.Years;
}

int Ymd(const QDate& day) { return day.year() * 10000 + day.month() * 100 + day.day(); }

// The day estimated from a span shows that span again in the age texts: birth dates of 1950 to
// 2020 measured against several todays (months of 28 to 31 days borrowed) and counted back.
TEST(DateEstimate, TheDayOfASpanMeasuresThatSpanAgain) {
  for (const QDate today : {QDate(2026, 12, 15), QDate(2026, 3, 1), QDate(2024, 3, 31), QDate(2024, 2, 29),
                            QDate(2025, 5, 31), QDate(2023, 1, 30)}) {
    int wrong = 0;
    QString first;
    for (QDate birth(1950, 1, 1); birth.year() <= 2020; birth = birth.addDays(37)) {
      const TAgeSpan span = SpanBetween(Ymd(birth), Ymd(today));
      const QDate day = DayOfSpan(today, span);
      if (SpanBetween(Ymd(day), Ymd(today)) == span) continue;
      if (wrong++ == 0) first = birth.toString(Qt::ISODate) + " -> " + day.toString(Qt::ISODate);
    }
    EXPECT_EQ(wrong, 0) << "today " << today.toString(Qt::ISODate).toStdString() << ", first "
                        << first.toStdString();
  }
  // No day lies 1 month and 0 days before 31 March: the calendar count stands.
  EXPECT_EQ(DayOfSpan(QDate(2024, 3, 31), {0, 1, 0}), QDate(2024, 2, 29));
  // Days beyond any month's length: the calendar count too.
  EXPECT_EQ(DayOfSpan(kToday, {0, 0, 45}), kToday.addDays(-45));
  EXPECT_FALSE(DayOfSpan(QDate(), {1, 0, 0}).isValid());
}

// The Hijri date written is the same day's, as the preview and the converter show it.
TEST(DateEstimate, IntegerDatesOfTheSameDay) {
  const TEstimatedYmd ymd = EstimatedYmds(QDate(2023, 3, 20));
  EXPECT_EQ(ymd.Gregorian, 20230320);
  EXPECT_EQ(ymd.Hijri, 14440827);
  EXPECT_EQ(EstimatedYmds(QDate()).Gregorian, 0);
}

TEST(DateApproachDialog, SixtyYearsShowsTheDayInBothCalendars) {
  TCalculator calc;
  calc.Dialog.txtYears->SetText(QStringLiteral("60"));
  EXPECT_EQ(calc.Dialog.lbl_Birth_G->text(), QStringLiteral("Wednesday 11 March (3) 1964"));
  EXPECT_EQ(calc.Dialog.lbl_Birth_H->text(), QStringLiteral("    26 Shawwal (10) 1383"));
  EXPECT_TRUE(calc.Dialog.lbl_Death_G->text().isEmpty());

  TestSupport::TBuiltinLanguage arabic(QStringLiteral("arabic.local"));
  calc.Dialog.RefreshLabels();
  EXPECT_EQ(calc.Dialog.lbl_Birth_G->text(), QStringLiteral("الأربعاء 11 مارس (3) 1964"));
  EXPECT_EQ(calc.Dialog.lbl_Birth_H->text(), QStringLiteral("    26 شوال (10) 1383"));
}

TEST(DateApproachDialog, LabelsKeepTheirTextUntilTheDialogCloses) {
  TCalculator calc;
  TfrmDateApproach& d = calc.Dialog;
  d.txtMonthsDeath->SetText(QStringLiteral("2"));
  const QString death = d.lbl_Death_G->text();
  EXPECT_EQ(death, QStringLiteral("Thursday 11 January (1) 2024"));
  // Days alone do not estimate a death; numbers back at 0 clear nothing.
  d.txtMonthsDeath->SetText(QStringLiteral("0"));
  d.txtDaysDeath->SetText(QStringLiteral("5"));
  EXPECT_EQ(d.lbl_Death_G->text(), death);
  // Days alone do estimate a birth.
  d.txtDays->SetText(QStringLiteral("11"));
  EXPECT_EQ(d.lbl_Birth_G->text(), QStringLiteral("Thursday 29 February (2) 2024"));
  d.btCancel->click();
  for (QLabel* label : {d.lbl_Birth_G, d.lbl_Birth_H, d.lbl_Death_G, d.lbl_Death_H}) EXPECT_TRUE(label->text().isEmpty());
}

TEST(DateApproachDialog, EditsTakeDigitsOnlyAndIgnoreBackspace) {
  TCalculator calc;
  TWubEdit* edit = calc.Dialog.txtYears;
  QTextCursor cursor = edit->textCursor();
  cursor.movePosition(QTextCursor::End);
  edit->setTextCursor(cursor);
  QTest::keyClicks(edit, QStringLiteral("4a-5 ."));
  EXPECT_EQ(edit->Text(), QStringLiteral("045"));
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->Text(), QStringLiteral("045"));
  cursor.movePosition(QTextCursor::Start);
  edit->setTextCursor(cursor);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->Text(), QStringLiteral("45"));
}

TEST(DateApproachDialog, OkGivesTheNumbersBackAndCancelForgetsThePerson) {
  TCalculator calc;
  TfrmDateApproach& d = calc.Dialog;
  d.SetSpans({30, 2, 1}, {5, 0, 7});
  d.btOk->click();
  EXPECT_TRUE(d.Confirmed);
  EXPECT_EQ((std::array{d.YearsBirth, d.MonthsBirth, d.DaysBirth, d.YearsDeath, d.MonthsDeath, d.DaysDeath}),
            (std::array{30, 2, 1, 5, 0, 7}));
  d.PersonId = QStringLiteral("x");
  d.Prepare();
  EXPECT_FALSE(d.Confirmed);
  d.btCancel->click();
  EXPECT_FALSE(d.Confirmed);
  EXPECT_TRUE(d.PersonId.isEmpty());
}

class DateApproachWriteTest : public FamilyTreeTest {
 protected:
  // Confirms the calculator for the person with the given spans.
  bool ConfirmFor(const QString& PersonId, const TAgeSpan& birth, const TAgeSpan& death) {
    TCalculator calc;
    calc.Dialog.PersonId = PersonId;
    calc.Dialog.SetSpans(birth, death);
    calc.Dialog.Confirm();
    return calc.Dialog.Confirmed;
  }
  TPerson Stored(const QString& PersonId) {
    TPerson person;
    ReadPerson(PersonId, person);
    return person;
  }
};

TEST_F(DateApproachWriteTest, WritesTheEstimatedDatesOfThePerson) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("place_of_birth"), QStringLiteral("Makkah")));
  ASSERT_TRUE(ConfirmFor(Ids.Child1, {0, 6, 20}, {0, 0, 0}));
  TPerson person = Stored(Ids.Child1);
  EXPECT_EQ(person.date_of_birth_g, 20230911);  // the days are left out of the written date
  EXPECT_EQ(person.date_of_birth_h, 14450225);  // the same day in the Hijri calendar
  EXPECT_EQ(person.date_of_death_g, 0);
  EXPECT_FALSE(person.is_dead);
  EXPECT_EQ(person.place_of_birth, QStringLiteral("Makkah"));
  EXPECT_FALSE(PersonColumn(Ids.Child1, QStringLiteral("date_modified")).isNull());

  ASSERT_TRUE(ConfirmFor(Ids.Child1, {0, 0, 0}, {5, 0, 0}));
  person = Stored(Ids.Child1);
  EXPECT_EQ(person.date_of_birth_g, 20230911);
  EXPECT_EQ(person.date_of_death_g, 20190311);
  EXPECT_EQ(person.date_of_death_h, 14400704);
  EXPECT_TRUE(person.is_dead);
  EXPECT_TRUE(Recorder.Texts.isEmpty());
}

TEST_F(DateApproachWriteTest, DaysAloneWriteNothing) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("date_of_birth_g"), 19900510));
  const QVariant modified = PersonColumn(Ids.Child2, QStringLiteral("date_modified"));
  EXPECT_TRUE(ConfirmFor(Ids.Child2, {0, 0, 12}, {0, 0, 3}));
  EXPECT_EQ(Stored(Ids.Child2).date_of_birth_g, 19900510);
  EXPECT_EQ(PersonColumn(Ids.Child2, QStringLiteral("date_modified")), modified);
}

TEST_F(DateApproachWriteTest, AFailedWriteIsReportedAndNotConfirmed) {
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ftPerson "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
  EXPECT_FALSE(ConfirmFor(Ids.Child3, {40, 0, 0}, {0, 0, 0}));
  EXPECT_EQ(Recorder.Texts.size(), 1);
  EXPECT_EQ(Stored(Ids.Child3).date_of_birth_g, 0);
  EXPECT_FALSE(ConfirmFor(QStringLiteral("no-such-person"), {40, 0, 0}, {0, 0, 0}));
  EXPECT_EQ(Recorder.Texts.size(), 2);
}
