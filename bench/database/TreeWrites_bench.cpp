// Writing the rows of a generated tree: the program's own path (the data module's InsertRecord with
// ids from NewGuidId, as GenerateTree writes) against SQLite driven directly by a bare loop of
// prepared statements. Both write the same rows (GenerateTreeRows, persons and their relation rows)
// in one transaction each, into two files made by the program's own tree routines (so the schema,
// every index and the NOCASE ids are the program's); the bare loop's file is open on a connection
// of the data module's own kind (so page size, cache, journal and locking are the same).
//
// The two paths run side by side: the rows are handed out in runs of 64, each run written by one
// path and then by the other, the first path changing from run to run, and every write (and every
// id made) is timed on its own. A busy machine then slows both alike, and neither gets the first
// touch of fresh memory alone. "ratio" is the program's speed as a share of the bare loop's (1 = as
// fast) in elapsed time, "cpu ratio" the same in processor time of the writing thread.
#include "database/dmADO.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <variant>
#include <vector>

namespace {

// Time spent on one path.
struct TPathTime {
  double Elapsed = 0;
  double Processor = 0;  // of this thread
};

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Adds the time from its making to its end to a path.
class TPathClock {
 public:
  explicit TPathClock(TPathTime& Time)
      : FTime(Time), FStart(std::chrono::steady_clock::now()), FProcessor(ThreadSeconds()) {}
  ~TPathClock() {
    FTime.Elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
    FTime.Processor += ThreadSeconds() - FProcessor;
  }
  TPathClock(const TPathClock&) = delete;
  TPathClock& operator=(const TPathClock&) = delete;

 private:
  TPathTime& FTime;
  std::chrono::steady_clock::time_point FStart;
  double FProcessor;
};

// Rows through the data module, as GenerateTree writes them.
class TProgramWriter {
 public:
  explicit TProgramWriter(const TNewTree& tree)
      : FOwnerId(tree.OwnerId), FStamp(CurrentStampText()), FPersonColumns(PersonRowColumns()),
        FRelationColumns(RelationRowColumns()) {}
  bool Add(const TGeneratedPerson& p) {
    return dm.InsertRecord(QStringLiteral("ftPerson"), FPersonColumns,
                           {FOwnerId, p.Id, p.FatherId, p.MotherId, p.Gender, p.Name, p.BirthDate, p.OrderByFather,
                            p.OrderByMother, p.IsSection ? 1 : 0, p.Notes, QString(), FStamp}) == 1;
  }
  bool Add(const TGeneratedRelation& r) {
    return dm.InsertRecord(QStringLiteral("ftRelation"), FRelationColumns,
                           {FOwnerId, r.PersonId1, r.PersonId2, r.Type, r.Order1, r.Order2, r.IsActive ? 1 : 0}) == 1;
  }

 private:
  QString FOwnerId;
  QString FStamp;
  QStringList FPersonColumns;
  QStringList FRelationColumns;
};

// Rows straight into SQLite: two prepared INSERTs, texts bound as UTF-8, random GUID texts. The
// program tree's family section stands for this tree's own in the rows.
class TBareWriter {
 public:
  TBareWriter(sqlite3* db, const TNewTree& tree, const QString& ProgramFamilyId)
      : FOwnerId(tree.OwnerId.toUtf8()), FStamp(CurrentStampText().toUtf8()), FFamilyId(tree.FamilyId.toUtf8()),
        FProgramFamilyId(ProgramFamilyId) {
    FPerson = Prepare(db, QStringLiteral("ftPerson"), PersonRowColumns());
    FRelation = Prepare(db, QStringLiteral("ftRelation"), RelationRowColumns());
  }
  ~TBareWriter() {
    sqlite3_finalize(FPerson);
    sqlite3_finalize(FRelation);
  }
  TBareWriter(const TBareWriter&) = delete;
  TBareWriter& operator=(const TBareWriter&) = delete;
  bool IsValid() const { return FPerson && FRelation; }

  QString NewId() {
    char text[40];
    const unsigned long long a = FRandom(), b = FRandom();
    std::snprintf(text, sizeof text, "{%08llX-%04llX-%04llX-%04llX-%012llX}", a >> 32, (a >> 16) & 0xFFFF, a & 0xFFFF,
                  b >> 48, b & 0xFFFFFFFFFFFFull);
    return QString::fromLatin1(text, 38);
  }
  bool Add(const TGeneratedPerson& p) {
    int i = 0;
    Text(FPerson, ++i, FOwnerId);
    Text(FPerson, ++i, p.Id.toUtf8());
    Text(FPerson, ++i, p.FatherId == FProgramFamilyId ? FFamilyId : p.FatherId.toUtf8());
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
  bool Add(const TGeneratedRelation& r) {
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
  QByteArray FFamilyId;
  QString FProgramFamilyId;
  std::mt19937_64 FRandom{std::random_device{}()};
  sqlite3_stmt* FPerson = nullptr;
  sqlite3_stmt* FRelation = nullptr;
};

// Hands every generated row to both paths in runs, as described at the top.
class TSideBySideSink : public TTreeRowSink {
 public:
  static constexpr size_t RunLength = 64;
  TSideBySideSink(TProgramWriter& Program, TBareWriter& Bare, TPathTime (&Times)[2])
      : FProgram(Program), FBare(Bare), FTimes(Times) {}

  // The program's id goes into the rows of both; the bare loop's is made and timed all the same.
  QString NewId() override {
    QString id;
    {
      const TPathClock clock(FTimes[0]);
      id = NewGuidId();
    }
    const TPathClock clock(FTimes[1]);
    benchmark::DoNotOptimize(FBare.NewId());
    return id;
  }
  bool AddPerson(const TGeneratedPerson& Person) override { return Keep(Person); }
  bool AddRelation(const TGeneratedRelation& Relation) override { return Keep(Relation); }
  // Writes the rows kept; false when a path refused one.
  bool Flush() {
    bool ok = true;
    for (const int path : {FRuns % 2, 1 - FRuns % 2}) {
      const TPathClock clock(FTimes[path]);
      for (const TRow& row : FRows)
        ok = std::visit([&](const auto& r) { return path == 0 ? FProgram.Add(r) : FBare.Add(r); }, row) && ok;
    }
    FRows.clear();
    ++FRuns;
    return ok;
  }

 private:
  using TRow = std::variant<TGeneratedPerson, TGeneratedRelation>;
  template <typename T>
  bool Keep(const T& Row) {
    FRows.emplace_back(Row);
    return FRows.size() < RunLength || Flush();
  }

  TProgramWriter& FProgram;
  TBareWriter& FBare;
  TPathTime (&FTimes)[2];
  std::vector<TRow> FRows;
  int FRuns = 0;
};

// One round: both trees made, filled side by side, committed. False (with the reason) on a failure.
bool WriteSideBySide(int persons, unsigned seed, TPathTime (&times)[2], const char*& failure) {
  QTemporaryDir dir;
  TNewTree bareTree, programTree;
  failure = "a tree could not be created";
  if (!CreateNewTree(dir.filePath(QStringLiteral("bare.vrq")), bareTree)) return false;
  CloseTreeDatabase();
  if (!CreateNewTree(dir.filePath(QStringLiteral("program.vrq")), programTree)) return false;
  Tdm bareDb;
  if (!bareDb.Connect(bareTree.FileName) || !bareDb.ExecSql(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"))) {
    CloseTreeDatabase();
    return false;
  }
  failure = "a path refused a row";
  bool ok = false;
  {
    TProgramWriter program(programTree);
    TBareWriter bare(bareDb.Handle(), bareTree, programTree.FamilyId);
    TSideBySideSink sink(program, bare, times);
    std::optional<TTransaction> transaction;
    {
      const TPathClock clock(times[0]);
      transaction.emplace(dm);
    }
    {
      const TPathClock clock(times[1]);
      ok = bare.IsValid() && sqlite3_exec(bareDb.Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ok = ok && transaction->IsActive() && GenerateTreeRows(programTree.FamilyId, persons, seed, sink, nullptr) &&
         sink.Flush();
    {
      const TPathClock clock(times[0]);
      ok = ok && transaction->Commit();
    }
    const TPathClock clock(times[1]);
    ok = sqlite3_exec(bareDb.Handle(), ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
  }
  bareDb.Disconnect();
  CloseTreeDatabase();
  return ok;
}

void BM_TreeWritesAgainstBareSqlite(benchmark::State& state) {
  const int persons = int(state.range(0));
  TPathTime times[2];  // program, bare
  int rounds = 0;
  for (auto _ : state) {
    const TPathTime before[2] = {times[0], times[1]};
    const char* failure = nullptr;
    if (!WriteSideBySide(persons, 1, times, failure)) {
      state.SkipWithError(failure);
      return;
    }
    state.SetIterationTime(times[0].Elapsed - before[0].Elapsed + times[1].Elapsed - before[1].Elapsed);
    ++rounds;
  }
  state.counters["program persons/s"] = double(persons) * rounds / times[0].Elapsed;
  state.counters["bare persons/s"] = double(persons) * rounds / times[1].Elapsed;
  state.counters["ratio"] = times[1].Elapsed / times[0].Elapsed;
  state.counters["cpu ratio"] = times[1].Processor / times[0].Processor;
}
BENCHMARK(BM_TreeWritesAgainstBareSqlite)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeWritesAgainstBareSqlite)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
