#pragma once
// Dates estimated from a person's age: the day a span of years, months and days before a given
// "today", the calculator's preview texts of that day in both calendars, and the estimated birth
// and death dates written to a person. fDateApproach.h shows them; the dates frame uses the same
// day and integer dates for its fields, and its age texts measure spans with SpanBetween. No
// window here; "today" is always passed in.

#include <QDate>
#include <QString>
#include <functional>

struct TPerson;

// Time elapsed since an event, as the user estimates it.
struct TAgeSpan {
  int Years = 0;
  int Months = 0;
  int Days = 0;
  bool IsEmpty() const { return Years <= 0 && Months <= 0 && Days <= 0; }
  bool operator==(const TAgeSpan&) const = default;
};

// The time from one integer date (YYYYMMDD) to a later one, as the age texts show it
// (YmdDifference); all 0 when To lies before From.
TAgeSpan SpanBetween(int From, int To);

// The day `span` before `today`: back Years x 12 + Months calendar months (the day clipped to the
// length of the month reached), then back Days days. Negative parts count as 0. Invalid when
// `today` is invalid or the day falls outside the supported date-time range.
QDate DateBefore(const QDate& today, const TAgeSpan& span);
// The day that lies `span` before `today` as SpanBetween measures it, so that the age texts of the
// estimated date show the span again: of two such days the one nearer DateBefore. Some spans no day
// has (1 month 0 days before 31 March: there is no 31 February); DateBefore is the estimate then.
// Invalid where DateBefore is.
QDate DayOfSpan(const QDate& today, const TAgeSpan& span);

// The calculator's Gregorian preview of a day: translated weekday name, day, translated month name,
// "(month number)" and year, separated by blanks. Empty for an invalid day.
QString EstimateGregorianText(const QDate& day);
// The Hijri preview of the same day: four blanks, the Hijri day, translated Hijri month name,
// "(month number)" and Hijri year. Empty for an invalid day.
QString EstimateHijriText(const QDate& day);

// The integer dates (YYYYMMDD) of one day in both calendars; both 0 for an invalid day. The Hijri
// date is the same day's (the one the converter and the preview show).
struct TEstimatedYmd {
  int Gregorian = 0;
  int Hijri = 0;
};
TEstimatedYmd EstimatedYmds(const QDate& day);

// Puts the dates estimated from the spans into Person: the birth dates when birth's years or
// months are above 0, the death dates likewise, the days of a span left out. A death date marks
// the person dead (it is never unmarked here). A span whose day falls outside the supported range
// changes nothing. True when any date was set.
bool ApplyEstimatedDates(const QDate& today, const TAgeSpan& birth, const TAgeSpan& death, TPerson& Person);

// Outcome of writing estimated dates to a stored person.
enum class TEstimateWrite {
  Nothing,   // neither span asks for a date: nothing read or written
  Written,   // the dates were written (and the row stamped)
  NoPerson,  // the person has no row in the open tree
  Failed     // the database refused the write; the row is as it was
};
// Asked before an exact stored date (day and month given) of the birth or the death (Death) gives way
// to another estimate: Stored and Estimate are the Gregorian dates, or the Hijri ones (Hijri) when no
// Gregorian date is stored. True replaces the event's dates; false keeps them as stored.
using TMayReplaceDate = std::function<bool(bool Death, int Stored, int Estimate, bool Hijri)>;
// Reads the person, applies the estimate and writes the person's dates with WritePersonDates. An
// event whose exact stored date MayReplace refuses (or that it is not given for) keeps its dates;
// Nothing when no date is left to change.
TEstimateWrite WriteEstimatedDates(const QString& PersonId, const QDate& today, const TAgeSpan& birth,
                                   const TAgeSpan& death, const TMayReplaceDate& MayReplace = {});
