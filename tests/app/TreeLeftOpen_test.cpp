// A tree the program had open when it was killed: the next start reads the whole file first, so a
// file damaged meanwhile is refused with its message, at this start and at every later one. A tree
// closed cleanly opens without that read.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "database/dmADO.h"
#include "database/uTreeFile.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uLocal.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

using TestSupport::TMsgBoxRecorder;
using TestSupport::TProgram;
using Tr::_;

namespace {

// Starts the program in a process of its own on the tree, editing it, and kills it once it has
// stored its first edit: the lock file stays behind.
bool KillWhileOpen(const QString& file, const QString& parentId) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QStringLiteral(VEROQ_PROGRAM_CHILD), {QStringLiteral("edit"), file, parentId});
  if (!child.waitForStarted()) return false;
  bool acknowledged = false;
  while (!acknowledged && child.state() == QProcess::Running && (child.canReadLine() || child.waitForReadyRead(30000)))
    acknowledged = child.readLine().startsWith("ACK ");
  child.kill();
  child.waitForFinished();
  return acknowledged && QFile::exists(TreeLockFileName(file));
}

}  // namespace

TEST(ProgramTreeLeftOpen, ADamagedTreeLeftOpenIsRefusedAtEveryStart) {
  const QString folder = TestSupport::HomeFolder() + QStringLiteral("/tree");
  QDir().mkpath(folder);
  const QString file = folder + QStringLiteral("/family.vrq");
  TFamilyIds ids;
  ASSERT_TRUE(CreateFamilyTree(file, ids));
  // A page that nothing reads before the check: the first page of a table no window shows at the start.
  TQuery query;
  ASSERT_TRUE(dm.OpenQuery(query, QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'ftEvents_persn'")));
  const qint64 page = query.AsInt64(0);
  query.Close();
  CloseTreeDatabase();
  const int checks = WholeFileChecksRun();
  {
    TMsgBoxRecorder boxes;
    TProgram program({file});
    ASSERT_TRUE(TreeIsOpen()) << qPrintable(boxes.Texts.join(QLatin1Char('\n')));
  }
  EXPECT_EQ(WholeFileChecksRun(), checks) << "a tree closed cleanly is read through at its start";

  ASSERT_TRUE(KillWhileOpen(file, ids.Child1));
  {
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(damaged.seek((page - 1) * 4096));
    ASSERT_EQ(damaged.write(QByteArray(8, '\x0D')), 8);  // a broken page header
  }
  QByteArray refused;
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    {
      TMsgBoxRecorder boxes;
      TProgram program({file});
      EXPECT_FALSE(TreeIsOpen());
      EXPECT_TRUE(boxes.Texts.contains(_("The tree file is damaged.") + QLatin1Char('|') + IsolateLeftToRight(file)))
          << qPrintable(boxes.Texts.join(QLatin1Char('\n')));
      EXPECT_EQ(WholeFileChecksRun(), checks + start);
    }
    // The first start rolls back the edit the killed program had begun; nothing else is written.
    if (start == 1) refused = TestSupport::ReadFile(file);
    EXPECT_EQ(TestSupport::ReadFile(file), refused);
  }
}
