// The rich-text stream of tree descriptions: fixtures as older versions' editors wrote them
// (Arabic code-page bytes, \uN letters, right-to-left paragraphs) read into a document, written
// back and read again unchanged.
#include "foundation/uRichText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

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

// Every paragraph alignment the editor can hold, on either reading side, and runs that go back to
// the editor's size (no size of their own) between sized ones, read back as they were written.
TEST(RichText, WhatIsWrittenReadsBackTheSame) {
  const Qt::Alignment alignments[] = {{},
                                      Qt::AlignLeft,
                                      Qt::AlignRight,
                                      Qt::AlignLeft | Qt::AlignAbsolute,
                                      Qt::AlignRight | Qt::AlignAbsolute,
                                      Qt::AlignHCenter,
                                      Qt::AlignJustify};
  QTextDocument written;
  QTextCursor cursor(&written);
  for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight})
    for (const Qt::Alignment align : alignments) {
      QTextBlockFormat block;
      block.setLayoutDirection(direction);
      if (align) block.setAlignment(align);
      if (!written.isEmpty()) cursor.insertBlock();
      cursor.setBlockFormat(block);
      cursor.insertText(direction == Qt::RightToLeft ? QString::fromUtf8("محمد") : QStringLiteral("text"));
    }
  const auto run = [&cursor](const char* Text, qreal Size, bool Bold) {
    QTextCharFormat chars;
    if (Size) chars.setFontPointSize(Size);
    if (Bold) chars.setFontWeight(QFont::Bold);
    cursor.insertText(QString::fromUtf8(Text), chars);
  };
  cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
  run("كبير", 14, false);
  run("عادي", 0, false);
  run("صغير", 9, true);
  run("عريض", 0, true);

  QTextDocument read;
  const QByteArray stream = WriteRichText(written);
  ASSERT_TRUE(ReadRichText(stream, read));
  ASSERT_EQ(read.blockCount(), written.blockCount());
  for (QTextBlock a = written.begin(), b = read.begin(); a.isValid(); a = a.next(), b = b.next()) {
    SCOPED_TRACE(QStringLiteral("paragraph %1\n").arg(a.blockNumber()).toStdString() + stream.toStdString());
    EXPECT_EQ(b.blockFormat().hasProperty(QTextFormat::BlockAlignment),
              a.blockFormat().hasProperty(QTextFormat::BlockAlignment));
    EXPECT_EQ(int(b.blockFormat().alignment()), int(a.blockFormat().alignment()));
    auto fragment = b.begin();
    for (auto it = a.begin(); !it.atEnd(); ++it, ++fragment) {
      ASSERT_FALSE(fragment.atEnd());
      const QTextCharFormat was = it.fragment().charFormat();
      const QTextCharFormat is = fragment.fragment().charFormat();
      EXPECT_EQ(fragment.fragment().text(), it.fragment().text());
      EXPECT_EQ(is.fontPointSize(), was.fontPointSize()) << it.fragment().text().toStdString();
      EXPECT_EQ(is.fontWeight() > QFont::Medium, was.fontWeight() > QFont::Medium);
    }
    EXPECT_TRUE(fragment.atEnd());
  }
}

// Text of one format gathered from \uN letters, code-page bytes and neighbouring groups reads into
// the same paragraphs, fragments and formats as letter by letter.
TEST(RichText, RunsOfOneFormatReadIntoTheSameFragments) {
  QTextDocument document;
  ASSERT_TRUE(ReadRichText(Fixture("mixed_runs.rtf"), document));
  EXPECT_EQ(Describe(document),
            (QStringList{QString::fromUtf8("Rr[12]محمد Привет [b12]мир[i12] علي[12#008000] да"),
                         QString::fromUtf8("Ll[b12]a[12]b[b12]c[12]d[bi12]e[12]f[u12]g[12]hЖЗ\u00A0x\u2011y\tz\u2028w"),
                         QString::fromUtf8("Rc[16]علي[10#c80000]БВ[16]Г"), QString::fromUtf8("L-[16]café [b16]ДЕ"),
                         QStringLiteral("L-")}));
}

// An editor lays its paragraph out again on every change of the document: a long description
// changes it as often as a one-letter one does (not once a letter or a run), and loading it is no
// edit to undo.
TEST(RichText, ALongDescriptionChangesTheDocumentAsOftenAsAShortOne) {
  QTextEdit editor;
  QTextDocument& document = *editor.document();
  int changes = 0;
  QObject::connect(&document, &QTextDocument::contentsChange, [&changes] { ++changes; });
  ASSERT_TRUE(ReadRichText("{\\rtf1\\ansi\\pard x}", document));
  const int oneLetter = changes;

  QByteArray stream = "{\\rtf1\\ansi\\uc1\\pard ";
  for (int i = 0; i < 2000; ++i) stream += "\\u" + QByteArray::number(0x410 + i % 32) + '?';
  for (int i = 0; i < 500; ++i) stream += "{\\b x}y";
  stream += '}';
  changes = 0;
  ASSERT_TRUE(ReadRichText(stream, document));
  EXPECT_EQ(changes, oneLetter);
  EXPECT_EQ(document.toPlainText().size(), 3000);
  EXPECT_FALSE(document.isUndoAvailable());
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
