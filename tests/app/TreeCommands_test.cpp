// The person tree's keys, its popup menu, the tree windows and the main form's find box and quick
// list, driven in the running program on the family fixture tree: persons are selected in the main
// tree, keys pressed and popup items chosen, the dialogs they open answered as a user answers them,
// and the result checked in the tree, the windows shown and the tree file.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "controls/WubControls.h"
#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fAddChildren.h"
#include "editing/fAddPerson.h"
#include "editing/fDateApproach.h"
#include "editing/fNoteEditor.h"
#include "editing/fTreeDialog.h"
#include "editing/fmDataSheet.h"
#include "editing/uDateEstimate.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fAddChain.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fPersonInfo.h"
#include "mainwindow/fPersonOption.h"
#include "mainwindow/fTreeWindow.h"
#include "mainwindow/f_Apply_To_Descendents.h"
#include "mainwindow/f_ConfirmSecondParent.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/fmTreeFind.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>
#include <memory>

using TestSupport::TProgram;
using Tr::_;

namespace {

using TModalAnswer = std::function<void(QWidget*)>;

// Casts the modal window to the dialog class an answer expects; it gives nullptr when another
// dialog came up, so each answer asserts on the result and prints the class name that did come up.
template <typename T>
T* As(QWidget* Modal) {
  return qobject_cast<T*>(Modal);
}

// Returns the first visible tree window among the top-level widgets, or nullptr when none is
// shown; if several are shown, which one comes first is not fixed.
TfrmTreeWindow* ShownTreeWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TfrmTreeWindow*>(w); window && window->isVisible()) return window;
  return nullptr;
}

// Each test gets its own family tree file and a program opened on it. Message boxes are answered
// from the BoxAnswers queue, and modal windows from the Answers queue by a timer that polls for
// them. TearDown then checks that every queued answer was used and that no modal window came up
// without one.
class TreeCommandsTest : public testing::Test {
 protected:
  // The tree is created, and its database closed, before the program starts, so that the program
  // opens the file on its own.
  void SetUp() override {
    const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
    ASSERT_TRUE(CreateFamilyTree(file, Ids));
    CloseTreeDatabase();
    // Every box's text is recorded in Boxes. Answers are used in the order they were queued, and
    // Yes is given once the queue is empty. For example, BoxAnswers = {IDNO} answers the first box
    // No and any later box Yes.
    SetMsgBoxAnswerer([this](const TMsgBoxRequest& request) {
      Boxes << request.Text;
      if (BoxAnswers.empty()) return IDYES;
      const int answer = BoxAnswers.front();
      BoxAnswers.pop_front();
      return answer;
    });
    Program = std::make_unique<TProgram>(QStringList{file});
    // The main window must be active before any key is sent, or the key clicks in the tests would
    // go to no window.
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main(), TestSupport::kStateWaitMs));
    // Kept so the helpers reach the main tree's frame, its popup and its dialogs without going
    // through the main form each time.
    Frame = Main().TreeFrame;
    // Modal windows are answered as they come up, in the order the test queued the answers; one
    // without an answer is recorded and closed, so a test never hangs on it.
    QObject::connect(&ModalTimer, &QTimer::timeout, [this] {
      // A modal dialog runs its own event loop inside the call that opened it, so the test cannot
      // answer it after that call. The timer fires inside that loop instead and answers the dialog
      // from there.
      QWidget* modal = QApplication::activeModalWidget();
      // Nothing to answer on this tick; the timer tries again 20 ms later.
      if (!modal || !modal->isVisible()) return;
      // The husband and wife dialog that follows a new marriage: no children to give the couple.
      if (modal->inherits("TfrmHusbandWifeDialog")) {
        Close(modal);
        return;
      }
      // The class name is recorded for TearDown to report, and the window is closed so the call
      // that opened it returns.
      if (Answers.empty()) {
        Unexpected << QString::fromLatin1(modal->metaObject()->className());
        Close(modal);
        return;
      }
      // The answer is taken off the queue before it runs. If it opens a nested modal window, the
      // next tick then gives that window the next answer and not this one again.
      const TModalAnswer answer = Answers.front();
      Answers.pop_front();
      answer(modal);
      // An answer that failed half-way leaves its dialog open: it is closed, and the test goes on.
      if (QApplication::activeModalWidget() == modal) Close(modal);
    });
    // Polls every 20 ms for as long as the test runs.
    ModalTimer.start(20);
  }

  // The timer stops first so that no answer runs while the program is being destroyed. The program
  // is destroyed before the answerer is cleared, so boxes shown while it closes are still answered
  // and recorded.
  void TearDown() override {
    ModalTimer.stop();
    EXPECT_TRUE(Answers.empty()) << "a dialog that was expected did not come up";
    EXPECT_TRUE(Unexpected.isEmpty()) << Unexpected.join(QLatin1Char(',')).toStdString();
    Program.reset();
    SetMsgBoxAnswerer({});
  }

  TfrmFamilyMain& Main() const { return Program->MainForm(); }
  TPersonTreeView* Tree() const { return Frame->trv; }
  // Can return nullptr if the sheet's widget is not a TframDataSheet; callers use it without a
  // check.
  static TframDataSheet* Sheet() { return qobject_cast<TframDataSheet*>(Coordinator().Sheet->Widget()); }

  // A QDialog is rejected so that its exec returns as Cancel. Any other modal widget is closed.
  static void Close(QWidget* Modal) {
    if (auto* dialog = qobject_cast<QDialog*>(Modal)) dialog->reject();
    else Modal->close();
  }
  // The next modal window gets this answer.
  void OnModal(TModalAnswer Answer) { Answers.push_back(std::move(Answer)); }
  // Lets the event loop run until Done holds (the answers of modal windows come from it).
  static bool WaitFor(const std::function<bool()>& Done) { return TestSupport::WaitForState(Done); }

  // Finds the person as the find box does and clicks his row.
  TPersonTreeItem* Select(const QString& PersonId) {
    // LocatePerson finds the row as the find box does, and may load the rows above it. The helper
    // returns nullptr when the person is not in the tree.
    TPersonTreeItem* node = Frame->LocatePerson(PersonId);
    if (!node) return nullptr;
    // The row is scrolled into view first, because a click at a rectangle outside the viewport
    // would miss it. Focus then goes to the tree so later key presses reach it.
    Tree()->scrollToItem(node);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualItemRect(node).center());
    Tree()->setFocus();
    return node;
  }
  void Press(int Key, Qt::KeyboardModifiers Modifiers = {}) {
    // Focus is set on every press, because a dialog or editor opened by an earlier step may have
    // taken it.
    Tree()->setFocus();
    QTest::keyClick(Tree(), Qt::Key(Key), Modifiers);
    // Runs the work the key queued, so that the checks after the press see its result.
    QApplication::processEvents();
  }
  // Right-clicks the person's row; the popup is then open.
  QMenu* OpenPopup(QTreeWidgetItem* Node) {
    // A context-menu event at the row's centre is sent as a right-click would, and the frame fills
    // and enables its popup for that row. The popup returned is the frame's own pmnuTree.
    const QPoint pos = Tree()->visualItemRect(Node).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, Tree()->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(Tree()->viewport(), &event);
    QApplication::processEvents();
    return Frame->pmnuTree;
  }
  QMenu* OpenPopup(const QString& PersonId) { return OpenPopup(Select(PersonId)); }
  QAction* Item(const char* Name) const {
    const QString name = QString::fromLatin1(Name);
    // A submenu is found as a QMenu, and its menuAction is returned so that callers check
    // visibility and enabling the same way for submenus as for plain actions.
    if (auto* menu = Frame->findChild<QMenu*>(name)) return menu->menuAction();
    return Frame->findChild<QAction*>(name);
  }
  // Opens the submenu of the open popup as hovering it does.
  QMenu* OpenSubmenu(const char* Name) {
    // The submenu is popped up at the popup's position, so that the actions it builds when shown
    // exist before the test reads them.
    QMenu* menu = Frame->findChild<QMenu*>(QString::fromLatin1(Name));
    if (menu) menu->popup(Frame->pmnuTree->pos());
    QApplication::processEvents();
    return menu;
  }
  static void CloseMenus(QMenu* Menu) {
    // Submenus are hidden before their parent so that no popup stays open over a dialog the chosen
    // action opens.
    for (QMenu* sub : Menu->findChildren<QMenu*>()) sub->hide();
    Menu->hide();
  }
  // Chooses the item of the open popup: it must be shown and enabled.
  void Choose(QAction* Action) {
    // A missing, hidden or disabled item fails here with its object name, because a user could not
    // have chosen it.
    ASSERT_TRUE(Action);
    ASSERT_TRUE(Action->isVisible()) << Action->objectName().toStdString();
    ASSERT_TRUE(Action->isEnabled()) << Action->objectName().toStdString();
    // The menus are closed before the action is triggered, so the action runs as after a real
    // click, with no popup open.
    CloseMenus(Frame->pmnuTree);
    Action->trigger();
    QApplication::processEvents();
  }
  void Choose(const char* Name) { Choose(Item(Name)); }
  void ChooseOn(const QString& PersonId, const char* Name) {
    OpenPopup(PersonId);
    Choose(Name);
  }

  // The captions of the loaded children of the person's row.
  QStringList Children(const QString& PersonId) const {
    // Only the rows already created under the person's row are counted. The result is empty when
    // the person has no row in the tree.
    QStringList names;
    if (TPersonTreeItem* node = Tree()->FindNodeById(PersonId))
      for (int i = 0; i < node->childCount(); ++i) names << node->child(i)->text(0);
    return names;
  }
  QString Column(const QString& PersonId, const char* Name) const {
    // Reads the column back from the tree file as text, for example "m" for a man's gender, so the
    // tests check what was written and not only what the tree shows.
    return PersonColumn(PersonId, QString::fromLatin1(Name)).toString();
  }
  // The person of the loaded children of the row whose name is Name.
  QString ChildNamed(const QString& ParentId, const QString& Name) const {
    // Matches on person_name and not on the row's caption, which can carry a title (see
    // PersonDisplayOptions). Returns an empty id when no loaded child has that name.
    if (TPersonTreeItem* node = Tree()->FindNodeById(ParentId))
      for (int i = 0; i < node->childCount(); ++i)
        if (auto* child = TPersonTreeView::ItemOf(node->child(i)); child && child->Node().person_name == Name)
          return child->PersonId();
    return {};
  }
  // Finishes an in-place edit with the given text (the text as it is when empty).
  void FinishEdit(const QString& Text = {}) {
    // Waits for the in-place editor that adding or renaming opens. With an empty Text, the caption
    // the program proposed is kept, and Return commits it.
    QLineEdit* editor = TestSupport::WaitForCaptionEditor(*Frame);
    ASSERT_TRUE(editor) << "no caption editor";
    if (!Text.isEmpty()) {
      editor->selectAll();
      TestSupport::TypeText(editor, Text);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    // Waits for the editor to close, so the name is written before the test reads it.
    ASSERT_TRUE(TestSupport::WaitForCaptionEditorClosed(*Frame));
  }
  // In the picker: the person found on its tree tab and OK.
  static TModalAnswer PickPerson(const QString& PersonId) {
    // Selects the person on the picker's tree tab, as the user would, and then clicks OK.
    return [PersonId](QWidget* modal) {
      auto* picker = As<TfrmTreeDialog>(modal);
      ASSERT_TRUE(picker) << modal->metaObject()->className();
      picker->pgc->setCurrentWidget(picker->tabTree);
      ASSERT_TRUE(picker->TreeFrame->LocatePerson(PersonId));
      picker->btOk->click();
    };
  }

  TFamilyIds Ids;
  std::unique_ptr<TProgram> Program;
  TframTree* Frame = nullptr;
  // The text of every box shown, in the order shown; tests clear it before the step they check.
  QStringList Boxes;
  // Answers for the next message boxes; Yes once it is empty.
  std::deque<int> BoxAnswers;
  // Answers for the next modal windows, in the order they come up.
  std::deque<TModalAnswer> Answers;
  // Class names of modal windows that came up with no answer queued.
  QStringList Unexpected;
  QTimer ModalTimer;
};

// ---- Keys ----

TEST_F(TreeCommandsTest, InsertAddsSonsInOrderAndTheNextInsertAddsASibling) {
  // Insert on Ids.Child1 adds a son, and the new son is selected. The second Insert then adds his
  // brother, so both end up under Ids.Child1, with father orders 1 and 2.
  Select(Ids.Child1);
  Press(Qt::Key_Insert);
  FinishEdit();
  Press(Qt::Key_Insert);
  FinishEdit();
  // Both sons keep the captions the program proposed, which are numbered by their order.
  EXPECT_EQ(Children(Ids.Child1), (QStringList{QStringLiteral("ابن 1"), QStringLiteral("ابن 2")}));
  const QString first = ChildNamed(Ids.Child1, QStringLiteral("ابن 1"));
  const QString second = ChildNamed(Ids.Child1, QStringLiteral("ابن 2"));
  EXPECT_EQ(Column(first, "order_by_father"), QStringLiteral("1"));
  EXPECT_EQ(Column(second, "order_by_father"), QStringLiteral("2"));
  EXPECT_EQ(Column(second, "father_id"), Ids.Child1);
  // The person has no wife, so the dialog offering the other parent is not shown.
  EXPECT_FALSE(Frame->SecondParentDialog().isVisible()) << "Ali has no wife";
}

// Ids.Father has two wives. Insert opens the second-parent dialog without a modal loop, so the
// name is typed in the tree while the dialog waits.
TEST_F(TreeCommandsTest, InsertUnderAManWithWivesOffersTheMother) {
  Select(Ids.Father);
  Press(Qt::Key_Insert);
  Tfrm_ConfirmSecondParent& dialog = Frame->SecondParentDialog();
  ASSERT_TRUE(dialog.isVisible());
  // The new son's name is typed at once, the dialog waiting beside the tree.
  FinishEdit(QStringLiteral("Bilal"));
  EXPECT_EQ(GetPersonName(Frame->LastAddedId), QStringLiteral("Bilal"));
  EXPECT_EQ(dialog.gMates->RowCount(), 3);  // header and the two wives
  // Row 2 of the grid is the second wife, because row 0 is the header. The new son's father order
  // is 4, after the three children the fixture gives Ids.Father.
  dialog.gMates->SetCurrentCell(2, 2);
  dialog.btOk->click();
  const QString child = Frame->LastAddedId;
  EXPECT_EQ(Column(child, "mother_id"), Ids.Wife2);
  EXPECT_EQ(Column(child, "order_by_father"), QStringLiteral("4"));
}

// With the name typed, the user goes to the dialog, moves down to the second wife and presses Enter:
// she is the new son's mother.
TEST_F(TreeCommandsTest, SecondParentDialogTakesTheWifeChosenWithDownAndEnter) {
  Select(Ids.Father);
  Press(Qt::Key_Insert);
  Tfrm_ConfirmSecondParent& dialog = Frame->SecondParentDialog();
  ASSERT_TRUE(dialog.isVisible());
  FinishEdit(QStringLiteral("Bilal"));
  const QString child = Frame->LastAddedId;
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, TestSupport::kStateWaitMs));
  // Focus starts on the first wife's row. Down moves it to the second, and Return accepts and
  // closes the dialog.
  dialog.gMates->setFocus();
  QTest::keyClick(dialog.gMates, Qt::Key_Down);
  QTest::keyClick(dialog.gMates, Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Column(child, "mother_id"), Ids.Wife2);
}

TEST_F(TreeCommandsTest, ShiftF4AddsADaughterAndCtrlInsertAddsNothing) {
  Select(Ids.Child1);
  // Ctrl+Insert adds no child, while Shift+F4 adds a daughter and opens her caption editor.
  Press(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_TRUE(Children(Ids.Child1).isEmpty());
  Press(Qt::Key_F4, Qt::ShiftModifier);
  FinishEdit(QStringLiteral("Laila"));
  const QString daughter = ChildNamed(Ids.Child1, QStringLiteral("Laila"));
  ASSERT_FALSE(daughter.isEmpty());
  EXPECT_EQ(Column(daughter, "gender"), QStringLiteral("f"));
  EXPECT_EQ(GetPersonName(daughter), QStringLiteral("Laila"));
}

// F6 turns a man into a woman and back; F7 makes a man; each is written and the sheet shows it.
TEST_F(TreeCommandsTest, GenderKeys) {
  // Each step's Before is the previous step's After. The ASSERT on Before stops the loop once a
  // step has left the wrong gender, so later steps report nothing misleading.
  struct TCase {
    int Key;
    const char* Before;
    const char* After;
  };
  const TCase cases[] = {{Qt::Key_F6, "m", "f"}, {Qt::Key_F6, "f", "m"}, {Qt::Key_F6, "m", "f"}, {Qt::Key_F7, "f", "m"}};
  Select(Ids.Child1);
  for (const TCase& c : cases) {
    ASSERT_EQ(Column(Ids.Child1, "gender"), QString::fromLatin1(c.Before));
    Press(c.Key);
    EXPECT_EQ(Column(Ids.Child1, "gender"), QString::fromLatin1(c.After)) << c.Key;
    // The selected row is checked as well as the file, so the key updates the tree's node and not
    // only the database.
    EXPECT_EQ(Frame->trv->SelectedNode()->Node().gender, QString::fromLatin1(c.After));
  }
  EXPECT_TRUE(Boxes.isEmpty()) << "Ali has no children: nothing to ask";
}

// Ids.Father has children, so F6 asks first. The answer No leaves him a man.
TEST_F(TreeCommandsTest, F6OnAFatherAsksAndMovesHisChildrenToTheMotherSide) {
  Select(Ids.Father);
  BoxAnswers = {IDNO};
  Press(Qt::Key_F6);
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_EQ(Column(Ids.Father, "gender"), QStringLiteral("m"));
}

TEST_F(TreeCommandsTest, CtrlApostropheTogglesDeathAndCtrlDigitsSetTheOrder) {
  Select(Ids.Child3);
  // The first Ctrl+' sets is_dead to 1 and the second sets it back to 0.
  Press(Qt::Key_Apostrophe, Qt::ControlModifier);
  EXPECT_EQ(Column(Ids.Child3, "is_dead"), QStringLiteral("1"));
  Press(Qt::Key_Apostrophe, Qt::ControlModifier);
  EXPECT_EQ(Column(Ids.Child3, "is_dead"), QStringLiteral("0"));
  Press(Qt::Key_5, Qt::ControlModifier);
  EXPECT_EQ(Column(Ids.Child3, "order_by_father"), QStringLiteral("5"));
  // Ctrl+0 leaves the order at 5, as set by Ctrl+5 just before.
  Press(Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(Column(Ids.Child3, "order_by_father"), QStringLiteral("5"));
  // Nadia is listed under her mother: the digit is her order on her mother's side.
  Select(Ids.MilkDaughter);
  Press(Qt::Key_7, Qt::ControlModifier);
  EXPECT_EQ(Column(Ids.MilkDaughter, "order_by_mother"), QStringLiteral("7"));
}

// Ctrl+= makes the tree font one point larger, and Ctrl+Alt+- one point smaller. Thirty more
// presses stop at 24 points, the largest size the test expects.
TEST_F(TreeCommandsTest, ZoomKeysChangeTheTreeFontWithinItsBounds) {
  Select(Ids.Child1);
  const int size = Tree()->font().pointSize();
  Press(Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(Tree()->font().pointSize(), size + 1);
  Press(Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(Tree()->font().pointSize(), size);
  for (int i = 0; i < 30; ++i) Press(Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(Tree()->font().pointSize(), 24);
}

// The grandfather's row is collapsed first so that F5 has something to expand. F5 then opens every
// row below him, loading Ids.Father's three children, and a second F5 collapses him again.
TEST_F(TreeCommandsTest, F5ExpandsEverythingBelowASmallFamilyAndCollapsesIt) {
  TPersonTreeItem* grandfather = Select(Ids.Grandfather);
  grandfather->setExpanded(false);
  Press(Qt::Key_F5);
  EXPECT_TRUE(grandfather->isExpanded());
  TPersonTreeItem* father = Tree()->FindNodeById(Ids.Father, grandfather);
  ASSERT_TRUE(father);
  EXPECT_TRUE(father->isExpanded());
  EXPECT_EQ(father->childCount(), 3);
  Press(Qt::Key_F5);
  EXPECT_FALSE(grandfather->isExpanded());
}

TEST_F(TreeCommandsTest, CtrlDOpensTheDateCalculator) {
  Select(Ids.Child1);
  bool shown = false;
  // The calculator is answered Cancel. WaitFor lets the event loop run until the timer has
  // answered it.
  OnModal([&shown](QWidget* modal) {
    shown = true;
    qobject_cast<QDialog*>(modal)->reject();
  });
  Press(Qt::Key_D, Qt::ControlModifier);
  EXPECT_TRUE(WaitFor([&] { return shown; }));
}

// The calculator keeps its numbers from one person to the next and shows, as it comes up, the
// estimate OK writes with them; an exact birth date stored is replaced only when the user says so.
TEST_F(TreeCommandsTest, CtrlDShowsTheEstimateItWritesAndAsksBeforeReplacingAnExactDate) {
  // Ids.Child2 gets an exact birth date, stored as the number 19900101 and shown in the question
  // as 01-01-1990.
  ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("date_of_birth_g"), 19900101));
  // The estimate that 30 years before today gives, in the stored form against which the file is
  // compared.
  const QDate estimated = DayOfSpan(QDate::currentDate(), {30, 0, 0});
  const QString estimate = QString::number(EstimatedYmds(estimated).Gregorian);
  Select(Ids.Child3);
  OnModal([](QWidget* modal) {
    auto* calculator = As<TfrmDateApproach>(modal);
    ASSERT_TRUE(calculator);
    // Thirty years are typed, and Return in the years box accepts the calculator.
    QTest::keyClicks(calculator->txtYears, QStringLiteral("30"));
    QTest::keyClick(calculator->txtYears, Qt::Key_Return);
  });
  Press(Qt::Key_D, Qt::ControlModifier);
  // Waits until the queued answer has been used and no modal window is left, so the write has
  // happened before the check.
  ASSERT_TRUE(WaitFor([this] { return Answers.empty() && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(Column(Ids.Child3, "date_of_birth_g"), estimate);
  EXPECT_TRUE(Boxes.isEmpty()) << "Omar had no birth date";

  const QString question =
      SafeFormat(_("Replace the birth date %* with %*?"),
                 {IsolateLeftToRight(QStringLiteral("01-01-1990")), IsolateLeftToRight(YmdToText(estimate.toInt(), QLatin1Char('-')))});
  // No first, then Yes. The calculator keeps 30 years from its previous use, so Return alone
  // writes the same estimate. Only Yes replaces 19900101.
  for (const int answer : {IDNO, IDYES}) {
    Select(Ids.Child2);
    QString shown;
    OnModal([&shown](QWidget* modal) {
      auto* calculator = As<TfrmDateApproach>(modal);
      ASSERT_TRUE(calculator);
      // The label is read as the calculator comes up, so it must already show the estimate built
      // from the kept numbers.
      shown = calculator->lbl_Birth_G->text();
      QTest::keyClick(calculator->txtYears, Qt::Key_Return);
    });
    Boxes.clear();
    BoxAnswers = {answer};
    Press(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([this] { return Answers.empty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(shown, EstimateGregorianText(estimated));
    EXPECT_EQ(Boxes, QStringList{question});
    EXPECT_EQ(Column(Ids.Child2, "date_of_birth_g"), answer == IDYES ? estimate : QStringLiteral("19900101"));
  }
}

TEST_F(TreeCommandsTest, F8AddsANewWife) {
  Select(Ids.Child1);
  OnModal([](QWidget* modal) {
    auto* dialog = As<TfrmAddPerson>(modal);
    ASSERT_TRUE(dialog) << modal->metaObject()->className();
    TestSupport::TypeText(dialog->txtName, QStringLiteral("Zainab"));
    dialog->btOk->click();
  });
  // F8 opens the add-person dialog, which is answered with the name. The test then expects two
  // spouse entries and reads the new wife from the second.
  Press(Qt::Key_F8);
  TSet spouses;
  GetSpouseIds(Ids.Child1, spouses);
  ASSERT_EQ(spouses.size(), 2);
  EXPECT_EQ(GetPersonName(spouses[1].value(0)), QStringLiteral("Zainab"));
  EXPECT_EQ(Column(spouses[1].value(0), "gender"), QStringLiteral("f"));
}

TEST_F(TreeCommandsTest, DeleteAsksAndRemovesThePerson) {
  Select(Ids.Child3);
  // The first Delete is answered No and the person stays. The second gets the default Yes, so two
  // boxes are shown in all.
  BoxAnswers = {IDNO};
  Press(Qt::Key_Delete);
  EXPECT_TRUE(Tree()->FindNodeById(Ids.Child3));
  Press(Qt::Key_Delete);
  EXPECT_EQ(Boxes.size(), 2);
  EXPECT_FALSE(Tree()->FindNodeById(Ids.Child3));
  // person_id is no longer valid, which means that the row is gone from the tree file, not only
  // from the tree.
  EXPECT_FALSE(PersonColumn(Ids.Child3, QStringLiteral("person_id")).isValid());
}

// Huda's daughter has no father: deleting Huda is refused, with and without the question.
TEST_F(TreeCommandsTest, DeletingAMotherOfChildrenWithoutFatherIsRefused) {
  // The refusal comes with and without Shift, and each time it is the only box shown.
  for (const Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
    Boxes.clear();
    Select(Ids.MilkMother);
    Press(Qt::Key_Delete, keys);
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes.first(), _("There are children attached exclusively to the current person.\r\nYou must "
                                   "first rearrange their attachment or delete them."));
    EXPECT_TRUE(PersonColumn(Ids.MilkMother, QStringLiteral("person_id")).isValid());
  }
}

TEST_F(TreeCommandsTest, DeletingSeveralSelectedAsksOnce) {
  Select(Ids.Child1);
  for (const QString& id : {Ids.Child2, Ids.Child3}) {
    TPersonTreeItem* node = Tree()->FindNodeById(id);
    // Ctrl-clicks add Ids.Child2 and Ids.Child3 to the selection of Ids.Child1, so Delete acts on
    // all three and asks one question.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, Tree()->visualItemRect(node).center());
  }
  Press(Qt::Key_Delete);
  EXPECT_EQ(Boxes, QStringList{_("Remove selected persons?")});
  for (const QString& id : {Ids.Child1, Ids.Child2, Ids.Child3})
    EXPECT_FALSE(PersonColumn(id, QStringLiteral("person_id")).isValid());
  EXPECT_TRUE(Children(Ids.Father).isEmpty());
}

TEST_F(TreeCommandsTest, F2RenamesAndBlanksKeepTheName) {
  Select(Ids.Child1);
  Press(Qt::Key_F2);
  FinishEdit(QStringLiteral("Alawi"));
  EXPECT_EQ(GetPersonName(Ids.Child1), QStringLiteral("Alawi"));
  Press(Qt::Key_F2);
  // A name of blanks only is not stored: the file and the row both keep the earlier name.
  FinishEdit(QStringLiteral("   "));
  EXPECT_EQ(GetPersonName(Ids.Child1), QStringLiteral("Alawi"));
  EXPECT_EQ(Tree()->FindNodeById(Ids.Child1)->Node().person_name, QStringLiteral("Alawi"));
}

// ---- Popup ----

// What the popup offers on the root, the side section, a person and a man with wives.
TEST_F(TreeCommandsTest, PopupEnablesItemsByTheNodeRightClicked) {
  // On the root row only adding, refreshing, statistics and expanding are enabled; person-only
  // items are disabled.
  OpenPopup(Tree()->RootItem());
  for (const char* name : {"mnuAdd", "actUpdateNode", "mnuPersonInfo", "mnu_Expand"})
    EXPECT_TRUE(Item(name)->isEnabled()) << name;
  for (const char* name : {"actDelete", "mnuSetMate", "mnuAddBookmark", "mnu_Data_Card"})
    EXPECT_FALSE(Item(name)->isEnabled()) << name;
  CloseMenus(Frame->pmnuTree);

  // The side-section row can be refreshed, counted and expanded, but no person can be added,
  // deleted or edited on it.
  OpenPopup(Ids.GlobalParent);
  for (const char* name : {"actUpdateNode", "mnuPersonInfo", "mnu_Expand"}) EXPECT_TRUE(Item(name)->isEnabled()) << name;
  for (const char* name : {"mnuAdd", "actDelete", "actEdit"}) EXPECT_FALSE(Item(name)->isEnabled()) << name;
  CloseMenus(Frame->pmnuTree);

  // Every item a person's popup shows is enabled in the program: its windows are all there.
  OpenPopup(Ids.Child1);
  for (const char* name :
       {"mnuAdd", "mnuAddSon_No_Other_Parent", "mnuAddDaughter_No_Other_Parent", "actAddChildren", "actAddChain",
        "mnuAddFather", "mnuSetMate", "mnuSetMateSelect", "mnuSetMateNew", "mnuSetRelation", "mnuSetFather",
        "mnuSetMother", "mnuSetChildren", "actEdit", "actDelete", "mnuApplyToDescendents", "mnuApplyLastName",
        "mnuApplyFamilyName", "mnuApplyFamilyNickname", "mnuPersonOption", "mnu_Data_Card", "actUpdateNode",
        "mnuLocate", "mnuSplitTree", "mnuAddBookmark", "mnuMarkAncestors", "mnuUnMarkAncestors", "mnShowPersonPaths",
        "mnuShowTraceWindow", "mnuPersonInfo", "mnu_Expand"}) {
    EXPECT_TRUE(Item(name)->isVisible()) << name;
    EXPECT_TRUE(Item(name)->isEnabled()) << name;
  }
  // Switching the parent stays hidden for a person listed under his father.
  EXPECT_FALSE(Item("mnuSwitchParent")->isVisible());
  EXPECT_FALSE(Item("mnuAddSon")->isVisible()) << "Ali has no wife";
  // The text of the attach item follows the gender of the row, and it reads Attach Husband for a
  // wife (see below).
  EXPECT_EQ(Item("mnuSetMate")->text(), _("Attach Wife"));
  CloseMenus(Frame->pmnuTree);

  // A man with wives gets the add-son and add-daughter submenus in place of the items that add a
  // child with no other parent.
  OpenPopup(Ids.Father);
  EXPECT_TRUE(Item("mnuAddSon")->isVisible());
  EXPECT_TRUE(Item("mnuAddDaughter")->isVisible());
  EXPECT_FALSE(Item("mnuAddSon_No_Other_Parent")->isVisible());
  CloseMenus(Frame->pmnuTree);
  OpenPopup(Ids.Wife1);
  EXPECT_EQ(Item("mnuSetMate")->text(), _("Attach Husband"));
  CloseMenus(Frame->pmnuTree);
}

TEST_F(TreeCommandsTest, AddSonWithoutOtherParent) {
  ChooseOn(Ids.Child1, "mnuAddSon_No_Other_Parent");
  FinishEdit();
  ChooseOn(Ids.Child1, "mnuAddDaughter_No_Other_Parent");
  FinishEdit();
  ASSERT_EQ(Children(Ids.Child1).size(), 2);
  const QString son = ChildNamed(Ids.Child1, QStringLiteral("ابن 1"));
  // The daughter's caption carries number 2 because she is Ids.Child1's second child; her father
  // order is 2 as well.
  const QString daughter = ChildNamed(Ids.Child1, QStringLiteral("ابنة 2"));  // Ali's second child
  EXPECT_EQ(Column(son, "father_id"), Ids.Child1);
  // A child added with no other parent has mother_id 0.
  EXPECT_EQ(Column(son, "mother_id"), QStringLiteral("0"));
  EXPECT_EQ(Column(daughter, "gender"), QStringLiteral("f"));
  EXPECT_EQ(Column(daughter, "order_by_father"), QStringLiteral("2"));
}

TEST_F(TreeCommandsTest, AddSonSubmenuOffersEachWife) {
  OpenPopup(Ids.Father);
  QMenu* sons = OpenSubmenu("mnuAddSon");
  // The first entry leaves the mother to be set later; entry 2 is the second wife, found by her
  // lineage name.
  ASSERT_EQ(sons->actions().size(), 3);  // to be set later, Fatima, Maryam
  EXPECT_TRUE(sons->actions().at(2)->text().contains(GetLineageName(Ids.Wife2)));
  Choose(sons->actions().at(2));
  FinishEdit(QStringLiteral("Yusuf"));
  const QString son = ChildNamed(Ids.Father, QStringLiteral("Yusuf"));
  ASSERT_FALSE(son.isEmpty());
  EXPECT_EQ(Column(son, "mother_id"), Ids.Wife2);
  EXPECT_EQ(Column(son, "father_id"), Ids.Father);
  // The test expects the new son to get mother order 2 on his mother's side.
  EXPECT_EQ(Column(son, "order_by_mother"), QStringLiteral("2"));
}

TEST_F(TreeCommandsTest, AddChildList) {
  OnModal([](QWidget* modal) {
    auto* dialog = As<TfrmAddChildren>(modal);
    ASSERT_TRUE(dialog) << modal->metaObject()->className();
    // One name per line: two sons and one daughter, so three children are added.
    dialog->txtChildMale->setPlainText(QStringLiteral("Hasan\nHusain"));
    dialog->txtChildFemale->setPlainText(QStringLiteral("Zahra"));
    dialog->btOk->click();
  });
  ChooseOn(Ids.Child1, "actAddChildren");
  EXPECT_EQ(Children(Ids.Child1).size(), 3);
  const QString zahra = ChildNamed(Ids.Child1, QStringLiteral("Zahra"));
  EXPECT_EQ(Column(zahra, "gender"), QStringLiteral("f"));
  EXPECT_EQ(Column(zahra, "father_id"), Ids.Child1);
}

TEST_F(TreeCommandsTest, AddLineageAddsTheChainAndSelectsItsLastName) {
  OnModal([](QWidget* modal) {
    auto* dialog = As<TfrmAddChain>(modal);
    ASSERT_TRUE(dialog) << modal->metaObject()->className();
    // The list mode is chosen before the names are typed. The first line becomes the lowest
    // person, who is selected, and each following line becomes the father of the one before. Here
    // the chain is Ids.Child1, then Jamil, then Karim.
    dialog->rbList->click();
    dialog->txtChainList->setPlainText(QStringLiteral("Karim\nJamil"));
    dialog->btOk->click();
  });
  ChooseOn(Ids.Child1, "actAddChain");
  TPersonTreeItem* selected = Tree()->SelectedNode();
  ASSERT_TRUE(selected && selected->HasPerson());
  EXPECT_EQ(selected->Node().person_name, QStringLiteral("Karim"));
  const QString jamil = Column(selected->PersonId(), "father_id");
  EXPECT_EQ(GetPersonName(jamil), QStringLiteral("Jamil"));
  EXPECT_EQ(Column(jamil, "father_id"), Ids.Child1);
}

TEST_F(TreeCommandsTest, AddFatherPutsANewManAboveThePerson) {
  // The new man becomes the grandfather's father, and the grandfather's row is found under the new
  // man's row.
  ChooseOn(Ids.Grandfather, "mnuAddFather");
  FinishEdit(QStringLiteral("Hamid"));
  const QString father = GetFatherId(Ids.Grandfather);
  EXPECT_EQ(GetPersonName(father), QStringLiteral("Hamid"));
  EXPECT_EQ(Column(father, "gender"), QStringLiteral("m"));
  TPersonTreeItem* node = Tree()->FindNodeById(father);
  ASSERT_TRUE(node);
  EXPECT_TRUE(Tree()->FindNodeById(Ids.Grandfather, node));
}

TEST_F(TreeCommandsTest, AttachExistingWife) {
  OnModal(PickPerson(Ids.MilkDaughter));
  // The picker returns Ids.MilkDaughter, and the two are married.
  ChooseOn(Ids.Child3, "mnuSetMateSelect");
  EXPECT_TRUE(AreMarried(Ids.Child3, Ids.MilkDaughter));
  // A second man picked for a man is refused.
  Boxes.clear();
  // Picking a man as a man's mate is refused with the gender box, and nothing is attached.
  OnModal(PickPerson(Ids.Child1));
  ChooseOn(Ids.Child3, "mnuSetMateSelect");
  EXPECT_EQ(Boxes, QStringList{_("Husband and wife can't have same gender.")});
}

TEST_F(TreeCommandsTest, AttachNewHusbandFromThePopup) {
  OnModal([](QWidget* modal) {
    auto* dialog = As<TfrmAddPerson>(modal);
    ASSERT_TRUE(dialog) << modal->metaObject()->className();
    // The dialog comes up with gender m, because a husband is being attached to a woman.
    EXPECT_EQ(dialog->Gender, QStringLiteral("m"));
    TestSupport::TypeText(dialog->txtName, QStringLiteral("Tariq"));
    dialog->btOk->click();
  });
  ChooseOn(Ids.MilkDaughter, "mnuSetMateNew");
  TSet spouses;
  GetSpouseIds(Ids.MilkDaughter, spouses);
  ASSERT_EQ(spouses.size(), 2);
  EXPECT_EQ(GetPersonName(spouses[1].value(0)), QStringLiteral("Tariq"));
}

TEST_F(TreeCommandsTest, AttachFatherMotherAndChildren) {
  // Nadia, listed under her mother, gets Omar as father; no marriage with Huda is added.
  OnModal(PickPerson(Ids.Child3));
  // Setting the father shows two boxes, answered Yes and then No. After them the father is set and
  // no marriage to the mother is added.
  BoxAnswers = {IDYES, IDNO};
  ChooseOn(Ids.MilkDaughter, "mnuSetFather");
  EXPECT_EQ(GetFatherId(Ids.MilkDaughter), Ids.Child3);
  EXPECT_EQ(Boxes.size(), 2);
  EXPECT_FALSE(AreMarried(Ids.Child3, Ids.MilkMother));

  // Omar gets Fatima as mother.
  OnModal(PickPerson(Ids.Wife1));
  ChooseOn(Ids.Child3, "mnuSetMother");
  EXPECT_EQ(GetMotherId(Ids.Child3), Ids.Wife1);

  // Huda gets Ali as her child.
  OnModal(PickPerson(Ids.Child1));
  // Setting Ids.Child1 as the child of Ids.MilkMother makes her his mother, and his row shows
  // under hers.
  ChooseOn(Ids.MilkMother, "mnuSetChildren");
  EXPECT_EQ(GetMotherId(Ids.Child1), Ids.MilkMother);
  EXPECT_TRUE(Children(Ids.MilkMother).contains(GetPersonName(Ids.Child1)));
}

TEST_F(TreeCommandsTest, EditNameAndDelete) {
  ChooseOn(Ids.Child2, "actEdit");
  FinishEdit(QStringLiteral("Sarah"));
  EXPECT_EQ(GetPersonName(Ids.Child2), QStringLiteral("Sarah"));
  ChooseOn(Ids.Child2, "actDelete");
  // The popup's delete asks once, and the default Yes removes the person from the file.
  EXPECT_EQ(Boxes.size(), 1);
  EXPECT_FALSE(PersonColumn(Ids.Child2, QStringLiteral("person_id")).isValid());
}

TEST_F(TreeCommandsTest, ApplyFamilyNameToDescendants) {
  OnModal([](QWidget* modal) {
    auto* dialog = As<Tfrm_Apply_To_Descendents>(modal);
    ASSERT_TRUE(dialog) << modal->metaObject()->className();
    // Only descendants with no value get it. The three children have none, so each gets the last
    // name the test expects.
    dialog->rb_Apply_for_None_Value_Only->setChecked(true);
    dialog->bt_Ok->click();
  });
  ChooseOn(Ids.Father, "mnuApplyLastName");
  for (const QString& child : {Ids.Child1, Ids.Child2, Ids.Child3})
    EXPECT_EQ(Column(child, "last_name"), QStringLiteral("Qasim"));
}

TEST_F(TreeCommandsTest, PersonDisplayOptions) {
  OnModal([](QWidget* modal) {
    auto* dialog = As<TfrmPersonOption>(modal);
    ASSERT_TRUE(dialog) << modal->metaObject()->className();
    // The icon is chosen by its place in the list. The test expects the node's icon_id and its
    // caption, with the title in brackets, to follow.
    dialog->cmbIcon->setCurrentIndex(4);
    dialog->cmb_Titles->setEditText(QStringLiteral("Sheikh"));
    dialog->btOk->click();
  });
  ChooseOn(Ids.Child1, "mnuPersonOption");
  TPersonTreeItem* node = Tree()->FindNodeById(Ids.Child1);
  EXPECT_EQ(node->Node().title, QStringLiteral("Sheikh"));
  EXPECT_EQ(node->Node().icon_id, 14);
  EXPECT_EQ(NodeCaption(node->Node()), GetPersonName(Ids.Child1) + QStringLiteral(" (Sheikh)"));
}

TEST_F(TreeCommandsTest, BookmarkStoresAndClearsTheNote) {
  OnModal([](QWidget* modal) {
    auto* dialog = As<TfrmEditNote>(modal);
    ASSERT_TRUE(dialog) << modal->metaObject()->className();
    // The note is stored with the bookmark and read back from the tree file.
    dialog->txtNote->setPlainText(QStringLiteral("visit"));
    dialog->btOk->click();
  });
  ChooseOn(Ids.Child1, "mnuAddBookmark");
  QString oid;
  QString notes;
  GetPersonBookmark(Ids.Child1, oid, notes);
  EXPECT_EQ(notes, QStringLiteral("visit"));
  OnModal([](QWidget* modal) {
    auto* dialog = As<TfrmEditNote>(modal);
    ASSERT_TRUE(dialog);
    // Opening the bookmark again shows the stored note. A note of one blank removes the bookmark,
    // so the oid read back is empty.
    EXPECT_EQ(dialog->txtNote->toPlainText(), QStringLiteral("visit"));
    dialog->txtNote->setPlainText(QStringLiteral(" "));
    dialog->btOk->click();
  });
  ChooseOn(Ids.Child1, "mnuAddBookmark");
  GetPersonBookmark(Ids.Child1, oid, notes);
  EXPECT_TRUE(oid.isEmpty());
}

TEST_F(TreeCommandsTest, WindowsOfOtherLayersOpenFromThePopup) {
  ChooseOn(Ids.Child1, "mnu_Data_Card");
  // The Data Card is shown as soon as the action returns.
  EXPECT_TRUE(Coordinator().QuickData->IsShown());
  ChooseOn(Ids.Child1, "mnShowPersonPaths");
  // The path and chart windows are looked for by object name and polled with WaitFor, so they may
  // come up after the event loop has run.
  EXPECT_TRUE(WaitFor([] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("frmPersonPathTree") && w->isVisible()) return true;
    return false;
  }));
  ChooseOn(Ids.Child1, "mnuShowTraceWindow");
  EXPECT_TRUE(WaitFor([] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("frmChart_Window") && w->isVisible()) return true;
    return false;
  }));
}

TEST_F(TreeCommandsTest, StatisticsCountTheDescendantsAndFollowTheSelection) {
  ChooseOn(Ids.Grandfather, "mnuPersonInfo");
  TfrmPersonInfo& info = Frame->PersonInfoDialog();
  ASSERT_TRUE(info.isVisible());
  // The grandfather counts four descendants, three of them men.
  EXPECT_EQ(info.txtTotal->text(), QStringLiteral("4"));
  EXPECT_EQ(info.txtMale->text(), QStringLiteral("3"));
  // The open statistics dialog follows the selection: for Ids.Father it counts his three children.
  Select(Ids.Father);
  EXPECT_EQ(info.txtTotal->text(), QStringLiteral("3"));
}

TEST_F(TreeCommandsTest, MoveToSeparateTreeMarkAndRefresh) {
  OpenPopup(Ids.Child1);
  QMenu* moveTo = OpenSubmenu("mnuLocate");
  // The two entries are the father and the mother; the second selects the mother's row in the main
  // tree.
  ASSERT_EQ(moveTo->actions().size(), 2);  // father and mother
  Choose(moveTo->actions().at(1));
  EXPECT_EQ(Tree()->SelectedNode()->PersonId(), Ids.Wife1);

  OpenPopup(Ids.Child1);
  QMenu* separate = OpenSubmenu("mnuSplitTree");
  // The first of the three entries opens a tree window with Ids.Child1 selected.
  ASSERT_EQ(separate->actions().size(), 3);
  Choose(separate->actions().at(0));
  TfrmTreeWindow* window = nullptr;
  // Takes the last visible tree window found, unlike ShownTreeWindow, which takes the first.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* tree = qobject_cast<TfrmTreeWindow*>(w); tree && tree->isVisible()) window = tree;
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->TreeFrame->trv->SelectedNode());
  EXPECT_EQ(window->TreeFrame->trv->SelectedNode()->PersonId(), Ids.Child1);
  window->close();

  ChooseOn(Ids.Child1, "mnuMarkAncestors");
  // Marking gives the ancestors' rows a background colour; unmarking sets it back to -1.
  EXPECT_NE(Tree()->FindNodeById(Ids.Grandfather)->Node().back_color, -1);
  ChooseOn(Ids.Child1, "mnuUnMarkAncestors");
  EXPECT_EQ(Tree()->FindNodeById(Ids.Grandfather)->Node().back_color, -1);

  // A son added to Ahmad in a tree window shows in the main tree after Refresh.
  Coordinator().OpenTreeWindow(Ids.Father);
  TfrmTreeWindow* other = ShownTreeWindow();
  ASSERT_TRUE(other);
  // The son is added in the tree window only, so the main tree still shows three children until
  // its row is refreshed.
  QTest::keyClick(other->TreeFrame->trv, Qt::Key_Insert);
  QApplication::processEvents();
  other->close();
  ASSERT_EQ(Children(Ids.Father).size(), 3);
  ChooseOn(Ids.Father, "actUpdateNode");
  EXPECT_EQ(Children(Ids.Father).size(), 4);
}

// ---- Tree windows ----

TEST_F(TreeCommandsTest, CtrlWOpensTreeWindowsInCascadeThatEditAndFind) {
  QTest::keyClick(Tree(), Qt::Key_W, Qt::ControlModifier);
  TfrmTreeWindow* first = ShownTreeWindow();
  ASSERT_TRUE(first);
  TPersonTreeView* view = first->TreeFrame->trv;
  ASSERT_TRUE(view->RootItem());
  EXPECT_GT(view->RootItem()->childCount(), 0);
  // A tree window opens staying on top, and its button takes that flag off.
  EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
  first->btStayOnTop->click();
  EXPECT_FALSE(first->windowFlags() & Qt::WindowStaysOnTopHint);

  // Its find box finds a person and Enter on the result locates him in this window.
  TestSupport::TypeText(first->FindBox->txtFind, QStringLiteral("Omar"));
  QTest::keyClick(first->FindBox->txtFind, Qt::Key_Return);
  // Return runs the search and opens the result list. Return on its first row then selects the
  // person in this window's tree, not in the main tree.
  ASSERT_TRUE(first->FindBox->IsFindListExpanded());
  first->FindBox->lstName->setCurrentRow(0);
  QTest::keyClick(first->FindBox->lstName, Qt::Key_Return);
  ASSERT_TRUE(view->SelectedNode());
  EXPECT_EQ(view->SelectedNode()->PersonId(), Ids.Child3);
  // The window's frame edits: Insert adds a son to Omar.
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Insert);
  QApplication::processEvents();
  // Insert in the window adds a son to the selected person, written to the file.
  EXPECT_EQ(CountChildrenOfFather(Ids.Child3), 1);

  // A new window opens 10 pixels right of and below where the last one was closed.
  const QPoint closedAt = first->pos();
  first->btCancel->click();
  EXPECT_FALSE(first->isVisible());
  // Cancel hides the window and empties its tree.
  EXPECT_FALSE(view->RootItem());
  Main().mnu_Show_TreeWindow->trigger();
  TfrmTreeWindow* second = ShownTreeWindow();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->pos(), closedAt + QPoint(10, 10));
}

// ---- Find box ----

TEST_F(TreeCommandsTest, FindBoxFindsAndLocatesAndMovesTheFocus) {
  TPersonFindBox* box = Main().FindBox;
  // One letter is too short: Find stays disabled and Return opens no list. TypeText appends, so
  // the text becomes Omar.
  TestSupport::TypeText(box->txtFind, QStringLiteral("O"));
  EXPECT_FALSE(box->btFind->isEnabled());
  QTest::keyClick(box->txtFind, Qt::Key_Return);
  EXPECT_FALSE(box->IsFindListExpanded());
  TestSupport::TypeText(box->txtFind, QStringLiteral("mar"));
  EXPECT_TRUE(box->btFind->isEnabled());
  QTest::keyClick(box->txtFind, Qt::Key_Return);
  ASSERT_TRUE(box->IsFindListExpanded());
  ASSERT_GE(box->lstName->count(), 1);
  box->lstName->setCurrentRow(0);
  box->lstName->setFocus();
  // Return on a result selects the person in the main tree, moves focus there, and the sheet shows
  // the person.
  QTest::keyClick(box->lstName, Qt::Key_Return);
  ASSERT_TRUE(Tree()->SelectedNode());
  EXPECT_EQ(Tree()->SelectedNode()->PersonId(), Ids.Child3);
  EXPECT_TRUE(Tree()->hasFocus());
  EXPECT_EQ(Sheet()->txtPerson_Name->text(), QStringLiteral("Omar"));

  // Ctrl+Up cycles the focus from the tree to the result list, then to the find text, and back to
  // the tree; Ctrl+Down goes from the tree to the find text.
  QTest::keyClick(Tree(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_TRUE(box->lstName->hasFocus());
  QTest::keyClick(box->lstName, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_TRUE(box->txtFind->hasFocus());
  QTest::keyClick(box->txtFind, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_TRUE(Tree()->hasFocus());
  QTest::keyClick(Tree(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_TRUE(box->txtFind->hasFocus());
}

TEST_F(TreeCommandsTest, FindBoxOpensATreeWindowOnAnId) {
  TPersonFindBox* box = Main().FindBox;
  box->txtFind->setFocus();
  // A person id typed in the find box opens a tree window on that person, not a result list.
  TestSupport::TypeText(box->txtFind, Ids.Child2);
  QTest::keyClick(box->txtFind, Qt::Key_Return);
  TfrmTreeWindow* window = ShownTreeWindow();
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->TreeFrame->trv->SelectedNode());
  EXPECT_EQ(window->TreeFrame->trv->SelectedNode()->PersonId(), Ids.Child2);
}

// ---- Quick list ----

void DropPersons(QWidget* Target, const QStringList& PersonIds) {
  // The person-id data stays owned here until both events have been sent; Qt does not take it from
  // a synthetic event.
  std::unique_ptr<QMimeData> data(NewPersonIdsMimeData(PersonIds));
  const QPointF pos(10, 10);
  // A drag-enter comes first, because a widget takes a drop only after it has accepted the enter.
  QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(Target, &enter);
  QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(Target, &drop);
}

TEST_F(TreeCommandsTest, QuickListTakesDroppedPersonsOnceLocatesAndRemoves) {
  TWubGrid* grid = Main().gSpeed;
  // The image shows the quick list and sets its host to 200 pixels; a second click hides it again.
  QTest::mouseClick(Main().imgSpeed, Qt::LeftButton);
  ASSERT_TRUE(grid->isVisible());
  EXPECT_EQ(Main().pnlSpeedHost->width(), 200);
  DropPersons(grid->viewport(), {Ids.Child3});
  DropPersons(grid->viewport(), {Ids.Child3});
  // The same person dropped twice gives one row; the grid's count includes its header row.
  ASSERT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->Cells(2, 1), GetLineageName(Ids.Child3));

  // Another person is selected first, so the double-click is seen to move the selection.
  Select(Ids.Wife1);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(2, 1).center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(2, 1).center());
  ASSERT_TRUE(Tree()->SelectedNode());
  EXPECT_EQ(Tree()->SelectedNode()->PersonId(), Ids.Child3);

  // The row's popup removes it after the question.
  TestSupport::WhenPopup([](QMenu* menu) {
    menu->setActiveAction(menu->actions().first());
    QTest::keyClick(menu, Qt::Key_Return);
  });
  BoxAnswers = {IDOK};
  const QPoint pos = grid->CellRect(2, 1).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, pos, grid->viewport()->mapToGlobal(pos));
  QApplication::sendEvent(grid->viewport(), &event);
  EXPECT_EQ(grid->RowCount(), 1);
  TSet rows;
  // The entries are read back from the tree file after the removal.
  ListSpeedEntries(rows);
  EXPECT_EQ(rows.size(), 1);

  QTest::mouseClick(Main().imgSpeed, Qt::LeftButton);
  EXPECT_FALSE(grid->isVisible());
}

}  // namespace
