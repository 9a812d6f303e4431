// File, path and program helpers of QivUtil: the program's folders and build date, file-name
// checks and clean-up for the Linux file system, and the folder search behind the language list.
// Paths written with "\" (as stored by older files) are read with either separator.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <climits>

#include "foundation/AppPaths.h"
#include "foundation/QivUtil.h"
#include "foundation/Version.h"

namespace {

// Copies the text without any of the listed characters, keeping the order of the rest;
// MakeValidFileName and MakeValidPath differ only in the set they pass.
QString RemoveCharacters(const QString& text, QStringView characters) {
  QString result;
  result.reserve(text.size());
  for (const QChar c : text)
    if (!characters.contains(c)) result += c;
  return result;
}

int AddMatches(TStringArray& list, const QString& folder, const QString& mask, bool recursive) {
  const QDir dir(folder);
  if (!dir.exists()) return 0;
  // The entries of this folder that match are added before any sub-folder's, so each folder's
  // names stay together in name order.
  const QStringList names =
      dir.entryList({mask}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) list.append(dir.absoluteFilePath(name));
  int added = int(names.size());
  if (recursive) {
    // Linked folders are not followed, so a link back to a parent cannot loop.
    const QStringList subFolders =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    // Sub-folders are listed without the mask, so the search enters every folder whether or not
    // its own name matches.
    for (const QString& sub : subFolders) added += AddMatches(list, dir.filePath(sub), mask, true);
  }
  return added;
}

}  // namespace

QString GetAppFolder() { return AppPaths::BaseFolder() + QLatin1Char('/'); }
QString GetAppDir() { return AppPaths::BaseFolder(); }

// The build time is in seconds, and 25569 days lie from 1899-12-30 to 1970-01-01, so a build epoch
// of 86400 gives 25570.0.
TDateTime GetBuildDate() { return double(BuildVersion::kBuildEpoch) / 86400.0 + 25569.0; }

bool IsReadOnlyFile(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists()) return false;
  return !info.permission(QFileDevice::WriteOwner) || !info.isWritable();
}

QString ExtractFileBaseName(const QString& path) {
  // With neither separator both searches give -1, so mid(0) keeps the whole path as the name.
  const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  QString name = path.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Removing the extension text removes every copy of it: "x.vrq.vrq" gives ".vrq" and then "x".
  if (dot >= 0) name.remove(name.mid(dot));
  return name;
}

int FindFiles(TStringArray& list, const QString& folder, const QString& mask, bool recursive) {
  // Backslashes become "/" before the empty check; cleanPath then drops a trailing separator.
  QString path = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (path.isEmpty()) return 0;
  return AddMatches(list, QDir::cleanPath(path), mask, recursive);
}

bool IsValidPath(const QString& path) {
  const QStringList components = path.split(QRegularExpression(QStringLiteral("[/\\\\]")));
  for (const QString& component : components) {
    // The limit counts the bytes of the local file-name encoding, so a name of many Arabic letters
    // fails sooner than its length shows.
    if (component.contains(QChar(0)) || QFile::encodeName(component).size() > NAME_MAX) return false;
  }
  return true;
}

QString MakeValidFileName(const QString& name) {
  QString result = RemoveCharacters(name, u"\"*/:<>?\\|");
  const qsizetype dot = result.lastIndexOf(QLatin1Char('.'));
  // Only the whole part before the last dot is tested, so "con.tar.vrq" keeps its name.
  const QString stem = dot >= 0 ? result.left(dot) : result;
  static const QRegularExpression reserved(
      QRegularExpression::anchoredPattern(QStringLiteral("com[1-9]|lpt[1-9]|con|nul|prn")),
      QRegularExpression::CaseInsensitiveOption);
  if (reserved.match(stem).hasMatch()) result.insert(stem.size(), QLatin1Char('X'));
  return result;
}

QString MakeValidPath(const QString& path) { return RemoveCharacters(path, u"\"*<>?|"); }
