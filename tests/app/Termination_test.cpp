// The program ended by SIGTERM (a session that ends, `kill`) closes as its Exit command closes it,
// whatever window is showing: the process ends and the options are written. The program runs in a
// process of its own, as main() runs it.
#include "ProgramFixture.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>

TEST(ProgramTermination, SigtermEndsTheProgramWhateverWindowShows) {
  const QString home = TestSupport::HomeFolder();
  const QString options = home + QStringLiteral("/user/options.sml");
  const QString recent = home + QStringLiteral("/user/trees.dat");
  const struct {
    const char* what;
    QStringList arguments;
    bool recentTrees;
    QByteArray window;  // shown when the signal comes
  } cases[] = {
      {"the start page", {}, true, "frm_Start_Page"},
      {"a message box at start", {home + QStringLiteral("/missing.vrq")}, false, "frmMsg"},
      {"the main window alone", {}, false, "frmFamilyMain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(options);
    QFile::remove(recent);
    if (c.recentTrees) TestSupport::WriteFile(QStringLiteral("user/trees.dat"), "\xEF\xBB\xBFtree\towner\t/none/tree.vrq\t\r\n");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(VEROQ_PROGRAM_CHILD), QStringList{QStringLiteral("run")} + c.arguments);
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(TestSupport::WaitForChildWindow(child, c.window));
    ASSERT_FALSE(QFile::exists(options));
    ::kill(pid_t(child.processId()), SIGTERM);
    const bool ended = child.waitForFinished(TestSupport::kStateWaitMs);
    EXPECT_TRUE(ended);
    if (!ended) {
      child.kill();
      child.waitForFinished();
      continue;
    }
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(options));
  }
}
