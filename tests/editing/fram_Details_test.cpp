// The details frame and the net-account dialog on the family fixture: the round trip of every field
// through the database, adding, editing and deleting accounts, the pre-filled addresses, a failed
// write, and the web links built from locations and account addresses.
#include "editing/fram_Details.h"

#include "controls/LineEditLimit.h"
#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Details.h"
#include "editing/f_Account_Add.h"
#include "editing/uDetailsLinks.h"
#include "foundation/uMsgBox.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Fills the next account dialog that opens and confirms it (or cancels it).
void AnswerAccountDialog(const QString& kind, const QString& address, bool ok = true) {
  // The callers queue this before the call that opens the dialog, so the zero-delay timer fires
  // only once that call is processing events with the dialog already shown.
  QTimer::singleShot(0, [=] {
    Tfrm_Account_Add* dialog = nullptr;
    // The loop keeps the last visible account dialog among the top-level widgets; hidden ones are
    // skipped.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* found = dynamic_cast<Tfrm_Account_Add*>(widget); found && found->isVisible()) dialog = found;
    ASSERT_NE(dialog, nullptr);
    // setEditText puts any text in the kind box, even one that is not in its list, so tests can
    // pass free-text kinds such as "a=b\".
    dialog->KindBox()->setEditText(kind);
    dialog->AddressEdit()->setText(address);
    // With ok false, the cancel button is clicked, so nothing is added; the last step of
    // FirstAccountFillsTheEmptyRowTheSecondAppends relies on this.
    dialog->findChild<QPushButton*>(ok ? "bt_Ok" : "bt_Cancel")->click();
  });
}

class DetailsTest : public FamilyTreeTest {
 protected:
  QLineEdit* Edit(const char* name) const { return Frame.findChild<QLineEdit*>(QLatin1String(name)); }
  // setText alone does not emit textEdited, because Qt emits that signal only for user edits.
  // Emitting it by hand is what marks the frame as modified, as the round-trip test checks after
  // typing.
  void Type(const char* name, const QString& text) {
    QLineEdit* edit = Edit(name);
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
    emit edit->textEdited(text);
  }
  Tfram_Details Frame;
};

TEST_F(DetailsTest, EveryFieldAndTheAccountsRoundTripThroughTheDatabase) {
  Frame.LoadPart(Ids.Father);
  EXPECT_FALSE(Frame.Modified());
  Type("txt_Identity_No", "1029384756");
  Type("txt_Phone_Cell", "+966 50 123 4567");
  Type("txt_EMail", "ahmad@example.org");
  // Arabic texts check that non-Latin fields survive the write and the read.
  Type("txt_City", "الرياض");
  // The spaces around the location are dropped when it is stored: it comes back as "24.71 ,
  // 46.67".
  Type("txt_Location", " 24.71 , 46.67 ");
  Type("txt_Work", "وزارة التعليم");
  Type("txt_City_Work", "جدة");
  EXPECT_TRUE(Frame.Modified());
  AnswerAccountDialog("Facebook", "https://www.facebook.com/ahmad");
  Frame.AddAccount();
  AnswerAccountDialog("a=b\\", "x=y");  // kinds are free text: "=" and "\" survive the memo
  Frame.AddAccount();
  ASSERT_TRUE(Frame.SavePart());
  EXPECT_FALSE(Frame.Modified());

  TPerson_Details stored;
  ReadPersonDetails(Ids.Father, stored);
  EXPECT_EQ(stored.identity_no, "1029384756");
  EXPECT_EQ(stored.address.city, "الرياض");
  EXPECT_EQ(stored.work_address.name, "وزارة التعليم");
  EXPECT_EQ(stored.work_address.city, "جدة");
  ASSERT_EQ(stored.net_accounts.size(), 2);
  // Accounts are stored in the order they were added, so the second one is at index 1.
  EXPECT_EQ(stored.net_accounts.at(1), (TItem_Value{"a=b\\", "x=y"}));

  // A fresh frame reads the stored row, so these checks do not rest on the first frame's memory.
  Tfram_Details other;
  other.LoadPart(Ids.Father);
  EXPECT_EQ(other.Details().work_address.name, "وزارة التعليم");
  EXPECT_EQ(other.HomeLocation(), "24.71 , 46.67");
  EXPECT_EQ(other.Details().net_accounts, stored.net_accounts);
}

// Child1 has no accounts, yet the grid starts with 2 rows: a header row and one empty row. The
// first account fills row 1; the second appends row 2 and becomes the current row.
TEST_F(DetailsTest, FirstAccountFillsTheEmptyRowTheSecondAppends) {
  Frame.LoadPart(Ids.Child1);
  TWubGrid* grid = Frame.AccountsGrid();
  EXPECT_EQ(grid->RowCount(), 2);
  AnswerAccountDialog("Skype", "ali.qasim");
  Frame.AddAccount();
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->Cells(1, 1), "Skype");
  AnswerAccountDialog("Viber", "0501234567");
  Frame.AddAccount();
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->Row(), 2);

  AnswerAccountDialog("Skype", "ali.q");
  // Cells are addressed as (column, row), so this selects the Skype row, and the edited address is
  // read back from column 2.
  grid->SetCurrentCell(1, 1);
  Frame.EditAccount();
  EXPECT_EQ(grid->Cells(2, 1), "ali.q");

  AnswerAccountDialog("ignored", "ignored", false);
  Frame.AddAccount();
  EXPECT_EQ(grid->RowCount(), 3);
}

TEST_F(DetailsTest, DeletingAnAccountAsksWithItsKindAndNoKeepsTheRow) {
  TPerson_Details details;
  details.net_accounts = {{"Skype", "ali"}, {"Viber", "050"}};
  ASSERT_TRUE(WritePersonDetails(Ids.Child1, details));
  Frame.LoadPart(Ids.Child1);
  TWubGrid* grid = Frame.AccountsGrid();
  // Column 1 of row 2 selects the Viber account, whose kind must appear in the question.
  grid->SetCurrentCell(1, 2);
  QStringList asked;
  int answer = IDNO;
  SetMsgBoxAnswerer([&](const TMsgBoxRequest& request) {
    asked.append(request.Text);
    return answer;
  });
  Frame.DeleteAccount();
  ASSERT_EQ(asked.size(), 1);
  // The kind follows the question text after a "|" separator.
  EXPECT_EQ(asked.at(0), "Delete this account?|Viber");
  EXPECT_EQ(grid->RowCount(), 3);
  // Answering No leaves both the row and the modified flag as they were.
  EXPECT_FALSE(Frame.Modified());
  answer = IDYES;
  Frame.DeleteAccount();
  EXPECT_EQ(grid->RowCount(), 2);
  ASSERT_TRUE(Frame.SavePart());
  ReadPersonDetails(Ids.Child1, details);
  EXPECT_EQ(details.net_accounts, (TItem_Value_List{{"Skype", "ali"}}));
}

TEST_F(DetailsTest, AFailedWriteIsReportedAndTheEditsStay) {
  Frame.LoadPart(Ids.Child2);
  Type("txt_Phone_Home", "011 456");
  // Dropping the details table makes the save fail. Exactly one message is recorded, and the typed
  // text and the modified flag remain, so the save can be retried.
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("DROP TABLE ftDetails")));
  EXPECT_FALSE(Frame.SavePart());
  EXPECT_EQ(Recorder.Texts.size(), 1);
  EXPECT_TRUE(Frame.Modified());
  EXPECT_EQ(Edit("txt_Phone_Home")->text(), "011 456");
}

TEST_F(DetailsTest, FieldsAreCappedAtTheirColumnWidths) {
  const struct {
    const char* Name;
    int Width;
  } cases[] = {{"txt_Identity_No", 30}, {"txt_EMail", 30}, {"txt_Phone_Cell", 25}, {"txt_Phone_Home", 25}};
  for (const auto& c : cases) EXPECT_EQ(WholeMaxLength(Edit(c.Name)), c.Width) << c.Name;
}

TEST(AccountDialog, PickingAKindPrefillsTheAddressUnlessAnEditedAccountHasOne) {
  Tfrm_Account_Add dialog;
  // With no account set before Run, picking Facebook prefills its base address and picking Skype
  // clears the address.
  QTimer::singleShot(0, [&] {
    dialog.PickKind("Facebook");
    EXPECT_EQ(dialog.AddressEdit()->text(), "https://www.facebook.com/");
    dialog.PickKind("Skype");
    EXPECT_TRUE(dialog.AddressEdit()->text().isEmpty());
    dialog.reject();
  });
  dialog.Run();
  // The kind box lists 9 kinds once the dialog has run.
  EXPECT_EQ(dialog.KindBox()->count(), 9);

  // Setting Account and Address before Run, as an edit does, makes a newly picked kind keep the
  // existing address.
  dialog.Account = "Twitter";
  dialog.Address = "https://twitter.com/ahmad";
  QTimer::singleShot(0, [&] {
    dialog.PickKind("LinkedIn");
    EXPECT_EQ(dialog.AddressEdit()->text(), "https://twitter.com/ahmad");
    dialog.reject();
  });
  // reject makes Run return false.
  EXPECT_FALSE(dialog.Run());
}

TEST(DetailsLinks, MapSearchEncodesTheLocationOnAFixedBase) {
  // The location is trimmed, then its spaces and comma are percent-encoded into the query value.
  EXPECT_EQ(MapSearchUrl(" 24.71 , 46.67 ").toString(QUrl::FullyEncoded),
            "https://www.google.com/maps/search/?api=1&query=24.71%20%2C%2046.67");
  // Characters with URL meaning stay inside the query value: the host is unchanged, no fragment
  // appears, and decoding gives back the input.
  const QUrl tricky = MapSearchUrl("a&b=c#d+e");
  EXPECT_EQ(tricky.host(), "www.google.com");
  EXPECT_EQ(tricky.fragment(), QString());
  EXPECT_EQ(QUrlQuery(tricky).queryItemValue("query", QUrl::FullyDecoded), "a&b=c#d+e");
  // A blank location gives an invalid URL, and ShowInMap then returns false.
  EXPECT_FALSE(MapSearchUrl("  ").isValid());
  EXPECT_FALSE(Tfram_Details::ShowInMap(" "));
}

TEST(DetailsLinks, OnlyHttpAddressesWithAHostOpen) {
  const struct {
    const char* Text;
    bool Opens;
  } cases[] = {
      {"https://www.facebook.com/ahmad", true},
      {" http://example.org ", true},
      {"ali.qasim", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"http:///path", false},
      {"ftp://example.org", false},
  };
  // Only http and https addresses with a non-empty host are valid, after trimming; other schemes
  // and bare names give an invalid URL.
  for (const auto& c : cases) EXPECT_EQ(AccountWebUrl(c.Text).isValid(), c.Opens) << c.Text;
}

}  // namespace
