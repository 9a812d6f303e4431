// TSilenceTimer (SilenceTimer.h): a ticking timer that adds up the time between its ticks, each gap
// counted at most as two ticks, so that a time the program did not run counts hardly at all.
#include "platform/SilenceTimer.h"

#include <algorithm>
#include <utility>

TSilenceTimer::TSilenceTimer(int limitMs, std::function<void()> onSilence)
    : FOnSilence(std::move(onSilence)),
      FLimitMs(limitMs),
      FTickMs(std::clamp(limitMs / 20, 5, 1000)) {
  FTicker.setInterval(FTickMs);
  FTicker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&FTicker, &QTimer::timeout, &FTicker, [this] { Tick(); });
}

void TSilenceTimer::Restart() {
  FSilentMs = 0;
  FSinceTick.start();
  FTicker.start();
}

void TSilenceTimer::Stop() { FTicker.stop(); }

void TSilenceTimer::Tick() {
  FSilentMs += std::min<qint64>(FSinceTick.restart(), 2 * FTickMs);
  if (FSilentMs < FLimitMs) return;
  FTicker.stop();
  FOnSilence();
}
