// The tree frame's keys, editing commands, attach commands and popup on the family fixture.
#include "mainwindow/fmTree.h"

#include "database/dmADO.h"
#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Relations.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/f_ConfirmSecondParent.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <functional>

namespace {

// Answers Yes (or OK) to every box, or No with Yes false, and keeps the texts.
class TAnswerer {
 public:
  // Installs a process-wide answerer for as long as this object lives, so no box opens and each
  // box's text is appended to Texts in the order the boxes come.
  explicit TAnswerer(bool Yes = true) {
    SetMsgBoxAnswerer([this, Yes](const TMsgBoxRequest& request) {
      Texts << request.Text;
      // The low four bits of the flags pick the button set, as with the MB_ constants. Yes/No
      // boxes get IDYES or IDNO; any other box gets IDOK or IDCANCEL. So an answerer made with
      // false also cancels an OK/Cancel box.
      const int buttons = request.Flags & 0xF;
      if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) return Yes ? IDYES : IDNO;
      return Yes ? IDOK : IDCANCEL;
    });
  }
  // Removing the answerer on destruction stops later boxes from reaching a dead object. Tests that
  // need fresh texts per pass therefore declare the answerer inside the loop or block.
  ~TAnswerer() { SetMsgBoxAnswerer({}); }
  QStringList Texts;
};

// Replaces the person picker without any window. Each request is kept, so tests can check what was
// asked for (WantedGender, ExcludedIds). Every call returns the preset Result, which the test
// fills with Confirmed and ResultId.
class TFakePicker : public IPersonPicker {
 public:
  TPickResult Pick(const TPickRequest& Request) override {
    Requests << Request;
    return Result;
  }
  TPickResult Result;
  QList<TPickRequest> Requests;
};

class TreeEditTest : public FamilyTreeTest {
 protected:
  // The frame is configured only after the family fixture's SetUp, so it loads the fixture's
  // persons.
  void SetUp() override {
    FamilyTreeTest::SetUp();
    Frame.ConfigureTreeFrame(false);
  }
  void TearDown() override {
    // Tests point the coordinator at a TFakePicker on their own stack. Clearing it here leaves no
    // pointer to that picker after the test.
    Coordinator().Picker = nullptr;
    FamilyTreeTest::TearDown();
  }
  // As a click on the person: he alone is selected and current.
  TPersonTreeItem* Select(const QString& Id) {
    // Clearing first makes this person the only selected node, so selection-based commands touch
    // only him. If LocatePerson finds no node, nothing is selected and the current node becomes
    // null.
    Frame.trv->clearSelection();
    TPersonTreeItem* node = Frame.LocatePerson(Id);
    if (node) node->setSelected(true);
    Frame.SetCurrentNode(node);
    return node;
  }
  void Key(int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    // Sending the key to the tree view itself makes it take the same key handling as a real key
    // press.
    QTest::keyClick(Frame.trv, Qt::Key(KeyCode), Modifiers);
  }
  QString NewMan(const QString& Name) {
    // father_id "-1" puts the man on the first level. LoadTree(true) reloads the tree so he has a
    // node before Select looks for him.
    const QString id = InsertRawPerson({"father_id", "person_name", "gender"}, {"-1", Name, "m"});
    Frame.LoadTree(true);
    return id;
  }
  int ChildCount(const QString& Id) {
    TQuery q;
    // Counts rows naming Id as either parent, so children attached only by mother_id are counted
    // too.
    dm.OpenQuery(q, QStringLiteral("SELECT COUNT(*) FROM ftPerson WHERE father_id = ? OR mother_id = ?"), {Id, Id});
    return q.AsInteger(0);
  }
  QStringList ChildIdsByOrder(const QString& Id) {
    QStringList ids;
    // GetChildIdArray fills ids in the stored child order, which is what sons[0] and sons[1] rely
    // on below.
    GetChildIdArray(Id, ids);
    return ids;
  }
  TframTree Frame;
};

// Checks the key decoder alone, without a frame: key code, modifiers, text and native scan code go
// in; a command comes out, plus the digit for Order.
TEST(TreeKeyCommand, DecodesTheKeyTableAlsoUnderAnArabicLayout) {
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    quint32 scan;
    TTreeKey command;
    int digit;
  } cases[] = {
      {Qt::Key_Insert, Qt::NoModifier, "", 118, TTreeKey::AddSon, 0},
      {Qt::Key_Insert, Qt::ControlModifier, "", 118, TTreeKey::None, 0},
      {Qt::Key_F4, Qt::ShiftModifier, "", 70, TTreeKey::AddDaughter, 0},
      {Qt::Key_Delete, Qt::ShiftModifier, "", 119, TTreeKey::DeleteNoConfirm, 0},
      {Qt::Key_5, Qt::ControlModifier, "5", 14, TTreeKey::Order, 5},
      {Qt::Key_0, Qt::ControlModifier, "0", 19, TTreeKey::None, 0},
      {0x0665, Qt::ControlModifier, QString(QChar(0x0665)), 14, TTreeKey::Order, 5},  // Arabic-Indic five
      {0x064A, Qt::ControlModifier, QString(QChar(0x064A)), 40, TTreeKey::DateCalculator, 0},  // the D key
      {0x0637, Qt::ControlModifier, QString(QChar(0x0637)), 48, TTreeKey::ToggleDead, 0},     // the ' key
      {0x064A, Qt::NoModifier, QString(QChar(0x064A)), 40, TTreeKey::None, 0},
  };
  // The Arabic rows carry non-Latin keys and texts but reuse the scan codes of Latin rows. For
  // example 0x0665 with scan 14 is expected to give Order with digit 5, exactly like Ctrl+5.
  // Ctrl+0, Ctrl+Insert and an unmodified 0x064A are expected to give None.
  for (const auto& c : cases) {
    const TTreeKeyCommand got = TreeKeyCommand(c.key, c.mods, c.text, c.scan);
    // std::hex makes a failure name the key in hex, e.g. 665 for the Arabic-Indic five.
    EXPECT_EQ(got.Command, c.command) << std::hex << c.key;
    // Digit is only compared for Order rows; for the other commands it is not checked.
    if (c.command == TTreeKey::Order) {
      EXPECT_EQ(got.Digit, c.digit);
    }
  }
}

// Three presses but only two sons: the Ctrl+Insert press in between is expected to add nobody,
// matching None in the key table.
TEST_F(TreeEditTest, InsertTwiceAddsSonsOneAndTwoWithTheirOrders) {
  const QString man = NewMan("Zaid");
  // Re-selecting before each press keeps the father current, whatever node the previous add left
  // current.
  Select(man);
  Key(Qt::Key_Insert);
  Select(man);
  Key(Qt::Key_Insert);
  Select(man);
  Key(Qt::Key_Insert, Qt::ControlModifier);
  const QStringList sons = ChildIdsByOrder(man);
  ASSERT_EQ(sons.size(), 2);
  // The default names carry a running number, 1 and 2, matching order_by_father.
  EXPECT_EQ(PersonColumn(sons[0], "person_name").toString(), QStringLiteral("ابن 1"));
  EXPECT_EQ(PersonColumn(sons[1], "person_name").toString(), QStringLiteral("ابن 2"));
  EXPECT_EQ(PersonColumn(sons[0], "order_by_father").toInt(), 1);
  EXPECT_EQ(PersonColumn(sons[1], "order_by_father").toInt(), 2);
  EXPECT_EQ(Frame.LastAddedId, sons[1]);
  Select(man);
  Key(Qt::Key_F4, Qt::ShiftModifier);
  // Shift+F4 adds a daughter under the same man, which makes three children in all.
  EXPECT_EQ(GetGender(Frame.LastAddedId), QStringLiteral("f"));
  EXPECT_EQ(ChildCount(man), 3);
}

TEST_F(TreeEditTest, F6TurnsAManIntoAWomanAndBackAskingWhenThereAreChildren) {
  const QString man = NewMan("Zaid");
  Select(man);
  // No answerer is installed yet: with no children the switch is expected to happen without any
  // box.
  Key(Qt::Key_F6);
  EXPECT_EQ(GetGender(man), QStringLiteral("f"));
  // father_id "0" means no father. The child hangs by mother_id on the person who is now a woman,
  // so the next F6 must ask and then move the child to father_id.
  InsertRawPerson({"father_id", "mother_id", "person_name", "gender"}, {"0", man, "K", "m"});
  TAnswerer yes;
  Select(man);
  Key(Qt::Key_F6);
  EXPECT_EQ(GetGender(man), QStringLiteral("m"));
  EXPECT_EQ(yes.Texts, QStringList({"This will change children attachment to a father..|Continue?"}));
  EXPECT_EQ(CountChildrenOfFather(man), 1);
}

TEST_F(TreeEditTest, CtrlDigitWritesTheOrderOnTheParentNodesSide) {
  // LocatePerson builds the path to her. The node under her mother is then fetched, because the
  // order is written on the side of the parent node, here order_by_mother.
  Frame.LocatePerson(Ids.MilkDaughter);  // listed under her mother
  TPersonTreeItem* node = Frame.trv->FindNodeById(Ids.MilkDaughter, Frame.FindNodeById(Ids.MilkMother));
  ASSERT_TRUE(node);
  Frame.trv->setCurrentItem(node);
  Key(Qt::Key_5, Qt::ControlModifier);
  EXPECT_EQ(PersonColumn(Ids.MilkDaughter, "order_by_mother").toInt(), 5);
  // Ctrl+0 is not an order command, so the stored 5 stays.
  Key(Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(PersonColumn(Ids.MilkDaughter, "order_by_mother").toInt(), 5);
}

TEST_F(TreeEditTest, DeletingAPersonWithChildrenOnlyHisIsRefusedWithAndWithoutShift) {
  const QString man = NewMan("Zaid");
  // The son's mother is "0", so the man is his only parent.
  InsertRawPerson({"father_id", "mother_id", "person_name", "gender"}, {man, "0", "K", "m"});
  // Both plain Delete and Shift+Delete (DeleteNoConfirm) are expected to show the same single
  // refusal and keep the man.
  for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    TAnswerer yes;
    Select(man);
    Key(Qt::Key_Delete, mods);
    EXPECT_TRUE(PersonExists(man));
    ASSERT_EQ(yes.Texts.size(), 1) << yes.Texts.join("/").toStdString();
    EXPECT_TRUE(yes.Texts[0].startsWith("There are children attached exclusively to the current person."));
  }
}

TEST_F(TreeEditTest, DeletingAParentAndHisChildWorksInBothSelectionOrders) {
  for (bool parentFirst : {true, false}) {
    // Each pass makes new persons, because the previous pass deleted its own.
    const QString man = NewMan("Zaid");
    const QString wife = InsertRawPerson({"father_id", "person_name", "gender"}, {"-1", "W", "f"});
    const QString son = InsertRawPerson({"father_id", "mother_id", "person_name", "gender"}, {man, wife, "K", "m"});
    Frame.LoadTree(true);
    Frame.LocatePerson(son);
    TPersonTreeItem* manNode = Frame.FindNodeById(man);
    // The son is fetched under the man's node, since he is also listed under his mother W.
    TPersonTreeItem* sonNode = Frame.trv->FindNodeById(son, manNode);
    ASSERT_TRUE(manNode && sonNode);
    Frame.trv->clearSelection();
    // ExtendedSelection lets both nodes stay selected. OrderedSelection keeps the order they were
    // selected in, so the two passes cover the child being selected first and last.
    Frame.trv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (TPersonTreeItem* node : parentFirst ? QList{manNode, sonNode} : QList{sonNode, manNode}) node->setSelected(true);
    ASSERT_EQ(Frame.trv->OrderedSelection().size(), 2);
    TAnswerer yes;
    Key(Qt::Key_Delete);
    // A single confirmation covers the whole selection. Both rows and the son's node are gone
    // afterwards.
    EXPECT_EQ(yes.Texts, QStringList({"Remove selected persons?"})) << parentFirst;
    EXPECT_FALSE(PersonExists(man)) << parentFirst;
    EXPECT_FALSE(PersonExists(son)) << parentFirst;
    EXPECT_FALSE(Frame.FindNodeById(son)) << parentFirst;
  }
}

TEST_F(TreeEditTest, PopupEnablesOnlyWhatTheRootAndTheGlobalParentAllow) {
  // The root may take an added person but not a father, and cannot be deleted.
  Frame.trv->setCurrentItem(Frame.trv->RootItem());
  Frame.UpdatePopup();
  EXPECT_TRUE(Frame.mnuAdd->menuAction()->isEnabled());
  EXPECT_FALSE(Frame.mnuAddFather->isEnabled());
  EXPECT_FALSE(Frame.actDelete->isEnabled());
  EXPECT_TRUE(Frame.mnuPersonInfo->isEnabled());
  EXPECT_TRUE(Frame.mnu_Expand->isEnabled());
  EXPECT_FALSE(Frame.mnuSwitchParent->isVisible());

  // The global parent allows neither adding nor editing, but can still be refreshed and shown.
  Frame.trv->setCurrentItem(Frame.FindNodeById(Ids.GlobalParent));
  Frame.UpdatePopup();
  EXPECT_FALSE(Frame.mnuAdd->menuAction()->isEnabled());
  EXPECT_FALSE(Frame.mnuAddFather->isEnabled());
  EXPECT_TRUE(Frame.mnuRefresh->isEnabled());
  EXPECT_TRUE(Frame.mnuPersonInfo->isEnabled());
  EXPECT_FALSE(Frame.actEdit->isEnabled());

  TPersonTreeItem* error = Frame.trv->FindNodeById(Ids.MilkDaughter, Frame.LocatePerson(Ids.MilkMother));
  Frame.trv->ExpandPersonNode(Frame.FindNodeById(Ids.MilkMother));
  error = Frame.trv->FindNodeById(Ids.MilkDaughter, Frame.FindNodeById(Ids.MilkMother));
  ASSERT_TRUE(error);
  // The mark is set by hand; UpdatePopup reads it to show the switch-parent entry.
  error->Node().mark = QStringLiteral("Error");
  Frame.trv->setCurrentItem(error);
  Frame.UpdatePopup();
  EXPECT_TRUE(Frame.mnuSwitchParent->isVisible());
  EXPECT_TRUE(Frame.mnuSwitchParent->isEnabled());
  EXPECT_TRUE(Frame.actDelete->isEnabled());
  // The current person is a woman, so the mate entry is titled for a husband.
  EXPECT_EQ(Frame.mnuSetMate->title(), QStringLiteral("Attach Husband"));
  EXPECT_FALSE(Frame.mnuSetFather->isEnabled());  // no picker in this program
}

TEST_F(TreeEditTest, ReadOnlyHidesAndRefusesTheEditingCommands) {
  // Read-only mode hides Delete. Shift+Delete and Insert below must then neither remove Child1 nor
  // give him a child.
  Frame.SetReadOnly(true);
  EXPECT_FALSE(Frame.actDelete->isVisible());
  Select(Ids.Child1);
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  Key(Qt::Key_Insert);
  EXPECT_TRUE(PersonExists(Ids.Child1));
  EXPECT_EQ(ChildCount(Ids.Child1), 0);
}

TEST_F(TreeEditTest, AddingUnderTheRootLeavesThePreviousPersonAlone) {
  Select(Ids.Father);
  Frame.AddChildWithParents(Ids.Father, Ids.Wife1, QStringLiteral("m"));
  const QString son = Frame.LastAddedId;
  EXPECT_EQ(GetMotherId(son), Ids.Wife1);
  // The new son's orders follow the children Father and Wife1 already have in the fixture.
  EXPECT_EQ(PersonColumn(son, "order_by_father").toInt(), 4);
  EXPECT_EQ(PersonColumn(son, "order_by_mother").toInt(), 3);
  Frame.SetCurrentNode(Frame.trv->RootItem());
  // With the root current, "-1" and "0" make a first-level person. The previous son's parents must
  // be untouched.
  Frame.AddChildWithParents(QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("m"));
  EXPECT_NE(Frame.LastAddedId, son);
  EXPECT_EQ(GetFatherId(son), Ids.Father);
  EXPECT_EQ(GetMotherId(son), Ids.Wife1);
  EXPECT_EQ(GetFatherId(Frame.LastAddedId), QStringLiteral("-1"));
}

TEST_F(TreeEditTest, ANewFatherOfAPersonWithoutFatherHangsUnderTheGlobalParent) {
  Select(Ids.MilkDaughter);  // father "0", listed under her mother
  // MilkDaughter has no father. The new male father is expected to hang under the global parent
  // and get his own node.
  Frame.AddFatherPerson();
  const QString father = GetFatherId(Ids.MilkDaughter);
  ASSERT_NE(father, QStringLiteral("0"));
  EXPECT_EQ(GetFatherId(father), Ids.GlobalParent);
  EXPECT_EQ(GetGender(father), QStringLiteral("m"));
  EXPECT_TRUE(Frame.FindNodeById(father));
  const int persons = ChildCount(QStringLiteral("-1"));
  Frame.trv->setCurrentItem(Frame.trv->RootItem());
  // Both the view's current item and the frame's current node are set to the root. With the root
  // current, AddFatherPerson adds nobody, so the first-level count stays the same.
  Frame.SetCurrentNode(Frame.trv->RootItem());
  Frame.AddFatherPerson();
  EXPECT_EQ(ChildCount(QStringLiteral("-1")), persons);
}

TEST_F(TreeEditTest, TheSecondParentDialogOffersTheSpousesOfNowAndSetsTheChosenOne) {
  Select(Ids.Father);
  Frame.AddChildPerson(QStringLiteral("m"));
  // The same dialog object serves each add. That is why ChildId is checked against the second add.
  Tfrm_ConfirmSecondParent& dialog = Frame.SecondParentDialog();
  EXPECT_EQ(dialog.Status.mate_count, 2);
  dialog.hide();
  // After this, Father's spouses are Wife1 and the two new women.
  DeleteMarriage(Ids.Father, Ids.Wife2);
  const QString third = InsertRawPerson({"father_id", "person_name", "gender"}, {Ids.GlobalParent, "Layla", "f"});
  const QString fourth = InsertRawPerson({"father_id", "person_name", "gender"}, {Ids.GlobalParent, "Zainab", "f"});
  AddMarriage(Ids.Father, third);
  AddMarriage(Ids.Father, fourth);
  Select(Ids.Father);
  Frame.AddChildPerson(QStringLiteral("m"));
  const QString child = Frame.LastAddedId;
  ASSERT_EQ(dialog.ChildId, child);
  dialog.FillMates();
  // Rows 1 to 3 hold the current wives in order: Wife1, then the two added ones.
  ASSERT_EQ(dialog.gMates->RowCount(), 4);
  EXPECT_EQ(dialog.gMates->Cells(1, 1), Ids.Wife1);
  EXPECT_EQ(dialog.gMates->Cells(1, 2), third);
  EXPECT_EQ(dialog.gMates->Cells(1, 3), fourth);
  // Row 2 is the first added wife. OK writes her as the child's mother and closes the dialog.
  dialog.gMates->SetCurrentCell(2, 2);
  dialog.btOkClick();
  EXPECT_EQ(GetMotherId(child), third);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TreeEditTest, AttachingAFatherWhoDescendsFromThePersonIsRefused) {
  TFakePicker picker;
  Coordinator().Picker = &picker;
  picker.Result.Confirmed = true;
  // Child1 descends from Grandfather, so choosing him as father must be refused, leaving Section
  // as father.
  picker.Result.ResultId = Ids.Child1;
  TAnswerer yes;
  Select(Ids.Grandfather);
  // Only the grandfather's node stays selected, so AttachFather targets him alone.
  Frame.trv->clearSelection();
  Frame.FindNodeById(Ids.Grandfather)->setSelected(true);
  Frame.AttachFather();
  EXPECT_EQ(GetFatherId(Ids.Grandfather), Ids.Section);
  EXPECT_TRUE(yes.Texts.contains("A person cannot be attached under himself or one of his descendants."));
  ASSERT_EQ(picker.Requests.size(), 1);
  EXPECT_EQ(picker.Requests[0].WantedGender, QStringLiteral("m"));
}

// Another founder under the same section is no brother of Salim: he can be attached as his father.
TEST_F(TreeEditTest, AFounderUnderTheSameSectionCanBeAttachedAsFather) {
  const QString founder = InsertRawPerson({"father_id", "mother_id", "person_name", "gender"}, {Ids.Section, "0", "Hamad", "m"});
  ASSERT_FALSE(founder.isEmpty());
  // Reloading gives the new founder a node before the attach.
  Frame.LoadTree(true);
  TFakePicker picker;
  Coordinator().Picker = &picker;
  picker.Result.Confirmed = true;
  picker.Result.ResultId = founder;
  TAnswerer yes;
  Select(Ids.Grandfather);
  Frame.AttachFather();
  EXPECT_EQ(GetFatherId(Ids.Grandfather), founder);
  // Sharing Section as parent must not count as being Salim's brother.
  EXPECT_FALSE(yes.Texts.contains("The selected father is a brother of at least one of targeted individuals."));
}

// The woman is not offered as her own mother; chosen in the picker's tree all the same, she is
// refused as her own parent, not taken for her own sister.
TEST_F(TreeEditTest, APersonIsNeverOfferedOrTakenAsHerOwnMother) {
  TFakePicker picker;
  Coordinator().Picker = &picker;
  picker.Result.Confirmed = true;
  // Child2 is excluded from the request, yet the picker returns her anyway. The attach must refuse
  // her with the descendant message and keep her mother.
  picker.Result.ResultId = Ids.Child2;
  TAnswerer yes;
  const QString mother = GetMotherId(Ids.Child2);
  Select(Ids.Child2);
  Frame.AttachMother();
  ASSERT_EQ(picker.Requests.size(), 1);
  EXPECT_EQ(picker.Requests[0].ExcludedIds, QStringList{Ids.Child2});
  EXPECT_EQ(GetMotherId(Ids.Child2), mother);
  EXPECT_EQ(yes.Texts, QStringList{"A person cannot be attached under himself or one of his descendants."});
}

// Each add is one transaction: when a write after the new person's insert fails (his order, his
// parents, his child's link to him, his notes), nothing of him stays and the failure is shown.
TEST_F(TreeEditTest, AnAddWhoseLaterWriteFailsLeavesNoHalfPerson) {
  class TNewSpouseAnswer : public IFamilyDialogs {
   public:
    // Confirms a new spouse with a name and notes, so the spouse add goes on to its later writes.
    // The other dialog calls decline or do nothing.
    bool AskNewSpouse(const QString&, TNewSpouse& Spouse) override {
      Spouse.Name = QStringLiteral("Rana");
      Spouse.Notes = QStringLiteral("met in Aleppo");
      return true;
    }
    bool AddChildren(const TAddChildrenRequest&) override { return false; }
    void AttachCoupleChildren(const QString&, const QString&) override {}
  } family;
  Coordinator().Family = &family;
  const QString man = NewMan("Zaid");
  // Inserts pass, every change of a person row fails, as a disk that fills after the insert.
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ftPerson "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
  // Counts every person row. Each case must leave the count where it started.
  const auto rows = [] {
    TQuery q;
    dm.OpenQuery(q, QStringLiteral("SELECT COUNT(*) FROM ftPerson"));
    return q.AsInteger(0);
  };
  const int persons = rows();
  const struct {
    const char* Label;
    std::function<void()> Add;
    const char* Shown;
  } cases[] = {
      {"son by Insert", [&] { Key(Qt::Key_Insert); }, "Can't add the person."},
      {"daughter with no other parent", [&] { Frame.AddChildWithParents(man, "0", "f"); }, "Can't add the person."},
      {"father", [&] { Frame.AddFatherPerson(); }, "Can't add the person."},
      {"new wife", [&] { Frame.AttachNewSpouse(); }, "Can't set the maariage relationship."},
  };
  for (const auto& c : cases) {
    TAnswerer yes;
    Select(man);
    // Each case reaches a different later write. Because every update fails, a case only passes if
    // the whole add is rolled back.
    c.Add();
    EXPECT_EQ(rows(), persons) << c.Label;
    ASSERT_FALSE(yes.Texts.isEmpty()) << c.Label;
    // The failure message is expected as the last box the add shows.
    EXPECT_EQ(yes.Texts.last(), QString::fromUtf8(c.Shown)) << c.Label;
  }
  // The failed new-wife case must leave no marriage row for the man.
  EXPECT_FALSE(HasMarriage(man));
  // family lives on this test's stack, so the coordinator is cleared before it goes away.
  Coordinator().Family = nullptr;
}

TEST_F(TreeEditTest, NoAnswerLeavesTheSpouseUnattached) {
  TFakePicker picker;
  Coordinator().Picker = &picker;
  picker.Result.Confirmed = true;
  picker.Result.ResultId = Ids.MilkMother;
  Select(Ids.Grandfather);
  {
    // The inner block ends the No answerer before the Yes answerer is installed. Each attach
    // therefore sees one answer only.
    TAnswerer no(false);
    Frame.AttachExistingSpouse();
    ASSERT_EQ(no.Texts.size(), 1);
    EXPECT_TRUE(no.Texts[0].startsWith("This will attach ") && no.Texts[0].endsWith(" as a wife."));
  }
  EXPECT_FALSE(AreMarried(Ids.Grandfather, Ids.MilkMother));
  TAnswerer yes;
  Frame.AttachExistingSpouse();
  EXPECT_TRUE(AreMarried(Ids.Grandfather, Ids.MilkMother));
}

// The attach commands keep the close-kin rule: a granddaughter is refused as a wife, with the
// reason; a new father who may not marry the mother is attached without the marriage, and told so.
TEST_F(TreeEditTest, AttachCommandsTellWhyCloseKinAreNotMarried) {
  TFakePicker picker;
  Coordinator().Picker = &picker;
  picker.Result.Confirmed = true;
  // Child2 is the grandfather's granddaughter, so the marriage must be refused, with the reason
  // shown in one box.
  picker.Result.ResultId = Ids.Child2;
  Select(Ids.Grandfather);
  {
    TAnswerer yes;
    Frame.AttachExistingSpouse();
    ASSERT_EQ(yes.Texts.size(), 1);
    EXPECT_TRUE(yes.Texts[0].startsWith("Can't set the maariage relationship.|")) << yes.Texts[0].toStdString();
    EXPECT_TRUE(yes.Texts[0].endsWith(" have an ancestor/descendant relationship")) << yes.Texts[0].toStdString();
  }
  EXPECT_FALSE(AreMarried(Ids.Grandfather, Ids.Child2));

  // Nadia, under her mother Huda, gets Ali as her father: Huda nursed Ali.
  picker.Result.ResultId = Ids.Child1;
  // ResultName is the name shown in the no-marriage message ("Ali and Huda").
  picker.Result.ResultName = QStringLiteral("Ali");
  Select(Ids.MilkDaughter);
  {
    TAnswerer yes;
    Frame.AttachFather();
    ASSERT_FALSE(yes.Texts.isEmpty());
    EXPECT_EQ(yes.Texts.last(), "No marriage will be recorded between the two parents:|"
                                "Ali and Huda have a breastfeeding relationship");
  }
  // The father is still attached; only the marriage between the two parents is left out.
  EXPECT_EQ(GetFatherId(Ids.MilkDaughter), Ids.Child1);
  EXPECT_FALSE(AreMarried(Ids.Child1, Ids.MilkMother));
}

}  // namespace
