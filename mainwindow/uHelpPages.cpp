/*
 * Lists the folders that may hold help pages and finds a page in them for a language, falling back
 * to English.
 */
#include "mainwindow/uHelpPages.h"

#include "foundation/QivUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList HelpFolders() {
  const QString programDir = QCoreApplication::applicationDirPath();
  QStringList folders = {programDir + QStringLiteral("/help"), GetAppFolder() + QStringLiteral("help"),
                         programDir + QStringLiteral("/../share/veroq/help")};
  // Cleaning makes one folder written two ways compare equal, so removeDuplicates drops it and it
  // is searched once.
  for (QString& folder : folders) folder = QDir::cleanPath(folder);
  folders.removeDuplicates();
  return folders;
}

QString FindHelpPage(const QString& FileName, const QString& Language, const QStringList& Folders) {
  QStringList languages = {Language.trimmed().toLower()};
  // English is added as a fallback only once: "Arabic" gives arabic then english, while "English"
  // gives english alone.
  if (languages.first() != QLatin1String("english")) languages << QStringLiteral("english");
  for (const QString& language : std::as_const(languages)) {
    // A language that is empty, holds a slash or starts with a dot is skipped, so a language names
    // a single folder inside a help folder.
    if (language.isEmpty() || language.contains(QLatin1Char('/')) || language.startsWith(QLatin1Char('.'))) continue;
    // Each language is tried in every folder before the next language is tried.
    for (const QString& folder : Folders) {
      const QString path = folder + QLatin1Char('/') + language + QLatin1Char('/') + FileName;
      if (QFileInfo(path).isFile()) return path;
    }
  }
  return QString();
}
