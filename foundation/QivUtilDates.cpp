// Date-time values and integer dates of QivUtil: the YYYYMMDD numbers, their text forms, their
// reading from typed texts (ReadDateText of DateConvert.h), the elapsed time
// between two of them and the date-time reading and SQL literal text.
#include <QDate>
#include <cmath>

#include "foundation/QivUtil.h"

#include "foundation/DateConvert.h"

namespace {

const QDate kDateTimeEpoch(1899, 12, 30);

struct TYmdParts {
  int Year = 0;
  int Month = 0;
  int Day = 0;
};

// The last two digits are the day, the two before them the month, the rest the year, which carries
// the sign of a date before the era.
TYmdParts SplitYmd(int ymd) {
  const qint64 magnitude = qAbs(qint64(ymd));
  const int sign = ymd < 0 ? -1 : 1;
  return {sign * int(magnitude / 10000), int(magnitude / 100 % 100), int(magnitude % 100)};
}

QString TwoDigits(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

int DaysInMonth(int year, int month) {
  // QDate has no year 0; the month lengths of the year before the era repeat those of year 1 BC.
  return QDate(year == 0 ? -1 : year, month, 1).daysInMonth();
}

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999) return false;
  const QDate date(year, month, day);
  if (!date.isValid()) return false;
  out = TDateTime(kDateTimeEpoch.daysTo(date));
  return true;
}

TDateTime DateTimeFromQDate(const QDate& date) { return TDateTime(kDateTimeEpoch.daysTo(date)); }

bool IsDateTimeInRange(TDateTime value) {
  static const double first = double(kDateTimeEpoch.daysTo(QDate(-kDateTimeYearLimit, 1, 1)));
  static const double last = double(kDateTimeEpoch.daysTo(QDate(kDateTimeYearLimit, 12, 31)));
  // The whole part (toward zero) must be one of those days; NaN fails both comparisons.
  return value > first - 1 && value < last + 1;
}

// The whole part counts toward zero, as in the stored form where the fraction is the time of day
// whatever the sign.
QDate QDateFromDateTime(TDateTime value) {
  if (!IsDateTimeInRange(value)) return QDate();
  return kDateTimeEpoch.addDays(qint64(std::trunc(value)));
}

QString NormalizeDigits(const QString& text) {
  QString result = text;
  for (QChar& c : result) {
    const char16_t u = c.unicode();
    if (u >= 0x0660 && u <= 0x0669) c = QChar(u'0' + (u - 0x0660));
    else if (u >= 0x06F0 && u <= 0x06F9) c = QChar(u'0' + (u - 0x06F0));
  }
  return result;
}

int DateToYmd(TDateTime value) {
  const QDate date = QDateFromDateTime(value);
  if (!date.isValid()) return 0;
  const int monthDay = date.month() * 100 + date.day();
  return date.year() < 0 ? -(-date.year() * 10000 + monthDay) : date.year() * 10000 + monthDay;
}

QString YmdToText(int ymd, QChar separator) {
  if (ymd == 0) return QString();
  const TYmdParts parts = SplitYmd(ymd);
  return TwoDigits(parts.Day) + separator + TwoDigits(parts.Month) + separator + QString::number(parts.Year);
}

QString YmdToPartialText(int ymd, QChar separator) {
  if (ymd == 0) return QString();
  const TYmdParts parts = SplitYmd(ymd);
  const QString year = QString::number(parts.Year);
  if (parts.Month == 0) return year;
  if (parts.Day == 0) return TwoDigits(parts.Month) + separator + year;
  return TwoDigits(parts.Day) + separator + TwoDigits(parts.Month) + separator + year;
}

int TextToYmd(const QString& text) { return ReadDateText(text, TDateCalendar::Gregorian).Ymd; }
int TextToYmdLoose(const QString& text) { return ReadDateText(text, TDateCalendar::Hijri).Ymd; }

void YmdDifference(int fromYmd, int toYmd, int& years, int& months, int& days) {
  const TYmdParts from = SplitYmd(fromYmd);
  const TYmdParts to = SplitYmd(toYmd);
  auto validMonth = [](int month) { return month >= 1 && month <= 12; };
  const bool monthsGiven = validMonth(from.Month) && validMonth(to.Month);
  const bool daysGiven = monthsGiven && from.Day != 0 && to.Day != 0;

  years = to.Year - from.Year;
  months = 0;
  days = 0;
  if (monthsGiven) {
    months = to.Month - from.Month;
    if (months < 0) {
      months += 12;
      --years;
    }
  }
  if (daysGiven) {
    days = to.Day - from.Day;
    if (days < 0) {
      // Borrow the month before to's month; a from day beyond its end counts as its last day.
      const int borrowMonth = to.Month == 1 ? 12 : to.Month - 1;
      const int borrowLength = DaysInMonth(to.Year, borrowMonth);
      days = to.Day + borrowLength - qMin(from.Day, borrowLength);
      if (--months < 0) {
        months += 12;
        --years;
      }
    }
  }
  if (years < 0) years = months = days = 0;  // to lies before from
}

QString DateToJetText(TDateTime value) {
  const QDate date = QDateFromDateTime(value);
  if (!date.isValid()) return QString();
  return QString::number(date.month()) + QLatin1Char('/') + QString::number(date.day()) + QLatin1Char('/') +
         QString::number(date.year());
}

TDateTime TextToDate(const QString& typed) {
  QString text = NormalizeDigits(typed);
  if (DigitsOnly(text).isEmpty()) return 0;  // blank parts count as 1, but a text without digits is no date
  text.remove(QLatin1Char(' '));
  for (QChar& c : text) {
    if (c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('\\')) c = QLatin1Char('-');
    else if (c != QLatin1Char('-') && !IsAsciiDigit(c)) c = QLatin1Char(' ');
  }

  const QStringList pieces = text.split(QLatin1Char('-'));
  QString day, month, year;
  if (pieces.size() == 1) {
    year = pieces.at(0);
  } else if (pieces.size() == 2) {
    day = pieces.at(0);
    month = year = pieces.at(1);
  } else {
    day = pieces.at(0);
    month = pieces.at(1);
    year = pieces.at(2);
  }
  auto number = [](const QString& part) { return TrimText(part).isEmpty() ? 1 : StrToIntOrZero(part); };
  const int d = number(day);
  const int m = number(month);
  TDateTime result = 0;
  return TryEncodeDate(number(year), m == 0 ? 1 : m, d == 0 ? 1 : d, result) ? result : 0;
}
