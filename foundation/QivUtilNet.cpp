// The connection test and the downloads of QivUtil.h, over the client of platform/HttpClient.h.
#include "foundation/QivUtil.h"

#include "foundation/uLocal.h"
#include "platform/AddressText.h"
#include "platform/HttpClient.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QUrl>

namespace {

// The message for a failed download: the address that did not open (as ShownAddress quotes it;
// not at all when it is not valid, which the client's message then says) and why, or the client's
// own message when the download arrived but its file could not be written.
QString DownloadError(const QUrl& url, const THttpResult& answer) {
  if (answer.ErrorKind == THttpError::File) return answer.Error;
  const QString shown = ShownAddress(url);
  QString text = QStringLiteral("Cannot open URL %s");
  text.replace(shown.isEmpty() ? QStringLiteral(" %s") : QStringLiteral("%s"),
               shown.isEmpty() ? QString() : IsolateLeftToRight(shown));
  if (!answer.Error.isEmpty()) text += QLatin1Char('\n') + answer.Error;
  return text;
}

bool IsUsableAddress(const QHostAddress& address) {
  return !address.isNull() && !address.isLoopback() && !address.isLinkLocal();
}

}  // namespace

// Asks the interfaces themselves rather than a connectivity service (QNetworkInformation needs
// NetworkManager or GLib's monitor to be running, which many desktops and containers lack): an
// interface other than loopback that is up, running and has an address beyond link-local.
bool IsInternetConnected() {
  const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface& networkInterface : interfaces) {
    const QNetworkInterface::InterfaceFlags flags = networkInterface.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
        flags.testFlag(QNetworkInterface::IsLoopBack))
      continue;
    const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
    for (const QNetworkAddressEntry& entry : entries)
      if (IsUsableAddress(entry.ip())) return true;
  }
  return false;
}

TDownloadResult DownloadText(const QString& address) {
  const QUrl url(TrimText(address));
  const THttpResult answer = HttpClient().GetText(url);
  TDownloadResult result;
  if (!answer.Ok) {
    result.Error = DownloadError(url, answer);
    return result;
  }
  result.Ok = true;
  result.Text = QString::fromUtf8(answer.Body);  // a leading byte order mark is dropped
  return result;
}

TDownloadResult DownloadUrlToFile(const QString& address, const QString& fileName) {
  const QUrl url(TrimText(address));
  const THttpResult answer = HttpClient().GetToFile(url, fileName);
  TDownloadResult result;
  if (!answer.Ok) {
    result.Error = DownloadError(url, answer);
    return result;
  }
  result.Ok = true;
  return result;
}
