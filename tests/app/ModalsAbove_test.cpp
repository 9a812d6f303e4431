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
#include "tests/support/XWindowManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

#include <xcb/xcb.h>

using TestSupport::TProgram;

namespace {

xcb_connection_t* X11() { return TestSupport::ProgramConnection(); }

// The program's windows that the window manager manages, from the bottom to the top.
QList<xcb_window_t> Stacking() { return TestSupport::StackingOrder(X11()); }

bool Managed(const QWidget& Window) { return Stacking().contains(xcb_window_t(Window.winId())); }

// True when every other managed window of the program is stacked below Upper.
bool AboveTheOthers(const QWidget& Upper, const QList<const QWidget*>& Others) {
  const QList<xcb_window_t> stacking = Stacking();
  const qsizetype upper = stacking.indexOf(xcb_window_t(Upper.winId()));
  for (const QWidget* other : Others)
    if (upper < 0 || stacking.indexOf(xcb_window_t(other->winId())) > upper) return false;
  return true;
}

bool KeptAbove(const QWidget& Window) { return TestSupport::KeptAbove(X11(), xcb_window_t(Window.winId())); }

class ModalsAboveTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!X11()) GTEST_SKIP() << "needs an X11 display";
    WindowManager = std::make_unique<TestSupport::TWindowManager>(X11());
    if (WindowManager->Missing()) GTEST_SKIP() << WindowManager->Error().toStdString();
    ASSERT_TRUE(WindowManager->Error().isEmpty()) << WindowManager->Error().toStdString();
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
    WindowManager.reset();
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

  std::unique_ptr<TestSupport::TWindowManager> WindowManager;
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
