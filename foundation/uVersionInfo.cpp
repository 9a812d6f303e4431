/*
 * Serves the version texts built into the program (the BuildVersion constants) under the ten key
 * names of KeyNames, but only when the file asked about is the running program itself; for any
 * other file every key reads "N/A". The constructor fills FValues in KeyNames order through
 * GetKey, so an index passed to GetKeyValue is a position in KeyNames. VersionInfo builds one
 * instance for the program file on its first call and returns it after that.
 */
#include "foundation/uVersionInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "foundation/Version.h"

namespace {

// The array must stay in KeyNames order, because GetKey passes the position of the matching name;
// its only caller passes an index below the list's size.
QString BuiltInValue(int index) {
  static const char* const values[] = {
      BuildVersion::kCompanyName,      BuildVersion::kFileDescription, BuildVersion::kFileVersion,
      BuildVersion::kInternalName,     BuildVersion::kLegalCopyright,  BuildVersion::kLegalTrademarks,
      BuildVersion::kOriginalFilename, BuildVersion::kProductName,     BuildVersion::kProductVersion,
      BuildVersion::kComments};
  return QString::fromUtf8(values[index]);
}

// Canonical paths make a relative path or a link to the program count as the program; an empty
// name never matches.
bool IsProgramFile(const QString& fileName) {
  const QString program = QCoreApplication::applicationFilePath();
  return !fileName.isEmpty() && !program.isEmpty() &&
         QFileInfo(fileName).canonicalFilePath() == QFileInfo(program).canonicalFilePath();
}

}  // namespace

const QStringList& TVersionInfo::KeyNames() {
  static const QStringList names = {
      QStringLiteral("CompanyName"),     QStringLiteral("FileDescription"), QStringLiteral("FileVersion"),
      QStringLiteral("InternalName"),    QStringLiteral("LegalCopyright"),  QStringLiteral("LegalTrademarks"),
      QStringLiteral("OriginalFilename"), QStringLiteral("ProductName"),    QStringLiteral("ProductVersion"),
      QStringLiteral("Comments")};
  return names;
}

// The GetKey calls in the body read FHasResource, so it must be set before they run.
TVersionInfo::TVersionInfo(const QString& fileName) : FHasResource(IsProgramFile(fileName)) {
  if (FHasResource) FTranslation = QString::fromLatin1(BuildVersion::kTranslation);
  for (const QString& key : KeyNames()) FValues.append(GetKey(key));
}

QString TVersionInfo::GetKey(const QString& key) const {
  // Without the resource, every key gives "N/A", even one that is not in KeyNames; with it, an
  // unknown key gives an empty text.
  if (!FHasResource) return QStringLiteral("N/A");
  const QStringList& names = KeyNames();
  for (int i = 0; i < names.size(); ++i)
    if (names.at(i).compare(key, Qt::CaseInsensitive) == 0) return BuiltInValue(i);
  return QString();
}

QString TVersionInfo::GetKeyValue(int index) const {
  // An index outside 0..9 gives an empty text instead of failing.
  return index >= 0 && index < FValues.size() ? FValues.at(index) : QString();
}

const TVersionInfo& VersionInfo() {
  static const TVersionInfo instance(QCoreApplication::applicationFilePath());
  return instance;
}
