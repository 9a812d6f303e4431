#pragma once
// A program started as the user starts it, on the X display of the bench (DISPLAY, with a window
// manager), driven by real input (XTest) and timed from outside: from its exec until its window
// with the tree's name is shown and it is quiet, and from a key until the process has ended.

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct _XDisplay;

class TXProgram {
 public:
  // Nothing is started yet. Error() says why the display cannot serve (none, or no window manager).
  TXProgram();
  ~TXProgram();  // ends a program still running (SIGKILL) and reaps it
  TXProgram(const TXProgram&) = delete;
  TXProgram& operator=(const TXProgram&) = delete;

  QString Error() const { return FError; }

  // Starts Program with Arguments and the environment of this process with Environment added
  // ("NAME=value"; "NAME=" removes NAME), then waits until a shown window of it has a title
  // containing Title and it has used no CPU for QuietMs. Returns the ms from the exec to its last CPU
  // use before that, or nothing (Error() says why) when that did not come within MaxMs.
  std::optional<double> Start(const QString& Program, const QStringList& Arguments, const QStringList& Environment,
                              const QString& Title, int QuietMs, int MaxMs);

  // Waits until the started program has used no CPU for QuietMs; false when it ended or MaxMs passed.
  bool WaitQuiet(int QuietMs, int MaxMs);

  // Makes its window active, sends Keys ("alt+F4": keysym names joined by '+') at t0 and waits until
  // the process has ended. Returns the ms from t0 to its end, or nothing after MaxMs.
  std::optional<double> KeyUntilEnded(const QString& Keys, int MaxMs);

  pid_t Pid() const { return FPid; }
  double PeakMemoryMb() const { return FPeakMb; }  // VmHWM when last quiet

 private:
  unsigned long FindWindow(const QString& Title, bool& Shown) const;
  bool SendKeys(const QString& Keys);

  _XDisplay* FDisplay = nullptr;
  QString FError;
  pid_t FPid = 0;
  unsigned long FWindow = 0;
  double FPeakMb = 0;
};
