// Tests of the floating help panel: its pages and its close link.

#include "mainwindow/fHelp_Add.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "tests/support/TestSupport.h"

namespace {

TEST(HelpAdd, LinksSwitchPagesAndCloseThePanel) {
  Tfrm_Help_Add help;
  help.show();
  EXPECT_TRUE(help.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Data Entry Basics"));  // named in the task bar
  EXPECT_TRUE(help.pnl_Edit->isVisible());
  EXPECT_FALSE(help.pnl_Move->isVisible());
  QTest::mouseClick(help.lbl_Move, Qt::LeftButton);
  EXPECT_FALSE(help.pnl_Edit->isVisible());
  EXPECT_TRUE(help.pnl_Move->isVisible());
  QTest::mouseClick(help.lbl_Edit, Qt::LeftButton);
  EXPECT_TRUE(help.pnl_Edit->isVisible());
  QTest::mouseClick(help.lbl_Close, Qt::LeftButton);
  EXPECT_FALSE(help.isVisible());
}

}  // namespace
