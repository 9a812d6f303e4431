// Find-next in a grid column and the marking of the cells that hold the find text.
#include "editing/uFindNext.h"

#include "controls/GridMarkup.h"
#include "controls/wubGrid.h"
#include "foundation/QivUtil.h"

#include <QPainter>

#include <algorithm>

bool CellMatches(const QString& Cell, const QString& Text, TFindMatch Match) {
  // An empty text never matches, so a blank find box marks no cell and finds no row.
  if (Text.isEmpty()) return false;
  return Match == TFindMatch::Anywhere ? Cell.contains(Text) : Cell.startsWith(Text);
}

int FindNextRow(const TWubGridModel& Grid, int Col, int FromRow, const QString& Text, TFindMatch Match) {
  return FindNextRow(Grid, QList<int>{Col}, FromRow, Text, Match);
}

int FindNextRow(const TWubGridModel& Grid, const QList<int>& Cols, int FromRow, const QString& Text,
                TFindMatch Match) {
  const QString text = TrimText(Text);
  const int first = Grid.FixedRows();
  const int count = Grid.RowCount() - first;
  if (text.isEmpty() || count <= 0) return -1;
  // FromRow is clamped into the data rows and made zero-based. Example: FixedRows 1, RowCount 5
  // gives count 4; FromRow 3 gives from 2, and the steps visit rows 4, 1, 2 and then 3.
  const int from = std::clamp(FromRow, first, Grid.RowCount() - 1) - first;
  for (int step = 1; step <= count; ++step) {
    const int row = first + (from + step) % count;
    QString joined;
    // The columns are joined without a separator, so a match may span two columns.
    for (const int col : Cols) joined += Grid.Cells(col, row);
    if (CellMatches(joined, text, Match)) return row;
  }
  // When no row matches, the first data row is returned rather than -1.
  return first;
}

void DrawFoundCell(const TWubGrid& Grid, QPainter& Canvas, int Col, int Row, const QRect& Rect, const QString& Text) {
  const QString text = TrimText(Text);
  if (text.isEmpty() || Row < Grid.FixedRows() || Col < Grid.FixedCols()) return;
  const QString cell = Grid.Cells(Col, Row);
  if (!CellMatches(cell, text, TFindMatch::Anywhere)) return;
  // The same background the grid gave the cell, so the bold text replaces the plain one.
  const bool focused = Col == Grid.Col() && Row == Grid.Row();
  // Odd rows take BackColor and even rows AlternatingBackColor. A selected cell takes SelectColor
  // unless it is the focused cell.
  QColor back = (Row % 2 == 1) ? Grid.BackColor : Grid.AlternatingBackColor;
  if (Grid.Selection().Contains(Col, Row) && !focused) back = Grid.SelectColor;
  const QRect inner = Rect.adjusted(2, 2, -2, -2);
  // Save and restore keep the bold font and blue pen from reaching the grid's later painting.
  Canvas.save();
  Canvas.fillRect(inner, back);
  QFont font = Grid.font();
  font.setBold(true);
  Canvas.setFont(font);
  Canvas.setPen(QColor(0, 0, 255));
  const unsigned format = tfSingleLine | tfVCenter | (Grid.RightToLeft() ? (tfRight | tfRtlReading) : tfLeft);
  // The cell's markup is stripped, and the text is drawn without prefix handling.
  DrawTextNoPrefix(Canvas, StripMarkup(cell), inner, format);
  Canvas.restore();
}
