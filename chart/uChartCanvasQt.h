#pragma once
// The chart canvas over a QPainter: the window, a picture or a PDF page. Fonts are set in pixels at
// 96 dots per inch (ChartQFont), so every device draws the sizes the measurer gave.

#include "chart/uChartPaint.h"

#include <QColor>
#include <QFont>
#include <QPainter>

class TQtChartCanvas : public IChartCanvas {
 public:
  explicit TQtChartCanvas(QPainter& Painter);
  void SetPenColor(int Color) override;
  void SetPenWidth(int Width) override;
  void SetPenMask(bool Mask) override;
  void SetBrush(int Color) override;
  void SetBrushClear() override;
  void SetFont(const TOFont& Font) override;
  int TextHeight(const QString& Text) override;
  void Rectangle(const TChartRect& R) override;
  void Line(const QPoint& From, const QPoint& To) override;
  void Polygon(const QList<QPoint>& Points) override;
  void TextCentered(const TChartRect& R, const QString& Text) override;
  void TextWrappedRight(const TChartRect& R, const QString& Text) override;
  void TextRightToLeft(int RightX, int Top, const QString& Text) override;
  void StretchImage(const TChartRect& R, const QImage& Image) override;
  void FillRect(const TChartRect& R, int Color) override;

 private:
  void ApplyPen();
  QPainter& FPainter;
  QColor FPenColor = Qt::black;
  int FPenWidth = 1;
  bool FMask = false;
  bool FRaster = false;  // the device takes raster operations
  QColor FFontColor = Qt::black;
};
