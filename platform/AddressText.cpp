// Addresses and server texts as they may be shown or printed (AddressText.h).
#include "platform/AddressText.h"

#include <QList>
#include <QRegularExpression>
#include <QStringView>
#include <algorithm>

namespace {

// Whether an address may begin with `c`. What stands before the first such character (a quote, an
// angle bracket, a blank, a format character) is text around the address.
bool MayBeginAddress(QChar c) {
  return c.isLetterOrNumber() || QStringView(u"/\\?#[%@._~-").contains(c);
}

bool ContainsBlank(QStringView text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// Whether `hostPort`, an authority without its user information, has a port that is a number or
// none: "host", "host:8443", "[::1]:8443", "host:".
bool HasNumericPort(QStringView hostPort) {
  qsizetype colon = hostPort.indexOf(u':');
  if (hostPort.startsWith(u'[')) {
    const qsizetype close = hostPort.indexOf(u']');
    if (close < 0) return false;
    if (close + 1 == hostPort.size()) return true;
    if (hostPort.at(close + 1) != u':') return false;
    colon = close + 1;
  }
  if (colon < 0) return true;
  const QStringView port = hostPort.sliced(colon + 1);
  return std::all_of(port.begin(), port.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// `text` without the user information of the authority that begins at `start`.
QString WithoutUserInfoAt(const QString& text, qsizetype start) {
  qsizetype end = start;
  while (end < text.size() && !QStringView(u"/\\?#").contains(text.at(end))) ++end;
  const QStringView authority = QStringView(text).sliced(start, end - start);
  // The user information ends at the authority's last "@" (an "@" in it would be percent-encoded).
  qsizetype at = authority.lastIndexOf(u'@');
  // A port that is not a number is what is left of a password that an unencoded "/", "?" or "#"
  // cut short: the user information then runs to the text's last "@", unless a blank between
  // shows that the "@" belongs to other words.
  if (!HasNumericPort(authority.sliced(at + 1))) {
    const qsizetype lastAt = text.lastIndexOf(u'@');
    if (lastAt >= end && !ContainsBlank(QStringView(text).sliced(start, lastAt - start)))
      at = lastAt - start;
  }
  if (at < 0) return text;
  return text.left(start) + text.mid(start + at + 1);
}

}  // namespace

QString AddressWithoutUserInfo(const QString& address) {
  // What comes before the authority: a scheme with slashes ("https://", also "https:/" or
  // "https:\\"), a web scheme without them ("https:"), or slashes alone ("//"). Without any of
  // these the authority begins the address ("user:password@host/path").
  static const QRegularExpression beforeAuthority(
      QStringLiteral("(?:[a-z][a-z0-9+.-]*:[/\\\\]+|(?:https?|ftp):|[/\\\\]+)"),
      QRegularExpression::CaseInsensitiveOption);
  // An address written further on in the text.
  static const QRegularExpression laterScheme(QStringLiteral("[a-z][a-z0-9+.-]*:[/\\\\]{2}"),
                                              QRegularExpression::CaseInsensitiveOption);
  qsizetype start = 0;
  while (start < address.size() && !MayBeginAddress(address.at(start))) ++start;
  const QRegularExpressionMatch match =
      beforeAuthority.match(address, start, QRegularExpression::NormalMatch,
                            QRegularExpression::AnchorAtOffsetMatchOption);
  if (match.hasMatch()) start = match.capturedEnd();
  QString shown = WithoutUserInfoAt(address, start);
  // From the last to the first, so that each removal leaves the positions before it as they were.
  QList<qsizetype> laterStarts;
  for (QRegularExpressionMatchIterator later = laterScheme.globalMatch(shown, start);
       later.hasNext();)
    laterStarts.append(later.next().capturedEnd());
  for (auto later = laterStarts.crbegin(); later != laterStarts.crend(); ++later)
    shown = WithoutUserInfoAt(shown, *later);
  return shown;
}

QString ShortenedServerText(const QString& text) {
  if (text.size() <= kServerTextShown) return text;
  qsizetype cut = kServerTextShown;
  if (text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut) + QChar(0x2026);
}
