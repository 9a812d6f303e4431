#pragma once
// Opening a file or a web page with the desktop's default program. QDesktopServices (Qt 6.4) starts
// xdg-open and reports success as soon as it runs, so on a desktop with no program for the page (no
// browser) nothing opens and nothing is said. Here xdg-open runs watched, so its failure reaches
// the caller. Where xdg-open is missing, QDesktopServices opens the url as before.
// controls/GridFiles.h puts the program's shell-open seam in front of it.

#include <QUrl>
#include <functional>

// Starts the desktop's opener for Url; false when it cannot be started (the url was not opened).
// OnFailed runs later, once, on the event loop, when the opener ends with a failure within a few
// seconds (it found no program for the url, or the program failed to start). A program that opened
// the url and is closed later never counts as a failure, whatever its exit code. An opener still
// running when the program ends is stopped; what it started keeps running.
bool OpenWithDesktop(const QUrl& Url, std::function<void()> OnFailed = {});
