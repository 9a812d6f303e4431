// A family of 50,000 children (a couple added to a copy of the generated tree of 10,000): reading the
// children's order and the first page of their rows as the children list does; and what the
// indexes on (parent, birth order) cost a tree's writes: a generated tree of 100,000 persons made
// in a new file, and 1,000 persons added to it. Each row runs on a file with this version's indexes
// (Arg 1) and on one with the single-column parent indexes of older files (Arg 0).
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

// The parent indexes of a file made before the order indexes, in their place.
const char* const kOlderIndexes[] = {
    "DROP INDEX ftPerson_idx_father_order",
    "DROP INDEX ftPerson_idx_mother_order",
    "CREATE INDEX ftPerson_idx_father_id ON ftPerson (father_id)",
    "CREATE INDEX ftPerson_idx_mother_id ON ftPerson (mother_id)",
};

// The open tree as an older file has it when Older, else unchanged.
bool UseIndexes(bool Older) {
  bool ok = true;
  if (Older)
    for (const char* sql : kOlderIndexes) ok = dm.ExecSql(QString::fromLatin1(sql)) && ok;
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

// The children list's load on the father (Arg 0) or the mother (Arg 1): the first stretch of the
// order, then the first page of rows. Arg 2: the indexes of this version (1) or of an older file (0).
void BM_LargeFamilyFirstPage(benchmark::State& state) {
  QTemporaryDir folder;
  if (!OpenCopy(folder, 10000, QStringLiteral("family.vrq")) || !UseIndexes(!state.range(1)) || !AddLargeFamily()) {
    state.SkipWithError("the family could not be made");
    return;
  }
  const QString parent = state.range(0) ? kMother : kFather;
  for (auto _ : state) {
    QList<TChildPlace> places;
    GetChildPlaces(parent, 1001, std::nullopt, places);
    QList<qint64> rowIds;
    for (qsizetype i = 0; i < 100 && i < places.size(); ++i) rowIds.append(places.at(i).row_id);
    QList<TChildOfPerson> rows;
    GetChildRowsById(rowIds, rows);
    benchmark::DoNotOptimize(rows.size());
  }
  CloseTreeDatabase();
}

// A generated tree of Arg 0 persons written into a new file, with the indexes of Arg 1 (as above).
void BM_MakeTree(benchmark::State& state) {
  QTemporaryDir folder;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TNewTree tree;
    const bool made = CreateNewTree(folder.filePath(QStringLiteral("tree%1.vrq").arg(++run)), tree) &&
                      UseIndexes(!state.range(1));
    state.ResumeTiming();
    if (!made || !FillTree(tree, int(state.range(0)), 5)) state.SkipWithError("the tree could not be made");
    state.PauseTiming();
    CloseTreeDatabase();
    state.ResumeTiming();
  }
}

// 1,000 persons added in one transaction to the tree of 100,000, with the indexes of an older file
// (Arg 0) or of this version (Arg 1).
void BM_Insert1000Persons(benchmark::State& state) {
  QTemporaryDir folder;
  if (!OpenCopy(folder, 100000, QStringLiteral("tree.vrq")) || !UseIndexes(!state.range(0))) {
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
BENCHMARK(BM_MakeTree)->ArgsProduct({{100000}, {0, 1}})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert1000Persons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
