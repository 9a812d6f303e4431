// Where the windows open as the window manager frames them, in Arabic and in English: the main
// window with its title bar on the screen, also in a program scaled by two; the help panel centred
// on the main window and wholly on the screen; the chart window beside the main window's tree and
// each further chart window and tree window 10 pixels below the last, title bar on the screen.
// openbox is started on the test's display when no window manager runs there.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "../support/XWindowManager.h"
#include "chart/fChartWindow.h"
#include "chart/uChartWindowRules.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fTreeWindow.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <memory>

using TestSupport::ChooseLanguageFile;
using TestSupport::TProgram;
using TestSupport::TWindowManager;
using TestSupport::WaitForState;

namespace {

std::string Text(const QRect& Rect) {
  return QStringLiteral("%1,%2 %3x%4").arg(Rect.x()).arg(Rect.y()).arg(Rect.width()).arg(Rect.height()).toStdString();
}

template <typename TWindow>
TWindow* NewShownWindow(const char* Name, const QList<QWidget*>& Before) {
  TWindow* found = nullptr;
  WaitForState([&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<TWindow*>(widget);
          window && window->objectName() == QLatin1String(Name) && window->isVisible() && !Before.contains(window))
        found = window;
    return found != nullptr;
  });
  return found;
}

class WindowPlacement : public testing::Test {
 protected:
  void SetUp() override {
    Connection = TestSupport::ProgramConnection();
    if (!Connection) GTEST_SKIP() << "needs an X11 display";
    Manager = std::make_unique<TWindowManager>(Connection);
    if (Manager->Missing()) GTEST_SKIP() << qPrintable(Manager->Error());
    ASSERT_TRUE(Manager->Error().isEmpty()) << qPrintable(Manager->Error());
    // Closing a chart with boxes asks to save them: no.
    SetMsgBoxAnswerer([this](const TMsgBoxRequest& Request) {
      Boxes << Request.Text;
      return IDNO;
    });
  }
  void TearDown() override {
    Program.reset();
    SetMsgBoxAnswerer(nullptr);
    Options = FSavedOptions;
    Manager.reset();
  }

  // The program in the language (a file of langs) with a family tree open, once its main window
  // is framed.
  void Start(const char* Language) {
    Program.reset();
    const QString file = TestSupport::HomeFolder() + QStringLiteral("/family-%1.vrq").arg(QLatin1String(Language));
    ASSERT_TRUE(CreateFamilyTree(file, Ids));
    CloseTreeDatabase();
    ASSERT_TRUE(ChooseLanguageFile(QLatin1String(Language)));
    Program = std::make_unique<TProgram>(QStringList{file});
    ASSERT_FALSE(Frame(Main()).isNull());
  }
  TfrmFamilyMain& Main() const { return Program->MainForm(); }

  // The window's frame on the screen once the window manager has framed it and has handled every
  // request about it, and the program sees the window where it is; null when that did not come.
  QRect Frame(QWidget& Window) const {
    const auto id = xcb_window_t(Window.winId());
    const auto frame = [&] { return TestSupport::FrameRect(Connection, id); };
    if (!WaitForState([&] { return Window.isVisible() && !frame().isNull(); }) || !Manager->WaitUntilIdle() ||
        !WaitForState([&] { return Window.geometry() == TestSupport::WindowRect(Connection, id); }))
      return {};
    return frame();
  }
  QList<QWidget*> Shown() const {
    QList<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible()) shown << widget;
    return shown;
  }
  QRect Available() const { return Main().screen()->availableGeometry(); }

  xcb_connection_t* Connection = nullptr;
  std::unique_ptr<TWindowManager> Manager;
  std::unique_ptr<TProgram> Program;
  TFamilyIds Ids;
  QStringList Boxes;

 private:
  TOptions FSavedOptions = Options;
};

TEST_F(WindowPlacement, TheMainWindowOpensWithItsTitleBarOnTheScreen) {
  for (const char* language : {"arabic.local", "english.local"}) {
    SCOPED_TRACE(language);
    Start(language);
    // The frame, title bar included, right of the quick info card and down to 50 pixels above the
    // bottom of the screen.
    const QRect area = Available();
    const int left = (Coordinator().QuickInfo ? Coordinator().QuickInfo->Width() : 0) + 5;
    const QRect expected(area.left() + left, area.top() + 1, area.width() - left, area.height() - 50);
    const QRect frame = Frame(Main());
    EXPECT_EQ(Text(frame), Text(expected));
    EXPECT_TRUE(area.contains(frame)) << Text(frame);
    EXPECT_GT(Main().geometry().top(), frame.top());  // a title bar above the inside
  }
}

// The program scaled by two (a screen of high density), in a process of its own: the frame, title
// bar included, lies on the screen.
TEST_F(WindowPlacement, AtScaleTwoTheMainWindowOpensWithItsFrameOnTheScreen) {
  for (const char* language : {"arabic.local", "english.local"}) {
    SCOPED_TRACE(language);
    const QString file = TestSupport::HomeFolder() + QStringLiteral("/scaled-%1.vrq").arg(QLatin1String(language));
    ASSERT_TRUE(CreateFamilyTree(file, Ids));
    CloseTreeDatabase();
    ASSERT_TRUE(ChooseLanguageFile(QLatin1String(language)));
    const QList<xcb_window_t> before = TestSupport::StackingOrder(Connection);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(VEROQ_PROGRAM_CHILD), {QStringLiteral("run"), file});
    ASSERT_TRUE(child.waitForStarted());
    const auto stop = qScopeGuard([&child] {
      child.terminate();
      if (!child.waitForFinished(TestSupport::kStateWaitMs)) child.kill();
      child.waitForFinished();
    });
    ASSERT_TRUE(TestSupport::WaitForChildWindow(child, "frmFamilyMain"));
    // The child's main window, once framed, with every request about it handled.
    xcb_window_t window = 0;
    ASSERT_TRUE(WaitForState([&] {
      for (const xcb_window_t managed : TestSupport::StackingOrder(Connection))
        if (!before.contains(managed) && !TestSupport::FrameRect(Connection, managed).isNull()) window = managed;
      return window != 0;
    }));
    // The program puts its frame in place once the window manager has told it the frame's size.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();  // this process is not scaled
    EXPECT_TRUE(WaitForState([&] {
      return Manager->WaitUntilIdle() && screen.contains(TestSupport::FrameRect(Connection, window));
    })) << Text(TestSupport::FrameRect(Connection, window)) << " on " << Text(screen);
    const QRect frame = TestSupport::FrameRect(Connection, window);
    const QRect inside = TestSupport::WindowRect(Connection, window);
    EXPECT_GT(inside.top(), frame.top()) << Text(inside) << " in " << Text(frame);  // a title bar above the inside
    EXPECT_GT(frame.width(), screen.width() / 2) << Text(frame);
  }
}

TEST_F(WindowPlacement, TheHelpPanelOpensCentredOnTheMainWindowAndWhollyOnTheScreen) {
  for (const char* language : {"arabic.local", "english.local"}) {
    SCOPED_TRACE(language);
    Start(language);
    // A new tree shows the panel.
    QList<QWidget*> before = Shown();
    TestSupport::WhenModal("Tfrm_NewTree", [](QWidget* dialog) {
      QWidget* owner = dialog->findChild<QWidget*>(QStringLiteral("txtOwnerName"));
      ASSERT_TRUE(owner);
      owner->setFocus();
      TestSupport::TypeText(owner, QStringLiteral("Salim"));
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btOk")), Qt::LeftButton);
    });
    Main().mnu_New->trigger();
    QWidget* panel = NewShownWindow<QWidget>("frm_Help_Add", before);
    ASSERT_TRUE(panel);
    const QRect main = Frame(Main());
    QRect frame = Frame(*panel);
    EXPECT_LE((frame.center() - main.center()).manhattanLength(), 1) << Text(frame) << " on " << Text(main);
    EXPECT_TRUE(Available().contains(frame)) << Text(frame);
    EXPECT_EQ(frame.size(), panel->sizeHint());
    panel->close();

    // Centred on a main window dragged up and left, it would leave the screen: it stays on it.
    QRect moved = main;
    moved.moveCenter(Available().topLeft() + QPoint(40, 40));
    Main().move(moved.topLeft());
    ASSERT_EQ(Frame(Main()).topLeft(), moved.topLeft());
    before = Shown();
    Main().mnu_Help_Add->trigger();
    panel = NewShownWindow<QWidget>("frm_Help_Add", before);
    ASSERT_TRUE(panel);
    frame = Frame(*panel);
    EXPECT_EQ(frame.topLeft(), Available().topLeft()) << Text(frame);
    EXPECT_TRUE(Available().contains(frame)) << Text(frame);
    panel->close();
  }
  EXPECT_TRUE(Boxes.isEmpty()) << qPrintable(Boxes.join(QLatin1Char('\n')));
}

TEST_F(WindowPlacement, ChartWindowsOpenBesideTheTreeAndCascadeOnTheScreen) {
  const struct {
    const char* Language;
    bool RightToLeft;
  } cases[] = {{"arabic.local", true}, {"english.local", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    Start(c.Language);
    QList<QWidget*> before = Shown();
    Main().mnu_Show_Chart->trigger();
    auto* first = NewShownWindow<TfrmChart_Window>("frmChart_Window", before);
    ASSERT_TRUE(first);
    const QRect firstFrame = Frame(*first);
    // Its own place, from the size of the screen: the main window's tree, on the side the language
    // reads from, stays in sight.
    EXPECT_EQ(firstFrame, ChartWindowRect(QGuiApplication::primaryScreen()->size(), c.RightToLeft));

    before = Shown();
    TframTree* tree = Main().TreeFrame;
    TPersonTreeItem* node = tree->LocatePerson(Ids.Father);
    ASSERT_TRUE(node);
    QTest::mouseClick(tree->trv->viewport(), Qt::LeftButton, {}, tree->trv->visualItemRect(node).center());
    tree->mnuShowTraceWindow->trigger();
    auto* second = NewShownWindow<TfrmChart_Window>("frmChart_Window", before);
    ASSERT_TRUE(second);
    const QRect secondFrame = Frame(*second);
    EXPECT_EQ(secondFrame.topLeft() - firstFrame.topLeft(), QPoint(c.RightToLeft ? 10 : -10, 10)) << Text(secondFrame);
    EXPECT_EQ(secondFrame.size(), firstFrame.size());
    EXPECT_TRUE(Available().contains(secondFrame)) << Text(secondFrame);
    second->close();
    first->close();
  }
}

TEST_F(WindowPlacement, TreeWindowsCascadeBelowAndRightOfTheLast) {
  Start("arabic.local");
  QList<QRect> frames;
  QList<TfrmTreeWindow*> windows;
  for (int i = 0; i < 3; ++i) {
    const QList<QWidget*> before = Shown();
    Main().mnu_Show_TreeWindow->trigger();
    auto* window = NewShownWindow<TfrmTreeWindow>("frmTreeWindow", before);
    ASSERT_TRUE(window);
    frames << Frame(*window);
    windows << window;
    EXPECT_TRUE(Available().contains(frames.last())) << Text(frames.last());
    // The next window after one is closed opens below and right of the closed one.
    if (i == 1) window->close();
  }
  EXPECT_EQ(frames[0].topLeft(), Available().topLeft() + QPoint(10, 10)) << Text(frames[0]);
  EXPECT_EQ(frames[1].topLeft() - frames[0].topLeft(), QPoint(10, 10)) << Text(frames[1]);
  EXPECT_EQ(frames[2].topLeft() - frames[1].topLeft(), QPoint(10, 10)) << Text(frames[2]);
  for (TfrmTreeWindow* window : windows) window->close();
  EXPECT_TRUE(Boxes.isEmpty()) << qPrintable(Boxes.join(QLatin1Char('\n')));
}

}  // namespace
