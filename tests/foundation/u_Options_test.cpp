/*
 * Tests saving and loading the global Options as an SML text file in the user folder. Every
 * problem goes to a reporter that the fixture records. SaveOptions writes UTF-8 with CRLF lines
 * and two-space indents, storing the language file relative to the base folder when it lies inside
 * it. LoadOptions reads keys regardless of case, falls back to defaults with one warning on a
 * damaged file, and keeps what it read when only some lines are skipped. A failed save must leave
 * both the options in memory and the old file unchanged.
 */
#include "foundation/u_Options.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/AppPaths.h"
#include "foundation/ErrorReport.h"
#include "foundation/uSML.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

namespace {

// One reported message. Reports are kept in order so tests can count warnings and errors and
// search their text.
struct TReport {
  TReportKind Kind;
  QString Caption;
  QString Text;
};

// Starts every test from the default options and records what is reported.
class u_Options : public testing::Test {
 protected:
  void SetUp() override {
    Options = TOptions();
    // Reports are collected and not shown. TearDown clears the reporter so no later test calls
    // into a destroyed fixture.
    SetReporter([this](TReportKind kind, const QString& caption, const QString& text) {
      Reports.append({kind, caption, text});
    });
  }
  void TearDown() override {
    SetReporter({});
    Options = TOptions();
  }

  // Writes, relative to the test's home, the same file that OptionsFileName names and LoadOptions
  // reads.
  static void WriteOptionsFile(const QByteArray& bytes) { TestSupport::WriteFile("user/options.sml", bytes); }
  static QByteArray OptionsFileBytes() { return TestSupport::ReadFile(OptionsFileName()); }

  QList<TReport> Reports;
};

// Non-default values, including Arabic text and a language file inside the base folder, that tests
// save and compare against.
TOptions SampleOptions() {
  TOptions options;
  options.LanguageFile = AppPaths::BaseFolder() + "/langs/english.local";
  options.LastCreatedLocation = "/home/user/أشجار";
  options.OpenLastTreeOnStartup = true;
  options.TreeFontSize = 12;
  options.MarkIfHasMate = true;
  return options;
}

}  // namespace

TEST_F(u_Options, SaveWritesTheFileText) {
  Options = SampleOptions();
  ASSERT_TRUE(SaveOptions());
  // In the expected text, the language path is stored relative to the base folder. The empty
  // LastOpenedProject is written as a bare key with no equals sign, and booleans as true or false.
  const QByteArray head =
      "\xEF\xBB\xBFOptions\r\n"
      "  Language File = langs/english.local\r\n"
      "  Last Created Location = " + QStringLiteral("/home/user/أشجار").toUtf8() + "\r\n"
      "  Last Opened Project\r\n"
      "  Open last Tree on startup = true\r\n"
      "  Tree Font Size = 12\r\n"
      "  Levels Has Colors = false\r\n"
      "  Mark IF Has Mate = true\r\n";
  EXPECT_EQ(OptionsFileBytes(), head);

  // Data Sections entries are written with their flag inverted: Names, set false, is saved as
  // true, and Dates the other way round.
  Options.SectionDisplay = {{"Names", false}, {"Dates", true}};
  ASSERT_TRUE(Options.Save());
  EXPECT_EQ(OptionsFileBytes(), head + "  Data Sections\r\n    Names = true\r\n    Dates = false\r\n");
  EXPECT_TRUE(Reports.isEmpty());
}

TEST_F(u_Options, RoundTripWhateverTheCurrentFolder) {
  Options = SampleOptions();
  Options.LastOpenedProject = "/trees/عائلة.vrq";
  // A section name containing = and ~ must survive the round trip, together with Arabic paths and
  // words.
  Options.SectionDisplay = {{"Names", false}, {"Notes = x ~ y", true}};
  Options.FeaturedPersonId = "{ABC}";
  Options.FeaturedSearchWord = "محمد";
  const TOptions saved = Options;
  ASSERT_TRUE(SaveOptions());

  // Loading from a different current folder shows that the relative language path is resolved
  // against the base folder, not the current one.
  const QString previous = QDir::currentPath();
  QTemporaryDir elsewhere;
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  Options = TOptions();
  LoadOptions();
  QDir::setCurrent(previous);
  EXPECT_EQ(Options, saved);
  EXPECT_TRUE(Reports.isEmpty());

  // A language file outside the base folder is stored as it stands.
  Options.LanguageFile = "/usr/share/veroq/langs/urdu.local";
  ASSERT_TRUE(SaveOptions());
  EXPECT_TRUE(OptionsFileBytes().contains("  Language File = /usr/share/veroq/langs/urdu.local\r\n"));
}

TEST_F(u_Options, ReadsKeysWithoutCaseAndEitherSeparator) {
  struct Case {
    const char* text;
    bool markIfHasMate;
  };
  // Key names match in any case, and TRUE counts as true, but yes leaves the flag false.
  const Case cases[] = {{"Options\r\n  Mark IF Has Mate = true\r\n", true},
                        {"options\r\n  mark if has mate = TRUE\r\n", true},
                        {"Options\r\n  Mark If Has Mate = yes\r\n", false}};
  for (const Case& c : cases) {
    WriteOptionsFile(c.text);
    LoadOptions();
    EXPECT_EQ(Options.MarkIfHasMate, c.markIfHasMate) << c.text;
  }

  // A backslash separator is accepted, and the relative path comes back as
  // BaseFolder/langs/english.local. TreeFontSize stays 0 because its key is absent.
  WriteOptionsFile("Options\r\n  LANGUAGE FILE = langs\\english.local\r\n  Levels Has Colors = True\r\n");
  LoadOptions();
  EXPECT_EQ(Options.LanguageFile, AppPaths::BaseFolder() + "/langs/english.local");
  EXPECT_TRUE(Options.LevelsHasColors);
  EXPECT_EQ(Options.TreeFontSize, 0);  // missing key
  EXPECT_TRUE(Options.SectionDisplay.isEmpty());
  EXPECT_TRUE(Reports.isEmpty());
}

TEST_F(u_Options, DataSectionsAreFoundAnywhere) {
  // Data Sections is found even nested under Layout. Its values load inverted: here no gives true,
  // while yes and 1 give false. Tree Font Size 9pt still reads as 9.
  WriteOptionsFile(
      "Options\r\n  Tree Font Size = 9pt\r\n  Layout\r\n    Data Sections\r\n      Names = no\r\n      Dates = yes\r\n"
      "      Notes = 1\r\n");
  LoadOptions();
  const QList<TSection_Display> expected = {{"Names", true}, {"Dates", false}, {"Notes", false}};
  EXPECT_EQ(Options.SectionDisplay, expected);
  EXPECT_EQ(Options.TreeFontSize, 9);
}

TEST_F(u_Options, MissingFileKeepsOptionsAndCreatesTheUserFolder) {
  // With no file, the value set beforehand is kept rather than reset, and the missing user folder
  // is created.
  Options.TreeFontSize = 14;
  LoadOptions();
  EXPECT_EQ(Options.TreeFontSize, 14);
  EXPECT_TRUE(QFileInfo(AppPaths::UserFolder()).isDir());
  EXPECT_TRUE(Reports.isEmpty());
}

TEST_F(u_Options, DamagedFileGivesDefaultsAndOneWarning) {
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // Each damaged form must turn the sample values back into defaults and give exactly one warning
  // whose text names the file.
  const Case cases[] = {
      {"another root", "Settings\r\n  Tree Font Size = 12\r\n"},
      {"empty", ""},
      {"binary", QByteArray("\x00\x01\x02\xFF\x80", 5)},
      {"cut UTF-16", QByteArray("\xFF\xFEO\x00\x41", 5)},
  };
  for (const Case& c : cases) {
    Reports.clear();
    WriteOptionsFile(c.bytes);
    Options = SampleOptions();
    LoadOptions();
    EXPECT_EQ(Options, TOptions()) << c.what;
    ASSERT_EQ(Reports.size(), 1) << c.what;
    EXPECT_EQ(Reports[0].Kind, TReportKind::Warning) << c.what;
    EXPECT_TRUE(Reports[0].Text.contains(OptionsFileName())) << c.what;
  }

  // A folder in place of the file cannot be read either.
  Reports.clear();
  QFile::remove(OptionsFileName());
  // A folder at the file's own path makes the file unreadable, with the same outcome.
  QDir().mkpath(OptionsFileName());
  Options = SampleOptions();
  LoadOptions();
  EXPECT_EQ(Options, TOptions());
  EXPECT_EQ(Reports.size(), 1);
}

TEST_F(u_Options, SkippedLinesKeepWhatWasReadWithOneWarning) {
  WriteOptionsFile("Options\r\n  Tree Font Size = 11\r\n   Levels Has Colors = true\r\n  Mark IF Has Mate = true\r\n");
  LoadOptions();
  EXPECT_EQ(Options.TreeFontSize, 11);
  EXPECT_FALSE(Options.MarkIfHasMate);
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_EQ(Reports[0].Kind, TReportKind::Warning);
  EXPECT_TRUE(Reports[0].Text.contains("Line 3")) << Reports[0].Text.toStdString();
}

// A value of ten megabytes (a damaged file) is cut to the reader's limit; the other options are
// read and one warning names the line.
TEST_F(u_Options, ATenMegabyteValueIsCutWithOneWarning) {
  WriteOptionsFile("Options\r\n  Last Opened Project = " + QByteArray(10 << 20, 'x') +
                   "\r\n  Tree Font Size = 11\r\n");
  LoadOptions();
  EXPECT_EQ(Options.LastOpenedProject, QString(kSmlMaxTextLength, u'x'));
  EXPECT_EQ(Options.TreeFontSize, 11);
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_EQ(Reports[0].Kind, TReportKind::Warning);
  EXPECT_TRUE(Reports[0].Text.contains("Line 2: a name or value longer than")) << Reports[0].Text.toStdString();
}

TEST_F(u_Options, FailedSaveKeepsOptionsInMemory) {
  // A file where the user folder should be: nothing can be written below it.
  TestSupport::WriteFile("user", "not a folder");
  Options = SampleOptions();
  EXPECT_FALSE(SaveOptions());
  // The options stay as set, and one Error report with the caption Save Failed is given.
  EXPECT_EQ(Options, SampleOptions());
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_EQ(Reports[0].Kind, TReportKind::Error);
  EXPECT_EQ(Reports[0].Caption, "Save Failed");
}

TEST_F(u_Options, ALanguageFolderStartingWithAColonIsNotAResourcePath) {
  // A folder whose name starts with a colon inside the base folder must come back as that full
  // path, whereas a path starting with :/ is kept exactly as written.
  Options.LanguageFile = AppPaths::BaseFolder() + "/:langs/mine.local";
  ASSERT_TRUE(SaveOptions());
  Options = TOptions();
  LoadOptions();
  EXPECT_EQ(Options.LanguageFile, AppPaths::BaseFolder() + "/:langs/mine.local");
  // A built-in language stays a resource path.
  Options.LanguageFile = ":/langs/english.local";
  ASSERT_TRUE(SaveOptions());
  Options = TOptions();
  LoadOptions();
  EXPECT_EQ(Options.LanguageFile, ":/langs/english.local");
}

TEST_F(u_Options, ASectionNameWithALineBreakIsLeftOutAndTheRestKept) {
  Options = SampleOptions();
  // The name containing CRLF alone is left out, with one warning that shows the line break as two
  // spaces. The sections around it save and load back, and the load gives no report.
  Options.SectionDisplay = {{"Names", false}, {"Two\r\nlines", true}, {"Dates", true}};
  ASSERT_TRUE(SaveOptions());
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_EQ(Reports[0].Kind, TReportKind::Warning);
  EXPECT_TRUE(Reports[0].Text.contains("Two  lines")) << Reports[0].Text.toStdString();
  Reports.clear();
  Options = TOptions();
  LoadOptions();
  TOptions expected = SampleOptions();
  expected.SectionDisplay = {{"Names", false}, {"Dates", true}};
  EXPECT_EQ(Options, expected);
  EXPECT_TRUE(Reports.isEmpty());
}

TEST_F(u_Options, SaveOnAFullDiskFailsAndKeepsTheOldFile) {
  // Needs root. The first save fits. The disk is then filled to leave 4096 bytes, and 150 more
  // sections make the text too long to fit. The save must fail, report Save Failed once and leave
  // the old file's bytes unchanged.
  TestSupport::TSmallDisk disk(AppPaths::UserFolder());
  if (!disk.Mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
  Options = SampleOptions();
  ASSERT_TRUE(SaveOptions());
  const QByteArray old = OptionsFileBytes();
  disk.FillLeaving(4096);
  for (int i = 0; i < 150; ++i) Options.SectionDisplay.append({QStringLiteral("Section number %1").arg(i), i % 2 == 0});
  EXPECT_FALSE(SaveOptions());
  EXPECT_EQ(OptionsFileBytes(), old);
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_EQ(Reports[0].Caption, "Save Failed");
}
