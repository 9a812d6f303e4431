// The date converter's computation (uDateConversion.h) over the calendar routines of DateConvert.
#include "editing/uDateConversion.h"

#include "foundation/QivUtil.h"

namespace {

// Joined(25, "3", 1950, "-") gives "25-3-1950"; nothing is zero-padded.
QString Joined(int first, const QString& middle, int last, const QString& separator) {
  return QString::number(first) + separator + middle + separator + QString::number(last);
}

}  // namespace

QStringList ConverterMonthNames(TConvertMode mode) {
  if (mode == TConvertMode::HijriToGregorian) {
    QStringList names;
    for (int month = 1; month <= 12; ++month) names.append(HijriMonthNameAr(month));
    return names;
  }
  // The converter's own spelling of the Gregorian months (April without hamza).
  return {QStringLiteral("يناير"),  QStringLiteral("فبراير"), QStringLiteral("مارس"),   QStringLiteral("ابريل"),
          QStringLiteral("مايو"),   QStringLiteral("يونيو"),  QStringLiteral("يوليو"),  QStringLiteral("اغسطس"),
          QStringLiteral("سبتمبر"), QStringLiteral("اكتوبر"), QStringLiteral("نوفمبر"), QStringLiteral("ديسمبر")};
}

QStringList ConverterDayNames(TConvertMode mode) {
  // The list does not depend on the month chosen: always 30 Hijri or 31 Gregorian days.
  const int days = mode == TConvertMode::HijriToGregorian ? 30 : 31;
  QStringList names;
  for (int day = 1; day <= days; ++day) names.append(QString::number(day));
  return names;
}

std::optional<int> ConverterYear(const QString& text) {
  bool ok = false;
  // Text is trimmed and its digits normalized before a base-10 parse; the year must lie within
  // plus or minus kGregorianYearLimit.
  const int year = NormalizeDigits(TrimText(text)).toInt(&ok, 10);
  if (!ok || year > kGregorianYearLimit || year < -kGregorianYearLimit) return std::nullopt;
  return year;
}

TConversion ConvertDate(TConvertMode mode, int year, int month, int day) {
  TConversion result;
  MultiDate& date = result.Date;
  const QString dash = QStringLiteral("-");
  const QString blank = QStringLiteral(" ");
  if (mode == TConvertMode::GregorianToHijri) {
    GregorianToHijri(year, month, day, date);
    result.ResultText = Joined(date.HDay, QString::number(date.HMonth), date.HYear, dash);
    result.CalendarText = QStringLiteral("هجري");
    // HijriText comes from the converted record here.
    result.HijriText = Joined(date.HDay, date.HMonthName, date.HYear, blank);
  } else {
    HijriToGregorian(year, month, day, date);
    result.ResultText = Joined(date.GDay, QString::number(date.GMonth), date.GYear, dash);
    result.CalendarText = QStringLiteral("ميلادي");
    // From Hijri, the Hijri text repeats the input day, month and year, not the record's Hijri
    // fields.
    result.HijriText = Joined(day, HijriMonthNameAr(month), year, blank);
  }
  result.DayOfWeek = date.WeekDayName;
  // MiladyText always comes from the record's Gregorian fields, whichever the direction.
  result.MiladyText = Joined(date.GDay, date.GMonthName, date.GYear, blank);
  return result;
}
