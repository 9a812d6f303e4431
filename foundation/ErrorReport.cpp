/*
 * Sends each warning or error to the reporter set by SetReporter, or, while none is set, to the Qt
 * log as "caption : text".
 */
#include "foundation/ErrorReport.h"

#include <QDebug>

namespace {

TReporter& CurrentReporter() {
  static TReporter reporter;
  return reporter;
}

void Report(TReportKind kind, const QString& caption, const QString& text) {
  // An empty std::function tests false, so SetReporter({}) brings back the log.
  if (const TReporter& reporter = CurrentReporter()) {
    reporter(kind, caption, text);
    return;
  }
  if (kind == TReportKind::Error)
    qCritical().noquote() << caption << ":" << text;
  else
    qWarning().noquote() << caption << ":" << text;
}

}  // namespace

void SetReporter(TReporter reporter) { CurrentReporter() = std::move(reporter); }
void ReportWarning(const QString& caption, const QString& text) { Report(TReportKind::Warning, caption, text); }
void ReportError(const QString& caption, const QString& text) { Report(TReportKind::Error, caption, text); }
