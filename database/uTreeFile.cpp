// Tree file recognition and the lock file beside an open tree (see uTreeFile.h).
#include "database/uTreeFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TTreeFileKind DetectTreeFileKind(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists()) return TTreeFileKind::Missing;
  if (info.isDir()) return TTreeFileKind::Folder;
  if (!info.isFile()) return TTreeFileKind::Other;  // a device or pipe (never opened: it could block)
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return TTreeFileKind::Unreadable;
  const QByteArray head = file.read(100);
  static const QByteArray sqliteMagic("SQLite format 3\0", 16);
  if (head.startsWith(sqliteMagic)) return TTreeFileKind::SqliteDatabase;
  if (head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB")) return TTreeFileKind::JetDatabase;
  return TTreeFileKind::Other;
}

bool IsTreeFileWritable(const QString& fileName) {
  // access() asks the kernel with this process's rights, so access lists and read-only mounts
  // count as they will when writing; file modes alone would not tell. Root passes access() on any
  // file, so a file without a single write permission bit (made read-only on purpose) is refused
  // by its modes as well.
  const QFileInfo info(fileName);
  const QFileDevice::Permissions anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  return (info.permissions() & anyWrite) &&
         ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0 &&
         ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK | X_OK) == 0;
}

bool IsDiskFull(const QString& path) {
  const QStorageInfo storage(QFileInfo(path).absolutePath());
  return storage.isValid() && storage.bytesAvailable() < 64 * 1024;
}

QString TreeLockFileName(const QString& treeFileName) {
  const QFileInfo info(treeFileName);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

namespace {

// How long an opener may take between creating its lock file and writing its name into it.
constexpr qint64 LockWritingGraceMs = 1000;
// Rounds of create-examine-remove before a lock that keeps changing counts as in use.
constexpr int LockAttempts = 5;
// No lock file of ours is longer; a longer one is read only so far.
constexpr qint64 LockFileMaxBytes = 4096;

struct TFileId {
  quint64 Device = 0;
  quint64 Inode = 0;
  bool operator==(const TFileId&) const = default;
};

TFileId IdOf(const struct stat& st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }
bool IdOfHandle(int handle, TFileId& id) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return false;
  id = IdOf(st);
  return true;
}
bool IdOfPath(const QByteArray& path, TFileId& id) {
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return false;
  id = IdOf(st);
  return true;
}

// Closes a descriptor when it goes out of scope.
class THandle {
 public:
  explicit THandle(int handle) : FHandle(handle) {}
  ~THandle() {
    if (FHandle >= 0) ::close(FHandle);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  int Get() const { return FHandle; }
  int Take() { return std::exchange(FHandle, -1); }

 private:
  int FHandle;
};

bool LockNatively(int handle, bool wait) {
  int result;
  do result = ::flock(handle, LOCK_EX | (wait ? 0 : LOCK_NB));
  while (result != 0 && errno == EINTR);
  return result == 0;
}

// The file name of a process's program; empty when it cannot be read (another user's process).
QString ProgramOfProcess(qint64 pid) {
  QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
  const QString deleted = QStringLiteral(" (deleted)");  // the program file was replaced meanwhile
  if (target.endsWith(deleted)) target.chop(deleted.size());
  return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

// What a lock file says of its holder. Its program and boot id lines are written for other
// programs that read such files: on this computer the native lock alone tells a stale lock.
struct TLockHolder {
  qint64 Pid = 0;  // 0: the file names no process
  QString HostName;
  QByteArray MachineId;
};

TLockHolder ReadHolder(const QByteArray& bytes) {
  const QList<QByteArray> lines = bytes.split('\n');
  TLockHolder holder;
  bool ok = false;
  holder.Pid = lines.value(0).trimmed().toLongLong(&ok);
  if (!ok || holder.Pid <= 0 || lines.size() < 4) return {};  // empty, cut short or not a lock of ours
  holder.HostName = QString::fromUtf8(lines.value(2)).trimmed().left(255);
  holder.MachineId = lines.value(3).trimmed();
  return holder;
}

QByteArray HolderLinesOfThisProcess() {
  const qint64 pid = QCoreApplication::applicationPid();
  return QByteArray::number(pid) + '\n' + ProgramOfProcess(pid).toUtf8() + '\n' +
         QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
         QSysInfo::bootUniqueId() + '\n';
}

// The machine id tells computers apart when both sides know it (two computers may share a
// name); otherwise the name does.
bool IsThisComputer(const TLockHolder& holder) {
  const QByteArray ours = QSysInfo::machineUniqueId();
  if (!holder.MachineId.isEmpty() && !ours.isEmpty()) return holder.MachineId == ours;
  return holder.HostName.isEmpty() || holder.HostName == QSysInfo::machineHostName();
}

bool IsWriteRefusal(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

TTreeLock::TTreeLock(const QString& treeFileName) : FFileName(TreeLockFileName(treeFileName)) {}

TTreeLock::~TTreeLock() {
  Release();
  ForgetOtherComputer();
}

void TTreeLock::ForgetOtherComputer() {
  if (FOtherHandle >= 0) ::close(FOtherHandle);
  FOtherHandle = -1;
}

TTreeLock::TResult TTreeLock::Acquire() { return Take(false); }

TTreeLock::TResult TTreeLock::TakeOver() {
  const TResult result = Take(true);
  if (result != TResult::OtherComputer) ForgetOtherComputer();
  return result;
}

TTreeLock::TResult TTreeLock::Take(bool takeOverOtherComputer) {
  if (IsHeld()) return TResult::Locked;
  const QByteArray path = QFile::encodeName(FFileName);
  bool waitedForName = false;
  for (int attempt = 0; attempt < LockAttempts; ++attempt) {
    const int handle = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (handle >= 0) {
      // A process examining the new file holds its native lock for a moment: wait for it. One
      // that found the file without a name for too long has removed it meanwhile as stale, and
      // the path may name its own lock now: the file made here is then no lock, try again.
      LockNatively(handle, true);
      TFileId made, atPath;
      if (IdOfHandle(handle, made) && IdOfPath(path, atPath) && made == atPath) return Hold(handle);
      ::close(handle);
      continue;
    }
    if (IsWriteRefusal(errno)) return TResult::ReadOnly;
    if (errno != EEXIST) return TResult::Failed;
    switch (Examine(takeOverOtherComputer, waitedForName)) {
      case TExamined::Removed:
      case TExamined::Gone:
        break;
      case TExamined::Young:
        waitedForName = true;
        QThread::msleep(LockWritingGraceMs);
        break;
      case TExamined::InUse:
        return TResult::InUse;
      case TExamined::OtherComputer:
        return TResult::OtherComputer;
      case TExamined::ReadOnly:
        return TResult::ReadOnly;
      case TExamined::Failed:
        return TResult::Failed;
    }
  }
  return TResult::InUse;
}

// Judges the lock file in the way while holding its native lock, and removes it when it is stale
// and its path still names the file examined (a process that removed it and made its own
// meanwhile keeps its lock).
TTreeLock::TExamined TTreeLock::Examine(bool takeOverOtherComputer, bool waitedForName) {
  const QByteArray path = QFile::encodeName(FFileName);
  // Opened for writing where it may be: network file systems lock only such files natively.
  int handle = ::open(path.constData(), O_RDWR | O_CLOEXEC);
  if (handle < 0 && IsWriteRefusal(errno)) handle = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  THandle file(handle);
  if (file.Get() < 0) return errno == ENOENT ? TExamined::Gone : TExamined::InUse;
  struct stat st {};
  if (::fstat(file.Get(), &st) != 0) return TExamined::Failed;
  const TFileId examined = IdOf(st);
  if (!LockNatively(file.Get(), false)) return TExamined::InUse;  // its holder runs
  QByteArray bytes(LockFileMaxBytes, Qt::Uninitialized);
  const ssize_t size = ::read(file.Get(), bytes.data(), size_t(bytes.size()));
  bytes.truncate(size < 0 ? 0 : size);
  const TLockHolder holder = ReadHolder(bytes);
  FOwner = {holder.HostName, QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000)};
  if (holder.Pid == 0) {
    // A file just made is given a moment to get its name first, once.
    const qint64 age = FOwner.Taken.msecsTo(QDateTime::currentDateTime());
    if (!waitedForName && age < LockWritingGraceMs) return TExamined::Young;
  } else if (!IsThisComputer(holder)) {
    TFileId asked;
    if (!takeOverOtherComputer || FOtherHandle < 0 || !IdOfHandle(FOtherHandle, asked) || asked != examined) {
      ForgetOtherComputer();
      ::flock(file.Get(), LOCK_UN);  // not held while the user is asked
      FOtherHandle = file.Take();
      return TExamined::OtherComputer;
    }
  }
  // A holder on this computer keeps the native lock as long as it runs: having it, this process
  // knows the lock is stale, whatever process it names (this very one after a restart that gave
  // it the same id, or one whose program cannot be read).
  TFileId atPath;
  if (!IdOfPath(path, atPath) || atPath != examined) return TExamined::Gone;
  if (::unlink(path.constData()) == 0 || errno == ENOENT) return TExamined::Removed;
  return IsWriteRefusal(errno) ? TExamined::ReadOnly : TExamined::Failed;
}

// Writes this process's name into its newly made lock file, which it holds natively already.
TTreeLock::TResult TTreeLock::Hold(int handle) {
  const QByteArray lines = HolderLinesOfThisProcess();
  qsizetype written = 0;
  while (written < lines.size()) {
    const ssize_t n = ::write(handle, lines.constData() + written, size_t(lines.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += n;
  }
  FHandle = handle;
  if (written < lines.size()) {  // a full disk
    Release();
    return TResult::Failed;
  }
  ::fdatasync(handle);
  return TResult::Locked;
}

void TTreeLock::Release() {
  if (!IsHeld()) return;
  // Removed while still held natively, and only when the path still names this lock's file: after
  // another computer took the tree over, the file there is that computer's.
  const QByteArray path = QFile::encodeName(FFileName);
  TFileId own, atPath;
  if (IdOfHandle(FHandle, own) && IdOfPath(path, atPath) && own == atPath) ::unlink(path.constData());
  ::close(FHandle);
  FHandle = -1;
}
