// The add-children dialog: pasting a list of names, and what OK reports.
#include "editing/fAddChildren.h"

#include <gtest/gtest.h>

#include "controls/WubControls.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "tests/database/FamilyFixture.h"

#include <QApplication>
#include <QClipboard>

namespace {

// Builds on FamilyTreeTest's tree, its database and its message Recorder, and keeps one
// add-children dialog for the father Ids.Father.
class AddChildrenTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    // ClearFields runs first, then the father id and the parent gender are set, and Prepare runs
    // last after both are in place.
    Dialog.ClearFields();
    Dialog.FatherId = Ids.Father;
    Dialog.ParentGender = QStringLiteral("m");
    Dialog.Prepare();
  }
  TfrmAddChildren Dialog;
};

}  // namespace

// The clipboard text starts with a space and joins two names with the Arabic "و" prefix. After
// pasting at the end, each name stands on its own line with that prefix dropped, and the cursor is
// at the end of the text.
TEST_F(AddChildrenTest, APastedListBecomesOneNameALine) {
  TestSupport::TBuiltinLanguage arabic(QStringLiteral("arabic.local"));
  Dialog.txtChildMale->SetText(QString::fromUtf8("سالم"));
  Dialog.txtChildMale->moveCursor(QTextCursor::End);
  QApplication::clipboard()->setText(QString::fromUtf8(" ومنصور وفهد"));
  Dialog.txtChildMale->paste();
  EXPECT_EQ(Dialog.txtChildMale->Text(), QString::fromUtf8("سالم\nمنصور\nفهد"));
  EXPECT_EQ(Dialog.txtChildMale->textCursor().position(), Dialog.txtChildMale->Text().size());
}

TEST_F(AddChildrenTest, OkReportsAFailureWithTheNumberAdded) {
  // The trigger aborts only the insert of a person named Bad, so the second of the three names
  // fails after Good is stored.
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ftPerson WHEN NEW.person_name = "
                                        "'Bad' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
  Dialog.txtChildMale->SetText(QStringLiteral("Good\nBad\nLater"));
  Dialog.Confirm();
  EXPECT_TRUE(Dialog.Confirmed);  // Good was added: the caller shows it
  ASSERT_FALSE(Recorder.Texts.isEmpty());
  EXPECT_EQ(Recorder.Texts.last(), QStringLiteral("Adding the children stopped at an error; 1 of them were added."));
  // 4 is the father's children after this run: Good was added, Bad failed, and Later was not
  // tried.
  EXPECT_EQ(CountChildrenOfFather(Ids.Father), 4);

  // Prepare is called again before each new list; with Bad as the only name, nothing is added and
  // Confirmed stays false.
  Dialog.Prepare();
  Dialog.txtChildMale->SetText(QStringLiteral("Bad"));
  Dialog.Confirm();
  EXPECT_FALSE(Dialog.Confirmed);

  Dialog.Prepare();
  // Lines that are empty or only spaces give no names.
  Dialog.txtChildMale->SetText(QStringLiteral("\n \n"));
  Dialog.Confirm();  // nothing to add, nothing written
  EXPECT_FALSE(Dialog.Confirmed);
}
