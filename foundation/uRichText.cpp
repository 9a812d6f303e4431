// Reader and writer of the rich-text stream of tree descriptions (see uRichText.h).
#include "foundation/uRichText.h"

#include "foundation/TextFile.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace {

constexpr int ArabicCodePage = 1256;
constexpr int ArabicCharset = 178;

// ---- Code pages ----

// The Windows code page of a font's \fcharset; 0 when the character set names none (symbol
// fonts, unknown sets): the stream's \ansicpg applies then.
int CharsetCodePage(int Charset) {
  static const QHash<int, int> codePages = {{0, 1252},   {128, 932},  {129, 949},  {134, 936}, {136, 950},
                                             {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
                                             {ArabicCharset, ArabicCodePage}, {186, 1257}, {204, 1251},
                                             {222, 874},  {238, 1250}};
  return codePages.value(Charset, 0);
}

// Bytes of a code page as text; a code page iconv does not know, or a byte it does not map, reads
// as Latin-1 so that nothing of the stream is dropped.
QString DecodeBytes(const QByteArray& Bytes, int CodePage) {
  QString text;
  const QByteArray name = CodePage == 65001 ? QByteArray("UTF-8") : "CP" + QByteArray::number(CodePage);
  if (DecodeCodePage(Bytes, name.constData(), text)) return text;
  return QString::fromLatin1(Bytes);
}

// The windows-1256 byte of each letter above ASCII that the code page holds.
const QHash<char16_t, uchar>& ArabicBytes() {
  static const QHash<char16_t, uchar> bytes = [] {
    QHash<char16_t, uchar> map;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      QString letter;
      if (DecodeCodePage(QByteArray(1, char(byte)), "CP1256", letter) && letter.size() == 1)
        map.insert(letter.at(0).unicode(), uchar(byte));
    }
    return map;
  }();
  return bytes;
}

// Follows \ql or \qr when the editor's alignment was meant from the paragraph's reading side
// (left and right swap in a right-to-left paragraph) instead of as the edge itself. The stream's
// \ql and \qr always name the edge, as every reader takes them; readers that do not know this
// word ignore it.
constexpr char LogicalAlignWord[] = "alignlogical";

// ---- Reader ----

// The alignment that puts Block's text at the edge its \ql or \qr names, given from the
// paragraph's reading side.
Qt::Alignment LogicalAlignment(const QTextBlockFormat& Block) {
  const Qt::Alignment align = Block.alignment();
  if (!(align & Qt::AlignAbsolute) || !(align & (Qt::AlignLeft | Qt::AlignRight))) return align;
  const bool right = bool(align & Qt::AlignRight) != (Block.layoutDirection() == Qt::RightToLeft);
  return (align & ~(Qt::AlignHorizontal_Mask | Qt::AlignAbsolute)) | (right ? Qt::AlignRight : Qt::AlignLeft);
}

enum class TDestination { Text, FontTable, ColorTable, Skip };

// What a group carries; a closing brace restores the state of the enclosing group.
struct TReadState {
  TDestination destination = TDestination::Text;
  QTextCharFormat chars;
  QTextBlockFormat block;
  int font = -1;        // -1: the default font
  int unicodeSkip = 1;  // \ucN: fallback characters after each \uN
};

class TRichTextReader {
 public:
  explicit TRichTextReader(QTextDocument& Document) : FCursor(&Document) {}
  void Read(const QByteArray& Stream);

 private:
  void ControlWord(const QByteArray& Word, std::optional<int> Param);
  void CharsWord(const QByteArray& Word, std::optional<int> Param);
  bool BlockWord(const QByteArray& Word);
  void AddByte(char Byte);
  void AddText(const QString& Text);
  void Flush();
  void InsertRun();
  int CodePage() const;

  QTextCursor FCursor;
  TReadState FState;
  QList<TReadState> FStack;
  QByteArray FPending;  // code-page bytes not yet decoded, all under FState's format
  QString FRun;         // text read but not yet in the document, all under FRunFormat
  QTextCharFormat FRunFormat;
  QHash<int, int> FFontCodePages;
  int FFontDef = -1;  // the font being defined in the font table
  QList<std::optional<QColor>> FColors;
  int FRed = 0, FGreen = 0, FBlue = 0;
  bool FColorSet = false;
  int FAnsiCodePage = 1252;
  int FDefaultFont = 0;
  int FSkipping = 0;      // fallback characters of the last \uN still to skip
  bool FIgnorable = false;  // "\*" seen: the group's destination is skipped unless it is known
};

int TRichTextReader::CodePage() const {
  const int font = FState.font >= 0 ? FState.font : FDefaultFont;
  const int codePage = FFontCodePages.value(font, 0);
  return codePage ? codePage : FAnsiCodePage;
}

void TRichTextReader::Flush() {
  if (FPending.isEmpty()) return;
  const QByteArray bytes = FPending;
  FPending.clear();
  AddText(DecodeBytes(bytes, CodePage()));
}

// Text of one format is gathered and goes into the document in one piece: every insert costs
// the document (and the layout of an editor showing it) work on the whole paragraph.
void TRichTextReader::AddText(const QString& Text) {
  if (FState.destination != TDestination::Text || Text.isEmpty()) return;
  if (!FRun.isEmpty() && FRunFormat != FState.chars) InsertRun();
  if (FRun.isEmpty()) FRunFormat = FState.chars;
  FRun += Text;
}

void TRichTextReader::InsertRun() {
  if (FRun.isEmpty()) return;
  FCursor.insertText(FRun, FRunFormat);
  FRun.clear();
}

void TRichTextReader::AddByte(char Byte) {
  if (FSkipping > 0) {
    --FSkipping;
    return;
  }
  if (FState.destination == TDestination::ColorTable && Byte == ';') {
    FColors.append(FColorSet ? std::optional<QColor>(QColor(FRed, FGreen, FBlue)) : std::nullopt);
    FRed = FGreen = FBlue = 0;
    FColorSet = false;
    return;
  }
  if (FState.destination == TDestination::Text) FPending.append(Byte);
}

void TRichTextReader::CharsWord(const QByteArray& Word, std::optional<int> Param) {
  const bool on = !Param || *Param != 0;
  QTextCharFormat& chars = FState.chars;
  if (Word == "plain") {
    chars = QTextCharFormat();
    FState.font = -1;
  } else if (Word == "b") {
    chars.setFontWeight(on ? QFont::Bold : QFont::Normal);
  } else if (Word == "i") {
    chars.setFontItalic(on);
  } else if (Word == "ul") {
    chars.setFontUnderline(on);
  } else if (Word == "ulnone") {
    chars.setFontUnderline(false);
  } else if (Word == "fs" && Param && *Param > 0) {
    chars.setFontPointSize(*Param / 2.0);
  } else if (Word == "cf" && Param) {
    const std::optional<QColor> color = FColors.value(*Param);
    if (color)
      chars.setForeground(*color);
    else
      chars.clearForeground();
  } else if (Word == "f" && Param) {
    FState.font = *Param;
  }
}

bool TRichTextReader::BlockWord(const QByteArray& Word) {
  QTextBlockFormat& block = FState.block;
  if (Word == "pard")
    block = QTextBlockFormat();
  else if (Word == "rtlpar")
    block.setLayoutDirection(Qt::RightToLeft);
  else if (Word == "ltrpar")
    block.setLayoutDirection(Qt::LeftToRight);
  else if (Word == "ql")
    block.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  else if (Word == "qr")
    block.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  else if (Word == "qc")
    block.setAlignment(Qt::AlignHCenter);
  else if (Word == "qj")
    block.setAlignment(Qt::AlignJustify);
  else if (Word == LogicalAlignWord)
    block.setAlignment(LogicalAlignment(block));
  else
    return false;
  // Paragraph words stand before their text, so they apply to the paragraph being read.
  FCursor.setBlockFormat(block);
  return true;
}

void TRichTextReader::ControlWord(const QByteArray& Word, std::optional<int> Param) {
  static const QList<QByteArray> skipped = {"stylesheet", "info",     "pict",    "object",  "header",
                                            "headerl",    "headerr",  "headerf", "footer",  "footerl",
                                            "footerr",    "footerf",  "footnote", "listtable",
                                            "listoverridetable", "revtbl", "filetbl", "rsidtbl", "themedata"};
  if (Word == "u" && Param) {
    Flush();
    AddText(QString(QChar(char16_t(*Param < 0 ? *Param + 65536 : *Param))));
    FSkipping = FState.unicodeSkip;
    return;
  }
  FSkipping = 0;
  if (Word == "fonttbl") {
    FState.destination = TDestination::FontTable;
  } else if (Word == "colortbl") {
    FState.destination = TDestination::ColorTable;
  } else if (skipped.contains(Word)) {
    FState.destination = TDestination::Skip;
  } else if (FIgnorable) {
    // An optional destination this reader does not know: its whole group is left out.
    FState.destination = TDestination::Skip;
  }
  FIgnorable = false;
  switch (FState.destination) {
    case TDestination::Skip:
      return;
    case TDestination::FontTable:
      if (Word == "f" && Param) FFontDef = *Param;
      if (Word == "fcharset" && Param && FFontDef >= 0) FFontCodePages.insert(FFontDef, CharsetCodePage(*Param));
      return;
    case TDestination::ColorTable:
      if (Param && (Word == "red" || Word == "green" || Word == "blue")) {
        (Word == "red" ? FRed : Word == "green" ? FGreen : FBlue) = std::clamp(*Param, 0, 255);
        FColorSet = true;
      }
      return;
    case TDestination::Text:
      break;
  }
  if (Word == "ansicpg" && Param) {
    FAnsiCodePage = *Param;
  } else if (Word == "deff" && Param) {
    FDefaultFont = *Param;
  } else if (Word == "uc" && Param) {
    FState.unicodeSkip = std::max(0, *Param);
  } else if (Word == "par") {
    Flush();
    InsertRun();
    FCursor.setBlockFormat(FState.block);
    FCursor.insertBlock(FState.block, FState.chars);
  } else if (Word == "line") {
    Flush();
    AddText(QString(QChar::LineSeparator));
  } else if (Word == "tab") {
    Flush();
    AddText(QStringLiteral("\t"));
  } else if (!BlockWord(Word)) {
    Flush();
    CharsWord(Word, Param);
  }
}

void TRichTextReader::Read(const QByteArray& Stream) {
  const qsizetype size = Stream.size();
  qsizetype i = 0;
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < size) {
    const char c = Stream.at(i++);
    if (c == '{') {
      Flush();
      FStack.append(FState);
      FSkipping = 0;
    } else if (c == '}') {
      Flush();
      if (!FStack.isEmpty()) FState = FStack.takeLast();
      FSkipping = 0;
      FIgnorable = false;
    } else if (c == '\r' || c == '\n') {
      continue;
    } else if (c != '\\') {
      AddByte(c);
    } else if (i < size && isLetter(Stream.at(i))) {
      const qsizetype start = i;
      while (i < size && isLetter(Stream.at(i))) ++i;
      const QByteArray word = Stream.mid(start, i - start);
      std::optional<int> param;
      const qsizetype digits = i;
      if (i < size && Stream.at(i) == '-') ++i;
      while (i < size && isDigit(Stream.at(i))) ++i;
      if (i > digits && isDigit(Stream.at(i - 1))) {
        param = Stream.mid(digits, i - digits).left(11).toInt();
      } else {
        i = digits;
      }
      if (i < size && Stream.at(i) == ' ') ++i;  // the delimiting blank belongs to the word
      ControlWord(word, param);
    } else if (i < size) {
      const char symbol = Stream.at(i++);
      if (symbol == '\'') {
        bool ok = false;
        const int byte = Stream.mid(i, 2).toInt(&ok, 16);
        i += 2;
        if (ok) AddByte(char(byte));
      } else if (symbol == '*') {
        FIgnorable = true;
      } else if (symbol == '\\' || symbol == '{' || symbol == '}') {
        AddByte(symbol);
      } else if (symbol == '~') {
        Flush();
        AddText(QString(QChar(0x00A0)));
      } else if (symbol == '_') {
        Flush();
        AddText(QString(QChar(0x2011)));
      } else if (symbol == '\r' || symbol == '\n') {
        ControlWord("par", std::nullopt);
      }
    }
  }
  Flush();
  InsertRun();
}

// ---- Writer ----

// The character properties the stream carries, as last written.
struct TWrittenChars {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int halfPoints = 0;  // 0: the editor's size
  int color = 0;       // index in the colour table; 0: the editor's colour
  bool operator==(const TWrittenChars&) const = default;
};

QColor ForegroundOf(const QTextCharFormat& Format) {
  if (!Format.hasProperty(QTextFormat::ForegroundBrush)) return {};
  const QBrush brush = Format.foreground();
  return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

TWrittenChars CharsOf(const QTextCharFormat& Format, const QList<QRgb>& Colors) {
  TWrittenChars chars;
  chars.bold = Format.fontWeight() > QFont::Medium;
  chars.italic = Format.fontItalic();
  chars.underline = Format.fontUnderline();
  if (Format.hasProperty(QTextFormat::FontPointSize)) chars.halfPoints = qRound(Format.fontPointSize() * 2);
  const QColor color = ForegroundOf(Format);
  if (color.isValid()) chars.color = int(Colors.indexOf(color.rgb())) + 1;
  return chars;
}

void WriteChars(const TWrittenChars& From, const TWrittenChars& To, QByteArray& Out) {
  const qsizetype start = Out.size();
  TWrittenChars from = From;
  // No \fs names the editor's size: \plain goes back to it, and to every other default.
  if (From.halfPoints && !To.halfPoints) {
    Out += "\\plain";
    from = TWrittenChars();
  }
  const auto flag = [&](bool was, bool is, const char* on, const char* off) {
    if (was != is) Out += is ? on : off;
  };
  flag(from.bold, To.bold, "\\b", "\\b0");
  flag(from.italic, To.italic, "\\i", "\\i0");
  flag(from.underline, To.underline, "\\ul", "\\ulnone");
  if (from.halfPoints != To.halfPoints) Out += "\\fs" + QByteArray::number(To.halfPoints);
  if (from.color != To.color) Out += "\\cf" + QByteArray::number(To.color);
  if (Out.size() > start) Out += ' ';  // ends the last word before the text
}

void WriteText(const QString& Text, QByteArray& Out) {
  const QHash<char16_t, uchar>& arabic = ArabicBytes();
  for (const QChar letter : Text) {
    const char16_t code = letter.unicode();
    if (code == '\\' || code == '{' || code == '}') {
      Out += '\\';
      Out += char(code);
    } else if (code == '\t') {
      Out += "\\tab ";
    } else if (code == QChar::LineSeparator || code == '\n') {
      Out += "\\line ";
    } else if (code >= 0x20 && code < 0x80) {
      Out += char(code);
    } else if (const auto byte = arabic.constFind(code); byte != arabic.cend()) {
      Out += "\\'" + QByteArray::number(*byte, 16).rightJustified(2, '0');
    } else if (code >= 0x20) {
      Out += "\\u" + QByteArray::number(code < 0x8000 ? int(code) : int(code) - 65536) + "?";
    }
  }
}

QByteArray DirectionWords(const QTextBlock& Block) {
  const QTextBlockFormat format = Block.blockFormat();
  bool rtl = Block.text().isRightToLeft();
  if (format.layoutDirection() != Qt::LayoutDirectionAuto) rtl = format.layoutDirection() == Qt::RightToLeft;
  else if (Block.text().isEmpty()) rtl = Block.document()->defaultTextOption().textDirection() == Qt::RightToLeft;
  QByteArray words = rtl ? "\\rtlpar" : "\\ltrpar";
  if (!format.hasProperty(QTextFormat::BlockAlignment)) return words;
  const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
  if (align & Qt::AlignHCenter) {
    words += "\\qc";
  } else if (align & Qt::AlignJustify) {
    words += "\\qj";
  } else if (align & (Qt::AlignLeft | Qt::AlignRight)) {
    // Without AlignAbsolute, left and right swap in a right-to-left paragraph.
    const bool logical = !(align & Qt::AlignAbsolute);
    const bool right = bool(align & Qt::AlignRight) != (rtl && logical);
    words += right ? "\\qr" : "\\ql";
    if (logical) words += QByteArray("\\") + LogicalAlignWord;
  }
  return words;
}

}  // namespace

bool IsRichTextStream(const QByteArray& Stream) { return Stream.trimmed().startsWith("{\\rtf"); }

bool ReadRichText(const QByteArray& Stream, QTextDocument& Document) {
  if (!IsRichTextStream(Stream)) return false;
  // Loaded as setHtml loads: not an edit the user can undo, and laid out once at the end.
  const bool undo = Document.isUndoRedoEnabled();
  Document.setUndoRedoEnabled(false);
  Document.clear();
  {
    QTextCursor edit(&Document);
    edit.beginEditBlock();
    TRichTextReader(Document).Read(Stream.trimmed());
    edit.endEditBlock();
  }
  Document.setUndoRedoEnabled(undo);
  return true;
}

QByteArray WriteRichText(const QTextDocument& Document) {
  QList<QRgb> colors;
  for (QTextBlock block = Document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QColor color = ForegroundOf(it.fragment().charFormat());
      if (color.isValid() && !colors.contains(color.rgb())) colors.append(color.rgb());
    }
  QByteArray family = Document.defaultFont().family().toLatin1();
  family.replace('\\', "").replace('{', "").replace('}', "").replace(';', "");
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1256\\deff0{\\fonttbl{\\f0\\fnil\\fcharset178 " + family + ";}}\r\n";
  if (!colors.isEmpty()) {
    out += "{\\colortbl ;";
    for (const QRgb rgb : colors)
      out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue" +
             QByteArray::number(qBlue(rgb)) + ";";
    out += "}\r\n";
  }
  out += "\\viewkind4\\uc1";
  TWrittenChars written;
  for (QTextBlock block = Document.begin(); block.isValid(); block = block.next()) {
    if (block != Document.begin()) out += "\\par\r\n";
    out += "\\pard" + DirectionWords(block) + ' ';
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const TWrittenChars chars = CharsOf(fragment.charFormat(), colors);
      if (chars != written) {
        WriteChars(written, chars, out);
        written = chars;
      }
      WriteText(fragment.text(), out);
    }
  }
  out += "\r\n}\r\n";
  return out;
}
