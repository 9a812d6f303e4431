// The program starts as main() starts it and opens the tree given as its argument.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "database/uVeroq_Db_Tree.h"
#include "mainwindow/fFamilyMain.h"

#include <gtest/gtest.h>

#include <QAction>

using TestSupport::TProgram;

TEST(ProgramStartup, OpensTheTreeGivenAsArgument) {
  const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
  TFamilyIds ids;
  ASSERT_TRUE(CreateFamilyTree(file, ids));
  CloseTreeDatabase();
  TProgram program({file});
  EXPECT_TRUE(program.MainForm().isVisible());
  EXPECT_TRUE(program.MainForm().mnu_Show_Chart->isEnabled());
}
