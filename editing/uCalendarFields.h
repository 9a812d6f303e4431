#pragma once
// How a date field of the dates frame is read, and the calendar conversion of one such field: the
// field's "DD-MM-YYYY" text (any one character between the parts, eight digits alone as DDMMYYYY;
// Arabic-Indic and Persian digits read as digits) with its
// before-era box, converted into the other calendar, with the text of the confirmation and what
// the other field and its box receive. A part not given (0) stays 0. No window.

#include <QString>

// A date field's text as saving reads it: TextToYmd, or TextToYmdLoose for a Hijri field (every
// digit of the year kept). Valid when the text is blank (no date) or makes a date: it reads as
// something, its year is at least 1, its month at most 12 and its day at most 31 (a month or day of
// 00 is a part not given). Ymd is 0 for a blank text and for one that makes no date.
struct TDateFieldReading {
  bool Valid = true;
  int Ymd = 0;
};
TDateFieldReading ReadDateField(const QString& FieldText, bool Hijri);

struct TFieldConversion {
  bool Valid = false;      // the field held a date to convert (ReadDateField, not blank)
  int Year = 0;            // the converted year, astronomical (0 or less: before the era)
  int Month = 0;
  int Day = 0;
  QString FieldText;       // day and month as two digits, the absolute year, joined by "-"
  bool BeforeEra = false;  // the target's before-era box: the converted year is 0 or less
  QString Question;        // "Hijri Date:|..." or "Gregorian Date:|...", translated
  QString Caption;         // "Convert Date to Hijri" or "Convert Date to Gregorian", translated
};
// ToHijri converts a Gregorian field into Hijri, otherwise a Hijri field into Gregorian. What is
// converted is the date the field is saved as.
TFieldConversion ConvertDateField(const QString& FieldText, bool BeforeEra, bool ToHijri);
