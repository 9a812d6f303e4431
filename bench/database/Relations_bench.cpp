// Mate lists on generated trees: GetMateList of married men (their wives) and of married women
// (their husbands), round robin over a fixed sample, so the figures of the 10,000 and
// 100,000-person trees compare call for call and mate for mate (the cost must not grow with the
// size of the tree).
#include "database/dmADO.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <QTemporaryDir>

namespace {

// The husbands (column 0) or the wives (column 1) of the first marriages of the tree, each once.
QStringList MarriedSample(int count, int column) {
  QStringList ids;
  TQuery query;
  const QString sql = column == 0 ? QStringLiteral("SELECT DISTINCT person_id_1 FROM ftRelation WHERE relation_type = 0 "
                                                   "ORDER BY oid LIMIT ?")
                                  : QStringLiteral("SELECT DISTINCT person_id_2 FROM ftRelation WHERE relation_type = 0 "
                                                   "ORDER BY oid LIMIT ?");
  if (!dm.OpenQuery(query, sql, {count})) return ids;
  for (; !query.Eof(); query.Next()) ids << query.AsText(0);
  return ids;
}

}  // namespace

// range(0): persons in the tree; range(1): 0 men, 1 women.
static void BM_GetMateList(benchmark::State& state) {
  QTemporaryDir dir;
  if (!GenerateTree(dir.filePath(QStringLiteral("t.vrq")), static_cast<int>(state.range(0)), 1)) {
    state.SkipWithError("generate failed");
    return;
  }
  const QStringList ids = MarriedSample(1000, static_cast<int>(state.range(1)));
  if (ids.isEmpty()) {
    state.SkipWithError("no marriages");
    CloseTreeDatabase();
    return;
  }
  qsizetype next = 0;
  qint64 mates = 0;
  TMateList list;
  for (auto _ : state) {
    GetMateList(ids.at(next), list);
    mates += list.size();
    next = (next + 1) % ids.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["mates/s"] = benchmark::Counter(static_cast<double>(mates), benchmark::Counter::kIsRate);
  state.counters["mates/call"] = static_cast<double>(mates) / static_cast<double>(state.iterations());
  CloseTreeDatabase();
}
BENCHMARK(BM_GetMateList)
    ->ArgNames({"persons", "women"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);
