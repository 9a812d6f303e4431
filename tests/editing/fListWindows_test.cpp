// The list-window base and the list windows of persons and relations on the family fixture: name
// cells filled from ids (only on screen, never while painting), press and double click, sorting
// with the ids, Stay on Top, and what each window's loader shows.
#include "editing/fListWindow.h"
#include "editing/fPersonLists.h"
#include "editing/uPersonLists.h"

#include "controls/WubGridModel.h"
#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uLocal.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fTreeWindow.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uDbFailure.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/database/FamilyFixture.h"
#include "tests/editing/CountingCard.h"
#include "tests/support/DamagedTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace {

using TestSupport::TBuiltinLanguage;

// Checks that FillNameCells looks names up only for empty name cells inside the requested row
// range.
TEST(ListWindowBase, FillNameCellsLooksUpOnlyEmptyCellsInTheRange) {
  TWubGridModel grid;
  grid.SetColCount(4);
  grid.SetRowCount(6);
  const QStringList ids = {"a", "", "c", "d", "e"};
  for (int i = 0; i < ids.size(); ++i) grid.SetCells(1, i + 1, ids.at(i));
  grid.SetCells(2, 3, "kept");
  QStringList asked;
  // The lookup records every id it is asked for and returns an empty name for "d".
  const TNameLookup lookup = [&](const QString& id) {
    asked << id;
    return id == "d" ? QString() : "name " + id;
  };
  // With range 0..4, header row 0 is skipped. Rows 1 and 4 are looked up; row 2 has a blank id and
  // row 3 already holds "kept", so neither is looked up. The return value, 2, is the number of
  // lookups made.
  EXPECT_EQ(FillNameCells(grid, {{2, 1}}, 0, 4, lookup), 2);  // the header row is not a data row
  EXPECT_EQ(asked, QStringList({"a", "d"}));
  const QStringList names = {"name a", " ", "kept", " ", ""};  // blank id and empty name give " "; row 5 out of range
  for (int i = 0; i < names.size(); ++i) EXPECT_EQ(grid.Cells(2, i + 1), names.at(i)) << i;
  // Rows 2 and 4 now hold " ", which counts as filled, so the range 1..5 looks up only "e" in row
  // 5 and returns 1.
  EXPECT_EQ(FillNameCells(grid, {{2, 1}}, 1, 5, lookup), 1);  // only row 5 was still empty
}

// Checks that a pressed cell or a current row gives the person ids stored in the grid's id
// columns.
TEST(ListWindowBase, PressedAndOpenedPersonsComeFromTheirIdColumns) {
  TWubGridModel grid;
  grid.SetColCount(6);
  grid.SetRowCount(3);
  grid.SetCells(1, 1, " h1 ");
  grid.SetCells(2, 1, "w1");
  grid.SetCells(1, 0, "header id");
  // Each pair maps a pressed column to the column that holds its id: 4 reads column 1 and 5 reads
  // column 2.
  const QList<TPersonColumn> columns = {{4, 1}, {5, 2}};
  const struct {
    int Col, Row;
    const char* Id;
  } cases[] = {{4, 1, "h1"}, {5, 1, "w1"}, {3, 1, ""}, {4, 0, ""}, {0, 1, ""}, {4, 2, ""}, {4, 9, ""}};
  for (const auto& c : cases) EXPECT_EQ(PressedPersonId(grid, columns, c.Col, c.Row), c.Id) << c.Col << "," << c.Row;
  // AnyColumn makes any pressed column read its id from column 2.
  EXPECT_EQ(PressedPersonId(grid, {{TPersonColumn::AnyColumn, 2}}, 3, 1), "w1");
  // RowPersonIds gathers the trimmed ids of the listed columns in order. Empty cells give nothing,
  // and header row 0 gives nothing even though it holds text.
  EXPECT_EQ(RowPersonIds(grid, {1, 2}, 1), QStringList({"h1", "w1"}));
  EXPECT_EQ(RowPersonIds(grid, {1, 2}, 2), QStringList());
  EXPECT_EQ(RowPersonIds(grid, {1}, 0), QStringList());
}

class ListWindowsTest : public FamilyTreeTest {
 protected:
  // A marriage row with no cached names.
  void AddMarriage(const QString& Husband, const QString& Wife) {
    // relation_type 0 is a marriage; both spouse orders are 1. The name cells stay empty, so the
    // list must fill them from the ids.
    ASSERT_TRUE(dm.ExecSql("INSERT INTO ftRelation (owner_id, person_id_1, person_id_2, relation_type, "
                           "relation_order_1, relation_order_2) VALUES (?, ?, ?, 0, 1, 1)",
                           {Ids.Owner, Husband, Wife}));
  }
  static void Press(TWubGrid* Grid, int Col, int Row) {
    // Clicks at the centre of the cell's rectangle, so the grid's own press handling runs.
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, Grid->CellRect(Col, Row).center());
  }
  static QStringList Column(const TWubGrid* Grid, int Col) {
    QStringList texts;
    // Starts below the fixed rows, so the header never appears in a column's texts.
    for (int row = Grid->FixedRows(); row < Grid->RowCount(); ++row) texts << Grid->Cells(Col, row);
    return texts;
  }
};

// 99 is the stored "not set" of a spouse order: the list shows nothing for it.
TEST_F(ListWindowsTest, MarriagesShowAnOrderNotSetAsEmpty) {
  // Wife1's marriage stores 99 as the husband order and 3 as the wife order.
  ASSERT_TRUE(dm.ExecSql("UPDATE ftRelation SET relation_order_1 = 99, relation_order_2 = 3 WHERE relation_type = 0 "
                         "AND person_id_2 = ?",
                         {Ids.Wife1}));
  TfrmRelationM window;
  window.show();
  TWubGrid* g = window.g;
  ASSERT_EQ(g->RowCount(), 3);
  for (int row = 1; row < g->RowCount(); ++row) {
    const bool first = g->Cells(MarriageCol::WifeId, row) == Ids.Wife1;
    SCOPED_TRACE(first);
    if (first) {
      EXPECT_EQ(g->Cells(MarriageCol::HusbandOrder, row), "");
      EXPECT_EQ(g->Cells(MarriageCol::WifeOrder, row), "3");
    } else {
      // Father's other marriage keeps its real order; it must not show 99.
      EXPECT_NE(g->Cells(MarriageCol::HusbandOrder, row), "99");
    }
  }
}

TEST_F(ListWindowsTest, MarriagesShowNamesFromTheIdsAndOpenHusbandThenWife) {
  TfrmRelationM window;
  window.show();
  TWubGrid* g = window.g;
  ASSERT_EQ(g->RowCount(), 3);
  // The fixture has two marriages, both Father's; the order of the wives is not asserted.
  EXPECT_EQ(Column(g, MarriageCol::HusbandId), QStringList({Ids.Father, Ids.Father}));
  const QStringList wives = Column(g, MarriageCol::WifeId);
  EXPECT_EQ(QSet<QString>(wives.begin(), wives.end()), QSet<QString>({Ids.Wife1, Ids.Wife2}));
  for (int row = 1; row < g->RowCount(); ++row) {
    EXPECT_EQ(g->Cells(MarriageCol::Husband, row), GetLineageName(Ids.Father));
    EXPECT_EQ(g->Cells(MarriageCol::Wife, row), GetLineageName(g->Cells(MarriageCol::WifeId, row)));
  }
  EXPECT_EQ(g->Cells(MarriageCol::Husband, 0), "Husband");
  EXPECT_EQ(g->Cells(MarriageCol::WifeOrder, 0), "Wife Order");
  // The oid and the two id columns are hidden yet still hold their values, which the name fill and
  // the open actions read.
  for (int col : {MarriageCol::Oid, MarriageCol::HusbandId, MarriageCol::WifeId})
    EXPECT_FALSE(g->Model().IsColumnVisible(col)) << col;

  g->SetCurrentCell(MarriageCol::Wife, 2);
  // The current column is Wife, but PersonsToOpen still gives the husband first and then the wife
  // of that row.
  EXPECT_EQ(window.PersonsToOpen(g), QStringList({Ids.Father, g->Cells(MarriageCol::WifeId, 2)}));

  TCountingCard card;
  // Presses report to the quick-info card. The counting card records each person shown, and it is
  // unset afterwards so the card, a local, is not left in the coordinator.
  Coordinator().QuickInfo = &card;
  Press(g, MarriageCol::Wife, 1);
  Press(g, MarriageCol::Husband, 2);
  Press(g, MarriageCol::HusbandOrder, 2);  // not a person cell
  Coordinator().QuickInfo = nullptr;
  EXPECT_EQ(card.Shown, QStringList({g->Cells(MarriageCol::WifeId, 1), Ids.Father}));
}

// Needs a real main window so that the double click can open tree windows. The fixture's database
// is closed and the same file is reopened through the coordinator.
TEST_F(ListWindowsTest, DoubleClickOpensATreeWindowOnTheHusbandThenOneOnTheWife) {
  const QString file = TreeFilePath;
  CloseTreeDatabase();
  TfrmFamilyMain main;
  ASSERT_TRUE(Coordinator().OpenTreeFile(file, false, TTreeProperty()));
  TfrmRelationM window;
  window.show();
  TWubGrid* g = window.g;
  const QPoint cell = g->CellRect(MarriageCol::WifeOrder, 2).center();
  // The single click selects the row before the double click on it.
  QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  QStringList shown;
  // Each tree window opened for the double click shows its person as the selected node. Husband
  // then wife proves the order in which they were opened.
  for (TfrmTreeWindow* tree : main.findChildren<TfrmTreeWindow*>())
    if (tree->TreeFrame->trv->SelectedNode()) shown << tree->TreeFrame->trv->SelectedNode()->PersonId();
  EXPECT_EQ(shown, QStringList({Ids.Father, g->Cells(MarriageCol::WifeId, 2)}));
  // Shuts the main window down before it goes out of scope.
  main.Shutdown();
}

TEST_F(ListWindowsTest, SortingByAHeaderKeepsEachRowsIdsWithItsNames) {
  // Child2 is Omar's wife twice, so equal names must sort together, and MilkDaughter gets three
  // husbands.
  for (const QString& wife : {Ids.MilkMother, Ids.Child2, Ids.MilkDaughter, Ids.Wife1, Ids.Wife2, Ids.Child2})
    AddMarriage(Ids.Child3, wife);
  for (const QString& husband : {Ids.Grandfather, Ids.Child1}) AddMarriage(husband, Ids.MilkDaughter);
  TfrmRelationM window;
  window.resize(900, 150);  // fewer rows on screen than the list holds
  window.show();
  TWubGrid* g = window.g;
  // Wife is clicked twice so that the second click exercises the descending order.
  for (int col : {MarriageCol::Wife, MarriageCol::Husband, MarriageCol::Wife}) {
    g->Model().SortByHeaderClick(col);
    for (int row = 1; row < g->RowCount(); ++row) {
      // Sorting must move the hidden id cells with their names; every name is checked against the
      // lookup of its own row's id.
      EXPECT_EQ(g->Cells(MarriageCol::Wife, row), GetLineageName(g->Cells(MarriageCol::WifeId, row))) << row;
      EXPECT_EQ(g->Cells(MarriageCol::Husband, row), GetLineageName(g->Cells(MarriageCol::HusbandId, row))) << row;
    }
    QStringList names = Column(g, col);
    QStringList sorted = names;
    // Compares names ignoring case, as the expected sorted order does.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
    // Reversed when the header click left the grid sorted in descending order.
    if (g->Model().SortDescending) std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted) << col;
  }
  // After sorting, the row's own ids must come back for opening, not the ids of the row that was
  // there before sorting.
  g->SetCurrentCell(MarriageCol::Notes, 3);
  EXPECT_EQ(window.PersonsToOpen(g),
            QStringList({g->Cells(MarriageCol::HusbandId, 3), g->Cells(MarriageCol::WifeId, 3)}));
}

TEST_F(ListWindowsTest, NamesAreFilledForTheRowsOnScreenAndNotWhilePainting) {
  // 80 identical marriages give far more rows than a 300-pixel window can show.
  for (int i = 0; i < 80; ++i) AddMarriage(Ids.Child1, Ids.Child2);
  TfrmRelationM window;
  window.resize(900, 300);
  window.show();
  // Lets the deferred name fill run.
  QApplication::processEvents();
  TWubGrid* g = window.g;
  const auto filledRows = [&] {
    QList<int> rows;
    for (int row = 1; row < g->RowCount(); ++row)
      if (!g->Cells(MarriageCol::Husband, row).isEmpty()) rows << row;
    return rows;
  };
  const QList<int> first = filledRows();
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(first.first(), 1);
  // Only the rows on screen, starting at row 1, have names; fewer than 40 fit.
  EXPECT_LT(first.size(), 40);
  const QStringList before = Column(g, MarriageCol::Husband) + Column(g, MarriageCol::Wife);
  // grab() paints the whole window. The name columns must not change, so painting never fills
  // names.
  window.grab();
  EXPECT_EQ(Column(g, MarriageCol::Husband) + Column(g, MarriageCol::Wife), before);

  // Scrolling fills the rows that come onto the screen.
  g->SetTopRow(60);
  EXPECT_EQ(g->Cells(MarriageCol::Husband, 60), GetLineageName(Ids.Child1));
  EXPECT_EQ(g->Cells(MarriageCol::Wife, 61), GetLineageName(Ids.Child2));
  EXPECT_TRUE(g->Cells(MarriageCol::Husband, 45).isEmpty());  // scrolled past, never on screen
}

// A tree without marriages: the lists keep their blank row under the header empty, so the grid
// shows the header alone rather than a numbered blank row.
TEST_F(ListWindowsTest, EmptyMarriageListsKeepTheirBlankRowEmpty) {
  // Removes every marriage, including the ones the couples lists are built from.
  ASSERT_TRUE(dm.ExecSql("DELETE FROM ftRelation WHERE relation_type = 0"));
  TfrmRelationM marriages;
  TfrmSpousNoChild couples;
  marriages.show();
  couples.show();
  QApplication::processEvents();  // the name fill that follows a change of the rows
  for (const TWubGrid* grid : {marriages.g, couples.g, couples.g2}) {
    SCOPED_TRACE(grid->parentWidget()->objectName().toStdString() + "." + grid->objectName().toStdString());
    // Header plus one blank row, which OnlyBlankDataRow confirms is empty.
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_TRUE(grid->Model().OnlyBlankDataRow());
  }
}

TEST_F(ListWindowsTest, StayOnTopToggleSetsAndClearsTheWindowsStacking) {
  TfrmRelationM window;
  window.show();
  ASSERT_TRUE(window.windowHandle());
  // Reads the hint from the native window handle, which show() created.
  const auto onTop = [&] { return window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); };
  EXPECT_FALSE(onTop());
  window.btStayOnTop->click();
  EXPECT_TRUE(onTop());
  window.btStayOnTop->click();
  EXPECT_FALSE(onTop());
  // Changing window flags hides a Qt widget, so the toggle must show the window again.
  EXPECT_TRUE(window.isVisible());
}

TEST_F(ListWindowsTest, ChildlessCouplesFillBothNamesOfEachGrid) {
  // Khalid and Laila have no parents and no children.
  const QString khalid = InsertRawPerson({"person_name", "gender", "father_id", "mother_id"}, {"Khalid", "m", "0", "0"});
  const QString laila = InsertRawPerson({"person_name", "gender", "father_id", "mother_id"}, {"Laila", "f", "0", "0"});
  AddMarriage(khalid, Ids.MilkMother);  // he has no child, she is Nadia's mother
  AddMarriage(Ids.Father, laila);       // she has no child, he has three
  TfrmSpousNoChild window;
  window.show();
  const struct {
    TWubGrid* Grid;
    QString Husband, Wife;
  } cases[] = {{window.g, khalid, Ids.MilkMother}, {window.g2, Ids.Father, laila}};
  for (const auto& c : cases) {
    ASSERT_EQ(c.Grid->RowCount(), 2) << c.Grid->objectName().toStdString();
    EXPECT_EQ(c.Grid->Cells(CoupleCol::HusbandId, 1), c.Husband);
    EXPECT_EQ(c.Grid->Cells(CoupleCol::WifeId, 1), c.Wife);
    EXPECT_EQ(c.Grid->Cells(CoupleCol::Husband, 1), GetLineageName(c.Husband));
    EXPECT_EQ(c.Grid->Cells(CoupleCol::Wife, 1), GetLineageName(c.Wife));
    EXPECT_EQ(c.Grid->Cells(CoupleCol::Wife, 0), "Wife");
  }
}

TEST_F(ListWindowsTest, MilkRelationsShowTheTypeWordAndTheNamesInArabicRightToLeft) {
  // The Arabic language stays loaded while the guard exists, and the window built in it lays out
  // right to left.
  TBuiltinLanguage arabic(QStringLiteral("arabic.local"));
  TfrmRelationB window;
  window.show();
  EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
  EXPECT_TRUE(window.g->RightToLeft());
  TWubGrid* g = window.g;
  ASSERT_EQ(g->RowCount(), 3);
  int mothers = 0;
  for (int row = 1; row < g->RowCount(); ++row) {
    const QString first = g->Cells(MilkCol::FirstId, row);
    // Only MilkMother's relation is a mother relation; the other row is a sibling relation.
    const bool mother = first == Ids.MilkMother;
    mothers += mother;
    EXPECT_EQ(g->Cells(MilkCol::Type, row),
              TranslateInContext(mother ? "Breastfeeding Mother" : "Breastfeeding Siblings", "relationships"));
    EXPECT_EQ(g->Cells(MilkCol::First, row), GetLineageName(first));
    EXPECT_EQ(g->Cells(MilkCol::Second, row), GetLineageName(g->Cells(MilkCol::SecondId, row)));
  }
  EXPECT_EQ(mothers, 1);
  // With Arabic loaded, MilkRelationText returns the translation, not the English source.
  EXPECT_NE(MilkRelationText("2", "f", "m"), "Breastfeeding Mother");  // translated
}

// The two persons' columns have headers of their own in every language.
TEST_F(ListWindowsTest, MilkRelationsHeadTheTwoNameColumnsApart) {
  for (const char* language : {"arabic.local", "english.local", "persian.local", "urdu.local"}) {
    // Each language is loaded in turn before its window is built.
    TBuiltinLanguage loaded(QString::fromLatin1(language));
    TfrmRelationB window;
    window.show();
    const QString first = window.g->Cells(MilkCol::First, 0);
    const QString second = window.g->Cells(MilkCol::Second, 0);
    EXPECT_FALSE(first.isEmpty()) << language;
    // The two person columns and the type column each have a different header.
    EXPECT_NE(first, second) << language;
    EXPECT_NE(first, window.g->Cells(MilkCol::Type, 0)) << language;
  }
}

TEST_F(ListWindowsTest, MilkSiblingsAreNamedAsTheirGendersSay) {
  // The English sources, by the two genders (the query gives them in lower case).
  const struct {
    const char *Code, *First, *Second, *Word;
  } words[] = {{"1", "f", "f", "Breastfeeding Sisters"},  {"1", "f", "m", "Breastfeeding Siblings"},
               {"1", "", "f", "Breastfeeding Siblings"},  {"1", "m", "m", "Breastfeeding Brothers"},
               {"1", "", "", "Breastfeeding Brothers"},   {" 1 ", "F", "f", "Breastfeeding Sisters"},
               {"2", "f", "f", "Breastfeeding Mother"},   {"7", "f", "f", "7"}};
  // Code "1" gives Sisters only when both genders are female, Brothers when neither is, and
  // Siblings otherwise. An empty gender is not female. The code is trimmed and the gender compared
  // without case. Code "2" gives Mother whatever the genders are, and an unknown code comes back
  // as it is.
  for (const auto& w : words) EXPECT_EQ(MilkRelationText(w.Code, w.First, w.Second), w.Word) << w.Code << w.First << w.Second;

  // Adds one pair of two girls and one pair of two boys next to the fixture's mixed pair and
  // mother relation.
  ASSERT_TRUE(AddMilkSiblings(Ids.Child2, Ids.MilkDaughter));  // Sara and Nadia
  ASSERT_TRUE(AddMilkSiblings(Ids.Child3, Ids.Child1));        // Omar and Ali
  TBuiltinLanguage arabic(QStringLiteral("arabic.local"));
  TfrmRelationB window;
  window.show();
  const struct {
    QString First, Second;
    const char* Word;
  } cases[] = {
      {Ids.Child2, Ids.MilkDaughter, "أخوات من الرضاعة"},
      {Ids.Child1, Ids.MilkDaughter, "إخوة من الرضاعة"},
      {Ids.Child3, Ids.Child1, "إخوة من الرضاعة"},
      {Ids.MilkMother, Ids.Child1, "أم من الرضاعة"},
  };
  for (const auto& c : cases) {
    // Rows are found by both ids because the test does not rely on row order; -1 means the pair is
    // missing.
    int found = -1;
    for (int row = 1; row < window.g->RowCount(); ++row)
      if (window.g->Cells(MilkCol::FirstId, row) == c.First && window.g->Cells(MilkCol::SecondId, row) == c.Second)
        found = row;
    ASSERT_GT(found, 0) << c.Word;
    EXPECT_EQ(window.g->Cells(MilkCol::Type, found), QString::fromUtf8(c.Word));
  }
}

TEST_F(ListWindowsTest, MilkRelationsUpdateShowsTheRefreshedNames) {
  TfrmRelationB window;
  window.show();
  // Renames the mother in the database after the list has loaded.
  ASSERT_TRUE(SetPersonColumn(Ids.MilkMother, "person_name", "Hind"));
  // Update must reload the rows with the renamed person's new name.
  window.bt_Update->click();
  const QStringList firsts = Column(window.g, MilkCol::First) + Column(window.g, MilkCol::Second);
  EXPECT_TRUE(firsts.contains(GetLineageName(Ids.MilkMother))) << firsts.join('|').toStdString();
  EXPECT_TRUE(GetLineageName(Ids.MilkMother).startsWith("Hind"));
}

TEST_F(ListWindowsTest, ParentContradictionsListGenderWordsOrSayThereAreNone) {
  TfrmParenrContradiction window;
  window.show();
  // With no contradiction the window says so once, keeps one empty row and has nothing to open. It
  // also opens with Stay on Top already checked.
  EXPECT_EQ(Recorder.Texts, QStringList({"No contradiction found in data."}));
  EXPECT_EQ(window.g->RowCount(), 2);
  EXPECT_TRUE(window.PersonsToOpen(window.g).isEmpty());
  EXPECT_TRUE(window.btStayOnTop->isChecked());

  // Setting a man as Ali's mother makes one contradiction.
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, "mother_id", Ids.Grandfather));
  window.btRefreshList->click();
  ASSERT_EQ(window.g->RowCount(), 2);
  // mid(1) drops column 0. The row gives the child's id and name, then each attached parent with
  // that parent's gender word.
  EXPECT_EQ(window.g->Model().Rows(1).mid(1),
            QStringList({Ids.Child1, "Ali", "Salim", "male", "Ahmad", "male"}));
  EXPECT_EQ(window.g->Cells(ContradictionCol::Name, 0), "Son/Daughter");
  window.g->SetCurrentCell(ContradictionCol::Mother, 1);
  // From any column the child alone is opened.
  EXPECT_EQ(window.PersonsToOpen(window.g), QStringList({Ids.Child1}));
  // Finding a contradiction adds no message; only the earlier "none" message is recorded.
  EXPECT_EQ(Recorder.Texts.size(), 1);
}

TEST_F(ListWindowsTest, SearchFillsIdNameAndFoundTextOrLeavesAnEmptyRow) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child3, "notes", "remember the well"));
  TfrmFind window;
  window.show();
  window.txt_Find->setText("well");
  // Return in the search field runs the search, as btFind does.
  QTest::keyClick(window.txt_Find, Qt::Key_Return);
  ASSERT_EQ(window.g->RowCount(), 2);
  EXPECT_EQ(window.g->Cells(FindCol::Id, 1), Ids.Child3);
  EXPECT_FALSE(window.g->Cells(FindCol::Name, 1).isEmpty());
  // The Found cell shows the text in which the match occurred.
  EXPECT_TRUE(window.g->Cells(FindCol::Found, 1).contains("remember the well"));
  EXPECT_EQ(window.PersonsToOpen(window.g), QStringList({Ids.Child3}));

  window.txt_Find->setText("nothing like this");
  window.btFind->click();
  // No match leaves the grid with one empty row, so there is nothing to open.
  EXPECT_EQ(window.g->RowCount(), 2);
  EXPECT_TRUE(window.g->Cells(FindCol::Id, 1).isEmpty());
  EXPECT_TRUE(window.PersonsToOpen(window.g).isEmpty());
}

// A tree whose id index is damaged (the person rows read, every lookup by id fails): the general
// search stops at its first failed lookup, and it and a list window each say once that the tree
// file is damaged, with its path; the main window's fallback adds nothing.
TEST(ListWindowsOnADamagedTree, SayOnceThatTheTreeFileIsDamaged) {
  // The recorder exists before the tree is opened, so every message is captured.
  TestSupport::TMsgBoxRecorder recorder;
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/damaged.vrq");
  ASSERT_TRUE(CreateTreeDatabase(path));
  ASSERT_TRUE(FillWithPersons(path));
  // Only the named id index is broken.
  ASSERT_TRUE(BreakRootPage(path, QStringLiteral("ftPerson_idx_person_id")));
  ASSERT_TRUE(OpenTreeDatabase(path));
  InstallDbFailureFallback();
  // The recorder stores the message and its detail joined by "|"; the path is wrapped so it reads
  // left to right.
  const QStringList damaged = {QStringLiteral("The tree file is damaged.|") + IsolateLeftToRight(path)};
  {
    TfrmFind window;
    window.show();
    window.txt_Find->setText(QStringLiteral("name"));
    QTest::keyClick(window.txt_Find, Qt::Key_Return);
    // Lets any deferred work and reports run before the messages are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.Texts, damaged);
    EXPECT_LE(window.g->RowCount(), 2);  // stopped at the first hit it could not name
  }
  // Cleared so that the contradiction window's messages are counted on their own.
  recorder.Texts.clear();
  {
    TfrmParenrContradiction window;
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.Texts, damaged);
  }
  // Removes the failure handler before closing, so it does not outlive this tree.
  dm.OnFailure = nullptr;
  CloseTreeDatabase();
}

// Every cell of every data row of the relation and contradiction lists, ids written as the
// fixture's names for them: the rows, their order and their texts.
TEST_F(ListWindowsTest, EveryListWindowShowsItsRowsCellForCell) {
  // Two more marriages give the list rows beyond the fixture's two.
  AddMarriage(Ids.Child1, Ids.MilkDaughter);
  AddMarriage(Ids.Child3, Ids.Child2);
  // Child2's marriage gets a note and wife order 3, both of which appear in its row.
  ASSERT_TRUE(dm.ExecSql("UPDATE ftRelation SET notes = 'second', relation_order_2 = 3 WHERE person_id_2 = ?",
                         {Ids.Child2}));
  // Rows of equal names and orders come by the first person's id, which differs from run to run.
  ASSERT_TRUE(dm.ExecSql("UPDATE ftRelation SET relation_order_1 = 2 WHERE person_id_2 = ?", {Ids.MilkDaughter}));
  // A man as Ali's mother gives the contradiction list one row.
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, "mother_id", Ids.Grandfather));
  // Maps generated ids to the fixture's names, so the expected rows do not depend on id values;
  // cells that are not ids are kept as they are.
  const QHash<QString, QString> symbols = {
      {Ids.Grandfather, "Grandfather"}, {Ids.Father, "Father"},         {Ids.Wife1, "Wife1"},
      {Ids.Wife2, "Wife2"},             {Ids.Child1, "Child1"},         {Ids.Child2, "Child2"},
      {Ids.Child3, "Child3"},           {Ids.MilkMother, "MilkMother"}, {Ids.MilkDaughter, "MilkDaughter"}};
  const auto rowsOf = [&](const TWubGrid* Grid) {
    QStringList rows;
    for (int row = 0; row < Grid->RowCount(); ++row) {
      // Every row, header included, is read from column 1 and joined with "|".
      QStringList cells = Grid->Model().Rows(row).mid(1);
      for (QString& cell : cells) cell = symbols.value(cell, cell);
      rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  };
  TfrmRelationM marriages;
  TfrmSpousNoChild couples;
  TfrmRelationB milk;
  TfrmParenrContradiction contradictions;
  // Showing each window loads its rows and fills the names on screen.
  for (QWidget* window : std::initializer_list<QWidget*>{&marriages, &couples, &milk, &contradictions}) window->show();
  const struct {
    const TWubGrid* Grid;
    QStringList Rows;
  } cases[] = {
      {marriages.g,
       {
         "|||Husband|Wife|Husband Order|Wife Order|Notes",
         "1|Father|Wife1|Ahmad Salim  - Clan Qasim|Fatima Nasser|1|1|",
         "2|Father|Wife2|Ahmad Salim  - Clan Qasim|Maryam |1|2|",
         "6|Child3|Child2|Omar Ahmad Salim  - Clan Qasim|Sara Ahmad Salim  - Clan Qasim|1|3|second",
         "5|Child1|MilkDaughter|Ali Ahmad Salim  - Clan Qasim|Nadia Huda |2|1|",
       }},
      {couples.g,
       {
         "||Husband|Wife",
         "|||",
       }},
      {couples.g2,
       {
         "||Husband|Wife",
         "|||",
       }},
      {contradictions.g,
       {
         "|Son/Daughter|Attached Mother|Gender|Attached Father|Gender",
         "Child1|Ali|Salim|male|Ahmad|male",
       }},
  };
  // The couples grids keep only the blank row: each of the fixture's couples has a child, and the
  // new couples are not childless. Lineage names are compared exactly, with their double and
  // trailing blanks.
  for (const auto& c : cases) EXPECT_EQ(rowsOf(c.Grid), c.Rows) << c.Grid->parentWidget()->objectName().toStdString();
  // Both milk relations have no cached first name: they come by the first person's id.
  const QStringList milkRows = rowsOf(milk.g);
  // The milk rows are compared as a set because their order is not fixed between runs.
  EXPECT_EQ(QSet<QString>(milkRows.begin(), milkRows.end()),
            QSet<QString>({"|||First Person|Relationship|Second Person|Notes",
                           "3|MilkMother|Child1|Huda |Breastfeeding Mother|Ali Ahmad Salim  - Clan Qasim|",
                           "4|Child1|MilkDaughter|Ali Ahmad Salim  - Clan Qasim|Breastfeeding Siblings|Nadia Huda |"}));
}

}  // namespace
