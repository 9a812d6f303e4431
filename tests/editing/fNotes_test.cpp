// The notes and summaries windows on the family fixture (their columns, find across the name and
// the note with its wrap, the marking of found cells), the note editor, and the tree's "Bookmark"
// command that edits a bookmark note through it.
#include "editing/fNoteEditor.h"
#include "editing/fNotesWindows.h"

#include "controls/WubControls.h"
#include "controls/WubGridModel.h"
#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <initializer_list>

namespace {

class NotesWindowTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    // Oldest change first: Ahmad, Ali, Fatima.
    const struct {
      QString Id;
      const char* Notes;
      const char* Modified;
    } notes[] = {{Ids.Father, "tall man", "2020-01-05 10:00:00"},
                 {Ids.Child1, "likes books", "2021-02-06 11:00:00"},
                 {Ids.Wife1, "wife of Ahmad", "2022-03-07 12:00:00"}};
    for (const auto& n : notes) {
      ASSERT_TRUE(SetPersonColumn(n.Id, QStringLiteral("Notes"), QString::fromUtf8(n.Notes)));
      ASSERT_TRUE(SetPersonColumn(n.Id, QStringLiteral("Date_Modified"), QString::fromUtf8(n.Modified)));
    }
    ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("Briefing"), QStringLiteral("a summary")));
  }
  void TearDown() override {
    Notes.close();
    FamilyTreeTest::TearDown();
  }
  QStringList Row(const TfrmPersonTexts& Window, int Row) const { return Window.g->Model().Rows(Row).mid(1); }
  TfrmNotes Notes;
};

TEST_F(NotesWindowTest, ListsThePersonsWithTextsInTheirColumns) {
  Notes.show();
  const TWubGrid* g = Notes.g;
  ASSERT_EQ(g->RowCount(), 4);
  EXPECT_EQ(Row(Notes, 1), QStringList({Ids.Father, "Ahmad", "tall man", "05-01-2020"}));
  EXPECT_EQ(Row(Notes, 3), QStringList({Ids.Wife1, "Fatima", "wife of Ahmad", "07-03-2022"}));
  EXPECT_EQ(g->Model().Rows(0), QStringList({"", "", "Name", "Notes", "Last Modified"}));
  EXPECT_FALSE(g->Model().IsColumnVisible(TfrmPersonTexts::IdCol));
  EXPECT_EQ(g->ColWidths(TfrmPersonTexts::TextCol), 300);

  // Update reads the rows again and leaves the widths the user set.
  Notes.g->SetColWidths(TfrmPersonTexts::TextCol, 120);
  ASSERT_TRUE(SetPersonColumn(Ids.Father, QStringLiteral("Notes"), QString()));
  Notes.bt_Update->click();
  EXPECT_EQ(g->RowCount(), 3);
  EXPECT_EQ(g->ColWidths(TfrmPersonTexts::TextCol), 120);

  TfrmBriefing briefing;
  briefing.show();
  ASSERT_EQ(briefing.g->RowCount(), 2);
  EXPECT_EQ(Row(briefing, 1), QStringList({Ids.Child2, "Sara", "a summary", ""}));
  EXPECT_EQ(briefing.g->Model().Rows(0), QStringList({"", "", "Name", "Summary", "Last Modified"}));
  briefing.close();
}

// With no person's text to list, both windows keep their header row above one blank row, which the
// grid does not show.
TEST_F(NotesWindowTest, EmptyListsKeepTheirHeaderRow) {
  ASSERT_TRUE(dm.ExecSql("UPDATE ftPerson SET Notes = '', Briefing = ''"));
  TfrmBriefing briefing;
  for (TfrmPersonTexts* window : std::initializer_list<TfrmPersonTexts*>{&Notes, &briefing}) {
    SCOPED_TRACE(window->objectName().toStdString());
    window->show();
    const TWubGridModel& grid = window->g->Model();
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_TRUE(grid.OnlyBlankDataRow());
    EXPECT_EQ(grid.Cells(TfrmPersonTexts::NameCol, 0), "Name");
    window->bt_Update->click();  // read again, still empty
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_TRUE(grid.OnlyBlankDataRow());
  }
  briefing.close();
}

TEST_F(NotesWindowTest, FindRunsAcrossNameAndNoteAndWraps) {
  Notes.show();
  const struct {
    int From;
    const char* Text;
    int Row;
    int Col;
  } cases[] = {
      {1, "Ahmad", 3, TfrmPersonTexts::TextCol},  // in the note of row 3; row 1 itself is looked at last
      {3, "Ahmad", 1, TfrmPersonTexts::TextCol},  // wraps past the last row to the name of row 1
      {1, "ilik", 2, TfrmPersonTexts::TextCol},   // "Ali" + "likes books": only across the join
      {2, "ahmad", 1, 2},                         // case-sensitive: no match, the first row
      {3, "", 1, 2},                              // nothing to find: the first row
  };
  for (const auto& c : cases) {
    Notes.g->SetCurrentCell(2, c.From);
    Notes.txtFind->SetText(QString::fromUtf8(c.Text));
    Notes.bt_Find->click();
    EXPECT_EQ(Notes.g->Row(), c.Row) << c.From << " " << c.Text;
    EXPECT_EQ(Notes.g->Col(), c.Col) << c.From << " " << c.Text;
  }
  // Enter in the find box finds too.
  Notes.g->SetCurrentCell(2, 1);
  Notes.txtFind->SetText(QStringLiteral("books"));
  QTest::keyClick(Notes.txtFind, Qt::Key_Return);
  EXPECT_EQ(Notes.g->Row(), 2);
}

class NoteEditorTest : public testing::Test {
 protected:
  TfrmEditNote Editor;
};

TEST_F(NoteEditorTest, OkGivesTheTextCancelAndEscapeDoNot) {
  QString text = QStringLiteral("old");
  QTimer::singleShot(0, &Editor, [this] {
    Editor.txtNote->SetText(QStringLiteral("new note"));
    Editor.btOk->click();
  });
  EXPECT_TRUE(Editor.Edit(QStringLiteral("Ali"), text));
  EXPECT_EQ(text, "new note");
  EXPECT_EQ(Editor.windowTitle(), "Ali");

  const std::function<void()> closers[] = {[this] { Editor.btCancel->click(); },
                                           [this] { QTest::keyClick(Editor.txtNote, Qt::Key_Escape); }};
  for (const auto& close : closers) {
    QTimer::singleShot(0, &Editor, [&] {
      Editor.txtNote->SetText(QStringLiteral("dropped"));
      close();
    });
    EXPECT_FALSE(Editor.Edit(QStringLiteral("Ali"), text));
    EXPECT_FALSE(Editor.Confirmed);
    EXPECT_EQ(text, "new note");
  }
}

// The tree's "Bookmark" command: the note editor gets the lineage name and the bookmark's note;
// a confirmed note is stored, a blank one removes the bookmark, a failed write is reported.
class BookmarkCommandTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    Frame.ConfigureTreeFrame(false);
    Coordinator().EditNote = [this](const QString& Caption, QString& Text) {
      Captions << Caption;
      Shown << Text;
      Text = Answer;
      return true;
    };
  }
  void TearDown() override {
    Coordinator().EditNote = {};
    FamilyTreeTest::TearDown();
  }
  void Bookmark(const QString& Id, const QString& Note) {
    TPersonTreeItem* node = Frame.LocatePerson(Id);
    ASSERT_TRUE(node);
    Frame.trv->clearSelection();
    node->setSelected(true);
    Frame.SetCurrentNode(node);
    Answer = Note;
    Frame.mnuAddBookmark->trigger();
  }
  QString StoredNote(const QString& Id) {
    QString notes;
    GetPersonBookmarkNotes(Id, notes);
    return notes;
  }
  TframTree Frame;
  QString Answer;
  QStringList Captions, Shown;
};

TEST_F(BookmarkCommandTest, StoresChangesAndRemovesTheNote) {
  Bookmark(Ids.Child1, QStringLiteral("first"));
  EXPECT_EQ(StoredNote(Ids.Child1), "first");
  Bookmark(Ids.Child1, QStringLiteral("second"));
  EXPECT_EQ(StoredNote(Ids.Child1), "second");
  EXPECT_EQ(Shown, QStringList({"", "first"}));
  EXPECT_EQ(Captions.value(0), GetLineageName(Ids.Child1));
  Bookmark(Ids.Child1, QStringLiteral("  "));
  QString oid, notes;
  GetPersonBookmark(Ids.Child1, oid, notes);
  EXPECT_TRUE(oid.isEmpty());
  // A blank note for a person without a bookmark changes nothing and reports nothing.
  Bookmark(Ids.Child2, QString());
  EXPECT_TRUE(Recorder.Texts.isEmpty());
}

TEST_F(BookmarkCommandTest, QuickListPersonReportsTheFailedWrite) {
  ASSERT_TRUE(AddSpeedEntry(Ids.Child3, QStringLiteral("entry")));
  Bookmark(Ids.Child3, QStringLiteral("note"));
  EXPECT_EQ(Recorder.Texts, QStringList({"The bookmark could not be saved."}));
  EXPECT_TRUE(StoredNote(Ids.Child3).isEmpty());
}

}  // namespace
