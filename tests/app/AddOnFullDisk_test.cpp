// Adding persons in the program while the disk of the tree fills: each add is kept whole or not at
// all, and the one that does not fit says that the disk is full.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "../support/SmallDisk.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uLocal.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using TestSupport::TMsgBoxRecorder;
using TestSupport::TProgram;
using Tr::_;

TEST(AddOnFullDisk, AnAddThatDoesNotFitLeavesNoHalfPersonAndSaysTheDiskIsFull) {
  TestSupport::TSmallDisk disk(TestSupport::HomeFolder() + QStringLiteral("/disk"), 512);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  TFamilyIds ids;
  const QString file = disk.Folder() + QStringLiteral("/family.vrq");
  ASSERT_TRUE(CreateFamilyTree(file, ids));
  // Long family names: each son's copy of them, written after his insert, needs room of its own.
  const QString lastName(300, QChar(0x0642));
  const QString familyName(300, QChar(0x0633));
  ASSERT_TRUE(SetPersonColumn(ids.Child1, QStringLiteral("last_name"), lastName));
  ASSERT_TRUE(SetPersonColumn(ids.Child1, QStringLiteral("family_name"), familyName));
  CloseTreeDatabase();
  QStringList sons;  // the sons the program took, no box having come up
  {
    TMsgBoxRecorder boxes;
    TProgram program({file});
    TframTree& frame = *program.MainForm().TreeFrame;
    ASSERT_FALSE(TestSupport::AddNamedSon(frame, ids.Child1, QStringLiteral("Son 0")).isEmpty());
    sons << QStringLiteral("Son 0");
    disk.FillLeaving(0);
    for (int number = 1; number <= 300 && boxes.Texts.isEmpty(); ++number) {
      const QString name = QStringLiteral("Son %1").arg(number);
      if (!TestSupport::AddNamedSon(frame, ids.Child1, name).isEmpty() && boxes.Texts.isEmpty()) sons << name;
    }
    ASSERT_FALSE(boxes.Texts.isEmpty()) << "the disk never filled";
    EXPECT_EQ(boxes.Texts.first(),
              _("Can't add the person.") + QLatin1Char('|') + _("The disk is full. Free some space and try again."));
  }
  QFile::remove(disk.Folder() + QStringLiteral("/.filler"));
  // In the file: the sons taken, each with his order and his father's family names, and no one else.
  Tdm stored;
  ASSERT_TRUE(stored.Connect(file));
  TQuery query;
  ASSERT_TRUE(stored.OpenQuery(query, QStringLiteral("SELECT person_name, order_by_father, last_name, family_name "
                                                     "FROM ftPerson WHERE father_id = ? ORDER BY order_by_father"),
                               {ids.Child1}));
  QStringList names;
  for (int order = 1; !query.Eof(); query.Next(), ++order) {
    names << query.AsText(0);
    EXPECT_EQ(query.AsInteger(1), order) << qPrintable(query.AsText(0));
    EXPECT_EQ(query.AsText(2), lastName) << qPrintable(query.AsText(0));
    EXPECT_EQ(query.AsText(3), familyName) << qPrintable(query.AsText(0));
  }
  EXPECT_EQ(names, sons);
}
