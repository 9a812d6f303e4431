// Start-up decisions, the tree life cycle through the real main window, tree windows and the quick
// info card texts.
#include "mainwindow/uVeroq_Forms.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Props.h"
#include "database/uTreeFile.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/AppPaths.h"
#include "foundation/QivUtil.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fTreeWindow.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/fmTreeFind.h"
#include "tests/database/FamilyFixture.h"
#include "tests/support/TreeGenerator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace {

using TestSupport::HomeFolder;
using TestSupport::WriteFile;

// A data sheet that only remembers its person and counts the flushes.
class TFakeSheet : public IPersonSheet {
 public:
  // Returns no widget, since the window only calls the sheet through this interface in these
  // tests.
  QWidget* Widget() override { return nullptr; }
  QString CurrentPersonId() const override { return Id; }
  void ShowPersonSheet(const QString& PersonId) override { Id = PersonId; }
  void LoadPersonSheet() override {}
  void RefreshHeader() override {}
  void ClearSheet() override { Id.clear(); }
  void ApplySectionOrder() override {}
  bool FlushPendingEdits() override {
    // Every call counts as a flush. While FailingFlushes is above zero a flush fails and uses up
    // one failure, so setting it to 1 fails exactly the next flush.
    ++Flushes;
    if (FailingFlushes == 0) return true;
    --FailingFlushes;
    return false;
  }
  void DiscardPendingEdits() override {
    // Discarding also clears any failures still pending, so the flush after a discard succeeds.
    ++Discards;
    FailingFlushes = 0;
  }
  QStringList UnsavedEdits() const override { return Unsaved; }
  QString Id;
  QStringList Unsaved;  // what a failing flush leaves unsaved
  int Flushes = 0;
  int FailingFlushes = 0;  // the next flushes that fail
  int Discards = 0;
};

// In order, the cases give these results. A blank argument with the option off gives nothing. Any
// argument opens, even a missing file. A missing last tree with no recent list gives nothing. A
// missing last tree with a recent list gives the start page. A recent list of blank lines with the
// option off gives nothing. An empty argument is ignored, and the existing last tree opens.
TEST(StartupChoice, FollowsTheArgumentTheLastTreeOptionAndTheRecentList) {
  TestSupport::TMsgBoxRecorder recorder;
  const QString existing = WriteFile("trees/last.vrq", "x");
  struct {
    QStringList arguments;
    bool openLast;
    QString last;
    QByteArray treesDat;  // empty: no file
    TStartChoice expected;
  } cases[] = {
      {{"Veroq_Demo", "  "}, false, {}, {}, TStartChoice::Nothing},
      {{"Veroq_Demo", "/missing.vrq"}, true, existing, "T\tC\t/x.vrq\t\r\n", TStartChoice::OpenArgument},
      {{"Veroq_Demo"}, true, HomeFolder() + "/missing.vrq", {}, TStartChoice::Nothing},
      {{"Veroq_Demo"}, true, HomeFolder() + "/missing.vrq", "T\tC\t/x.vrq\t\r\n", TStartChoice::StartPage},
      {{"Veroq_Demo"}, false, existing, " \r\n \r\n", TStartChoice::Nothing},
      {{"Veroq_Demo", ""}, true, existing, {}, TStartChoice::OpenLastTree},
  };
  for (const auto& c : cases) {
    Options.OpenLastTreeOnStartup = c.openLast;
    Options.LastOpenedProject = c.last;
    // The file is removed in every case so a recent list from an earlier case cannot carry over.
    // An empty treesDat leaves no file at all.
    QFile::remove(AppPaths::UserFolder() + "/trees.dat");
    if (!c.treesDat.isEmpty()) WriteFile("user/trees.dat", c.treesDat);
    EXPECT_EQ(StartupChoice(c.arguments), c.expected) << c.arguments.join(',').toStdString();
  }
  // Options is global, so it is reset for the tests that follow.
  Options = TOptions();
}

class MainWindowTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    // The fixture's file path is kept and its database closed, so each test opens the tree through
    // the coordinator. The fake sheet is attached before that happens.
    FamilyTreeTest::SetUp();
    FirstFile = TreeFilePath;
    CloseTreeDatabase();
    Coordinator().Sheet = &Sheet;
  }
  void TearDown() override {
    // The window is shut down while the fake sheet is still attached, and only then is the sheet
    // detached and the fixture torn down.
    Main.Shutdown();
    Coordinator().Sheet = nullptr;
    FamilyTreeTest::TearDown();
  }
  QList<TfrmTreeWindow*> VisibleTreeWindows() const {
    // Only visible windows are counted, so a hidden tree window counts as closed.
    QList<TfrmTreeWindow*> shown;
    for (TfrmTreeWindow* w : Main.findChildren<TfrmTreeWindow*>())
      if (w->isVisible()) shown << w;
    return shown;
  }
  TFakeSheet Sheet;
  QString FirstFile;
  QString Second = HomeFolder() + "/second.vrq";
  TfrmFamilyMain Main;
};

TEST_F(MainWindowTest, EndToEndOpenBrowseReparentAndOpenAnotherTree) {
  TNewTree tree;
  // Creating the second tree leaves it open, so it is closed before the main window opens the
  // first tree.
  ASSERT_TRUE(CreateNewTree(Second, tree));
  CloseTreeDatabase();
  Main.show();
  ASSERT_TRUE(Coordinator().OpenTreeFile(FirstFile, false, TTreeProperty()));
  EXPECT_TRUE(Main.mnu_SaveAs_TreeDb->isEnabled());
  EXPECT_TRUE(Main.windowTitle().endsWith(" - family.vrq"));
  EXPECT_EQ(Options.LastOpenedProject, FirstFile);

  TfrmTreeWindow* window = Coordinator().OpenTreeWindow(Ids.Child1);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->TreeFrame->trv->SelectedNode()->PersonId(), Ids.Child1);

  TframTree* frame = Main.TreeFrame;
  ASSERT_TRUE(frame->LocatePerson(Ids.Child2));
  frame->ReparentSelection(frame->FindNodeById(Ids.Child3), QPoint(10, 10));  // the recorder answers OK
  EXPECT_EQ(PersonColumn(Ids.Child2, "father_id").toString(), Ids.Child3);
  EXPECT_TRUE(frame->Changed);
  // The sheet shows Child2 when the tree is replaced. Reopening the first file below then reads
  // Child2 back as the last id.
  Sheet.Id = Ids.Child2;

  ASSERT_TRUE(Coordinator().OpenTreeFile(Second, false, TTreeProperty()));
  // Opening another tree closes the tree windows and flushes the sheet at least once.
  EXPECT_TRUE(VisibleTreeWindows().isEmpty());
  EXPECT_GE(Sheet.Flushes, 1);
  CloseTreeDatabase();
  ASSERT_TRUE(OpenTreeDatabase(FirstFile));
  EXPECT_EQ(GetLastId(), Ids.Child2);
}

// Edits that cannot be stored are asked about before the open tree is replaced or the main window
// closes: Cancel keeps the tree open with the sheet as it was, Yes tries again, No discards them.
TEST_F(MainWindowTest, EditsThatCannotBeStoredAreAskedAboutFirst) {
  TNewTree tree;
  ASSERT_TRUE(CreateNewTree(Second, tree));
  CloseTreeDatabase();
  Main.show();
  // The lock file exists only while the first tree is open. Its presence tells whether the
  // replacement went through.
  const QString lock = TreeLockFileName(FirstFile);
  int answer = IDCANCEL;
  int questions = 0;
  // Only yes/no/cancel questions are counted and answered with the chosen answer. Every other box
  // gets OK.
  SetMsgBoxAnswerer([&](const TMsgBoxRequest& request) {
    if ((request.Flags & MB_YESNOCANCEL) != MB_YESNOCANCEL) return IDOK;
    ++questions;
    return answer;
  });
  struct {
    int Answer;
    bool Replaced;
    int Discards;
  } cases[] = {{IDCANCEL, false, 0}, {IDYES, true, 0}, {IDNO, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    // After Cancel the first tree is still open, yet this still opens it again for the next case.
    ASSERT_TRUE(Coordinator().OpenTreeFile(FirstFile, false, TTreeProperty()));
    Sheet.Id = Ids.Child1;
    Sheet.FailingFlushes = 1;
    Sheet.Discards = 0;
    questions = 0;
    answer = c.Answer;
    EXPECT_EQ(Coordinator().OpenTreeFile(Second, false, TTreeProperty()), c.Replaced);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(Sheet.Discards, c.Discards);
    EXPECT_EQ(TreeFilePath, c.Replaced ? Second : FirstFile);
    EXPECT_EQ(QFileInfo::exists(lock), !c.Replaced);
    if (!c.Replaced) {
      EXPECT_EQ(Sheet.Id, Ids.Child1);
    }
  }
  // Closing the main window asks the same; Cancel keeps it open.
  for (const int closeAnswer : {IDCANCEL, IDNO}) {
    SCOPED_TRACE(closeAnswer);
    Sheet.FailingFlushes = 1;
    answer = closeAnswer;
    EXPECT_EQ(Main.close(), closeAnswer == IDNO);
    EXPECT_EQ(TreeIsOpen(), closeAnswer == IDCANCEL);
  }
  SetMsgBoxAnswerer([](const TMsgBoxRequest&) { return IDOK; });  // the locals above end here
}

// The question after edits that could not be stored names only what is not stored. With nobody to
// answer (the program ended by a signal) nothing is asked: what cannot be stored is dropped.
TEST_F(MainWindowTest, UnsavedEditsAreNamedAndWithNobodyToAnswerDropped) {
  Main.show();
  ASSERT_TRUE(Coordinator().OpenTreeFile(FirstFile, false, TTreeProperty()));
  QStringList asked;
  SetMsgBoxAnswerer([&asked](const TMsgBoxRequest& request) {
    asked << request.Text;
    return IDCANCEL;
  });
  // The unsaved text must open the question, followed by '|'.
  const QString unsaved = QStringLiteral("The date 12-05-999999 cannot be read.");
  Sheet.Unsaved = {unsaved};
  Sheet.FailingFlushes = 1;
  EXPECT_FALSE(Coordinator().SettlePendingEdits());
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(unsaved + QLatin1Char('|'))) << qPrintable(asked[0]);
  asked.clear();
  Sheet.FailingFlushes = 1;
  Sheet.Discards = 0;
  // With nobody to answer, settling succeeds without asking and discards the edits once.
  Coordinator().NobodyAnswers = true;
  EXPECT_TRUE(Coordinator().SettlePendingEdits());
  Coordinator().NobodyAnswers = false;
  EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(QLatin1Char('/')));
  EXPECT_EQ(Sheet.Discards, 1);
  SetMsgBoxAnswerer([](const TMsgBoxRequest&) { return IDOK; });  // the locals above end here
}

// A new tree whose first rows cannot be written is reported, and the tree that was open is open
// again, not a tree without its rows.
TEST_F(MainWindowTest, NewTreeThatCannotBeSeededBringsTheOpenTreeBack) {
  // The trigger aborts every insert into ftPerson, so the first rows of the new tree cannot be
  // written.
  ASSERT_TRUE(CreateTreeDatabase(Second));
  Tdm file;
  ASSERT_TRUE(file.Connect(Second));
  ASSERT_TRUE(file.ExecSql("CREATE TRIGGER refuse BEFORE INSERT ON ftPerson BEGIN SELECT RAISE(ABORT, 'no'); END"));
  file.Disconnect();
  ASSERT_TRUE(Coordinator().OpenTreeFile(FirstFile, false, TTreeProperty()));
  Recorder.Texts.clear();
  // The true argument asks for a new tree, which fails on the trigger. The first tree is then open
  // again with its lock, and no lock is left for the second file.
  EXPECT_FALSE(Coordinator().OpenTreeFile(Second, true, TTreeProperty()));
  ASSERT_FALSE(Recorder.Texts.isEmpty());
  EXPECT_EQ(Recorder.Texts.first(), "The new tree could not be created.");
  EXPECT_EQ(TreeFilePath, FirstFile);
  EXPECT_TRUE(QFileInfo::exists(TreeLockFileName(FirstFile)));
  EXPECT_FALSE(QFileInfo::exists(TreeLockFileName(Second)));
}

TEST_F(MainWindowTest, MenusFollowTheTreeState) {
  // Before any tree is open, only the actions that need no tree are enabled, and the panel is
  // disabled.
  Main.UpdateMenuState();
  for (QAction* a : {Main.mnu_SaveAs_TreeDb, Main.mnu_Show_TreeWindow, Main.mnu_Show_Chart, Main.mnu_Find})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  for (QAction* a : {Main.mnu_New, Main.mnu_OpenTreeDb, Main.mnu_StartPage, Main.mnu_Options, Main.mnu_Exit, Main.mnu_About})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_FALSE(Main.pnl->isEnabled());
  ASSERT_TRUE(Coordinator().OpenTreeFile(FirstFile, false, TTreeProperty()));
  EXPECT_TRUE(Main.mnu_Show_TreeWindow->isEnabled());
  EXPECT_FALSE(Main.mnu_Show_Chart->isEnabled());  // the chart window is not part of the program yet
  EXPECT_TRUE(Main.pnl->isEnabled());
  EXPECT_TRUE(Main.mnu_Import_Gedcom->isVisible());
  EXPECT_TRUE(Main.mnu_Import_Gedcom->isEnabled());
}

TEST_F(MainWindowTest, MissingFileIsReportedAndTheOpenTreeStays) {
  ASSERT_TRUE(Coordinator().OpenTreeFile(FirstFile, false, TTreeProperty()));
  // The missing file is reported, and a blank path is refused too. Neither failure closes the tree
  // that is open.
  EXPECT_FALSE(Coordinator().OpenTreeFile(HomeFolder() + "/none.vrq", false, TTreeProperty()));
  EXPECT_EQ(Recorder.Texts.last(), "File not found.");
  EXPECT_EQ(TreeFilePath, FirstFile);
  EXPECT_FALSE(Coordinator().OpenTreeFile("  ", false, TTreeProperty()));
  EXPECT_EQ(TreeFilePath, FirstFile);
}

TEST_F(MainWindowTest, FailedWriteOfTreePropertiesIsReportedAndTheCaptionKept) {
  ASSERT_TRUE(Coordinator().OpenTreeFile(FirstFile, false, TTreeProperty()));
  const QString caption = Main.TreeFrame->RootCaption();
  Coordinator().SetToolWindow(TToolWindow::TreeProperties, [](const QString&) {
    CurrentTreeProperty.tree_name = "Renamed";
    return true;
  });
  ASSERT_TRUE(dm.ExecSql("DROP TABLE ftTreeInfo"));
  Coordinator().EditTreeProperties();
  Coordinator().SetToolWindow(TToolWindow::TreeProperties, {});
  ASSERT_FALSE(Recorder.Texts.isEmpty());
  EXPECT_EQ(Recorder.Texts.last(), "The tree properties could not be saved.");
  EXPECT_EQ(Main.TreeFrame->RootCaption(), caption);
}

TEST_F(MainWindowTest, BraceIdAndEnterOpensATreeWindowThatCascades) {
  Main.show();
  ASSERT_TRUE(Coordinator().OpenTreeFile(FirstFile, false, TTreeProperty()));
  Main.FindBox->txtFind->setText(Ids.Child1);
  // Enter on an id typed in the find box opens one tree window with that person selected.
  QTest::keyClick(Main.FindBox->txtFind, Qt::Key_Return);
  QList<TfrmTreeWindow*> windows = VisibleTreeWindows();
  ASSERT_EQ(windows.size(), 1);
  // Each new window opens 10 pixels down and right of the last one. After the second is moved to
  // (100, 50) and closed, the next opens at (110, 60), so a closed window still sets the offset.
  EXPECT_EQ(windows[0]->pos(), QPoint(10, 10));
  EXPECT_EQ(windows[0]->TreeFrame->trv->SelectedNode()->PersonId(), Ids.Child1);
  TfrmTreeWindow* second = Coordinator().OpenTreeWindow(QString());
  EXPECT_EQ(second->pos(), QPoint(20, 20));
  second->move(100, 50);
  second->close();
  EXPECT_EQ(Coordinator().OpenTreeWindow(QString())->pos(), QPoint(110, 60));
}

// Esc in the tree or the find box of a tree window closes the window, as its close button does.
TEST_F(MainWindowTest, EscClosesATreeWindow) {
  Main.show();
  ASSERT_TRUE(Coordinator().OpenTreeFile(FirstFile, false, TTreeProperty()));
  for (const bool inTree : {true, false}) {
    SCOPED_TRACE(inTree ? "tree" : "find box");
    TfrmTreeWindow* window = Coordinator().OpenTreeWindow(Ids.Child1);
    ASSERT_TRUE(window);
    QWidget* target = inTree ? static_cast<QWidget*>(window->TreeFrame->trv) : window->FindBox->txtFind;
    // Esc with Shift leaves the window open, and only plain Esc closes it.
    QTest::keyClick(target, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
  }
}

TEST_F(MainWindowTest, QuickInfoNamesTheSpouses) {
  // The database is opened directly because these texts need no window. The Father's caption is
  // plural, and the Grandfather has no spouse or mother caption at all.
  ASSERT_TRUE(OpenTreeDatabase(FirstFile));
  EXPECT_EQ(QuickInfoOf(Ids.Father).MateCaption, "Wives:");
  EXPECT_EQ(QuickInfoOf(Ids.Wife1).MateCaption, "Husband:");
  const TQuickInfo none = QuickInfoOf(Ids.Grandfather);
  EXPECT_TRUE(none.MateCaption.isEmpty());
  EXPECT_TRUE(none.MotherCaption.isEmpty());
  EXPECT_EQ(QuickInfoOf(Ids.Child1).MotherCaption, "Mother:");
}

}  // namespace
