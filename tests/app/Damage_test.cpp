// The program meets a damaged or unwritable tree: a truncated file, a read-only file, a read-only
// folder, a disk that fills while it saves, and a program killed in the middle of edits. Each gives
// its message in the program's own message box, leaves the file as it was, and the tree opens
// afterwards with every change the program had acknowledged, its integrity check "ok".
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "../support/SmallDisk.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uLocal.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <sys/mount.h>

using TestSupport::AddNamedSon;
using TestSupport::TMsgBoxRecorder;
using TestSupport::TProgram;
using Tr::_;

namespace {

const char cReadOnly[] =
    "The tree file is read-only. Allow writing to the file and its folder, or copy it to a folder where you can "
    "write, then open it again.";

QString MakeFamilyTree(const QString& folder, TFamilyIds* idsOut = nullptr) {
  QDir().mkpath(folder);
  const QString file = folder + QStringLiteral("/family.vrq");
  TFamilyIds ids;
  if (!CreateFamilyTree(file, ids)) return {};
  CloseTreeDatabase();
  if (idsOut) *idsOut = ids;
  return file;
}

// PRAGMA integrity_check of the file on a connection of its own, after the program closed it.
QString IntegrityOf(const QString& file) {
  Tdm check;
  TQuery query;
  if (!check.Connect(file) || !check.OpenQuery(query, QStringLiteral("PRAGMA integrity_check"))) return check.LastError;
  return query.AsText(0);
}

// The text of a message box begins with its headline; `headline` is the untranslated key.
bool AnyBoxStartsWith(const QStringList& boxes, const char* headline) {
  const QString expected = _(QString::fromLatin1(headline));
  return std::any_of(boxes.begin(), boxes.end(), [&](const QString& box) { return box.startsWith(expected); });
}

// The names of the children of the person as the program's tree shows them.
QStringList ChildNames(TframTree& frame, const QString& parentId) {
  QStringList names;
  if (TPersonTreeItem* node = frame.LocatePerson(parentId)) {
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i) names << node->child(i)->text(0);
  }
  return names;
}

// A folder mounted read-only on itself (a bind mount) while it lives. Needs root; Mounted() false
// when the mount is refused.
class TReadOnlyFolder {
 public:
  explicit TReadOnlyFolder(const QString& folder) : FPath(QFile::encodeName(folder)) {
    if (::mount(FPath.constData(), FPath.constData(), nullptr, MS_BIND, nullptr) != 0) return;
    FBound = true;
    FMounted = ::mount(nullptr, FPath.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  ~TReadOnlyFolder() {
    if (FBound) ::umount2(FPath.constData(), MNT_DETACH);
  }
  TReadOnlyFolder(const TReadOnlyFolder&) = delete;
  TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;
  bool Mounted() const { return FMounted; }

 private:
  QByteArray FPath;
  bool FBound = false;
  bool FMounted = false;
};

// Starts the program on the file, which it must refuse with a box starting with `headline`,
// leaving the file's bytes as they were.
void ExpectRefused(const QString& file, const char* headline) {
  const QByteArray before = TestSupport::ReadFile(file);
  {
    TMsgBoxRecorder boxes;
    TProgram program({file});
    EXPECT_TRUE(AnyBoxStartsWith(boxes.Texts, headline)) << qPrintable(boxes.Texts.join(QLatin1Char('\n')));
    EXPECT_FALSE(TreeIsOpen());
  }
  EXPECT_EQ(TestSupport::ReadFile(file), before);
}

// Starts the program on the file, which must open without a box.
void ExpectOpens(const QString& file) {
  TMsgBoxRecorder boxes;
  TProgram program({file});
  EXPECT_TRUE(boxes.Texts.isEmpty()) << qPrintable(boxes.Texts.join(QLatin1Char('\n')));
  EXPECT_TRUE(TreeIsOpen());
}

}  // namespace

TEST(ProgramDamage, ATruncatedTreeIsRefusedAsDamagedAndLeftAsItIs) {
  const struct {
    const char* Where;
    qint64 Size;  // bytes kept; 0: half the file; negative: the whole file less this many
  } cases[] = {
      {"inside the header", 50},
      {"after the first page", 4096 + 100},
      {"half of the file", 0},
      {"the last page cut off", -4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Where);
    const QString file = MakeFamilyTree(TestSupport::HomeFolder() + QStringLiteral("/") + QLatin1String(c.Where));
    ASSERT_FALSE(file.isEmpty());
    const qint64 size = QFileInfo(file).size();
    ASSERT_TRUE(QFile::resize(file, c.Size > 0 ? c.Size : c.Size < 0 ? size + c.Size : size / 2));
    ExpectRefused(file, "The tree file is damaged.");
  }
}

TEST(ProgramDamage, AReadOnlyTreeFileIsRefusedThenOpensOnceWritable) {
  const QString file = MakeFamilyTree(TestSupport::HomeFolder() + QStringLiteral("/tree"));
  ASSERT_FALSE(file.isEmpty());
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  ExpectRefused(file, cReadOnly);
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  ExpectOpens(file);
  EXPECT_EQ(IntegrityOf(file), QStringLiteral("ok"));
}

TEST(ProgramDamage, ATreeInAReadOnlyFolderIsRefusedThenOpensOnceWritable) {
  const QString folder = TestSupport::HomeFolder() + QStringLiteral("/tree");
  const QString file = MakeFamilyTree(folder);
  ASSERT_FALSE(file.isEmpty());
  {
    TReadOnlyFolder readOnly(folder);
    if (!readOnly.Mounted()) GTEST_SKIP() << "a read-only bind mount needs root";
    ExpectRefused(file, cReadOnly);
  }
  ExpectOpens(file);
  EXPECT_EQ(IntegrityOf(file), QStringLiteral("ok"));
}

TEST(ProgramDamage, AFullDiskWhileAddingShowsWhyAndKeepsEveryStoredChange) {
  TestSupport::TSmallDisk disk(TestSupport::HomeFolder() + QStringLiteral("/disk"), 512);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  TFamilyIds ids;
  const QString file = MakeFamilyTree(disk.Folder(), &ids);
  ASSERT_FALSE(file.isEmpty()) << "the family tree does not fit the small disk";
  QStringList stored;  // the sons the tree showed as added, no box having come up
  {
    TMsgBoxRecorder boxes;
    TProgram program({file});
    TframTree& frame = *program.MainForm().TreeFrame;
    ASSERT_FALSE(AddNamedSon(frame, ids.Child1, QStringLiteral("Son 0")).isEmpty());
    stored << QStringLiteral("Son 0");
    disk.FillLeaving(0);
    // The first adds may fit the room the file and its journal have already.
    for (int number = 1; number <= 300 && boxes.Texts.isEmpty(); ++number) {
      const QString name = QStringLiteral("Son %1").arg(number);
      const bool added = !AddNamedSon(frame, ids.Child1, name).isEmpty();
      if (boxes.Texts.isEmpty()) {
        ASSERT_TRUE(added) << "no box, yet no son " << qPrintable(name);
        stored << name;
      }
    }
    ASSERT_FALSE(boxes.Texts.isEmpty()) << "the disk never filled";
    const QString box = boxes.Texts.first();
    EXPECT_TRUE(box.startsWith(_("Can't add the person.")) &&
                box.contains(_("The disk is full. Free some space and try again.")))
        << qPrintable(box);
    EXPECT_EQ(ChildNames(frame, ids.Child1), stored) << "the tree shows a son that was not stored";
  }
  QFile::remove(disk.Folder() + QStringLiteral("/.filler"));
  {
    TMsgBoxRecorder boxes;
    TProgram program({file});
    ASSERT_TRUE(boxes.Texts.isEmpty()) << qPrintable(boxes.Texts.join(QLatin1Char('\n')));
    const QStringList shown = ChildNames(*program.MainForm().TreeFrame, ids.Child1);
    for (const QString& name : std::as_const(stored)) EXPECT_TRUE(shown.contains(name)) << qPrintable(name);
  }
  EXPECT_EQ(IntegrityOf(file), QStringLiteral("ok"));
}

TEST(ProgramDamage, KilledInTheMiddleOfEditsTheTreeOpensWithEveryAcknowledgedChange) {
  TFamilyIds ids;
  const QString file = MakeFamilyTree(TestSupport::HomeFolder() + QStringLiteral("/tree"), &ids);
  ASSERT_FALSE(file.isEmpty());
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QStringLiteral(VEROQ_PROGRAM_CHILD), {QStringLiteral("edit"), file, ids.Child1});
  ASSERT_TRUE(child.waitForStarted());
  QList<QPair<QString, QString>> acknowledged;  // id, name
  QStringList other;
  while (acknowledged.size() < 5 && child.state() == QProcess::Running) {
    if (!child.canReadLine() && !child.waitForReadyRead(30000)) break;
    while (child.canReadLine()) {
      const QString line = QString::fromUtf8(child.readLine()).trimmed();
      const QStringList parts = line.split(QLatin1Char(' '));
      if (parts.size() >= 3 && parts[0] == QLatin1String("ACK"))
        acknowledged.append({parts[1], parts.mid(2).join(QLatin1Char(' '))});
      else
        other << line;
    }
  }
  child.kill();  // SIGKILL, in the middle of the next edit
  child.waitForFinished();
  ASSERT_EQ(acknowledged.size(), 5) << qPrintable(other.join(QLatin1Char('\n')));

  {
    TMsgBoxRecorder boxes;
    TProgram program({file});
    ASSERT_TRUE(TreeIsOpen()) << qPrintable(boxes.Texts.join(QLatin1Char('\n')));
    EXPECT_TRUE(boxes.Texts.isEmpty()) << qPrintable(boxes.Texts.join(QLatin1Char('\n')));
    TframTree& frame = *program.MainForm().TreeFrame;
    ChildNames(frame, ids.Child1);
    for (const auto& [id, name] : acknowledged) {
      TPersonTreeItem* son = frame.FindNodeById(id);
      ASSERT_TRUE(son) << qPrintable(name);
      EXPECT_EQ(son->text(0), name);
    }
  }
  EXPECT_EQ(IntegrityOf(file), QStringLiteral("ok"));
}
