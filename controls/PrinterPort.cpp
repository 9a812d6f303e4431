#include "controls/PrinterPort.h"

#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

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
  // PDF output needs a file; Qt would otherwise leave the printer stuck in its active state.
  if (FPrinter->outputFormat() == QPrinter::PdfFormat && FPrinter->outputFileName().isEmpty())
    return nullptr;
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(FPrinter.get())) return nullptr;
  FPainter = std::move(painter);
  return FPainter.get();
}

bool TQtPrinterPort::NewPage() { return Printing() && FPrinter->newPage(); }

bool TQtPrinterPort::EndDoc() {
  if (!Printing()) return false;
  const bool ended = FPainter->end();
  FPainter.reset();
  return ended && FPrinter->printerState() != QPrinter::Error;
}

void TQtPrinterPort::Abort() {
  if (!Printing()) return;
  FPrinter->abort();
  FPainter->end();
  FPainter.reset();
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
