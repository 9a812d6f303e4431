/*
 * Builds web addresses from the details frame's texts and opens them. MapSearchUrl and
 * AccountWebUrl return an invalid QUrl for unusable input, and OpenWebUrl refuses an invalid one,
 * so a caller can pass either result straight on. The account kinds, their base addresses and the
 * checked-field colour are fixed lists.
 */
#include "editing/uDetailsLinks.h"

#include <QDesktopServices>
#include <QUrlQuery>

#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

using Tr::_;

namespace {

const QString kMapSearchBase = QStringLiteral("https://www.google.com/maps/search/");

}  // namespace

QUrl MapSearchUrl(const QString& Location) {
  const QString location = TrimText(Location);
  if (location.isEmpty()) return {};
  QUrl url(kMapSearchBase);
  QUrlQuery query;
  // A fixed item put before the search text.
  query.addQueryItem(QStringLiteral("api"), QStringLiteral("1"));
  // Encoded in full, so "&", "#" or "+" in the text stay part of the searched location.
  query.addQueryItem(QStringLiteral("query"), QString::fromLatin1(QUrl::toPercentEncoding(location)));
  url.setQuery(query);
  return url;
}

QUrl AccountWebUrl(const QString& Address) {
  const QString text = TrimText(Address);
  if (!text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
      !text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    return {};
  // Strict parsing rejects malformed text instead of repairing it; a URL without a host is refused
  // too.
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  // The scheme is checked again on the parsed URL, in lower case.
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
  return url;
}

bool OpenWebUrl(const QUrl& Url) {
  if (!Url.isValid()) return false;
  return QDesktopServices::openUrl(Url);
}

QStringList NetAccountKinds() {
  return {_(QStringLiteral("Personal Site")), QStringLiteral("Facebook"), QStringLiteral("Twitter"),
          QStringLiteral("Google +"),         QStringLiteral("LinkedIn"), QStringLiteral("WhatsApp"),
          QStringLiteral("Skype"),            QStringLiteral("Instagram"), QStringLiteral("Viber")};
}

QString NetAccountBaseAddress(const QString& Kind) {
  static const QList<QPair<QString, QString>> bases = {
      {QStringLiteral("Facebook"), QStringLiteral("https://www.facebook.com/")},
      {QStringLiteral("LinkedIn"), QStringLiteral("https://www.linkedin.com/in/")},
      {QStringLiteral("Google +"), QStringLiteral("https://plus.google.com/")},
      {QStringLiteral("Twitter"), QStringLiteral("https://twitter.com/")},
      {QStringLiteral("Instagram"), QStringLiteral("https://www.instagram.com/")}};
  // Kind is compared exactly, so the translated first kind and any kind not listed get an empty
  // base.
  for (const auto& base : bases)
    if (base.first == Kind) return base.second;
  return {};
}

QColor CheckedFieldColor(bool Valid) { return Valid ? QColor(192, 220, 192) : QColor(255, 187, 255); }
