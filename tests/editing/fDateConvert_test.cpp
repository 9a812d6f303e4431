// The date converter: its conversions and texts, the year field's reading, and the dialog's
// fields as the dates frame drives them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/WubControls.h"
#include "editing/fDateConvert.h"
#include "tests/support/TestSupport.h"

namespace {

// One expected conversion: the input mode and date, then the five texts ConvertDate must produce.
// Result is day-month-year in the output calendar without leading zeros, as in "27-8-1444".
struct TConvertCase {
  TConvertMode Mode;
  int Year, Month, Day;
  const char* Result;
  const char* Calendar;
  const char* Milady;
  const char* Hijri;
  const char* WeekDay;
};

}  // namespace

// The first two cases are the same day converted in opposite directions, so a conversion and its
// inverse must agree on the Gregorian, Hijri and weekday texts, while CalendarText names the
// output calendar.
TEST(DateConversion, ConvertsBothWaysWithTheShownTexts) {
  const TConvertCase cases[] = {
      {TConvertMode::GregorianToHijri, 2023, 3, 20, "27-8-1444", "هجري", "20 مارس 2023", "27 شعبان 1444", "الإثنين"},
      {TConvertMode::HijriToGregorian, 1444, 8, 27, "20-3-2023", "ميلادي", "20 مارس 2023", "27 شعبان 1444", "الإثنين"},
      {TConvertMode::GregorianToHijri, 2024, 3, 11, "1-9-1445", "هجري", "11 مارس 2024", "1 رمضان 1445", "الإثنين"},
  };
  for (const TConvertCase& c : cases) {
    const TConversion conversion = ConvertDate(c.Mode, c.Year, c.Month, c.Day);
    // The cases share one loop body, so each failure is labelled with the expected result to tell
    // the cases apart.
    SCOPED_TRACE(c.Result);
    EXPECT_EQ(conversion.ResultText, QString::fromUtf8(c.Result));
    EXPECT_EQ(conversion.CalendarText, QString::fromUtf8(c.Calendar));
    EXPECT_EQ(conversion.MiladyText, QString::fromUtf8(c.Milady));
    EXPECT_EQ(conversion.HijriText, QString::fromUtf8(c.Hijri));
    EXPECT_EQ(conversion.DayOfWeek, QString::fromUtf8(c.WeekDay));
  }
}

// Day lists have 31 entries for Gregorian input and 30 for Hijri input. Month lists are
// zero-based, so at(3) is the fourth Gregorian month and at(11) the twelfth Hijri month.
TEST(DateConversion, ListsFollowTheInputCalendar) {
  EXPECT_EQ(ConverterDayNames(TConvertMode::GregorianToHijri).size(), 31);
  EXPECT_EQ(ConverterDayNames(TConvertMode::HijriToGregorian).size(), 30);
  EXPECT_EQ(ConverterMonthNames(TConvertMode::GregorianToHijri).at(3), QStringLiteral("ابريل"));
  EXPECT_EQ(ConverterMonthNames(TConvertMode::HijriToGregorian).at(11), QStringLiteral("ذو الحجة"));
}

TEST(DateConversion, YearFieldMustBeAWholeNumber) {
  // Accepted: an optional sign, blanks around the number, and Arabic-Indic digits, which read as
  // 1444. Refused with nullopt: empty text, a lone sign, a decimal point and trailing letters.
  // 99999999999 overflows int, and 2100000000 is refused even though it is below INT_MAX, so the
  // accepted range is narrower than int.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"1444", 1444}, {" ١٤٤٤ ", 1444}, {"-5", -5}, {"0", 0},
      {"", std::nullopt}, {"-", std::nullopt}, {"14.5", std::nullopt}, {"12a", std::nullopt},
      {"99999999999", std::nullopt}, {"2100000000", std::nullopt},
  };
  for (const auto& [text, year] : cases) EXPECT_EQ(ConverterYear(QString::fromUtf8(text)), year) << text;
}

TEST(DateConvertDialog, OpensOnItsInitialDateConverted) {
  // Constructing the dialog from a Gregorian QDate checks rbM, fills the three fields and converts
  // at once, so the labels already hold the Hijri result when the dialog opens.
  TfrmDateConvert dialog(nullptr, QDate(2023, 3, 20));
  EXPECT_TRUE(dialog.rbM->isChecked());
  EXPECT_EQ(dialog.txtYear->Text(), QStringLiteral("2023"));
  EXPECT_EQ(dialog.txtMonth->currentText(), QStringLiteral("مارس"));
  EXPECT_EQ(dialog.txtDay->currentText(), QStringLiteral("20"));
  EXPECT_EQ(dialog.ResultText(), QStringLiteral("27-8-1444"));
  EXPECT_EQ(dialog.lblHijri->text(), QStringLiteral("27 شعبان 1444"));
  EXPECT_EQ(dialog.lblDayOfWeek->text(), QStringLiteral("الإثنين"));
  EXPECT_EQ(dialog.lblCalendar->text(), QStringLiteral("هجري"));
}

TEST(DateConvertDialog, SwitchingDirectionTakesTheResultAsInput) {
  TfrmDateConvert dialog(nullptr, QDate(2023, 3, 20));
  // Clicking rbH loads the previous result (27-8-1444) into the fields as Hijri input and converts
  // it back to the starting date. Clicking rbM again restores the 31-day list and the first
  // result, so switching direction twice returns to the start.
  dialog.rbH->click();
  EXPECT_EQ(dialog.Mode(), TConvertMode::HijriToGregorian);
  EXPECT_EQ(dialog.txtYear->Text(), QStringLiteral("1444"));
  EXPECT_EQ(dialog.txtMonth->currentText(), QStringLiteral("شعبان"));
  EXPECT_EQ(dialog.txtDay->currentText(), QStringLiteral("27"));
  EXPECT_EQ(dialog.ResultText(), QStringLiteral("20-3-2023"));
  EXPECT_EQ(dialog.lblCalendar->text(), QStringLiteral("ميلادي"));
  dialog.rbM->click();
  EXPECT_EQ(dialog.txtDay->count(), 31);
  EXPECT_EQ(dialog.ResultText(), QStringLiteral("27-8-1444"));
}

TEST(DateConvertDialog, DayListShrinksAndTakesTheDayFromTheResult) {
  TfrmDateConvert dialog(nullptr, QDate(2023, 3, 20));
  // The index is zero-based, so 30 selects day 31.
  dialog.txtDay->setCurrentIndex(30);  // 31 March 2023: converts at once
  // The Hijri day is read from LastResult rather than written out; the test only requires month 9
  // of 1444.
  const int hijriDay = dialog.LastResult().HDay;
  EXPECT_EQ(dialog.ResultText(), QString::number(hijriDay) + QStringLiteral("-9-1444"));
  dialog.rbH->click();
  // Switching to Hijri shrinks the day list to 30 entries. The selected day comes from the kept
  // result's HDay, not from the old index 30, which no longer exists.
  EXPECT_EQ(dialog.txtDay->count(), 30);
  EXPECT_EQ(dialog.txtDay->currentIndex() + 1, hijriDay);
  EXPECT_EQ(dialog.ResultText(), QStringLiteral("31-3-2023"));
}

TEST(DateConvertDialog, SetInputAsTheDatesFrameDoes) {
  TfrmDateConvert dialog(nullptr, QDate(2000, 1, 1));
  // SetInput checks the radio button for the mode, selects the fields and converts.
  dialog.SetInput(TConvertMode::HijriToGregorian, 1444, 8, 27);
  EXPECT_TRUE(dialog.rbH->isChecked());
  EXPECT_EQ(dialog.ResultText(), QStringLiteral("20-3-2023"));
  // Hijri months 1..12 sit at indexes 0..11 and days 1..30 at indexes 0..29, so month 0 and day 31
  // match no entry.
  dialog.SetInput(TConvertMode::HijriToGregorian, 1444, 0, 31);  // parts out of the lists: first items
  EXPECT_EQ(dialog.txtMonth->currentIndex(), 0);
  EXPECT_EQ(dialog.txtDay->currentIndex(), 0);
}

TEST(DateConvertDialog, RefusesAYearThatIsNotAWholeNumberAndKeepsItsResult) {
  // The recorder captures message boxes instead of showing them. The three texts at the end prove
  // exactly one message per refused year.
  TestSupport::TMsgBoxRecorder recorder;
  TfrmDateConvert dialog(nullptr, QDate(2023, 3, 20));
  for (const char* text : {"14.5", "-", ""}) {
    dialog.txtYear->SetText(QString::fromUtf8(text));
    // A refused conversion returns false and leaves both ResultText and LastResult as they were
    // before.
    EXPECT_FALSE(dialog.Convert()) << text;
    EXPECT_EQ(dialog.ResultText(), QStringLiteral("27-8-1444"));
    EXPECT_EQ(dialog.LastResult().HYear, 1444);
  }
  EXPECT_EQ(recorder.Texts.size(), 3);
  // Choosing a direction afterwards works from the kept result.
  dialog.rbH->click();
  EXPECT_EQ(dialog.ResultText(), QStringLiteral("20-3-2023"));
}

TEST(DateConvertDialog, RefusesADayThatIsNotADateAndKeepsItsResult) {
  TestSupport::TMsgBoxRecorder recorder;
  // Starting on 31 January means the day field already holds 31 when February is chosen.
  TfrmDateConvert dialog(nullptr, QDate(2023, 1, 31));
  const QString january = ConvertDate(TConvertMode::GregorianToHijri, 2023, 1, 31).ResultText;
  dialog.txtMonth->setCurrentIndex(1);  // 31 February: converts at once
  // The impossible date 31 February is refused with one message, and the January result stays.
  EXPECT_EQ(recorder.Texts.size(), 1);
  EXPECT_EQ(dialog.ResultText(), january);
  // Index 27 is day 28, a valid February date, so the normal conversion resumes.
  dialog.txtDay->setCurrentIndex(27);
  EXPECT_EQ(dialog.ResultText(), ConvertDate(TConvertMode::GregorianToHijri, 2023, 2, 28).ResultText);
  // Any Hijri month has a 30th; a Hijri year past the Gregorian 9999 is refused.
  dialog.SetInput(TConvertMode::HijriToGregorian, 1445, 2, 30);
  EXPECT_EQ(dialog.ResultText(), ConvertDate(TConvertMode::HijriToGregorian, 1445, 2, 30).ResultText);
  dialog.txtYear->SetText(QStringLiteral("9700"));
  EXPECT_FALSE(dialog.Convert());
  EXPECT_EQ(recorder.Texts.size(), 2);
}

// OK accepts the dialog and sets Confirmed. Cancel clicked afterwards clears it, so Confirmed
// reflects the last button pressed.
TEST(DateConvertDialog, OkAndCancelSetConfirmed) {
  TfrmDateConvert dialog(nullptr, QDate(2023, 3, 20));
  dialog.btOk->click();
  EXPECT_TRUE(dialog.Confirmed());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  dialog.btCancel->click();
  EXPECT_FALSE(dialog.Confirmed());
}
