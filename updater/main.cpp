// Update: downloads the setup program named on the command line, checks it against its release
// manifest signed with the publisher key compiled in (or its root-owned override) and starts it
// without waiting for it.
// Usage: Update ADDRESS FILE. Prints nothing on success; on failure one line "class: message" on
// standard output and exit code 1.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "updater/PublisherKey.h"
#include "updater/TerminationCleanup.h"
#include "updater/UpdateRun.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  InstallTerminationCleanup();
  TUpdateSettings settings;
  settings.PublisherKey = QString::fromLatin1(kCompiledPublisherKey);
  settings.PublisherKeyFile = QFile::decodeName(kPublisherKeyFile);
  settings.OwnVersion = QStringLiteral(VEROQ_UPDATER_VERSION);
  QTextStream output(stdout);
  // The arguments as given: QCoreApplication::arguments() turns bytes that are not UTF-8 into
  // U+FFFD, which would name another file.
  return RunUpdate(argc, argv, settings, output);
}
