#pragma once
// Conversion of dates between the Gregorian calendar and the tabular Islamic (Hijri) civil calendar,
// through the Julian Day number, and the Arabic and English month and weekday names.
//
// The Gregorian side is the calendar in use on the day: the Julian calendar up to 4 October 1582,
// the Gregorian calendar from 15 October 1582 (the next day). Both calendars count years
// astronomically: year 0 is the year before year 1 (1 BC, or the year before 1 AH), -1 the one
// before that. The Hijri side is the arithmetic calendar with 1 Muharram 1 = Julian Day 1948440
// (16 July 622, Julian) and 11 leap years in 30. HijriToGregorian takes any year,
// GregorianToHijri the years -kGregorianYearLimit to kGregorianYearLimit (beyond them the Hijri
// year would not fit its field), DateToHijri and WeekDayOf the supported date-time range of
// QivUtil.h; the date-time fields are limited to the years 1 to 9999.

#include <QString>

#include "foundation/QivUtil.h"

constexpr int kGregorianYearLimit = 2000000000;

// One date in both calendars. A day or month of 0 means "not given" (a partial date).
struct MultiDate {
  // The converted day as a date-time (days since 1899-12-30): the day of the Gregorian or
  // Julian date below, also before 1582 (the date-time itself counts proleptic Gregorian days).
  TDateTime GDate = 0;
  // Date in the calendar in use on the day: the Julian-calendar day, month and year before
  // 15 October 1582, the Gregorian ones from then on.
  int GDay = 0;
  int GMonth = 0;
  int GYear = 0;
  QString GMonthName;  // Arabic name of GMonth
  // The Hijri year, month and day encoded as if they were a Gregorian date, for date arithmetic on
  // Hijri numbers.
  TDateTime HDate = 0;
  int HDay = 0;
  int HMonth = 0;
  int HYear = 0;
  int WeekDay = 0;      // 1 = Sunday .. 7 = Saturday; 0 when not computed
  QString WeekDayName;  // Arabic
  QString HMonthName;   // Arabic
  int GCentury = 0;     // GYear divided by 100 rounded down, plus 1
  int HCentury = 0;     // HYear divided by 100 rounded down, plus 1
};

// Fills `date` from a Gregorian (Julian before 15 October 1582) date. A day of 0 or less counts
// as 1 and one above 31 as 31; a month of 0 or less or above 12 counts as 12. A day or month given
// as 0 gives HDay or HMonth 0 (HMonthName still names the month converted); GDay and GMonth are the
// day and month as given. GDate is set when
// the year, month and day form a valid date of their calendar within the date-time range; HDate
// when the Hijri year, month and day (or the day before) form a valid Gregorian date in the years
// 1 to 9999. Otherwise these fields keep the values they had. A year beyond kGregorianYearLimit
// either way leaves `date` as it was.
void GregorianToHijri(int year, int month, int day, MultiDate& date);

// Runs GregorianToHijri on the day of `value` (its whole part), read as a Julian-calendar date
// before 15 October 1582. A value outside the supported date-time range (IsDateTimeInRange), NaN
// or an infinity leaves `date` as it was.
void DateToHijri(TDateTime value, MultiDate& date);

// Fills `date` from a Hijri date. A day of 0 or less counts as 1 and one above 30 as 30; a month
// of 0 or less or above 12 counts as 12. HDay and HMonth are these working values; a day or month
// given as 0 gives GDay or GMonth 0. GDate is set to the day when the date-time range holds it.
// When the resulting GYear is 0 or less, GDate is 1 January of year 1, WeekDay is 0 and WeekDayName
// and GMonthName are empty. HDate is not set.
void HijriToGregorian(int year, int month, int day, MultiDate& date);

// Day of the week of the day of `value`: 1 = Sunday .. 7 = Saturday; 0 for a value that
// DateToHijri would refuse.
int WeekDayOf(TDateTime value);

// Splits an integer date YYYYMMDD: year = ymd / 10000 rounded toward zero (so a negative date gives
// a negative year), month = |ymd| / 100 mod 100, day = |ymd| mod 100.
void SplitDateNumber(int ymd, int& year, int& month, int& day);

// Splits a "-"-separated date text from its end: `first` is the text after the last "-" (the whole
// text when there is none), `second` the text between the last two "-" (or before the only one),
// `third` everything before the second-to-last "-". `first` is 1 when its text is not a number,
// `second` and `third` 0. "12-03-1950" gives 1950, 3, 12.
void SplitDateText(const QString& text, int& first, int& second, int& third);

// The calendar of a date field: the Gregorian one (Julian before 15 October 1582) or the Hijri one.
enum class TDateCalendar { Gregorian, Hijri };

// What a date is, in the tree's two calendars. A month or day of 0 is a part not given; a day is
// given only with its month. Gregorian: the year 1 to 9999 and a day that exists in its month and
// year, with the Julian leap rule before 1583 (as GregorianToHijri reckons). Hijri: the year from 1,
// a day 1 to 30 of any month (a document's 30th of a 29-day tabular month is kept), and a date that
// converts into a Gregorian year of at most four digits. Years are as written, without the era.
bool IsCalendarDate(TDateCalendar calendar, int year, int month, int day);

// A typed date: Valid is false when the text makes no date; Ymd is then 0, as for a blank text.
struct TDateReading {
  bool Valid = true;
  int Ymd = 0;
};
// The one reading of a typed date. The text (trimmed; Arabic-Indic and Persian digits count as
// digits) is a year, a month and a year, or a day, a month and a year, from one to two digits for
// the day and the month, with one sign between the parts ("-", "/", "." or any other, spaces around
// it allowed). Eight digits alone are the day, the month and the year, or the year, the month and
// the day when only that makes a date. The parts must make a date (IsCalendarDate).
TDateReading ReadDateText(const QString& text, TDateCalendar calendar);

// Names for 1 to 12 (months) or 1 to 7 (weekdays, 1 = Sunday); the empty text for any other number.
QString HijriMonthNameAr(int month);
QString HijriMonthNameEn(int month);
QString GregorianMonthNameAr(int month);
QString GregorianMonthNameEn(int month);
QString WeekDayNameAr(int weekDay);
QString WeekDayNameEn(int weekDay);
