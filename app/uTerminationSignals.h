#pragma once
// SIGTERM and SIGINT (a session that ends, `kill`, Ctrl+C in a terminal) as a call in the event
// loop: while an object of this class lives, either signal runs `onSignal` from the loop instead of
// ending the process at once, so the program can close its tree and save its options. The previous
// handlers are restored by the destructor.

#include <QObject>
#include <functional>

class QSocketNotifier;

class TTerminationSignals : public QObject {
 public:
  explicit TTerminationSignals(std::function<void()> onSignal);
  ~TTerminationSignals() override;
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

 private:
  std::function<void()> FOnSignal;
  QSocketNotifier* FNotifier = nullptr;
};
