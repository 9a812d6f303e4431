// Tests of the options dialog: Cancel keeps the options file, OK saves and switches the language
// only when another one was chosen, and an unknown current language selects nothing.

#include "mainwindow/f_Options.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "foundation/AppPaths.h"
#include "foundation/u_Localize.h"
#include "foundation/u_Options.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test starts with Arabic as the current language, saved to the options file, so that the
// file and CurrentLanguageFile agree. SwitchLanguage is replaced by a recorder: no language is
// loaded, and each request is kept in FSwitched. TearDown restores the global current language.
class OptionsDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    Options = TOptions();
    ASSERT_TRUE(AppPaths::EnsureFolders());
    ExtractBuiltinLanguages();
    FSavedLanguage = CurrentLanguageFile;
    CurrentLanguageFile = AppPaths::LangsFolder() + "/arabic.local";
    Options.LanguageFile = CurrentLanguageFile;
    ASSERT_TRUE(SaveOptions());
    FDialog.SwitchLanguage = [this](const QString& file) { FSwitched.append(file); };
  }
  void TearDown() override {
    CurrentLanguageFile = FSavedLanguage;
    Options = TOptions();
  }
  // Index of a language in the order ListLanguages returns, matched by the end of its file name,
  // or -1. The tests compare it with combo indexes, so the combo is expected to list languages in
  // this same order.
  int IndexOf(const QString& fileName) {
    TLanguagesArray languages;
    ListLanguages(languages);
    for (int i = 0; i < languages.size(); ++i)
      if (languages[i].FileName.endsWith(fileName)) return i;
    return -1;
  }

  QString FSavedLanguage;
  QStringList FSwitched;
  Tfrm_Options FDialog;
};

TEST_F(OptionsDialogTest, ShowsTheOptionsAndTheCurrentLanguage) {
  Options.LevelsHasColors = true;
  FDialog.Prepare();
  EXPECT_TRUE(FDialog.chk_Levels_Has_Colors->isChecked());
  EXPECT_FALSE(FDialog.chk_Load_Last_Tree->isChecked());
  // After ExtractBuiltinLanguages the combo holds four languages. The current one shows its own
  // name and then its English name.
  EXPECT_EQ(FDialog.cmb_Languages->count(), 4);
  EXPECT_EQ(FDialog.cmb_Languages->currentIndex(), IndexOf("arabic.local"));
  EXPECT_EQ(FDialog.cmb_Languages->currentText(), "العربية  Arabic");
}

TEST_F(OptionsDialogTest, CancelLeavesTheOptionsFileUntouched) {
  const QByteArray before = TestSupport::ReadFile(OptionsFileName());
  FDialog.show();
  FDialog.chk_Load_Last_Tree->setChecked(true);
  FDialog.cmb_Languages->setCurrentIndex(IndexOf("english.local"));
  // Cancel discards both the checkbox and the language choice: the file's bytes, the global
  // Options and the switch list all stay unchanged.
  QTest::mouseClick(FDialog.bt_Cancel, Qt::LeftButton);
  EXPECT_EQ(TestSupport::ReadFile(OptionsFileName()), before);
  EXPECT_FALSE(Options.OpenLastTreeOnStartup);
  EXPECT_TRUE(FSwitched.isEmpty());
}

TEST_F(OptionsDialogTest, SameLanguageSavesWithoutReloading) {
  FDialog.Prepare();
  FDialog.chk_Load_Last_Tree->setChecked(true);
  // Confirm saves the options but, since the language is the same, asks for no switch. Reloading
  // from a reset Options proves the flag reached the file.
  FDialog.Confirm();
  EXPECT_TRUE(FSwitched.isEmpty());
  Options = TOptions();
  LoadOptions();
  EXPECT_TRUE(Options.OpenLastTreeOnStartup);
}

TEST_F(OptionsDialogTest, AnotherLanguageIsSavedAndApplied) {
  FDialog.Prepare();
  FDialog.cmb_Languages->setCurrentIndex(IndexOf("english.local"));
  // A different language is switched to exactly once, and its full path becomes the stored
  // language file.
  FDialog.Confirm();
  ASSERT_EQ(FSwitched.size(), 1);
  EXPECT_TRUE(FSwitched[0].endsWith("/english.local"));
  EXPECT_EQ(Options.LanguageFile, FSwitched[0]);
}

// A language file that is not in the list leaves no entry selected. Confirm then keeps that file
// in Options instead of acting on index -1, and asks for no switch.
TEST_F(OptionsDialogTest, UnknownCurrentLanguageSelectsNoneAndKeepsTheOption) {
  CurrentLanguageFile = TestSupport::HomeFolder() + "/elsewhere/klingon.local";
  Options.LanguageFile = CurrentLanguageFile;
  FDialog.Prepare();
  EXPECT_EQ(FDialog.cmb_Languages->currentIndex(), -1);
  FDialog.Confirm();
  EXPECT_EQ(Options.LanguageFile, CurrentLanguageFile);
  EXPECT_TRUE(FSwitched.isEmpty());
}

}  // namespace
