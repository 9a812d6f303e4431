// The print preview: the controller's tables (paging and what is enabled, keys, mouse and zoom,
// the whole-page factor, print ranges, the print loop with Esc and OnPrinting) and the window on
// a fake printer (captions and their overrides, real double clicks, panning, printing the page on
// screen, Esc while printing, the page setup filled and read back), with a picture for review.
#include "controls/fgpPreview_L.h"

#include "controls/fgpSetup.h"
#include "controls/wubGrid.h"
#include "tests/controls/FakePrinterPort.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A component over a grid of `rows` one-line rows on pages that hold 6 of them.
struct TPagedFixture {
  // With margins and header and footer heights set to zero, the 400 by 147 page holds only grid
  // rows, 6 per page as the fixture says. So 6 rows make one page, 18 rows make 3 and 30 rows make
  // 5, and the tests below count on that.
  explicit TPagedFixture(int rows) {
    grid.SetColCount(3);
    // Row 0 gets no cell text. The data rows run from 1 through rows, which is why the count has
    // one extra row.
    grid.SetRowCount(rows + 1);
    grid.SetColumnWidths({20, 100, 100});
    for (int row = 1; row <= rows; ++row) grid.SetCells(1, row, QString::number(row));
    print.SetGrid(&grid);
    print.SetTextMeasurer(std::make_shared<TLineMeasurer>());
    print.Margins = {0, 0, 0, 0};
    print.Header.SetHeight(0);
    print.Footer.SetHeight(0);
    // The pages are split here, so the grid, measurer, margins and heights above must already be
    // set. A change made after this line needs another BuildPages before page counts reflect it.
    print.BuildPages(QSizeF(400, 147));
  }
  TWubGrid grid;
  TWubGridPrintL print;
};

// The fake printer installed as the application's printer, and a report to preview on it.
struct TWindowFixture {
  // The fake port becomes the application's printer before BuildPages at the end. Its Dpi is also
  // what the printing tests compare the drawing zoom against.
  explicit TWindowFixture(int rows = 120, bool rightToLeft = false) {
    port.Dpi = 75;
    SetPrinterPort(&port);
    grid.setFont(QFont(u"Arial"_qs, 9));
    grid.SetColCount(4);
    grid.SetRowCount(rows + 1);
    grid.SetColumnWidths({35, 80, 200, 260});
    grid.SetColumnCaptions({QString(), u"الرقم"_qs, u"الاسم"_qs, u"ملاحظات"_qs});
    grid.SetRightToLeft(rightToLeft);
    for (int row = 1; row <= rows; ++row) {
      // The row number is padded to four digits, so row 7 reads R0007.
      grid.SetCells(1, row, u"R%1"_qs.arg(row, 4, 10, QChar(u'0')));
      grid.SetCells(2, row, u"علي بن حسن بن محمد %1"_qs.arg(row));
      // Rows whose number is a multiple of 5 (5, 10, 15 …) get the long note and all others the
      // short one, so the report mixes two note lengths.
      grid.SetCells(3, row, row % 5 == 0 ? u"ولد في بغداد وعاش في القاهرة ثم عاد إلى بغداد حيث توفي"_qs
                                         : u"ولد في بغداد"_qs);
    }
    print.SetGrid(&grid);
    print.BiDiMode = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    print.Title.SetCaption(u"تقرير"_qs);
    print.Header.SetCaption(u"العائلة"_qs);
    // The footer's middle section shows the page number, which the setup dialog later shows as
    // "1".
    print.Footer.MiddleSection = {ctPageNumber, QString()};
    print.TextUpper.SetText({u"النص العلوي"_qs});
    print.TextLower.SetText({u"النص السفلي"_qs});
    print.BuildPages();
  }
  // The port is a member destroyed with the fixture, so it is uninstalled here and the application
  // is not left pointing at it for the next test.
  ~TWindowFixture() { SetPrinterPort(nullptr); }

  TFakePrinterPort port;
  TWubGrid grid;
  TWubGridPrintL print;
};

// A move event carries Qt::NoButton as its button, and the buttons still down go in `held`. A
// press, double click or release carries LeftButton. A release passes NoButton as held because the
// button is up by then.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButtons held) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, const QPoint& pos) {
  SendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton);
  // The release follows the press at the same point, so the widget sees a click with no movement.
  SendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

// What the system sends for a double click: press, release, double click, release.
void DoubleClick(QWidget* widget, const QPoint& pos) {
  Click(widget, pos);
  // The second press is delivered as a double-click event and not as a press, so the window must
  // react to the event type itself.
  SendMouse(widget, QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

}  // namespace

// ---- Controller ----

TEST(GPPreviewController, PagingAndWhatIsEnabled) {
  using TKey = TGPPreviewController::TKeyResult;
  // Each row is one key press from a start page. The case gives the page and result expected
  // afterwards and which paging buttons are then enabled.
  struct TCase {
    int Rows;  // 6 a page
    int Start;
    int Key;
    int Page;  // afterwards
    TKey Result;
    bool NextEnabled, PreviousEnabled;
  } const cases[] = {
      {18, 1, Qt::Key_PageDown, 2, TKey::PageChanged, true, true},
      {18, 2, Qt::Key_PageDown, 3, TKey::PageChanged, false, true},
      {18, 3, Qt::Key_PageDown, 3, TKey::None, false, true},
      {18, 2, Qt::Key_PageUp, 1, TKey::PageChanged, true, false},
      {18, 1, Qt::Key_PageUp, 1, TKey::None, true, false},
      {18, 2, Qt::Key_End, 3, TKey::PageChanged, false, true},
      {18, 3, Qt::Key_End, 3, TKey::None, false, true},
      {18, 3, Qt::Key_Home, 1, TKey::PageChanged, true, false},
      {6, 1, Qt::Key_PageDown, 1, TKey::None, false, false},  // a single page
      {6, 1, Qt::Key_PageUp, 1, TKey::None, false, false},
      {18, 2, Qt::Key_Escape, 2, TKey::Close, true, true},
  };
  // A fresh fixture and controller per case keep the page and zoom of one case from leaking into
  // the next. For example, 18 rows give 3 pages; PageDown from page 2 reaches page 3, where Next
  // turns off and Previous stays on. Escape answers Close without moving the page, and Print is
  // enabled in every case.
  for (const TCase& c : cases) {
    TPagedFixture f(c.Rows);
    TGPPreviewController controller(f.print);
    controller.GoToPage(c.Start);
    EXPECT_EQ(controller.Key(c.Key), c.Result) << c.Rows << "/" << c.Start << "/" << c.Key;
    EXPECT_EQ(f.print.CurrentPage(), c.Page);
    EXPECT_EQ(controller.Enabled(TPreviewControl::Next), c.NextEnabled);
    EXPECT_EQ(controller.Enabled(TPreviewControl::Previous), c.PreviousEnabled);
    EXPECT_TRUE(controller.Enabled(TPreviewControl::Print));
  }
}

TEST(GPPreviewController, PagingKeysOnlyInWholePageMode) {
  TPagedFixture f(18);
  TGPPreviewController controller(f.print);
  // Once zoomed, the paging keys are ignored and answer None. The Next button still pages, and the
  // status and printing texts both use the "Page x From y" form.
  controller.ToggleZoom();
  EXPECT_EQ(controller.Key(Qt::Key_PageDown), TGPPreviewController::TKeyResult::None);
  EXPECT_EQ(f.print.CurrentPage(), 1);
  EXPECT_TRUE(controller.Next());  // the buttons still page
  EXPECT_EQ(controller.StatusText(), u"Preview : Page 2 From 3"_qs);
  EXPECT_EQ(controller.PrintingStatusText(2, 3), u"Printing Page 2 From 3"_qs);
}

// The events are replayed in order against one controller. Last keeps only the answers of Press
// and DoubleClick, because Release returns nothing the case checks.
TEST(GPPreviewController, MouseAndZoom) {
  using TMouse = TGPPreviewController::TMouseResult;
  enum TEvent { Press, DoubleClick, Release };
  struct TCase {
    const char* Name;
    QList<TEvent> Events;
    TMouse Last;  // result of the last press or double click
    bool Zoomed, Panning;
  } const cases[] = {
      {"click zooms in", {Press, Release}, TMouse::ZoomIn, true, false},
      {"double click on the whole page stays zoomed", {Press, Release, DoubleClick, Release}, TMouse::StartPan, true, false},
      {"press on the zoomed page pans", {Press, Release, Press}, TMouse::StartPan, true, true},
      {"double click on the zoomed page returns", {Press, Release, Press, Release, DoubleClick}, TMouse::ZoomOut, false, false},
      {"then a click zooms in again", {Press, Release, Press, Release, DoubleClick, Release, Press}, TMouse::ZoomIn, true, false},
  };
  // Trace of the cases. A press on the whole page zooms in. The double click that follows that
  // click answers StartPan and stays zoomed. A press on the zoomed page pans until its release. A
  // double click on the zoomed page zooms out, and the next press zooms in again.
  for (const TCase& c : cases) {
    TPagedFixture f(18);
    TGPPreviewController controller(f.print);
    TMouse last = TMouse::None;
    for (const TEvent event : c.Events) {
      if (event == Press) last = controller.Press(Qt::LeftButton);
      else if (event == DoubleClick) last = controller.DoubleClick(Qt::LeftButton);
      else controller.Release();
    }
    EXPECT_EQ(last, c.Last) << c.Name;
    EXPECT_EQ(controller.Zoomed(), c.Zoomed) << c.Name;
    EXPECT_EQ(controller.Panning(), c.Panning) << c.Name;
  }
  TPagedFixture f(18);
  TGPPreviewController controller(f.print);
  // Only the left button acts; a right press answers None and leaves the zoom alone.
  EXPECT_EQ(controller.Press(Qt::RightButton), TMouse::None);
  EXPECT_FALSE(controller.Zoomed());
}

// The factor is panel size over page size to two decimals, and it never goes below 0.12. For
// example, 1000/1123 = 0.8905 gives 0.89 and 561.5/1123 gives 0.5. 50/1123 = 0.0445 is raised to
// 0.12, as are a zero or negative panel.
TEST(GPPreviewController, WholePageFactor) {
  struct TCase {
    double Panel, Page, Factor;
  } const cases[] = {{1000, 1123, 0.89}, {561.5, 1123, 0.5}, {1123, 1123, 1.0}, {50, 1123, 0.12}, {0, 1123, 0.12},
                     {-20, 1123, 0.12}};
  for (const TCase& c : cases)
    EXPECT_DOUBLE_EQ(TGPPreviewController::WholePageFactor(c.Panel, c.Page), c.Factor) << c.Panel;
}

TEST(GPPreviewController, PrintRequestAndRanges) {
  TPagedFixture f(30);  // 5 pages
  TGPPreviewController controller(f.print);
  // MinPage and MaxPage span 1 to PageCount. FromPage comes from PageStart, and ToPage comes from
  // PageEnd, which is clamped to the page count: here 9 becomes 5, and with no PageEnd the last
  // page is used.
  TPrintDialogRequest request = controller.PrintRequest();
  EXPECT_EQ(request.MinPage, 1);
  EXPECT_EQ(request.MaxPage, 5);
  EXPECT_EQ(request.FromPage, 1);
  EXPECT_EQ(request.ToPage, 5);  // PageEnd not set
  f.print.SetPageStart(2);
  f.print.SetPageEnd(9);
  request = controller.PrintRequest();
  EXPECT_EQ(request.FromPage, 2);
  EXPECT_EQ(request.ToPage, 5);

  controller.GoToPage(3);
  struct TCase {
    TPrintRange Range;
    int From, To;
    std::pair<int, int> Pages;
  } const cases[] = {{TPrintRange::AllPages, 0, 0, {1, 5}},
                     {TPrintRange::CurrentPage, 0, 0, {3, 3}},
                     {TPrintRange::PageRange, 2, 4, {2, 4}},
                     {TPrintRange::PageRange, 4, 9, {4, 5}}};
  // The leading true marks the dialog as accepted; the window test uses a default-built result to
  // stand for a cancel. CurrentPage gives page 3, where GoToPage left it, and a PageRange end past
  // the last page is clamped, so 4..9 prints 4..5.
  for (const TCase& c : cases) EXPECT_EQ(controller.PrintRange({true, c.Range, c.From, c.To}), c.Pages);
}

TEST(GPPreviewController, EscWhilePrintingStopsAfterTheCurrentPage) {
  TFakePrinterPort port;
  TPagedFixture f(30);
  TGPPreviewController controller(f.print);
  controller.GoToPage(4);
  QList<bool> enabled;
  // The callback runs once per page before that page is drawn, with the preview moved to that
  // page. It records every control's state, which the test expects to be all disabled, and checks
  // that Next refuses to page.
  const auto outcome = controller.PrintPages(port, 1, 5, [&](int page, int lastPage) {
    EXPECT_EQ(lastPage, 5);
    EXPECT_EQ(f.print.CurrentPage(), page);
    for (const TPreviewControl control : {TPreviewControl::Next, TPreviewControl::Previous, TPreviewControl::Zoom,
                                          TPreviewControl::Print, TPreviewControl::Setup, TPreviewControl::Close,
                                          TPreviewControl::ScrollBars, TPreviewControl::Picture})
      enabled.append(controller.Enabled(control));
    EXPECT_FALSE(controller.Next());
    if (page == 3) {
      // While printing, Escape answers None instead of Close and ends the job. Page 3 is reached
      // but never sent, so only 2 sheets exist, the port is aborted, and the preview goes back to
      // page 4, where it was before printing.
      EXPECT_EQ(controller.Key(Qt::Key_Escape), TGPPreviewController::TKeyResult::None);
    }
  });
  EXPECT_TRUE(outcome.Started);
  EXPECT_TRUE(outcome.Aborted);
  EXPECT_EQ(outcome.PagesPrinted, 2);
  EXPECT_TRUE(port.Aborted);
  EXPECT_EQ(port.Pages.size(), 2);  // no sheet started for the page not printed
  EXPECT_FALSE(enabled.contains(true));
  EXPECT_FALSE(controller.Printing());
  EXPECT_EQ(f.print.CurrentPage(), 4);
}

TEST(GPPreviewController, OnPrintingCanStopAndEveryPageOtherwisePrints) {
  TFakePrinterPort port;
  TPagedFixture f(30);
  f.print.Title.SetCaption(u"Job"_qs);
  TGPPreviewController controller(f.print);
  QList<int> asked;
  // OnPrinting is asked before each page and may set abort. Printing pages 2 to 5 and aborting
  // when asked about page 3 asks about pages 2 and 3 but prints only page 2. The job's document
  // name is taken from the title caption.
  f.print.OnPrinting = [&](int page, bool& abort) {
    asked.append(page);
    abort = page == 3;
  };
  auto outcome = controller.PrintPages(port, 2, 5, nullptr);
  EXPECT_EQ(asked, (QList<int>{2, 3}));
  EXPECT_EQ(outcome.PagesPrinted, 1);
  EXPECT_TRUE(outcome.Aborted);
  EXPECT_EQ(port.Doc, u"Job"_qs);

  f.print.OnPrinting = nullptr;
  int drawn = 0;
  // On the printer each page is drawn with zoom Dpi/96 and, with zero margins, at the left edge 0.
  // A run with no abort draws and sends all 5 pages once.
  f.print.BeforeDraw = [&](QPainter&, const QRectF& rect, double zoom) {
    ++drawn;
    EXPECT_DOUBLE_EQ(zoom, port.Dpi / 96.0);
    EXPECT_DOUBLE_EQ(rect.left(), 0);
  };
  outcome = controller.PrintPages(port, 1, 5, nullptr);
  EXPECT_TRUE(outcome.Completed);
  EXPECT_EQ(outcome.PagesPrinted, 5);
  EXPECT_EQ(port.Pages.size(), 5);
  EXPECT_EQ(drawn, 5);
}

// ---- Window ----

TEST(GPPreviewWindow, CaptionsFollowTheDirectionAndTheirOverrides) {
  TWindowFixture f;
  {
    TfrmGPPreview preview(f.print);
    preview.show();
    EXPECT_EQ(preview.btNext->text(), u"&Next"_qs);
    EXPECT_EQ(preview.btPrint->text(), u"&Print..."_qs);
    EXPECT_EQ(preview.btSetup->text(), u"&Setting..."_qs);
    // Left to right, Next sits to the left of Previous. On page 1 only Next is enabled.
    EXPECT_LT(preview.btNext->x(), preview.btPrevious->x());
    EXPECT_FALSE(preview.btPrevious->isEnabled());
    EXPECT_TRUE(preview.btNext->isEnabled());
  }
  f.print.BiDiMode = Qt::RightToLeft;
  // A language text line overrides the Close caption, so btClose reads Exit. The right-to-left
  // layout puts Next to the right of Previous and the vertical scroll bar at the left edge.
  f.print.SetLanguageText({u"Close = Close; Exit"_qs});
  TfrmGPPreview preview(f.print);
  preview.show();
  EXPECT_EQ(preview.btClose->text(), u"Exit"_qs);
  EXPECT_EQ(preview.btNext->text(), u"التا&لي"_qs);
  EXPECT_EQ(preview.layoutDirection(), Qt::RightToLeft);
  EXPECT_GT(preview.btNext->x(), preview.btPrevious->x());  // laid out from the right
  EXPECT_EQ(preview.vScrollBar->x(), 0);  // at the left edge
}

// The title, buttons and status text are in the language loaded when the preview opens, not in
// the one loaded when the component was made.
TEST(GPPreviewWindow, TextsFollowTheLanguageLoadedWhenItOpens) {
  // The optional lets one built-in language be unloaded before the next is loaded, so only one is
  // active at a time. The fixture is made under the first language and the previews under later
  // ones.
  std::optional<TestSupport::TBuiltinLanguage> language(std::in_place, u"arabic.local"_qs);
  TWindowFixture f;
  language.reset();
  language.emplace(u"english.local"_qs);
  {
    TfrmGPPreview preview(f.print);
    preview.show();
    EXPECT_EQ(preview.windowTitle(), u"Preview"_qs);
    EXPECT_EQ(preview.lblStatus->text(), u"Preview : Page 1 of %1"_qs.arg(f.print.PageCount()));
  }
  language.reset();
  language.emplace(u"arabic.local"_qs);
  f.print.BiDiMode = Qt::RightToLeft;
  TfrmGPPreview preview(f.print);
  preview.show();
  EXPECT_EQ(preview.windowTitle(), u"معاينة"_qs);
  EXPECT_EQ(preview.lblStatus->text(), u"معاينة : صفحة 1 من %1"_qs.arg(f.print.PageCount()));
  EXPECT_EQ(preview.btSetup->text(), u"إع&داد..."_qs);
}

TEST(GPPreviewWindow, PageTwoForReview) {
  // The report is right to left, and the window is given a fixed size before it is shown so the
  // whole-page fit below is computed for 1000 by 800.
  TWindowFixture f(120, true);
  ASSERT_GE(f.print.PageCount(), 2);
  TfrmGPPreview preview(f.print);
  preview.resize(1000, 800);
  preview.show();
  preview.NextPage();
  EXPECT_EQ(preview.lblStatus->text(), u"معاينة : صفحة 2 من %1"_qs.arg(f.print.PageCount()));
  // The whole page fills the height below the tool bar, centred.
  const double factor = preview.PictureFactor();
  // The picture is the page height times the whole-page factor, within a pixel, and it ends inside
  // the workspace. The horizontal scroll bar stays hidden until zoomed, and the vertical one holds
  // the page number.
  EXPECT_NEAR(preview.pnlPreview->height(), preview.PageSize().height() * factor, 1);
  EXPECT_LE(preview.pnlPreview->geometry().bottom(), preview.pnlWorkspace->height());
  EXPECT_FALSE(preview.hScrollBar->isVisible());
  EXPECT_EQ(preview.vScrollBar->value(), 2);
  // The grabbed pictures are saved to the test output folder for a person to look at. Nothing
  // compares them.
  const QString folder = QStringLiteral(VEROQ_TEST_OUTPUT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(preview.grab().save(folder + u"/gridprint-preview-page2.png"_qs));
  preview.ZoomClicked();
  EXPECT_TRUE(preview.hScrollBar->isVisible());
  EXPECT_TRUE(preview.grab().save(folder + u"/gridprint-preview-page2-zoomed.png"_qs));
}

TEST(GPPreviewWindow, RealDoubleClicksZoomAndPressDragPans) {
  TWindowFixture f;
  TfrmGPPreview preview(f.print);
  preview.resize(900, 700);
  preview.show();
  const double whole = preview.PictureFactor();
  ASSERT_LT(whole, 1.0);

  // A click zooms in, keeping the clicked point of the page under the mouse.
  const QPoint clicked(100, 150);
  // The clicked point is taken in workspace coordinates before the zoom so it can be compared
  // after. Zooming moves the picture but not the mouse.
  const QPoint mouse = preview.imgPreview->mapTo(preview.pnlWorkspace, clicked);
  Click(preview.imgPreview, clicked);
  ASSERT_TRUE(preview.Controller().Zoomed());
  EXPECT_DOUBLE_EQ(preview.PictureFactor(), 1.0);
  // At factor 1.0 the page point under the mouse is the clicked pixel over the old factor. With
  // whole = 0.5, for example, (100,150) becomes (200,300), which must land within 2 pixels of
  // where the mouse was.
  const QPoint pagePoint = (QPointF(clicked) / whole).toPoint();
  EXPECT_LE((preview.imgPreview->mapTo(preview.pnlWorkspace, pagePoint) - mouse).manhattanLength(), 2);

  // Press and drag moves the page with the mouse.
  const QPoint before = preview.pnlPreview->pos();
  SendMouse(preview.imgPreview, QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton);
  SendMouse(preview.imgPreview, QEvent::MouseMove, QPoint(230, 220), Qt::LeftButton);
  SendMouse(preview.imgPreview, QEvent::MouseButtonRelease, QPoint(230, 220), Qt::NoButton);
  // While panning the picture follows the mouse: a move of (30,20) from the press shifts the panel
  // by exactly (30,20), and the zoom is kept.
  EXPECT_EQ(preview.pnlPreview->pos() - before, QPoint(30, 20));
  EXPECT_TRUE(preview.Controller().Zoomed());

  // A double click returns to the whole page.
  DoubleClick(preview.imgPreview, QPoint(300, 300));
  EXPECT_FALSE(preview.Controller().Zoomed());
  EXPECT_DOUBLE_EQ(preview.PictureFactor(), whole);

  // A double click on the whole page zooms in once (its second press does not zoom out again).
  DoubleClick(preview.imgPreview, QPoint(50, 50));
  EXPECT_TRUE(preview.Controller().Zoomed());
}

TEST(GPPreviewWindow, SelectionPrintsOnlyThePageOnScreen) {
  TWindowFixture f;
  ASSERT_GE(f.print.PageCount(), 3);
  TfrmGPPreview preview(f.print);
  preview.show();
  preview.NextPage();
  TPrintDialogRequest asked;
  // The fake dialog records what the preview asked and answers "current page", so only page 2
  // should print.
  f.port.PrintAnswer = [&](const TPrintDialogRequest& request) {
    asked = request;
    return TPrintDialogResult{true, TPrintRange::CurrentPage, 0, 0};
  };
  preview.PrintClicked();
  EXPECT_EQ(asked.MaxPage, f.print.PageCount());
  ASSERT_EQ(f.port.Pages.size(), 1);
  // The sheet is page 2 as drawn on the printer's device.
  QImage expected(f.port.Pages[0].size(), QImage::Format_RGB32);
  expected.setDotsPerMeterX(f.port.Pages[0].dotsPerMeterX());
  expected.setDotsPerMeterY(f.port.Pages[0].dotsPerMeterY());
  expected.fill(Qt::white);
  QPainter painter(&expected);
  f.print.SetCurrentPage(2);
  f.print.RenderPage(painter, 1.0);
  painter.end();
  EXPECT_EQ(f.port.Pages[0], expected);
  // Printing leaves the preview on the page it showed.
  EXPECT_EQ(f.print.CurrentPage(), 2);

  // A default result is a cancel, so nothing more is printed.
  f.port.PrintAnswer = [](const TPrintDialogRequest&) { return TPrintDialogResult{}; };  // cancelled
  preview.PrintClicked();
  EXPECT_EQ(f.port.Pages.size(), 1);
}

TEST(GPPreviewWindow, WhilePrintingOnlyEscWorks) {
  TWindowFixture f;
  TfrmGPPreview preview(f.print);
  preview.show();
  preview.NextPage();
  preview.NextPage();
  QStringList errors;
  preview.ShowPrintError = [&](const QString& text) { errors.append(text); };
  // All pages are chosen, so page 1 prints before OnPrinting is asked about page 2, where the
  // checks run.
  f.port.PrintAnswer = [](const TPrintDialogRequest&) { return TPrintDialogResult{true, TPrintRange::AllPages, 0, 0}; };
  bool checked = false;
  f.print.OnPrinting = [&](int page, bool&) {
    if (page != 2) return;
    checked = true;
    for (QPushButton* button : {preview.btNext, preview.btPrevious, preview.btZoom, preview.btPrint, preview.btSetup,
                                preview.btClose})
      EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_FALSE(preview.imgPreview->isEnabled());
    // Close and reject are refused while printing, and the window stays visible.
    preview.close();
    preview.reject();
    EXPECT_TRUE(preview.isVisible());
    // Esc arrives with the window events processed before the page.
    QCoreApplication::postEvent(&preview, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  };
  // The Escape posted while page 2 is asked about stops the job before page 2 is sent. The result
  // is one sheet, an aborted port and no error text, since a requested stop is not reported. The
  // preview is back on page 3 with its controls and status restored.
  preview.PrintClicked();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(f.port.Aborted);
  EXPECT_EQ(f.port.Pages.size(), 1);
  EXPECT_TRUE(errors.isEmpty());  // a stop asked for is no failure
  EXPECT_TRUE(preview.isVisible());
  EXPECT_EQ(f.print.CurrentPage(), 3);
  EXPECT_TRUE(preview.btClose->isEnabled());
  EXPECT_EQ(preview.lblStatus->text(), u"Preview : Page 3 From %1"_qs.arg(f.print.PageCount()));
  QTest::keyClick(&preview, Qt::Key_Escape);  // outside printing Esc closes
  EXPECT_FALSE(preview.isVisible());
}

TEST(GPPreviewWindow, PageSetupIsFilledAndReadBack) {
  TWindowFixture f;
  // The component is right to left while the grid is left to right, so alignments are mirrored
  // both ways. A left-aligned header shows as right-aligned in the dialog, and a left alignment
  // set in the dialog comes back as taRightJustify.
  f.print.BiDiMode = Qt::RightToLeft;  // the grid reads left to right: alignments are exchanged
  f.print.Header.Alignment = taLeftJustify;
  f.print.Footer.LeftSection = {ctText, u"left"_qs};
  f.print.PrintZoom = 0.9;
  TfrmGPPreview preview(f.print);
  preview.show();
  preview.NextPage();

  // A dialog that returns false changes nothing, not even the page shown.
  preview.RunSetup = [](TfrmWubSetup&) { return false; };
  preview.SetupClicked();  // cancelled: nothing changes
  EXPECT_EQ(f.print.CurrentPage(), 2);
  EXPECT_EQ(f.print.Title.Caption(), u"تقرير"_qs);

  const int pagesBefore = f.print.PageCount();
  preview.RunSetup = [&](TfrmWubSetup& dialog) {
    EXPECT_TRUE(dialog.rbPortrait->isChecked());
    // PrintZoom 0.9 is shown as the percentage 90, and the 50 set below is read back as 0.5.
    EXPECT_EQ(dialog.txtPrintZoom->value(), 90);
    EXPECT_EQ(dialog.MarginTop, 75);
    EXPECT_EQ(dialog.HeaderHeight, f.print.Header.Height());
    EXPECT_EQ(dialog.txtTitle->Text(), u"تقرير"_qs);
    EXPECT_EQ(dialog.txtHeader->Text(), u"العائلة"_qs);
    EXPECT_TRUE(dialog.chckHeader->isChecked());
    EXPECT_FALSE(dialog.chckFooter->isChecked());
    EXPECT_EQ(dialog.cmbFooterLeft->currentText(), u"left"_qs);
    EXPECT_EQ(dialog.cmbFooterMiddle->currentText(), u"1"_qs);
    EXPECT_EQ(dialog.txtHeader->Alignment(), TWubCustomMemo::taRightJustify);
    dialog.txtPrintZoom->setValue(50);
    dialog.MarginTop = 40;
    // The header height is read back as set even though the chosen header font is taller.
    dialog.HeaderHeight = 3;  // kept although the caption's font is taller
    dialog.txtTitle->SetText(u"عنوان جديد"_qs);
    dialog.txtTextUpper->SetText(u"سطر 1\nسطر 2"_qs);
    dialog.cmbFooterLeft->setEditText(u"يسار"_qs);
    // Unchecking the header clears its caption on read-back. The footer's page-number section
    // keeps its type.
    dialog.chckHeader->setChecked(false);  // the header caption goes
    dialog.txtTitle->SetAlignment(TWubCustomMemo::taLeftJustify);
    dialog.HeaderFont = QFont(u"Liberation Sans"_qs, 20);
    dialog.Confirmed = true;
    return true;
  };
  preview.SetupClicked();
  EXPECT_DOUBLE_EQ(f.print.PrintZoom, 0.5);
  EXPECT_EQ(f.print.Margins.Top, 40);
  EXPECT_EQ(f.print.Header.Height(), 3);
  EXPECT_EQ(f.print.Header.Caption(), QString());
  EXPECT_EQ(f.print.Header.Font().pointSize(), 20);
  EXPECT_EQ(f.print.Title.Caption(), u"عنوان جديد"_qs);
  EXPECT_EQ(f.print.Title.Alignment, taRightJustify);
  EXPECT_EQ(f.print.TextUpper.Text(), (QStringList{u"سطر 1"_qs, u"سطر 2"_qs}));
  EXPECT_EQ(f.print.Footer.LeftSection.Caption, u"يسار"_qs);
  EXPECT_EQ(f.print.Footer.MiddleSection.CaptionType, ctPageNumber);
  // A confirmed setup rebuilds the pages and returns to page 1. At half zoom the report needs
  // fewer pages.
  EXPECT_EQ(f.print.CurrentPage(), 1);
  EXPECT_LT(f.print.PageCount(), pagesBefore);  // half size: fewer pages
}

TEST(GPPreviewWindow, ActiveShowsThePreviewModallyUntilItCloses) {
  TWindowFixture f;
  f.print.Caption = u"Report preview"_qs;
  bool shown = false;
  // SetActive(true) shows the preview modally and does not return until it closes. The zero timer
  // therefore runs inside that modal loop, checks the window and component while it is open, and
  // rejects it.
  QTimer::singleShot(0, [&] {
    TfrmGPPreview* preview = f.print.PreviewWindow();
    ASSERT_NE(preview, nullptr);
    shown = preview->isVisible() && preview->isModal();
    EXPECT_EQ(preview->windowTitle(), u"Report preview"_qs);
    EXPECT_TRUE(f.print.Active());
    preview->reject();
  });
  // After the modal loop ends, the component is inactive again and holds no preview window.
  f.print.SetActive(true);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(f.print.Active());
  EXPECT_EQ(f.print.PreviewWindow(), nullptr);
}
