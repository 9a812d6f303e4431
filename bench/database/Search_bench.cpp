// The name search on generated trees of 10,000, 100,000 and 1,000,000 persons: the first search
// of a common name after the tree was opened (the search reads the tree then), the same search
// repeated into the shown result list until the list is laid out, and the lineage names of its
// hits, per hit. The repeated search should grow with its hits, and the per-hit name cost should
// be the same at every size.
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Search.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>

namespace {

const QString CommonName = QString::fromUtf8("احمد ابراهيم");

bool OpenSearchTree(int persons) {
  const TGeneratedTree& tree = CachedGeneratedTree(persons);
  if (tree.FileName.isEmpty()) return false;
  return TreeFilePath == tree.FileName || OpenTreeDatabase(tree.FileName);
}

// The hits of the common name, found once per tree.
QStringList CommonNameHits() {
  QStringList words, ids;
  SplitSearchText(CommonName, words);
  SearchPersonIds(CommonName, words, ids);
  return ids;
}

// The resident memory of the process in MB (VmRSS).
double ResidentMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

}  // namespace

// The tree is opened afresh before each search, outside the timing.
static void BM_FirstNameSearch(benchmark::State& state) {
  if (!OpenSearchTree(int(state.range(0)))) {
    state.SkipWithError("tree failed");
    return;
  }
  const QString file = TreeFilePath;
  QListWidget list;
  list.setUniformItemSizes(true);  // as the find box's list
  list.resize(300, 120);
  list.show();
  double added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    list.clear();
    CloseTreeDatabase();
    OpenTreeDatabase(file);
    QApplication::processEvents();
    const double before = ResidentMb();
    state.ResumeTiming();
    FillSearchList(CommonName, &list);
    QApplication::processEvents();
    added = ResidentMb() - before;
  }
  state.counters["hits"] = double(list.count());
  state.counters["MB"] = added;
}
BENCHMARK(BM_FirstNameSearch)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

static void BM_RepeatedNameSearch(benchmark::State& state) {
  if (!OpenSearchTree(int(state.range(0)))) {
    state.SkipWithError("tree failed");
    return;
  }
  QListWidget list;
  list.setUniformItemSizes(true);
  list.resize(300, 120);
  list.show();
  FillSearchList(CommonName, &list);
  QApplication::processEvents();
  for (auto _ : state) {
    FillSearchList(CommonName, &list);
    QApplication::processEvents();  // the layout and paint the list has queued
  }
  state.counters["hits"] = double(list.count());
}
BENCHMARK(BM_RepeatedNameSearch)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

static void BM_LineageNameOfHits(benchmark::State& state) {
  if (!OpenSearchTree(int(state.range(0)))) {
    state.SkipWithError("tree failed");
    return;
  }
  const QStringList ids = CommonNameHits();
  if (ids.isEmpty()) {
    state.SkipWithError("no hits");
    return;
  }
  qsizetype next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetLineageName(ids.at(next)));
    next = (next + 1) % ids.size();
  }
  state.counters["names/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LineageNameOfHits)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
