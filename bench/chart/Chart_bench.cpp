// Measured paths of the chart: one full paint of a chart of 1,000 boxes placed from a generated
// tree, paints of charts of growing size through the same window (the cost must follow the boxes
// in view), paints while a box is dragged, the hit test under the pointer, and ShowPersonFamily of
// a person with 200 relatives.
#include "bench/chart/BenchChart.h"
#include "chart/uChartCanvasQt.h"
#include "chart/uChartObjects.h"
#include "chart/uChartPaint.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

namespace {

void PaintOnce(TChart& Chart, QImage& Image, const QSize& View) {
  Image.fill(Qt::white);
  QPainter painter(&Image);
  TQtChartCanvas canvas(painter);
  TChartPainter(Chart, canvas).PaintChart(View);
}

void BM_PaintFullChart(benchmark::State& state) {
  TTreeChart& t = TreeChart(int(state.range(0)));
  QImage image(t.View.Size, QImage::Format_RGB32);
  for (auto _ : state) PaintOnce(*t.Chart, image, t.View.Size);
  state.counters["boxes"] = double(t.Chart->Persons.size());
  state.counters["connections"] = double(t.Chart->Connections.size());
}
BENCHMARK(BM_PaintFullChart)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// A drag: a box moves before every paint, so the bars and the painter's cells are made again.
void BM_PaintAfterMove(benchmark::State& state) {
  TTreeChart& t = TreeChart(int(state.range(0)));
  QImage image(t.View.Size, QImage::Format_RGB32);
  int step = 1;
  for (auto _ : state) {
    t.Chart->MovePersonBy(t.Chart->Persons[0], step, 0);
    step = -step;
    PaintOnce(*t.Chart, image, t.View.Size);
  }
}
BENCHMARK(BM_PaintAfterMove)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State& state) {
  TTreeChart& t = TreeChart(1000);
  int i = 0;
  for (auto _ : state) {
    const TPersonObject& p = t.Chart->Persons[(i++ * 37) % t.Chart->Persons.size()];
    const QPoint at = t.Chart->WindowToChartPoint(t.Chart->ChartToWindowX(p.NameRect.Left + 3), t.Chart->ChartToWindowY(p.NameRect.Top + 3));
    benchmark::DoNotOptimize(t.Chart->PersonAtPoint(at.x(), at.y()));
  }
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

void BM_ShowPersonFamily200(benchmark::State& state) {
  TFakeSource source;
  source.Add(QStringLiteral("GF"), QStringLiteral("Grandfather"), QStringLiteral("m"));
  source.Add(QStringLiteral("GM"), QStringLiteral("Grandmother"), QStringLiteral("f"));
  source.Marry(QStringLiteral("GF"), QStringLiteral("GM"));
  source.Add(QStringLiteral("P"), QStringLiteral("Person"), QStringLiteral("m"), QStringLiteral("GF"), QStringLiteral("GM"));
  for (int i = 0; i < 198; ++i)
    source.Add(QStringLiteral("C%1").arg(i), QStringLiteral("Child %1").arg(i), i % 2 ? QStringLiteral("f") : QStringLiteral("m"),
               QStringLiteral("P"));
  TFontChartMeasurer measurer;
  for (auto _ : state) {
    TChart chart(source, measurer);
    chart.Options.DefaultShow.Font = TOFont{QStringLiteral("Arial"), 14, 0, 0};
    chart.SetLinkType(2);
    benchmark::DoNotOptimize(chart.ShowPersonFamily(QStringLiteral("P"), 4000, 400));
    state.counters["boxes"] = double(chart.Persons.size());
  }
}
BENCHMARK(BM_ShowPersonFamily200)->Unit(benchmark::kMillisecond);

}  // namespace
