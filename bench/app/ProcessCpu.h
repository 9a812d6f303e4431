#pragma once
// The CPU a process uses, read as a stopwatch from outside reads it: the sum of the run times of its
// threads (/proc/PID/task/*/schedstat). A row ends at the last CPU use before a quiet spell, so the
// work after the first paint (queued events, timers, other threads) counts, and the quiet spell does
// not.

#include <sys/types.h>

#include <QElapsedTimer>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The run time in ns of the threads of Pid, leaving out thread SkipTid (0: none); -1 when the
// process is gone.
long long ProcessCpuNs(pid_t Pid, pid_t SkipTid = 0);

// The memory of a process from /proc/PID/status in MB: "VmHWM" (the peak) or "VmRSS"; 0 unknown.
double ProcessMemoryMb(pid_t Pid, const char* Name);

// Samples the CPU of a process every millisecond and knows when it last used any.
class TCpuQuiet {
 public:
  TCpuQuiet(pid_t Pid, pid_t SkipTid, const QElapsedTimer& Clock);
  // Takes one sample after about a millisecond; false once the process is gone.
  bool Sample();
  // On Clock, the end of the work: the last CPU use, leaving out blips after it (a caret blink, a
  // timer's check): the last use followed by a gap of 100 ms or more after which less than 3 ms of
  // CPU was used in all, as the stopwatch of this machine counts it; the start when none.
  double LastBusyMs() const;
  double QuietMs() const { return FNow - FLastBusy; }  // since the CPU use last grew
  double NowMs() const { return FNow; }

 private:
  pid_t FPid;
  pid_t FSkip;
  const QElapsedTimer& FClock;
  long long FFirst;
  long long FLast;
  double FNow;
  double FLastBusy;
  double FStart;
  std::vector<std::pair<double, long long>> FBusy;  // each growth: when, and the CPU until then
};

// Runs the event loop of this process until Ready holds once the process (every thread but the
// watching one) has used no CPU for QuietMs: the program's work after the input is done. Returns the
// time on Clock of its last CPU use, or nothing when that did not come within MaxMs of Clock's start.
// Ready is evaluated on this thread, only in quiet spells, so a check costs the program nothing.
std::optional<double> RunUntilQuiet(const QElapsedTimer& Clock, const std::function<bool()>& Ready, int QuietMs,
                                    int MaxMs);

// The quiet spell that ends a row: VEROQ_BENCH_QUIET_MS, else 300 ms (more than a frame, less than a
// caret blink).
int QuietSpellMs();
