// The recent entries lists: rows, captions and the order by stamp.
#include "editing/uRecentEntries.h"

#include "controls/WubGridModel.h"
#include "database/uSQL.h"
#include "foundation/QivUtil.h"
#include "foundation/uDateForms.h"
#include "foundation/uLocal.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <numeric>
#include <vector>

using Tr::_;

namespace {

// Number := the Count digits of Text from From on; false when one of them is no digit.
bool ReadDigits(QStringView Text, qsizetype From, qsizetype Count, int& Number) {
  Number = 0;
  for (qsizetype i = From; i < From + Count; ++i) {
    const char16_t c = Text.at(i).unicode();
    if (c < u'0' || c > u'9') return false;
    Number = Number * 10 + (c - u'0');
  }
  return true;
}

// The texts a row shows of its stamp. Rows of one import carry one stamp, so a run of rows with
// the same stamp shares one copy of its texts.
struct TStampTexts {
  TDateTime Value = 0;
  QString Stamp;
  QString Date;
};

// The date and time of a stamp text "yyyy-MM-dd HH:mm:ss" in the language's date-time form, as
// the clock that wrote it read; empty for any other text.
QString ChangeDateText(const QString& Stamp, const TDateForms& Forms) {
  TDateParts t;
  if (Stamp.size() != 19 || Stamp.at(4) != u'-' || Stamp.at(7) != u'-' || Stamp.at(10) != u' ' ||
      Stamp.at(13) != u':' || Stamp.at(16) != u':' || !ReadDigits(Stamp, 0, 4, t.Year) ||
      !ReadDigits(Stamp, 5, 2, t.Month) || !ReadDigits(Stamp, 8, 2, t.Day) || !ReadDigits(Stamp, 11, 2, t.Hour) ||
      !ReadDigits(Stamp, 14, 2, t.Minute) || !ReadDigits(Stamp, 17, 2, t.Second))
    return QString();
  // Stamps carry no zone: the clock time stays the one stored.
  if (!QDate(t.Year, t.Month, t.Day).isValid() || !QTime(t.Hour, t.Minute, t.Second).isValid()) return QString();
  return FormatDateParts(Forms.DateTime, t, Forms.Digits);
}

}  // namespace

void LoadRecentEntries(TWubGridModel& Grid, const QList<TPersonChange>& Changes, TRecentKind Kind) {
  const bool entries = Kind == TRecentKind::Entries;
  const TDateForms forms = LanguageDateForms();
  // The texts of each run of equal stamps, and for each change the run's texts.
  std::vector<TStampTexts> texts;
  std::vector<int> textOf(size_t(Changes.size()));
  for (qsizetype i = 0; i < Changes.size(); ++i) {
    const TDateTime value = Changes.at(i).stamp;
    if (texts.empty() || texts.back().Value != value) {
      const QString stamp = DateTimeToIsoText(value);
      texts.push_back({value, stamp, ChangeDateText(stamp, forms)});
    }
    textOf[size_t(i)] = int(texts.size()) - 1;
  }
  // Newest first; persons of equal stamps in the order given.
  std::vector<int> order(Changes.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const TStampTexts& x = texts[size_t(textOf[size_t(a)])];
    const TStampTexts& y = texts[size_t(textOf[size_t(b)])];
    return &x != &y && QString::compare(x.Stamp, y.Stamp) > 0;
  });

  Grid.BeginUpdate();
  Grid.SetFixedRows(1);
  Grid.SetRowCount(2);
  Grid.SetColCount(7);
  Grid.ClearData();
  Grid.ClearFixedRows();
  Grid.SetRowCount(Grid.FixedRows() + qMax<int>(1, Changes.size()));
  // The row's texts, shared with the changes; the grid keeps those that are not empty, so one list
  // serves every row.
  QStringList cells;
  cells.reserve(RecentCol::Stamp + 1);
  for (int i = 0; i < int(order.size()); ++i) {
    const TPersonChange& change = Changes.at(order[i]);
    const TStampTexts& text = texts[size_t(textOf[size_t(order[i])])];
    const int row = Grid.FixedRows() + i;
    cells.clear();
    cells << Grid.Cells(0, row) << change.person_id << change.name << change.mother_name << text.Date << change.user
          << text.Stamp;
    Grid.SetRowCells(row, cells);
  }
  Grid.SetColumnWidths({30, -1, 200, 100, 140, 120, -1});
  Grid.SetColumnCaptions({QString(), _(QStringLiteral("No.")), _(QStringLiteral("Name")), _(QStringLiteral("Mother")),
                          entries ? _(QStringLiteral("Entry Date")) : _(QStringLiteral("Modification Date")),
                          _(QStringLiteral("User Name"))});
  Grid.SetCurrentCell(Grid.Col(), Grid.FixedRows());
  Grid.EndUpdate();
}

void SortByStamp(TWubGridModel& Grid, bool Descending) {
  const int first = Grid.FixedRows();
  QList<int> order(Grid.RowCount() - first);
  std::iota(order.begin(), order.end(), first);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int c = QString::compare(Grid.Cells(RecentCol::Stamp, a), Grid.Cells(RecentCol::Stamp, b));
    return Descending ? c > 0 : c < 0;
  });
  TGridRowAccess::ReorderDataRows(Grid, order);
}

void SortDateColumnByStamp(TWubGridModel& Grid) {
  Grid.BeforeSort = [&Grid](int, bool Ascending, bool& Cancel) {
    if (Grid.LastSortedCol != RecentCol::Date) return;
    Cancel = true;
    SortByStamp(Grid, !Ascending);
  };
}
