/*
 * Tests how localization starts up and how languages are switched, through the global Local,
 * Options and CurrentLanguageFile. On first start, InitLocalization writes the built-in language
 * files into the langs folder, keeps any file already there, and loads Arabic. ApplyLanguage loads
 * a chosen file, records it in the options, sets the layout direction and runs the registered
 * listeners. Other tests cover listing the folder's languages, their captions, cutting overlong
 * texts and per-class form translators. The fixture resets the shared state around each test,
 * because every test changes it.
 */
#include "foundation/u_Localize.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QGuiApplication>
#include <QWidget>
#include <memory>

#include "foundation/uLocal.h"
#include "foundation/uSML.h"
#include "foundation/u_Options.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

namespace {

// Reads a built-in resource whole. An unreadable path gives an empty array, so comparisons against
// the non-empty written files then fail.
QByteArray ResourceBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class u_LocalizeTest : public testing::Test {
 protected:
  // Options, Local and the application's layout direction are globals shared by all tests. A
  // right-to-left direction or a loaded language left by one test would change the next test's
  // checks.
  void SetUp() override {
    Options = TOptions();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  }
  void TearDown() override {
    Local.Clear();
    Options = TOptions();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  }
};

}  // namespace

TEST_F(u_LocalizeTest, FirstStartWritesTheBuiltinFilesAndLoadsArabic) {
  InitLocalization();
  // Each of the four files must exist and match its built-in resource byte for byte, starting with
  // the UTF-8 byte order mark.
  for (const QString name : {"english.local", "arabic.local", "urdu.local", "persian.local"}) {
    const QByteArray written = TestSupport::ReadFile(LangsFolder() + "/" + name);
    EXPECT_FALSE(written.isEmpty()) << name.toStdString();
    EXPECT_EQ(written, ResourceBytes(BuiltinLanguageResource(name))) << name.toStdString();
    EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF"));
  }
  EXPECT_EQ(CurrentLanguageFile, LangsFolder() + "/arabic.local");
  EXPECT_EQ(Local.TargetLang.Name, "Arabic");
  EXPECT_TRUE(Local.TargetLang.IsRTL);
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
  // Qt's own dialog buttons speak the language too, where Qt ships its translation.
  if (QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ar.qm")) {
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  }
}

TEST_F(u_LocalizeTest, AnEditedFileIsNotOverwritten) {
  // A minimal SML file whose target_lang differs from the built-in one. Had InitLocalization
  // rewritten the file, both its bytes and the loaded name would change.
  const QByteArray edited = "sml\r\n  localization\r\n    header\r\n      target_lang = Edited\r\n"
                            "    translations\r\n";
  TestSupport::WriteFile("langs/arabic.local", edited);
  InitLocalization();
  EXPECT_EQ(TestSupport::ReadFile(LangsFolder() + "/arabic.local"), edited);
  EXPECT_EQ(Local.TargetLang.Name, "Edited");
}

TEST_F(u_LocalizeTest, AnUnwritableLangsFolderFallsBackToTheBuiltinCopy) {
  // A plain file named langs stands where the folder should be, so nothing can be written. Arabic
  // is then loaded from its built-in resource path, and CurrentLanguageFile names that path.
  TestSupport::WriteFile("langs", "not a folder");
  InitLocalization();
  EXPECT_EQ(Local.TargetLang.Name, "Arabic");
  EXPECT_EQ(CurrentLanguageFile, BuiltinLanguageResource("arabic.local"));
}

TEST_F(u_LocalizeTest, AFullDiskLeavesNoCutLanguageFile) {
  // Needs root. The langs folder gets a small tmpfs filled to leave 8192 bytes, so not all four
  // files fit. Each file that exists must be complete, at least one must be missing, and Arabic
  // must still load.
  TestSupport::TSmallDisk disk(LangsFolder());
  if (!disk.Mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
  disk.FillLeaving(8192);
  InitLocalization();
  int missing = 0;
  for (const QString name : {"english.local", "arabic.local", "urdu.local", "persian.local"}) {
    const QString path = LangsFolder() + "/" + name;
    if (!QFile::exists(path)) ++missing;
    else EXPECT_EQ(TestSupport::ReadFile(path), ResourceBytes(BuiltinLanguageResource(name))) << name.toStdString();
  }
  EXPECT_GT(missing, 0);
  EXPECT_EQ(Local.TargetLang.Name, "Arabic");
}

TEST_F(u_LocalizeTest, ApplyLanguageRecordsTheFileAndSetsTheDirection) {
  InitLocalization();
  // English comes after a right-to-left language twice, so the direction is shown to switch back
  // each time and not only once.
  const struct {
    const char* File;
    const char* Name;
    Qt::LayoutDirection Direction;
  } cases[] = {{"english.local", "English", Qt::LeftToRight},
               {"urdu.local", "Urdu", Qt::RightToLeft},
               {"english.local", "English", Qt::LeftToRight},
               {"persian.local", "Persian", Qt::RightToLeft},
               {"arabic.local", "Arabic", Qt::RightToLeft}};
  for (const auto& c : cases) {
    const QString file = LangsFolder() + "/" + c.File;
    ApplyLanguage(file);
    EXPECT_EQ(Local.TargetLang.Name, c.Name);
    EXPECT_EQ(Options.LanguageFile, file);
    EXPECT_EQ(CurrentLanguageFile, file);
    EXPECT_EQ(QGuiApplication::layoutDirection(), c.Direction) << c.File;
  }
}

TEST_F(u_LocalizeTest, ApplyLanguageRunsTheListenersOfOwnersThatExist) {
  InitLocalization();
  QStringList calls;
  QObject kept;
  auto gone = std::make_unique<QObject>();
  AddLanguageListener(&kept, [&calls] { calls << "kept:" + Local.TargetLang.Name; });
  AddLanguageListener(gone.get(), [&calls] { calls << "gone"; });
  // The second owner is destroyed before ApplyLanguage, so only the live owner's listener runs,
  // and it already sees the new language's name.
  gone.reset();
  ApplyLanguage(LangsFolder() + "/english.local");
  EXPECT_EQ(calls, QStringList({"kept:English"}));
}

TEST_F(u_LocalizeTest, ListLanguagesSortedWithUnknownNames) {
  InitLocalization();
  // A file with a blank target_lang is listed as <Unknown> with an empty native name, and it sorts
  // first. The .txt file is not listed.
  TestSupport::WriteFile("langs/a_blank.local", "sml\r\n  localization\r\n    header\r\n      target_lang =\r\n");
  TestSupport::WriteFile("langs/ignored.txt", "x");
  TLanguagesArray languages;
  ListLanguages(languages);
  QStringList names;
  for (const TLocal_Language& language : languages) names.append(language.Name + "/" + language.NativeName);
  EXPECT_EQ(names, (QStringList{"<Unknown>/", "Arabic/العربية", "English/English", "Persian/فارسی", "Urdu/اُردُو"}));
  EXPECT_EQ(languages.at(1).FileName, LangsFolder() + "/arabic.local");
}

// The language list names a language once when its own name is its name or blank.
TEST_F(u_LocalizeTest, LanguageCaptionNamesEachLanguageOnce) {
  struct Case {
    TLocal_Language language;
    QString caption;
  };
  // The native name comes first, then two spaces and the name. Only the name is shown when the two
  // match ignoring case and outer spaces, as ' english ' does, or when the native name is blank.
  const Case cases[] = {
      {{"Arabic", "العربية", {}}, "العربية  Arabic"},
      {{"English", "English", {}}, "English"},
      {{"English", " english ", {}}, "English"},
      {{"<Unknown>", "", {}}, "<Unknown>"},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageCaption(c.language), c.caption) << c.language.NativeName.toStdString();
}

// A damaged language file with texts of a megabyte: the names listed and the texts loaded are cut to the
// reader's limit, as the SML reader cuts them.
TEST_F(u_LocalizeTest, MegabyteTextsOfALanguageFileAreCut) {
  // 1 << 20 gives one mebibyte of n for the name, the native name and a translation target. Each
  // must come back as exactly kSmlMaxTextLength characters, both from the header read and from the
  // full load.
  const QByteArray huge(1 << 20, 'n');
  const QString file = TestSupport::WriteFile(
      "langs/huge.local", "sml\r\n  localization\r\n    header\r\n      target_lang = " + huge +
                              "\r\n        native_name = " + huge + "\r\n    translations\r\n      unit\r\n"
                              "        source = Open\r\n        target = " + huge + "\r\n");
  const TLocal_Language header = ReadLanguageHeader(file);
  EXPECT_EQ(header.Name, QString(kSmlMaxTextLength, u'n'));
  EXPECT_EQ(header.NativeName, QString(kSmlMaxTextLength, u'n'));
  ASSERT_TRUE(LoadLocalization(file));
  EXPECT_EQ(Local.TargetLang.NativeName, QString(kSmlMaxTextLength, u'n'));
  EXPECT_EQ(Tr::_("Open"), QString(kSmlMaxTextLength, u'n'));
}

TEST_F(u_LocalizeTest, TranslateFormRunsTheProcOfTheWidgetsClass) {
  QWidget widget;
  // The proc is found by the widget's class name, here QWidget itself.
  RegisterTranslator("QWidget", [](QWidget* w) { w->setWindowTitle("translated"); });
  TranslateForm(&widget);
  EXPECT_EQ(widget.windowTitle(), "translated");
}
