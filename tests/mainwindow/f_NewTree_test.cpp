// Tests of the new-tree dialog: the path composition table, the "-N" suffixes against real files,
// the follow rules driven by typed keys, the OK state and the warnings for invalid paths.

#include "mainwindow/f_NewTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "controls/WubControls.h"
#include "foundation/AppPaths.h"
#include "foundation/uLocal.h"
#include "foundation/u_App.h"
#include "foundation/u_Options.h"
#include "tests/support/TestSupport.h"

namespace {

// Creates an empty file at path, making its folders first. The file is closed when QFile goes out
// of scope. Used to occupy a name so that the dialog has to pick a suffix.
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Moves the cursor to the end, then types the text as key clicks, so the text is appended as a
// user would type it. QPlainTextEdit and QLineEdit each have their own way of moving to the end,
// hence the two casts.
void TypeInto(QWidget* box, const QString& text) {
  if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) memo->moveCursor(QTextCursor::End);
  if (auto* line = qobject_cast<QLineEdit*>(box)) line->end(false);
  QTest::keyClicks(box, text);
}

// Resets the global Options and AppInfo so that each test starts from the defaults. FDir is a new
// temporary folder, removed with the fixture, that serves as the tree location.
class NewTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    Options = TOptions();
    AppInfo = TApp();
    ASSERT_TRUE(FDir.isValid());
  }
  void TearDown() override { Options = TOptions(); }
  QString Dir() const { return FDir.path(); }

  QTemporaryDir FDir;
};

// Only one trailing slash or backslash is removed, so "a//" keeps one; an empty string stays
// empty.
TEST(NewTreePath, RemoveEndSlash) {
  EXPECT_EQ(Remove_End_Slash("a/"), "a");
  EXPECT_EQ(Remove_End_Slash("a\\"), "a");
  EXPECT_EQ(Remove_End_Slash("a//"), "a/");
  EXPECT_EQ(Remove_End_Slash("a"), "a");
  EXPECT_EQ(Remove_End_Slash(""), "");
}

TEST(NewTreePath, ComposesLocationFolderAndFile) {
  struct Case {
    const char* location;
    const char* folder;
    const char* file;
    const char* path;
  };
  // Each row lists location, folder and file name, and the path they compose to. Location and
  // folder are trimmed, and a blank folder adds no sub-folder level. Slashes and characters not
  // allowed in file names are dropped, a missing or doubled .vrq is normalised to a single one,
  // another extension is kept, an empty name becomes New_Tree, and a reserved name such as con
  // gets an X.
  const Case cases[] = {
      {"/trees", "Smith", "Smith.vrq", "/trees/Smith/Smith.vrq"},
      {"/trees/", "Smith", "Smith.vrq", "/trees/Smith/Smith.vrq"},
      {"  /trees  ", "  ", "Smith.vrq", "/trees/Smith.vrq"},
      {"/trees", "a/b\\c", "x/y\\z.vrq", "/trees/abc/xyz.vrq"},  // slashes never make sub-folders
      {"/trees", "", "Smith", "/trees/Smith.vrq"},                 // no extension: .vrq
      {"/trees", "", "", "/trees/New_Tree.vrq"},
      {"/trees", "", ".vrq", "/trees/New_Tree.vrq"},
      {"/trees", "", "Tree.vrq.vrq", "/trees/Tree.vrq"},          // every copy of the extension goes
      {"/trees", "", "Old.dat", "/trees/Old.dat"},
      {"/trees", "Sm:ith?", "a*b.vrq", "/trees/Smith/ab.vrq"},     // characters no file name may hold
      {"/trees", "con", "con.vrq", "/trees/conX/conX.vrq"},
  };
  // The streamed parts name the failing case in the test output.
  for (const Case& c : cases)
    EXPECT_EQ(ComposeTreePath(TreePathParts(c.location, c.folder, c.file)), c.path)
        << c.location << " | " << c.folder << " | " << c.file;
}

TEST(NewTreePath, BlankLocationIsTheCurrentFolder) {
  // A blank location is resolved against the process's current directory.
  EXPECT_EQ(ComposeTreePath(TreePathParts("", "", "a.vrq")), QDir::currentPath() + "/a.vrq");
}

TEST(NewTreePath, OverlongNameIsInvalid) {
  // A 300-character folder or file name makes the whole path invalid, which is signalled by an
  // empty string.
  EXPECT_EQ(ComposeTreePath(TreePathParts("/trees", QString(300, 'a'), "a.vrq")), "");
  EXPECT_EQ(ComposeTreePath(TreePathParts("/trees", "", QString(300, 'a'))), "");
}

// Only the file name counts up against files on disk; the folder stays "Tree Project". When the
// file is free the plain name is kept; after Touch it becomes -1; once -1 exists too, it becomes
// -2.
TEST_F(NewTreeTest, UniquePathCountsUpOnlyInTheFileName) {
  const TTreePathParts parts = TreePathParts(Dir(), "Tree Project", "Tree Project.vrq");
  EXPECT_EQ(MakeUniqueTreePath(parts), Dir() + "/Tree Project/Tree Project.vrq");
  Touch(Dir() + "/Tree Project/Tree Project.vrq");
  EXPECT_EQ(MakeUniqueTreePath(parts), Dir() + "/Tree Project/Tree Project-1.vrq");
  Touch(Dir() + "/Tree Project/Tree Project-1.vrq");
  EXPECT_EQ(MakeUniqueTreePath(parts), Dir() + "/Tree Project/Tree Project-2.vrq");
}

TEST_F(NewTreeTest, StartsInTheLastLocationOrTheDataFolder) {
  TestSupport::TMsgBoxRecorder boxes;
  // A remembered location that no longer exists falls back to the data folder, silently, as the
  // empty message list shows.
  Options.LastCreatedLocation = Dir() + "/gone";
  Tfrm_NewTree dialog;
  dialog.Prepare();
  EXPECT_EQ(dialog.txt_Location->text(), AppPaths::DataFolder());
  Options.LastCreatedLocation = Dir();
  dialog.Prepare();
  EXPECT_EQ(dialog.txt_Location->text(), Dir());
  // The default tree name also fills the folder and the file name, and the path label shows the
  // composed path wrapped by IsolateLeftToRight.
  EXPECT_EQ(dialog.txtTreeName->Text(), "Tree Project");
  EXPECT_EQ(dialog.txt_Folder->text(), "Tree Project");
  EXPECT_EQ(dialog.txt_FileName->text(), "Tree Project.vrq");
  EXPECT_EQ(dialog.txt_Path->text(), IsolateLeftToRight(Dir() + "/Tree Project/Tree Project.vrq"));
  EXPECT_TRUE(boxes.Texts.isEmpty());
}

// With Smith/Smith.vrq already on disk, the path shown gets the -1 suffix straight away.
TEST_F(NewTreeTest, ExistingTreeFileGetsASuffix) {
  Touch(Dir() + "/Smith/Smith.vrq");
  Options.LastCreatedLocation = Dir();
  Tfrm_NewTree dialog;
  dialog.Prepare();
  dialog.txtTreeName->SetText(QString());
  TypeInto(dialog.txtTreeName, "Smith");  // nothing follows the emptied name: set both boxes
  dialog.txt_Folder->setText("Smith");
  dialog.txt_FileName->setText("Smith.vrq");
  EXPECT_EQ(dialog.txt_Path->text(), IsolateLeftToRight(Dir() + "/Smith/Smith-1.vrq"));
}

// A box follows the tree name while its text still matches the name, and the file name follows the
// folder while it still matches the folder. Once a box differs, typing elsewhere no longer changes
// it.
TEST_F(NewTreeTest, FollowRulesByTypedKeys) {
  Options.LastCreatedLocation = Dir();
  Tfrm_NewTree dialog;
  dialog.Prepare();
  TypeInto(dialog.txtTreeName, "s");  // both still show the name: both follow
  EXPECT_EQ(dialog.txt_Folder->text(), "Tree Projects");
  EXPECT_EQ(dialog.txt_FileName->text(), "Tree Projects.vrq");

  TypeInto(dialog.txt_Folder, "X");  // the file name still follows, now the folder
  EXPECT_EQ(dialog.txt_Folder->text(), "Tree ProjectsX");
  EXPECT_EQ(dialog.txt_FileName->text(), "Tree ProjectsX.vrq");

  TypeInto(dialog.txtTreeName, "Y");  // neither box shows the name any more
  EXPECT_EQ(dialog.txtTreeName->Text(), "Tree ProjectsY");
  EXPECT_EQ(dialog.txt_Folder->text(), "Tree ProjectsX");
  EXPECT_EQ(dialog.txt_FileName->text(), "Tree ProjectsX.vrq");
  EXPECT_EQ(dialog.txt_Path->text(), IsolateLeftToRight(Dir() + "/Tree ProjectsX/Tree ProjectsX.vrq"));
}

// Setting the file name to something else cuts it loose, so typing in the folder leaves it as it
// is. After the folder is typed away from the name, typing Q in the name changes neither box.
TEST_F(NewTreeTest, FolderEditedAwayStopsFollowingButFileGoesOn) {
  Options.LastCreatedLocation = Dir();
  Tfrm_NewTree dialog;
  dialog.Prepare();
  dialog.txt_FileName->setText("Other.vrq");
  TypeInto(dialog.txt_Folder, "Z");
  TypeInto(dialog.txtTreeName, "Q");
  EXPECT_EQ(dialog.txt_Folder->text(), "Tree ProjectZ");
  EXPECT_EQ(dialog.txt_FileName->text(), "Other.vrq");
}

// OK is enabled only when both the owner and the tree name are non-blank; a name made of spaces
// counts as empty.
TEST_F(NewTreeTest, OkNeedsTreeNameAndOwner) {
  Options.LastCreatedLocation = Dir();
  Tfrm_NewTree dialog;
  dialog.Prepare();
  EXPECT_FALSE(dialog.btOk->isEnabled());  // the default owner is empty
  // The empty boxes say why OK waits.
  for (const TWubEdit* box : {dialog.txtOwnerName, dialog.txtTreeName})
    EXPECT_EQ(box->TextHint(), QStringLiteral("Required to create the tree")) << box->objectName().toStdString();
  TypeInto(dialog.txtOwnerName, "Ali");
  EXPECT_TRUE(dialog.btOk->isEnabled());
  dialog.txtTreeName->SetText("  ");
  EXPECT_FALSE(dialog.btOk->isEnabled());
}

// The warning comes on entering the invalid state, not on every change within it: 300 and then 301
// characters give a single message, and the path label stays empty. A valid name in between
// re-arms the warning, so the next invalid name warns again, for two messages in all.
TEST_F(NewTreeTest, InvalidPathWarnsOncePerInvalidState) {
  TestSupport::TMsgBoxRecorder boxes;
  Options.LastCreatedLocation = Dir();
  Tfrm_NewTree dialog;
  dialog.Prepare();
  dialog.txt_FileName->setText(QString(300, 'a'));
  dialog.txt_FileName->setText(QString(301, 'a'));
  EXPECT_EQ(boxes.Texts, QStringList{"Invalid path name."});
  EXPECT_TRUE(dialog.txt_Path->text().isEmpty());
  dialog.txt_FileName->setText("ok.vrq");
  dialog.txt_FileName->setText(QString(300, 'b'));
  EXPECT_EQ(boxes.Texts.size(), 2);
}

// Confirm composes and checks the path again. A location deleted after Prepare is refused with the
// invalid-path message, and the dialog is not accepted.
TEST_F(NewTreeTest, OkChecksTheLocationAndPathAgain) {
  TestSupport::TMsgBoxRecorder boxes;
  const QString location = Dir() + "/place";
  QDir().mkpath(location);
  Options.LastCreatedLocation = location;
  Tfrm_NewTree dialog;
  dialog.Prepare();
  dialog.txtOwnerName->SetText("Ali");
  QDir(location).removeRecursively();
  dialog.Confirm();
  EXPECT_FALSE(dialog.Accepted());
  EXPECT_EQ(boxes.Texts, QStringList{"Invalid path name."});

  QDir().mkpath(location);
  Touch(location + "/Tree Project/Tree Project.vrq");  // appeared after the path was composed
  // A file that appeared after the path was shown is detected here, so the accepted file name gets
  // -1. Acceptance also stores the location as the last created one.
  dialog.Confirm();
  ASSERT_TRUE(dialog.Accepted());
  EXPECT_EQ(dialog.Prop().tree_name, "Tree Project");
  EXPECT_EQ(dialog.Prop().owner_name, "Ali");
  EXPECT_EQ(dialog.Prop().path, location);
  EXPECT_EQ(dialog.Prop().folder, "Tree Project");
  EXPECT_EQ(dialog.Prop().file_name, "Tree Project-1.vrq");
  EXPECT_EQ(Options.LastCreatedLocation, location);
}

// The boxes of the folder and the file name show an Arabic tree's name first, then ".vrq".
TEST_F(NewTreeTest, FileNameBoxShowsTheArabicNameFirst) {
  // The Arabic language stays in force for the scope of arabic, while the layout direction is set
  // here by hand and restored at the end.
  const TestSupport::TBuiltinLanguage arabic("arabic.local");
  QApplication::setLayoutDirection(Qt::RightToLeft);
  Options.LastCreatedLocation = Dir();
  Tfrm_NewTree dialog;
  dialog.Prepare();
  dialog.txt_FileName->setText(u"آل الهاشمي.vrq"_qs);
  EXPECT_TRUE(TestSupport::BoxShowsLeftToRight(*dialog.txt_FileName, u"آل الهاشمي"_qs, "vrq"));
  dialog.txt_Folder->setText(u"شجرة Tree"_qs);
  EXPECT_TRUE(TestSupport::BoxShowsLeftToRight(*dialog.txt_Folder, u"شجرة"_qs, "Tree"));
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(NewTreeTest, PathWithAnArabicFolderReadsInOrderInTheArabicDialog) {
  const TestSupport::TBuiltinLanguage arabic("arabic.local");
  Options.LastCreatedLocation = Dir();
  Tfrm_NewTree dialog;
  dialog.Prepare();
  dialog.txtTreeName->SetText(u"آل الهاشمي"_qs);
  dialog.txt_Folder->setText(u"آل الهاشمي"_qs);
  dialog.txt_FileName->setText(u"شجرة.vrq"_qs);
  // The path a user expects to read: the location, the Arabic folder and then the Arabic file with
  // .vrq.
  const QString path = Dir() + u"/آل الهاشمي/شجرة.vrq"_qs;
  const QString shown = dialog.txt_Path->text();
  EXPECT_EQ(shown, IsolateLeftToRight(path));
  // As the label lays it out: the location, then the folder, the file name and ".vrq".
  EXPECT_TRUE(TestSupport::PartsShownLeftToRight(shown, {QFileInfo(Dir()).fileName(), u"الهاشمي"_qs, u"شجرة"_qs, ".vrq"},
                                                 dialog.txt_Path->layoutDirection()));
}

}  // namespace
