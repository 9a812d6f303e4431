// The person tree on generated trees of 10,000, 100,000 and 1,000,000 persons: the first level
// shown after opening, expanding a person with 1,000 children, locating a person 40 generations
// deep, locating the person with the most children (the family section, a sixth of the tree), the
// smart expand of a person with 499 descendants, and the start-up to the shown main window with
// the tree open. Each tree is a copy of the cached generated tree and gets, besides its rows, a
// line of 40 generations, a father of 1,000 children and a father of 499 children, all under the
// root.
#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <map>

namespace {

struct TBenchTree {
  QString Path;
  QString Deepest;       // 40 generations below the root
  QString ManyChildren;  // 1,000 children
  QString SomeChildren;  // 499 children
  QString MostChildren;  // the generated person with the most children
};

QString AddPerson(const QString& FatherId, const QString& Name) {
  const QString id = NewGuidText();
  dm.InsertRecord(QStringLiteral("ftPerson"),
                  {QStringLiteral("person_id"), QStringLiteral("father_id"), QStringLiteral("mother_id"),
                   QStringLiteral("person_name"), QStringLiteral("gender"), QStringLiteral("owner_id")},
                  {id, FatherId, QStringLiteral("0"), Name, QStringLiteral("m"), GetOwnerId()});
  return id;
}

QString AddChildren(int Count) {
  const QString father = AddPerson(QStringLiteral("-1"), QStringLiteral("أب"));
  for (int i = 0; i < Count; ++i) AddPerson(father, QStringLiteral("ابن %1").arg(i + 1));
  return father;
}

const TBenchTree& BenchTree(int Persons) {
  static std::map<int, TBenchTree> trees;
  auto it = trees.find(Persons);
  if (it != trees.end()) return it->second;
  TBenchTree tree;
  tree.Path = CachedGeneratedTree(Persons).FileName;
  OpenTreeDatabase(tree.Path);
  {
    TQuery q;
    if (dm.OpenQuery(q, QStringLiteral("SELECT father_id FROM ftPerson WHERE father_id NOT IN ('-1', '0', '') "
                                       "GROUP BY father_id ORDER BY COUNT(*) DESC LIMIT 1")) && !q.Eof())
      tree.MostChildren = q.AsText(0);
  }
  {
    TTransaction transaction(dm);
    QString father = QStringLiteral("-1");
    for (int i = 0; i < 40; ++i) father = AddPerson(father, QStringLiteral("جيل %1").arg(i + 1));
    tree.Deepest = father;
    tree.ManyChildren = AddChildren(1000);
    tree.SomeChildren = AddChildren(499);
    transaction.Commit();
  }
  CloseTreeDatabase();
  return trees.emplace(Persons, tree).first->second;
}

void BM_FirstLevel(benchmark::State& state) {
  const TBenchTree& tree = BenchTree(int(state.range(0)));
  OpenTreeDatabase(tree.Path);
  TframTree frame;
  for (auto _ : state) frame.ConfigureTreeFrame(false);
  state.counters["first level"] = frame.trv->RootItem()->childCount();
  CloseTreeDatabase();
}

void BM_Expand1000Children(benchmark::State& state) {
  const TBenchTree& tree = BenchTree(int(state.range(0)));
  OpenTreeDatabase(tree.Path);
  TframTree frame;
  frame.ConfigureTreeFrame(false);
  TPersonTreeItem* father = frame.FindNodeById(tree.ManyChildren);
  for (auto _ : state) {
    father->setExpanded(true);
    state.PauseTiming();
    father->setExpanded(false);
    state.ResumeTiming();
  }
  CloseTreeDatabase();
}

void BM_Locate40Deep(benchmark::State& state) {
  const TBenchTree& tree = BenchTree(int(state.range(0)));
  OpenTreeDatabase(tree.Path);
  TframTree frame;
  for (auto _ : state) {
    state.PauseTiming();
    frame.ConfigureTreeFrame(false);
    state.ResumeTiming();
    if (!frame.LocatePerson(tree.Deepest)) state.SkipWithError("not located");
  }
  CloseTreeDatabase();
}

// As the start-up does with the last person shown when that is the family section.
void BM_LocateMostChildren(benchmark::State& state) {
  const TBenchTree& tree = BenchTree(int(state.range(0)));
  OpenTreeDatabase(tree.Path);
  TframTree frame;
  for (auto _ : state) {
    state.PauseTiming();
    frame.ConfigureTreeFrame(false);
    state.ResumeTiming();
    if (!frame.LocatePerson(tree.MostChildren)) state.SkipWithError("not located");
  }
  state.counters["items"] = frame.FindNodeById(tree.MostChildren)->childCount();
  CloseTreeDatabase();
}

void BM_SmartExpand499(benchmark::State& state) {
  const TBenchTree& tree = BenchTree(int(state.range(0)));
  OpenTreeDatabase(tree.Path);
  TframTree frame;
  frame.ConfigureTreeFrame(false);
  TPersonTreeItem* father = frame.FindNodeById(tree.SomeChildren);
  for (auto _ : state) {
    frame.trv->setCurrentItem(father);
    frame.SmartExpand();
    state.PauseTiming();
    father->setExpanded(false);
    state.ResumeTiming();
  }
  CloseTreeDatabase();
}

void BM_StartupWithLastTree(benchmark::State& state) {
  const TBenchTree& tree = BenchTree(int(state.range(0)));
  for (auto _ : state) {
    TfrmFamilyMain main;
    RunStartup(main, {QStringLiteral("Veroq_Demo"), tree.Path});
    QApplication::processEvents();
    state.PauseTiming();
    main.Shutdown();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_FirstLevel)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expand1000Children)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Locate40Deep)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateMostChildren)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmartExpand499)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupWithLastTree)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
