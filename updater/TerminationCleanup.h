#pragma once
// Removal of the run's private download folder and its lock file when SIGTERM, SIGINT, SIGHUP or
// SIGQUIT stops the program: those signals end the process without running destructors, which
// would leave the folder and its partial download next to the target. The handler calls only
// unlink, rmdir, sigaction and raise, which are safe in a signal handler. A folder left by a run
// that nothing could clean up after (SIGKILL, a crash) is removed by the next run
// (PrivateFolder.h).

#include <QByteArray>

// Installs the handler for SIGTERM, SIGINT, SIGHUP and SIGQUIT; main() calls it once, before
// RunUpdate. Having removed what is registered, the handler ends the program by the same signal,
// with that signal's default action (SIGQUIT still dumps core where core dumps are enabled).
void InstallTerminationCleanup();

// Registers the private folder, the one file it may hold and its marker (native paths) for the
// handler, in place of what was registered before; empty texts register nothing.
void SetTerminationCleanup(const QByteArray& folder, const QByteArray& file,
                           const QByteArray& marker);

// Registers the run's lock file (a native path), which the handler removes after the folder, in
// place of the one registered before; an empty text registers none.
void SetTerminationLockFile(const QByteArray& lockFile);
