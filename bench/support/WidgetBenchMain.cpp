// The main() of the benchmarks that need a Qt application.
#include "bench/support/WidgetBenchmarks.h"

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
