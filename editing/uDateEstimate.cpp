// Dates estimated from a person's age (uDateEstimate.h).
#include "editing/uDateEstimate.h"

#include <climits>

#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Person.h"
#include "foundation/DateConvert.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

using Tr::_;

namespace {

// The span asks for a stored date: the days alone are too vague to be written.
bool AsksForDate(const TAgeSpan& span) { return span.Years > 0 || span.Months > 0; }

// How far the day of a measured span can lie from the calendar count: the month borrowed for the
// days and the month the count ends in differ by up to 3 days in length, and the count may clip
// the day by up to 3 more.
constexpr int kSpanSearchDays = 7;

int YmdOf(const QDate& day) { return DateToYmd(DateTimeFromQDate(day)); }

// A date with its day and its month given.
bool IsExactYmd(int Ymd) { return Ymd != 0 && qAbs(Ymd) % 100 != 0 && qAbs(Ymd) / 100 % 100 != 0; }

// One event's two dates in a person record.
struct TEventDates {
  int TPerson::*Gregorian;
  int TPerson::*Hijri;
};
constexpr TEventDates kBirthDates{&TPerson::date_of_birth_g, &TPerson::date_of_birth_h};
constexpr TEventDates kDeathDates{&TPerson::date_of_death_g, &TPerson::date_of_death_h};

// True when the estimate may be written over the event's dates: it changes nothing, the stored date
// is not exact, or MayReplace agrees to replace it.
bool TakesEstimate(const TPerson& Stored, const TPerson& Estimated, TEventDates Event, bool Death,
                   const TMayReplaceDate& MayReplace) {
  const int storedG = Stored.*Event.Gregorian;
  const int storedH = Stored.*Event.Hijri;
  if (Estimated.*Event.Gregorian == storedG && Estimated.*Event.Hijri == storedH) return true;
  const bool hijri = storedG == 0;
  const int stored = hijri ? storedH : storedG;
  if (!IsExactYmd(stored)) return true;
  return MayReplace && MayReplace(Death, stored, hijri ? Estimated.*Event.Hijri : Estimated.*Event.Gregorian, hijri);
}

}  // namespace

TAgeSpan SpanBetween(int From, int To) {
  TAgeSpan span;
  YmdDifference(From, To, span.Years, span.Months, span.Days);
  return span;
}

QDate DateBefore(const QDate& today, const TAgeSpan& span) {
  if (!today.isValid()) return {};
  const qint64 months = qint64(qMax(span.Years, 0)) * 12 + qMax(span.Months, 0);
  if (months > INT_MAX) return {};
  const QDate day = today.addMonths(-int(months)).addDays(-qint64(qMax(span.Days, 0)));
  if (!day.isValid() || !IsDateTimeInRange(DateTimeFromQDate(day))) return {};
  return day;
}

QDate DayOfSpan(const QDate& today, const TAgeSpan& span) {
  const QDate estimate = DateBefore(today, span);
  if (!estimate.isValid()) return estimate;
  const TAgeSpan wanted{qMax(span.Years, 0), qMax(span.Months, 0), qMax(span.Days, 0)};
  const int to = YmdOf(today);
  for (int offset = 0; offset <= kSpanSearchDays; ++offset) {
    for (const int sign : {1, -1}) {
      const QDate day = estimate.addDays(sign * offset);
      if (day <= today && IsDateTimeInRange(DateTimeFromQDate(day)) && SpanBetween(YmdOf(day), to) == wanted)
        return day;
      if (offset == 0) break;
    }
  }
  return estimate;
}

QString EstimateGregorianText(const QDate& day) {
  if (!day.isValid()) return {};
  const QString month = QString::number(day.month());
  return _(WeekDayNameEn(WeekDayOf(DateTimeFromQDate(day)))) + ' ' + QString::number(day.day()) + ' ' +
         _(GregorianMonthNameEn(day.month())) + " (" + month + ')' + ' ' + QString::number(day.year());
}

QString EstimateHijriText(const QDate& day) {
  if (!day.isValid()) return {};
  MultiDate date;
  DateToHijri(DateTimeFromQDate(day), date);
  const QString month = QString::number(date.HMonth);
  return QStringLiteral("    ") + QString::number(date.HDay) + ' ' + _(HijriMonthNameEn(date.HMonth)) + " (" +
         month + ')' + ' ' + QString::number(date.HYear);
}

TEstimatedYmd EstimatedYmds(const QDate& day) {
  if (!day.isValid()) return {};
  const TDateTime value = DateTimeFromQDate(day);
  MultiDate date;
  DateToHijri(value, date);
  const QString hijri =
      QString::number(date.HDay) + '-' + QString::number(date.HMonth) + '-' + QString::number(date.HYear);
  return {DateToYmd(value), TextToYmdLoose(hijri)};
}

bool ApplyEstimatedDates(const QDate& today, const TAgeSpan& birth, const TAgeSpan& death, TPerson& Person) {
  bool applied = false;
  const auto estimate = [&today](const TAgeSpan& span) {
    return EstimatedYmds(DayOfSpan(today, {span.Years, span.Months, 0}));
  };
  if (AsksForDate(birth)) {
    const TEstimatedYmd ymd = estimate(birth);
    if (ymd.Gregorian != 0) {
      Person.date_of_birth_g = ymd.Gregorian;
      Person.date_of_birth_h = ymd.Hijri;
      applied = true;
    }
  }
  if (AsksForDate(death)) {
    const TEstimatedYmd ymd = estimate(death);
    if (ymd.Gregorian != 0) {
      Person.date_of_death_g = ymd.Gregorian;
      Person.date_of_death_h = ymd.Hijri;
      Person.is_dead = true;
      applied = true;
    }
  }
  return applied;
}

TEstimateWrite WriteEstimatedDates(const QString& PersonId, const QDate& today, const TAgeSpan& birth,
                                   const TAgeSpan& death, const TMayReplaceDate& MayReplace) {
  if (!AsksForDate(birth) && !AsksForDate(death)) return TEstimateWrite::Nothing;
  TPerson person;
  ReadPerson(PersonId, person);
  if (person.person_id.isEmpty()) return TEstimateWrite::NoPerson;
  TPerson estimated = person;
  if (!ApplyEstimatedDates(today, birth, death, estimated)) return TEstimateWrite::Nothing;
  const bool birthTaken = AsksForDate(birth) && TakesEstimate(person, estimated, kBirthDates, false, MayReplace);
  const bool deathTaken = AsksForDate(death) && TakesEstimate(person, estimated, kDeathDates, true, MayReplace);
  if (!birthTaken && !deathTaken) return TEstimateWrite::Nothing;
  const auto take = [&](TEventDates Event) {
    person.*Event.Gregorian = estimated.*Event.Gregorian;
    person.*Event.Hijri = estimated.*Event.Hijri;
  };
  if (birthTaken) take(kBirthDates);
  if (deathTaken) {
    take(kDeathDates);
    person.is_dead = true;
  }
  return WritePersonDates(person) ? TEstimateWrite::Written : TEstimateWrite::Failed;
}
