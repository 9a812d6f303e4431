// The chart document: list operations, hit tests, relation queries, selection, moves, options and
// zoom. Placement is uChartPlacement.cpp, the transforms uChartView.cpp.
#include "chart/uChartObjects.h"

#include "chart/uChartPaintIndex.h"
#include "foundation/QivUtil.h"

#include <QPainter>
#include <QSet>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The edges count as inside: both Right and Bottom are part of the rectangle.
bool Within(const TChartRect& R, int X, int Y) {
  return R.Left <= X && X <= R.Right && R.Top <= Y && Y <= R.Bottom;
}

bool Within(const TBoxBounds& B, int X, int Y) { return Within(B.Rect(), X, Y); }

// SetChartZoom rejects any zoom outside this range after it has been rounded.
constexpr double cMinZoom = 0.1;
constexpr double cMaxZoom = 2.0;

}  // namespace

int TChartPicture::Width() const {
  switch (Kind) {
    // A placeholder reserves a full thumbnail square, so the box is laid out as if a picture were
    // present; an empty picture takes no room.
    case Placeholder: return cThumbnailBound;
    case Image: return Bitmap.width();
    default: return 0;
  }
}

int TChartPicture::Height() const {
  switch (Kind) {
    case Placeholder: return cThumbnailBound;
    case Image: return Bitmap.height();
    default: return 0;
  }
}

// The size comes from FitRect within a cThumbnailBound square. The source is then scaled to
// exactly that size, so any keeping of its proportions is FitRect's doing. Every failed step
// returns a picture of Kind Empty.
TChartPicture MakeThumbnail(const QImage& Source) {
  TChartPicture picture;
  picture.Kind = TChartPicture::Empty;
  if (Source.isNull() || Source.width() <= 0) return picture;
  const QRect fitted = FitRect(QRect(0, 0, cThumbnailBound, cThumbnailBound), Source.rect());
  if (fitted.width() <= 0 || fitted.height() <= 0) return picture;
  QImage thumb(fitted.size(), QImage::Format_RGB32);
  if (thumb.isNull()) return picture;
  // The RGB32 thumbnail has no alpha channel. Filling it white first makes the transparent parts
  // of the source come out white.
  thumb.fill(Qt::white);
  const QImage scaled = Source.scaled(fitted.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (scaled.isNull()) return picture;
  QPainter painter(&thumb);
  painter.drawImage(0, 0, scaled);
  painter.end();
  picture.Kind = TChartPicture::Image;
  picture.Bitmap = thumb;
  return picture;
}

TChart::TChart(IChartPersonSource& Source, IChartTextMeasurer& Measurer) : FSource(Source), FMeasurer(Measurer) {}

TChart::~TChart() = default;

TChartPaintIndex& TChart::PaintIndex() {
  // The index is created on first use and then kept for the life of the chart.
  if (!FPaintIndex) FPaintIndex = std::make_unique<TChartPaintIndex>();
  return *FPaintIndex;
}

void TChart::Invalidate() {
  if (FViewport) FViewport->Invalidate();
}

// Options, FileName, LinkType and the zoom are left as they are.
void TChart::ClearChart() {
  Persons.clear();
  Connections.clear();
  PendingBars.clear();
  Current = TPersonObject();
  CurrentIndex = -1;
  Invalidate();
  Modified = true;
}

// ---- Persons ----

QString TChart::NormalizePersonId(const QString& Id) {
  const QString id = TrimText(Id);
  // These two values stand for no person, so they normalize to empty and AddChartPerson then
  // refuses them.
  if (id == QLatin1String("0") || id == QLatin1String("-1")) return QString();
  return id;
}

int TChart::AddChartPerson(const QString& Id) {
  const QString id = NormalizePersonId(Id);
  if (id.isEmpty()) return -1;
  const int existing = IndexOfPerson(id);
  // A box already on the chart is returned as it is: its person is not read from the source again
  // and it is not measured again.
  if (existing >= 0) return existing;
  // NewBox uses this lookup to find a parent's box and copy its display options.
  const auto boxOf = [this](const QString& Parent) { return IndexOfPerson(Parent); };
  TPersonObject person = NewBox(id, FSource.ReadChartPerson(id), boxOf);
  // The box is measured at the top left that NewBox gave its name box. It is appended only
  // afterwards, so the box does not exist in Persons while it is being measured.
  MeasurePersonBox(person, person.NameRect.Left, person.NameRect.Top);
  Persons.append(person);
  Modified = true;
  return int(Persons.size()) - 1;
}

int TChart::AddPersonAt(const QString& Id, int X, int Y) {
  const int index = AddChartPerson(Id);
  if (index < 0) return -1;
  // The window point includes the scroll position. Both a new box and an existing one are measured
  // again at this point and unselected.
  const QPoint at = WindowToChartPoint(X, Y);
  TPersonObject& person = Persons[index];
  MeasurePersonBox(person, at.x(), at.y());
  person.Selected = false;
  Modified = true;
  return index;
}

int TChart::IndexOfPerson(const QString& Id) const {
  if (Id.isEmpty()) return -1;
  // This is a linear scan, and the first exact match wins.
  for (int i = 0; i < Persons.size(); ++i)
    if (Persons[i].PersonId == Id) return i;
  return -1;
}

TPersonObject TChart::GetPersonCopy(const QString& Id) const {
  const int index = IndexOfPerson(Id);
  // An id with no box gives a default-constructed person.
  return index >= 0 ? Persons[index] : TPersonObject();
}

int TChart::FindParentOnChart(const TPersonObject& Person) const {
  const int father = IndexOfPerson(Person.FatherId);
  return father >= 0 ? father : IndexOfPerson(Person.MotherId);
}

int TChart::RemoveSelectedPersons() {
  TPersonObject_Array kept;
  QStringList dropped;
  for (const TPersonObject& person : std::as_const(Persons)) {
    if (person.Selected)
      dropped.append(person.PersonId);
    else
      kept.append(person);
  }
  if (dropped.isEmpty()) return 0;
  Persons = kept;
  // MarkConnectionsOf purges immediately, so each dropped id costs one pass over Connections.
  // CurrentIndex and Current are reset whichever boxes were dropped.
  for (const QString& id : std::as_const(dropped)) MarkConnectionsOf(id);
  CurrentIndex = -1;
  Current = TPersonObject();
  Modified = true;
  return int(dropped.size());
}

// ---- Connections ----

void TChart::AddConnectionsOf(const QString& Id) {
  const int index = IndexOfPerson(Id);
  if (index < 0) return;
  // The mates are iterated from a copy of the list.
  const TMateList mates = Persons[index].Mates;
  for (const TMate& mate : mates) {
    // A mate whose box is not on the chart, or who is already connected in either order, gets no
    // new connection.
    if (IndexOfPerson(mate.mate_id) < 0 || FindConnection(Id, mate.mate_id) >= 0) continue;
    TMarital connection;
    connection.Chart = this;
    PlaceMarker(connection, Id, mate.mate_id);
    Connections.append(connection);
    Modified = true;
  }
}

void TChart::AddConnection(const TMarital& Record) { AddConnections({Record}); }

void TChart::AddConnections(const QList<TMarital>& Records) {
  // The ids on the chart and the couples connected, kept here: no pass over the chart per record.
  QSet<QString> onChart;
  for (const TPersonObject& person : std::as_const(Persons)) onChart.insert(person.PersonId);
  QSet<QString> couples;
  // The key joins the two ids with a newline. Both orders are stored, so for an existing couple
  // (a, b) a record (b, a) finds "b\na" and is skipped.
  const auto couple = [](const QString& A, const QString& B) -> QString { return A + u'\n' + B; };
  for (const TMarital& c : std::as_const(Connections)) {
    if (c.RemovalMark) continue;
    couples.insert(couple(c.Id1, c.Id2));
    couples.insert(couple(c.Id2, c.Id1));
  }
  for (const TMarital& record : Records) {
    if (couples.contains(couple(record.Id1, record.Id2))) continue;
    // A record with an empty id, or with an id that has no box, is dropped without a message.
    if (record.Id1.isEmpty() || record.Id2.isEmpty() || !onChart.contains(record.Id1) || !onChart.contains(record.Id2))
      continue;
    TMarital connection = record;
    connection.Chart = this;
    connection.RemovalMark = false;
    // Only the marker's size is reset. Its Left and Top stay as the record gave them, so it is not
    // placed again.
    connection.Marker.Width = 12;
    connection.Marker.Height = 12;
    Connections.append(connection);
    // The couple is added to the set so that a later record of the same pair in this batch is
    // skipped too.
    couples.insert(couple(record.Id1, record.Id2));
    couples.insert(couple(record.Id2, record.Id1));
    Modified = true;
  }
}

int TChart::FindConnection(const QString& IdA, const QString& IdB) const {
  for (int i = 0; i < Connections.size(); ++i) {
    const TMarital& c = Connections[i];
    // Connections marked for removal are skipped, so until a purge they are treated as already
    // gone.
    if (c.RemovalMark) continue;
    if ((c.Id1 == IdA && c.Id2 == IdB) || (c.Id1 == IdB && c.Id2 == IdA)) return i;
  }
  return -1;
}

int TChart::FindParentsConnection(const QString& FatherId, const QString& MotherId) const {
  if (FatherId.isEmpty() && MotherId.isEmpty()) return -1;
  for (int i = 0; i < Connections.size(); ++i) {
    const TMarital& c = Connections[i];
    // The order matters here: Id1 must be the father and Id2 the mother.
    if (!c.RemovalMark && c.Id1 == FatherId && c.Id2 == MotherId) return i;
  }
  return -1;
}

void TChart::MarkConnectionsOf(const QString& Id) {
  for (TMarital& c : Connections)
    if (c.Id1 == Id || c.Id2 == Id) c.RemovalMark = true;
  PurgeMarkedConnections();
}

void TChart::PurgeMarkedConnections() {
  QList<TMarital> kept;
  for (const TMarital& c : std::as_const(Connections))
    if (!c.RemovalMark) kept.append(c);
  // Modified is set only when a marked connection was actually removed.
  if (kept.size() != Connections.size()) Modified = true;
  Connections = kept;
}

int TChart::RemoveSelectedConnections() {
  QList<TMarital> kept;
  for (const TMarital& c : std::as_const(Connections))
    if (!c.Selected) kept.append(c);
  const int dropped = int(Connections.size() - kept.size());
  Connections = kept;
  if (dropped > 0) Modified = true;
  return dropped;
}

// ---- Hit tests ----

int TChart::PersonAtPoint(int X, int Y) const {
  // The scan runs from the last box to the first, so the box added latest wins where boxes
  // overlap. A hit also needs the point inside the picture or name rectangle, so gaps inside
  // Bounds outside both miss.
  for (int i = int(Persons.size()) - 1; i >= 0; --i) {
    const TPersonObject& p = Persons[i];
    if (Within(p.Bounds, X, Y) && (Within(p.PictureRect, X, Y) || Within(p.NameRect, X, Y))) return i;
  }
  return -1;
}

int TChart::ConnectionAtPoint(int X, int Y) const {
  // Later markers win here too.
  for (int i = int(Connections.size()) - 1; i >= 0; --i)
    if (Within(Connections[i].Marker, X, Y)) return i;
  return -1;
}

// ---- Relation queries ----

QList<int> TChart::CollectDescendants(const QString& Id) const {
  QList<int> result;
  QSet<int> listed;
  // This is a depth-first walk. The listed set keeps a person from appearing twice and stops the
  // walk on a cycle of ids. Example: A has children at indexes 1 and 2, and index 1 has a child at
  // 3: the result is [1, 3, 2]. Id itself is not included.
  std::function<void(const QString&)> collect = [&](const QString& parentId) {
    for (int i = 0; i < Persons.size(); ++i) {
      const TPersonObject& p = Persons[i];
      if (listed.contains(i)) continue;
      if (p.FatherId != parentId && p.MotherId != parentId) continue;
      // An empty parent id matches persons with no parent recorded; this check keeps them out.
      if (parentId.isEmpty()) continue;
      listed.insert(i);
      result.append(i);
      collect(p.PersonId);
    }
  };
  collect(Id);
  return result;
}

int TChart::CountChildrenOnChart(const QString& Id) const {
  if (Id.isEmpty()) return 0;
  // A child counts once even when both of its parent ids equal Id.
  return int(std::count_if(Persons.begin(), Persons.end(),
                           [&](const TPersonObject& p) { return p.FatherId == Id || p.MotherId == Id; }));
}

QList<int> TChart::ChildrenOfCouple(const QString& FatherId, const QString& MotherId) const {
  QList<int> result;
  // Both parents must have boxes. A child counts only when both of its ids match exactly.
  if (IndexOfPerson(FatherId) < 0 || IndexOfPerson(MotherId) < 0) return result;
  for (int i = 0; i < Persons.size(); ++i)
    if (Persons[i].FatherId == FatherId && Persons[i].MotherId == MotherId) result.append(i);
  return result;
}

QList<int> TChart::ChildrenOfFather(const QString& Id) const {
  QList<int> result;
  if (Id.isEmpty()) return result;
  for (int i = 0; i < Persons.size(); ++i) {
    const TPersonObject& p = Persons[i];
    // A child whose mother is on the chart stays with the father only when its ConnectionTo is 0.
    // ChildrenOfMother mirrors this with 1.
    if (p.FatherId == Id && (IndexOfPerson(p.MotherId) < 0 || p.ConnectionTo == 0)) result.append(i);
  }
  return result;
}

QList<int> TChart::ChildrenOfMother(const QString& Id) const {
  QList<int> result;
  if (Id.isEmpty()) return result;
  for (int i = 0; i < Persons.size(); ++i) {
    const TPersonObject& p = Persons[i];
    if (p.MotherId == Id && (IndexOfPerson(p.FatherId) < 0 || p.ConnectionTo == 1)) result.append(i);
  }
  return result;
}

int TChart::LeftmostPerson() const {
  int best = -1;
  for (int i = 0; i < Persons.size(); ++i)
    if (best < 0 || Persons[i].Bounds.Left < Persons[best].Bounds.Left) best = i;
  return best;
}

int TChart::TopmostPerson() const {
  int best = -1;
  for (int i = 0; i < Persons.size(); ++i)
    if (best < 0 || Persons[i].Bounds.Top < Persons[best].Bounds.Top) best = i;
  return best;
}

int TChart::LeftmostOf(const QList<int>& Indexes) const {
  int best = -1;
  // The indexes must be valid positions in Persons; they are not checked here.
  for (int i : Indexes)
    if (best < 0 || Persons[i].Bounds.Left < Persons[best].Bounds.Left) best = i;
  return best;
}

int TChart::TopmostOf(const QList<int>& Indexes) const {
  int best = -1;
  for (int i : Indexes)
    if (best < 0 || Persons[i].Bounds.Top < Persons[best].Bounds.Top) best = i;
  return best;
}

int TChart::RightmostOf(const QList<int>& Indexes) const {
  int best = -1;
  for (int i : Indexes)
    if (best < 0 || Persons[i].Right() > Persons[best].Right()) best = i;
  return best;
}

// ---- Selection ----

void TChart::SetAllSelected(bool Flag) {
  for (TPersonObject& p : Persons) p.Selected = Flag;
  for (TMarital& c : Connections) c.Selected = Flag;
}

int TChart::SelectedPersonCount(int Limit) const {
  int count = 0;
  for (const TPersonObject& p : Persons) {
    if (!p.Selected) continue;
    // When Limit is below 1, every selected box is counted. SelectedPersonCount(2) == 1 thus tells
    // "exactly one" without a full count.
    if (++count == Limit && Limit >= 1) break;
  }
  return count;
}

int TChart::SelectedConnectionCount(int Limit) const {
  int count = 0;
  for (const TMarital& c : Connections) {
    if (!c.Selected) continue;
    if (++count == Limit && Limit >= 1) break;
  }
  return count;
}

void TChart::SetDescendantsSelected(const QString& Id, bool Flag) {
  // Only the descendants change; the person's own box keeps its selection.
  for (int i : CollectDescendants(Id)) Persons[i].Selected = Flag;
}

// ---- Moves ----

void TChart::MovePersonBy(TPersonObject& Person, int Dx, int Dy) {
  // Bounds moves by its top left only. The name and picture rectangles move all four edges.
  Person.Bounds.Left += Dx;
  Person.Bounds.Top += Dy;
  Person.NameRect.Left += Dx;
  Person.NameRect.Right += Dx;
  Person.NameRect.Top += Dy;
  Person.NameRect.Bottom += Dy;
  Person.PictureRect.Left += Dx;
  Person.PictureRect.Right += Dx;
  Person.PictureRect.Top += Dy;
  Person.PictureRect.Bottom += Dy;
  Modified = true;
}

void TChart::MovePersonTo(TPersonObject& Person, int X, int Y) {
  MovePersonBy(Person, X - Person.Bounds.Left, Y - Person.Bounds.Top);
}

void TChart::ShiftChart(int Dx, int Dy) {
  // Markers are shifted but no bar is computed again. Modified is set through MovePersonBy only
  // when there is a box.
  for (TPersonObject& p : Persons) MovePersonBy(p, Dx, Dy);
  for (TMarital& c : Connections) {
    c.Marker.Left += Dx;
    c.Marker.Top += Dy;
  }
}

void TChart::ShiftIntoView() {
  const int left = LeftmostPerson();
  // The axes are treated apart. Example: a leftmost Left of -25 shifts everything right by 65, so
  // that box lands at 40. A chart with nothing negative does not move.
  if (left >= 0 && Persons[left].Bounds.Left < 0) ShiftChart(40 - Persons[left].Bounds.Left, 0);
  const int top = TopmostPerson();
  if (top >= 0 && Persons[top].Bounds.Top < 0) ShiftChart(0, 40 - Persons[top].Bounds.Top);
}

void TChart::MoveSelection(int Dx, int Dy) {
  // Nothing selected goes below 0: the move is cut where the least selected edge reaches it.
  int minLeft = INT_MAX;
  int minTop = INT_MAX;
  for (const TPersonObject& p : std::as_const(Persons)) {
    if (!p.Selected) continue;
    minLeft = std::min(minLeft, p.Bounds.Left);
    minTop = std::min(minTop, p.Bounds.Top);
  }
  for (const TMarital& c : std::as_const(Connections)) {
    if (!c.Selected) continue;
    minLeft = std::min(minLeft, c.Marker.Left);
    minTop = std::min(minTop, c.Marker.Top);
  }
  if (minLeft == INT_MAX) return;
  // Only moves toward 0 are cut. Example: with minLeft 5, a Dx of -12 becomes max(-12, -5) = -5.
  // With minLeft already -3, min(0, 3) gives 0, so the move is cancelled.
  if (Dx < 0) Dx = std::max(Dx, std::min(0, -minLeft));
  if (Dy < 0) Dy = std::max(Dy, std::min(0, -minTop));

  // Markers follow a box only when it is the one selected box. With several boxes, a marker moves
  // only when the marker itself is selected.
  const bool single = SelectedPersonCount(2) == 1;
  for (int i = 0; i < Persons.size(); ++i) {
    if (!Persons[i].Selected) continue;
    MovePersonBy(Persons[i], Dx, Dy);
    if (single) RepositionMarkers(i);
    const int parent = FindParentOnChart(Persons[i]);
    // Each parent that links as Stick is queued once, and its child bar is computed after all
    // moves.
    if (parent >= 0 && LinksAsStick(Persons[parent]) && !PendingBars.contains(parent)) PendingBars.append(parent);
  }
  for (TMarital& c : Connections) {
    if (!c.Selected) continue;
    c.Marker.Left += Dx;
    c.Marker.Top += Dy;
    Modified = true;
  }
  for (int i : std::as_const(PendingBars))
    if (i >= 0 && i < Persons.size()) ComputeChildBar(Persons[i]);
  // Under the chart's Stick type every connection bar is computed again, not only the moved ones.
  if (LinkType == 2)
    for (TMarital& c : Connections) ComputeConnectionBar(c);
  PendingBars.clear();
}

bool TChart::LinksAsStick(const TPersonObject& Person) const {
  // A box LinkType of 0 follows the chart's LinkType.
  return Person.LinkType == 2 || (Person.LinkType == 0 && LinkType == 2);
}

void TChart::MoveByDirection(int Direction, int Step) {
  switch (Direction) {
    case 1: MoveSelection(-Step, 0); break;
    case 2: MoveSelection(Step, 0); break;
    case 3: MoveSelection(0, -Step); break;
    case 4: MoveSelection(0, Step); break;
    // An unknown direction returns before the scroll range is updated.
    default: return;
  }
  UpdateScrollRange();
}

// ---- Options and zoom ----

void TChart::SetLinkType(int Value) {
  // Any value other than 1 or 2 is ignored. An accepted value computes every bar again even when
  // it is unchanged.
  if (Value != 1 && Value != 2) return;
  if (LinkType != Value) Modified = true;
  LinkType = Value;
  ComputeAllBars();
}

void TChart::SetChartZoom(double Z) {
  // Sums of 0.05 and 0.1 steps are not exact in binary: the zoom is kept at 1/10000.
  const double z = std::round(Z * 10000.0) / 10000.0;
  // The negated test also rejects NaN. A rejected zoom raises no event.
  if (!(z >= cMinZoom && z <= cMaxZoom)) return;
  FZoom = z;
  UpdateScrollRange();
  // Listeners receive the name "zoom" and the new value as text.
  if (OnChartEvent) OnChartEvent(QStringLiteral("zoom"), FloatToTextGeneral(FZoom));
}

// The epsilon keeps 0.29 * 100 = 28.999999999999996 at 29 instead of 28.
int TChart::ZoomPercent() const { return int(std::floor(FZoom * 100.0 + 1e-6)); }

void TChart::ApplyShowOption(TPersonObject& Person, const TShowOption& Options) {
  // Modified is set only when the options differ.
  if (!(Person.ShowOption == Options)) Modified = true;
  Person.ShowOption = Options;
  Person.ShownName = Options.ShowFullName ? Person.ExpandedName : Person.PersonName;
  // The box is measured again at its name box's current top left, so it keeps its place while its
  // size follows the new name.
  MeasurePersonBox(Person, Person.NameRect.Left, Person.NameRect.Top);
}
