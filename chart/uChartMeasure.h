#pragma once
// Text measuring and fonts of the chart: a chart font becomes a QFont with a pixel size fixed at
// 96 dots per inch, so the screen, pictures and exports measure and draw alike.

#include "chart/uChartSource.h"

#include <QFont>

// The QFont of a chart font at a size in points (1 at least).
QFont ChartQFont(const TOFont& Font, int PointSize);

class TFontChartMeasurer : public IChartTextMeasurer {
 public:
  int TextHeight(const TOFont& Font, const QString& Text) override;
  int TextWidth(const TOFont& Font, const QString& Text) override;
};
