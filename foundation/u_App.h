#pragma once
// The program's current version text and the application-information records.

#include <QString>
#include <array>

// The product version of the program ("1.0.10.0"), or "N/A" without version data.
QString AppVersion();

// Compares two dotted version texts as version numbers: negative, 0 or positive like strcmp.
// A text that is not a version number counts as 0.
int CompareVersions(const QString& a, const QString& b);

// Application information; nothing fills these records, so their texts are empty.
struct TApp {
  QString OwnerName;  // default owner of a new tree
  QString PersonId;
};
struct TConfig {
  std::array<QString, 5> Texts;
};

extern TApp AppInfo;
extern TConfig AppConfig;
