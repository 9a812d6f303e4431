#pragma once
// The application's printer behind a small port: one application-wide high-resolution QPrinter
// (TQtPrinterPort) that the grid printing kit reaches through Printer(). The port covers printer
// choice by name, paper size, orientation, resolution, the printable rectangle, the print job
// (begin, new page, end, abort) and the standard print and printer-setup dialogs. The dialogs are
// reached through IPrinterDialogs so that tests answer them without showing a window; tests also
// install a port of their own with SetPrinterPort. With no printer installed the port prints to PDF.
// A job to a file is printed into a temporary file beside it and replaces the file only once the
// job is whole (platform/SafeSave.h), so a failed job leaves an existing file as it was.
// Used by fgpPrint (printer capabilities), WubGridPrintL and the preview fgpPreview_L.

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QPrinter;
class QTemporaryFile;
class QWidget;

// What the print dialog offers: the pages the user may enter and the range proposed at first.
struct TPrintDialogRequest {
  int MinPage = 1;
  int MaxPage = 1;
  int FromPage = 1;
  int ToPage = 1;
};

enum class TPrintRange { AllPages, CurrentPage, PageRange };

// The user's answer. FromPage and ToPage hold the entered pages when Range is PageRange
// (within MinPage..MaxPage, FromPage <= ToPage); they are 0 otherwise.
struct TPrintDialogResult {
  bool Accepted = false;
  TPrintRange Range = TPrintRange::AllPages;
  int FromPage = 0;
  int ToPage = 0;
};

class TPrinterPort {
 public:
  virtual ~TPrinterPort() = default;

  // ---- Printer choice ----
  // Names of the installed printers; empty when none is installed.
  virtual QStringList PrinterNames() const = 0;
  // The current printer's name; empty while the port prints to a PDF file.
  virtual QString PrinterName() const = 0;
  // Selects a printer by name; an empty name selects PDF output. False (and nothing changed) for an
  // unknown name.
  virtual bool SetPrinterName(const QString& name) = 0;

  // ---- Page ----
  // The paper sizes the current printer offers; empty when it tells none (PDF output, a printer
  // without a description).
  virtual QList<QPageSize> SupportedPageSizes() const = 0;
  virtual QPageSize PageSize() const = 0;
  // False (and nothing changed) when the size is not valid.
  virtual bool SetPageSize(const QPageSize& size) = 0;
  virtual QPageLayout::Orientation Orientation() const = 0;
  virtual void SetOrientation(QPageLayout::Orientation orientation) = 0;
  // The whole layout (paper, orientation, page margins), so that a caller can put back exactly what
  // it found. The defaults cover paper and orientation only; TQtPrinterPort keeps the margins too.
  // SetPageLayout is false (and nothing changed) when the layout's paper is not valid.
  virtual QPageLayout PageLayout() const;
  virtual bool SetPageLayout(const QPageLayout& layout);
  // Dots per inch along both axes (the port prints with square pixels).
  virtual int Resolution() const = 0;
  // Takes effect for the next job; values below 1 are ignored.
  virtual void SetResolution(int dotsPerInch) = 0;
  // The printable area of the page in device pixels at Resolution(), for the current paper and
  // orientation. Its top-left is (0, 0): the job's painter has its origin there.
  virtual QRect PaintRect() const = 0;

  // ---- Job ----
  virtual QString DocName() const = 0;
  virtual void SetDocName(const QString& name) = 0;
  // The PDF file written while the port prints to PDF; empty otherwise. Setting a name makes the
  // port print to that PDF file; an empty name returns to the chosen printer.
  virtual QString OutputFileName() const = 0;
  virtual void SetOutputFileName(const QString& fileName) = 0;
  // Starts a job and returns the painter of its first page, or nullptr when the job cannot start
  // (nothing is then active). The port owns the painter; it stays valid until EndDoc or Abort.
  virtual QPainter* BeginDoc() = 0;
  // Ends the current page and starts the next one; false when no job is active or the printer
  // refused.
  virtual bool NewPage() = 0;
  // Finishes the job; false when none was active or the output could not be completed. A job to a
  // file that fails leaves the file as it was before the job.
  virtual bool EndDoc() = 0;
  // Cancels the job; pages already sent may have been printed. Does nothing without a job.
  virtual void Abort() = 0;
  virtual bool Printing() const = 0;

  // ---- Dialogs ----
  // The standard print dialog (printer choice, print to file, page range, current page); settings
  // the user changes there apply to this port. Returns the range chosen, or Accepted false.
  virtual TPrintDialogResult ExecPrintDialog(const TPrintDialogRequest& request, QWidget* parent) = 0;
  // The standard printer setup dialog (paper, orientation, printer options); true when confirmed.
  virtual bool ExecPageSetupDialog(QWidget* parent) = 0;
};

// The application-wide port: the one installed by SetPrinterPort, else the application's
// TQtPrinterPort (created on first use; needs a QGuiApplication).
TPrinterPort& Printer();
// Replaces the port Printer() returns; nullptr restores the application's printer. The caller keeps
// ownership and uninstalls the port before destroying it.
void SetPrinterPort(TPrinterPort* port);

// ---- The standard dialogs (a seam for tests) ----

class IPrinterDialogs {
 public:
  virtual ~IPrinterDialogs() = default;
  // Shows the print dialog on `printer`; settings the user changes (printer, output file) stay on it.
  virtual TPrintDialogResult Print(QPrinter& printer, const TPrintDialogRequest& request,
                                   QWidget* parent) = 0;
  virtual bool PageSetup(QPrinter& printer, QWidget* parent) = 0;
};
// Replaces the dialogs TQtPrinterPort shows; nullptr restores Qt's dialogs. The caller keeps
// ownership.
void SetPrinterDialogs(IPrinterDialogs* dialogs);

// The port over a QPrinter in high resolution: on the default printer, or PDF output when no
// printer is installed.
class TQtPrinterPort : public TPrinterPort {
 public:
  TQtPrinterPort();
  ~TQtPrinterPort() override;
  TQtPrinterPort(const TQtPrinterPort&) = delete;
  TQtPrinterPort& operator=(const TQtPrinterPort&) = delete;

  QStringList PrinterNames() const override;
  QString PrinterName() const override;
  bool SetPrinterName(const QString& name) override;
  QList<QPageSize> SupportedPageSizes() const override;
  QPageSize PageSize() const override;
  bool SetPageSize(const QPageSize& size) override;
  QPageLayout::Orientation Orientation() const override;
  void SetOrientation(QPageLayout::Orientation orientation) override;
  QPageLayout PageLayout() const override;
  bool SetPageLayout(const QPageLayout& layout) override;
  int Resolution() const override;
  void SetResolution(int dotsPerInch) override;
  QRect PaintRect() const override;
  QString DocName() const override;
  void SetDocName(const QString& name) override;
  QString OutputFileName() const override;
  void SetOutputFileName(const QString& fileName) override;
  QPainter* BeginDoc() override;
  bool NewPage() override;
  bool EndDoc() override;
  void Abort() override;
  bool Printing() const override;
  TPrintDialogResult ExecPrintDialog(const TPrintDialogRequest& request, QWidget* parent) override;
  bool ExecPageSetupDialog(QWidget* parent) override;

 private:
  bool BeginFileJob(const QString& target);
  bool FinishFileJob(bool printed);
  void EndFileJob();

  std::unique_ptr<QPrinter> FPrinter;
  std::unique_ptr<QTemporaryFile> FScratch;  // what a job to a file prints into, while it runs
  QString FTarget;                           // the file that job replaces
  std::unique_ptr<QPainter> FPainter;        // set while a job runs
};
