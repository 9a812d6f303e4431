// Addresses and server texts as they may be shown or printed, and the invisible code points
// (AddressText.h).
#include "platform/AddressText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <algorithm>
#include <iterator>

namespace {

// The default-ignorable code points, as ranges of first and last.
struct TRange {
  char32_t First;
  char32_t Last;
};
constexpr TRange kDefaultIgnorable[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},
    {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
};

bool IsDefaultIgnorable(char32_t c) {
  const TRange* range =
      std::lower_bound(std::begin(kDefaultIgnorable), std::end(kDefaultIgnorable), c,
                       [](const TRange& r, char32_t value) { return r.Last < value; });
  return range != std::end(kDefaultIgnorable) && range->First <= c;
}

// Whether `c` shows as itself where it stands: not blank or invisible, assigned and not private.
bool CanBeSeen(char32_t c) {
  const QChar::Category category = QChar::category(c);
  return !IsBlankOrInvisibleCodePoint(c) && category != QChar::Other_NotAssigned &&
         category != QChar::Other_PrivateUse;
}

bool CanBeSeen(const QString& text) {
  for (qsizetype at = 0; at < text.size();) {
    const char32_t c = CodePointAt(text, at);
    if (!CanBeSeen(c)) return false;
    at += CodeUnits(c);
  }
  return true;
}

int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

// How many bytes the UTF-8 sequence that begins with `lead` takes; 0 for a byte that begins none.
qsizetype Utf8Length(uchar lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The percent-encoded `bytes` (of `encoded`, their %XX form) as shown: each UTF-8 sequence of a
// code point that can be seen decoded, everything else left encoded.
QString DecodedWhereSeen(const QByteArray& bytes, QStringView encoded) {
  QString shown;
  for (qsizetype at = 0; at < bytes.size();) {
    const qsizetype length = Utf8Length(uchar(bytes[at]));
    if (length > 0 && at + length <= bytes.size()) {
      const QByteArrayView sequence = QByteArrayView(bytes).sliced(at, length);
      const QString decoded = sequence.isValidUtf8() ? QString::fromUtf8(sequence) : QString();
      if (!decoded.isEmpty() && CanBeSeen(CodePointAt(decoded, 0))) {
        shown += decoded;
        at += length;
        continue;
      }
    }
    shown += encoded.sliced(at * 3, 3);
    ++at;
  }
  return shown;
}

// The fully encoded `path` (ASCII, with %XX) with its visible non-ASCII code points decoded.
QString ShownPath(const QString& path) {
  QString shown;
  for (qsizetype at = 0; at < path.size();) {
    qsizetype end = at;
    QByteArray bytes;
    while (end + 2 < path.size() && path.at(end) == u'%' && HexValue(path.at(end + 1)) >= 0 &&
           HexValue(path.at(end + 2)) >= 0) {
      bytes += char(HexValue(path.at(end + 1)) * 16 + HexValue(path.at(end + 2)));
      end += 3;
    }
    if (end == at) {
      shown += path.at(at++);
      continue;
    }
    shown += DecodedWhereSeen(bytes, QStringView(path).sliced(at, end - at));
    at = end;
  }
  return shown;
}

}  // namespace

bool IsInvisibleCodePoint(char32_t c) {
  const QChar::Category category = QChar::category(c);
  return IsDefaultIgnorable(c) || category == QChar::Other_Format ||
         category == QChar::Other_Surrogate;
}

bool IsBlankOrInvisibleCodePoint(char32_t c) {
  const QChar::Category category = QChar::category(c);
  return IsInvisibleCodePoint(c) || QChar::isSpace(c) || category == QChar::Other_Control ||
         category == QChar::Separator_Space || category == QChar::Separator_Line ||
         category == QChar::Separator_Paragraph;
}

char32_t CodePointAt(const QString& text, qsizetype at) {
  const QChar first = text.at(at);
  if (first.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
    return QChar::surrogateToUcs4(first, text.at(at + 1));
  return first.unicode();
}

char32_t CodePointBefore(const QString& text, qsizetype end) {
  const QChar last = text.at(end - 1);
  if (last.isLowSurrogate() && end >= 2 && text.at(end - 2).isHighSurrogate())
    return QChar::surrogateToUcs4(text.at(end - 2), last);
  return last.unicode();
}

QString ShownAddress(const QUrl& url) {
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return {};
  QString host = url.host(QUrl::PrettyDecoded);
  if (!CanBeSeen(host)) host = url.host(QUrl::FullyEncoded);
  if (host.contains(u':')) host = u'[' + host + u']';  // an IPv6 address
  QString shown = url.scheme() + QStringLiteral("://") + host;
  if (url.port() >= 0) shown += u':' + QString::number(url.port());
  return ShortenedServerText(shown + ShownPath(url.path(QUrl::FullyEncoded)));
}

QString ShortenedServerText(const QString& text) {
  if (text.size() <= kServerTextShown) return text;
  qsizetype cut = kServerTextShown;
  if (text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut) + QChar(0x2026);
}
