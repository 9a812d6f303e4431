// The reports window on generated trees. At 10,000, 100,000 and 1,000,000 persons: loading the
// quick-access cache, and what a user waits for, the window opened on a tree just read (the cache
// loaded whole) and the person list run into the grid, with the peak memory of the process so far.
// At 100,000: the person list filled again from the rows read last, a text filter over all its rows,
// a find-next through the rows and the .xlsx export of the whole list; and the print preview's
// pagination of 1,000 and 10,000 rows.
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

#include <sys/resource.h>

namespace {

constexpr int kPersons = 100000;

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// The generated tree of that size, opened unless it is open already.
bool OpenTree(int persons) {
  static int open = 0;
  if (open == persons) return true;
  ResetReports();
  FreeQuickAccess();
  CloseTreeDatabase();
  open = 0;
  const TGeneratedTree& tree = CachedGeneratedTree(persons);
  if (tree.FileName.isEmpty() || !OpenTreeDatabase(tree.FileName)) return false;
  open = persons;
  return true;
}

Tfrm_Reports& Form() {
  static Tfrm_Reports* form = new Tfrm_Reports;
  return *form;
}

void BM_LoadQuickAccess(benchmark::State& state) {
  if (!OpenTree(int(state.range(0)))) return state.SkipWithError("no tree");
  for (auto _ : state) LoadQuickAccess();
  state.counters["persons"] = QuickAccessCount();
}

// The window opened with nothing cached yet, and the person list run.
void BM_OpenAndRunPersonList(benchmark::State& state) {
  if (!OpenTree(int(state.range(0)))) return state.SkipWithError("no tree");
  Tfrm_Reports& form = Form();
  for (auto _ : state) {
    state.PauseTiming();
    ResetReports();
    FreeQuickAccess();
    form.hide();
    state.ResumeTiming();
    ShowReports();
    form.lst_Report->setCurrentRow(0);
    form.RunSelectedReport();
  }
  state.counters["rows"] = form.G->RowCount() - 1;
  state.counters["peak_MB"] = PeakMegabytes();
}

// The reports window with the person list run on the 100,000-person tree.
Tfrm_Reports& PersonListForm() {
  Tfrm_Reports& form = Form();
  if (!OpenTree(kPersons)) return form;
  ShowReports();
  form.lst_Report->setCurrentRow(0);
  form.RunSelectedReport();
  return form;
}

void BM_PersonListIntoGrid(benchmark::State& state) {
  Tfrm_Reports& form = PersonListForm();
  for (auto _ : state) form.RunSelectedReport();
  state.counters["rows"] = form.G->RowCount() - 1;
}

void BM_PersonListAgainFromTheRowsRead(benchmark::State& state) {
  Tfrm_Reports& form = PersonListForm();
  for (auto _ : state) {
    ReuseReportTable = true;
    BuildPersonListReport();
  }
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

BENCHMARK(BM_LoadQuickAccess)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndRunPersonList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PersonListIntoGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersonListAgainFromTheRowsRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PreviewPagination)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
