// Pictures, metafiles and PDF files of the chart: their sizes, formats chosen by extension, exact GIF
// colours, the PDF's page and information, the metafile's structure, and refused exports.
#include "chart/uChartExport.h"

#include "chart/uChartGif.h"
#include "foundation/uLocal.h"
#include "tests/chart/ChartFakes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QtEndian>
#include <numeric>

using TestSupport::HomeFolder;
using TestSupport::ReadFile;
using TestSupport::TMsgBoxRecorder;

namespace {

constexpr int cFill = 0x80FFC0;  // $00BBGGRR

// Two boxes, the farther one reaching x = 500 and y = 300, both filled with cFill.
struct TExportChart : TChartBench {
  TExportChart() {
    Source.Add(QStringLiteral("1"), QStringLiteral("Ali"), QStringLiteral("m"));
    Source.Add(QStringLiteral("2"), QStringLiteral("Mona"), QStringLiteral("f"));
    Place(QStringLiteral("1"), 40, 40);
    Place(QStringLiteral("2"), 0, 0);
    TPersonObject& far = Chart.Persons[1];
    Chart.MovePersonBy(far, 500 - far.Right(), 300 - far.Bottom());
    for (TPersonObject& p : Chart.Persons) {
      TShowOption show = p.ShowOption;
      show.FillColor = cFill;
      Chart.ApplyShowOption(p, show);
    }
    View.Scroll = QPoint(100, 50);  // the window is scrolled: exports start at the chart's origin
  }
  QString Path(const QString& Name) const { return QDir(HomeFolder()).filePath(Name); }
};

QRgb FillRgb() { return qRgb(cFill & 0xFF, (cFill >> 8) & 0xFF, (cFill >> 16) & 0xFF); }

TEST(ChartExportTest, PictureIsTheChartExtentAndAMarginAtTheZoom) {
  struct TCase {
    double Zoom;
    QSize Size;
  } cases[] = {{1.0, {530, 330}}, {2.0, {1030, 630}}};
  for (const TCase& c : cases) {
    TExportChart e;
    e.Chart.SetChartZoom(c.Zoom);
    e.Chart.Persons[0].Selected = true;
    e.Chart.Modified = false;
    const QImage image = PaintToBitmap(e.Chart);
    EXPECT_EQ(image.size(), c.Size) << c.Zoom;
    EXPECT_FALSE(e.Chart.Persons[0].Selected);
    EXPECT_FALSE(e.Chart.Exporting);
    EXPECT_FALSE(e.Chart.Modified);
    // The far box is drawn although it lies beyond the scrolled window's view.
    const TPersonObject& far = e.Chart.Persons[1];
    EXPECT_EQ(image.pixel(e.Chart.Scale(far.NameRect.Left + 2), e.Chart.Scale(far.NameRect.Top + 2)), FillRgb());
  }
}

TEST(ChartExportTest, TheExtensionChoosesTheFormat) {
  struct TCase {
    const char* Name;
    const char* Extension;
    QByteArray Magic;
    QByteArray Format;
  } cases[] = {
      {"c.PNG", ".PNG", "\x89PNG", "png"},  {"c.jpg", ".jpg", "\xFF\xD8\xFF", "jpeg"},
      {"c.gif", ".gif", "GIF8", "gif"},     {"c.bmp", ".bmp", "BM", "bmp"},
      {"c.tif", ".tif", "BM", "bmp"},
  };
  for (const TCase& c : cases) {
    TExportChart e;
    const QString path = e.Path(QLatin1String(c.Name));
    ASSERT_TRUE(ExportImage(e.Chart, path, QLatin1String(c.Extension))) << c.Name;
    const QByteArray bytes = ReadFile(path);
    EXPECT_TRUE(bytes.startsWith(c.Magic)) << c.Name;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), c.Format) << c.Name;
    EXPECT_EQ(reader.size(), QSize(530, 330)) << c.Name;
  }
}

TEST(ChartExportTest, GifKeepsTheFrequentColoursExactly) {
  TExportChart e;
  const QImage painted = PaintToBitmap(e.Chart);
  const QString path = e.Path(QStringLiteral("c.gif"));
  ASSERT_TRUE(ExportImage(e.Chart, path, QStringLiteral(".gif")));
  const QImage read = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(read.size(), painted.size());
  const TPersonObject& box = e.Chart.Persons[0];
  EXPECT_EQ(read.pixel(box.NameRect.Left + 2, box.NameRect.Top + 2), FillRgb());
  EXPECT_EQ(read.pixel(painted.width() - 1, painted.height() - 1), qRgb(255, 255, 255));
  EXPECT_EQ(read.pixel(box.NameRect.Left, box.NameRect.Top + 5), painted.pixel(box.NameRect.Left, box.NameRect.Top + 5));

  // 601 colours: the 256 most frequent stay exact, the rare ones take the nearest.
  QImage many(600, 2, QImage::Format_RGB32);
  for (int x = 0; x < 600; ++x) {
    many.setPixel(x, 0, qRgb(x & 0xFF, (x >> 8) * 60, 7));
    many.setPixel(x, 1, qRgb(200, 100, 50));
  }
  QImage decoded;
  ASSERT_TRUE(decoded.loadFromData(EncodeGif(many), "GIF"));
  decoded = decoded.convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(decoded.pixel(7, 1), qRgb(200, 100, 50));
  int exact = 0;
  for (int x = 0; x < 600; ++x) exact += decoded.pixel(x, 0) == many.pixel(x, 0);
  EXPECT_GE(exact, 255);
  EXPECT_LT(exact, 600);
}

// The value of a key in a PDF dictionary text: "/MediaBox [0 0 530 330]" gives "[0 0 530 330]".
QString PdfValue(const QString& Text, const QString& Key) {
  const QRegularExpression pattern(QStringLiteral("/") + Key + QStringLiteral(" (\\[[^\\]]*\\]|\\([^)]*\\))"));
  return pattern.match(Text).captured(1);
}

TEST(ChartExportTest, PdfHasOnePageOfThePictureSizeAndTheDocumentInformation) {
  TExportChart e;
  const QString path = e.Path(QStringLiteral("c.pdf"));
  ASSERT_TRUE(ExportPdf(e.Chart, path));
  const QString text = QString::fromLatin1(ReadFile(path));
  EXPECT_TRUE(text.startsWith(QStringLiteral("%PDF-1.4")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("%%EOF\n")));
  EXPECT_EQ(PdfValue(text, QStringLiteral("MediaBox")), QStringLiteral("[0 0 530 330]"));
  EXPECT_EQ(text.count(QStringLiteral("/Type /Page ")), 1);
  EXPECT_EQ(PdfValue(text, QStringLiteral("Author")), QStringLiteral("(Tester)"));
  EXPECT_EQ(PdfValue(text, QStringLiteral("Creator")), QStringLiteral("(Talmr Verox)"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\(D:\\d{14}[+-]\\d\\d'\\d\\d'\\)$"))
                  .match(PdfValue(text, QStringLiteral("CreationDate")))
                  .hasMatch())
      << PdfValue(text, QStringLiteral("CreationDate")).toStdString();
  // The cross-reference table points at every object.
  const qsizetype xref = text.lastIndexOf(QStringLiteral("startxref\n"));
  ASSERT_GT(xref, 0);
  const int table = text.mid(xref + 10).section(u'\n', 0, 0).toInt();
  EXPECT_TRUE(text.mid(table).startsWith(QStringLiteral("xref\n0 7\n")));
  for (int n = 1; n <= 6; ++n) {
    const int offset = text.mid(table + 9 + 20 * n, 10).toInt();
    EXPECT_TRUE(text.mid(offset).startsWith(QString::number(n) + QStringLiteral(" 0 obj"))) << n;
  }
}

TEST(ChartExportTest, PdfPagesOverTheReaderLimitAreScaledDown) {
  TExportChart e;
  TPersonObject& far = e.Chart.Persons[1];
  e.Chart.MovePersonBy(far, 20'000 - far.Right(), 0);
  const QString path = e.Path(QStringLiteral("wide.pdf"));
  ASSERT_TRUE(ExportPdf(e.Chart, path));
  const QString box = PdfValue(QString::fromLatin1(ReadFile(path)), QStringLiteral("MediaBox"));
  EXPECT_EQ(box, QStringLiteral("[0 0 14400 237.244]"));  // 20030 x 330 scaled by 14400 / 20030
}

struct TEmfRecord {
  quint32 Type = 0;
  quint32 Size = 0;
  qsizetype Offset = 0;
};

quint32 U32(const QByteArray& Bytes, qsizetype Offset) { return qFromLittleEndian<quint32>(Bytes.constData() + Offset); }
qint32 I32(const QByteArray& Bytes, qsizetype Offset) { return qFromLittleEndian<qint32>(Bytes.constData() + Offset); }

TEST(ChartExportTest, MetafileHeaderMatchesItsRecordsAndDrawing) {
  TExportChart e;
  const QString path = e.Path(QStringLiteral("c.emf"));
  ASSERT_TRUE(ExportMetafile(e.Chart, path));
  const QByteArray bytes = ReadFile(path);
  ASSERT_GT(bytes.size(), 108);
  QList<TEmfRecord> records;
  for (qsizetype at = 0; at + 8 <= bytes.size();) {
    const TEmfRecord r{U32(bytes, at), U32(bytes, at + 4), at};
    ASSERT_GE(r.Size, 8u);
    ASSERT_EQ(r.Size % 4, 0u);
    records.append(r);
    at += r.Size;
  }
  ASSERT_FALSE(records.isEmpty());
  EXPECT_EQ(records.first().Type, 1u);                   // EMR_HEADER
  EXPECT_EQ(U32(bytes, 40), 0x464D4520u);                // " EMF"
  EXPECT_EQ(U32(bytes, 48), quint32(bytes.size()));      // nBytes
  EXPECT_EQ(U32(bytes, 52), quint32(records.size()));    // nRecords
  EXPECT_EQ(records.last().Type, 14u);                   // EMR_EOF
  EXPECT_EQ(records.last().Offset + records.last().Size, bytes.size());
  // The bounds are those of the drawing: the union of the boxes' rectangles and the texts' bounds
  // (the fake measurer makes boxes narrower than the real font's texts).
  const QRect bounds(QPoint(I32(bytes, 8), I32(bytes, 12)), QPoint(I32(bytes, 16), I32(bytes, 20)));
  QRect drawn;
  int rectangles = 0;
  int texts = 0;
  for (const TEmfRecord& r : records) {
    const QPoint topLeft(I32(bytes, r.Offset + 8), I32(bytes, r.Offset + 12));
    const QPoint bottomRight(I32(bytes, r.Offset + 16), I32(bytes, r.Offset + 20));
    if (r.Type == 43) {  // EMR_RECTANGLE: right and bottom edges excluded
      drawn |= QRect(topLeft, bottomRight - QPoint(1, 1));
      ++rectangles;
    } else if (r.Type == 84) {  // EMR_EXTTEXTOUTW
      drawn |= QRect(topLeft, bottomRight);
      ++texts;
    }
  }
  EXPECT_EQ(bounds, drawn);
  EXPECT_TRUE(bounds.contains(QRect(QPoint(40, 40), QPoint(499, 299))));
  EXPECT_EQ(bounds.topLeft(), QPoint(40, 40));
  EXPECT_GE(rectangles, 2);
  EXPECT_EQ(texts, 2);
}

// One EMR_EXTTEXTOUTW record: its string, its dx array and the font selected when it was drawn.
struct TEmfText {
  QString Text;
  QList<int> Dx;
  QFont Font;
};

QList<TEmfText> EmfTexts(const QByteArray& Bytes) {
  QHash<quint32, QFont> fonts;
  QFont selected;
  QList<TEmfText> texts;
  for (qsizetype at = 0; at + 8 <= Bytes.size(); at += U32(Bytes, at + 4)) {
    const quint32 type = U32(Bytes, at);
    if (type == 82) {  // EMR_EXTCREATEFONTINDIRECTW: ihFont, then the LOGFONTW
      const qsizetype logfont = at + 12;
      QString face;
      for (qsizetype c = logfont + 28; c < logfont + 92 && qFromLittleEndian<quint16>(Bytes.constData() + c); c += 2)
        face += QChar(qFromLittleEndian<quint16>(Bytes.constData() + c));
      QFont font(face);
      font.setPixelSize(std::abs(I32(Bytes, logfont)));
      font.setBold(I32(Bytes, logfont + 16) >= 700);
      font.setItalic(Bytes.at(logfont + 20) != 0);
      fonts.insert(U32(Bytes, at + 8), font);
    } else if (type == 37 && fonts.contains(U32(Bytes, at + 8))) {  // EMR_SELECTOBJECT
      selected = fonts.value(U32(Bytes, at + 8));
    } else if (type == 84) {  // EMR_EXTTEXTOUTW: the EMRTEXT from offset 36
      const quint32 chars = U32(Bytes, at + 44);
      const quint32 offString = U32(Bytes, at + 48);
      const quint32 offDx = U32(Bytes, at + ((U32(Bytes, at + 52) & 0x100) ? 56 : 72));
      TEmfText text;
      text.Font = selected;
      for (quint32 k = 0; k < chars; ++k) {
        text.Text += QChar(qFromLittleEndian<quint16>(Bytes.constData() + at + offString + 2 * k));
        text.Dx.append(I32(Bytes, at + offDx + 4 * k));
      }
      texts.append(text);
    }
  }
  return texts;
}

// Renderers that honour the dx array space the letters by it: the advances of each text add up to
// its shaped width (joined Arabic letters are narrower than alone, kerned pairs closer), and the
// letters of one glyph leave the glyph's advance to the first of them.
TEST(ChartExportTest, MetafileTextAdvancesAreThoseOfTheShapedText) {
  const QStringList names = {QString::fromUtf8("عبدالله اسم العائلة القاسم"), QString::fromUtf8("لا إله إلا"),
                             QString::fromUtf8("مُحَمَّد"), QStringLiteral("AVATAR Wave"), QStringLiteral("Ali")};
  TChartBench b;
  for (int i = 0; i < names.size(); ++i) {
    b.Source.Add(QString::number(i + 1), names[i], QStringLiteral("m"));
    b.Place(QString::number(i + 1), 40, 40 + 60 * i);
  }
  const QString path = QDir(HomeFolder()).filePath(QStringLiteral("names.emf"));
  ASSERT_TRUE(ExportMetafile(b.Chart, path));
  const QList<TEmfText> texts = EmfTexts(ReadFile(path));
  ASSERT_EQ(texts.size(), names.size());
  for (const TEmfText& text : texts) {
    SCOPED_TRACE(text.Text.toStdString());
    EXPECT_TRUE(names.contains(text.Text));
    const int sum = std::accumulate(text.Dx.begin(), text.Dx.end(), 0);
    EXPECT_NEAR(sum, QFontMetricsF(text.Font).horizontalAdvance(text.Text), 1.0);
  }
  const TEmfText& lamAlef = texts[1];
  ASSERT_EQ(lamAlef.Dx.size(), lamAlef.Text.size());
  EXPECT_GT(lamAlef.Dx[0], 0);  // lam: the ligature's advance
  EXPECT_EQ(lamAlef.Dx[1], 0);  // alef: inside the lam-alef glyph
}

// A picture goes in as a bottom-up 32-bit device-independent bitmap of the thumbnail's pixels.
TEST(ChartExportTest, MetafileCarriesPicturesAsBitmaps) {
  TChartBench b;
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  red.setPixel(0, 19, qRgb(0, 0, 255));  // bottom left: the first pixel of a bottom-up bitmap
  b.Source.Add(QStringLiteral("1"), QStringLiteral("Ali"), QStringLiteral("m")).Picture = MakeThumbnail(red);
  b.Chart.Options.DefaultShow.ShowPicture = true;
  b.Place(QStringLiteral("1"), 40, 40);
  const QString path = QDir(HomeFolder()).filePath(QStringLiteral("picture.emf"));
  ASSERT_TRUE(ExportMetafile(b.Chart, path));
  const QByteArray bytes = ReadFile(path);
  qsizetype at = 0;
  while (at + 8 <= bytes.size() && U32(bytes, at) != 81) at += U32(bytes, at + 4);  // EMR_STRETCHDIBITS
  ASSERT_LT(at + 80, bytes.size());
  const quint32 size = U32(bytes, at + 4);
  const quint32 bmiOffset = U32(bytes, at + 48);
  const quint32 bitsOffset = U32(bytes, at + 56);
  const quint32 bitsSize = U32(bytes, at + 60);
  EXPECT_EQ(I32(bytes, at + bmiOffset + 4), 200);  // biWidth: the 200 x 100 thumbnail
  EXPECT_EQ(I32(bytes, at + bmiOffset + 8), 100);  // biHeight > 0: bottom-up
  EXPECT_EQ(bitsSize, 200u * 100u * 4u);
  EXPECT_LE(bitsOffset + bitsSize, size);
  EXPECT_EQ(bytes.mid(at + bitsOffset, 3), QByteArray("\xFF\x00\x00", 3));      // B, G, R of blue
  EXPECT_EQ(bytes.mid(at + bitsOffset + 199 * 4, 3), QByteArray("\x00\x00\xFF", 3));  // red, bottom right
}

TEST(ChartExportTest, RefusedExportsSayWhyAndWriteNothing) {
  TExportChart e;
  TPersonObject& far = e.Chart.Persons[1];
  e.Chart.MovePersonBy(far, 40'000 - far.Right(), 0);
  TMsgBoxRecorder boxes;
  EXPECT_TRUE(PaintToBitmap(e.Chart).isNull());
  const QString png = e.Path(QStringLiteral("huge.png"));
  const QString pdf = e.Path(QStringLiteral("huge.pdf"));
  EXPECT_FALSE(ExportImage(e.Chart, png, QStringLiteral(".png")));
  EXPECT_FALSE(ExportPdf(e.Chart, pdf));
  EXPECT_FALSE(QFile::exists(png));
  EXPECT_FALSE(QFile::exists(pdf));
  ASSERT_EQ(boxes.Texts.size(), 2);
  EXPECT_TRUE(boxes.Texts[0].contains(QStringLiteral("40030 x 330"))) << boxes.Texts[0].toStdString();

  TExportChart small;
  boxes.Texts.clear();
  const QString missing = small.Path(QStringLiteral("no such folder/c.png"));
  EXPECT_FALSE(ExportImage(small.Chart, missing, QStringLiteral(".png")));
  EXPECT_FALSE(ExportMetafile(small.Chart, small.Path(QStringLiteral("no such folder/c.emf"))));
  ASSERT_EQ(boxes.Texts.size(), 2);
  EXPECT_TRUE(boxes.Texts[0].contains(IsolateLeftToRight(QDir::toNativeSeparators(missing)))) << boxes.Texts[0].toStdString();
  EXPECT_FALSE(ExportImage(small.Chart, QStringLiteral(" \t"), QStringLiteral(".png")));
  EXPECT_EQ(boxes.Texts.size(), 2);  // a blank name is no export and no message
}

}  // namespace
