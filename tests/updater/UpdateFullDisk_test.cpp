// RunUpdate with the target on a small tmpfs that fills up: while the backup is made, and while the
// release is downloaded. The line names the system's reason, and the target and its folder are
// left as they were. Mounting the tmpfs needs root; the tests skip without it.
#include <gtest/gtest.h>

#include <QDir>
#include <QTextStream>

#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"
#include "tests/updater/TestKeys.h"
#include "tests/updater/UpdaterTestServer.h"
#include "updater/UpdateRun.h"

namespace {

using TestSupport::ReadFile;

const QString kTargetName = QStringLiteral("Veroq_Std_Setup.exe");
const QByteArray kPath = "/Veroq_Std_Setup.exe";

enum class TFullAt { Backup, Download };

struct TFullDiskCase {
  const char* Name;
  qsizetype TargetSize;  // of the old target; 0: none
  qint64 FreeBytes;      // left free on the 64 KiB disk once the target is there; -1: as it is
  qsizetype ReleaseSize;
  TFullAt FullAt;
};

const TFullDiskCase kFullDiskCases[] = {
    // A copy in one block, larger than QFile's write buffer.
    {"BackupOfALargeTarget", 40 * 1024, -1, 1000, TFullAt::Backup},
    // A copy small enough for QFile's write buffer.
    {"BackupOfASmallTarget", 10 * 1024, 4096, 1000, TFullAt::Backup},
    {"DownloadWithATarget", 4 * 1024, -1, 100 * 1024, TFullAt::Download},
    {"DownloadOfAFirstInstall", 0, -1, 100 * 1024, TFullAt::Download},
};

void PrintTo(const TFullDiskCase& c, std::ostream* os) { *os << c.Name; }

class UpdateOnAFullDisk : public testing::TestWithParam<TFullDiskCase> {
 protected:
  void SetUp() override {
    if (!FDisk.Mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
    const TFullDiskCase& c = GetParam();
    FOld = QByteArray(c.TargetSize, 'o');
    FRelease = QByteArray(c.ReleaseSize, '#');
    if (c.TargetSize > 0) {
      QFile target(Target());
      ASSERT_TRUE(target.open(QIODevice::WriteOnly));
      ASSERT_EQ(target.write(FOld), FOld.size());
    }
    if (c.FreeBytes >= 0) FDisk.FillLeaving(c.FreeBytes);
    FServer.Set(kPath, Response("200 OK", FRelease));
    FServer.Set(kPath + ".manifest",
                Response("200 OK", SignedManifest(FKey, kTargetName, FRelease,
                                                  QStringLiteral("2.0"))));
  }

  QString Target() const { return FDisk.Folder() + QLatin1Char('/') + kTargetName; }

  TestSupport::TSmallDisk FDisk{TestSupport::HomeFolder() + QStringLiteral("/disk")};
  QByteArray FOld;
  QByteArray FRelease;
  TTestKey FKey;
  TTestServer FServer;
};

TEST_P(UpdateOnAFullDisk, SaysTheDiskIsFullAndChangesNothing) {
  const TFullDiskCase& c = GetParam();
  TUpdateSettings settings;
  settings.PublisherKey = FKey.PublicKeyBase64();
  settings.OwnVersion = QStringLiteral("1.0");
  const QString url = FServer.Url(QString::fromLatin1(kPath));
  QString printed;
  QTextStream output(&printed);
  EXPECT_EQ(RunUpdate(QStringList{url, Target()}, settings, output), kUpdateFailed);

  const QString backup = Target() + QStringLiteral(".bak");
  if (c.FullAt == TFullAt::Backup)
    EXPECT_EQ(printed, QStringLiteral("EFileError: Cannot make the backup %1 of %2: No space left "
                                      "on device; this run changed nothing.\n")
                           .arg(backup, Target()));
  else
    EXPECT_EQ(printed, QStringLiteral("EFileError: Cannot write the download of %1: No space left "
                                      "on device.\n")
                           .arg(url));

  QStringList left{QStringLiteral(".filler")};
  if (c.TargetSize > 0) {
    EXPECT_EQ(ReadFile(Target()), FOld);
    left.append(kTargetName);
    if (c.FullAt == TFullAt::Download) {
      EXPECT_EQ(ReadFile(backup), FOld);
      left.append(kTargetName + QStringLiteral(".bak"));
    }
  }
  // No partial backup or download is left, nor the private folder.
  const QStringList entries = QDir(FDisk.Folder())
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                             QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& entry : entries) EXPECT_TRUE(left.contains(entry)) << entry.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateOnAFullDisk, testing::ValuesIn(kFullDiskCases),
                         [](const testing::TestParamInfo<TFullDiskCase>& info) {
                           return info.param.Name;
                         });

}  // namespace
