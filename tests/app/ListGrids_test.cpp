// The marriages and milk-relations windows in the running program, in Arabic and in English: opened
// from the View menu they are wide enough for all their columns, so none is cut and nothing scrolls
// sideways, and they stay on the screen.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using TestSupport::ChooseLanguageFile;
using TestSupport::TProgram;
using TestSupport::WaitForState;

namespace {

// Returns the first top-level widget that has this object name and is visible, so a hidden window
// with the same name is passed over; null when no such window is shown.
QWidget* ShownWindow(const QString& Name) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == Name && window->isVisible()) return window;
  return nullptr;
}

TEST(ListGrids, MarriageAndMilkListsOpenWideEnoughForTheirColumns) {
  // Options is copied when the test starts and copied back when the guard goes out of scope, so
  // whatever the two runs change is undone even when a failed ASSERT leaves the test early.
  const auto restoreOptions = qScopeGuard([saved = Options] { Options = saved; });
  int number = 0;
  for (const char* language : {"arabic.local", "english.local"}) {
    SCOPED_TRACE(language);
    TFamilyIds ids;
    // Each language gets its own file, lists1.vrq and then lists2.vrq.
    const QString file = TestSupport::HomeFolder() + QStringLiteral("/lists%1.vrq").arg(++number);
    ASSERT_TRUE(CreateFamilyTree(file, ids));
    // The tree is closed after it is made so that the program started below opens it itself from
    // its file argument.
    CloseTreeDatabase();
    ASSERT_TRUE(ChooseLanguageFile(QLatin1String(language)));
    TProgram program({file});
    TfrmFamilyMain& main = program.MainForm();
    ASSERT_TRUE(WaitForState([&] { return main.isVisible(); }));
    const struct {
      QAction* Command;
      const char* Window;
    } lists[] = {{main.mnu_ShowRelationMates, "frmRelationM"}, {main.mnu_Brotherhoods, "frmRelationB"}};
    for (const auto& list : lists) {
      SCOPED_TRACE(list.Window);
      list.Command->trigger();
      QWidget* window = nullptr;
      // The lambda keeps the window it finds, so once the wait succeeds, window points at the
      // shown list.
      ASSERT_TRUE(WaitForState([&] { return (window = ShownWindow(QLatin1String(list.Window))) != nullptr; }));
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
      const auto* grid = window->findChild<TWubGrid*>(QStringLiteral("g"));
      ASSERT_TRUE(grid);
      // Each visible column needs its width plus one pixel: two visible columns of 100 and 80 need
      // 182. Hidden columns are not counted.
      int columns = 0;
      for (int col = 0; col < grid->ColCount(); ++col)
        if (grid->Model().IsColumnVisible(col)) columns += grid->ColWidths(col) + 1;
      EXPECT_GE(grid->viewport()->width(), columns);
      // A maximum of 0 means the scroll bar has no range, so nothing scrolls sideways.
      EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
      // The frame includes the title bar, so the whole window, not only its client area, must lie
      // inside the screen's available area.
      EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()))
          << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
          << window->frameGeometry().width() << "x" << window->frameGeometry().height();
      window->close();
    }
  }
}

}  // namespace
