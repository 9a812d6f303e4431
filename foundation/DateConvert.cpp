// Calendar conversion through the Julian Day number (JD). The formulas are the classic integer
// ones; every division rounds down (floor) and every remainder takes the divisor's sign, so they
// hold for days before the Hijri era and before year 1 as well.
#include "foundation/DateConvert.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr qint64 kFirstGregorianDay = 2299161;  // 15 October 1582; the day before is 4 October (Julian)
constexpr qint64 kFirstDateTimeDay = 1721426;   // 1 January 1, the first day of the date-time type
constexpr qint64 kLastDateTimeDay = 5373484;    // 31 December 9999, its last day

struct CalendarDate {
  qint64 Year;
  int Month;
  int Day;
};

// C++ division truncates toward zero, so when the remainder is not zero and the operands' signs
// differ the quotient steps down by one: FloorDiv(-7, 2) = -4, not -3.
qint64 FloorDiv(qint64 a, qint64 b) {
  const qint64 q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// FloorMod(-7, 2) = -7 - 2 * -4 = 1, so the result is never negative for a positive divisor.
qint64 FloorMod(qint64 a, qint64 b) { return a - b * FloorDiv(a, b); }

// Only the date is compared, so 5 to 14 October 1582 count as Julian dates and convert as Julian
// days.
bool IsGregorianReckoning(qint64 year, int month, int day) {
  return year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day > 14)));
}

// Month must be 1 to 12, because it indexes kDays. The remainders are only tested against zero, so
// negative astronomical years work: years 0 and -4 are leap years. February 1900 has 28 days under
// the Gregorian rule and 29 under the Julian one.
int DaysInMonth(qint64 year, int month, bool gregorian) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (!gregorian || year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Month 1 to 12. January and February count as the 13th and 14th month of the year before.
qint64 CalendarToJulianDay(qint64 y, int m, int d, bool gregorian) {
  // a is -1 for January and February, which moves them to the end of the year before so that the
  // leap day falls last. Gregorian 1 January 2000: 2483334 + 336 - 51 + 1 - 32075 = JD 2451545.
  const qint64 a = m <= 2 ? -1 : 0;
  if (gregorian)
    return FloorDiv(1461 * (y + 4800 + a), 4) + FloorDiv(367 * (m - 2 - 12 * a), 12) -
           FloorDiv(3 * FloorDiv(y + 4900 + a, 100), 4) + d - 32075;
  // Julian 4 October 1582: 580594 - 11520 + 305 + 4 + 1729777 = JD 2299160, the day before
  // kFirstGregorianDay.
  return 367 * y - FloorDiv(7 * (y + 5001 + a), 4) + FloorDiv(275 * m, 9) + d + 1729777;
}

// The date in the calendar in use on the day: Julian before 15 October 1582, Gregorian from then.
CalendarDate JulianDayToCalendar(qint64 jd) {
  // JD 2299160 gives c 1574, h 948, e 2, k 248, o 8 and u 0, so year 1582, month 10, day 4.
  if (jd < kFirstGregorianDay) {
    const qint64 c = FloorDiv(jd + 1401, 1461);
    const qint64 h = jd + 1402 - 1461 * c;
    const qint64 e = FloorDiv(h - 1, 365) - FloorDiv(h, 1461);
    const qint64 k = h - 365 * e + 30;
    const qint64 o = FloorDiv(80 * k, 2447);
    const qint64 u = FloorDiv(o, 11);
    return {4 * c + e + u - 4716, int(o - 12 * u + 2), int(k - FloorDiv(2447 * o, 80))};
  }
  // JD 2451545 runs through n 68, i 99, l 337, j 11 and k 1, giving year 2000, month 1, day 1.
  qint64 l = jd + 68569;
  const qint64 n = FloorDiv(4 * l, 146097);
  l -= FloorDiv(146097 * n + 3, 4);
  const qint64 i = FloorDiv(4000 * (l + 1), 1461001);
  l = l - FloorDiv(1461 * i, 4) + 31;
  const qint64 j = FloorDiv(80 * l, 2447);
  const qint64 k = FloorDiv(j, 11);
  return {100 * n + i + k - 4900, int(j + 2 - 12 * k), int(l - FloorDiv(2447 * j, 80))};
}

qint64 HijriToJulianDay(qint64 y, int m, int d) {
  // Each year has 354 days, plus floor((11y + 3) / 30) leap days, and months alternate 30 and 29
  // days (30m minus floor((m - 1) / 2)). 1 Muharram 1 gives 0 + 354 + 30 - 0 + 1 + 1948055 = JD
  // 1948440.
  return FloorDiv(11 * y + 3, 30) + 354 * y + 30 * m - FloorDiv(m - 1, 2) + d + 1948055;
}

CalendarDate JulianDayToHijri(qint64 jd) {
  // This inverts HijriToJulianDay: JD 1948440 gives l 10632, n 1, l 355, j 1, then l 30 and month
  // 1, so year 1, month 1, day 1.
  qint64 l = jd - 1937808;
  const qint64 n = FloorDiv(l - 1, 10631);  // whole 30-year cycles
  l = l - 10631 * n + 354;
  const qint64 j =
      FloorDiv(10985 - l, 5316) * FloorDiv(50 * l, 17719) + FloorDiv(l, 5670) * FloorDiv(43 * l, 15238);
  l = l - FloorDiv(30 - j, 15) * FloorDiv(17719 * j, 50) - FloorDiv(j, 16) * FloorDiv(15238 * j, 43) + 29;
  const qint64 month = FloorDiv(24 * l, 709);
  return {30 * n + j - 30, int(month), int(l - FloorDiv(709 * month, 24))};
}

// FloorMod keeps the result in 1 to 7 for days before the reference as well. JD 2451545 is 513736
// days after it, remainder 6, so 7 (Saturday).
int WeekDayOfJulianDay(qint64 jd) { return int(FloorMod(jd - 1937809, 7)) + 1; }  // JD 1937809 is a Sunday

// Sets `out` to the day `jd` when the date-time type can hold it; otherwise leaves it.
void EncodeJulianDay(qint64 jd, TDateTime& out) {
  if (jd >= kFirstDateTimeDay && jd <= kLastDateTimeDay) out = DateTimeFromQDate(QDate::fromJulianDay(jd));
}

bool JulianDayOfDateTime(TDateTime value, qint64& jd) {
  const QDate day = QDateFromDateTime(value);
  if (!day.isValid()) return false;
  jd = day.toJulianDay();
  return true;
}

// It rounds down, not toward zero: 1950 gives 20, 2000 gives 21, year 0 gives 1 and year -1 gives
// 0.
int CenturyOf(qint64 year) { return int(FloorDiv(year, 100) + 1); }

int TextToIntOrOne(const QString& text) {
  bool ok = false;
  // The C locale reads plain digits with an optional sign; an empty or non-numeric text gives 1.
  const int value = QLocale::c().toInt(TrimText(text), &ok);
  return ok ? value : 1;
}

template <std::size_t N>
QString NameOf(const std::array<QString, N>& names, int number) {
  // Numbers are 1-based; 0, negatives and numbers past N give an empty string.
  return number >= 1 && number <= int(N) ? names[std::size_t(number - 1)] : QString();
}

}  // namespace

void GregorianToHijri(int year, int month, int day, MultiDate& date) {
  if (year < -kGregorianYearLimit || year > kGregorianYearLimit) return;  // the Hijri year would not fit
  // Only the conversion uses the clamped parts. A missing month or day (0) becomes December or the
  // 1st, so a bare 1950 converts as 1 December 1950.
  const int workDay = std::clamp(day, 1, 31);
  const int workMonth = month >= 1 && month <= 12 ? month : 12;
  // The day enters the JD formulas linearly, so 31 April yields 1 May's JD; the DaysInMonth test
  // below then keeps GDate from being set.
  const bool gregorian = IsGregorianReckoning(year, workMonth, workDay);
  const qint64 jd = CalendarToJulianDay(year, workMonth, workDay, gregorian);

  date.WeekDay = WeekDayOfJulianDay(jd);
  date.WeekDayName = WeekDayNameAr(date.WeekDay);

  const CalendarDate hijri = JulianDayToHijri(jd);
  date.HYear = int(hijri.Year);
  date.HMonth = month == 0 ? 0 : hijri.Month;
  date.HDay = day == 0 ? 0 : hijri.Day;
  date.HMonthName = HijriMonthNameAr(hijri.Month);

  date.GDay = day;
  date.GMonth = month;
  date.GYear = year;
  date.GMonthName = GregorianMonthNameAr(month);
  // GDate needs a positive year and a day that exists in its month; EncodeJulianDay adds the
  // date-time range test.
  if (year > 0 && workDay <= DaysInMonth(year, workMonth, gregorian)) EncodeJulianDay(jd, date.GDate);

  // Hijri day 30 of a month that has fewer days in the Gregorian reading takes the day before.
  if (date.HYear > 0 && !TryEncodeDate(date.HYear, date.HMonth, date.HDay, date.HDate))
    TryEncodeDate(date.HYear, date.HMonth, date.HDay - 1, date.HDate);

  date.GCentury = CenturyOf(date.GYear);
  date.HCentury = CenturyOf(date.HYear);
}

void DateToHijri(TDateTime value, MultiDate& date) {
  qint64 jd = 0;
  if (!JulianDayOfDateTime(value, jd)) return;
  // The day goes back to calendar numbers first, so a day before 15 October 1582 reaches
  // GregorianToHijri as its Julian-calendar date.
  const CalendarDate day = JulianDayToCalendar(jd);
  GregorianToHijri(int(day.Year), day.Month, day.Day, date);
}

void HijriToGregorian(int year, int month, int day, MultiDate& date) {
  // Unlike GregorianToHijri, HDay and HMonth below keep these clamped values instead of 0.
  const int workDay = std::clamp(day, 1, 30);
  const int workMonth = month >= 1 && month <= 12 ? month : 12;
  const qint64 jd = HijriToJulianDay(year, workMonth, workDay);
  const CalendarDate result = JulianDayToCalendar(jd);

  date.HDay = workDay;
  date.HMonth = workMonth;
  date.HYear = year;
  date.HMonthName = HijriMonthNameAr(workMonth);

  date.GDay = day == 0 ? 0 : result.Day;
  date.GMonth = month == 0 ? 0 : result.Month;
  date.GYear = int(result.Year);
  // A year of 0 or less cannot be held as a date-time, so GDate falls back and the weekday stays
  // blank.
  if (date.GYear > 0) {
    EncodeJulianDay(jd, date.GDate);
    date.GMonthName = GregorianMonthNameAr(date.GMonth);
    date.WeekDay = WeekDayOfJulianDay(jd);
    date.WeekDayName = WeekDayNameAr(date.WeekDay);
  } else {
    TryEncodeDate(1, 1, 1, date.GDate);
    date.GMonthName.clear();
    date.WeekDay = 0;
    date.WeekDayName.clear();
  }

  date.GCentury = CenturyOf(date.GYear);
  date.HCentury = CenturyOf(date.HYear);
}

int WeekDayOf(TDateTime value) {
  qint64 jd = 0;
  return JulianDayOfDateTime(value, jd) ? WeekDayOfJulianDay(jd) : 0;
}

void SplitDateNumber(int ymd, int& year, int& month, int& day) {
  // The month and day come from the magnitude, so they stay positive: -19500312 gives year -1950,
  // month 3, day 12.
  const qint64 magnitude = std::abs(qint64(ymd));
  year = ymd / 10000;
  month = int(magnitude / 100 % 100);
  day = int(magnitude % 100);
}

void SplitDateText(const QString& text, int& first, int& second, int& third) {
  QString firstText = text;
  QString secondText;
  QString thirdText;
  // The parts are taken from the right. "3-1950" gives 1950, 3, 0; a text with no "-" goes wholly
  // to first; an empty text gives 1, 0, 0.
  const qsizetype last = text.lastIndexOf(QLatin1Char('-'));
  if (last >= 0) {
    firstText = text.mid(last + 1);
    // A "-" at position 0 is not searched past, so "-5" gives first 5 and a second from the empty
    // text.
    const qsizetype before = last > 0 ? text.lastIndexOf(QLatin1Char('-'), last - 1) : -1;
    if (before < 0) {
      secondText = text.left(last);
    } else {
      secondText = text.mid(before + 1, last - before - 1);
      thirdText = text.left(before);
    }
  }
  first = TextToIntOrOne(firstText);
  second = StrToIntOrZero(secondText);
  third = StrToIntOrZero(thirdText);
}

bool IsCalendarDate(TDateCalendar calendar, int year, int month, int day) {
  // A day given without its month fails here: day 5 with month 0 is refused.
  if (year < 1 || month < 0 || month > 12 || day < 0 || (day > 0 && month == 0)) return false;
  if (calendar == TDateCalendar::Gregorian)
    return year <= 9999 && (day == 0 || day <= DaysInMonth(year, month, IsGregorianReckoning(year, month, day)));
  if (day > 30) return false;
  // Parts not given convert as GregorianToHijri works them: the 1st, and December.
  return JulianDayToCalendar(HijriToJulianDay(year, month == 0 ? 12 : month, qMax(day, 1))).Year <= 9999;
}

namespace {

// The runs of digits of a typed date, with one sign between them; empty when it has another shape.
QList<QStringView> DateParts(QStringView text) {
  QList<QStringView> parts;
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype start = i;
    while (i < text.size() && IsAsciiDigit(text.at(i))) ++i;
    if (i == start) return {};  // a sign where a part belongs
    parts.append(text.mid(start, i - start));
    int signs = 0;
    while (i < text.size() && !IsAsciiDigit(text.at(i))) {
      // Spaces are not counted as signs, so "12 / 3" has one sign and "12 3 1950" is accepted as
      // three parts.
      if (!text.at(i).isSpace()) ++signs;
      ++i;
    }
    // Two signs ("12//3") fail, and so does a trailing sign ("1950-"), since the end is reached
    // beyond the run's digits.
    if (signs > 1 || (i == text.size() && i > start + parts.last().size())) return {};
  }
  return parts;
}

// A part of at most `digits` digits as a number; -1 when it is longer.
int PartNumber(QStringView part, qsizetype digits) { return part.size() > digits ? -1 : part.toInt(); }

}  // namespace

TDateReading ReadDateText(const QString& typed, TDateCalendar calendar) {
  const QString text = NormalizeDigits(TrimText(typed));
  // A blank text is the default reading, valid with Ymd 0.
  if (text.isEmpty()) return {};
  const auto reading = [calendar](int year, int month, int day) -> TDateReading {
    if (!IsCalendarDate(calendar, year, month, day)) return {false, 0};
    // 12 March 1950 packs as 19500312, and a bare 1950 as 19500000.
    return {true, year * 10000 + month * 100 + day};
  };
  const QList<QStringView> parts = DateParts(text);
  // Eight digits alone are tried day-first and then year-first. "12031950" reads as 12 March 1950.
  // "19500312" fails day-first (month 50), so it reads as 1950-03-12. A string that is valid both
  // ways is read day-first.
  if (parts.size() == 1 && parts.first().size() == 8) {
    const QStringView digits = parts.first();
    const TDateReading dayFirst = reading(digits.mid(4).toInt(), digits.mid(2, 2).toInt(), digits.left(2).toInt());
    return dayFirst.Valid ? dayFirst : reading(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6).toInt());
  }
  if (parts.isEmpty() || parts.size() > 3) return {false, 0};
  // The year is always the last part and the day the first, so two parts are a month and a year. A
  // part that is too long gives -1, which IsCalendarDate refuses.
  const int year = PartNumber(parts.last(), 9);
  const int month = parts.size() >= 2 ? PartNumber(parts.at(parts.size() - 2), 2) : 0;
  const int day = parts.size() == 3 ? PartNumber(parts.first(), 2) : 0;
  return reading(year, month, day);
}

QString HijriMonthNameAr(int month) {
  static const std::array<QString, 12> kNames = {
      QStringLiteral("محرم"),        QStringLiteral("صفر"),         QStringLiteral("ربيع الأول"),
      QStringLiteral("ربيع الثاني"), QStringLiteral("جمادى الأول"), QStringLiteral("جمادى الآخر"),
      QStringLiteral("رجب"),         QStringLiteral("شعبان"),       QStringLiteral("رمضان"),
      QStringLiteral("شوال"),        QStringLiteral("ذو القعدة"),   QStringLiteral("ذو الحجة")};
  return NameOf(kNames, month);
}

QString HijriMonthNameEn(int month) {
  static const std::array<QString, 12> kNames = {
      QStringLiteral("Muharram"),       QStringLiteral("Safar"),           QStringLiteral("Rabi' al-awwal"),
      QStringLiteral("Rabi' al-thani"), QStringLiteral("Jumada al-awwal"), QStringLiteral("Jumada al-thani"),
      QStringLiteral("Rajab"),          QStringLiteral("Sha'ban "),        QStringLiteral("Ramadan"),
      QStringLiteral("Shawwal"),        QStringLiteral("Dhu al-Qi'dah"),   QStringLiteral("Dhu al-Hijjah")};
  return NameOf(kNames, month);
}

QString GregorianMonthNameAr(int month) {
  static const std::array<QString, 12> kNames = {
      QStringLiteral("يناير"),  QStringLiteral("فبراير"), QStringLiteral("مارس"),   QStringLiteral("أبريل"),
      QStringLiteral("مايو"),   QStringLiteral("يونيو"),  QStringLiteral("يوليو"),  QStringLiteral("اغسطس"),
      QStringLiteral("سبتمبر"), QStringLiteral("اكتوبر"), QStringLiteral("نوفمبر"), QStringLiteral("ديسمبر")};
  return NameOf(kNames, month);
}

QString GregorianMonthNameEn(int month) {
  static const std::array<QString, 12> kNames = {
      QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
      QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
      QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
      QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
  return NameOf(kNames, month);
}

QString WeekDayNameAr(int weekDay) {
  // The first entry is Sunday, matching WeekDayOfJulianDay's numbering, where 1 = Sunday.
  static const std::array<QString, 7> kNames = {QStringLiteral("الأحد"),    QStringLiteral("الإثنين"),
                                                QStringLiteral("الثلاثاء"), QStringLiteral("الإربعاء"),
                                                QStringLiteral("الخميس"),   QStringLiteral("الجمعة"),
                                                QStringLiteral("السبت")};
  return NameOf(kNames, weekDay);
}

QString WeekDayNameEn(int weekDay) {
  static const std::array<QString, 7> kNames = {QStringLiteral("Sunday"),   QStringLiteral("Monday"),
                                                QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                                                QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                                QStringLiteral("Saturday")};
  return NameOf(kNames, weekDay);
}
