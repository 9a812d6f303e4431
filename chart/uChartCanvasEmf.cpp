// The chart canvas recording an enhanced metafile.
#include "chart/uChartCanvasEmf.h"

#include "chart/uChartMeasure.h"

#include <QFile>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QSet>
#include <QTextLayout>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstdlib>

extern "C" {
#include <uemf.h>
}

namespace {

// The reference device: 3840 x 2160 pixels on 1016 x 572 mm, 96 pixels per inch.
constexpr int cDeviceWidth = 3840;
constexpr int cDeviceHeight = 2160;
constexpr int cDeviceWidthMm = 1016;
constexpr int cDeviceHeightMm = 572;

// Bgr holds red in the low byte, green in bits 8..15 and blue in bits 16..23, the layout U_RGB
// packs back; 0x0000FF gives pure red and 0xFF0000 pure blue.
U_COLORREF ColorRef(int Bgr) { return U_RGB(uint8_t(Bgr & 0xFF), uint8_t((Bgr >> 8) & 0xFF), uint8_t((Bgr >> 16) & 0xFF)); }

// Copies QRect's inclusive edges as they are: QRect(0, 0, 10, 5) gives left 0, top 0, right 9,
// bottom 4, so callers that need an exclusive edge build the QRect from corner points instead.
U_RECTL RectL(const QRect& R) {
  U_RECTL r;
  r.left = R.left();
  r.top = R.top();
  r.right = R.right();
  r.bottom = R.bottom();
  return r;
}

// Pixels to hundredths of millimetres at 96 pixels per inch.
int32_t HundredthsMm(int Pixels) { return int32_t(std::lround(Pixels * 2540.0 / 96.0)); }

// A glyph of a laid-out line; its index and place tell it from every other glyph of the line.
struct TPlacedGlyph {
  // Glyph index plus pen position: two uses of the same glyph at different places stay distinct,
  // while the units of one ligature share one equal value.
  quint32 Index = 0;
  qreal X = 0;
  qreal Y = 0;
  bool operator==(const TPlacedGlyph&) const = default;
};

// Hashes all three fields, matching the defaulted equality, as QSet needs equal values to hash
// equally.
size_t qHash(const TPlacedGlyph& Glyph, size_t Seed = 0) { return qHashMulti(Seed, Glyph.Index, Glyph.X, Glyph.Y); }

// The glyphs the line shows for the UTF-16 units From .. From + Length - 1.
QSet<TPlacedGlyph> GlyphsOf(const QTextLayout& Layout, int From, int Length) {
  // Collects the glyphs of every run that covers the range; a unit that produces no glyph yields
  // an empty set.
  QSet<TPlacedGlyph> glyphs;
  for (const QGlyphRun& run : Layout.glyphRuns(From, Length)) {
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    // Bounding k by both lists keeps indexes[k] and positions[k] in range whatever sizes the run
    // reports.
    for (qsizetype k = 0; k < indexes.size() && k < positions.size(); ++k)
      glyphs.insert({indexes[k], positions[k].x(), positions[k].y()});
  }
  return glyphs;
}

// Width of the glyphs shown for the units From .. From + Length - 1, summed over each run's
// bounding rectangle, so a range split over several runs adds every part.
qreal AdvanceOf(const QTextLayout& Layout, int From, int Length) {
  qreal width = 0;
  for (const QGlyphRun& run : Layout.glyphRuns(From, Length)) width += run.boundingRect().width();
  return width;
}

// The advance of each UTF-16 unit of Text in logical order, as the shaped line places its glyphs
// (joined Arabic letters are narrower than alone, kerned pairs closer). The units of one glyph
// cluster (a ligature such as lam-alef, a letter with its marks, a surrogate pair) give the
// cluster's advance to the first and 0 to the rest. Rounded so that each partial sum is the
// rounded width of the text up to there; Width := the whole width.
QVector<uint32_t> ShapedAdvances(const QString& Text, const QFont& Font, qreal& Width) {
  // The whole text is shaped once on a single right-to-left line, so each unit's glyphs are those
  // the full line produces, with joining and kerning applied.
  QTextLayout layout(Text, Font);
  QTextOption option;
  option.setTextDirection(Qt::RightToLeft);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  // The very large width lets createLine take all of the text on one line.
  if (line.isValid()) line.setLineWidth(1e6);
  layout.endLayout();
  const int size = int(Text.size());
  QVector<uint32_t> advances(size, 0);
  qreal sum = 0;
  // Each pass takes one cluster: it starts from the glyphs of unit first and grows while the next
  // unit shares any glyph with it; a lam-alef ligature at units 3 and 4 makes one cluster of two,
  // and next ends at 5.
  for (int first = 0; first < size;) {
    QSet<TPlacedGlyph> cluster = GlyphsOf(layout, first, 1);
    int next = first + 1;
    for (; next < size; ++next) {
      const QSet<TPlacedGlyph> glyphs = GlyphsOf(layout, next, 1);
      // An empty glyph set intersects nothing, so a unit without glyphs ends the cluster.
      if (!glyphs.intersects(cluster)) break;
      cluster.unite(glyphs);
    }
    // Rounding the running sum rather than each advance keeps every partial total within half a
    // pixel: widths 3.4, 3.4, 3.4 give sums 3.4, 6.8 and 10.2, which round to 3, 7 and 10, so the
    // advances are 3, 4 and 3.
    const qreal before = sum;
    sum += AdvanceOf(layout, first, next - first);
    // Only the cluster's first unit gets an advance; the others keep the 0 the vector started
    // with.
    advances[first] = uint32_t(std::lround(sum) - std::lround(before));
    first = next;
  }
  // Width is the unrounded sum; TextLine takes its ceiling for the text box.
  Width = sum;
  return advances;
}

}  // namespace

// Recording state behind the canvas: the libuemf track (buffer and file) and handle table, a
// failure latch, the drawing values last requested, and the handles and flags of what the
// recording has selected.
struct TEmfChartCanvas::TState {
  EMFTRACK* Track = nullptr;
  EMFHANDLES* Handles = nullptr;
  // Once true, Append drops every record, so drawing after a failure or after Finish writes
  // nothing.
  bool Failed = false;
  // What the painter asked for.
  int PenColor = 0;
  int PenWidth = 1;
  bool Mask = false;
  bool BrushClear = false;
  int BrushColor = 0xFFFFFF;
  TOFont Font;
  // What the metafile has selected; 0 for nothing yet.
  uint32_t Pen = 0;
  uint32_t Brush = 0;
  uint32_t FontHandle = 0;
  // Each Current flag is true while the recording's selection matches the requested value; setters
  // clear it on a change, and ApplyDrawingObjects or ApplyFont write records only for the flags
  // that are cleared.
  bool PenCurrent = false;
  bool BrushCurrent = false;
  bool FontCurrent = false;
  bool MaskCurrent = false;
  // ~0u matches no alignment that TextLine passes, so the first SetTextAlign always writes its
  // record.
  unsigned Align = ~0u;
};

// The temporary folder holds the file that libuemf writes; if the folder cannot be made, the
// canvas starts failed and carries the folder's error.
TEmfChartCanvas::TEmfChartCanvas() : FState(std::make_unique<TState>()) {
  if (!FFolder.isValid()) {
    FError = FFolder.errorString();
    FState->Failed = true;
    return;
  }
  const QByteArray path = QFile::encodeName(FFolder.filePath(QStringLiteral("chart.emf")));
  // A buffer of 65536 bytes that grows in 65536-byte steps, and a handle table of 128 slots that
  // grows by 128.
  if (emf_start(path.constData(), 1 << 16, 1 << 16, &FState->Track) != 0 ||
      emf_htable_create(128, 128, &FState->Handles) != 0) {
    FError = QStringLiteral("The metafile cannot be started.");
    FState->Failed = true;
    return;
  }
  // The header is written with 1 x 1 bounds and a 1 x 1 frame; Finish overwrites both with the
  // extent of what was drawn.
  const U_RECTL empty = RectL(QRect(0, 0, 1, 1));
  Append(U_EMRHEADER_set(empty, empty, nullptr, 0, nullptr, sizel_set(cDeviceWidth, cDeviceHeight),
                         sizel_set(cDeviceWidthMm, cDeviceHeightMm), 0));
  // MM_TEXT makes one logical unit one device pixel, so chart coordinates go into the records
  // unchanged; the transparent background mode keeps text from filling its cell background.
  Append(U_EMRSETMAPMODE_set(U_MM_TEXT));
  Append(U_EMRSETBKMODE_set(U_TRANSPARENT));
  FFont = ChartQFont(FState->Font, 1);
}

TEmfChartCanvas::~TEmfChartCanvas() {
  if (FState->Handles) emf_htable_free(&FState->Handles);
  if (FState->Track) {
    // An unfinished recording still holds its file open.
    if (FState->Track->fp) std::fclose(FState->Track->fp);
    // Finish leaves fp null, so a file that emf_finish already closed is never closed a second
    // time here.
    FState->Track->fp = nullptr;
    emf_free(&FState->Track);
  }
}

// Every record passes through here and belongs to the call: it is freed on the failure path, and
// otherwise handed to emf_append with its free flag set. The first error message is kept; a null
// record sets a message only when no failure came before it.
bool TEmfChartCanvas::Append(char* Record) {
  if (FState->Failed || !Record) {
    std::free(Record);
    if (!FState->Failed) FError = QStringLiteral("A metafile record cannot be made.");
    FState->Failed = true;
    return false;
  }
  if (emf_append(reinterpret_cast<U_ENHMETARECORD*>(Record), FState->Track, 1) != 0) {
    FError = QStringLiteral("Out of memory while recording the metafile.");
    FState->Failed = true;
    return false;
  }
  return true;
}

// The header is the first record in the buffer, so its bounds can be patched in place after
// drawing ends and before the file is written.
QByteArray TEmfChartCanvas::Finish() {
  if (FState->Failed || !FState->Track) return {};
  if (!Append(U_EMREOF_set(0, nullptr, FState->Track))) return {};
  auto* header = reinterpret_cast<U_EMRHEADER*>(FState->Track->buf);
  // When nothing was drawn, FBounds is invalid and a 1 x 1 picture is declared instead.
  const QRect bounds = FBounds.isValid() ? FBounds : QRect(0, 0, 1, 1);
  header->rclBounds = RectL(bounds);
  // The frame runs to the pixel just past the last one drawn: bounds (0, 0)-(99, 49) give a frame
  // right of HundredthsMm(100) = 2646 and a bottom of HundredthsMm(50) = 1323.
  header->rclFrame.left = HundredthsMm(bounds.left());
  header->rclFrame.top = HundredthsMm(bounds.top());
  header->rclFrame.right = HundredthsMm(bounds.right() + 1);
  header->rclFrame.bottom = HundredthsMm(bounds.bottom() + 1);
  const bool written = emf_finish(FState->Track, FState->Handles) == 0;
  FState->Failed = true;  // the recording is closed: nothing more can be drawn
  if (!written) {
    FError = QStringLiteral("The metafile cannot be written.");
    return {};
  }
  FState->Track->fp = nullptr;  // closed by emf_finish
  // emf_finish wrote the recording to chart.emf in the temporary folder; its bytes are read back
  // here, and the folder is removed together with the canvas.
  QFile file(FFolder.filePath(QStringLiteral("chart.emf")));
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  // The caller treats an empty result as a failure, so the file's error becomes the message.
  if (bytes.isEmpty()) FError = file.errorString();
  return bytes;
}

// A default QRect is invalid, so the first rectangle drawn becomes the bounds as it is.
void TEmfChartCanvas::Include(const QRect& R) { FBounds = FBounds.isValid() ? FBounds.united(R) : R; }

// ---- Drawing objects ----

void TEmfChartCanvas::SelectPen(int Style, int Width, int Color) {
  // Creates a new pen, selects it, and only then deletes the previous one, which stays selected
  // until the new pen replaces it. If creation fails, the old handle stays in s.Pen. LOGPEN
  // carries the width as a point with only x set.
  TState& s = *FState;
  uint32_t pen = 0;
  if (!Append(createpen_set(&pen, s.Handles, logpen_set(uint32_t(Style), point32_set(Width, 0), ColorRef(Color)))))
    return;
  Append(selectobject_set(pen, s.Handles));
  if (s.Pen) Append(deleteobject_set(&s.Pen, s.Handles));
  s.Pen = pen;
}

// Follows the same create, select, then delete-previous order as SelectPen, for a solid or a null
// brush; the hatch field is 0.
void TEmfChartCanvas::SelectBrush(int Style, int Color) {
  TState& s = *FState;
  uint32_t brush = 0;
  if (!Append(createbrushindirect_set(&brush, s.Handles, logbrush_set(uint32_t(Style), ColorRef(Color), 0)))) return;
  Append(selectobject_set(brush, s.Handles));
  if (s.Brush) Append(deleteobject_set(&s.Brush, s.Handles));
  s.Brush = brush;
}

// Brings the recording's pen, brush and raster mode up to the requested values, writing records
// only for those a setter marked as changed; it is called before each outlined shape.
void TEmfChartCanvas::ApplyDrawingObjects() {
  TState& s = *FState;
  if (!s.PenCurrent) {
    SelectPen(U_PS_SOLID, s.PenWidth, s.PenColor);
    s.PenCurrent = true;
  }
  if (!s.BrushCurrent) {
    SelectBrush(s.BrushClear ? U_BS_NULL : U_BS_SOLID, s.BrushColor);
    s.BrushCurrent = true;
  }
  if (!s.MaskCurrent) {
    // MASKPEN combines the pen and the destination by AND, the counterpart of the Qt canvas's
    // raster operation; COPYPEN draws the pen colour as it is.
    Append(U_EMRSETROP2_set(s.Mask ? U_R2_MASKPEN : U_R2_COPYPEN));
    s.MaskCurrent = true;
  }
}

// The flag is set before any record is written, so a failed creation is not retried on every text
// call; the failure latch in Append stops the recording in any case.
void TEmfChartCanvas::ApplyFont() {
  TState& s = *FState;
  if (s.FontCurrent) return;
  s.FontCurrent = true;
  // LOGFONT face names hold U_LF_FACESIZE UTF-16 units including a terminating zero, hence one
  // fewer characters; the zeroed array supplies the terminator.
  const QString name = FFont.family().left(U_LF_FACESIZE - 1);
  uint16_t face[U_LF_FACESIZE] = {};
  for (qsizetype i = 0; i < name.size(); ++i) face[i] = name.at(i).unicode();
  // A negative height asks for a character height of that many pixels, taken from FFont's pixel
  // size; weight, italic, underline and strike-out follow FFont.
  const U_LOGFONT font = logfont_set(-FFont.pixelSize(), 0, 0, 0, FFont.bold() ? U_FW_BOLD : U_FW_NORMAL,
                                     FFont.italic(), FFont.underline(), FFont.strikeOut(), U_DEFAULT_CHARSET,
                                     U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
                                     U_DEFAULT_PITCH | U_FF_DONTCARE, face);
  uint32_t handle = 0;
  if (!Append(extcreatefontindirectw_set(&handle, s.Handles, reinterpret_cast<const char*>(&font), nullptr))) return;
  Append(selectobject_set(handle, s.Handles));
  if (s.FontHandle) Append(deleteobject_set(&s.FontHandle, s.Handles));
  s.FontHandle = handle;
  // The text colour comes from the TOFont, so it is written only together with a new font, right
  // after it.
  Append(U_EMRSETTEXTCOLOR_set(ColorRef(s.Font.Color)));
}

// Cached like the drawing objects: the record is written only when the alignment differs from the
// last one written.
void TEmfChartCanvas::SetTextAlign(unsigned Align) {
  if (FState->Align == Align) return;
  FState->Align = Align;
  Append(U_EMRSETTEXTALIGN_set(Align));
}

// Setters only store the request and mark it stale when it changed; nothing is written until the
// next shape.
void TEmfChartCanvas::SetPenColor(int Color) {
  if (FState->PenColor != Color) FState->PenCurrent = false;
  FState->PenColor = Color;
}

// Widths below 1, including 0, become 1, as in the Qt canvas.
void TEmfChartCanvas::SetPenWidth(int Width) {
  const int width = std::max(1, Width);
  if (FState->PenWidth != width) FState->PenCurrent = false;
  FState->PenWidth = width;
}

void TEmfChartCanvas::SetPenMask(bool Mask) {
  if (FState->Mask != Mask) FState->MaskCurrent = false;
  FState->Mask = Mask;
}

// Switching from a clear brush to a colour marks the brush stale even when the colour is
// unchanged.
void TEmfChartCanvas::SetBrush(int Color) {
  if (FState->BrushClear || FState->BrushColor != Color) FState->BrushCurrent = false;
  FState->BrushClear = false;
  FState->BrushColor = Color;
}

void TEmfChartCanvas::SetBrushClear() {
  if (!FState->BrushClear) FState->BrushCurrent = false;
  FState->BrushClear = true;
}

// An equal font returns at once and keeps the selected font; otherwise FFont is rebuilt at the
// font's size, and ApplyFont writes it before the next text.
void TEmfChartCanvas::SetFont(const TOFont& Font) {
  if (FState->Font == Font) return;
  FState->Font = Font;
  FState->FontCurrent = false;
  FFont = ChartQFont(Font, Font.Size);
}

// Measured with FFont, so heights agree with the widths that TextLine computes; empty text has
// height 0.
int TEmfChartCanvas::TextHeight(const QString& Text) {
  return Text.isEmpty() ? 0 : QFontMetrics(FFont).height();
}

// ---- Primitives ----

void TEmfChartCanvas::Rectangle(const TChartRect& R) {
  // Empty or inverted rectangles write nothing. The record gets R.Right and R.Bottom as its edges,
  // while the bounds take Right - 1 and Bottom - 1 as the last pixels drawn.
  if (R.Width() <= 0 || R.Height() <= 0) return;
  ApplyDrawingObjects();
  Append(U_EMRRECTANGLE_set(RectL(QRect(QPoint(R.Left, R.Top), QPoint(R.Right, R.Bottom)))));
  Include(QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)));
}

// A move followed by a line-to draws one segment with the current pen. The bounds grow by half the
// pen width: width 3 adds one pixel on each side, and width 1 adds none.
void TEmfChartCanvas::Line(const QPoint& From, const QPoint& To) {
  ApplyDrawingObjects();
  Append(U_EMRMOVETOEX_set(point32_set(From.x(), From.y())));
  Append(U_EMRLINETO_set(point32_set(To.x(), To.y())));
  const int half = FState->PenWidth / 2;
  Include(QRect(From, To).normalized().adjusted(-half, -half, half, half));
}

void TEmfChartCanvas::Polygon(const QList<QPoint>& Points) {
  // One point or none writes nothing.
  if (Points.size() < 2) return;
  ApplyDrawingObjects();
  QVector<U_POINTL> points;
  points.reserve(Points.size());
  // The bounds start at the first point and take in each point as a 1 x 1 rectangle, which gives
  // the inclusive box that both the record and Include need.
  QRect bounds(Points.first(), Points.first());
  for (const QPoint& p : Points) {
    points.append(point32_set(p.x(), p.y()));
    bounds = bounds.united(QRect(p, p));
  }
  Append(U_EMRPOLYGON_set(RectL(bounds), uint32_t(points.size()), points.constData()));
  Include(bounds);
}

// TA_TOP and RTLREADING are added to the caller's horizontal alignment, so Top is the top of the
// text and the string reads right to left.
void TEmfChartCanvas::TextLine(int X, int Top, unsigned Align, const QString& Text) {
  if (Text.isEmpty()) return;
  ApplyFont();
  SetTextAlign(Align | U_TA_TOP | U_TA_RTLREADING);
  const QFontMetricsF metrics(FFont);
  qreal shapedWidth = 0;
  // The advances of each unit from Qt's shaping are stored in the record, so the characters are
  // spaced as Qt shaped them.
  QVector<uint32_t> advances = ShapedAdvances(Text, FFont, shapedWidth);
  const int width = int(std::ceil(shapedWidth));
  // The box's left edge follows the alignment: X = 100 with a width of 41 gives 59 for right, 80
  // for centre (41 / 2 = 20) and 100 otherwise.
  const int left = Align == U_TA_RIGHT ? X - width : Align == U_TA_CENTER ? X - width / 2 : X;
  // Both sides are at least 1, so a text of zero width still has a valid box.
  const QRect box(left, Top, std::max(1, width), std::max(1, int(std::ceil(metrics.height()))));
  QVector<uint16_t> utf16(Text.size());
  std::copy(Text.utf16(), Text.utf16() + Text.size(), utf16.begin());
  // The text goes in as UTF-16 in logical order, 2 bytes per unit, with the reference point (X,
  // Top) and one advance per unit.
  char* text = emrtext_set(point32_set(X, Top), U_NUM_STR(Text.size()), 2, utf16.data(), U_ETO_NONE,
                           RectL(QRect(0, 0, 1, 1)), advances.data());
  // Passing null to Append records the failure together with its message.
  if (!text) {
    Append(nullptr);
    return;
  }
  Append(U_EMREXTTEXTOUTW_set(RectL(box), U_GM_COMPATIBLE, 1.0f, 1.0f, reinterpret_cast<PU_EMRTEXT>(text)));
  // The text block belongs to this call and is released once the record is built.
  std::free(text);
  Include(box);
}

// X is the middle of R, and the centre alignment of TextLine puts the text's middle there.
void TEmfChartCanvas::TextCentered(const TChartRect& R, const QString& Text) {
  TextLine(R.Left + Half(R.Width()), R.Top, U_TA_CENTER, Text);
}

// Qt word-wraps the text to R's width (at least 1), and each line is then written as its own
// right-aligned TextLine at R.Right. Lines are stacked by their heights with their tops rounded,
// so heights of 15.6 give tops of 0, 16 and 31.
void TEmfChartCanvas::TextWrappedRight(const TChartRect& R, const QString& Text) {
  if (Text.isEmpty()) return;
  QTextLayout layout(Text, FFont);
  QTextOption option(Qt::AlignRight | Qt::AlignTop);
  option.setTextDirection(Qt::RightToLeft);
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(1, R.Width()));
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    // Trimmed so that the spaces at a wrap point are not written; no height limit is applied, so
    // lines can run past R's bottom.
    const QString part = Text.mid(line.textStart(), line.textLength()).trimmed();
    TextLine(R.Right, R.Top + int(std::lround(line.y())), U_TA_RIGHT, part);
  }
}

void TEmfChartCanvas::TextRightToLeft(int RightX, int Top, const QString& Text) {
  TextLine(RightX, Top, U_TA_RIGHT, Text);
}

// A null image or an empty target writes nothing.
void TEmfChartCanvas::StretchImage(const TChartRect& R, const QImage& Image) {
  if (Image.isNull() || R.Width() <= 0 || R.Height() <= 0) return;
  // A bottom-up 32-bit DIB: QImage's RGB32 rows are B, G, R, X bytes on little-endian machines.
  const QImage image = Image.convertToFormat(QImage::Format_RGB32).mirrored(false, true);
  const int w = image.width();
  const int h = image.height();
  QByteArray pixels;
  pixels.reserve(qsizetype(w) * h * 4);
  // Rows go one after another, w * 4 bytes each, which is the packing the 32-bit DIB uses; the
  // flip above put the picture's bottom row first.
  for (int y = 0; y < h; ++y) pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(w) * 4);
  const U_BITMAPINFOHEADER header = bitmapinfoheader_set(w, h, 1, 32, U_BI_RGB, uint32_t(pixels.size()), 3780, 3780, 0, 0);
  // bitmapinfo_set allocates the info block, which is released after the record is built.
  PU_BITMAPINFO info = bitmapinfo_set(header, nullptr);
  const QRect target(R.Left, R.Top, R.Width(), R.Height());
  // The whole source, from (0, 0) to (w, h), is stretched over R with a plain copy.
  Append(U_EMRSTRETCHDIBITS_set(RectL(target), point32_set(R.Left, R.Top), point32_set(R.Width(), R.Height()),
                                point32_set(0, 0), point32_set(w, h), U_DIB_RGB_COLORS, U_SRCCOPY, info,
                                uint32_t(pixels.size()), pixels.data()));
  std::free(info);
  Include(target);
}

void TEmfChartCanvas::FillRect(const TChartRect& R, int Color) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  // Drawn without outline: a null pen leaves the right and bottom edges, hence one more each way.
  SelectPen(U_PS_NULL, 1, 0);
  SelectBrush(U_BS_SOLID, Color);
  // The null pen and the fill brush are selected now, so both are marked stale and the next
  // outlined shape selects the canvas's own pen and brush again.
  FState->PenCurrent = false;
  FState->BrushCurrent = false;
  Append(U_EMRRECTANGLE_set(RectL(QRect(QPoint(R.Left, R.Top), QPoint(R.Right + 1, R.Bottom + 1)))));
  // The bounds are the filled area, R's own width and height.
  Include(QRect(R.Left, R.Top, R.Width(), R.Height()));
}
