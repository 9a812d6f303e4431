// The person tree's commands that change a person, in the program while the disk of the tree is
// full: each says that the change could not be stored and why, and the person stays as stored.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "../support/SmallDisk.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <functional>

using TestSupport::TProgram;
using Tr::_;

namespace {

// One command of the person tree to try while the disk is full: the person it acts on, how it is
// given, the headline its box must start with, and the column it would have changed.
struct TFullDiskCase {
  const char* Name;
  // Pointer to a member of TFamilyIds, read from the ids CreateFamilyTree fills in, so each case
  // picks its person only once the tree exists.
  QString TFamilyIds::*Person;
  std::function<void(TframTree&)> Run;
  // Untranslated; the test passes it through _() and joins it to the disk-full reason with '|'
  // before comparing.
  const char* Headline;
  const char* Column;  // what the command would have changed
};

// The tree gets the focus first so that the key goes to the tree and not to whatever widget held
// the focus.
void Key(TframTree& Frame, Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) {
  Frame.trv->setFocus();
  QTest::keyClick(Frame.trv, Key, Modifiers);
}

void Click(QToolButton* Button) { QTest::mouseClick(Button, Qt::LeftButton); }

TEST(CommandsOnFullDisk, EveryCommandThatCannotStoreSaysWhy) {
  TestSupport::TSmallDisk disk(TestSupport::HomeFolder() + QStringLiteral("/disk"), 512);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  TFamilyIds ids;
  const QString file = disk.Folder() + QStringLiteral("/family.vrq");
  ASSERT_TRUE(CreateFamilyTree(file, ids));
  // Closing the test's own connection leaves the file to the program alone.
  CloseTreeDatabase();
  const TFullDiskCase cases[] = {
      {"CtrlApostrophe", &TFamilyIds::Child1, [](TframTree& f) { Key(f, Qt::Key_Apostrophe, Qt::ControlModifier); },
       "The deceased mark could not be saved.", "is_dead"},
      {"CtrlDigit", &TFamilyIds::Child3, [](TframTree& f) { Key(f, Qt::Key_5, Qt::ControlModifier); },
       "The birth order could not be saved.", "order_by_father"},
      {"F6", &TFamilyIds::Child1, [](TframTree& f) { Key(f, Qt::Key_F6); }, "The gender could not be changed.",
       "gender"},
      {"ToolbarSetFemale", &TFamilyIds::Child1, [](TframTree& f) { Click(f.btSetAsFemale); },
       "The gender could not be changed.", "gender"},
      {"ToolbarSetMale", &TFamilyIds::Child2, [](TframTree& f) { Click(f.btSetAsMale); },
       "The gender could not be changed.", "gender"},
      {"ToolbarSetSection", &TFamilyIds::Child3, [](TframTree& f) { Click(f.btSetAsSection); },
       "The group could not be changed.", "is_section"},
      {"ToolbarAddMale", &TFamilyIds::Child1, [](TframTree& f) { Click(f.btAddMale); }, "Can't add the person.",
       "person_name"},
      {"ToolbarAddSection", &TFamilyIds::Child1, [](TframTree& f) { Click(f.btAddSection); },
       "Can't add the person.", "person_name"},
  };
  QStringList boxes;
  // Every box is recorded and answered Yes, so no box waits for a user and a command that asks a
  // question is answered with Yes.
  SetMsgBoxAnswerer([&boxes](const TMsgBoxRequest& request) {
    boxes << request.Text;
    return IDYES;
  });
  {
    TProgram program({file});
    TframTree& frame = *program.MainForm().TreeFrame;
    // Filled only after the program has opened the tree, so opening still had room; from here a
    // write may find no space.
    disk.FillLeaving(0);
    for (const TFullDiskCase& c : cases) {
      SCOPED_TRACE(c.Name);
      const QString person = ids.*c.Person;
      ASSERT_TRUE(TestSupport::ClickPerson(frame, person));
      // For the add commands the column is person_name of the chosen father, which must stay as it
      // was.
      const QString before = PersonColumn(person, QString::fromLatin1(c.Column)).toString();
      // An add that fails must leave no new child row under the person in the tree shown.
      const int children = frame.trv->FindNodeById(person)->childCount();
      // Cleared for each case so that the count below covers only this command.
      boxes.clear();
      c.Run(frame);
      // Lets queued events run, so a box that the command shows later is counted too.
      QApplication::processEvents();
      // Exactly one box: the failure's own message, with no second message after it.
      ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('/')).toStdString();
      EXPECT_EQ(boxes.first(), _(c.Headline) + QLatin1Char('|') + _("The disk is full. Free some space and try again."));
      EXPECT_EQ(PersonColumn(person, QString::fromLatin1(c.Column)).toString(), before);
      EXPECT_EQ(frame.trv->FindNodeById(person)->childCount(), children);
    }
  }
  // Removes the answerer so that later tests get the program's default boxes again.
  SetMsgBoxAnswerer({});
}

}  // namespace
