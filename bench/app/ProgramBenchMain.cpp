// The main() of the program bench: with --row it runs one row in this fresh process (see
// ProgramRows.h); otherwise the benchmarks, offscreen, with a fresh temporary VEROQ_HOME.
#include "bench/app/ProgramRows.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--row") == 0) return RunProgramRow(argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("VEROQ_HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
