#pragma once
// A stand-in for the desktop's opener (xdg-open) while it lives: PATH holds only a folder below the
// home folder with an xdg-open that writes its argument to a file and ends with the exit code
// given (3 is xdg-open's "no program for this"); with no exit code the folder holds no xdg-open.
// platform/DesktopOpener.h runs it; DesktopOpenerDone waits until no opener is left running.

#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTest>
#include <optional>

namespace TestSupport {

class TFakeDesktopOpener {
 public:
  explicit TFakeDesktopOpener(std::optional<int> exitCode) : FPath(qgetenv("PATH")) {
    const QString folder = HomeFolder() + QStringLiteral("/fake-bin");
    QDir().mkpath(folder);
    Argument = folder + QStringLiteral("/argument");
    if (exitCode) {
      const QString body = QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(Argument).arg(*exitCode);
      const QString script = WriteFile(QStringLiteral("fake-bin/xdg-open"), body.toUtf8());
      QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    qputenv("PATH", folder.toUtf8());
  }
  ~TFakeDesktopOpener() { qputenv("PATH", FPath); }
  TFakeDesktopOpener(const TFakeDesktopOpener&) = delete;
  TFakeDesktopOpener& operator=(const TFakeDesktopOpener&) = delete;

  QString Argument;  // the file the stand-in writes its argument to

 private:
  QByteArray FPath;
};

// True once every opener started has ended and been cleaned up (false after 10 seconds).
inline bool DesktopOpenerDone() {
  return QTest::qWaitFor([] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); }, 10000);
}

}  // namespace TestSupport
