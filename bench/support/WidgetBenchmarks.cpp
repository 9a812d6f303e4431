/*
 * Runs the named benchmarks inside one QApplication on the offscreen platform, with VEROQ_HOME set
 * to a temporary folder that is removed when the run returns.
 */
#include "bench/support/WidgetBenchmarks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

int RunWidgetBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("VEROQ_HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
