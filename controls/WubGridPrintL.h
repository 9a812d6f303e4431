#pragma once
// `TWubGridPrintL`: prints the contents of a TWubGrid (controls/wubGrid.h) page by page. A page is
// a header band, a title, an upper text block, the grid's column header row, as many data rows as
// fit, a lower text block and a footer band, inside the page margins. Setting Active opens the
// modal print preview (controls/fgpPreview_L.h), from which the user zooms, opens the page setup
// and prints on the application's printer (controls/PrinterPort.h).
//
// Units: every length the component stores (margins, part heights, column widths) is in pixels of
// a 96-dpi screen at zoom 1. Pages are laid out in these logical units; a target is drawn with one
// floating scale, its dots per inch / 96 times the zoom, so the preview and the paper show exactly
// the layout that the pagination computed. Pagination and drawing measure text with the same
// print fonts through one text measurer, which tests replace.
//
// This file holds the data model, the pagination and the kit's built-in texts
// (WubGridPrintL.cpp); the drawing of one page is in WubGridPrintLRender.cpp.

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QDate;
class QPainter;
class QTime;
class TfrmGPPreview;
class TWubGrid;

// What a band section shows.
enum TCaptionType { ctText, ctPageNumber, ctDate, ctTime };

enum TGPixOption : unsigned {
  goFixedVertLine = 1u << 0,
  goFixedHorzLine = 1u << 1,
  goVertLine = 1u << 2,         // vertical lines between the data columns
  goHorzLine = 1u << 3,         // horizontal lines between the data rows
  goAdjustRowHeight = 1u << 4,  // rows as high as their word-wrapped texts; else one line each
  goGridFrame = 1u << 5,
};
Q_DECLARE_FLAGS(TGPixOptions, TGPixOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGPixOptions)

enum TPrintOrientation { poUndefined, poPortrait, poLandscape };

// Alignment of a page part in reading order: left-justify is the reading start (the right edge in
// a right-to-left grid), right-justify the reading end.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Pixels of the screen the stored lengths refer to, per inch.
inline constexpr double kScreenPixelsPerInch = 96.0;

// |Font.Height| of the classic font record: the font's character height in screen pixels
// (8 points give 11).
int FontHeight(const QFont& font);

struct TMargins {
  int Top = 75;
  int Bottom = 75;
  int Right = 75;
  int Left = 75;
};

// A part's font starts as Tahoma 8 (printed as Arial 9, see FixPrintFont).
QFont DefaultPartFont();

class TTitle {
 public:
  QString Caption() const { return FCaption; }
  // A non-empty caption makes Height at least FontHeight + 7.
  void SetCaption(const QString& value);
  TAlignment Alignment = taCenter;
  QColor ShadowColor;  // invalid: no shadow
  QColor FontColor = Qt::black;
  QFont Font() const { return FFont; }
  // With a caption, a Height below the font's height becomes FontHeight + 2.
  void SetFont(const QFont& font);
  int Height() const { return FHeight; }
  void SetHeight(int value) { FHeight = value; }

 private:
  QString FCaption;
  QFont FFont = DefaultPartFont();
  int FHeight = 0;
};

struct TSection {
  TCaptionType CaptionType = ctText;
  QString Caption;
};

class TBand {
 public:
  QString Caption() const { return FCaption; }
  // A non-empty caption makes Height at least FontHeight + 2.
  void SetCaption(const QString& value);
  TAlignment Alignment = taLeftJustify;
  QColor FontColor = Qt::black;
  QFont Font() const { return FFont; }
  void SetFont(const QFont& font);  // Height := FontHeight + 2, also when smaller
  TSection LeftSection, RightSection, MiddleSection;
  int Height() const { return FHeight; }
  void SetHeight(int value) { FHeight = value; }

 private:
  QString FCaption;
  QFont FFont = DefaultPartFont();
  int FHeight = FontHeight(DefaultPartFont()) + 2;
};

class TText {
 public:
  TAlignment Alignment = taLeftJustify;
  QColor FontColor = Qt::black;
  QFont Font() const { return FFont; }
  // With text, a Height below the font's height becomes FontHeight + 2.
  void SetFont(const QFont& font);
  int Height() const { return FHeight; }
  void SetHeight(int value) { FHeight = value; }
  QStringList Text() const { return FText; }
  // Lines with any non-empty one make Height at least FontHeight + 2.
  void SetText(const QStringList& lines);

 private:
  QFont FFont = DefaultPartFont();
  int FHeight = 0;
  QStringList FText;
};

// One cell about to be drawn, handed to OnDrawCell, which may change it.
struct TCell {
  QString Text;
  QColor Color;      // fill
  QFont Font;        // the print font the text is drawn in
  QColor FontColor;  // the text's colour
  QColor LineColor;  // frame colour ($808080)
  QRectF Rect;       // in the page's logical units
};

// The first and last grid row of one page; LastRow < FirstRow for a page without data rows.
struct TRowsRange {
  int FirstRow = 1;
  int LastRow = 0;
  bool operator==(const TRowsRange&) const = default;
};

// Measures text as the page drawing draws it. Fonts are given in their screen size (points at
// 96 dpi); the answer is in screen pixels.
class IPrintTextMeasurer {
 public:
  virtual ~IPrintTextMeasurer() = default;
  // The height that `text` takes in a rectangle `width` wide with the Qt text `flags` the
  // drawing uses (Qt::TextWordWrap wraps).
  virtual double TextHeight(const QFont& font, const QString& text, double width, int flags) const = 0;
};

// The measurer of the drawing: Qt's font metrics of an unhinted font at 96 dpi.
class TQtPrintTextMeasurer : public IPrintTextMeasurer {
 public:
  double TextHeight(const QFont& font, const QString& text, double width, int flags) const override;
};

// The kit's own texts (the preview's captions and status words), in this order.
enum class TKitText { Preview, Page, From, Printing, Next, Previous, Zoom, Print, Setting, Close };
using TKitTexts = std::array<QString, 10>;
// The built-in English texts, or the Arabic ones for a right-to-left kit.
TKitTexts BuiltInKitTexts(bool rightToLeft);
// The kit's texts in the loaded language: each text whose English source has a target in the
// language file takes that target, the others stay the built-in ones for the reading direction.
TKitTexts LanguageKitTexts(bool rightToLeft);
// Applies caption override lines "Key = text for part 0; text for part 1; ..." to `texts`: the key
// (trimmed, any letter case) names a kit text and part `index` (trimmed) replaces it. Lines without
// "=", with other keys, or without that part change nothing.
void ApplyLanguageLines(const QStringList& lines, int index, TKitTexts& texts);
// The built-in override lines ("Preview = Preview; معاينة", ...).
QStringList BuiltInLanguageLines();

// A printed column of the page: grid column Col from X1 to X2 (logical units, X1 < X2).
struct TColumnSlot {
  int Col = 0;
  double X1 = 0;
  double X2 = 0;
};

// Where the parts of a page lie, in logical units.
struct TPageFrame {
  QRectF Margin;              // the page inside its margins
  QList<TColumnSlot> Slots;   // the printed columns of this page
  QList<TColumnSlot> RowSlots;  // every printed column as wide as printed: rows measure alike across
  double HeaderRowTop = 0;    // the grid's column header row
  double HeaderRowHeight = 0;
  double DataTop = 0;         // the first data row
  double DataBottom = 0;      // data rows end here, one band spacing above the lower text
};

class TWubGridPrintL {
 public:
  static constexpr int BandSpacing = 5;   // between the parts of a page
  static constexpr double HeaderGap = 10;  // between the column header row and the data rows
  static constexpr double CellPadding = 6;  // added to a data row's text height (3 above, 3 below)

  TWubGridPrintL();
  ~TWubGridPrintL();
  TWubGridPrintL(const TWubGridPrintL&) = delete;
  TWubGridPrintL& operator=(const TWubGridPrintL&) = delete;

  // ---- Properties ----
  bool Active() const { return FActive; }
  // True paginates and shows the preview modally; it returns false when the preview closes.
  void SetActive(bool value);
  // The preview window's caption, "Preview" at creation; shown in the language loaded when the
  // preview opens.
  QString Caption;
  // Chooses the built-in texts and the language part index.
  Qt::LayoutDirection BiDiMode = Qt::LeftToRight;
  bool IsRightToLeft() const { return BiDiMode == Qt::RightToLeft; }
  TWubGrid* Grid() const { return FGrid; }
  void SetGrid(TWubGrid* grid) { FGrid = grid; }  // not owned; must outlive its printing
  TMargins Margins;
  int PageStart() const { return FPageStart; }
  void SetPageStart(int value) { FPageStart = value <= 0 ? 1 : value; }
  int PageEnd() const { return FPageEnd; }  // 0 at creation: the last page
  void SetPageEnd(int value) { FPageEnd = value <= 0 ? 1 : value; }
  int LanguageIndex = 0;     // part of the LanguageText lines used when left-to-right
  int LanguageRTLIndex = 1;  // part used when right-to-left
  // Caption override lines (see ApplyLanguageLines). Writing the built-in lines empties it.
  QStringList LanguageText() const { return FLanguageText; }
  void SetLanguageText(const QStringList& lines);
  TTitle Title;
  TBand Header, Footer;
  TText TextUpper, TextLower;
  TGPixOptions Options = TGPixOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                                      goAdjustRowHeight | goGridFrame);
  double PrintZoom = 1.0;  // zoom on paper; values of 0 or less print at 1
  double EffectivePrintZoom() const { return PrintZoom > 0 ? PrintZoom : 1.0; }
  TPrintOrientation Orientation() const { return FOrientation; }
  // Also sets the current printer's orientation: portrait for poPortrait, else landscape.
  void SetOrientation(TPrintOrientation value);

  // The kit's texts in the loaded language for the reading direction, with LanguageText applied.
  TKitTexts KitTexts() const;

  // ---- Events ----
  // Before each printed page; setting Abort stops printing.
  std::function<void(int PageNumber, bool& Abort)> OnPrinting;
  // For every header (ARow 0) and data cell before it is drawn; clearing Default leaves the
  // drawing to the handler. The canvas is in the page's logical units.
  std::function<void(QPainter& Canvas, TCell& Cell, int ARow, int ACol, double PreviewZoom, bool& Default)>
      OnDrawCell;
  // Before and after a page is drawn, with the canvas untransformed, the page inside its margins in
  // the canvas's pixels and the scale of screen pixels to those pixels.
  std::function<void(QPainter& Canvas, const QRectF& Rect, double PreviewZoom)> BeforeDraw, AfterDraw;

  // ---- Preview ----
  // Paginates, shows the preview window modally, frees it and clears Active.
  void ShowPreview();
  TfrmGPPreview* PreviewWindow() const { return FPreview; }  // while it is shown

  // ---- Pagination ----
  // The printed page at screen resolution (the printer's paint rectangle / (dpi / 96)).
  QSizeF PrintedPageSize() const;
  // Paginates for the printer's page, or for `printedPage` (screen pixels at zoom 1): measured rows
  // with goAdjustRowHeight, else fixed-height rows. Columns that do not fit beside the others go
  // to the next page across: each range of rows is printed on ColumnPageCount pages, one after
  // the other. Always at least one page; the current page becomes 1. Without a grid: one page
  // without rows.
  void BuildPages();
  void BuildPages(const QSizeF& printedPage);
  int PageCount() const { return FPageCount; }
  int ColumnPageCount() const { return FColumnPages; }  // pages across for each range of rows
  int CurrentPage() const { return FCurrentPage; }
  void SetCurrentPage(int page);  // held to 1..PageCount
  // The grid rows of the current page, or of `page` (the same on the pages across).
  TRowsRange PageRows() const { return PageRows(FCurrentPage); }
  TRowsRange PageRows(int page) const;
  int RowsPerPage() const { return FRowsPerPage; }  // of the fixed-height layout
  // The page laid out by the last pagination, in logical units (the printed page / PrintZoom).
  QSizeF LayoutPageSize() const { return FLayoutPage; }
  // The laid-out page inside its margins on a target `scaleX` by `scaleY` device pixels per
  // logical unit (what BeforeDraw and AfterDraw receive).
  QRectF MarginRect(double scaleX, double scaleY) const;

  // ---- Measuring (shared by pagination and drawing) ----
  void SetTextMeasurer(std::shared_ptr<const IPrintTextMeasurer> measurer);  // nullptr: Qt's
  const IPrintTextMeasurer& TextMeasurer() const { return *FMeasurer; }
  // The frame of the page `across` (from 0) of a range of rows.
  TPageFrame PageFrame(const QSizeF& logicalPage, int across = 0) const;
  // The printed columns: every column from FixedCols wider than 5, shared out over pages across,
  // each page taking the columns that fit side by side within the margin rectangle from the
  // reading start (neighbours share their edge); a column wider than the margin rectangle stands
  // alone on its page, cut at the far margin. Mirrored for a right-to-left grid. Columns of the
  // page `across` (from 0); none beyond the last page.
  QList<TColumnSlot> ColumnSlots(const QRectF& margin, int across = 0) const;
  // How many pages across the printed columns take (at least 1).
  int ColumnPagesWithin(const QRectF& margin) const;
  // A data row's height on the page: with goAdjustRowHeight the tallest word-wrapped cell text
  // (at least one line), else one line; plus the cell padding.
  double MeasureRowHeight(int row, const QList<TColumnSlot>& columns) const;
  // The column header row's height: with goAdjustRowHeight the tallest word-wrapped caption, else
  // one line; plus 2.
  double MeasureHeaderHeight(const QList<TColumnSlot>& columns) const;
  // The print fonts of the grid's data cells and column headers (FixPrintFont applied).
  QFont DataFont() const;
  QFont HeaderFont() const;
  // A data cell's text as printed: "TRUE" in any letter case prints as "Yes" ("نعم" in a
  // right-to-left grid); trimmed; line breaks as line feeds; era signs kept with their numbers
  // (KeepEraSignsWithNumbers, controls/GridMarkup.h).
  QString PrintedCellText(int col, int row) const;
  // Qt text flags of data cells and of the column header captions.
  int DataTextFlags() const;
  int HeaderTextFlags() const;

  // ---- Drawing (WubGridPrintLRender.cpp) ----
  // Draws the current page on `canvas`, whose device is taken at its dots per inch, at `zoom`
  // (1 on paper at PrintZoom 1). Nothing without a grid. The painter's state is kept.
  void RenderPage(QPainter& canvas, double zoom);
  // Device pixels per screen pixel (without the zoom) of the target drawn last.
  double ScaleX() const { return FScaleX; }
  double ScaleY() const { return FScaleY; }
  QColor FrameColor() const { return FFrameColor; }  // $808080
  // What a band section prints: its caption, the current page number, or today's date or the
  // current time (BandDateText, BandTimeText), embedded in their own reading direction in a
  // right-to-left grid.
  QString SectionText(const TSection& section) const;

 private:
  // The printed columns, as ColumnSlots places them, for every page across.
  QList<QList<TColumnSlot>> ColumnPages(const QRectF& margin) const;
  int AcrossOf(int page) const { return (page - 1) % FColumnPages; }
  void Paginate(const TPageFrame& frame);
  void PaginateFixedHeight(const TPageFrame& frame);
  double LineHeight(const QFont& font) const;  // one line of "w"
  double RowHeight(int row, const QList<TColumnSlot>& columns, const QFont& font, double line) const;
  bool RightToLeftGrid() const;
  void DrawBands(QPainter& canvas, const QRectF& margin);
  void DrawTitle(QPainter& canvas, const QRectF& margin);
  void DrawTexts(QPainter& canvas, const QRectF& margin);
  void DrawHeaderRow(QPainter& canvas, const TPageFrame& frame, double zoom);
  void DrawDataRows(QPainter& canvas, const TPageFrame& frame, double zoom, bool onPaper);

  bool FActive = false;
  TWubGrid* FGrid = nullptr;
  int FPageStart = 1;
  int FPageEnd = 0;
  QStringList FLanguageText;
  TPrintOrientation FOrientation = poUndefined;
  std::shared_ptr<const IPrintTextMeasurer> FMeasurer;
  // Pagination
  QSizeF FLayoutPage;
  int FPageCount = 1;
  int FColumnPages = 1;
  int FCurrentPage = 1;
  int FRowsPerPage = 0;        // fixed-height layout
  bool FMeasuredLayout = false;  // the pages are FRanges (else FRowsPerPage each)
  QList<TRowsRange> FRanges;
  // Drawing
  double FScaleX = 1;
  double FScaleY = 1;
  QColor FFrameColor = QColor(0x80, 0x80, 0x80);
  TfrmGPPreview* FPreview = nullptr;
};

// ---- Dates and times of the bands (WubGridPrintLRender.cpp) ----

// A date or time as the bands print it and the page setup's section boxes show it, in the loaded
// language's locale (LanguageLocale, foundation/uLocal.h: its month names and digits): the
// locale's long date without the weekday ("١٥ ديسمبر ٢٠٢٦"), its long time without the time zone.
QString BandDateText(const QDate& date);
QString BandTimeText(const QTime& time);

// ---- Print fonts and lines (WubGridPrintLRender.cpp) ----

// True when the font Qt matches for `font` has TrueType or OpenType outlines.
bool IsTrueTypeFont(const QFont& font);
// The font completed from the application font where it leaves attributes unset (as a painter
// completes it); then a font that is not TrueType, or is Tahoma, becomes Arial at rounded(1.1 × size).
void FixPrintFont(QFont& font);
// `font` (its screen size) for drawing on a device of `dotsPerInch` through a painter scaled by
// dotsPerInch / 96: the same pixel size in logical units, unhinted, so text lays out alike on
// every target.
QFont DeviceFont(const QFont& font, double dotsPerInch);
// A horizontal or vertical line from `from` to `to` (logical units of `canvas`; a slanted one
// draws nothing): solid on paper, else every second device pixel.
void DottedLineTo(QPainter& canvas, const QPointF& from, const QPointF& to, bool onPaper);
// A line from `top` to `bottom` at each edge, drawn as DottedLineTo does.
void DrawColumnLines(QPainter& canvas, double top, double bottom, const QList<double>& edges, bool onPaper);
