// Names and printed form of the updater's errors.
#include "updater/UpdateError.h"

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
bool BreaksTheLine(QChar c) {
  const char16_t code = c.unicode();
  return c.category() == QChar::Other_Control || code == 0x2028 || code == 0x2029 ||
         (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
         code == 0x200E || code == 0x200F || code == 0x061C;
}

}  // namespace

QString ErrorLine(const TUpdateError& error) {
  QString line = ErrorClassName(error.Class) + QStringLiteral(": ") + error.Message;
  for (QChar& c : line)
    if (BreaksTheLine(c)) c = QLatin1Char(' ');
  return line;
}
