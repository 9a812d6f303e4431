// Tree files on generated trees: creating a tree with N persons in one transaction, opening and
// closing a tree of N persons (recognition, lock, checks, upgrade check, header, summary), the
// whole-file check, its statistics, and compacting it.
#include "database/dmADO.h"
#include "database/uVeroq_Db_Props.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

static void BM_CreateTreeWithPersons(benchmark::State& state) {
  const int persons = static_cast<int>(state.range(0));
  for (auto _ : state) {
    QTemporaryDir dir;
    if (!GenerateTree(dir.filePath(QStringLiteral("t.vrq")), persons, 1)) state.SkipWithError("generate failed");
    CloseTreeDatabase();
  }
  state.counters["persons/s"] =
      benchmark::Counter(static_cast<double>(persons) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CreateTreeWithPersons)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Opening and closing as the program does: the tree taken and checked, its summary for the
// recent-trees list read on opening and again on closing.
static void BM_OpenTree(benchmark::State& state) {
  const TGeneratedTree& tree = CachedGeneratedTree(static_cast<int>(state.range(0)));
  if (tree.FileName.isEmpty()) state.SkipWithError("generate failed");
  for (auto _ : state) {
    if (!OpenTreeDatabase(tree.FileName)) state.SkipWithError("open failed");
    TTreeProperty prop;
    ReadTreeSummary(prop);
    ReadTreeSummary(prop);
    CloseTreeDatabase();
  }
}
BENCHMARK(BM_OpenTree)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The whole-file check an open runs before it writes into a file (an upgrade, new indexes) or after
// the program that had it open ended without closing it. The connection's page cache is emptied
// before each check (the tree opened anew); the file's pages stay in the system's cache.
static void BM_QuickCheckTree(benchmark::State& state) {
  const TGeneratedTree& tree = CachedGeneratedTree(static_cast<int>(state.range(0)));
  if (tree.FileName.isEmpty()) state.SkipWithError("generate failed");
  for (auto _ : state) {
    state.PauseTiming();
    if (!OpenTreeDatabase(tree.FileName)) state.SkipWithError("open failed");
    state.ResumeTiming();
    TQuery query;
    if (!dm.OpenQuery(query, QStringLiteral("PRAGMA quick_check")) || query.AsText(0) != QLatin1String("ok"))
      state.SkipWithError("check failed");
    state.PauseTiming();
    CloseTreeDatabase();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QuickCheckTree)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The statistics the properties window shows.
static void BM_ReadTreeStatistics(benchmark::State& state) {
  const TGeneratedTree& tree = CachedGeneratedTree(static_cast<int>(state.range(0)));
  if (tree.FileName.isEmpty() || !OpenTreeDatabase(tree.FileName)) state.SkipWithError("open failed");
  for (auto _ : state) {
    TTreeProperty prop;
    ReadTreeStatistics(prop);
    benchmark::DoNotOptimize(prop.male_count);
  }
  CloseTreeDatabase();
}
BENCHMARK(BM_ReadTreeStatistics)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

static void BM_VacuumTree(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("t.vrq"));
  if (!GenerateTree(path, static_cast<int>(state.range(0)), 1)) state.SkipWithError("generate failed");
  for (auto _ : state)
    if (!dm.CompactDatabase()) state.SkipWithError("vacuum failed");
  CloseTreeDatabase();
}
BENCHMARK(BM_VacuumTree)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
