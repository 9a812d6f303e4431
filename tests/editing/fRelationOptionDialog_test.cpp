// The relationship dialog on the family fixture: the choices by gender and kind, existing
// relationships that block, and what OK writes or refuses.
#include "editing/fRelationOptionDialog.h"

#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Relations.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <tuple>

namespace {

using C = TRelationChoice;

// The cases show how the choices follow from the two persons. A section on either side leaves only
// FatherMother and SonDaughter. HusbandWife is offered when the genders differ, or when A's gender
// is empty. The feeder-mother option is shown when A is "f" or empty, even with a section on B,
// where it is shown but not enabled. For example, "f"/"m" enables all five choices, while "m"/"m"
// drops HusbandWife and FeederMother.
TEST(RelationChoices, GendersAndSectionsDecideTheChoices) {
  // Each row gives gender and section flag of A, then of B, the enabled choices in the order they
  // are expected, and whether the feeder-mother option is shown.
  const struct {
    const char* GenderA;
    bool SectionA;
    const char* GenderB;
    bool SectionB;
    QList<C> Enabled;
    bool FeederShown;
  } cases[] = {
      {"m", false, "m", false, {C::FatherMother, C::SonDaughter, C::MilkSibling}, false},
      {"m", false, "f", false, {C::FatherMother, C::SonDaughter, C::HusbandWife, C::MilkSibling}, false},
      {"f", false, "m", false, {C::FatherMother, C::SonDaughter, C::HusbandWife, C::FeederMother, C::MilkSibling}, true},
      {"f", false, "f", false, {C::FatherMother, C::SonDaughter, C::FeederMother, C::MilkSibling}, true},
      {"m", true, "f", false, {C::FatherMother, C::SonDaughter}, false},
      {"f", false, "m", true, {C::FatherMother, C::SonDaughter}, true},
      {"", false, "m", false, {C::FatherMother, C::SonDaughter, C::HusbandWife, C::FeederMother, C::MilkSibling}, true},
  };
  for (const auto& c : cases) {
    // Enabled is compared as a list, so the order of the choices counts as well as their set.
    const TRelationChoices choices = AllowedChoices(c.GenderA, c.SectionA, c.GenderB, c.SectionB);
    EXPECT_EQ(choices.Enabled, c.Enabled) << c.GenderA << c.SectionA << " / " << c.GenderB << c.SectionB;
    EXPECT_EQ(choices.FeederMotherShown, c.FeederShown) << c.GenderA;
  }
}

// One dialog serves a whole test, so each Prepare must fully reset it for the new pair; Choose
// follows the user's path of tick then OK.
class RelationDialogTest : public FamilyTreeTest {
 protected:
  // Prepares the dialog for A and B, ticks the choice and presses OK.
  void Choose(const QString& A, const QString& B, C Choice) {
    Prepare(A, B);
    // The click comes after Prepare, since Prepare sets which buttons are enabled for the pair.
    Dialog.ChoiceButton(Choice)->click();
    Dialog.Confirm();
  }
  void Prepare(const QString& A, const QString& B) {
    // The ids are set before Prepare, which builds the lists and enabled states for this pair.
    Dialog.SourceId = A;
    Dialog.TargetId = B;
    Dialog.Prepare();
  }
  TfrmRelationOptionDialog Dialog;
};

// Each pair already shares exactly one relationship: the dialog lists it by both names, disables
// OK and every choice. The format-like name of Ali checks that names are inserted verbatim.
TEST_F(RelationDialogTest, ExistingRelationshipsBlockEveryChoice) {
  // A name that looks like a format is inserted as it is.
  SetPersonColumn(Ids.Child1, "person_name", "A%s|");
  // Khalid, a son of Salim, is Ahmad's brother and so Sara's uncle; Bakr, a son of Omar, is a
  // descendant of Salim. Mother "0" leaves each without a mother.
  const QString uncle = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"},
                                        {"Khalid", Ids.Grandfather, "0", "m"});
  const QString grandson = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"},
                                           {"Bakr", Ids.Child3, "0", "m"});
  ASSERT_FALSE(uncle.isEmpty() || grandson.isEmpty());
  ASSERT_TRUE(AddMilkMother(Ids.MilkMother, Ids.Child3));  // Huda nursed Omar: her daughter is his milk sister
  const struct {
    QString A, B, Line;
  } cases[] = {
      {Ids.Child1, Ids.MilkDaughter, "A%s| and Nadia are breastfeeding siblings"},
      {Ids.Child3, Ids.MilkDaughter, "Omar and Nadia are breastfeeding siblings"},
      {Ids.Child2, Ids.Child3, "Sara and Omar are siblings"},
      {Ids.MilkMother, Ids.Child1, "Huda and A%s| have a breastfeeding relationship"},
      {Ids.Child3, Ids.Father, "Omar and Ahmad have a parent/child relationship"},
      {Ids.Grandfather, Ids.Child2, "Salim and Sara have an ancestor/descendant relationship"},
      {grandson, Ids.Grandfather, "Bakr and Salim have an ancestor/descendant relationship"},
      {uncle, Ids.Child2, "Khalid and Sara have an uncle or aunt relationship"},
      {Ids.Child2, uncle, "Sara and Khalid have an uncle or aunt relationship"},
      {Ids.Wife1, Ids.Child1, "Fatima and A%s| have a mother/child relationship"},
      {Ids.Wife1, Ids.Father, "Fatima and Ahmad are married"},
  };
  for (const auto& c : cases) {
    Prepare(c.A, c.B);
    // ASSERT stops here, because the next line reads item 0, which would not exist on an empty
    // list.
    ASSERT_EQ(Dialog.lstRelations->count(), 1) << c.Line.toStdString();
    EXPECT_EQ(Dialog.lstRelations->item(0)->text(), c.Line);
    EXPECT_FALSE(Dialog.btOk->isEnabled());
    for (C choice : {C::FatherMother, C::SonDaughter, C::HusbandWife, C::FeederMother, C::MilkSibling})
      EXPECT_FALSE(Dialog.ChoiceButton(choice)->isEnabled());
  }
}

// Two founders under one section, and two persons at the top of the tree, are not related: they may
// marry.
TEST_F(RelationDialogTest, FoundersUnderOneSectionMayMarry) {
  // Salma has the section as father, like Salim; Hind and Fahd have "-1" as father, standing at
  // the top of the tree.
  const QString founder = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"},
                                          {"Salma", Ids.Section, "0", "f"});
  const QString top = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"}, {"Hind", "-1", "0", "f"});
  const QString topMan = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"}, {"Fahd", "-1", "0", "m"});
  ASSERT_FALSE(founder.isEmpty() || top.isEmpty() || topMan.isEmpty());
  for (const QString& woman : {founder, top}) {
    // Salma is paired with Salim, both directly under the section; Hind is paired with Fahd, both
    // at the top.
    const QString man = woman == founder ? Ids.Grandfather : topMan;
    Prepare(man, woman);
    // No listed relation means OK and HusbandWife are enabled, and OK does write the marriage.
    EXPECT_EQ(Dialog.lstRelations->count(), 0);
    EXPECT_TRUE(Dialog.btOk->isEnabled());
    EXPECT_TRUE(Dialog.ChoiceButton(C::HusbandWife)->isEnabled());
    Dialog.ChoiceButton(C::HusbandWife)->click();
    Dialog.Confirm();
    EXPECT_TRUE(Dialog.Confirmed);
    EXPECT_TRUE(AreMarried(man, woman));
  }
}

// With a man as A, the feeder-mother option is hidden and the captions take their male forms.
TEST_F(RelationDialogTest, AManOffersNoBreastfeedingMotherAndCaptionsFollowHisGender) {
  Prepare(Ids.Grandfather, Ids.MilkDaughter);
  EXPECT_TRUE(Dialog.rbFeederMother->isHidden());
  EXPECT_EQ(Dialog.rbFatherMother->text(), "Father");
  EXPECT_EQ(Dialog.rbBrotherSisterX->text(), "Breastfeeding Brother");
  Dialog.rbFatherMother->click();
  EXPECT_EQ(Dialog.lblRelation->text(), "is a father of");
}

// OK with nothing ticked shows the one prompt and leaves Confirmed false, so nothing can have been
// written.
TEST_F(RelationDialogTest, OkWithoutAChoiceAsksForOne) {
  Prepare(Ids.Grandfather, Ids.MilkDaughter);
  Dialog.Confirm();
  EXPECT_EQ(Recorder.Texts, QStringList({"One of relationship type must be chosen."}));
  EXPECT_FALSE(Dialog.Confirmed);
}

// Fatima is the mother of Ali and Sara but not of Omar, whose mother is Wife2; nursing him makes
// him their milk sibling as well.
TEST_F(RelationDialogTest, BreastfeedingMotherMakesTheChildAMilkSiblingOfHerChildren) {
  Prepare(Ids.Wife1, Ids.Child3);
  Dialog.rbFeederMother->click();
  EXPECT_EQ(Dialog.lblRelation->text(), "is a breastfeeding mother of");
  Dialog.Confirm();
  EXPECT_TRUE(Dialog.Confirmed);
  EXPECT_TRUE(HasMilkMotherRelation(Ids.Wife1, Ids.Child3));
  EXPECT_TRUE(AreMilkSiblings(Ids.Child3, Ids.Child1));
  EXPECT_TRUE(AreMilkSiblings(Ids.Child3, Ids.Child2));
}

TEST_F(RelationDialogTest, ANewParentIsMarriedToTheChildsOtherParent) {
  // Nadia has a mother (Huda) and no father; Salim becomes her father either way round.
  for (bool fromParent : {true, false}) {
    // Each round first removes Nadia's father and the Salim–Huda marriage, so both directions
    // start from the same state.
    SetPersonColumn(Ids.MilkDaughter, "father_id", "0");
    DeleteMarriage(Ids.Grandfather, Ids.MilkMother);
    // FatherMother from the parent's side and SonDaughter from the child's side must give the same
    // father and the same marriage.
    if (fromParent) Choose(Ids.Grandfather, Ids.MilkDaughter, C::FatherMother);
    else Choose(Ids.MilkDaughter, Ids.Grandfather, C::SonDaughter);
    EXPECT_TRUE(Dialog.Confirmed) << fromParent;
    EXPECT_EQ(GetFatherId(Ids.MilkDaughter), Ids.Grandfather) << fromParent;
    EXPECT_TRUE(AreMarried(Ids.Grandfather, Ids.MilkMother)) << fromParent;
  }
}

// A new father is married to the child's mother only where the close-kin rule allows it: Tariq,
// the son of Sara's brother, is no kin of her son Kareem, but he is her nephew. Nothing is written.
TEST_F(RelationDialogTest, ANewParentWhoMayNotMarryTheOtherParentIsRefusedWithTheReason) {
  // Tariq is Ali's son and Kareem is Sara's son, so Tariq is Sara's nephew; the dialog lists
  // nothing between the two cousins themselves.
  const QString tariq = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"}, {"Tariq", Ids.Child1, "0", "m"});
  const QString kareem = InsertRawPerson({"person_name", "father_id", "mother_id", "gender"},
                                         {"Kareem", Ids.GlobalParent, Ids.Child2, "m"});
  ASSERT_FALSE(tariq.isEmpty() || kareem.isEmpty());
  Prepare(tariq, kareem);
  EXPECT_EQ(Dialog.lstRelations->count(), 0);
  // Both directions must be refused with the same reason.
  for (const auto& [a, b, choice] : {std::tuple{tariq, kareem, C::FatherMother}, std::tuple{kareem, tariq, C::SonDaughter}}) {
    Recorder.Texts.clear();
    Choose(a, b, choice);
    EXPECT_FALSE(Dialog.Confirmed);
    ASSERT_EQ(Recorder.Texts.size(), 1);
    // The message joins a headline and its detail with '|', and the detail's lines with '\r'.
    EXPECT_EQ(Recorder.Texts[0], "The relationship could not be saved.|No marriage can be recorded between the two "
                                 "parents:\rTariq and Sara have an uncle or aunt relationship");
    // Nothing is written: Kareem keeps his father and no marriage to Sara is added.
    EXPECT_EQ(GetFatherId(kareem), Ids.GlobalParent);
    EXPECT_FALSE(AreMarried(tariq, Ids.Child2));
  }
  // The marriage itself, written without the dialog's list, is refused with the reason too.
  const TRelationWrite write =
      WriteRelation(C::HusbandWife, ReadRelationParty(Ids.Father), ReadRelationParty(Ids.Child2), {});
  EXPECT_FALSE(write.Written);
  EXPECT_EQ(write.Error, "Can't set the maariage relationship.|Ahmad and Sara have a parent/child relationship");
}

TEST_F(RelationDialogTest, AMarriageIsRecordedWithTheManAsHusband) {
  // Huda is picked first, yet the stored row puts Salim in column 0 and Huda in column 1.
  Choose(Ids.MilkMother, Ids.Grandfather, C::HusbandWife);
  EXPECT_TRUE(Dialog.Confirmed);
  // The new marriage is expected at index 1 of Salim's marriage rows.
  TSet rows;
  GetMarriageRows(Ids.Grandfather, rows);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows.at(1).value(0), Ids.Grandfather);
  EXPECT_EQ(rows.at(1).value(1), Ids.MilkMother);
}

TEST_F(RelationDialogTest, MakingAPersonHisOwnAncestorIsRefused) {
  // Ali, the grandson of Salim, as Salim's father: the dialog names their relation and offers
  // nothing, and the write itself refuses too.
  Prepare(Ids.Child1, Ids.Grandfather);
  // Only FatherMother is checked here, since the refusal that matters is the ancestor loop.
  EXPECT_FALSE(Dialog.ChoiceButton(C::FatherMother)->isEnabled());
  const TRelationWrite write =
      WriteRelation(C::FatherMother, ReadRelationParty(Ids.Child1), ReadRelationParty(Ids.Grandfather), {});
  EXPECT_FALSE(write.Written);
  EXPECT_EQ(write.Error, "This relationship would make a person his own ancestor.");
  // Salim's father is still the section, so the refused write changed nothing.
  EXPECT_EQ(GetFatherId(Ids.Grandfather), Ids.Section);
}

TEST_F(RelationDialogTest, AnUnknownGenderIsRefusedWithNothingWritten) {
  // Blanking Huda's gender must stop all three choices that depend on it, each with the same
  // message naming her.
  SetPersonColumn(Ids.MilkMother, "gender", "");
  const struct {
    QString A, B;
    C Choice;
  } cases[] = {
      {Ids.MilkMother, Ids.Grandfather, C::HusbandWife},
      {Ids.MilkMother, Ids.Child3, C::FatherMother},
      {Ids.MilkMother, Ids.Child3, C::FeederMother},
  };
  for (const auto& c : cases) {
    Recorder.Texts.clear();
    Choose(c.A, c.B, c.Choice);
    EXPECT_FALSE(Dialog.Confirmed);
    EXPECT_EQ(Recorder.Texts, QStringList({"The gender of Huda is not known. Please set it first."}));
  }
  // After all three refusals: no marriage, Omar's mother unchanged and no milk-mother row.
  EXPECT_FALSE(AreMarried(Ids.Grandfather, Ids.MilkMother));
  EXPECT_EQ(GetMotherId(Ids.Child3), Ids.Wife2);
  EXPECT_FALSE(HasMilkMotherRelation(Ids.MilkMother, Ids.Child3));
}

TEST_F(RelationDialogTest, AWriteThatStoresNothingIsNotReportedAsDone) {
  // The person dropped on has no row (deleted meanwhile): nothing is written, and OK says so.
  Choose(Ids.MilkMother, QStringLiteral("{GONE}"), C::MilkSibling);
  EXPECT_FALSE(Dialog.Confirmed);
  EXPECT_EQ(Recorder.Texts, QStringList({"The relationship could not be saved."}));
}

}  // namespace
