// The name search on generated trees of 10,000, 100,000 and 1,000,000 persons: the first search
// of a common name after the tree was opened, the same search repeated into the shown result list
// until the list is laid out, and the lineage names of its hits, per hit. The repeated search
// should grow with its hits, and the per-hit name cost should be the same at every size. Also what
// the search's name indexes cost the writes: a new tree file, and 1,000 persons added one by one
// to the 100,000-person tree, with the indexes and without them (as an older tree).
#include "database/dmADO.h"
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Schema.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Search.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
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

static void BM_NewTreeFile(benchmark::State& state) {
  QTemporaryDir folder;
  int made = 0;
  for (auto _ : state) {
    TNewTree tree;
    if (!CreateNewTree(folder.filePath(QStringLiteral("t%1.vrq").arg(++made)), tree)) {
      state.SkipWithError("tree failed");
      return;
    }
    CloseTreeDatabase();
  }
}
BENCHMARK(BM_NewTreeFile)->Unit(benchmark::kMillisecond);

// Arg 1: the tree as this program keeps it; 0: the search indexes dropped first.
static void BM_AddPersonsOneByOne(benchmark::State& state) {
  const TGeneratedTree& generated = CachedGeneratedTree(100000);
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("adding.vrq"));
  if (generated.FileName.isEmpty() || !QFile::copy(generated.FileName, file)) {
    state.SkipWithError("tree failed");
    return;
  }
  CloseTreeDatabase();
  if (!OpenTreeDatabase(file)) {
    state.SkipWithError("tree failed");
    return;
  }
  if (state.range(0) == 0)
    for (const char* index : {"ftPerson_idx_person_name", "ftPerson_idx_other_name", "ftPerson_idx_cognomen",
                              "ftPerson_idx_nickname", "ftPerson_idx_last_name"})
      dm.ExecSql(QStringLiteral("DROP INDEX %1").arg(QString::fromLatin1(index)));
  const QString father = generated.PersonIds.value(generated.PersonIds.size() / 2);
  int added = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      QString id;
      if (!InsertPerson(QString::fromUtf8("سالم %1").arg(++added), father, QStringLiteral("0"), id,
                        QStringLiteral("m"))) {
        state.SkipWithError("insert failed");
        return;
      }
    }
  }
  state.counters["indexed"] = double(HasSearchIndexes(dm));
  CloseTreeDatabase();
}
BENCHMARK(BM_AddPersonsOneByOne)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
