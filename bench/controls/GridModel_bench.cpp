// The grid model's measured paths on generated grids of 10 columns: filling, sorting by a text and
// by a numeric column, saving and loading the text file, and the .xlsx export. Rows per second are
// reported as items processed; run with 10,000 and 100,000 rows to see the scaling. Repeated runs
// of the small sizes reuse the memory their previous run freed, while glibc hands the large blocks
// of the large sizes back to the system between runs, so those alone pay first-touch page faults.
// For like against like, either run each size once in its own process (--benchmark_min_time=0
// --benchmark_filter=SortText/100000$) or keep the pages for every size with
// GLIBC_TUNABLES=glibc.malloc.top_pad=268435456:glibc.malloc.trim_threshold=1073741824:
// glibc.malloc.mmap_threshold=1073741824.

#include "controls/WubGridModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kColumns = 10;

// Arabic-looking names, numbers with thousands commas, dates and notes, in a shuffled order.
void FillGrid(TWubGridModel& grid, int rows) {
  static const QStringList names{QStringLiteral("محمد"), QStringLiteral("علي"), QStringLiteral("Fatima"),
                                 QStringLiteral("أحمد"), QStringLiteral("Zaynab"), QStringLiteral("حسن")};
  grid.BeginUpdate();
  grid.SetColCount(kColumns + 1);
  grid.SetRowCount(rows + 1);
  quint32 seed = 12345;
  for (int row = 1; row <= rows; ++row) {
    seed = seed * 1103515245u + 12345u;
    const quint32 r = seed >> 8;
    grid.SetCells(1, row, names[r % names.size()] + QStringLiteral(" ") + QString::number(r % 9973));
    grid.SetCells(2, row, QString::number(r % 1000000));
    grid.SetCells(3, row, QStringLiteral("%1/%2/%3").arg(r % 28 + 1).arg(r % 12 + 1).arg(1900 + r % 120));
    for (int col = 4; col <= kColumns; ++col) grid.SetCells(col, row, QStringLiteral("note %1-%2").arg(row).arg(col));
    grid.SetRowKey(row, row);
  }
  grid.EndUpdate();
}

void BM_Fill(benchmark::State& state) {
  for (auto _ : state) {
    TWubGridModel grid;
    FillGrid(grid, int(state.range(0)));
    benchmark::DoNotOptimize(grid.RowCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SortBench(benchmark::State& state, int col) {
  for (auto _ : state) {
    state.PauseTiming();
    auto grid = std::make_unique<TWubGridModel>();
    FillGrid(*grid, int(state.range(0)));
    state.ResumeTiming();
    grid->SortByColumn(col, false);
    state.PauseTiming();
    grid.reset();  // freeing the cells is not part of the sort
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortText(benchmark::State& state) { SortBench(state, 1); }
void BM_SortNumber(benchmark::State& state) { SortBench(state, 2); }

void BM_SaveFile(benchmark::State& state) {
  TWubGridModel grid;
  FillGrid(grid, int(state.range(0)));
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("grid.txt"));
  for (auto _ : state) benchmark::DoNotOptimize(grid.SaveToFile(file, true).Ok);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadFile(benchmark::State& state) {
  TWubGridModel grid;
  FillGrid(grid, int(state.range(0)));
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("grid.txt"));
  grid.SaveToFile(file, true);
  for (auto _ : state) {
    TWubGridModel loaded;
    benchmark::DoNotOptimize(loaded.LoadFromFile(file, true).Ok);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ExportXlsx(benchmark::State& state) {
  TWubGridModel grid;
  FillGrid(grid, int(state.range(0)));
  grid.SetRightToLeft(true);  // day-month-year texts become dates
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("grid.xlsx"));
  for (auto _ : state) benchmark::DoNotOptimize(grid.ExportToExcel(file, QStringLiteral("Title"), false, QString()).Ok);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_Fill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumber)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXlsx)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
