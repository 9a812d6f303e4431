// The quick data editor on the family fixture tree, driven through its widgets: saving or dropping
// edits when moving on and when closing, the lazily loaded tabs, the memos it writes (only the
// edited ones) and the reload of the other host after a write.
#include "controls/CollapsePanel.h"
#include "controls/ElidedLabel.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fQuickData.h"
#include "editing/fmDataSheet.h"
#include "editing/fmDates.h"
#include "editing/fmMateChild.h"
#include "editing/fram_Names.h"
#include "foundation/uMsgBox.h"
#include "tests/database/FamilyFixture.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

namespace {

class QuickDataTest : public FamilyTreeTest {
 protected:
  static QString Notes(const QString& Id) {
    TPersonText text;
    ReadPersonText(Id, text);
    return text.notes;
  }
  static QString Briefing(const QString& Id) {
    TPersonText text;
    ReadPersonText(Id, text);
    return text.briefing;
  }
  static QString Bookmark(const QString& Id) {
    QString notes;
    GetPersonBookmarkNotes(Id, notes);
    return notes;
  }
  static void Type(QLineEdit* Edit, const QString& Text) {
    Edit->selectAll();
    TestSupport::TypeText(Edit, Text);
  }
};

}  // namespace

TEST_F(QuickDataTest, MovingOnSavesTheEditsOnlyWhileAutoSaving) {
  for (const bool autoSave : {true, false}) {
    SCOPED_TRACE(autoSave ? "auto save" : "no auto save");
    WritePersonText(Ids.Child1, TPersonText{});
    SetPersonColumn(Ids.Child1, QStringLiteral("Cognomen"), QString());
    TfrmQuiqkData editor;
    editor.chkAutoSave->setChecked(autoSave);
    editor.LoadPersonQuick(Ids.Child1);
    editor.txtNotes->setPlainText(QStringLiteral("  ملاحظة  "));
    Type(editor.Names()->txtCognomen, QStringLiteral("أبو علي"));
    editor.LoadPersonQuick(Ids.Child2);
    EXPECT_EQ(Notes(Ids.Child1), autoSave ? QStringLiteral("ملاحظة") : QString());
    TPerson ali;
    ReadPerson(Ids.Child1, ali);
    EXPECT_EQ(ali.cognomen, autoSave ? QStringLiteral("أبو علي") : QString());
    // The next person is shown, without the dropped or saved edits.
    EXPECT_EQ(editor.PersonId(), Ids.Child2);
    EXPECT_EQ(editor.Names()->txtPerson_Name->text(), QStringLiteral("Sara"));
    EXPECT_TRUE(editor.txtNotes->toPlainText().isEmpty());
    EXPECT_FALSE(editor.Session().Modified());
  }
}

// Closing (by its button or by Esc in a box) stores the edits while auto-saving; without it the
// user is asked: Yes stores them, No drops them, Cancel keeps the window open with them.
TEST_F(QuickDataTest, ClosingSavesWhileAutoSavingAndAsksOtherwise) {
  struct TCase {
    bool AutoSave;
    int Answer;
    bool Asked;
    bool StaysOpen;
    const char* Stored;
  };
  const TCase cases[] = {{true, IDCANCEL, false, false, "موجز"},
                         {false, IDYES, true, false, "موجز"},
                         {false, IDNO, true, false, ""},
                         {false, IDCANCEL, true, true, ""}};
  int answer = 0;
  QStringList asked;
  SetMsgBoxAnswerer([&](const TMsgBoxRequest& request) {
    asked << request.Text;
    return answer;
  });
  for (const bool escape : {false, true}) for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.AutoSave << " " << c.Answer << (escape ? " Esc" : " close button"));
    WritePersonText(Ids.Child1, TPersonText{});
    answer = c.Answer;
    asked.clear();
    TfrmQuiqkData editor;
    editor.chkAutoSave->setChecked(c.AutoSave);
    editor.ShowFor(Ids.Child1);
    editor.txtBriefing->setPlainText(QStringLiteral("موجز"));
    if (escape) QTest::keyClick(editor.txtBriefing, Qt::Key_Escape);
    else editor.btClose->click();
    EXPECT_EQ(editor.isVisible(), c.StaysOpen);
    EXPECT_EQ(asked.size(), c.Asked ? 1 : 0);
    EXPECT_EQ(Briefing(Ids.Child1), QString::fromUtf8(c.Stored));
    EXPECT_EQ(editor.Session().Modified(), c.StaysOpen);  // nothing left over to write later
    if (c.StaysOpen) {
      EXPECT_EQ(editor.txtBriefing->toPlainText(), QStringLiteral("موجز"));
    }
  }
}

TEST_F(QuickDataTest, SwitchingTheTreeSavesIntoTheTreeTheEditsBelongTo) {
  const QString family = TreeFilePath;
  TFamilyIds other;
  ASSERT_TRUE(CreateFamilyTree(TestSupport::HomeFolder() + QStringLiteral("/other.vrq"), other));
  const QString otherFile = TreeFilePath;
  CloseTreeDatabase();
  ASSERT_TRUE(OpenTreeDatabase(family));
  {
    TfrmQuiqkData editor;
    Coordinator().QuickData = &editor;
    editor.ShowFor(Ids.Child1);
    editor.txtNotes->setPlainText(QStringLiteral("قبل التبديل"));
    ASSERT_TRUE(Coordinator().OpenTreeFile(otherFile, false, TTreeProperty()));
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(Notes(Ids.Child1).isEmpty());  // the ids of the other tree are the same
    Coordinator().CloseTree();
    Coordinator().QuickData = nullptr;
  }
  ASSERT_TRUE(OpenTreeDatabase(family));
  EXPECT_EQ(Notes(Ids.Child1), QStringLiteral("قبل التبديل"));
}

TEST_F(QuickDataTest, ATabLoadsThePersonShownWhenFirstOpened) {
  TfrmQuiqkData editor;
  editor.PageControl1->setCurrentWidget(editor.tabMateChilde);
  editor.LoadPersonQuick(Ids.Child1);
  editor.LoadPersonQuick(Ids.Father);
  EXPECT_EQ(editor.MateChild()->LoadedPersonId(), Ids.Father);
  EXPECT_TRUE(editor.Names()->LoadedPersonId().isEmpty());  // not read until its tab is shown
  editor.PageControl1->setCurrentWidget(editor.tabNames);
  EXPECT_EQ(editor.Names()->txtPerson_Name->text(), QStringLiteral("Ahmad"));
  editor.PageControl1->setCurrentWidget(editor.tabDates);
  EXPECT_EQ(editor.Dates()->LoadedPersonId(), Ids.Father);
  EXPECT_EQ(editor.lblName->text(), GetLineageName(Ids.Father));
  // An empty id blanks the editor.
  editor.LoadPersonQuick(QString());
  EXPECT_TRUE(editor.lblName->text().isEmpty());
  EXPECT_TRUE(editor.Dates()->LoadedPersonId().isEmpty());
}

TEST_F(QuickDataTest, BookmarkMemoWritesOnlyWhenEditedAndOnlyForItsPerson) {
  ASSERT_TRUE(SavePersonBookmark(Ids.Child2, QStringLiteral("سارة")));
  TfrmQuiqkData editor;
  editor.LoadPersonQuick(Ids.Child1);
  EXPECT_TRUE(editor.txtBookMark->toPlainText().isEmpty());
  // A bookmark made elsewhere after the load survives a save of the untouched, empty memo.
  ASSERT_TRUE(SavePersonBookmark(Ids.Child1, QStringLiteral("من الشجرة")));
  editor.txtNotes->setPlainText(QStringLiteral("ملاحظة"));
  ASSERT_TRUE(editor.SavePersonQuick());
  EXPECT_EQ(Bookmark(Ids.Child1), QStringLiteral("من الشجرة"));

  // Typed text creates or updates the bookmark as typed; a blank memo deletes this person's only.
  editor.LoadPersonQuick(Ids.Child1);
  editor.txtBookMark->setPlainText(QStringLiteral(" علي "));
  ASSERT_TRUE(editor.SavePersonQuick());
  EXPECT_EQ(Bookmark(Ids.Child1), QStringLiteral(" علي "));
  editor.txtBookMark->setPlainText(QStringLiteral("  "));
  ASSERT_TRUE(editor.SavePersonQuick());
  EXPECT_TRUE(Bookmark(Ids.Child1).isEmpty());
  EXPECT_EQ(Bookmark(Ids.Child2), QStringLiteral("سارة"));
  EXPECT_TRUE(Recorder.Texts.isEmpty());
}

TEST_F(QuickDataTest, EditorAndSheetKeepEachOthersWrites) {
  TframDataSheet sheet;
  sheet.Section(TSheetSection::Dates)->SetCollapse(false);
  sheet.ShowPersonSheet(Ids.Child1);
  TfrmQuiqkData editor;
  editor.PageControl1->setCurrentWidget(editor.tabDates);
  editor.LoadPersonQuick(Ids.Child1);

  // While the editor holds edited notes, the sheet writes the summary; the editor then writes only
  // the notes.
  editor.txtNotes->setPlainText(QStringLiteral("ملاحظة البطاقة"));
  sheet.txtBriefing->setPlainText(QStringLiteral("موجز الورقة"));
  ASSERT_TRUE(sheet.FlushPendingEdits());
  Type(editor.Dates()->txtPlace_of_Birth, QStringLiteral("دمشق"));
  ASSERT_TRUE(editor.SavePersonQuick());
  EXPECT_EQ(Briefing(Ids.Child1), QStringLiteral("موجز الورقة"));
  EXPECT_EQ(Notes(Ids.Child1), QStringLiteral("ملاحظة البطاقة"));

  // The sheet shows what the editor wrote, so its next save cannot undo it.
  EXPECT_EQ(sheet.txtNotes->toPlainText(), QStringLiteral("ملاحظة البطاقة"));
  EXPECT_EQ(sheet.Dates()->txtPlace_of_Birth->text(), QStringLiteral("دمشق"));
  sheet.txtBriefing->setPlainText(QStringLiteral("موجز ثان"));
  ASSERT_TRUE(sheet.FlushPendingEdits());
  TPerson ali;
  ReadPerson(Ids.Child1, ali);
  EXPECT_EQ(ali.place_of_birth, QStringLiteral("دمشق"));
  EXPECT_EQ(Notes(Ids.Child1), QStringLiteral("ملاحظة البطاقة"));

  // Nor does the sheet write a memo it holds unedited over one the editor wrote meanwhile.
  sheet.txtBriefing->setPlainText(QStringLiteral("موجز ثالث"));
  editor.txtNotes->setPlainText(QStringLiteral("ملاحظة ثانية"));
  ASSERT_TRUE(editor.SavePersonQuick());
  ASSERT_TRUE(sheet.FlushPendingEdits());
  EXPECT_EQ(Notes(Ids.Child1), QStringLiteral("ملاحظة ثانية"));
  EXPECT_EQ(Briefing(Ids.Child1), QStringLiteral("موجز ثالث"));
}

// A memo edited in both hosts: the one saved first wins; the other shows it and does not write its
// older text back, while its edits of other memos stay.
TEST_F(QuickDataTest, AMemoStoredByOneHostReplacesTheOthersEditOfIt) {
  TframDataSheet sheet;
  sheet.ShowPersonSheet(Ids.Child1);
  TfrmQuiqkData editor;
  editor.LoadPersonQuick(Ids.Child1);
  sheet.txtNotes->setPlainText(QStringLiteral("ملاحظة الورقة"));
  sheet.txtBriefing->setPlainText(QStringLiteral("موجز الورقة"));
  editor.txtNotes->setPlainText(QStringLiteral("ملاحظة البطاقة"));
  ASSERT_TRUE(editor.SavePersonQuick());
  EXPECT_EQ(sheet.txtNotes->toPlainText(), QStringLiteral("ملاحظة البطاقة"));
  EXPECT_EQ(sheet.txtBriefing->toPlainText(), QStringLiteral("موجز الورقة"));
  ASSERT_TRUE(sheet.FlushPendingEdits());
  EXPECT_EQ(Notes(Ids.Child1), QStringLiteral("ملاحظة البطاقة"));
  EXPECT_EQ(Briefing(Ids.Child1), QStringLiteral("موجز الورقة"));
}

// A memo typed in one host and then in the other: the later text is the one pending edit of it, shown
// in both memos at once and stored whichever host saves first.
TEST_F(QuickDataTest, TheMemoTypedLastIsStoredWhicheverHostSavesFirst) {
  for (const bool sheetFirst : {true, false}) {
    SCOPED_TRACE(sheetFirst ? "the sheet saves first" : "the editor saves first");
    TframDataSheet sheet;
    sheet.ShowPersonSheet(Ids.Child1);
    TfrmQuiqkData editor;
    editor.LoadPersonQuick(Ids.Child1);
    editor.txtNotes->setPlainText(QStringLiteral("ملاحظة أولى"));
    EXPECT_EQ(sheet.txtNotes->toPlainText(), QStringLiteral("ملاحظة أولى"));
    sheet.txtNotes->setPlainText(QStringLiteral("ملاحظة أخيرة"));
    EXPECT_EQ(editor.txtNotes->toPlainText(), QStringLiteral("ملاحظة أخيرة"));
    if (sheetFirst) {
      ASSERT_TRUE(sheet.FlushPendingEdits());
    }
    ASSERT_TRUE(editor.SavePersonQuick());
    ASSERT_TRUE(sheet.FlushPendingEdits());
    EXPECT_EQ(Notes(Ids.Child1), QStringLiteral("ملاحظة أخيرة"));
  }
}

TEST_F(QuickDataTest, RefreshFollowsTheTreeOnlyWhileShownAndSynchronized) {
  TfrmQuiqkData editor;
  Coordinator().QuickData = &editor;
  editor.LoadPersonQuick(Ids.Child1);
  Coordinator().RefreshQuickData(Ids.Child2);  // hidden
  EXPECT_EQ(editor.PersonId(), Ids.Child1);
  editor.show();
  Coordinator().RefreshQuickData(Ids.Child2);
  EXPECT_EQ(editor.PersonId(), Ids.Child2);
  editor.chkSynchronize->setChecked(false);
  Coordinator().RefreshQuickData(Ids.Child3);
  EXPECT_EQ(editor.PersonId(), Ids.Child2);
  EXPECT_TRUE(editor.MateChild()->InQuickEditor());  // its relatives never move the editor itself
  Coordinator().QuickData = nullptr;
}

TEST_F(QuickDataTest, ALongLineageNameIsCutToTheHeaderAndNeverWidensTheWindow) {
  const QString longName = QStringLiteral("عبدالرحمن ").repeated(10);
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("person_name"), longName));
  ASSERT_TRUE(SetPersonColumn(Ids.Father, QStringLiteral("person_name"), longName));
  TfrmQuiqkData editor;
  editor.show();
  editor.LoadPersonQuick(Ids.Child1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QRect screen = editor.screen()->availableGeometry();
  EXPECT_LE(editor.frameGeometry().width(), screen.width());
  EXPECT_LE(editor.minimumSizeHint().width(), screen.width());
  auto* name = qobject_cast<TElidedLabel*>(editor.lblName);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), GetLineageName(Ids.Child1));
  EXPECT_TRUE(name->IsElided());
  EXPECT_EQ(name->ShownToolTip(), name->text());
}
