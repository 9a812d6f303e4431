// The painter's lookups and the grid of cells that finds what is drawn inside a rectangle.
#include "chart/uChartPaintIndex.h"

#include "chart/uChartObjects.h"
#include "chart/uChartPaint.h"

#include <algorithm>
#include <climits>

namespace {

// The newline separator keeps, for example, father "ab" with mother "c" apart from father "a" with
// mother "bc".
QString CoupleKey(const QString& FatherId, const QString& MotherId) { return FatherId + QLatin1Char('\n') + MotherId; }

// The bounding rectangle of points, grown point by point.
struct TExtent {
  // The extent starts inverted, so the first Add sets every edge.
  TChartRect R{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  void Add(const QPoint& P) {
    R.Left = std::min(R.Left, P.x());
    R.Top = std::min(R.Top, P.y());
    R.Right = std::max(R.Right, P.x());
    R.Bottom = std::max(R.Bottom, P.y());
  }
  void Add(const TChartRect& Rect) {
    Add(QPoint(std::min(Rect.Left, Rect.Right), std::min(Rect.Top, Rect.Bottom)));
    Add(QPoint(std::max(Rect.Left, Rect.Right), std::max(Rect.Top, Rect.Bottom)));
  }
  // Bars that PaintBar would skip add nothing to the extent.
  void AddBar(const TChildBar& Bar) {
    if (!BarDrawn(Bar)) return;
    Add(QPoint(Bar.X, Bar.LineY()));
    Add(QPoint(Bar.X + Bar.Width, Bar.LineY()));
  }
};

// FNV-1a over items, the words of an item first summed with a different odd multiplier each: the
// multiplications of one item do not wait on each other, so a pass over thousands of boxes is not
// one long chain of them, and any single changed word changes the sum.
struct TFingerprint {
  quint64 Value = 14695981039346656037ULL;
  // The weighted sum of the current item's words, folded into Value by EndItem.
  quint64 Item = 0;
  quint64 Multiplier = 0x9E3779B97F4A7C15ULL;
  void Add(quint64 Word) {
    // Products and sums wrap modulo 2^64.
    Item += Word * Multiplier;
    Multiplier += 0x2545F4914F6CDD1EULL;  // even: the multiplier stays odd
  }
  void Add(const TChartRect& R) {
    // Each coordinate goes through quint32, so a negative value fills only its own 32 bits and not
    // the upper half.
    Add(quint64(quint32(R.Left)) << 32 | quint32(R.Top));
    Add(quint64(quint32(R.Right)) << 32 | quint32(R.Bottom));
  }
  void Add(const TChildBar& B) {
    Add(quint64(quint32(B.X)) << 32 | quint32(B.Y));
    Add(quint64(quint32(B.Width)) << 32 | quint32(B.Height));
  }
  // The text's storage and length: a string assigned anew has other storage.
  void Add(const QString& S) {
    Add(quint64(reinterpret_cast<quintptr>(S.constData())));
    Add(quint64(S.size()));
  }
  void EndItem() {
    // The multiplier sequence restarts for each item, so the same word at a different position
    // within an item gives a different sum.
    Value = (Value ^ Item) * 1099511628211ULL;
    Item = 0;
    Multiplier = 0x9E3779B97F4A7C15ULL;
  }
};

}  // namespace

int StemX(int X, const TChildBar& Bar) {
  // Example: for a bar with X = 100 and Width = 200, X = 50 gives 120, X = 350 gives 280 and X =
  // 180 stays 180.
  if (X < Bar.X) return Bar.X + 20;
  if (X > Bar.X + Bar.Width) return Bar.X + Bar.Width - 20;
  return X;
}

// A bar counts as drawn unless both of its ends lie left of 0 or its line lies above 0.
bool BarDrawn(const TChildBar& Bar) { return !((Bar.X < 0 && Bar.X + Bar.Width < 0) || Bar.LineY() < 0); }

QPoint MarkerCenter(const TMarital& C) {
  return {C.Marker.Left + Half(C.Marker.Width), C.Marker.Top + Half(C.Marker.Height)};
}

QPoint RectCenter(const TChartRect& R) { return {R.Left + Half(R.Width()), R.Top + Half(R.Height())}; }

// Two hashes: links covers what IndexLinks reads, layout what PlaceItems reads, so Update can tell
// a move from a change of family.
TChartPaintIndex::TFingerprints TChartPaintIndex::Fingerprints(const TChart& Chart) {
  TFingerprint links;
  TFingerprint layout;
  links.Add(quint64(Chart.LinkType));
  links.Add(quint64(Chart.Persons.size()));
  links.Add(quint64(Chart.Connections.size()));
  links.EndItem();
  for (const TPersonObject& p : Chart.Persons) {
    links.Add(quint64(quint32(p.LinkType)) << 32 | quint32(p.ConnectionTo));
    links.Add(p.PersonId);
    links.Add(p.FatherId);
    links.Add(p.MotherId);
    links.Add(p.Gender);
    links.EndItem();
    layout.Add(p.Bounds.Rect());
    layout.Add(p.NameRect);
    layout.Add(p.ChildBar);
    layout.EndItem();
  }
  for (const TMarital& c : Chart.Connections) {
    links.Add(quint64(c.RemovalMark));
    links.Add(c.Id1);
    links.Add(c.Id2);
    links.EndItem();
    layout.Add(c.Marker.Rect());
    layout.Add(c.ChildBar);
    layout.EndItem();
  }
  return {links.Value, layout.Value};
}

void TChartPaintIndex::Update(TChart& Chart) {
  const TFingerprints now = Fingerprints(Chart);
  // An unchanged chart costs two passes of hashing and nothing else.
  if (FBuilt && now == FFingerprints) return;
  if (!FBuilt || now.Links != FFingerprints.Links) IndexLinks(Chart);
  // Moves only change the layout: the bars, extents and cells are made again, the lookups stay.
  Chart.ComputeAllBars();
  PlaceItems(Chart);
  // The fingerprints are taken again because ComputeAllBars changes bars that are part of the
  // layout hash; keeping now would make the next call rebuild whenever the bars moved.
  FFingerprints = Fingerprints(Chart);
  FBuilt = true;
}

int TChartPaintIndex::ParentsConnection(const TPersonObject& Child) const {
  // The key is father first, mother second, so it only matches a connection with Id1 as the father
  // and Id2 as the mother.
  if (Child.FatherId.isEmpty() && Child.MotherId.isEmpty()) return -1;
  return FCouples.value(CoupleKey(Child.FatherId, Child.MotherId), -1);
}

void TChartPaintIndex::IndexLinks(const TChart& Chart) {
  const TPersonObject_Array& persons = Chart.Persons;
  const QList<TMarital>& connections = Chart.Connections;
  FBoxes.clear();
  FCouples.clear();
  for (int i = 0; i < persons.size(); ++i) FBoxes.insert(persons[i].PersonId, i);
  // Walked from the end, so that when insert replaces an existing key, the connection a couple
  // keeps is its lowest-indexed one.
  for (int i = int(connections.size()) - 1; i >= 0; --i)
    if (!connections[i].RemovalMark) FCouples.insert(CoupleKey(connections[i].Id1, connections[i].Id2), i);
  // A child hangs from its parents' connection, else from the box of one parent.
  FLinkConnection.clear();
  FLinkParent.clear();
  for (const TPersonObject& child : persons) {
    const int k = ParentsConnection(child);
    int parent = -1;
    if (k < 0) {
      // A ConnectionTo of 1 prefers the mother's box, any other value the father's; when no box is
      // found, the mother's is tried.
      parent = child.ConnectionTo == 1 ? BoxOf(child.MotherId) : BoxOf(child.FatherId);
      if (parent < 0) parent = BoxOf(child.MotherId);
    }
    // Both lists run parallel to Persons, indexed by the child's position.
    FLinkConnection.append(k);
    FLinkParent.append(parent);
  }
}

TParentLink TChartPaintIndex::ParentLinkOf(const TChart& Chart, int Child) const {
  TParentLink link;
  const TPersonObject& child = Chart.Persons[Child];
  // value with -1 makes an index past the lists read as having no connection and no parent.
  const int k = FLinkConnection.value(Child, -1);
  const int parent = FLinkParent.value(Child, -1);
  if (k >= 0) {
    const TMarital& connection = Chart.Connections[k];
    // With the chart's link type 2 and a bar, the target is the point of the bar straight above
    // the centre of the child's name; otherwise it is the marker centre.
    link.Target = Chart.LinkType == 2 && connection.ChildBar.Exists()
                      ? QPoint(RectCenter(child.NameRect).x(), connection.ChildBar.LineY())
                      : MarkerCenter(connection);
  } else {
    if (parent < 0) return link;
    const TPersonObject& p = Chart.Persons[parent];
    const QPoint parentCentre = RectCenter(p.NameRect);
    const bool chartStick = Chart.LinkType == 2;
    // A stem is drawn when the child or the parent asks for type 2, or when the child follows the
    // chart (0) and the chart uses type 2.
    const bool stickPath = child.LinkType == 2 || p.LinkType == 2 || (child.LinkType == 0 && chartStick);
    link.Target = parentCentre;
    if (stickPath && p.ChildBar.Exists()) {
      link.HasStem = true;
      link.StemFrom = parentCentre;
      link.StemTo = QPoint(StemX(parentCentre.x(), p.ChildBar), p.ChildBar.LineY());
      // Only the parent's own type, or the parent following the chart, moves the target onto the
      // bar.
      if (p.LinkType == 2 || (p.LinkType == 0 && chartStick))
        link.Target = QPoint(RectCenter(child.NameRect).x(), p.ChildBar.LineY());
    }
  }
  link.Shown = true;
  // A target above the child's top gets the top middle of the box; any other target gets the
  // border point facing it.
  link.Start = link.Target.y() < child.Bounds.Top ? QPoint(child.CenterX(), child.Bounds.Top)
                                                  : BoxBorderPoint(link.Target, child.Bounds.Rect());
  return link;
}

void TChartPaintIndex::PlaceItems(const TChart& Chart) {
  const TPersonObject_Array& persons = Chart.Persons;
  const QList<TMarital>& connections = Chart.Connections;
  // What each item draws: a box with the link to its parents and its own bar; a connection with
  // its marker, the lines to both spouses and its bar.
  QList<TChartRect> extents;
  extents.reserve(persons.size() + connections.size());
  for (int i = 0; i < persons.size(); ++i) {
    const TPersonObject& p = persons[i];
    TExtent e;
    e.Add(p.Bounds.Rect());
    e.AddBar(p.ChildBar);
    const TParentLink link = ParentLinkOf(Chart, i);
    if (link.Shown) {
      e.Add(link.Target);
      e.Add(link.Start);
      if (link.HasStem) {
        e.Add(link.StemFrom);
        e.Add(link.StemTo);
      }
    }
    extents.append(e.R);
  }
  for (const TMarital& c : connections) {
    TExtent e;
    e.Add(c.Marker.Rect());
    e.AddBar(c.ChildBar);
    const int a = BoxOf(c.Id1);
    const int b = BoxOf(c.Id2);
    if (a >= 0 && b >= 0) {
      e.Add(RectCenter(persons[a].NameRect));
      e.Add(RectCenter(persons[b].NameRect));
      if (c.ChildBar.Exists()) e.Add(QPoint(StemX(MarkerCenter(c).x(), c.ChildBar), c.ChildBar.LineY()));
    }
    extents.append(e.R);
  }

  FPersonCount = int(persons.size());
  FItemCount = int(extents.size());
  // Query marks the items it has seen with a generation number, so this starts them all unseen.
  FSeen = QList<quint32>(FItemCount, 0);
  FQuery = 0;
  TExtent all;
  for (const TChartRect& r : std::as_const(extents)) all.Add(r);
  FCells.clear();
  FCols = FRows = 0;
  if (extents.isEmpty()) return;
  FLeft = all.R.Left;
  FTop = all.R.Top;
  // Cells grow until the grid stays within a few cells per item.
  const qint64 width = qint64(all.R.Right) - all.R.Left + 1;
  const qint64 height = qint64(all.R.Bottom) - all.R.Top + 1;
  // Example: 100 items give a limit of 4496; an area of 50000 by 20000 needs 196 by 79 cells of
  // 256, which is too many, so the cells grow to 512, giving 98 by 40 cells.
  const qint64 limit = 4096 + 4 * qint64(FItemCount);
  FCellSize = 256;
  while (((width + FCellSize - 1) / FCellSize) * ((height + FCellSize - 1) / FCellSize) > limit) FCellSize *= 2;
  FCols = int((width + FCellSize - 1) / FCellSize);
  FRows = int((height + FCellSize - 1) / FCellSize);
  FCells = QList<QList<int>>(qsizetype(FCols) * FRows);
  for (int i = 0; i < extents.size(); ++i) Insert(extents[i], i);
}

void TChartPaintIndex::Insert(const TChartRect& Extent, int Item) {
  // Every extent lies inside all, so these cell indices are never out of range.
  const int c0 = int((qint64(Extent.Left) - FLeft) / FCellSize);
  const int c1 = int((qint64(Extent.Right) - FLeft) / FCellSize);
  const int r0 = int((qint64(Extent.Top) - FTop) / FCellSize);
  const int r1 = int((qint64(Extent.Bottom) - FTop) / FCellSize);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) FCells[qsizetype(r) * FCols + c].append(Item);
}

void TChartPaintIndex::Query(const TChartRect& R, QList<int>& Boxes, QList<int>& Connections) const {
  Boxes.clear();
  Connections.clear();
  if (FCells.isEmpty()) return;
  // Clamping keeps a query that reaches past the grid on its edge cells.
  auto cell = [this](qint64 V, qint64 Origin, int Count) {
    return int(std::clamp<qint64>((V - Origin) / FCellSize, 0, Count - 1));
  };
  if (qint64(R.Right) < FLeft || qint64(R.Bottom) < FTop || qint64(R.Left) >= FLeft + qint64(FCols) * FCellSize ||
      qint64(R.Top) >= FTop + qint64(FRows) * FCellSize)
    return;
  // Bumping the generation replaces clearing FSeen on every query; the marks are only cleared when
  // the counter wraps to zero.
  if (++FQuery == 0) {
    FSeen.fill(0);
    FQuery = 1;
  }
  const int c0 = cell(R.Left, FLeft, FCols);
  const int c1 = cell(R.Right, FLeft, FCols);
  const int r0 = cell(R.Top, FTop, FRows);
  const int r1 = cell(R.Bottom, FTop, FRows);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      for (int item : FCells[qsizetype(r) * FCols + c]) {
        // An item spanning several cells is reported only once.
        if (FSeen[item] == FQuery) continue;
        FSeen[item] = FQuery;
        if (item < FPersonCount) Boxes.append(item);
        else Connections.append(item - FPersonCount);
      }
  // Sorting gives the paint passes the array order that export uses.
  std::sort(Boxes.begin(), Boxes.end());
  std::sort(Connections.begin(), Connections.end());
}
