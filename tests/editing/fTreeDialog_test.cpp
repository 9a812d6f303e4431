// The person picker on the family fixture: what OK gives for each tab, Cancel, the list's gender,
// find-next, the bookmarks and the cascade; and the find-next and cascade helpers on their own.
#include "editing/fTreeDialog.h"

#include "controls/WubGridModel.h"
#include "controls/wubGrid.h"
#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/uFindNext.h"
#include "mainwindow/uWindowCascade.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fmTree.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>

namespace {

// FindNextRow searches column 1 starting at the row after From and wraps from the last row back to
// row 1. It answers row 1 when nothing matches, and -1 when the text has nothing but spaces.
TEST(FindNext, PrefixOrAnywhereWrappingPastTheLastRow) {
  TWubGridModel grid;
  grid.SetColCount(2);
  grid.SetRowCount(5);
  const QStringList names = {"Ali", "Bali", "Alia", "Cal"};
  // Rows 1 to 4 of column 1 hold the names; row 0 stays empty.
  for (int i = 0; i < names.size(); ++i) grid.SetCells(1, i + 1, names.at(i));
  // From row 1, the prefix "Al" skips row 1 itself and Bali, landing on Alia in row 3. As
  // Anywhere, the capital A still misses Bali, while lowercase "al" finds it in row 2; " al "
  // finds Cal, so the spaces around the text do not count.
  const struct {
    int From;
    const char* Text;
    TFindMatch Match;
    int Row;
  } cases[] = {
      {1, "Al", TFindMatch::Prefix, 3},    // skips "Bali"
      {3, "Al", TFindMatch::Prefix, 1},    // wraps past the last row
      {4, "Al", TFindMatch::Prefix, 1},    // from the last row, the first row counts too
      {1, "Al", TFindMatch::Anywhere, 3},  // "Bali" has no "Al"
      {1, "al", TFindMatch::Anywhere, 2},  // case-sensitive
      {2, " al ", TFindMatch::Anywhere, 4},
      {4, "al", TFindMatch::Anywhere, 2},  // wraps, then finds "Bali"
      {2, "Ali", TFindMatch::Prefix, 3},
      {1, "zz", TFindMatch::Anywhere, 1},  // no match: the first row
      {1, "  ", TFindMatch::Prefix, -1},   // nothing to find
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindNextRow(grid, 1, c.From, c.Text, c.Match), c.Row) << c.From << " " << c.Text;
}

// Each call steps 10 pixels right and down. From (495,100) the right edge would reach 805, past
// 800, so x returns to the screen's left at 0. From (100,195) the bottom would reach 605, past
// 600, so y returns to the top at 20. From (0,0), a y of 10 lies above the top and becomes 20.
TEST(WindowCascade, StepsAndWrapsInsideTheScreen) {
  const QRect screen(0, 20, 800, 580);
  const QSize window(300, 400);
  EXPECT_EQ(NextCascadePosition({100, 100}, window, screen), QPoint(110, 110));
  EXPECT_EQ(NextCascadePosition({495, 100}, window, screen), QPoint(0, 110));
  EXPECT_EQ(NextCascadePosition({100, 195}, window, screen), QPoint(110, 20));
  EXPECT_EQ(NextCascadePosition({0, 0}, window, screen), QPoint(10, 20));
}

// Every test starts from a picker prepared on the fixture's open tree.
class PickerTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    Picker.Prepare();
  }
  // Returns the tree item for Id as LocatePerson finds it in the picker's tree frame.
  TPersonTreeItem* Node(const QString& Id) { return Picker.TreeFrame->LocatePerson(Id); }
  QStringList ListIds() {
    QStringList ids;
    // Each row from 1 on holds an id in column 1; row 0 is not read.
    for (int row = 1; row < Picker.g->RowCount(); ++row) ids.append(Picker.g->Cells(1, row));
    return ids;
  }
  TfrmTreeDialog Picker;
};

// The root item stands for no person: OK gives -1 as both ids and an empty gender.
TEST_F(PickerTest, TheTreeRootGivesMinusOne) {
  Picker.TreeFrame->trv->setCurrentItem(Picker.TreeFrame->trv->RootItem());
  Picker.Confirm();
  EXPECT_TRUE(Picker.Confirmed);
  EXPECT_EQ(Picker.SelectedId, "-1");
  EXPECT_EQ(Picker.ResultId, "-1");
  EXPECT_EQ(Picker.ResultGender, "");
}

TEST_F(PickerTest, OnePersonGivesIdNameAndGender) {
  Picker.TreeFrame->trv->setCurrentItem(Node(Ids.Child2));
  Picker.Confirm();
  EXPECT_EQ(Picker.SelectedId, Ids.Child2);
  EXPECT_EQ(Picker.SelectedIds, QStringList({Ids.Child2}));
  EXPECT_EQ(Picker.ResultName, "Sara");
  EXPECT_EQ(Picker.ResultGender, "f");
}

TEST_F(PickerTest, AMultipleSelectionLeavesOutTheGlobalParentAndTheRoot) {
  TPersonTreeView* trv = Picker.TreeFrame->trv;
  trv->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Node is called for what LocatePerson does to the tree, and its result is dropped. The items
  // are then fetched by FindNodeById and selected together with the root.
  for (const QString& id : {Ids.Child1, Ids.GlobalParent, Ids.Child3}) Node(id);
  trv->clearSelection();
  for (QTreeWidgetItem* item : {static_cast<QTreeWidgetItem*>(trv->FindNodeById(Ids.Child1)),
                                static_cast<QTreeWidgetItem*>(trv->FindNodeById(Ids.GlobalParent)),
                                static_cast<QTreeWidgetItem*>(trv->RootItem()),
                                static_cast<QTreeWidgetItem*>(trv->FindNodeById(Ids.Child3))})
    item->setSelected(true);
  // Only the two children remain in SelectedIds. With more than one person chosen, SelectedId is
  // empty.
  Picker.Confirm();
  EXPECT_EQ(Picker.SelectedIds, QStringList({Ids.Child1, Ids.Child3}));
  EXPECT_EQ(Picker.SelectedId, "");
}

// Cancel clears what the earlier choice set, both the single id and the list.
TEST_F(PickerTest, CancelAfterChoosingGivesNobody) {
  Picker.TreeFrame->trv->setCurrentItem(Node(Ids.Child2));
  Picker.Cancel();
  EXPECT_FALSE(Picker.Confirmed);
  EXPECT_EQ(Picker.SelectedId, "");
  EXPECT_TRUE(Picker.SelectedIds.isEmpty());
}

TEST_F(PickerTest, TheListShowsTheWantedGenderOnlyAndGivesTheCurrentRow) {
  Picker.WantedGender = "f";
  // Prepare is called again so the list is refilled for the new gender.
  Picker.Prepare();
  const QStringList women = {Ids.Wife1, Ids.Wife2, Ids.Child2, Ids.MilkMother, Ids.MilkDaughter};
  const QStringList listed = ListIds();
  // Compared as sets, because the list's order is not part of the rule.
  EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()), QSet<QString>(women.begin(), women.end()));
  EXPECT_GT(Picker.TreeFrame->trv->RootItem()->childCount(), 0);  // the tree still shows everyone
  Picker.pgc->setCurrentWidget(Picker.tabList);
  Picker.txtNameList->setText("Sara");
  // The typed text moves the list's current row to the matching person, and OK on the list tab
  // gives that row. The name is checked only by how it starts, since the list shows full names.
  Picker.FindInList();
  Picker.Confirm();
  EXPECT_EQ(Picker.SelectedId, Ids.Child2);
  EXPECT_TRUE(Picker.ResultName.startsWith("Sara"));
}

// The persons a choice is for are not listed: a woman choosing her mother does not see herself.
TEST_F(PickerTest, TheListLeavesOutThePersonsTheChoiceIsFor) {
  Picker.WantedGender = "f";
  Picker.ExcludedIds = {Ids.Child2, Ids.Wife2};
  Picker.Prepare();
  const QStringList listed = ListIds();
  EXPECT_FALSE(listed.contains(Ids.Child2));
  EXPECT_FALSE(listed.contains(Ids.Wife2));
  EXPECT_TRUE(listed.contains(Ids.Wife1));
  QStringList names, ids;
  // Names and ids come back as parallel lists. A row's column 2 is compared with the name found at
  // the index of that row's id.
  ListPersonFullNames(names, ids, "f");
  for (int row = 1; row < Picker.g->RowCount(); ++row)  // each name stays with its id
    EXPECT_EQ(Picker.g->Cells(2, row), names.at(ids.indexOf(Picker.g->Cells(1, row))));
}

TEST_F(PickerTest, FindInWholeNameDecidesWhetherTheMiddleOfANameCounts) {
  // "Salim" begins only his own full name and is the grandfather in Ali's, Sara's and Omar's.
  Picker.txtNameList->setText("Salim");
  for (bool whole : {false, true}) {
    Picker.chkInFullName->setChecked(whole);
    // Each pass restarts the search at column 2 of row 1 and collects the id of each row that six
    // FindInList calls land on.
    Picker.g->SetCurrentCell(2, 1);
    QSet<QString> found;
    for (int i = 0; i < 6; ++i) {
      Picker.FindInList();
      found.insert(Picker.g->Cells(1, Picker.g->Row()));
    }
    EXPECT_EQ(found.contains(Ids.Grandfather), true) << whole;
    // Child1 is found only when the middle of a full name counts.
    EXPECT_EQ(found.contains(Ids.Child1), whole);
  }
}

TEST_F(PickerTest, BookmarksShowLineageNamesAndCtrlDeleteRemovesOne) {
  // Row 1 of the bookmark grid shows the id in column 2 and its lineage name in column 3. With the
  // bookmark tab current, OK gives that id.
  ASSERT_TRUE(SavePersonBookmark(Ids.Child1, "note"));
  Picker.FillBookmarks();
  EXPECT_EQ(Picker.gBookmark->Cells(2, 1), Ids.Child1);
  EXPECT_EQ(Picker.gBookmark->Cells(3, 1), GetLineageName(Ids.Child1));
  Picker.pgc->setCurrentWidget(Picker.tabBookMark);
  Picker.Confirm();
  EXPECT_EQ(Picker.SelectedId, Ids.Child1);

  // DeleteBookmarkRow asks first. After No the bookmark table's size stays 2, after Yes it is 1,
  // and the grid's row 1 is then empty.
  for (int answer : {IDNO, IDYES}) {
    SetMsgBoxAnswerer([answer](const TMsgBoxRequest&) { return answer; });
    Picker.DeleteBookmarkRow(1);
    TSet table;
    ListBookmarks(table);
    EXPECT_EQ(table.size(), answer == IDYES ? 1 : 2);
  }
  EXPECT_EQ(Picker.gBookmark->Cells(2, 1), "");
}

TEST_F(PickerTest, EachShowCascadesFromWhereTheLastOneClosed) {
  Picker.resize(300, 300);  // fits the test screen from either position
  Picker.move(200, 150);
  // Cancel records where the window stood in CascadeLeft and CascadeTop. The next Prepare places
  // it one step on, so 200,150 becomes 210,160.
  Picker.Cancel();
  EXPECT_EQ(QPoint(CascadeLeft, CascadeTop), QPoint(200, 150));
  Picker.Prepare();
  EXPECT_EQ(Picker.pos(), QPoint(210, 160));
}

TEST_F(PickerTest, ATreeOpenedSinceTheLastShowIsBuiltAnew) {
  // Another tree file is opened while the picker is already built, so Prepare must drop the old
  // tree's nodes and show the new one's.
  CloseTreeDatabase();
  TFamilyIds other;
  ASSERT_TRUE(CreateFamilyTree(TestSupport::HomeFolder() + "/other.vrq", other));
  Picker.Prepare();
  EXPECT_FALSE(Picker.TreeFrame->FindNodeById(Ids.Section));
  EXPECT_TRUE(Picker.TreeFrame->FindNodeById(other.Section));
}

}  // namespace
