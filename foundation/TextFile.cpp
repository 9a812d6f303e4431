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

  // One UTF-16 unit a byte is the usual need; the room grows when a byte gives several letters
  // (a TSCII byte gives up to four units).
  text.resize(bytes.size() + 16);
  size_t written = 0;  // bytes of output
  const auto convert = [&](char** in, size_t* inLeft) {
    for (;;) {
      char* out = reinterpret_cast<char*>(text.data()) + written;
      size_t outLeft = size_t(text.size()) * sizeof(char16_t) - written;
      const size_t result = iconv(cd, in, inLeft, &out, &outLeft);
      written = size_t(out - reinterpret_cast<char*>(text.data()));
      if (result != size_t(-1)) return true;
      if (errno != E2BIG) return false;
      text.resize(text.size() * 2);
    }
  };
  char* in = const_cast<char*>(bytes.constData());
  size_t inLeft = size_t(bytes.size());
  while (!convert(&in, &inLeft)) {
    if (!replaceInvalid || (errno != EILSEQ && errno != EINVAL)) {
      text.clear();
      return false;
    }
    if (size_t(text.size()) * sizeof(char16_t) - written < sizeof(char16_t)) text.resize(text.size() * 2);
    const char16_t replacement = QChar::ReplacementCharacter;
    memcpy(reinterpret_cast<char*>(text.data()) + written, &replacement, sizeof replacement);
    written += sizeof replacement;
    ++in;
    --inLeft;
  }
  if (!convert(nullptr, nullptr)) {
    text.clear();
    return false;
  }
  text.resize(qsizetype(written / sizeof(char16_t)));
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
    if (!DecodeWith(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, bytes, text)) return false;
    ReplaceLoneSurrogates(text);
    return true;
  }
  // windows-1256, the Arabic code page of files written by older versions.
  return DecodeWithIconv(bytes, "WINDOWS-1256", true, text);
}

void ReplaceLoneSurrogates(QString& text) {
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {  // read through at(): the text is detached only to replace
    const char16_t unit = text.at(i).unicode();
    if (!QChar::isSurrogate(unit)) continue;
    if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
      ++i;
      continue;
    }
    text[i] = QChar::ReplacementCharacter;
  }
}

bool DecodeCodePage(const QByteArray& bytes, const char* codePage, QString& text) {
  return DecodeWithIconv(bytes, codePage, false, text);
}

bool ReadTextFile(const QString& fileName, QString& text) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) && DecodeTextBytes(file.readAll(), text);
}
