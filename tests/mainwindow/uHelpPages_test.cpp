/*
 * Tests FindHelpPage, which takes a page name, a language name and an ordered list of folders and
 * returns the full path of the page to show, or an empty string. The first test builds two
 * temporary folders to pin the search order: the language's lower-case subfolder, then the English
 * one, with earlier folders winning. The second test checks that the help pages shipped under
 * resources/help exist in both languages.
 */
#include "mainwindow/uHelpPages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// QFile does not create folders, so the page's parent folder is made first from everything before
// the last slash.
void WritePage(const QString& Path) {
  QDir().mkpath(Path.left(Path.lastIndexOf(QLatin1Char('/'))));
  QFile file(Path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<html></html>");
}

}  // namespace

TEST(HelpPages, ThePageOfTheLanguageElseEnglishInTheFirstFolderHoldingIt) {
  QTemporaryDir program, installed;
  WritePage(program.path() + "/arabic/keys.html");
  WritePage(installed.path() + "/english/keys.html");
  WritePage(installed.path() + "/english/getstarted.html");
  const QStringList folders = {program.path(), installed.path()};

  // Arabic exists only in the first folder, so that copy wins even though the second folder also
  // holds keys.html in English.
  EXPECT_EQ(FindHelpPage("keys.html", "Arabic", folders), program.path() + "/arabic/keys.html");
  EXPECT_EQ(FindHelpPage("keys.html", "Persian", folders), installed.path() + "/english/keys.html");
  EXPECT_EQ(FindHelpPage("getstarted.html", "Arabic", folders), installed.path() + "/english/getstarted.html");
  // A language name that climbs out of its folder is expected to fall back to the English page.
  EXPECT_EQ(FindHelpPage("keys.html", "../arabic", folders), installed.path() + "/english/keys.html");
  EXPECT_EQ(FindHelpPage("missing.html", "Arabic", folders), QString());
}

TEST(HelpPages, BothPagesExistInArabicAndEnglish) {
  const QStringList folders = {QStringLiteral(VEROQ_SOURCE_DIR "/resources/help")};
  for (const char* language : {"Arabic", "English"}) {
    for (const char* page : {"getstarted.html", "keys.html"}) {
      const QString path = FindHelpPage(page, language, folders);
      EXPECT_TRUE(path.endsWith(QString(language).toLower() + "/" + page)) << language << " " << page;
    }
  }
}
