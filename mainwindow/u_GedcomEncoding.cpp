#include "mainwindow/u_GedcomEncoding.h"

#include "foundation/QivUtil.h"
#include "foundation/TextFile.h"
#include "mainwindow/u_Gedcom.h"

#include <QStringDecoder>
#include <cstring>

namespace {

// ANSEL 0xA1..0xFE; 0 for an undefined byte. 0xE0 and above are combining marks.
constexpr char16_t AnselTable[0xFF - 0xA1] = {
    0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7,  // A1-A8
    0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,              // A9-AF
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA,  // B0-B7
    0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0x25A1, 0x25A0,  // B8-BF
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF,  // C0-C7
    0x20AC, 0,      0,      0,      0,      0x0065, 0x006F, 0x00DF,  // C8-CF
    0,      0,      0,      0,      0,      0,      0,      0,       // D0-D7
    0,      0,      0,      0,      0,      0,      0,      0,       // D8-DF
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,  // E0-E7
    0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,  // E8-EF
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,  // F0-F7
    0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313,          // F8-FE
};

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The index after the line end at `i` (CR, LF, CR LF or LF CR).
qsizetype AfterLineEnd(QByteArrayView bytes, qsizetype i) {
  const char c = bytes[i++];
  if (i < bytes.size() && IsLineEnd(bytes[i]) && bytes[i] != c) ++i;
  return i;
}

// When the line from `start` is a CONC or CONT line with a value, the index of the value's first
// byte; else -1. The line's level, xref and tag are ASCII in every GEDCOM encoding.
qsizetype ContinuationValueStart(QByteArrayView bytes, qsizetype start) {
  qsizetype end = start;
  while (end < bytes.size() && !IsLineEnd(bytes[end])) ++end;
  const QString line = QString::fromLatin1(bytes.sliced(start, end - start));
  TGedcomLine parsed;
  if (!ParseGedcomLine(line, parsed) || parsed.value.isEmpty()) return -1;
  if (parsed.tag.compare(QLatin1String("CONC"), Qt::CaseInsensitive) != 0 &&
      parsed.tag.compare(QLatin1String("CONT"), Qt::CaseInsensitive) != 0)
    return -1;
  return start + (parsed.value.data() - line.constData());
}

bool DecodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes, QString& text) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  text = decoder.decode(bytes);
  return !decoder.hasError();
}

// Calls `visit(line)` for each non-blank line of the header's bytes (a UTF-8 mark skipped) that
// follows the GEDCOM grammar, read as Latin-1, until it returns false; returns where the header
// ends (the start of the second level-0 line), or -1 when the bytes end first.
template <typename Visit>
qsizetype ScanHeader(QByteArrayView bytes, Visit visit) {
  qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  bool inRecord = false;
  while (start < bytes.size()) {
    qsizetype end = start;
    while (end < bytes.size() && !IsLineEnd(bytes[end])) ++end;
    const QString text = QString::fromLatin1(bytes.sliced(start, end - start));
    TGedcomLine line;
    if (ParseGedcomLine(text, line)) {
      if (line.level == 0 && inRecord) return start;
      inRecord = inRecord || line.level == 0;
      if (!visit(line)) return start;
    }
    start = end < bytes.size() ? AfterLineEnd(bytes, end) : end;
  }
  return -1;
}

// The header's value of a level-1 tag (CHAR, LANG) in upper case; empty when absent.
QString HeaderValue(QByteArrayView header, const char* tag) {
  QString value;
  ScanHeader(header, [&](const TGedcomLine& line) {
    if (line.level != 1 || line.tag.compare(QLatin1String(tag), Qt::CaseInsensitive) != 0) return true;
    value = UpperCaseText(TrimText(line.value.toString()));
    return false;
  });
  return value;
}

// Header character sets read as UTF-8 when the bytes are: UTF-8 itself, Unicode, none (GEDCOM 7),
// and ASCII or ANSI, whose files often are UTF-8 in fact.
bool NamesUtf8(const QString& charset) {
  return charset.isEmpty() || charset.startsWith(QLatin1String("UTF")) || charset == QLatin1String("UNICODE");
}

bool IsUtf8Charset(const QString& charset) {
  return NamesUtf8(charset) || charset == QLatin1String("ASCII") || charset == QLatin1String("ANSI") ||
         charset.startsWith(QLatin1String("IBM WIN"));
}

bool IsUtf16(QByteArrayView bytes, bool& littleEndian, int& markSize) {
  markSize = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ? 2 : 0;
  // Without a mark, the zero byte beside the first "0" tells.
  littleEndian = bytes.startsWith("\xFF\xFE") || (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0);
  const bool bigEndian = bytes.startsWith("\xFE\xFF") || (bytes.size() >= 2 && bytes[0] == 0 && bytes[1] != 0);
  return littleEndian || bigEndian;
}

struct TUtf8Evidence {
  qsizetype letters = 0;  // valid sequences of two to four bytes
  qsizetype invalid = 0;  // bytes that start no valid sequence
};

TUtf8Evidence ScanUtf8(QByteArrayView bytes) {
  TUtf8Evidence evidence;
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  while (i < n) {
    if (i + 8 <= n) {  // eight ASCII bytes at a time
      quint64 eight = 0;
      memcpy(&eight, bytes.data() + i, 8);
      if ((eight & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const uchar b = uchar(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The sequence's length and the range of its second byte (RFC 3629).
    int length = 0;
    uchar low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    else if (b == 0xE0) length = 3, low = 0xA0;
    else if (b == 0xED) length = 3, high = 0x9F;
    else if (b >= 0xE1 && b <= 0xEF) length = 3;
    else if (b == 0xF0) length = 4, low = 0x90;
    else if (b >= 0xF1 && b <= 0xF3) length = 4;
    else if (b == 0xF4) length = 4, high = 0x8F;
    bool valid = length > 0 && i + length <= n;
    for (int k = 1; valid && k < length; ++k) {
      const uchar c = uchar(bytes[i + k]);
      valid = k == 1 ? c >= low && c <= high : c >= 0x80 && c <= 0xBF;
    }
    if (valid) {
      ++evidence.letters;
      i += length;
    } else {
      ++evidence.invalid;
      ++i;
    }
  }
  return evidence;
}

// True when more words are made of high bytes alone (Arabic script in windows-1256) than words
// mix high bytes with ASCII letters (accented Latin words in windows-1252). Bytes 0xA0..0xBF are
// signs in both code pages.
bool ArabicWordsPrevail(QByteArrayView bytes) {
  qsizetype arabic = 0, latin = 0;
  int high = 0;
  bool ascii = false;
  for (qsizetype i = 0; i <= bytes.size(); ++i) {
    const uchar b = i < bytes.size() ? uchar(bytes[i]) : uchar(' ');
    if ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') {
      ascii = true;
      continue;
    }
    if (b >= 0xC0 || (b >= 0x80 && b < 0xA0)) {
      ++high;
      continue;
    }
    if (high > 0 && ascii) ++latin;
    else if (high >= 2) ++arabic;
    high = 0;
    ascii = false;
  }
  return arabic > latin;
}

// windows-1256 for Arabic-script files, by the header's language or by the file's words, else
// windows-1252; returns the name of the code page used.
QString DecodeAnsi(const QByteArray& bytes, const QString& language, QString& text) {
  const bool arabicLanguage = language.contains(QLatin1String("ARABIC")) ||
                              language.contains(QLatin1String("PERSIAN")) ||
                              language.contains(QLatin1String("FARSI")) || language.contains(QLatin1String("URDU"));
  if (!arabicLanguage && !ArabicWordsPrevail(bytes) && DecodeCodePage(bytes, "WINDOWS-1252", text))
    return QStringLiteral("windows-1252");
  if (DecodeCodePage(bytes, "WINDOWS-1256", text)) return QStringLiteral("windows-1256");
  text = QString::fromLatin1(bytes);
  return QStringLiteral("ISO-8859-1");
}

}  // namespace

QString DecodeAnsel(const QByteArray& bytes, bool& exact) {
  QString text;
  text.reserve(bytes.size());
  QString marks;           // combining marks waiting for their base letter
  qsizetype carryTo = -1;  // where marks carried over a line end find their letter
  bool anyMark = false;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const uchar b = uchar(bytes[i]);
    char16_t c = b;
    if (b >= 0x80) {
      c = b >= 0xA1 && b <= 0xFE ? AnselTable[b - 0xA1] : 0;
      if (c == 0) {
        c = QChar::ReplacementCharacter;
        exact = false;
      }
    }
    if (b >= 0xE0 && c != QChar::ReplacementCharacter) {
      marks += QChar(c);
      anyMark = true;
      continue;
    }
    const bool lineEnd = c == u'\r' || c == u'\n';
    if (lineEnd && !marks.isEmpty() && carryTo < i) {
      carryTo = ContinuationValueStart(bytes, AfterLineEnd(bytes, i));
      if (carryTo < 0) {  // no letter follows: the marks stay on their line
        text += marks;
        marks.clear();
      }
    }
    text += QChar(c);
    if (!marks.isEmpty() && !lineEnd && i >= carryTo) {
      text += marks;
      marks.clear();
      carryTo = -1;
    }
  }
  text += marks;
  return anyMark ? text.normalized(QString::NormalizationForm_C) : text;
}

QByteArrayView GedcomHeaderBytes(QByteArrayView bytes, bool& complete) {
  const qsizetype end = ScanHeader(bytes, [](const TGedcomLine&) { return true; });
  complete = end >= 0;
  return complete ? bytes.first(end) : bytes;
}

TGedcomUtf8Reading GedcomUtf8Reading(QByteArrayView header) {
  TGedcomUtf8Reading reading;
  if (header.startsWith("\xEF\xBB\xBF")) {
    reading.utf8 = true;
    reading.markSize = 3;
    return reading;
  }
  bool littleEndian = false;
  int markSize = 0;
  if (IsUtf16(header, littleEndian, markSize)) return reading;
  const QString charset = HeaderValue(header, "CHAR");
  reading.utf8 = IsUtf8Charset(charset);
  reading.guessed = !NamesUtf8(charset);
  return reading;
}

TGedcomText DecodeGedcomBytes(const QByteArray& bytes) {
  TGedcomText result;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    result.exact = DecodeWith(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3), result.text);
    return result;
  }
  bool littleEndian = false;
  int markSize = 0;
  if (IsUtf16(bytes, littleEndian, markSize)) {
    QByteArrayView body = QByteArrayView(bytes).sliced(markSize);
    if (body.size() % 2 != 0) {
      result.exact = false;
      body.chop(1);
    }
    if (!DecodeWith(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, body, result.text))
      result.exact = false;
    return result;
  }

  bool complete = false;
  const QByteArrayView header = GedcomHeaderBytes(bytes, complete);
  const QString charset = HeaderValue(header, "CHAR");
  if (charset == QLatin1String("ANSEL")) {
    result.text = DecodeAnsel(bytes, result.exact);
    return result;
  }
  if (!IsUtf8Charset(charset)) {  // a code page named by the header (IBMPC, MACINTOSH, CP1250 ...)
    const QByteArray name = charset == QLatin1String("IBMPC")       ? QByteArray("CP437")
                            : charset == QLatin1String("MACINTOSH") ? QByteArray("MACINTOSH")
                                                                    : charset.toLatin1();
    if (DecodeCodePage(bytes, name.constData(), result.text)) return result;
  }
  // UTF-8 unless its invalid bytes outnumber its letters: a stray byte is replaced alone.
  const TUtf8Evidence evidence = ScanUtf8(bytes);
  if (evidence.invalid == 0 || (evidence.letters > 0 && evidence.letters >= evidence.invalid)) {
    result.exact = DecodeWith(QStringConverter::Utf8, bytes, result.text);
    if (evidence.letters > 0 && !NamesUtf8(charset)) result.guessed = QStringLiteral("UTF-8");
    return result;
  }
  result.guessed = DecodeAnsi(bytes, UpperCaseText(HeaderValue(header, "LANG")), result.text);
  return result;
}
