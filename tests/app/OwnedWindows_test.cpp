// The secondary windows as the window manager sees them: owned by (transient for) the main window,
// so that a click in the main window does not bury them; a second chart window cascading from the
// first; drags from the tree by the mouse, onto a chart and, with Ctrl, onto another person; Escape
// in list windows and the start page.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "../support/XWindowManager.h"
#include "chart/fChart.h"
#include "chart/fChartWindow.h"
#include "chart/uChartObjects.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <functional>

using TestSupport::TProgram;

namespace {

// This is the connection the program uses; it is null without an X11 display, and SetUp then
// skips.
xcb_connection_t* X11() { return TestSupport::ProgramConnection(); }

// The window the X server's WM_TRANSIENT_FOR of the window names; 0 when it has none.
xcb_window_t TransientFor(const QWidget& Window) {
  xcb_connection_t* connection = X11();
  const auto id = xcb_window_t(Window.winId());
  // One 32-bit value is requested at offset 0, with type WINDOW.
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  xcb_window_t owner = 0;
  // A missing reply, or a value that is not exactly one window id, leaves owner at 0.
  if (reply && xcb_get_property_value_length(reply) == int(sizeof(xcb_window_t)))
    owner = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
  // xcb replies are malloc'd, so free releases them, and free(nullptr) does nothing.
  free(reply);
  return owner;
}

// True when Upper is stacked above Lower among the screen's top-level windows.
bool StackedAbove(const QWidget& Upper, const QWidget& Lower) {
  xcb_connection_t* connection = X11();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // The root's children come back in stacking order, bottom first.
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
  if (!tree) return false;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  int upper = -1;
  int lower = -1;
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {  // bottom to top
    if (children[i] == xcb_window_t(Upper.winId())) upper = i;
    if (children[i] == xcb_window_t(Lower.winId())) lower = i;
  }
  free(tree);
  // If either window is not a child of the root, the result is false.
  return upper >= 0 && lower >= 0 && upper > lower;
}

template <typename TWindow = QWidget>
QList<TWindow*> ShownWindows(const QString& Name) {
  QList<TWindow*> shown;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TWindow*>(widget); window && window->objectName() == Name && window->isVisible())
      shown << window;
  return shown;
}

QWidget* WaitForShownWindow(const QString& Name) {
  QWidget* found = nullptr;
  // WaitForState's result is ignored; on timeout this returns nullptr, which callers assert on.
  TestSupport::WaitForState([&] { return (found = ShownWindows(Name).value(0)) != nullptr; });
  return found;
}

// Rejects each modal dialog that comes up while it lives (the relationship dialog after a Ctrl-drop).
class TRejectModals {
 public:
  TRejectModals() {
    // The timer also fires inside the dialog's own modal event loop, so rejecting from here ends
    // that loop.
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        Seen << dialog->objectName();
        dialog->reject();
      }
    });
    // The active modal widget is checked every 30 ms; Seen collects dialog names in the order they
    // were rejected.
    FTimer.start(30);
  }
  QStringList Seen;

 private:
  QTimer FTimer;
};

class OwnedWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!X11()) GTEST_SKIP() << "needs an X11 display";
    const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
    ASSERT_TRUE(CreateFamilyTree(file, Ids));
    CloseTreeDatabase();
    // Every message box is answered OK and its text recorded; the first test expects no boxes at
    // all.
    SetMsgBoxAnswerer([this](const TMsgBoxRequest& request) {
      Boxes << request.Text;
      return IDOK;
    });
    Program = std::make_unique<TProgram>(QStringList{file});
    Frame = Main().TreeFrame;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main(), TestSupport::kStateWaitMs));
  }
  void TearDown() override {
    Program.reset();
    SetMsgBoxAnswerer(nullptr);
  }
  TfrmFamilyMain& Main() const { return Program->MainForm(); }
  TPersonTreeView* Tree() const { return Frame->trv; }
  QAction* MainMenuItem(const char* Name) const { return Main().findChild<QAction*>(QString::fromLatin1(Name)); }
  QPoint NodeCenter(const QString& PersonId) const {
    TPersonTreeItem* node = Frame->LocatePerson(PersonId);
    // The node is scrolled into view first, so the center it returns is a visible point in
    // viewport coordinates.
    Tree()->scrollToItem(node);
    return Tree()->visualItemRect(node).center();
  }
  void ClickPerson(const QString& PersonId) {
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, NodeCenter(PersonId));
  }
  TfrmChart_Window* OpenRelationsChart(const QString& PersonId) {
    // The windows shown before are listed first, so the new window is the one not in this list;
    // nullptr is returned if none appears in time.
    const QList<TfrmChart_Window*> before = ShownWindows<TfrmChart_Window>(QStringLiteral("frmChart_Window"));
    ClickPerson(PersonId);
    Frame->mnuShowTraceWindow->trigger();
    TfrmChart_Window* opened = nullptr;
    TestSupport::WaitForState([&] {
      for (TfrmChart_Window* window : ShownWindows<TfrmChart_Window>(QStringLiteral("frmChart_Window")))
        if (!before.contains(window)) opened = window;
      // A timeout of 0 only checks whether the window is exposed, without waiting.
      return opened && QTest::qWaitForWindowExposed(opened, 0);
    });
    return opened;
  }

  // A drag by the left button from a person of the main tree to Target's window at TargetPos,
  // the keys held from the press to the release, through the toolkit's own drag loop.
  void DragPerson(const QString& PersonId, QWidget* Target, const QPoint& TargetPos, Qt::KeyboardModifiers Keys) {
    QWindow* from = Main().windowHandle();
    // The press goes to the main window, so the node's viewport point is mapped into main-window
    // coordinates.
    const QPoint start = Tree()->viewport()->mapTo(&Main(), NodeCenter(PersonId));
    QTest::mousePress(from, Qt::LeftButton, Keys, start);
    QWindow* to = Target->window()->windowHandle();
    const QPoint end = Target->mapTo(Target->window(), TargetPos);
    bool released = false;
    // Once the drag has started, its own loop runs this: the pointer goes to the target and lets go.
    QTimer inDrag;
    QObject::connect(&inDrag, &QTimer::timeout, [&] {
      // Nothing happens until the tree owns a QDrag, meaning the drag has started. The released
      // flag lets the drop happen only once.
      if (released || !Tree()->findChild<QDrag*>()) return;
      released = true;
      // A move near the target comes before the final move and the release, so the target sees the
      // drag enter and move before the drop.
      QTest::mouseMove(to, end - QPoint(3, 3));
      QTest::mouseMove(to, end);
      QTest::mouseRelease(to, Qt::LeftButton, Keys, end);
    });
    inDrag.start(20);
    // The drag starts only beyond startDragDistance; for a distance of 10, the pointer goes to
    // start plus (15, 7). The move that starts it blocks in the drag loop until the timer drops.
    const int distance = QApplication::startDragDistance() + 5;
    QTest::mouseMove(from, start + QPoint(2, 1));
    QTest::mouseMove(from, start + QPoint(distance, distance / 2));
    ASSERT_TRUE(TestSupport::WaitForState([&] { return released && !Tree()->findChild<QDrag*>(); }));
  }

  TFamilyIds Ids;
  QStringList Boxes;
  std::unique_ptr<TProgram> Program;
  TframTree* Frame = nullptr;
};

TEST_F(OwnedWindowsTest, SecondaryWindowsStayAboveTheMainWindow) {
  const struct {
    const char* Case;
    std::function<void()> Open;
    const char* Window;
  } cases[] = {
      {"chart", [this] { MainMenuItem("mnu_Show_Chart")->trigger(); }, "frmChart_Window"},
      {"relations chart", [this] { Frame->mnuShowTraceWindow->trigger(); }, "frmChart_Window"},
      {"tree window", [this] { MainMenuItem("mnu_Show_TreeWindow")->trigger(); }, "frmTreeWindow"},
      {"search", [this] { MainMenuItem("mnu_Find")->trigger(); }, "frmFind"},
      {"reports", [this] { MainMenuItem("mnu_Reports_Show")->trigger(); }, "frm_Reports"},
      {"data card", [this] { MainMenuItem("mnu_Show_QuickData")->trigger(); }, "frmQuiqkData"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // Father is selected before each window opens, so windows that show a person have one.
    ClickPerson(Ids.Father);
    c.Open();
    QWidget* window = WaitForShownWindow(QString::fromLatin1(c.Window));
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestSupport::kStateWaitMs));
    // The window must be transient for the main window. Clicking Child1 then activates the main
    // window, and the secondary window must still be stacked above it.
    EXPECT_EQ(TransientFor(*window), xcb_window_t(Main().winId()));
    ClickPerson(Ids.Child1);
    EXPECT_TRUE(StackedAbove(*window, Main()));
    EXPECT_TRUE(window->isVisible());
    // Both chart cases use the name frmChart_Window; hiding each window keeps the next lookup from
    // finding the previous one.
    window->hide();
  }
  EXPECT_TRUE(Boxes.isEmpty()) << qPrintable(Boxes.join(QLatin1Char('\n')));
}

TEST_F(OwnedWindowsTest, ASecondChartWindowCascadesFromTheFirst) {
  TfrmChart_Window* first = OpenRelationsChart(Ids.Father);
  ASSERT_TRUE(first);
  TfrmChart_Window* second = OpenRelationsChart(Ids.Child1);
  ASSERT_TRUE(second);
  // The second window sits 10 pixels right of and below the first, at the same size.
  EXPECT_EQ(second->pos(), first->pos() + QPoint(10, 10));
  EXPECT_EQ(second->size(), first->size());
}

TEST_F(OwnedWindowsTest, APersonDraggedFromTheTreeOntoAChartIsAdded) {
  TfrmChart_Window* chart = OpenRelationsChart(Ids.Father);
  ASSERT_TRUE(chart);
  // MilkMother is not on Father's relations chart before the drag.
  ASSERT_LT(chart->Chart().IndexOfPerson(Ids.MilkMother), 0);
  QWidget* canvas = chart->Canvas();
  QTreeWidgetItem* node = Frame->LocatePerson(Ids.MilkMother);
  QTreeWidgetItem* parent = node->parent();
  // The drop lands 60 pixels inside the canvas's bottom-right corner, with no keys held.
  DragPerson(Ids.MilkMother, canvas, QPoint(canvas->width() - 60, canvas->height() - 60), Qt::NoModifier);
  EXPECT_TRUE(TestSupport::WaitForState([&] { return chart->Chart().IndexOfPerson(Ids.MilkMother) >= 0; }));
  // The chart takes a copy: the person's node stays in the tree.
  EXPECT_GE(parent ? parent->indexOfChild(node) : Tree()->indexOfTopLevelItem(node), 0);
}

TEST_F(OwnedWindowsTest, ACtrlDropLeavesThePersonDroppedOnSelectedAndOnTheSheet) {
  ClickPerson(Ids.Father);
  // The rejecter lives through the drag and closes the relationship dialog that the Ctrl-drop
  // raises.
  TRejectModals modals;
  DragPerson(Ids.Child3, Tree()->viewport(), NodeCenter(Ids.Wife1), Qt::ControlModifier);
  ASSERT_TRUE(TestSupport::WaitForState([&] { return !modals.Seen.isEmpty(); }));
  // Exactly one modal dialog came up, the relationship dialog.
  EXPECT_EQ(modals.Seen, QStringList{QStringLiteral("frmRelationOptionDialog")});
  ASSERT_TRUE(Tree()->SelectedNode());
  EXPECT_EQ(Tree()->SelectedNode()->PersonId(), Ids.Wife1);
  QStringList highlighted;
  for (TPersonTreeItem* node : Tree()->OrderedSelection()) highlighted << node->PersonId();
  // The selection must hold only Wife1, neither Father nor Child3.
  EXPECT_EQ(highlighted, QStringList{Ids.Wife1});
  EXPECT_EQ(Coordinator().CurrentSheetPersonId(), Ids.Wife1);
}

TEST_F(OwnedWindowsTest, EscapeClosesListWindowsAndTheStartPage) {
  MainMenuItem("mnu_Find")->trigger();
  QWidget* find = WaitForShownWindow(QStringLiteral("frmFind"));
  ASSERT_TRUE(find);
  // Escape is tried once with the list "g" focused and once with the text box focused. Each round
  // triggers mnu_Find again to show and activate the window.
  for (const char* focused : {"g", "txt_Find"}) {
    SCOPED_TRACE(focused);
    MainMenuItem("mnu_Find")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(find, TestSupport::kStateWaitMs));
    QWidget* control = find->findChild<QWidget*>(QString::fromLatin1(focused));
    ASSERT_TRUE(control);
    control->setFocus();
    ASSERT_TRUE(TestSupport::WaitForState([control] { return control->hasFocus(); }));
    // The key goes to whichever widget has the focus, as a real key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(TestSupport::WaitForState([find] { return !find->isVisible(); }));
  }

  // The start page is modal: the key goes to its list once the page has the focus.
  bool escaped = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != QLatin1String("frm_Start_Page")) return;
    if (escaped) {
      // Once Escape has been sent and the page is still up on a later tick, the page is rejected
      // so that trigger returns.
      qobject_cast<QDialog*>(modal)->reject();  // Escape did not close it: the test fails, not hangs
      return;
    }
    auto* list = modal->findChild<QWidget*>(QStringLiteral("g"));
    list->setFocus();
    // The focus may not land at once; the poll retries every 30 ms until it does.
    if (QApplication::focusWidget() != list) return;
    escaped = true;
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(modal->isVisible());
  });
  poll.start(30);
  // The start page runs modally, so this call returns only after the page closes; the poll does
  // its work in the meantime.
  MainMenuItem("mnu_StartPage")->trigger();
  EXPECT_TRUE(escaped);
}

}  // namespace
