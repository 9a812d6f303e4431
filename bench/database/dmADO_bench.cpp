// The data module's measured paths: inserting rows through InsertRecord in one transaction, and
// QueryToTable of a large result.
#include "database/dmADO.h"

#include <benchmark/benchmark.h>

namespace {

const QStringList kFields{"person_id", "person_name", "father_id", "notes", "is_dead"};

void Fill(Tdm& db, int rows) {
  db.ExecSql(QStringLiteral("CREATE TABLE ftPerson (oid INTEGER PRIMARY KEY AUTOINCREMENT, person_id TEXT COLLATE NOCASE, "
                            "person_name TEXT, father_id TEXT COLLATE NOCASE, notes TEXT, is_dead INTEGER NOT NULL DEFAULT 0)"));
  // One transaction around every insert, so the rows are committed together rather than one by
  // one.
  TTransaction transaction(db);
  // Row i gets person_id i and father_id i / 3, so three consecutive rows share a father; e.g. i =
  // 7 gives father "2" and is_dead false.
  for (int i = 0; i < rows; ++i)
    db.InsertRecord("ftPerson", kFields,
                    {QString::number(i), QString::fromUtf8("محمد %1").arg(i), QString::number(i / 3), "note", i % 2 == 0});
  transaction.Commit();
}

void BM_InsertRecordInOneTransaction(benchmark::State& state) {
  const int rows = int(state.range(0));
  for (auto _ : state) {
    // A fresh in-memory database each iteration, so the table is created empty again and its
    // creation is timed with the inserts.
    Tdm db;
    db.Connect(":memory:", true);
    Fill(db, rows);
  }
  // kIsRate divides rows times iterations by the total measured time, giving rows per second.
  state.counters["rows_per_second"] =
      benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InsertRecordInOneTransaction)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_QueryToTable(benchmark::State& state) {
  const int rows = int(state.range(0));
  Tdm db;
  db.Connect(":memory:", true);
  // Filled once before the loop, so only the query is timed.
  Fill(db, rows);
  for (auto _ : state) {
    TSet table = db.QueryToTable("SELECT * FROM ftPerson");
    benchmark::DoNotOptimize(table);
  }
  state.counters["rows_per_second"] =
      benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QueryToTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
