#pragma once
// The window manager for the tests and benches that need windows framed as the user sees them: the
// one already running on the X display, or openbox started there for as long as a test needs it;
// and the frames it puts around windows, read from the X server. The program tests that place
// windows and the program bench use it.

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

namespace TestSupport {

// The program's own connection to the X server; null on another platform (offscreen).
xcb_connection_t* ProgramConnection();

// True when a window manager runs on the connection's display: the root window names its check
// window, and that window names itself (a window manager that has ended leaves the first behind).
bool WindowManagerRunning(xcb_connection_t* Connection);
// The same on the display named by DISPLAY; false when there is no display.
bool WindowManagerRunning();

class TWindowManager {
 public:
  // Starts openbox on the display when no window manager runs there, and waits until it runs.
  explicit TWindowManager(xcb_connection_t* Connection);
  // Ends the openbox it started; a window manager that was running before stays.
  ~TWindowManager();
  TWindowManager(const TWindowManager&) = delete;
  TWindowManager& operator=(const TWindowManager&) = delete;

  // Empty when a window manager runs; else why not.
  QString Error() const { return FError; }
  // True when the reason is that openbox is not installed (a test then skips).
  bool Missing() const { return FMissing; }

  // Runs the program's events until the window manager has handled every request sent on the
  // connection before (it answers a request for a frame's extents only after them); false when it
  // did not within the tests' wait.
  bool WaitUntilIdle() const;

 private:
  xcb_connection_t* FConnection;
  QProcess FOpenbox;
  QString FError;
  bool FMissing = false;
};

// The windows the window manager manages, from the bottom of its stacking to the top.
QList<xcb_window_t> StackingOrder(xcb_connection_t* Connection);
// True when the window manager keeps Window above the ordinary windows (stay on top).
bool KeptAbove(xcb_connection_t* Connection, xcb_window_t Window);

// The rectangle on the screen of Window itself, inside its frame; null when it cannot be read.
QRect WindowRect(xcb_connection_t* Connection, xcb_window_t Window);
// The rectangle on the screen of the frame the window manager put around Window, a top-level
// window; null while it has none.
QRect FrameRect(xcb_connection_t* Connection, xcb_window_t Window);

}  // namespace TestSupport
