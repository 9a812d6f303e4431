// The program ended by SIGTERM (a session that ends, `kill`) closes as its Exit command closes it,
// whatever window is showing, and asks nothing: the process ends, the options are written, what
// was typed is stored where it can be, and a running import is cancelled. The program runs in a
// process of its own, as main() runs it.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

namespace {

// The lines a program_child prints until it prints `wanted` (or ends).
QStringList ReadUntil(QProcess& child, const QString& wanted, QStringList lines = {}) {
  while (!lines.contains(wanted) && child.state() == QProcess::Running) {
    if (!child.canReadLine() && !child.waitForReadyRead(TestSupport::kStateWaitMs)) break;
    while (child.canReadLine()) lines << QString::fromUtf8(child.readLine()).trimmed();
  }
  return lines;
}

// SIGTERM, then the child's end: false when it did not end by itself (it is killed then).
bool EndsBySignal(QProcess& child) {
  ::kill(pid_t(child.processId()), SIGTERM);
  if (child.waitForFinished(TestSupport::kStateWaitMs)) return true;
  child.kill();
  child.waitForFinished();
  return false;
}

}  // namespace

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

// With the Data Card holding an edit for its Save command and the sheet a cognomen and a Hijri date
// that makes no date, the signal stores both names and keeps the stored date, without a message
// box; with the card's question open (the user's Exit), the question goes and is not asked again.
TEST(ProgramTermination, SigtermStoresWhatCanBeStoredAndAsksNothing) {
  const QString tree = TestSupport::HomeFolder() + QStringLiteral("/signal.vrq");
  for (const bool ask : {false, true}) {
    SCOPED_TRACE(ask ? "the card's question open" : "nothing asked");
    QFile::remove(tree);
    TFamilyIds ids;
    ASSERT_TRUE(CreateFamilyTree(tree, ids));
    const int storedDate = 13690512;
    ASSERT_TRUE(dm.ExecSql(QStringLiteral("UPDATE ftPerson SET date_of_birth_h = ? WHERE person_id = ?"),
                           {storedDate, ids.Child1}));
    CloseTreeDatabase();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("signal-edits"), tree, ids.Child1};
    if (ask) arguments << QStringLiteral("ask");
    child.start(QStringLiteral(VEROQ_PROGRAM_CHILD), arguments);
    ASSERT_TRUE(child.waitForStarted());
    QStringList lines = ReadUntil(child, QStringLiteral("READY"));
    ASSERT_TRUE(lines.contains(QStringLiteral("READY"))) << qPrintable(lines.join(QLatin1Char('\n')));
    if (ask) lines = ReadUntil(child, QStringLiteral("SHOWN frmMsg"), lines);
    ASSERT_TRUE(EndsBySignal(child));
    lines += QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(lines.count(QStringLiteral("SHOWN frmMsg")), ask ? 1 : 0) << qPrintable(lines.join(QLatin1Char('\n')));
    ASSERT_TRUE(OpenTreeDatabase(tree));
    EXPECT_EQ(PersonColumn(ids.Child1, QStringLiteral("nickname")).toString(), QStringLiteral("CardHeld"));
    EXPECT_EQ(PersonColumn(ids.Child1, QStringLiteral("cognomen")).toString(), QStringLiteral("SheetCog"));
    EXPECT_EQ(PersonColumn(ids.Child1, QStringLiteral("date_of_birth_h")).toInt(), storedDate);
    CloseTreeDatabase();
  }
}

// A signal in the middle of a GEDCOM import cancels it as its Cancel button does: no tree and no
// partial file is left, and the tree that was open stays the last one opened.
TEST(ProgramTermination, SigtermCancelsARunningImport) {
  const QString tree = TestSupport::HomeFolder() + QStringLiteral("/before.vrq");
  QFile::remove(tree);
  TFamilyIds ids;
  ASSERT_TRUE(CreateFamilyTree(tree, ids));
  CloseTreeDatabase();
  QByteArray gedcom = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= 3000; ++i) gedcom += "0 @P" + QByteArray::number(i) + "@ INDI\n1 NAME Ali" + QByteArray::number(i) + " /F/\n";
  const QString file = TestSupport::WriteFile(QStringLiteral("signal.ged"), gedcom + "0 TRLR\n");
  const QString location = TestSupport::HomeFolder() + QStringLiteral("/imported");
  QDir(location).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(location));
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QStringLiteral(VEROQ_PROGRAM_CHILD), {QStringLiteral("signal-import"), tree, file, location});
  ASSERT_TRUE(child.waitForStarted());
  const QStringList lines = ReadUntil(child, QStringLiteral("WRITING"));
  ASSERT_TRUE(lines.contains(QStringLiteral("WRITING"))) << qPrintable(lines.join(QLatin1Char('\n')));
  ASSERT_TRUE(EndsBySignal(child));
  EXPECT_EQ(child.exitCode(), 0);
  EXPECT_EQ(QDir(location + QStringLiteral("/signal")).entryList(QDir::Files | QDir::Hidden), QStringList());
  QString last;
  for (const QString& line : QString::fromUtf8(TestSupport::ReadFile(TestSupport::HomeFolder() + QStringLiteral("/user/options.sml"))).split(QLatin1Char('\n')))
    if (line.trimmed().startsWith(QStringLiteral("Last Opened Project"))) last = line.trimmed();
  EXPECT_TRUE(last.endsWith(QFileInfo(tree).absoluteFilePath())) << qPrintable(last);
}
