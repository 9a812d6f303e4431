// The built programs end to end, against a server on 127.0.0.1 that keeps answering while they run.
// The test build Update_testkey differs from Update only in its compiled-in publisher key, a
// keypair made at build time (TestReleaseKey.h holds its private half), so a release signed here is
// genuine for it; the real Update must refuse that same release.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/TestSupport.h"
#include "tests/updater/TestKeys.h"
#include "tests/updater/TestReleaseKey.h"
#include "tests/updater/UpdaterTestServer.h"

namespace {

const QByteArray kOldSetup = "#!/bin/sh\n# the setup program of the previous release\n";
const QString kTargetName = QStringLiteral("Veroq_Std_Setup.exe");

struct TProgramRun {
  bool Finished = false;
  int ExitCode = -1;
  QByteArray Output;  // standard output
};

// Runs `program` in `folder` while this thread's event loop (and so the server) keeps running.
TProgramRun RunProgram(const QString& program, const QStringList& arguments,
                       const QString& folder) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(program, arguments);
  TProgramRun run;
  run.Finished = WaitUntil([&] { return process.state() == QProcess::NotRunning; }, 60'000);
  if (!run.Finished) {
    process.kill();
    process.waitForFinished();
  }
  run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Output = process.readAllStandardOutput();
  return run;
}

class UpdateProgram : public testing::Test {
 protected:
  void SetUp() override {
    const TTestKey releaseKey(QByteArray::fromBase64(kTestReleasePrivateKey));
    FServer.Set("/setup", Response("200 OK", kStubProgram));
    FServer.Set("/setup.sig", Response("200 OK", releaseKey.Sign(kStubProgram)));
    QFile old(Target());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kOldSetup);
  }
  QString Target() const { return FFolder.filePath(kTargetName); }
  QString SetupUrl() const { return FServer.Url(QStringLiteral("/setup")); }
  bool MarkerExists() const { return QFileInfo::exists(FFolder.filePath(kMarkerName)); }

  QTemporaryDir FFolder;
  TTestServer FServer;
};

TEST_F(UpdateProgram, StartsTheVerifiedFileWithoutWaitingForIt) {
  // The bare file name, as the main program passes it: the file lands in the current folder.
  const TProgramRun run = RunProgram(QStringLiteral(VEROQ_UPDATE_TESTKEY_PROGRAM),
                                     {SetupUrl(), kTargetName}, FFolder.path());
  const bool markerAtExit = MarkerExists();
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, QByteArray());
  EXPECT_FALSE(markerAtExit);
  EXPECT_TRUE(WaitUntil(
      [this] { return TestSupport::ReadFile(FFolder.filePath(kMarkerName)) == "started\n"; },
      15'000));
  EXPECT_EQ(TestSupport::ReadFile(Target()), kStubProgram);
  EXPECT_EQ(TestSupport::ReadFile(Target() + QStringLiteral(".bak")), kOldSetup);
}

TEST_F(UpdateProgram, TheRealProgramRefusesAReleaseNotSignedWithItsKey) {
  const TProgramRun run =
      RunProgram(QStringLiteral(VEROQ_UPDATE_PROGRAM), {SetupUrl(), kTargetName}, FFolder.path());
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Output.startsWith("ESignatureError: ")) << run.Output.toStdString();
  EXPECT_EQ(run.Output.count('\n'), 1);
  EXPECT_TRUE(run.Output.endsWith('\n'));
  EXPECT_EQ(TestSupport::ReadFile(Target()), kOldSetup);
  EXPECT_EQ(TestSupport::ReadFile(Target() + QStringLiteral(".bak")), kOldSetup);
}

TEST_F(UpdateProgram, OneArgumentDoesNothing) {
  const TProgramRun run =
      RunProgram(QStringLiteral(VEROQ_UPDATE_PROGRAM), {SetupUrl()}, FFolder.path());
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, QByteArray());
  EXPECT_EQ(QDir(FFolder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{kTargetName});
}

}  // namespace
