// scripts/sign-release: the manifest it writes and the public key it prints must be exactly what
// the updater's check accepts; a wrong call, a version not of its form or a key of another kind
// writes no manifest. Skipped where the openssl command is missing.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/support/TestSupport.h"
#include "tests/updater/TestKeys.h"
#include "updater/ReleaseManifest.h"
#include "updater/UpdateSignature.h"

namespace {

const QByteArray kRelease("#!/bin/sh\necho the new release\n");

struct TScriptRun {
  int ExitCode = -1;
  QByteArray Output;
};

// A crash gives -1, so it never passes as exit 0; only standard output is kept, error output is
// dropped.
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
    // Skipping before the writes leaves the folder empty when openssl is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
      GTEST_SKIP() << "the openssl command is missing";
    FKeyFile = Write(QStringLiteral("release-key.pem"), FKey.PrivateKeyPem());
    FRelease = Write(QStringLiteral("Veroq_Std_Setup.exe"), kRelease);
  }
  // EXPECT rather than ASSERT, so a failed open is reported and the path is still returned; the
  // file is closed when QFile leaves scope.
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

TEST_F(SignRelease, WritesTheManifestTheUpdaterAcceptsAndPrintsItsKey) {
  const QString manifestFile = FRelease + QStringLiteral(".manifest");
  // An older manifest already in place must be replaced, as the one read below has to verify.
  Write(QStringLiteral("Veroq_Std_Setup.exe.manifest"), "an older manifest");
  const TScriptRun run = RunSignRelease({FKeyFile, FRelease, QStringLiteral("1.0.11.0")});
  ASSERT_EQ(run.ExitCode, 0);
  // Standard output is exactly the base64 public key and a newline, nothing else.
  EXPECT_EQ(run.Output, FKey.PublicKeyBase64().toLatin1() + '\n');

  // The checker is built from what the script printed, so the printed key is what the updater
  // verifies with.
  const TSignatureChecker checker(QString::fromLatin1(run.Output.trimmed()), {});
  TReleaseManifest manifest;
  const TUpdateFailure failure = ReadSignedManifest(TestSupport::ReadFile(manifestFile), checker,
                                                    QStringLiteral("manifest"), manifest);
  ASSERT_FALSE(failure) << failure->Message.toStdString();
  EXPECT_EQ(manifest.FileName, QStringLiteral("Veroq_Std_Setup.exe"));
  EXPECT_EQ(manifest.Size, kRelease.size());
  EXPECT_EQ(manifest.Sha256, QCryptographicHash::hash(kRelease, QCryptographicHash::Sha256));
  EXPECT_EQ(manifest.Version, QVersionNumber({1, 0, 11, 0}));
}

TEST_F(SignRelease, RefusesWithoutWritingAManifest) {
  const QString notAKey = Write(QStringLiteral("notes.txt"), "not a key\n");
  const QString version = QStringLiteral("1.0.11");
  // No version, an extra argument, a version with a suffix, an empty version, a file that is not a
  // key, and a key file that does not exist.
  const QList<QStringList> calls{
      {FKeyFile, FRelease},
      {FKeyFile, FRelease, version, version},
      {FKeyFile, FRelease, QStringLiteral("1.0.11-beta")},
      {FKeyFile, FRelease, QString()},
      {notAKey, FRelease, version},
      {FFolder.filePath(QStringLiteral("missing.pem")), FRelease, version}};
  for (const QStringList& call : calls) {
    const TScriptRun run = RunSignRelease(call);
    EXPECT_NE(run.ExitCode, 0) << call.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(run.Output, QByteArray());
    // Checked after every call, so a manifest left by any one of them fails here.
    EXPECT_FALSE(QFileInfo::exists(FRelease + QStringLiteral(".manifest")));
  }
}

TEST_F(SignRelease, RefusesAFileNameThatIsNotUtf8) {
  // The shell makes, signs and removes the file: neither a QString argument nor QTemporaryDir's
  // clean-up can name the byte 0xFF. It prints whether the script signed and how many manifests
  // were written.
  const QString script = QStringLiteral(R"(name=$(printf '\377.exe')
cp -- "$1" "$name" || exit 90
/bin/bash "$2" "$3" "$name" 1.0.11 >/dev/null 2>&1 && status=signed || status=refused
manifests=$(find . -name '*.manifest*' | wc -l)
rm -f -- "$name" "$name".manifest*
echo "$status $manifests")");
  QProcess process;
  process.setWorkingDirectory(FFolder.path());
  // After the script text, "sign" becomes $0, then the release is $1, the signing script $2 and
  // the key file $3.
  process.start(QStringLiteral("/bin/bash"),
                {QStringLiteral("-c"), script, QStringLiteral("sign"), FRelease,
                 QStringLiteral(VEROQ_SIGN_RELEASE_SCRIPT), FKeyFile});
  ASSERT_TRUE(process.waitForFinished(60'000));
  EXPECT_EQ(process.exitCode(), 0);
  // "refused" means the script exited non-zero; 0 means no manifest was written before the shell
  // removed its files.
  EXPECT_EQ(process.readAllStandardOutput(), "refused 0\n");
}

}  // namespace
