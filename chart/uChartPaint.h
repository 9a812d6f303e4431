#pragma once
// Drawing of the chart: the canvas interface the painter draws on (a QPainter one in
// uChartCanvasQt.h, a recording one in the tests), the painter with its paint order, colours and
// culling, and the geometry helpers of links and arrow heads, which know nothing of the chart.
// Colours are $00BBGGRR integers throughout.

#include "chart/uChartRecords.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

class TChart;
class TChartPaintIndex;
class QImage;

class IChartCanvas {
 public:
  virtual ~IChartCanvas() = default;
  virtual void SetPenColor(int Color) = 0;
  virtual void SetPenWidth(int Width) = 0;
  // Mask mode combines the pen with what is drawn already (the rubber band); else it copies.
  virtual void SetPenMask(bool Mask) = 0;
  virtual void SetBrush(int Color) = 0;  // solid
  virtual void SetBrushClear() = 0;
  // The font with its size in points (as scaled by the zoom) and its colour.
  virtual void SetFont(const TOFont& Font) = 0;
  virtual int TextHeight(const QString& Text) = 0;
  virtual void Rectangle(const TChartRect& R) = 0;  // framed with the pen, filled with the brush
  virtual void Line(const QPoint& From, const QPoint& To) = 0;
  virtual void Polygon(const QList<QPoint>& Points) = 0;
  // Text in R, centred horizontally from R's top, right-to-left reading.
  virtual void TextCentered(const TChartRect& R, const QString& Text) = 0;
  // Text word-wrapped in R on its reading side: right-aligned for right-to-left text. The metafile
  // canvas, whose texts are right to left, always aligns it right.
  virtual void TextWrappedRight(const TChartRect& R, const QString& Text) = 0;
  // Text ending at RightX with its top at Top, right-to-left reading.
  virtual void TextRightToLeft(int RightX, int Top, const QString& Text) = 0;
  virtual void StretchImage(const TChartRect& R, const QImage& Image) = 0;
  virtual void FillRect(const TChartRect& R, int Color) = 0;
};

// Paints one chart onto a canvas. ViewSize is the window's size in pixels (the hint's area and, on
// screen, what is culled: only the items the chart's paint index finds in view are visited); with
// the chart's Exporting nothing is culled.
class TChartPainter {
 public:
  TChartPainter(TChart& Chart, IChartCanvas& Canvas) : FChart(Chart), FCanvas(Canvas) {}
  void PaintChart(const QSize& ViewSize);

 private:
  void PaintHint(const QSize& ViewSize);
  void PaintMarriageLines(const TMarital& Connection);
  void PaintParentLink(int Index);  // the link of a box to its parents
  void PaintBar(const TChildBar& Bar);
  void PaintNameBox(const TPersonObject& Person);
  void PaintPicture(const TPersonObject& Person);
  void PaintMarker(const TMarital& Connection);
  void PaintBand();
  void Line(const QPoint& FromChart, const QPoint& ToChart);  // chart points, culled on screen
  bool Visible(const TChartRect& WindowRect) const;
  TChartRect ViewInChart() const;  // the view in chart units, with a margin

  TChart& FChart;
  IChartCanvas& FCanvas;
  QSize FView;
  const TChartPaintIndex* FIndex = nullptr;  // the chart's, brought up to date by PaintChart
};

// ---- Geometry helpers ----

// The crossing of the lines through A1-A2 and B1-B2; false when they are parallel.
bool LineIntersection(const QPointF& A1, const QPointF& A2, const QPointF& B1, const QPointF& B2, QPointF& At);
bool PointsCollinear(const QPointF& A, const QPointF& B, const QPointF& C);
// Where the line from Target toward the rectangle's centre crosses its border. A target level with
// the centre gives the midpoint of the side facing it; a target at the centre the bottom middle.
QPoint BoxBorderPoint(const QPoint& Target, const TChartRect& R);
void DrawColorLine(IChartCanvas& Canvas, int X1, int Y1, int X2, int Y2, int Color);
// A line with a triangular head of size S at (X2, Y2), filled when Fill; nothing when a coordinate
// exceeds 100000.
void DrawArrowLine(IChartCanvas* Canvas, int X1, int Y1, int X2, int Y2, int S, bool Fill, int Color);
