#pragma once
// Where foundation code reports a failure it cannot return to its caller (a file that cannot be
// saved, a damaged options file). The program installs a reporter that shows its own message box;
// until then, and in tests that install none, reports go to the log.

#include <QString>
#include <functional>

enum class TReportKind { Warning, Error };

using TReporter = std::function<void(TReportKind kind, const QString& caption, const QString& text)>;

// Replaces the reporter; an empty function restores logging.
void SetReporter(TReporter reporter);

void ReportWarning(const QString& caption, const QString& text);
void ReportError(const QString& caption, const QString& text);
