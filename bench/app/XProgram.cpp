// The program started and driven on the bench's X display (see XProgram.h).
#include "bench/app/XProgram.h"

#include "bench/app/ProcessCpu.h"
#include "tests/support/XWindowManager.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <vector>

// Xlib defines macros (Bool, Status) that Qt's headers must not see: it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A window property as an array of Count items of the property's format, or null; free with XFree.
unsigned char* Property(Display* display, Window window, const char* name, Atom type, unsigned long& count) {
  Atom actual;
  int format;
  unsigned long after;
  unsigned char* data = nullptr;
  // Callers loop up to count even when the read fails, so it is cleared first.
  count = 0;
  // Reads at most 1 << 20 items of 32 bits without deleting the property; a failed request gives
  // null, and any non-null result must be freed with XFree by the caller.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 20, False, type, &actual, &format,
                         &count, &after, &data) != Success)
    return nullptr;
  return data;
}

// Null-terminated copies of the texts, for execve.
std::vector<char*> CStrings(std::vector<QByteArray>& texts) {
  // The pointers point into the buffers of texts, so texts must outlive the result and must not
  // change while it is used.
  std::vector<char*> pointers;
  for (QByteArray& text : texts) pointers.push_back(text.data());
  // execve needs the trailing null to find the end of argv and envp.
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

TXProgram::TXProgram() {
  // A null name makes Xlib take the display from DISPLAY.
  FDisplay = XOpenDisplay(nullptr);
  if (!FDisplay) {
    FError = QStringLiteral("no X display (DISPLAY)");
    return;
  }
  // The display stays open, but Start refuses to run while FError is set.
  if (!TestSupport::WindowManagerRunning()) FError = QStringLiteral("no window manager on the X display (start openbox)");
}

TXProgram::~TXProgram() {
  // With WNOHANG, waitpid returns 0 only while the child still runs, so only a living child is
  // killed. The blocking wait then reaps it. FPid is 0 once KeyUntilEnded has reaped the child,
  // and then this is skipped.
  if (FPid > 0 && waitpid(FPid, nullptr, WNOHANG) == 0) {
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
  }
  if (FDisplay) XCloseDisplay(FDisplay);
}

unsigned long TXProgram::FindWindow(const QString& Title, bool& Shown) const {
  Shown = false;
  unsigned long count = 0;
  auto* windows =
      reinterpret_cast<Window*>(Property(FDisplay, DefaultRootWindow(FDisplay), "_NET_CLIENT_LIST", XA_WINDOW, count));
  Window found = 0;
  const Atom utf8 = XInternAtom(FDisplay, "UTF8_STRING", False);
  // The loop stops at the first matching window, so an earlier window wins over later ones.
  for (unsigned long i = 0; windows && i < count && !found; ++i) {
    unsigned long n = 0;
    // Xlib returns 32-bit items as unsigned long, hence this cast. Only windows whose _NET_WM_PID
    // equals the started child count.
    auto* pid = reinterpret_cast<unsigned long*>(Property(FDisplay, windows[i], "_NET_WM_PID", XA_CARDINAL, n));
    const bool mine = pid && n && pid_t(pid[0]) == FPid;
    if (pid) XFree(pid);
    XWindowAttributes attributes;
    // Windows that are not mapped and viewable are skipped, so Shown is set only for a window that
    // is on screen.
    if (!mine || !XGetWindowAttributes(FDisplay, windows[i], &attributes) || attributes.map_state != IsViewable)
      continue;
    unsigned char* name = Property(FDisplay, windows[i], "_NET_WM_NAME", utf8, n);
    // For UTF8_STRING, n counts bytes. Title only has to be a substring of the name.
    if (name && QString::fromUtf8(reinterpret_cast<const char*>(name), int(n)).contains(Title)) {
      found = windows[i];
      Shown = true;
    }
    if (name) XFree(name);
  }
  if (windows) XFree(windows);
  return found;
}

std::optional<double> TXProgram::Start(const QString& Program, const QStringList& Arguments,
                                       const QStringList& Environment, const QString& Title, int QuietMs, int MaxMs) {
  if (!FError.isEmpty()) return std::nullopt;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const QString& entry : Environment) {
    // The entry is split at its first '=', so "A=x=y" sets A to "x=y". "A=" gives an empty value,
    // which removes A.
    const QString name = entry.section(QLatin1Char('='), 0, 0), value = entry.section(QLatin1Char('='), 1);
    if (value.isEmpty())
      environment.remove(name);
    else
      environment.insert(name, value);
  }
  // argv[0] is also the path given to execve, which does not search PATH, so Program must be a
  // path.
  std::vector<QByteArray> arguments = {Program.toLocal8Bit()}, variables;
  for (const QString& argument : Arguments) arguments.push_back(argument.toLocal8Bit());
  for (const QString& variable : environment.toStringList()) variables.push_back(variable.toLocal8Bit());
  // Both lists are built before fork, so the child only has to call execve.
  std::vector<char*> argv = CStrings(arguments), envp = CStrings(variables);
  QElapsedTimer clock;
  // The clock starts before the fork, so the times include the process start.
  clock.start();
  FPid = fork();
  if (FPid == 0) {
    // The child's stdout and stderr go to /dev/null. If exec fails, the child exits with 127.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (FPid < 0) {
    FError = QStringLiteral("fork failed");
    return std::nullopt;
  }
  TCpuQuiet cpu(FPid, 0, clock);
  double nextLook = 0;
  bool shown = false;
  // The loop ends when a sample fails, the child exits or MaxMs passes.
  while (cpu.Sample() && waitpid(FPid, nullptr, WNOHANG) == 0 && cpu.NowMs() < MaxMs) {
    // The window is looked up at most every 10 ms. The continue skips the quiet check on that
    // round.
    if (!shown && cpu.NowMs() >= nextLook) {
      FWindow = FindWindow(Title, shown);
      nextLook = cpu.NowMs() + 10;
      continue;
    }
    if (shown && cpu.QuietMs() >= QuietMs) {
      // Peak memory is read while the process is still alive and quiet.
      FPeakMb = ProcessMemoryMb(FPid, "VmHWM");
      return cpu.LastBusyMs();
    }
  }
  // The error says which of the two conditions never came.
  FError = shown ? QStringLiteral("the program did not become quiet") : QStringLiteral("no window titled ") + Title;
  return std::nullopt;
}

bool TXProgram::WaitQuiet(int QuietMs, int MaxMs) {
  QElapsedTimer clock;
  clock.start();
  // A new clock is used, so MaxMs counts from this call.
  TCpuQuiet cpu(FPid, 0, clock);
  while (cpu.Sample() && cpu.NowMs() < MaxMs)
    if (cpu.QuietMs() >= QuietMs) {
      FPeakMb = ProcessMemoryMb(FPid, "VmHWM");
      // Being quiet counts only if the child has not exited.
      return waitpid(FPid, nullptr, WNOHANG) == 0;
    }
  return false;
}

bool TXProgram::SendKeys(const QString& Keys) {
  std::vector<KeyCode> codes;
  for (const QString& key : Keys.split(QLatin1Char('+'))) {
    // Modifier words map to the left-hand keysyms, and any other word is taken as a keysym name;
    // "alt+F4" gives Alt_L, then F4.
    const QString name = key == QLatin1String("alt")     ? QStringLiteral("Alt_L")
                         : key == QLatin1String("ctrl")  ? QStringLiteral("Control_L")
                         : key == QLatin1String("shift") ? QStringLiteral("Shift_L")
                                                         : key;
    const KeySym symbol = XStringToKeysym(name.toLatin1().constData());
    // An unknown name aborts before any key is sent.
    if (symbol == NoSymbol) return false;
    codes.push_back(XKeysymToKeycode(FDisplay, symbol));
  }
  // Keys are pressed in order and released in reverse, so the modifiers are held around the last
  // key: Alt down, F4 down, F4 up, Alt up.
  for (const KeyCode code : codes) XTestFakeKeyEvent(FDisplay, code, True, 0);
  for (auto code = codes.rbegin(); code != codes.rend(); ++code) XTestFakeKeyEvent(FDisplay, *code, False, 0);
  XFlush(FDisplay);
  return true;
}

std::optional<double> TXProgram::KeyUntilEnded(const QString& Keys, int MaxMs) {
  // Start must first have found a shown window.
  if (!FWindow) return std::nullopt;
  // Activated as a click on its task button does, then left to settle.
  XEvent activate = {};
  activate.xclient.type = ClientMessage;
  activate.xclient.window = FWindow;
  activate.xclient.message_type = XInternAtom(FDisplay, "_NET_ACTIVE_WINDOW", False);
  activate.xclient.format = 32;
  activate.xclient.data.l[0] = 2;
  XSendEvent(FDisplay, DefaultRootWindow(FDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &activate);
  // XSync makes sure the window manager has the request before the quiet wait begins.
  XSync(FDisplay, False);
  if (!WaitQuiet(QuietSpellMs(), MaxMs)) return std::nullopt;
  QElapsedTimer clock;
  // t0 is taken just before the keys are sent.
  clock.start();
  if (!SendKeys(Keys)) return std::nullopt;
  while (clock.elapsed() < MaxMs) {
    if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
      // Zeroing FPid keeps the destructor from killing or waiting on a pid that has already been
      // reaped.
      FPid = 0;
      return clock.nsecsElapsed() / 1e6;
    }
    usleep(500);
  }
  return std::nullopt;
}
