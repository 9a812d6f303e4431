#include "platform/SafeSave.h"

#include <gtest/gtest.h>

#include <QDir>

#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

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
