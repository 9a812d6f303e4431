// A path shown in a message of the Arabic program reads in its own order: a chart file in a folder
// with an Arabic name that is not a chart, opened from the chart window.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "../support/ChosenFile.h"
#include "chart/fChartWindow.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "mainwindow/fFamilyMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>

using TestSupport::TProgram;

namespace {

TfrmChart_Window* ShownChartWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TfrmChart_Window*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

TEST(PathsInMessages, AChartFileThatCannotBeOpenedIsNamedLeftToRight) {
  const QString tree = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
  TFamilyIds ids;
  ASSERT_TRUE(CreateFamilyTree(tree, ids));
  CloseTreeDatabase();
  const QString chart = TestSupport::WriteFile(QString::fromUtf8("أشجار/عائلة.chart"), "not a chart\n");
  TProgram program({tree});
  program.MainForm().mnu_Show_Chart->trigger();
  TfrmChart_Window* window = nullptr;
  ASSERT_TRUE(TestSupport::WaitForState([&] { return (window = ShownChartWindow()) != nullptr; }));
  TestSupport::TChosenFile chosen(chart);
  TestSupport::TMsgBoxRecorder boxes;
  window->mnu_Open->trigger();
  ASSERT_TRUE(TestSupport::WaitForState([&] { return !boxes.Texts.isEmpty(); }));
  const QString text = boxes.Texts.constFirst();
  EXPECT_TRUE(text.contains(IsolateLeftToRight(QDir::toNativeSeparators(chart)))) << text.toStdString();
  EXPECT_TRUE(TestSupport::PartsShownLeftToRight(text, {QString::fromUtf8("أشجار"), QString::fromUtf8("عائلة"),
                                                        QStringLiteral("chart")},
                                                 Qt::RightToLeft))
      << text.toStdString();
}

}  // namespace
