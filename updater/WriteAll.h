#pragma once
// WriteAll: writes a whole block to a device, so that a failed write always comes with its
// reason. The copy of the backup (UpdateRun.cpp) and the download sink (UpdateDownload.cpp) write
// through it.

#include <QByteArrayView>
#include <QIODevice>

// Writes all of `bytes` to `device`, open for writing. A file that fills up in the middle of a
// write takes part of it and QFile returns the short count without a reason; the rest is then
// written again, and that write fails with the system's reason (for a full disk "No space left on
// device"). False when not all of `bytes` could be written; device.errorString() then says why.
bool WriteAll(QIODevice& device, QByteArrayView bytes);
