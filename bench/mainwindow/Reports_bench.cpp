// The reports window on a generated tree of 100,000 persons: the person list filled into the grid
// (table read included), a text filter over all its rows, a find-next through the rows, and the
// .xlsx export of the whole list; and the print preview's pagination of 1,000 and 10,000 rows.
#include "controls/GridFiles.h"
#include "controls/wubGrid.h"
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "mainwindow/f_Reports.h"
#include "mainwindow/u_Reports.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

constexpr int kPersons = 100000;

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// The tree is generated once and left open.
void OpenBenchTree() {
  static bool made = false;
  if (made) return;
  made = GenerateTree(Folder().filePath(QStringLiteral("reports.vrq")), kPersons, 5);
  LoadQuickAccess();
}

// The reports window with the person list run.
Tfrm_Reports& PersonListForm() {
  static Tfrm_Reports* form = nullptr;
  if (!form) {
    OpenBenchTree();
    form = new Tfrm_Reports;
    ShowReports();
  }
  form->lst_Report->setCurrentRow(0);
  form->RunSelectedReport();
  return *form;
}

void BM_PersonListIntoGrid(benchmark::State& state) {
  Tfrm_Reports& form = PersonListForm();
  for (auto _ : state) form.RunSelectedReport();
  state.counters["rows"] = form.G->RowCount() - 1;
}

void BM_TextFilter(benchmark::State& state) {
  Tfrm_Reports& form = PersonListForm();
  const int col = ReportColumn(QStringLiteral("Name1"));
  const TFilter filter{QStringLiteral("s"), foContains, QStringLiteral("عبد"), {}};
  int kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ReuseReportTable = true;
    BuildPersonListReport();
    state.ResumeTiming();
    kept = FilterGridRows(form.G->Model(), col, filter);
  }
  state.counters["kept"] = kept;
}

void BM_FindNext(benchmark::State& state) {
  Tfrm_Reports& form = PersonListForm();
  // A text found only near the end: the find goes through nearly every row.
  const int last = form.G->RowCount() - 2;
  form.G->SetCells(ReportColumn(QStringLiteral("notes")), last, QStringLiteral("needle"));
  for (auto _ : state) {
    state.PauseTiming();
    form.G->SetCurrentCell(ReportColumn(QStringLiteral("Name1")), 1);
    state.ResumeTiming();
    form.FindInGrid(QStringLiteral("needle"));
  }
  if (form.G->Row() != last) state.SkipWithError("not found");
}

void BM_ExportXlsx(benchmark::State& state) {
  Tfrm_Reports& form = PersonListForm();
  const QString file = Folder().filePath(QStringLiteral("persons.xlsx"));
  for (auto _ : state) {
    const TGridFileResult result = form.G->ExportToExcel(file, QStringLiteral("Person list"), false, QString());
    if (!result.Ok) state.SkipWithError("export failed");
  }
  state.counters["bytes"] = double(QFile(file).size());
}

void BM_PreviewPagination(benchmark::State& state) {
  Tfrm_Reports& form = PersonListForm();
  const int rows = int(state.range(0));
  form.G->Model().SetRowCount(rows + 1);
  form.gPrint.SetOrientation(poLandscape);
  for (auto _ : state) form.gPrint.BuildPages();
  state.counters["pages"] = form.gPrint.PageCount();
}

}  // namespace

BENCHMARK(BM_PersonListIntoGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PreviewPagination)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
