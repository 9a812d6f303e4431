// The tree file deleted (as a file manager deletes it) while the program has the tree open: at the
// first save after it the program says so once and, asked to, saves the tree at its path, where
// everything typed is then found, whether the user moved on to another person or closed the
// program, and whether the tree had been written to since it was opened or not.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fmDataSheet.h"
#include "editing/fram_Names.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <memory>

using TestSupport::TProgram;
using Tr::_;

namespace {

struct TMovedCase {
  const char* Name;
  bool WrittenBefore;  // a change stored before the delete (the engine then takes later writes)
  bool Close;          // the program closed right after the typing, else a move to another person
};

void PrintTo(const TMovedCase& Case, std::ostream* os) { *os << Case.Name; }

class TreeFileMoved : public testing::TestWithParam<TMovedCase> {
 protected:
  void TearDown() override {
    Program.reset();
    SetMsgBoxAnswerer({});
  }
  static TframDataSheet* Sheet() { return qobject_cast<TframDataSheet*>(Coordinator().Sheet->Widget()); }
  static QString StoredCognomen(const QString& File, const QString& PersonId) {
    Tdm file;
    TQuery query;
    if (!file.Connect(File) ||
        !file.OpenQuery(query, QStringLiteral("SELECT cognomen FROM ftPerson WHERE person_id = ?"), {PersonId}))
      return QStringLiteral("(unreadable)");
    return query.AsText(0);
  }
  int Told() const {
    const QString moved = _("The tree file was deleted or moved while the tree was open.");
    return int(std::count_if(Boxes.begin(), Boxes.end(), [&](const QString& box) { return box.startsWith(moved); }));
  }

  TFamilyIds Ids;
  std::unique_ptr<TProgram> Program;
  QStringList Boxes;
};

TEST_P(TreeFileMoved, TypingAfterTheDeleteIsSavedAtThePathWhenTheUserAgrees) {
  const TMovedCase& c = GetParam();
  const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
  ASSERT_TRUE(CreateFamilyTree(file, Ids));
  CloseTreeDatabase();
  SetMsgBoxAnswerer([this](const TMsgBoxRequest& request) {
    Boxes << request.Text;
    return IDYES;
  });
  Program = std::make_unique<TProgram>(QStringList{file});
  TfrmFamilyMain& main = Program->MainForm();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main, TestSupport::kStateWaitMs));
  TframTree& frame = *main.TreeFrame;
  if (c.WrittenBefore) {
    ASSERT_TRUE(TestSupport::ClickPerson(frame, Ids.Child2));
    ASSERT_TRUE(TestSupport::TypeIntoField(Sheet()->Names()->txtNickname, QStringLiteral("Before")));
  }
  ASSERT_TRUE(TestSupport::ClickPerson(frame, Ids.Child1));
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(TestSupport::TypeIntoField(Sheet()->Names()->txtCognomen, QStringLiteral("AfterDelete")));
  if (c.Close) {
    main.close();
    EXPECT_FALSE(main.isVisible());
  } else {
    ASSERT_TRUE(TestSupport::ClickPerson(frame, Ids.Child3));
    ASSERT_TRUE(TestSupport::WaitForState([&] { return Told() > 0 && QFile::exists(file) && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(TestSupport::ClickPerson(frame, Ids.Child1));
    EXPECT_EQ(dm.FileState(), TFileState::Same) << "the tree goes on in the file saved";
  }
  EXPECT_EQ(Told(), 1) << Boxes.join(QStringLiteral("\n---\n")).toStdString();
  Program.reset();
  EXPECT_EQ(StoredCognomen(file, Ids.Child1), QStringLiteral("AfterDelete"));
}

INSTANTIATE_TEST_SUITE_P(, TreeFileMoved,
                         testing::Values(TMovedCase{"MoveOn", false, false}, TMovedCase{"MoveOnAfterAWrite", true, false},
                                         TMovedCase{"Close", false, true}, TMovedCase{"CloseAfterAWrite", true, true}),
                         [](const testing::TestParamInfo<TMovedCase>& info) { return std::string(info.param.Name); });

}  // namespace
