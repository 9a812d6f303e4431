// CPU and memory of a process from /proc, and the event loop run until the program is quiet.
#include "bench/app/ProcessCpu.h"

#include <dirent.h>
#include <unistd.h>

#include <QEventLoop>
#include <QMetaObject>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

long long ProcessCpuNs(pid_t Pid, pid_t SkipTid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/task", int(Pid));
  DIR* tasks = opendir(path);
  if (!tasks) return -1;
  long long sum = 0;
  while (const dirent* task = readdir(tasks)) {
    // Skips "." and ".." and the thread SkipTid; each other entry's name is a thread id.
    if (task->d_name[0] == '.' || std::atoi(task->d_name) == SkipTid) continue;
    char file[320];
    std::snprintf(file, sizeof file, "/proc/%d/task/%s/schedstat", int(Pid), task->d_name);
    if (FILE* stat = std::fopen(file, "r")) {
      long long ns = 0;
      // The first field of schedstat is the thread's time on the CPU in ns. A thread whose file
      // cannot be read adds nothing.
      if (std::fscanf(stat, "%lld", &ns) == 1) sum += ns;
      std::fclose(stat);
    }
  }
  closedir(tasks);
  return sum;
}

double ProcessMemoryMb(pid_t Pid, const char* Name) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", int(Pid));
  FILE* status = std::fopen(path, "r");
  if (!status) return 0;
  const std::size_t length = std::strlen(Name);
  char line[256];
  double mb = 0;
  while (std::fgets(line, sizeof line, status))
    if (!std::strncmp(line, Name, length) && line[length] == ':') mb = std::atof(line + length + 1) / 1024.0;
  std::fclose(status);
  return mb;
}

// FLastBusy and FStart begin at construction, so quiet time is counted from there until the first
// growth.
TCpuQuiet::TCpuQuiet(pid_t Pid, pid_t SkipTid, const QElapsedTimer& Clock)
    : FPid(Pid), FSkip(SkipTid), FClock(Clock), FFirst(ProcessCpuNs(Pid, SkipTid)), FLast(FFirst),
      FNow(Clock.nsecsElapsed() / 1e6), FLastBusy(FNow), FStart(FNow) {}

bool TCpuQuiet::Sample() {
  usleep(1000);
  const long long cpu = ProcessCpuNs(FPid, FSkip);
  FNow = FClock.nsecsElapsed() / 1e6;
  // Once the process is gone, only the clock moves on.
  if (cpu < 0) return false;
  // Only growth is recorded: each entry pairs a time with the total CPU up to then.
  if (cpu != FLast) {
    FLast = cpu;
    FLastBusy = FNow;
    FBusy.emplace_back(FNow, cpu);
  }
  return true;
}

double TCpuQuiet::LastBusyMs() const {
  constexpr double kGapMs = 100;
  constexpr long long kBlipsNs = 3000000;
  for (std::size_t i = 0; i + 1 < FBusy.size(); ++i)
    if (FBusy[i + 1].first - FBusy[i].first >= kGapMs && FLast - FBusy[i].second < kBlipsNs) return FBusy[i].first;
  return FBusy.empty() ? FStart : FBusy.back().first;
}

std::optional<double> RunUntilQuiet(const QElapsedTimer& Clock, const std::function<bool()>& Ready, int QuietMs,
                                    int MaxMs) {
  QEventLoop loop;
  std::optional<double> end;
  std::atomic<bool> stop = false;
  std::atomic<bool> checking = false;
  std::thread watcher([&] {
    // The watcher skips its own thread, so its sampling does not count as the program's work.
    TCpuQuiet cpu(getpid(), gettid(), Clock);
    double checkedAt = -1;
    while (!stop && cpu.Sample()) {
      // Past MaxMs, the loop quits and end stays empty.
      if (cpu.NowMs() > MaxMs) {
        stop = true;
        QMetaObject::invokeMethod(
            &loop, [&] { loop.quit(); }, Qt::QueuedConnection);
        break;
      }
      // While a queued Ready check has not yet run on the loop, no new check is sent.
      if (checking) continue;
      // A check that found the program not ready waits for more work of the program.
      if (cpu.QuietMs() >= QuietMs && cpu.NowMs() - cpu.QuietMs() > checkedAt) {
        checking = true;
        const double busy = cpu.LastBusyMs();
        checkedAt = cpu.NowMs() - cpu.QuietMs();
        QMetaObject::invokeMethod(
            &loop,
            [&, busy] {
              if (Ready()) {
                end = busy;
                stop = true;
                loop.quit();
              }
              checking = false;
            },
            Qt::QueuedConnection);
      }
    }
  });
  loop.exec();
  // stop is also set when the loop ended through Ready, and the join waits for the watcher, which
  // refers to locals of this function.
  stop = true;
  watcher.join();
  return end;
}

int QuietSpellMs() {
  const int set = qEnvironmentVariableIntValue("VEROQ_BENCH_QUIET_MS");
  // When the variable is unset, zero or negative, 300 ms is used.
  return set > 0 ? set : 300;
}
