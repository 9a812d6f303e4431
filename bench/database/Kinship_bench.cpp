// A family of 50,000 children (a couple added to a copy of the generated tree of 10,000): reading the
// children's order and the first page of their rows as the children list does, with and without
// indexes on (parent, birth order); and what such indexes would cost a tree: their creation on
// trees of 100,000 and 1,000,000 persons (the one-time cost at the open of an older file) and an
// insert of 1,000 persons with and without them.
#include "database/dmADO.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kFamily = 50000;
const QString kFather = QStringLiteral("{B0000000-0000-0000-0000-0000000000FA}");
const QString kMother = QStringLiteral("{B0000000-0000-0000-0000-0000000000B0}");

const char* const kOrderIndexes[] = {
    "CREATE INDEX ftPerson_idx_father_order ON ftPerson (father_id, order_by_father)",
    "CREATE INDEX ftPerson_idx_mother_order ON ftPerson (mother_id, order_by_mother)",
};

bool CreateOrderIndexes() {
  bool ok = true;
  for (const char* sql : kOrderIndexes) ok = dm.ExecSql(QString::fromLatin1(sql)) && ok;
  return ok;
}

// A copy of the cached tree of Persons in Folder, opened; false when it could not be made.
bool OpenCopy(const QTemporaryDir& Folder, int Persons, const QString& Name) {
  const QString source = CachedGeneratedTree(Persons).FileName;
  const QString file = Folder.filePath(Name);
  QFile::remove(file);
  return !source.isEmpty() && QFile::copy(source, file) && OpenTreeDatabase(file);
}

// The couple and their children, birth orders spread over the family with some ties.
bool AddLargeFamily() {
  TTransaction transaction(dm);
  const QString owner = GetOwnerId();
  const QString root = GetGlobalParentId();
  bool ok = dm.ExecSql(QStringLiteral("INSERT INTO ftPerson (owner_id, person_id, father_id, mother_id, gender, "
                                      "person_name) VALUES (?1, ?2, ?4, '0', 'm', 'Father'), "
                                      "(?1, ?3, ?4, '0', 'f', 'Mother')"),
                       {owner, kFather, kMother, root});
  ok = ok && dm.ExecSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?4) "
                                       "INSERT INTO ftPerson (owner_id, person_id, father_id, mother_id, gender, "
                                       "person_name, order_by_father, order_by_mother) "
                                       "SELECT ?1, printf('{C%07d-0000-0000-0000-000000000000}', i), ?2, ?3, "
                                       "CASE WHEN i % 2 THEN 'm' ELSE 'f' END, 'Child ' || i, "
                                       "(i * 104729) % 50021, (i * 7) % 49999 FROM n"),
                        {owner, kFather, kMother, kFamily});
  return ok && transaction.Commit();
}

// The children list's load on the father (Arg 0) or the mother (Arg 1): the order, then the first
// page of rows. Arg 2 says whether the order indexes exist.
void BM_LargeFamilyFirstPage(benchmark::State& state) {
  QTemporaryDir folder;
  if (!OpenCopy(folder, 10000, QStringLiteral("family.vrq")) || !AddLargeFamily() ||
      (state.range(1) && !CreateOrderIndexes())) {
    state.SkipWithError("the family could not be made");
    return;
  }
  const QString parent = state.range(0) ? kMother : kFather;
  for (auto _ : state) {
    QList<qint64> rowIds;
    GetChildRowIds(parent, rowIds);
    QList<TChildOfPerson> rows;
    GetChildRowsById(rowIds.mid(0, 100), rows);
    benchmark::DoNotOptimize(rows.size());
  }
  CloseTreeDatabase();
}

// Creating the two indexes once, as an open of an older file would.
void BM_CreateOrderIndexes(benchmark::State& state) {
  QTemporaryDir folder;
  for (auto _ : state) {
    state.PauseTiming();
    const bool opened = OpenCopy(folder, int(state.range(0)), QStringLiteral("tree.vrq"));
    state.ResumeTiming();
    if (!opened || !CreateOrderIndexes()) state.SkipWithError("the indexes could not be made");
    state.PauseTiming();
    CloseTreeDatabase();
    state.ResumeTiming();
  }
}

// 1,000 persons added in one transaction to the tree of 100,000, without (Arg 0) and with (Arg 1)
// the indexes.
void BM_Insert1000Persons(benchmark::State& state) {
  QTemporaryDir folder;
  if (!OpenCopy(folder, 100000, QStringLiteral("tree.vrq")) || (state.range(0) && !CreateOrderIndexes())) {
    state.SkipWithError("the tree could not be made");
    return;
  }
  const QStringList columns = {QStringLiteral("person_id"), QStringLiteral("father_id"),
                               QStringLiteral("mother_id"), QStringLiteral("person_name"),
                               QStringLiteral("gender"),    QStringLiteral("order_by_father"),
                               QStringLiteral("order_by_mother")};
  const QString father = CachedGeneratedTree(100000).PersonIds.at(500);
  for (auto _ : state) {
    TTransaction transaction(dm);
    for (int i = 0; i < 1000; ++i)
      dm.InsertRecord(QStringLiteral("ftPerson"), columns,
                      {NewGuidId(), father, QStringLiteral("0"), QStringLiteral("Child"), QStringLiteral("m"), i, i});
    transaction.Commit();
  }
  CloseTreeDatabase();
}

}  // namespace

BENCHMARK(BM_LargeFamilyFirstPage)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateOrderIndexes)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert1000Persons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
