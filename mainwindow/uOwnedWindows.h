#pragma once
// Secondary windows owned by the main window: the window manager keeps each above its owner (and
// minimises it with it), and each opens wholly on its owner's screen. The list, tree, chart and
// report windows and the data card are made through MakeOwnedWindow.

#include <QRect>

class QWidget;

// The window frame moved back inside Available, and made smaller on an axis where it is larger.
QRect KeptOnScreen(const QRect& Frame, const QRect& Available);

// Makes Window, not yet shown, a window of its own owned by Owner. A normal window becomes a dialog
// window (the kind the window manager stacks above its owner) with the title bar buttons of a normal
// one; a tool window stays one. Its first show opens it over the centre of Owner unless it was placed
// before, with its frame wholly on Owner's screen; a window that places itself when shown goes on doing so.
void MakeOwnedWindow(QWidget& Window, QWidget* Owner);
