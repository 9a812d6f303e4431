// Tests of the Hijri/Gregorian conversion: worked examples, every day of a long range against Qt's
// Islamic civil and Julian calendars, partial dates, the date-time fields and the small helpers.
#include "foundation/DateConvert.h"

#include <gtest/gtest.h>

#include <QCalendar>
#include <QDate>
#include <QStringList>
#include <cstdlib>
#include <limits>

#include "tests/support/TestSupport.h"

namespace {

constexpr qint64 kFirstGregorianDay = 2299161;  // 15 October 1582
constexpr qint64 kHijriEpochDay = 1948440;      // 1 Muharram 1
constexpr qint64 kFirstDateTimeDay = 1721426;   // 1 January 1 (Gregorian)

struct Ymd {
  int Year;
  int Month;
  int Day;
  bool operator==(const Ymd&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Ymd& d) {
  return os << d.Year << '-' << d.Month << '-' << d.Day;
}

Ymd GregorianOf(const MultiDate& d) { return {d.GYear, d.GMonth, d.GDay}; }
Ymd HijriOf(const MultiDate& d) { return {d.HYear, d.HMonth, d.HDay}; }

TDateTime DateTimeOfJulianDay(qint64 jd) { return DateTimeFromQDate(QDate::fromJulianDay(jd)); }

// Qt numbers the years before 1 as -1, -2, ...; the conversion counts 0, -1, ...
Ymd PartsIn(const QCalendar& calendar, const QDate& day) {
  const QCalendar::YearMonthDay parts = calendar.partsFromDate(day);
  return {parts.year < 0 ? parts.year + 1 : parts.year, parts.month, parts.day};
}

// Compares both directions and DateToHijri with Qt's calendars for every day of [first, last];
// returns a description of the first mismatches, empty when there are none.
QString CompareWithQtCalendars(qint64 first, qint64 last) {
  const QCalendar islamic(QCalendar::System::IslamicCivil);
  const QCalendar julian(QCalendar::System::Julian);
  const QCalendar gregorian(QCalendar::System::Gregorian);
  QStringList mismatches;
  qint64 count = 0;
  auto expect = [&](bool ok, qint64 jd, const char* what) {
    if (ok) return;
    if (++count <= 10) mismatches << QStringLiteral("JD %1: %2").arg(jd).arg(QLatin1String(what));
  };
  for (qint64 jd = first; jd <= last; ++jd) {
    const QDate day = QDate::fromJulianDay(jd);
    const Ymd civil = PartsIn(jd < kFirstGregorianDay ? julian : gregorian, day);
    const Ymd hijri = PartsIn(islamic, day);
    const int weekDay = day.dayOfWeek() % 7 + 1;
    const bool hasDateTime = jd >= kFirstDateTimeDay;

    MultiDate toHijri;
    toHijri.GDate = -1e9;  // marks "left as it was"
    GregorianToHijri(civil.Year, civil.Month, civil.Day, toHijri);
    expect(HijriOf(toHijri) == hijri, jd, "GregorianToHijri date");
    expect(toHijri.WeekDay == weekDay, jd, "GregorianToHijri weekday");
    expect(toHijri.GDate == (hasDateTime ? DateTimeFromQDate(day) : -1e9), jd, "GregorianToHijri GDate");

    MultiDate toGregorian;
    HijriToGregorian(hijri.Year, hijri.Month, hijri.Day, toGregorian);
    expect(GregorianOf(toGregorian) == civil, jd, "HijriToGregorian date");
    if (civil.Year > 0) {
      expect(toGregorian.WeekDay == weekDay, jd, "HijriToGregorian weekday");
      if (hasDateTime) expect(toGregorian.GDate == DateTimeFromQDate(day), jd, "HijriToGregorian GDate");
    } else {
      expect(toGregorian.WeekDay == 0, jd, "HijriToGregorian weekday before year 1");
    }

    if (hasDateTime) {
      MultiDate fromDateTime;
      DateToHijri(DateTimeFromQDate(day), fromDateTime);
      expect(GregorianOf(fromDateTime) == civil && HijriOf(fromDateTime) == hijri, jd, "DateToHijri");
    }
  }
  if (count > 10) mismatches << QStringLiteral("... %1 mismatches in all").arg(count);
  return mismatches.join(QLatin1Char('\n'));
}

enum class Direction { ToHijri, ToGregorian };

struct Example {
  const char* What;
  Direction Way;
  Ymd Input;
  Ymd Gregorian;
  Ymd Hijri;
  int WeekDay;
  qint64 GDateDay;  // the Julian Day that GDate denotes
};

}  // namespace

TEST(DateConvertExamples, WorkedExamples) {
  using D = Direction;
  const Example examples[] = {
      {"20 March 2023", D::ToHijri, {2023, 3, 20}, {2023, 3, 20}, {1444, 8, 27}, 2, 2460024},
      {"1 January 2000", D::ToHijri, {2000, 1, 1}, {2000, 1, 1}, {1420, 9, 24}, 7, 2451545},
      {"11 March 2024", D::ToHijri, {2024, 3, 11}, {2024, 3, 11}, {1445, 9, 1}, 2, 2460381},
      {"1 Ramadan 1445", D::ToGregorian, {1445, 9, 1}, {2024, 3, 11}, {1445, 9, 1}, 2, 2460381},
      {"1 Muharram 1: 16 July 622", D::ToGregorian, {1, 1, 1}, {622, 7, 16}, {1, 1, 1}, 6, kHijriEpochDay},
      {"day not given: the 1st", D::ToHijri, {1990, 5, 0}, {1990, 5, 0}, {1410, 10, 0}, 3, 2448013},
      {"4 October 1582 (Julian)", D::ToHijri, {1582, 10, 4}, {1582, 10, 4}, {990, 9, 16}, 5, 2299160},
      {"15 October 1582, the next day", D::ToHijri, {1582, 10, 15}, {1582, 10, 15}, {990, 9, 17}, 6,
       kFirstGregorianDay},
      {"before year 1: GDate 1 January 1", D::ToGregorian, {-700, 1, 1}, {-58, 6, 5}, {-700, 1, 1}, 0,
       kFirstDateTimeDay},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.What);
    MultiDate date;
    if (e.Way == Direction::ToHijri)
      GregorianToHijri(e.Input.Year, e.Input.Month, e.Input.Day, date);
    else
      HijriToGregorian(e.Input.Year, e.Input.Month, e.Input.Day, date);
    EXPECT_EQ(GregorianOf(date), e.Gregorian);
    EXPECT_EQ(HijriOf(date), e.Hijri);
    EXPECT_EQ(date.WeekDay, e.WeekDay);
    EXPECT_EQ(date.WeekDayName, WeekDayNameAr(e.WeekDay));
    EXPECT_EQ(date.GDate, DateTimeOfJulianDay(e.GDateDay));
    EXPECT_EQ(date.GMonthName, e.Gregorian.Year > 0 ? GregorianMonthNameAr(e.Gregorian.Month) : QString());
  }
}

TEST(DateConvertFullRange, EveryDayAgreesWithQtCalendars) {
  // 1 Muharram 1 to 31 December 2999.
  EXPECT_EQ(CompareWithQtCalendars(kHijriEpochDay, 2816787), QString());
}

TEST(DateConvertFullRange, DaysBeforeTheHijriEraAndYearOne) {
  // About 59 BC to the day before 1 Muharram 1: negative Hijri years, Julian years 0 and below.
  EXPECT_EQ(CompareWithQtCalendars(1700000, kHijriEpochDay - 1), QString());
}

TEST(DateConvertPartialDates, WorkingValuesAndNotGivenParts) {
  MultiDate date;
  GregorianToHijri(1990, 0, 0, date);  // a month not given counts as December
  EXPECT_EQ(GregorianOf(date), (Ymd{1990, 0, 0}));
  EXPECT_EQ(HijriOf(date), (Ymd{1411, 0, 0}));
  EXPECT_EQ(date.HMonthName, HijriMonthNameAr(5));
  EXPECT_EQ(date.GMonthName, QString());
  EXPECT_EQ(date.GDate, DateTimeFromQDate(QDate(1990, 12, 1)));

  GregorianToHijri(2023, 13, 40, date);  // counts as 31 December 2023
  EXPECT_EQ(GregorianOf(date), (Ymd{2023, 13, 40}));
  EXPECT_EQ(HijriOf(date), (Ymd{1445, 6, 18}));
  EXPECT_EQ(date.GDate, DateTimeFromQDate(QDate(2023, 12, 31)));

  HijriToGregorian(1445, 0, 0, date);  // counts as 1 Dhu al-Hijjah 1445
  EXPECT_EQ(HijriOf(date), (Ymd{1445, 12, 1}));
  EXPECT_EQ(GregorianOf(date), (Ymd{2024, 0, 0}));
  EXPECT_EQ(date.GMonthName, QString());
  EXPECT_EQ(date.GDate, DateTimeFromQDate(QDate(2024, 6, 8)));

  HijriToGregorian(1445, 12, 31, date);  // day above 30 counts as 30
  EXPECT_EQ(HijriOf(date), (Ymd{1445, 12, 30}));
  EXPECT_EQ(GregorianOf(date), (Ymd{2024, 7, 7}));
}

TEST(DateConvertDateFields, GDateIsSetOnlyForValidDaysInRange) {
  const TDateTime untouched = 12345;
  struct Case {
    Ymd Input;
    bool Set;
    QDate Day;  // proleptic Gregorian day of GDate when set
  };
  const Case cases[] = {
      {{1500, 2, 29}, true, QDate(1500, 3, 10)},  // a Julian leap day
      {{1900, 2, 29}, false, {}},                 // not a Gregorian leap year
      {{2023, 4, 31}, false, {}},                 // converts as 1 May, but no GDate
      {{1, 1, 1}, false, {}},                     // Julian 1 January 1 is before the first date-time
      {{10000, 1, 1}, false, {}},
      {{-5, 3, 1}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Input);
    MultiDate date;
    date.GDate = untouched;
    GregorianToHijri(c.Input.Year, c.Input.Month, c.Input.Day, date);
    EXPECT_EQ(date.GDate, c.Set ? DateTimeFromQDate(c.Day) : untouched);
    EXPECT_NE(date.WeekDay, 0);
  }
}

TEST(DateConvertDateFields, HDateTakesTheDayBeforeWhenMissing) {
  const QCalendar islamic(QCalendar::System::IslamicCivil);
  const TDateTime untouched = 12345;
  struct Case {
    Ymd Hijri;
    bool Set;
    QDate HDate;
  };
  const Case cases[] = {
      {{1444, 8, 27}, true, QDate(1444, 8, 27)},
      {{1445, 2, 29}, true, QDate(1445, 2, 28)},  // 1445 is no Gregorian leap year
      {{1444, 2, 29}, true, QDate(1444, 2, 29)},
      {{-3, 1, 1}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Hijri);
    const int year = c.Hijri.Year > 0 ? c.Hijri.Year : c.Hijri.Year - 1;
    const QDate day(year, c.Hijri.Month, c.Hijri.Day, islamic);
    MultiDate date;
    date.HDate = untouched;
    DateToHijri(DateTimeFromQDate(day), date);
    EXPECT_EQ(HijriOf(date), c.Hijri);
    EXPECT_EQ(date.HDate, c.Set ? DateTimeFromQDate(c.HDate) : untouched);
  }

  MultiDate partial;
  partial.HDate = untouched;
  GregorianToHijri(2023, 3, 0, partial);  // HDay 0 is no date
  EXPECT_EQ(partial.HDate, untouched);

  MultiDate other;
  other.HDate = untouched;
  HijriToGregorian(1444, 8, 27, other);
  EXPECT_EQ(other.HDate, untouched);
}

TEST(DateConvertDateFields, DateToHijriReadsJulianDatesBefore1582) {
  MultiDate date;
  // 18:00 on that day: before 1899 the time of day is subtracted from the day number.
  const TDateTime value = DateTimeFromQDate(QDate(1500, 3, 10)) - 0.75;
  DateToHijri(value, date);
  EXPECT_EQ(GregorianOf(date), (Ymd{1500, 2, 29}));
  EXPECT_EQ(date.GDate, DateTimeFromQDate(QDate(1500, 3, 10)));

  MultiDate untouched;
  untouched.GYear = 77;
  DateToHijri(std::numeric_limits<double>::quiet_NaN(), untouched);
  DateToHijri(1e300, untouched);
  EXPECT_EQ(untouched.GYear, 77);
}

TEST(DateConvertRange, YearsBeyondTheSupportedRangeLeaveTheRecord) {
  // Gregorian years at the limit convert, the Hijri year growing past them without wrapping.
  for (const int year : {kGregorianYearLimit, -kGregorianYearLimit}) {
    SCOPED_TRACE(year);
    MultiDate date;
    GregorianToHijri(year, 6, 15, date);
    EXPECT_EQ(date.GYear, year);
    EXPECT_GT(qint64(date.HYear) * year, qint64(year) * year);  // same sign, larger magnitude
    MultiDate back;
    HijriToGregorian(date.HYear, date.HMonth, date.HDay, back);
    EXPECT_EQ(GregorianOf(back), (Ymd{year, 6, 15}));
  }
  const int beyond[] = {kGregorianYearLimit + 1, -kGregorianYearLimit - 1, std::numeric_limits<int>::max(),
                        std::numeric_limits<int>::min()};
  for (const int year : beyond) {
    SCOPED_TRACE(year);
    MultiDate untouched;
    untouched.HYear = 77;
    GregorianToHijri(year, 1, 1, untouched);
    EXPECT_EQ(untouched.HYear, 77);
    EXPECT_EQ(untouched.GYear, 0);
  }
  // Hijri years of any size land on Gregorian years that fit.
  for (const int year : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    MultiDate date;
    HijriToGregorian(year, 12, 30, date);
    EXPECT_EQ(date.HYear, year);
    EXPECT_GT(qint64(date.GYear) * year, 0);
    EXPECT_LT(std::abs(qint64(date.GYear)), std::abs(qint64(year)));
  }

  // DateToHijri and WeekDayOf follow the date-time range.
  const TDateTime last = DateTimeFromQDate(QDate(kDateTimeYearLimit, 12, 31));
  MultiDate inRange;
  DateToHijri(last, inRange);
  EXPECT_EQ(GregorianOf(inRange), (Ymd{kDateTimeYearLimit, 12, 31}));
  EXPECT_NE(WeekDayOf(last), 0);
  MultiDate untouched;
  untouched.GYear = 77;
  DateToHijri(last + 1, untouched);
  EXPECT_EQ(untouched.GYear, 77);
  EXPECT_EQ(WeekDayOf(last + 1), 0);
  EXPECT_EQ(WeekDayOf(-1e300), 0);
}

TEST(DateConvertDateFields, Centuries) {
  struct Case {
    int Year;
    int Century;
  };
  for (const Case c : {Case{2000, 21}, Case{1999, 20}, Case{1, 1}, Case{0, 1}, Case{-1, 0}, Case{-100, 0},
                       Case{-101, -1}}) {
    SCOPED_TRACE(c.Year);
    MultiDate date;
    GregorianToHijri(c.Year, 1, 1, date);
    EXPECT_EQ(date.GCentury, c.Century);
    HijriToGregorian(c.Year, 1, 1, date);
    EXPECT_EQ(date.HCentury, c.Century);
  }
}

TEST(DateConvertWeekDayOf, AnyDateTime) {
  const TDateTime firstDay = DateTimeFromQDate(QDate(1, 1, 1));  // a Monday
  struct Case {
    TDateTime Value;
    int WeekDay;
  };
  const Case cases[] = {
      {0, 7},  // 30 December 1899, a Saturday
      {0.75, 7},
      {-0.5, 7},  // the whole part counts toward zero
      {DateTimeFromQDate(QDate(2023, 3, 20)), 2},
      {firstDay, 2},
      {firstDay - 1, 1},
      {firstDay - 2, 7},
      {firstDay - 3000, 5},  // 3000 = 7 x 428 + 4 days before a Monday
      {std::numeric_limits<double>::infinity(), 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(WeekDayOf(c.Value), c.WeekDay);
  }
}

TEST(DateConvertSplit, DateText) {
  struct Case {
    const char* Text;
    int First;
    int Second;
    int Third;
  };
  const Case cases[] = {
      {"12-03-1950", 1950, 3, 12}, {"03-1950", 1950, 3, 0},   {"1950", 1950, 0, 0},
      {"", 1, 0, 0},               {"x-y-z", 1, 0, 0},        {" 12 - 03 - 1950 ", 1950, 3, 12},
      {"-1950", 1950, 0, 0},       {"1-2-3-4", 4, 3, 0},      {"12-03-", 1, 3, 12},
      {"0", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    int first = -9, second = -9, third = -9;
    SplitDateText(QString::fromUtf8(c.Text), first, second, third);
    EXPECT_EQ(first, c.First);
    EXPECT_EQ(second, c.Second);
    EXPECT_EQ(third, c.Third);
  }
}

TEST(DateConvertSplit, DateNumber) {
  const struct {
    int Value;
    Ymd Parts;
  } cases[] = {
      {19500312, {1950, 3, 12}},   {19500000, {1950, 0, 0}},   {0, {0, 0, 0}},
      {50312, {5, 3, 12}},         {123450101, {12345, 1, 1}}, {-5000315, {-500, 3, 15}},
      {-315, {0, 3, 15}},          {std::numeric_limits<int>::min(), {-214748, 36, 48}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    Ymd parts{-9, -9, -9};
    SplitDateNumber(c.Value, parts.Year, parts.Month, parts.Day);
    EXPECT_EQ(parts, c.Parts);
  }
}

// What a typed date is, in either calendar; 0 with Valid for a blank text, 0 without for one that
// makes no date.
TEST(DateConvertReading, TypedDatesAreDatesOrRefused) {
  constexpr auto G = TDateCalendar::Gregorian;
  constexpr auto H = TDateCalendar::Hijri;
  constexpr int kRefused = -1;
  struct Case {
    const char* Text;
    TDateCalendar Calendar;
    int Ymd;  // kRefused: the text makes no date
  };
  const Case cases[] = {
      {"", G, 0},
      {"  ", H, 0},
      {"15-03-1950", G, 19500315},
      {"5/7/1980", G, 19800705},
      {"5 / 7 / 1980", G, 19800705},
      {"15.03.1950", G, 19500315},
      {"1950", G, 19500000},
      {"03-1950", G, 19500300},
      {"00-03-1950", G, 19500300},  // the day not given, as a partial date is shown
      {"00-00-1950", G, 19500000},
      {"15-00-1950", G, kRefused},  // a day without its month
      {"\u0661\u0665-\u0660\u0663-\u0661\u0669\u0665\u0660", G, 19500315},  // Arabic-Indic digits
      {"\u06F1\u06F5-\u06F0\u06F3-\u06F1\u06F3\u06F6\u06F9", H, 13690315},  // Persian digits
      // Eight digits: the day, the month and the year, else the year, the month and the day.
      {"01021950", G, 19500201},
      {"15031940", G, 19400315},
      {"19500102", G, 19500102},
      {"19500102", H, 19500102},
      {"20001301", G, kRefused},
      {"99999999", G, kRefused},
      {"0102195", G, kRefused},  // seven digits are a year of six digits
      // A Gregorian day exists in its month and year: the Julian leap rule before 1583.
      {"31-02-1950", G, kRefused},
      {"31-04-2000", G, kRefused},
      {"30-04-2000", G, 20000430},
      {"31-06-1990", G, kRefused},
      {"29-02-1900", G, kRefused},
      {"29-02-2000", G, 20000229},
      {"28-02-1900", G, 19000228},
      {"29-02-1500", G, 15000229},
      {"29-02-1700", G, kRefused},
      {"10-10-1582", G, 15821010},  // read as Julian, as the conversion reads it
      {"12-13-2001", G, kRefused},
      {"40-5-1990", G, kRefused},
      {"01-01-9999", G, 99990101},
      {"01-01-99999", G, kRefused},
      {"00-00-0000", G, kRefused},
      // A Hijri day is 1 to 30 of any month; the year converts into at most four Gregorian digits.
      {"30-02-1445", H, 14450230},
      {"31-01-1445", H, kRefused},
      {"01-13-1445", H, kRefused},
      {"01-01-9666", H, 96660101},   // 2 October 9999
      {"30-12-9666", H, kRefused},   // in the year 10000
      {"9666", H, kRefused},         // converted as its December, in 10000
      {"01-01-99999", H, kRefused},
      {"1-2-14455", H, kRefused},
      // Other shapes.
      {"abc", G, kRefused},
      {"1-2-3-1980", G, kRefused},
      {"123-01-1950", G, kRefused},
      {"15--03-1950", G, kRefused},
      {"-15-03-1950", G, kRefused},
      {"15-03-1950 \u0645", G, kRefused},
      {"1-1-99999999999", H, kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const TDateReading reading = ReadDateText(QString::fromUtf8(c.Text), c.Calendar);
    EXPECT_EQ(reading.Valid, c.Ymd != kRefused);
    EXPECT_EQ(reading.Ymd, c.Ymd == kRefused ? 0 : c.Ymd);
  }
}

TEST(DateConvertNames, TablesAndOutOfRange) {
  EXPECT_EQ(HijriMonthNameEn(8), QStringLiteral("Sha'ban "));
  EXPECT_EQ(HijriMonthNameAr(9), QStringLiteral("رمضان"));
  EXPECT_EQ(GregorianMonthNameAr(8), QStringLiteral("اغسطس"));
  EXPECT_EQ(GregorianMonthNameEn(12), QStringLiteral("December"));
  EXPECT_EQ(WeekDayNameAr(2), QStringLiteral("الإثنين"));
  EXPECT_EQ(WeekDayNameEn(7), QStringLiteral("Saturday"));
  for (int outside : {0, -1, 13}) {
    EXPECT_EQ(HijriMonthNameAr(outside), QString());
    EXPECT_EQ(HijriMonthNameEn(outside), QString());
    EXPECT_EQ(GregorianMonthNameAr(outside), QString());
    EXPECT_EQ(GregorianMonthNameEn(outside), QString());
  }
  EXPECT_EQ(WeekDayNameAr(8), QString());
  EXPECT_EQ(WeekDayNameEn(0), QString());
}
