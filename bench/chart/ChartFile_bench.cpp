// Measured paths of the chart file and the exports, on a chart of 1,000 boxes of a generated tree
// laid out in rows with every marriage between them: writing the .chart file, reading it back
// (every box read again from the tree), and exports to PNG, PDF, EMF and GIF.
#include "bench/chart/BenchChart.h"
#include "chart/uChartExport.h"
#include "chart/uChartFile.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <memory>

namespace {

constexpr int cBoxes = 1000;

void Counters(benchmark::State& State, const TChart& Chart, const QString& Path) {
  State.counters["boxes"] = double(Chart.Persons.size());
  State.counters["connections"] = double(Chart.Connections.size());
  State.counters["bytes"] = double(QFileInfo(Path).size());
}

void BM_WriteChartFile(benchmark::State& state) {
  TTreeChart& b = TreeChart(cBoxes);
  const QString path = b.Path(QStringLiteral("bench.chart"));
  for (auto _ : state) benchmark::DoNotOptimize(WriteChartFile(*b.Chart, path));
  Counters(state, *b.Chart, path);
}
BENCHMARK(BM_WriteChartFile)->Unit(benchmark::kMillisecond);

void BM_ReadChartFile(benchmark::State& state) {
  TTreeChart& b = TreeChart(cBoxes);
  const QString path = b.Path(QStringLiteral("read.chart"));
  WriteChartFile(*b.Chart, path);
  TChart chart(b.Source, b.Measurer);
  for (auto _ : state) benchmark::DoNotOptimize(ReadChartFile(chart, path));
  Counters(state, chart, path);
}
BENCHMARK(BM_ReadChartFile)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state, const QString& Extension) {
  TTreeChart& b = TreeChart(cBoxes);
  const QString path = b.Path(QStringLiteral("bench") + Extension);
  for (auto _ : state) {
    if (Extension == QLatin1String(".pdf"))
      benchmark::DoNotOptimize(ExportPdf(*b.Chart, path));
    else if (Extension == QLatin1String(".emf"))
      benchmark::DoNotOptimize(ExportMetafile(*b.Chart, path));
    else
      benchmark::DoNotOptimize(ExportImage(*b.Chart, path, Extension));
  }
  Counters(state, *b.Chart, path);
  const QImage picture = PaintToBitmap(*b.Chart);
  state.counters["width"] = picture.width();
  state.counters["height"] = picture.height();
}
BENCHMARK_CAPTURE(BM_Export, Png, QStringLiteral(".png"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, Pdf, QStringLiteral(".pdf"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, Emf, QStringLiteral(".emf"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, Gif, QStringLiteral(".gif"))->Unit(benchmark::kMillisecond);

}  // namespace
