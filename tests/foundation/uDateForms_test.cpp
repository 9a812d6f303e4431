// Tests of the language's date forms: the forms of the built-in language files, the forms and
// digits a language file gives (and those the program cannot use), and stored days shown in them.
#include "foundation/uDateForms.h"

#include <gtest/gtest.h>

#include "foundation/uLocal.h"
#include "tests/support/TestSupport.h"

namespace {

class uDateFormsTest : public ::testing::Test {
 protected:
  void TearDown() override { Local.Clear(); }

  // A language file holding only the three units of the forms (a blank text leaves a unit out).
  static void SetForms(const QString& Date, const QString& DateTime, const QString& Digits) {
    QList<TTransUnit> units;
    const QStringList sources = {"[date_form]", "[date_time_form]", "[digits]"};
    const QStringList targets = {Date, DateTime, Digits};
    for (int i = 0; i < 3; ++i) {
      if (targets[i].isEmpty()) continue;
      TTransUnit unit;
      unit.Index = int(units.size()) + 1;
      unit.Source = sources[i];
      unit.Target = targets[i];
      units.append(unit);
    }
    Local.SetUnits(units);
  }

  static QString TimeText(const TDateForms& Forms, const TDateParts& Parts) {
    return FormatDateParts(Forms.DateTime, Parts, Forms.Digits);
  }
};

TEST_F(uDateFormsTest, EveryBuiltInLanguageWritesDayFirstWithTheWholeYear) {
  for (const char* file : {"arabic.local", "english.local", "persian.local", "urdu.local"}) {
    TestSupport::TBuiltinLanguage language(QString::fromLatin1(file));
    const TDateForms forms = LanguageDateForms();
    EXPECT_EQ(ShortDateText(QDate(1940, 3, 15)), "15-03-1940") << file;
    EXPECT_EQ(ShortDateText(QDate(2026, 12, 5), forms), "05-12-2026") << file;
    EXPECT_EQ(ShortDateText(DateTimeFromQDate(QDate(1926, 1, 2))), "02-01-1926") << file;
    EXPECT_EQ(TimeText(forms, {2026, 12, 15, 20, 54, 7}), "15-12-2026 20:54") << file;
    EXPECT_EQ(TimeText(forms, {2026, 1, 2, 8, 5, 0}), "02-01-2026 08:05") << file;
  }
}

TEST_F(uDateFormsTest, NoDateGivesNoText) {
  EXPECT_EQ(ShortDateText(TDateTime(0)), "");
  EXPECT_EQ(ShortDateText(QDate()), "");
  EXPECT_EQ(ShortDateText(TDateTime(1e12)), "");
}

// What a language file says, and where it says something the program cannot use, the built-in form.
TEST_F(uDateFormsTest, TheLanguageFileGivesTheFormsAndDigits) {
  const QDate day(1940, 3, 15);
  const TDateParts time{2026, 12, 15, 8, 4, 9};
  const struct {
    const char* Date;
    const char* DateTime;
    const char* Digits;
    const char* ShownDay;
    const char* ShownTime;
  } cases[] = {
      {"yyyy/MM/dd", "d.M.yyyy H:mm:ss", "٠١٢٣٤٥٦٧٨٩", "١٩٤٠/٠٣/١٥", "١٥.١٢.٢٠٢٦ ٨:٠٤:٠٩"},
      {"d/M/yy", "", "۰۱۲۳۴۵۶۷۸۹", "۱۵/۳/۱۹۴۰", "۱۵-۱۲-۲۰۲۶ ۰۸:۰۴"},  // every digit of the year
      {"", "", "", "15-03-1940", "15-12-2026 08:04"},                   // a file without the units
      {"dd-MM", "dd-MM-yyyy", "0123", "15-03-1940", "15-12-2026 08:04"},  // no year, no time, 4 digits
      {"dd-MM-yyyy HH:mm", "HH:mm", "abcdefghij", "15-03-1940", "15-12-2026 08:04"},  // a time; no date
  };
  for (const auto& c : cases) {
    SetForms(QString::fromUtf8(c.Date), QString::fromUtf8(c.DateTime), QString::fromUtf8(c.Digits));
    const TDateForms forms = LanguageDateForms();
    EXPECT_EQ(ShortDateText(day, forms), QString::fromUtf8(c.ShownDay)) << c.Date;
    EXPECT_EQ(TimeText(forms, time), QString::fromUtf8(c.ShownTime)) << c.DateTime;
  }
}

TEST_F(uDateFormsTest, StoredDaysAreShownInTheFormOtherTextsAsTheyAre) {
  SetForms("dd/MM/yyyy", "", "");
  const TDateForms forms = LanguageDateForms();
  const struct {
    const char* Stored;
    const char* Shown;
  } cases[] = {
      {"2026-12-15", "15/12/2026"}, {"0500-01-02", "02/01/500"},   {"", ""},
      {"2026-02-30", "2026-02-30"}, {"12/15/26", "12/15/26"},       {"١٥‏/١٢‏/٢٠٢٦", "١٥‏/١٢‏/٢٠٢٦"},
      {"2026-12-15 10:00:00", "2026-12-15 10:00:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsoDateShortText(QString::fromUtf8(c.Stored), forms), QString::fromUtf8(c.Shown)) << c.Stored;
}

}  // namespace
