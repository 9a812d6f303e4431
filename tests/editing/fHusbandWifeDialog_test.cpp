// The husband/wife dialog: the children of either spouse given to the new couple.
#include "editing/fHusbandWifeDialog.h"

#include <gtest/gtest.h>

#include "controls/WubControls.h"
#include "database/uVeroq_Db_Kinship.h"
#include "editing/fAddChildren.h"
#include "tests/database/FamilyFixture.h"

#include <QCheckBox>
#include <QListWidget>

namespace {

// Runs the dialog against the FamilyTreeTest family fixture, whose Ids, Recorder and parent
// getters the tests use. One dialog serves each test; Prepare returns false when the chosen couple
// is refused.
class HusbandWifeTest : public FamilyTreeTest {
 protected:
  // Both ids must be set before Dialog.Prepare, which builds the two child lists from them.
  bool Prepare(const QString& Husband, const QString& Wife) {
    Dialog.HusbandId = Husband;
    Dialog.WifeId = Wife;
    return Dialog.Prepare();
  }
  // Sets the check state directly, as a user's tick would, without a mouse event.
  static void Tick(QListWidget* List, int Row) { List->item(Row)->setCheckState(Qt::Checked); }
  TfrmHusbandWifeDialog Dialog;
};

}  // namespace

TEST_F(HusbandWifeTest, ListsEveryChildOfEachSpouseAndGivesTheTickedOnesToTheCouple) {
  ASSERT_TRUE(Prepare(Ids.Father, Ids.Wife2));
  // The husband's list holds his children by every wife, each with the other parent's name in
  // parentheses.
  ASSERT_EQ(Dialog.lstChildHusband->count(), 3);  // Ali and Sara of Fatima, Omar of Maryam
  EXPECT_TRUE(Dialog.lstChildHusband->item(0)->text().startsWith(QStringLiteral("Ali      (Fatima")));
  ASSERT_EQ(Dialog.lstChildWife->count(), 1);
  // Each entry carries its TsPerson under PersonItemRole. Here text1 holds the husband's id.
  EXPECT_EQ(Dialog.lstChildWife->item(0)->data(PersonItemRole).value<TsPerson>().text1, Ids.Father);

  Dialog.chk_Husband_Select_All->setChecked(true);
  EXPECT_EQ(Dialog.lstChildHusband->item(2)->checkState(), Qt::Checked);
  // Unchecking Select All must clear the ticks again; otherwise Sara would also move to Wife2 and
  // the check on Child2 below would fail.
  Dialog.chk_Husband_Select_All->setChecked(false);
  Tick(Dialog.lstChildHusband, 0);
  // Only Ali is ticked, so only his mother changes. A successful Confirm shows no message and
  // resets the dialog: the ids are cleared and the lists are emptied.
  Dialog.Confirm();
  EXPECT_EQ(GetMotherId(Ids.Child1), Ids.Wife2);
  EXPECT_EQ(GetMotherId(Ids.Child2), Ids.Wife1);
  EXPECT_TRUE(Recorder.Texts.isEmpty());
  EXPECT_TRUE(Dialog.HusbandId.isEmpty());
  EXPECT_EQ(Dialog.lstChildHusband->count(), 0);
}

TEST_F(HusbandWifeTest, RefusesSpousesThatAreNotOneManAndOneWoman) {
  // Two women are refused.
  EXPECT_FALSE(Prepare(Ids.Wife1, Ids.Wife2));
  // A gender of "?" is neither man nor woman, so this couple is refused too. Each refusal shows
  // the same message once.
  ASSERT_TRUE(SetPersonColumn(Ids.Wife2, QStringLiteral("gender"), QStringLiteral("?")));
  EXPECT_FALSE(Prepare(Ids.Father, Ids.Wife2));
  EXPECT_EQ(Recorder.Texts, QStringList(2, QStringLiteral("The husband must be a man and the wife a woman.")));
}

TEST_F(HusbandWifeTest, ARefusedChildIsNamedAndNotMoved) {
  // Omar's own son as Maryam's husband: giving him Omar as a child would make Omar his own ancestor.
  const QString grandson = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id"),
                                            QStringLiteral("gender")},
                                           {QStringLiteral("Bakr"), Ids.Child3, QStringLiteral("m")});
  // The name holds format and separator characters, so the message at the end proves the name is
  // placed into it unchanged.
  ASSERT_TRUE(SetPersonColumn(Ids.Child3, QStringLiteral("person_name"), QStringLiteral("Omar %s|")));
  ASSERT_TRUE(Prepare(grandson, Ids.Wife2));
  Tick(Dialog.lstChildWife, 0);
  // The move is refused, so Omar keeps Father as his father, and the refused child is named in a
  // single message.
  Dialog.Confirm();
  EXPECT_EQ(GetFatherId(Ids.Child3), Ids.Father);
  EXPECT_EQ(Recorder.Texts, QStringList{"These children could not be given to the couple: Omar %s|"});
}

TEST_F(HusbandWifeTest, NewChildrenOfTheCoupleFollowTheMothersOrder) {
  // Replaces the modal add-children window with a filled-in TfrmAddChildren that adds one daughter
  // and confirms. The return value tells the dialog whether anything was added.
  Dialog.AddChildren = [](const TAddChildrenRequest& Request) {
    TfrmAddChildren children;
    children.ClearFields();
    children.FatherId = Request.FatherId;
    children.MotherId = Request.MotherId;
    children.ParentGender = Request.ParentGender;
    children.Prepare();
    children.txtChildFemale->SetText(QStringLiteral("Laila"));
    children.Confirm();
    return children.Confirmed;
  };
  ASSERT_TRUE(Prepare(Ids.Father, Ids.Wife2));
  // After AddChild the wife's list is reloaded. Laila is the second entry, order_by_mother 2
  // places her after the wife's existing child, and her father is the husband.
  Dialog.AddChild();
  ASSERT_EQ(Dialog.lstChildWife->count(), 2);
  const QString laila = Dialog.lstChildWife->item(1)->data(PersonItemRole).value<TsPerson>().person_id;
  EXPECT_EQ(PersonColumn(laila, QStringLiteral("order_by_mother")).toInt(), 2);
  EXPECT_EQ(GetFatherId(laila), Ids.Father);
}

// An entry is the child's name, a fixed run of blanks and the trimmed other parent in parentheses.
// An empty or blank-only other parent gives the child's name alone; the Arabic case shows the same
// layout for right-to-left text.
TEST(CoupleChildEntryTextTest, NamesTheOtherParentTrimmedAndOnlyWhenThereIsOne) {
  const struct {
    QString Child, OtherParent, Entry;
  } cases[] = {
      {QStringLiteral("Ali"), QStringLiteral("Fatima Nasser"), QStringLiteral("Ali      (Fatima Nasser)")},
      {QStringLiteral("Ali"), QStringLiteral(" Maryam "), QStringLiteral("Ali      (Maryam)")},
      {QStringLiteral("Zaid"), QString(), QStringLiteral("Zaid")},
      {QStringLiteral("Zaid"), QStringLiteral("   "), QStringLiteral("Zaid")},
      {QString::fromUtf8("محمد"), QString::fromUtf8("فاطمة "), QString::fromUtf8("محمد      (فاطمة)")},
  };
  for (const auto& c : cases) EXPECT_EQ(CoupleChildEntryText(c.Child, c.OtherParent), c.Entry) << c.Entry.toStdString();
}

TEST_F(HusbandWifeTest, AChildWithoutTheOtherParentShowsNoEmptyParentheses) {
  // A mother_id of "0" records no mother, so Zaid has no other parent to name.
  const QString zaid = InsertRawPerson(
      {QStringLiteral("person_name"), QStringLiteral("father_id"), QStringLiteral("mother_id"), QStringLiteral("gender")},
      {QStringLiteral("Zaid"), Ids.Father, QStringLiteral("0"), QStringLiteral("m")});
  ASSERT_FALSE(zaid.isEmpty());
  ASSERT_TRUE(Prepare(Ids.Father, Ids.Wife2));
  QStringList entries;
  for (int i = 0; i < Dialog.lstChildHusband->count(); ++i) entries.append(Dialog.lstChildHusband->item(i)->text());
  // Maryam's lineage name ends with a blank: the parentheses hold the name alone.
  EXPECT_TRUE(entries.contains(QStringLiteral("Omar      (Maryam)"))) << entries.join(u'|').toStdString();
  EXPECT_TRUE(entries.contains(QStringLiteral("Zaid"))) << entries.join(u'|').toStdString();
}
