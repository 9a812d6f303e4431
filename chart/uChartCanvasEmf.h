#pragma once
// The chart canvas recording an enhanced metafile (EMF) with libuemf: the same primitives the
// screen draws, as GDI records in pixel units (MM_TEXT) of a 96 dots-per-inch reference device.
// The header's bounds are those of what was drawn.

#include "chart/uChartPaint.h"

#include <QByteArray>
#include <QFont>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TEmfChartCanvas : public IChartCanvas {
 public:
  TEmfChartCanvas();
  ~TEmfChartCanvas() override;
  TEmfChartCanvas(const TEmfChartCanvas&) = delete;
  TEmfChartCanvas& operator=(const TEmfChartCanvas&) = delete;

  // Closes the recording and returns the metafile's bytes; empty when recording failed (Error
  // says why). Nothing may be drawn afterwards.
  QByteArray Finish();
  QString Error() const { return FError; }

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
  struct TState;
  bool Append(char* Record);  // takes the record; false once recording failed
  void SelectPen(int Style, int Width, int Color);
  void SelectBrush(int Style, int Color);
  void ApplyDrawingObjects();  // the pen and brush of the canvas state, when they changed
  void ApplyFont();
  void SetTextAlign(unsigned Align);
  // One line of text with its reference point at (X, Top) in the given alignment.
  void TextLine(int X, int Top, unsigned Align, const QString& Text);
  void Include(const QRect& R);  // widens the drawn bounds

  std::unique_ptr<TState> FState;
  QTemporaryDir FFolder;
  QString FError;
  QRect FBounds;  // of everything drawn so far
  QFont FFont;
};
