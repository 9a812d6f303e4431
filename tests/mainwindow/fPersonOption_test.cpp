// The person-options dialog on the family fixture.
#include "mainwindow/fPersonOption.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Details.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The fixture works on Child1 of the family tree, and Dialog is a single dialog object reused by
// every Open call in a test. Calling Open a second time after OK therefore shows what was stored,
// not what was left in the controls.
class PersonOptionTest : public FamilyTreeTest {
 protected:
  // Counts Child1's rows in ftPersonOption straight from the database, without the dialog, so a
  // test can tell whether OK wrote a row at all.
  int OptionRows() {
    TQuery q;
    dm.OpenQuery(q, QStringLiteral("SELECT COUNT(*) FROM ftPersonOption WHERE person_id = ?"), {Ids.Child1});
    return q.AsInteger(0);
  }
  void Open() {
    // The person must be set before Prepare, because Prepare fills the controls from that person's
    // stored options or from the defaults.
    Dialog.Option.person_id = Ids.Child1;
    Dialog.Prepare();
  }
  TfrmPersonOption Dialog;
};

TEST_F(PersonOptionTest, DefaultsShowForAPersonWithoutRowAndOkStoresNone) {
  Open();
  EXPECT_EQ(Dialog.cmbIcon->currentIndex(), 0);
  EXPECT_TRUE(Dialog.cmb_Titles->currentText().isEmpty());
  EXPECT_EQ(Dialog.ChosenColor(), QColor(Qt::black));
  EXPECT_FALSE(Dialog.chkHidePicture->isChecked() || Dialog.chk_Hide_Name->isChecked() ||
               Dialog.chk_Deny_Publish->isChecked());
  Dialog.btOkClick();
  EXPECT_TRUE(Dialog.Confirmed);
  // A person left on every default gets no stored row, and OK shows no message.
  EXPECT_EQ(OptionRows(), 0);
  EXPECT_TRUE(Recorder.Texts.isEmpty());
}

TEST_F(PersonOptionTest, IconFourteenIsStoredAndReopensOnEntryFour) {
  Open();
  // Combo entry 4 is stored as icon id 14, and Prepare maps 14 back to entry 4. IconEntry answers
  // -1 for an id that has no entry, such as 9.
  Dialog.cmbIcon->setCurrentIndex(4);
  Dialog.chk_Hide_Name->setChecked(true);
  Dialog.btOkClick();
  TPersonOption stored;
  ReadPersonOption(Ids.Child1, stored);
  EXPECT_EQ(stored.icon_id, 14);
  EXPECT_TRUE(stored.hide_name);
  Open();
  EXPECT_EQ(Dialog.cmbIcon->currentIndex(), 4);
  EXPECT_TRUE(Dialog.chk_Hide_Name->isChecked());
  EXPECT_EQ(TfrmPersonOption::IconEntry(9), -1);
}

TEST_F(PersonOptionTest, ATitleIsHeldToItsColumn) {
  Open();
  Dialog.cmb_Titles->lineEdit()->clear();
  // Forty characters are typed, but only TitleMaxLength of them are stored.
  Dialog.cmb_Titles->lineEdit()->insert(QString(40, QLatin1Char('x')));
  Dialog.btOkClick();
  TPersonOption stored;
  ReadPersonOption(Ids.Child1, stored);
  EXPECT_EQ(stored.title, QString(TfrmPersonOption::TitleMaxLength, QLatin1Char('x')));
}

}  // namespace
