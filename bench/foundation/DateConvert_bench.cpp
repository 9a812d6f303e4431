// Calendar conversions per second over every day from 1 Muharram 1 to 31 December 2999, in both
// directions and from a date-time.
#include <benchmark/benchmark.h>

#include <QCalendar>
#include <QDate>
#include <vector>

#include "foundation/DateConvert.h"

namespace {

// The range runs from 1948440 to 2816787 inclusive, so the table and every pass hold 868,348 days.
constexpr qint64 kFirstDay = 1948440;  // 1 Muharram 1
constexpr qint64 kLastDay = 2816787;   // 31 December 2999
// This is the Julian day number of 15 October 1582. Days below it take their civil fields from the
// Julian calendar, and days from it onward take them from the Gregorian calendar.
constexpr qint64 kFirstGregorianDay = 2299161;

struct DayForms {
  int Year, Month, Day;  // Julian before 15 October 1582, else Gregorian
  int HYear, HMonth, HDay;
  TDateTime Value;
};

// The table is built by the lambda on the first call only. ConvertAllDays calls this before its
// timed loop, so the QCalendar work to fill the table is never timed.
const std::vector<DayForms>& AllDays() {
  static const std::vector<DayForms> days = [] {
    const QCalendar islamic(QCalendar::System::IslamicCivil);
    const QCalendar julian(QCalendar::System::Julian);
    const QCalendar gregorian(QCalendar::System::Gregorian);
    std::vector<DayForms> result;
    result.reserve(std::size_t(kLastDay - kFirstDay + 1));
    for (qint64 jd = kFirstDay; jd <= kLastDay; ++jd) {
      const QDate day = QDate::fromJulianDay(jd);
      const auto civil = (jd < kFirstGregorianDay ? julian : gregorian).partsFromDate(day);
      const auto hijri = islamic.partsFromDate(day);
      result.push_back(
          {civil.year, civil.month, civil.day, hijri.year, hijri.month, hijri.day, DateTimeFromQDate(day)});
    }
    return result;
  }();
  return days;
}

// Converts every day of the range once per iteration; items are days converted.
template <typename Convert>
void ConvertAllDays(benchmark::State& state, Convert convert) {
  const auto& days = AllDays();
  // One MultiDate is reused for every conversion. DoNotOptimize on a result field after each day,
  // and on the whole date after each pass, keeps the conversions from being optimized away.
  MultiDate date;
  for (auto _ : state) {
    for (const DayForms& d : days) convert(d, date);
    benchmark::DoNotOptimize(date);
  }
  // Items are iterations × 868,348 days, so the reported items per second are conversions per
  // second.
  state.SetItemsProcessed(state.iterations() * qint64(days.size()));
}

void BM_GregorianToHijri(benchmark::State& state) {
  ConvertAllDays(state, [](const DayForms& d, MultiDate& date) {
    GregorianToHijri(d.Year, d.Month, d.Day, date);
    benchmark::DoNotOptimize(date.HDay);
  });
}
BENCHMARK(BM_GregorianToHijri)->Unit(benchmark::kMillisecond);

void BM_HijriToGregorian(benchmark::State& state) {
  ConvertAllDays(state, [](const DayForms& d, MultiDate& date) {
    HijriToGregorian(d.HYear, d.HMonth, d.HDay, date);
    benchmark::DoNotOptimize(date.GDay);
  });
}
BENCHMARK(BM_HijriToGregorian)->Unit(benchmark::kMillisecond);

void BM_DateToHijri(benchmark::State& state) {
  ConvertAllDays(state, [](const DayForms& d, MultiDate& date) {
    DateToHijri(d.Value, date);
    benchmark::DoNotOptimize(date.HDay);
  });
}
BENCHMARK(BM_DateToHijri)->Unit(benchmark::kMillisecond);

}  // namespace
