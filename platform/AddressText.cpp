// Addresses as they may be shown or printed (AddressText.h).
#include "platform/AddressText.h"

#include <QRegularExpression>
#include <QStringView>

QString AddressWithoutUserInfo(const QString& address) {
  // What comes before the authority: a scheme with slashes ("https://", also "https:/" or
  // "https:\\"), a web scheme without them ("https:"), or slashes alone ("//"). Without any of
  // these the authority begins the text ("user:password@host/path").
  static const QRegularExpression beforeAuthority(
      QStringLiteral("^(?:[a-z][a-z0-9+.-]*:[/\\\\]+|(?:https?|ftp):|[/\\\\]+)"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = beforeAuthority.match(address);
  const qsizetype authorityStart = match.hasMatch() ? match.capturedEnd() : 0;
  qsizetype authorityEnd = authorityStart;
  while (authorityEnd < address.size() && !QStringView(u"/\\?#").contains(address.at(authorityEnd)))
    ++authorityEnd;
  // The user information ends at the authority's last "@" (an "@" in it would be percent-encoded).
  const qsizetype at =
      QStringView(address).sliced(authorityStart, authorityEnd - authorityStart).lastIndexOf(u'@');
  if (at < 0) return address;
  return address.left(authorityStart) + address.mid(authorityStart + at + 1);
}
