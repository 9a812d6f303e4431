// THttpClient over QNetworkAccessManager, and the installed-client seam. Each request gets its own
// manager and runs in a local event loop until the reply finishes; two timers give the connect
// timeout and the total deadline, since Qt's transfer timeout only measures inactivity.
#include "platform/HttpClient.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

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

bool IsSuccessStatus(int status) { return status >= 200 && status <= 299; }
bool IsRedirectStatus(int status) { return status >= 300 && status <= 399; }

QString StatusText(const QNetworkReply& reply, int status) {
  const QString reason =
      QString::fromUtf8(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
  QString code = QString::number(status);
  if (!reason.isEmpty()) code += QLatin1Char(' ') + reason;
  return QStringLiteral("The server answered with status %1.").arg(code);
}

QString SecondsText(int milliseconds) { return QString::number((milliseconds + 999) / 1000); }

QString TooLargeText(qint64 sizeCap) {
  return QStringLiteral("The download is larger than %1.").arg(QLocale::c().formattedDataSize(sizeCap));
}

// Stores a piece of the body as it arrives; returns the message of a failed write, empty when the
// piece was stored.
using TConsume = std::function<QString(const QByteArray& bytes)>;

// Runs one GET to its end. On success the result is Ok with its status, and every byte of the body
// went through `consume`; otherwise ErrorKind and Error say why.
THttpResult RunGet(const QUrl& url, const THttpOptions& options, qint64 sizeCap,
                   const TConsume& consume) {
  THttpResult result;
  if (!IsWebUrl(url)) {
    result.ErrorKind = THttpError::BadUrl;
    result.Error = QStringLiteral("The address is not a valid http or https address.");
    return result;
  }

  QNetworkAccessManager manager;
  manager.setProxyFactory(new TProxyFactory);  // the manager owns it

  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  // The user agent has always been the address itself; credentials in it are left out.
  request.setHeader(QNetworkRequest::UserAgentHeader,
                    QString::fromLatin1(url.toEncoded(QUrl::RemoveUserInfo)));

  std::unique_ptr<QNetworkReply> reply(manager.get(request));
  QEventLoop loop;
  QTimer connectTimer;
  QTimer totalTimer;
  connectTimer.setSingleShot(true);
  totalTimer.setSingleShot(true);

  THttpError failure = THttpError::None;
  QString failureText;
  qint64 received = 0;
  const auto fail = [&](THttpError kind, const QString& text) {
    if (failure != THttpError::None) return;
    failure = kind;
    failureText = text;
    // Aborting from inside the reply's own signals upsets its error reporting: abort just after.
    QTimer::singleShot(0, reply.get(), &QNetworkReply::abort);
  };
  const auto status = [&] {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  };
  const auto takeBody = [&] {
    if (failure != THttpError::None || !reply->isOpen()) return;
    const QByteArray bytes = reply->readAll();
    // Only the final 2xx answer's body is kept; a redirect's own body is dropped.
    if (bytes.isEmpty() || !IsSuccessStatus(status())) return;
    received += bytes.size();
    if (received > sizeCap) {
      fail(THttpError::TooLarge, TooLargeText(sizeCap));
      return;
    }
    const QString writeError = consume(bytes);
    if (!writeError.isEmpty()) fail(THttpError::File, writeError);
  };

  QObject::connect(reply.get(), &QNetworkReply::redirected, &loop,
                   [&] { connectTimer.start(options.ConnectTimeoutMs); });
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
    connectTimer.stop();
    const int code = status();
    if (IsRedirectStatus(code)) return;  // followed by Qt, or reported when the reply finishes
    if (!IsSuccessStatus(code)) {
      fail(THttpError::Status, StatusText(*reply, code));
      return;
    }
    bool known = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > sizeCap)
      fail(THttpError::TooLarge, TooLargeText(sizeCap));
  });
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
    connectTimer.stop();
    takeBody();
  });
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&connectTimer, &QTimer::timeout, &loop, [&] {
    fail(THttpError::Timeout, QStringLiteral("The server did not answer within %1 seconds.")
                                  .arg(SecondsText(options.ConnectTimeoutMs)));
  });
  QObject::connect(&totalTimer, &QTimer::timeout, &loop, [&] {
    fail(THttpError::Timeout, QStringLiteral("The download did not finish within %1 seconds.")
                                  .arg(SecondsText(options.TotalTimeoutMs)));
  });

  connectTimer.start(options.ConnectTimeoutMs);
  totalTimer.start(options.TotalTimeoutMs);
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  takeBody();  // whatever arrived with the end of the reply

  result.Status = status();
  if (failure != THttpError::None) {
    result.ErrorKind = failure;
    result.Error = failureText;
  } else if (result.Status != 0 && !IsSuccessStatus(result.Status)) {
    result.ErrorKind = THttpError::Status;
    result.Error = StatusText(*reply, result.Status);
  } else if (reply->error() != QNetworkReply::NoError) {
    result.ErrorKind = THttpError::Network;
    result.Error = reply->errorString();
  } else if (result.Status == 0) {
    result.ErrorKind = THttpError::Network;
    result.Error = QStringLiteral("The server sent no HTTP answer.");
  } else {
    result.Ok = true;
  }
  return result;
}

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
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    result.ErrorKind = THttpError::File;
    result.Error = QStringLiteral("Cannot create the file %1: %2").arg(fileName, file.errorString());
    return result;
  }
  qint64 written = 0;
  result = RunGet(url, FOptions, FOptions.FileSizeCap, [&](const QByteArray& bytes) {
    if (file.write(bytes) != bytes.size())
      return QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString());
    written += bytes.size();
    return QString();
  });
  if (!result.Ok) {
    file.cancelWriting();
    return result;
  }
  if (!file.commit()) {
    result.Ok = false;
    result.ErrorKind = THttpError::File;
    result.Error = QStringLiteral("Cannot replace the file %1: %2").arg(fileName, file.errorString());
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
