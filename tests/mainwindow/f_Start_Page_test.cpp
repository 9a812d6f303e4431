// Tests of the start page: the list as shown (placeholders, missing files, the empty list), opening
// a tree by key and by the name link, removing an entry, and the link geometry in both directions.

#include "mainwindow/f_Start_Page.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QTest>

#include "controls/wubGrid.h"
#include "database/uFamilyGlobal.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/uRecentTrees.h"
#include "tests/support/TestSupport.h"

namespace {

using TestSupport::WriteFile;

class StartPageTest : public testing::Test {
 protected:
  // Writes one tree file and a two-entry list file: the first entry points at that file, while the
  // second points at gone.vrq, which is never written, so it is listed but missing. Fields are
  // tab-separated, lines end in CR LF, and the names carry extra spaces.
  void SetUp() override {
    FTree = WriteFile("trees/smith.vrq", "x");
    FFile = WriteFile("user/trees.dat", ("  Smith  \tAli\t" + FTree + "\t\r\n" +
                                         "  Gone  \tOmar\t" + TestSupport::HomeFolder() + "/gone.vrq\t\r\n")
                                            .toUtf8());
    FTrees = std::make_unique<TRecentTrees>(FFile);
    FPage = std::make_unique<Tfrm_Start_Page>(*FTrees);
    // Opening is recorded rather than performed, so tests can check which path, if any, the page
    // asked to open.
    FPage->OnOpenTreeFile = [this](const QString& file) { FOpened.append(file); };
    // A fixed size keeps the column widths, and with them the pixel offsets used by OnName, the
    // same on every run.
    FPage->resize(520, 420);
  }
  TWubGrid& Grid() { return *FPage->g; }
  // A viewport point on the first tree's name, `fromReadingEdge` pixels from its reading-side edge.
  QPoint OnName(int fromReadingEdge) {
    const QRect cell = Grid().CellRect(Tfrm_Start_Page::colName, 1);
    // In right-to-left layout the reading side is the cell's right edge, so the offset is measured
    // leftward from there.
    const int x = Grid().RightToLeft() ? cell.right() - fromReadingEdge : cell.left() + fromReadingEdge;
    // Six pixels below the cell's top keeps the point inside the first data row rather than on its
    // border.
    return {x, cell.top() + 6};
  }

  QString FTree, FFile;
  std::unique_ptr<TRecentTrees> FTrees;
  std::unique_ptr<Tfrm_Start_Page> FPage;
  QStringList FOpened;
};

// Row 0 is the header, so two entries give three rows; only the second entry's file is absent, so
// only row 2 carries the missing flag "1".
TEST_F(StartPageTest, ShowsTheListWithMissingFilesFlagged) {
  FPage->Prepare();
  ASSERT_EQ(Grid().RowCount(), 3);
  EXPECT_EQ(Grid().Cells(Tfrm_Start_Page::colName, 1), "  Smith  ");
  EXPECT_EQ(Grid().Cells(Tfrm_Start_Page::colMissing, 1), "");
  EXPECT_EQ(Grid().Cells(Tfrm_Start_Page::colMissing, 2), "1");
  EXPECT_EQ(Grid().ColWidths(Tfrm_Start_Page::colFile), -1);
  EXPECT_EQ(Grid().Cells(Tfrm_Start_Page::colName, 0), "Tree");
  // The path box shows the first row's file, wrapped by IsolateLeftToRight.
  EXPECT_EQ(FPage->txt_Path->text(), IsolateLeftToRight(FTree));
}

// A tree made or opened for the first time in this run shows its last-modified day at once, in the
// language's date form, as the trees listed before do.
TEST_F(StartPageTest, ATreeNewToTheListShowsItsLastModifiedDay) {
  // English is loaded so that dates take its dd-MM-yyyy form, as in the expected "16-12-2026".
  TestSupport::TBuiltinLanguage english("english.local");
  TTreeProperty prop;
  prop.tree_name = "New";
  prop.owner_name = "Sara";
  prop.path = WriteFile("trees/new.vrq", "x");
  prop.last_modified = DateTimeFromQDate(QDate(2026, 12, 16));
  // Each tree added goes above the earlier ones: "Fresh", added last, appears in row 1 and "New"
  // in row 2.
  FTrees->AddRecentTree(prop);
  // A tree just made, whose persons carry no change yet: the day of its file.
  TTreeProperty fresh = prop;
  fresh.tree_name = "Fresh";
  fresh.path = WriteFile("trees/fresh.vrq", "x");
  // Zero means no change date is known, so the page falls back to the file's own day, which is
  // today because the file was just written.
  fresh.last_modified = 0;
  FTrees->AddRecentTree(fresh);
  FPage->Prepare();
  EXPECT_EQ(Grid().Cells(Tfrm_Start_Page::colName, 1), "  Fresh  ");
  EXPECT_EQ(Grid().Cells(Tfrm_Start_Page::colModified, 1), QDate::currentDate().toString("dd-MM-yyyy"));
  EXPECT_EQ(Grid().Cells(Tfrm_Start_Page::colName, 2), "  New  ");
  EXPECT_EQ(Grid().Cells(Tfrm_Start_Page::colModified, 2), "16-12-2026");
}

// This list file is never written, so the list starts empty.
TEST_F(StartPageTest, EmptyListShowsOneEmptyRowWithoutPlaceholders) {
  TRecentTrees empty(TestSupport::HomeFolder() + "/none/trees.dat");
  Tfrm_Start_Page page(empty);
  page.Prepare();
  // The header plus one blank row. That row is flagged missing, yet opening or removing it must
  // raise no message box.
  ASSERT_EQ(page.g->RowCount(), 2);
  for (int col = 1; col < 5; ++col) EXPECT_EQ(page.g->Cells(col, 1), "") << col;
  EXPECT_EQ(page.g->Cells(Tfrm_Start_Page::colMissing, 1), "1");
  TestSupport::TMsgBoxRecorder boxes;
  page.OpenSelectedTree();
  page.RemoveFromList();
  EXPECT_TRUE(boxes.Texts.isEmpty());
}

// Row 1 (Smith) is current by default, so Return opens its file and accepts the dialog, leaving
// the page marked busy.
TEST_F(StartPageTest, EnterOpensTheSelectedTreeAndClosesThePage) {
  FPage->show();
  QTest::keyClick(&Grid(), Qt::Key_Return);
  EXPECT_EQ(FOpened, QStringList{FTree});
  EXPECT_EQ(FPage->result(), QDialog::Accepted);
  EXPECT_TRUE(FPage->Busy());
}

TEST_F(StartPageTest, MissingTreeFileIsReported) {
  TestSupport::TMsgBoxRecorder boxes;
  FPage->Prepare();
  // Row 2 is the entry whose file was never written.
  Grid().SetCurrentCell(Tfrm_Start_Page::colName, 2);
  FPage->OpenSelectedTree();
  EXPECT_EQ(boxes.Texts, QStringList{"File not found."});
  EXPECT_TRUE(FOpened.isEmpty());
}

// Cancelling the confirmation keeps the row. Confirming removes it and rewrites the list file, so
// a fresh TRecentTrees read from the same file sees only Smith.
TEST_F(StartPageTest, DeleteAsksThenRemovesTheEntryFromTheFile) {
  FPage->show();
  Grid().SetCurrentCell(Tfrm_Start_Page::colName, 2);
  {
    TestSupport::TMsgBoxRecorder cancel(IDCANCEL);
    QTest::keyClick(&Grid(), Qt::Key_Delete);
    ASSERT_EQ(cancel.Texts.size(), 1);
    // The confirmation text names the entry in double quotes.
    EXPECT_TRUE(cancel.Texts[0].contains("\"Gone\"")) << cancel.Texts[0].toStdString();
  }
  EXPECT_EQ(Grid().RowCount(), 3);
  TestSupport::TMsgBoxRecorder ok(IDOK);
  QTest::keyClick(&Grid(), Qt::Key_Delete);
  EXPECT_EQ(Grid().RowCount(), 2);
  FPage->reject();
  TRecentTrees again(FFile);
  ASSERT_EQ(again.Items().size(), 1);
  EXPECT_EQ(again.Items()[0].TreeName, "Smith");
  EXPECT_TRUE(QFile::exists(TestSupport::HomeFolder() + "/user/trees.dat"));
}

// Runs in both layout directions. Points 2 and 28 pixels from the name's reading-side edge are on
// the link; points 60 and 150 pixels in are not, and neither is the creator cell.
TEST_F(StartPageTest, OnlyTheReadingEndOfTheNameIsALink) {
  for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
    FPage->setLayoutDirection(direction);
    FPage->show();
    FPage->Prepare();
    EXPECT_EQ(Grid().RightToLeft(), direction == Qt::RightToLeft);
    EXPECT_TRUE(FPage->IsOnNameLink(OnName(2)));
    EXPECT_TRUE(FPage->IsOnNameLink(OnName(28)));
    EXPECT_FALSE(FPage->IsOnNameLink(OnName(60)));
    EXPECT_FALSE(FPage->IsOnNameLink(OnName(150)));
    const QRect creator = Grid().CellRect(Tfrm_Start_Page::colCreator, 1);
    EXPECT_FALSE(FPage->IsOnNameLink(creator.center()));
  }
}

// The bold tree name is drawn whole inside its row, in Latin, Arabic and Urdu letters, marks above
// (hamza, madda) included: drawn where nothing clips it, none of its ink leaves the cell, which
// the grid would cut.
TEST_F(StartPageTest, TheTreeNameIsDrawnWholeInItsRow) {
  // Three names, in Latin, Arabic and Urdu script, all pointing at the same existing tree file.
  const QString file = WriteFile("user/names.dat", (u"Smith Family\tAli\t"_qs + FTree + u"\t\r\n"_qs +
                                                    u"أسرة آل إبراهيم\tAli\t"_qs + FTree + u"\t\r\n"_qs +
                                                    u"خلاصہ ٹڈڑ خاندان\tAli\t"_qs + FTree + u"\t\r\n"_qs)
                                                       .toUtf8());
  for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
    TRecentTrees trees(file);
    Tfrm_Start_Page page(trees);
    page.setLayoutDirection(direction);
    page.resize(520, 420);
    page.show();
    page.Prepare();
    TWubGrid& grid = *page.g;
    ASSERT_EQ(grid.RowCount(), 4);
    for (int row = 1; row < grid.RowCount(); ++row) {
      const QRect cell = grid.CellRect(Tfrm_Start_Page::colName, row);
      // The image is 40 pixels larger than the cell, leaving a 20-pixel white margin on each side.
      // The cell is drawn into the centre rectangle, so any non-white pixel outside it is ink that
      // would be clipped in the grid.
      QImage drawn(cell.width() + 40, cell.height() + 40, QImage::Format_RGB32);
      drawn.fill(Qt::white);
      const QRect inside(20, 20, cell.width(), cell.height());
      {
        QPainter canvas(&drawn);
        grid.OnDrawCell(canvas, Tfrm_Start_Page::colName, row, inside);
      }
      int outside = 0;
      for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
          if (!inside.contains(x, y) && drawn.pixel(x, y) != qRgb(255, 255, 255)) ++outside;
      EXPECT_EQ(outside, 0) << grid.Cells(Tfrm_Start_Page::colName, row).toStdString() << " " << int(direction);
    }
  }
}

TEST_F(StartPageTest, ClickOnTheLongNamesFarPartDoesNotOpen) {
  FPage->show();
  // A click 150 pixels into the name falls outside the link and opens nothing; a click 10 pixels
  // in opens Smith's file.
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, OnName(150));
  EXPECT_TRUE(FOpened.isEmpty());
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, OnName(10));
  EXPECT_EQ(FOpened, QStringList{FTree});
}

TEST_F(StartPageTest, OpenLinkClosesThePageOnlyWhenATreeWasOpened) {
  FPage->show();
  bool opens = false;
  // The callback's return value says whether a tree was opened. The page must stay visible while
  // it returns false and close once it returns true.
  FPage->OnChooseAndOpenTree = [&opens] { return opens; };
  QTest::mouseClick(FPage->btOpenFile, Qt::LeftButton);
  EXPECT_TRUE(FPage->isVisible());
  opens = true;
  QTest::mouseClick(FPage->btOpenFile, Qt::LeftButton);
  EXPECT_FALSE(FPage->isVisible());
}

}  // namespace
