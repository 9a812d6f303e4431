#pragma once
// The .chart file: an SML document holding the chart's tree, zoom and link type, every box with its
// position and display options and every marriage connection with its marker. Person data is read
// again from the open tree when the file is opened.

#include "chart/uChartObjects.h"

#include <QString>

class QWidget;

// The tree a chart file belongs to: its name and the file name of its database without folder.
struct TChartTreeInfo {
  QString TreeName;
  QString TreeFileName;
};
// The open tree; empty texts when none is open.
TChartTreeInfo OpenTreeInfo();

// Saves the chart to Path; Modified := false on success. A failure shows its message and returns
// false with Modified as it was.
bool WriteChartFile(TChart& Chart, const QString& Path);
bool WriteChartFile(TChart& Chart, const QString& Path, const TChartTreeInfo& Tree);

// Reads Path into a fresh document and swaps it in only when it loaded: a missing or unreadable
// file, or one holding no chart (no "Chart", "Persons" or connections node), shows its message and
// returns false, leaving the chart, its FileName and Modified untouched. On success FileName :=
// Path and Modified := false. A file made for another tree file is read after a warning, which
// shows at most 100 characters of the stored tree file name. Values from the file are held to
// sane ranges: positions 0 to 1,000,000, font sizes 0 to 400, colours to 24 bits, font names to
// 64 characters; an id that is empty, longer than 64 characters or holds a control character adds
// nothing. A file the chart wrote reads back to the same chart, which writes the same bytes.
bool ReadChartFile(TChart& Chart, const QString& Path);
bool ReadChartFile(TChart& Chart, const QString& Path, const TChartTreeInfo& Tree);

// The open dialog (in the open tree's folder), then ReadChartFile. False when cancelled or failed.
bool OpenChartFile(TChart& Chart, QWidget* Parent);

// The name the chart's saves propose, without folder and extension: its file's once saved, else the
// lineage name of the person the chart was made for (its first box), else empty.
QString ChartProposedName(const TChart& Chart);

// The save dialog (BrowseExportFile: the chart's folder once saved, else the last export folder or
// the open tree's; proposing ChartProposedName or "Chart1", with ".chart"), then WriteChartFile;
// FileName := the chosen path only when the write succeeded. False when cancelled or failed.
bool SaveChartAs(TChart& Chart, QWidget* Parent);

// WriteChartFile(FileName) when FileName is set, else SaveChartAs.
bool SaveChart(TChart& Chart, QWidget* Parent);
