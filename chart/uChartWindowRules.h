#pragma once
// Rules of the chart window that need no window: where it opens on the screen, how the zoom box's
// text reads and is written, and where the children dialog is kept on the screen. fChartWindow.cpp
// and fChartChildren.cpp apply them.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The chart window's frame on a screen of the size: three quarters of the screen's width and four
// fifths of its height, narrowed or shortened to stay 20 pixels inside the screen, 20 pixels from
// its top. Right to left it is 20 pixels from the screen's left, so the main window's tree on the
// right stays in sight; left to right it is at the mirrored place, 20 pixels from the right.
QRect ChartWindowRect(const QSize& Screen, bool RightToLeft);
// Where a chart window's frame of the size opens while another, LastFrame, is shown: 10 pixels
// below it and 10 pixels right of it (left of it, left to right), starting again at the screen's
// edge on an axis where it would leave the screen.
QPoint NextChartWindowPosition(const QRect& LastFrame, const QSize& Frame, const QSize& Screen, bool RightToLeft);

// The percentage typed or chosen in the zoom box: its digits (Arabic-Indic and Persian ones too)
// read as one number; 0 when there are none. "75 %" is 75.
int ZoomBoxPercent(const QString& Text);
// The zoom box's text for a zoom: its truncated percentage and " %".
QString ZoomBoxText(int Percent);

// The chart window's caption: "Title :: [name]", or the title alone for a chart without a file.
QString ChartWindowCaption(const QString& Title, const QString& FileBaseName);

// The children dialog's top left, moved up when its bottom would pass the screen's height and
// right when its left is below 0.
QPoint KeepDialogOnScreen(const QRect& Dialog, const QSize& Screen);
// The children dialog's top left: its top at the cursor and its right edge at the cursor's x,
// kept on the screen as KeepDialogOnScreen does.
QPoint ChildrenDialogTopLeft(const QPoint& Cursor, const QSize& Dialog, const QSize& Screen);
