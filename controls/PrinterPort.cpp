// The application's printer port over QPrinter and Qt's print dialogs (see PrinterPort.h).
#include "controls/PrinterPort.h"

#include "platform/SafeSave.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <algorithm>

namespace {

// Qt's own dialogs, modal on `parent`.
class TQtPrinterDialogs : public IPrinterDialogs {
 public:
  TPrintDialogResult Print(QPrinter& printer, const TPrintDialogRequest& request,
                           QWidget* parent) override {
    const int minPage = std::max(1, request.MinPage);
    const int maxPage = std::max(minPage, request.MaxPage);
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCurrentPage |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(minPage, maxPage);
    dialog.setFromTo(std::clamp(request.FromPage, minPage, maxPage),
                     std::clamp(request.ToPage, minPage, maxPage));
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    TPrintDialogResult result;
    if (dialog.exec() != QDialog::Accepted) return result;
    result.Accepted = true;
    switch (dialog.printRange()) {
      case QAbstractPrintDialog::PageRange: {
        const int from = std::clamp(dialog.fromPage(), minPage, maxPage);
        const int to = std::clamp(dialog.toPage(), minPage, maxPage);
        result.Range = TPrintRange::PageRange;
        result.FromPage = std::min(from, to);
        result.ToPage = std::max(from, to);
        break;
      }
      case QAbstractPrintDialog::CurrentPage:
      case QAbstractPrintDialog::Selection:
        result.Range = TPrintRange::CurrentPage;
        break;
      case QAbstractPrintDialog::AllPages:
        result.Range = TPrintRange::AllPages;
        break;
    }
    return result;
  }

  bool PageSetup(QPrinter& printer, QWidget* parent) override {
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }
};

TQtPrinterDialogs gQtDialogs;
IPrinterDialogs* gDialogs = nullptr;
TPrinterPort* gInstalledPort = nullptr;
TQtPrinterPort* gApplicationPort = nullptr;

IPrinterDialogs& Dialogs() { return gDialogs ? *gDialogs : gQtDialogs; }

// True when `pdf` is a whole PDF file as the printer writes it: the header, the end mark, and a
// cross-reference offset that lands on the table. The printer counts the bytes it means to write,
// so a write lost on the way (a full disk) cuts the file short or moves the table away from it.
bool IsCompletePdf(const QByteArray& pdf) {
  if (!pdf.startsWith("%PDF-") || !pdf.trimmed().endsWith("%%EOF")) return false;
  const qsizetype at = pdf.lastIndexOf("startxref");
  if (at < 0) return false;
  const qsizetype numberAt = at + qsizetype(sizeof("startxref")) - 1;
  bool ok = false;
  const qint64 table = pdf.mid(numberAt, pdf.lastIndexOf("%%EOF") - numberAt).trimmed().toLongLong(&ok);
  return ok && table > 0 && table < at && pdf.mid(table, 4) == "xref";
}

// Qt's PDF writer fails every later job once one of its writes has failed (its output stream stays
// in error). New engines, which take over every setting of the printer, write again; changing the
// PDF version makes them.
void RenewPdfEngine(QPrinter& printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat) return;
  const QPrinter::PdfVersion version = printer.pdfVersion();
  printer.setPdfVersion(version == QPrinter::PdfVersion_1_6 ? QPrinter::PdfVersion_1_4 : QPrinter::PdfVersion_1_6);
  printer.setPdfVersion(version);
}

// The application's printer goes with the application object: a QPrinter must not outlive the
// platform's print support.
void FreeApplicationPort() {
  delete gApplicationPort;
  gApplicationPort = nullptr;
}

}  // namespace

// ---- Defaults of the port ----

QPageLayout TPrinterPort::PageLayout() const {
  return QPageLayout(PageSize(), Orientation(), QMarginsF());
}

bool TPrinterPort::SetPageLayout(const QPageLayout& layout) {
  if (!layout.pageSize().isValid() || !SetPageSize(layout.pageSize())) return false;
  SetOrientation(layout.orientation());
  return true;
}

TPrinterPort& Printer() {
  if (gInstalledPort) return *gInstalledPort;
  if (!gApplicationPort) {
    gApplicationPort = new TQtPrinterPort;
    qAddPostRoutine(FreeApplicationPort);
  }
  return *gApplicationPort;
}

void SetPrinterPort(TPrinterPort* port) { gInstalledPort = port; }

void SetPrinterDialogs(IPrinterDialogs* dialogs) { gDialogs = dialogs; }

// ---- TQtPrinterPort ----

// Without an installed printer QPrinter starts in PDF output.
TQtPrinterPort::TQtPrinterPort() : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TQtPrinterPort::~TQtPrinterPort() {
  if (FPainter) FPainter->end();
}

QStringList TQtPrinterPort::PrinterNames() const { return QPrinterInfo::availablePrinterNames(); }

QString TQtPrinterPort::PrinterName() const {
  return FPrinter->outputFormat() == QPrinter::PdfFormat ? QString() : FPrinter->printerName();
}

bool TQtPrinterPort::SetPrinterName(const QString& name) {
  if (Printing()) return false;
  if (name.isEmpty()) {
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
    return true;
  }
  if (!PrinterNames().contains(name)) return false;
  FPrinter->setOutputFileName(QString());
  FPrinter->setOutputFormat(QPrinter::NativeFormat);
  FPrinter->setPrinterName(name);
  return FPrinter->printerName() == name;
}

QList<QPageSize> TQtPrinterPort::SupportedPageSizes() const {
  if (FPrinter->outputFormat() == QPrinter::PdfFormat) return {};
  return QPrinterInfo(*FPrinter).supportedPageSizes();
}

QPageSize TQtPrinterPort::PageSize() const { return FPrinter->pageLayout().pageSize(); }

bool TQtPrinterPort::SetPageSize(const QPageSize& size) {
  return size.isValid() && FPrinter->setPageSize(size);
}

QPageLayout::Orientation TQtPrinterPort::Orientation() const {
  return FPrinter->pageLayout().orientation();
}

void TQtPrinterPort::SetOrientation(QPageLayout::Orientation orientation) {
  FPrinter->setPageOrientation(orientation);
}

QPageLayout TQtPrinterPort::PageLayout() const { return FPrinter->pageLayout(); }

bool TQtPrinterPort::SetPageLayout(const QPageLayout& layout) {
  return layout.pageSize().isValid() && FPrinter->setPageLayout(layout);
}

int TQtPrinterPort::Resolution() const { return FPrinter->resolution(); }

void TQtPrinterPort::SetResolution(int dotsPerInch) {
  if (dotsPerInch >= 1 && !Printing()) FPrinter->setResolution(dotsPerInch);
}

QRect TQtPrinterPort::PaintRect() const {
  return QRect(QPoint(0, 0), FPrinter->pageLayout().paintRectPixels(FPrinter->resolution()).size());
}

QString TQtPrinterPort::DocName() const { return FPrinter->docName(); }

void TQtPrinterPort::SetDocName(const QString& name) { FPrinter->setDocName(name); }

QString TQtPrinterPort::OutputFileName() const {
  if (FScratch) return FTarget;
  return FPrinter->outputFormat() == QPrinter::PdfFormat ? FPrinter->outputFileName() : QString();
}

void TQtPrinterPort::SetOutputFileName(const QString& fileName) {
  if (Printing()) return;
  if (fileName.isEmpty()) {
    const QString printer = FPrinter->printerName();
    FPrinter->setOutputFileName(QString());
    if (!printer.isEmpty() && PrinterNames().contains(printer)) {
      FPrinter->setOutputFormat(QPrinter::NativeFormat);
      FPrinter->setPrinterName(printer);
    } else {
      FPrinter->setOutputFormat(QPrinter::PdfFormat);
    }
    return;
  }
  FPrinter->setOutputFormat(QPrinter::PdfFormat);
  FPrinter->setOutputFileName(fileName);
}

QPainter* TQtPrinterPort::BeginDoc() {
  if (Printing()) return nullptr;
  const QString target = FPrinter->outputFileName();
  // PDF output needs a file; Qt would otherwise leave the printer stuck in its active state.
  if (FPrinter->outputFormat() == QPrinter::PdfFormat && target.isEmpty()) return nullptr;
  if (!target.isEmpty() && !BeginFileJob(target)) return nullptr;
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(FPrinter.get())) {
    EndFileJob();
    return nullptr;
  }
  FPainter = std::move(painter);
  return FPainter.get();
}

bool TQtPrinterPort::NewPage() { return Printing() && FPrinter->newPage(); }

bool TQtPrinterPort::EndDoc() {
  if (!Printing()) return false;
  const bool ended = FPainter->end() && FPrinter->printerState() != QPrinter::Error;
  FPainter.reset();
  return FScratch ? FinishFileJob(ended) : ended;
}

void TQtPrinterPort::Abort() {
  if (!Printing()) return;
  FPrinter->abort();
  FPainter->end();
  FPainter.reset();
  EndFileJob();
}

// Points the printer at a new temporary file beside `target`, with the same ending (Qt picks PDF
// output by a ".pdf" ending); false when it cannot be made there.
bool TQtPrinterPort::BeginFileJob(const QString& target) {
  const QFileInfo info(target);
  const QString suffix = info.suffix();
  auto scratch = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.print-XXXXXX") +
                                                  (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
  if (!scratch->open()) return false;
  scratch->close();
  FPrinter->setOutputFileName(scratch->fileName());
  FScratch = std::move(scratch);
  FTarget = target;
  return true;
}

// Puts the printed temporary file in place of the target when the job ended well and the file is
// whole; the temporary file is read and removed first, so the disk needs room for one copy only.
bool TQtPrinterPort::FinishFileJob(bool printed) {
  QByteArray pdf;
  QFile written(FScratch->fileName());
  if (printed && written.open(QIODevice::ReadOnly)) pdf = written.readAll();
  written.close();
  const QString target = FTarget;
  EndFileJob();
  if (!printed || !IsCompletePdf(pdf)) {
    RenewPdfEngine(*FPrinter);
    return false;
  }
  return SaveFileSafely(target, pdf);
}

// Removes the temporary file of a job to a file and points the printer at the target again.
void TQtPrinterPort::EndFileJob() {
  if (!FScratch) return;
  FScratch.reset();
  FPrinter->setOutputFileName(FTarget);
  FTarget.clear();
}

bool TQtPrinterPort::Printing() const { return FPainter != nullptr; }

TPrintDialogResult TQtPrinterPort::ExecPrintDialog(const TPrintDialogRequest& request,
                                                   QWidget* parent) {
  if (Printing()) return {};
  return Dialogs().Print(*FPrinter, request, parent);
}

bool TQtPrinterPort::ExecPageSetupDialog(QWidget* parent) {
  if (Printing()) return false;
  return Dialogs().PageSetup(*FPrinter, parent);
}
