// The transforms between chart units and window pixels, and the scroll range of the window.
#include "chart/uChartObjects.h"

#include <algorithm>
#include <cmath>

namespace {

// Nearest integer, halves to the even neighbour.
int RoundEven(double V) { return int(std::nearbyint(V)); }

}  // namespace

int TChart::Scale(double V) const { return RoundEven(V * FZoom); }

// Without a viewport, or while exporting, the offset is 0, 0, so an export draws from the chart's
// origin whatever the window's scroll.
QPoint TChart::ScrollPosition() const { return FViewport && !Exporting ? FViewport->ScrollPosition() : QPoint(0, 0); }

// The scroll position is in chart units, so it is subtracted before zooming: X 200, scroll 50,
// zoom 2 gives 300.
int TChart::ChartToWindowX(int X) const { return RoundEven((X - ScrollPosition().x()) * FZoom); }

int TChart::ChartToWindowY(int Y) const { return RoundEven((Y - ScrollPosition().y()) * FZoom); }

TChartRect TChart::ChartToWindowRect(const TChartRect& R) const {
  return {ChartToWindowX(R.Left), ChartToWindowY(R.Top), ChartToWindowX(R.Right), ChartToWindowY(R.Bottom)};
}

// The inverse of Scale, so a round trip can shift by a unit: at zoom 0.5, chart 3 becomes window
// 2, and window 2 becomes chart 4.
int TChart::WindowToChart(int V) const { return RoundEven(V / FZoom); }

QPoint TChart::WindowToChartPoint(int X, int Y) const {
  const QPoint scroll = ScrollPosition();
  // The scroll is added after dividing, which mirrors ChartToWindowX and ChartToWindowY
  // subtracting it before multiplying.
  return {WindowToChart(X) + scroll.x(), WindowToChart(Y) + scroll.y()};
}

// The largest right and bottom edges of the persons; 0, 0 for a chart without persons.
QPoint TChart::ChartExtent() const {
  int ex = 0;
  int ey = 0;
  for (const TPersonObject& p : Persons) {
    ex = std::max(ex, p.Right());
    ey = std::max(ey, p.Bottom());
  }
  return {ex, ey};
}

void TChart::UpdateScrollRange() {
  if (!FViewport) return;
  // Unless items are being dragged, m is 1, 1, and the view's far edge is never left of or above
  // it, so the position only moves to follow a drag.
  const QPoint m = DraggingItems ? FViewport->CursorPosition() : QPoint(1, 1);
  const QPoint extent = ChartExtent();
  const int zx = Scale(extent.x());
  const int zy = Scale(extent.y());
  // Above zoom 1 the ranges are in zoomed pixels; at or below it the unzoomed extent is used.
  int hRange = FZoom > 1 ? zx : extent.x();
  int vRange = FZoom > 1 ? zy : extent.y();
  QPoint position = FViewport->ScrollPosition();
  const QSize view = FViewport->ViewSize();
  bool movePosition = false;
  if (position.x() + view.width() < zx && position.x() + view.width() < m.x()) {
    position.setX(hRange - view.width());
    movePosition = true;
  }
  if (position.y() + view.height() < zy) {
    // When the view ends above the zoomed bottom, the vertical range gets 30 more pixels below it.
    vRange = zy + 30;
    if (position.y() + view.height() < m.y()) {
      position.setY(vRange - view.height());
      movePosition = true;
    }
  }
  FViewport->SetScrollRanges(hRange, vRange);
  if (movePosition) FViewport->SetScrollPosition(position);
}
