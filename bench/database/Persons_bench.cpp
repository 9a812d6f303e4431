// Persons on generated trees of 10,000 and 100,000 persons: lineage names per second over a fixed
// sample of the youngest persons (so every call walks three ancestors), the whole descendant list
// of the family section, and the full record of the data sheet. The per-call figures of the two
// sizes should match: every lookup goes through an index.
#include "database/dmADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace {

// One generated tree per size for the whole run; the one asked for is opened.
struct TBenchTree {
  QString Path;
  QStringList Sample;  // the last persons generated: the youngest generation
  QString FamilyId;    // the family section at the top of the generated line
};

// The folder of the generated trees; the open tree is closed before the folder is removed.
struct TBenchFolder {
  ~TBenchFolder() { CloseTreeDatabase(); }
  QTemporaryDir Dir;
};

bool OpenBenchTree(int persons, TBenchTree& tree) {
  static TBenchFolder folder;
  static QHash<int, TBenchTree> trees;
  if (!trees.contains(persons)) {
    TGeneratedTree generated;
    const QString path = folder.Dir.filePath(QStringLiteral("t%1.vrq").arg(persons));
    if (!GenerateTree(path, persons, 1, &generated)) return false;
    TBenchTree made;
    made.Path = path;
    made.Sample = generated.PersonIds.mid(qMax<qsizetype>(0, generated.PersonIds.size() - 1000));
    TQuery query;
    if (!dm.OpenQuery(query, QStringLiteral("SELECT person_id FROM ftPerson WHERE father_id = '-1' AND person_id <> ?"),
                      {GetGlobalParentId()}) ||
        query.Eof())
      return false;
    made.FamilyId = query.AsText(0);
    trees.insert(persons, made);
  }
  tree = trees.value(persons);
  if (TreeFilePath != tree.Path && !OpenTreeDatabase(tree.Path)) return false;
  return !tree.Sample.isEmpty();
}

}  // namespace

static void BM_GetLineageName(benchmark::State& state) {
  TBenchTree tree;
  if (!OpenBenchTree(static_cast<int>(state.range(0)), tree)) {
    state.SkipWithError("generate failed");
    return;
  }
  qsizetype next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetLineageName(tree.Sample.at(next)));
    next = (next + 1) % tree.Sample.size();
  }
  state.counters["names/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetLineageName)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

static void BM_GetDescendantIds(benchmark::State& state) {
  TBenchTree tree;
  if (!OpenBenchTree(static_cast<int>(state.range(0)), tree)) {
    state.SkipWithError("generate failed");
    return;
  }
  qint64 found = 0;
  for (auto _ : state) {
    QStringList ids;
    GetDescendantIds(tree.FamilyId, ids);
    found = ids.size();
    benchmark::DoNotOptimize(ids);
  }
  state.counters["descendants"] = static_cast<double>(found);
  state.counters["persons/s"] =
      benchmark::Counter(static_cast<double>(found) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetDescendantIds)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_ReadPersonFull(benchmark::State& state) {
  TBenchTree tree;
  if (!OpenBenchTree(static_cast<int>(state.range(0)), tree)) {
    state.SkipWithError("generate failed");
    return;
  }
  qsizetype next = 0;
  TPerson person;
  for (auto _ : state) {
    ReadPersonFull(tree.Sample.at(next), person);
    benchmark::DoNotOptimize(person);
    next = (next + 1) % tree.Sample.size();
  }
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadPersonFull)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
