/*
 * Checks the grid model behind the grid control: removing, inserting and exchanging rows with the
 * integer key that travels with each row, whole-row writes, the cell storage on both sides of
 * column 64, captions and widths, clipboard copy and paste, and the tables that turn keys into
 * commands. Row 0 is the header, and these operations never remove or move it. Each test builds
 * its own model, mostly through Fill, and reaches it only through its setters, its getters and the
 * BeforeRowDelete, AfterRowDelete and BeforePaste callbacks. Keys are handled in two steps:
 * KeyDownCommands or KeyUpCommands lists the commands, and RunKeyCommand carries one out.
 */
#include "controls/WubGridModel.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A 3-column grid (column 0 fixed) with the header and data rows 1..rows, cell texts "r<row>c<col>" and data keys 100+row.
void Fill(TWubGridModel& grid, int rows, int cols = 3) {
  grid.SetColCount(cols);
  // The row count includes the header row, hence one more than the data rows.
  grid.SetRowCount(rows + 1);
  for (int row = 0; row <= rows; ++row) {
    for (int col = 0; col < cols; ++col) grid.SetCells(col, row, QStringLiteral("r%1c%2").arg(row).arg(col));
    // The header gets no key, so the data keys run from 101.
    if (row > 0) grid.SetRowKey(row, 100 + row);
  }
}

// With a single data row, removing it blanks the row and sets its key to 0 instead of shrinking
// the grid, and AfterRowDelete still fires once. A header or out-of-range index fires nothing.
TEST(WubGridModelRows, RemoveRowKeepsTheOnlyDataRowAndIgnoresHeaderAndBeyond) {
  TWubGridModel grid;
  Fill(grid, 1);
  int after = 0;
  grid.AfterRowDelete = [&](int) { ++after; };
  grid.RemoveRow(0);  // the header is never removed
  grid.RemoveRow(5);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(grid.Cells(1, 0), "r0c1");
  grid.RemoveRow(1);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cells(1, 1), "");
  EXPECT_EQ(grid.RowKey(1), 0);
  EXPECT_EQ(after, 1);
}

// SetRowCells drops the entries past ColCount, pads a short list with empty cells and never
// touches the row's key. A row index past the last row is ignored.
TEST(WubGridModelRows, SetRowCellsTakesTheRowAndDropsWhatIsPastTheColumns) {
  TWubGridModel grid;
  Fill(grid, 2);
  const QStringList cells = {"", "a", "b"};
  grid.SetRowCells(1, cells);
  EXPECT_EQ(grid.Rows(1), cells);
  grid.SetRowCells(2, {"", "x", "y", "past"});
  EXPECT_EQ(grid.Rows(2), (QStringList{"", "x", "y"}));
  grid.SetRowCells(2, {"", "short"});
  EXPECT_EQ(grid.Rows(2), (QStringList{"", "short", ""}));
  grid.SetRowCells(3, cells);  // beyond the rows: ignored
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.RowKey(1), 101);  // the keys stay
}

// Rows keep only the cells that hold a text (a mask for the first 64 columns, the rest in order):
// every write, narrowing and clearing must read back as a plain list of the row's cells would.
TEST(WubGridModelRows, CellsReadBackAsWrittenOnEitherSideOfColumn64) {
  // Seventy columns put cells on both sides of the 64-column mask described above.
  constexpr int cols = 70;
  TWubGridModel grid;
  grid.SetColCount(cols);
  grid.SetRowCount(4);
  QList<QStringList> expected(4, QStringList(cols));
  unsigned seed = 7;
  // A fixed seed with a linear congruential step makes all 400 operations the same on every run,
  // so a reported failing step can be replayed. next(n) takes the upper bits modulo n and gives 0
  // to n-1.
  const auto next = [&](unsigned n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
  // About one text in three is empty, so writes clear cells as well as fill them.
  const auto text = [&](int step) { return next(3) == 0 ? QString() : QStringLiteral("t%1").arg(step); };
  for (int step = 0; step < 400; ++step) {
    // Row 0, the header, is drawn as well, so it gets the same treatment as data rows.
    const int row = int(next(4)), col = int(next(cols));
    switch (next(5)) {
      case 0: {  // a whole row, as a list shorter than, as long as or longer than the grid
        QStringList cells;
        // The list may be up to three entries longer than the grid is wide, which exercises the
        // truncation.
        for (int c = 0, n = int(next(cols + 3)); c < n; ++c) cells.append(text(step));
        expected[row] = cells.mid(0, cols);
        expected[row].resize(cols);
        // Both the copying and the moving overload of SetRowCells are exercised.
        if (next(2)) grid.SetRowCells(row, cells);
        else grid.SetRowCells(row, std::move(cells));
        break;
      }
      case 1: {  // a row shared with another, which keeps its texts when the other changes
        const QStringList before = grid.Rows(row);
        // The copy is built from the row's current list and handed to the grid. The later write to
        // the grid must not show through in the copy, whatever storage the two share.
        TGridRowCells copy = TGridRowCells(before, cols);
        grid.SetRowCells(row, copy);
        grid.SetCells(col, row, QStringLiteral("changed"));
        expected[row][col] = QStringLiteral("changed");
        EXPECT_EQ(copy.ToList(cols), before) << step;
        break;
      }
      case 2:
        // The selection covers one row and up to eight columns, clipped at the last column. The
        // expected cells are cleared from the selection the grid actually kept.
        grid.SetSelection({col, row, std::min(cols - 1, col + int(next(8))), row});
        for (int c = grid.Selection().Left; c <= grid.Selection().Right; ++c) expected[row][c].clear();
        grid.ClearSelection();
        break;
      case 3: {  // narrowed and widened again: the cells past the narrow width come back empty
        // Narrowing to at least one column and widening again must leave every row, the header
        // included, empty past the narrow width.
        const int narrow = 1 + int(next(cols));
        grid.SetColCount(narrow);
        grid.SetColCount(cols);
        for (QStringList& cells : expected)
          for (int c = narrow; c < cols; ++c) cells[c].clear();
        break;
      }
      default: {
        const QString value = text(step);
        grid.SetCells(col, row, value);
        expected[row][col] = value;
      }
    }
    for (int r = 0; r < 4; ++r) {
      // Every row is compared after every step, and ASSERT stops at the first mismatch, so the
      // step reported is the first one that went wrong.
      ASSERT_EQ(grid.Rows(r), expected[r]) << "step " << step << " row " << r;
      // CellView for the touched column checks the single-cell read path next to the whole-row
      // one.
      ASSERT_EQ(grid.CellView(col, r), expected[r][col]) << step;
    }
  }
}

TEST(WubGridModelRows, BeforeRowDeleteVetoLeavesRowsAndRaisesNoAfter) {
  TWubGridModel grid;
  Fill(grid, 3);
  bool after = false;
  // Setting accept to false vetoes the removal: the row count, the cells and AfterRowDelete are
  // all left as they were.
  grid.BeforeRowDelete = [](int, bool& accept) { accept = false; };
  grid.AfterRowDelete = [&](int) { after = true; };
  grid.RemoveRow(2);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.Cells(1, 2), "r2c1");
  EXPECT_FALSE(after);
}

TEST(WubGridModelRows, KeysTravelThroughInsertRemoveAndExchange) {
  TWubGridModel grid;
  Fill(grid, 4);
  // An insert at the header index goes in at row 1 as an empty row with key 0, and the rows below
  // move down by one.
  grid.InsertRowAt(0);  // held to the first data row
  EXPECT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(grid.Cells(1, 1), "");
  EXPECT_EQ(grid.RowKey(1), 0);
  EXPECT_EQ(grid.RowKey(2), 101);
  grid.RemoveRow(1);
  EXPECT_EQ(grid.RowKey(1), 101);
  // Adjacent rows swap: 101, 102, 103, 104 becomes 101, 102, 104, 103.
  grid.ExchangeRows(3, 4);
  EXPECT_EQ(grid.RowKey(3), 104);
  EXPECT_EQ(grid.Cells(1, 3), "r4c1");
  EXPECT_EQ(grid.RowKey(4), 103);
  // From 101, 102, 104, 103, moving row 4 to row 1 shifts rows 1 to 3 down, giving 103, 101, 102,
  // 104.
  grid.ExchangeRows(4, 1);  // to the top: the rows between shift down
  EXPECT_EQ((QList<int>{grid.RowKey(1), grid.RowKey(2), grid.RowKey(3), grid.RowKey(4)}),
            (QList<int>{103, 101, 102, 104}));
  grid.ExchangeRows(0, 2);  // the header never moves
  // An exchange that involves the header or a row past the end is ignored.
  grid.ExchangeRows(2, 9);
  EXPECT_EQ(grid.RowKey(2), 101);
  EXPECT_EQ(grid.Cells(1, 0), "r0c1");
}

TEST(WubGridModelRows, ClearAllLeavesOneEmptyDataRow) {
  TWubGridModel grid;
  Fill(grid, 3);
  grid.SetCells(1, 0, QStringLiteral("Name"));
  // ClearAll also empties the header captions, so ColByCaption no longer finds "Name". It leaves
  // the header plus one empty data row.
  grid.ClearAll();
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cells(1, 0), "");
  EXPECT_EQ(grid.Cells(0, 1), "");
  EXPECT_EQ(grid.ColByCaption(QStringLiteral("name")), -1);
}

TEST(WubGridModelRows, CaptionsWidthsAndColByCaption) {
  TWubGridModel grid;
  grid.SetColCount(3);
  // Captions past ColCount are dropped.
  grid.SetColumnCaptions({QString(), QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Extra")});
  // In the second call, "@" leaves the existing caption in place; only column 2 changes.
  grid.SetColumnCaptions({QStringLiteral("@"), QStringLiteral("@"), QStringLiteral("Day")});
  // A width of -2 reads back as 64, -1 hides the column, and the fourth width is dropped.
  grid.SetColumnWidths({-2, 120, -1, 50});
  EXPECT_EQ(grid.Cells(2, 0), "Day");
  EXPECT_EQ(grid.Cells(1, 0), "Name");
  // The caption lookup ignores letter case.
  EXPECT_EQ(grid.ColByCaption(QStringLiteral("nAME")), 1);
  EXPECT_EQ(grid.ColWidths(0), 64);
  EXPECT_EQ(grid.ColWidths(1), 120);
  EXPECT_FALSE(grid.IsColumnVisible(2));
}

TEST(WubGridModelClipboard, CopyIncludesHeaderSkipsHiddenAndStripsMarkup) {
  TWubGridModel grid;
  Fill(grid, 3, 4);
  grid.SetCells(3, 2, QStringLiteral("<b><f_color clRed>Total"));
  grid.SetColWidths(2, -1);
  grid.SetSelection({1, 1, 3, 2});
  // Fields are joined by tabs and rows by CRLF. Hidden column 2 is skipped and the markup tags are
  // stripped. The header line is present because the selection starts at data row 1.
  EXPECT_EQ(grid.CopyText(), "r0c1\tr0c3\r\nr1c1\tr1c3\r\nr2c1\tTotal");
  grid.SetSelection({1, 2, 1, 3});
  // This selection starts at row 2, and its text carries no header line.
  EXPECT_EQ(grid.CopyText(), "r2c1\r\nr3c1");
  grid.AllowNotCopy = true;
  // AllowNotCopy turns copying off entirely.
  EXPECT_EQ(grid.CopyText(), "");
}

TEST(WubGridModelClipboard, PasteFillsFromTheCurrentCell) {
  struct TCase {
    const char* name;
    QString text;
    int hiddenCol;
    QStringList expected;  // rows 2 and 3, columns 1 and 2 (hidden columns show "-")
  };
  // Pasting starts at cell (1,2). Tabs move to the next visible column and CRLF to the next row.
  // Fields past the last column, or rows past the last row, are dropped, and no rows are added.
  const TCase cases[] = {
      {"basic", "a\tb\r\nc", -1, {"a", "b", "c", "r3c2"}},
      {"fourth field dropped", "a\tb\tx\ty\r\n", -1, {"a", "b", "r3c1", "r3c2"}},
      {"hidden column skipped", "a\tb", 1, {"-", "a", "-", "r3c2"}},
      {"last row stops", "a\r\nb\r\nc\r\nd", -1, {"a", "r2c2", "b", "r3c2"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TWubGridModel grid;
    Fill(grid, 3);
    grid.AllowPaste = true;
    if (c.hiddenCol >= 0) grid.SetColWidths(c.hiddenCol, -1);
    grid.SetCurrentCell(1, 2);
    ASSERT_TRUE(grid.PasteText(c.text));
    EXPECT_EQ(grid.RowCount(), 4);
    QStringList got;
    for (int row = 2; row <= 3; ++row)
      for (int col = 1; col <= 2; ++col)
        got.append(grid.IsColumnVisible(col) ? grid.Cells(col, row) : QStringLiteral("-"));
    EXPECT_EQ(got, c.expected);
  }
}

TEST(WubGridModelClipboard, EveryPastedFieldIsOfferedToBeforePasteAndReadonlyRefuses) {
  TWubGridModel grid;
  Fill(grid, 3);
  grid.AllowPaste = true;
  grid.SetCurrentCell(1, 1);
  QStringList offered;
  // The callback sees every field, including the one it refuses, in row-then-column order.
  grid.BeforePaste = [&](int col, int row, const QString& value, bool& cancel) {
    offered.append(QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(value));
    cancel = value == QLatin1String("no");
  };
  // Cancelling "no" keeps only that cell; the fields after it are still pasted.
  grid.PasteText(QStringLiteral("no\tb\r\nc\td"));
  EXPECT_EQ(offered, (QStringList{"1,1=no", "2,1=b", "1,2=c", "2,2=d"}));
  EXPECT_EQ(grid.Cells(1, 1), "r1c1");
  EXPECT_EQ(grid.Cells(2, 1), "b");
  grid.Readonly = true;
  // A read-only grid refuses the paste and returns false.
  EXPECT_FALSE(grid.PasteText(QStringLiteral("x")));
}

TEST(WubGridModelClipboard, CopyPasteRoundTripIsExact) {
  TWubGridModel source;
  Fill(source, 3, 4);
  source.SetColWidths(2, -1);
  source.SetSelection({1, 2, 3, 3});
  TWubGridModel target;
  target.SetColCount(4);
  target.SetRowCount(4);
  target.SetColWidths(2, -1);
  target.AllowPaste = true;
  target.SetCurrentCell(1, 2);
  // Both grids hide column 2, so the copied text pastes back field for field into columns 1 and 3.
  // The selection starts at row 2, so no header line is pasted.
  target.PasteText(source.CopyText());
  for (int row = 2; row <= 3; ++row)
    for (int col : {1, 3}) EXPECT_EQ(target.Cells(col, row), source.Cells(col, row));
  EXPECT_EQ(target.Cells(2, 2), "");
}

TEST(WubGridModelKeys, ShiftDeleteNeedsAnEditableGrid) {
  struct TCase {
    bool allowEdit, readonly, clears;
  };
  // Shift+Delete yields ClearSelection only when AllowEdit is on and Readonly is off.
  for (const TCase c : {TCase{true, false, true}, TCase{false, false, false}, TCase{true, true, false}}) {
    TWubGridModel grid;
    grid.AllowEdit = c.allowEdit;
    grid.Readonly = c.readonly;
    EXPECT_EQ(grid.KeyDownCommands(Qt::Key_Delete, Qt::ShiftModifier, false).contains(TGridKeyCommand::ClearSelection),
              c.clears);
  }
}

TEST(WubGridModelKeys, TableOfKeyCommands) {
  TWubGridModel grid;
  grid.AllowRowDelete = grid.AllowRowInsert = grid.AutoRowIncrement = grid.AllowEdit = true;
  using C = TGridKeyCommand;
  EXPECT_EQ(grid.KeyDownCommands(Qt::Key_Delete, Qt::ControlModifier, false), QList<C>{C::DeleteRow});
  EXPECT_EQ(grid.KeyDownCommands(Qt::Key_Insert, Qt::AltModifier, false), QList<C>{C::InsertRow});
  EXPECT_EQ(grid.KeyDownCommands(Qt::Key_C, Qt::ControlModifier, false), QList<C>{C::Copy});
  EXPECT_EQ(grid.KeyDownCommands(Qt::Key_Insert, Qt::ShiftModifier, false), QList<C>{C::Paste});
  EXPECT_EQ(grid.KeyDownCommands(Qt::Key_A, Qt::ControlModifier, false), QList<C>{C::SelectAll});
  // Down yields AppendRow only when the current cell is on the last row.
  EXPECT_TRUE(grid.KeyDownCommands(Qt::Key_Down, Qt::NoModifier, false).isEmpty());  // not on the last row
  grid.SetCurrentCell(1, grid.RowCount() - 1);
  EXPECT_EQ(grid.KeyDownCommands(Qt::Key_Down, Qt::NoModifier, false), QList<C>{C::AppendRow});
  EXPECT_EQ(grid.KeyUpCommands(Qt::Key_F2, Qt::NoModifier), QList<C>{C::OpenEditor});
  grid.AllowEdit = false;
  // With editing off, Return opens no editor.
  EXPECT_TRUE(grid.KeyUpCommands(Qt::Key_Return, Qt::NoModifier).isEmpty());
}

TEST(WubGridModelKeys, CtrlAltShiftTogglesOncePerChord) {
  TWubGridModel grid;
  const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
  int toggles = 0;
  // Only ToggleDirection is counted, and only when RunKeyCommand reports that it acted.
  const auto press = [&](int key, bool repeat) {
    for (TGridKeyCommand c : grid.KeyDownCommands(key, chord, repeat))
      if (c == TGridKeyCommand::ToggleDirection && grid.RunKeyCommand(c)) ++toggles;
  };
  press(Qt::Key_Shift, false);
  press(Qt::Key_Shift, true);
  press(Qt::Key_Shift, true);
  press(Qt::Key_X, false);
  // Auto-repeats and other keys pressed within the held chord do not toggle again.
  EXPECT_EQ(toggles, 1);
  EXPECT_TRUE(grid.RightToLeft());
  grid.KeyUpCommands(Qt::Key_Shift, chord);  // releasing Shift ends the chord
  // After Shift is released, a fresh press toggles back to left to right.
  press(Qt::Key_Shift, false);
  EXPECT_EQ(toggles, 2);
  EXPECT_FALSE(grid.RightToLeft());
}

}  // namespace
