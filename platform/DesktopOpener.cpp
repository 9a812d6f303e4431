// The watched desktop opener (see DesktopOpener.h).
#include "platform/DesktopOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

namespace {

// xdg-open gives up within a second or two when no program fits. On a desktop without a launcher
// service of its own it then waits for the program it started, so a late end says nothing.
constexpr qint64 FailureWindowMs = 20000;

}  // namespace

bool OpenWithDesktop(const QUrl& Url, std::function<void()> OnFailed) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return QDesktopServices::openUrl(Url);
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProgram(opener);
  process->setArguments({Url.isLocalFile() ? Url.toLocalFile() : Url.toString(QUrl::FullyEncoded)});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  QObject::connect(process, &QProcess::finished, process,
                   [process, clock, OnFailed = std::move(OnFailed)](int exitCode, QProcess::ExitStatus status) {
                     const bool failed = status != QProcess::NormalExit || exitCode != 0;
                     if (failed && clock.elapsed() < FailureWindowMs && OnFailed) OnFailed();
                     process->deleteLater();
                   });
  process->start();
  if (process->waitForStarted()) return true;
  process->deleteLater();
  return false;
}
