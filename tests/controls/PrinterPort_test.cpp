// The application's printer port over QPrinter, printing to PDF files checked with poppler's tools
// (also over an existing file on a full disk), the dialog seam and the choice of the
// application-wide port.
#include "controls/PrinterPort.h"

#include "tests/controls/FakePrinterPort.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// "Pages:" and "Page size:" of pdfinfo.
struct TPdfInfo {
  int Pages = 0;
  double WidthPoints = 0;
  double HeightPoints = 0;
};

TPdfInfo ReadPdfInfo(const QString& file) {
  const QString info = RunTool(QStringLiteral("pdfinfo"), {file});
  TPdfInfo result;
  const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  if (pages.hasMatch()) result.Pages = pages.captured(1).toInt();
  const auto size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
  if (size.hasMatch()) {
    result.WidthPoints = size.captured(1).toDouble();
    result.HeightPoints = size.captured(2).toDouble();
  }
  return result;
}

// Prints pages, each with its number near the top-left and bottom-right corners of the paint
// rectangle, so that the text shows the whole rectangle reached the paper.
bool PrintPages(TPrinterPort& port, int pages = 2) {
  QPainter* painter = port.BeginDoc();
  if (!painter) return false;
  const QRect rect = port.PaintRect();
  for (int page = 1; page <= pages; ++page) {
    if (page > 1 && !port.NewPage()) return false;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(12);
    painter->setFont(font);
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("TopLeft%1").arg(page));
    painter->drawText(rect, Qt::AlignRight | Qt::AlignBottom,
                      QStringLiteral("BottomRight%1").arg(page));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
  }
  return port.EndDoc();
}

class TRecordingDialogs : public IPrinterDialogs {
 public:
  TPrintDialogRequest Request;
  TPrintDialogResult Answer;
  int PageSetups = 0;
  TPrintDialogResult Print(QPrinter&, const TPrintDialogRequest& request, QWidget*) override {
    Request = request;
    return Answer;
  }
  bool PageSetup(QPrinter&, QWidget*) override {
    ++PageSetups;
    return true;
  }
};

}  // namespace

TEST(TQtPrinterPort, PrintsToPdfAtHighAndLowResolution) {
  for (int dpi : {600, 75}) {
    SCOPED_TRACE(dpi);
    TQtPrinterPort port;
    const QString file = QDir(TestSupport::HomeFolder()).filePath(QStringLiteral("out%1.pdf").arg(dpi));
    port.SetOutputFileName(file);
    port.SetResolution(dpi);
    port.SetPageSize(QPageSize(QPageSize::A4));
    port.SetDocName(QStringLiteral("Report"));
    EXPECT_EQ(port.OutputFileName(), file);
    EXPECT_EQ(port.Resolution(), dpi);
    EXPECT_EQ(port.DocName(), u"Report"_qs);
    // The paint rectangle is the printable part of A4 at that resolution, from (0, 0).
    const QRect rect = port.PaintRect();
    EXPECT_EQ(rect.topLeft(), QPoint(0, 0));
    EXPECT_NEAR(rect.width(), 8.27 * dpi, 0.5 * dpi);
    EXPECT_NEAR(rect.height(), 11.69 * dpi, 0.5 * dpi);

    ASSERT_TRUE(PrintPages(port));
    EXPECT_FALSE(port.Printing());
    const TPdfInfo info = ReadPdfInfo(file);
    EXPECT_EQ(info.Pages, 2);
    EXPECT_NEAR(info.WidthPoints, 595.3, 1.0);
    EXPECT_NEAR(info.HeightPoints, 841.9, 1.0);
    const QString text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    for (const char* word : {"TopLeft1", "BottomRight1", "TopLeft2", "BottomRight2"})
      EXPECT_TRUE(text.contains(QLatin1String(word))) << word;
  }
}

// Printing over an existing PDF: a job that does not fit on the disk fails and leaves the old file
// whole, and nothing of the job behind; one that fits replaces it.
TEST(TQtPrinterPort, PrintingOverAFileOnAFullDiskKeepsTheOldFile) {
  TestSupport::TSmallDisk disk(TestSupport::HomeFolder() + QStringLiteral("/disk"), 512);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  const QString file = disk.Folder() + QStringLiteral("/old.pdf");
  TQtPrinterPort port;
  port.SetOutputFileName(file);
  port.SetResolution(75);
  const QPageLayout layout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 5, 5, 10), QPageLayout::Millimeter);
  ASSERT_TRUE(port.SetPageLayout(layout));
  ASSERT_TRUE(PrintPages(port, 1));
  const QByteArray old = TestSupport::ReadFile(file);
  ASSERT_EQ(ReadPdfInfo(file).Pages, 1);
  TQtPrinterPort elsewhere;  // the size of the 13 pages, printed where there is room
  elsewhere.SetOutputFileName(QDir(TestSupport::HomeFolder()).filePath(u"big.pdf"_qs));
  elsewhere.SetResolution(75);
  elsewhere.SetPageLayout(layout);
  ASSERT_TRUE(PrintPages(elsewhere, 13));
  const qint64 bigSize = QFileInfo(elsewhere.OutputFileName()).size();

  const struct {
    qint64 freeBytes;
    int pages;
  } cases[] = {{0, 2}, {4096, 2}, {4096, 13}, {bigSize / 2, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.freeBytes << " bytes free, " << c.pages << " pages");
    disk.FillLeaving(c.freeBytes);
    EXPECT_FALSE(PrintPages(port, c.pages));
    EXPECT_FALSE(port.Printing());
    EXPECT_EQ(TestSupport::ReadFile(file), old);
    EXPECT_EQ(QDir(disk.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList({u".filler"_qs, u"old.pdf"_qs}));
    EXPECT_EQ(port.OutputFileName(), file);
  }
  // The port prints again as it did, with its settings, once there is room.
  ASSERT_TRUE(QFile::remove(disk.Folder() + QStringLiteral("/.filler")));
  ASSERT_TRUE(PrintPages(port, 13));
  const TPdfInfo info = ReadPdfInfo(file);
  EXPECT_EQ(info.Pages, 13);
  EXPECT_NEAR(info.WidthPoints, 595.3, 1.0);  // A5 across
  EXPECT_EQ(port.Resolution(), 75);
  EXPECT_TRUE(port.PageLayout().isEquivalentTo(layout));
  EXPECT_EQ(QDir(disk.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{u"old.pdf"_qs});
}

TEST(TQtPrinterPort, OrientationTurnsThePaintRectangle) {
  TQtPrinterPort port;
  port.SetOutputFileName(QDir(TestSupport::HomeFolder()).filePath(u"o.pdf"_qs));
  port.SetResolution(300);
  port.SetPageSize(QPageSize(QPageSize::A4));
  port.SetOrientation(QPageLayout::Portrait);
  const QRect portrait = port.PaintRect();
  port.SetOrientation(QPageLayout::Landscape);
  EXPECT_EQ(port.Orientation(), QPageLayout::Landscape);
  EXPECT_EQ(port.PaintRect().size(), portrait.size().transposed());
}

TEST(TQtPrinterPort, PageLayoutComesBackWithItsMargins) {
  TQtPrinterPort port;
  QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(20, 10, 5, 30),
                     QPageLayout::Millimeter);
  ASSERT_TRUE(port.SetPageLayout(layout));
  EXPECT_TRUE(port.PageLayout().isEquivalentTo(layout));
  EXPECT_EQ(port.PageSize().id(), QPageSize::Letter);
  EXPECT_FALSE(port.SetPageSize(QPageSize()));
  EXPECT_FALSE(port.SetPageLayout(QPageLayout()));
  EXPECT_EQ(port.PageSize().id(), QPageSize::Letter);
}

TEST(TQtPrinterPort, JobStatesAndRefusals) {
  TQtPrinterPort port;
  // Printing to PDF without a file cannot start.
  port.SetPrinterName(QString());
  port.SetOutputFileName(QString());
  if (port.PrinterNames().isEmpty()) {
    EXPECT_EQ(port.BeginDoc(), nullptr);
    EXPECT_FALSE(port.Printing());
  }
  EXPECT_FALSE(port.NewPage());
  EXPECT_FALSE(port.EndDoc());
  port.Abort();  // nothing to abort

  const QString file = QDir(TestSupport::HomeFolder()).filePath(u"aborted.pdf"_qs);
  port.SetOutputFileName(file);
  port.SetResolution(75);
  QPainter* painter = port.BeginDoc();
  ASSERT_NE(painter, nullptr);
  EXPECT_TRUE(port.Printing());
  EXPECT_EQ(port.BeginDoc(), nullptr);  // one job at a time
  // Settings stay as they are while a job runs.
  port.SetResolution(600);
  EXPECT_EQ(port.Resolution(), 75);
  EXPECT_FALSE(port.ExecPrintDialog({}, nullptr).Accepted);
  painter->drawText(10, 20, u"x"_qs);
  port.Abort();
  EXPECT_FALSE(port.Printing());
  EXPECT_FALSE(port.EndDoc());
  // A new job starts cleanly after an aborted one.
  ASSERT_TRUE(PrintPages(port));
  EXPECT_EQ(ReadPdfInfo(file).Pages, 2);
}

TEST(TQtPrinterPort, PrinterChoiceByName) {
  TQtPrinterPort port;
  EXPECT_FALSE(port.SetPrinterName(u"No such printer 8f3a"_qs));
  EXPECT_TRUE(port.SetPrinterName(QString()));
  EXPECT_EQ(port.PrinterName(), QString());
  // PDF output names no paper sizes of its own.
  EXPECT_TRUE(port.SupportedPageSizes().isEmpty());
  for (const QString& name : port.PrinterNames()) {
    EXPECT_TRUE(port.SetPrinterName(name));
    EXPECT_EQ(port.PrinterName(), name);
  }
}

TEST(TQtPrinterPort, DialogsGoThroughTheSeam) {
  TRecordingDialogs dialogs;
  SetPrinterDialogs(&dialogs);
  TQtPrinterPort port;
  dialogs.Answer = {true, TPrintRange::PageRange, 2, 3};
  const TPrintDialogResult result = port.ExecPrintDialog({1, 5, 1, 4}, nullptr);
  EXPECT_TRUE(result.Accepted);
  EXPECT_EQ(result.Range, TPrintRange::PageRange);
  EXPECT_EQ(result.FromPage, 2);
  EXPECT_EQ(result.ToPage, 3);
  EXPECT_EQ(dialogs.Request.MaxPage, 5);
  EXPECT_EQ(dialogs.Request.ToPage, 4);
  EXPECT_TRUE(port.ExecPageSetupDialog(nullptr));
  EXPECT_EQ(dialogs.PageSetups, 1);
  SetPrinterDialogs(nullptr);
}

TEST(PrinterPort, InstalledPortReplacesTheApplicationPrinter) {
  TFakePrinterPort fake;
  SetPrinterPort(&fake);
  EXPECT_EQ(&Printer(), &fake);
  SetPrinterPort(nullptr);
  TPrinterPort& application = Printer();
  EXPECT_NE(&application, &fake);
  EXPECT_EQ(&Printer(), &application);  // one printer for the whole application
  EXPECT_NE(dynamic_cast<TQtPrinterPort*>(&application), nullptr);
}
