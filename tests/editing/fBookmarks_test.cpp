// The bookmarks window on the family fixture: the empty list, names from the ids, the order kept
// after dragging a row, editing only the note, and deleting after the answer.
#include "editing/fBookmarks.h"
#include "editing/uBookmarkList.h"

#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "foundation/uMsgBox.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

namespace {

class BookmarksTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    // The fixed window size gives the grid its size before the clicks aimed at CellRect centres.
    Window.resize(560, 400);
  }
  // Bookmarks of Child1, Child2, Child3 in that order: listed newest first.
  void AddThree() {
    // Saved in the order Child1, Child2, Child3, so the window lists Child3 first. ASSERT_TRUE
    // inside this void helper leaves only the helper on failure, not the test.
    for (const QString& id : {Ids.Child1, Ids.Child2, Ids.Child3}) ASSERT_TRUE(SavePersonBookmark(id, "note of " + id));
  }
  QStringList GridIds() const {
    QStringList ids;
    // Row 0 is skipped; bookmarks fill rows 1 onward, in grid order.
    for (int row = 1; row < Window.gBookmark->RowCount(); ++row) ids << Window.gBookmark->Cells(BookmarkCol::PersonId, row);
    return ids;
  }
  // Person ids by their stored display order, with the orders.
  static QStringList StoredOrder() {
    QStringList rows;
    TQuery query;
    dm.OpenQuery(query, "SELECT person_id, display_order FROM ftBookmark ORDER BY display_order");
    // Each entry reads "id=order", so a test compares ids and orders together as one list.
    for (; !query.Eof(); query.Next()) rows << query.AsText(0) + "=" + query.AsText(1);
    return rows;
  }
  // Clicks the centre of the cell on the viewport, which is where the grid takes mouse input.
  void Click(int Col, int Row) {
    QTest::mouseClick(Window.gBookmark->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Window.gBookmark->CellRect(Col, Row).center());
  }
  TfrmBookmark Window;
};

// With no bookmarks the grid still has 2 rows, and every command needing a bookmark is disabled
// while Refresh stays enabled. Deleting with nothing selected shows no message.
TEST_F(BookmarksTest, WithoutBookmarksOneEmptyRowAndTheCommandsDisabled) {
  Window.show();
  EXPECT_EQ(Window.gBookmark->RowCount(), 2);
  EXPECT_EQ(Window.Count, 0);
  for (QAction* action : {Window.actEdit, Window.actDelete, Window.actGoto, Window.actShowInTreeWindow})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  EXPECT_TRUE(Window.actRefresh->isEnabled());
  Window.DeleteSelectedBookmark();
  EXPECT_TRUE(Recorder.Texts.isEmpty());
}

TEST_F(BookmarksTest, NewestFirstWithLineageNamesAndDraggingRenumbersInGridOrder) {
  AddThree();
  Window.show();
  EXPECT_EQ(GridIds(), QStringList({Ids.Child3, Ids.Child2, Ids.Child1}));
  for (int row = 1; row <= 3; ++row)
    EXPECT_EQ(Window.gBookmark->Cells(BookmarkCol::Name, row),
              GetLineageName(Window.gBookmark->Cells(BookmarkCol::PersonId, row)));
  EXPECT_TRUE(Window.actDelete->isEnabled());

  // The last bookmark dragged by its row-number cell to the top.
  QWidget* viewport = Window.gBookmark->viewport();
  // Column 0 is the row-number cell: pressing on row 3 and releasing on row 1 moves Child1 to the
  // top. display_order is then rewritten 1 to 3 in the new grid order, and the moved row becomes
  // selected.
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, Window.gBookmark->CellRect(0, 3).center());
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, Window.gBookmark->CellRect(0, 1).center());
  EXPECT_EQ(GridIds(), QStringList({Ids.Child1, Ids.Child3, Ids.Child2}));
  EXPECT_EQ(StoredOrder(), QStringList({Ids.Child1 + "=1", Ids.Child3 + "=2", Ids.Child2 + "=3"}));
  EXPECT_EQ(Window.SelectedPersonId, Ids.Child1);

  // Refresh reloads from the table, so the dragged order holds because it was stored.
  Window.actRefresh->trigger();
  EXPECT_EQ(GridIds(), QStringList({Ids.Child1, Ids.Child3, Ids.Child2}));
}

TEST_F(BookmarksTest, OnlyTheNoteCellIsEditedAndItIsWrittenAtOnce) {
  AddThree();
  Window.show();
  TWubGrid* g = Window.gBookmark;
  // Neither a click nor a double click on the name column opens the editor, and the model's
  // AllowEdit stays off there.
  Click(BookmarkCol::Notes, 1);
  Click(BookmarkCol::Name, 1);
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->CellRect(BookmarkCol::Name, 1).center());
  EXPECT_FALSE(g->Editor()->isVisible());
  EXPECT_FALSE(g->Model().AllowEdit);

  // Selecting a notes cell turns AllowEdit on and selects that row's person.
  Click(BookmarkCol::Notes, 2);
  EXPECT_EQ(Window.SelectedPersonId, Ids.Child2);
  ASSERT_TRUE(g->Model().AllowEdit);
  g->Editor()->ShowEditor(BookmarkCol::Notes, 2, QString(), false);
  ASSERT_TRUE(g->Editor()->isVisible());
  g->Editor()->setPlainText("written at once");
  // Committing the edit stores the note at once, with no further save step.
  g->Editor()->CommitEdit();
  QString notes;
  GetPersonBookmarkNotes(Ids.Child2, notes);
  EXPECT_EQ(notes, "written at once");
}

TEST_F(BookmarksTest, TheNoteEditorChangesTheSelectedBookmark) {
  AddThree();
  Window.show();
  QString caption;
  // Stands in for the note editor: it receives the person's lineage name as caption and the
  // current note, changes the note, and returns true to accept it.
  Window.EditNote = [&](const QString& Caption, QString& Text) {
    caption = Caption;
    EXPECT_EQ(Text, "note of " + Ids.Child3);
    Text = "from the editor";
    return true;
  };
  // Row 1 holds Child3, the newest bookmark.
  Click(BookmarkCol::Name, 1);
  Window.actEdit->trigger();
  EXPECT_EQ(caption, GetLineageName(Ids.Child3));
  EXPECT_EQ(Window.gBookmark->Cells(BookmarkCol::Notes, 1), "from the editor");
  QString notes;
  GetPersonBookmarkNotes(Ids.Child3, notes);
  EXPECT_EQ(notes, "from the editor");
}

TEST_F(BookmarksTest, DeletingAsksFirstAndNoLeavesEverything) {
  AddThree();
  Window.show();
  Click(BookmarkCol::Name, 2);
  int answer = IDNO;
  QStringList asked;
  // Replaces the message box; answer is read on each call, so changing it between the two deletes
  // changes the reply.
  SetMsgBoxAnswerer([&](const TMsgBoxRequest& Request) {
    asked << Request.Text;
    return answer;
  });
  // The first answer is IDNO, so neither the grid nor the table loses a row.
  Window.actDelete->trigger();
  EXPECT_EQ(GridIds(), QStringList({Ids.Child3, Ids.Child2, Ids.Child1}));
  EXPECT_EQ(StoredOrder().size(), 3);

  answer = IDYES;
  Window.actDelete->trigger();
  // Each delete asks once, so two identical questions were recorded.
  EXPECT_EQ(asked, QStringList(2, "Please confirm deleting the bookmark."));
  EXPECT_EQ(GridIds(), QStringList({Ids.Child3, Ids.Child1}));
  QString oid, notes;
  // After the delete, Child2's bookmark id comes back empty, and Count drops from 3 to 2.
  GetPersonBookmark(Ids.Child2, oid, notes);
  EXPECT_TRUE(oid.isEmpty());
  EXPECT_EQ(Window.Count, 2);
}

}  // namespace
