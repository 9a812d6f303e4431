// Messages whose text breaks a line between two words, shown by the running program in Arabic and
// in English: Delete on a man whose children all have a mother asks with the note on where the
// children go, Delete on a woman whose daughter has no father is refused. The line break stays, so
// the words on either side of it never run together.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <ostream>
#include <string>

namespace {

struct TLanguageCase {
  const char* Name;
  const char* Options;     // the options file: the language chosen
  const char* MotherNote;  // the note's line break, with the words on either side
  const char* Refusal;     // the refusal's line break, with the words on either side
};

void PrintTo(const TLanguageCase& Case, std::ostream* Out) { *Out << Case.Name; }

class MessageLineBreaksTest : public testing::TestWithParam<TLanguageCase> {
 protected:
  void SetUp() override {
    TestSupport::WriteFile(QStringLiteral("user/options.sml"), GetParam().Options);
    const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
    ASSERT_TRUE(CreateFamilyTree(file, Ids));
    CloseTreeDatabase();
    SetMsgBoxAnswerer([this](const TMsgBoxRequest& request) {
      Boxes << request.Text;
      return IDNO;
    });
    Program = std::make_unique<TestSupport::TProgram>(QStringList{file});
    Program->MainForm().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Program->MainForm(), TestSupport::kStateWaitMs));
  }
  void TearDown() override {
    Program.reset();
    SetMsgBoxAnswerer({});
  }

  // Selects the person in the main tree and presses Delete there.
  void DeletePerson(const QString& PersonId) {
    TframTree* frame = Program->MainForm().TreeFrame;
    TPersonTreeItem* node = frame->LocatePerson(PersonId);
    ASSERT_TRUE(node);
    frame->trv->scrollToItem(node);
    QTest::mouseClick(frame->trv->viewport(), Qt::LeftButton, {}, frame->trv->visualItemRect(node).center());
    frame->trv->setFocus();
    QTest::keyClick(frame->trv, Qt::Key_Delete);
    QApplication::processEvents();
  }

  TFamilyIds Ids;
  QStringList Boxes;
  std::unique_ptr<TestSupport::TProgram> Program;
};

TEST_P(MessageLineBreaksTest, DeleteMessagesKeepTheirLineBreaks) {
  DeletePerson(Ids.Father);
  DeletePerson(Ids.MilkMother);
  ASSERT_EQ(Boxes.size(), 2);
  EXPECT_TRUE(Boxes[0].contains(QString::fromUtf8(GetParam().MotherNote))) << Boxes[0].toStdString();
  EXPECT_TRUE(Boxes[1].contains(QString::fromUtf8(GetParam().Refusal))) << Boxes[1].toStdString();
  EXPECT_TRUE(PersonColumn(Ids.Father, QStringLiteral("person_id")).isValid());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MessageLineBreaksTest,
    testing::Values(TLanguageCase{"Arabic", "Options\r\n", "بالأم\r\nأو", "وحده.\r\nيجب"},
                    TLanguageCase{"English", "Options\r\n  Language File = langs/english.local\r\n", "mother\r\nor",
                                  "person.\r\nYou"}),
    [](const testing::TestParamInfo<TLanguageCase>& info) { return std::string(info.param.Name); });

}  // namespace
