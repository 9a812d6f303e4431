#pragma once
// The family-tree chart document: person boxes, marriage connections, display options, zoom, file
// name and modified flag, with the list operations, hit tests, relation queries over the boxes,
// moves, the placement of relatives (uChartPlacement.cpp) and the transforms between chart units
// and window pixels (uChartView.cpp). Painting is uChartPaint.h, the mouse, key and drop handling
// uChartInteraction.h. The chart reads persons through IChartPersonSource, measures texts through
// IChartTextMeasurer and reaches its window through IChartViewport (uChartSource.h).
//
// Indexes are positions in Persons or Connections; -1 means none. Operations given an index out of
// range or an id without a box do nothing.

#include "chart/uChartRecords.h"
#include "chart/uChartSource.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class TChartPaintIndex;

class TChart {
 public:
  TChart(IChartPersonSource& Source, IChartTextMeasurer& Measurer);
  ~TChart();
  TChart(const TChart&) = delete;
  TChart& operator=(const TChart&) = delete;

  // ---- State ----
  int DownX = 0;  // last press, or the grab offset of the grabbed item in chart units
  int DownY = 0;
  bool HitOnDown = false;
  QString DragKind;  // "Person", "Marital" or empty
  TChartRect Band;   // rubber band in window pixels (Right/Bottom are the moving corner)
  bool Exporting = false;
  bool DraggingItems = false;
  bool TreeDragOver = false;
  QList<int> PendingBars;
  int LinkType = 1;  // 1 Line, 2 Stick
  TPersonObject_Array Persons;
  QList<TMarital> Connections;
  TChartOption Options;
  QString FileName;
  bool Modified = false;
  std::function<void(const QString& Name, const QString& Value)> OnChartEvent;
  TPersonObject Current;
  int CurrentIndex = -1;

  IChartPersonSource& Source() { return FSource; }
  IChartTextMeasurer& Measurer() { return FMeasurer; }
  IChartViewport* Viewport() const { return FViewport; }
  void SetViewport(IChartViewport* View) { FViewport = View; }
  void Invalidate();
  // The painter's lookups and its grid of what is where, kept between paints (uChartPaintIndex.h).
  TChartPaintIndex& PaintIndex();

  // ---- Creation and clearing ----
  void ClearChart();  // sets Modified, also on an empty chart

  // ---- Persons ----
  // Trimmed of characters up to U+0020; "0" and "-1" become empty.
  static QString NormalizePersonId(const QString& Id);
  // The index of the id's box, adding it (measured at the origin) when it is not on the chart;
  // -1 for an empty id.
  int AddChartPerson(const QString& Id);
  // AddChartPerson, measured with its name box at the chart point of the window point (X, Y); an
  // existing box moves there. -1 on failure.
  int AddPersonAt(const QString& Id, int X, int Y);
  // Boxes read from a file, in order: each record's id added as AddChartPerson adds it, then the
  // box measured at Record.NameRect's top left with the record's ConnectionTo, LinkType and
  // ShowOption (a later record of an id on the chart sets that box again). The new persons are
  // read from the source in one batch, every box is measured once and the bars at the end.
  void AddPersonObjects(const QList<TPersonObject>& Records);
  int IndexOfPerson(const QString& Id) const;  // exact comparison
  TPersonObject GetPersonCopy(const QString& Id) const;
  int FindParentOnChart(const TPersonObject& Person) const;  // father's box, else mother's
  // Drops the selected boxes and their connections; returns how many boxes were dropped.
  int RemoveSelectedPersons();

  // ---- Connections ----
  void AddConnectionsOf(const QString& Id);
  void AddConnection(const TMarital& Record);  // as read from a file, not placed again
  void AddConnections(const QList<TMarital>& Records);  // AddConnection of each, in order
  int FindConnection(const QString& IdA, const QString& IdB) const;
  int FindParentsConnection(const QString& FatherId, const QString& MotherId) const;
  void MarkConnectionsOf(const QString& Id);
  void PurgeMarkedConnections();
  int RemoveSelectedConnections();  // returns how many were dropped

  // ---- Hit tests (chart points) ----
  int PersonAtPoint(int X, int Y) const;
  int ConnectionAtPoint(int X, int Y) const;

  // ---- Relation queries over the boxes ----
  QList<int> CollectDescendants(const QString& Id) const;
  int CountChildrenOnChart(const QString& Id) const;
  QList<int> ChildrenOfCouple(const QString& FatherId, const QString& MotherId) const;
  QList<int> ChildrenOfFather(const QString& Id) const;
  QList<int> ChildrenOfMother(const QString& Id) const;
  int LeftmostPerson() const;
  int TopmostPerson() const;
  int LeftmostOf(const QList<int>& Indexes) const;
  int TopmostOf(const QList<int>& Indexes) const;
  int RightmostOf(const QList<int>& Indexes) const;

  // ---- Selection ----
  void SetAllSelected(bool Flag);
  int SelectedPersonCount(int Limit) const;  // stops at Limit when Limit >= 1
  int SelectedConnectionCount(int Limit) const;
  void SetDescendantsSelected(const QString& Id, bool Flag);

  // ---- Moves ----
  void MovePersonBy(TPersonObject& Person, int Dx, int Dy);
  void MovePersonTo(TPersonObject& Person, int X, int Y);
  void ShiftChart(int Dx, int Dy);
  // Moves the selection; boxes and markers never go below 0.
  void MoveSelection(int Dx, int Dy);
  void MoveByDirection(int Direction, int Step);  // 1 left, 2 right, 3 up, 4 down
  // Shifts the chart so that no box lies left of or above 0 (the least one lands at 40).
  void ShiftIntoView();

  // ---- Options and zoom ----
  void SetLinkType(int Value);  // 1 Line or 2 Stick; every bar is computed again
  // Ignored outside 0.1 to 2.0; the zoom is kept snapped to 1/10000.
  void SetChartZoom(double Z);
  double Zoom() const { return FZoom; }
  int ZoomPercent() const;  // the zoom in percent, truncated
  void ApplyShowOption(TPersonObject& Person, const TShowOption& Options);

  // ---- Placement of relatives (uChartPlacement.cpp) ----
  void LoadPersonObject(TPersonObject& Person);
  // The box's rectangles with its name box at (X, Y), and its bar when the chart links as Stick.
  void MeasurePersonBox(TPersonObject& Person, int X, int Y);
  void ShowChildren(int Index);
  void ShowChosenChildren(int Index, const QStringList& Ids);
  void ShowSpouses(int Index);
  void ShowParents(int Index);
  // The person with children and parents; the index of its box or -1.
  int ShowPersonFamily(const QString& Id, int X, int Y);
  void ComputeChildBar(TPersonObject& Person);
  void ComputeConnectionBar(TMarital& Connection);
  void ComputeAllBars();  // every box's and every connection's bar
  void RepositionMarkers(int Index);
  void PlaceMarker(TMarital& Connection, const QString& IdA, const QString& IdB);

  // ---- Transforms and scrolling (uChartView.cpp) ----
  int Scale(double V) const;
  int ChartToWindowX(int X) const;
  int ChartToWindowY(int Y) const;
  QPoint ChartToWindow(int X, int Y) const { return {ChartToWindowX(X), ChartToWindowY(Y)}; }
  TChartRect ChartToWindowRect(const TChartRect& R) const;
  int WindowToChart(int V) const;
  QPoint WindowToChartPoint(int X, int Y) const;  // includes the scroll position
  QPoint ScrollPosition() const;
  QPoint ChartExtent() const;
  void UpdateScrollRange();

 private:
  void ArrangeChildren(int ParentIndex, const QList<int>& Indexes);
  void AddChildren(int Index, const QStringList& Ids, int FirstRow, bool SetConnectionTo);
  void PlaceFather(int ChildIndex);
  void PlaceMother(int ChildIndex);
  void ShiftForNegative(int& X);
  void ShiftDownForNegative(int Y);
  bool LinksAsStick(const TPersonObject& Person) const;
  void FillPersonObject(TPersonObject& Person, const TChartPersonData& Data);
  // A new box of the id filled from Data, with the display options it starts with (a parent's on
  // the chart, found by ParentIndex, else the default ones); not measured.
  TPersonObject NewBox(const QString& Id, const TChartPersonData& Data,
                       const std::function<int(const QString&)>& ParentIndex);
  void MeasureBoxOnly(TPersonObject& Person, int X, int Y);  // MeasurePersonBox without the bar

  IChartPersonSource& FSource;
  IChartTextMeasurer& FMeasurer;
  IChartViewport* FViewport = nullptr;
  double FZoom = 1.0;
  std::unique_ptr<TChartPaintIndex> FPaintIndex;
};
