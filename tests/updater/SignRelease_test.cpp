// scripts/sign-release: its signature and the public key it prints must be exactly what the
// updater's check accepts; a wrong call or a key of another kind writes no signature. Skipped
// where the openssl command is missing.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/support/TestSupport.h"
#include "tests/updater/TestKeys.h"
#include "updater/UpdateSignature.h"

namespace {

const QByteArray kRelease("#!/bin/sh\necho the new release\n");

struct TScriptRun {
  int ExitCode = -1;
  QByteArray Output;
};

TScriptRun RunSignRelease(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("/bin/bash"),
                QStringList{QStringLiteral(VEROQ_SIGN_RELEASE_SCRIPT)} + arguments);
  process.waitForFinished(60'000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput()};
}

class SignRelease : public testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
      GTEST_SKIP() << "the openssl command is missing";
    FKeyFile = Write(QStringLiteral("release-key.pem"), FKey.PrivateKeyPem());
    FRelease = Write(QStringLiteral("Veroq_Std_Setup.exe"), kRelease);
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile file(FFolder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }

  QTemporaryDir FFolder;
  TTestKey FKey;
  QString FKeyFile;
  QString FRelease;
};

TEST_F(SignRelease, WritesTheSignatureTheUpdaterAcceptsAndPrintsItsKey) {
  Write(QStringLiteral("Veroq_Std_Setup.exe.sig"), "an older signature");
  const TScriptRun run = RunSignRelease({FKeyFile, FRelease});
  ASSERT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, FKey.PublicKeyBase64().toLatin1() + '\n');

  const QByteArray signature = TestSupport::ReadFile(FRelease + QStringLiteral(".sig"));
  EXPECT_EQ(signature.size(), kSignatureSize);
  const TSignatureChecker checker(QString::fromLatin1(run.Output.trimmed()), {});
  EXPECT_FALSE(checker.Verify(FRelease, kRelease, signature));
}

TEST_F(SignRelease, RefusesWithoutWritingASignature) {
  const QString notAKey = Write(QStringLiteral("notes.txt"), "not a key\n");
  const QList<QStringList> calls{{FKeyFile},
                                 {FKeyFile, FRelease, FRelease},
                                 {notAKey, FRelease},
                                 {FFolder.filePath(QStringLiteral("missing.pem")), FRelease}};
  for (const QStringList& call : calls) {
    const TScriptRun run = RunSignRelease(call);
    EXPECT_NE(run.ExitCode, 0) << call.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(run.Output, QByteArray());
    EXPECT_FALSE(QFileInfo::exists(FRelease + QStringLiteral(".sig")));
  }
}

}  // namespace
