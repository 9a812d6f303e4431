// The grid widget: painting only what is visible, the in-place editor, keys, row dragging and a
// rendered picture of both reading directions (written to the test output folder for review).
#include "controls/wubGrid.h"

#include "controls/GridMarkup.h"
#include "foundation/uLanguageFont.h"
#include "foundation/uLocal.h"
#include "foundation/u_Localize.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using Tr::_;

namespace {

std::unique_ptr<TWubGrid> MakeGrid(int rows, int cols) {
  auto grid = std::make_unique<TWubGrid>();
  grid->resize(400, 200);
  grid->SetColCount(cols);
  grid->SetRowCount(rows);
  for (int r = 1; r < qMin(rows, 50); ++r)
    for (int c = 1; c < cols; ++c) grid->SetCells(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
  return grid;
}

QPoint Center(const TWubGrid& grid, int col, int row) { return grid.CellRect(col, row).center(); }

TEST(TWubGrid, PaintsOnlyVisibleCellsOfAHugeGrid) {
  auto grid = MakeGrid(100000, 4);
  int draws = 0;
  int maxRow = 0;
  grid->OnDrawCell = [&](QPainter&, int, int row, const QRect&) {
    ++draws;
    maxRow = qMax(maxRow, row);
  };
  grid->show();
  grid->grab();
  EXPECT_GT(draws, 0);
  EXPECT_LT(draws, 4 * 20);
  EXPECT_LT(maxRow, 20);
  // Scrolled to the end, the last row is drawn and still only a page of rows.
  draws = 0;
  grid->SetTopRow(99999);  // as far as the scroll bar goes
  grid->grab();
  EXPECT_LT(draws, 4 * 20);
  EXPECT_EQ(maxRow, 99999);
}

TEST(TWubGrid, AutoRowHeightGrowsRowsForVisibleColumnsOnly) {
  auto grid = MakeGrid(4, 3);
  grid->SetColWidths(1, -1);  // a hidden key column holding a long text
  grid->SetColWidths(2, 60);
  const QString longText = QStringLiteral("a long text that wraps over several lines in a narrow column");
  grid->SetCells(1, 1, longText);
  grid->SetCells(2, 2, longText);
  grid->Model().AutoRowHeight = true;
  grid->show();
  grid->grab();
  EXPECT_EQ(grid->Model().RowHeights(1), grid->Model().RowHeights(3));
  EXPECT_GT(grid->Model().RowHeights(2), grid->Model().RowHeights(3));
}

// The default row is as high as one line of each text: the row still leaves the text its insets,
// 2 pixels above and 1 below, for Arabic names alone and beside Latin words.
TEST(TWubGrid, AutoRowHeightFitsOneLineOfArabicText) {
  for (const QString& text : {QStringLiteral("رقية حسين محمد"), QStringLiteral("رقية حسين محمد  - Family Name"),
                              QStringLiteral("Breastfeeding Siblings")}) {
    auto grid = MakeGrid(3, 2);
    grid->SetColWidths(1, 360);
    grid->SetCells(1, 1, text);
    QFont bold = grid->font();
    bold.setBold(true);
    const QRect wide(0, 0, 360, 100);
    const int line = qMax(QFontMetrics(grid->font()).boundingRect(wide, Qt::TextWordWrap, text).height(),
                          QFontMetrics(bold).boundingRect(wide, Qt::TextWordWrap, text).height());
    grid->SetDefaultRowHeight(line);
    grid->SetAutoRowHeight(true);
    EXPECT_GE(grid->RowHeights(1) - 3, line) << text.toStdString();
  }
}

// A grid made in Arabic whose form fixes its rows at 17 pixels, then the language switched, and one
// made in the language: each data row holds a line of the font its cells are drawn with, the name
// with its lower part whole.
TEST(TWubGrid, DataRowsHoldALineOfTheFontInEveryLanguageAlsoAfterASwitch) {
  const QString name = u"عائشة  - Family Name"_qs;
  ASSERT_TRUE(LoadLanguage(BuiltinLanguageResource(u"arabic.local"_qs)));
  auto switched = MakeGrid(3, 2);
  // Urdu's taller letters, then Arabic again: the header row also gives the height back.
  for (const char* file : {"arabic.local", "english.local", "persian.local", "urdu.local", "arabic.local"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(LoadLanguage(BuiltinLanguageResource(QString::fromLatin1(file))));
    QApplication::processEvents();  // the application font reaches the widgets
    auto made = MakeGrid(3, 2);
    for (TWubGrid* grid : {switched.get(), made.get()}) {
      grid->SetDefaultRowHeight(17);
      grid->SetCells(1, 1, name);
      grid->SetCells(1, 0, _(u"Name"_qs));
      grid->grab();  // the headers are fitted as they are drawn
      const QFontMetrics metrics(grid->font());
      EXPECT_EQ(grid->font().families(), QApplication::font().families());
      const int line = qMax(metrics.height(), metrics.boundingRect(name).height());
      // The text is drawn 2 pixels below the row's top and keeps 1 above its bottom.
      EXPECT_GE(grid->RowHeights(1) - 3, line);
      EXPECT_GE(grid->CellRect(1, 2).height() - 3, line);
      EXPECT_EQ(grid->CellRect(1, 2).top(), grid->CellRect(1, 1).bottom() + 2);  // rows laid out as drawn
    }
    EXPECT_EQ(switched->RowHeights(0), made->RowHeights(0));
  }
  Local.Clear();
  ApplyLanguageFont();
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  QApplication::processEvents();
}

TEST(TWubGrid, EditorStaysOpenOnFocusLossAndCommitsOnEnter) {
  QWidget form;
  auto* grid = new TWubGrid(&form);
  auto* other = new QLineEdit(&form);
  other->move(0, 250);
  grid->resize(400, 200);
  grid->Model().AllowEdit = true;
  grid->SetCells(1, 1, u"old"_qs);
  int afterEdits = 0;
  grid->AfterEdit = [&](TGridEditor*, int col, int row, const QString& value) {
    ++afterEdits;
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(value, u"old!"_qs);
  };
  form.show();
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_F2);
  TGridEditor* editor = grid->Editor();
  ASSERT_TRUE(editor->isVisible());
  QTest::keyClicks(editor, u"!"_qs);
  other->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(grid->Cells(1, 1), u"old"_qs);
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(grid->Cells(1, 1), u"old!"_qs);
  EXPECT_EQ(afterEdits, 1);
}

TEST(TWubGrid, EscAndUnchangedEnterRaiseNoAfterEdit) {
  auto grid = MakeGrid(5, 3);
  grid->Model().AllowEdit = true;
  int afterEdits = 0;
  grid->AfterEdit = [&](TGridEditor*, int, int, const QString&) { ++afterEdits; };
  grid->show();
  grid->Editor()->ShowEditor(2, 2, u"x"_qs, false);
  QTest::keyClick(grid->Editor(), Qt::Key_Escape);
  EXPECT_FALSE(grid->Editor()->isVisible());
  EXPECT_EQ(grid->Cells(2, 2), u"r2c2"_qs);
  grid->Editor()->ShowEditor(2, 2, QString(), false);
  QTest::keyClick(grid->Editor(), Qt::Key_Return);
  EXPECT_EQ(afterEdits, 0);
  // Alt+Enter adds a line break and keeps the editor open.
  grid->Editor()->ShowEditor(2, 2, QString(), false);
  QTest::keyClick(grid->Editor(), Qt::Key_Return, Qt::AltModifier);
  EXPECT_TRUE(grid->Editor()->isVisible());
  EXPECT_TRUE(grid->Editor()->toPlainText().contains(u'\n'));
}

TEST(TWubGrid, DraggingARowMovesItsDataAndKey) {
  auto grid = MakeGrid(6, 3);
  grid->SetRowKey(2, 22);
  QSignalSpy moved(grid.get(), &TWubGrid::RowMoved);
  grid->show();
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, Center(*grid, 0, 2));
  QTest::mouseMove(grid->viewport(), Center(*grid, 0, 4));
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, Center(*grid, 0, 4));
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved.at(0).at(0).toInt(), 2);
  EXPECT_EQ(moved.at(0).at(1).toInt(), 4);
  EXPECT_EQ(grid->Cells(1, 4), u"r2c1"_qs);
  EXPECT_EQ(grid->RowKey(4), 22);
  EXPECT_EQ(grid->Cells(1, 2), u"r3c1"_qs);
}

TEST(TWubGrid, MouseAndKeysMoveTheCurrentCellMirroredInRightToLeft) {
  auto grid = MakeGrid(6, 4);
  grid->show();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Center(*grid, 2, 3));
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 3);
  grid->SetRightToLeft(true);
  EXPECT_GT(grid->CellRect(1, 1).x(), grid->CellRect(2, 1).x());
  QTest::keyClick(grid.get(), Qt::Key_Left);  // left goes toward the end in right-to-left
  EXPECT_EQ(grid->Col(), 3);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Center(*grid, 1, 2));
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 2);
}

TEST(TWubGrid, DirectionChordTogglesOncePerChord) {
  auto grid = MakeGrid(4, 3);
  grid->show();
  // Shift pressed while Ctrl and Alt are held: the event's own key is added to its modifiers.
  auto press = [&](bool repeat) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::AltModifier, QString(), repeat);
    QApplication::sendEvent(grid.get(), &event);
  };
  press(false);
  EXPECT_TRUE(grid->RightToLeft());
  press(true);
  press(true);
  EXPECT_TRUE(grid->RightToLeft());
  EXPECT_EQ(grid->layoutDirection(), Qt::RightToLeft);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  QApplication::sendEvent(grid.get(), &release);
  press(false);
  EXPECT_FALSE(grid->RightToLeft());
}

TEST(TWubGrid, CopyKeyPutsTheSelectionOnTheClipboard) {
  auto grid = MakeGrid(4, 3);
  grid->show();
  grid->SetSelection({1, 2, 2, 2});
  QTest::keyClick(grid.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"r2c1\tr2c2"_qs);
}

TEST(TWubGrid, PastedPictureShowsOverTheCurrentCellUntilTheNextRepaint) {
  auto grid = MakeGrid(4, 3);
  grid->Model().AllowPaste = true;
  grid->show();
  grid->Model().SetCurrentCell(2, 2);
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(red);
  grid->PasteFromClipboard();
  const QPoint center = grid->viewport()->mapTo(grid.get(), Center(*grid, 2, 2));
  EXPECT_EQ(grid->grab().toImage().pixelColor(center), QColor(Qt::red));
  EXPECT_NE(grid->grab().toImage().pixelColor(center), QColor(Qt::red));
  EXPECT_EQ(grid->Cells(2, 2), u"r2c2"_qs);  // nothing stored
}

TEST(TWubGrid, HeaderClickOnTheSortMarkSorts) {
  auto grid = MakeGrid(4, 3);
  grid->Model().AllowSorting = true;
  grid->SetCells(1, 1, u"b"_qs);
  grid->SetCells(1, 2, u"c"_qs);
  grid->SetCells(1, 3, u"a"_qs);
  grid->show();
  const QRect header = grid->CellRect(1, 0);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(header.left() + 5, header.center().y()));
  EXPECT_EQ(grid->Cells(1, 1), u"b"_qs);  // away from the mark: nothing
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(header.right() - 6, header.center().y()));
  EXPECT_EQ(grid->Cells(1, 1), u"a"_qs);
  EXPECT_EQ(grid->Model().LastSortedCol, 1);
}

TEST(TWubGrid, HeadersTakeTheWidthAndHeightTheirCaptionsNeed) {
  const struct {
    const char* Caption;
    int Width;
  } cases[] = {{"اسم العائلة القديم", 100}, {"Great grandfather", 100}, {"Husband Order", 60},
               {"Last modified", 90}, {"Notes", 30}, {"Name", 300}};
  for (const bool rightToLeft : {false, true}) {
    TWubGrid grid;
    grid.resize(900, 200);
    grid.SetColCount(int(std::size(cases)) + 1);
    grid.SetRowCount(3);
    grid.SetRightToLeft(rightToLeft);
    QStringList captions = {QString()};
    for (const auto& c : cases) captions << QString::fromUtf8(c.Caption);
    grid.SetColumnCaptions(captions);
    for (int col = 1; col <= int(std::size(cases)); ++col) grid.SetColWidths(col, cases[col - 1].Width);
    grid.show();
    grid.grab();
    const QFontMetrics metrics(grid.ColHeaderFont);
    for (int col = 1; col <= int(std::size(cases)); ++col) {
      const QString& caption = captions[col];
      const int textWidth = grid.ColWidths(col) - 18;  // the sort mark and the margins
      for (const QString& word : caption.split(u' '))
        EXPECT_LE(metrics.horizontalAdvance(word), textWidth) << caption.toStdString() << " " << rightToLeft;
      const QRect wrapped = metrics.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, caption);
      EXPECT_LE(wrapped.height() + 2, grid.RowHeights(0)) << caption.toStdString() << " " << rightToLeft;
    }
    EXPECT_EQ(grid.ColWidths(6), 300);  // nothing shrinks
  }
}

TEST(TWubGrid, AnEmptyListShowsItsHeaderAloneOrAnUnnumberedBlankRow) {
  const struct {
    const char* Case;
    bool Editable;
    bool Kept;
    const char* Text;
    int Key;
    bool RowShown;
    bool Numbered;
    bool Marked;  // the focus bar of the current cell
  } cases[] = {{"empty list", false, false, "", 0, false, false, false},
               {"editable empty row", true, false, "", 0, true, false, true},
               {"kept empty row", false, true, "", 0, true, false, false},
               {"one row with text", false, false, "Ali", 0, true, true, true},
               {"one row with a key", false, false, "", 7, true, true, true}};
  for (const auto& c : cases) {
    TWubGrid grid;
    grid.resize(300, 150);
    grid.SetColCount(3);
    grid.SetRowCount(2);
    grid.SetAutoRowNumber(true);
    grid.SetColumnCaptions({QString(), u"Name"_qs, u"Notes"_qs});
    grid.Model().AllowEdit = c.Editable;
    grid.Model().Readonly = !c.Editable;
    grid.Model().KeepBlankRow = c.Kept;
    grid.SetCells(2, 1, QString::fromUtf8(c.Text));
    grid.SetRowKey(1, c.Key);
    grid.show();
    const QImage picture = grid.viewport()->grab().toImage();
    const QColor window = grid.palette().color(QPalette::Window);
    const auto blank = [&](const QRect& rect) {
      for (int y = rect.top() + 2; y < rect.bottom() - 1; ++y)
        for (int x = rect.left() + 2; x < rect.right() - 1; ++x)
          if (picture.pixelColor(x, y) != window) return false;
      return true;
    };
    // The row number (black text inside the cell's shaded edges): a blank row that keeps an empty
    // list's header in place is not numbered.
    const auto inked = [&](const QRect& rect) {
      for (int y = rect.top() + 3; y < rect.bottom() - 2; ++y)
        for (int x = rect.left() + 3; x < rect.right() - 2; ++x)
          if (picture.pixelColor(x, y).lightness() < 80) return true;
      return false;
    };
    EXPECT_EQ(inked(grid.CellRect(0, 1)), c.Numbered) << c.Case;
    EXPECT_EQ(!blank(grid.CellRect(1, 1)), c.RowShown) << c.Case;
    EXPECT_FALSE(blank(grid.CellRect(1, 0))) << c.Case;  // the header
    // The kept blank row of an empty list is no entry: it carries no current-row mark.
    const QRect current = grid.CellRect(1, 1);
    EXPECT_EQ(picture.pixelColor(current.left(), current.center().y()) == DarkenShade(grid.SelectColor, 60), c.Marked)
        << c.Case;
  }
}

// A grid narrower than its three 120-pixel columns, in a window of the given direction.
struct TWideGrid {
  explicit TWideGrid(bool rightToLeft, bool windowRightToLeft) {
    window.setLayoutDirection(windowRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    window.resize(300, 150);
    grid = new TWubGrid(&window);
    grid->resize(300, 150);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    grid->SetRowHeaderWidth(30);
    grid->SetColumnWidths({30, 120, 120, 120});
    for (int r = 1; r < 6; ++r)
      for (int c = 1; c < 4; ++c) grid->SetCells(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    grid->SetRightToLeft(rightToLeft);
    window.show();
  }
  QScrollBar* Bar() const { return grid->horizontalScrollBar(); }
  QWidget window;
  TWubGrid* grid;
};

// Sideways the grid scrolls by pixels: at every position each pixel between the row numbers and
// the far edge shows a cell, the column cut by the row numbers included, and a press there finds it.
TEST(TWubGrid, ScrollsSidewaysByPixelsWithoutGaps) {
  for (const bool rightToLeft : {false, true}) {
    TWideGrid wide(rightToLeft, rightToLeft);
    TWubGrid& grid = *wide.grid;
    const int maximum = wide.Bar()->maximum();
    ASSERT_GT(maximum, 60) << rightToLeft;
    for (const int value : {0, 50, maximum}) {
      SCOPED_TRACE(std::to_string(value) + (rightToLeft ? " right to left" : " left to right"));
      wide.Bar()->setValue(value);
      const QImage picture = grid.viewport()->grab().toImage();
      const int width = picture.width();
      const int y = grid.CellRect(1, 3).bottom() - 1;  // below the text, whose edges may take any shade
      const QColor window = grid.palette().color(QPalette::Window);
      int blank = 0;
      for (int x = 31; x < width - 1; ++x) {
        const int px = rightToLeft ? width - 1 - x : x;
        if (picture.pixelColor(px, y) == window) ++blank;
      }
      EXPECT_EQ(blank, 0);
      // Just past the row numbers: the first column while any of it shows, then the second.
      const int besideNumbers = rightToLeft ? width - 1 - 33 : 33;
      EXPECT_EQ(grid.CellAt({besideNumbers, y}).x(), value + 2 < 120 ? 1 : 2);
    }
  }
}

// The thumb starts on the side where the grid draws its first column, whatever the direction of
// its window, and goes to the other side as the view moves to the later columns.
TEST(TWubGrid, ScrollThumbStartsOnTheSideOfTheFirstColumn) {
  const auto thumb = [](const QScrollBar* bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  };
  for (const bool rightToLeft : {false, true})
    for (const bool windowRightToLeft : {false, true}) {
      SCOPED_TRACE(std::string(rightToLeft ? "right-to-left grid" : "left-to-right grid") +
                   (windowRightToLeft ? " in a right-to-left window" : " in a left-to-right window"));
      TWideGrid wide(rightToLeft, windowRightToLeft);
      QScrollBar* bar = wide.Bar();
      ASSERT_GT(bar->maximum(), 0);
      const int middle = bar->width() / 2;
      const bool firstOnTheRight = wide.grid->CellRect(1, 1).center().x() > wide.grid->viewport()->width() / 2;
      EXPECT_EQ(firstOnTheRight, rightToLeft);
      bar->setValue(0);
      EXPECT_EQ(thumb(bar).center().x() > middle, firstOnTheRight);
      bar->setValue(bar->maximum());
      EXPECT_EQ(thumb(bar).center().x() > middle, !firstOnTheRight);
    }
}

// The picture used for review: header, row numbers, alternating rows, a selection, a sorted column
// and mark-up cells, in both reading directions.
QImage RenderSample(bool rightToLeft) {
  TWubGrid grid;
  grid.resize(520, 200);
  grid.SetColCount(4);
  grid.SetRowCount(7);
  grid.Model().AllowSorting = true;
  grid.SetAutoRowNumber(true);
  grid.AlternatingBackColor = QColor(0xEE, 0xF4, 0xFF);
  grid.SetColumnWidths({35, 150, 150, 150});
  grid.SetColumnCaptions({u""_qs, u"الاسم"_qs, u"Place & Town"_qs, u"<b>Year"_qs});
  const QStringList names = {u"محمد بن عبد الله"_qs, u"<b>فاطمة الزهراء"_qs, u"<f_color clRed>Ali & Sons"_qs,
                             u"<center>centred"_qs, u"<right>right"_qs, u"<b><f_color $008000>Total"_qs};
  for (int r = 1; r < 7; ++r) {
    grid.SetCells(1, r, names[r - 1]);
    grid.SetCells(2, r, r % 2 ? u"مكة المكرمة"_qs : u"Cairo"_qs);
    grid.SetCells(3, r, QString::number(1900 + r * 7));
  }
  grid.SetCells(2, 6, u"<fr_color clBlue>framed"_qs);
  grid.Model().SortByHeaderClick(3);
  grid.SetCurrentCell(2, 2);
  grid.SetSelection({1, 3, 2, 4});
  grid.SetRightToLeft(rightToLeft);
  grid.show();
  return grid.grab().toImage();
}

TEST(TWubGrid, RendersBothDirectionsForReview) {
  const QString folder = QStringLiteral(VEROQ_TEST_OUTPUT_DIR);
  QDir().mkpath(folder);
  const QImage ltr = RenderSample(false);
  const QImage rtl = RenderSample(true);
  ASSERT_FALSE(ltr.isNull());
  EXPECT_TRUE(ltr.save(folder + u"/wubGrid_ltr.png"_qs));
  EXPECT_TRUE(rtl.save(folder + u"/wubGrid_rtl.png"_qs));
}

}  // namespace
