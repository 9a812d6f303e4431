#pragma once
// What the painter looks up on every paint, kept between paints: the box of a person id, the
// connection of a couple, and a grid of cells over the chart telling which boxes and connections
// draw anything inside a rectangle, so a paint visits only what is in view. The index follows the
// chart: Update compares fingerprints of the links and of the layout of every box and connection
// (a pass of plain integer reads); a move has the bars and the cells made again, a change of ids,
// parents or order the lookups as well.

#include "chart/uChartRecords.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>

class TChart;

// The arrow from a child's parents to the child's box, and the stem from a lone parent's box down
// to the bar over its children (Stick links); Shown is false when no parent is on the chart.
struct TParentLink {
  bool Shown = false;
  QPoint Target;  // where the arrow starts: a marker, a bar or the parent's name box
  QPoint Start;   // the arrow head on the child's box
  bool HasStem = false;
  QPoint StemFrom;
  QPoint StemTo;
};

// x of a stem's foot on a bar: X, held 20 inside the bar's ends.
int StemX(int X, const TChildBar& Bar);
// False for a bar the painter skips (wholly left of 0 or above 0).
bool BarDrawn(const TChildBar& Bar);
QPoint MarkerCenter(const TMarital& Connection);
QPoint RectCenter(const TChartRect& R);

class TChartPaintIndex {
 public:
  // Makes the index match Chart; a changed layout has every bar computed again first.
  void Update(TChart& Chart);
  int BoxOf(const QString& Id) const { return Id.isEmpty() ? -1 : FBoxes.value(Id, -1); }
  // The link of the box Child (an index into Chart's Persons).
  TParentLink ParentLinkOf(const TChart& Chart, int Child) const;
  // The boxes and connections (ascending indexes) whose drawing may meet R, in chart units.
  void Query(const TChartRect& R, QList<int>& Boxes, QList<int>& Connections) const;

 private:
  // Links: ids, parents, order, link types. Layout: the boxes', markers' and bars' rectangles.
  struct TFingerprints {
    quint64 Links = 0;
    quint64 Layout = 0;
    bool operator==(const TFingerprints&) const = default;
  };
  static TFingerprints Fingerprints(const TChart& Chart);
  int ParentsConnection(const TPersonObject& Child) const;
  void IndexLinks(const TChart& Chart);
  void PlaceItems(const TChart& Chart);
  void Insert(const TChartRect& Extent, int Item);

  bool FBuilt = false;
  TFingerprints FFingerprints;
  QHash<QString, int> FBoxes;
  QHash<QString, int> FCouples;  // "father\nmother" -> connection
  QList<int> FLinkConnection;    // per box: its parents' connection, or -1
  QList<int> FLinkParent;        // per box without one: the parent's box it hangs from, or -1
  // Items are box indexes, and connection indexes offset by the box count.
  int FPersonCount = 0;
  int FItemCount = 0;
  int FCellSize = 256;
  int FLeft = 0;
  int FTop = 0;
  int FCols = 0;
  int FRows = 0;
  QList<QList<int>> FCells;
  mutable QList<quint32> FSeen;  // per item: the query that listed it last
  mutable quint32 FQuery = 0;
};
