// One long session through the real program, as a user works: a new tree from the new-tree
// dialog, three generations added by keys, a man with two wives and children by each, a milk
// relation, a filled data sheet with a picture, a bookmark, the list windows and reports, a chart
// saved and exported; then the program is closed and started again on its last tree, and
// everything is still there. Dialogs are answered from timers, as a user answers them.
#include "ProgramFixture.h"

#include "../support/TestSupport.h"
#include "database/uFamilyGlobal.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "chart/fChart.h"
#include "chart/fChartWindow.h"
#include "chart/uChartObjects.h"
#include "controls/CollapsePanel.h"
#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Details.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Props.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fAddPerson.h"
#include "editing/fHusbandWifeDialog.h"
#include "editing/fmDataSheet.h"
#include "editing/fmDataSheetPictures.h"
#include "editing/fmDates.h"
#include "editing/fmMateChild.h"
#include "editing/fram_Details.h"
#include "editing/fram_Names.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/f_Reports.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <functional>

using TestSupport::TProgram;
using TestSupport::WhenModal;
using Tr::_;

namespace {

// Finds the named descendant of type T anywhere below the parent, not only among its direct
// children. A missing widget is recorded as a non-fatal failure that carries the name, and null is
// returned, so Click and Retype can then stop on their own null checks.
template <typename T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Where a user clicks the widget: on the box and caption of a check or radio button (the rest of
// its width takes no clicks), else the middle.
QPoint ClickPoint(QWidget* widget) {
  // qobject_cast gives null for any other class, so when both casts are null the widget is a plain
  // one and is clicked in its middle.
  auto* check = qobject_cast<QCheckBox*>(widget);
  auto* radio = qobject_cast<QRadioButton*>(widget);
  if (!check && !radio) return widget->rect().center();
  // The click rectangle depends on the caption's length and the icon size, so the style is asked
  // with an option that carries both. On a wide check box, rect().center() can fall right of the
  // caption and then the box does not toggle.
  QStyleOptionButton option;
  option.initFrom(widget);
  option.text = static_cast<QAbstractButton*>(widget)->text();
  option.iconSize = static_cast<QAbstractButton*>(widget)->iconSize();
  const auto element = radio ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect;
  return widget->style()->subElementRect(element, &option, widget).center();
}

// The ASSERTs stop only this helper, not the test. A disabled widget is refused before the click
// so the failure names it, instead of showing up later as a value that did not change.
void Click(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
  QTest::mouseClick(widget, Qt::LeftButton, {}, ClickPoint(widget));
}

// Replaces the text of an edit as a user does: select all, then type.
void Retype(QWidget* edit, const QString& text) {
  // Ctrl+A selects the whole text first, so typing replaces the old text instead of adding to it.
  // With an empty text, Delete clears the selection, because typing nothing would leave the old
  // text in place.
  ASSERT_NE(edit, nullptr);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
  else TestSupport::TypeText(edit, text);
}

// The main window's tree frame; the reference is good only while the TProgram lives.
TframTree& Tree(TProgram& program) { return *program.MainForm().TreeFrame; }

// Walks every item of the tree widget in iteration order and returns the first whose first-column
// caption equals the whole name, or null. The scenario's names are distinct, so the first match is
// the only one.
TPersonTreeItem* NodeNamed(TframTree& tree, const QString& name) {
  for (QTreeWidgetItemIterator it(tree.trv); *it; ++it)
    if ((*it)->text(0) == name) return TPersonTreeView::ItemOf(*it);
  return nullptr;
}

// The item is scrolled into view first, because the rectangle of an item off screen lies outside
// the viewport and the click would miss it. Checking currentItem afterwards proves that the click
// landed on it.
void ClickNode(TframTree& tree, QTreeWidgetItem* item) {
  ASSERT_NE(item, nullptr);
  tree.trv->scrollToItem(item);
  QTest::mouseClick(tree.trv->viewport(), Qt::LeftButton, {}, tree.trv->visualItemRect(item).center());
  ASSERT_EQ(tree.trv->currentItem(), item);
}

// Types a caption into the in-place editor once it is open and confirms it with Enter.
void TypeCaption(TframTree& tree, const QString& name) {
  // Waits for the in-place editor to open. Null means Insert or F2 opened no editor, and the
  // caption cannot be typed.
  QLineEdit* editor = TestSupport::WaitForCaptionEditor(tree);
  ASSERT_NE(editor, nullptr) << "no caption editor for " << name.toStdString();
  Retype(editor, name);
  QTest::keyClick(editor, Qt::Key_Return);
  // The confirmed name selects the parent again once the editor closed (a queued step).
  ASSERT_TRUE(TestSupport::WaitForCaptionEditorClosed(tree)) << name.toStdString();
}

// Adds a child by key under the node named `parent` and names it.
void AddChildByKey(TframTree& tree, const QString& parent, Qt::KeyboardModifiers modifiers, const QString& name) {
  // An empty parent name means the tree's root item, which is how the first person and the second
  // wife are put at the top.
  QTreeWidgetItem* node = parent.isEmpty() ? tree.trv->RootItem() : NodeNamed(tree, parent);
  ClickNode(tree, node);
  // The modifier picks the kind of child that Insert adds. The scenario uses Shift+Insert for the
  // aunt and the second wife and plain Insert for the men.
  QTest::keyClick(tree.trv, Qt::Key_Insert, modifiers);
  TypeCaption(tree, name);
  // The search by name afterwards shows that the node exists under its new caption, not under a
  // default one.
  ASSERT_NE(NodeNamed(tree, name), nullptr) << name.toStdString();
}

// Nodes, grids, menu captions and stored records are all searched by these names, so they are kept
// in one place and must stay distinct from one another.
const QString kGrandfather = QStringLiteral("سالم");
const QString kFather = QStringLiteral("أحمد");
const QString kAunt = QStringLiteral("فاطمة");
// The renamed caption begins with kAunt's text. NodeNamed compares whole captions and so tells the
// two apart, but the substring searches of GridsText and GridRowContaining would match both.
const QString kAuntRenamed = QStringLiteral("فاطمة الزهراء");
const QString kWife1 = QStringLiteral("مريم");
const QString kWife2 = QStringLiteral("زينب");
const QString kSon1 = QStringLiteral("خالد");
const QString kSon2 = QStringLiteral("يوسف");
const QString kDaughter = QStringLiteral("هدى");

// The answer to the new-tree dialog is registered before the menu command that opens it is
// triggered. Every dialog step in this file keeps that same order.
void CreateTree(TProgram& program) {
  WhenModal("Tfrm_NewTree", [](QWidget* dialog) {
    Retype(Child<QWidget>(dialog, "txtTreeName"), QStringLiteral("آل سالم"));
    Retype(Child<QWidget>(dialog, "txtOwnerName"), QStringLiteral("سالم بن أحمد"));
    Click(Child<QAbstractButton>(dialog, "btOk"));
  });
  program.MainForm().mnu_New->trigger();
  // After OK a tree must be open: its file path ends in .vrq and the root caption is the tree name
  // typed into txtTreeName.
  ASSERT_TRUE(TreeIsOpen());
  EXPECT_TRUE(TreeFilePath.endsWith(QStringLiteral(".vrq")));
  EXPECT_EQ(Tree(program).RootCaption(), QStringLiteral("آل سالم"));
}

// The order matters: each parent must already exist before NodeNamed can find it. The result is
// the grandfather under the root, the father and the aunt under the grandfather, and the first son
// under the father.
void AddGenerationsByKeys(TProgram& program) {
  TframTree& tree = Tree(program);
  AddChildByKey(tree, {}, Qt::NoModifier, kGrandfather);
  AddChildByKey(tree, kGrandfather, Qt::NoModifier, kFather);
  AddChildByKey(tree, kGrandfather, Qt::ShiftModifier, kAunt);
  AddChildByKey(tree, kFather, Qt::NoModifier, kSon1);
  // F2 renames in place.
  ClickNode(tree, NodeNamed(tree, kAunt));
  // F2 renames the current item, which ClickNode just made the aunt's node.
  QTest::keyClick(tree.trv, Qt::Key_F2);
  TypeCaption(tree, kAuntRenamed);
  // The old caption is gone and the new one is there, so the rename replaced the caption and did
  // not add a node.
  EXPECT_EQ(NodeNamed(tree, kAunt), nullptr);
  EXPECT_NE(NodeNamed(tree, kAuntRenamed), nullptr);
}


// Answers every question with Yes or OK (the user agrees to what he asked for) and keeps the
// warnings and errors, which a sound session never meets.
class TBoxes {
 public:
  // Every message box the program raises is routed to this lambda instead of being shown, until
  // the destructor clears it.
  TBoxes() {
    SetMsgBoxAnswerer([this](const TMsgBoxRequest& request) {
      // The flags follow the Windows message box layout: the low four bits hold the set of buttons
      // and the next four the icon. For example, MB_YESNO|MB_ICONWARNING puts the text in both
      // lists and is answered IDYES.
      const int icon = request.Flags & 0xF0;
      if (icon == MB_ICONWARNING || icon == MB_ICONERROR) Problems << request.Text;
      Texts << request.Text;
      const int buttons = request.Flags & 0xF;
      // Yes/No and Yes/No/Cancel are answered Yes, Retry/Cancel and Abort/Retry/Ignore are
      // answered Retry, and every other set is answered OK.
      if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) return IDYES;
      if (buttons == MB_RETRYCANCEL || buttons == MB_ABORTRETRYIGNORE) return IDRETRY;
      return IDOK;
    });
  }
  // The lambda captures this, so the answerer is cleared before the object goes away.
  ~TBoxes() { SetMsgBoxAnswerer({}); }
  QStringList Problems;
  // OpenListWindows searches this list for the message saying the data has no contradiction.
  QStringList Texts;  // of every box, in order
};

// Waits for the condition while events run.
bool WaitFor(const std::function<bool()>& condition) { return TestSupport::WaitForState(condition); }

// Answers the file dialog of the next command with `path`, as typed into its file name box.
void WhenFileDialog(const QString& path) {
  // Each call answers exactly one file dialog: the one opened by the command that follows the
  // call.
  WhenModal("QFileDialog", [path](QWidget* dialog) {
    auto* files = static_cast<QFileDialog*>(dialog);
    files->selectFile(path);
    // The full path in the file name box too: the Open button follows that box.
    if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
    auto* buttons = files->findChild<QDialogButtonBox*>();
    // The button to press follows the dialog's accept mode: Save when saving, Open otherwise.
    QPushButton* accept = buttons ? buttons->button(files->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                                  : QDialogButtonBox::Open)
                                  : nullptr;
    // When the button box or its button is missing, the dialog is accepted through the meta-object
    // system, with the file that selectFile chose.
    if (!accept) {
      QMetaObject::invokeMethod(files, "accept");
      return;
    }
    // The dialog takes the typed name once its folder listing caught up (a background job).
    EXPECT_TRUE(WaitFor([accept] { return accept->isEnabled(); }));
    Click(accept);
  });
}

// The right-click menu of the node, then the items along `path` (submenus open on the way).
void ChoosePopupItem(TframTree& tree, QTreeWidgetItem* node, const QList<QAction*>& path) {
  // The node is made current first, so the menu opens on it as the selected person.
  ClickNode(tree, node);
  const QPoint at = tree.trv->visualItemRect(node).center();
  // A context-menu event is sent straight to the viewport with the local and global positions that
  // a right-click at the node's centre would give.
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.trv->viewport()->mapToGlobal(at));
  QApplication::sendEvent(tree.trv->viewport(), &event);
  ASSERT_TRUE(WaitFor([&] { return tree.pmnuTree->isVisible(); }));
  QList<QMenu*> opened{tree.pmnuTree};
  for (QAction* action : path) {
    ASSERT_TRUE(action->isEnabled() && action->isVisible()) << action->objectName().toStdString();
    // A submenu is popped up at the root menu's position instead of by hovering, and it is
    // remembered so it can be hidden later. With the path {mnuSetMate->menuAction(),
    // mnuSetMateSelect}, the first entry opens the submenu and the second hides both menus and
    // triggers.
    if (QMenu* sub = action->menu()) {
      sub->popup(tree.pmnuTree->pos());
      opened << sub;
      continue;
    }
    // Every open menu is hidden before the leaf action runs, so no popup is still open while the
    // command works or shows its dialog.
    for (QMenu* menu : opened) menu->hide();
    action->trigger();
  }
  // Lets the work the command queued run before the caller checks its result.
  QApplication::processEvents();
}

// The item of an opened submenu whose caption contains `text`.
QAction* MenuItemContaining(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text().contains(text)) return action;
  return nullptr;
}

// Flattens the grid row by row, header row included, into one string joined by '|'. For example, a
// 2×2 grid with cells a, b / c, d gives "a|b|c|d". The result serves only for substring checks.
QString GridText(const TWubGrid* grid) {
  QStringList cells;
  for (int row = 0; row < grid->RowCount(); ++row)
    for (int col = 0; col < grid->ColCount(); ++col) cells << grid->Cells(col, row);
  return cells.join(u'|');
}

// Every cell of every grid of the window.
QString GridsText(const QWidget* window) {
  QStringList texts;
  // Covers every TWubGrid below the window, nested ones included, in findChildren order.
  for (const TWubGrid* grid : window->findChildren<TWubGrid*>()) texts << GridText(grid);
  return texts.join(u'|');
}

// Only the row is checked after the click. The column the click lands in is not verified.
void ClickGridCell(TWubGrid* grid, int col, int row) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(col, row).center());
  ASSERT_EQ(grid->Row(), row);
}

// Starts at row 1 to skip the header row. A match is any cell whose text contains the string.
// Returns -1 when no row matches, so callers assert that the result is greater than 0.
int GridRowContaining(const TWubGrid* grid, int col, const QString& text) {
  for (int row = 1; row < grid->RowCount(); ++row)
    if (grid->Cells(col, row).contains(text)) return row;
  return -1;
}

// The coordinator's current sheet, cast to the concrete data-sheet frame that the checks below
// need.
TframDataSheet& Sheet() { return *dynamic_cast<TframDataSheet*>(Coordinator().Sheet); }

// Selects the person's node; the data sheet follows.
void ShowPerson(TframTree& tree, const QString& name) {
  TPersonTreeItem* node = NodeNamed(tree, name);
  ClickNode(tree, node);
  // The sheet follows the selection only after more events run, so the check waits until its
  // person id equals the clicked node's id.
  ASSERT_TRUE(WaitFor([&] { return Sheet().CurrentPersonId() == node->PersonId(); })) << name.toStdString();
}

void OpenSection(TSheetSection which) {
  TCollapsePanel* panel = Sheet().Section(which);
  ASSERT_NE(panel, nullptr);
  // The title bar is clicked only when the section is collapsed, because a click on an open
  // section would collapse it.
  if (panel->Collapse()) QTest::mouseClick(panel->TitleBar(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !panel->Collapse(); }));
}

// A top-level window of the class that is shown now.
QWidget* ShownWindow(const char* className) {
  // inherits also matches subclasses. The first visible top-level window whose class matches is
  // returned, so callers close each window before looking for the next one.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->inherits(className)) return widget;
  return nullptr;
}

// Chooses `name` in the person picker's tree and confirms.
void PickInTree(QWidget* picker, const QString& name) {
  auto* frame = picker->findChild<TframTree*>();
  ASSERT_NE(frame, nullptr);
  // When the name is not among the picker's nodes, F5 is pressed on its root and the name is
  // searched again.
  if (!NodeNamed(*frame, name)) {
    ClickNode(*frame, frame->trv->RootItem());
    QTest::keyClick(frame->trv, Qt::Key_F5);
  }
  ClickNode(*frame, NodeNamed(*frame, name));
  Click(Child<QAbstractButton>(picker, "btOk"));
}

// The two wives come by two routes. The first is new, entered through F8 and the add-person
// dialog. The second already stands under the root and is picked through Set Mate > Select.
void GiveTwoWives(TProgram& program) {
  TframTree& tree = Tree(program);
  // The second wife is in the tree already, to be picked.
  AddChildByKey(tree, {}, Qt::ShiftModifier, kWife2);
  // F8: a new wife through the add-person dialog.
  ClickNode(tree, NodeNamed(tree, kFather));
  // The two answers registered below are used by the single F8 press further down: first the
  // add-person dialog, then the question about the children.
  WhenModal("TfrmAddPerson", [](QWidget* dialog) {
    Retype(Child<QWidget>(dialog, "txtName"), kWife1);
    Click(static_cast<TfrmAddPerson*>(dialog)->btOk);
  });
  // The marriage asks which of his children are hers: the son born before.
  WhenModal("TfrmHusbandWifeDialog", [](QWidget* dialog) {
    auto* couple = static_cast<TfrmHusbandWifeDialog*>(dialog);
    QListWidget* his = couple->lstChildHusband;
    // The first son is found by prefix, since the list's caption can carry more than the name.
    // Exactly one match is required.
    const QList<QListWidgetItem*> found = his->findItems(kSon1, Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(his->viewport(), Qt::LeftButton, {}, his->visualItemRect(found.first()).center());
    // The click makes the row current and Space toggles its check. If the click had checked it
    // already, Space would uncheck it, and the EXPECT would report that.
    QTest::keyClick(his, Qt::Key_Space);
    EXPECT_EQ(found.first()->checkState(), Qt::Checked);
    Click(couple->btOk);
  });
  QTest::keyClick(tree.trv, Qt::Key_F8);
  // Add Spouse > Select..: the person picker.
  WhenModal("TfrmTreeDialog", [](QWidget* dialog) { PickInTree(dialog, kWife2); });
  // The second marriage's question about the children is cancelled. The test still finds the
  // second wife among the mates afterwards, so cancelling here does not undo the marriage.
  WhenModal("TfrmHusbandWifeDialog", [](QWidget* dialog) { Click(static_cast<TfrmHusbandWifeDialog*>(dialog)->btCancel); });
  ChoosePopupItem(tree, NodeNamed(tree, kFather), {tree.mnuSetMate->menuAction(), tree.mnuSetMateSelect});
  ShowPerson(tree, kFather);
  OpenSection(TSheetSection::Relations);
  const QString mates = GridsText(Sheet().MateChild());
  EXPECT_TRUE(mates.contains(kWife1)) << mates.toStdString();
  EXPECT_TRUE(mates.contains(kWife2)) << mates.toStdString();
}

void AddChildrenByEachWife(TProgram& program) {
  TframTree& tree = Tree(program);
  // Insert under a married man: the second-parent dialog asks who the mother is.
  AddChildByKey(tree, kFather, Qt::NoModifier, kSon2);
  // The ASSERTs inside AddChildByKey stop only that helper, so the test stops here before it waits
  // for a dialog that will not come.
  if (::testing::Test::HasFatalFailure()) return;
  QWidget* second = nullptr;
  // The second-parent window is polled for as a shown window rather than answered through
  // WhenModal. It is then answered by choosing the first wife's row in column 2 of gMates.
  ASSERT_TRUE(WaitFor([&] { return (second = ShownWindow("Tfrm_ConfirmSecondParent")) != nullptr; }));
  auto* mates = second->findChild<TWubGrid*>(QStringLiteral("gMates"));
  ASSERT_NE(mates, nullptr);
  const int row = GridRowContaining(mates, 2, kWife1);
  ASSERT_GT(row, 0) << GridText(mates).toStdString();
  ClickGridCell(mates, 2, row);
  Click(Child<QAbstractButton>(second, "btOk"));
  // Add > Add Daughter > "Mother: ..." names the mother at once.
  ChoosePopupItem(tree, NodeNamed(tree, kFather), {tree.mnuAdd->menuAction(), tree.mnuAddDaughter->menuAction()});
  // The daughter submenu that ChoosePopupItem opened is searched for the entry that names the
  // second wife. Both menus are hidden before that entry is triggered directly.
  QAction* byWife2 = MenuItemContaining(tree.mnuAddDaughter, kWife2);
  ASSERT_NE(byWife2, nullptr);
  tree.mnuAddDaughter->hide();
  tree.pmnuTree->hide();
  byWife2->trigger();
  TypeCaption(tree, kDaughter);
  ASSERT_NE(NodeNamed(tree, kDaughter), nullptr);

  ShowPerson(tree, kSon2);
  OpenSection(TSheetSection::Relations);
  // The first wife, chosen in the second-parent window, appears as the second son's mother, and
  // the second wife appears as the daughter's mother.
  EXPECT_TRUE(Sheet().MateChild()->findChild<QLineEdit*>(QStringLiteral("txtMother"))->text().contains(kWife1));
  ShowPerson(tree, kDaughter);
  EXPECT_TRUE(Sheet().MateChild()->findChild<QLineEdit*>(QStringLiteral("txtMother"))->text().contains(kWife2));
}

// Drops one person on another from outside the tree (as from a list window); the relation
// dialog opens and the user picks the relation.
void AddMilkRelation(TProgram& program) {
  // Nothing is dragged inside the tree. The mime data that NewPersonIdsMimeData builds carries the
  // mother's id, as a drag from a list window would.
  TframTree& tree = Tree(program);
  TPersonTreeItem* mother = NodeNamed(tree, kWife2);
  TPersonTreeItem* child = NodeNamed(tree, kSon2);
  ASSERT_TRUE(mother && child);
  tree.trv->scrollToItem(child);
  const QPoint at = tree.trv->visualItemRect(child).center();
  // The events only borrow the mime data, so it stays owned here until all three events have been
  // handled.
  std::unique_ptr<QMimeData> data(NewPersonIdsMimeData({mother->PersonId()}));
  WhenModal("TfrmRelationOptionDialog", [](QWidget* dialog) {
    Click(Child<QRadioButton>(dialog, "rbFeederMother"));
    Click(Child<QAbstractButton>(dialog, "btOk"));
  });
  // Enter, move and drop are sent in the order a real drag delivers them, all at the second son's
  // centre.
  QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree.trv->viewport(), &enter);
  QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree.trv->viewport(), &move);
  QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree.trv->viewport(), &drop);
  QApplication::processEvents();
  ShowPerson(tree, kSon2);
  OpenSection(TSheetSection::Motherhoods);
  // The milk relation shows as exactly one motherhood of the second son, and it names the second
  // wife.
  ASSERT_EQ(Sheet().lstMotherhoods->count(), 1);
  EXPECT_TRUE(Sheet().lstMotherhoods->item(0)->text().contains(kWife2));
}

// Dates are typed with '/' and shown back with '-', so each typed date has a shown twin.
// CheckTreeFile expects them stored as yyyymmdd numbers: "15/03/1950" becomes 19500315 and
// "01/09/1440" becomes 14400901.
struct TSheetValues {
  QString Nickname = QStringLiteral("أبو خالد");
  QString LastName = QStringLiteral("السالم");
  QString BirthG = QStringLiteral("15/03/1950");  // typed; the field shows its dates with "-"
  QString BirthGShown = QStringLiteral("15-03-1950");
  QString BirthPlace = QStringLiteral("مكة");
  QString DeathH = QStringLiteral("01/09/1440");
  QString DeathHShown = QStringLiteral("01-09-1440");
  QString DeathPlace = QStringLiteral("المدينة");
  QString Phone = QStringLiteral("0501234567");
  QString Email = QStringLiteral("ahmad@example.com");
  QString Account = QStringLiteral("ahmad.salem");
  QString Briefing = QStringLiteral("تاجر في السوق القديم");
};

void FillDataSheet(TProgram& program, const TSheetValues& v) {
  TframTree& tree = Tree(program);
  ShowPerson(tree, kFather);
  TframDataSheet& sheet = Sheet();
  OpenSection(TSheetSection::Names);
  Retype(Child<QLineEdit>(sheet.Names(), "txtNickname"), v.Nickname);
  Retype(Child<QLineEdit>(sheet.Names(), "txtLast_Name"), v.LastName);

  OpenSection(TSheetSection::Dates);
  QWidget* dates = sheet.Dates();
  Retype(Child<QLineEdit>(dates, "txtDate_of_Birth_G"), v.BirthG);
  // The conversion button fills the Hijri birth date, and the test expects that date to end in
  // 1369.
  Click(Child<QAbstractButton>(dates, "bt_Birth_G_to_H"));
  EXPECT_TRUE(Child<QLineEdit>(dates, "txtDate_of_Birth_H")->text().endsWith(QStringLiteral("1369")));
  Retype(Child<QLineEdit>(dates, "txtPlace_of_Birth"), v.BirthPlace);
  auto* dead = Child<QCheckBox>(dates, "chkIsDead");
  // The death fields stay hidden until their button shows them. The check box is clicked only when
  // it is unchecked, because a click toggles it.
  if (!dead->isVisible()) Click(Child<QAbstractButton>(dates, "bt_Show_Death_Data"));
  if (!dead->isChecked()) Click(dead);
  Retype(Child<QLineEdit>(dates, "txtDate_of_Death_H"), v.DeathH);
  Click(Child<QAbstractButton>(dates, "bt_Death_H_to_G"));
  EXPECT_TRUE(Child<QLineEdit>(dates, "txtDate_of_Death_G")->text().endsWith(QStringLiteral("2019")));
  Retype(Child<QLineEdit>(dates, "txtPlace_of_Dead"), v.DeathPlace);

  OpenSection(TSheetSection::Details);
  QWidget* details = sheet.Details();
  Retype(Child<QLineEdit>(details, "txt_Phone_Cell"), v.Phone);
  Retype(Child<QLineEdit>(details, "txt_EMail"), v.Email);
  // A generic QDialog handler answers the account dialog that bt_Add opens. It picks entry 1 of
  // cmb_Account and the typed address.
  WhenModal("QDialog", [&v](QWidget* dialog) {
    auto* kind = Child<QComboBox>(dialog, "cmb_Account");
    kind->setCurrentIndex(1);
    Retype(Child<QLineEdit>(dialog, "txt_Address"), v.Account);
    Click(Child<QAbstractButton>(dialog, "bt_Ok"));
  });
  auto* add = Child<QAbstractButton>(details, "bt_Add");
  QWidget* page = add;
  while (page && !page->objectName().startsWith(QStringLiteral("tab_"))) page = page->parentWidget();
  if (auto* tabs = page ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr)
    tabs->setCurrentWidget(page);
  Click(add);
  EXPECT_TRUE(GridText(sheet.Details()->AccountsGrid()).contains(v.Account));

  OpenSection(TSheetSection::Summary);
  Retype(sheet.txtBriefing, v.Briefing);

  OpenSection(TSheetSection::Pictures);
  // A 64×48 picture is written for the file dialog to pick. A non-empty picture strip then proves
  // that it was added.
  const QString picture = TestSupport::WritePicture(QStringLiteral("photos/ahmad.jpg"), Qt::darkGreen, {64, 48});
  WhenFileDialog(picture);
  Click(Child<QAbstractButton>(sheet.Pictures(), "btOpenPictureFile"));
  EXPECT_TRUE(WaitFor([&] { return !GridText(sheet.Pictures()->Strip()).isEmpty(); }));
  // Moving on saves the sheet.
  ShowPerson(tree, kSon1);
}

void Bookmark(TProgram& program) {
  TframTree& tree = Tree(program);
  WhenModal("TfrmEditNote", [](QWidget* dialog) {
    // CheckTreeFile later reads this same note text back from the file.
    Retype(Child<QWidget>(dialog, "txtNote"), QStringLiteral("الجد الأول للفرع"));
    Click(Child<QAbstractButton>(dialog, "btOk"));
  });
  ChoosePopupItem(tree, NodeNamed(tree, kFather), {tree.mnuAddBookmark});
}

// Every list window opens from the main menu; those with content show the tree's persons. A sound
// tree has no parent contradictions: that command says so instead of opening its window.
void OpenListWindows(TProgram& program, const TBoxes& boxes) {
  TfrmFamilyMain& main = program.MainForm();
  // This command has no window to check. The test reads the message box text instead and requires
  // that no contradiction window is shown.
  main.mnu_Parent_Contradiction->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(boxes.Texts.contains(_("No contradiction found in data."))) << boxes.Texts.join(u'/').toStdString();
  EXPECT_EQ(ShownWindow("TfrmParenrContradiction"), nullptr);
  // Each entry names the menu item, the window class and a name that the window's grids must
  // contain; an empty name checks only that the window opens.
  const struct {
    QAction* Item;
    const char* Window;
    QString Shows;
  } windows[] = {
      {main.mnu_Find, "TfrmFind", {}},
      {main.mnu_ShowRelationMates, "TfrmRelationM", kWife2},
      {main.mnu_Childless, "TfrmSpousNoChild", {}},
      {main.mnu_Brotherhoods, "TfrmRelationB", kWife2},
      {main.mne_ShowNotes, "TfrmNotes", {}},
      {main.mnu_Show_Briefing, "TfrmBriefing", kFather},
      {main.mnu_Show_Bookmark, "TfrmBookmark", kFather},
      {main.mnu_ShowLastUpdate, "TfrmLastUpdated", kFather},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.Window);
    ASSERT_TRUE(w.Item->isEnabled());
    w.Item->trigger();
    QWidget* window = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (window = ShownWindow(w.Window)) != nullptr; }));
    QApplication::processEvents();
    if (!w.Shows.isEmpty()) {
      const QString text = GridsText(window);
      EXPECT_TRUE(text.contains(w.Shows)) << text.toStdString();
    }
    // Each window is closed before the next opens, since ShownWindow returns the first visible
    // match.
    window->close();
  }
  bool properties = false;
  // The flag proves that the properties dialog opened during the trigger.
  WhenModal("TfrmProperty", [&properties](QWidget* dialog) {
    properties = true;
    dialog->close();
  });
  main.mnu_TreeProperty->trigger();
  EXPECT_TRUE(properties);
}

// Opens the file in the user's viewer: kept here instead.
class TOpenedUrls : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> Urls;
 public slots:
  void Open(const QUrl& url) { Urls << url; }
};

void RunReports(TProgram& program, const QString& xlsx) {
  // Column 2 holds the name in the report grid.
  constexpr int kNameColumn = 2;  // after the fixed column and the person's id
  program.MainForm().mnu_Reports_Show->trigger();
  Tfrm_Reports* reports = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (reports = static_cast<Tfrm_Reports*>(ShownWindow("Tfrm_Reports"))) != nullptr; }));
  QListWidget* list = reports->lst_Report;
  ASSERT_GT(list->count(), 0);
  int personsReport = -1;
  // Each report is run in turn and must set a title. The first report whose name column contains
  // the father is kept as the person report.
  for (int i = 0; i < list->count(); ++i) {
    SCOPED_TRACE(list->item(i)->text().toStdString());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(reports->lbl_Title->text().isEmpty());
    if (personsReport < 0 && GridRowContaining(reports->G, kNameColumn, kFather) > 0) personsReport = i;
  }
  ASSERT_GE(personsReport, 0) << "no report lists the persons";
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(personsReport)).center());
  QTest::keyClick(list, Qt::Key_Return);
  TWubGrid* grid = reports->G;
  const int rowsBefore = grid->RowCount();
  const int fatherRow = GridRowContaining(grid, kNameColumn, kFather);
  ASSERT_GT(fatherRow, 0);
  // Filter: "Equals <name>" on the father's name cell keeps his row only.
  ClickGridCell(grid, kNameColumn, fatherRow);
  const QPoint cell = grid->CellRect(kNameColumn, fatherRow).center();
  QContextMenuEvent menu(QContextMenuEvent::Mouse, cell, grid->viewport()->mapToGlobal(cell));
  QApplication::sendEvent(grid->viewport(), &menu);
  ASSERT_TRUE(reports->mnu_Filter_Equal->isEnabled());
  EXPECT_TRUE(reports->mnu_Filter_Equal->text().contains(kFather));
  reports->pop_G->hide();
  reports->mnu_Filter_Equal->trigger();
  QApplication::processEvents();
  // After filtering there are fewer rows, the father's row is still there, and the filter button
  // shows that a filter is on.
  EXPECT_LT(grid->RowCount(), rowsBefore);
  EXPECT_GT(GridRowContaining(grid, kNameColumn, kFather), 0);
  EXPECT_TRUE(reports->bt_Filter->isChecked());
  // Export to .xlsx, then preview.
  // The workbook opens in the user's spreadsheet program.
  TOpenedUrls opened;
  // The handler is set only around the export click and removed at once, so the export's request
  // to open the workbook is recorded here and nothing else is caught.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "Open");
  WhenFileDialog(xlsx);
  Click(reports->bt_Excel);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_EQ(opened.Urls, QList<QUrl>{QUrl::fromLocalFile(xlsx)});
  ASSERT_TRUE(QFileInfo::exists(xlsx));
  QProcess unzip;
  // unzip -p writes the contents of every entry in the workbook to standard output, so the
  // father's name must appear in its XML.
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx});
  ASSERT_TRUE(unzip.waitForFinished(TestSupport::kStateWaitMs));
  EXPECT_EQ(unzip.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(unzip.readAllStandardOutput()).contains(kFather));
  bool previewed = false;
  // The preview window is closed as soon as it opens; the flag proves that it appeared.
  WhenModal("TfrmGPPreview", [&previewed](QWidget* preview) {
    previewed = true;
    preview->close();
  });
  Click(reports->bt_Preview);
  EXPECT_TRUE(previewed);
  reports->close();
}

struct TChartFiles {
  QString Chart, Png, Pdf;
};

// Returns the top-left of the person's name box in chart coordinates, not window pixels, so
// positions compare across a restart.
QPoint MovedBoxPosition(TChart& chart, const QString& id) {
  const TPersonObject& box = chart.Persons[chart.IndexOfPerson(id)];
  return {box.NameRect.Left, box.NameRect.Top};
}

// Returns the box's position after the drag, or an empty point when the chart window did not show.
QPoint WorkOnChart(TProgram& program, const TChartFiles& files) {
  TframTree& tree = Tree(program);
  const QString fatherId = NodeNamed(tree, kFather)->PersonId();
  ChoosePopupItem(tree, NodeNamed(tree, kFather), {tree.mnuShowTraceWindow});
  TfrmChart_Window* window = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (window = static_cast<TfrmChart_Window*>(ShownWindow("TfrmChart_Window"))) != nullptr; }));
  if (!window) return {};
  TChart& chart = window->Chart();
  EXPECT_GE(chart.IndexOfPerson(fatherId), 0);
  EXPECT_GE(chart.Persons.size(), 3);  // his father, him and his son at least
  // Drag his box 60 pixels right and 40 down.
  const QPoint before = MovedBoxPosition(chart, fatherId);
  const TPersonObject& box = chart.Persons[chart.IndexOfPerson(fatherId)];
  // The name box is converted to window coordinates, because the mouse events need pixels on the
  // canvas.
  const TChartRect rect = chart.ChartToWindowRect(box.NameRect);
  const QPoint from((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
  QWidget* canvas = window->Canvas()->viewport();
  QTest::mousePress(canvas, Qt::LeftButton, {}, from);
  // Four moves of 15 by 10 give the canvas motion between press and release and end 60 by 40 away,
  // at the release point.
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(canvas, from + QPoint(15 * step, 10 * step));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(60, 40));
  const QPoint after = MovedBoxPosition(chart, fatherId);
  EXPECT_NE(after, before);
  EXPECT_TRUE(chart.Modified);
  // Save, then the picture and the PDF.
  WhenFileDialog(files.Chart);
  window->mnu_Save->trigger();
  EXPECT_TRUE(QFileInfo::exists(files.Chart));
  // Saving clears the chart's modified flag; the image and PDF exports that follow do not depend
  // on it.
  EXPECT_FALSE(chart.Modified);
  WhenFileDialog(files.Png);
  window->mnu_Save_As_Image->trigger();
  QImageReader png(files.Png);
  EXPECT_EQ(png.format(), "png");
  // The exported file must read as PNG and be wider than 100 pixels.
  EXPECT_GT(png.read().width(), 100);
  TOpenedUrls opened;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "Open");
  WhenFileDialog(files.Pdf);
  window->mnu_Save_As_Pdf->trigger();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_EQ(opened.Urls, QList<QUrl>{QUrl::fromLocalFile(files.Pdf)});
  QProcess pdfinfo;
  pdfinfo.start(QStringLiteral("pdfinfo"), {files.Pdf});
  EXPECT_TRUE(pdfinfo.waitForFinished(TestSupport::kStateWaitMs));
  EXPECT_EQ(pdfinfo.exitCode(), 0);
  const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
  // pdfinfo must report exactly one page, and pdftoppm must then render that page at 20 dpi and
  // exit with code 0.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
  QProcess render;
  render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("20"), files.Pdf,
                                            files.Pdf + QStringLiteral("-page")});
  EXPECT_TRUE(render.waitForFinished(TestSupport::kStateWaitMs));
  EXPECT_EQ(render.exitCode(), 0);
  window->mnu_Close->trigger();
  EXPECT_FALSE(window->isVisible());
  return after;
}

// The check box is clicked only when unchecked, because a click toggles it. The next TProgram then
// opens on the last tree, which the restarts rely on.
void SetOpenLastTree(TProgram& program) {
  WhenModal("Tfrm_Options", [](QWidget* dialog) {
    auto* last = Child<QCheckBox>(dialog, "chk_Load_Last_Tree");
    if (!last->isChecked()) Click(last);
    Click(Child<QAbstractButton>(dialog, "bt_Ok"));
  });
  program.MainForm().mnu_Options->trigger();
}

// ---- After the restart ----

void CheckTreeAndSheet(TProgram& program, const TSheetValues& v) {
  TframTree& tree = Tree(program);
  ClickNode(tree, tree.trv->RootItem());
  // F5 on the root reloads the tree so that every node is loaded before the names are searched.
  QTest::keyClick(tree.trv, Qt::Key_F5);
  // The first wife came in by marriage: she is no one's child, so no node (the mates show her).
  for (const QString& name : {kGrandfather, kFather, kAuntRenamed, kWife2, kSon1, kSon2, kDaughter})
    EXPECT_NE(NodeNamed(tree, name), nullptr) << name.toStdString();
  ShowPerson(tree, kFather);
  TframDataSheet& sheet = Sheet();
  OpenSection(TSheetSection::Names);
  EXPECT_EQ(Child<QLineEdit>(sheet.Names(), "txtNickname")->text(), v.Nickname);
  EXPECT_EQ(Child<QLineEdit>(sheet.Names(), "txtLast_Name")->text(), v.LastName);
  OpenSection(TSheetSection::Dates);
  EXPECT_EQ(Child<QLineEdit>(sheet.Dates(), "txtDate_of_Birth_G")->text(), v.BirthGShown);
  EXPECT_TRUE(Child<QLineEdit>(sheet.Dates(), "txtDate_of_Birth_H")->text().endsWith(QStringLiteral("1369")));
  EXPECT_EQ(Child<QLineEdit>(sheet.Dates(), "txtDate_of_Death_H")->text(), v.DeathHShown);
  EXPECT_EQ(Child<QLineEdit>(sheet.Dates(), "txtPlace_of_Birth")->text(), v.BirthPlace);
  EXPECT_EQ(Child<QLineEdit>(sheet.Dates(), "txtPlace_of_Dead")->text(), v.DeathPlace);
  EXPECT_TRUE(Child<QCheckBox>(sheet.Dates(), "chkIsDead")->isChecked());
  OpenSection(TSheetSection::Details);
  EXPECT_EQ(Child<QLineEdit>(sheet.Details(), "txt_Phone_Cell")->text(), v.Phone);
  EXPECT_EQ(Child<QLineEdit>(sheet.Details(), "txt_EMail")->text(), v.Email);
  EXPECT_TRUE(GridText(sheet.Details()->AccountsGrid()).contains(v.Account));
  OpenSection(TSheetSection::Summary);
  EXPECT_EQ(sheet.txtBriefing->toPlainText(), v.Briefing);
  OpenSection(TSheetSection::Pictures);
  EXPECT_FALSE(GridText(sheet.Pictures()->Strip()).isEmpty());
  OpenSection(TSheetSection::Relations);
  const QString mates = GridsText(sheet.MateChild());
  EXPECT_TRUE(mates.contains(kWife1) && mates.contains(kWife2)) << mates.toStdString();
  ShowPerson(tree, kSon2);
  OpenSection(TSheetSection::Motherhoods);
  EXPECT_EQ(sheet.lstMotherhoods->count(), 1);
  program.MainForm().mnu_Show_Bookmark->trigger();
  QWidget* bookmarks = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (bookmarks = ShownWindow("TfrmBookmark")) != nullptr; }));
  EXPECT_TRUE(GridsText(bookmarks).contains(kFather));
  bookmarks->close();
}

void CheckChartReopens(TProgram& program, const QString& chartFile, const QString& fatherId, const QPoint& moved) {
  // The chart window is opened from the main menu, and the saved file is then loaded through its
  // own Open command.
  program.MainForm().mnu_Show_Chart->trigger();
  TfrmChart_Window* window = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (window = static_cast<TfrmChart_Window*>(ShownWindow("TfrmChart_Window"))) != nullptr; }));
  WhenFileDialog(chartFile);
  window->mnu_Open->trigger();
  TChart& chart = window->Chart();
  ASSERT_GE(chart.IndexOfPerson(fatherId), 0);
  // The position is compared in chart coordinates with the point that WorkOnChart returned after
  // the drag.
  EXPECT_EQ(MovedBoxPosition(chart, fatherId), moved);
  window->mnu_Close->trigger();
}

// The file itself, read after the program ended.
void CheckTreeFile(const QString& file, const QString& fatherId, const TSheetValues& v) {
  // The file is opened directly, after both program instances have been destroyed, so the values
  // come from the stored records alone.
  ASSERT_TRUE(OpenTreeDatabase(file));
  TPerson father;
  ReadPerson(fatherId, father);
  EXPECT_EQ(father.nickname, v.Nickname);
  EXPECT_EQ(father.last_name, v.LastName);
  // The typed "15/03/1950" is stored as 19500315, and the Hijri "01/09/1440" as 14400901.
  EXPECT_EQ(father.date_of_birth_g, 19500315);
  EXPECT_EQ(father.date_of_death_h, 14400901);
  EXPECT_EQ(father.place_of_birth, v.BirthPlace);
  TPerson_Details details;
  ReadPersonDetails(fatherId, details);
  EXPECT_EQ(details.cell_phone, v.Phone);
  EXPECT_EQ(details.email, v.Email);
  QString notes;
  GetPersonBookmarkNotes(fatherId, notes);
  EXPECT_EQ(notes, QStringLiteral("الجد الأول للفرع"));
  EXPECT_EQ(CountPictures(), 1);
  CloseTreeDatabase();
}

}  // namespace

// The family built by keys and dialogs is all there after the program was closed and started
// again on its last tree.
TEST(ProgramScenario, AFamilyBuiltByKeysAndDialogsSurvivesARestart) {
  // The answerer outlives both program instances, so message boxes from before and after the
  // restart land in the same lists.
  TBoxes boxes;
  QString treeFile;
  {
    TProgram program;
    CreateTree(program);
    // Each step's ASSERTs stop only that step, so the test checks HasFatalFailure after each one
    // before it goes on.
    ASSERT_FALSE(HasFatalFailure());
    treeFile = TreeFilePath;
    AddGenerationsByKeys(program);
    ASSERT_FALSE(HasFatalFailure());
    GiveTwoWives(program);
    ASSERT_FALSE(HasFatalFailure());
    AddChildrenByEachWife(program);
    ASSERT_FALSE(HasFatalFailure());
    SetOpenLastTree(program);
    program.MainForm().close();
  }
  TProgram program;
  // With the option set, the new program opens the same file without any dialog.
  ASSERT_TRUE(TreeIsOpen());
  EXPECT_EQ(TreeFilePath, treeFile);
  TframTree& tree = Tree(program);
  ClickNode(tree, tree.trv->RootItem());
  QTest::keyClick(tree.trv, Qt::Key_F5);
  for (const QString& name : {kGrandfather, kFather, kAuntRenamed, kSon1, kSon2, kDaughter})
    EXPECT_NE(NodeNamed(tree, name), nullptr) << name.toStdString();
  ShowPerson(tree, kFather);
  OpenSection(TSheetSection::Relations);
  const QString mates = GridsText(Sheet().MateChild());
  EXPECT_TRUE(mates.contains(kWife1) && mates.contains(kWife2)) << mates.toStdString();
  // A session that goes right raises no warning or error box at any point.
  EXPECT_TRUE(boxes.Problems.isEmpty()) << boxes.Problems.join(QStringLiteral(" / ")).toStdString();
}

// The whole session, on to the data sheet, the lists and the reports, survives a restart.
TEST(ProgramScenario, ATreeBuiltThroughTheWindowsSurvivesARestart) {
  TBoxes boxes;
  const QString home = TestSupport::HomeFolder();
  const TSheetValues values;
  QString treeFile, fatherId;
  {
    TProgram program;
    ASSERT_TRUE(program.MainForm().isVisible());
    CreateTree(program);
    ASSERT_FALSE(HasFatalFailure());
    treeFile = TreeFilePath;
    AddGenerationsByKeys(program);
    ASSERT_FALSE(HasFatalFailure());
    GiveTwoWives(program);
    ASSERT_FALSE(HasFatalFailure());
    AddChildrenByEachWife(program);
    ASSERT_FALSE(HasFatalFailure());
    AddMilkRelation(program);
    ASSERT_FALSE(HasFatalFailure());
    // The father's id is taken before the restart, because CheckTreeFile reads his record by id
    // directly from the file.
    fatherId = NodeNamed(Tree(program), kFather)->PersonId();
    FillDataSheet(program, values);
    ASSERT_FALSE(HasFatalFailure());
    Bookmark(program);
    OpenListWindows(program, boxes);
    ASSERT_FALSE(HasFatalFailure());
    RunReports(program, home + QStringLiteral("/persons.xlsx"));
    ASSERT_FALSE(HasFatalFailure());
    SetOpenLastTree(program);
    program.MainForm().close();
  }
  {
    TProgram program;
    ASSERT_TRUE(TreeIsOpen());
    EXPECT_EQ(TreeFilePath, treeFile);
    CheckTreeAndSheet(program, values);
  }
  // Runs after the second program's scope has closed.
  CheckTreeFile(treeFile, fatherId, values);
  EXPECT_TRUE(boxes.Problems.isEmpty()) << boxes.Problems.join(QStringLiteral(" / ")).toStdString();
}

// A chart of the family, a box moved, saved and exported, reopens from its file after a restart.
TEST(ProgramScenario, AChartSavedAndExportedReopensAfterARestart) {
  TBoxes boxes;
  const QString home = TestSupport::HomeFolder();
  // All three files go to the test's home folder, and the chart file is opened again after the
  // restart.
  const TChartFiles charts{home + QStringLiteral("/family.chart"), home + QStringLiteral("/family.png"),
                           home + QStringLiteral("/family.pdf")};
  QString fatherId;
  QPoint moved;
  {
    TProgram program;
    CreateTree(program);
    ASSERT_FALSE(HasFatalFailure());
    AddGenerationsByKeys(program);
    ASSERT_FALSE(HasFatalFailure());
    GiveTwoWives(program);
    ASSERT_FALSE(HasFatalFailure());
    fatherId = NodeNamed(Tree(program), kFather)->PersonId();
    // The returned position is what the reopened chart must show for the father's box.
    moved = WorkOnChart(program, charts);
    ASSERT_FALSE(HasFatalFailure());
    SetOpenLastTree(program);
    program.MainForm().close();
  }
  TProgram program;
  ASSERT_TRUE(TreeIsOpen());
  CheckChartReopens(program, charts.Chart, fatherId, moved);
  EXPECT_TRUE(boxes.Problems.isEmpty()) << boxes.Problems.join(QStringLiteral(" / ")).toStdString();
}

#include "Scenario_test.moc"
