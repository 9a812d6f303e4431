// Modal windows as the window manager stacks them while the Data Card is shown with Stay on Top (its
// default): Tools > Options, a message box raised from the main window and one raised from the Data
// Card each open above every window of the program, Return answers the box, and the Data Card is on
// top again once it has closed. Only a window manager keeps stay-on-top windows in a layer of their
// own, so the test starts openbox on its display when none runs there.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fQuickData.h"
#include "editing/fmMateChild.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

#include <signal.h>
#include <sys/prctl.h>
#include <xcb/xcb.h>

using TestSupport::TProgram;

namespace {

xcb_connection_t* X11() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(const char* Name) {
  xcb_connection_t* connection = X11();
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(Name)), Name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(reply);
  return atom;
}

// The 32-bit items of a property of the window (windows, atoms); empty when it has none.
QList<quint32> Property(xcb_window_t Window, const char* Name, xcb_atom_t Type) {
  xcb_connection_t* connection = X11();
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, Window, Atom(Name), Type, 0, 4096), nullptr);
  QList<quint32> items;
  if (reply && reply->format == 32) {
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply));
    for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) items << values[i];
  }
  free(reply);
  return items;
}

xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(X11())).data->root; }

// A running window manager names its check window on the root, and the check window names itself.
bool WindowManagerRuns() {
  const QList<quint32> check = Property(Root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
  return !check.isEmpty() && Property(check.first(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW) == check;
}

// The program's windows that the window manager manages, from the bottom to the top.
QList<quint32> Stacking() { return Property(Root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW); }

bool Managed(const QWidget& Window) { return Stacking().contains(quint32(Window.winId())); }

// True when every other managed window of the program is stacked below Upper.
bool AboveTheOthers(const QWidget& Upper, const QList<const QWidget*>& Others) {
  const QList<quint32> stacking = Stacking();
  const qsizetype upper = stacking.indexOf(quint32(Upper.winId()));
  for (const QWidget* other : Others)
    if (upper < 0 || stacking.indexOf(quint32(other->winId())) > upper) return false;
  return true;
}

bool KeptAbove(const QWidget& Window) {
  return Property(quint32(Window.winId()), "_NET_WM_STATE", XCB_ATOM_ATOM).contains(Atom("_NET_WM_STATE_ABOVE"));
}

class ModalsAboveTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!X11()) GTEST_SKIP() << "needs an X11 display";
    if (!WindowManagerRuns()) StartWindowManager();
    ASSERT_TRUE(TestSupport::WaitForState(WindowManagerRuns)) << "no window manager on the display";
    const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
    ASSERT_TRUE(CreateFamilyTree(file, Ids));
    CloseTreeDatabase();
    Program = std::make_unique<TProgram>(QStringList{file});
    ASSERT_TRUE(TestSupport::WaitForState([this] { return Main().isVisible() && Managed(Main()); }));
    ASSERT_TRUE(TestSupport::ClickPerson(*Main().TreeFrame, Ids.Father));
    Main().findChild<QAction*>(QStringLiteral("mnu_Show_QuickData"))->trigger();
    ASSERT_TRUE(TestSupport::WaitForState([this] {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && (Card = qobject_cast<TfrmQuiqkData*>(window))) return CardOnTop();
      return false;
    })) << "the Data Card did not come up above the main window";
  }
  void TearDown() override {
    Program.reset();
    if (WindowManager) {
      WindowManager->terminate();
      WindowManager->waitForFinished();
    }
  }

  // openbox for this test only; it ends with the test process, whatever way that ends.
  void StartWindowManager() {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) GTEST_SKIP() << "needs openbox (scripts/install-deps)";
    WindowManager = std::make_unique<QProcess>();
    WindowManager->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    WindowManager->start(openbox, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(WindowManager->waitForStarted());
  }

  TfrmFamilyMain& Main() const { return Program->MainForm(); }
  bool CardOnTop() const { return Managed(*Card) && KeptAbove(*Card) && AboveTheOthers(*Card, {&Main()}); }

  // Runs `Open` (which shows a modal window of class ClassName and waits for it) and checks that
  // the window manager stacks that window above the main window and the Data Card; then `Answer`
  // closes it, and the Data Card must be on top again.
  void CheckOpensAbove(const char* ClassName, const std::function<void()>& Open,
                       const std::function<void(QWidget*)>& Answer) {
    SCOPED_TRACE(ClassName);
    bool seen = false;
    TestSupport::WhenModal(ClassName, [&](QWidget* modal) {
      seen = true;
      ASSERT_TRUE(TestSupport::WaitForState([modal] { return Managed(*modal); }));
      EXPECT_TRUE(AboveTheOthers(*modal, {&Main(), Card}))
          << "the modal window opened under another window of the program";
      Answer(modal);
    });
    Open();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(TestSupport::WaitForState([this] { return CardOnTop(); })) << "the Data Card is not on top again";
  }

  // Activates the window as a click on it does, for the message box that its command raises.
  void Activate(QWidget& Window) {
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window, TestSupport::kStateWaitMs));
  }

  std::unique_ptr<QProcess> WindowManager;
  TFamilyIds Ids;
  std::unique_ptr<TProgram> Program;
  TfrmQuiqkData* Card = nullptr;
};

const auto kPressReturn = [](QWidget* box) {
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(box->isVisible()) << "Return did not answer the box";
};

TEST_F(ModalsAboveTest, OptionsOpensAboveTheDataCard) {
  CheckOpensAbove(
      "Tfrm_Options", [this] { Main().findChild<QAction*>(QStringLiteral("mnu_Options"))->trigger(); },
      [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
}

TEST_F(ModalsAboveTest, MessageBoxesOpenAboveTheDataCard) {
  // The main window's Help > keys without the help pages warns from the main window.
  Activate(Main());
  CheckOpensAbove(
      "TfrmMsg", [this] { Main().findChild<QAction*>(QStringLiteral("mnu_Help_keys"))->trigger(); }, kPressReturn);
  // Removing the mother of a person who has none warns from the Data Card.
  Activate(*Card);
  Card->PageControl1->setCurrentWidget(Card->tabMateChilde);
  auto* deleteFather = Card->MateChild()->findChild<QPushButton*>(QStringLiteral("btDeleteFather"));
  ASSERT_NE(deleteFather, nullptr);
  ASSERT_TRUE(TestSupport::WaitForState([deleteFather] { return deleteFather->isVisible() && deleteFather->isEnabled(); }));
  CheckOpensAbove("TfrmMsg", [deleteFather] { QTest::mouseClick(deleteFather, Qt::LeftButton); }, kPressReturn);
}

}  // namespace
