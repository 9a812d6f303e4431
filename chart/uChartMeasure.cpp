// Text measuring of the chart with QFontMetrics.
#include "chart/uChartMeasure.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

QFont ChartQFont(const TOFont& Font, int PointSize) {
  // A font without a name is drawn in Arial.
  QFont font(Font.Name.isEmpty() ? QStringLiteral("Arial") : Font.Name);
  // Points become pixels at 96 dots per inch, with sizes below 1 taken as 1: 10 points gives 10 *
  // 96 / 72 = 13.33, rounded to 13 pixels, and 1 point gives 1.33, rounded to 1.
  font.setPixelSize(std::max(1, int(std::lround(std::max(1, PointSize) * 96.0 / 72.0))));
  font.setBold(Font.Style & fsBold);
  font.setItalic(Font.Style & fsItalic);
  font.setUnderline(Font.Style & fsUnderline);
  font.setStrikeOut(Font.Style & fsStrikeOut);
  return font;
}

int TFontChartMeasurer::TextHeight(const TOFont& Font, const QString& Text) {
  // An empty text takes no height. Any other text takes the font's full line height, whatever its
  // characters.
  return Text.isEmpty() ? 0 : QFontMetrics(ChartQFont(Font, Font.Size)).height();
}

int TFontChartMeasurer::TextWidth(const TOFont& Font, const QString& Text) {
  return QFontMetrics(ChartQFont(Font, Font.Size)).horizontalAdvance(Text);
}
