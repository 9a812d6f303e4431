#pragma once
// A printer port for tests: printers with the paper sizes they offer, the page settings held as
// plain values, a job that paints into one picture per page, and dialogs answered by functions.
// Nothing touches a real printer or shows a window. Used by the printer capability, page setup,
// pagination and preview tests, with a text measurer that makes every line 10 pixels high.

#include "controls/PrinterPort.h"
#include "controls/WubGridPrintL.h"

#include <QImage>
#include <QMap>
#include <QPainter>

#include <functional>
#include <memory>

class TFakePrinterPort : public TPrinterPort {
 public:
  QMap<QString, QList<QPageSize>> Printers;  // name -> its sizes; "" is PDF output (no sizes)
  QString Name;
  QPageLayout Layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
  int Dpi = 75;  // keeps the pages' pictures small
  QString Doc, OutputFile;
  QList<QImage> Pages;  // the pages of the last job, at the port's resolution
  bool Aborted = false;
  std::function<TPrintDialogResult(const TPrintDialogRequest&)> PrintAnswer;
  std::function<bool(TFakePrinterPort&)> PageSetupAnswer;  // may change the settings
  int PageSetupCalls = 0;

  QStringList PrinterNames() const override {
    QStringList names = Printers.keys();
    names.removeAll(QString());
    return names;
  }
  QString PrinterName() const override { return Name; }
  bool SetPrinterName(const QString& name) override {
    if (!name.isEmpty() && !Printers.contains(name)) return false;
    Name = name;
    return true;
  }
  QList<QPageSize> SupportedPageSizes() const override { return Printers.value(Name); }
  QPageSize PageSize() const override { return Layout.pageSize(); }
  bool SetPageSize(const QPageSize& size) override {
    if (!size.isValid()) return false;
    Layout.setPageSize(size);
    return true;
  }
  QPageLayout::Orientation Orientation() const override { return Layout.orientation(); }
  void SetOrientation(QPageLayout::Orientation orientation) override {
    Layout.setOrientation(orientation);
  }
  QPageLayout PageLayout() const override { return Layout; }
  bool SetPageLayout(const QPageLayout& layout) override {
    if (!layout.pageSize().isValid()) return false;
    Layout = layout;
    return true;
  }
  int Resolution() const override { return Dpi; }
  void SetResolution(int dotsPerInch) override {
    if (dotsPerInch >= 1) Dpi = dotsPerInch;
  }
  QRect PaintRect() const override {
    return QRect(QPoint(0, 0), Layout.paintRectPixels(Dpi).size());
  }
  QString DocName() const override { return Doc; }
  void SetDocName(const QString& name) override { Doc = name; }
  QString OutputFileName() const override { return OutputFile; }
  void SetOutputFileName(const QString& fileName) override { OutputFile = fileName; }
  // One painter for the whole job, as the port promises (valid until EndDoc or Abort); each sheet
  // is kept in Pages when the next one starts, at the end and on Abort.
  QPainter* BeginDoc() override {
    if (FPainter) return nullptr;
    Pages.clear();
    Aborted = false;
    FSheet = QImage(PaintRect().size(), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(Dpi / 0.0254);
    FSheet.setDotsPerMeterX(dotsPerMeter);
    FSheet.setDotsPerMeterY(dotsPerMeter);
    FSheet.fill(Qt::white);
    FPainter = std::make_unique<QPainter>(&FSheet);
    return FPainter.get();
  }
  bool NewPage() override {
    if (!FPainter) return false;
    Pages.append(FSheet.copy());
    FSheet.fill(Qt::white);
    return true;
  }
  bool EndDoc() override {
    if (!FPainter) return false;
    FPainter.reset();
    Pages.append(FSheet);
    return true;
  }
  void Abort() override {
    if (!FPainter) return;
    FPainter.reset();
    Pages.append(FSheet);
    Aborted = true;
  }
  bool Printing() const override { return FPainter != nullptr; }
  TPrintDialogResult ExecPrintDialog(const TPrintDialogRequest& request, QWidget*) override {
    return PrintAnswer ? PrintAnswer(request) : TPrintDialogResult{};
  }
  bool ExecPageSetupDialog(QWidget*) override {
    ++PageSetupCalls;
    return PageSetupAnswer && PageSetupAnswer(*this);
  }

 private:
  QImage FSheet;
  std::unique_ptr<QPainter> FPainter;
};

// Every line of a text is 10 pixels high, whatever the font or width.
class TLineMeasurer : public IPrintTextMeasurer {
 public:
  double TextHeight(const QFont&, const QString& text, double, int) const override {
    return 10.0 * (text.count(u'\n') + 1);
  }
};
