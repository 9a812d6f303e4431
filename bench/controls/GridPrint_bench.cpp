// The grid printing kit's measured path: paginating a report grid of word-wrapped, right-to-left
// rows, and paginating plus drawing every page into a PDF at 600 dpi through the application's
// printer port. Pages per second are reported as a rate counter; the runs over 1,000 to 10,000
// rows report the cost's growth (it must be linear in the rows).

#include "controls/PrinterPort.h"
#include "controls/WubGridPrintL.h"
#include "controls/wubGrid.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The widgets and fonts need an application object; the benchmarks run on the offscreen platform.
void EnsureApplication() {
  static std::unique_ptr<QApplication> application;
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "controls_bench";
  static char* argv[] = {name, nullptr};
  application = std::make_unique<QApplication>(argc, argv);
}

// An id, an Arabic name, notes that wrap over three lines in every fifth row, and a flag.
void FillReport(TWubGrid& grid, int rows) {
  grid.setFont(QFont(QStringLiteral("Arial"), 9));
  grid.SetColCount(5);
  grid.SetRowCount(rows + 1);
  grid.SetColumnWidths({35, 70, 160, 220, 60});
  grid.SetColumnCaptions({QString(), QStringLiteral("الرقم"), QStringLiteral("الاسم"), QStringLiteral("ملاحظات"),
                          QStringLiteral("حي")});
  grid.SetRightToLeft(true);
  for (int row = 1; row <= rows; ++row) {
    grid.SetCells(1, row, QStringLiteral("R%1").arg(row));
    grid.SetCells(2, row, QStringLiteral("محمد بن عبد الله بن أحمد %1").arg(row));
    grid.SetCells(3, row, row % 5 == 0 ? QStringLiteral("ولد في مكة المكرمة وعاش في المدينة المنورة ثم انتقل إلى "
                                                        "دمشق حيث تزوج وأنجب ثلاثة أولاد")
                                       : QStringLiteral("ولد في مكة"));
    grid.SetCells(4, row, row % 3 == 0 ? QStringLiteral("True") : QStringLiteral("False"));
  }
}

void Decorate(TWubGridPrintL& print) {
  print.Title.SetCaption(QStringLiteral("تقرير أفراد العائلة"));
  print.Header.SetCaption(QStringLiteral("شجرة العائلة"));
  print.Footer.MiddleSection = {ctPageNumber, QString()};
  print.TextUpper.SetText({QStringLiteral("النص العلوي")});
  print.TextLower.SetText({QStringLiteral("النص السفلي")});
}

// A decorated report of `rows` rows on the application's printer port, at 600 dpi as PDF output.
struct TReport {
  TReport(int rows, const QString& outputFile) {
    port.SetPrinterName(QString());
    port.SetResolution(600);
    port.SetOutputFileName(outputFile);
    SetPrinterPort(&port);
    FillReport(grid, rows);
    print.SetGrid(&grid);
    Decorate(print);
  }
  ~TReport() { SetPrinterPort(nullptr); }
  struct TApplication {
    TApplication() { EnsureApplication(); }
  } application;  // before the printer and the widgets
  TQtPrinterPort port;
  TWubGrid grid;
  TWubGridPrintL print;
};

void ReportRate(benchmark::State& state, int pages) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
  state.counters["pages"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}

void BM_Paginate(benchmark::State& state) {
  TReport report(int(state.range(0)), QString());
  int pages = 0;
  for (auto _ : state) {
    report.print.BuildPages();
    pages += report.print.PageCount();
  }
  ReportRate(state, pages);
}

void BM_PrintToPdf(benchmark::State& state) {
  QTemporaryDir folder;
  TReport report(int(state.range(0)), folder.filePath(QStringLiteral("report.pdf")));
  TWubGridPrintL& print = report.print;
  int pages = 0;
  for (auto _ : state) {
    print.BuildPages();
    QPainter* canvas = report.port.BeginDoc();
    if (!canvas) {
      state.SkipWithError("the PDF could not be started");
      break;
    }
    for (int page = 1; page <= print.PageCount(); ++page) {
      if (page > 1) report.port.NewPage();
      print.SetCurrentPage(page);
      print.RenderPage(*canvas, print.EffectivePrintZoom());
    }
    report.port.EndDoc();
    pages += print.PageCount();
  }
  ReportRate(state, pages);
}

}  // namespace

BENCHMARK(BM_Paginate)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_PrintToPdf)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
