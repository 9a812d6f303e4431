// The signal handler of TerminationCleanup.h and the paths it removes, kept in fixed buffers so
// that the handler needs no allocation. A flag published after the buffers (with a signal fence)
// tells the handler whether they hold a complete registration.
#include "updater/TerminationCleanup.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace {

constexpr qsizetype kMaxPath = 4096;
char GFolder[kMaxPath];
char GFile[kMaxPath];
char GMarker[kMaxPath];
char GLock[kMaxPath];
volatile std::sig_atomic_t GRegistered = 0;
volatile std::sig_atomic_t GLockRegistered = 0;

extern "C" void RemoveAndStop(int signalNumber) {
  if (GRegistered != 0) {
    ::unlink(GFile);
    ::unlink(GMarker);
    ::rmdir(GFolder);
  }
  if (GLockRegistered != 0) ::unlink(GLock);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(signalNumber, &byDefault, nullptr);
  ::raise(signalNumber);  // delivered once the handler returns, with the default action
}

void Copy(char* buffer, const QByteArray& path) {
  std::memcpy(buffer, path.constData(), static_cast<size_t>(path.size()));
  buffer[path.size()] = '\0';
}

}  // namespace

void InstallTerminationCleanup() {
  const int stopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
  struct sigaction action {};
  action.sa_handler = RemoveAndStop;
  sigemptyset(&action.sa_mask);
  for (const int signalNumber : stopSignals) sigaddset(&action.sa_mask, signalNumber);
  for (const int signalNumber : stopSignals) ::sigaction(signalNumber, &action, nullptr);
}

void SetTerminationCleanup(const QByteArray& folder, const QByteArray& file,
                           const QByteArray& marker) {
  GRegistered = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (folder.isEmpty() || folder.size() >= kMaxPath || file.size() >= kMaxPath ||
      marker.size() >= kMaxPath)
    return;
  Copy(GFolder, folder);
  Copy(GFile, file);
  Copy(GMarker, marker);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  GRegistered = 1;
}

void SetTerminationLockFile(const QByteArray& lockFile) {
  GLockRegistered = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (lockFile.isEmpty() || lockFile.size() >= kMaxPath) return;
  Copy(GLock, lockFile);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  GLockRegistered = 1;
}
