// CheckTargetName: the decoding round trip of the target argument and the current folder.
#include "updater/TargetName.h"

#include <unistd.h>

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <memory>

namespace {

// `bytes` as text, every byte that is not part of a valid UTF-8 sequence shown as \xHH.
QString ShownBytes(QByteArrayView bytes) {
  QString shown;
  for (qsizetype at = 0; at < bytes.size();) {
    qsizetype length = 1;
    while (length <= 4 && at + length <= bytes.size() && !bytes.sliced(at, length).isValidUtf8())
      ++length;
    if (length <= 4 && at + length <= bytes.size()) {
      shown += QString::fromUtf8(bytes.sliced(at, length));
      at += length;
    } else {
      // Not ASCII, so two hexadecimal digits.
      shown += QStringLiteral("\\x") + QString::number(uchar(bytes[at]), 16).toUpper();
      ++at;
    }
  }
  return shown;
}

// Whether `name` comes back as the same bytes from its decoding as a file name.
bool SurvivesDecoding(const QByteArray& name) {
  return QFile::encodeName(QFile::decodeName(name)) == name;
}

TUpdateError NotUtf8(const QString& what, const QByteArray& name) {
  return TUpdateError{TUpdateErrorClass::File,
                      QStringLiteral("%1 %2 is not valid UTF-8; this run changed nothing.")
                          .arg(what, ShownBytes(name))};
}

}  // namespace

TUpdateFailure CheckTargetName(const QByteArray& argument, bool relative) {
  if (!SurvivesDecoding(argument)) return NotUtf8(QStringLiteral("The file name"), argument);
  if (!relative) return std::nullopt;
  const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
  if (folder && !SurvivesDecoding(folder.get()))
    return NotUtf8(QStringLiteral("The name of the current folder"), folder.get());
  return std::nullopt;
}
