// Safe saves through QSaveFile, with every write, the flush and the sync checked before the commit.
#include "platform/SafeSave.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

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
  if (::fsync(FFile.handle()) != 0 && errno != EINVAL) return Fail(QString::fromLocal8Bit(std::strerror(errno)));
  return FFile.commit() || Fail(FFile.errorString());
}

bool SaveFileSafely(const QString& fileName, QByteArrayView bytes, QString* error) {
  TSafeSave save(fileName);
  const bool saved = save.Open() && save.Write(bytes) && save.Commit();
  if (!saved && error) *error = save.ErrorString();
  return saved;
}
