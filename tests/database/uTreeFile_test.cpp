// Tree files: recognition, creating and seeding (also on a full disk), exclusive opening (also
// against a second process), refusing files unchanged with a message naming the cause (damaged,
// read-only, a folder, unreadable, a full disk), the check before the open tree is replaced,
// closing, the header, the pseudo-root, stamps and compaction.
#include "database/uTreeFile.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Schema.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "tests/support/DamagedTree.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TreeGenerator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A small tmpfs mounted below the home folder while it lives, to fill up or make read-only.
// Mounting needs root (or the right to mount): check Mounted and skip without it.
class TScratchDisk {
 public:
  TScratchDisk() : Folder(TestSupport::HomeFolder() + QStringLiteral("/disk")) {
    QDir().mkpath(Folder);
    Mounted = ::mount("tmpfs", Native().constData(), "tmpfs", 0, "size=1m") == 0;
  }
  ~TScratchDisk() {
    if (Mounted) ::umount2(Native().constData(), MNT_DETACH);
  }
  TScratchDisk(const TScratchDisk&) = delete;
  TScratchDisk& operator=(const TScratchDisk&) = delete;

  // Writes a file until no byte more fits.
  void Fill() {
    QFile file(FillerPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, 'x');
    while (file.write(block) > 0) {
    }
  }
  void Free() { QFile::remove(FillerPath()); }
  bool MakeReadOnly() { return ::mount(nullptr, Native().constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

  const QString Folder;
  bool Mounted = false;

 private:
  QByteArray Native() const { return QFile::encodeName(Folder); }
  QString FillerPath() const { return Folder + QStringLiteral("/filler"); }
};

bool MayWrite(const QString& path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }
bool MayRead(const QString& path) { return ::access(QFile::encodeName(path).constData(), R_OK) == 0; }
void SetMode(const QString& path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

class TreeFileTest : public testing::Test {
 protected:
  void TearDown() override { CloseTreeDatabase(); }
  // A closed tree file with its header row and no persons; without the header when not Finished,
  // as CreateTreeDatabase leaves it.
  QString NewTree(const QString& name = QStringLiteral("tree.vrq"), bool Finished = true) {
    const QString path = TestSupport::HomeFolder() + QLatin1Char('/') + name;
    EXPECT_TRUE(CreateTreeDatabase(path));
    if (Finished) {
      Tdm file;
      EXPECT_TRUE(file.Connect(path));
      EXPECT_EQ(file.InsertRecord(QStringLiteral("ftTreeInfo"), {QStringLiteral("oid")}, {1}), 1);
    }
    return path;
  }
  // A SQLite file of another program.
  QString ForeignDatabase() {
    const QString path = TestSupport::HomeFolder() + QStringLiteral("/foreign.db");
    EXPECT_TRUE(dm.Connect(path, true));
    EXPECT_TRUE(dm.ExecSql(QStringLiteral("CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('x')")));
    dm.Disconnect();
    return path;
  }
  // A tree from a newer version of the program.
  QString NewerTree() {
    const QString path = NewTree(QStringLiteral("newer.vrq"));
    EXPECT_TRUE(dm.Connect(path));
    EXPECT_TRUE(dm.ExecSql(QStringLiteral("PRAGMA user_version = 99")));
    dm.Disconnect();
    return path;
  }
  int Count(const QString& sql, const TSqlParams& params = {}) {
    TQuery query;
    return dm.OpenQuery(query, sql, params) && !query.Eof() ? query.AsInteger(0) : -1;
  }
  TestSupport::TMsgBoxRecorder Recorder;
  QStringList& Messages = Recorder.Texts;
};

// Runs this test binary again with the child test below, against `path`; its result line.
QString OpenInChildProcess(const QString& path) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VEROQ_CHILD_TREE"), path);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TreeFileChild.OpenTree")});
  if (!child.waitForFinished(30000)) return QStringLiteral("timeout");
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  const qsizetype at = out.indexOf(QStringLiteral("RESULT:"));
  return at < 0 ? out : out.mid(at, out.indexOf(QLatin1Char('\n'), at) - at);
}

// Runs this test binary again with the child test that opens `path` and ends without closing it,
// as a program killed with the tree open does; true when it left the lock file behind.
bool LeaveOpenInEndedProcess(const QString& path) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VEROQ_CHILD_TREE_LEFT_OPEN"), path);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TreeFileChild.EndWithTreeOpen")});
  return child.waitForFinished(30000) && child.exitCode() == 0 && QFile::exists(TreeLockFileName(path));
}

// This test binary run again with the child test that holds the tree `path` until Stop, in one of
// two ways: "tree" opens it as the program does; "nameless" only makes its lock file and holds it
// natively without writing a name into it, as a program in the middle of taking the lock does (and,
// stopped, leaves it as a program killed at that moment does).
class THoldingProcess {
 public:
  THoldingProcess(const QString& path, const QString& how) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VEROQ_CHILD_HOLD"), path);
    env.insert(QStringLiteral("VEROQ_CHILD_HOLD_HOW"), how);
    FChild.setProcessEnvironment(env);
    FChild.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TreeFileChild.HoldUntilStopped")});
    QByteArray out;
    while (!out.contains("HOLDING") && FChild.waitForReadyRead(30000)) out += FChild.readAllStandardOutput();
    Holding = out.contains("HOLDING");
  }
  ~THoldingProcess() { Stop(); }
  THoldingProcess(const THoldingProcess&) = delete;
  THoldingProcess& operator=(const THoldingProcess&) = delete;

  // Ends the child (it reads its input to the end first).
  void Stop() {
    FChild.closeWriteChannel();
    FChild.waitForFinished(30000);
  }
  bool Holding = false;

 private:
  QProcess FChild;
};

// Gives the file the modification time of `age` seconds ago (an hour unless told).
bool MakeOld(const QString& path, qint64 age = 3600) {
  QFile file(path);
  return file.open(QIODevice::ReadWrite) &&
         file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
}

// A lock file as the program on the computer `host` writes it, taken `age` seconds ago.
QString WriteLockOfOtherComputer(const QString& lockName, const QString& host, qint64 age) {
  const QByteArray lines = "4242\nVeroq_Demo\n" + host.toUtf8() + "\n0123456789abcdef0123456789abcdef\n"
                           "01234567-89ab-cdef-0123-456789abcdef\n";
  const QString written = TestSupport::WriteFile(QFileInfo(lockName).fileName(), lines);
  EXPECT_TRUE(MakeOld(written, age));
  return written;
}

// This test binary run again with the child test that opens `path` once told to go, and holds the
// tree (when it opened it) until Finish. With LockOnly it takes the tree's lock alone (TTreeLock),
// as an import does for its final name; FlockDelayMs holds up each of its flock calls.
class TRacingProcess {
 public:
  explicit TRacingProcess(const QString& path, bool LockOnly = false, int FlockDelayMs = 0) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VEROQ_CHILD_RACE"), path);
    if (LockOnly) env.insert(QStringLiteral("VEROQ_CHILD_RACE_LOCK_ONLY"), QStringLiteral("1"));
    if (FlockDelayMs > 0) {
      env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VEROQ_DELAYED_FLOCK));
      env.insert(QStringLiteral("VEROQ_FLOCK_DELAY_MS"), QString::number(FlockDelayMs));
      // A sanitized build's runtime would otherwise refuse to start behind the preloaded shim.
      const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
      env.insert(QStringLiteral("ASAN_OPTIONS"),
                 (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
    }
    FChild.setProcessEnvironment(env);
    FChild.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TreeFileChild.RaceForTree")});
  }
  ~TRacingProcess() { Finish(); }
  TRacingProcess(const TRacingProcess&) = delete;
  TRacingProcess& operator=(const TRacingProcess&) = delete;

  // The next of the child's own lines (READY, OPENED or REFUSED); empty when it ended first.
  QByteArray ReadLine() {
    while (FChild.canReadLine() || FChild.waitForReadyRead(30000)) {
      const QByteArray line = FChild.readLine().trimmed();
      if (line == "READY" || line == "OPENED" || line == "REFUSED") return line;
    }
    return {};
  }
  void Go() {
    FChild.write("go\n");
    FChild.waitForBytesWritten(30000);
  }
  qint64 Pid() const { return FChild.processId(); }
  // Ends the child: it closes the tree when it holds it.
  void Finish() {
    FChild.closeWriteChannel();
    FChild.waitForFinished(30000);
  }

 private:
  QProcess FChild;
};

// The process named in a lock file; 0 when it names none.
qint64 LockHolder(const QString& lockName) {
  qint64 pid = 0;
  return QLockFile(lockName).getLockInfo(&pid, nullptr, nullptr) ? pid : 0;
}

// Broken headers on the pages of the second half of the file, which opening does not read; the
// file keeps its length.
QByteArray WithBrokenPages(QByteArray bytes) {
  for (qsizetype page = bytes.size() / 4096 / 2 * 4096; page < bytes.size(); page += 4096)
    for (int i = 0; i < 8; ++i) bytes[page + i] = char(13 + i);
  return bytes;
}

}  // namespace

TEST(TreeFileChild, EndWithTreeOpen) {
  const QString path = qEnvironmentVariable("VEROQ_CHILD_TREE_LEFT_OPEN");
  if (path.isEmpty()) GTEST_SKIP() << "started by the second-process tests only";
  std::fflush(nullptr);
  std::_Exit(OpenTreeDatabase(path) ? 0 : 1);
}

TEST(TreeFileChild, HoldUntilStopped) {
  const QString path = qEnvironmentVariable("VEROQ_CHILD_HOLD");
  if (path.isEmpty()) GTEST_SKIP() << "started by the second-process tests only";
  int lockFile = -1;
  bool holding = false;
  if (qEnvironmentVariable("VEROQ_CHILD_HOLD_HOW") == QStringLiteral("tree")) {
    holding = OpenTreeDatabase(path);
  } else {
    lockFile = ::open(QFile::encodeName(TreeLockFileName(path)).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    holding = lockFile >= 0 && ::flock(lockFile, LOCK_EX | LOCK_NB) == 0;
  }
  std::printf(holding ? "HOLDING\n" : "FAILED\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  CloseTreeDatabase();
  if (lockFile >= 0) ::close(lockFile);
}

TEST(TreeFileChild, RaceForTree) {
  const QString path = qEnvironmentVariable("VEROQ_CHILD_RACE");
  if (path.isEmpty()) GTEST_SKIP() << "started by the second-process tests only";
  SetMsgBoxAnswerer([](const TMsgBoxRequest&) { return IDOK; });
  std::printf("READY\n");
  std::fflush(stdout);
  char go[8];
  if (!std::fgets(go, sizeof go, stdin)) return;
  TTreeLock lock(path);
  const bool opened = qEnvironmentVariableIsSet("VEROQ_CHILD_RACE_LOCK_ONLY")
                          ? lock.Acquire() == TTreeLock::TResult::Locked
                          : OpenTreeDatabase(path);
  std::printf(opened ? "OPENED\n" : "REFUSED\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  CloseTreeDatabase();
  SetMsgBoxAnswerer({});
}

// The other side of the second-process tests: only runs when started by them.
TEST(TreeFileChild, OpenTree) {
  const QString path = qEnvironmentVariable("VEROQ_CHILD_TREE");
  if (path.isEmpty()) GTEST_SKIP() << "started by the second-process tests only";
  QString message;
  SetMsgBoxAnswerer([&](const TMsgBoxRequest& request) {
    message = request.Text;
    return IDOK;
  });
  const bool opened = OpenTreeDatabase(path);
  CloseTreeDatabase();
  SetMsgBoxAnswerer({});
  std::printf("RESULT:%d:%s\n", opened ? 1 : 0, message.toUtf8().constData());
}

TEST_F(TreeFileTest, RecognisesFilesByTheirFirstBytes) {
  QByteArray jet(2048, '\0');
  jet.replace(4, 15, "Standard Jet DB");
  const struct {
    QByteArray bytes;
    TTreeFileKind kind;
  } cases[] = {
      {jet, TTreeFileKind::JetDatabase},
      {QByteArray("SQLite format 3\0rest", 20), TTreeFileKind::SqliteDatabase},
      {QByteArray("SQLite format 3"), TTreeFileKind::Other},
      {QByteArray(), TTreeFileKind::Other},
      {QByteArray("plain text"), TTreeFileKind::Other},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DetectTreeFileKind(TestSupport::WriteFile(QStringLiteral("f.bin"), c.bytes)), c.kind);
  EXPECT_EQ(DetectTreeFileKind(TestSupport::HomeFolder() + QStringLiteral("/none.vrq")), TTreeFileKind::Missing);
  EXPECT_EQ(DetectTreeFileKind(TestSupport::HomeFolder()), TTreeFileKind::Folder);
}

TEST_F(TreeFileTest, NewTreeHasItsThreeRows) {
  TTreeProperty prop;
  prop.path = TestSupport::HomeFolder();
  prop.folder = QStringLiteral("family");
  prop.file_name = QStringLiteral("family.vrq");
  prop.tree_name = QStringLiteral("O'Neil \"%?\\ شجرة");
  QString path;
  CreateTreeFolder(prop, path);
  ASSERT_EQ(path, TestSupport::HomeFolder() + QStringLiteral("/family/family.vrq"));
  EXPECT_TRUE(QFileInfo(TestSupport::HomeFolder() + QStringLiteral("/family/photos")).isDir());
  ASSERT_TRUE(OpenTreeDatabase(path));
  ASSERT_TRUE(InitNewTree(prop));

  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ftPerson")), 3);
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ftPerson WHERE father_id = '-1' AND is_section = 1")), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT order_by_father FROM ftPerson WHERE person_id = ?"), {prop.global_parent_id}),
            1000);
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ftPerson p JOIN ftPerson s ON p.father_id = s.person_id "
                                 "WHERE p.is_section = 0 AND s.is_section = 1 AND s.father_id = '-1'")),
            1);
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ftPerson WHERE owner_id = ? AND gender = 'm'"), {prop.owner_id}),
            3);
  EXPECT_EQ(GetTreeName(), prop.tree_name);
  EXPECT_EQ(GetGlobalParentId(), prop.global_parent_id);
  EXPECT_EQ(GetOwnerId(), prop.owner_id);
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(TreeFileTest, CreatingRefusesAnExistingFile) {
  const QString path = TestSupport::WriteFile(QStringLiteral("taken.vrq"), "someone's data");
  QString error;
  EXPECT_FALSE(CreateTreeDatabase(path, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(TestSupport::ReadFile(path), QByteArray("someone's data"));
}

TEST_F(TreeFileTest, RefusedFilesStayUnchanged) {
  QByteArray jet(4096, '\x11');
  jet.replace(0, 4, QByteArray("\0\1\0\0", 4));
  jet.replace(4, 15, "Standard Jet DB");
  const QString jetPath = TestSupport::WriteFile(QStringLiteral("old.vrq"), jet);
  const QString textPath = TestSupport::WriteFile(QStringLiteral("text.vrq"), "not a tree");
  const QString emptyPath = TestSupport::WriteFile(QStringLiteral("empty.vrq"), QByteArray());
  const QString foreignPath = ForeignDatabase();
  // A SQLite file of another program whose tables only bear a tree's names.
  const QString lookalikePath = TestSupport::HomeFolder() + QStringLiteral("/lookalike.db");
  ASSERT_TRUE(dm.Connect(lookalikePath, true));
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("CREATE TABLE ftTreeInfo (a TEXT); CREATE TABLE ftPerson (b TEXT);"
                                        "INSERT INTO ftPerson VALUES ('x')")));
  dm.Disconnect();
  const QString newerPath = NewerTree();
  // Damaged trees: cut short, or with a broken page size or broken page headers.
  const QString treePath = NewTree(QStringLiteral("whole.vrq"));
  ASSERT_TRUE(dm.Connect(treePath));
  ASSERT_TRUE(dm.ExecSql(QStringLiteral(
      "INSERT OR IGNORE INTO ftTreeInfo (oid) VALUES (1); WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
      "WHERE x < 3000) INSERT INTO ftPerson (person_id, person_name) SELECT printf('{%08d}', x), 'name' FROM n")));
  dm.Disconnect();
  const QByteArray tree = TestSupport::ReadFile(treePath);
  ASSERT_GT(tree.size(), 20 * 4096);
  const QString halfPath = TestSupport::WriteFile(QStringLiteral("half.vrq"), tree.left(tree.size() / 2));
  const QString shortPath = TestSupport::WriteFile(QStringLiteral("short.vrq"), tree.left(3 * 4096));
  QByteArray bytes = tree;
  bytes[16] = 1;  // page size 259
  bytes[17] = 3;
  const QString pageSizePath = TestSupport::WriteFile(QStringLiteral("pagesize.vrq"), bytes);
  bytes = tree;
  for (qsizetype page = 2 * 4096; page < bytes.size(); page += 4096)
    for (int i = 0; i < 8; ++i) bytes[page + i] = char(13 + i);
  const QString pagesPath = TestSupport::WriteFile(QStringLiteral("pages.vrq"), bytes);

  const struct {
    QString path;
    QString headline;
  } cases[] = {
      {jetPath, QStringLiteral("This tree file was made by the older version of the program")},
      {textPath, QStringLiteral("Could not recognize the database.")},
      {emptyPath, QStringLiteral("Could not recognize the database.")},
      {foreignPath, QStringLiteral("Could not recognize the database.")},
      {lookalikePath, QStringLiteral("Could not recognize the database.")},
      {TestSupport::HomeFolder() + QStringLiteral("/missing.vrq"), QStringLiteral("Could not recognize the database.\r")},
      {newerPath, QStringLiteral("This tree file was made by a newer version")},
      {halfPath, QStringLiteral("The tree file is damaged.|")},
      {shortPath, QStringLiteral("The tree file is damaged.|")},
      {pageSizePath, QStringLiteral("The tree file is damaged.|")},
      {pagesPath, QStringLiteral("The tree file is damaged.|")},
  };
  for (const auto& c : cases) {
    const QByteArray before = TestSupport::ReadFile(c.path);
    Messages.clear();
    Recorder.Captions.clear();
    EXPECT_FALSE(OpenTreeDatabase(c.path)) << c.path.toStdString();
    EXPECT_FALSE(IsTreeOpen());
    ASSERT_EQ(Messages.size(), 1) << c.path.toStdString();
    EXPECT_TRUE(Messages.at(0).startsWith(c.headline)) << Messages.at(0).toStdString();
    EXPECT_TRUE(Messages.at(0).contains(IsolateLeftToRight(c.path)));
    EXPECT_EQ(Recorder.Captions.at(0), QString::fromUtf8("خطأ")) << c.path.toStdString();  // the program's own box
    if (c.headline == QStringLiteral("Could not recognize the database.")) {
      EXPECT_EQ(Messages.at(0), QStringLiteral("Could not recognize the database.|") + IsolateLeftToRight(c.path) +
                                    QStringLiteral("\rThe file is not a tree file."));
    }
    EXPECT_EQ(TestSupport::ReadFile(c.path), before) << c.path.toStdString();
    EXPECT_FALSE(QFile::exists(TreeLockFileName(c.path)));
  }
}

// The whole file is read only when the program that had the tree open ended without closing it:
// then a damaged file is refused, and stays refused, with its lock file left as it was.
TEST_F(TreeFileTest, TheWholeFileIsCheckedOnlyAfterTheTreeWasLeftOpen) {
  const QString path = NewTree();
  ASSERT_TRUE(FillWithPersons(path));
  const QString lockName = TreeLockFileName(path);
  int checks = WholeFileChecksRun();

  ASSERT_TRUE(OpenTreeDatabase(path));  // closed cleanly: not read through
  EXPECT_EQ(WholeFileChecksRun(), checks);
  CloseTreeDatabase();

  ASSERT_TRUE(LeaveOpenInEndedProcess(path));
  ASSERT_TRUE(OpenTreeDatabase(path));  // sound: opens, and the lock is this program's now
  EXPECT_EQ(WholeFileChecksRun(), ++checks);
  CloseTreeDatabase();
  EXPECT_FALSE(QFile::exists(lockName));
  ASSERT_TRUE(OpenTreeDatabase(path));
  EXPECT_EQ(WholeFileChecksRun(), checks);
  CloseTreeDatabase();

  ASSERT_TRUE(LeaveOpenInEndedProcess(path));
  const QByteArray damaged = WithBrokenPages(TestSupport::ReadFile(path));
  TestSupport::WriteFile(QStringLiteral("tree.vrq"), damaged);
  const QByteArray lock = TestSupport::ReadFile(lockName);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    Messages.clear();
    EXPECT_FALSE(OpenTreeDatabase(path));
    EXPECT_EQ(WholeFileChecksRun(), ++checks);
    EXPECT_FALSE(IsTreeOpen());
    EXPECT_EQ(Messages, QStringList{QStringLiteral("The tree file is damaged.|") + IsolateLeftToRight(path)});
    EXPECT_EQ(TestSupport::ReadFile(path), damaged);
    EXPECT_EQ(TestSupport::ReadFile(lockName), lock);
  }
}

// A tree closed cleanly is opened without reading it through. Damage met later by a statement
// shows no message from the data module: it is kept for the window that ran the command, and from
// then on nothing more is written into the file, not even the last person shown when it closes.
TEST_F(TreeFileTest, DamageMetWhileOpenIsKeptAndStopsEveryWrite) {
  const QString path = NewTree();
  ASSERT_TRUE(FillWithPersons(path));
  const QByteArray damaged = WithBrokenPages(TestSupport::ReadFile(path));
  TestSupport::WriteFile(QStringLiteral("tree.vrq"), damaged);
  ASSERT_TRUE(OpenTreeDatabase(path));
  EXPECT_FALSE(dm.Damaged());
  {
    TTransaction transaction(dm);
    ASSERT_TRUE(transaction.IsActive());
    EXPECT_EQ(dm.InsertRecord(QStringLiteral("ftOption"), {QStringLiteral("hide_nickname")}, {1}), 1);
    TQuery query;
    EXPECT_FALSE(dm.OpenQuery(query, QStringLiteral("SELECT count(*) FROM ftPerson WHERE person_name <> ''")));
    EXPECT_FALSE(transaction.Commit());  // the row written before the damage was met goes
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(dm.Damaged());
  const TDbFailure failure = dm.TakeFailure();
  EXPECT_TRUE(failure.IsDamage()) << failure.Text.toStdString();
  EXPECT_EQ(failure.Path, path);
  EXPECT_FALSE(dm.Failure().Failed());  // taken

  EXPECT_EQ(dm.InsertRecord(QStringLiteral("ftOption"), {QStringLiteral("hide_nickname")}, {1}), 0);
  EXPECT_EQ(SqliteCodeOf(dm.LastError), SQLITE_CORRUPT);
  EXPECT_FALSE(dm.ExecSql(QStringLiteral("UPDATE ftTreeInfo SET tree_name = 'x'")));
  EXPECT_FALSE(TTransaction(dm).IsActive());  // a write transaction is refused from its start
  EXPECT_FALSE(SetLastId(QStringLiteral("{00000001}")));
  EXPECT_EQ(GetTreeName(), QString());  // reads go on
  CloseTreeDatabase(QStringLiteral("{00000001}"));
  EXPECT_EQ(TestSupport::ReadFile(path), damaged);
  EXPECT_TRUE(Messages.isEmpty());

  // The next tree opened starts anew: it takes writes.
  const QString sound = NewTree(QStringLiteral("sound.vrq"));
  ASSERT_TRUE(OpenTreeDatabase(sound));
  EXPECT_FALSE(dm.Damaged());
  CloseTreeDatabase(QStringLiteral("{00000002}"));
  ASSERT_TRUE(OpenTreeDatabase(sound));
  EXPECT_EQ(GetLastId(), QStringLiteral("{00000002}"));
}

// An open that would write into the file for the program's sake (an upgrade of an older schema, the
// indexes an older file lacks) checks the whole file first: a damaged one is refused and left as it
// was, byte for byte; a sound one opens, checked.
TEST_F(TreeFileTest, AnOpenThatWouldWriteChecksTheFileFirst) {
  const struct {
    const char* what;
    std::function<bool(const QString&)> age;
  } cases[] = {
      {"an older schema (its version read as 0)", [](const QString& path) { return SetSchemaVersion(path, 0); }},
      {"a file without the name search's index",
       [](const QString& path) {
         Tdm db;
         return db.Connect(path) && db.ExecSql(QStringLiteral("DROP INDEX ftPerson_idx_person_name"));
       }},
  };
  int checks = WholeFileChecksRun();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(TestSupport::HomeFolder() + QStringLiteral("/tree.vrq"));
    const QString path = NewTree();
    ASSERT_TRUE(FillWithPersons(path));
    ASSERT_TRUE(c.age(path));
    const QByteArray older = TestSupport::ReadFile(path);
    const QByteArray damaged = WithBrokenPages(older);
    TestSupport::WriteFile(QStringLiteral("tree.vrq"), damaged);
    Messages.clear();
    EXPECT_FALSE(OpenTreeDatabase(path));
    EXPECT_EQ(WholeFileChecksRun(), ++checks);
    EXPECT_EQ(Messages, QStringList{QStringLiteral("The tree file is damaged.|") + IsolateLeftToRight(path)});
    EXPECT_EQ(TestSupport::ReadFile(path), damaged);

    TestSupport::WriteFile(QStringLiteral("tree.vrq"), older);
    Messages.clear();
    EXPECT_TRUE(OpenTreeDatabase(path));
    EXPECT_EQ(WholeFileChecksRun(), ++checks);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(OpenWillWrite(dm));  // upgraded and indexed: the next open reads only
    CloseTreeDatabase();
  }
}

TEST_F(TreeFileTest, CreatingOnAFullDiskLeavesNothingBehindSoARetryWorks) {
  TScratchDisk disk;
  if (!disk.Mounted) GTEST_SKIP() << "mounting a small tmpfs needs root";
  disk.Fill();
  TTreeProperty prop;
  prop.path = disk.Folder;
  prop.folder = QStringLiteral("family");
  prop.file_name = QStringLiteral("family.vrq");
  QString path, error;
  CreateTreeFolder(prop, path, &error);
  EXPECT_TRUE(path.isEmpty());
  EXPECT_EQ(error, QStringLiteral("The disk is full. Free some space and try again."));
  EXPECT_FALSE(QFileInfo::exists(disk.Folder + QStringLiteral("/family")));
  const QString file = disk.Folder + QStringLiteral("/tree.vrq");
  EXPECT_FALSE(CreateTreeDatabase(file, &error));
  EXPECT_EQ(QDir(disk.Folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList{QStringLiteral("filler")});

  disk.Free();
  EXPECT_TRUE(CreateTreeDatabase(file, &error)) << error.toStdString();
  CreateTreeFolder(prop, path, &error);
  EXPECT_EQ(path, disk.Folder + QStringLiteral("/family/family.vrq")) << error.toStdString();
}

// Making a new tree, whole or cut short by a full disk, leaves the open tree open, locked and
// taking writes.
TEST_F(TreeFileTest, CreatingANewTreeLeavesTheOpenTreeOpen) {
  const QString open = QFileInfo(NewTree()).absoluteFilePath();
  ASSERT_TRUE(OpenTreeDatabase(open));
  TTreeProperty prop;
  ASSERT_TRUE(InitNewTree(prop));
  const auto expectStillOpen = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_TRUE(IsTreeOpen());
    EXPECT_EQ(TreeFilePath, open);
    EXPECT_TRUE(QFileInfo::exists(TreeLockFileName(open)));
    EXPECT_TRUE(SetLastId(QStringLiteral("{KEPT}")));
    EXPECT_EQ(GetLastId(), QStringLiteral("{KEPT}"));
  };
  EXPECT_TRUE(CreateTreeDatabase(TestSupport::HomeFolder() + QStringLiteral("/second.vrq")));
  expectStillOpen("created");
  TScratchDisk disk;
  if (!disk.Mounted) GTEST_SKIP() << "mounting a small tmpfs needs root";
  disk.Fill();
  QString error;
  EXPECT_FALSE(CreateTreeDatabase(disk.Folder + QStringLiteral("/third.vrq"), &error));
  EXPECT_EQ(error, QStringLiteral("The disk is full. Free some space and try again."));
  expectStillOpen("disk full");
}

TEST_F(TreeFileTest, OpeningOnAFullDiskSaysSo) {
  TScratchDisk disk;
  if (!disk.Mounted) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const QString path = disk.Folder + QStringLiteral("/tree.vrq");
  ASSERT_TRUE(CreateTreeDatabase(path));
  const QByteArray before = TestSupport::ReadFile(path);
  disk.Fill();
  EXPECT_FALSE(OpenTreeDatabase(path));
  EXPECT_FALSE(IsTreeOpen());
  EXPECT_EQ(Messages, QStringList{QStringLiteral("The disk is full. Free some space and try again.|") + IsolateLeftToRight(path)});
  EXPECT_EQ(TestSupport::ReadFile(path), before);
}

TEST_F(TreeFileTest, AReadOnlyTreeIsRefusedWithItsOwnMessage) {
  const QString headline = QStringLiteral("The tree file is read-only.");
  int tried = 0;
  auto expectRefused = [&](const QString& path) {
    ++tried;
    const QByteArray before = TestSupport::ReadFile(path);
    Messages.clear();
    EXPECT_FALSE(OpenTreeDatabase(path));
    EXPECT_FALSE(IsTreeOpen());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.at(0).startsWith(headline)) << Messages.at(0).toStdString();
    EXPECT_TRUE(Messages.at(0).endsWith(QLatin1Char('|') + IsolateLeftToRight(path)));
    EXPECT_EQ(TestSupport::ReadFile(path), before);
    EXPECT_FALSE(QFile::exists(TreeLockFileName(path)));
  };
  // File and folder modes stop writes unless the tests run as root.
  const QString file = NewTree(QStringLiteral("file.vrq"));
  SetMode(file, 0444);
  if (!MayWrite(file)) expectRefused(file);
  ASSERT_TRUE(QDir(TestSupport::HomeFolder()).mkdir(QStringLiteral("folder")));
  const QString folder = TestSupport::HomeFolder() + QStringLiteral("/folder");
  const QString inFolder = NewTree(QStringLiteral("folder/tree.vrq"));
  SetMode(folder, 0555);
  if (!MayWrite(folder)) expectRefused(inFolder);
  SetMode(folder, 0755);
  // A read-only mount stops root too.
  TScratchDisk disk;
  const QString mounted = disk.Folder + QStringLiteral("/tree.vrq");
  if (disk.Mounted && CreateTreeDatabase(mounted) && disk.MakeReadOnly()) expectRefused(mounted);
  if (tried == 0) GTEST_SKIP() << "running as root without the right to mount";
}

TEST_F(TreeFileTest, AFolderOrAnUnreadableFileHasItsOwnMessage) {
  const QString folder = TestSupport::HomeFolder() + QStringLiteral("/folder.vrq");
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_FALSE(OpenTreeDatabase(folder));
  EXPECT_EQ(Messages, QStringList{QStringLiteral("This is a folder, not a tree file.|") + IsolateLeftToRight(folder)});

  const QString file = NewTree(QStringLiteral("secret.vrq"));
  SetMode(file, 0);
  if (MayRead(file)) GTEST_SKIP() << "root reads every file";
  EXPECT_EQ(DetectTreeFileKind(file), TTreeFileKind::Unreadable);
  Messages.clear();
  EXPECT_FALSE(OpenTreeDatabase(file));
  EXPECT_EQ(Messages,
            QStringList{QStringLiteral("The tree file cannot be read: you have no permission to read it.|") + IsolateLeftToRight(file)});
}

// The check before a tree is replaced: the refusals of opening, said the same way, with the open
// tree still open and the file (and a journal left by a crash beside it) untouched.
TEST_F(TreeFileTest, CheckingAFileChangesNothingAndKeepsTheOpenTreeOpen) {
  const QString textPath = TestSupport::WriteFile(QStringLiteral("text.vrq"), "not a tree");
  const QString foreignPath = ForeignDatabase();
  const QString newerPath = NewerTree();
  const QString heldPath = NewTree(QStringLiteral("held.vrq"));
  const QString goodPath = NewTree(QStringLiteral("good.vrq"));
  // A copy taken in the middle of a large write: the journal beside it is hot.
  const QString sourcePath = NewTree(QStringLiteral("source.vrq"));
  const QString crashedPath = TestSupport::HomeFolder() + QStringLiteral("/crashed.vrq");
  {
    Tdm writer;
    ASSERT_TRUE(writer.Connect(sourcePath));
    ASSERT_TRUE(writer.ExecSql(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 400) INSERT INTO ftPerson "
        "(person_id, person_name) SELECT printf('{%08d}', x), printf('%500d', x) FROM n")));
    ASSERT_TRUE(writer.ExecSql(QStringLiteral("PRAGMA cache_size = 2")));
    ASSERT_TRUE(writer.ExecSql(QStringLiteral("BEGIN")));
    ASSERT_TRUE(writer.ExecSql(QStringLiteral("UPDATE ftPerson SET person_name = printf('%450d', 1)")));
    ASSERT_TRUE(QFile::copy(sourcePath, crashedPath));
    ASSERT_TRUE(QFile::copy(sourcePath + QStringLiteral("-journal"), crashedPath + QStringLiteral("-journal")));
    writer.ExecSql(QStringLiteral("ROLLBACK"));
  }
  const QString openPath = NewTree(QStringLiteral("open.vrq"));
  ASSERT_TRUE(OpenTreeDatabase(openPath));
  // Another program holding a tree keeps it locked exclusively.
  Tdm other;
  ASSERT_TRUE(other.Connect(heldPath));
  ASSERT_TRUE(other.ExecSql(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
  ASSERT_TRUE(other.ExecSql(QStringLiteral("BEGIN EXCLUSIVE")));
  ASSERT_TRUE(other.ExecSql(QStringLiteral("COMMIT")));

  const struct {
    QString path;
    bool accepted;
    QString headline;  // of the message; none when accepted
  } cases[] = {
      {textPath, false, QStringLiteral("Could not recognize the database.|")},
      {foreignPath, false, QStringLiteral("Could not recognize the database.|")},
      {newerPath, false, QStringLiteral("This tree file was made by a newer version")},
      {heldPath, false, QStringLiteral("This tree is open in another window.|")},
      {crashedPath, true, {}},  // opening it rolls the journal back
      {openPath, true, {}},
      {goodPath, true, {}},
  };
  for (const auto& c : cases) {
    const QByteArray before = TestSupport::ReadFile(c.path);
    const QByteArray journal = TestSupport::ReadFile(c.path + QStringLiteral("-journal"));
    Messages.clear();
    EXPECT_EQ(CheckTreeFile(c.path), c.accepted) << c.path.toStdString();
    if (c.accepted) {
      EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('/')).toStdString();
    } else {
      ASSERT_EQ(Messages.size(), 1) << c.path.toStdString();
      EXPECT_TRUE(Messages.at(0).startsWith(c.headline)) << Messages.at(0).toStdString();
    }
    EXPECT_EQ(TestSupport::ReadFile(c.path), before) << c.path.toStdString();
    EXPECT_EQ(TestSupport::ReadFile(c.path + QStringLiteral("-journal")), journal) << c.path.toStdString();
    EXPECT_TRUE(IsTreeOpen());
    EXPECT_EQ(TreeFilePath, openPath);
  }
  EXPECT_TRUE(QFile::exists(crashedPath + QStringLiteral("-journal")));
}

TEST_F(TreeFileTest, AnOpenTreeIsRefusedToASecondProcessAndFreeAfterClosing) {
  const QString path = NewTree();
  ASSERT_TRUE(OpenTreeDatabase(path));
  EXPECT_TRUE(QFile::exists(TreeLockFileName(path)));
  EXPECT_EQ(OpenInChildProcess(path), QStringLiteral("RESULT:0:This tree is open in another window.|") + IsolateLeftToRight(path));
  // Without the lock file the database lock alone still keeps the other process out.
  ASSERT_TRUE(QFile::remove(TreeLockFileName(path)));
  EXPECT_EQ(OpenInChildProcess(path), QStringLiteral("RESULT:0:This tree is open in another window.|") + IsolateLeftToRight(path));
  CloseTreeDatabase();
  EXPECT_EQ(OpenInChildProcess(path), QStringLiteral("RESULT:1:"));
}

// A lock file that no running program holds is taken over, whatever it holds: empty or unreadable
// (left by a program that ended while taking the lock, just now or long ago) or naming a process
// that has ended.
TEST_F(TreeFileTest, ALockFileThatNoRunningProgramHoldsIsTakenOver) {
  const QString path = NewTree();
  const QString lockName = TreeLockFileName(path);
  const struct {
    const char* what;
    std::function<bool()> leave;
  } cases[] = {
      {"left empty just now", [&] { return THoldingProcess(path, QStringLiteral("nameless")).Holding; }},
      {"left empty long ago", [&] { return !TestSupport::WriteFile(QFileInfo(lockName).fileName(), {}).isEmpty() && MakeOld(lockName); }},
      {"unreadable", [&] { return !TestSupport::WriteFile(QFileInfo(lockName).fileName(), "\x01\xff#\n").isEmpty() && MakeOld(lockName); }},
      {"naming an ended process", [&] { return LeaveOpenInEndedProcess(path); }},
      // The same process id again (a restart early in a boot, a container's first process).
      {"naming this very process",
       [&] {
         const QByteArray lines = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                                  QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                                  QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
                                  QSysInfo::bootUniqueId() + '\n';
         return !TestSupport::WriteFile(QFileInfo(lockName).fileName(), lines).isEmpty();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.leave());
    ASSERT_TRUE(QFile::exists(lockName));
    Messages.clear();
    EXPECT_TRUE(OpenTreeDatabase(path));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(LockHolder(lockName), QCoreApplication::applicationPid());
    CloseTreeDatabase();
    EXPECT_FALSE(QFile::exists(lockName));
  }
}

// A tree that another running program holds stays refused with the usual message, also while that
// program is still writing its name into the lock file; once it has ended the tree opens.
TEST_F(TreeFileTest, ATreeHeldByAnotherRunningProgramIsRefused) {
  const QString path = NewTree();
  const QString lockName = TreeLockFileName(path);
  for (const QString& how : {QStringLiteral("tree"), QStringLiteral("nameless")}) {
    SCOPED_TRACE(how.toStdString());
    THoldingProcess other(path, how);
    ASSERT_TRUE(other.Holding);
    const QByteArray lock = TestSupport::ReadFile(lockName);
    Messages.clear();
    EXPECT_FALSE(OpenTreeDatabase(path));
    EXPECT_FALSE(IsTreeOpen());
    EXPECT_EQ(Messages, QStringList{QStringLiteral("This tree is open in another window.|") + IsolateLeftToRight(path)});
    EXPECT_TRUE(QFile::exists(lockName));
    EXPECT_EQ(TestSupport::ReadFile(lockName), lock);
    other.Stop();
    EXPECT_TRUE(OpenTreeDatabase(path));
    CloseTreeDatabase();
  }
}

// Programs started together at a stale lock: one opens the tree, and its lock file stays on disk
// until it closes the tree, however the others gave up.
TEST_F(TreeFileTest, ProgramsRacingForAStaleLockLeaveOneHoldingTheTree) {
  const QString path = NewTree();
  const QString lockName = TreeLockFileName(path);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    if (round % 2 == 0)  // left empty long ago, or naming a process that has ended
      ASSERT_TRUE(!TestSupport::WriteFile(QFileInfo(lockName).fileName(), {}).isEmpty() && MakeOld(lockName));
    else
      ASSERT_TRUE(LeaveOpenInEndedProcess(path));
    std::vector<std::unique_ptr<TRacingProcess>> racers;
    for (int i = 0; i < 4; ++i) racers.push_back(std::make_unique<TRacingProcess>(path));
    for (auto& racer : racers) ASSERT_EQ(racer->ReadLine(), QByteArray("READY"));
    for (auto& racer : racers) racer->Go();
    TRacingProcess* winner = nullptr;
    int opened = 0;
    for (auto& racer : racers) {
      const QByteArray result = racer->ReadLine();
      ASSERT_TRUE(result == "OPENED" || result == "REFUSED") << result.toStdString();
      if (result == "OPENED") {
        ++opened;
        winner = racer.get();
      }
    }
    ASSERT_EQ(opened, 1);
    for (auto& racer : racers)
      if (racer.get() != winner) racer->Finish();
    EXPECT_EQ(LockHolder(lockName), winner->Pid());
    winner->Finish();
    EXPECT_FALSE(QFile::exists(lockName));
  }
}

// A program held up between making its lock file and locking it, while another one finds that
// file without a name: the one finds it young (its age read to the millisecond) and waits, or,
// after waiting, removes it as stale and takes the lock; the one held up then sees that its path
// names another file and does not take the lock as well.
TEST_F(TreeFileTest, AProgramHeldUpWhileTakingTheLockNeverLeavesTwoHolders) {
  const QString path = NewTree();
  const QString lockName = TreeLockFileName(path);
  for (const int delay : {3000, 300}) {
    SCOPED_TRACE(delay);
    TRacingProcess late(path, true, delay);
    ASSERT_EQ(late.ReadLine(), QByteArray("READY"));
    late.Go();
    for (QDeadlineTimer limit(30000); !QFile::exists(lockName) && !limit.hasExpired();) QThread::msleep(1);
    ASSERT_TRUE(QFile::exists(lockName));
    TTreeLock lock(path);
    const bool locked = lock.Acquire() == TTreeLock::TResult::Locked;
    const bool lateLocked = late.ReadLine() == "OPENED";
    EXPECT_NE(locked, lateLocked);
    EXPECT_EQ(LockHolder(lockName), locked ? QCoreApplication::applicationPid() : late.Pid());
    late.Finish();
  }
}

// A lock file made anew by someone else (another computer that took the tree over) is not this
// lock's to remove.
TEST_F(TreeFileTest, ReleasingLeavesALockFileMadeByAnother) {
  const QString path = NewTree();
  const QString lockName = TreeLockFileName(path);
  TTreeLock lock(path);
  ASSERT_EQ(lock.Acquire(), TTreeLock::TResult::Locked);
  ASSERT_TRUE(QFile::remove(lockName));
  WriteLockOfOtherComputer(lockName, QStringLiteral("office-pc"), 0);
  const QByteArray other = TestSupport::ReadFile(lockName);
  lock.Release();
  EXPECT_FALSE(lock.IsHeld());
  EXPECT_EQ(TestSupport::ReadFile(lockName), other);
}

// A lock left by another computer (a folder copied after a crash, a synced folder): the user is
// asked, with the computer and the time it took the tree; no keeps the tree refused and the lock
// as it was, yes opens it, checked through, under this program's lock.
TEST_F(TreeFileTest, ALockOfAnotherComputerIsTakenOverOnlyWhenTheUserAgrees) {
  const QString path = NewTree();
  const QString lockName = TreeLockFileName(path);
  WriteLockOfOtherComputer(lockName, QStringLiteral("office-pc"), 30 * 86400);
  const QByteArray lock = TestSupport::ReadFile(lockName);
  const QDateTime taken = QFileInfo(lockName).lastModified();
  const QString question = QStringLiteral("This tree may be open on another computer.|The computer ") +
                           IsolateLeftToRight(QStringLiteral("office-pc")) + QStringLiteral(" took the tree on ") +
                           taken.toString(QStringLiteral("dd-MM-yyyy HH:mm")) + QLatin1Char('.');
  int answer = IDNO;
  QList<TMsgBoxRequest> asked;
  SetMsgBoxAnswerer([&](const TMsgBoxRequest& request) {
    asked.append(request);
    return request.Flags & MB_YESNO ? answer : IDOK;
  });
  EXPECT_FALSE(OpenTreeDatabase(path));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked.at(0).Text.startsWith(question)) << asked.at(0).Text.toStdString();
  EXPECT_TRUE(asked.at(0).Text.contains(IsolateLeftToRight(path)));
  EXPECT_TRUE(asked.at(0).Text.endsWith(QStringLiteral("Open the tree anyway?")));
  EXPECT_EQ(asked.at(0).Flags & (MB_YESNO | MB_ICONWARNING), MB_YESNO | MB_ICONWARNING);
  EXPECT_EQ(asked.at(0).Flags & MB_DEFBUTTON4, MB_DEFBUTTON2);  // Enter answers No
  EXPECT_FALSE(IsTreeOpen());
  EXPECT_EQ(TestSupport::ReadFile(lockName), lock);
  EXPECT_EQ(QFileInfo(lockName).lastModified(), taken);

  asked.clear();
  answer = IDYES;
  const int checks = WholeFileChecksRun();
  EXPECT_TRUE(OpenTreeDatabase(path));
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(WholeFileChecksRun(), checks + 1);
  EXPECT_EQ(LockHolder(lockName), QCoreApplication::applicationPid());
  CloseTreeDatabase();
  EXPECT_FALSE(QFile::exists(lockName));
  SetMsgBoxAnswerer({});
}

// The yes removes only the lock the user was told of: one that took its place while the question
// showed is asked about anew, or refuses the tree when a running program holds it, and stays.
TEST_F(TreeFileTest, TakingOverRemovesOnlyTheLockTheUserWasAskedAbout) {
  const QString path = NewTree();
  const QString lockName = TreeLockFileName(path);
  const QString office = QStringLiteral("office-pc");
  const QString laptop = QStringLiteral("laptop");
  std::unique_ptr<THoldingProcess> holder;
  const struct {
    const char* what;
    std::function<void()> replace;  // while the first question shows
    QStringList hostsAsked;
    QStringList refusals;
  } cases[] = {
      {"by another computer's lock",
       [&] {
         QFile::remove(lockName);
         WriteLockOfOtherComputer(lockName, laptop, 60);
       },
       {office, laptop},
       {}},
      {"by a running program's lock",
       [&] {
         QFile::remove(lockName);
         holder = std::make_unique<THoldingProcess>(path, QStringLiteral("nameless"));
         EXPECT_TRUE(holder->Holding);
       },
       {office},
       {QStringLiteral("This tree is open in another window.|") + IsolateLeftToRight(path)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLockOfOtherComputer(lockName, office, 86400);
    QStringList hosts, refusals;
    QByteArray replacement;
    SetMsgBoxAnswerer([&](const TMsgBoxRequest& request) {
      if (!(request.Flags & MB_YESNO)) {
        refusals.append(request.Text);
        return IDOK;
      }
      hosts.append(request.Text.contains(IsolateLeftToRight(laptop)) ? laptop : office);
      if (hosts.size() > 1) return IDNO;
      c.replace();
      replacement = TestSupport::ReadFile(lockName);
      return IDYES;
    });
    EXPECT_FALSE(OpenTreeDatabase(path));
    SetMsgBoxAnswerer({});
    EXPECT_EQ(hosts, c.hostsAsked);
    EXPECT_EQ(refusals, c.refusals);
    EXPECT_TRUE(QFile::exists(lockName));
    EXPECT_EQ(TestSupport::ReadFile(lockName), replacement);
    holder.reset();
    QFile::remove(lockName);
  }
}

TEST_F(TreeFileTest, ClosingStoresTheLastPersonAndFreesTheFile) {
  const QString path = NewTree();
  ASSERT_TRUE(OpenTreeDatabase(path));
  TTreeProperty prop;
  ASSERT_TRUE(InitNewTree(prop));
  EXPECT_EQ(TreeFilePath, path);
  EXPECT_EQ(PhotosFolder, TestSupport::HomeFolder() + QStringLiteral("/photos/"));
  CloseTreeDatabase(prop.global_parent_id);
  EXPECT_FALSE(IsTreeOpen());
  EXPECT_TRUE(TreeFilePath.isEmpty());
  EXPECT_FALSE(QFile::exists(TreeLockFileName(path)));
  ASSERT_TRUE(OpenTreeDatabase(path));
  EXPECT_EQ(GetLastId(), prop.global_parent_id);
}

TEST_F(TreeFileTest, EnsureGlobalParentCreatesTheMissingPseudoRootUnderTheRoot) {
  ASSERT_TRUE(OpenTreeDatabase(NewTree()));
  TTreeProperty prop;
  prop.tree_name = QStringLiteral("t");
  ASSERT_TRUE(WriteTreeInfo(prop));  // a header without a global parent
  ASSERT_TRUE(EnsureGlobalParent());
  const QString id = GetGlobalParentId();
  ASSERT_EQ(id.size(), 38);
  GlobalParentId.clear();
  EXPECT_EQ(GetGlobalParentId(), id);  // written into the header
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ftPerson WHERE person_id = ? AND father_id = '-1' AND "
                                 "mother_id = '0' AND is_section = 1 AND person_name = ?"),
                  {id, QString::fromUtf8("خارج الشجرة")}),
            1);
  ASSERT_TRUE(EnsureGlobalParent());  // found: nothing more written
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ftPerson")), 1);

  // A header naming an id without a row: the row is made with that id (any letter case).
  GlobalParentId = QStringLiteral("0");  // the cached "0" is read again
  ASSERT_EQ(dm.UpdateRecords(QStringLiteral("ftTreeInfo"), {QStringLiteral("global_parent_id")},
                             {QStringLiteral("{ABC}")}, QStringLiteral("oid = 1")), 1);
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("DELETE FROM ftPerson")));
  ASSERT_TRUE(EnsureGlobalParent());
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ftPerson WHERE person_id = '{abc}'")), 1);
}

TEST_F(TreeFileTest, StampsAreIsoTextAndOnlyForExistingRows) {
  ASSERT_TRUE(OpenTreeDatabase(NewTree()));
  TTreeProperty prop;
  ASSERT_TRUE(InitNewTree(prop));
  CurrentUserName = QStringLiteral("كاتب");
  EXPECT_FALSE(StampPersonModified(QStringLiteral("  ")));
  EXPECT_FALSE(StampPersonModified(QStringLiteral("{NONE}")));
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ftPerson WHERE date_modified IS NOT NULL")), 0);
  ASSERT_TRUE(StampPersonModified(prop.global_parent_id));
  TPerson_Record_Log log;
  ReadPersonRecordLog(prop.global_parent_id, log);
  CurrentUserName.clear();
  EXPECT_EQ(log.person_id, prop.global_parent_id);
  EXPECT_EQ(log.user_modified, QStringLiteral("كاتب"));
  const double now = StampToDateTime(CurrentStampText());
  EXPECT_NEAR(log.date_modified, now, 2.0 / 86400);
  EXPECT_NEAR(log.date_created, now, 2.0 / 86400);

  TPerson_Record_Log kept;
  kept.user_created = QStringLiteral("kept");
  ReadPersonRecordLog(QStringLiteral("{NONE}"), kept);
  EXPECT_EQ(kept.user_created, QStringLiteral("kept"));

  EXPECT_EQ(StampText(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), QStringLiteral("2024-03-05 07:08:09"));
  EXPECT_DOUBLE_EQ(StampToDateTime(QStringLiteral("1899-12-31 12:00:00")), 1.5);
  EXPECT_DOUBLE_EQ(StampToDateTime(QStringLiteral("1899-12-31")), 1.0);
  EXPECT_DOUBLE_EQ(StampToDateTime(QStringLiteral("3/5/2024")), 0.0);
}

TEST_F(TreeFileTest, CompactionKeepsEveryRow) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/big.vrq");
  ASSERT_TRUE(GenerateTree(path, 2000, 7));
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("DELETE FROM ftPerson WHERE oid % 3 = 0")));
  const QString digest = QStringLiteral("SELECT count(*), total(length(person_id || ifnull(notes, ''))) FROM ftPerson");
  TSet before = dm.QueryToTable(digest);
  const TSet relationsBefore = dm.QueryToTable(QStringLiteral("SELECT * FROM ftRelation ORDER BY oid"));
  const qint64 sizeBefore = QFileInfo(path).size();

  MaintenanceEnabled = false;
  EXPECT_FALSE(MaintainDatabase());
  EXPECT_EQ(QFileInfo(path).size(), sizeBefore);
  MaintenanceEnabled = true;
  EXPECT_TRUE(MaintainDatabase());
  MaintenanceEnabled = false;
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(IsTreeOpen());
  EXPECT_LT(QFileInfo(path).size(), sizeBefore);
  EXPECT_EQ(dm.QueryToTable(digest), before);
  EXPECT_EQ(dm.QueryToTable(QStringLiteral("SELECT * FROM ftRelation ORDER BY oid")), relationsBefore);
}

// Declares the index on father_id anew over mother_id: the file stays readable and passes the quick
// check made on opening, but the index no longer matches the rows.
void MismatchAnIndex(const QString& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  const int result = sqlite3_exec(db,
                                  "PRAGMA writable_schema = ON; "
                                  "UPDATE sqlite_schema SET sql = replace(sql, '(father_id,', '(mother_id,') "
                                  "WHERE name = 'ftPerson_idx_father_order'",
                                  nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ASSERT_EQ(result, SQLITE_OK);
}

TEST_F(TreeFileTest, MaintenanceLeavesADamagedTreeAsItWasAndSaysSo) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/damaged.vrq");
  ASSERT_TRUE(GenerateTree(path, 300, 3));
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("DELETE FROM ftPerson WHERE oid % 3 = 0")));  // room to gain
  CloseTreeDatabase();
  MismatchAnIndex(path);
  ASSERT_TRUE(OpenTreeDatabase(path)) << Messages.join(QLatin1Char('\n')).toStdString();
  const QByteArray before = TestSupport::ReadFile(path);

  MaintenanceEnabled = true;
  EXPECT_FALSE(MaintainDatabase());
  MaintenanceEnabled = false;
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Failed to maintain database.|The tree file is damaged.\r") + IsolateLeftToRight(path)});
  EXPECT_TRUE(IsTreeOpen());
  EXPECT_EQ(TestSupport::ReadFile(path), before);
  CloseTreeDatabase(GetGlobalParentId());  // found damaged: not even the last person shown is written
  EXPECT_EQ(TestSupport::ReadFile(path), before);
}

TEST_F(TreeFileTest, MaintenanceOnAFullDiskLeavesTheTreeWholeAndSaysSo) {
  TestSupport::TSmallDisk disk(TestSupport::HomeFolder() + QStringLiteral("/small"), 2048);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  const QString path = disk.Folder() + QStringLiteral("/tree.vrq");
  ASSERT_TRUE(GenerateTree(path, 400, 5));
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("DELETE FROM ftPerson WHERE oid % 3 = 0")));
  const QString allRows = QStringLiteral("SELECT * FROM ftPerson ORDER BY oid");
  const TSet rows = dm.QueryToTable(allRows);
  const QByteArray before = TestSupport::ReadFile(path);
  disk.FillLeaving(before.size() / 2);  // less than compacting needs

  MaintenanceEnabled = true;
  EXPECT_FALSE(MaintainDatabase());
  MaintenanceEnabled = false;
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Failed to maintain database.|The disk is full. Free some space and "
                                                 "try again.\r") +
                                  IsolateLeftToRight(path)});
  EXPECT_TRUE(IsTreeOpen());
  EXPECT_EQ(TestSupport::ReadFile(path), before);
  EXPECT_EQ(dm.QueryToTable(allRows), rows);
  EXPECT_TRUE(dm.CheckIntegrity()) << dm.LastError.toStdString();
}

// A tree whose header row is missing was never finished (a new tree or an import cut short, with
// or without the journal of its unfinished writing): it is refused as damaged and nothing of the
// tree is written into it.
TEST_F(TreeFileTest, ATreeWithoutItsHeaderRowIsRefused) {
  // Files of another run of the program (copies): this one did not make them.
  const QString made = NewTree(QStringLiteral("made.vrq"), false);
  const QString empty = TestSupport::HomeFolder() + QStringLiteral("/empty.vrq");
  ASSERT_TRUE(QFile::copy(made, empty));
  // A writing cut short: the file and its journal as a crash leaves them, rows half written.
  const QString cut = TestSupport::HomeFolder() + QStringLiteral("/cut.vrq");
  {
    const QString writing = NewTree(QStringLiteral("writing.vrq"), false);
    Tdm writer;
    ASSERT_TRUE(writer.Connect(writing));
    ASSERT_TRUE(writer.ExecSql(QStringLiteral("PRAGMA cache_size = 1")));
    ASSERT_TRUE(writer.ExecSql(QStringLiteral("BEGIN")));
    ASSERT_EQ(writer.InsertRecord(QStringLiteral("ftTreeInfo"), {QStringLiteral("oid")}, {1}), 1);
    for (int i = 0; i < 2000; ++i)
      ASSERT_EQ(writer.InsertRecord(QStringLiteral("ftPerson"), {QStringLiteral("person_id"), QStringLiteral("notes")},
                                    {QStringLiteral("{p%1}").arg(i), QString(100, QLatin1Char('n'))}), 1);
    ASSERT_TRUE(QFileInfo::exists(writing + QStringLiteral("-journal")));
    ASSERT_TRUE(QFile::copy(writing, cut));
    ASSERT_TRUE(QFile::copy(writing + QStringLiteral("-journal"), cut + QStringLiteral("-journal")));
    writer.ExecSql(QStringLiteral("ROLLBACK"));
  }
  for (const QString& path : {empty, cut}) {
    SCOPED_TRACE(path.toStdString());
    Messages.clear();
    EXPECT_FALSE(OpenTreeDatabase(path));
    EXPECT_FALSE(IsTreeOpen());
    EXPECT_EQ(Messages, QStringList{QStringLiteral("The tree file is damaged.|") + IsolateLeftToRight(path)});
    Tdm look;
    ASSERT_TRUE(look.Connect(path));
    EXPECT_EQ(look.QueryToTable(QStringLiteral("SELECT count(*) FROM ftPerson")).value(1).value(0), QStringLiteral("0"));
    EXPECT_EQ(look.QueryToTable(QStringLiteral("SELECT count(*) FROM ftTreeInfo")).value(1).value(0), QStringLiteral("0"));
  }
  // A new tree this program made opens for its header to be written; the pseudo-root needs that
  // header.
  ASSERT_TRUE(OpenTreeDatabase(made));
  EXPECT_FALSE(EnsureGlobalParent());
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ftPerson")), 0);
}
