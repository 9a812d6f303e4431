// Reading generated GEDCOM files: persons per second and the peak memory of the process. One read per
// size: a repeated read would reuse the memory the previous one freed, while a real import touches
// fresh memory (its page faults are a large part of the cost). Run one size per process
// (--benchmark_filter=ReadGedcom/100000/) for the time and peak of that size alone.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "mainwindow/u_Gedcom.h"
#include "mainwindow/u_GedcomImport.h"

namespace {

// About 20 lines a person: name, sex, birth and death with citations, a note with CONT and CONC,
// family links; one family for every three persons (35,000 for 100,000 persons).
QByteArray GenerateGedcom(int persons) {
  QByteArray out = "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n";
  out.reserve(qsizetype(persons) * 420);
  const int families = persons * 35 / 100;
  for (int i = 1; i <= persons; ++i) {
    const QByteArray n = QByteArray::number(i);
    const int fams = 1 + (i - 1) % families;
    out += "0 @I" + n + "@ INDI\n1 NAME \xD9\x85\xD8\xAD\xD9\x85\xD8\xAF" + n + " /Family" + QByteArray::number(i % 997) +
           "/\n2 GIVN Given" + n + "\n2 SURN Family\n1 SEX " + (i % 2 ? "M" : "F") + "\n1 BIRT\n2 DATE " +
           QByteArray::number(1 + i % 28) + " MAR " + QByteArray::number(1700 + i % 300) + "\n2 PLAC Town" +
           QByteArray::number(i % 500) + "\n2 SOUR @S1@\n3 PAGE 12\n1 DEAT\n2 DATE ABT 1900\n"
           "1 NOTE A note about this person that runs on\n2 CONC  over a second line\n2 CONT and a third one\n"
           "1 FAMS @F" + QByteArray::number(fams) + "@\n";
    if (i > 3) out += "1 FAMC @F" + QByteArray::number(1 + (i / 3) % families) + "@\n";
    out += "1 CHAN\n2 DATE 1 JAN 2020\n3 TIME 12:00:00\n";
  }
  for (int f = 1; f <= families; ++f) {
    const QByteArray n = QByteArray::number(f);
    out += "0 @F" + n + "@ FAM\n1 HUSB @I" + QByteArray::number(2 * f - 1) + "@\n1 WIFE @I" +
           QByteArray::number(2 * f) + "@\n1 CHIL @I" + QByteArray::number((3 * f) % persons + 1) +
           "@\n1 MARR\n2 DATE 5 JUN 1850\n2 PLAC Town\n";
  }
  out += "0 TRLR\n";
  return out;
}

// Reads the generated file as the import does (ReadGedcom); freeing the lists is not timed.
void BM_ReadGedcom(benchmark::State& state) {
  const int persons = int(state.range(0));
  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("generated.ged"));
  qint64 lines = 0;
  {
    const QByteArray bytes = GenerateGedcom(persons);
    lines = bytes.count('\n');
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) state.SkipWithError("cannot write");
  }
  for (auto _ : state) {
    auto lists = std::make_unique<TGedcomLists>();
    ReadGedcom(fileName, *lists);
    benchmark::DoNotOptimize(lists->persons.size());
    state.counters["warnings"] = double(lists->warnings.size());
    state.PauseTiming();
    lists.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * persons);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
  state.counters["lines"] = double(lines);
}

// A file whose one note record is bigger than many pieces (range(0) MB of CONC lines), read through
// the file (range(1) = 0) and through its bytes (1): both must stay linear in the record's size.
void BM_ReadGedcomLargeRecord(benchmark::State& state) {
  const qint64 noteBytes = state.range(0) << 20;
  const bool throughBytes = state.range(1) != 0;
  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("large.ged"));
  {
    QByteArray bytes = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 NOTE @N1@\n0 @N1@ NOTE start\n";
    bytes.reserve(noteBytes + 4096);
    const QByteArray line = "1 CONC " + QByteArray(120, 'x') + " \xD9\x85\xD8\xAD\xD9\x85\xD8\xAF\n";
    while (bytes.size() < noteBytes) bytes += line;
    bytes += "0 TRLR\n";
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) state.SkipWithError("cannot write");
  }
  for (auto _ : state) {
    auto lists = std::make_unique<TGedcomLists>();
    if (throughBytes) {
      QFile file(fileName);
      if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("cannot read");
      ReadGedcomBytes(file.readAll(), *lists);
    } else {
      ReadGedcom(fileName, *lists);
    }
    benchmark::DoNotOptimize(lists->persons.value(0).data.note.size());
    state.PauseTiming();
    lists.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * noteBytes);
}

// Placing the persons of the generated file in the tree, as the import does before it writes:
// sections, birth orders, and the marriages, each couple checked against the close-kin rule over
// the file's parents.
void BM_PlaceGedcomPersons(benchmark::State& state) {
  const int persons = int(state.range(0));
  TGedcomLists lists;
  ReadGedcomBytes(GenerateGedcom(persons), lists);
  for (auto _ : state) {
    const TGedcomPlacement placement = PlaceGedcomPersons(lists, QStringLiteral("{ROOT}"), QStringLiteral("-"));
    benchmark::DoNotOptimize(placement.marriages.size());
    state.counters["marriages"] = double(placement.marriages.size());
    state.counters["close_kin"] = double(placement.counts.closeKinMarriages);
  }
  state.SetItemsProcessed(state.iterations() * persons);
}

}  // namespace

BENCHMARK(BM_PlaceGedcomPersons)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGedcom)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadGedcomLargeRecord)
    ->ArgNames({"MB", "bytes"})
    ->Args({10, 0})->Args({10, 1})->Args({50, 0})->Args({50, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
