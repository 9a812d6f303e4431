#pragma once
// Keeping a window above the others, switched while it is shown.

class QWidget;

// Sets or clears the window's stay-on-top flag. A shown window changes the flag in place, so it is
// neither re-created, moved nor activated, and a modal show goes on.
void SetStayOnTop(QWidget& Window, bool OnTop);
