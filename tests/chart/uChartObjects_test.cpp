// The chart document and the placement of relatives, on the fakes (a text is Font.Size high and 10
// pixels per character wide; the default font is 20, so a plain name box is 30 high and at least
// 60 wide).
#include "chart/uChartObjects.h"
#include "chart/uChartSourceDb.h"
#include "tests/chart/ChartFakes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// The fixture's chart and fake source are references into the bench, so the bench must be declared
// first to be built before them.
class ChartTest : public ::testing::Test {
 protected:
  TChartBench B;
  TChart& C = B.Chart;
  TFakeSource& S = B.Source;
};

TEST_F(ChartTest, AddChartPersonRefusesBlankIdsAndDuplicates) {
  S.Add("P1", "Ali", "m");
  // Each of these ids means no person, including zero with padding around it, so none of them adds
  // a box.
  for (const char* id : {"0", "-1", " ", "", " 0 "}) EXPECT_EQ(C.AddChartPerson(QString::fromLatin1(id)), -1) << id;
  EXPECT_TRUE(C.Persons.isEmpty());
  EXPECT_EQ(C.AddChartPerson("P1"), 0);
  // Ids are trimmed before the duplicate check, so " P1\t" finds the existing box at index 0
  // instead of adding another.
  EXPECT_EQ(C.AddChartPerson(" P1\t"), 0);
  EXPECT_EQ(C.Persons.size(), 1);
  EXPECT_EQ(C.Persons[0].Chart, &C);
  EXPECT_TRUE(C.Persons[0].FatherId.isEmpty()) << "\"0\" is stored as no father";
}

TEST_F(ChartTest, NewBoxTakesFatherOptionsElseDefaults) {
  S.Add("F", "Father", "m");
  S.Add("M", "Mother", "f");
  S.Add("K", "Kid", "m", "F", "M");
  S.Add("L", "Lone", "m");
  C.Options.DefaultShow.ShowDates = true;
  // M is placed first and gets index 0, so F is at index 1.
  B.Place("M", 0, 0);
  B.Place("F", 100, 0);
  TShowOption fatherOptions;
  fatherOptions.ShowFullName = true;
  fatherOptions.ParentFont = true;
  fatherOptions.Font = {"Tahoma", 12, 0xFF, fsBold};
  // The parents get different options: only the mother's has NoFrame. That shows which parent the
  // child copies.
  C.ApplyShowOption(C.Persons[1], fatherOptions);
  TShowOption motherOptions = fatherOptions;
  motherOptions.NoFrame = true;
  C.ApplyShowOption(C.Persons[0], motherOptions);

  // The child takes its father's options with ParentFont cleared, not its mother's options.
  const TPersonObject kid = C.Persons[C.AddChartPerson("K")];
  TShowOption expected = fatherOptions;
  expected.ParentFont = false;
  EXPECT_EQ(kid.ShowOption, expected);
  EXPECT_EQ(kid.ShownName, "Kid X");

  // L has no parent on the chart, so it gets the chart's default options, including the ShowDates
  // set above.
  const TPersonObject lone = C.Persons[C.AddChartPerson("L")];
  EXPECT_TRUE(lone.ShowOption.ParentFont);
  EXPECT_TRUE(lone.ShowOption.ShowDates);
  EXPECT_EQ(lone.ConnectionTo, 2);
  EXPECT_EQ(lone.LinkType, 0);
}

// H is married to both W1 and W2, so there are two connections. Removing W1 must drop only the
// H–W1 connection and keep the order of the rest.
TEST_F(ChartTest, RemovingBoxRemovesOnlyItsConnections) {
  S.Add("H", "Husband", "m");
  S.Add("W1", "Wife1", "f");
  S.Add("W2", "Wife2", "f");
  S.Marry("H", "W1");
  S.Marry("H", "W2");
  B.Place("H", 200, 100);
  B.Place("W1", 0, 100);
  B.Place("W2", 400, 100);
  C.AddConnectionsOf("H");
  ASSERT_EQ(C.Connections.size(), 2);
  C.Persons[1].Selected = true;  // W1
  C.Modified = false;
  EXPECT_EQ(C.RemoveSelectedPersons(), 1);
  ASSERT_EQ(C.Persons.size(), 2);
  EXPECT_EQ(C.Persons[0].PersonId, "H");
  EXPECT_EQ(C.Persons[1].PersonId, "W2");
  ASSERT_EQ(C.Connections.size(), 1);
  EXPECT_EQ(C.Connections[0].Id2, "W2");
  EXPECT_TRUE(C.Modified);

  // No box is selected after the first removal, so the second one removes nothing.
  C.Modified = false;
  EXPECT_EQ(C.RemoveSelectedPersons(), 0);
  EXPECT_FALSE(C.Modified) << "an empty removal changes nothing";
}

// Top's picture is 100 wide and centred over its 200-wide name box: picture 50..150 at 6..106,
// name box 110..140. TBoxBounds is left, top, width, height, so the bounds run from 6 to 6 + 134 =
// 140.
TEST_F(ChartTest, PersonAtPointSkipsCornerBesideNarrowPicture) {
  S.Add("Low", "Lower", "m");
  S.Add("Top", "A rather long name", "m");  // name box 200 wide, picture 100 wide centred above
  C.Options.DefaultShow.ShowPicture = true;
  B.Place("Low", 0, 0);
  const int top = B.Place("Top", 0, 110);
  const TPersonObject& t = C.Persons[top];
  ASSERT_EQ(t.NameRect, (TChartRect{0, 110, 200, 140}));
  ASSERT_EQ(t.PictureRect, (TChartRect{50, 6, 150, 106}));
  ASSERT_EQ(t.Bounds, (TBoxBounds{0, 6, 200, 134}));
  // 20,30 lies inside Top's bounds but beside the picture, so the search goes on to Low (0..60 by
  // 0..30) drawn beneath it.
  EXPECT_EQ(C.PersonAtPoint(20, 30), 0) << "beside the picture: the box below is found";
  EXPECT_EQ(C.PersonAtPoint(60, 30), 1);
  EXPECT_EQ(C.PersonAtPoint(200, 140), 1) << "edges included";
  // 200,140 is the bottom-right corner itself and 201 is one past it.
  EXPECT_EQ(C.PersonAtPoint(201, 140), -1);
}

// The connection is stored as W then H. Adding it a second time keeps one copy.
TEST_F(ChartTest, ParentsConnectionNeedsFatherFirst) {
  S.Add("H", "Husband", "m");
  S.Add("W", "Wife", "f");
  B.Place("H", 0, 0);
  B.Place("W", 200, 0);
  TMarital stored;
  stored.Id1 = "W";
  stored.Id2 = "H";
  C.AddConnection(stored);
  C.AddConnection(stored);
  ASSERT_EQ(C.Connections.size(), 1);
  // FindParentsConnection matches Id1 and Id2 in that order, while FindConnection finds the pair
  // given either way.
  EXPECT_EQ(C.FindParentsConnection("H", "W"), -1);
  EXPECT_EQ(C.FindParentsConnection("W", "H"), 0);
  EXPECT_EQ(C.FindConnection("H", "W"), 0);
  EXPECT_EQ(C.FindParentsConnection("", ""), -1);
}

TEST_F(ChartTest, SelectedCountStopsAtLimit) {
  for (int i = 0; i < 5; ++i) {
    S.Add(QString::number(i + 1), "N", "m");
    C.Persons[C.AddChartPerson(QString::number(i + 1))].Selected = true;
  }
  // A limit above zero stops the count there; a limit of 0 counts every selected box.
  EXPECT_EQ(C.SelectedPersonCount(2), 2);
  EXPECT_EQ(C.SelectedPersonCount(1), 1);
  EXPECT_EQ(C.SelectedPersonCount(0), 5);
}

// Both limits, 0.1 and 2.0, are accepted and reported through OnChartEvent. Values past either
// limit are refused with no event, and the zoom keeps its last value, 0.1.
TEST_F(ChartTest, ZoomRangeSnapAndPercent) {
  QStringList events;
  C.OnChartEvent = [&](const QString& Name, const QString& Value) { events << Name + "=" + Value; };
  C.Modified = false;
  C.SetChartZoom(2.0);
  C.SetChartZoom(0.1);
  EXPECT_EQ(events, QStringList({"zoom=2", "zoom=0.1"}));
  C.SetChartZoom(2.05);
  C.SetChartZoom(0.09);
  EXPECT_EQ(events.size(), 2);
  EXPECT_DOUBLE_EQ(C.Zoom(), 0.1);
  // 1.0 - 0.05 - 0.05 need not equal 0.9 exactly in double arithmetic, yet the percent must still
  // come out as 90.
  C.SetChartZoom(1.0 - 0.05 - 0.05);
  EXPECT_EQ(C.ZoomPercent(), 90);
  C.SetChartZoom(0.755);
  EXPECT_EQ(C.ZoomPercent(), 75);
  EXPECT_FALSE(C.Modified) << "zoom alone is not a change of the chart";
}

// The round trip has to hold with a scroll offset and at zooms below, at and above 1.
TEST_F(ChartTest, WindowToChartIsTheInverseOfChartToWindow) {
  B.View.Scroll = QPoint(30, 40);
  for (double z : {0.5, 1.0, 2.0}) {
    C.SetChartZoom(z);
    const QPoint chart = C.WindowToChartPoint(C.ChartToWindowX(250), C.ChartToWindowY(300));
    EXPECT_EQ(chart, QPoint(250, 300)) << z;
  }
}

TEST_F(ChartTest, MovesStopAtTheOrigin) {
  S.Add("A", "Aaa", "m");
  S.Add("B", "Bbb", "m");
  B.Place("A", 0, 50);
  B.Place("B", 5, 100);
  C.Persons[0].Selected = true;
  // A's left of 0 cannot go lower, while its top moves freely from 50 to 40.
  C.MoveSelection(-10, -10);
  EXPECT_EQ(C.Persons[0].Bounds.Left, 0);
  EXPECT_EQ(C.Persons[0].Bounds.Top, 40);
  C.SetAllSelected(false);
  C.Persons[1].Selected = true;
  C.MoveSelection(-10, 0);
  EXPECT_EQ(C.Persons[1].Bounds.Left, 0) << "a move never takes a box below 0";
}

// The parent links make a cycle A → B → C → A, with D a second child of A. The walk takes B, its
// child C, C's child A and then D, giving indices 1, 2, 0, 3. It ends when it meets a box it has
// already visited.
TEST_F(ChartTest, CollectDescendantsEndsOnCycle) {
  S.Add("A", "A", "m", "C");
  S.Add("B", "B", "m", "A");
  S.Add("C", "C", "m", "B");
  S.Add("D", "D", "m", "A");
  for (const char* id : {"A", "B", "C", "D"}) C.AddChartPerson(QString::fromLatin1(id));
  const QList<int> found = C.CollectDescendants("A");
  EXPECT_EQ(found, QList<int>({1, 2, 0, 3}));
  // Starting from B, the cycle still reaches all four boxes once each.
  C.SetDescendantsSelected("B", true);
  EXPECT_EQ(C.SelectedPersonCount(0), 4);
}

// ---- Placement ----

void AddKids(TFakeSource& S, const QString& Parent, int Count) {
  // The children get the ids Parent1 to ParentCount, the names Child1 to ChildCount, and Parent as
  // their father.
  S.Add(Parent, "Parent", "m");
  for (int i = 1; i <= Count; ++i) S.Add(Parent + QString::number(i), "Child" + QString::number(i), "m", Parent);
}

TEST_F(ChartTest, FourChildrenRowIsCentredUnderParent) {
  AddKids(S, "P", 4);  // "ChildN" is 60 wide + 20
  // The parent's left is 260 and its width 80, so its centre is 300.
  const int p = B.Place("P", 260, 300);  // "Parent" is 80 wide
  ASSERT_EQ(C.Persons[p].CenterX(), 300);
  C.ShowChildren(p);
  ASSERT_EQ(C.Persons.size(), 5);
  QList<int> lefts;
  for (int i = 1; i <= 4; ++i) lefts << C.Persons[i].Bounds.Left;
  // The children are laid out right to left in the order they were added, each left 90 from the
  // next.
  EXPECT_EQ(lefts, QList<int>({390, 300, 210, 120}));
  // The row's top is the parent's top minus a 40-pixel gap minus the 30-pixel box height: 230.
  EXPECT_EQ(C.Persons[1].Bounds.Top, 300 - 40 - 30);
}

// The row that starts at 120 under a centre of 300 would start at -30 under a centre of 150.
// Everything shifts right by 70, so the parent goes from 110 to 180 and the first box of the row
// to 40.
TEST_F(ChartTest, RowStartingLeftOfZeroShiftsChart) {
  AddKids(S, "P", 4);
  const int p = B.Place("P", 110, 300);  // centre 150: row would start at -30
  C.ShowChildren(p);
  EXPECT_EQ(C.Persons[p].Bounds.Left, 180);
  EXPECT_EQ(C.Persons[4].Bounds.Left, 40);
}

// The 240-wide child under the parent's centre of 40 would start at 40 - 120 = -80. The chart
// shifts by 120, so the child sits at 40 and the parent moves from 0 to 120.
TEST_F(ChartTest, SingleChildLeftOfZeroShiftsChart) {
  AddKids(S, "P", 1);
  S.Persons["P1"].PersonName = "A very long child name";  // 240 wide under an 80 wide parent
  const int p = B.Place("P", 0, 300);
  C.ShowChildren(p);
  EXPECT_EQ(C.Persons[1].Bounds.Left, 40);
  EXPECT_EQ(C.Persons[p].Bounds.Left, 40 + 120 - 40);
}

TEST_F(ChartTest, RootAtTopAlignsChildrenBottoms) {
  S.Add("P", "Parent", "m");
  // Thumbnails 200 x 32 and 200 x 112 shown at half size over 44-high name boxes: 60 and 100 high.
  auto picture = [](int h) {
    QImage image(200, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    return MakeThumbnail(image);
  };
  S.Add("K1", "Kid", "m", "P").Picture = picture(32);
  S.Add("K2", "Kid", "m", "P").Picture = picture(112);
  // With no picture, P's box is only its name box: a 30 font plus 10 gives 40.
  S.Persons["P"].Picture.Kind = TChartPicture::None;
  C.Options.DefaultShow.RootAtTop = true;
  C.Options.DefaultShow.ShowPicture = true;
  C.Options.DefaultShow.Font.Size = 30;
  const int p = B.Place("P", 100, 100);
  ASSERT_EQ(C.Persons[p].Bounds.Height, 40);
  C.ShowChildren(p);
  EXPECT_EQ(C.Persons[1].Bounds.Height, 60);
  EXPECT_EQ(C.Persons[2].Bounds.Height, 100);
  // With the root at the top the children go below the parent, and their bottoms line up: 220 + 60
  // = 180 + 100 = 280. The taller box sets the top of the row at 40 below the parent's bottom of
  // 140.
  EXPECT_EQ(C.Persons[1].Bounds.Top, 220);
  EXPECT_EQ(C.Persons[2].Bounds.Top, 180);
}

// The first wife goes 60 right of the husband's right edge and 30 above his top. Each later wife
// steps 30 further right and 30 further down. The husband is stored as Id1 of each connection.
TEST_F(ChartTest, SpousesOfManStepThirtyPixels) {
  S.Add("H", "Husband", "m");
  for (const char* w : {"W1", "W2", "W3"}) {
    S.Add(QString::fromLatin1(w), "Wife", "f");
    S.Marry("H", QString::fromLatin1(w));
  }
  const int h = B.Place("H", 100, 200);
  C.ShowSpouses(h);
  ASSERT_EQ(C.Persons.size(), 4);
  const int x0 = C.Persons[h].Right() + 60;
  const int y0 = 200 - 30;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(C.Persons[i + 1].NameRect.Left, x0 + 30 * i);
    EXPECT_EQ(C.Persons[i + 1].NameRect.Top, y0 + 30 * i);
  }
  EXPECT_EQ(C.Connections.size(), 3);
  EXPECT_EQ(C.Connections[0].Id1, "H");
}

// The mother is already on the chart, so the father takes her top of 50 and starts 30 right of the
// child's centre.
TEST_F(ChartTest, FatherTakesMothersTop) {
  S.Add("F", "Father", "m");
  S.Add("M", "Mother", "f");
  S.Add("K", "Kid", "m", "F", "M");
  S.Marry("F", "M");
  B.Place("M", 100, 50);
  const int k = B.Place("K", 300, 300);
  C.ShowParents(k);
  const TPersonObject father = C.GetPersonCopy("F");
  EXPECT_EQ(father.Bounds.Top, 50);
  EXPECT_EQ(father.Bounds.Left, C.Persons[k].CenterX() + 30);
  ASSERT_EQ(C.Connections.size(), 1);
  // The 12-wide marker's left is the child's centre minus 6.
  EXPECT_EQ(C.Connections[0].Marker.Left, C.Persons[k].CenterX() - 6) << "the parents' marker is centred over the child";
}

// The pairs of boxes that cover each other, as "name / name".
QStringList CoveringBoxes(const TChart& C) {
  QStringList pairs;
  for (int a = 0; a < C.Persons.size(); ++a)
    for (int b = a + 1; b < C.Persons.size(); ++b) {
      const TChartRect ra = C.Persons[a].Bounds.Rect();
      const TChartRect rb = C.Persons[b].Bounds.Rect();
      // The comparisons are strict, so boxes that only touch at an edge do not count as covering
      // each other.
      if (ra.Left < rb.Right && rb.Left < ra.Right && ra.Top < rb.Bottom && rb.Top < ra.Bottom)
        pairs << C.Persons[a].PersonName + " / " + C.Persons[b].PersonName;
    }
  return pairs;
}

// Three generations: the parents of the father, then those of the mother. Hers go beside his,
// on her side, instead of over his mother; a row of children goes beside a box in its way.
TEST_F(ChartTest, PlacedRelativesNeverCoverAnotherBox) {
  S.Add("FF", "Carl Tolbert", "m");
  S.Add("FM", "Clara Belle", "f");
  S.Add("MF", "Anton Berg", "m");
  S.Add("MM", "Ida Lund", "f");
  S.Add("F", "Frank Tolbert", "m", "FF", "FM");
  S.Add("M", "Marta Berg", "f", "MF", "MM");
  S.Add("K", "Kid", "m", "F", "M");
  S.Marry("FF", "FM");
  S.Marry("MF", "MM");
  S.Marry("F", "M");
  const int k = B.Place("K", 400, 100);
  C.ShowParents(k);
  C.ShowParents(C.IndexOfPerson("F"));
  C.ShowParents(C.IndexOfPerson("M"));
  ASSERT_EQ(C.Persons.size(), 7);
  EXPECT_EQ(CoveringBoxes(C), QStringList());
  // The mother's parents go to the left of the father's mother instead of on top of her.
  EXPECT_LT(C.GetPersonCopy("MF").Right(), C.GetPersonCopy("FM").Bounds.Left);
  // The moved parents' marker lies between them.
  const int marker = C.FindParentsConnection("MF", "MM");
  ASSERT_GE(marker, 0);
  EXPECT_GT(C.Connections[marker].Marker.Left, C.GetPersonCopy("MM").Bounds.Left);
  EXPECT_LT(C.Connections[marker].Marker.Left, C.GetPersonCopy("MF").Right());

  AddKids(S, "P", 3);
  const int p = B.Place("P", 1000, 300);
  S.Add("X", "Stranger", "m");
  // The row of children above P has its top at 300 - 40 - 30 = 230, so X stands in the row's way.
  B.Place("X", 1010, 230);  // in the row the children take above their parent
  C.ShowChildren(p);
  // The 7 family boxes plus P, its 3 children and X make 12.
  EXPECT_EQ(C.Persons.size(), 12);
  EXPECT_EQ(CoveringBoxes(C), QStringList());
}

// W covers 0..60 and the 90-wide H covers 170..260, so the gap's midpoint is 115. The boxes'
// vertical centre is 100 + 15 = 115, and the 12 x 12 marker is centred on both.
TEST_F(ChartTest, MarkerSitsMidwayBetweenFacingEdges) {
  S.Add("W", "Wife", "f");
  S.Add("H", "Husband", "m");
  S.Marry("H", "W");
  B.Place("W", 0, 100);    // 0..60
  B.Place("H", 170, 100);  // 170..260
  C.AddConnectionsOf("W");
  ASSERT_EQ(C.Connections.size(), 1);
  const TMarital& m = C.Connections[0];
  // The husband is Id1 even though the connections were added from the wife.
  EXPECT_EQ(m.Id1, "H");
  EXPECT_EQ(m.Id2, "W");
  EXPECT_EQ(m.Marker, (TBoxBounds{60 + 55 - 6, 115 - 6, 12, 12}));
}

// Link type 2 draws a bar over the children. A bar is kept only once two children are shown.
TEST_F(ChartTest, StickBarOnlyOverTwoOrMoreChildren) {
  AddKids(S, "P", 2);
  C.SetLinkType(2);
  const int p = B.Place("P", 300, 100);
  C.AddChartPerson("P1");
  C.MeasurePersonBox(C.Persons[1], 200, 300);
  C.ComputeAllBars();
  EXPECT_FALSE(C.Persons[p].ChildBar.Exists());
  C.AddChartPerson("P2");
  C.MeasurePersonBox(C.Persons[2], 400, 280);
  C.ComputeAllBars();
  const TChildBar bar = C.Persons[p].ChildBar;
  // The bar spans the two children's centres 40 above the higher child's top (280) and is 10 high.
  EXPECT_EQ(bar, (TChildBar{C.Persons[1].CenterX(), 280 - 40, C.Persons[2].CenterX() - C.Persons[1].CenterX(), 10}));
  TPersonObject copy = C.Persons[p];
  C.ComputeChildBar(copy);
  EXPECT_EQ(copy.ChildBar, bar) << "the grouped computation agrees with the one-box rule";
  // Switching to link type 1 clears every stored bar.
  C.SetLinkType(1);
  EXPECT_FALSE(C.Persons[p].ChildBar.Exists()) << "Line charts keep no old bars";
}

TEST_F(ChartTest, PicturesAndPlaceholders) {
  S.Add("A", "Aaa", "m");
  C.Options.DefaultShow.ShowPicture = true;
  const int a = B.Place("A", 0, 200);
  // With pictures on and no picture in the source, a 100 x 100 placeholder is used.
  EXPECT_EQ(C.Persons[a].Picture.Kind, TChartPicture::Placeholder);
  EXPECT_EQ(C.Persons[a].PictureRect.Width(), 100);
  EXPECT_EQ(C.Persons[a].PictureRect.Height(), 100);

  QImage small(50, 40, QImage::Format_RGB32);
  small.fill(Qt::blue);
  const TChartPicture thumb = MakeThumbnail(small);
  // The 50 x 40 image is enlarged four times to 200 x 160, keeping its shape.
  EXPECT_EQ(thumb.Width(), 200);
  EXPECT_EQ(thumb.Height(), 160);

  const QString bad = TestSupport::WriteFile("photos/bad.jpg", QByteArray("\xFF\xD8not a picture", 14));
  EXPECT_EQ(ReadThumbnailFile(bad).Kind, TChartPicture::Empty) << "an undecodable picture counts as none";
}

// ShowPersonFamily adds P, its father and its child, and returns P's index. The default full-name
// choice is the same afterwards whichever value it had, even though the added relatives show
// expanded names.
TEST_F(ChartTest, ShowPersonFamilyRestoresExpandedNameChoice) {
  S.Add("F", "Father", "m");
  S.Add("P", "Person", "m", "F");
  S.Add("K", "Kid", "m", "P");
  for (bool choice : {true, false}) {
    C.ClearChart();
    C.Options.DefaultShow.ShowFullName = choice;
    const int p = C.ShowPersonFamily("P", 300, 300);
    ASSERT_GE(p, 0);
    EXPECT_EQ(C.Persons.size(), 3);
    EXPECT_EQ(C.Options.DefaultShow.ShowFullName, choice);
    EXPECT_EQ(C.Persons[p].ShowOption.Font.Size, 22);
    EXPECT_EQ(C.GetPersonCopy("F").ShownName, "Father X");
    EXPECT_EQ(C.SelectedPersonCount(0), 0);
  }
}

// Each case starts with Modified cleared, so only its own change can set it. The cases run in
// order and build on each other: for example, the marker case needs the connection added just
// before it.
TEST_F(ChartTest, ModifiedFollowsEveryRecordedChange) {
  S.Add("H", "Husband", "m");
  S.Add("W", "Wife", "f");
  S.Marry("H", "W");
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    bool Sets;
  };
  const QList<TCase> cases{
      {"add box", [&] { C.AddChartPerson("H"); }, true},
      {"add existing box", [&] { C.AddChartPerson("H"); }, false},
      {"drop box", [&] { C.AddPersonAt("W", 300, 0); }, true},
      {"add connection", [&] { C.AddConnectionsOf("H"); }, true},
      {"drag marker", [&] { C.SetAllSelected(false); C.Connections[0].Selected = true; C.MoveSelection(5, 5); }, true},
      {"options", [&] { TShowOption o = C.Persons[0].ShowOption; o.ShowDates = true; C.ApplyShowOption(C.Persons[0], o); }, true},
      {"link type", [&] { C.SetLinkType(2); }, true},
      {"same link type", [&] { C.SetLinkType(2); }, false},
      {"zoom", [&] { C.SetChartZoom(1.5); }, false},
      {"empty removal", [&] { C.SetAllSelected(false); C.RemoveSelectedConnections(); }, false},
  };
  for (const TCase& c : cases) {
    C.Modified = false;
    c.Change();
    EXPECT_EQ(C.Modified, c.Sets) << c.Name;
  }
}

TEST(ChartGeometry, BoxBorderPointNeverDividesByZero) {
  // The rectangle is given as left, top, right, bottom.
  const TChartRect r{100, 100, 200, 160};  // centre 150, 130
  EXPECT_EQ(BoxBorderPoint(QPoint(150, 0), r), QPoint(150, 100));
  EXPECT_EQ(BoxBorderPoint(QPoint(150, 400), r), QPoint(150, 160));
  // From the centre the target is 300 right and 60 down. The right edge is reached 50 across,
  // which is 10 down, giving 200,140.
  EXPECT_EQ(BoxBorderPoint(QPoint(450, 190), r), QPoint(200, 140));
  EXPECT_EQ(BoxBorderPoint(QPoint(0, 130), r), QPoint(100, 130)) << "level with the centre, on the left";
  EXPECT_EQ(BoxBorderPoint(QPoint(300, 130), r), QPoint(200, 130));
  // A target on the centre itself has no direction; the result is the bottom-centre point instead
  // of a division by zero.
  EXPECT_EQ(BoxBorderPoint(QPoint(150, 130), r), QPoint(150, 160));
}

}  // namespace
