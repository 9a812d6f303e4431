// The main() of the program bench: with --row it runs one row in this fresh process (see
// ProgramRows.h); otherwise the benchmarks, as the other benchmarks that need a Qt application.
#include "bench/app/ProgramRows.h"
#include "bench/support/WidgetBenchmarks.h"

#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--row") == 0) return RunProgramRow(argc, argv);
  return RunWidgetBenchmarks(argc, argv);
}
