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

QString ErrorLine(const TUpdateError& error) {
  QString line = ErrorClassName(error.Class) + QStringLiteral(": ") + error.Message;
  for (QChar& c : line)
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  return line;
}
