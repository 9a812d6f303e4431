#include "controls/uGridSort.h"

#include "controls/WubGridModel.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(uGridSortCompare, TableOfCases) {
  struct TCase {
    const char* a;
    const char* b;
    int expected;
  };
  const TCase cases[] = {
      {"10", "10", 0},
      {"10", "9", 1},
      {"9", "100", -1},
      {"1,500", "999", 1},
      {"0", "5", -1},          // 0 is no number: compared as texts
      {"5", "0", 1},
      {"-5", "3", -1},         // a minus sign starts a text comparison ("-" < "3")
      {"3", "-5", 1},          // numeric branch: 3 > -5
      {"abc", "ABC", -1},
      {"ABC", "abc", -1},
      {"1.5", "1.25", 1},
      {"2", "1.5", 1},
      {"123456789012", "99999999999", 1},   // 12 digits are a 64-bit number
      {"99999999999", "123456789012", -1},
      {"", "a", -1},            // empty becomes " "
      {"b", "", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(CompareCellTexts(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected);
  }
  const QString longA = QString(100, QLatin1Char('x')) + QStringLiteral("a");
  const QString longB = QString(100, QLatin1Char('x')) + QStringLiteral("b");
  EXPECT_EQ(CompareCellTexts(longA, longB), -1);
  EXPECT_EQ(CompareCellTexts(longB, longA), -1);
}

// The date forms the program writes, whatever the machine's locale: day, month and year with any
// of its separators, month and year, a bare four-digit year, 00 for a part not given, Arabic-Indic
// digits and an era sign after the date.
TEST(uGridSortCompare, DatesInTheProgramsForms) {
  struct TCase {
    const char* a;
    const char* b;
    int expected;
  };
  const TCase cases[] = {
      {"01/09/1976", "02/08/1911", 1},
      {"02/08/1911", "03/07/1966", -1},
      {"03/07/1966", "01/09/1976", -1},
      {"31-12-1999", "01-01-2000", -1},
      {"15.03.1950", "14.04.1950", -1},
      {"05\\06\\1950", "04\\07\\1950", -1},
      {"1/9/1976", "12/08/1976", 1},         // one-digit parts
      {"00/00/1950", "01/01/1950", -1},      // parts not given come first
      {"05-1950", "12-04-1950", 1},          // month and year
      {"1950", "05-1950", -1},               // a bare year
      {"1951", "12/12/1950", 1},
      {"٠١/٠٩/١٩٧٦", "02/08/1911", 1},      // Arabic-Indic digits
      {"12/03/1375 هـ", "01/05/1374 هـ", 1},  // Hijri dates with their era sign
      {"1375 هـ", "1374 هـ", 1},
      {"02/08/1911", "abc", -1},             // not both dates: compared as texts
      {"01/13/1976", "02/01/1976", -1},      // month 13: no date, texts ("01" < "02")
      {"01/09-1976", "02/08/1911", -1},      // mixed separators: no date
      {"10.5", "09/1950", 1},                // a decimal number is no month and year
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(CompareCellTexts(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected);
  }
}

QStringList SortedColumn(TWubGridModel& grid, int col) {
  QStringList texts;
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) texts.append(grid.Cells(col, row));
  return texts;
}

void FillColumn(TWubGridModel& grid, const QStringList& texts) {
  grid.SetColCount(3);
  grid.SetRowCount(int(texts.size()) + 1);
  for (int i = 0; i < texts.size(); ++i) {
    grid.SetCells(1, i + 1, texts[i]);
    grid.SetCells(2, i + 1, QString::number(i));
    grid.SetRowKey(i + 1, 1000 + i);
  }
}

TEST(uGridSortGrid, NumbersAndKeysTravel) {
  TWubGridModel grid;
  FillColumn(grid, {"10", "9", "100", "1,500", "999"});
  grid.SortByColumn(1, false);
  EXPECT_EQ(SortedColumn(grid, 1), (QStringList{"9", "10", "100", "999", "1,500"}));
  EXPECT_EQ(grid.RowKey(1), 1001);
  EXPECT_EQ(grid.Cells(2, 1), "1");
  grid.SortByColumn(1, true);
  EXPECT_EQ(SortedColumn(grid, 1), (QStringList{"1,500", "999", "100", "10", "9"}));
  EXPECT_EQ(grid.Row(), 1);
}

TEST(uGridSortGrid, DateColumnsSortByDate) {
  TWubGridModel grid;
  FillColumn(grid, {"01/09/1976", "02/08/1911", "03/07/1966", "1950", "05/1950", "00/00/1900"});
  grid.SortByColumn(1, false);
  EXPECT_EQ(SortedColumn(grid, 1),
            (QStringList{"00/00/1900", "02/08/1911", "1950", "05/1950", "03/07/1966", "01/09/1976"}));
  grid.SortByColumn(1, true);
  EXPECT_EQ(SortedColumn(grid, 1),
            (QStringList{"01/09/1976", "03/07/1966", "05/1950", "1950", "02/08/1911", "00/00/1900"}));
}

TEST(uGridSortGrid, IdenticalTextsKeepTheirOrderInBothDirections) {
  TWubGridModel grid;
  FillColumn(grid, {"b", "a", "b", "a", "b"});
  grid.SortByColumn(1, false);
  EXPECT_EQ(SortedColumn(grid, 2), (QStringList{"1", "3", "0", "2", "4"}));
  FillColumn(grid, {"b", "a", "b", "a", "b"});
  grid.SortByColumn(1, true);
  EXPECT_EQ(SortedColumn(grid, 2), (QStringList{"0", "2", "4", "1", "3"}));
}

TEST(uGridSortGrid, HeaderClicksInvertPerGrid) {
  TWubGridModel first, second;
  FillColumn(first, {"1", "3", "2"});
  FillColumn(second, {"1", "3", "2"});
  first.SortByHeaderClick(1);
  EXPECT_EQ(SortedColumn(first, 1), (QStringList{"1", "2", "3"}));
  second.SortByHeaderClick(1);  // another grid's click does not change this grid's direction
  first.SortByHeaderClick(1);
  EXPECT_EQ(SortedColumn(first, 1), (QStringList{"3", "2", "1"}));
  first.SortByHeaderClick(2);  // another column: ascending again
  EXPECT_FALSE(first.SortDescending);
  EXPECT_EQ(first.LastSortedCol, 2);
}

TEST(uGridSortGrid, CancelAndSingleRowLeaveRowsAlone) {
  TWubGridModel grid;
  FillColumn(grid, {"b", "a"});
  int events = 0;
  grid.BeforeSort = [&](int, bool, bool& cancel) {
    ++events;
    cancel = true;
  };
  EXPECT_FALSE(grid.SortColumn(1));
  EXPECT_EQ(SortedColumn(grid, 1), (QStringList{"b", "a"}));
  FillColumn(grid, {"b"});
  EXPECT_FALSE(grid.SortColumn(1));
  EXPECT_EQ(events, 1);
}

}  // namespace
