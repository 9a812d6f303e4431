// The rich-text stream of tree descriptions: fixtures as older versions' editors wrote them
// (Arabic code-page bytes, \uN letters, right-to-left paragraphs) read into a document, written
// back and read again unchanged.
#include "foundation/uRichText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

namespace {

QByteArray Fixture(const char* Name) {
  QFile file(QStringLiteral(VEROQ_SOURCE_DIR "/tests/editing/data/") + QLatin1String(Name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One line a paragraph: direction (R, L or A for none), alignment (r, l, c, j or -), then each
// run as [bold italic underline size colour]text.
QStringList Describe(const QTextDocument& Document) {
  QStringList lines;
  for (QTextBlock block = Document.begin(); block.isValid(); block = block.next()) {
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection direction = format.layoutDirection();
    QString line = direction == Qt::RightToLeft ? "R" : direction == Qt::LeftToRight ? "L" : "A";
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    line += !format.hasProperty(QTextFormat::BlockAlignment) ? "-"
            : align & Qt::AlignHCenter                      ? "c"
            : align & Qt::AlignJustify ? "j"
            : align & Qt::AlignRight   ? "r"
            : align & Qt::AlignLeft    ? "l"
                                       : "-";
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat chars = it.fragment().charFormat();
      const QString color = chars.hasProperty(QTextFormat::ForegroundBrush) ? chars.foreground().color().name() : "";
      line += QStringLiteral("[%1%2%3%4%5]")
                  .arg(chars.fontWeight() > QFont::Medium ? "b" : "", chars.fontItalic() ? "i" : "",
                       chars.fontUnderline() ? "u" : "",
                       chars.hasProperty(QTextFormat::FontPointSize) ? QString::number(chars.fontPointSize()) : "",
                       color) +
              it.fragment().text();
    }
    lines << line;
  }
  return lines;
}

TEST(RichText, ReadsTheFixturesOfOlderEditors) {
  const struct {
    const char* File;
    QStringList Paragraphs;
  } cases[] = {
      {"arabic_codepage.rtf",
       {QString::fromUtf8("Rr[b14]شجرة العائلة"),
        QString::fromUtf8("Rr[10#ff0000]محمد بن[10] أحمد (1350)"),
        QString::fromUtf8("Ll[i10#000080]Family [iu10#000080]notes"),
        QString::fromUtf8("Ll")}},
      // \'hh in the Arabic font of an English system's stream, \u with its fallback skipped,
      // escapes, tab and line break, and a Latin-1 byte in the Western font.
      {"unicode_rtl.rtf",
       {QString::fromUtf8("Rc[12]سارة علي"),
        QString::fromUtf8("R-[12]עם {a} b\\c\td\u2028e"),
        QString::fromUtf8("L-[12]café")}},
  };
  for (const auto& c : cases) {
    QTextDocument document;
    ASSERT_TRUE(ReadRichText(Fixture(c.File), document)) << c.File;
    EXPECT_EQ(Describe(document), c.Paragraphs) << c.File;
  }
}

TEST(RichText, FixturesRoundTripThroughTheWriter) {
  for (const char* file : {"arabic_codepage.rtf", "unicode_rtl.rtf"}) {
    QTextDocument read;
    ASSERT_TRUE(ReadRichText(Fixture(file), read));
    const QByteArray written = WriteRichText(read);
    QTextDocument again;
    ASSERT_TRUE(ReadRichText(written, again));
    EXPECT_EQ(Describe(again), Describe(read)) << file << "\n" << written.constData();
    EXPECT_EQ(WriteRichText(again), written) << file;
  }
}

// What older versions need to read the stream back: Arabic letters as windows-1256 bytes under a
// font of the Arabic character set, letters outside the code page as \uN with a fallback.
TEST(RichText, WritesArabicAsCodePageBytes) {
  QTextDocument document;
  document.setPlainText(QString::fromUtf8("محمد ש {x}"));
  const QByteArray stream = WriteRichText(document);
  EXPECT_TRUE(stream.startsWith("{\\rtf1\\ansi\\ansicpg1256")) << stream.constData();
  EXPECT_TRUE(stream.contains("\\fcharset178")) << stream.constData();
  EXPECT_TRUE(stream.contains("\\pard\\rtlpar \\'e3\\'cd\\'e3\\'cf \\u1513? \\{x\\}")) << stream.constData();
}

TEST(RichText, DamagedOrForeignStreams) {
  QTextDocument document;
  document.setPlainText(QStringLiteral("kept"));
  EXPECT_FALSE(ReadRichText("<html><body>x</body></html>", document));
  EXPECT_FALSE(ReadRichText("plain words", document));
  EXPECT_EQ(document.toPlainText(), "kept");
  // Cut short inside a group, an unknown optional destination, a stray closing brace.
  ASSERT_TRUE(ReadRichText("  {\\rtf1{\\*\\unknown skipped}one}}\\par two{\\b thr", document));
  EXPECT_EQ(document.toPlainText(), "one\ntwothr");
}

}  // namespace
