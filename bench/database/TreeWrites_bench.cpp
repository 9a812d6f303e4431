// Writing the rows of a generated tree: the program's own path (the data module's InsertRecord with
// ids from NewGuidId, as GenerateTree writes) against SQLite driven directly by a bare loop of
// prepared statements. Both write the same rows (GenerateTreeRows with the same seed, persons and
// their relation rows) in one transaction, into a file made by the program's own tree routines
// (so the schema, every index and the NOCASE ids are the program's), on the data module's own
// connection (so page size, cache and journal are the same). Each iteration runs the program, the
// bare loop, the bare loop again and the program again, which keeps them side by side on a shared
// machine and gives neither the first touch of fresh memory alone; "ratio" is the program's speed
// as a share of the bare loop's (1 = as fast).
#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <random>
#include <sqlite3.h>

namespace {

// Rows straight into SQLite: two prepared INSERTs, texts bound as UTF-8, random GUID texts.
class TBareSink : public TTreeRowSink {
 public:
  TBareSink(sqlite3* db, const TNewTree& tree) : FOwnerId(tree.OwnerId.toUtf8()), FStamp(CurrentStampText().toUtf8()) {
    FPerson = Prepare(db, QStringLiteral("ftPerson"), PersonRowColumns());
    FRelation = Prepare(db, QStringLiteral("ftRelation"), RelationRowColumns());
  }
  ~TBareSink() override {
    sqlite3_finalize(FPerson);
    sqlite3_finalize(FRelation);
  }
  bool IsValid() const { return FPerson && FRelation; }

  QString NewId() override {
    char text[40];
    const unsigned long long a = FRandom(), b = FRandom();
    std::snprintf(text, sizeof text, "{%08llX-%04llX-%04llX-%04llX-%012llX}", a >> 32, (a >> 16) & 0xFFFF, a & 0xFFFF,
                  b >> 48, b & 0xFFFFFFFFFFFFull);
    return QString::fromLatin1(text, 38);
  }
  bool AddPerson(const TGeneratedPerson& p) override {
    int i = 0;
    Text(FPerson, ++i, FOwnerId);
    Text(FPerson, ++i, p.Id.toUtf8());
    Text(FPerson, ++i, p.FatherId.toUtf8());
    Text(FPerson, ++i, p.MotherId.toUtf8());
    Text(FPerson, ++i, p.Gender.toUtf8());
    Text(FPerson, ++i, p.Name.toUtf8());
    sqlite3_bind_int(FPerson, ++i, p.BirthDate);
    sqlite3_bind_int(FPerson, ++i, p.OrderByFather);
    sqlite3_bind_int(FPerson, ++i, p.OrderByMother);
    sqlite3_bind_int(FPerson, ++i, p.IsSection ? 1 : 0);
    Text(FPerson, ++i, p.Notes.toUtf8());
    Text(FPerson, ++i, QByteArray(""));
    Text(FPerson, ++i, FStamp);
    return Run(FPerson);
  }
  bool AddRelation(const TGeneratedRelation& r) override {
    int i = 0;
    Text(FRelation, ++i, FOwnerId);
    Text(FRelation, ++i, r.PersonId1.toUtf8());
    Text(FRelation, ++i, r.PersonId2.toUtf8());
    sqlite3_bind_int(FRelation, ++i, r.Type);
    sqlite3_bind_int(FRelation, ++i, r.Order1);
    sqlite3_bind_int(FRelation, ++i, r.Order2);
    sqlite3_bind_int(FRelation, ++i, r.IsActive ? 1 : 0);
    return Run(FRelation);
  }

 private:
  static sqlite3_stmt* Prepare(sqlite3* db, const QString& table, const QStringList& columns) {
    const QByteArray sql = ("INSERT INTO " + table + " (" + columns.join(QStringLiteral(", ")) + ") VALUES (" +
                            QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + ")")
                               .toUtf8();
    sqlite3_stmt* statement = nullptr;
    return sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) == SQLITE_OK ? statement
                                                                                                       : nullptr;
  }
  static void Text(sqlite3_stmt* statement, int index, const QByteArray& text) {
    sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
  }
  static bool Run(sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return done;
  }

  QByteArray FOwnerId;
  QByteArray FStamp;
  std::mt19937_64 FRandom{std::random_device{}()};
  sqlite3_stmt* FPerson = nullptr;
  sqlite3_stmt* FRelation = nullptr;
};

bool FillBare(const TNewTree& tree, int persons, unsigned seed) {
  sqlite3* db = dm.Handle();
  TBareSink sink(db, tree);
  if (!sink.IsValid() || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  const bool ok = GenerateTreeRows(tree.FamilyId, persons, seed, sink, nullptr);
  return sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

void BM_TreeWritesAgainstBareSqlite(benchmark::State& state) {
  const int persons = int(state.range(0));
  double seconds[2] = {0, 0};  // program, bare
  int rounds = 0;
  for (auto _ : state) {
    double iteration = 0;
    for (const int path : {0, 1, 1, 0}) {
      QTemporaryDir dir;
      TNewTree tree;
      if (!CreateNewTree(dir.filePath(QStringLiteral("t.vrq")), tree)) {
        state.SkipWithError("the tree could not be created");
        return;
      }
      const auto start = std::chrono::steady_clock::now();
      const bool ok = path == 0 ? FillTree(tree, persons, 1) : FillBare(tree, persons, 1);
      const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      CloseTreeDatabase();
      if (!ok) {
        state.SkipWithError(path == 0 ? "the program's path failed" : "the bare loop failed");
        return;
      }
      seconds[path] += elapsed;
      iteration += elapsed;
    }
    state.SetIterationTime(iteration);
    ++rounds;
  }
  state.counters["program persons/s"] = 2.0 * persons * rounds / seconds[0];
  state.counters["bare persons/s"] = 2.0 * persons * rounds / seconds[1];
  state.counters["ratio"] = seconds[1] / seconds[0];
}
BENCHMARK(BM_TreeWritesAgainstBareSqlite)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
