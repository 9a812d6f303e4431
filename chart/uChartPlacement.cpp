// Placement of relatives and box metrics: filling a box from the person source, measuring it, and
// adding children, spouses and parents around a box with the chart's spacing; children bars of
// Stick links and the marriage markers.
#include "chart/uChartObjects.h"

#include "foundation/QivUtil.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <climits>

namespace {

// Added to the widest measured text (the date pattern or the shown name) to give the width of the
// name rectangle.
constexpr int cNameMargin = 20;
// The vertical space between the bottom of the picture and the top of the name rectangle.
constexpr int cPictureGap = 4;
// The vertical distance between a parent's box and the row of its children.
constexpr int cGenerationGap = 40;
// The space between siblings in a row, and also the least horizontal clearance that
// KeepClearOfOtherBoxes keeps between boxes.
constexpr int cSiblingGap = 10;
// The coordinate that ShiftForNegative and ShiftDownForNegative give a position that fell below 0;
// the whole chart moves by the same amount.
constexpr int cBorderMargin = 40;
// The side of a marriage marker; PlaceMarker subtracts half of it (6) to centre the marker on its
// point.
constexpr int cMarkerSize = 12;
// The cap that PlaceMarker applies to a marker's Left and Top.
constexpr int cMarkerLimit = 20000;

// Truncates like Half: with Top 10 and height 25, this gives 10 + 12 = 22.
int CenterY(const TChartRect& R) { return R.Top + Half(R.Height()); }

// A shown picture that the person lacks becomes the blank placeholder (and stays one).
void MarkPlaceholder(TPersonObject& Person) {
  // A None picture is left as it is, so a box whose picture was never loaded gets no placeholder.
  if (Person.ShowOption.ShowPicture && !Person.Picture.IsNone() && Person.Picture.Width() == 0)
    Person.Picture.Kind = TChartPicture::Placeholder;
}

// Moves the boxes just placed sideways, together, until none of them covers a box that was on the
// chart before (a sibling gap apart): away from the first box they cover. False when they covered
// none and stayed where they were.
bool KeepClearOfOtherBoxes(TChart& Chart, const QList<int>& Placed) {
  TPersonObject_Array& Persons = Chart.Persons;
  // The set gives a constant-time membership test, because the inner loop below checks every box
  // of the chart.
  const QSet<int> placed(Placed.begin(), Placed.end());
  // The boxes count as covering when they overlap vertically, or come within a sibling gap
  // horizontally. For example, A spans 0..100 and B starts at 105: they cover. With B at 110 they
  // do not.
  const auto covers = [](const TBoxBounds& A, const TBoxBounds& B) {
    return A.Left < B.Left + B.Width + cSiblingGap && B.Left < A.Left + A.Width + cSiblingGap &&
           A.Top < B.Top + B.Height && B.Top < A.Top + A.Height;
  };
  int direction = 0;  // -1 to the left, +1 to the right, once the first covered box has told it
  // Each step moves past one more box in the same direction, so the boxes are passed at most once.
  for (int step = 0; step <= Persons.size(); ++step) {
    int mine = -1;
    int other = -1;
    // Takes the first covering pair in Placed order, then in chart order. Once other is set, the
    // remaining passes of both loops do nothing.
    for (int p : Placed)
      for (int o = 0; o < Persons.size() && other < 0; ++o)
        if (!placed.contains(o) && covers(Persons[p].Bounds, Persons[o].Bounds)) {
          mine = p;
          other = o;
        }
    // No box is covered any more. The result is true only if some step has moved the group.
    if (other < 0) return direction != 0;
    const TBoxBounds& a = Persons[mine].Bounds;
    const TBoxBounds& b = Persons[other].Bounds;
    if (direction == 0) {
      int left = INT_MAX;
      int right = INT_MIN;
      for (int p : Placed) {
        left = std::min(left, Persons[p].Bounds.Left);
        right = std::max(right, Persons[p].Right());
      }
      // Compares doubled centres so that nothing is halved. The group spans 0..100 (sum 100) and b
      // is at 60, 100 wide (doubled centre 220). Since 100 < 220, the group moves left and keeps
      // that direction on every later step.
      direction = left + right < 2 * b.Left + b.Width ? -1 : 1;
    }
    // Puts mine just a sibling gap clear of b. Moving right with b at 60..160 and a.Left at 0
    // gives dx = 170. Moving left puts mine's right edge 10 before b.Left.
    const int dx = direction < 0 ? b.Left - cSiblingGap - (a.Left + a.Width) : b.Left + b.Width + cSiblingGap - a.Left;
    // The whole group moves by the same dx, so the boxes keep their places relative to one
    // another.
    for (int p : Placed) Chart.MovePersonBy(Persons[p], dx, 0);
  }
  // Reached only when the step bound runs out while boxes still cover one another.
  return direction != 0;
}

}  // namespace

void TChart::LoadPersonObject(TPersonObject& Person) {
  // A box with an empty id is not read and keeps whatever data it already holds.
  if (Person.PersonId.isEmpty()) return;
  FillPersonObject(Person, FSource.ReadChartPerson(Person.PersonId));
}

void TChart::FillPersonObject(TPersonObject& Person, const TChartPersonData& Data) {
  // Normalized ids keep the rule that FatherId and MotherId are empty when there is no parent.
  Person.FatherId = NormalizePersonId(Data.FatherId);
  Person.MotherId = NormalizePersonId(Data.MotherId);
  Person.Gender = Data.Gender;
  Person.PersonName = Data.PersonName;
  Person.ExpandedName = Data.ExpandedName;
  // The display options are rebuilt from the defaults: the picture is shown, the font comes from
  // the chart, and the chart's default font and full-name choice are copied. ShownName is then
  // chosen from that setting.
  Person.ShowOption = TShowOption();
  Person.ShowOption.ShowPicture = true;
  Person.ShowOption.ParentFont = true;
  Person.ShowOption.Font = Options.DefaultShow.Font;
  Person.ShowOption.ShowFullName = Options.DefaultShow.ShowFullName;
  // LinkType 0 means the box follows the chart's own link type.
  Person.LinkType = 0;
  Person.ShownName = Person.ShowOption.ShowFullName ? Person.ExpandedName : Person.PersonName;
  Person.BirthText = Data.BirthText;
  Person.DeathText = Data.DeathText;
  Person.Mates = Data.Mates;
  // A picture that could not be decoded reads as none at all: the person keeps an empty one.
  Person.Picture = Data.Picture;
  if (Person.Picture.Kind == TChartPicture::Image && Person.Picture.Bitmap.isNull())
    Person.Picture.Kind = TChartPicture::Empty;
  // A placeholder coming from the source is set back to Empty, so that MarkPlaceholder alone
  // decides, from the box's options, whether to show the blank placeholder.
  if (Person.Picture.Kind == TChartPicture::Placeholder) Person.Picture.Kind = TChartPicture::Empty;
}

// Builds the box without adding it to Persons. ParentIndex maps an id to a box index, or to -1
// when that id has no box.
TPersonObject TChart::NewBox(const QString& Id, const TChartPersonData& Data,
                             const std::function<int(const QString&)>& ParentIndex) {
  TPersonObject person;
  person.Chart = this;
  person.PersonId = Id;
  FillPersonObject(person, Data);
  person.DescendantsToggle = false;
  const int father = ParentIndex(person.FatherId);
  // The father's box is preferred, then the mother's. A child copies its parent's display options
  // but turns ParentFont off, so the copied Font is used instead of the chart's.
  const int parent = father >= 0 ? father : ParentIndex(person.MotherId);
  TShowOption options;
  if (parent >= 0) {
    options = Persons[parent].ShowOption;
    options.ParentFont = false;
  } else {
    options = Options.DefaultShow;
    options.ParentFont = true;
  }
  person.ShowOption = options;
  person.ShownName = options.ShowFullName ? person.ExpandedName : person.PersonName;
  // Runs after the options are settled, so the inherited or default ShowPicture decides whether a
  // placeholder is made.
  MarkPlaceholder(person);
  // 2 ties the new box to both parents.
  person.ConnectionTo = 2;
  person.LinkType = 0;
  return person;
}

void TChart::AddPersonObjects(const QList<TPersonObject>& Records) {
  // The boxes by id, kept here as the records are added: the lookups cost no pass over the chart.
  QHash<QString, int> boxes;
  // Inserting from the last box to the first makes an earlier index overwrite a later one, so each
  // id maps to its lowest index.
  for (int i = int(Persons.size()) - 1; i >= 0; --i) boxes.insert(Persons[i].PersonId, i);  // the first of an id
  QStringList newIds;
  QSet<QString> listed;
  for (const TPersonObject& record : Records) {
    const QString id = NormalizePersonId(record.PersonId);
    // Ids that already have a box, and repeats within Records, are left out, so each new person is
    // read once.
    if (id.isEmpty() || boxes.contains(id) || listed.contains(id)) continue;
    listed.insert(id);
    newIds.append(id);
  }
  // A single batch read covers every new id. An id missing from the result gives default data
  // through value().
  const QHash<QString, TChartPersonData> read = FSource.ReadChartPersons(newIds);
  const auto boxOf = [&](const QString& Id) { return Id.isEmpty() ? -1 : boxes.value(Id, -1); };
  for (const TPersonObject& record : Records) {
    const QString id = NormalizePersonId(record.PersonId);
    if (id.isEmpty()) continue;
    int index = boxOf(id);
    // A new box is registered in boxes at once, so later records can find it as an existing box or
    // as a parent.
    if (index < 0) {
      index = int(Persons.size());
      Persons.append(NewBox(id, read.value(id), boxOf));
      boxes.insert(id, index);
      Modified = true;
    }
    // Several records with the same id all update the same box, and the last record's values
    // remain.
    TPersonObject& person = Persons[index];
    person.ConnectionTo = record.ConnectionTo;
    person.LinkType = record.LinkType;
    // Modified is raised only when a box was added or its options really change.
    if (!(person.ShowOption == record.ShowOption)) Modified = true;
    person.ShowOption = record.ShowOption;
    person.ShownName = record.ShowOption.ShowFullName ? person.ExpandedName : person.PersonName;
    // Measures at the record's name position. MeasureBoxOnly skips the per-box bar, and all bars
    // are computed once at the end.
    MeasureBoxOnly(person, record.NameRect.Left, record.NameRect.Top);
  }
  ComputeAllBars();
}

void TChart::MeasurePersonBox(TPersonObject& Person, int X, int Y) {
  MeasureBoxOnly(Person, X, Y);
  // The chart-level Stick type recomputes this box's bar. ComputeChildBar still applies the box's
  // own link type.
  if (LinkType == 2) ComputeChildBar(Person);
}

void TChart::MeasureBoxOnly(TPersonObject& Person, int X, int Y) {
  // Clears the earlier geometry, so the result depends only on the options, the texts, the picture
  // and X, Y.
  Person.Bounds = TBoxBounds{0, 0, 0, 0};
  Person.NameRect = TChartRect();
  Person.PictureRect = TChartRect();
  // ParentFont takes the chart's default font instead of the box's own.
  TOFont font = Person.ShowOption.ParentFont ? Options.DefaultShow.Font : Person.ShowOption.Font;
  // Negative positions are clamped to 0.
  X = std::max(X, 0);
  Y = std::max(Y, 0);
  // The line height is measured from a fixed sample text, so it does not depend on the person's
  // name.
  const int lineHeight = FMeasurer.TextHeight(font, QStringLiteral("|\u0623"));
  int dateWidth = 0;
  int height = 0;
  // With dates the box holds three lines plus 15, and its width comes from a date pattern in a
  // font one point smaller. Without dates it holds one line plus 10 and four digits.
  if (Person.ShowOption.ShowDates) {
    TOFont smaller = font;
    smaller.Size = font.Size - 1;
    dateWidth = FMeasurer.TextWidth(smaller, QStringLiteral("00-00-0000"));
    height = 3 * lineHeight + 15;
  } else {
    dateWidth = FMeasurer.TextWidth(font, QStringLiteral("0000"));
    height = lineHeight + 10;
  }
  // The name rectangle is at least the date width plus the margin: a date width of 70 gives 90.
  Person.NameRect = TChartRect{X, Y, X + dateWidth + cNameMargin, Y + height};
  Person.Bounds = TBoxBounds{X, Y, Person.NameRect.Width(), height};
  const QString name = TrimText(Person.ShownName);
  if (!name.isEmpty()) {
    const int nameWidth = FMeasurer.TextWidth(font, Person.ShownName);
    // A longer name widens the box but never narrows it: a name 120 wide gives a width of 140.
    if (nameWidth + cNameMargin > Person.NameRect.Width()) {
      Person.NameRect.Right = X + nameWidth + cNameMargin;
      Person.Bounds.Width = nameWidth + cNameMargin;
    }
  }
  // Runs before the picture test, so a shown empty picture is given the placeholder's size.
  MarkPlaceholder(Person);
  if (Person.ShowOption.ShowPicture && !Person.Picture.IsNone()) {
    // The picture is drawn at half size: a picture 180 wide takes 90.
    const int pw = Half(Person.Picture.Width());
    const int ph = Half(Person.Picture.Height());
    const TChartRect& n = Person.NameRect;
    // Centres the picture over the name rectangle. With n.Left 100, a name width of 140 and pw 90:
    // px = 100 - Half(-50) = 125, which spans 125..215 inside 100..240.
    const int px = n.Left - Half(pw - n.Width());
    // The picture sits above the name with a 4 gap. The box's top and height then grow to include
    // it.
    Person.PictureRect = TChartRect{px, n.Top - ph - cPictureGap, px + pw, n.Top - cPictureGap};
    Person.Bounds.Top = Person.PictureRect.Top;
    Person.Bounds.Height = ph + n.Height() + cPictureGap;
    // The box takes the left edge and width of whichever is wider, the picture or the name.
    if (px < n.Left) {
      Person.Bounds.Left = px;
      Person.Bounds.Width = pw;
    } else {
      Person.Bounds.Left = n.Left;
      Person.Bounds.Width = n.Width();
    }
  }
}

// ---- Children ----

void TChart::AddChildren(int Index, const QStringList& Ids, int FirstRow, bool SetConnectionTo) {
  // An out-of-range index or an empty id list changes nothing, and the selection stays as it was.
  if (Index < 0 || Index >= Persons.size() || Ids.isEmpty()) return;
  SetAllSelected(false);
  QList<int> added;
  int row = FirstRow;
  for (const QString& childId : Ids) {
    // r advances for every id, skipped ones included, so each child's offset follows its position
    // in Ids.
    const int r = row++;
    // A child that already has a box is neither added again nor moved.
    if (IndexOfPerson(NormalizePersonId(childId)) >= 0) continue;
    const int child = AddChartPerson(childId);
    if (child < 0) continue;
    const TPersonObject& parent = Persons[Index];
    // A provisional spot below the parent, stepped 10 per row. Measuring here gives the sizes that
    // ArrangeChildren needs.
    MeasurePersonBox(Persons[child], parent.Bounds.Left + r * 10, parent.Bounds.Top + parent.Bounds.Height + 10);
    // Ties the child to this parent alone: 0, the father, when the parent's gender is "m", and 1
    // otherwise.
    if (SetConnectionTo) Persons[child].ConnectionTo = parent.Gender == QLatin1String("m") ? 0 : 1;
    added.append(child);
  }
  // Arranging comes first and clearing other boxes second, so the connections, the view shift and
  // the bars all use the final positions.
  ArrangeChildren(Index, added);
  KeepClearOfOtherBoxes(*this, added);
  for (int child : std::as_const(added)) AddConnectionsOf(Persons[child].PersonId);
  ShiftIntoView();
  ComputeAllBars();
}

void TChart::ShowChildren(int Index) {
  if (Index < 0 || Index >= Persons.size() || Persons[Index].PersonId.isEmpty()) return;
  // Starts the row count at 1 and leaves ConnectionTo as NewBox set it.
  AddChildren(Index, FSource.ChildIds(Persons[Index].PersonId), 1, false);
}

void TChart::ShowChosenChildren(int Index, const QStringList& Ids) { AddChildren(Index, Ids, 0, true); }

void TChart::ArrangeChildren(int ParentIndex, const QList<int>& Indexes) {
  if (Indexes.isEmpty()) return;
  const bool rootAtTop = Options.DefaultShow.RootAtTop;
  // A single child is centred under the parent, or above it when the root is not at the top.
  if (Indexes.size() == 1) {
    const TPersonObject& p = Persons[ParentIndex];
    TPersonObject& c = Persons[Indexes.first()];
    const int x = p.CenterX() - Half(c.Bounds.Width);
    // With the parent's bottom at 200, the child's top is at 240.
    const int y = rootAtTop ? p.Bottom() + cGenerationGap : p.Bounds.Top - cGenerationGap - c.Bounds.Height;
    MovePersonTo(c, x, y);
    return;
  }
  int total = 0;
  int maxH = 0;
  for (int i : Indexes) {
    // Each child adds its width plus one gap, so total is the row width plus one trailing gap.
    total += Persons[i].Bounds.Width + cSiblingGap;
    maxH = std::max(maxH, Persons[i].Bounds.Height);
  }
  // Centres the row on the parent. ShiftForNegative may move the chart and set x to 40.
  int x = Persons[ParentIndex].CenterX() - Half(total);
  ShiftForNegative(x);
  int y = 0;
  // Walks Indexes backwards, so the last child added lands leftmost.
  for (int k = int(Indexes.size()) - 1; k >= 0; --k) {
    const TPersonObject& p = Persons[ParentIndex];
    TPersonObject& c = Persons[Indexes[k]];
    // With the root at the top, the children's bottoms line up: maxH 80, a height of 60 and a
    // parent bottom of 200 give a top of 260 and a bottom of 320. Otherwise each box ends a gap
    // above the parent's top.
    y = rootAtTop ? p.Bottom() + cGenerationGap + maxH - c.Bounds.Height : p.Bounds.Top - cGenerationGap - c.Bounds.Height;
    MovePersonTo(c, x, y);
    x += c.Bounds.Width + cSiblingGap;
  }
  // y holds the top of the last box placed, which is the first entry of Indexes.
  ShiftDownForNegative(y);
}

void TChart::ShiftForNegative(int& X) {
  if (X >= 0) return;
  // With X at -30, the chart moves right by 70 and X becomes 40, the same place in the shifted
  // chart.
  ShiftChart(cBorderMargin - X, 0);
  X = cBorderMargin;
}

void TChart::ShiftDownForNegative(int Y) {
  // Y is a copy: only the chart moves.
  if (Y < 0) ShiftChart(0, cBorderMargin - Y);
}

// ---- Spouses and parents ----

void TChart::ShowSpouses(int Index) {
  if (Index < 0 || Index >= Persons.size()) return;
  // A copy, because adding boxes to Persons can move its elements.
  const TPersonObject person = Persons[Index];
  if (person.PersonId.isEmpty() || person.Mates.isEmpty()) return;
  SetAllSelected(false);
  // A man's spouses start 60 to the right of his box. Anyone else's spouses start 120 to the left
  // of the box's left edge.
  const int x0 = person.Gender == QLatin1String("m") ? person.Right() + 60 : person.Bounds.Left - 120;
  const int count = int(person.Mates.size());
  // Several mates start higher by 10 per mate and then step 30 right and down per mate: with 3
  // mates, y0 is 30 above the name.
  const int y0 = count == 1 ? person.NameRect.Top : person.NameRect.Top - Half(count * 20);
  QList<int> added;
  for (int i = 0; i < count; ++i) {
    const QString mateId = person.Mates[i].mate_id;
    // A mate already on the chart is skipped, but i still advances that mate's offset.
    if (IndexOfPerson(NormalizePersonId(mateId)) >= 0) continue;
    const int spouse = AddChartPerson(mateId);
    if (spouse < 0) continue;
    MeasurePersonBox(Persons[spouse], x0 + i * 30, y0 + i * 30);
    added.append(spouse);
  }
  KeepClearOfOtherBoxes(*this, added);
  for (int spouse : std::as_const(added)) AddConnectionsOf(Persons[spouse].PersonId);
  ShiftIntoView();
  ComputeAllBars();
}

void TChart::ShowParents(int Index) {
  if (Index < 0 || Index >= Persons.size()) return;
  SetAllSelected(false);
  // Copies of the ids, because adding the parents can move the elements of Persons.
  const QString fatherId = Persons[Index].FatherId;
  const QString motherId = Persons[Index].MotherId;
  QList<int> placed;
  // The father is placed first, so that PlaceMother can line up with his name row.
  if (!fatherId.isEmpty() && IndexOfPerson(fatherId) < 0) {
    AddChartPerson(fatherId);
    PlaceFather(Index);
    placed.append(IndexOfPerson(fatherId));
  }
  if (!motherId.isEmpty() && IndexOfPerson(motherId) < 0) {
    AddChartPerson(motherId);
    PlaceMother(Index);
    placed.append(IndexOfPerson(motherId));
  }
  // Removes the -1 entries left by parents whose box could not be added.
  placed.removeAll(-1);
  const bool moved = KeepClearOfOtherBoxes(*this, placed);
  // Runs only with a mother id and no existing connection for the couple. The connection is looked
  // up again after the mother's connections are added.
  if (!motherId.isEmpty() && FindParentsConnection(fatherId, motherId) < 0) {
    AddConnectionsOf(motherId);
    const int k = FindParentsConnection(fatherId, motherId);
    // Centred above the child, unless the parents had to move aside: then between them.
    if (k >= 0 && !moved) {
      TMarital& marker = Connections[k];
      // Only x changes: the 12-wide marker's Left becomes the child's centre minus 6.
      marker.Marker.Left = Persons[Index].CenterX() - Half(marker.Marker.Width);
    }
  }
  ShiftIntoView();
  ComputeAllBars();
}

void TChart::PlaceFather(int ChildIndex) {
  const int f = IndexOfPerson(Persons[ChildIndex].FatherId);
  if (f < 0) return;
  {
    const TPersonObject& child = Persons[ChildIndex];
    MeasurePersonBox(Persons[f], child.Right(), child.Bounds.Top - 50);
  }
  const TPersonObject& child = Persons[ChildIndex];
  // With a mother, the father goes 30 right of the child's centre. Alone, he is aligned with the
  // child's left edge.
  int x = !child.MotherId.isEmpty() ? child.CenterX() + 30 : child.Bounds.Left;
  ShiftForNegative(x);
  // Read after ShiftForNegative, so the coordinates include any shift of the chart.
  const TPersonObject& c = Persons[ChildIndex];
  int y = Options.DefaultShow.RootAtTop ? c.Bounds.Top - Persons[f].Bounds.Height - cGenerationGap
                                        : c.Bottom() + cGenerationGap;
  const int m = IndexOfPerson(c.MotherId);
  // A mother already on the chart sets the row: y becomes the top of her name rectangle.
  if (m >= 0) y = Persons[m].NameRect.Top;
  MovePersonTo(Persons[f], x, y);
  ShiftDownForNegative(y);
}

void TChart::PlaceMother(int ChildIndex) {
  const int m = IndexOfPerson(Persons[ChildIndex].MotherId);
  if (m < 0) return;
  {
    const TPersonObject& child = Persons[ChildIndex];
    MeasurePersonBox(Persons[m], child.Bounds.Left, child.Bounds.Top - 50);
  }
  const TPersonObject& child = Persons[ChildIndex];
  // With a father id, her right edge ends 25 left of the child's centre. Child Left 100 and width
  // 80 with mother width 120 give x = 100 - 120 + 40 - 25 = -5, which ShiftForNegative turns into
  // 40 by moving the chart 45.
  int x = !child.FatherId.isEmpty() ? child.Bounds.Left - Persons[m].Bounds.Width + Half(child.Bounds.Width) - 25
                                    : child.Bounds.Left;
  ShiftForNegative(x);
  const TPersonObject& c = Persons[ChildIndex];
  int y = Options.DefaultShow.RootAtTop ? c.Bounds.Top - Persons[m].Bounds.Height - cGenerationGap
                                        : c.Bottom() + cGenerationGap;
  const int f = IndexOfPerson(c.FatherId);
  // Only a mother with an Empty picture takes the father's name row.
  if (f >= 0 && Persons[m].Picture.Kind == TChartPicture::Empty) y = Persons[f].NameRect.Top;
  MovePersonTo(Persons[m], x, y);
  ShiftDownForNegative(y);
}

int TChart::ShowPersonFamily(const QString& Id, int X, int Y) {
  THourglass hourglass;
  // The user's own choice of expanded names comes back at the end.
  const bool userFullName = Options.DefaultShow.ShowFullName;
  // Off while the person and children are added. The children copy the person's options in NewBox,
  // so they show short names too.
  Options.DefaultShow.ShowFullName = false;
  const int index = AddPersonAt(Id, X, Y);
  if (index >= 0) {
    TShowOption options = Persons[index].ShowOption;
    options.ParentFont = false;
    // Applied before ShowChildren, so the children copy the plain font with ParentFont off.
    ApplyShowOption(Persons[index], options);
    ShowChildren(index);
    // Only the person then grows by 2 points and turns bold. fsBold replaces any other style bits.
    options.Font.Size += 2;
    options.Font.Style = fsBold;
    ApplyShowOption(Persons[index], options);
    // Parents added without a parent box of their own take the default and show expanded names.
    Options.DefaultShow.ShowFullName = true;
    ShowParents(index);
    SetAllSelected(false);
  }
  // Restored even when the person could not be added.
  Options.DefaultShow.ShowFullName = userFullName;
  return index;
}

// ---- Bars and markers ----

namespace {

// The bar over a row of children: from the centre of the leftmost to the centre of the rightmost,
// 40 above the highest of them but not above MinY; none for fewer than two.
TChildBar BarOver(const TPersonObject_Array& Persons, const QList<int>& Kids, int MinY) {
  // The default bar has Width 0, so Exists is false.
  TChildBar bar;
  if (Kids.size() < 2) return bar;
  int left = Kids.first();
  int right = left;
  int top = left;
  // Finds the leftmost left edge, the rightmost right edge and the highest top. On ties the
  // earlier child is kept.
  for (int i : Kids) {
    if (Persons[i].Bounds.Left < Persons[left].Bounds.Left) left = i;
    if (Persons[i].Right() > Persons[right].Right()) right = i;
    if (Persons[i].Bounds.Top < Persons[top].Bounds.Top) top = i;
  }
  bar.X = Persons[left].CenterX();
  // Runs between the children's centres: centres at 150 and 450 give X 150 and Width 300.
  bar.Width = Persons[right].CenterX() - bar.X;
  // y grows downwards, so max keeps the bar no higher than MinY: a top of 300 gives 260, but with
  // MinY 280 the bar sits at 280.
  bar.Y = std::max(Persons[top].Bounds.Top - 40, MinY);
  bar.Height = 10;
  return bar;
}

// The same father-newline-mother form as the paint index's couple keys.
QString CoupleKey(const QString& FatherId, const QString& MotherId) { return FatherId + QLatin1Char('\n') + MotherId; }

}  // namespace

void TChart::ComputeChildBar(TPersonObject& Person) {
  Person.ChildBar = TChildBar();
  // There is no bar when the box uses Line, or follows the chart and the chart uses Line.
  if (Person.LinkType == 1 || (Person.LinkType == 0 && LinkType == 1)) return;
  QList<int> kids;
  // A man's bar leaves out the children tied to their mother alone.
  if (Person.Gender == QLatin1String("m")) {
    for (int i : ChildrenOfFather(Person.PersonId))
      if (Persons[i].ConnectionTo != 1) kids.append(i);
  } else {
    kids = ChildrenOfMother(Person.PersonId);
  }
  // MinY keeps the bar at least 20 below the parent's box.
  Person.ChildBar = BarOver(Persons, kids, Person.Bottom() + 20);
}

void TChart::ComputeConnectionBar(TMarital& Connection) {
  Connection.ChildBar = TChildBar();
  // Only Stick charts draw a couple's bar, at least 40 below the marker.
  if (LinkType != 2) return;
  Connection.ChildBar = BarOver(Persons, ChildrenOfCouple(Connection.Id1, Connection.Id2),
                                Connection.Marker.Top + Connection.Marker.Height + 40);
}

void TChart::ComputeAllBars() {
  // The same rules as ComputeChildBar and ComputeConnectionBar, with the children grouped by
  // parent in one pass so that a large chart costs a few passes, not one per box.
  QSet<QString> onChart;
  // Only ids with a box count as parents on the chart.
  for (const TPersonObject& p : std::as_const(Persons)) onChart.insert(p.PersonId);
  QHash<QString, QList<int>> byFather;
  QHash<QString, QList<int>> byMother;
  QHash<QString, QList<int>> byCouple;
  for (int i = 0; i < Persons.size(); ++i) {
    const TPersonObject& c = Persons[i];
    const bool father = !c.FatherId.isEmpty() && onChart.contains(c.FatherId);
    const bool mother = !c.MotherId.isEmpty() && onChart.contains(c.MotherId);
    // A child is grouped under the father when the mother has no box or the child is tied to the
    // father. For example, with both parents on the chart and ConnectionTo 2, the child is grouped
    // only under the couple.
    if (!c.FatherId.isEmpty() && (!mother || c.ConnectionTo == 0)) byFather[c.FatherId].append(i);
    if (!c.MotherId.isEmpty() && (!father || c.ConnectionTo == 1)) byMother[c.MotherId].append(i);
    // The couple group needs both parents' boxes.
    if (father && mother) byCouple[CoupleKey(c.FatherId, c.MotherId)].append(i);
  }
  for (TPersonObject& p : Persons) {
    p.ChildBar = TChildBar();
    // The same rule as ComputeChildBar for the Line link type.
    if (p.LinkType == 1 || (p.LinkType == 0 && LinkType == 1)) continue;
    QList<int> kids;
    if (p.Gender == QLatin1String("m")) {
      for (int i : byFather.value(p.PersonId))
        if (Persons[i].ConnectionTo != 1) kids.append(i);
    } else {
      kids = byMother.value(p.PersonId);
    }
    p.ChildBar = BarOver(Persons, kids, p.Bottom() + 20);
  }
  for (TMarital& c : Connections) {
    c.ChildBar = TChildBar();
    if (LinkType == 2)
      c.ChildBar = BarOver(Persons, byCouple.value(CoupleKey(c.Id1, c.Id2)), c.Marker.Top + c.Marker.Height + 40);
  }
}

void TChart::RepositionMarkers(int Index) {
  if (Index < 0 || Index >= Persons.size()) return;
  const TPersonObject person = Persons[Index];
  for (const TMate& mate : person.Mates) {
    const int k = FindConnection(person.PersonId, mate.mate_id);
    // Each mate that already has a connection gets that connection's marker placed again.
    if (k >= 0) PlaceMarker(Connections[k], person.PersonId, mate.mate_id);
  }
}

void TChart::PlaceMarker(TMarital& Connection, const QString& IdA, const QString& IdB) {
  // Cleared before the checks, so even a connection with a missing box loses its removal mark.
  Connection.RemovalMark = false;
  const int a = IndexOfPerson(IdA);
  const int b = IndexOfPerson(IdB);
  // If either box is missing, the ids and the marker keep their old values.
  if (a < 0 || b < 0) return;
  const TPersonObject& A = Persons[a];
  const TPersonObject& B = Persons[b];
  // Id1 is A when A's gender is "m", and B otherwise, whatever B's gender is.
  if (A.Gender == QLatin1String("m")) {
    Connection.Id1 = A.PersonId;
    Connection.Id2 = B.PersonId;
  } else {
    Connection.Id1 = B.PersonId;
    Connection.Id2 = A.PersonId;
  }
  const TChartRect& left = A.NameRect.Left <= B.NameRect.Left ? A.NameRect : B.NameRect;
  const TChartRect& other = &left == &A.NameRect ? B.NameRect : A.NameRect;
  // The middle of the space between the two name rectangles: with a right edge at 200 and a left
  // edge at 260, mx is 230.
  const int mx = left.Right + Half(other.Left - left.Right);
  int my = 0;
  // Boxes on one row take the name's vertical centre. Otherwise the marker takes the middle of the
  // vertical gap between the two names.
  if (A.NameRect.Top == B.NameRect.Top) {
    my = CenterY(A.NameRect);
  } else {
    const TChartRect& upper = A.NameRect.Top < B.NameRect.Top ? A.NameRect : B.NameRect;
    const TChartRect& lower = &upper == &A.NameRect ? B.NameRect : A.NameRect;
    my = upper.Bottom + Half(lower.Top - upper.Bottom);
  }
  // Centres the 12-square marker on the point. Left is capped at cMarkerLimit, and Top becomes the
  // cap when my exceeds it.
  Connection.Marker = TBoxBounds{std::min(mx - 6, cMarkerLimit), my > cMarkerLimit ? cMarkerLimit : my - 6,
                                 cMarkerSize, cMarkerSize};
  Connection.ChildBar = TChildBar();
  // The bar is cleared and then recomputed only in Stick charts.
  if (LinkType == 2) ComputeConnectionBar(Connection);
  Modified = true;
}
