// Safe saves through QSaveFile, with every write, the flush and the sync checked before the commit.
#include "platform/SafeSave.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Syncs the folder of fileName, so that a rename into it survives a power loss; false, with errno,
// when the folder cannot be opened or synced (a file system that cannot sync folders counts as done).
bool SyncFolderOf(const QString& fileName) {
  const int folder = ::open(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(folder);
  errno = error;
  return synced;
}

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

TSafeSave::TSafeSave(const QString& fileName) : FFile(fileName) {}

// Remembers the first failure; the temporary file is removed when FFile goes (never committed).
bool TSafeSave::Fail(const QString& reason) {
  if (!FFailed) FError = reason;
  FFailed = true;
  return false;
}

bool TSafeSave::Open() {
  if (FFailed) return false;
  return FFile.open(QIODevice::WriteOnly) || Fail(FFile.errorString());
}

bool TSafeSave::Write(QByteArrayView bytes) {
  if (FFailed || !FFile.isOpen()) return false;
  return FFile.write(bytes.data(), bytes.size()) == bytes.size() || Fail(FFile.errorString());
}

bool TSafeSave::Commit() {
  if (FFailed || !FFile.isOpen()) return false;
  if (!FFile.flush()) return Fail(FFile.errorString());
  // Some file systems report a full disk only when the data reaches the disk.
  if (::fsync(FFile.handle()) != 0 && errno != EINVAL) return Fail(SystemError());
  if (!FFile.commit()) return Fail(FFile.errorString());
  // The rename is only a change of the folder: until the folder reaches the disk, a power loss can
  // bring the previous file back.
  return SyncFolderOf(FFile.fileName()) || Fail(SystemError());
}

bool SaveFileSafely(const QString& fileName, QByteArrayView bytes, QString* error) {
  TSafeSave save(fileName);
  const bool saved = save.Open() && save.Write(bytes) && save.Commit();
  if (!saved && error) *error = save.ErrorString();
  return saved;
}
