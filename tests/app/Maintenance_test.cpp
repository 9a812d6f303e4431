// Tools > Data Integrity and Maintenance > Data File Maintainance in the running program: the
// question answered through the message-box seam, the edit pending on the data sheet saved first,
// the tree file checked and compacted, the sizes before and after reported, and the tree open
// again on the person shown before. Declining changes nothing.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Props.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fmDataSheet.h"
#include "editing/fram_Names.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

using TestSupport::TProgram;
using Tr::_;

namespace {

// The family tree with room to gain: many long notes written and deleted again.
QString MakeTreeWithFreePages(TFamilyIds& ids) {
  // The inserts and the delete below go through dm, and the tree is closed only at the end, so the
  // program later opens this file itself.
  const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
  if (!CreateFamilyTree(file, ids)) return {};
  {
    // All 400 inserts share one transaction; a failed commit returns an empty string, which makes
    // SetUp's ASSERT_FALSE fail.
    TTransaction transaction(dm);
    // 400 notes of 2000 characters each, about 800,000 characters, grow the file; deleting them
    // again leaves free space that compaction can give back, which is why the test expects the
    // size to fall below half.
    for (int i = 0; i < 400; ++i)
      InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("notes")},
                      {QStringLiteral("Temp %1").arg(i), QString(2000, QLatin1Char('n'))});
    if (!transaction.Commit()) return {};
  }
  // The delete must remove exactly the 400 temporary rows; any other count returns an empty string
  // and fails SetUp.
  if (dm.DeleteRecords(QStringLiteral("ftPerson"), QStringLiteral("person_name LIKE 'Temp %'")) != 400) return {};
  CloseTreeDatabase();
  return file;
}

class MaintenanceTest : public testing::Test {
 protected:
  void SetUp() override {
    // The file is made and measured before the program starts, so SizeBefore still counts the free
    // space.
    File = MakeTreeWithFreePages(Ids);
    ASSERT_FALSE(File.isEmpty());
    SizeBefore = QFileInfo(File).size();
    Program = std::make_unique<TProgram>(QStringList{File});
    ASSERT_TRUE(TreeIsOpen());
    Frame = Program->MainForm().TreeFrame;
    ASSERT_NE(Frame->LocatePerson(Ids.Child1), nullptr);
    // Child1 is the person the tree must return to after compaction reopens it, so the sheet has
    // to be showing Child1 before any test runs.
    ASSERT_TRUE(TestSupport::WaitForState([this] { return Coordinator().CurrentSheetPersonId() == Ids.Child1; }));
  }
  void TearDown() override { Program.reset(); }

  // The compaction is started through the action named mnu_Compact, the same path the menu item
  // takes.
  void RunMaintenance() { Program->MainForm().findChild<QAction*>(QStringLiteral("mnu_Compact"))->trigger(); }
  QString SelectedId() const {
    // An empty id is returned when nothing is selected, so a lost selection fails the comparison
    // instead of crashing.
    TPersonTreeItem* node = Frame->trv->SelectedNode();
    return node ? node->PersonId() : QString();
  }

  TFamilyIds Ids;
  QString File;
  qint64 SizeBefore = 0;
  std::unique_ptr<TProgram> Program;
  TframTree* Frame = nullptr;
};

TEST_F(MaintenanceTest, CompactsSavesThePendingEditAndOpensTheTreeOnTheSamePerson) {
  auto& sheet = *dynamic_cast<TframDataSheet*>(Coordinator().Sheet);
  auto* nickname = sheet.Names()->findChild<QLineEdit*>(QStringLiteral("txtNickname"));
  ASSERT_NE(nickname, nullptr);
  // Ctrl+A selects the current nickname so the typed text replaces it; the edit is left pending,
  // not saved.
  nickname->setFocus();
  QTest::keyClick(nickname, Qt::Key_A, Qt::ControlModifier);
  TestSupport::TypeText(nickname, QStringLiteral("Abu Hasan"));

  // Every box is answered Yes and its text is recorded.
  TestSupport::TMsgBoxRecorder boxes(IDYES);
  RunMaintenance();

  const qint64 sizeAfter = QFileInfo(File).size();
  EXPECT_LT(sizeAfter, SizeBefore / 2);
  // Exactly two boxes are expected: the question and the report. On failure, all recorded texts
  // are printed.
  ASSERT_EQ(boxes.Texts.size(), 2) << qPrintable(boxes.Texts.join(QLatin1Char('\n')));
  EXPECT_EQ(boxes.Texts[0],
            _("This will check the tree file for damage and compact it; the tree is then opened again.|Continue?"));
  // The report is the heading, '|', the size before, '\r', and the size after, each size formatted
  // by FileSizeText.
  EXPECT_EQ(boxes.Texts[1], _("The tree file was checked and compacted.") + u'|' + _("Size before:") + u' ' +
                                FileSizeText(SizeBefore) + u'\r' + _("Size after:") + u' ' + FileSizeText(sizeAfter));
  EXPECT_TRUE(TreeIsOpen());
  EXPECT_EQ(SelectedId(), Ids.Child1);
  EXPECT_EQ(Coordinator().CurrentSheetPersonId(), Ids.Child1);
  // The nickname is found in the file, so the pending edit was saved as part of the maintenance.
  EXPECT_EQ(PersonColumn(Ids.Child1, QStringLiteral("nickname")).toString(), QStringLiteral("Abu Hasan"));
  EXPECT_EQ(PersonColumn(Ids.Child2, QStringLiteral("person_name")).toString(), QStringLiteral("Sara"));
}

TEST_F(MaintenanceTest, DecliningLeavesTheFileAsItWas) {
  const QByteArray before = TestSupport::ReadFile(File);
  // With No as the answer, only the question appears, and the file must match the saved bytes
  // exactly.
  TestSupport::TMsgBoxRecorder boxes(IDNO);
  RunMaintenance();
  EXPECT_EQ(boxes.Texts.size(), 1);
  EXPECT_EQ(TestSupport::ReadFile(File), before);
  EXPECT_TRUE(TreeIsOpen());
  EXPECT_EQ(SelectedId(), Ids.Child1);
}

}  // namespace
