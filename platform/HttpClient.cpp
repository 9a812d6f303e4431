// THttpClient over QNetworkAccessManager, and the installed-client seam. Each request gets its own
// manager; every hop of a redirect chain runs in a local event loop until its reply finishes, with
// a timer for the server's silence and one for what is left of the total deadline, since Qt's
// transfer timeout only measures inactivity; the silence is counted while the program runs
// (SilenceTimer.h). Redirects are followed here, one request per hop
// (ManualRedirectPolicy): Qt 6.4's own following sends the second hop more than once and ends a
// longer chain with status 100 and no error.
#include "platform/HttpClient.h"

#include "platform/AddressText.h"
#include "platform/SilenceTimer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QList>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

constexpr int kMaxRedirects = 5;
// Sent with every request: the program's name and version, and nothing of the address.
const QString kUserAgent = QStringLiteral("Veroq_Demo/" VEROQ_PROGRAM_VERSION);

IHttpClient* GInstalledClient = nullptr;

bool IsLoopbackHost(const QString& host) {
  return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
         QHostAddress(host).isLoopback();
}

// The system's proxy settings, except for this machine's own addresses.
class TProxyFactory : public QNetworkProxyFactory {
 public:
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
    if (IsLoopbackHost(query.peerHostName())) return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return systemProxyForQuery(query);
  }
};

bool IsWebUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

bool IsHttps(const QUrl& url) {
  return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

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
  return QStringLiteral("The server answered with status %1.").arg(code);
}

QString SecondsText(int milliseconds) { return QString::number((milliseconds + 999) / 1000); }

QString TooLargeText(qint64 sizeCap) {
  return QStringLiteral("The download is larger than %1.")
      .arg(QLocale::c().formattedDataSize(sizeCap));
}

// Stores a piece of the body as it arrives; returns the message of a failed write, empty when the
// piece was stored.
using TConsume = std::function<QString(const QByteArray& bytes)>;

// One request of a chain: the result when it is the last, else the address it redirects to.
struct THop {
  THttpResult Result;
  QUrl Redirect;
};

// The request for `url`, without following a redirect, within what is left before `deadline`.
THop GetOnce(QNetworkAccessManager& manager, const QUrl& url,
             const THttpOptions& options, const QDeadlineTimer& deadline, qint64 sizeCap,
             const TConsume& consume) {
  THop hop;
  THttpResult& result = hop.Result;
  const QString deadlineText = QStringLiteral("The download did not finish within %1 seconds.")
                                   .arg(SecondsText(options.TotalTimeoutMs));
  const qint64 remainingMs = deadline.remainingTime();
  if (remainingMs == 0) {
    result.ErrorKind = THttpError::Timeout;
    result.Error = deadlineText;
    return hop;
  }

  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);

  std::unique_ptr<QNetworkReply> reply(manager.get(request));
  QEventLoop loop;
  QTimer deadlineTimer;
  deadlineTimer.setSingleShot(true);

  bool stopped = false;  // failed or redirected: the reply is aborted and its body not wanted
  THttpError failure = THttpError::None;
  QString failureText;
  qint64 received = 0;
  const auto stop = [&] {
    stopped = true;
    // Aborting from inside the reply's own signals upsets its error reporting: abort just after.
    QTimer::singleShot(0, reply.get(), &QNetworkReply::abort);
  };
  const auto fail = [&](THttpError kind, const QString& text) {
    if (stopped) return;
    failure = kind;
    failureText = text;
    stop();
  };
  const auto status = [&] {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  };
  const auto takeBody = [&] {
    if (stopped || !reply->isOpen() || !IsSuccessStatus(status())) return;
    const QByteArray bytes = reply->readAll();
    if (bytes.isEmpty()) return;
    received += bytes.size();
    if (received > sizeCap) {
      fail(THttpError::TooLarge, TooLargeText(sizeCap));
      return;
    }
    const QString writeError = consume(bytes);
    if (!writeError.isEmpty()) fail(THttpError::File, writeError);
  };

  TSilenceTimer silenceTimer(options.ConnectTimeoutMs, [&] {
    fail(THttpError::Timeout, QStringLiteral("The server did not answer within %1 seconds.")
                                  .arg(SecondsText(options.ConnectTimeoutMs)));
  });
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
    silenceTimer.Restart();
    const int code = status();
    if (IsRedirectStatus(code) && reply->hasRawHeader("Location")) {
      const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location"), QUrl::StrictMode);
      if (!location.isValid()) {
        fail(THttpError::Network, QStringLiteral("The server redirected to an invalid address."));
        return;
      }
      hop.Redirect = url.resolved(location);
      stop();
      return;
    }
    if (!IsSuccessStatus(code)) {
      fail(THttpError::Status, StatusText(*reply, code));
      return;
    }
    bool known = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > sizeCap) fail(THttpError::TooLarge, TooLargeText(sizeCap));
  });
  // A body that stops coming is timed out like a server that never answers.
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
    silenceTimer.Restart();
    takeBody();
  });
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&deadlineTimer, &QTimer::timeout, &loop,
                   [&] { fail(THttpError::Timeout, deadlineText); });

  silenceTimer.Restart();
  if (remainingMs > 0)
    deadlineTimer.start(static_cast<int>(std::min<qint64>(remainingMs, INT_MAX)));
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  silenceTimer.Stop();
  takeBody();  // whatever arrived with the end of the reply

  result.Status = status();
  if (!hop.Redirect.isEmpty()) return hop;
  if (failure != THttpError::None) {
    result.ErrorKind = failure;
    result.Error = failureText;
  } else if (result.Status != 0 && !IsSuccessStatus(result.Status)) {
    result.ErrorKind = THttpError::Status;
    result.Error = StatusText(*reply, result.Status);
  } else if (reply->error() != QNetworkReply::NoError) {
    result.ErrorKind = THttpError::Network;
    result.Error = ShortenedServerText(reply->errorString());
  } else if (result.Status == 0) {
    result.ErrorKind = THttpError::Network;
    result.Error = QStringLiteral("The server sent no HTTP answer.");
  } else {
    result.Ok = true;
  }
  return hop;
}

// Why the client does not follow a redirect from `from` to `to` after `redirects` others through
// `visited`; empty when it does. It follows at most kMaxRedirects, never to an address of the
// chain again, and never from https to plain http.
QString RefusedRedirect(const QUrl& from, const QUrl& to, int redirects,
                        const QList<QUrl>& visited) {
  if (!IsWebUrl(to))
    return QStringLiteral("The server redirected to an address that is not http or https.");
  if (IsHttps(from) && !IsHttps(to))
    return QStringLiteral("The server redirected from https to plain http.");
  if (visited.contains(to.adjusted(QUrl::RemoveFragment)))
    return QStringLiteral("The server's redirects lead in a loop.");
  if (redirects == kMaxRedirects)
    return QStringLiteral("The server redirected more than %1 times.").arg(kMaxRedirects);
  return {};
}

// Runs one GET to its end, following redirects. On success the result is Ok with its status, and
// every byte of the body went through `consume`; otherwise ErrorKind and Error say why. A refused
// redirect is a network failure.
THttpResult RunGet(const QUrl& url, const THttpOptions& options, qint64 sizeCap,
                   const TConsume& consume) {
  if (!IsWebUrl(url)) {
    THttpResult result;
    result.ErrorKind = THttpError::BadUrl;
    result.Error = QStringLiteral("The address is not a valid http or https address.");
    return result;
  }

  QNetworkAccessManager manager;
  manager.setProxyFactory(new TProxyFactory);  // the manager owns it
  const QDeadlineTimer deadline(options.TotalTimeoutMs);
  QList<QUrl> visited{url.adjusted(QUrl::RemoveFragment)};
  QUrl current = url;
  for (int redirects = 0;; ++redirects) {
    THop hop = GetOnce(manager, current, options, deadline, sizeCap, consume);
    if (hop.Redirect.isEmpty()) return hop.Result;
    const QString refused = RefusedRedirect(current, hop.Redirect, redirects, visited);
    if (!refused.isEmpty()) {
      THttpResult result;
      result.ErrorKind = THttpError::Network;
      result.Status = hop.Result.Status;
      result.Error = refused;
      return result;
    }
    visited.append(hop.Redirect.adjusted(QUrl::RemoveFragment));
    current = hop.Redirect;
  }
}

// The new file beside a target that a download goes into, as the updater writes its files: made
// under a name of its own (O_EXCL, so never opened through a link), written, flushed and synced,
// then renamed over the target, which replaces a link found there rather than writing through it.
// Without a Commit the new file is removed.
class TNewFileBeside {
 public:
  explicit TNewFileBeside(const QString& target) : FTarget(target) {}
  ~TNewFileBeside() {
    if (FFile.isOpen()) FFile.remove();
  }
  TNewFileBeside(const TNewFileBeside&) = delete;
  TNewFileBeside& operator=(const TNewFileBeside&) = delete;

  // Why each step failed; empty when it succeeded.
  QString Open() {
    const QFileInfo target(FTarget);
    for (int attempt = 0; attempt < 10; ++attempt) {
      FFile.setFileName(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".%1.part")
                            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
      // Unbuffered: each piece goes to the file as it arrives and a failed write says why.
      if (FFile.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) return {};
      if (FFile.error() != QFileDevice::OpenError || !QFileInfo::exists(FFile.fileName())) break;
    }
    return FFile.errorString();
  }
  QString Write(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
      const qint64 written = FFile.write(bytes.data(), bytes.size());
      if (written <= 0) return FFile.errorString();
      bytes = bytes.sliced(written);
    }
    return {};
  }
  QString Commit() {
    // A file that is replaced keeps its permissions; a link or a new name gets a new file's.
    struct stat old {};
    if (::lstat(QFile::encodeName(FTarget).constData(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(FFile.handle(), old.st_mode & 07777) != 0)
      return SystemError();
    // A file system may report a full disk only when the file is synced.
    if (::fsync(FFile.handle()) != 0) return SystemError();
    if (std::rename(QFile::encodeName(FFile.fileName()).constData(),
                    QFile::encodeName(FTarget).constData()) != 0)
      return SystemError();
    FFile.close();
    return {};
  }

 private:
  static QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

  QString FTarget;
  QFile FFile;
};

}  // namespace

THttpClient::THttpClient(const THttpOptions& options) : FOptions(options) {}

THttpResult THttpClient::GetText(const QUrl& url) {
  QByteArray body;
  THttpResult result = RunGet(url, FOptions, FOptions.TextSizeCap, [&](const QByteArray& bytes) {
    body += bytes;
    return QString();
  });
  if (result.Ok) result.Body = body;
  return result;
}

THttpResult THttpClient::GetToFile(const QUrl& url, const QString& fileName) {
  THttpResult result;
  TNewFileBeside file(fileName);
  if (const QString failure = file.Open(); !failure.isEmpty()) {
    result.ErrorKind = THttpError::File;
    result.Error = QStringLiteral("Cannot create the file %1: %2").arg(fileName, failure);
    return result;
  }
  qint64 written = 0;
  result = RunGet(url, FOptions, FOptions.FileSizeCap, [&](const QByteArray& bytes) {
    if (const QString failure = file.Write(bytes); !failure.isEmpty())
      return QStringLiteral("Cannot write the file %1: %2").arg(fileName, failure);
    written += bytes.size();
    return QString();
  });
  if (!result.Ok) return result;  // the new file goes with `file`
  if (const QString failure = file.Commit(); !failure.isEmpty()) {
    result.Ok = false;
    result.ErrorKind = THttpError::File;
    result.Error = QStringLiteral("Cannot replace the file %1: %2").arg(fileName, failure);
    return result;
  }
  result.BytesWritten = written;
  return result;
}

IHttpClient& HttpClient() {
  static THttpClient defaultClient;
  return GInstalledClient ? *GInstalledClient : defaultClient;
}

void SetHttpClient(IHttpClient* client) { GInstalledClient = client; }

