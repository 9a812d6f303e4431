#pragma once
// Rules of the chart window that need no window: where it opens on the screen, how the zoom box's
// text reads and is written, and where the children dialog is kept on the screen. fChartWindow.cpp
// and fChartChildren.cpp apply them.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The chart window on a screen of the size: at 20, 20, three quarters of the screen's width and
// four fifths of its height, narrowed or shortened to stay 20 pixels inside the screen.
QRect ChartWindowRect(const QSize& Screen);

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
