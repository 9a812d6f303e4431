// Addresses and server texts as they may be shown or printed (AddressText.h).
#include "platform/AddressText.h"

#include <QRegularExpression>
#include <QStringView>
#include <QUrl>
#include <algorithm>
#include <optional>

namespace {

// Whether an address may begin with `c`. What stands before the first such character (a quote, an
// angle bracket, a blank, a format character) is text around the address.
bool MayBeginAddress(QChar c) {
  return c.isLetterOrNumber() || QStringView(u"/\\?#[%@._~-").contains(c);
}

// A sign that ends user information or may be read as one: "@", its full-width and small forms,
// and "@" percent-encoded.
const QRegularExpression& AtSign() {
  static const QRegularExpression sign(QStringLiteral("@|\\x{FF20}|\\x{FE6B}|%40"));
  return sign;
}

// A web scheme followed by any run of colons, semicolons, slashes, backslashes (also
// percent-encoded) and blanks: "https://" and its damaged forms "https//", "https:://",
// "https ://", "https;//", "https:". It begins an address written within a text, and it is what is
// shown of an address that cannot be split before its user information. The scheme's own name ends
// at its first separator, so no part of a user name or password is taken for it.
const QRegularExpression& WebSchemeAndSeparators() {
  static const QRegularExpression prefix(
      QStringLiteral("(?:https?|s?ftps?)(?:[\\s:;/\\\\]|%3A|%2F|%5C)+"),
      QRegularExpression::CaseInsensitiveOption);
  return prefix;
}

// Whether `c` has no place in a well-formed address: a blank, a control or a format character.
bool IsBlankOrInvisible(QChar c) {
  const QChar::Category category = c.category();
  return c.isSpace() || category == QChar::Other_Control || category == QChar::Other_Format;
}

// "scheme://" at the beginning of a text.
const QRegularExpression& SchemeAndSlashes() {
  static const QRegularExpression scheme(QStringLiteral("[a-z][a-z0-9+.-]*://"),
                                         QRegularExpression::CaseInsensitiveOption);
  return scheme;
}

// Whether `address` is a well-formed address: "scheme://", an authority with a host (and a port
// that is a number or none), nothing blank or invisible.
bool IsWellFormed(const QString& address) {
  if (!SchemeAndSlashes()
           .match(address, 0, QRegularExpression::NormalMatch,
                  QRegularExpression::AnchorAtOffsetMatchOption)
           .hasMatch() ||
      std::any_of(address.begin(), address.end(), IsBlankOrInvisible))
    return false;
  const QUrl url(address, QUrl::StrictMode);
  return url.isValid() && !url.host().isEmpty();
}

// Where the authority of the address that begins at `start` of `text` lies: after "scheme://" up
// to the first "/", "?" or "#"; its user information ends after the authority's last "@".
struct TAuthority {
  qsizetype Begin = 0;
  qsizetype UserInfoEnd = 0;  // Begin when there is none
  qsizetype End = 0;
};

// The authority of the address at `start` of `text`, a well-formed text, when that address has
// one that can be split with certainty: "scheme://", a valid authority with a host, and no
// "@"-like sign left in its host and port.
std::optional<TAuthority> AuthorityAt(const QString& text, qsizetype start) {
  const QRegularExpressionMatch scheme = SchemeAndSlashes().match(
      text, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
  if (!scheme.hasMatch()) return std::nullopt;
  TAuthority authority;
  authority.Begin = scheme.capturedEnd();
  authority.End = authority.Begin;
  while (authority.End < text.size() && !QStringView(u"/?#").contains(text.at(authority.End)))
    ++authority.End;
  const QUrl url(text.sliced(start, authority.End - start), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  const QStringView inAuthority =
      QStringView(text).sliced(authority.Begin, authority.End - authority.Begin);
  authority.UserInfoEnd = authority.Begin + inAuthority.lastIndexOf(u'@') + 1;
  const QStringView hostAndPort =
      QStringView(text).sliced(authority.UserInfoEnd, authority.End - authority.UserInfoEnd);
  if (AtSign().match(hostAndPort).hasMatch()) return std::nullopt;
  return authority;
}

// `text`, which begins with an address that cannot be split with certainty (a password may hold a
// blank, a "/" or a "#", and its "@" may be encoded or a look-alike), with everything that may be
// user information, from after its scheme and separators up to its last "@"-like sign, replaced
// by "…".
QString WithoutAnyUserInfo(const QString& text) {
  static const QRegularExpression slashes(QStringLiteral("[/\\\\]+"));
  qsizetype kept = 0;
  for (const QRegularExpression* prefix : {&WebSchemeAndSeparators(), &slashes}) {
    const QRegularExpressionMatch match = prefix->match(
        text, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (match.hasMatch()) {
      kept = match.capturedEnd();
      break;
    }
  }
  qsizetype lastSign = -1;
  for (QRegularExpressionMatchIterator sign = AtSign().globalMatch(text, kept);
       sign.hasNext();)
    lastSign = sign.next().capturedStart();
  if (lastSign < 0) return text;
  return text.first(kept) + QChar(0x2026) + text.sliced(lastSign);
}

}  // namespace

QString AddressWithoutUserInfo(const QString& address) {
  qsizetype at = 0;
  while (at < address.size() && !MayBeginAddress(address.at(at))) ++at;
  QString shown = address.left(at);
  if (!IsWellFormed(address.sliced(at))) return shown + WithoutAnyUserInfo(address.sliced(at));
  // The address, then each address written further on in it, from the last one's authority on.
  for (;;) {
    const std::optional<TAuthority> authority = AuthorityAt(address, at);
    if (!authority) return shown + WithoutAnyUserInfo(address.sliced(at));
    shown += QStringView(address).sliced(at, authority->Begin - at);
    shown += QStringView(address).sliced(authority->UserInfoEnd,
                                         authority->End - authority->UserInfoEnd);
    at = authority->End;
    const QRegularExpressionMatch later = WebSchemeAndSeparators().match(address, at);
    if (!later.hasMatch()) return shown + address.sliced(at);
    shown += QStringView(address).sliced(at, later.capturedStart() - at);
    at = later.capturedStart();
  }
}

QString ShortenedServerText(const QString& text) {
  if (text.size() <= kServerTextShown) return text;
  qsizetype cut = kServerTextShown;
  if (text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut) + QChar(0x2026);
}
