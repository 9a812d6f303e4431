#pragma once
// The window manager's frame around a window. A window is placed by its frame (the title bar must
// land on the screen), but the frame is only known once the window manager has framed it: until
// then, the frame of the owner, framed by the same window manager, stands for it. The chart, tree
// and picker windows place themselves with these.

#include <QMargins>
#include <QRect>

class QWidget;

// What the frame adds on each side of Window, a window with a title bar: its own frame once it has
// one, else Owner's (null: none), else nothing. A frame reported that does not surround its window
// counts as none.
QMargins FrameMargins(const QWidget& Window, const QWidget* Owner);

// Window's frame rectangle, framed or not yet, with the frame that FrameMargins gives (use it in
// place of frameGeometry(), which may report a frame measured half-built).
QRect EstimatedFrameGeometry(const QWidget& Window, const QWidget* Owner);

// Places Window so that its frame, with Margins around it, covers Frame: right when the window is
// not shown yet, so that the window manager frames it there at once instead of moving it later.
void SetFrameGeometry(QWidget& Window, const QRect& Frame, const QMargins& Margins);
