// The print preview: its display-free controller (paging, zoom, mouse, Esc, the print loop) and
// the window that shows the pages, fills and reads back the page setup dialog and prints.
#include "controls/fgpPreview_L.h"

#include "controls/fgpSetup.h"
#include "controls/wubGrid.h"
#include "foundation/JoinedMnemonicStyle.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using Tr::_;

namespace {

// Indexes the text table by the enum's value, without a range check.
QString KitText(const TKitTexts& texts, TKitText which) { return texts[std::size_t(which)]; }

// A magnifying glass with a plus, its hot spot in the glass's centre.
QCursor ZoomCursor() {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Two passes: a 4-pixel white stroke, then a 2-pixel black stroke on top. This keeps the outline
  // visible on both light and dark backgrounds.
  for (const auto& [color, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 2.0}}) {
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QPointF(9, 9), 6.5, 6.5);
    painter.drawLine(QPointF(14, 14), QPointF(21, 21));
    painter.drawLine(QPointF(6, 9), QPointF(12, 9));
    painter.drawLine(QPointF(9, 6), QPointF(9, 12));
  }
  painter.end();
  // The hot spot (9,9) is the centre of the glass drawn above.
  return QCursor(pixmap, 9, 9);
}

// `exchange` swaps left and right, and centre stays centre. FromMemoAlignment applies the same
// swap back, so a value survives a round trip through the dialog when `exchange` is unchanged.
TWubCustomMemo::TAlignment ToMemoAlignment(TAlignment alignment, bool exchange) {
  switch (alignment) {
    case taLeftJustify: return exchange ? TWubCustomMemo::taRightJustify : TWubCustomMemo::taLeftJustify;
    case taRightJustify: return exchange ? TWubCustomMemo::taLeftJustify : TWubCustomMemo::taRightJustify;
    case taCenter: break;
  }
  return TWubCustomMemo::taCenter;
}

TAlignment FromMemoAlignment(TWubCustomMemo::TAlignment alignment, bool exchange) {
  switch (alignment) {
    case TWubCustomMemo::taLeftJustify: return exchange ? taRightJustify : taLeftJustify;
    case TWubCustomMemo::taRightJustify: return exchange ? taLeftJustify : taRightJustify;
    case TWubCustomMemo::taCenter: break;
  }
  return taCenter;
}

// What a section box shows for its section.
QString SectionBoxText(const TSection& section) {
  switch (section.CaptionType) {
    case ctText: return section.Caption;
    // A page-number section shows a sample "1". Date and time sections show the current date and
    // time.
    case ctPageNumber: return u"1"_qs;
    case ctDate: return BandDateText(QDate::currentDate());
    case ctTime: return BandTimeText(QTime::currentTime());
  }
  // An unknown caption type shows an empty box.
  return QString();
}

QStringList MemoLines(const TWubMemo* memo) {
  const QString text = memo->Text();
  // Empty text gives no lines rather than splitting into one empty line.
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

}  // namespace

// ---- Controller ----

bool TGPPreviewController::Enabled(TPreviewControl control) const {
  // While printing, every control reports disabled.
  if (FPrinting) return false;
  switch (control) {
    // Pages count from 1, so Next is available only below PageCount.
    case TPreviewControl::Next: return FPrint.CurrentPage() < FPrint.PageCount();
    case TPreviewControl::Previous: return FPrint.CurrentPage() > 1;
    // Every other control depends only on whether printing is under way.
    default: return true;
  }
}

bool TGPPreviewController::GoToPage(int page) {
  if (FPrinting) return false;
  // The page is clamped first, so 0 becomes 1. If the clamped page is the current one, false tells
  // the caller there is nothing to re-render.
  page = std::clamp(page, 1, FPrint.PageCount());
  if (page == FPrint.CurrentPage()) return false;
  FPrint.SetCurrentPage(page);
  return true;
}

// At the last page the clamp returns the same page, so Next returns false.
bool TGPPreviewController::Next() { return GoToPage(FPrint.CurrentPage() + 1); }
bool TGPPreviewController::Previous() { return GoToPage(FPrint.CurrentPage() - 1); }
bool TGPPreviewController::First() { return GoToPage(1); }
bool TGPPreviewController::Last() { return GoToPage(FPrint.PageCount()); }

TGPPreviewController::TKeyResult TGPPreviewController::Key(int key) {
  // Escape closes the window when idle. While printing it only sets FAbort, which PrintPages
  // checks before each page.
  if (key == Qt::Key_Escape) {
    if (!FPrinting) return TKeyResult::Close;
    FAbort = true;
    return TKeyResult::None;
  }
  // Paging keys do nothing while zoomed, since the keys then leave the page alone.
  if (FPrinting || FZoomed) return TKeyResult::None;
  bool changed = false;
  switch (key) {
    case Qt::Key_PageUp: changed = Previous(); break;
    case Qt::Key_PageDown: changed = Next(); break;
    case Qt::Key_Home: changed = First(); break;
    case Qt::Key_End: changed = Last(); break;
    default: break;
  }
  // PageChanged is returned only when the page actually moved.
  return changed ? TKeyResult::PageChanged : TKeyResult::None;
}

QString TGPPreviewController::StatusText(int page) const {
  // Builds text such as "Preview : Page 3 From 10" from the kit's translated words.
  const TKitTexts texts = FPrint.KitTexts();
  return KitText(texts, TKitText::Preview) + u" : "_qs + KitText(texts, TKitText::Page) + u' ' +
         QString::number(page) + u' ' + KitText(texts, TKitText::From) + u' ' + QString::number(FPrint.PageCount());
}

QString TGPPreviewController::PrintingStatusText(int page, int lastPage) const {
  const TKitTexts texts = FPrint.KitTexts();
  return KitText(texts, TKitText::Printing) + u' ' + KitText(texts, TKitText::Page) + u' ' + QString::number(page) +
         u' ' + KitText(texts, TKitText::From) + u' ' + QString::number(lastPage);
}

void TGPPreviewController::ToggleZoom() {
  if (FPrinting) return;
  // Toggling in either direction cancels any pan and forgets that the zoom came from a press.
  FZoomed = !FZoomed;
  FPanning = false;
  FZoomedByPress = false;
}

TGPPreviewController::TMouseResult TGPPreviewController::Press(Qt::MouseButton button) {
  if (FPrinting || button != Qt::LeftButton) return TMouseResult::None;
  // A left press on the whole page zooms in and records that this press did it. A press while
  // already zoomed starts a pan instead.
  if (!FZoomed) {
    FZoomed = true;
    FZoomedByPress = true;
    return TMouseResult::ZoomIn;
  }
  FZoomedByPress = false;
  FPanning = true;
  return TMouseResult::StartPan;
}

TGPPreviewController::TMouseResult TGPPreviewController::DoubleClick(Qt::MouseButton button) {
  if (FPrinting || button != Qt::LeftButton) return TMouseResult::None;
  // Qt delivers the second click as a double click instead of a press. When that first press did
  // the zoom, the double click acts as a press, so zooming in is not undone. Otherwise a double
  // click on a zoomed page zooms out.
  if (!FZoomed || FZoomedByPress) return Press(button);
  FZoomed = false;
  FPanning = false;
  return TMouseResult::ZoomOut;
}

double TGPPreviewController::WholePageFactor(double panelHeight, double pageHeight) {
  // A page with no height gives the minimum factor of 0.12.
  if (pageHeight <= 0) return 0.12;
  // Rounds down to hundredths, for example 690/1123 = 0.6144 → 0.61. The 1e-9 keeps an exact
  // quotient such as 0.57 from flooring to 0.56 because of binary rounding.
  const double factor = std::floor(panelHeight / pageHeight * 100 + 1e-9) / 100;
  return std::max(factor, 0.12);
}

TPrintDialogRequest TGPPreviewController::PrintRequest() const {
  const int count = FPrint.PageCount();
  TPrintDialogRequest request;
  request.MinPage = 1;
  request.MaxPage = count;
  // The start page is clamped into the document.
  request.FromPage = std::clamp(FPrint.PageStart(), 1, count);
  // A PageEnd of 0 or less means up to the last page. With 10 pages, a start of 3 and an end of 0,
  // the request is 3 to 10.
  request.ToPage = FPrint.PageEnd() <= 0 ? count : std::clamp(FPrint.PageEnd(), request.FromPage, count);
  return request;
}

std::pair<int, int> TGPPreviewController::PrintRange(const TPrintDialogResult& answer) const {
  const int count = FPrint.PageCount();
  switch (answer.Range) {
    case TPrintRange::AllPages: break;
    // Prints only the page shown in the preview.
    case TPrintRange::CurrentPage: return {FPrint.CurrentPage(), FPrint.CurrentPage()};
    case TPrintRange::PageRange: {
      const int from = std::clamp(answer.FromPage, 1, count);
      // The end is never below the start. With 10 pages, a range from 8 to 5 gives 8 to 8.
      return {from, std::clamp(answer.ToPage, from, count)};
    }
  }
  // All Pages, and any unlisted range, prints 1 to PageCount.
  return {1, count};
}

bool TGPPreviewController::RefreshPagesForPrinter() {
  const QSizeF printed = FPrint.PrintedPageSize();
  const QSizeF laidOut = FPrint.LayoutPageSize() * FPrint.EffectivePrintZoom();
  // Pages are rebuilt only if the printer's page differs from the laid-out page times the print
  // zoom by at least 1e-6 in either dimension.
  if (std::abs(printed.width() - laidOut.width()) < 1e-6 && std::abs(printed.height() - laidOut.height()) < 1e-6)
    return false;
  const int page = FPrint.CurrentPage();
  FPrint.BuildPages(printed);
  // The page number is restored after the rebuild. Returning true tells the caller to refresh its
  // cached page size.
  FPrint.SetCurrentPage(page);
  return true;
}

TGPPreviewController::TPrintOutcome TGPPreviewController::PrintPages(
    TPrinterPort& port, int from, int to, const std::function<void(int page, int lastPage)>& beforePage) {
  TPrintOutcome outcome;
  // A nested call while printing returns a default-constructed outcome and leaves the running job
  // alone.
  if (FPrinting) return outcome;
  from = std::clamp(from, 1, FPrint.PageCount());
  to = std::clamp(to, from, FPrint.PageCount());
  // The preview's page is restored after the loop, however it ends.
  const int shownPage = FPrint.CurrentPage();
  FPrinting = true;
  FAbort = false;
  FPanning = false;
  port.SetDocName(FPrint.Title.Caption());
  // A null canvas means the job did not start. Started stays false, but FPrinting is still reset
  // below.
  QPainter* canvas = port.BeginDoc();
  if (canvas) {
    outcome.Started = true;
    const double zoom = FPrint.EffectivePrintZoom();
    bool failed = false;
    for (int page = from; page <= to; ++page) {
      FPrint.SetCurrentPage(page);
      bool abort = false;
      // The host's callback may ask to stop by setting `abort`.
      if (FPrint.OnPrinting) FPrint.OnPrinting(page, abort);
      if (abort) FAbort = true;
      // The window's callback runs before the abort check and processes events. An Escape pressed
      // during it therefore stops the job before this page is drawn.
      if (beforePage) beforePage(page, to);
      if (FAbort) break;
      // The next sheet starts only when there is a page to put on it.
      if (page > from && !port.NewPage()) {
        failed = true;
        break;
      }
      // Converts screen-sized units to device units. For example, a device at 4 times
      // kScreenPixelsPerInch with a zoom of 0.5 gives a scale of 2.
      const double scaleX = canvas->device()->logicalDpiX() / kScreenPixelsPerInch * zoom;
      const double scaleY = canvas->device()->logicalDpiY() / kScreenPixelsPerInch * zoom;
      const QRectF rect = FPrint.MarginRect(scaleX, scaleY);
      // The before and after hooks get the margin rectangle and the horizontal scale.
      if (FPrint.BeforeDraw) FPrint.BeforeDraw(*canvas, rect, scaleX);
      FPrint.RenderPage(*canvas, zoom);
      if (FPrint.AfterDraw) FPrint.AfterDraw(*canvas, rect, scaleX);
      ++outcome.PagesPrinted;
    }
    // A user abort or a failed NewPage aborts the job. Only a user abort sets Aborted, so a
    // NewPage failure leaves both Aborted and Completed false.
    if (FAbort || failed) {
      port.Abort();
      outcome.Aborted = FAbort;
    } else {
      // Completed reports whether EndDoc succeeded.
      outcome.Completed = port.EndDoc();
    }
  }
  FPrinting = false;
  FPrint.SetCurrentPage(shownPage);
  return outcome;
}

// ---- Window ----

TfrmGPPreview::TfrmGPPreview(TWubGridPrintL& print, QWidget* parent)
    : QDialog(parent), FPrint(print), FController(print) {
  // The widgets must exist before anything else touches them. The page size is cached from the
  // printer's page.
  BuildWindow();
  FPageSize = FPrint.PrintedPageSize();
  // The error hook can be replaced by the host; by default it shows a message box.
  ShowPrintError = [](const QString& text) { ShowError(text); };
}

TfrmGPPreview::~TfrmGPPreview() = default;

void TfrmGPPreview::BuildWindow() {
  setObjectName(u"frmGPPreview"_qs);
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setSizeGripEnabled(false);
  resize(900, 700);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(u"Panel1"_qs);
  pnlToolBar = new QWidget(Panel1);
  pnlToolBar->setObjectName(u"pnlToolBar"_qs);
  // Buttons take focus only by Tab, so a click leaves keyboard focus where it was and paging keys
  // keep working. They are not auto-default, so Enter reaches the Zoom button made default below.
  const auto newButton = [this](const char* name, void (TfrmGPPreview::*command)()) {
    auto* button = new QPushButton(pnlToolBar);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QPushButton::clicked, this, command);
    return button;
  };
  btNext = newButton("btNext", &TfrmGPPreview::NextPage);
  btPrevious = newButton("btPrevious", &TfrmGPPreview::PreviousPage);
  btZoom = newButton("btZoom", &TfrmGPPreview::ZoomClicked);
  btPrint = newButton("btPrint", &TfrmGPPreview::PrintClicked);
  btSetup = newButton("btSetup", &TfrmGPPreview::SetupClicked);
  // Close goes through reject, which refuses while printing.
  btClose = newButton("btClose", &TfrmGPPreview::reject);
  btZoom->setDefault(true);

  pnlWorkspace = new QWidget(this);
  pnlWorkspace->setObjectName(u"pnlWorkspace"_qs);
  pnlWorkspace->setAutoFillBackground(true);
  QPalette workspace = pnlWorkspace->palette();
  // The workspace behind the page is filled with the palette's Dark colour.
  workspace.setColor(QPalette::Window, palette().color(QPalette::Dark));
  pnlWorkspace->setPalette(workspace);
  // The filter receives wheel events for paging and panning.
  pnlWorkspace->installEventFilter(this);

  pnlPreview = new QWidget(pnlWorkspace);
  pnlPreview->setObjectName(u"pnlPreview"_qs);
  imgPreview = new QLabel(pnlPreview);
  imgPreview->setObjectName(u"imgPreview"_qs);
  // Scaled contents make the pixmap fill the label at whatever size the page is placed.
  imgPreview->setScaledContents(true);
  // The filter routes the picture's mouse events to PictureMouse.
  imgPreview->installEventFilter(this);

  vScrollBar = new QScrollBar(Qt::Vertical, pnlWorkspace);
  vScrollBar->setObjectName(u"vScrollBar"_qs);
  hScrollBar = new QScrollBar(Qt::Horizontal, pnlWorkspace);
  hScrollBar->setObjectName(u"hScrollBar"_qs);
  // Positions count from the left in both directions: they mirror the page's position.
  hScrollBar->setLayoutDirection(Qt::LeftToRight);
  pnlCorner = new QWidget(pnlWorkspace);
  pnlCorner->setObjectName(u"pnlCorner"_qs);
  pnlCorner->setAutoFillBackground(true);
  // The bars never take focus, so keys reach the dialog.
  for (QScrollBar* bar : {vScrollBar, hScrollBar}) bar->setFocusPolicy(Qt::NoFocus);
  // The horizontal bar and the corner are shown only while zoomed; LayoutWindow switches them.
  hScrollBar->hide();
  pnlCorner->hide();
  // With the page whole, dragging the thumb only updates the status. The release signal commits
  // the page the thumb rests on.
  connect(vScrollBar, &QScrollBar::valueChanged, this, &TfrmGPPreview::VerticalBarChanged);
  connect(vScrollBar, &QScrollBar::sliderReleased, this, [this] { VerticalBarChanged(vScrollBar->value()); });
  // The horizontal bar only pans.
  connect(hScrollBar, &QScrollBar::valueChanged, this, [this] { ScrollBarMoved(); });

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(u"StatusBar1"_qs);
  StatusBar1->setSizeGripEnabled(false);
  lblStatus = new QLabel(StatusBar1);
  lblStatus->setObjectName(u"lblStatus"_qs);
  lblStatus->setTextFormat(Qt::PlainText);
  // A stretch of 1 lets the status label take the bar's whole width.
  StatusBar1->addWidget(lblStatus, 1);
}

int TfrmGPPreview::ShowModal() {
  // The window is maximised before the modal loop starts.
  setWindowState(windowState() | Qt::WindowMaximized);
  return exec();
}

void TfrmGPPreview::showEvent(QShowEvent* event) {
  // Only non-spontaneous shows, such as the one started by exec, redo the texts, direction, layout
  // and page. A restore from minimised is spontaneous and skips this.
  if (!event->spontaneous()) {
    setWindowTitle(_(FPrint.Caption));
    setLayoutDirection(FPrint.BiDiMode);
    ApplyLanguageText();
    LayoutWindow();
    RenderPreviewPage(-1, -1);
  }
  QDialog::showEvent(event);
}

void TfrmGPPreview::ApplyLanguageText() {
  // The texts are cached so the captions and status can be built from them.
  FTexts = FPrint.KitTexts();
  btNext->setText(KitText(FTexts, TKitText::Next));
  btPrevious->setText(KitText(FTexts, TKitText::Previous));
  btZoom->setText(KitText(FTexts, TKitText::Zoom));
  btPrint->setText(KitText(FTexts, TKitText::Print) + u"..."_qs);
  btSetup->setText(KitText(FTexts, TKitText::Setting) + u"..."_qs);
  btClose->setText(KitText(FTexts, TKitText::Close));
  // Button widths depend on the captions, so the toolbar is laid out again after the texts change.
  LayoutToolBar();
  UpdateControls();
  ShowStatus(FController.StatusText());
}

// Each button as wide as its caption and two blanks, 10 pixels apart, from the reading start.
void TfrmGPPreview::LayoutToolBar() {
  const QFontMetrics metrics(font());
  const bool rightToLeft = FPrint.IsRightToLeft();
  int x = 10;
  int height = 0;
  for (QPushButton* button : {btNext, btPrevious, btZoom, btPrint, btSetup, btClose}) {
    const QSize hint = button->sizeHint();
    // Each button is as wide as its caption without the accelerator plus two spaces, and never
    // narrower than its size hint.
    const int width = std::max(metrics.horizontalAdvance(WithoutAccelerator(button->text()) + u"  "_qs), hint.width());
    // In right-to-left layout, x counts from the toolbar's right edge.
    const int left = rightToLeft ? pnlToolBar->width() - x - width : x;
    button->setGeometry(left, 6, width, hint.height());
    x += width + 10;
    height = std::max(height, hint.height());
  }
  // Adds a 6-pixel gap above and below the buttons.
  pnlToolBar->setMinimumHeight(height + 12);
}

void TfrmGPPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayoutWindow();
  // A whole page is re-rendered to fit the new height. A zoomed page keeps its image, and only the
  // layout changes.
  if (!FController.Zoomed() && isVisible()) RenderPreviewPage(-1, -1);
}

void TfrmGPPreview::LayoutWindow() {
  const bool rightToLeft = FPrint.IsRightToLeft();
  // The toolbar is at least the Zoom button's height plus 12, even before LayoutToolBar has set a
  // minimum.
  const int toolBarHeight = std::max(pnlToolBar->minimumHeight(), btZoom->sizeHint().height() + 12);
  Panel1->setGeometry(0, 0, width(), toolBarHeight);
  pnlToolBar->setGeometry(0, 0, width(), toolBarHeight);
  LayoutToolBar();
  const int statusHeight = StatusBar1->sizeHint().height();
  StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
  // The workspace takes the height left between the toolbar and the status bar, never less than 0.
  pnlWorkspace->setGeometry(0, toolBarHeight, width(), std::max(0, height() - toolBarHeight - statusHeight));

  // The bar thickness comes from the style.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vScrollBar);
  const int w = pnlWorkspace->width();
  const int h = pnlWorkspace->height();
  const bool horizontal = FController.Zoomed();
  // While zoomed, the vertical bar is shortened to leave the corner square free.
  const int vHeight = horizontal ? h - bar : h;
  vScrollBar->setGeometry(rightToLeft ? 0 : w - bar, 0, bar, vHeight);
  // The horizontal bar spans the width beside the vertical bar: at the left normally, or after it
  // in right-to-left layout.
  hScrollBar->setGeometry(rightToLeft ? bar : 0, h - bar, w - bar, bar);
  pnlCorner->setGeometry(rightToLeft ? 0 : w - bar, h - bar, bar, bar);
  hScrollBar->setVisible(horizontal);
  pnlCorner->setVisible(horizontal);
}

QRect TfrmGPPreview::ViewArea() const {
  const int bar = vScrollBar->width();
  // The horizontal bar's height is excluded only while it is shown.
  const int h = pnlWorkspace->height() - (FController.Zoomed() ? hScrollBar->height() : 0);
  // The height is kept at least 1, even in a collapsed window.
  return QRect(FPrint.IsRightToLeft() ? bar : 0, 0, pnlWorkspace->width() - bar, std::max(h, 1));
}

// X and Y choose where the page goes when zoomed. A positive X keeps that image point under the
// mouse, 0 recentres the page, and a negative X keeps the panel where it is.
void TfrmGPPreview::RenderPreviewPage(int X, int Y) {
  LayoutWindow();
  const QRect area = ViewArea();
  const QPoint oldPanel = pnlPreview->pos();
  const double oldFactor = FFactor;
  double factor = 1;
  QPoint position;
  if (!FController.Zoomed()) {
    imgPreview->setCursor(ZoomCursor());
    // The whole page fits the view's height, less a 10-pixel top gap.
    factor = TGPPreviewController::WholePageFactor(area.height() - 10, FPageSize.height());
  } else {
    imgPreview->unsetCursor();
  }
  // The size is never below 1x1, so the image and geometry stay valid.
  const QSize size = (FPageSize * factor).toSize().expandedTo(QSize(1, 1));
  if (!FController.Zoomed() || X == 0) {
    // The page is centred across the view, 10 pixels below its top.
    position = QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + 10);
  } else if (X > 0) {
    // The page point under the mouse stays there.
    const QPoint mouse = oldPanel + QPoint(X, Y);
    // Worked example: old factor 0.5, new 1, a click at (100,60) with the panel at (200,10). The
    // mouse is at (300,70), and the point is at (200,120) at the new scale. The new position is
    // (100,-50), which puts it back under the mouse.
    position = mouse - (QPointF(X, Y) * (factor / oldFactor)).toPoint();
  } else {
    // A negative X while zoomed keeps the panel in place.
    position = oldPanel;
  }
  FFactor = factor;
  pnlPreview->setGeometry(QRect(position, size));
  imgPreview->setGeometry(0, 0, size.width(), size.height());
  // FSettingBars keeps the bar handlers from reacting while the bars are set up. Otherwise
  // setValue would move the page or change the page.
  FSettingBars = true;
  if (FController.Zoomed()) {
    SetZoomedScrollBars();
  } else {
    // With the page whole, the vertical bar chooses pages, one step per page.
    vScrollBar->setRange(1, FPrint.PageCount());
    vScrollBar->setSingleStep(1);
    vScrollBar->setPageStep(1);
    vScrollBar->setValue(FPrint.CurrentPage());
  }
  FSettingBars = false;

  // The scale combines the fit factor and the print zoom. While zoomed the factor is 1, so the
  // page is drawn at the print zoom.
  const double scale = factor * FPrint.EffectivePrintZoom();
  FImage = QImage(size, QImage::Format_RGB32);
  // Makes the image report kScreenPixelsPerInch as its resolution; 0.0254 is metres per inch.
  const int dotsPerMeter = int(std::lrint(kScreenPixelsPerInch / 0.0254));
  FImage.setDotsPerMeterX(dotsPerMeter);
  FImage.setDotsPerMeterY(dotsPerMeter);
  FImage.fill(Qt::white);
  QPainter painter(&FImage);
  const QRectF margins = FPrint.MarginRect(scale, scale);
  if (FPrint.BeforeDraw) FPrint.BeforeDraw(painter, margins, scale);
  FPrint.RenderPage(painter, scale);
  // A black frame with a two-pixel shadow on the right and at the bottom.
  const int w = size.width();
  const int h = size.height();
  const QColor background = pnlWorkspace->palette().color(QPalette::Window);
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  // For a width of 100, the frame covers columns 0 to 97, and the shadow fills columns 98 and 99.
  painter.drawRect(0, 0, w - 3, h - 3);
  painter.fillRect(w - 2, 0, 2, h, Qt::black);
  painter.fillRect(0, h - 2, w, 2, Qt::black);
  // The first two pixels of each shadow strip are repainted in the workspace colour, so the shadow
  // looks offset by 2.
  painter.fillRect(w - 2, 0, 2, 2, background);
  painter.fillRect(0, h - 2, 2, 2, background);
  if (FPrint.AfterDraw) FPrint.AfterDraw(painter, margins, scale);
  painter.end();
  imgPreview->setPixmap(QPixmap::fromImage(FImage));
  ShowStatus(FController.StatusText());
  UpdateControls();
}

// Zoomed, the bars hold the page's offset from the view's corner; they reach an eighth of the
// page (a quarter across) beyond its edges, and always the page's present place.
void TfrmGPPreview::SetZoomedScrollBars() {
  const QRect area = ViewArea();
  const QRect page = pnlPreview->geometry();
  const int h = area.x() - page.x();
  const int v = area.y() - page.y();
  // Example: an 800-wide page in a 600-wide view gives a range of -200 to 400, so the page can go
  // 200 beyond either edge. Including h keeps the present place inside the range.
  const int hMin = std::min(-page.width() / 4, h);
  const int vMin = std::min(-page.height() / 8, v);
  hScrollBar->setRange(hMin, std::max({page.width() - area.width() + page.width() / 4, hMin, h}));
  vScrollBar->setRange(vMin, std::max({page.height() - area.height() + page.height() / 8, vMin, v}));
  hScrollBar->setPageStep(std::max(page.width() / 4, 1));
  vScrollBar->setPageStep(std::max(page.height() / 8, 1));
  hScrollBar->setSingleStep(10);
  vScrollBar->setSingleStep(10);
  hScrollBar->setValue(h);
  vScrollBar->setValue(v);
}

void TfrmGPPreview::ScrollBarMoved() {
  // The bars do nothing during setup or while the page is whole; whole, the vertical bar means the
  // page.
  if (FSettingBars || !FController.Zoomed()) return;
  const QRect area = ViewArea();
  // This is the inverse of SetZoomedScrollBars: the panel sits at the view's corner minus the
  // offset.
  pnlPreview->move(area.x() - hScrollBar->value(), area.y() - vScrollBar->value());
}

void TfrmGPPreview::VerticalBarChanged(int value) {
  if (FSettingBars) return;
  if (FController.Zoomed()) {
    ScrollBarMoved();
    return;
  }
  // Whole page: the bar chooses the page; while its thumb is dragged the status names the page.
  if (vScrollBar->isSliderDown()) ShowStatus(FController.StatusText(value));
  else if (FController.GoToPage(value)) PageChanged();
  else ShowStatus(FController.StatusText());
}

void TfrmGPPreview::PlacePanel(const QPoint& position) {
  const QRect area = ViewArea();
  FSettingBars = true;
  // setValue clamps to the bar's range. The panel then moves by the clamped values, so panning
  // stops at the range's ends.
  hScrollBar->setValue(area.x() - position.x());
  vScrollBar->setValue(area.y() - position.y());
  FSettingBars = false;
  pnlPreview->move(area.x() - hScrollBar->value(), area.y() - vScrollBar->value());
}

void TfrmGPPreview::UpdateControls() {
  // Every control's state comes from the controller, so printing disables them all at once.
  btNext->setEnabled(FController.Enabled(TPreviewControl::Next));
  btPrevious->setEnabled(FController.Enabled(TPreviewControl::Previous));
  btZoom->setEnabled(FController.Enabled(TPreviewControl::Zoom));
  btPrint->setEnabled(FController.Enabled(TPreviewControl::Print));
  btSetup->setEnabled(FController.Enabled(TPreviewControl::Setup));
  btClose->setEnabled(FController.Enabled(TPreviewControl::Close));
  vScrollBar->setEnabled(FController.Enabled(TPreviewControl::ScrollBars));
  hScrollBar->setEnabled(FController.Enabled(TPreviewControl::ScrollBars));
  imgPreview->setEnabled(FController.Enabled(TPreviewControl::Picture));
}

void TfrmGPPreview::ShowStatus(const QString& text) { lblStatus->setText(text); }

// The -1 arguments keep a zoomed page where it is.
void TfrmGPPreview::PageChanged() { RenderPreviewPage(-1, -1); }

void TfrmGPPreview::NextPage() {
  if (FController.Next()) PageChanged();
}

void TfrmGPPreview::PreviousPage() {
  if (FController.Previous()) PageChanged();
}

void TfrmGPPreview::ZoomClicked() {
  if (FController.Printing()) return;
  FController.ToggleZoom();
  // The 0 arguments recentre the page after the zoom changes.
  RenderPreviewPage(0, 0);
}

void TfrmGPPreview::keyPressEvent(QKeyEvent* event) {
  switch (FController.Key(event->key())) {
    case TGPPreviewController::TKeyResult::PageChanged: PageChanged(); return;
    case TGPPreviewController::TKeyResult::Close: reject(); return;
    case TGPPreviewController::TKeyResult::None: break;
  }
  // An Escape taken while printing is not passed on, so QDialog's own Escape handling never runs.
  if (event->key() == Qt::Key_Escape) return;  // taken while printing
  QDialog::keyPressEvent(event);
}

void TfrmGPPreview::reject() {
  // Closing is refused while printing, because the print loop runs events from inside
  // PrintClicked.
  if (FController.Printing()) return;
  QDialog::reject();
}

void TfrmGPPreview::closeEvent(QCloseEvent* event) {
  // The window's close button is ignored the same way.
  if (FController.Printing()) event->ignore();
  else QDialog::closeEvent(event);
}

bool TfrmGPPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgPreview) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
        // Every mouse event on the picture is handled here and consumed.
        PictureMouse(event);
        return true;
      default: break;
    }
  } else if (watched == pnlWorkspace && event->type() == QEvent::Wheel) {
    if (FController.Printing()) return true;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // Qt reports 120 units per notch, so -240 gives -2. Smaller high-resolution deltas give 0 and
    // are swallowed.
    const int notches = wheel->angleDelta().y() / 120;
    if (notches == 0) return true;
    if (FController.Zoomed()) {
      // While zoomed, each notch moves the page 10 pixels; scrolling down moves it up.
      PlacePanel(pnlPreview->pos() + QPoint(0, notches * 10));
    } else if (notches < 0 ? FController.Next() : FController.Previous()) {
      PageChanged();
    }
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmGPPreview::PictureMouse(QEvent* event) {
  const auto* mouse = static_cast<QMouseEvent*>(event);
  // The point is in the image's own coordinates, which RenderPreviewPage uses for zooming in.
  const QPoint point = mouse->position().toPoint();
  using TMouseResult = TGPPreviewController::TMouseResult;
  TMouseResult result = TMouseResult::None;
  switch (event->type()) {
    case QEvent::MouseButtonPress: result = FController.Press(mouse->button()); break;
    case QEvent::MouseButtonDblClick: result = FController.DoubleClick(mouse->button()); break;
    case QEvent::MouseButtonRelease:
      if (mouse->button() == Qt::LeftButton) {
        // Releasing the left button ends the pan and takes away the closed-hand cursor.
        FController.Release();
        if (FController.Zoomed()) imgPreview->unsetCursor();
      }
      return;
    case QEvent::MouseMove:
      if (FController.Panning() && (mouse->buttons() & Qt::LeftButton))
        PlacePanel(FPanelStart + mouse->globalPosition().toPoint() - FDragStart);
      return;
    default: return;
  }
  switch (result) {
    // The click point is kept at least 1, because 0 would recentre and a negative value would keep
    // the old place.
    case TMouseResult::ZoomIn: RenderPreviewPage(std::max(point.x(), 1), std::max(point.y(), 1)); break;
    case TMouseResult::ZoomOut: RenderPreviewPage(-1, -1); break;
    case TMouseResult::StartPan:
      FDragStart = mouse->globalPosition().toPoint();
      FPanelStart = pnlPreview->pos();
      imgPreview->setCursor(Qt::ClosedHandCursor);
      break;
    case TMouseResult::None: break;
  }
}

// ---- Printing ----

void TfrmGPPreview::PrintClicked() {
  if (FController.Printing()) return;
  TPrinterPort& port = Printer();
  // The print dialog opens with the controller's suggested range.
  const TPrintDialogResult answer = port.ExecPrintDialog(FController.PrintRequest(), this);
  if (!answer.Accepted) return;
  // When the printer's page needs a new layout, the cached page size follows it.
  if (FController.RefreshPagesForPrinter()) FPageSize = FPrint.PrintedPageSize();
  const auto [from, to] = FController.PrintRange(answer);
  const TGPPreviewController::TPrintOutcome outcome =
      FController.PrintPages(port, from, to, [this](int page, int lastPage) {
        UpdateControls();
        ShowStatus(FController.PrintingStatusText(page, lastPage));
        // Processing events repaints the status and lets Escape set the abort flag between pages.
        QCoreApplication::processEvents();
      });
  UpdateControls();
  // Printing may have rebuilt the pages, so the shown page is rendered again.
  RenderPreviewPage(-1, -1);
  if (!outcome.Started) ShowPrintError(_("The print job could not be started."));
  else if (!outcome.Aborted && !outcome.Completed) ShowPrintError(_("The print job could not be completed."));
}

// ---- Page setup ----

void TfrmGPPreview::SetupClicked() {
  if (FController.Printing()) return;
  TfrmWubSetup dialog(this, &Printer());
  dialog.setLayoutDirection(FPrint.BiDiMode);
  FillSetup(dialog);
  // A host-supplied RunSetup replaces the modal dialog. Cancelling leaves everything unchanged.
  const bool confirmed = RunSetup ? RunSetup(dialog) : dialog.ShowModal();
  if (!confirmed) return;
  ReadSetup(dialog);
  // The page size is reread after the rebuild, and the page is recentred.
  FPrint.BuildPages();
  FPageSize = FPrint.PrintedPageSize();
  RenderPreviewPage(0, 0);
}

void TfrmGPPreview::FillSetup(TfrmWubSetup& dialog) const {
  const QRect paint = Printer().PaintRect();
  (paint.width() < paint.height() ? dialog.rbPortrait : dialog.rbLandscape)->setChecked(true);
  // The zoom is shown as a rounded percentage, for example 0.85 → 85.
  dialog.txtPrintZoom->setValue(int(std::lrint(FPrint.EffectivePrintZoom() * 100)));
  dialog.MarginTop = FPrint.Margins.Top;
  dialog.MarginBottom = FPrint.Margins.Bottom;
  dialog.MarginLeft = FPrint.Margins.Left;
  dialog.MarginRight = FPrint.Margins.Right;
  dialog.HeaderHeight = FPrint.Header.Height();
  dialog.FooterHeight = FPrint.Footer.Height();
  dialog.TitleHeight = FPrint.Title.Height();
  dialog.TextUpperHeight = FPrint.TextUpper.Height();
  dialog.TextLowerHeight = FPrint.TextLower.Height();

  dialog.txtTitle->SetText(FPrint.Title.Caption());
  dialog.txtTextUpper->SetText(FPrint.TextUpper.Text().join(u'\n'));
  dialog.txtTextLower->SetText(FPrint.TextLower.Text().join(u'\n'));
  dialog.txtHeader->SetText(FPrint.Header.Caption());
  dialog.txtFooter->SetText(FPrint.Footer.Caption());
  dialog.cmbHeaderLeft->setEditText(SectionBoxText(FPrint.Header.LeftSection));
  dialog.cmbHeaderMiddle->setEditText(SectionBoxText(FPrint.Header.MiddleSection));
  dialog.cmbHeaderRight->setEditText(SectionBoxText(FPrint.Header.RightSection));
  dialog.cmbFooterLeft->setEditText(SectionBoxText(FPrint.Footer.LeftSection));
  dialog.cmbFooterMiddle->setEditText(SectionBoxText(FPrint.Footer.MiddleSection));
  dialog.cmbFooterRight->setEditText(SectionBoxText(FPrint.Footer.RightSection));
  // A header or footer box is checked and shown only when it has a caption.
  const bool header = !FPrint.Header.Caption().isEmpty();
  const bool footer = !FPrint.Footer.Caption().isEmpty();
  dialog.chckHeader->setChecked(header);
  dialog.txtHeader->setVisible(header);
  dialog.chckFooter->setChecked(footer);
  dialog.txtFooter->setVisible(footer);

  // The boxes read in the component's direction, the page in the grid's.
  const bool exchange = FPrint.IsRightToLeft() != (FPrint.Grid() && FPrint.Grid()->RightToLeft());
  // Example: a right-to-left component over a left-to-right grid gives exchange = true, so a
  // left-justified header appears right-aligned in its box.
  dialog.txtHeader->SetAlignment(ToMemoAlignment(FPrint.Header.Alignment, exchange));
  dialog.txtTitle->SetAlignment(ToMemoAlignment(FPrint.Title.Alignment, exchange));
  dialog.txtTextUpper->SetAlignment(ToMemoAlignment(FPrint.TextUpper.Alignment, exchange));
  dialog.txtTextLower->SetAlignment(ToMemoAlignment(FPrint.TextLower.Alignment, exchange));
  dialog.txtFooter->SetAlignment(ToMemoAlignment(FPrint.Footer.Alignment, exchange));
  dialog.HeaderFont = FPrint.Header.Font();
  dialog.TitleFont = FPrint.Title.Font();
  dialog.TextUpperFont = FPrint.TextUpper.Font();
  dialog.TextLowerFont = FPrint.TextLower.Font();
  dialog.FooterFont = FPrint.Footer.Font();
}

// Texts and fonts first, then the margins and heights as the user set them: the parts' height
// rules must not undo a height chosen in the dialog.
void TfrmGPPreview::ReadSetup(const TfrmWubSetup& dialog) {
  // The percentage is turned back into a factor, for example 85 → 0.85.
  FPrint.PrintZoom = dialog.txtPrintZoom->value() / 100.0;

  // A caption whose box was switched off is not printed.
  FPrint.Header.SetCaption(dialog.chckHeader->isChecked() ? dialog.txtHeader->Text() : QString());
  // The section boxes' current texts become the section captions.
  FPrint.Header.LeftSection.Caption = dialog.cmbHeaderLeft->currentText();
  FPrint.Header.RightSection.Caption = dialog.cmbHeaderRight->currentText();
  FPrint.Header.MiddleSection.Caption = dialog.cmbHeaderMiddle->currentText();
  FPrint.Title.SetCaption(dialog.txtTitle->Text());
  FPrint.TextUpper.SetText(MemoLines(dialog.txtTextUpper));
  FPrint.TextLower.SetText(MemoLines(dialog.txtTextLower));
  FPrint.Footer.SetCaption(dialog.chckFooter->isChecked() ? dialog.txtFooter->Text() : QString());
  FPrint.Footer.LeftSection.Caption = dialog.cmbFooterLeft->currentText();
  FPrint.Footer.RightSection.Caption = dialog.cmbFooterRight->currentText();
  FPrint.Footer.MiddleSection.Caption = dialog.cmbFooterMiddle->currentText();

  FPrint.Header.SetFont(dialog.HeaderFont);
  FPrint.Title.SetFont(dialog.TitleFont);
  FPrint.TextUpper.SetFont(dialog.TextUpperFont);
  FPrint.TextLower.SetFont(dialog.TextLowerFont);
  FPrint.Footer.SetFont(dialog.FooterFont);
  // The same test as in FillSetup, so the alignments map back to their stored values.
  const bool exchange = FPrint.IsRightToLeft() != (FPrint.Grid() && FPrint.Grid()->RightToLeft());
  FPrint.Header.Alignment = FromMemoAlignment(dialog.txtHeader->Alignment(), exchange);
  FPrint.Title.Alignment = FromMemoAlignment(dialog.txtTitle->Alignment(), exchange);
  FPrint.TextUpper.Alignment = FromMemoAlignment(dialog.txtTextUpper->Alignment(), exchange);
  FPrint.TextLower.Alignment = FromMemoAlignment(dialog.txtTextLower->Alignment(), exchange);
  FPrint.Footer.Alignment = FromMemoAlignment(dialog.txtFooter->Alignment(), exchange);

  FPrint.Margins.Top = dialog.MarginTop;
  FPrint.Margins.Bottom = dialog.MarginBottom;
  FPrint.Margins.Left = dialog.MarginLeft;
  FPrint.Margins.Right = dialog.MarginRight;
  FPrint.Header.SetHeight(dialog.HeaderHeight);
  FPrint.Footer.SetHeight(dialog.FooterHeight);
  FPrint.Title.SetHeight(dialog.TitleHeight);
  FPrint.TextUpper.SetHeight(dialog.TextUpperHeight);
  FPrint.TextLower.SetHeight(dialog.TextLowerHeight);
}
