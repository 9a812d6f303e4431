// Measured paths of the chart: one full paint of a chart of 1,000 boxes placed from a generated
// tree, paints of charts of growing size through the same window (the cost must follow the boxes
// in view), the hit test under the pointer, and ShowPersonFamily of a person with 200 relatives.
#include "chart/uChartCanvasQt.h"
#include "chart/uChartMeasure.h"
#include "chart/uChartObjects.h"
#include "chart/uChartPaint.h"
#include "chart/uChartSourceDb.h"
#include "tests/chart/ChartFakes.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int cColumns = 40;

struct TTreeChart {
  QTemporaryDir Folder;
  TGeneratedTree Tree;
  TDbChartSource Source;
  TFontChartMeasurer Measurer;
  TFakeViewport View;
  std::unique_ptr<TChart> Chart;
};

// A chart of Boxes persons of a generated tree laid out in rows, with every marriage between them.
TTreeChart& TreeChart(int Boxes) {
  static std::map<int, std::unique_ptr<TTreeChart>> charts;
  std::unique_ptr<TTreeChart>& slot = charts[Boxes];
  if (slot) return *slot;
  slot = std::make_unique<TTreeChart>();
  TTreeChart& t = *slot;
  GenerateTree(t.Folder.filePath(QStringLiteral("bench.vrq")), Boxes + 10, 7, &t.Tree);
  t.Chart = std::make_unique<TChart>(t.Source, t.Measurer);
  t.Chart->Options.DefaultShow.Font = TOFont{QStringLiteral("Arial"), 14, 0, 0};
  t.View.Size = QSize(1280, 800);
  t.Chart->SetViewport(&t.View);
  t.Chart->SetLinkType(2);
  const int count = std::min<int>(Boxes, int(t.Tree.PersonIds.size()));
  for (int i = 0; i < count; ++i) t.Chart->AddPersonAt(t.Tree.PersonIds[i], (i % cColumns) * 160, (i / cColumns) * 110 + 40);
  for (int i = 0; i < count; ++i) t.Chart->AddConnectionsOf(t.Tree.PersonIds[i]);
  return t;
}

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
