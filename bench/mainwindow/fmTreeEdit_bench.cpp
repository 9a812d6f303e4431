// The tree frame's add and delete commands on a generated tree of 100,000 persons: 1,000 sons
// added under one man by the Insert path (birth order, family names) and deleted again by the
// Shift+Delete path, with the counter "per command" in microseconds. A sibling count that grew
// with the siblings would show as a rising time per command across the 1,000.
#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "mainwindow/fmTree.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

constexpr int Sons = 1000;

QString BenchTreePath() {
  static QTemporaryDir folder;
  static const QString path = [] {
    const QString file = folder.filePath(QStringLiteral("t100000.vrq"));
    GenerateTree(file, 100000, 3);
    CloseTreeDatabase();
    return file;
  }();
  return path;
}

QString AddFather() {
  const QString id = NewGuidText();
  dm.InsertRecord(QStringLiteral("ftPerson"),
                  {QStringLiteral("person_id"), QStringLiteral("father_id"), QStringLiteral("mother_id"),
                   QStringLiteral("person_name"), QStringLiteral("gender"), QStringLiteral("owner_id")},
                  {id, QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("أب"), QStringLiteral("m"), GetOwnerId()});
  return id;
}

void BM_AddAndDelete1000Sons(benchmark::State& state) {
  OpenTreeDatabase(BenchTreePath());
  const QString father = AddFather();
  TframTree frame;
  frame.ConfigureTreeFrame(false);
  double addMicros = 0, deleteMicros = 0, firstAdds = 0, lastAdds = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    QStringList sons;
    for (int i = 0; i < Sons; ++i) {
      timer.start();
      frame.SetCurrentNode(frame.FindNodeById(father));
      frame.AddChildPerson(QStringLiteral("m"));
      const double micros = double(timer.nsecsElapsed()) / 1000.0;
      addMicros += micros;
      if (i < 100) firstAdds += micros;
      if (i >= Sons - 100) lastAdds += micros;
      sons << frame.LastAddedId;
    }
    for (const QString& son : sons) {
      timer.start();
      frame.DeletePersonNode(frame.FindNodeById(son), false);
      deleteMicros += double(timer.nsecsElapsed()) / 1000.0;
    }
  }
  const double runs = double(state.iterations());
  state.counters["add us/command"] = addMicros / (runs * Sons);
  state.counters["first 100 adds us"] = firstAdds / (runs * 100);
  state.counters["last 100 adds us"] = lastAdds / (runs * 100);
  state.counters["delete us/command"] = deleteMicros / (runs * Sons);
  CloseTreeDatabase();
}

}  // namespace

BENCHMARK(BM_AddAndDelete1000Sons)->Unit(benchmark::kMillisecond)->Iterations(1);
