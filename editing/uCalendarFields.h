#pragma once
// The calendar conversion of one date field of the dates frame: the field's text, read as saving
// reads it (ReadDateText), with its before-era box, converted into the other calendar, with the
// text of the confirmation and what the other field and its box receive. A part not given (0)
// stays 0. And the message of a date box whose text makes no date. No window.

#include <QString>

struct TFieldConversion {
  bool Valid = false;      // the field held a date to convert (ReadDateText, not blank)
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

// The message when a date box's text makes no date and the date stored before is kept: the typed
// text, that it was not saved, and how to type a date; translated.
QString UnsavedDateText(const QString& Typed);
