// The window-free helpers of the data sheet: age texts, the date conflict, converting a date field
// and the section order of the options file.
#include "editing/uAgeTexts.h"
#include "editing/uCalendarFields.h"
#include "editing/uSheetSections.h"
#include "foundation/uLocal.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const TToday kToday{20240615, 14451209};

}  // namespace

TEST(SheetLogic, AgeTextsByYearsMonthsAndDays) {
  TestSupport::TBuiltinLanguage english(QStringLiteral("english.local"));
  struct TCase {
    int BirthG;
    const char* Born;
  } cases[] = {
      {20220615, "Born 2 years ago"},
      {20230312, "Born 1 year, 3 months, 3 days ago"},
      {20230315, "Born 1 year, 3 months ago"},
      {20240101, ""},  // a baby under one year
      {0, ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ComputeAgeTexts({c.BirthG, 0, 0, 0}, false, kToday).BornSince, QString::fromUtf8(c.Born)) << c.BirthG;
}

TEST(SheetLogic, DeathAndLivedTexts) {
  TestSupport::TBuiltinLanguage english(QStringLiteral("english.local"));
  const TAgeTexts texts = ComputeAgeTexts({19500301, 0, 20000401, 0}, false, kToday);
  EXPECT_EQ(texts.DiedSince, QStringLiteral("Died 24 years, 2 months, 14 days ago"));
  EXPECT_EQ(texts.Lived, QStringLiteral("Lived 50 years 1 month"));
  EXPECT_EQ(texts.SinceDeath.Years, 24);
}

// Each language counts with its own plural forms: Arabic agrees the word with the number.
TEST(SheetLogic, CountsTakeTheLanguagesPluralForms) {
  struct TCase {
    const char* Language;
    const char* Source;
    int Count;
    const char* Text;
  } cases[] = {
      {"english.local", "%d year(s)", 1, "1 year"},
      {"english.local", "%d year(s)", 2, "2 years"},
      {"english.local", "%d day(s)", 11, "11 days"},
      {"persian.local", "%d month(s)", 2, "2 ماه"},
      {"arabic.local", "%d month(s)", 1, "1 شهر"},
      {"arabic.local", "%d month(s)", 2, "شهران"},
      {"arabic.local", "%d month(s)", 3, "3 أشهر"},
      {"arabic.local", "%d month(s)", 10, "10 أشهر"},
      {"arabic.local", "%d month(s)", 11, "11 شهرًا"},
      {"arabic.local", "%d day(s)", 5, "5 أيام"},
      {"arabic.local", "%d day(s)", 2, "يومان"},
      {"arabic.local", "%d day(s)", 25, "25 يومًا"},
      {"arabic.local", "%d year(s)", 2, "سنتان"},
      {"arabic.local", "%d year(s)", 7, "7 سنوات"},
      {"arabic.local", "%d year(s)", 59, "59 سنة"},
      {"arabic.local", "%d year(s)", 100, "100 سنة"},
      {"arabic.local", "%d year(s)", 103, "103 سنوات"},
  };
  for (const TCase& c : cases) {
    TestSupport::TBuiltinLanguage language(QString::fromLatin1(c.Language));
    EXPECT_EQ(CountedText(c.Source, c.Count), QString::fromUtf8(c.Text)) << c.Language << " " << c.Count;
  }
  TestSupport::TBuiltinLanguage arabic(QStringLiteral("arabic.local"));
  const TAgeTexts texts = ComputeAgeTexts({20150310, 0, 20200512, 0}, true, kToday);
  EXPECT_EQ(texts.BornSince, QString::fromUtf8("وُلدت منذ 9 سنوات و3 أشهر و5 أيام"));
  EXPECT_EQ(texts.Lived, QString::fromUtf8("العمر 5 سنوات وشهران ويومان"));
}

// The lifetime joins its counts as the other age texts of the language do, a count of zero left out.
TEST(SheetLogic, LivedJoinsItsCountsInTheLanguage) {
  struct TCase {
    const char* Language;
    int Death;
    const char* Lived;
  } cases[] = {
      {"persian.local", 20000303, "طول عمر 50 سال و 2 روز"},
      {"arabic.local", 20000303, "العمر 50 سنة ويومان"},
      {"arabic.local", 19500401, "العمر 1 شهر"},
      {"english.local", 20000303, "Lived 50 years 2 days"},
  };
  for (const TCase& c : cases) {
    TestSupport::TBuiltinLanguage language(QString::fromLatin1(c.Language));
    EXPECT_EQ(ComputeAgeTexts({19500301, 0, c.Death, 0}, false, kToday).Lived, QString::fromUtf8(c.Lived)) << c.Language;
  }
}

TEST(SheetLogic, OnlyHijriBirthCountsToTodaysHijriDate) {
  const TAgeTexts texts = ComputeAgeTexts({0, 14400101, 0, 0}, false, kToday);
  EXPECT_EQ(texts.SinceBirth.Years, 5);
  EXPECT_EQ(texts.SinceBirth.Months, 11);
}

TEST(SheetLogic, FeminineTextsFallBackToTheUsualTranslation) {
  TestSupport::TBuiltinLanguage arabic(QStringLiteral("arabic.local"));
  const QString usual = ComputeAgeTexts({20220615, 0, 0, 0}, false, kToday).BornSince;
  const QString feminine = ComputeAgeTexts({20220615, 0, 0, 0}, true, kToday).BornSince;
  EXPECT_TRUE(usual.contains(QStringLiteral("سنتان")));  // the dual, with no number
  EXPECT_FALSE(usual.contains(QStringLiteral("year")));
  EXPECT_NE(feminine, usual);
  // A text without a feminine form shows its usual translation, not the English source.
  const QString lived = ComputeAgeTexts({19500301, 0, 20000401, 0}, true, kToday).Lived;
  EXPECT_EQ(lived, ComputeAgeTexts({19500301, 0, 20000401, 0}, false, kToday).Lived);
  EXPECT_FALSE(lived.startsWith(QStringLiteral("Lived")));
}

TEST(SheetLogic, DateConflictPrefersTheGregorianDates) {
  EXPECT_EQ(FindDateConflict({19900510, 0, 19800101, 0}), TDateConflict::Gregorian);
  EXPECT_EQ(FindDateConflict({19800101, 14100101, 19900510, 14000101}), TDateConflict::None);
  EXPECT_EQ(FindDateConflict({0, 14100101, 0, 14000101}), TDateConflict::Hijri);
  EXPECT_EQ(FindDateConflict({19900510, 0, 0, 0}), TDateConflict::None);
}

TEST(SheetLogic, YearFiveHundredConvertsToBeforeTheHijra) {
  const TFieldConversion conversion = ConvertDateField(QStringLiteral("01-06-500"), false, true);
  ASSERT_TRUE(conversion.Valid);
  EXPECT_LE(conversion.Year, 0);
  EXPECT_TRUE(conversion.BeforeEra);
  EXPECT_TRUE(conversion.Question.endsWith(QStringLiteral(" B.h")));
  EXPECT_FALSE(conversion.FieldText.contains(QLatin1Char('-') + QLatin1Char('-')));
  // Arabic-Indic digits read as digits; a month not given stays 0.
  const TFieldConversion partial = ConvertDateField(QStringLiteral("\u0660\u0660-\u0660\u0660-\u0661\u0669\u0669\u0660"), false, true);
  EXPECT_EQ(partial.Year, 1411);  // a month not given converts as December
  EXPECT_EQ(partial.Month, 0);
  EXPECT_FALSE(ConvertDateField(QStringLiteral("  "), false, true).Valid);
}

// The fields take "/", "." or a backslash between the parts when saved; the conversion reads them alike.
TEST(SheetLogic, DateFieldConversionReadsOtherSeparators) {
  const TFieldConversion dashed = ConvertDateField(QStringLiteral("15-03-1950"), false, true);
  EXPECT_EQ(dashed.Year, 1369);
  for (const QString& text : {QStringLiteral("15/03/1950"), QStringLiteral("15.03.1950"), QStringLiteral("15\\03\\1950")}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(ConvertDateField(text, false, true).FieldText, dashed.FieldText);
  }
  EXPECT_EQ(ConvertDateField(QStringLiteral("01/09/1440"), false, false).Year, 2019);
}

// The convert buttons convert the date a box is saved as (ReadDateText), and only a date.
TEST(SheetLogic, DateFieldConversionConvertsOnlyADate) {
  EXPECT_EQ(ConvertDateField(QStringLiteral("15031940"), false, true).FieldText,
            ConvertDateField(QStringLiteral("15-03-1940"), false, true).FieldText);
  EXPECT_EQ(ConvertDateField(QStringLiteral("19400315"), false, true).FieldText,
            ConvertDateField(QStringLiteral("15-03-1940"), false, true).FieldText);
  EXPECT_TRUE(ConvertDateField(QStringLiteral("30-02-1445"), false, false).Valid);
  for (const char* text : {"abc", "31-02-1950", "29-02-1900", "15-00-1950"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ConvertDateField(QString::fromUtf8(text), false, true).Valid);
  }
  for (const char* text : {"01-13-1445", "31-01-1445", "01-01-99999"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ConvertDateField(QString::fromUtf8(text), false, false).Valid);
  }
}

TEST(SheetLogic, SectionDisplayReadsIdsAndTitlesAndWritesIds) {
  TestSupport::TBuiltinLanguage arabic(QStringLiteral("arabic.local"));
  TSectionLayout layout = DefaultSectionLayout();
  // An older file names sections by their translated titles; unknown names are passed over.
  ApplySectionDisplay({{QStringLiteral("Notes"), false}, {QStringLiteral("nothing"), true},
                       {Tr::_(QStringLiteral("Names")), true}},
                      layout);
  EXPECT_EQ(layout.Order.at(0), TSheetSection::Notes);
  EXPECT_EQ(layout.Order.at(2), TSheetSection::Names);
  EXPECT_EQ(layout.Order.at(1), TSheetSection::Overview);  // the others keep their relative order
  EXPECT_FALSE(layout.Collapsed[int(TSheetSection::Notes)]);
  EXPECT_TRUE(layout.Collapsed[int(TSheetSection::Names)]);
  const QList<TSection_Display> written = SectionDisplayOf({TSheetSection::Names, TSheetSection::Dates}, {true, false});
  EXPECT_EQ(written, (QList<TSection_Display>{{QStringLiteral("Names"), false}, {QStringLiteral("Dates"), true}}));
}
