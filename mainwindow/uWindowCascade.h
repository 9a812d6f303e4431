#pragma once
// Cascading window positions: each window that opens in the cascade (CascadeLeft, CascadeTop of
// database/uFamilyGlobal.h) goes 10 pixels right of and below the last one, and starts again at
// the screen's corner instead of growing off the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

// Last moved by (10, 10); on an axis where a window of that size would leave Available (or starts
// before it), the position goes back to Available's edge on that axis.
QPoint NextCascadePosition(const QPoint& Last, const QSize& Window, const QRect& Available);
