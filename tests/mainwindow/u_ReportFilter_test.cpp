// Report filters without a window: the match of one cell, the narrowing of a grid's rows and the
// quick filter's caption value.
#include "mainwindow/u_ReportFilter.h"

#include "controls/WubGridModel.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each case builds a filter from a kind, an operator and two values, then checks one cell against
// it. Text compares are case-sensitive. The kinds "n" and "N" compare as numbers, and any other
// kind compares as text.
TEST(ReportFilter, MatchesByKindOperatorAndValue) {
  const struct {
    const char* Kind;
    unsigned char Op;
    const char* Value1;
    const char* Value2;
    const char* Cell;
    bool Passes;
  } cases[] = {
      {"s", foEqual, "m", "", "m", true},
      {"s", foEqual, "m", "", "M", false},  // case-sensitive
      {"s", foNotEqual, "m", "", "M", true},
      {"s", foNotEqual, "m", "", "m", false},
      {"s", foContains, "li", "", "Ali", true},
      {"s", foContains, "LI", "", "Ali", false},
      {"s", foContains, "", "", "Ali", false},  // an empty value never occurs
      {"s", foNotContains, "", "", "Ali", true},
      {"s", foNotContains, "li", "", "Ali", false},
      {"s", foAtMost, "5", "", "1", false},  // number operators pass nothing for text
      {"", foEqual, "1.0", "", "1", false},  // any kind but "n" compares text
      {"N", foEqual, "1.5", "", "1.5", true},
      {"N", foEqual, "0", "", "1.5", false},
      {"n", foEqual, "1.50", "", "1.5", true},
      {"N", foNotEqual, "2", "", "1.5", true},
      {"N", foAtMost, "1.5", "", "1.4", true},
      {"N", foAtMost, "1.5", "", "1.6", false},
      {"N", foAtLeast, "1.5", "", "1.5", true},
      {"N", foAtLeast, "1.5", "", "abc", false},  // not a number: 0
      {"N", foBetween, "10", "20", "10", true},
      {"N", foBetween, "10", "20", "15", true},
      {"N", foBetween, "10", "20", "20", true},
      {"N", foBetween, "10", "20", "21", false},
      {"N", foBetween, "-5", "5", "", true},
      {"N", foBetween, "-5", "5", "Ali", true},
      {"N", foEqual, "0", "", "1,5", true},  // the decimal point is "."
      {"N", foContains, "1", "", "1", false},  // text operators pass nothing for numbers
  };
  for (const auto& c : cases) {
    // The filter's fields are kind, operator, first value and second value; the second value is
    // only read by foBetween here.
    const TFilter filter{QString::fromUtf8(c.Kind), c.Op, QString::fromUtf8(c.Value1), QString::fromUtf8(c.Value2)};
    // The failure message repeats every input so the failing case can be found in the table.
    EXPECT_EQ(FilterMatches(QString::fromUtf8(c.Cell), filter), c.Passes)
        << c.Kind << " " << int(c.Op) << " " << c.Value1 << " " << c.Value2 << " on " << c.Cell;
  }
}

// Row 0 is the header, and each value fills column 1 of its own row. Column 2 tags each row "r1",
// "r2" and so on, keys run 101, 102 and up, and heights are set to 40. That lets a test see which
// rows survive and that their heights are reset.
void Fill(TWubGridModel& grid, const QStringList& column) {
  grid.SetColCount(3);
  grid.SetRowCount(1 + int(column.size()));
  grid.SetCells(1, 0, QStringLiteral("Header"));
  for (int i = 0; i < column.size(); ++i) {
    grid.SetCells(1, i + 1, column[i]);
    grid.SetCells(2, i + 1, QStringLiteral("r%1").arg(i + 1));
    grid.SetRowKey(i + 1, 100 + i + 1);
    grid.SetRowHeights(i + 1, 40);
  }
}

// With "m", "f", "m", "M" and equal "m", rows 1 and 3 pass. The call returns 2, the grid shrinks
// to the header plus two rows, and the old row 3 moves to row 2 with key 103. The current row was
// 4, which is filtered out, and ends on 1.
TEST(ReportFilter, KeepsMatchingRowsInOrderWithTheirKeys) {
  TWubGridModel grid;
  Fill(grid, {QStringLiteral("m"), QStringLiteral("f"), QStringLiteral("m"), QStringLiteral("M")});
  grid.SetCurrentCell(2, 4);
  EXPECT_EQ(FilterGridRows(grid, 1, {QStringLiteral("s"), foEqual, QStringLiteral("m"), {}}), 2);
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("Header"));
  EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("r1"));
  EXPECT_EQ(grid.Cells(2, 2), QStringLiteral("r3"));
  EXPECT_EQ(grid.RowKey(2), 103);
  // Filtering does not keep the 40-pixel heights set by Fill.
  EXPECT_EQ(grid.RowHeights(2), grid.DefaultRowHeight());
  EXPECT_EQ(grid.Row(), 1);
  // A second filter works on what the first one left.
  EXPECT_EQ(FilterGridRows(grid, 2, {QStringLiteral("s"), foContains, QStringLiteral("3"), {}}), 1);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.RowKey(1), 103);
}

// When no row passes, the call returns 0 but leaves one blank data row with key 0 under the header
// rather than none.
TEST(ReportFilter, NoMatchLeavesTheHeaderAndOneEmptyRow) {
  TWubGridModel grid;
  Fill(grid, {QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_EQ(FilterGridRows(grid, 1, {QStringLiteral("s"), foEqual, QStringLiteral("z"), {}}), 0);
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("Header"));
  EXPECT_EQ(grid.Cells(1, 1), QString());
  EXPECT_EQ(grid.Cells(2, 1), QString());
  EXPECT_EQ(grid.RowKey(1), 0);
}

// Thirty characters are quoted whole. Thirty-one are cut to thirty with "..." inside the closing
// quote. An empty value gives two quotes.
TEST(ReportFilter, QuickCaptionCutsLongValues) {
  const QString thirty(30, QLatin1Char('a'));
  EXPECT_EQ(QuotedFilterValue(thirty), QLatin1Char('"') + thirty + QLatin1Char('"'));
  EXPECT_EQ(QuotedFilterValue(thirty + QLatin1Char('b')), QLatin1Char('"') + thirty + QStringLiteral("...\""));
  EXPECT_EQ(QuotedFilterValue(QString()), QStringLiteral("\"\""));
}

}  // namespace
