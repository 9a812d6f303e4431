// Converting a date field between the calendars.
#include "editing/uCalendarFields.h"

#include "foundation/DateConvert.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <cstdlib>

using Tr::_;

TFieldConversion ConvertDateField(const QString& FieldText, bool BeforeEra, bool ToHijri) {
  TFieldConversion result;
  QString text = TrimText(NormalizeDigits(FieldText));
  if (text.isEmpty()) return result;
  // Saving reads any separator between the parts; so does the conversion.
  for (const QChar separator : {u'/', u'.', u'\\'}) text.replace(separator, u'-');
  int year = 0;
  int month = 0;
  int day = 0;
  SplitDateText(text, year, month, day);
  if (BeforeEra) year = -year;
  MultiDate date;
  if (ToHijri) {
    GregorianToHijri(year, month, day, date);
    result.Year = date.HYear;
    result.Month = date.HMonth;
    result.Day = date.HDay;
  } else {
    HijriToGregorian(year, month, day, date);
    result.Year = date.GYear;
    result.Month = date.GMonth;
    result.Day = date.GDay;
  }
  result.Valid = true;
  result.BeforeEra = result.Year <= 0;
  const QString dayText = IntToStrZeroPad(result.Day, 2);
  const QString monthText = IntToStrZeroPad(result.Month, 2);
  const QString yearText = QString::number(std::abs(result.Year));
  result.FieldText = dayText + QLatin1Char('-') + monthText + QLatin1Char('-') + yearText;
  const QString monthName = ToHijri ? _(HijriMonthNameEn(result.Month)) : _(GregorianMonthNameEn(result.Month));
  result.Question = (ToHijri ? _("Hijri Date") : _("Gregorian Date")) + QStringLiteral(":|") + dayText +
                    QLatin1Char(' ') + monthName + QStringLiteral(" (") + monthText + QStringLiteral(") ") + yearText;
  if (result.BeforeEra) result.Question += QLatin1Char(' ') + (ToHijri ? _("B.h") : _("B.c"));
  result.Caption = ToHijri ? _("Convert Date to Hijri") : _("Convert Date to Gregorian");
  return result;
}
