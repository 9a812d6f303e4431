#include "platform/SafeSave.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

#include <dlfcn.h>
#include <vector>
#include <unistd.h>

// Every fsync of this test program passes through here: while a recording is on, the path each
// one syncs is noted, with what the file to save held at that moment.
namespace {
struct TSyncRecord {
  QString Path;
  QByteArray SavedFileThen;
};
QString SyncWatchedFile;  // empty: nothing is recorded
std::vector<TSyncRecord> Syncs;
}  // namespace

extern "C" int fsync(int fd) {
  using TFsync = int (*)(int);
  static const auto real = reinterpret_cast<TFsync>(::dlsym(RTLD_NEXT, "fsync"));
  if (!SyncWatchedFile.isEmpty()) {
    QFile watched(SyncWatchedFile);
    QByteArray then;
    if (watched.open(QIODevice::ReadOnly)) then = watched.readAll();
    Syncs.push_back({QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)), then});
  }
  return real(fd);
}

namespace {

using TestSupport::ReadFile;
using TestSupport::TSmallDisk;

TEST(SafeSave, ReplacesTheFileWithExactlyTheBytesWritten) {
  const QString path = TestSupport::WriteFile(QStringLiteral("doc.txt"), QByteArray(5000, 'o'));
  TSafeSave save(path);
  ASSERT_TRUE(save.Open());
  EXPECT_TRUE(save.Write("abc"));
  EXPECT_TRUE(save.Write(QByteArray(20000, 'n')));
  EXPECT_TRUE(save.Commit());
  EXPECT_EQ(ReadFile(path), "abc" + QByteArray(20000, 'n'));
  EXPECT_TRUE(save.ErrorString().isEmpty());
}

// After the new file took the old one's place its folder reaches the disk too: a power loss then
// cannot bring the previous file back.
TEST(SafeSave, TheFolderIsSyncedAfterTheRename) {
  const QString path = TestSupport::WriteFile(QStringLiteral("options.sml"), "old");
  const QString folder = QFileInfo(path).canonicalPath();
  Syncs.clear();
  SyncWatchedFile = path;
  const bool saved = SaveFileSafely(path, "new");
  SyncWatchedFile.clear();
  ASSERT_TRUE(saved);
  ASSERT_FALSE(Syncs.empty());
  EXPECT_EQ(Syncs.back().Path, folder);
  EXPECT_EQ(Syncs.back().SavedFileThen, "new");
  EXPECT_NE(Syncs.front().Path, folder);  // the temporary file's own sync, before the rename
  EXPECT_EQ(Syncs.front().SavedFileThen, "old");
}

TEST(SafeSave, AMissingFolderFailsWithAReason) {
  QString error;
  EXPECT_FALSE(SaveFileSafely(TestSupport::HomeFolder() + QStringLiteral("/none/doc.txt"), "x", &error));
  EXPECT_FALSE(error.isEmpty());
}

// Saves of every size that does not fit: under the write buffer (only the final flush fails) and
// beyond it (a write fails).
TEST(SafeSave, ASaveThatDoesNotFitFailsAndKeepsTheOldFileWhole) {
  TSmallDisk disk(TestSupport::HomeFolder() + QStringLiteral("/disk"));
  if (!disk.Mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
  const QString path = disk.Folder() + QStringLiteral("/doc.txt");
  const QByteArray old(3000, 'o');
  ASSERT_TRUE(SaveFileSafely(path, old));
  disk.FillLeaving(4096);
  for (const qsizetype size : {qsizetype(6000), qsizetype(10000), qsizetype(15000), qsizetype(40000)}) {
    SCOPED_TRACE(size);
    QString error;
    EXPECT_FALSE(SaveFileSafely(path, QByteArray(size, 'n'), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadFile(path), old);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(disk.Folder()).entryList(QDir::Files).size(), 1);
  }
  EXPECT_TRUE(SaveFileSafely(path, QByteArray(1000, 'f')));
  EXPECT_EQ(ReadFile(path), QByteArray(1000, 'f'));
}

}  // namespace
