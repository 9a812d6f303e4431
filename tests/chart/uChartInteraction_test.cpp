// Mouse, wheel, key and drop handling of the chart, driven through the controller on the fakes.
#include "chart/uChartInteraction.h"
#include "tests/chart/ChartFakes.h"

#include <gtest/gtest.h>

namespace {

class ChartInteractionTest : public ::testing::Test {
 protected:
  TChartBench B;
  TChart& C = B.Chart;
  TFakeSource& S = B.Source;
  TFakeUser User;
  TChartController Ctl{C, User};

  // Father F with children K1 (who has child G) and K2; boxes in a row, 60 x 30 each.
  void Family() {
    S.Add("F", "Fff", "m");
    S.Add("K1", "K1", "m", "F");
    S.Add("K2", "K2", "m", "F");
    S.Add("G", "G", "m", "K1");
    // B.Place takes the box's left and top, so each box here is 60 x 30 from that point. The order
    // of these calls fixes the starting indices: F is 0, K1 1, K2 2 and G 3, which later tests use
    // directly.
    B.Place("F", 100, 100);
    B.Place("K1", 0, 200);
    B.Place("K2", 200, 200);
    B.Place("G", 0, 300);
  }
  // Every press goes through the controller as a left-button press, with no modifier unless one is
  // given.
  void Press(int X, int Y, Qt::KeyboardModifiers Mods = Qt::NoModifier) { Ctl.HandleMouseDown(Qt::LeftButton, Mods, X, Y); }
  // The ids are sorted so that checks do not depend on drawing order, which a press changes by
  // moving the hit box to the end of Persons.
  QStringList Selected() const {
    QStringList ids;
    for (const TPersonObject& p : C.Persons)
      if (p.Selected) ids << p.PersonId;
    ids.sort();
    return ids;
  }
};

// The press at 10,210 lands inside K1 (0..60 by 200..230).
TEST_F(ChartInteractionTest, PressSelectsAndBringsBoxToTop) {
  Family();
  Press(10, 210);  // K1
  // The hit box moves to the end of Persons, so with four boxes the current index becomes 3.
  EXPECT_EQ(C.Persons.last().PersonId, "K1");
  EXPECT_EQ(C.CurrentIndex, 3);
  EXPECT_EQ(Selected(), QStringList({"K1"}));
  EXPECT_EQ(C.DragKind, "Person");
  // DownX and DownY hold the press offset inside the box: 10 - 0 = 10 and 210 - 200 = 10.
  EXPECT_EQ(C.DownX, 10);
  EXPECT_EQ(C.DownY, 10);

  // Only K1 was moved to the end, so index 0 is still F.
  C.Persons[0].Selected = true;  // F
  Press(10, 210);
  EXPECT_EQ(Selected(), QStringList({"F", "K1"})) << "a plain press on a selected box keeps the selection";
  Press(210, 210);
  EXPECT_EQ(Selected(), QStringList({"K2"}));
  // 500,500 lies in no box, so the press clears the selection and the current box and records no
  // hit.
  Press(500, 500);
  EXPECT_TRUE(Selected().isEmpty());
  EXPECT_EQ(C.CurrentIndex, -1);
  EXPECT_FALSE(C.HitOnDown);
}

// Shift toggles only the box under the pointer. Ctrl on the unselected F adds F and all its
// descendants: K1, K2 and, through K1, G.
TEST_F(ChartInteractionTest, ShiftTogglesAndCtrlTakesDescendants) {
  Family();
  Press(10, 210);
  Press(210, 210, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), QStringList({"K1", "K2"}));
  Press(210, 210, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), QStringList({"K1"}));
  // The empty press clears the Shift selection before the Ctrl part starts.
  Press(500, 500);
  Press(110, 110, Qt::ControlModifier);
  EXPECT_EQ(Selected(), QStringList({"F", "G", "K1", "K2"}));
  Press(110, 110, Qt::ControlModifier);
  EXPECT_EQ(Selected(), QStringList({"G", "K1", "K2"})) << "Ctrl on a selected box deselects that box only";
}

// H covers 0..60 and W starts at 60, so the marker sits across a box edge. PersonAtPoint counts
// edges as inside, yet the press still picks the marker.
TEST_F(ChartInteractionTest, MarkerUnderPointerWinsOverBox) {
  S.Add("H", "Hhh", "m");
  S.Add("W", "Www", "f");
  S.Marry("H", "W");
  B.Place("H", 0, 0);
  B.Place("W", 60, 0);  // the marker sits on the boxes' touching edges
  C.AddConnectionsOf("H");
  const TBoxBounds m = C.Connections[0].Marker;
  // Adding 6 to the marker's top-left corner puts the press at the centre of the 12 x 12 marker.
  Press(m.Left + 6, m.Top + 6);
  EXPECT_EQ(C.DragKind, "Marital");
  EXPECT_TRUE(C.Connections[0].Selected);
  EXPECT_TRUE(Selected().isEmpty());
}

// The band runs from the empty point 290,290 back to 50,150 and takes only boxes lying wholly
// inside it. F's top of 100 is above 150, K1 starts at 0 and G's top of 300 is below 290, so only
// K2 (200..260 by 200..230) qualifies.
TEST_F(ChartInteractionTest, BandFromBottomRightSelectsWholeBoxes) {
  Family();
  Press(290, 290);  // empty
  Ctl.HandleMouseMove(Qt::LeftButton, Qt::NoModifier, 50, 150);
  Ctl.HandleMouseUp();
  EXPECT_EQ(Selected(), QStringList({"K2"})) << "K1 starts at 0, left of the band";
  EXPECT_EQ(C.Persons[C.CurrentIndex].PersonId, "K2");
  EXPECT_EQ(C.Band.Width(), 0);
}

// With four boxes selected the user is asked first; the fake answers no, so nothing is removed.
// With three selected no question is asked, and the removal leaves only F.
TEST_F(ChartInteractionTest, DeleteAsksAboveThreeBoxes) {
  Family();
  C.SetAllSelected(true);
  User.Answer = false;
  Ctl.HandleChartKey(vkDelete, Qt::NoModifier);
  // The fake user records each question as the message and caption joined by " | ".
  ASSERT_EQ(User.Asked, QStringList({"Remove 4 item(s) from chart. | Remove Item(s)?"}));
  EXPECT_EQ(C.Persons.size(), 4);
  EXPECT_EQ(C.SelectedPersonCount(0), 4);
  C.Persons[0].Selected = false;
  Ctl.HandleChartKey(vkDelete, Qt::NoModifier);
  EXPECT_EQ(User.Asked.size(), 1);
  EXPECT_EQ(C.Persons.size(), 1);
}

// The test shows wheel steps of 120 units and zoom steps of 0.05. Two -120 steps take 1.0 to 90
// percent. Half a step (60) only accumulates, and the second half completes the step.
TEST_F(ChartInteractionTest, ZoomByWheelAndKeysStaysInRange) {
  C.SetChartZoom(1.98);
  Ctl.HandleWheel(60, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(C.Zoom(), 1.98) << "half a wheel step does nothing yet";
  Ctl.HandleWheel(60, Qt::ControlModifier);
  // The wheel step from 1.98 is clamped to the 2.0 maximum.
  EXPECT_DOUBLE_EQ(C.Zoom(), 2.0);
  C.SetChartZoom(1.95);
  Ctl.HandleChartKey(vkPlus, Qt::ControlModifier);
  // Ctrl+Plus at 1.95 leaves the zoom unchanged; the key does not take a step past the limit.
  EXPECT_DOUBLE_EQ(C.Zoom(), 1.95);
  C.SetChartZoom(0.12);
  Ctl.HandleWheel(-120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(C.Zoom(), 0.1);
  C.SetChartZoom(1.0);
  Ctl.HandleWheel(-240, Qt::ControlModifier);
  EXPECT_EQ(C.ZoomPercent(), 90);
  B.View.Scroll = QPoint(0, 50);
  // Without Ctrl the wheel scrolls instead of zooming: -120 moves the vertical scroll from 50 to
  // 60.
  Ctl.HandleWheel(-120, Qt::NoModifier);
  EXPECT_EQ(B.View.Scroll.y(), 60);
}

TEST_F(ChartInteractionTest, KeysUnderAnyLayout) {
  EXPECT_EQ(ChartKeyCode(Qt::Key_A, 38), vkA);
  EXPECT_EQ(ChartKeyCode(0x0634, 38), vkA) << "Arabic sheen on the A key";
  EXPECT_EQ(ChartKeyCode(0x0624, 54), vkC);
  EXPECT_EQ(ChartKeyCode(Qt::Key_Equal, 21), vkPlus);
  EXPECT_EQ(ChartKeyCode(Qt::Key_Left, 113), vkLeft);
  Family();
  // Ctrl+A selects every box, and Ctrl+C hands one copy to the fake user.
  Ctl.HandleChartKey(vkA, Qt::ControlModifier);
  EXPECT_EQ(C.SelectedPersonCount(0), 4);
  Ctl.HandleChartKey(vkC, Qt::ControlModifier);
  EXPECT_EQ(User.Copies, 1);
  C.SetAllSelected(false);
  C.Persons[2].Selected = true;  // K2 at 200
  // K2 starts at 200,200. The Ctrl+Left and Shift+Left steps together take 41 off its left (200 to
  // 159), and a plain Down adds 10 to its top.
  Ctl.HandleChartKey(vkLeft, Qt::ControlModifier);
  Ctl.HandleChartKey(vkLeft, Qt::ShiftModifier);
  Ctl.HandleChartKey(vkDown, Qt::NoModifier);
  EXPECT_EQ(C.Persons[2].Bounds.Left, 159);
  EXPECT_EQ(C.Persons[2].Bounds.Top, 210);
}

TEST_F(ChartInteractionTest, DropMovesExistingBoxOrAddsFamily) {
  Family();
  // Dropping a box that is already on the chart moves its name box to the drop point instead of
  // adding a second box.
  Ctl.HandleTreeDrop({"K2"}, false, 500, 400);
  EXPECT_EQ(C.Persons.size(), 4);
  EXPECT_EQ(C.GetPersonCopy("K2").NameRect.Left, 500);
  EXPECT_EQ(C.GetPersonCopy("K2").NameRect.Top, 400);

  C.ClearChart();
  S.Add("M", "Mother", "f");
  // The fake source's records can be edited after they are added; here K1 gains a mother.
  S.Persons["K1"].MotherId = "M";
  S.Marry("F", "M");
  // With the family flag the drop adds K1, both parents and K1's child G, but not the sibling K2.
  // It also adds one connection for the parents' marriage and ends the tree-drag state.
  Ctl.HandleTreeDrop({"K1"}, true, 300, 300);
  QStringList ids;
  for (const TPersonObject& p : C.Persons) ids << p.PersonId;
  ids.sort();
  EXPECT_EQ(ids, QStringList({"F", "G", "K1", "M"}));
  EXPECT_EQ(C.Connections.size(), 1);
  EXPECT_FALSE(C.TreeDragOver);
}

// A double-click on a box whose children are not shown adds them (N here). On a box whose children
// are already shown, repeated double-clicks select and then deselect its descendants.
TEST_F(ChartInteractionTest, DoubleClickAddsChildrenThenTogglesDescendants) {
  Family();
  S.Add("N", "New", "m", "K2");
  Press(210, 210);  // K2, no child on the chart
  Ctl.HandleDoubleClick();
  ASSERT_EQ(C.Persons.size(), 5);
  Press(110, 110);  // F
  Ctl.HandleDoubleClick();
  EXPECT_EQ(Selected(), QStringList({"F", "G", "K1", "K2", "N"}));
  Ctl.HandleDoubleClick();
  EXPECT_EQ(Selected(), QStringList({"F"}));
}

// A Shift press that deselects K2 leaves K2 under the pointer, but the drag still moves only the
// selection.
TEST_F(ChartInteractionTest, DeselectedGrabbedBoxDoesNotRunAway) {
  Family();
  Press(10, 210);                          // K1 selected
  Press(210, 210, Qt::ShiftModifier);      // K2 added
  Press(210, 210, Qt::ShiftModifier);      // K2 dropped again, still grabbed
  // The moves run from 215 to 235 after a press at 210, so the selection moves by 25.
  for (int x = 215; x <= 235; x += 5) Ctl.HandleMouseMove(Qt::LeftButton, Qt::NoModifier, x, 210);
  EXPECT_EQ(C.GetPersonCopy("K1").Bounds.Left, 25) << "K1 follows the pointer's 25 pixels";
  EXPECT_EQ(C.GetPersonCopy("K2").Bounds.Left, 200);
}

// A right press opens the context menu; entry 6 is the Align submenu. With one box selected all
// its real entries are disabled. With F also selected the first entry is enabled.
TEST_F(ChartInteractionTest, AlignNeedsTwoSelectedBoxes) {
  Family();
  Press(10, 210);
  Ctl.HandleMouseDown(Qt::RightButton, Qt::NoModifier, 10, 210);
  ASSERT_FALSE(User.Menu.isEmpty());
  const TChartMenuItem& align = User.Menu[6];
  ASSERT_EQ(align.Caption, "Align");
  for (const TChartMenuItem& item : align.Items)
    if (!item.Separator) {
      EXPECT_FALSE(item.Enabled) << item.Caption.toStdString();
    }
  C.Persons[0].Selected = true;
  Ctl.HandleMouseDown(Qt::RightButton, Qt::NoModifier, 10, 210);
  EXPECT_TRUE(User.Menu[6].Items[0].Enabled);
  // The first selected box in drawing order is F at left 100, so K1 moves there.
  User.Menu[6].Items[0].Command();  // left, to the first selected box in drawing order (F)
  EXPECT_EQ(C.GetPersonCopy("K1").Bounds.Left, 100);
}

}  // namespace
