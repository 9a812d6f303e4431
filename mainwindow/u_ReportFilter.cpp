// Report filter matching and row narrowing (see u_ReportFilter.h).
#include "mainwindow/u_ReportFilter.h"

#include "controls/WubGridModel.h"
#include "foundation/QivUtil.h"

namespace {

// Upper-casing the kind makes "n" count as a number too; any other kind, an empty one included,
// compares as text.
bool IsNumberKind(const QString& Kind) { return UpperCaseText(Kind) == QLatin1String("N"); }

bool TextMatches(const QString& Cell, const TFilter& Filter) {
  // An empty Value1 never occurs, so foContains with "" passes no cell and foNotContains with ""
  // passes every cell.
  const bool occurs = !Filter.Value1.isEmpty() && Cell.contains(Filter.Value1, Qt::CaseSensitive);
  switch (Filter.Op) {
    case foEqual: return Cell == Filter.Value1;
    case foNotEqual: return Cell != Filter.Value1;
    case foContains: return occurs;
    case foNotContains: return !occurs;
    // The number-only operators (foAtMost, foAtLeast, foBetween) land here and pass no text cell.
    default: return false;
  }
}

bool NumberMatches(const QString& Cell, const TFilter& Filter) {
  // A cell that is not a number reads as 0, so with foEqual and Value1 "0" a cell "abc" passes.
  const double value = StrToFloatOrZero(Cell);
  const double low = StrToFloatOrZero(Filter.Value1);
  switch (Filter.Op) {
    case foEqual: return value == low;
    case foNotEqual: return value != low;
    case foAtMost: return value <= low;
    case foAtLeast: return value >= low;
    // A range given backwards, such as Value1 "5" and Value2 "3", passes nothing.
    case foBetween: return low <= value && value <= StrToFloatOrZero(Filter.Value2);
    default: return false;
  }
}

}  // namespace

bool FilterMatches(const QString& Cell, const TFilter& Filter) {
  return IsNumberKind(Filter.Kind) ? NumberMatches(Cell, Filter) : TextMatches(Cell, Filter);
}

int FilterGridRows(TWubGridModel& Grid, int Col, const TFilter& Filter) {
  const int first = Grid.FixedRows();
  QList<int> kept;
  QList<int> dropped;
  for (int row = first; row < Grid.RowCount(); ++row)
    (FilterMatches(Grid.Cells(Col, row), Filter) ? kept : dropped).append(row);
  Grid.BeginUpdate();
  // Passing rows go first in their old order, then the others. For data rows 1 to 4 where 2 and 4
  // pass, the order becomes 2, 4, 1, 3, and cutting to first + 2 rows drops 1 and 3.
  TGridRowAccess::ReorderDataRows(Grid, kept + dropped);
  if (kept.isEmpty()) {
    Grid.SetRowCount(first + 1);
    for (int col = 0; col < Grid.ColCount(); ++col) Grid.SetCells(col, first, QString());
    Grid.SetRowKey(first, 0);
  } else {
    Grid.SetRowCount(first + int(kept.size()));
  }
  Grid.SetCurrentCell(Grid.Col(), first);
  Grid.EndUpdate();
  return int(kept.size());
}

QString QuotedFilterValue(const QString& Value) {
  constexpr int kShown = 30;
  // A value of exactly 30 characters is shown whole; one of 35 keeps its first 30 and gains "...".
  const QString shown = Value.size() > kShown ? LeftWhole(Value, kShown) + QStringLiteral("...") : Value;
  return QLatin1Char('"') + shown + QLatin1Char('"');
}
