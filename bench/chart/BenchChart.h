#pragma once
// A chart of a generated tree for the chart benchmarks: Boxes persons laid out in rows of 40, with
// every marriage between them, over the tree file in its own temporary folder. Made once per size.

#include "chart/uChartMeasure.h"
#include "chart/uChartObjects.h"
#include "chart/uChartSourceDb.h"
#include "tests/chart/ChartFakes.h"
#include "tests/support/TreeGenerator.h"

#include <QTemporaryDir>
#include <memory>

struct TTreeChart {
  QTemporaryDir Folder;
  TGeneratedTree Tree;
  TDbChartSource Source;
  TFontChartMeasurer Measurer;
  TFakeViewport View;
  std::unique_ptr<TChart> Chart;
  QString Path(const QString& Name) const { return Folder.filePath(Name); }
};

TTreeChart& TreeChart(int Boxes);
