/*
 * Holds the global records and reads the program version as VersionInfo's entry 8,
 * "ProductVersion".
 */
#include "foundation/u_App.h"

#include <QVersionNumber>

#include "foundation/uVersionInfo.h"

TApp AppInfo;
TConfig AppConfig;

QString AppVersion() { return VersionInfo().GetKeyValue(8); }

int CompareVersions(const QString& a, const QString& b) {
  return QVersionNumber::compare(QVersionNumber::fromString(a), QVersionNumber::fromString(b));
}
