#pragma once
// The update check: the maker publishes the text file updateinfo_std.txt in its update folder (the
// option UpdateFolderAddress); ParseUpdateText reads it and TUpdateCheck fetches it without
// blocking, once silently per run for the main form's notice and on request from the Help menu.
// A newer version opens the update dialog (mainwindow/f_App_Update.h), which starts the updater.
//
// Format of the text (UTF-8, CR LF or LF lines): line 1 begins with "Veroq" (any case); line 2
// "key=version"; line 3 "key=integer", above 0 meaning critical; line 4 ignored; then the notes,
// and after a line beginning with "History" (any case, the line itself dropped) the history.

#include <QObject>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

struct TUpdateInfo {
  QString version;   // the published version, a dotted number ("1.1", "1.0.11.0")
  bool critical = false;
  QString notes;     // one line per input line, each followed by CR LF
  QString history;   // the lines after the history heading, each followed by CR LF
  bool failed = false;  // not fetched, or not an update text
  QString error;        // when failed: why, in the program's language (Qt's words for a network error)
};

// The trimmed text after the first "=" of the line; empty when it has none.
QString ValueOfKeyLine(const QString& Line);
// The update text parsed; failed, with the reason in error, for a blank text, one not starting with
// the product word, one of fewer than three lines, or a version or critical value that is not a
// number.
TUpdateInfo ParseUpdateText(const QString& text);
// The published version as the update dialog shows it: a plain decimal number with two decimals,
// a version of more parts as written.
QString UpdateVersionText(const QString& version);
// The address of the update text and of the setup program, from the option UpdateFolderAddress.
QString UpdateTextAddress();
QString SetupProgramAddress();

// The main form owns one for the run of the program, for its notice and its Help menu.
class TUpdateCheck : public QObject {
  Q_OBJECT

 public:
  explicit TUpdateCheck(QObject* parent = nullptr);
  ~TUpdateCheck() override;

  // Fetches and parses the update text and calls `done` with the result (failed, with the reason,
  // without a connection, on any transfer error, a status outside 2xx, a body over 1 MiB or the
  // timeout).
  // Never blocks; a fetch still under way is abandoned by a new one.
  void FetchUpdateInfo(std::function<void(const TUpdateInfo& Info)> done);
  // The main form's notice: at most one check per run. `done` gets true when a newer version is
  // published; false (at once) when not connected or already checked, or when the check failed.
  void CheckForUpdateSilently(std::function<void(bool newer)> done);
  // The Help menu's check: an information box for no connection and for an up-to-date program, an
  // error box with the address and, on the next line, the reason for a failed check; a newer
  // version goes to ShowUpdateDialog.
  void CheckForUpdate();
  bool UpdateChecked() const { return FUpdateChecked; }
  // True when the published version is newer than this program's.
  static bool IsNewer(const TUpdateInfo& Info);

  // Replaceable by tests.
  std::function<bool()> IsConnected;                            // IsInternetConnected
  std::function<void(const TUpdateInfo& Info)> ShowUpdateDialog;  // set by the main form
  int TimeoutMs = 20'000;

 private:
  QNetworkAccessManager* FNetwork;  // owned (Qt parent)
  QNetworkReply* FReply = nullptr;
  bool FUpdateChecked = false;
};
