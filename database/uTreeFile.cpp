// Tree file recognition and the lock file beside an open tree (see uTreeFile.h).
#include "database/uTreeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>
#include <QThread>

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

TTreeLock::TTreeLock(const QString& treeFileName)
    : FLock(std::make_unique<QLockFile>(TreeLockFileName(treeFileName))) {
  // A tree stays open for hours: only a lock whose process has gone counts as stale.
  FLock->setStaleLockTime(0);
}

TTreeLock::~TTreeLock() { Release(); }

namespace {

// How long an opener may take between creating its lock file and writing its name into it.
constexpr qint64 LockWritingGraceMs = 1000;

// Removes a lock file that names no process (left empty or cut short by a program that ended while
// creating it) when no process holds it. The holder of a lock keeps a native lock on the file from
// right after creating it, before its name is written; a file just made is given a moment to get
// its name first. True when the file was removed.
bool RemoveNamelessLock(QLockFile& lock) {
  if (lock.getLockInfo(nullptr, nullptr, nullptr)) return false;  // names its holder: QLockFile judged it
  const QFileInfo info(lock.fileName());
  if (!info.exists()) return false;
  const qint64 age = info.lastModified().msecsTo(QDateTime::currentDateTime());
  if (age < LockWritingGraceMs) {
    QThread::msleep(static_cast<unsigned long>(age < 0 ? LockWritingGraceMs : LockWritingGraceMs - age));
    if (lock.getLockInfo(nullptr, nullptr, nullptr)) return false;
  }
  return lock.removeStaleLockFile();  // fails while a process holds the native lock
}

}  // namespace

TTreeLock::TResult TTreeLock::Acquire() {
  if (FLock->isLocked()) return TResult::Locked;
  if (FLock->tryLock(0)) return TResult::Locked;
  if (FLock->error() == QLockFile::LockFailedError && RemoveNamelessLock(*FLock) && FLock->tryLock(0))
    return TResult::Locked;
  switch (FLock->error()) {
    case QLockFile::LockFailedError:
      return TResult::InUse;
    case QLockFile::PermissionError:
      return TResult::ReadOnly;
    default:
      return TResult::Failed;
  }
}

void TTreeLock::Release() {
  if (FLock->isLocked()) FLock->unlock();
}

bool TTreeLock::IsHeld() const { return FLock->isLocked(); }
