#pragma once
// Safe replacement of a file's contents: the new bytes go to a temporary file beside it (QSaveFile),
// every write, the flush and the sync to disk are checked, and only then does the temporary file
// take the old one's place, the folder then synced so that the rename lasts. On any failure before
// the rename the old file stays as it was, byte for byte.
//
// The flush is checked on its own because QSaveFile::commit() (Qt 6.4) reports success when the
// last buffered write fails, as it does on a full disk.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

class TSafeSave {
 public:
  explicit TSafeSave(const QString& fileName);
  TSafeSave(const TSafeSave&) = delete;
  TSafeSave& operator=(const TSafeSave&) = delete;

  // Creates the temporary file; false when it cannot be created.
  bool Open();
  // Appends bytes; false when they cannot all be written, and every later step fails too.
  bool Write(QByteArrayView bytes);
  // Flushes and syncs the temporary file, then puts it in place of the file and syncs the folder;
  // false when this or any earlier step failed (a failed sync of the folder leaves the new file in
  // place). Without a successful rename the temporary file is removed.
  bool Commit();
  // Why the save failed (the system's text); empty while nothing has failed.
  QString ErrorString() const { return FError; }

 private:
  bool Fail(const QString& reason);

  QSaveFile FFile;
  QString FError;
  bool FFailed = false;
};

// Replaces the contents of `fileName` with `bytes` through TSafeSave; false when any step fails,
// with the reason in `error` when given.
bool SaveFileSafely(const QString& fileName, QByteArrayView bytes, QString* error = nullptr);
