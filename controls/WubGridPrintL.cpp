// The grid printing component: its parts and their height rules, the kit's built-in texts and
// their overrides, the page frame, the column placement, the row measurements and both
// paginations. The page drawing is in WubGridPrintLRender.cpp, the preview in fgpPreview_L.cpp.
#include "controls/WubGridPrintL.h"

#include "controls/GridMarkup.h"
#include "controls/PrinterPort.h"
#include "controls/fgpPreview_L.h"
#include "controls/fgpPrint.h"
#include "controls/wubGrid.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

using Tr::_;

namespace {

// A 96-dpi device for measuring: fonts resolve their points against it as on the screen.
const QImage& MeasuringDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    // QImage keeps its resolution per metre, so 96 dpi becomes 96 / 0.0254 ≈ 3779.5, rounded to
    // 3780 dots per metre; fonts measured against this image resolve their points as on a 96-dpi
    // screen.
    const int dotsPerMeter = int(std::lrint(kScreenPixelsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
  }();
  return device;
}

// The keys follow the order of TKitText and TKitTexts; ApplyLanguageLines uses a key's position
// here as the index of the text it replaces.
constexpr int kKitTextCount = 10;
const char16_t* const kKitKeys[kKitTextCount] = {u"Preview", u"Page",     u"From",  u"Printing", u"Next",
                                                 u"Previous", u"Zoom",   u"Print", u"Setting",  u"Close"};

}  // namespace

// A pixel-sized font gives its pixel size; otherwise points × 96 / 72, rounded to nearest, so 8
// points give 10.67 → 11.
int FontHeight(const QFont& font) {
  if (font.pixelSize() > 0) return font.pixelSize();
  return int(std::lrint(font.pointSizeF() * kScreenPixelsPerInch / 72.0));
}

QFont DefaultPartFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  return font;
}

// ---- Parts ----

void TTitle::SetCaption(const QString& value) {
  FCaption = value;
  // The height only grows and an empty caption leaves it alone; with an 8-point font (11) a height
  // of 0 becomes 18.
  if (!value.isEmpty()) FHeight = std::max(FHeight, FontHeight(FFont) + 7);
}

void TTitle::SetFont(const QFont& font) {
  FFont = font;
  // Unlike SetCaption this adds 2, not 7, and only when the height is below the font height: 0
  // becomes 13 for an 11-pixel font, while 11 or more stays.
  if (!FCaption.isEmpty() && FHeight < FontHeight(font)) FHeight = FontHeight(font) + 2;
}

void TBand::SetCaption(const QString& value) {
  FCaption = value;
  if (!value.isEmpty()) FHeight = std::max(FHeight, FontHeight(FFont) + 2);
}

void TBand::SetFont(const QFont& font) {
  FFont = font;
  // Always resets the height, so a smaller font lowers it too.
  FHeight = FontHeight(font) + 2;
}

void TText::SetFont(const QFont& font) {
  FFont = font;
  // Lines that join to nothing (all empty) count as no text.
  if (!FText.join(QString()).isEmpty() && FHeight < FontHeight(font)) FHeight = FontHeight(font) + 2;
}

void TText::SetText(const QStringList& lines) {
  FText = lines;
  if (!lines.join(QString()).isEmpty()) FHeight = std::max(FHeight, FontHeight(FFont) + 2);
}

// ---- Measuring ----

double TQtPrintTextMeasurer::TextHeight(const QFont& font, const QString& text, double width,
                                        int flags) const {
  const QFontMetricsF metrics(DeviceFont(font, kScreenPixelsPerInch), &MeasuringDevice());
  // The width is held to at least 1 so a zero or negative column still yields a height; the
  // 1e6-high box leaves room for any number of wrapped lines.
  return metrics.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), flags, text).height();
}

// ---- Kit texts ----

TKitTexts BuiltInKitTexts(bool rightToLeft) {
  if (rightToLeft)
    return {u"معاينة"_qs,        u"صفحة"_qs,    u"من"_qs,    u"جاري الآن طباعة"_qs, u"التا&لي"_qs,
            u"ال&سابق"_qs, u"ت&كبير/تصغير"_qs, u"&طباعة"_qs, u"إع&داد"_qs,       u"إ&غلاق"_qs};
  return {u"Preview"_qs,   u"Page"_qs,  u"From"_qs,   u"Printing"_qs, u"&Next"_qs,
          u"&Previous"_qs, u"&Zoom"_qs, u"&Print"_qs, u"&Setting"_qs, u"&Close"_qs};
}

TKitTexts LanguageKitTexts(bool rightToLeft) {
  // The English texts are the lookup keys in both directions; the returned defaults follow the
  // reading direction.
  const TKitTexts sources = BuiltInKitTexts(false);
  TKitTexts texts = BuiltInKitTexts(rightToLeft);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The key is looked up without ampersands and trimmed; only a unit with a non-blank target
    // replaces the default, and then the translation of the full source (ampersands included) is
    // used.
    const int unit = Local.FirstByKey(TrimText(StripAmpersands(sources[i])));
    if (unit >= 0 && !TrimText(Local.Units().at(unit).Target).isEmpty()) texts[i] = _(sources[i]);
  }
  return texts;
}

QStringList BuiltInLanguageLines() {
  return {u"Preview = Preview; معاينة"_qs,
          u"Page = Page; صفحة"_qs,
          u"From = From; من"_qs,
          u"Printing = Printing; جاري الآن طباعة"_qs,
          u"Next = &Next ; التا&لي"_qs,
          u"Previous = &Previous; ال&سابق"_qs,
          u"Zoom = &Zoom; ت&كبير/تصغير"_qs,
          u"Print = &Print; &طباعة"_qs,
          u"Setting = &Setting; إع&داد"_qs,
          u"Close = &Close; إ&غلاق"_qs};
}

void ApplyLanguageLines(const QStringList& lines, int index, TKitTexts& texts) {
  // A negative part index leaves every text unchanged.
  if (index < 0) return;
  for (const QString& line : lines) {
    const int equals = line.indexOf(u'=');
    if (equals < 0) continue;
    const QString key = TrimText(line.left(equals));
    // Keys match in any letter case against the kit keys.
    const auto* found = std::find_if(std::begin(kKitKeys), std::end(kKitKeys), [&](const char16_t* name) {
      return SameText(key, QString::fromUtf16(name));
    });
    if (found == std::end(kKitKeys)) continue;
    // Example: "Next = &Next ; التا&لي" gives the parts " &Next ", " التا&لي" and an empty last
    // one from the appended ';'; index 1 picks the second.
    const QStringList parts = QString(line.mid(equals + 1) + u';').split(u';');
    if (index >= parts.size()) continue;
    // An empty part counts as missing: a caption never becomes blank.
    const QString text = TrimText(parts[index]);
    if (!text.isEmpty()) texts[std::size_t(found - std::begin(kKitKeys))] = text;
  }
}

// ---- The component ----

TWubGridPrintL::TWubGridPrintL()
    : Caption(u"Preview"_qs), FMeasurer(std::make_shared<TQtPrintTextMeasurer>()) {}

TWubGridPrintL::~TWubGridPrintL() = default;

void TWubGridPrintL::SetActive(bool value) {
  // Setting the same value again neither reopens the preview nor changes anything.
  if (value == FActive) return;
  FActive = value;
  // False only clears the flag; true blocks in ShowPreview until the preview closes.
  if (value) ShowPreview();
}

void TWubGridPrintL::SetLanguageText(const QStringList& lines) {
  // Lines equal to the built-in ones leave no overrides, so KitTexts falls back to the language
  // file's texts.
  if (lines.join(u'\n') == BuiltInLanguageLines().join(u'\n')) FLanguageText.clear();
  else FLanguageText = lines;
}

void TWubGridPrintL::SetOrientation(TPrintOrientation value) {
  FOrientation = value;
  // Both poUndefined and poLandscape set the printer to landscape.
  TPrintX(Printer()).SetOrientation(value == poPortrait ? TPrintX::Portrait : TPrintX::Landscape);
}

TKitTexts TWubGridPrintL::KitTexts() const {
  TKitTexts texts = LanguageKitTexts(IsRightToLeft());
  // The override lines are applied after the language texts, so they win; the part index follows
  // the reading direction.
  ApplyLanguageLines(FLanguageText, IsRightToLeft() ? LanguageRTLIndex : LanguageIndex, texts);
  return texts;
}

void TWubGridPrintL::ShowPreview() {
  FActive = true;
  {
    // The preview lives only in this block: FPreview points at it while it is modal and is cleared
    // before it is destroyed.
    TfrmGPPreview preview(*this, QApplication::activeWindow());
    FPreview = &preview;
    // Paginated before the window is shown so its first page and page count are ready.
    BuildPages();
    preview.ShowModal();
    FPreview = nullptr;
  }
  FActive = false;
}

void TWubGridPrintL::SetTextMeasurer(std::shared_ptr<const IPrintTextMeasurer> measurer) {
  // A null measurer is replaced by Qt's, so FMeasurer is never null and TextMeasurer can
  // dereference it.
  FMeasurer = measurer ? std::move(measurer) : std::make_shared<TQtPrintTextMeasurer>();
}

// ---- Page geometry ----

QSizeF TWubGridPrintL::PrintedPageSize() const {
  const TPrinterPort& port = Printer();
  // A resolution of 0 is taken as 1. Example: 600 dpi gives 6.25 dots per screen pixel, so a
  // 4800-dot-wide paint rectangle is 768 pixels.
  const double dotsPerPixel = std::max(port.Resolution(), 1) / kScreenPixelsPerInch;
  const QRect paint = port.PaintRect();
  return QSizeF(paint.width() / dotsPerPixel, paint.height() / dotsPerPixel);
}

QRectF TWubGridPrintL::MarginRect(double scaleX, double scaleY) const {
  // Uses the page of the last BuildPages, scaled to the target's device pixels.
  return QRectF(QPointF(Margins.Left * scaleX, Margins.Top * scaleY),
                QPointF((FLayoutPage.width() - Margins.Right) * scaleX, (FLayoutPage.height() - Margins.Bottom) * scaleY));
}

bool TWubGridPrintL::RightToLeftGrid() const { return FGrid && FGrid->RightToLeft(); }

QList<QList<TColumnSlot>> TWubGridPrintL::ColumnPages(const QRectF& margin) const {
  QList<QList<TColumnSlot>> pages;
  if (!FGrid) return pages;
  const double left = margin.left();
  const double right = margin.right();
  QList<TColumnSlot> page;
  double x1 = left;
  // Fixed columns are never printed.
  for (int col = FGrid->FixedCols(); col < FGrid->ColCount(); ++col) {
    const int width = FGrid->ColWidths(col);
    // Hidden columns (-1, 0) and any 5 pixels or narrower are left out.
    if (width <= 5) continue;
    // A break needs a column already on the page, so a column wider than the margins stands alone
    // and is cut at the right edge. Example: margins 75..741 and widths 300, 300, 300 give 75..375
    // and 375..675, then the third opens a new page at 75..375.
    if (!page.isEmpty() && x1 + width > right) {
      pages.append(page);
      page.clear();
      x1 = left;
    }
    page.append({col, x1, std::min(x1 + width, right)});
    x1 += width;
  }
  if (!page.isEmpty()) pages.append(page);
  if (RightToLeftGrid())
    for (QList<TColumnSlot>& columns : pages)
      for (TColumnSlot& slot : columns) slot = {slot.Col, left + right - slot.X2, left + right - slot.X1};
  return pages;
}

QList<TColumnSlot> TWubGridPrintL::ColumnSlots(const QRectF& margin, int across) const {
  // An `across` past the last page gives an empty list.
  return ColumnPages(margin).value(across);
}

int TWubGridPrintL::ColumnPagesWithin(const QRectF& margin) const {
  // At least 1 even when no column is printed.
  return std::max(1, int(ColumnPages(margin).size()));
}

TPageFrame TWubGridPrintL::PageFrame(const QSizeF& logicalPage, int across) const {
  TPageFrame frame;
  frame.Margin = QRectF(QPointF(Margins.Left, Margins.Top),
                        QPointF(logicalPage.width() - Margins.Right, logicalPage.height() - Margins.Bottom));
  const QList<QList<TColumnSlot>> pages = ColumnPages(frame.Margin);
  frame.Slots = pages.value(across);
  // Rows are measured over the columns of every page across, so a row range has one height on all
  // its pages.
  for (const QList<TColumnSlot>& page : pages) frame.RowSlots += page;
  frame.HeaderRowTop =
      frame.Margin.top() + Header.Height() + Title.Height() + TextUpper.Height() + 3 * BandSpacing;
  frame.HeaderRowHeight = MeasureHeaderHeight(frame.RowSlots);
  frame.DataTop = frame.HeaderRowTop + frame.HeaderRowHeight + HeaderGap;
  frame.DataBottom =
      frame.Margin.bottom() - Footer.Height() - TextLower.Height() - 2 * BandSpacing;
  return frame;
}

// ---- Fonts and texts of the cells ----

QFont TWubGridPrintL::DataFont() const {
  QFont font = FGrid ? FGrid->font() : QFont();
  FixPrintFont(font);
  return font;
}

QFont TWubGridPrintL::HeaderFont() const {
  QFont font = FGrid ? FGrid->ColHeaderFont : QFont();
  FixPrintFont(font);
  return font;
}

QString TWubGridPrintL::PrintedCellText(int col, int row) const {
  if (!FGrid) return QString();
  QString text = FGrid->Cells(col, row);
  // The untrimmed text is compared, so " TRUE" with spaces prints as it is.
  if (UpperCaseText(text) == u"TRUE") return RightToLeftGrid() ? u"نعم"_qs : u"Yes"_qs;
  // CR LF is turned into one LF before lone CRs, so it does not become two breaks.
  text.replace(u"\r\n"_qs, u"\n"_qs);
  text.replace(u'\r', u'\n');
  return KeepEraSignsWithNumbers(TrimText(text));
}

int TWubGridPrintL::DataTextFlags() const {
  const int direction = RightToLeftGrid() ? (Qt::AlignRight | Qt::TextForceRightToLeft)
                                          : (Qt::AlignLeft | Qt::TextForceLeftToRight);
  // AlignAbsolute makes AlignRight the physical right edge whatever the layout direction.
  return direction | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextWordWrap;
}

int TWubGridPrintL::HeaderTextFlags() const {
  int flags = Qt::AlignHCenter | Qt::AlignTop |
              (RightToLeftGrid() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
  if (Options.testFlag(goAdjustRowHeight)) flags |= Qt::TextWordWrap;
  return flags;
}

// ---- Row measurements ----

double TWubGridPrintL::LineHeight(const QFont& font) const {
  // One unwrapped line of "w" in a wide box: the height of a single line of the font.
  return FMeasurer->TextHeight(font, u"w"_qs, 1000, Qt::AlignLeft | Qt::AlignTop);
}

double TWubGridPrintL::RowHeight(int row, const QList<TColumnSlot>& columns, const QFont& font,
                                 double line) const {
  // Starts at one line so a row of empty cells keeps one line's height.
  double height = line;
  if (Options.testFlag(goAdjustRowHeight)) {
    const int flags = DataTextFlags();
    for (const TColumnSlot& slot : columns) {
      const QString text = PrintedCellText(slot.Col, row);
      if (text.isEmpty()) continue;
      // The text is drawn 5 pixels in from both sides of its cell.
      height = std::max(height, FMeasurer->TextHeight(font, text, slot.X2 - slot.X1 - 10, flags));
    }
  }
  return height + CellPadding;
}

double TWubGridPrintL::MeasureRowHeight(int row, const QList<TColumnSlot>& columns) const {
  const QFont font = DataFont();
  return RowHeight(row, columns, font, LineHeight(font));
}

double TWubGridPrintL::MeasureHeaderHeight(const QList<TColumnSlot>& columns) const {
  const QFont font = HeaderFont();
  double height = LineHeight(font);
  if (FGrid && Options.testFlag(goAdjustRowHeight)) {
    const int flags = HeaderTextFlags();
    for (const TColumnSlot& slot : columns) {
      const QString caption = TrimText(FGrid->Cells(slot.Col, 0));
      if (caption.isEmpty()) continue;
      // Drawn as " " + caption one pixel in from every side of the cell.
      height = std::max(height, FMeasurer->TextHeight(font, u' ' + caption, slot.X2 - slot.X1 - 2, flags));
    }
  }
  return height + 2;
}

// ---- Pagination ----

void TWubGridPrintL::BuildPages() { BuildPages(PrintedPageSize()); }

void TWubGridPrintL::BuildPages(const QSizeF& printedPage) {
  // Zoom 2 halves the logical page (768 → 384 units), so each unit prints twice as large.
  FLayoutPage = printedPage / EffectivePrintZoom();
  FRanges.clear();
  FRowsPerPage = 0;
  // Measured layout unless PaginateFixedHeight clears it.
  FMeasuredLayout = true;
  FPageCount = 1;
  FColumnPages = 1;
  FCurrentPage = 1;
  // Without a grid FRanges stays empty, so PageRows gives the empty range {1, 0}.
  if (!FGrid) return;
  const TPageFrame frame = PageFrame(FLayoutPage);
  if (Options.testFlag(goAdjustRowHeight)) Paginate(frame);
  else PaginateFixedHeight(frame);
  FColumnPages = ColumnPagesWithin(frame.Margin);
  // Each row range is printed once per page across: 3 ranges with 2 across give 6 pages.
  FPageCount *= FColumnPages;
}

// Rows are placed from the data top; a row that would cross the data bottom starts the next page
// unless it is the page's first. The drawing places them the same way, so every row is drawn on
// the page it was given and none twice.
void TWubGridPrintL::Paginate(const TPageFrame& frame) {
  const QFont font = DataFont();
  const double line = LineHeight(font);
  const int lastRow = FGrid->RowCount() - 1;
  // Rows are counted from row 1, whatever FixedRows is.
  int first = 1;
  double y = frame.DataTop;
  for (int row = 1; row <= lastRow; ++row) {
    const double height = RowHeight(row, frame.RowSlots, font, line);
    // The row > first test puts at least one row on each page, even one taller than the data area.
    if (row > first && y + height > frame.DataBottom) {
      FRanges.append({first, row - 1});
      first = row;
      y = frame.DataTop;
    }
    y += height;
  }
  // With RowCount 1, lastRow is 0 and the single range {1, 0} is a page without rows.
  FRanges.append({first, lastRow});
  FPageCount = int(FRanges.size());
}

// Every row is one line high, so a page holds as many rows as fit between the data top and the
// data bottom, and at least one.
void TWubGridPrintL::PaginateFixedHeight(const TPageFrame& frame) {
  FMeasuredLayout = false;
  const double height = LineHeight(DataFont()) + CellPadding;
  int rows = 1;
  double y = frame.DataTop + height;
  // Example: DataTop 150, DataBottom 1000, height 20 gives floor(850 / 20) = 42 rows.
  while (y + height <= frame.DataBottom) {
    y += height;
    ++rows;
  }
  FRowsPerPage = rows;
  const int dataRows = std::max(FGrid->RowCount() - 1, 0);
  // Ceiling division: 100 data rows at 42 per page give 3 pages; no data rows still give 1.
  FPageCount = std::max(1, (dataRows + rows - 1) / rows);
}

void TWubGridPrintL::SetCurrentPage(int page) { FCurrentPage = std::clamp(page, 1, FPageCount); }

TRowsRange TWubGridPrintL::PageRows(int page) const {
  if (page < 1 || page > FPageCount) return {};
  // Pages run across first: with 2 across, pages 1 and 2 show range 1, pages 3 and 4 range 2.
  page = (page - 1) / FColumnPages + 1;  // the pages across show the same rows
  if (FMeasuredLayout) return page <= FRanges.size() ? FRanges[page - 1] : TRowsRange{};
  const int first = (page - 1) * FRowsPerPage + 1;
  // Example: 42 rows per page make page 2 rows 43..84, capped at the last grid row.
  return {first, std::min(first + FRowsPerPage - 1, FGrid ? FGrid->RowCount() - 1 : 0)};
}
