// The report cell texts and the find in a report grid, without a window.
#include "mainwindow/u_Reports.h"

#include "controls/WubGridModel.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Reports, PersonListDisplayTexts) {
  const struct {
    const char* Column;
    const char* Value;
    const char* Shown;
  } cases[] = {
      {"gender", "m", "Male"},
      {"GENDER", "f", "Female"},
      {"gender", "M", "Male"},  // every stored form through the one gender reading
      {"gender", "ذكر", "Male"},
      {"gender", "أنثى", "Female"},
      {"gender", "x", ""},
      {"gender", "", ""},
      {"date_of_birth_g", "19550307", "07-03-1955"},
      {"date_of_death_h", "13750000", "00-00-1375"},
      {"date_of_birth_h", "-500101", "01-01--50"},  // before the era: the sign stays
      {"date_of_death_g", "", ""},
      {"is_dead", "True", "Yes"},
      {"is_dead", "False", "No"},
      {"is_dead", "", "No"},
      {"Name1", "m", "m"},
      {"notes", "True", "True"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PersonListDisplayText(QString::fromUtf8(c.Column), QString::fromUtf8(c.Value)), QString::fromUtf8(c.Shown))
        << c.Column << " " << c.Value;
}

// Columns 1 (hidden) to 3, rows 1 to 4:
//   row 1: ali   x     ALI
//   row 2: -     ali   -
//   row 3: -     -     -
//   row 4: ali   -     y
struct FindFixture {
  TWubGridModel Grid;
  FindFixture() {
    Grid.SetColCount(4);
    Grid.SetRowCount(5);
    Grid.SetColWidths(1, -1);
    const QStringList rows[] = {{"ali", "x", "ALI"}, {"-", "ali", "-"}, {"-", "-", "-"}, {"ali", "-", "y"}};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) Grid.SetCells(c + 1, r + 1, rows[r][c]);
  }
  QPoint Find(int col, int row, const char* text, bool fromCurrent = false) {
    Grid.SetCurrentCell(col, row);
    return FindReportCell(Grid, QString::fromUtf8(text), fromCurrent);
  }
};

TEST(Reports, FindGoesDownTheNextColumnThenRowByRowAndWraps) {
  FindFixture f;
  EXPECT_EQ(f.Find(2, 1, "Ali"), QPoint(2, 2));  // column 3 from row 2 holds none; then row 2
  EXPECT_EQ(f.Find(2, 2, "ali"), QPoint(3, 1));  // nothing below row 2 in a visible column: wraps to the top
  EXPECT_EQ(f.Find(3, 1, "ALI"), QPoint(2, 2));  // the last column wraps to the first visible one
  EXPECT_EQ(f.Find(2, 4, "y"), QPoint(3, 4));    // the last row wraps to the first data row
}

TEST(Reports, FindSkipsHiddenColumnsAndLeavesNothingFoundUnselected) {
  FindFixture f;
  EXPECT_EQ(f.Find(2, 3, "ali"), QPoint(3, 1));  // the hidden column 1 of row 4 is never a match
  EXPECT_EQ(f.Find(2, 1, "zzz"), QPoint(-1, -1));
  EXPECT_EQ(f.Find(2, 1, ""), QPoint(-1, -1));
}

TEST(Reports, FindAfterAnEditStartsAtTheCurrentCell) {
  FindFixture f;
  EXPECT_EQ(f.Find(2, 2, "al", true), QPoint(2, 2));
  EXPECT_EQ(f.Find(2, 2, "al", false), QPoint(3, 1));
}

}  // namespace
