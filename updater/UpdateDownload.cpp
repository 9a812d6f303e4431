// DownloadFile over QNetworkAccessManager. Each request of a redirect chain runs in a local event
// loop of its own, with a timer for the server's silence (counted while the program runs,
// SilenceTimer.h) and one for what is left of the run's deadline, since Qt's own transfer timeout
// only measures inactivity. Redirects are followed here,
// one request per hop (ManualRedirectPolicy): Qt 6.4's own following sends the second hop more
// than once and ends a longer chain with status 100 and no error, and checking each hop here keeps
// every one of them to https.
#include "updater/UpdateDownload.h"
#include "platform/AddressText.h"
#include "platform/SilenceTimer.h"
#include "updater/WriteAll.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QList>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <memory>

namespace {

constexpr int kMaxRedirects = 5;

bool IsLoopbackAddress(const QString& host) {
  QHostAddress address;
  return address.setAddress(host) && address.isLoopback();
}

// The system's proxy settings, except for this machine's own addresses.
class TProxyFactory : public QNetworkProxyFactory {
 public:
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
    if (IsLoopbackAddress(query.peerHostName())) return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return systemProxyForQuery(query);
  }
};

bool IsSuccessStatus(int status) { return status >= 200 && status <= 299; }
// The statuses whose Location a client follows.
bool IsRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Qt gives the reason phrase already decoded (as Latin-1, the header's own encoding).
QString StatusText(const QNetworkReply& reply, int status) {
  const QString reason = ShortenedServerText(
      reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
  QString code = QString::number(status);
  if (!reason.isEmpty()) code += QLatin1Char(' ') + reason;
  return QStringLiteral("the server answered with status %1").arg(code);
}

QString SecondsText(int milliseconds) { return QString::number((milliseconds + 999) / 1000); }

TUpdateError DownloadError(const QUrl& url, const QString& reason) {
  return TUpdateError{TUpdateErrorClass::Download,
                      QStringLiteral("Cannot download %1: %2.").arg(ShownAddress(url), reason)};
}

// One request of a chain: the failure, or else the address it redirects to (empty when the body
// was the answer).
struct THop {
  TUpdateFailure Failure;
  QUrl Redirect;
};

// The request for `url` in the chain that began at `requested`, without following a redirect.
THop GetOnce(QNetworkAccessManager& manager, const QUrl& requested, const QUrl& url,
             QIODevice& sink, const TDownloadOptions& options, const TRunDeadline& deadline) {
  THop hop;
  const auto deadlineText = [&] {
    return QStringLiteral("the update did not finish within %1 seconds")
        .arg(SecondsText(deadline.TimeoutMs));
  };
  const qint64 remainingMs = deadline.Timer.remainingTime();
  if (remainingMs == 0) {
    hop.Failure = DownloadError(requested, deadlineText());
    return hop;
  }

  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setHeader(QNetworkRequest::UserAgentHeader, options.UserAgent);

  std::unique_ptr<QNetworkReply> reply(manager.get(request));
  QEventLoop loop;
  QTimer deadlineTimer;
  deadlineTimer.setSingleShot(true);

  bool stopped = false;  // failed or redirected: the reply is aborted and its body not wanted
  qint64 received = 0;
  const auto stop = [&] {
    stopped = true;
    // Aborting from inside the reply's own signals upsets its error reporting: abort just after.
    QTimer::singleShot(0, reply.get(), &QNetworkReply::abort);
  };
  const auto fail = [&](const TUpdateError& error) {
    if (stopped) return;
    hop.Failure = error;
    stop();
  };
  const auto failWith = [&](const QString& reason) { fail(DownloadError(requested, reason)); };
  const auto tooLarge = [&] {
    failWith(QStringLiteral("the file is larger than %1")
                 .arg(QLocale::c().formattedDataSize(options.SizeCap)));
  };
  const auto status = [&] {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  };
  const auto takeBody = [&] {
    if (stopped || !reply->isOpen() || !IsSuccessStatus(status())) return;
    const QByteArray bytes = reply->readAll();
    if (bytes.isEmpty()) return;
    received += bytes.size();
    if (received > options.SizeCap) {
      tooLarge();
      return;
    }
    if (!WriteAll(sink, bytes))
      fail(TUpdateError{TUpdateErrorClass::File,
                        QStringLiteral("Cannot write the download of %1: %2.")
                            .arg(ShownAddress(requested), sink.errorString())});
  };

  TSilenceTimer silenceTimer(options.ConnectTimeoutMs, [&] {
    failWith(QStringLiteral("the server did not answer within %1 seconds")
                 .arg(SecondsText(options.ConnectTimeoutMs)));
  });
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
    silenceTimer.Restart();
    const int code = status();
    if (IsRedirectStatus(code) && reply->hasRawHeader("Location")) {
      const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location"), QUrl::StrictMode);
      if (!location.isValid()) {
        failWith(QStringLiteral("the server redirected to an invalid address"));
        return;
      }
      hop.Redirect = url.resolved(location);
      stop();
      return;
    }
    if (!IsSuccessStatus(code)) {
      failWith(StatusText(*reply, code));
      return;
    }
    bool known = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > options.SizeCap) tooLarge();
  });
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
    silenceTimer.Restart();
    takeBody();
  });
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&deadlineTimer, &QTimer::timeout, &loop, [&] { failWith(deadlineText()); });

  silenceTimer.Restart();
  if (remainingMs > 0)
    deadlineTimer.start(static_cast<int>(std::min<qint64>(remainingMs, INT_MAX)));
  if (!reply->isFinished()) loop.exec();
  silenceTimer.Stop();
  takeBody();  // whatever arrived with the end of the reply
  if (stopped) return hop;

  const int finalStatus = status();
  if (finalStatus != 0 && !IsSuccessStatus(finalStatus)) {
    hop.Failure = DownloadError(requested, StatusText(*reply, finalStatus));
  } else if (reply->error() != QNetworkReply::NoError) {
    hop.Failure = DownloadError(requested, ShortenedServerText(reply->errorString()));
  } else if (finalStatus == 0) {
    hop.Failure = DownloadError(requested, QStringLiteral("the server sent no HTTP answer"));
  }
  return hop;
}

}  // namespace

bool IsAllowedUpdateUrl(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  return scheme == QLatin1String("http") && IsLoopbackAddress(url.host());
}

TUpdateFailure DownloadFile(const QUrl& url, QIODevice& sink, const TDownloadOptions& options,
                            const TRunDeadline& deadline) {
  QNetworkAccessManager manager;
  manager.setProxyFactory(new TProxyFactory);  // the manager owns it

  QList<QUrl> visited{url.adjusted(QUrl::RemoveFragment)};
  QUrl current = url;
  for (int redirects = 0;; ++redirects) {
    THop hop = GetOnce(manager, url, current, sink, options, deadline);
    if (hop.Failure || hop.Redirect.isEmpty()) return hop.Failure;
    const QUrl next = hop.Redirect;
    if (ShownAddress(next).isEmpty())
      return DownloadError(url, QStringLiteral("the server redirected to an invalid address"));
    if (next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
      return DownloadError(
          url, QStringLiteral("the server redirected to %1, which is not an https address")
                   .arg(ShownAddress(next)));
    if (visited.contains(next.adjusted(QUrl::RemoveFragment)))
      return DownloadError(url, QStringLiteral("the server's redirects lead in a loop"));
    if (redirects == kMaxRedirects)
      return DownloadError(
          url, QStringLiteral("the server redirected more than %1 times").arg(kMaxRedirects));
    visited.append(next.adjusted(QUrl::RemoveFragment));
    current = next;
  }
}
