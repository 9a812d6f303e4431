// The list windows on a generated tree of 100,000 persons: the marriages window loaded and painted
// with its first screen of lineage names, the general search over every searched column, scrolling
// the marriages a page at a time (names looked up per page: only the rows on screen), and a sort by
// the wife's name, which needs every name. On the cached trees of 100,000 and 1,000,000 persons:
// the marriages, childless couples, notes and recent entries windows loaded as their menu command
// shows them, with the growth of the process's memory they keep.
#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fListWindow.h"
#include "editing/fNotesWindows.h"
#include "editing/fPersonLists.h"
#include "editing/fRecentEntries.h"
#include "editing/uPersonLists.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <malloc.h>

namespace {

constexpr int kPersons = 100000;

const TGeneratedTree& BenchTree() {
  static QTemporaryDir folder;
  static TGeneratedTree tree;
  if (tree.FileName.isEmpty()) {
    const QString path = folder.filePath(QStringLiteral("lists.vrq"));
    GenerateTree(path, kPersons, 11, &tree);
    tree.FileName = path;
    CloseTreeDatabase();
  }
  return tree;
}

void BM_MarriagesFirstScreen(benchmark::State& state) {
  OpenTreeDatabase(BenchTree().FileName);
  TfrmRelationM window;
  window.resize(900, 600);
  window.show();
  for (auto _ : state) {
    window.bt_Update->click();
    window.grab();
  }
  state.counters["rows"] = window.g->RowCount() - 1;
  window.hide();
  CloseTreeDatabase();
}

void BM_FindEveryColumn(benchmark::State& state) {
  const TGeneratedTree& tree = BenchTree();
  OpenTreeDatabase(tree.FileName);
  TfrmFind window;
  window.resize(780, 480);
  window.show();
  // A name that occurs, and a text that occurs nowhere: the search reads every column either way.
  window.txt_Find->setText(state.range(0) == 0 ? QStringLiteral("ليلى") : QStringLiteral("zzqx"));
  for (auto _ : state) window.Search();
  state.counters["found"] = window.g->Cells(FindCol::Id, 1).isEmpty() ? 0 : window.g->RowCount() - 1;
  window.hide();
  CloseTreeDatabase();
}

void BM_MarriagesScrollPage(benchmark::State& state) {
  OpenTreeDatabase(BenchTree().FileName);
  TfrmRelationM window;
  window.resize(900, 600);
  window.show();
  TWubGrid* g = window.g;
  const int page = qMax(1, g->RowAt(0, g->viewport()->height() - 1) - g->TopRow());
  const int before = window.Names->Lookups();
  int top = g->FixedRows();
  int pages = 0;
  for (auto _ : state) {
    top += page;
    if (top >= g->RowCount() - page) top = g->FixedRows();
    g->SetTopRow(top);
    ++pages;
  }
  state.counters["lookups_per_page"] = double(window.Names->Lookups() - before) / qMax(1, pages);
  state.counters["rows_on_screen"] = page;
  window.hide();
  CloseTreeDatabase();
}

void BM_MarriagesSortByWife(benchmark::State& state) {
  OpenTreeDatabase(BenchTree().FileName);
  TfrmRelationM window;
  window.resize(900, 600);
  window.show();
  for (auto _ : state) {
    state.PauseTiming();
    window.bt_Update->click();
    state.ResumeTiming();
    window.g->Model().SortByHeaderClick(MarriageCol::Wife);
  }
  window.hide();
  CloseTreeDatabase();
}

// The resident memory of the process in MB, after what malloc holds free has gone back.
double ResidentMB() {
  malloc_trim(0);
  QFile status(QStringLiteral("/proc/self/statm"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  return status.readAll().split(' ').value(1).toDouble() * 4096 / (1 << 20);
}

// A list window on the cached tree of state.range(0) persons: each iteration loads its list as
// showing it does (Load); "kept_mb" is the memory the loaded window holds.
template <typename TWindow>
void LoadWindow(benchmark::State& state, const std::function<void(TWindow&)>& Load) {
  const TGeneratedTree& tree = CachedGeneratedTree(int(state.range(0)));
  if (tree.FileName.isEmpty() || !OpenTreeDatabase(tree.FileName)) {
    state.SkipWithError("the cached tree could not be opened");
    return;
  }
  const double before = ResidentMB();
  double kept = 0;
  {
    TWindow window;
    window.resize(900, 600);
    window.show();
    for (auto _ : state) {
      Load(window);
      state.PauseTiming();
      kept = ResidentMB() - before;
      state.ResumeTiming();
    }
  }
  state.counters["kept_mb"] = kept;
  CloseTreeDatabase();
}

void BM_MarriagesWindow(benchmark::State& state) {
  LoadWindow<TfrmRelationM>(state, [](TfrmRelationM& window) { window.bt_Update->click(); });
}

void BM_ChildlessCouplesWindow(benchmark::State& state) {
  LoadWindow<TfrmSpousNoChild>(state, [](TfrmSpousNoChild& window) { window.bt_Update->click(); });
}

void BM_NotesWindow(benchmark::State& state) {
  LoadWindow<TfrmNotes>(state, [](TfrmNotes& window) { window.bt_Update->click(); });
}

// Every person of the generated tree was entered today: the whole tree is in the week shown.
void BM_RecentEntriesWindow(benchmark::State& state) {
  LoadWindow<TfrmLastUpdated>(state, [](TfrmLastUpdated& window) {
    window.dtAdded->setDate(QDate::currentDate().addDays(-7));
    window.btShowAdded->click();
  });
}

}  // namespace

BENCHMARK(BM_MarriagesWindow)->Arg(100000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChildlessCouplesWindow)->Arg(100000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesWindow)->Arg(100000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentEntriesWindow)->Arg(100000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarriagesFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindEveryColumn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarriagesScrollPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarriagesSortByWife)->Iterations(3)->Unit(benchmark::kMillisecond);
