#pragma once
// The age texts of a person's birth and death ("Born ... ago", "Died ... ago", "Lived ..."), the
// birth-after-death test of the dates, and today's date in both calendars. No window: the dates
// frame, the data sheet's overview and the tests use them with a today of their choice.

#include "editing/uDateEstimate.h"

#include <QDate>
#include <QString>

// A person's four dates as integer dates YYYYMMDD, negative before the era, 0 for none.
struct TLifeDates {
  int BirthG = 0;
  int BirthH = 0;
  int DeathG = 0;
  int DeathH = 0;
};

// The texts and the spans behind them; a text is empty when it does not apply.
struct TAgeTexts {
  TAgeSpan SinceBirth;
  TAgeSpan SinceDeath;
  QString BornSince;
  QString DiedSince;
  QString Lived;
};

// A count with its word in the language's plural form for that number ("1 month", "3 months"):
// the unit of `Source` ("%d year(s)", "%d month(s)" or "%d day(s)") in context "plural one",
// "plural two", "plural few", "plural many" or "plural other" as the language's rule picks, else
// in "plural other", else its usual translation.
QString CountedText(const char* Source, int Count);

// A day in both calendars, as integer dates.
struct TToday {
  int Gregorian = 0;
  int Hijri = 0;
};
TToday TodayOf(const QDate& Day);

// Since birth and since death from the Gregorian date when it is at least 1, else from the Hijri
// date against today's Hijri date; lived from birth to death in the first calendar where both are
// above 0 and birth comes first. Feminine texts for a woman where the language has them.
TAgeTexts ComputeAgeTexts(const TLifeDates& Dates, bool Feminine, const TToday& Today);

// Which calendar shows a death before the birth: the Gregorian dates when both are above 0 (the
// Hijri ones are then not looked at), else the Hijri dates when both are above 0.
enum class TDateConflict { None, Gregorian, Hijri };
TDateConflict FindDateConflict(const TLifeDates& Dates);
