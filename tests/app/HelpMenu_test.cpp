// The Help menu's pages in the running program when the desktop cannot show them (no browser):
// the desktop refuses at once, or its opener finds no program and says so a moment later. Either
// way the program's own box says the page could not be opened; a page that opens says nothing.
#include "ProgramFixture.h"

#include "../support/FakeDesktopOpener.h"
#include "controls/GridFiles.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QTest>

using TestSupport::TProgram;
using Tr::_;

namespace {

void ChooseHelpItem(const TProgram& program, const char* item) {
  program.MainForm().findChild<QAction*>(QString::fromLatin1(item))->trigger();
}

QString CouldNotOpen() {
  return _("The help page could not be opened. Install a web browser, or open the page from its folder.") + u'|';
}

TEST(HelpMenu, APageTheDesktopRefusesIsReportedAtOnce) {
  const QString page = TestSupport::WriteFile(QStringLiteral("help/english/keys.html"), "<html></html>");
  TProgram program;
  TestSupport::TMsgBoxRecorder boxes;
  QStringList opened;
  SetShellOpener([&](const QString& file) {
    opened << file;
    return false;
  });
  ChooseHelpItem(program, "mnu_Help_keys");
  SetShellOpener({});
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(boxes.Texts, QStringList{CouldNotOpen() + IsolateLeftToRight(QDir::toNativeSeparators(page))});
}

TEST(HelpMenu, AnOpenerThatFindsNoBrowserIsReportedWhenItEnds) {
  TestSupport::WriteFile(QStringLiteral("help/english/getstarted.html"), "<html></html>");
  TProgram program;
  TestSupport::TMsgBoxRecorder boxes;
  const struct {
    int ExitCode;
    int Boxes;
  } cases[] = {{3, 1}, {0, 0}};
  for (const auto& c : cases) {
    boxes.Texts.clear();
    TestSupport::TFakeDesktopOpener opener(c.ExitCode);
    ChooseHelpItem(program, "mnu_Help_GetStarted");
    ASSERT_TRUE(TestSupport::DesktopOpenerDone());
    EXPECT_TRUE(TestSupport::ReadFile(opener.Argument).endsWith("/english/getstarted.html"));
    ASSERT_EQ(boxes.Texts.size(), c.Boxes) << c.ExitCode;
    if (c.Boxes) {
      EXPECT_TRUE(boxes.Texts[0].startsWith(CouldNotOpen())) << qPrintable(boxes.Texts[0]);
    }
  }
}

}  // namespace
