// SQL literals, ISO stamps and FillGrid.
#include "database/uSQL.h"

#include "controls/WubGridModel.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(uSQLTest, LiteralsAreValidSqlite) {
  // Embedded quotes are doubled and the whole is quoted, while the percent sign passes through
  // unchanged; SqlEscape doubles quotes without the outer pair.
  EXPECT_EQ(SqlText("O'Neil"), "'O''Neil'");
  EXPECT_EQ(SqlText("50%"), "'50%'");
  EXPECT_EQ(SqlText(""), "''");
  EXPECT_EQ(SqlEscape("a''b"), "a''''b");
  EXPECT_EQ(BoolToSqlBit(true), "1");
  EXPECT_EQ(BoolToSqlBit(false), "0");
}

TEST(uSQLTest, IsoStampsRoundTrip) {
  TDateTime day = 0;
  ASSERT_TRUE(TryEncodeDate(2024, 2, 29, day));
  // The stamp is a day number plus a day fraction: 13:05:09 is 47109 of 86400 seconds. A date
  // alone reads as midnight, another format reads as 0, and 0 gives a null value.
  const TDateTime stamp = day + (13 * 3600 + 5 * 60 + 9) / 86400.0;
  EXPECT_EQ(DateTimeToIsoText(stamp), "2024-02-29 13:05:09");
  EXPECT_EQ(SqlDateLiteral(stamp), "'2024-02-29 13:05:09'");
  EXPECT_EQ(SqlDateValue(stamp).toString(), "2024-02-29 13:05:09");
  EXPECT_DOUBLE_EQ(IsoTextToDateTime("2024-02-29 13:05:09"), stamp);
  EXPECT_DOUBLE_EQ(IsoTextToDateTime("2024-02-29"), day);
  EXPECT_EQ(IsoTextToDateTime("29/02/2024"), 0);
  EXPECT_TRUE(SqlDateValue(0).isNull());
}

TEST(uSQLTest, FillGridLeavesOutTheKeyColumn) {
  TWubGridModel grid;
  grid.SetFixedCols(1);
  grid.SetFixedRows(1);
  const TSet table{{"oid", "a", "b"}, {"7", "a1", "b1"}, {"9", "a2", "b2"}};
  // The key name matches despite its spaces and case; its values become RowKey instead of cells,
  // so one fixed column plus a and b make three columns.
  FillGrid(grid, table, " OID ", true);
  EXPECT_EQ(grid.ColCount(), 3);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cells(1, 0), "a");
  EXPECT_EQ(grid.Cells(2, 0), "b");
  EXPECT_EQ(grid.Cells(1, 2), "a2");
  EXPECT_EQ(grid.Cells(2, 1), "b1");
  EXPECT_EQ(grid.RowKey(1), 7);
  EXPECT_EQ(grid.RowKey(2), 9);

  TWubGridModel plain;
  // With no key column named, every column is shown and RowKey stays 0.
  FillGrid(plain, {{"x", "y"}, {"not a number", "2"}}, "", false);
  EXPECT_EQ(plain.ColCount(), plain.FixedCols() + 2);
  EXPECT_EQ(plain.Cells(plain.FixedCols(), plain.FixedRows()), "not a number");
  EXPECT_EQ(plain.RowKey(plain.FixedRows()), 0);
  FillGrid(plain, {}, "", false);  // an empty table changes nothing
  EXPECT_EQ(plain.ColCount(), plain.FixedCols() + 2);
}
