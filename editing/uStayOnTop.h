#pragma once
// Keeping a window above the others, switched while it is shown, and the application-wide rule that
// a modal window (a dialog or a message box) opens above every stay-on-top window of the program.

class QWidget;

// Sets or clears the window's stay-on-top flag. A shown window changes the flag in place, so it is
// neither re-created, moved nor activated, and a modal show goes on.
void SetStayOnTop(QWidget& Window, bool OnTop);

// Installs on the application, once, the rule for modal windows: when one is shown, the program's
// shown stay-on-top windows become ordinary windows, so that the window manager stacks the modal
// window above them and the keys the user types go to a window the user sees; when the last modal
// window has closed they are on top again. Needs the application object.
void InstallModalsAboveStayOnTop();
