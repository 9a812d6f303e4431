// RunUpdate in the test process against servers on 127.0.0.1 (plain http and https): one table of
// runs, from bad arguments through download, redirect, manifest and version failures to a verified
// file that is started, checking the exit code, the printed line, the target, its backup and what
// was left in its folder.
#include "updater/UpdateRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include "platform/AddressText.h"
#include "tests/support/AddressForms.h"
#include "tests/support/TestSupport.h"
#include "tests/updater/TestKeys.h"
#include "tests/updater/UpdaterTestServer.h"

namespace {

const QByteArray kOldSetup = "#!/bin/sh\n# the setup program of the previous release\n";
const QByteArray kStaleBackup = "a backup left by an earlier run";
const QString kTargetName = QStringLiteral("Veroq_Std_Setup.exe");
const QString kOwnVersion = QStringLiteral("1.0.10.0");
const QString kNewVersion = QStringLiteral("1.0.11");
const QString kPath = QStringLiteral("/Veroq_Std_Setup.exe");
const QByteArray kPathBytes = kPath.toLatin1();
const QByteArray kManifestPath = kPathBytes + ".manifest";
const QByteArray kNotUtf8Path = "/%FF.exe";

// Whether `c` would break the printed line or turn the order of what follows.
bool BreaksTheLine(QChar c) {
  const char16_t code = c.unicode();
  return c.category() == QChar::Other_Control || code == 0x2028 || code == 0x2029 ||
         (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
         code == 0x200E || code == 0x200F || code == 0x061C;
}

enum class TAddress {
  Http,   // the release on the plain http server
  Https,  // the release on the https server
  Unreachable,
  HttpElsewhere,        // plain http to another machine
  DamagedWithPassword,  // an address that does not parse, with a user name and password, a line
                        // separator and a bidirectional isolate
  NoSlashesWithPassword,  // "https:/user:password@host/...": a password outside the user info
  BracketedWithPassword,  // "<https://user:password@host/...>"
  PasswordWithHash,       // "https://user:pass#1@host/...": the "#" not percent-encoded
  NoColonWithPassword,    // "https//user:password@host/...": the scheme without its ":"
  EncodedAtWithPassword,  // "https://user:password%40host/...": the "@" percent-encoded
  AmidInvisibles,         // the release's address between blanks and format characters
  NotUtf8Name,            // the release's file name in the address is a byte that is not UTF-8
  OneArgument,
  BlankTarget,
  TargetOfInvisibles,  // a target of blanks and format characters only
};
enum class TServe {
  Valid,
  Tampered,  // the file altered after it was signed
  WrongKey,  // the manifest signed with another key
  MissingManifest,
  UnsignedManifest,  // the manifest lines without their signature line
  OtherFile,         // a genuine manifest of the same bytes, for another file name
  SameVersion,
  OlderVersion,
  Shorter,  // less than the manifest's size arrives
  Longer,   // more than the manifest's size arrives
  NotFound,
  ControlsInReason,  // an error status whose reason phrase holds C1 control characters
  Silent,
  TooLarge,        // a genuine manifest of a file over the size cap
  RedirectToHttp,  // from https to plain http
  FiveRedirects,   // a chain of five https redirects
  SixRedirects,
  RedirectLoop,
  RedirectWithoutSlashes,   // to "https:/user:password@host/...", which has no host
  RedirectWithSeparators,   // to plain http with a line separator, a right-to-left override and
                            // the three direction marks
  ReplacementCharacterName,  // the release at NotUtf8Name's address, signed for the name "\uFFFD"
  SlowRun,  // manifest and file each within the silence limit, together past the run's deadline
  HugeReason,    // an error status with a reason phrase of 20,000 bytes
  HugeLocation,  // a redirect to plain http with a Location of 60,000 bytes
};
// The target's folder before the run. OldTargetLongName: the old target under a name of 252 bytes,
// too long for its backup's.
enum class TBefore { OldTarget, OldTargetLongName, NoTarget, StaleBackupOnly };
enum class TBackup { None, Old, Stale };  // the backup after the run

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
    {"TargetOfInvisibleCharactersIsBlank", TAddress::TargetOfInvisibles, TServe::Valid,
     TBefore::OldTarget, nullptr, false, TBackup::None},
    {"PlainHttpToAnotherMachine", TAddress::HttpElsewhere, TServe::Valid, TBefore::OldTarget,
     "EAddressError", false, TBackup::None},
    {"DamagedAddressPrintedWithoutPassword", TAddress::DamagedWithPassword, TServe::Valid,
     TBefore::OldTarget, "EAddressError", false, TBackup::None},
    {"AddressWithoutSlashesPrintedWithoutPassword", TAddress::NoSlashesWithPassword,
     TServe::Valid, TBefore::OldTarget, "EAddressError", false, TBackup::None},
    {"BracketedAddressPrintedWithoutPassword", TAddress::BracketedWithPassword, TServe::Valid,
     TBefore::OldTarget, "EAddressError", false, TBackup::None},
    {"PasswordWithHashNotPrinted", TAddress::PasswordWithHash, TServe::Valid, TBefore::OldTarget,
     "EAddressError", false, TBackup::None},
    {"AddressWithoutColonPrintedWithoutPassword", TAddress::NoColonWithPassword, TServe::Valid,
     TBefore::OldTarget, "EAddressError", false, TBackup::None},
    {"EncodedAtPrintedWithoutPassword", TAddress::EncodedAtWithPassword, TServe::Valid,
     TBefore::OldTarget, "EAddressError", false, TBackup::None},
    {"Unreachable", TAddress::Unreachable, TServe::Valid, TBefore::OldTarget, "EDownloadError",
     false, TBackup::Old},
    {"NotFound", TAddress::Http, TServe::NotFound, TBefore::OldTarget, "EDownloadError", false,
     TBackup::Old},
    {"ControlCharactersInReason", TAddress::Http, TServe::ControlsInReason, TBefore::OldTarget,
     "EDownloadError", false, TBackup::Old},
    {"HugeReasonPrintedShortened", TAddress::Http, TServe::HugeReason, TBefore::OldTarget,
     "EDownloadError", false, TBackup::Old},
    {"NeverAnswers", TAddress::Http, TServe::Silent, TBefore::OldTarget, "EDownloadError", false,
     TBackup::Old},
    {"TooLarge", TAddress::Http, TServe::TooLarge, TBefore::OldTarget, "EDownloadError", false,
     TBackup::Old},
    {"Longer", TAddress::Http, TServe::Longer, TBefore::OldTarget, "EDownloadError", false,
     TBackup::Old},
    {"Shorter", TAddress::Http, TServe::Shorter, TBefore::OldTarget, "ESignatureError", false,
     TBackup::Old},
    {"TamperedByte", TAddress::Http, TServe::Tampered, TBefore::OldTarget, "ESignatureError", false,
     TBackup::Old},
    {"WrongKey", TAddress::Http, TServe::WrongKey, TBefore::OldTarget, "ESignatureError", false,
     TBackup::Old},
    {"MissingManifest", TAddress::Http, TServe::MissingManifest, TBefore::OldTarget,
     "EDownloadError", false, TBackup::Old},
    {"UnsignedManifest", TAddress::Http, TServe::UnsignedManifest, TBefore::OldTarget,
     "ESignatureError", false, TBackup::Old},
    {"SignedForAnotherFile", TAddress::Http, TServe::OtherFile, TBefore::OldTarget,
     "ESignatureError", false, TBackup::Old},
    {"SameVersion", TAddress::Http, TServe::SameVersion, TBefore::OldTarget, "EVersionError", false,
     TBackup::Old},
    {"OlderVersion", TAddress::Http, TServe::OlderVersion, TBefore::OldTarget, "EVersionError",
     false, TBackup::Old},
    {"RedirectToPlainHttp", TAddress::Https, TServe::RedirectToHttp, TBefore::OldTarget,
     "EDownloadError", false, TBackup::Old},
    {"SixRedirects", TAddress::Https, TServe::SixRedirects, TBefore::OldTarget, "EDownloadError",
     false, TBackup::Old},
    {"RedirectLoop", TAddress::Https, TServe::RedirectLoop, TBefore::OldTarget, "EDownloadError",
     false, TBackup::Old},
    {"RedirectWithoutSlashesPrintedWithoutPassword", TAddress::Https,
     TServe::RedirectWithoutSlashes, TBefore::OldTarget, "EDownloadError", false, TBackup::Old},
    {"HugeRedirectAddressPrintedShortened", TAddress::Https, TServe::HugeLocation,
     TBefore::OldTarget, "EDownloadError", false, TBackup::Old},
    {"RedirectWithSeparatorsPrintedOnOneLine", TAddress::Https, TServe::RedirectWithSeparators,
     TBefore::OldTarget, "EDownloadError", false, TBackup::Old},
    {"NameComparedByItsBytes", TAddress::NotUtf8Name, TServe::ReplacementCharacterName,
     TBefore::OldTarget, "ESignatureError", false, TBackup::Old},
    {"BackupCannotBeMade", TAddress::Http, TServe::Valid, TBefore::OldTargetLongName, "EFileError",
     false, TBackup::None},
    {"OneDeadlineForTheWholeRun", TAddress::Http, TServe::SlowRun, TBefore::OldTarget,
     "EDownloadError", false, TBackup::Old},
    {"StaleBackupNotRestored", TAddress::Http, TServe::NotFound, TBefore::StaleBackupOnly,
     "EDownloadError", false, TBackup::Stale},
    {"Valid", TAddress::Http, TServe::Valid, TBefore::OldTarget, nullptr, true, TBackup::Old},
    {"ValidOverHttps", TAddress::Https, TServe::Valid, TBefore::OldTarget, nullptr, true,
     TBackup::Old},
    {"FiveHttpsRedirects", TAddress::Https, TServe::FiveRedirects, TBefore::OldTarget, nullptr,
     true, TBackup::Old},
    {"ValidAmidInvisibleCharacters", TAddress::AmidInvisibles, TServe::Valid, TBefore::OldTarget,
     nullptr, true, TBackup::Old},
    {"ValidFirstInstall", TAddress::Http, TServe::Valid, TBefore::NoTarget, nullptr, true,
     TBackup::None},
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

class RunUpdateTable : public testing::TestWithParam<TCase> {
 protected:
  void SetUp() override {
    const bool longName = GetParam().Before == TBefore::OldTargetLongName;
    FTarget = FFolder.filePath(longName ? QString(248, QLatin1Char('v')) + QStringLiteral(".exe")
                                        : kTargetName);
    FBackup = FTarget + QStringLiteral(".bak");
    Serve(GetParam().Address == TAddress::Https ? FHttps : FHttp, GetParam().Serve);
    if (GetParam().Before == TBefore::OldTarget || longName) WriteBytes(FTarget, kOldSetup);
    if (GetParam().Before == TBefore::StaleBackupOnly) WriteBytes(FBackup, kStaleBackup);
  }

  QByteArray Manifest(const QByteArray& release, const QString& version = kNewVersion) const {
    return SignedManifest(FKey, kTargetName, release, version);
  }

  // Serves the release's file and manifest as the case says. Redirects are served for both, each
  // chain ending at its own copy of the answer.
  void Serve(TTestServer& server, TServe serve) {
    QByteArray body = kStubProgram;
    QByteArray manifest = Manifest(body);
    switch (serve) {
      case TServe::Valid:
        break;
      case TServe::Tampered:
        body[body.size() - 2] = 'X';
        break;
      case TServe::WrongKey:
        manifest = SignedManifest(TTestKey(), kTargetName, body, kNewVersion);
        break;
      case TServe::MissingManifest:
        manifest.clear();
        break;
      case TServe::UnsignedManifest:
        manifest = ManifestLines(kTargetName, body, kNewVersion);
        break;
      case TServe::OtherFile:
        manifest = SignedManifest(FKey, QStringLiteral("Veroq_Pro_Setup.exe"), body, kNewVersion);
        break;
      case TServe::SameVersion:
        manifest = Manifest(body, kOwnVersion);
        break;
      case TServe::OlderVersion:
        manifest = Manifest(body, QStringLiteral("1.0.9.5"));
        break;
      case TServe::Shorter:
        body.chop(5);
        break;
      case TServe::Longer:
        body += "rm -rf ~\n";
        break;
      case TServe::NotFound:
        server.Set(kPathBytes, Response("404 Not Found", "<html>No such page</html>"));
        server.Set(kManifestPath, Response("200 OK", manifest));
        return;
      case TServe::ControlsInReason:
        server.Set(kManifestPath, Response("404 Not\x85 Found \x9b"
                                           "31m",
                                           "gone"));
        return;
      case TServe::HugeReason:
        server.Set(kManifestPath, Response("404 " + QByteArray(20'000, 'x'), "gone"));
        return;
      case TServe::HugeLocation:
        server.Set(kManifestPath,
                   RedirectTo(FHttp.Url(QStringLiteral("/") + QString(60'000, QLatin1Char('x')))));
        return;
      case TServe::Silent:
        server.Set(kManifestPath, {}, true);
        return;
      case TServe::TooLarge:
        body = QByteArray(10'000, 'x');
        manifest = Manifest(body);
        break;
      case TServe::RedirectToHttp:
        ServeChain(server, kManifestPath, 1, FHttp.Url(QStringLiteral("/final.manifest")));
        FHttp.Set("/final.manifest", Response("200 OK", manifest));
        return;
      case TServe::FiveRedirects:
      case TServe::SixRedirects: {
        const int hops = serve == TServe::FiveRedirects ? 5 : 6;
        ServeChain(server, kManifestPath, hops, server.Url(QStringLiteral("/final.manifest")));
        ServeChain(server, kPathBytes, hops, server.Url(QStringLiteral("/final")));
        server.Set("/final.manifest", Response("200 OK", manifest));
        server.Set("/final", Response("200 OK", body));
        return;
      }
      case TServe::RedirectLoop:
        server.Set(kManifestPath, RedirectTo(server.Url(QStringLiteral("/elsewhere"))));
        server.Set("/elsewhere", RedirectTo(server.Url(kPath + QStringLiteral(".manifest"))));
        return;
      case TServe::RedirectWithoutSlashes:
        server.Set(kManifestPath, RedirectTo(QStringLiteral("https:/user:secret@127.0.0.1/x")));
        return;
      case TServe::RedirectWithSeparators:
        server.Set(kManifestPath, RedirectTo(FHttp.Url(QStringLiteral("/a%E2%80%A8b%E2%80%AEc%E2%80%8Ed%E2%80%8Fe%D8%9Cf"))));
        return;
      case TServe::ReplacementCharacterName:
        server.Set(kNotUtf8Path, Response("200 OK", body));
        server.Set(kNotUtf8Path + ".manifest",
                   Response("200 OK", SignedManifest(FKey, QStringLiteral("\uFFFD.exe"), body,
                                                     kNewVersion)));
        return;
      case TServe::SlowRun:
        // Each answer takes about 1.2 s, a piece every 0.3 s: within the silence limit of 1 s
        // and the run's 2 s each, but not together.
        server.SetTrickled(kManifestPath, Response("200 OK", manifest), 5, 300);
        server.SetTrickled(kPathBytes, Response("200 OK", body), 5, 300);
        return;
    }
    server.Set(kPathBytes, Response("200 OK", body));
    if (!manifest.isEmpty()) server.Set(kManifestPath, Response("200 OK", manifest));
  }

  // `hops` redirects: from `path` through /hop1`path` ... to `final`.
  static void ServeChain(TTestServer& server, const QByteArray& path, int hops,
                         const QString& final) {
    QByteArray from = path;
    for (int hop = 1; hop <= hops; ++hop) {
      const QByteArray next = "/hop" + QByteArray::number(hop) + path;
      server.Set(from, RedirectTo(hop == hops ? final : server.Url(QString::fromLatin1(next))));
      from = next;
    }
  }

  static void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QStringList Arguments() const {
    switch (GetParam().Address) {
      case TAddress::Http:
        return {FHttp.Url(kPath), FTarget, QStringLiteral("ignored")};
      case TAddress::Https:
        return {FHttps.Url(kPath), FTarget};
      case TAddress::Unreachable:
        return {UnreachableUrl(), FTarget};
      case TAddress::HttpElsewhere:
        return {QStringLiteral("http://user:secret@192.0.2.1/setup?next=ssh://bob:secret@h/#secret"),
                FTarget};
      case TAddress::DamagedWithPassword:
        return {QStringLiteral("https://user:secret@exa mple.com/setup\u2028\u2067"), FTarget};
      case TAddress::NoSlashesWithPassword:
        return {QStringLiteral("https:/user:secret@127.0.0.1/setup"), FTarget};
      case TAddress::BracketedWithPassword:
        return {QStringLiteral("<https://user:secret@127.0.0.1/setup>"), FTarget};
      case TAddress::PasswordWithHash:
        return {QStringLiteral("https://user:secret#1@127.0.0.1/setup"), FTarget};
      case TAddress::NoColonWithPassword:
        return {QStringLiteral("https//user:secret@127.0.0.1/setup"), FTarget};
      case TAddress::EncodedAtWithPassword:
        return {QStringLiteral("https://user:secret%40127.0.0.1/setup"), FTarget};
      case TAddress::AmidInvisibles:
        return {QStringLiteral("\u200B\u00A0") + FHttp.Url(kPath) +
                    QStringLiteral("\u3000\uFEFF\u200F"),
                FTarget};
      case TAddress::NotUtf8Name:
        return {FHttp.Url(QString::fromLatin1(kNotUtf8Path)), FTarget};
      case TAddress::OneArgument:
        return {FHttp.Url(kPath)};
      case TAddress::BlankTarget:
        return {FHttp.Url(kPath), QStringLiteral(" \t ")};
      case TAddress::TargetOfInvisibles:
        return {FHttp.Url(kPath), QStringLiteral("\u00A0\u2003\u200B\u2060")};
    }
    return {};
  }

  TUpdateSettings Settings() const {
    TUpdateSettings settings;
    settings.PublisherKey = FKey.PublicKeyBase64();
    settings.OwnVersion = kOwnVersion;
    settings.Download.ConnectTimeoutMs = 1'000;
    settings.Download.SizeCap = 4096;
    settings.RunTimeoutMs = GetParam().Serve == TServe::SlowRun ? 2'000 : 10'000;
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
  TTestServer FHttp;
  TTestServer FHttps{TScheme::Https};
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
    // A run that does nothing fetches nothing either.
    if (!c.Started) {
      EXPECT_EQ(FHttp.Requests(kManifestPath), 0);
    }
  } else {
    EXPECT_EQ(exitCode, kUpdateFailed);
    EXPECT_TRUE(printed.startsWith(QLatin1String(c.ErrorClass) + QStringLiteral(": ")))
        << printed.toStdString();
    EXPECT_TRUE(printed.endsWith(QLatin1Char('\n')));
    // One line, in its own order, with no control character of any kind before its end.
    for (const QChar ch : printed.chopped(1))
      EXPECT_FALSE(BreaksTheLine(ch)) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QLatin1String("secret"))) << printed.toStdString();
  }
  // What the server sent is quoted shortened, so that the line stays readable.
  if (c.Serve == TServe::HugeReason || c.Serve == TServe::HugeLocation) {
    EXPECT_LE(printed.size(), kServerTextShown + 200) << printed.size();
    EXPECT_TRUE(printed.contains(QChar(0x2026))) << printed.toStdString();
  }

  if (c.Started) {
    EXPECT_EQ(TestSupport::ReadFile(FTarget), kStubProgram);
    EXPECT_TRUE(QFileInfo(FTarget).isExecutable());
  } else if (c.Before == TBefore::OldTarget || c.Before == TBefore::OldTargetLongName) {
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

  // Each address of a followed chain was asked for once.
  if (c.Serve == TServe::FiveRedirects) {
    for (const QByteArray& path : {kManifestPath, kPathBytes}) {
      EXPECT_EQ(FHttps.Requests(path), 1);
      for (int hop = 1; hop < 5; ++hop)
        EXPECT_EQ(FHttps.Requests("/hop" + QByteArray::number(hop) + path), 1) << hop;
    }
    EXPECT_EQ(FHttps.Requests("/final.manifest"), 1);
    EXPECT_EQ(FHttps.Requests("/final"), 1);
  }

  // Nothing but the target, its backup and the stub's marker: no private folder is left behind.
  const QString targetName = QFileInfo(FTarget).fileName();
  const QStringList allowed{targetName, targetName + QStringLiteral(".bak"), kMarkerName};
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

TEST(ErrorLine, ReplacesEveryCharacterThatBreaksTheLineOrItsOrder) {
  const TUpdateError error{
      TUpdateErrorClass::File,
      QStringLiteral("Cannot create the file /tmp/a\nb\r\x7f\u0085\u009b: denied.")};
  EXPECT_EQ(ErrorLine(error),
            QStringLiteral("EFileError: Cannot create the file /tmp/a b    : denied."));
  const TUpdateError separators{TUpdateErrorClass::File,
                                QStringLiteral("a\u2028b\u2029c\u202A\u202B\u202C\u202D\u202Ed"
                                               "\u2066\u2067\u2068\u2069e\u200Ff\u200Eg\u061C"
                                               "\u0627")};
  EXPECT_EQ(ErrorLine(separators),
            QStringLiteral("EFileError: a b c     d    e f g \u0627"));
  const TUpdateError invisible{TUpdateErrorClass::File,
                               QStringLiteral("a\uFEFF\u200B\u00AD\u206A\uFFF9\U000E0020b")};
  EXPECT_EQ(ErrorLine(invisible),
            QStringLiteral("EFileError: a<U+FEFF><U+200B><U+00AD><U+206A><U+FFF9><U+E0020>b"));
}

// A release served over plain http on 127.0.0.1 and a target folder of its own, for the tests
// outside the table.
class RunUpdateOnce : public testing::Test {
 protected:
  void SetUp() override {
    FServer.Set(kPathBytes, Response("200 OK", kStubProgram));
    FServer.Set(kManifestPath,
                Response("200 OK", SignedManifest(FKey, kTargetName, kStubProgram, kNewVersion)));
    QFile old(Target());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kOldSetup);
  }
  QString Target() const { return FFolder.filePath(kTargetName); }
  TUpdateSettings Settings() const {
    TUpdateSettings settings;
    settings.PublisherKey = FKey.PublicKeyBase64();
    settings.OwnVersion = kOwnVersion;
    settings.Download.ConnectTimeoutMs = 5'000;
    return settings;
  }
  int Run(const QStringList& arguments, QString& printed) const {
    QTextStream output(&printed);
    return RunUpdate(arguments, Settings(), output);
  }
  QStringList Entries() const {
    return QDir(FFolder.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }

  QTemporaryDir FFolder;
  TTestKey FKey;
  TTestServer FServer;
};

// Code points that cannot be seen, from every plane: a target that begins or ends with one names
// another file than the one that looks the same, so the run is refused before anything is fetched.
TEST_F(RunUpdateOnce, ATargetWithAnInvisibleCodePointAtEitherEndIsRefused) {
  const char32_t invisible[] = {
      0x0009,  0x0020,  0x00A0,  0x00AD,  0x034F,  0x061C,  0x115F,  0x1160,  0x17B4,
      0x17B5,  0x180B,  0x180E,  0x180F,  0x200B,  0x200C,  0x200F,  0x2028,  0x202E,
      0x2060,  0x206A,  0x3000,  0x3164,  0xFE00,  0xFE0F,  0xFEFF,  0xFFA0,  0xFFF0,
      0xFFF9,  0xFFFB,  0x110BD, 0x13430, 0x1BCA0, 0x1BCA3, 0x1D173, 0x1D17A, 0xE0001,
      0xE0020, 0xE007F, 0xE0100, 0xE01EF, 0xE0FFF,
  };
  // The bare name, as the main program passes it, in the target's folder.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(FFolder.path()));
  for (const char32_t c : invisible) {
    // Not fromUcs4, which drops a leading U+FEFF as a byte order mark.
    const QChar units[] = {QChar(QChar::highSurrogate(c)), QChar(QChar::lowSurrogate(c))};
    const QString mark =
        QChar::requiresSurrogates(c) ? QString(units, 2) : QString(QChar(char16_t(c)));
    const QString shown = CodePointText(c);
    for (const bool atEnd : {false, true}) {
      QString printed;
      EXPECT_EQ(Run({FServer.Url(kPath), atEnd ? kTargetName + mark : mark + kTargetName}, printed),
                kUpdateFailed)
          << shown.toStdString();
      EXPECT_EQ(printed, QStringLiteral("EFileError: The file name %1 begins or ends with a blank "
                                        "or an invisible character; this run changed nothing.\n")
                             .arg(atEnd ? kTargetName + shown : shown + kTargetName))
          << shown.toStdString();
    }
  }
  QDir::setCurrent(before);
  EXPECT_EQ(FServer.Requests(kManifestPath), 0);
  EXPECT_EQ(Entries(), QStringList{kTargetName});
  EXPECT_EQ(TestSupport::ReadFile(Target()), kOldSetup);
}

// A release over the size cap is refused naming its address by its parts alone, not the address
// given in the query.
TEST_F(RunUpdateOnce, TheSizeLimitMessageNamesTheAddressByItsParts) {
  const QByteArray query = "?next=https://bob:secret@h/";
  FServer.Set(kManifestPath + query,
              Response("200 OK", SignedManifest(FKey, kTargetName, QByteArray(10'000, 'x'),
                                                kNewVersion)));
  TUpdateSettings settings = Settings();
  settings.Download.SizeCap = 4096;
  QString printed;
  QTextStream output(&printed);
  EXPECT_EQ(RunUpdate({FServer.Url(kPath + QString::fromLatin1(query)), Target()}, settings,
                      output),
            kUpdateFailed);
  EXPECT_EQ(printed, QStringLiteral("EDownloadError: Cannot download %1: the file is larger than "
                                    "4.00 KiB.\n")
                         .arg(FServer.Url(kPath)));
  EXPECT_EQ(TestSupport::ReadFile(Target()), kOldSetup);
}

// Letters and marks that can be seen are part of the name, also outside the basic plane.
TEST(IsBlankOrInvisibleCodePoint, TakesOnlyWhatCannotBeSeen) {
  for (const char32_t visible : {char32_t(u'a'), char32_t(0x0627), char32_t(0x06F0),
                                 char32_t(0x0651), char32_t(0x1F600), char32_t(0x20000)})
    EXPECT_FALSE(IsBlankOrInvisibleCodePoint(visible)) << CodePointText(visible).toStdString();
}

// Every request of the run, each hop of a redirect to another server among them, names the
// program and its version as its user agent, never the address with its query or fragment.
TEST_F(RunUpdateOnce, TheUserAgentIsTheProgramsNameAndVersion) {
  TTestServer other(TScheme::Https);
  FServer.Set(kPathBytes + "?token=t1", RedirectTo(other.Url(kPath)));
  FServer.Set(kManifestPath + "?token=t1",
              RedirectTo(other.Url(kPath + QStringLiteral(".manifest"))));
  other.Set(kPathBytes, Response("200 OK", kStubProgram));
  other.Set(kManifestPath,
            Response("200 OK", SignedManifest(FKey, kTargetName, kStubProgram, kNewVersion)));
  QString printed;
  EXPECT_EQ(Run({FServer.Url(kPath + QStringLiteral("?token=t1#frag=uafrag1")), Target()},
                printed),
            0)
      << printed.toStdString();
  const QByteArrayList heads = FServer.Heads() + other.Heads();
  EXPECT_EQ(heads.size(), 4);
  const QByteArray agent = "user-agent: update/" + kOwnVersion.toLatin1();
  const QByteArray agentLine = agent + '\r';
  const QByteArray lastAgentLine = '\n' + agent;
  for (const QByteArray& head : heads)
    EXPECT_TRUE(head.toLower().split('\n').contains(agentLine) ||
                head.toLower().endsWith(lastAgentLine))
        << head.toStdString();
  EXPECT_TRUE(WaitUntil([this] { return QFileInfo::exists(FFolder.filePath(kMarkerName)); },
                        15'000));
}

// A user who may only read the folder takes the locks that need no more than that, a flock of the
// folder among them: the run goes on, since its lock needs write access. Needs root (to run the
// locker as nobody) and runuser.
TEST_F(RunUpdateOnce, ALockerWithoutWriteAccessDoesNotBlockTheRun) {
  if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
    GTEST_SKIP() << "needs root and runuser";
  ASSERT_EQ(::chmod(QFile::encodeName(FFolder.path()).constData(), 0755), 0);
  QProcess locker;
  locker.start(QStringLiteral("runuser"),
               {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                QStringLiteral("flock"), QStringLiteral("-x"), QStringLiteral("-n"), FFolder.path(),
                QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo held; sleep 60")});
  QByteArray said;
  ASSERT_TRUE(WaitUntil(
      [&] {
        said += locker.readAllStandardOutput();
        return said.contains("held") || locker.state() == QProcess::NotRunning;
      },
      15'000));
  ASSERT_EQ(locker.state(), QProcess::Running) << locker.readAllStandardError().toStdString();
  QString printed;
  EXPECT_EQ(Run({FServer.Url(kPath), Target()}, printed), 0) << printed.toStdString();
  EXPECT_EQ(TestSupport::ReadFile(Target()), kStubProgram);
  locker.kill();
  locker.waitForFinished();
  EXPECT_TRUE(WaitUntil([this] { return QFileInfo::exists(FFolder.filePath(kMarkerName)); },
                        15'000));
}

// The updater parses addresses strictly: a form may not parse here, but then it shows nothing.
TEST(ShownAddress, ShowsOnlySchemeHostPortAndPath) {
  for (const TAddressForm& form : kAddressForms) {
    const QString shown = ShownAddress(QUrl(QString::fromUtf8(form.Address), QUrl::StrictMode));
    EXPECT_TRUE(shown.isEmpty() || shown == QString::fromUtf8(form.Shown)) << form.Address;
  }
}

}  // namespace
