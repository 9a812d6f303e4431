#pragma once
// Running the benchmarks that need a Qt application: offscreen platform and a fresh, temporary
// VEROQ_HOME, as the tests run.

// Runs the benchmarks named on the command line in such an application; returns main()'s result.
int RunWidgetBenchmarks(int argc, char** argv);
