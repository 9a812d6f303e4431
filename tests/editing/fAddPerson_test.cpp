// The add-person dialog: the gender checks of its parents and of the person to add.
#include "editing/fAddPerson.h"

#include <gtest/gtest.h>

#include "controls/WubControls.h"
#include "database/uVeroq_Db_Names.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/database/FamilyFixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Answers every pick with one person, keeping the requests.
class TFakePicker : public IPersonPicker {
 public:
  // Records every request and confirms only when Answer is set. An empty Answer acts as a
  // cancelled pick with an empty SelectedId.
  TPickResult Pick(const TPickRequest& Request) override {
    Requests.append(Request);
    TPickResult result;
    result.Confirmed = !Answer.isEmpty();
    result.SelectedId = Answer;
    return result;
  }
  // The id handed back by each following pick until it is changed.
  QString Answer;
  QList<TPickRequest> Requests;
};

// The tests that pick parents point Dialog.Picker at Picker; the others leave it unset.
class AddPersonTest : public FamilyTreeTest {
 protected:
  TfrmAddPerson Dialog;
  TFakePicker Picker;
};

}  // namespace

// Gender "f" makes the dialog attach a wife, titled "Attach Wife", and each parent picked for her
// is checked against its gender.
TEST_F(AddPersonTest, ParentsMustHaveTheirGender) {
  Dialog.Gender = QStringLiteral("f");
  Dialog.Picker = &Picker;
  ASSERT_TRUE(Dialog.Prepare());
  EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Attach Wife"));

  // The refusal leaves FatherId empty and the father label hidden. Exactly one message is
  // recorded, and the single request asked the picker for gender "m".
  Picker.Answer = Ids.Wife1;  // a woman as father
  Dialog.AssignFather();
  EXPECT_EQ(Recorder.Texts, QStringList{"Gender of father must be male."});
  EXPECT_TRUE(Dialog.FatherId.isEmpty());
  EXPECT_TRUE(Dialog.lblFather->isHidden());
  ASSERT_EQ(Picker.Requests.size(), 1);
  EXPECT_EQ(Picker.Requests.first().WantedGender, QStringLiteral("m"));

  Picker.Answer = Ids.Father;
  Dialog.AssignFather();
  EXPECT_EQ(Dialog.FatherId, Ids.Father);
  // An accepted father is shown by his lineage name.
  EXPECT_EQ(Dialog.lblFather->text(), GetLineageName(Ids.Father));

  // Child1 is male here, so as mother he is refused with the female message and MotherId stays
  // empty.
  Picker.Answer = Ids.Child1;  // a man as mother
  Dialog.AssignMother();
  EXPECT_EQ(Recorder.Texts.last(), QStringLiteral("Gender of mother must be female."));
  EXPECT_TRUE(Dialog.MotherId.isEmpty());
  Picker.Answer = Ids.Wife2;
  Dialog.AssignMother();
  EXPECT_EQ(Dialog.MotherId, Ids.Wife2);
}

TEST_F(AddPersonTest, OkNeedsANameAndAnUnknownGenderIsRefused) {
  // Upper-case "M" is still read as a husband.
  Dialog.Gender = QStringLiteral("M");
  ASSERT_TRUE(Dialog.Prepare());
  EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Attach Husband"));
  // A name of spaces only counts as no name: OK is disabled and Confirm leaves Confirmed false.
  Dialog.txtName->SetText(QStringLiteral("   "));
  EXPECT_FALSE(Dialog.btOk->isEnabled());
  Dialog.Confirm();
  EXPECT_FALSE(Dialog.Confirmed);
  Dialog.txtName->SetText(QStringLiteral("Khalid"));
  EXPECT_TRUE(Dialog.btOk->isEnabled());
  Dialog.Confirm();
  EXPECT_TRUE(Dialog.Confirmed);

  // An unknown gender makes Prepare return false. Recorder.Texts then holds only that message, so
  // the confirms above recorded nothing.
  Dialog.Gender = QStringLiteral("x");
  EXPECT_FALSE(Dialog.Prepare());
  EXPECT_EQ(Recorder.Texts, QStringList{"The gender of the new person is not known."});
}
