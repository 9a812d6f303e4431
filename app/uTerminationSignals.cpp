// The signal handler only writes one byte to a socket pair (async-signal-safe); the notifier on
// the other end runs the call in the event loop.
#include "app/uTerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The two ends of the socket pair, global so the signal handler can reach them: the handler writes
// to [0] and the notifier reads [1]; both are -1 while no pair is open.
int gSignalSockets[2] = {-1, -1};
struct sigaction gPreviousTerm {};
struct sigaction gPreviousInt {};

// Runs in signal context, so it only calls write(); the result is ignored.
void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(gSignalSockets[0], &byte, 1);
}

}  // namespace

TTerminationSignals::TTerminationSignals(std::function<void()> onSignal) : FOnSignal(std::move(onSignal)) {
  // Without a socket pair, neither the notifier nor the handlers are installed, so both signals
  // keep their previous handling and the destructor returns early.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalSockets) != 0) return;
  FNotifier = new QSocketNotifier(gSignalSockets[1], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] {
    char byte = 0;
    // One byte is read per activation, so each byte written by the handler leads to one call of
    // FOnSignal.
    [[maybe_unused]] const ssize_t read = ::read(gSignalSockets[1], &byte, 1);
    if (FOnSignal) FOnSignal();
  });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART makes system calls interrupted by either signal resume instead of failing with
  // EINTR.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, &gPreviousTerm);
  ::sigaction(SIGINT, &action, &gPreviousInt);
}

TTerminationSignals::~TTerminationSignals() {
  // A null FNotifier means the constructor installed nothing that needs undoing.
  if (!FNotifier) return;
  ::sigaction(SIGTERM, &gPreviousTerm, nullptr);
  ::sigaction(SIGINT, &gPreviousInt, nullptr);
  // The old handlers are back before the descriptors close, so the handler can no longer write to
  // a closed socket.
  delete FNotifier;
  ::close(gSignalSockets[0]);
  ::close(gSignalSockets[1]);
  gSignalSockets[0] = gSignalSockets[1] = -1;
}
