// Pictures, metafiles and PDF files of the whole chart.
#include "chart/uChartExport.h"

#include "chart/uChartCanvasEmf.h"
#include "chart/uChartCanvasQt.h"
#include "chart/uChartGif.h"
#include "chart/uChartFile.h"
#include "chart/uChartPaint.h"
#include "database/uFamilyGlobal.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "platform/SafeSave.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>

using Tr::_;

namespace {

// Added to the scaled extent on each axis to give the picture size.
constexpr int cMargin = 30;
// The quality passed to the JPEG writer, on its 0 to 100 scale.
constexpr int cJpegQuality = 90;
constexpr double cMaxPdfPageUnits = 14400.0;  // the largest page side a PDF reader must take

// Marks the chart as exporting (nothing culled, positions from the chart's origin) while it lives,
// with its selection cleared for good.
class TExportScope {
 public:
  // Keeps the earlier Exporting value so that the destructor restores it, even when an export
  // throws.
  explicit TExportScope(TChart& Chart) : FChart(Chart), FExporting(Chart.Exporting) {
    Chart.SetAllSelected(false);
    Chart.Exporting = true;
  }
  ~TExportScope() { FChart.Exporting = FExporting; }
  TExportScope(const TExportScope&) = delete;
  TExportScope& operator=(const TExportScope&) = delete;

 private:
  TChart& FChart;
  bool FExporting;
};

QSize PictureSize(const TChart& Chart) {
  const QPoint extent = Chart.ChartExtent();
  return {Chart.Scale(extent.x()) + cMargin, Chart.Scale(extent.y()) + cMargin};
}

// Both sides must be positive and within MaxExportSide, and the area within MaxExportPixels; the
// product is taken in 64 bits, since 50000 x 50000 already exceeds the range of int.
bool FitsCap(const QSize& Size) {
  return Size.width() > 0 && Size.height() > 0 && Size.width() <= MaxExportSide && Size.height() <= MaxExportSide &&
         qint64(Size.width()) * Size.height() <= MaxExportPixels;
}

// The picture, or a null image after the message saying why there is none.
QImage PaintOrComplain(TChart& Chart) {
  const QSize size = PictureSize(Chart);
  if (!FitsCap(size)) {
    ShowError(SafeFormat(_(QStringLiteral("The chart is too large for a picture: %s x %s pixels (at most %s pixels, "
                                          "%s on a side).")),
                         {QString::number(size.width()), QString::number(size.height()),
                          QString::number(MaxExportPixels), QString::number(MaxExportSide)}));
    return {};
  }
  // The size has already passed the cap, so a null image here means the bitmap could not be
  // allocated.
  const QImage image = PaintToBitmap(Chart);
  if (image.isNull()) ShowError(_(QStringLiteral("There is not enough memory for the picture of the chart.")));
  return image;
}

// Empty Bytes count as a failure, so no empty file is ever written. Reason is the detail shown
// when SaveFileSafely adds none, placed after a carriage return below the file name.
bool SaveBytes(const QString& Path, const QByteArray& Bytes, const QString& Reason = QString()) {
  QString error = Reason;
  if (!Bytes.isEmpty() && SaveFileSafely(Path, Bytes, &error)) return true;
  QString message = SafeFormat(_(QStringLiteral("Cannot write the file \"%s\".")), {IsolateLeftToRight(QDir::toNativeSeparators(Path))});
  if (!error.isEmpty()) message += u'\r' + error;
  ShowError(message);
  return false;
}

// Runs an export so that no exception leaves it: one is shown as the failure it is.
bool Guarded(const QString& Path, const std::function<bool()>& Export) {
  // SaveBytes always fails on empty bytes, so a caught exception shows the file error with the
  // exception's text and returns false.
  try {
    return Export();
  } catch (const std::exception& e) {
    return SaveBytes(Path, {}, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    return SaveBytes(Path, {});
  }
}

// Encodes into memory, so nothing reaches the disk until SaveBytes; a Quality of -1 keeps the
// writer's default.
QByteArray ImageBytes(const QImage& Image, const char* Format, int Quality, QString& Error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, Format);
  if (Quality >= 0) writer.setQuality(Quality);
  if (!writer.write(Image)) {
    Error = writer.errorString();
    return {};
  }
  return bytes;
}

// ---- PDF ----

QByteArray PdfNumber(double Value) {
  // Three decimals, then trailing zeros and a bare point are dropped: 1234.5 gives 1234.500 and
  // then 1234.5, and 72 gives 72.000 and then 72.
  QByteArray text = QByteArray::number(Value, 'f', 3);
  while (text.endsWith('0')) text.chop(1);
  if (text.endsWith('.')) text.chop(1);
  return text;
}

// A PDF text string: ASCII as it is with its delimiters escaped.
QByteArray PdfString(const QString& Text) {
  // Characters outside Latin-1 become '?' through toLatin1; parentheses and backslashes get a
  // backslash, so a(b) becomes (a\(b\)).
  QByteArray out("(");
  for (const char c : Text.toLatin1()) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ')';
}

// The offset from UTC in minutes, written as a sign, hours and minutes with apostrophes: an offset
// of -330 minutes gives -05'30'.
QByteArray PdfDate(const QDateTime& Time) {
  const int offset = Time.offsetFromUtc() / 60;
  const char sign = offset < 0 ? '-' : '+';
  const int minutes = std::abs(offset);
  return "D:" + Time.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + sign +
         QByteArray::number(minutes / 60).rightJustified(2, '0') + '\'' +
         QByteArray::number(minutes % 60).rightJustified(2, '0') + '\'';
}

// A one-page PDF holding the picture, the page of the picture's size in points (scaled down to the
// largest page a reader must take), with the document's author, creator and creation date.
QByteArray PdfBytes(const QImage& Image, const QDateTime& Created) {
  const QImage rgb = Image.convertToFormat(QImage::Format_RGB32);  // no copy for a painted picture
  const int w = rgb.width();
  const int h = rgb.height();
  // Three bytes per pixel, red, green then blue, the order that DeviceRGB with 8 bits per
  // component reads.
  QByteArray pixels(qsizetype(w) * h * 3, Qt::Uninitialized);
  char* out = pixels.data();
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      *out++ = char(qRed(line[x]));
      *out++ = char(qGreen(line[x]));
      *out++ = char(qBlue(line[x]));
    }
  }
  // qCompress gives a zlib stream after a four-byte length: the stream is what FlateDecode reads.
  // The fastest level: a chart is mostly white and packs well at any level.
  const QByteArray packed = qCompress(pixels, 1).mid(4);
  pixels.clear();
  // Only larger pages shrink: a 20000 x 5000 picture gets scale 0.72 and a 14400 x 3600 page,
  // while an 800 x 600 picture stays at scale 1.
  const double scale = std::min(1.0, cMaxPdfPageUnits / std::max(w, h));
  const QByteArray pw = PdfNumber(w * scale);
  const QByteArray ph = PdfNumber(h * scale);
  // The content stream scales the image's unit square to the page size with a cm matrix and draws
  // it.
  const QByteArray content = "q " + pw + " 0 0 " + ph + " 0 0 cm /Im1 Do Q\n";

  QByteArray pdf("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  QList<qsizetype> offsets;
  // Objects are numbered from 1 in the order they are added, and the fixed references depend on
  // that order (2 0 R for the pages, 4 0 R for the image, 6 0 R for the information). Each
  // object's byte offset goes into offsets for the cross-reference table.
  auto object = [&](const QByteArray& Body) {
    offsets.append(pdf.size());
    pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + Body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pw + ' ' + ph +
         "] /Resources << /XObject << /Im1 4 0 R >> >> /Contents 5 0 R >>");
  object("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(w) + " /Height " + QByteArray::number(h) +
         " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
         QByteArray::number(packed.size()) + " >>\nstream\n" + packed + "\nendstream");
  // The content already ends with a newline, so endstream follows it directly.
  object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream");
  object("<< /Author " + PdfString(QStringLiteral("Tester")) + " /Creator " + PdfString(QStringLiteral("Talmr Verox")) +
         " /CreationDate " + PdfString(QString::fromLatin1(PdfDate(Created))) + " >>");
  const qsizetype xref = pdf.size();
  // Entry 0 is the required free entry, so the table and Size count one more than the objects;
  // each entry is exactly 20 bytes: a 10-digit offset, the generation and the type.
  pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (const qsizetype offset : std::as_const(offsets))
    pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R /Info 6 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

// The chosen save path, with Extension added when the user typed none.
QString WithExtension(const QString& Path, const QString& Extension) {
  if (Path.isEmpty() || !QFileInfo(Path).suffix().isEmpty()) return Path;
  return Path + Extension;
}

}  // namespace

// Returns a null image, without any message, when the size fails the cap or the allocation fails;
// PaintOrComplain adds the messages.
QImage PaintToBitmap(TChart& Chart) {
  const QSize size = PictureSize(Chart);
  if (!FitsCap(size)) return {};
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return {};
  // An RGB32 image starts uninitialised, so the background is filled white before painting.
  image.fill(Qt::white);
  const TExportScope scope(Chart);
  QPainter painter(&image);
  TQtChartCanvas canvas(painter);
  TChartPainter(Chart, canvas).PaintChart(image.size());
  // Ends painting so that the image is complete when it is returned.
  painter.end();
  return image;
}

bool ExportImage(TChart& Chart, const QString& Path, const QString& Extension) {
  // A blank path returns false without any message.
  if (TrimText(Path).isEmpty()) return false;
  return Guarded(Path, [&] {
    const QImage image = PaintOrComplain(Chart);
    if (image.isNull()) return false;
    const QString extension = Extension.toLower();
    QString error;
    QByteArray bytes;
    // The extension is compared in lower case; any suffix other than .png, .jpg and .gif, such as
    // .jpeg, is written as BMP.
    if (extension == QLatin1String(".png"))
      bytes = ImageBytes(image, "png", -1, error);
    else if (extension == QLatin1String(".jpg"))
      bytes = ImageBytes(image, "jpg", cJpegQuality, error);
    else if (extension == QLatin1String(".gif"))
      bytes = EncodeGif(image, &error);
    else
      bytes = ImageBytes(image, "bmp", -1, error);
    return SaveBytes(Path, bytes, error);
  });
}

bool ExportMetafile(TChart& Chart, const QString& Path) {
  return Guarded(Path, [&] {
    TEmfChartCanvas canvas;
    {
      const TExportScope scope(Chart);
      TChartPainter(Chart, canvas).PaintChart(PictureSize(Chart));
    }
    const QByteArray bytes = canvas.Finish();
    return SaveBytes(Path, bytes, canvas.Error());
  });
}

bool ExportPdf(TChart& Chart, const QString& Path) {
  return Guarded(Path, [&] {
    const QImage image = PaintOrComplain(Chart);
    if (image.isNull()) return false;
    return SaveBytes(Path, PdfBytes(image, QDateTime::currentDateTime()));
  });
}

// Puts the same picture that a PNG or JPEG export would write on the clipboard.
bool CopyChartToClipboard(TChart& Chart) {
  const QImage image = PaintOrComplain(Chart);
  if (image.isNull()) return false;
  QApplication::clipboard()->setImage(image);
  return true;
}

bool SaveImageAs(TChart& Chart, QWidget*) {
  // The filter alternates descriptions and patterns, separated by vertical bars.
  const QString filter = _(QStringLiteral("All")) + QStringLiteral("|*.gif;*.png;*.jpg;*.bmp;*.emf|") +
                         _(QStringLiteral("GIF Image")) + QStringLiteral("|*.gif|") +
                         _(QStringLiteral("Portable Network Graphics")) + QStringLiteral("|*.png|") +
                         _(QStringLiteral("JPEG Image File")) + QStringLiteral("|*.jpg|") +
                         _(QStringLiteral("Bitmaps")) + QStringLiteral("|*.bmp|") + _(QStringLiteral("Metafile")) +
                         QStringLiteral("|*.emf");
  // A path typed without a suffix gets .jpg; an empty path stays empty and returns false.
  const QString path = WithExtension(BrowseExportFile(ChartProposedName(Chart), filter, TreeFilePath), QStringLiteral(".jpg"));
  if (path.isEmpty()) return false;
  const QString extension = u'.' + QFileInfo(path).suffix();
  // The .emf suffix is matched in any case and records a metafile; every other suffix goes to the
  // raster export.
  if (extension.compare(QLatin1String(".emf"), Qt::CaseInsensitive) == 0) return ExportMetafile(Chart, path);
  return ExportImage(Chart, path, extension);
}

bool SavePdfAs(TChart& Chart, QWidget*) {
  const QString filter = _(QStringLiteral("Acrobat PDF file")) + QStringLiteral("|*.pdf");
  // After a successful export, the PDF is opened with the desktop's default handler.
  const QString path = WithExtension(BrowseExportFile(ChartProposedName(Chart), filter, TreeFilePath), QStringLiteral(".pdf"));
  if (path.isEmpty() || !ExportPdf(Chart, path)) return false;
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  return true;
}
