// The built programs end to end, against a server on 127.0.0.1 that keeps answering while they run.
// The test build Update_testkey differs from Update only in its compiled-in publisher key, a
// keypair made at build time (TestReleaseKey.h holds its private half), so a release signed here is
// genuine for it; the real Update must refuse that same release. A run stopped by a signal leaves
// no private folder, the next run removes the one a killed run left (and nothing else), and a run
// while another holds the folder is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <filesystem>

#include "tests/support/TestSupport.h"
#include "tests/updater/TestKeys.h"
#include "tests/updater/TestReleaseKey.h"
#include "tests/updater/UpdaterTestServer.h"
#include "updater/UpdateRun.h"

namespace {

const QByteArray kOldSetup = "#!/bin/sh\n# the setup program of the previous release\n";
const QString kTargetName = QStringLiteral("Veroq_Std_Setup.exe");
// Newer than any version the program is built with.
const QString kReleaseVersion = QStringLiteral("999.0");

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
    FServer.Set("/Veroq_Std_Setup.exe", Response("200 OK", kStubProgram));
    FServer.Set("/Veroq_Std_Setup.exe.manifest",
                Response("200 OK",
                         SignedManifest(FReleaseKey, kTargetName, kStubProgram, kReleaseVersion)));
    QFile old(Target());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kOldSetup);
  }
  QString Target() const { return FFolder.filePath(kTargetName); }
  QString SetupUrl() const { return FServer.Url(QStringLiteral("/Veroq_Std_Setup.exe")); }
  bool MarkerExists() const { return QFileInfo::exists(FFolder.filePath(kMarkerName)); }
  // The entries of the target's folder whose names begin with `prefix`.
  QStringList Entries(const QString& prefix = {}) const {
    return QDir(FFolder.path())
        .entryList({prefix + QLatin1Char('*')},
                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }

  const TTestKey FReleaseKey{QByteArray::fromBase64(kTestReleasePrivateKey)};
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

// A target name that trimming would change names another file than the one meant: the run is
// refused before anything is written, although the release is genuine.
TEST_F(UpdateProgram, ATargetWithABlankOrInvisibleEndIsRefused) {
  const struct {
    const char* Name;
    const char* Shown;
  } names[] = {
      {"Veroq_Std_Setup.exe\u00A0", "Veroq_Std_Setup.exe<U+00A0>"},
      {"Veroq_Std_Setup.exe ", "Veroq_Std_Setup.exe<U+0020>"},
      {"\u200BVeroq_Std_Setup.exe", "<U+200B>Veroq_Std_Setup.exe"},
      {"\tVeroq_Std_Setup.exe\u200F", "<U+0009>Veroq_Std_Setup.exe<U+200F>"},
  };
  for (const auto& name : names) {
    const TProgramRun run = RunProgram(QStringLiteral(VEROQ_UPDATE_TESTKEY_PROGRAM),
                                       {SetupUrl(), QString::fromUtf8(name.Name)}, FFolder.path());
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << name.Shown;
    EXPECT_EQ(QString::fromUtf8(run.Output),
              QStringLiteral("EFileError: The file name %1 begins or ends with a blank or an "
                             "invisible character; this run changed nothing.\n")
                  .arg(QString::fromUtf8(name.Shown)));
    EXPECT_EQ(Entries(), QStringList{kTargetName}) << name.Shown;
    EXPECT_EQ(TestSupport::ReadFile(Target()), kOldSetup) << name.Shown;
  }
  EXPECT_EQ(FServer.Requests("/Veroq_Std_Setup.exe.manifest"), 0);
}

TEST_F(UpdateProgram, OneArgumentDoesNothing) {
  const TProgramRun run =
      RunProgram(QStringLiteral(VEROQ_UPDATE_PROGRAM), {SetupUrl()}, FFolder.path());
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, QByteArray());
  EXPECT_EQ(Entries(), QStringList{kTargetName});
}

// Files and folders named by bytes, which QFile cannot name when they are not UTF-8.
void RawWrite(const QByteArray& path, const QByteArray& bytes) {
  const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0) << path.toStdString();
  EXPECT_EQ(::write(file, bytes.constData(), bytes.size()), bytes.size());
  ::close(file);
}
QByteArray RawRead(const QByteArray& path) {
  const int file = ::open(path.constData(), O_RDONLY);
  if (file < 0) return "(missing)";
  QByteArray bytes(4096, '\0');
  bytes.resize(std::max<ssize_t>(0, ::read(file, bytes.data(), bytes.size())));
  ::close(file);
  return bytes;
}
bool RawExists(const QByteArray& path) { return ::access(path.constData(), F_OK) == 0; }
// What `bytes` become when read as a file name and written back: U+FFFD for what is not UTF-8.
QByteArray Lossy(const QByteArray& bytes) { return QFile::encodeName(QFile::decodeName(bytes)); }

// A target, or the current folder of a relative one, whose name is not UTF-8. Read as text it
// would name another file, the one with U+FFFD in its name, which exists beside it here.
struct TRawNameCase {
  const char* Name;
  QByteArray Folder;  // the current folder of the run, below the test's
  QByteArray Target;  // the target argument
};
const TRawNameCase kRawNameCases[] = {
    {"FileName", ".", "Veroq\xE9.exe"},
    {"CurrentFolder", "d\xE9", "Veroq_Std_Setup.exe"},
};

void PrintTo(const TRawNameCase& c, std::ostream* os) { *os << c.Name; }

class UpdateProgramRawName : public UpdateProgram,
                             public testing::WithParamInterface<TRawNameCase> {
 protected:
  // QTemporaryDir cannot remove what it cannot name.
  void TearDown() override {
    const TRawNameCase& c = GetParam();
    std::filesystem::remove_all(Raw(c.Folder == "." ? c.Target : c.Folder).toStdString());
  }
  QByteArray Raw(const QByteArray& relative) const {
    return QFile::encodeName(FFolder.path()) + '/' + relative;
  }
};

// The run is refused before anything is touched, naming the bytes that are not UTF-8.
TEST_P(UpdateProgramRawName, IsRefused) {
  const TRawNameCase& c = GetParam();
  for (const QByteArray& folder : QByteArrayList{c.Folder, Lossy(c.Folder)})
    ::mkdir(Raw(folder).constData(), 0700);
  const QByteArray target = Raw(c.Folder + '/' + c.Target);
  RawWrite(target, kOldSetup);

  // QProcess passes only UTF-8: the shell gets the bytes in octal and makes them with printf.
  const auto octal = [](const QByteArray& bytes) {
    QString text;
    for (const char byte : bytes)
      text += QStringLiteral("\\%1").arg(uchar(byte), 3, 8, QLatin1Char('0'));
    return text;
  };
  const QString script =
      QStringLiteral("cd \"$(printf '%1')\" && exec \"$0\" \"$1\" \"$(printf '%2')\"")
          .arg(octal(c.Folder), octal(c.Target));
  const TProgramRun run = RunProgram(
      QStringLiteral("/bin/sh"),
      {QStringLiteral("-c"), script, QStringLiteral(VEROQ_UPDATE_TESTKEY_PROGRAM), SetupUrl()},
      FFolder.path());
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1);
  const QByteArray shown = c.Folder == "."
                               ? QByteArray("The file name Veroq\\xE9.exe")
                               : QByteArray("The name of the current folder " + Raw("d\\xE9"));
  EXPECT_EQ(run.Output,
            "EFileError: " + shown + " is not valid UTF-8; this run changed nothing.\n");

  EXPECT_EQ(RawRead(target), kOldSetup);
  const QByteArray replaced = Raw(Lossy(c.Folder) + '/' + Lossy(c.Target));
  for (const QByteArray& untouched : QByteArrayList{target + ".bak", replaced, replaced + ".bak"})
    EXPECT_FALSE(RawExists(untouched)) << untouched.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateProgramRawName, testing::ValuesIn(kRawNameCases),
                         [](const testing::TestParamInfo<TRawNameCase>& info) {
                           return info.param.Name;
                         });

// A folder that the user running the updater may write and enter but not read (mode 0733): the run
// says so, having changed nothing. Needs root (to run the program as nobody) and runuser.
TEST_F(UpdateProgram, AFolderThatCannotBeReadIsNamed) {
  if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
    GTEST_SKIP() << "needs root and runuser";
  const QString folder = FFolder.filePath(QStringLiteral("unreadable"));
  ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0733), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0733), 0);  // past the umask
  ASSERT_EQ(::chmod(QFile::encodeName(FFolder.path()).constData(), 0711), 0);
  const TProgramRun run = RunProgram(
      QStringLiteral("runuser"),
      {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
       QStringLiteral(VEROQ_UPDATE_PROGRAM), SetupUrl(), folder + QLatin1Char('/') + kTargetName},
      FFolder.path());
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(QString::fromUtf8(run.Output),
            QStringLiteral("EFileError: Cannot read the folder %1: Permission denied; this run "
                           "changed nothing.\n")
                .arg(folder));
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
  EXPECT_EQ(FServer.Requests("/Veroq_Std_Setup.exe.manifest"), 0);
}

// The test build started in the target's folder, held in the middle of the download: the server
// sends the headers and the first part of the body, then waits a minute for the rest, unless the
// test has it sent at once (the program's silence limit is 30 seconds).
class HeldUpdateProgram : public UpdateProgram {
 protected:
  void SetUp() override {
    UpdateProgram::SetUp();
    FRelease = kStubProgram + QByteArray(2000, '#') + '\n';
    FServer.Set(
        "/Veroq_Std_Setup.exe.manifest",
        Response("200 OK", SignedManifest(FReleaseKey, kTargetName, FRelease, kReleaseVersion)));
    FServer.SetTrickled("/Veroq_Std_Setup.exe", Response("200 OK", FRelease), 2, 60'000);
    FProcess.setWorkingDirectory(FFolder.path());
    // No core file from SIGQUIT.
    FProcess.setChildProcessModifier([] {
      const rlimit none{0, 0};
      ::setrlimit(RLIMIT_CORE, &none);
    });
    FProcess.start(QStringLiteral(VEROQ_UPDATE_TESTKEY_PROGRAM), {SetupUrl(), kTargetName});
    ASSERT_TRUE(FProcess.waitForStarted());
    ASSERT_TRUE(WaitUntil([this] { return PartialDownloadExists(); }, 30'000));
  }
  void TearDown() override {
    if (FProcess.state() == QProcess::NotRunning) return;
    FProcess.kill();
    FProcess.waitForFinished();
  }
  // The private folder, and in it the file being downloaded.
  QString PartialDownload() const {
    const QStringList folders = Entries(QStringLiteral(".update-"));
    if (folders.size() != 1) return {};
    return FFolder.filePath(folders[0] + QLatin1Char('/') + kTargetName);
  }
  // The first part of the body is in the file being downloaded.
  bool PartialDownloadExists() const {
    const QString partial = PartialDownload();
    return !partial.isEmpty() && FServer.Requests("/Veroq_Std_Setup.exe") == 1 &&
           QFileInfo(partial).size() > 0;
  }

  QByteArray FRelease;
  QProcess FProcess;
};

class StoppedUpdateProgram : public HeldUpdateProgram, public testing::WithParamInterface<int> {};

TEST_P(StoppedUpdateProgram, RemovesItsPrivateFolder) {
  ::kill(static_cast<pid_t>(FProcess.processId()), GetParam());
  ASSERT_TRUE(WaitUntil([this] { return FProcess.state() == QProcess::NotRunning; }, 30'000));
  EXPECT_EQ(FProcess.exitStatus(), QProcess::CrashExit);  // ended by the signal itself
  // Neither the private folder nor the lock file is left.
  EXPECT_EQ(Entries(), QStringList({kTargetName, kTargetName + QStringLiteral(".bak")}));
  EXPECT_EQ(TestSupport::ReadFile(Target()), kOldSetup);
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedUpdateProgram,
                         testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string("SIG") + sigabbrev_np(info.param);
                         });

// The run stopped (SIGSTOP) for longer than the silence limit while the server sends the rest of
// the body at the beginning of the stop: once it runs again (SIGCONT) the body is there, the server
// was never silent while the run could listen, and the update goes through.
TEST_F(HeldUpdateProgram, AStoppedRunTimesOnlyTheServersSilence) {
  const auto pid = static_cast<pid_t>(FProcess.processId());
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  FServer.SendRest();
  const QDeadlineTimer stoppedFor(33'000);  // past the 30 seconds of silence
  WaitUntil([&] { return stoppedFor.hasExpired(); }, 40'000);
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  ASSERT_TRUE(WaitUntil([this] { return FProcess.state() == QProcess::NotRunning; }, 30'000));
  EXPECT_EQ(FProcess.exitCode(), 0);
  EXPECT_EQ(FProcess.readAllStandardOutput(), QByteArray());
  EXPECT_EQ(TestSupport::ReadFile(Target()), FRelease);
  EXPECT_TRUE(WaitUntil([this] { return MarkerExists(); }, 15'000));
}

// What the stale-folder test puts beside the target, and whether the next run removes it. Only a
// folder that holds the marker of a run for the target's name is the updater's own.
enum class TEntry {
  MarkedFolder,        // a run's folder: its marker and the partial download
  MarkedEmptyFolder,   // a run's folder stopped before its download began
  EmptyFolder,         // of mode 0700, without a marker
  Folder,              // of mode 0700 with a file named like the target, without a marker
  MarkedForOtherFile,  // a marker naming another file, and a file named like the target
  MarkerIsLink,        // a link to a genuine marker outside, and the partial download
  MarkedWithOtherFile, // a marker and the download, and one file more
  FolderOfMode0755,
  FolderWithTwoFiles,
  FolderWithOtherFile,  // holding one file of another name than the target's: a user's own
  FolderWithSubfolder,
  FolderWithLink,      // holding a link, named like the target, to a file outside
  FolderOfOtherUser,   // made by root for another user; skipped when not run by root
  LinkToFolder,        // a link to a folder outside that holds a file
  File,
};
struct TStaleEntry {
  const char* Name;
  TEntry Kind;
  bool Removed;
};
const TStaleEntry kStaleEntries[] = {
    {".update-Marked", TEntry::MarkedFolder, true},
    {".update-Empty0", TEntry::MarkedEmptyFolder, true},
    {".update-Empty1", TEntry::EmptyFolder, false},
    {".update-backup", TEntry::Folder, false},
    {".update-Short", TEntry::Folder, false},
    {".update-Longer7", TEntry::Folder, false},
    {".update-Dash-1", TEntry::Folder, false},
    {".updatE-Upper1", TEntry::Folder, false},
    {".update-Other1", TEntry::MarkedForOtherFile, false},
    {".update-MLink1", TEntry::MarkerIsLink, false},
    {".update-Three1", TEntry::MarkedWithOtherFile, false},
    {".update-Mode55", TEntry::FolderOfMode0755, false},
    {".update-Twofil", TEntry::FolderWithTwoFiles, false},
    {".update-Notes1", TEntry::FolderWithOtherFile, false},
    {".update-Subdir", TEntry::FolderWithSubfolder, false},
    {".update-Linkin", TEntry::FolderWithLink, false},
    {".update-Others", TEntry::FolderOfOtherUser, false},
    {".update-Linked", TEntry::LinkToFolder, false},
    {".update-Afile1", TEntry::File, false},
};

// The marker a run for `fileName` writes into its folder.
QByteArray Marker(const QString& fileName) {
  return "Private folder of a run of the updater\nfile=" + fileName.toUtf8() + "\npid=1\n";
}

void MakeEntry(const QString& path, TEntry kind, const QString& outside) {
  const QByteArray native = QFile::encodeName(path);
  const auto writeFile = [](const QString& file, const QByteArray& bytes = "partial") {
    QFile created(file);
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    created.write(bytes);
  };
  const QString marker = path + QStringLiteral("/.update-run");
  const QString download = path + QStringLiteral("/") + kTargetName;
  switch (kind) {
    case TEntry::LinkToFolder:
      ASSERT_TRUE(QFile::link(outside, path));
      return;
    case TEntry::File:
      writeFile(path);
      return;
    default:
      break;
  }
  ASSERT_EQ(::mkdir(native.constData(), kind == TEntry::FolderOfMode0755 ? 0755 : 0700), 0);
  ::chmod(native.constData(), kind == TEntry::FolderOfMode0755 ? 0755 : 0700);  // past the umask
  switch (kind) {
    case TEntry::MarkedFolder:
      writeFile(marker, Marker(kTargetName));
      writeFile(download);
      break;
    case TEntry::MarkedEmptyFolder:
      writeFile(marker, Marker(kTargetName));
      break;
    case TEntry::MarkedForOtherFile:
      writeFile(marker, Marker(QStringLiteral("Other_Setup.exe")));
      writeFile(download);
      break;
    case TEntry::MarkerIsLink:
      writeFile(outside + QStringLiteral("/marker"), Marker(kTargetName));
      ASSERT_TRUE(QFile::link(outside + QStringLiteral("/marker"), marker));
      writeFile(download);
      break;
    case TEntry::MarkedWithOtherFile:
      writeFile(marker, Marker(kTargetName));
      writeFile(download);
      writeFile(path + QStringLiteral("/notes.txt"));
      break;
    case TEntry::Folder:
    case TEntry::FolderOfMode0755:
    case TEntry::FolderOfOtherUser:
      // Marked, but of another mode or another user.
      if (kind != TEntry::Folder) writeFile(marker, Marker(kTargetName));
      writeFile(download);
      if (kind == TEntry::FolderOfOtherUser) {
        for (const QString& file : {marker, download, path})
          ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 4242, 4242), 0);
      }
      break;
    case TEntry::FolderWithTwoFiles:
      writeFile(path + QStringLiteral("/one"));
      writeFile(path + QStringLiteral("/two"));
      break;
    case TEntry::FolderWithOtherFile:
      writeFile(path + QStringLiteral("/notes.txt"));
      break;
    case TEntry::FolderWithSubfolder:
      ASSERT_TRUE(QDir(path).mkdir(QStringLiteral("inner")));
      break;
    case TEntry::FolderWithLink:
      ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep"), download));
      break;
    default:
      break;
  }
}

// A run killed with SIGKILL cannot clean up: the next run removes its private folder, and of the
// other entries beside the target only what is provably such a folder.
TEST_F(HeldUpdateProgram, TheNextRunRemovesWhatAKilledRunLeft) {
  const QString killedRunFolder = Entries(QStringLiteral(".update-")).value(0);
  ::kill(static_cast<pid_t>(FProcess.processId()), SIGKILL);
  ASSERT_TRUE(WaitUntil([this] { return FProcess.state() == QProcess::NotRunning; }, 30'000));
  ASSERT_TRUE(QFileInfo(PartialDownload()).size() > 0);

  const QTemporaryDir outside;
  const QString kept = outside.filePath(QStringLiteral("keep"));
  {
    QFile keep(kept);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("kept");
  }
  const bool asRoot = ::geteuid() == 0;
  for (const TStaleEntry& entry : kStaleEntries) {
    if (entry.Kind == TEntry::FolderOfOtherUser && !asRoot) continue;
    MakeEntry(FFolder.filePath(QString::fromLatin1(entry.Name)), entry.Kind, outside.path());
  }

  FServer.Set("/Veroq_Std_Setup.exe.manifest", Response("404 Not Found", "gone"));
  TUpdateSettings settings;
  settings.PublisherKey = FReleaseKey.PublicKeyBase64();
  settings.OwnVersion = QStringLiteral("1.0");
  QString printed;
  QTextStream output(&printed);
  EXPECT_EQ(RunUpdate({SetupUrl(), Target()}, settings, output), kUpdateFailed);
  EXPECT_TRUE(printed.startsWith(QStringLiteral("EDownloadError: "))) << printed.toStdString();

  const QStringList left = Entries();
  EXPECT_FALSE(left.contains(killedRunFolder)) << killedRunFolder.toStdString();
  for (const TStaleEntry& entry : kStaleEntries) {
    if (entry.Kind == TEntry::FolderOfOtherUser && !asRoot) continue;
    EXPECT_EQ(left.contains(QString::fromLatin1(entry.Name)), !entry.Removed) << entry.Name;
  }
  EXPECT_EQ(TestSupport::ReadFile(kept), "kept");
  EXPECT_EQ(TestSupport::ReadFile(Target()), kOldSetup);
}

TEST_F(HeldUpdateProgram, ASecondRunOnTheSameFolderIsRefused) {
  TUpdateSettings settings;
  settings.PublisherKey = FReleaseKey.PublicKeyBase64();
  settings.OwnVersion = QStringLiteral("1.0");
  QString printed;
  QTextStream output(&printed);
  EXPECT_EQ(RunUpdate({SetupUrl(), Target()}, settings, output), kUpdateFailed);
  EXPECT_TRUE(printed.startsWith(QStringLiteral("ELockError: "))) << printed.toStdString();
  EXPECT_EQ(TestSupport::ReadFile(Target()), kOldSetup);
  EXPECT_EQ(Entries(QStringLiteral(".update-")).size(), 1);  // the first run's, untouched
  EXPECT_TRUE(FProcess.state() != QProcess::NotRunning);
}

}  // namespace
