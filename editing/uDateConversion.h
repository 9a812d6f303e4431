#pragma once
// The date converter's computation: one date converted between the Gregorian and the Hijri
// calendar with the texts the converter shows (fDateConvert.h), its month and day lists, and the
// reading of its year field. The texts are the converter's fixed Arabic ones; nothing is translated.

#include <QString>
#include <QStringList>
#include <optional>

#include "foundation/DateConvert.h"

// The direction of a conversion; the numbers are the converter's Mode.
enum class TConvertMode { GregorianToHijri = 0, HijriToGregorian = 1 };

// The month names of the input calendar, January or Muharram first.
QStringList ConverterMonthNames(TConvertMode mode);
// The day list of the input calendar: "1" to "31" (Gregorian) or "1" to "30" (Hijri).
QStringList ConverterDayNames(TConvertMode mode);

// The year field read as a whole number ("-" before the era allowed, Arabic-Indic digits too);
// none for any other text or a year the conversion cannot hold.
std::optional<int> ConverterYear(const QString& text);

// One conversion and what the converter shows of it.
struct TConversion {
  MultiDate Date;        // the filled record: both calendars and the weekday
  QString ResultText;    // the converted date: day, "-", month number, "-", year
  QString CalendarText;  // "هجري" or "ميلادي": the calendar of ResultText
  QString DayOfWeek;     // Arabic weekday name
  QString MiladyText;    // Gregorian day, Arabic month name and year
  QString HijriText;     // Hijri day, Arabic month name and year
};
// Converts the date given in the input calendar of `mode`; the month and day are 1-based.
TConversion ConvertDate(TConvertMode mode, int year, int month, int day);
