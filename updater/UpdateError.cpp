// Names and printed form of the updater's errors.
#include "updater/UpdateError.h"

#include <QStringView>

#include "platform/AddressText.h"

QString ErrorClassName(TUpdateErrorClass errorClass) {
  switch (errorClass) {
    case TUpdateErrorClass::Address:
      return QStringLiteral("EAddressError");
    case TUpdateErrorClass::Download:
      return QStringLiteral("EDownloadError");
    case TUpdateErrorClass::File:
      return QStringLiteral("EFileError");
    case TUpdateErrorClass::Signature:
      return QStringLiteral("ESignatureError");
    case TUpdateErrorClass::Version:
      return QStringLiteral("EVersionError");
    case TUpdateErrorClass::Lock:
      return QStringLiteral("ELockError");
    case TUpdateErrorClass::Start:
      return QStringLiteral("EStartError");
  }
  return QStringLiteral("EUpdateError");
}

namespace {

// Whether `c` would break the line or change the direction of what follows it on a terminal: a
// control character, the line and paragraph separators, a bidirectional embedding, override or
// isolate, or a direction mark (left-to-right, right-to-left, Arabic letter mark).
bool BreaksTheLine(char32_t c) {
  return QChar::category(c) == QChar::Other_Control || c == 0x2028 || c == 0x2029 ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
         c == 0x200F || c == 0x061C;
}

}  // namespace

QString CodePointText(char32_t c) {
  return QStringLiteral("<U+") + QString::number(c, 16).toUpper().rightJustified(4, u'0') +
         QLatin1Char('>');
}

QString ErrorLine(const TUpdateError& error) {
  const QString text = ErrorClassName(error.Class) + QStringLiteral(": ") + error.Message;
  QString line;
  for (qsizetype at = 0; at < text.size();) {
    const char32_t c = CodePointAt(text, at);
    if (BreaksTheLine(c))
      line += QLatin1Char(' ');
    else if (IsInvisibleCodePoint(c))
      line += CodePointText(c);
    else
      line += QStringView(text).sliced(at, CodeUnits(c));
    at += CodeUnits(c);
  }
  return line;
}
