// Cascading window positions that wrap inside the screen.
#include "mainwindow/uWindowCascade.h"

namespace {

constexpr int CascadeStep = 10;

// Example: Start 0, Length 1000, Extent 300, Last 695 gives 705, whose far edge 1005 passes 1000,
// so the axis returns 0.
int WrappedAxis(int Last, int Extent, int Start, int Length) {
  const int next = Last + CascadeStep;
  return (next < Start || next + Extent > Start + Length) ? Start : next;
}

}  // namespace

// Each axis wraps on its own, so only x or only y can go back to the edge.
QPoint NextCascadePosition(const QPoint& Last, const QSize& Window, const QRect& Available) {
  return {WrappedAxis(Last.x(), Window.width(), Available.left(), Available.width()),
          WrappedAxis(Last.y(), Window.height(), Available.top(), Available.height())};
}
