// The chart canvas over a QPainter.
#include "chart/uChartCanvasQt.h"

#include "chart/uChartMeasure.h"
#include "foundation/QivUtil.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPolygon>
#include <QTextOption>

namespace {

// A rectangle of the pen's outline: the edges are Left..Right-1 and Top..Bottom-1, as the
// rectangles of the chart are drawn.
QRect OutlineRect(const TChartRect& R) { return QRect(R.Left, R.Top, std::max(0, R.Width() - 1), std::max(0, R.Height() - 1)); }

}  // namespace

// Raster operations are used only when the paint engine reports them. Shapes are drawn without
// antialiasing and text with it, and layout runs right to left. The first ApplyPen gives the
// painter the default black pen of width 1.
TQtChartCanvas::TQtChartCanvas(QPainter& Painter) : FPainter(Painter) {
  const QPaintEngine* engine = Painter.paintEngine();
  FRaster = engine && engine->hasFeature(QPaintEngine::RasterOpModes);
  FPainter.setRenderHint(QPainter::Antialiasing, false);
  FPainter.setRenderHint(QPainter::TextAntialiasing, true);
  FPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  FPainter.setLayoutDirection(Qt::RightToLeft);
  ApplyPen();
}

// Rebuilds the pen from the stored values, so each setter changes one value and calls this. The
// mask ANDs source with destination on devices that support raster operations and draws normally
// elsewhere.
void TQtChartCanvas::ApplyPen() {
  QPen pen(FPenColor, FPenWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  FPainter.setPen(pen);
  FPainter.setCompositionMode(FMask && FRaster ? QPainter::RasterOp_SourceAndDestination
                                               : QPainter::CompositionMode_SourceOver);
}

void TQtChartCanvas::SetPenColor(int Color) {
  FPenColor = ColorFromBgr(quint32(Color));
  ApplyPen();
}

void TQtChartCanvas::SetPenWidth(int Width) {
  FPenWidth = std::max(1, Width);
  ApplyPen();
}

void TQtChartCanvas::SetPenMask(bool Mask) {
  FMask = Mask;
  ApplyPen();
}

void TQtChartCanvas::SetBrush(int Color) { FPainter.setBrush(ColorFromBgr(quint32(Color))); }

void TQtChartCanvas::SetBrushClear() { FPainter.setBrush(Qt::NoBrush); }

void TQtChartCanvas::SetFont(const TOFont& Font) {
  FPainter.setFont(ChartQFont(Font, Font.Size));
  FFontColor = ColorFromBgr(quint32(Font.Color));
}

int TQtChartCanvas::TextHeight(const QString& Text) { return Text.isEmpty() ? 0 : FPainter.fontMetrics().height(); }

// OutlineRect shrinks R by one because a one-pixel pen on drawRect covers width + 1 columns: an R
// starting at 0 with width 10 becomes width 9 and covers columns 0..9.
void TQtChartCanvas::Rectangle(const TChartRect& R) { FPainter.drawRect(OutlineRect(R)); }

void TQtChartCanvas::Line(const QPoint& From, const QPoint& To) { FPainter.drawLine(From, To); }

void TQtChartCanvas::Polygon(const QList<QPoint>& Points) { FPainter.drawPolygon(QPolygon(Points)); }

void TQtChartCanvas::TextCentered(const TChartRect& R, const QString& Text) {
  // QPainter draws text with its pen, so the font colour goes into the pen for this call and the
  // shape pen is restored afterwards; the other text methods do the same.
  const QPen pen = FPainter.pen();
  FPainter.setPen(FFontColor);
  QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
  option.setTextDirection(Qt::RightToLeft);
  option.setWrapMode(QTextOption::NoWrap);
  // Draws one unwrapped line centred in R, with a negative height clamped to 0.
  FPainter.drawText(QRectF(R.Left, R.Top, R.Width(), std::max(0, R.Height())), Text, option);
  FPainter.setPen(pen);
}

void TQtChartCanvas::TextWrappedRight(const TChartRect& R, const QString& Text) {
  const QPen pen = FPainter.pen();
  FPainter.setPen(FFontColor);
  // Absolute alignment: under a right-to-left direction Qt would swap a plain right alignment.
  const bool rtl = Text.isRightToLeft();
  QTextOption option(Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
  option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  option.setWrapMode(QTextOption::WordWrap);
  FPainter.drawText(QRectF(R.Left, R.Top, std::max(0, R.Width()), std::max(0, R.Height())), Text, option);
  FPainter.setPen(pen);
}

void TQtChartCanvas::TextRightToLeft(int RightX, int Top, const QString& Text) {
  const QPen pen = FPainter.pen();
  FPainter.setPen(FFontColor);
  DrawRightToLeftText(FPainter, RightX, Top, Text);
  FPainter.setPen(pen);
}

// The image is scaled to fill R.
void TQtChartCanvas::StretchImage(const TChartRect& R, const QImage& Image) {
  FPainter.drawImage(QRect(R.Left, R.Top, R.Width(), R.Height()), Image);
}

// fillRect covers exactly R's width and height, with no pen and no outline adjustment.
void TQtChartCanvas::FillRect(const TChartRect& R, int Color) {
  FPainter.fillRect(QRect(R.Left, R.Top, R.Width(), R.Height()), ColorFromBgr(quint32(Color)));
}
