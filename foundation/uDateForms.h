#pragma once
// The forms in which the program shows dates and date-times: one short date form and one date-time
// form per language, years with all their digits, in the language's digits. The language file
// names them in the group units "[date_form]", "[date_time_form]" and "[digits]" (uLocal.h); a
// file without them, or with one the program cannot use, gets the built-in forms, which write a
// date day first as dates are typed: "dd-MM-yyyy", "dd-MM-yyyy HH:mm", digits 0 to 9.
//
// A form is made of the fields d and dd (day), M and MM (month), yyyy (the year, every digit of it:
// any run of y), H and HH (hour 0 to 23), m and mm (minute), s and ss (second); a doubled field is
// two digits long. Every other character stands for itself. A date form holds a day, a month and
// a year and no time field; a date-time form holds those and an hour and a minute.

#include <QDate>
#include <QString>

#include "foundation/QivUtil.h"

struct TDateForms {
  QString Date;
  QString DateTime;
  QString Digits;  // the ten digits the language writes, from 0 to 9
};

// The forms of the loaded language. It looks them up anew at each call: take them once for a list.
TDateForms LanguageDateForms();

struct TDateParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

// The parts written by Form in Digits (ten characters, 0 to 9).
QString FormatDateParts(const QString& Form, const TDateParts& Parts, const QString& Digits);

// A date in the short form; empty for an invalid date.
QString ShortDateText(const QDate& Date, const TDateForms& Forms);
QString ShortDateText(const QDate& Date);
// The day of a date-time value in the short form; empty for 0 or a value that is no date.
QString ShortDateText(TDateTime Value);
// A stored day "yyyy-MM-dd" in the short form; any other text is returned as it is.
QString IsoDateShortText(const QString& Stored, const TDateForms& Forms);
