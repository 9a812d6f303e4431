#pragma once
// TSilenceTimer: how long a server has been silent, counted only while the program runs. A plain
// timer counts the wall clock, so a program stopped (SIGSTOP, a suspended machine) for longer than
// the limit would, once it runs again, take the server for silent although everything it sent is
// waiting to be read. Qt Core only: the updater compiles this file into itself.

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

class TSilenceTimer {
 public:
  // Calls `onSilence` once the server was silent for `limitMs` of the program's running time.
  TSilenceTimer(int limitMs, std::function<void()> onSilence);
  TSilenceTimer(const TSilenceTimer&) = delete;
  TSilenceTimer& operator=(const TSilenceTimer&) = delete;

  // The server was heard: the silence counts from now.
  void Restart();
  void Stop();

 private:
  void Tick();

  std::function<void()> FOnSilence;
  int FLimitMs;
  int FTickMs;  // the step of the count; a longer gap between two steps counts as two steps
  qint64 FSilentMs = 0;
  QElapsedTimer FSinceTick;
  QTimer FTicker;
};
