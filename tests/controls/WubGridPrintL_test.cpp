// The grid printing component: the parts' height rules, the kit's texts and their overrides, the
// column placement, both paginations with an injected text measurer, the print fonts and lines,
// and whole documents printed to PDF at 600 and 75 dpi whose pages hold every row exactly once.
#include "controls/WubGridPrintL.h"

#include "controls/PrinterPort.h"
#include "controls/wubGrid.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "tests/controls/FakePrinterPort.h"
#include "tests/support/TestSupport.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A grid of `rows` data rows in two 100-pixel columns; column 1 holds "line" repeated as asked.
struct TGridFixture {
  explicit TGridFixture(const QList<int>& linesPerRow) {
    grid.SetColCount(3);
    grid.SetRowCount(int(linesPerRow.size()) + 1);
    grid.SetColumnWidths({20, 100, 100});
    grid.SetColumnCaptions({QString(), u"Name"_qs, u"Notes"_qs});
    for (int row = 1; row <= linesPerRow.size(); ++row) {
      QStringList lines;
      for (int k = 0; k < linesPerRow[row - 1]; ++k) lines << u"line"_qs;
      grid.SetCells(1, row, lines.join(u'\n'));
    }
    print.SetGrid(&grid);
    print.SetTextMeasurer(std::make_shared<TLineMeasurer>());
    print.Margins = {0, 0, 0, 0};
    print.Header.SetHeight(0);
    print.Footer.SetHeight(0);
  }
  // A page whose data rows get exactly 100 pixels: the header row (10 + 2) starts after three band
  // spacings and is followed by the 10-pixel gap; the data end two band spacings above the foot.
  void Paginate(double pageHeight = 15 + 12 + 10 + 100 + 10) { print.BuildPages(QSizeF(400, pageHeight)); }
  QList<TRowsRange> Pages() const {
    QList<TRowsRange> pages;
    for (int page = 1; page <= print.PageCount(); ++page) pages.append(print.PageRows(page));
    return pages;
  }

  TWubGrid grid;
  TWubGridPrintL print;
};

QList<int> Repeat(int value, int count) { return QList<int>(count, value); }

}  // namespace

// ---- Parts and texts ----

TEST(WubGridPrintLParts, HeightRulesOfTheParts) {
  QFont eightPoint(u"Liberation Sans"_qs);
  eightPoint.setPointSize(8);
  ASSERT_EQ(FontHeight(eightPoint), 11);
  QFont big = eightPoint;
  big.setPointSize(24);  // 32 pixels

  TTitle title;
  title.SetFont(eightPoint);
  EXPECT_EQ(title.Height(), 0);  // no caption yet
  title.SetCaption(u"Report"_qs);
  EXPECT_EQ(title.Height(), 18);
  title.SetFont(big);
  EXPECT_EQ(title.Height(), 34);
  title.SetHeight(5);
  EXPECT_EQ(title.Height(), 5);  // stored as given

  TBand band;
  EXPECT_EQ(band.Height(), 13);
  band.SetFont(big);
  EXPECT_EQ(band.Height(), 34);
  band.SetFont(eightPoint);
  EXPECT_EQ(band.Height(), 13);  // also when smaller
  band.SetHeight(2);
  band.SetCaption(QString());
  EXPECT_EQ(band.Height(), 2);
  band.SetCaption(u"Header"_qs);
  EXPECT_EQ(band.Height(), 13);

  TText text;
  text.SetFont(big);
  EXPECT_EQ(text.Height(), 0);
  text.SetText({QString(), QString()});
  EXPECT_EQ(text.Height(), 0);  // no non-empty text
  text.SetText({u"Upper"_qs});
  EXPECT_EQ(text.Height(), 34);
}

TEST(WubGridPrintLParts, DefaultsAndPageLimits) {
  TWubGridPrintL print;
  EXPECT_EQ(print.Caption, u"Preview"_qs);
  EXPECT_EQ(print.Margins.Top, 75);
  EXPECT_EQ(print.Margins.Left, 75);
  EXPECT_EQ(print.PageStart(), 1);
  EXPECT_EQ(print.PageEnd(), 0);
  EXPECT_EQ(print.Header.Height(), 13);
  EXPECT_EQ(print.Title.Height(), 0);
  EXPECT_TRUE(print.Options.testFlag(goAdjustRowHeight));
  EXPECT_TRUE(print.LanguageText().isEmpty());
  print.SetPageStart(0);
  print.SetPageEnd(-3);
  EXPECT_EQ(print.PageStart(), 1);
  EXPECT_EQ(print.PageEnd(), 1);
  print.SetPageEnd(4);
  EXPECT_EQ(print.PageEnd(), 4);
}

// The caption and the dates and times of the bands follow the loaded language, not the machine's
// locale: its month names and digits, no weekday and no time zone.
TEST(WubGridPrintLTexts, CaptionDatesAndTimesFollowTheLoadedLanguage) {
  const QDate date(2026, 12, 15);
  const QTime time(8, 10, 48);
  const struct {
    const char* File;
    QLocale::Language Language;
    const char* Caption;
  } cases[] = {{"arabic.local", QLocale::Arabic, "معاينة"},
               {"persian.local", QLocale::Persian, "پیش‌نمایش"},
               {"english.local", QLocale::English, "Preview"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const TestSupport::TBuiltinLanguage language(QString::fromLatin1(c.File));
    const QLocale locale(c.Language);
    EXPECT_EQ(TWubGridPrintL().KitTexts()[std::size_t(TKitText::Preview)], QString::fromUtf8(c.Caption));
    const QString dateText = BandDateText(date);
    EXPECT_TRUE(dateText.contains(locale.monthName(12))) << dateText.toStdString();
    EXPECT_TRUE(dateText.contains(locale.toString(15))) << dateText.toStdString();
    const QString year = locale.toString(2026).remove(locale.groupSeparator());
    EXPECT_TRUE(dateText.contains(year)) << dateText.toStdString();
    EXPECT_FALSE(dateText.contains(locale.dayName(date.dayOfWeek()))) << dateText.toStdString();
    const QString timeText = BandTimeText(time);
    EXPECT_TRUE(timeText.contains(locale.toString(time, u"m:ss"_qs))) << timeText.toStdString();
    EXPECT_FALSE(timeText.contains(u"UTC"_qs)) << timeText.toStdString();
    EXPECT_FALSE(timeText.contains(u'(')) << timeText.toStdString();
    TWubGrid grid;
    grid.SetRightToLeft(true);
    TWubGridPrintL print;
    print.SetGrid(&grid);
    EXPECT_TRUE(print.SectionText({ctDate, QString()}).contains(locale.monthName(QDate::currentDate().month())));
  }
}

TEST(WubGridPrintLTexts, BuiltInLinesWrittenBackLeaveLanguageTextEmpty) {
  TWubGridPrintL print;
  print.SetLanguageText(BuiltInLanguageLines());
  EXPECT_TRUE(print.LanguageText().isEmpty());
  print.SetLanguageText({u"Close = Close; Exit"_qs});
  EXPECT_EQ(print.LanguageText(), QStringList{u"Close = Close; Exit"_qs});
}

TEST(WubGridPrintLTexts, BuiltInTextsFollowTheReadingDirection) {
  TWubGridPrintL print;
  EXPECT_EQ(print.KitTexts()[std::size_t(TKitText::Next)], u"&Next"_qs);
  print.BiDiMode = Qt::RightToLeft;
  const TKitTexts arabic = print.KitTexts();
  EXPECT_EQ(arabic[std::size_t(TKitText::Preview)], u"معاينة"_qs);
  EXPECT_EQ(arabic[std::size_t(TKitText::Close)], u"إ&غلاق"_qs);
  // The built-in lines read the same texts as the built-ins, in both parts.
  for (const bool rightToLeft : {false, true}) {
    TKitTexts texts{};
    ApplyLanguageLines(BuiltInLanguageLines(), rightToLeft ? 1 : 0, texts);
    EXPECT_EQ(texts, BuiltInKitTexts(rightToLeft));
  }
}

TEST(WubGridPrintLTexts, OverrideLines) {
  struct TCase {
    QString Line;
    int Index;
    QString Close;  // the Close text afterwards
  } const cases[] = {
      {u"Close = Close; Exit"_qs, 1, u"Exit"_qs},
      {u"Close = Close; Exit"_qs, 0, u"Close"_qs},
      {u"  cLoSe=Quit ;Exit"_qs, 0, u"Quit"_qs},   // key in any letter case, parts trimmed
      {u"Close = Close; Exit"_qs, 2, u"&Close"_qs},  // no such part
      {u"Close = Close;  ; x"_qs, 1, u"&Close"_qs},  // an empty part counts as missing
      {u"Close Exit"_qs, 0, u"&Close"_qs},           // no "="
      {u"Closer = Exit"_qs, 0, u"&Close"_qs},        // another key
  };
  for (const TCase& c : cases) {
    TKitTexts texts = BuiltInKitTexts(false);
    ApplyLanguageLines({c.Line}, c.Index, texts);
    EXPECT_EQ(texts[std::size_t(TKitText::Close)], c.Close) << c.Line.toStdString() << " / " << c.Index;
  }
  TWubGridPrintL print;
  print.BiDiMode = Qt::RightToLeft;
  print.SetLanguageText({u"Close = Close; Exit"_qs});
  EXPECT_EQ(print.KitTexts()[std::size_t(TKitText::Close)], u"Exit"_qs);
  EXPECT_EQ(print.KitTexts()[std::size_t(TKitText::Page)], u"صفحة"_qs);
}

// The kit's texts are the loaded language's targets; a text without one stays the built-in one
// of the reading direction, and override lines still apply over them.
TEST(WubGridPrintLTexts, KitTextsComeFromTheLoadedLanguage) {
  const struct {
    const char* File;  // nullptr: no language loaded
    bool RightToLeft;
    TKitText Which;
    const char* Text;
  } cases[] = {
      {"english.local", false, TKitText::From, "of"},
      {"english.local", false, TKitText::Next, "&Next"},
      {"arabic.local", true, TKitText::Next, "التا&لي"},
      {"arabic.local", true, TKitText::Printing, "جاري الآن طباعة"},
      {"persian.local", true, TKitText::Close, "&بستن"},  // the target given below
      {"persian.local", true, TKitText::Page, "صفحة"},    // target taken away below: the right-to-left built-in
      {nullptr, false, TKitText::From, "From"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File ? c.File : "none");
    std::optional<TestSupport::TBuiltinLanguage> language;
    if (c.File) language.emplace(QString::fromLatin1(c.File));
    if (c.File && QString::fromLatin1(c.File) == u"persian.local"_qs) {
      QList<TTransUnit> units = Local.Units();
      const int close = Local.FirstByKey(u"Close"_qs);
      ASSERT_GE(close, 0);
      units[close].Target = u"&بستن"_qs;
      const int page = Local.FirstByKey(u"Page"_qs);
      ASSERT_GE(page, 0);
      units[page].Target.clear();
      Local.SetUnits(units);
    }
    TWubGridPrintL print;
    print.BiDiMode = c.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    EXPECT_EQ(print.KitTexts()[std::size_t(c.Which)], QString::fromUtf8(c.Text));
    print.SetLanguageText({u"Page = Sheet; ورقة"_qs});
    EXPECT_EQ(print.KitTexts()[std::size_t(TKitText::Page)], c.RightToLeft ? u"ورقة"_qs : u"Sheet"_qs);
  }
}

TEST(WubGridPrintLParts, OrientationIsSetOnThePrinter) {
  TFakePrinterPort port;
  SetPrinterPort(&port);
  TWubGridPrintL print;
  for (const auto& [value, expected] : {std::pair{poPortrait, QPageLayout::Portrait},
                                        std::pair{poLandscape, QPageLayout::Landscape},
                                        std::pair{poPortrait, QPageLayout::Portrait},
                                        std::pair{poUndefined, QPageLayout::Landscape}}) {
    print.SetOrientation(value);
    EXPECT_EQ(print.Orientation(), value);
    EXPECT_EQ(port.Orientation(), expected) << value;
  }
  SetPrinterPort(nullptr);
}

// ---- Columns and cells ----

TEST(WubGridPrintLColumns, ColumnsThatDoNotFitGoWholeToThePageAcross) {
  TWubGrid grid;
  grid.SetColCount(7);
  grid.SetColumnWidths({35, 100, 5, 0, 150, 40, 300});
  TWubGridPrintL print;
  print.SetGrid(&grid);
  const QRectF margin(QPointF(50, 0), QPointF(250, 500));
  // Narrow and hidden columns are left out; a column wider than the page is cut at its far margin.
  const struct {
    bool RightToLeft;
    QList<QList<QList<double>>> Pages;  // per page across: column, X1, X2
  } cases[] = {
      {false, {{{1, 50, 150}}, {{4, 50, 200}, {5, 200, 240}}, {{6, 50, 250}}}},
      {true, {{{1, 150, 250}}, {{4, 100, 250}, {5, 60, 100}}, {{6, 50, 250}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.RightToLeft);
    grid.SetRightToLeft(c.RightToLeft);
    ASSERT_EQ(print.ColumnPagesWithin(margin), c.Pages.size());
    for (int across = 0; across < c.Pages.size(); ++across) {
      QList<QList<double>> placed;
      for (const TColumnSlot& slot : print.ColumnSlots(margin, across))
        placed.append({double(slot.Col), slot.X1, slot.X2});
      EXPECT_EQ(placed, c.Pages[across]) << "page across " << across;
    }
    EXPECT_TRUE(print.ColumnSlots(margin, int(c.Pages.size())).isEmpty());
  }
}

TEST(WubGridPrintLColumns, TrueCellsPrintAsYes) {
  TWubGrid grid;
  grid.SetCells(1, 1, u"True"_qs);
  grid.SetCells(2, 1, u"TRUE"_qs);
  grid.SetCells(3, 1, u"False"_qs);
  TWubGridPrintL print;
  print.SetGrid(&grid);
  EXPECT_EQ(print.PrintedCellText(1, 1), u"Yes"_qs);
  EXPECT_EQ(print.PrintedCellText(2, 1), u"Yes"_qs);
  EXPECT_EQ(print.PrintedCellText(3, 1), u"False"_qs);
  grid.SetRightToLeft(true);
  EXPECT_EQ(print.PrintedCellText(1, 1), u"نعم"_qs);
}

// A Hijri year and its era sign are measured (and so drawn) on one line even where the cell could
// break between them.
TEST(WubGridPrintLColumns, EraSignsAreNotWrappedAwayFromTheirNumbers) {
  TWubGrid grid;
  grid.setFont(QFont(u"DejaVu Sans"_qs, 9));
  TWubGridPrintL print;
  print.SetGrid(&grid);
  const TQtPrintTextMeasurer measurer;
  const QFont font = print.DataFont();
  const int flags = print.DataTextFlags();
  const QString hijri = u"1375 هـ"_qs;
  const double line = measurer.TextHeight(font, u"1375"_qs, 1000, flags);
  // The widest text width at which the plain text wraps.
  int width = 300;
  while (width > 1 && measurer.TextHeight(font, hijri, width, flags) <= line) --width;
  ASSERT_GT(measurer.TextHeight(font, hijri, width, flags), line);
  ASSERT_EQ(measurer.TextHeight(font, u"1375"_qs, width, flags), line);

  grid.SetColCount(2);
  grid.SetRowCount(3);
  grid.SetColumnWidths({20, width + 10});  // the text stands 5 pixels in from both sides
  grid.SetCells(1, 1, hijri);
  grid.SetCells(1, 2, u"1375"_qs);
  const QList<TColumnSlot> columns = print.ColumnSlots(QRectF(0, 0, 1000, 1000));
  EXPECT_EQ(print.MeasureRowHeight(1, columns), print.MeasureRowHeight(2, columns));
  EXPECT_EQ(print.PrintedCellText(1, 1), u"1375"_qs + QChar(0x00A0) + u"هـ"_qs);
}

// ---- Pagination ----

TEST(WubGridPrintLPagination, HeaderOnlyGridGivesOnePageWithoutRows) {
  for (const bool adjust : {true, false}) {
    TGridFixture f({});
    f.print.Options.setFlag(goAdjustRowHeight, adjust);
    f.Paginate();
    EXPECT_EQ(f.print.PageCount(), 1);
    const TRowsRange rows = f.print.PageRows();
    EXPECT_LT(rows.LastRow, rows.FirstRow);
  }
}

TEST(WubGridPrintLPagination, MeasuredRowsFillEachPageAndStartTheNextWhenTheyDoNotFit) {
  struct TCase {
    const char* Name;
    QList<int> Lines;  // lines per row; a row is 10 per line + 6 high; a page holds 100
    QList<TRowsRange> Pages;
  } const cases[] = {
      {"one-line rows", Repeat(1, 13), {{1, 6}, {7, 12}, {13, 13}}},
      {"exact fit", {3, 1, 1, 1, 1, 1}, {{1, 5}, {6, 6}}},
      {"too tall row alone", {1, 12, 1}, {{1, 1}, {2, 2}, {3, 3}}},
      {"tall rows", {1, 2, 3, 4, 1}, {{1, 3}, {4, 5}}},
  };
  for (const TCase& c : cases) {
    TGridFixture f(c.Lines);
    f.Paginate();
    EXPECT_EQ(f.Pages(), c.Pages) << c.Name;
    EXPECT_EQ(f.print.CurrentPage(), 1);
  }
}

TEST(WubGridPrintLPagination, RowHeightsFollowTheTallestCellAndHiddenColumnsDoNotCount) {
  TGridFixture f({1});
  f.grid.SetCells(2, 1, u"a\nb\nc"_qs);
  const QList<TColumnSlot> columns = f.print.ColumnSlots(QRectF(0, 0, 400, 400));
  EXPECT_DOUBLE_EQ(f.print.MeasureRowHeight(1, columns), 36);
  f.grid.SetColWidths(2, 0);
  EXPECT_DOUBLE_EQ(f.print.MeasureRowHeight(1, f.print.ColumnSlots(QRectF(0, 0, 400, 400))), 16);
  f.print.Options.setFlag(goAdjustRowHeight, false);
  EXPECT_DOUBLE_EQ(f.print.MeasureRowHeight(1, columns), 16);
  EXPECT_DOUBLE_EQ(f.print.MeasureHeaderHeight(columns), 12);
}

TEST(WubGridPrintLPagination, FixedHeightRowsAreBudgetedAsDrawnWithAtLeastOnePerPage) {
  TGridFixture f(Repeat(1, 14));
  f.print.Options.setFlag(goAdjustRowHeight, false);
  f.Paginate();
  EXPECT_EQ(f.print.RowsPerPage(), 6);
  EXPECT_EQ(f.Pages(), (QList<TRowsRange>{{1, 6}, {7, 12}, {13, 14}}));

  f.Paginate(40);  // no room for a single row
  EXPECT_EQ(f.print.RowsPerPage(), 1);
  EXPECT_EQ(f.print.PageCount(), 14);
  EXPECT_EQ(f.print.PageRows(14), (TRowsRange{14, 14}));
}

TEST(WubGridPrintLPagination, PrintZoomLaysOutALargerOrSmallerPage) {
  TGridFixture f(Repeat(1, 24));
  f.print.PrintZoom = 0.5;  // everything half size: 247 pixels of rows
  f.Paginate();
  EXPECT_EQ(f.print.LayoutPageSize(), QSizeF(800, 2 * 147));
  EXPECT_EQ(f.print.PageRows(1), (TRowsRange{1, 15}));
}

// ---- Fonts and lines ----

TEST(WubGridPrintLFonts, TahomaAndBitmapFontsPrintAsArial) {
  QFont tahoma(u"Tahoma"_qs);
  tahoma.setPointSize(8);
  FixPrintFont(tahoma);
  EXPECT_EQ(tahoma.family(), u"Arial"_qs);
  EXPECT_EQ(tahoma.pointSize(), 9);

  QFont liberation(u"Liberation Serif"_qs);
  liberation.setPointSize(10);
  EXPECT_TRUE(IsTrueTypeFont(liberation));
  FixPrintFont(liberation);
  EXPECT_EQ(liberation.family(), u"Liberation Serif"_qs);
  EXPECT_EQ(liberation.pointSize(), 10);
}

TEST(WubGridPrintLFonts, DeviceFontsKeepTheirSizeOnEveryTarget) {
  QFont font(u"Liberation Sans"_qs);
  font.setPointSize(9);
  const TQtPrintTextMeasurer measurer;
  const QString text = u"The quick brown fox jumps over the lazy dog; الثعلب البني السريع"_qs;
  const double onScreen = measurer.TextHeight(font, text, 120, Qt::TextWordWrap);
  for (const int dpi : {75, 300, 600, 1200}) {
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    const QFontMetricsF metrics(DeviceFont(font, device.logicalDpiY()), &device);
    EXPECT_NEAR(metrics.boundingRect(QRectF(0, 0, 120, 1e6), Qt::TextWordWrap, text).height(), onScreen, 1e-6) << dpi;
  }
}

// A grid made before the application font changes (as a language switch changes it) keeps in its
// header font a copy of the old application font, which leaves its attributes unset; a painter
// completes them from the application font now. The header row is measured with that same font,
// so an Urdu caption that wraps in a narrow column keeps both its lines, on screen and on paper.
TEST(WubGridPrintLFonts, HeaderFontLeftUnsetIsMeasuredAsThePainterDrawsIt) {
  const QFont original = QGuiApplication::font();
  TWubGrid grid;
  grid.ColHeaderFont = QFont();  // the application font as a form copies it at its creation
  QGuiApplication::setFont(QFont(u"Noto Naskh Arabic"_qs, 13));
  grid.SetColCount(3);
  grid.SetRowCount(2);
  grid.SetColumnWidths({20, 70, 120});
  grid.SetColumnCaptions({QString(), u"پرانا خاندانی نام"_qs, u"نام"_qs});
  grid.SetCells(2, 1, u"محمد"_qs);
  grid.SetRightToLeft(true);
  TWubGridPrintL print;
  print.SetGrid(&grid);
  print.Header.SetHeight(0);
  print.Footer.SetHeight(0);
  print.BuildPages(QSizeF(600, 400));
  for (const int dpi : {96, 600}) {
    SCOPED_TRACE(dpi);
    QImage page(600 * dpi / 96, 400 * dpi / 96, QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    double rowHeight = 0;
    double needed = 0;
    double line = 0;
    print.OnDrawCell = [&](QPainter& canvas, TCell& cell, int row, int col, double, bool&) {
      if (row != 0 || col != 1) return;
      canvas.save();
      canvas.setFont(DeviceFont(cell.Font, canvas.device()->logicalDpiY()));
      const QRectF text = cell.Rect.adjusted(1, 1, -1, -1);
      needed = canvas.boundingRect(text, print.HeaderTextFlags(), u' ' + cell.Text).height();
      line = canvas.boundingRect(text, print.HeaderTextFlags(), u"نام"_qs).height();
      canvas.restore();
      rowHeight = cell.Rect.height();
    };
    QPainter painter(&page);
    print.RenderPage(painter, 1.0);
    EXPECT_GE(needed, 1.9 * line);  // two lines at least
    EXPECT_GE(rowHeight - 2 + 1e-6, needed);
  }
  QGuiApplication::setFont(original);
}

TEST(WubGridPrintLLines, DottedOnScreenSolidOnPaper) {
  for (const bool onPaper : {false, true}) {
    QImage image(20, 5, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    DottedLineTo(painter, QPointF(0, 2), QPointF(12, 2), onPaper);
    DottedLineTo(painter, QPointF(0, 0), QPointF(12, 4), onPaper);  // slanted: nothing
    painter.end();
    QString row;
    for (int x = 0; x < 14; ++x) row += image.pixelColor(x, 2) == Qt::black ? u'#' : u'.';
    EXPECT_EQ(row, onPaper ? u"#############."_qs : u".#.#.#.#.#.#.."_qs);  // every second pixel after the start
    EXPECT_EQ(image.pixelColor(6, 0), QColor(Qt::white));
  }
}

// ---- Drawing ----

TEST(WubGridPrintLRender, FooterCaptionSitsOnTheBottomMargin) {
  TWubGrid grid;
  grid.SetColCount(1);  // no printed columns
  TWubGridPrintL print;
  print.SetGrid(&grid);
  print.Options = {};
  print.Footer.SetCaption(u"FOOTER"_qs);
  print.Footer.SetHeight(60);
  print.BuildPages(QSizeF(300, 400));
  QImage image(300, 400, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  QPainter painter(&image);
  print.RenderPage(painter, 1.0);
  painter.end();
  int top = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        if (top < 0) top = y;
        bottom = y;
      }
  ASSERT_GE(top, 0);
  EXPECT_LE(bottom, 400 - 75);
  EXPECT_GT(top, 400 - 75 - 20);  // on the margin, not at the band's top (60 higher)
}

TEST(WubGridPrintLRender, EveryCellOfThePageGoesThroughOnDrawCell) {
  TGridFixture f(Repeat(1, 13));
  f.print.SetTextMeasurer(nullptr);
  f.print.BuildPages(QSizeF(400, 15 + 30 + 10 + 120 + 10));
  f.print.SetCurrentPage(2);
  const TRowsRange rows = f.print.PageRows();
  ASSERT_GE(rows.LastRow, rows.FirstRow);
  QList<QPoint> cells;
  f.print.OnDrawCell = [&](QPainter&, TCell& cell, int row, int col, double zoom, bool& useDefault) {
    EXPECT_DOUBLE_EQ(zoom, 2.0);
    EXPECT_EQ(cell.LineColor, QColor(0x80, 0x80, 0x80));
    cells.append(QPoint(col, row));
    useDefault = row != 0;
  };
  QImage image(800, 400, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  QPainter painter(&image);
  f.print.RenderPage(painter, 2.0);
  QList<QPoint> expected{{1, 0}, {2, 0}};
  for (int row = rows.FirstRow; row <= rows.LastRow; ++row) expected << QPoint(1, row) << QPoint(2, row);
  EXPECT_EQ(cells, expected);
  EXPECT_DOUBLE_EQ(f.print.ScaleX(), 1.0);
}

// Three 150-pixel columns on a 400-pixel page: every range of rows is printed on two pages, the
// third column whole on the second, with the same rows and header height on both.
TEST(WubGridPrintLRender, ColumnsBeyondThePageWidthArePrintedWholeOnThePageAcross) {
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft);
    TGridFixture f(Repeat(1, 13));
    f.grid.SetColCount(4);
    f.grid.SetColumnWidths({20, 150, 150, 150});
    f.grid.SetColumnCaptions({QString(), u"Name"_qs, u"Notes"_qs, u"Family Nickname"_qs});
    f.grid.SetCells(3, 5, u"line\nline\nline"_qs);  // on the page across: its row is as high everywhere
    f.grid.SetRightToLeft(rightToLeft);
    f.Paginate();
    EXPECT_EQ(f.print.ColumnPageCount(), 2);
    ASSERT_EQ(f.print.PageCount() % 2, 0);
    ASSERT_GE(f.print.PageCount(), 4);
    QImage image(400, 400, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QMap<int, QList<int>> headers;  // page: the columns of its header row
    QMap<int, QMap<int, QRectF>> rowRects;  // page: row: its cells' rectangle (top and height)
    for (int page = 1; page <= f.print.PageCount(); ++page) {
      f.print.SetCurrentPage(page);
      f.print.OnDrawCell = [&](QPainter&, TCell& cell, int row, int col, double, bool&) {
        if (row == 0) {
          headers[page].append(col);
          EXPECT_DOUBLE_EQ(cell.Rect.width(), 150) << "page " << page << " column " << col;
          EXPECT_GE(cell.Rect.left(), 0);
          EXPECT_LE(cell.Rect.right(), 400);
        }
        rowRects[page][row] = QRectF(0, cell.Rect.top(), 1, cell.Rect.height());
      };
      QPainter painter(&image);
      f.print.RenderPage(painter, 1.0);
    }
    for (int page = 1; page <= f.print.PageCount(); page += 2) {
      EXPECT_EQ(headers[page], (QList<int>{1, 2})) << page;
      EXPECT_EQ(headers[page + 1], (QList<int>{3})) << page + 1;
      EXPECT_EQ(f.print.PageRows(page).FirstRow, f.print.PageRows(page + 1).FirstRow);
      EXPECT_EQ(f.print.PageRows(page).LastRow, f.print.PageRows(page + 1).LastRow);
      EXPECT_EQ(rowRects[page], rowRects[page + 1]) << page;
    }
    EXPECT_EQ(f.print.PageRows(f.print.PageCount()).LastRow, 13);
  }
}

// ---- Whole documents on paper ----

namespace {

// A report grid: an id column, a name column in Arabic, and notes that wrap over several lines in
// every seventh row, a very long text in row 50.
void FillReport(TWubGrid& grid, int rows, bool rightToLeft) {
  grid.setFont(QFont(u"Arial"_qs, 9));
  QFont header(u"Arial"_qs, 9);
  header.setBold(true);
  grid.ColHeaderFont = header;
  grid.SetColCount(5);
  grid.SetRowCount(rows + 1);
  grid.SetColumnWidths({35, 70, 160, 220, 60});
  grid.SetColumnCaptions({QString(), u"الرقم"_qs, u"الاسم"_qs, u"ملاحظات طويلة عن الشخص"_qs, u"حي"_qs});
  grid.SetRightToLeft(rightToLeft);
  for (int row = 1; row <= rows; ++row) {
    grid.SetCells(1, row, u"R%1"_qs.arg(row, 4, 10, QChar(u'0')));
    grid.SetCells(2, row, u"محمد بن عبد الله بن أحمد %1"_qs.arg(row));
    QString notes = u"ولد في مكة"_qs;
    if (row % 7 == 0) notes = u"ولد في مكة المكرمة وعاش في المدينة المنورة ثم انتقل إلى دمشق حيث تزوج وأنجب"_qs;
    if (row == 50) notes = QStringList(40, u"نص طويل جدا يملأ الصفحة"_qs).join(u' ');
    grid.SetCells(3, row, notes);
    grid.SetCells(4, row, row % 3 == 0 ? u"True"_qs : u"False"_qs);
  }
}

void DecorateReport(TWubGridPrintL& print) {
  QFont titleFont(u"Arial"_qs, 16);
  titleFont.setBold(true);
  print.Title.SetFont(titleFont);
  print.Title.SetCaption(u"تقرير أفراد العائلة"_qs);
  print.Title.ShadowColor = QColor(0xC0, 0xC0, 0xC0);
  print.Header.SetCaption(u"شجرة آل فلان"_qs);
  print.Footer.LeftSection = {ctDate, QString()};
  print.Footer.MiddleSection = {ctPageNumber, QString()};
  print.Footer.RightSection = {ctText, u"Veroq"_qs};
  print.TextUpper.SetText({u"النص العلوي للتقرير: جميع الأفراد الأحياء والمتوفين"_qs});
  print.TextLower.SetText({u"النص السفلي للتقرير"_qs, u"السطر الثاني"_qs});
}

// Prints every page of `print` on `port` and returns the PDF's text, one entry per page.
QStringList PrintToPdf(TWubGridPrintL& print, TPrinterPort& port) {
  QPainter* canvas = port.BeginDoc();
  if (!canvas) return {};
  for (int page = 1; page <= print.PageCount(); ++page) {
    if (page > 1) port.NewPage();
    print.SetCurrentPage(page);
    print.RenderPage(*canvas, print.EffectivePrintZoom());
  }
  if (!port.EndDoc()) return {};
  QProcess pdftotext;
  pdftotext.start(u"pdftotext"_qs, {port.OutputFileName(), u"-"_qs});
  pdftotext.waitForFinished(60000);
  QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
  if (!pages.isEmpty() && TrimText(pages.last()).isEmpty()) pages.removeLast();
  return pages;
}

int PdfPageCount(const QString& file) {
  QProcess pdfinfo;
  pdfinfo.start(u"pdfinfo"_qs, {file});
  pdfinfo.waitForFinished(30000);
  const QRegularExpressionMatch match =
      QRegularExpression(u"Pages:\\s+(\\d+)"_qs).match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace

TEST(WubGridPrintLPaper, EveryRowIsPrintedOnceOnThePageItWasGiven) {
  struct TCase {
    int Dpi;
    double Zoom;
    bool Adjust;
    bool RightToLeft;
    int Rows;
  } const cases[] = {
      {600, 1.0, true, true, 500},
      {75, 1.0, true, true, 200},
      {600, 1.5, false, false, 150},
      {75, 0.7, true, false, 200},
  };
  QTemporaryDir folder;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Dpi << " dpi, zoom " << c.Zoom);
    TQtPrinterPort port;
    port.SetPrinterName(QString());
    port.SetResolution(c.Dpi);
    port.SetOutputFileName(folder.filePath(u"report-%1.pdf"_qs.arg(c.Dpi)));
    SetPrinterPort(&port);
    TWubGrid grid;
    FillReport(grid, c.Rows, c.RightToLeft);
    TWubGridPrintL print;
    print.SetGrid(&grid);
    DecorateReport(print);
    print.PrintZoom = c.Zoom;
    print.Options.setFlag(goAdjustRowHeight, c.Adjust);
    print.BuildPages();
    ASSERT_GT(print.PageCount(), 1);
    const QStringList pages = PrintToPdf(print, port);
    SetPrinterPort(nullptr);
    ASSERT_EQ(pages.size(), print.PageCount());
    EXPECT_EQ(PdfPageCount(port.OutputFileName()), print.PageCount());
    QSet<int> seen;
    const QRegularExpression id(u"R(\\d{4})"_qs);
    for (int page = 1; page <= pages.size(); ++page) {
      QList<int> onPage;
      for (auto it = id.globalMatch(pages[page - 1]); it.hasNext();) onPage.append(it.next().captured(1).toInt());
      const TRowsRange rows = print.PageRows(page);
      QList<int> expected;
      // The id column is the first: the pages across of the same rows hold the other columns.
      const bool firstAcross = (page - 1) % print.ColumnPageCount() == 0;
      for (int row = rows.FirstRow; firstAcross && row <= rows.LastRow; ++row) expected.append(row);
      std::sort(onPage.begin(), onPage.end());
      EXPECT_EQ(onPage, expected) << "page " << page;
      for (const int row : onPage) EXPECT_FALSE(seen.contains(row)) << row;
      seen.unite(QSet<int>(onPage.begin(), onPage.end()));
    }
    EXPECT_EQ(seen.size(), c.Rows);
    for (const QString& page : pages) EXPECT_TRUE(page.contains(u"Veroq"_qs));  // the footer
  }
}

// The report to look at: written to the test output folder as a PDF (turned into pictures with
// pdftoppm when reviewing).
TEST(WubGridPrintLPaper, ReportForReview) {
  const QString folder = QStringLiteral(VEROQ_TEST_OUTPUT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  TQtPrinterPort port;
  port.SetPrinterName(QString());
  port.SetResolution(600);
  port.SetOutputFileName(folder + u"/gridprint-report.pdf"_qs);
  SetPrinterPort(&port);
  TWubGrid grid;
  FillReport(grid, 500, true);
  TWubGridPrintL print;
  print.SetGrid(&grid);
  DecorateReport(print);
  print.BuildPages();
  const QStringList pages = PrintToPdf(print, port);
  SetPrinterPort(nullptr);
  EXPECT_EQ(pages.size(), print.PageCount());
}
