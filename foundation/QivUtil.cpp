// Text and number helpers of QivUtil: trimming, case folding, conversions that never throw (always
// in the C locale, so a saved number reads back the same on every machine), searching, Arabic text
// clean-up, word splitting and the e-mail and web-address checks.
#include "foundation/QivUtil.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QUuid>
#include <cmath>

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

namespace {

bool IsAsciiText(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

QChar FoldAscii(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 0x20) : c;
}

bool SameAt(QStringView text, qsizetype at, QStringView subText, bool caseSensitive) {
  for (qsizetype i = 0; i < subText.size(); ++i) {
    const QChar a = text.at(at + i);
    const QChar b = subText.at(i);
    if (caseSensitive ? a != b : FoldAscii(a) != FoldAscii(b)) return false;
  }
  return true;
}

// The C locale without group separators: "1,5" is not a number.
QLocale NumberLocale() {
  QLocale locale = QLocale::c();
  locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return locale;
}

// True and `value` set when the whole trimmed text is a finite number with "." as decimal point.
bool ParseFloat(const QString& text, double& value) {
  bool ok = false;
  const double parsed = NumberLocale().toDouble(TrimText(text), &ok);
  if (!ok || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool IsIpv4Address(const QString& host) {
  const QStringList parts = host.split(QLatin1Char('.'));
  if (parts.size() != 4) return false;
  for (const QString& part : parts) {
    if (part.isEmpty() || part.size() > 3 || DigitsOnly(part) != part || part.toInt() > 255) return false;
  }
  return true;
}

constexpr char16_t kNoBreakSpace = 0x00A0;
constexpr char16_t kTatweel = 0x0640;

}  // namespace

QString TrimText(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first).unicode() <= 0x20) ++first;
  while (last > first && text.at(last - 1).unicode() <= 0x20) --last;
  return text.mid(first, last - first);
}

QString LeftWhole(const QString& text, qsizetype length) {
  if (text.size() <= length) return text;
  if (length <= 0) return QString();
  // Whether `length` is a boundary depends on what comes before it and on the code point at it,
  // so the finder reads only that much of a long text.
  const qsizetype context = qMin(text.size(), length + 2);
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, QStringView(text).left(context));
  graphemes.setPosition(length);
  const qsizetype cut = graphemes.isAtBoundary() ? length : graphemes.toPreviousBoundary();
  return text.left(qMax<qsizetype>(cut, 0));
}

QString NewGuidText() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

QString UpperCaseText(const QString& text) { return text.toUpper(); }
QString LowerCaseText(const QString& text) { return text.toLower(); }
bool SameText(const QString& a, const QString& b) {
  // Two ASCII texts compare without upper-case copies, with the same result.
  if (IsAsciiText(a) && IsAsciiText(b)) return a.compare(b, Qt::CaseInsensitive) == 0;
  return UpperCaseText(a) == UpperCaseText(b);
}

int StrToIntOrZero(const QString& text) {
  bool ok = false;
  const int value = QLocale::c().toInt(TrimText(text), &ok);
  return ok ? value : 0;
}

int ExtractInteger(const QString& text) {
  auto inRun = [](QChar c) { return IsAsciiDigit(c) || c == QLatin1Char('-'); };
  qsizetype start = 0;
  while (start < text.size() && !inRun(text.at(start))) ++start;
  qsizetype end = start;
  while (end < text.size() && inRun(text.at(end))) ++end;
  return StrToIntOrZero(text.mid(start, end - start));
}

QString IntToText(qint64 value) { return QString::number(value); }

QString IntToStrZeroPad(int value, int width) {
  if (value < 0)  // the zeros go after the sign: -5 in width 3 is "-05"
    return QLatin1Char('-') + QString::number(-qint64(value)).rightJustified(width - 1, QLatin1Char('0'));
  return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

double StrToFloatOrZero(const QString& text) {
  double value = 0;
  return ParseFloat(text, value) ? value : 0;
}

QString FloatToTextGeneral(double value) { return QString::number(value, 'g', 15); }

QString FloatToTextFixed(int decimals, double value) {
  constexpr int kPrecision = 16;  // significant digits; further decimals are written as zeros
  decimals = qBound(0, decimals, 18);
  if (!std::isfinite(value)) return QString::number(value, 'f', decimals);
  const int intDigits = value == 0 ? 1 : int(std::floor(std::log10(std::fabs(value)))) + 1;
  const int exact = qMin(decimals, qMax(0, kPrecision - intDigits));
  QString text = QString::number(value, 'f', exact);
  if (exact < decimals) {
    if (exact == 0) text += QLatin1Char('.');
    text += QString(decimals - exact, QLatin1Char('0'));
  }
  // A value that rounds to zero is written without a minus sign.
  static const QRegularExpression nonZeroDigit(QStringLiteral("[1-9]"));
  if (text.startsWith(QLatin1Char('-')) && !text.contains(nonZeroDigit)) text.remove(0, 1);
  return text;
}

bool IsNumeric(const QString& text) {
  double value = 0;
  return ParseFloat(text, value);
}

QString BoolToDigit(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

bool TextToBool(const QString& text) {
  static const QStringList trueTexts = {QStringLiteral("TRUE"), QStringLiteral("T"), QStringLiteral("1"),
                                        QStringLiteral("-1"), QStringLiteral("YES"), QStringLiteral("Y")};
  return trueTexts.contains(UpperCaseText(text));
}

QString DigitsOnly(const QString& text) {
  QString digits;
  for (const QChar c : text)
    if (IsAsciiDigit(c)) digits += c;
  return digits;
}

QString ConcatStrings(const TStringArray& texts) { return texts.join(QString()); }
QString AssembleText(const TStringArray& texts) { return ConcatStrings(texts); }

int PosText(const QString& text, const QString& subText) { return SearchText(text, subText, 1, true, false); }
int PosText(QStringView text, QStringView subText) { return SearchText(text, subText, 1, true, false); }

int SearchText(const QString& text, const QString& subText, int start, bool forward, bool caseSensitive) {
  return SearchText(QStringView(text), QStringView(subText), start, forward, caseSensitive);
}

int SearchText(QStringView text, QStringView subText, int start, bool forward, bool caseSensitive) {
  const qsizetype lastStart = text.size() - subText.size();  // 0-based
  if (subText.isEmpty() || lastStart < 0) return -1;
  // Positions are first tested on the first character alone (in both cases of an ASCII letter),
  // which keeps the scan over long grids tight.
  const QChar upper = caseSensitive ? subText.front() : FoldAscii(subText.front());
  const QChar lower = !caseSensitive && upper >= QLatin1Char('A') && upper <= QLatin1Char('Z')
                          ? QChar(upper.unicode() + 0x20) : upper;
  auto matchesAt = [&](qsizetype at) {
    const QChar c = text[at];
    return (c == upper || c == lower) && SameAt(text, at, subText, caseSensitive);
  };
  if (forward) {
    for (qsizetype at = qMax(0, start - 1); at <= lastStart; ++at)
      if (matchesAt(at)) return int(at + 1);
  } else {
    for (qsizetype at = qMin<qsizetype>(start - 1, lastStart); at >= 0; --at)
      if (matchesAt(at)) return int(at + 1);
  }
  return -1;
}

int IndexOfExact(const TStringArray& list, const QString& text) { return int(list.indexOf(text)); }

QString NormalizeSpaces(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (const QChar c : text) {
    if (c == QChar(kNoBreakSpace) || c == QChar(kTatweel)) continue;
    if (c == QLatin1Char(' ') && result.endsWith(QLatin1Char(' '))) continue;
    result += c;
  }
  return TrimText(result);
}

QString RemoveDiacritics(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == kTatweel || u == 0x064B || (u >= 0x064D && u <= 0x0652)) continue;
    result += c;
  }
  return result;
}

void SplitWords(const QString& text, TStringArray& list) {
  QString rest = TrimText(text);
  if (rest.isEmpty()) return;
  for (QChar& c : rest)
    if (c == QLatin1Char(',') || c == QLatin1Char(';') || c == QChar(0x060C) || c == QChar(0x061B))
      c = QLatin1Char(' ');

  qsizetype cut = 0;
  for (qsizetype i = 0; i < rest.size(); ++i) {
    const QChar c = rest.at(i);
    if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QChar(kNoBreakSpace)) continue;
    const QString piece = TrimText(rest.mid(cut, i - cut));
    if (piece.size() < 2) continue;  // a one-letter piece stays in front of the next word
    list.append(piece);
    cut = i + 1;
  }
  list.append(TrimText(rest.mid(cut)));
}

bool IsValidEmail(const QString& text) {
  static const QRegularExpression email(QRegularExpression::anchoredPattern(
      QStringLiteral("[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+")));
  return email.match(text).hasMatch();
}

// An http, https or ftp address with a host: a dotted domain name whose last label is a top-level
// domain of letters (or an internationalised one), or an IP address; port, path, query and fragment
// as the URL syntax allows. Blanks and control characters anywhere make it invalid.
bool IsValidUrl(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c.isSpace()) return false;
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return false;
  static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp")};
  if (!schemes.contains(url.scheme())) return false;
  const QString host = url.host(QUrl::FullyEncoded);
  if (host.isEmpty()) return false;
  if (host.contains(QLatin1Char(':'))) return true;  // an IPv6 address, checked by QUrl
  if (IsIpv4Address(host)) return true;
  static const QRegularExpression domain(QRegularExpression::anchoredPattern(
      QStringLiteral("([a-z0-9]([a-z0-9-]*[a-z0-9])?\\.)+([a-z]{2,63}|xn--[a-z0-9-]{1,59})")));
  return domain.match(host).hasMatch();
}
