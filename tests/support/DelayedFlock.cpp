// Preloaded into a test's child process: every flock() waits VEROQ_FLOCK_DELAY_MS milliseconds
// first, as a program held up between creating its lock file and locking it.
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>

extern "C" int flock(int fd, int operation) {
  using TFlock = int (*)(int, int);
  static const auto real = reinterpret_cast<TFlock>(::dlsym(RTLD_NEXT, "flock"));
  if (const char* delay = std::getenv("VEROQ_FLOCK_DELAY_MS")) {
    const long ms = std::atol(delay);
    const timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
    ::nanosleep(&wait, nullptr);
  }
  return real(fd, operation);
}
