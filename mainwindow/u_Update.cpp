// The update text and its check. The text is fetched once, into memory, asynchronously; nothing
// of it is ever written to disk or shown as mark-up.
#include "mainwindow/u_Update.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_App.h"
#include "foundation/u_Options.h"
#include "platform/AddressText.h"

#include <memory>

using Tr::_;

namespace {

// The update text must begin with this word (case ignored), and the first line that begins with
// kHistoryWord opens the history part.
const QString kProductWord = QStringLiteral("Veroq");
const QString kHistoryWord = QStringLiteral("History");
// A text over 1 MiB is refused, both while it downloads and once it has arrived.
constexpr qint64 kMaxTextSize = 1024 * 1024;

bool IsVersionNumber(const QString& text) {
  // Groups of digits joined by single dots: "2.10.3" passes, while "2.", ".5", "v2" and "" fail.
  static const QRegularExpression version(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
  return version.match(text).hasMatch();
}

TUpdateInfo Failed(const QString& error) {
  TUpdateInfo info;
  info.failed = true;
  info.error = error;
  return info;
}

QString NotAnUpdateText() { return _(QStringLiteral("The server's answer is not an update text.")); }

// Why a finished transfer brought no update text; empty when it brought one.
QString TransferError(const QNetworkReply& Reply, bool TooLarge, int TimeoutMs) {
  // This is checked first because the abort in the download-progress handler also ends the reply
  // as cancelled; otherwise an oversized text would be reported as a timeout.
  if (TooLarge) return NotAnUpdateText();
  const int status = Reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Status 0 means the reply carried no HTTP status, so only a real status outside 200 to 299 is
  // reported here.
  if (status != 0 && (status < 200 || status > 299)) {
    QString code = QString::number(status);
    const QString reason =
        ShortenedServerText(Reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    if (!reason.isEmpty()) code += u' ' + reason;
    return SafeFormat(_(QStringLiteral("The server answered with status %s.")), {code});
  }
  // Qt ends a transfer silent for its transfer timeout as cancelled.
  if (Reply.error() == QNetworkReply::OperationCanceledError)
    return SafeFormat(_(QStringLiteral("The server did not answer within %d seconds.")),
                      {QString::number((TimeoutMs + 999) / 1000)});
  if (Reply.error() != QNetworkReply::NoError) return ShortenedServerText(Reply.errorString());
  // A transfer that ended without error but without an HTTP status is not taken as an update text.
  if (status == 0) return NotAnUpdateText();
  return QString();
}

}  // namespace

// The value is the trimmed text after the first "=": "version = 2.5" gives "2.5" and "a=b=c" gives
// "b=c". A line without "=" gives an empty value.
QString ValueOfKeyLine(const QString& Line) {
  const qsizetype equals = Line.indexOf(QLatin1Char('='));
  return equals < 0 ? QString() : TrimText(Line.mid(equals + 1));
}

TUpdateInfo ParseUpdateText(const QString& text) {
  QString body = text;
  // A leading byte-order mark is removed before trimming, so the product-word check sees the first
  // real character.
  if (body.startsWith(QChar(0xFEFF))) body.remove(0, 1);
  body = TrimText(body);
  if (body.isEmpty() || !SameText(body.left(kProductWord.size()), kProductWord)) return Failed(NotAnUpdateText());
  const QStringList lines = body.split(QRegularExpression(QStringLiteral("\r?\n")));
  if (lines.size() < 3) return Failed(NotAnUpdateText());

  TUpdateInfo info;
  info.version = ValueOfKeyLine(lines[1]);
  bool criticalIsNumber = false;
  // "1" makes the update critical, "0" or "-1" does not, and "yes" fails the check below.
  const int critical = ValueOfKeyLine(lines[2]).toInt(&criticalIsNumber);  // C locale
  if (!IsVersionNumber(info.version))
    return Failed(SafeFormat(_(QStringLiteral("The version \"%s\" of the update text is not a version number.")),
                             {ShortenedServerText(info.version)}));
  if (!criticalIsNumber)
    return Failed(SafeFormat(_(QStringLiteral("The critical value \"%s\" of the update text is not a whole number.")),
                             {ShortenedServerText(ValueOfKeyLine(lines[2]))}));
  info.critical = critical > 0;
  bool inHistory = false;
  // Lines before the first history line go to notes and later lines to history, each ended with
  // CRLF. The history line itself is dropped, but a second one is kept as history text.
  for (qsizetype i = 4; i < lines.size(); ++i) {
    const QString line = TrimText(lines[i]);
    if (!inHistory && SameText(line.left(kHistoryWord.size()), kHistoryWord)) {
      inHistory = true;
      continue;
    }
    (inHistory ? info.history : info.notes) += line + QStringLiteral("\r\n");
  }
  return info;
}

QString UpdateVersionText(const QString& version) {
  // A version with at most one dot is shown with two decimals: "2.5" becomes "2.50" and "3"
  // becomes "3.00". "2.10.3" is left as it is.
  if (version.count(QLatin1Char('.')) <= 1) return FloatToTextFixed(2, StrToFloatOrZero(version));
  return version;
}

QString UpdateTextAddress() { return Options.UpdateFolderAddress + QStringLiteral("updateinfo_std.txt"); }
QString SetupProgramAddress() { return Options.UpdateFolderAddress + QStringLiteral("Veroq_Std_Setup.exe"); }

TUpdateCheck::TUpdateCheck(QObject* parent)
    : QObject(parent), IsConnected(IsInternetConnected), FNetwork(new QNetworkAccessManager(this)) {
  // Redirects are followed unless they lead from HTTPS to HTTP.
  FNetwork->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

TUpdateCheck::~TUpdateCheck() = default;

bool TUpdateCheck::IsNewer(const TUpdateInfo& Info) { return CompareVersions(AppVersion(), Info.version) < 0; }

void TUpdateCheck::FetchUpdateInfo(std::function<void(const TUpdateInfo& Info)> done) {
  if (!IsConnected()) {
    done(Failed(_(QStringLiteral("Please check your Internet connection")) + u'.'));
    return;
  }
  // The earlier reply is disconnected before it is aborted. Otherwise the abort would emit
  // finished and call the earlier done with an error.
  if (FReply) {
    FReply->disconnect(this);
    FReply->abort();
    FReply->deleteLater();
  }
  const QUrl url(TrimText(UpdateTextAddress()));
  // Loopback addresses (a local mirror, the tests) are never sent through a proxy.
  const bool loopback = QHostAddress(url.host()).isLoopback() || url.host() == QLatin1String("localhost");
  FNetwork->setProxy(loopback ? QNetworkProxy(QNetworkProxy::NoProxy) : QNetworkProxy(QNetworkProxy::DefaultProxy));
  QNetworkRequest request(url);
  // A cached copy is never used, so each check sees the text as the server holds it now.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setTransferTimeout(TimeoutMs);
  QNetworkReply* reply = FNetwork->get(request);
  FReply = reply;
  // The flag is shared by both handlers and lives as long as either connection does.
  auto tooLarge = std::make_shared<bool>(false);
  connect(reply, &QNetworkReply::downloadProgress, this, [reply, tooLarge](qint64 received, qint64) {
    if (received <= kMaxTextSize) return;
    *tooLarge = true;
    reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, tooLarge, done = std::move(done)] {
    // Clearing FReply first means a fetch started from done does not abort or delete this finished
    // reply.
    FReply = nullptr;
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    const QString error = TransferError(*reply, *tooLarge || body.size() > kMaxTextSize, TimeoutMs);
    done(error.isEmpty() ? ParseUpdateText(QString::fromUtf8(body)) : Failed(error));
  });
}

void TUpdateCheck::CheckForUpdateSilently(std::function<void(bool newer)> done) {
  // The silent check runs at most once per object. The flag is set before the fetch, so a failed
  // fetch is not retried either.
  if (!IsConnected() || FUpdateChecked) {
    done(false);
    return;
  }
  FUpdateChecked = true;
  FetchUpdateInfo([done = std::move(done)](const TUpdateInfo& Info) { done(!Info.failed && IsNewer(Info)); });
}

void TUpdateCheck::CheckForUpdate() {
  if (!IsConnected()) {
    ShowInfo(_(QStringLiteral("Please check your Internet connection")) + u'.');
    return;
  }
  FetchUpdateInfo([this](const TUpdateInfo& Info) {
    if (Info.failed) {
      ShowError(_(QStringLiteral("Failed to check for update")) + u'.' + u'|' +
                IsolateLeftToRight(ShownAddress(QUrl(TrimText(UpdateTextAddress())))) + u'\n' + Info.error);
      return;
    }
    // Only a successful manual check sets the flag, which stops a later silent check. If
    // ShowUpdateDialog is empty, a newer version shows nothing.
    FUpdateChecked = true;
    if (!IsNewer(Info)) ShowInfo(_(QStringLiteral("Application is up to date")) + u'.');
    else if (ShowUpdateDialog) ShowUpdateDialog(Info);
  });
}
