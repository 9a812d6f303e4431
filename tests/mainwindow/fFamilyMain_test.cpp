// The main form's tree-file commands: the template refused, Save As refused onto the open file,
// Save As to a new file, the quick list; the menu bar's accelerators.
#include "mainwindow/fFamilyMain.h"

#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/database/FamilyFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include "controls/wubGrid.h"

namespace {

// Answers every open and save dialog with Answer, so tests pick files without a user.
class TFixedDialogs : public IFileDialogs {
 public:
  QString OpenFileName(const QString&, const QString&) override { return Answer; }
  QString SaveFileName(const QString&, const QString&) override { return Answer; }
  QString Answer;
};

class MainFormTest : public FamilyTreeTest {
 protected:
  // The fixture's tree is closed and reopened through the coordinator after the fixed dialogs are
  // installed. FirstFile keeps its path for later checks.
  void SetUp() override {
    FamilyTreeTest::SetUp();
    FirstFile = TreeFilePath;
    CloseTreeDatabase();
    SetFileDialogs(&Dialogs);
    ASSERT_TRUE(Coordinator().OpenTreeFile(FirstFile, false, TTreeProperty()));
  }
  void TearDown() override {
    // The dialogs are unset first so no global pointer to Dialogs outlives the fixture.
    SetFileDialogs(nullptr);
    Main.Shutdown();
    FamilyTreeTest::TearDown();
  }
  TFixedDialogs Dialogs;
  QString FirstFile;
  TfrmFamilyMain Main;
};

TEST_F(MainFormTest, TemplateFileIsRefusedInAnyCase) {
  // The template name is matched regardless of case and folder. Each refusal leaves the first tree
  // open.
  for (const char* name : {"/TEMPLATE.VRQ", "/sub/Template.vrq"}) {
    Dialogs.Answer = TestSupport::HomeFolder() + QString::fromLatin1(name);
    EXPECT_FALSE(Main.ChooseAndOpenTree());
    EXPECT_EQ(Recorder.Texts.last(), "Internal application file. Please choose another file.");
  }
  EXPECT_EQ(TreeFilePath, FirstFile);
}

TEST_F(MainFormTest, SaveAsOntoTheOpenFileIsRefused) {
  Dialogs.Answer = FirstFile;
  Main.SaveTreeAs();
  EXPECT_EQ(Recorder.Texts.last(), "The tree cannot be saved over itself. Please choose another file name.");
  EXPECT_EQ(TreeFilePath, FirstFile);
  EXPECT_TRUE(IsTreeOpen());
}

TEST_F(MainFormTest, SaveAsOpensTheCopy) {
  // The answer has no extension. The copy is saved as tree.vrq and opened in place of the first
  // file, which still exists and still shows Child1.
  Dialogs.Answer = TestSupport::HomeFolder() + "/copy/tree";
  QDir().mkpath(TestSupport::HomeFolder() + "/copy");
  Main.SaveTreeAs();
  EXPECT_EQ(QFileInfo(TreeFilePath).fileName(), "tree.vrq");
  EXPECT_TRUE(Main.TreeFrame->LocatePerson(Ids.Child1));
  EXPECT_TRUE(QFileInfo::exists(FirstFile));
}

TEST_F(MainFormTest, QuickListTakesAPersonOnce) {
  EXPECT_TRUE(Main.AddToQuickList(Ids.Child1));
  // A second add of the same person is refused, and the person stays listed.
  EXPECT_FALSE(Main.AddToQuickList(Ids.Child1));
  EXPECT_TRUE(Main.QuickListContains(Ids.Child1));
  EXPECT_EQ(Main.gSpeed->RowCount(), 2);
}

// Every title of the menu bar has an accelerator letter of its own in every built-in language, and
// F10 opens the first menu.
TEST(MainFormMenus, EveryTitleHasItsOwnAcceleratorAndF10OpensTheFirstMenu) {
  // For each built-in language, every menu title needs an & followed by a character. That
  // character, in upper case, must differ from every other title's, and six titles are expected.
  for (const char* language : {"arabic.local", "english.local", "persian.local", "urdu.local"}) {
    SCOPED_TRACE(language);
    TestSupport::TBuiltinLanguage loaded(QString::fromLatin1(language));
    TfrmFamilyMain main;
    QSet<QChar> letters;
    for (const QAction* title : main.menuBar()->actions()) {
      const QString text = title->text();
      const qsizetype mark = text.indexOf(u'&');
      ASSERT_TRUE(mark >= 0 && mark + 1 < text.size()) << text.toStdString();
      EXPECT_FALSE(QKeySequence::mnemonic(text).isEmpty()) << text.toStdString();
      const QChar letter = text.at(mark + 1).toUpper();
      EXPECT_FALSE(letters.contains(letter)) << text.toStdString();
      letters.insert(letter);
    }
    EXPECT_EQ(letters.size(), 6);
    // F10 is sent only once the window is active. It must make File the active menu and show it.
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_F10);
    EXPECT_EQ(main.menuBar()->activeAction(), main.mnu_File->menuAction());
    EXPECT_TRUE(main.mnu_File->isVisible());
    // The menu is closed and the form shut down before the next language builds a new one.
    main.mnu_File->close();
    main.Shutdown();
  }
}

}  // namespace
