// Tree file recognition and the lock file beside an open tree (see uTreeFile.h).
#include "database/uTreeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

TTreeFileKind DetectTreeFileKind(const QString& fileName) {
  QFile file(fileName);
  if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) return TTreeFileKind::Missing;
  const QByteArray head = file.read(100);
  static const QByteArray sqliteMagic("SQLite format 3\0", 16);
  if (head.startsWith(sqliteMagic)) return TTreeFileKind::SqliteDatabase;
  if (head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB")) return TTreeFileKind::JetDatabase;
  return TTreeFileKind::Other;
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

TTreeLock::TResult TTreeLock::Acquire() {
  if (FLock->isLocked()) return TResult::Locked;
  if (FLock->tryLock(0)) return TResult::Locked;
  return FLock->error() == QLockFile::LockFailedError ? TResult::InUse : TResult::Failed;
}

void TTreeLock::Release() {
  if (FLock->isLocked()) FLock->unlock();
}

bool TTreeLock::IsHeld() const { return FLock->isLocked(); }
