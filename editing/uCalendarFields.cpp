// Converting a date field between the calendars, and the message of a date that is not saved.
#include "editing/uCalendarFields.h"

#include "foundation/DateConvert.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <cstdlib>

using Tr::_;

TFieldConversion ConvertDateField(const QString& FieldText, bool BeforeEra, bool ToHijri) {
  TFieldConversion result;
  // The field is read in the calendar it is typed in: Gregorian when converting to Hijri, Hijri
  // otherwise. An unreadable or blank field (Ymd 0) leaves the result invalid with every part 0.
  const TDateReading reading = ReadDateText(FieldText, ToHijri ? TDateCalendar::Gregorian : TDateCalendar::Hijri);
  if (!reading.Valid || reading.Ymd == 0) return result;
  // Ymd packs YYYYMMDD: 19500325 gives year 1950, month 3, day 25.
  int year = reading.Ymd / 10000;
  const int month = reading.Ymd / 100 % 100;
  const int day = reading.Ymd % 100;
  // A ticked before-era box hands the conversion a negative year: 1950 becomes -1950.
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
  // The year is astronomical, so year 0 counts as before the era too.
  result.BeforeEra = result.Year <= 0;
  const QString dayText = IntToStrZeroPad(result.Day, 2);
  const QString monthText = IntToStrZeroPad(result.Month, 2);
  // The sign is dropped from the text and carried by BeforeEra: year -5 gives "5".
  const QString yearText = QString::number(std::abs(result.Year));
  result.FieldText = dayText + QLatin1Char('-') + monthText + QLatin1Char('-') + yearText;
  const QString monthName = ToHijri ? _(HijriMonthNameEn(result.Month)) : _(GregorianMonthNameEn(result.Month));
  // For example "Gregorian Date:|25 March (03) 1950", with the heading and month name translated.
  result.Question = (ToHijri ? _("Hijri Date") : _("Gregorian Date")) + QStringLiteral(":|") + dayText +
                    QLatin1Char(' ') + monthName + QStringLiteral(" (") + monthText + QStringLiteral(") ") + yearText;
  if (result.BeforeEra) result.Question += QLatin1Char(' ') + (ToHijri ? _("B.h") : _("B.c"));
  result.Caption = ToHijri ? _("Convert Date to Hijri") : _("Convert Date to Gregorian");
  return result;
}

QString UnsavedDateText(const QString& Typed) {
  return SafeFormat(_("The date %* cannot be read."), {IsolateLeftToRight(TrimText(Typed))}) + QLatin1Char('|') +
         _("It was not saved: the date stored before is kept.") + QLatin1Char('\r') +
         _("Type the date as day-month-year, for example 25-03-1950.");
}
