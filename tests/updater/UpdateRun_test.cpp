// RunUpdate in the test process against a server on 127.0.0.1: one table of runs, from bad
// arguments through download and signature failures to a verified file that is started, checking
// the exit code, the printed line, the target, its backup and what was left in its folder.
#include "updater/UpdateRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include "tests/support/TestSupport.h"
#include "tests/updater/TestKeys.h"
#include "tests/updater/UpdaterTestServer.h"

namespace {

const QByteArray kOldSetup = "#!/bin/sh\n# the setup program of the previous release\n";
const QByteArray kStaleBackup = "a backup left by an earlier run";
const QString kTargetName = QStringLiteral("Veroq_Std_Setup.exe");

enum class TAddress { Server, Unreachable, HttpElsewhere, OneArgument, BlankTarget };
enum class TServe {
  Valid,
  Tampered,
  WrongKey,
  MissingSignature,
  MalformedSignature,
  NotFound,
  RedirectToHttp,
  Silent,
  TooLarge,
};
enum class TBefore { OldTarget, NoTarget, StaleBackupOnly };  // the target's folder before the run
enum class TBackup { None, Old, Stale };                      // the backup after the run

struct TCase {
  const char* Name;
  TAddress Address;
  TServe Serve;
  TBefore Before;
  const char* ErrorClass;  // nullptr: the run succeeds (or does nothing) with exit code 0
  bool Started;
  TBackup Backup;
};

const TCase kCases[] = {
    {"OneArgument", TAddress::OneArgument, TServe::Valid, TBefore::OldTarget, nullptr, false,
     TBackup::None},
    {"BlankTarget", TAddress::BlankTarget, TServe::Valid, TBefore::OldTarget, nullptr, false,
     TBackup::None},
    {"PlainHttpToAnotherMachine", TAddress::HttpElsewhere, TServe::Valid, TBefore::OldTarget,
     "EAddressError", false, TBackup::None},
    {"Unreachable", TAddress::Unreachable, TServe::Valid, TBefore::OldTarget, "EDownloadError",
     false, TBackup::Old},
    {"NotFound", TAddress::Server, TServe::NotFound, TBefore::OldTarget, "EDownloadError", false,
     TBackup::Old},
    {"NeverAnswers", TAddress::Server, TServe::Silent, TBefore::OldTarget, "EDownloadError", false,
     TBackup::Old},
    {"TooLarge", TAddress::Server, TServe::TooLarge, TBefore::OldTarget, "EDownloadError", false,
     TBackup::Old},
    {"RedirectToPlainHttp", TAddress::Server, TServe::RedirectToHttp, TBefore::OldTarget,
     "EDownloadError", false, TBackup::Old},
    {"TamperedByte", TAddress::Server, TServe::Tampered, TBefore::OldTarget, "ESignatureError",
     false, TBackup::Old},
    {"WrongKey", TAddress::Server, TServe::WrongKey, TBefore::OldTarget, "ESignatureError", false,
     TBackup::Old},
    {"MissingSignature", TAddress::Server, TServe::MissingSignature, TBefore::OldTarget,
     "ESignatureError", false, TBackup::Old},
    {"MalformedSignature", TAddress::Server, TServe::MalformedSignature, TBefore::OldTarget,
     "ESignatureError", false, TBackup::Old},
    {"StaleBackupNotRestored", TAddress::Server, TServe::NotFound, TBefore::StaleBackupOnly,
     "EDownloadError", false, TBackup::Stale},
    {"Valid", TAddress::Server, TServe::Valid, TBefore::OldTarget, nullptr, true, TBackup::Old},
    {"ValidFirstInstall", TAddress::Server, TServe::Valid, TBefore::NoTarget, nullptr, true,
     TBackup::None},
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

class RunUpdateTable : public testing::TestWithParam<TCase> {
 protected:
  void SetUp() override {
    FTarget = FFolder.filePath(kTargetName);
    FBackup = FTarget + QStringLiteral(".bak");
    Serve(GetParam().Serve);
    if (GetParam().Before == TBefore::OldTarget) WriteBytes(FTarget, kOldSetup);
    if (GetParam().Before == TBefore::StaleBackupOnly) WriteBytes(FBackup, kStaleBackup);
  }

  void Serve(TServe serve) {
    const QByteArray signature = FKey.Sign(kStubProgram);
    QByteArray body = kStubProgram;
    switch (serve) {
      case TServe::Valid:
        break;
      case TServe::Tampered:
        body[body.size() - 2] = 'X';
        break;
      case TServe::WrongKey:
        FServer.Set("/setup.sig", Ok(TTestKey().Sign(body)));
        break;
      case TServe::MissingSignature:
        break;
      case TServe::MalformedSignature:
        FServer.Set("/setup.sig", Ok(signature.toBase64()));
        break;
      case TServe::NotFound:
        FServer.Set("/setup", Response("404 Not Found", "<html>No such page</html>"));
        return;
      case TServe::RedirectToHttp:
        FServer.Set(
            "/setup",
            Response("302 Found", {},
                     "Location: " + FServer.Url(QStringLiteral("/final")).toLatin1() + "\r\n"));
        FServer.Set("/final", Ok(body));
        FServer.Set("/final.sig", Ok(signature));
        FServer.Set("/setup.sig", Ok(signature));
        return;
      case TServe::Silent:
        FServer.Set("/setup", {}, true);
        return;
      case TServe::TooLarge:
        body = QByteArray(10'000, 'x');
        break;
    }
    FServer.Set("/setup", Ok(body));
    if (serve == TServe::Valid || serve == TServe::Tampered)
      FServer.Set("/setup.sig", Ok(signature));
    if (serve == TServe::TooLarge) FServer.Set("/setup.sig", Ok(FKey.Sign(body)));
  }

  static QByteArray Ok(const QByteArray& body) { return Response("200 OK", body); }
  static void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QStringList Arguments() const {
    const QString setupUrl = FServer.Url(QStringLiteral("/setup"));
    switch (GetParam().Address) {
      case TAddress::Server:
        return {setupUrl, FTarget, QStringLiteral("ignored")};
      case TAddress::Unreachable:
        return {UnreachableUrl(), FTarget};
      case TAddress::HttpElsewhere:
        return {QStringLiteral("http://192.0.2.1/setup"), FTarget};
      case TAddress::OneArgument:
        return {setupUrl};
      case TAddress::BlankTarget:
        return {setupUrl, QStringLiteral(" \t ")};
    }
    return {};
  }

  TUpdateSettings Settings() const {
    TUpdateSettings settings;
    settings.PublisherKey = FKey.PublicKeyBase64();
    settings.Download.ConnectTimeoutMs = 1'000;
    settings.Download.TotalTimeoutMs = 10'000;
    settings.Download.SizeCap = 4096;
    return settings;
  }

  bool MarkerExists() const { return QFileInfo::exists(FFolder.filePath(kMarkerName)); }
  bool MarkerWritten() const {
    return TestSupport::ReadFile(FFolder.filePath(kMarkerName)) == "started\n";
  }

  QTemporaryDir FFolder;
  QString FTarget;
  QString FBackup;
  TTestKey FKey;
  TTestServer FServer;
};

TEST_P(RunUpdateTable, Run) {
  const TCase& c = GetParam();
  QString printed;
  QTextStream output(&printed);
  const int exitCode = RunUpdate(Arguments(), Settings(), output);
  const bool startedBeforeReturn = MarkerExists();

  if (c.ErrorClass == nullptr) {
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(printed, QString());
  } else {
    EXPECT_EQ(exitCode, kUpdateFailed);
    EXPECT_TRUE(printed.startsWith(QLatin1String(c.ErrorClass) + QStringLiteral(": ")))
        << printed.toStdString();
    EXPECT_TRUE(printed.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(printed.count(QLatin1Char('\n')), 1) << printed.toStdString();
  }

  if (c.Started) {
    EXPECT_EQ(TestSupport::ReadFile(FTarget), kStubProgram);
    EXPECT_TRUE(QFileInfo(FTarget).isExecutable());
  } else if (c.Before == TBefore::OldTarget) {
    EXPECT_EQ(TestSupport::ReadFile(FTarget), kOldSetup);
  } else {
    EXPECT_FALSE(QFileInfo::exists(FTarget));
  }

  switch (c.Backup) {
    case TBackup::None:
      EXPECT_FALSE(QFileInfo::exists(FBackup));
      break;
    case TBackup::Old:
      EXPECT_EQ(TestSupport::ReadFile(FBackup), kOldSetup);
      break;
    case TBackup::Stale:
      EXPECT_EQ(TestSupport::ReadFile(FBackup), kStaleBackup);
      break;
  }

  // Nothing but the target, its backup and the stub's marker: no private folder is left behind.
  const QStringList allowed{kTargetName, kTargetName + QStringLiteral(".bak"), kMarkerName};
  for (const QString& name :
       QDir(FFolder.path())
           .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    EXPECT_TRUE(allowed.contains(name)) << name.toStdString();

  // The stub waits a second before it writes its marker, so a marker present already would mean
  // the updater waited for it.
  EXPECT_FALSE(startedBeforeReturn);
  if (c.Started) {
    // Written by the stub in its working folder, the target's folder.
    EXPECT_TRUE(WaitUntil([this] { return MarkerWritten(); }, 15'000));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunUpdateTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TCase>& info) { return info.param.Name; });

TEST(ErrorLine, KeepsToOneLine) {
  const TUpdateError error{TUpdateErrorClass::File,
                           QStringLiteral("Cannot create the file /tmp/a\nb\r: denied.")};
  EXPECT_EQ(ErrorLine(error),
            QStringLiteral("EFileError: Cannot create the file /tmp/a b : denied."));
}

}  // namespace
