// The open tree's file deleted, moved away or replaced while the tree is open: the first write
// after it tells the window once (Tdm::OnFileMoved), whether the engine refused the write or took
// it into the file that lost its name; a failed write says why; the tree saved again at its path
// goes on in that file with every change made before and after.
#include "database/dmADO.h"
#include "database/uTreeFile.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uLocal.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace {

class TreeFileMovedTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.isValid());
    Path = Folder.filePath(QStringLiteral("tree/family.vrq"));
    OpenNewTree();
  }
  void TearDown() override {
    dm.OnFileMoved = nullptr;
    CloseTreeDatabase();
  }
  // A new tree at Path, closed and opened again as a user opens a tree; Told counts from 0.
  void OpenNewTree() {
    CloseTreeDatabase();
    QDir(QFileInfo(Path).absolutePath()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Path).absolutePath()));
    ASSERT_TRUE(CreateTreeDatabase(Path));
    ASSERT_TRUE(OpenTreeDatabase(Path));
    TTreeProperty prop;
    prop.tree_name = QStringLiteral("Family");
    ASSERT_TRUE(InitNewTree(prop));
    CloseTreeDatabase();
    ASSERT_TRUE(OpenTreeDatabase(Path));
    Told = 0;
    dm.OnFileMoved = [this] { ++Told; };
  }
  static bool WriteOwner(const QString& Name) {
    return dm.UpdateRecords(QStringLiteral("ftTreeInfo"), {QStringLiteral("owner_name")}, {Name},
                            QStringLiteral("oid = 1")) == 1;
  }

  QTemporaryDir Folder;
  QString Path;
  int Told = 0;
  TestSupport::TMsgBoxRecorder Recorder;
};

// Written or not since the tree was opened (the engine then refuses the next write), each way of
// losing the file is told at the first write after it, once, and a failed write names it.
TEST_F(TreeFileMovedTest, TheFirstWriteAfterTheFileLostItsNameTellsOnce) {
  struct TCase {
    const char* Name;
    bool WrittenBefore;
    std::function<void(const QString&)> Lose;
    TFileState State;
  } cases[] = {
      {"deleted", false, [](const QString& p) { QFile::remove(p); }, TFileState::Missing},
      {"deleted after a write", true, [](const QString& p) { QFile::remove(p); }, TFileState::Missing},
      {"moved away", true, [](const QString& p) { QFile::rename(p, p + QStringLiteral(".moved")); }, TFileState::Missing},
      {"folder removed", true, [](const QString& p) { QDir(QFileInfo(p).absolutePath()).removeRecursively(); },
       TFileState::Missing},
      {"replaced", true,
       [](const QString& p) {
         QFile::remove(p);
         QFile other(p);
         other.open(QIODevice::WriteOnly);
         other.write("another file");
       },
       TFileState::Replaced},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenNewTree();
    if (c.WrittenBefore) {
      ASSERT_TRUE(WriteOwner(QStringLiteral("Before")));
    }
    EXPECT_EQ(dm.FileState(), TFileState::Same);
    EXPECT_TRUE(TreeFileMovedText().isEmpty());
    c.Lose(Path);
    EXPECT_EQ(Told, 0) << "nothing is told before a write";
    const bool written = WriteOwner(QStringLiteral("After"));
    EXPECT_EQ(written, c.WrittenBefore) << "the engine takes the write only into a file it has written to";
    EXPECT_EQ(Told, 1);
    WriteOwner(QStringLiteral("Again"));
    EXPECT_EQ(Told, 1) << "told once";
    EXPECT_EQ(dm.FileState(), c.State);
    const QString why = c.State == TFileState::Missing
                            ? Tr::_("The tree file was deleted or moved while the tree was open.")
                            : Tr::_("Another file took the place of the tree file while the tree was open.");
    EXPECT_EQ(TreeFileMovedText(), why);
    EXPECT_EQ(TreeWriteFailureText(QStringLiteral("Not saved.")), QStringLiteral("Not saved.|") + why);
  }
}

// Saved again at its path (the copy Save As makes), the tree goes on there: what was written
// before and after the delete, and after the save, is in the file; a later delete is told again.
TEST_F(TreeFileMovedTest, SavedAgainAtItsPathTheTreeGoesOnThere) {
  ASSERT_TRUE(WriteOwner(QStringLiteral("Before")));
  QFile::remove(Path);
  ASSERT_TRUE(WriteOwner(QStringLiteral("Unnamed")));
  ASSERT_EQ(Told, 1);
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("VACUUM INTO ?"), {Path}));
  ASSERT_TRUE(ReattachTreeFile());
  EXPECT_TRUE(IsTreeOpen());
  EXPECT_EQ(dm.FileState(), TFileState::Same);
  EXPECT_EQ(GetOwnerName(), QStringLiteral("Unnamed"));
  ASSERT_TRUE(WriteOwner(QStringLiteral("Saved")));
  EXPECT_EQ(Told, 1);
  EXPECT_TRUE(QFile::exists(TreeLockFileName(Path)));
  QFile::remove(Path);
  WriteOwner(QStringLiteral("Lost"));
  EXPECT_EQ(Told, 2) << "the file taken over is watched too";
}

// Saved again, the file holds everything; closed, it opens as any tree.
TEST_F(TreeFileMovedTest, TheFileSavedAgainHoldsEveryChange) {
  QFile::remove(Path);
  WriteOwner(QStringLiteral("Refused"));  // the first write after the delete is refused
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("VACUUM INTO ?"), {Path}));
  ASSERT_TRUE(ReattachTreeFile());
  ASSERT_TRUE(WriteOwner(QStringLiteral("Saved")));
  CloseTreeDatabase();
  EXPECT_FALSE(QFile::exists(TreeLockFileName(Path)));
  ASSERT_TRUE(OpenTreeDatabase(Path));
  EXPECT_EQ(GetOwnerName(), QStringLiteral("Saved"));
  EXPECT_EQ(GetTreeName(), QStringLiteral("Family"));
}

}  // namespace
