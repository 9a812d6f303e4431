// Date-time values and integer dates of QivUtil.
#include <QDate>
#include <cmath>

#include "foundation/QivUtil.h"

namespace {

const QDate kDateTimeEpoch(1899, 12, 30);

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999) return false;
  const QDate date(year, month, day);
  if (!date.isValid()) return false;
  out = TDateTime(kDateTimeEpoch.daysTo(date));
  return true;
}

TDateTime DateTimeFromQDate(const QDate& date) { return TDateTime(kDateTimeEpoch.daysTo(date)); }

// The whole part counts toward zero, as in the stored form where the fraction is the time of day
// whatever the sign.
QDate QDateFromDateTime(TDateTime value) { return kDateTimeEpoch.addDays(qint64(std::trunc(value))); }
