// SQL literal helpers, ISO stamps and FillGrid (see uSQL.h).
#include "database/uSQL.h"

#include "controls/WubGridModel.h"
#include "database/dmADO.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <cmath>

// Doubling is how SQLite reads an apostrophe inside a quoted literal: O'Neil becomes O''Neil.
QString SqlEscape(const QString& Text) {
  QString result = Text;
  result.replace(QLatin1Char('\''), QStringLiteral("''"));
  return result;
}

QString SqlText(const QString& Text) { return QLatin1Char('\'') + SqlEscape(Text) + QLatin1Char('\''); }

QString BoolToSqlBit(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

// Duplicates are dropped by their NOCASE key, keeping the first spelling met. Ids are then sent in
// runs: 1000 ids give runs of 512 and 488, the second padded to 512.
bool ForEachIdRun(const QStringList& Ids, const QString& Sql, const std::function<void(const TQuery&)>& Row,
                  const QVariantList& More) {
  constexpr qsizetype cMaxRun = 512;
  QStringList ids;
  ids.reserve(Ids.size());
  QSet<QString> keys;
  for (const QString& id : Ids) {
    const QString key = SqlNoCaseKey(id);
    if (keys.contains(key)) continue;
    keys.insert(key);
    ids.append(id);
  }
  bool ran = true;
  for (qsizetype start = 0; start < ids.size(); start += cMaxRun) {
    const qsizetype count = std::min(cMaxRun, ids.size() - start);
    // Rounds up to the next power of two: a count of 5 gives 8.
    qsizetype padded = 1;
    while (padded < count) padded *= 2;
    TSqlParams run;
    run.reserve(padded);
    QString marks = QStringLiteral("?");
    for (qsizetype i = 0; i < padded; ++i) {
      // Marks past the real ids bind the run's last id again, so 5 ids bind positions 5 to 7 to
      // the fifth.
      run.append(ids[start + std::min(i, count - 1)]);
      if (i > 0) marks += QStringLiteral(", ?");
    }
    // More follows the ids, so its marks in Sql must come after "%1".
    run += More;
    TQuery query;
    if (!dm.OpenQuery(query, Sql.arg(marks), run)) {
      ran = false;
      // A run that fails to open marks the result false, but later runs still execute.
      continue;
    }
    for (; !query.Eof(); query.Next()) Row(query);
    // Checked after stepping, since an error can surface while rows are read.
    ran = ran && !query.HasError();
  }
  return ran;
}

// Only A to Z are folded, matching NOCASE, so "É" stays as it is.
QString SqlNoCaseKey(const QString& Text) {
  QString key = Text;
  for (QChar& c : key)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  return key;
}

QString DateTimeToIsoText(TDateTime Date) {
  if (Date == 0) return QString();
  const QDate day = QDateFromDateTime(Date);
  // The fraction of the day becomes seconds: 0.75 gives 64800, that is 18:00:00.
  double fraction = std::fabs(Date - std::trunc(Date));
  int seconds = int(std::llround(fraction * 86400.0));
  // A fraction just under 1 rounds to 86400, which addSecs would wrap to 00:00:00, so it is
  // clamped to the day's last second.
  if (seconds >= 86400) seconds = 86399;
  const QTime time = QTime(0, 0).addSecs(seconds);
  return day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

TDateTime IsoTextToDateTime(const QString& Text) {
  const QString text = TrimText(Text);
  QDateTime value;
  for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
    value = QDateTime::fromString(text, QLatin1String(format));
    if (value.isValid()) break;
  }
  if (!value.isValid()) return 0;
  const QTime time = value.time();
  // Milliseconds are dropped; a time of 06:00 adds 21600 / 86400 = 0.25.
  return DateTimeFromQDate(value.date()) + (time.msecsSinceStartOfDay() / 1000) / 86400.0;
}

QVariant SqlDateValue(TDateTime Date) {
  if (Date == 0) return QVariant();
  return DateTimeToIsoText(Date);
}

QString SqlDateLiteral(TDateTime Date) {
  if (Date == 0) return QStringLiteral("NULL");
  return SqlText(DateTimeToIsoText(Date));
}

void FillGrid(TWubGridModel& Grid, const TSet& Table, const QString& KeyColumn, bool WithHeader) {
  if (Table.isEmpty()) return;
  const QStringList& names = Table.first();
  int key = -1;
  // The key column is matched trimmed and upper-cased, the first match winning; an empty KeyColumn
  // means no key.
  const QString wanted = UpperCaseText(TrimText(KeyColumn));
  if (!wanted.isEmpty())
    for (int c = 0; c < names.size(); ++c)
      if (UpperCaseText(TrimText(names[c])) == wanted) {
        key = c;
        break;
      }
  const int fixedCols = Grid.FixedCols();
  const int fixedRows = Grid.FixedRows();
  const int shown = int(names.size()) - (key >= 0 ? 1 : 0);
  Grid.SetColCount(fixedCols + shown);
  Grid.SetRowCount(fixedRows + int(Table.size()) - 1);
  // Columns are packed left from fixedCols, skipping the key, so later columns shift one place.
  auto writeRow = [&](const QStringList& row, int gridRow) {
    int col = fixedCols;
    for (int c = 0; c < row.size(); ++c) {
      if (c == key) continue;
      Grid.SetCells(col++, gridRow, row[c]);
    }
  };
  if (WithHeader && fixedRows > 0) writeRow(names, 0);
  for (int r = 1; r < Table.size(); ++r) {
    // Record r lands on grid row fixedRows + r - 1: with one fixed row, record 1 fills row 1.
    writeRow(Table[r], fixedRows + r - 1);
    if (key >= 0) Grid.SetRowKey(fixedRows + r - 1, StrToIntOrZero(Table[r].value(key)));
  }
}
