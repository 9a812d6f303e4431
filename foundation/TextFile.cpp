#include "foundation/TextFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>

namespace {

struct TIconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// Decodes through iconv from `codePage`. With `replaceInvalid` a byte the code page does not map
// becomes U+FFFD; without it such a byte makes the decoding fail.
bool DecodeWithIconv(const QByteArray& bytes, const char* codePage, bool replaceInvalid, QString& text) {
  const char* utf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
  const iconv_t cd = iconv_open(utf16, codePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  const std::unique_ptr<void, TIconvCloser> closer(cd);

  // Two UTF-16 units per byte cover every code page of up to one character a byte.
  text.resize(bytes.size() * 2 + 2);
  char* in = const_cast<char*>(bytes.constData());
  size_t inLeft = size_t(bytes.size());
  char* out = reinterpret_cast<char*>(text.data());
  size_t outLeft = size_t(text.size()) * sizeof(char16_t);
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1)) break;
    if (!replaceInvalid || (errno != EILSEQ && errno != EINVAL) || outLeft < sizeof(char16_t)) {
      text.clear();
      return false;
    }
    const char16_t replacement = QChar::ReplacementCharacter;
    memcpy(out, &replacement, sizeof replacement);
    out += sizeof replacement;
    outLeft -= sizeof replacement;
    ++in;
    --inLeft;
  }
  if (iconv(cd, nullptr, nullptr, &out, &outLeft) == size_t(-1)) {
    text.clear();
    return false;
  }
  text.resize((out - reinterpret_cast<char*>(text.data())) / qsizetype(sizeof(char16_t)));
  return true;
}

bool DecodeWith(QStringConverter::Encoding encoding, const QByteArray& bytes, QString& text) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  text = decoder.decode(bytes);
  return !decoder.hasError();
}

}  // namespace

bool DecodeTextBytes(const QByteArray& bytes, QString& text) {
  if (DecodeWith(QStringConverter::Utf8, bytes, text)) return true;
  const bool littleEndian = bytes.startsWith("\xFF\xFE");
  if (littleEndian || bytes.startsWith("\xFE\xFF")) {
    if (bytes.size() % 2 != 0) return false;  // cut short: not UTF-16
    return DecodeWith(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, bytes, text);
  }
  // windows-1256, the Arabic code page of files written by older versions.
  return DecodeWithIconv(bytes, "WINDOWS-1256", true, text);
}

bool DecodeCodePage(const QByteArray& bytes, const char* codePage, QString& text) {
  return DecodeWithIconv(bytes, codePage, false, text);
}

bool ReadTextFile(const QString& fileName, QString& text) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) && DecodeTextBytes(file.readAll(), text);
}
