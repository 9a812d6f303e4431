/*
 * Builds and caches one chart per box count: a generated tree in the chart's own temporary folder,
 * a chart over it with a fixed font, view size and link type, and the first Boxes persons placed
 * in a grid.
 */
#include "bench/chart/BenchChart.h"

#include <algorithm>
#include <map>

namespace {
constexpr int cColumns = 40;
}  // namespace

TTreeChart& TreeChart(int Boxes) {
  static std::map<int, std::unique_ptr<TTreeChart>> charts;
  // The first request creates an empty slot. Entries in a std::map keep their address, so the
  // returned reference stays valid.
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
  // x = (i % 40) * 160 and y = (i / 40) * 110 + 40; i = 41 gives (160, 150).
  for (int i = 0; i < count; ++i) t.Chart->AddPersonAt(t.Tree.PersonIds[i], (i % cColumns) * 160, (i / cColumns) * 110 + 40);
  // Connections are added only after every person is placed.
  for (int i = 0; i < count; ++i) t.Chart->AddConnectionsOf(t.Tree.PersonIds[i]);
  return t;
}
