// DownloadFile over QNetworkAccessManager. The request runs in a local event loop; one timer gives
// the connect (silence) timeout and another the total deadline, since Qt's own transfer timeout
// only measures inactivity. Redirects are checked one by one (UserVerifiedRedirectPolicy), so none
// can lead from https to plain http.
#include "updater/UpdateDownload.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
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
bool IsRedirectStatus(int status) { return status >= 300 && status <= 399; }

QString ShownUrl(const QUrl& url) { return url.toDisplayString(QUrl::RemoveUserInfo); }

QString StatusText(const QNetworkReply& reply, int status) {
  const QString reason =
      QString::fromUtf8(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
  QString code = QString::number(status);
  if (!reason.isEmpty()) code += QLatin1Char(' ') + reason;
  return QStringLiteral("the server answered with status %1").arg(code);
}

QString SecondsText(int milliseconds) { return QString::number((milliseconds + 999) / 1000); }

}  // namespace

bool IsAllowedUpdateUrl(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  return scheme == QLatin1String("http") && IsLoopbackAddress(url.host());
}

TUpdateFailure DownloadFile(const QUrl& url, QIODevice& sink, const TDownloadOptions& options) {
  QNetworkAccessManager manager;
  manager.setProxyFactory(new TProxyFactory);  // the manager owns it

  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  // The user agent has always been the address itself; credentials in it are left out.
  request.setHeader(QNetworkRequest::UserAgentHeader,
                    QString::fromLatin1(url.toEncoded(QUrl::RemoveUserInfo)));

  std::unique_ptr<QNetworkReply> reply(manager.get(request));
  QEventLoop loop;
  QTimer connectTimer;
  QTimer totalTimer;
  connectTimer.setSingleShot(true);
  totalTimer.setSingleShot(true);

  TUpdateFailure failure;
  qint64 received = 0;
  const auto fail = [&](TUpdateErrorClass errorClass, const QString& text) {
    if (failure) return;
    failure = TUpdateError{errorClass, text};
    // Aborting from inside the reply's own signals upsets its error reporting: abort just after.
    QTimer::singleShot(0, reply.get(), &QNetworkReply::abort);
  };
  const auto failDownload = [&](const QString& reason) {
    fail(TUpdateErrorClass::Download,
         QStringLiteral("Cannot download %1: %2.").arg(ShownUrl(url), reason));
  };
  const auto tooLarge = [&] {
    failDownload(QStringLiteral("the file is larger than %1")
                     .arg(QLocale::c().formattedDataSize(options.SizeCap)));
  };
  const auto status = [&] {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  };
  const auto takeBody = [&] {
    if (failure || !reply->isOpen()) return;
    const QByteArray bytes = reply->readAll();
    // Only the final 2xx answer's body is kept; a redirect's own body is dropped.
    if (bytes.isEmpty() || !IsSuccessStatus(status())) return;
    received += bytes.size();
    if (received > options.SizeCap) {
      tooLarge();
      return;
    }
    if (sink.write(bytes) != bytes.size())
      fail(TUpdateErrorClass::File, QStringLiteral("Cannot write the download of %1: %2.")
                                        .arg(ShownUrl(url), sink.errorString()));
  };

  QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl& next) {
    if (next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
      failDownload(QStringLiteral("the server redirected to %1, which is not an https address")
                       .arg(ShownUrl(next)));
      return;
    }
    connectTimer.start(options.ConnectTimeoutMs);
    emit reply->redirectAllowed();
  });
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
    connectTimer.start(options.ConnectTimeoutMs);
    const int code = status();
    if (IsRedirectStatus(code)) return;  // checked in `redirected`, or reported at the end
    if (!IsSuccessStatus(code)) {
      failDownload(StatusText(*reply, code));
      return;
    }
    bool known = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > options.SizeCap) tooLarge();
  });
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
    connectTimer.start(options.ConnectTimeoutMs);
    takeBody();
  });
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&connectTimer, &QTimer::timeout, &loop, [&] {
    failDownload(QStringLiteral("the server did not answer within %1 seconds")
                     .arg(SecondsText(options.ConnectTimeoutMs)));
  });
  QObject::connect(&totalTimer, &QTimer::timeout, &loop, [&] {
    failDownload(QStringLiteral("the download did not finish within %1 seconds")
                     .arg(SecondsText(options.TotalTimeoutMs)));
  });

  connectTimer.start(options.ConnectTimeoutMs);
  totalTimer.start(options.TotalTimeoutMs);
  if (!reply->isFinished()) loop.exec();
  takeBody();  // whatever arrived with the end of the reply

  if (failure) return failure;
  const int finalStatus = status();
  if (finalStatus != 0 && !IsSuccessStatus(finalStatus)) {
    failDownload(StatusText(*reply, finalStatus));
  } else if (reply->error() != QNetworkReply::NoError) {
    failDownload(reply->errorString());
  } else if (finalStatus == 0) {
    failDownload(QStringLiteral("the server sent no HTTP answer"));
  }
  return failure;
}
