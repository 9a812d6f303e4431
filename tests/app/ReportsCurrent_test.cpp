// The reports window stays open while the tree changes in the main window: each run of a report
// shows the persons and their names as they are at that run.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/f_Reports.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/u_Reports.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using TestSupport::TProgram;

namespace {

// Runs the report of the list's row as the user does: the row chosen, then Return.
void RunReport(Tfrm_Reports& reports, int row) {
  reports.activateWindow();
  reports.lst_Report->setCurrentRow(row);
  reports.lst_Report->setFocus();
  QTest::keyClick(reports.lst_Report, Qt::Key_Return);
  QApplication::processEvents();
}

// The text in `column` (a table column name) of the report row whose name is `name`; "(no row)"
// when no row has the name.
QString CellOfNamed(const TWubGrid& grid, const QString& name, const char* column) {
  const int nameCol = ReportColumn(QStringLiteral("Name1"));
  const int col = ReportColumn(QString::fromLatin1(column));
  for (int row = 1; row < grid.RowCount(); ++row)
    if (grid.Cells(nameCol, row) == name) return grid.Cells(col, row);
  return QStringLiteral("(no row)");
}

// Renames the person in the main tree as a user does: his row clicked, F2, the name typed, Return.
bool RenameInTree(TframTree& frame, const QString& id, const QString& name) {
  TPersonTreeItem* node = frame.LocatePerson(id);
  if (!node) return false;
  frame.window()->activateWindow();
  if (!QTest::qWaitForWindowActive(frame.window(), TestSupport::kStateWaitMs)) return false;
  frame.trv->scrollToItem(node);
  QTest::mouseClick(frame.trv->viewport(), Qt::LeftButton, {}, frame.trv->visualItemRect(node).center());
  frame.trv->setFocus();
  QTest::keyClick(frame.trv, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!editor || !frame.trv->isAncestorOf(editor)) return false;
  editor->selectAll();
  TestSupport::TypeText(editor, name);
  QTest::keyClick(editor, Qt::Key_Return);
  return TestSupport::WaitForState([&] {
    TPersonTreeItem* renamed = frame.FindNodeById(id);
    return renamed && renamed->text(0) == name;
  });
}

}  // namespace

TEST(ReportsCurrent, ARunAfterChangesInTheMainWindowShowsTheCurrentNames) {
  TFamilyIds ids;
  const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
  ASSERT_TRUE(CreateFamilyTree(file, ids));
  // Ahmad has contact details, so the contact list shows him too.
  ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftDetails"), {QStringLiteral("person_Id"), QStringLiteral("cell_phone")},
                            {ids.Father, QStringLiteral("0500")}),
            1);
  CloseTreeDatabase();
  TestSupport::TMsgBoxRecorder boxes;
  TProgram program({file});
  program.MainForm().mnu_Reports_Show->trigger();
  ASSERT_TRUE(TestSupport::WaitForState([] { return ReportsForm() && ReportsForm()->isVisible(); }));
  Tfrm_Reports& reports = *ReportsForm();
  const TWubGrid& grid = *reports.G;
  RunReport(reports, 0);
  ASSERT_EQ(CellOfNamed(grid, QStringLiteral("Ali"), "Name2"), QStringLiteral("Ahmad"));

  // With the reports window open: a son for Ali, and Ahmad renamed.
  TframTree& frame = *program.MainForm().TreeFrame;
  ASSERT_FALSE(TestSupport::AddNamedSon(frame, ids.Child1, QStringLiteral("Hasan")).isEmpty());
  ASSERT_TRUE(RenameInTree(frame, ids.Father, QStringLiteral("Ahmed")));
  ASSERT_TRUE(reports.isVisible());

  RunReport(reports, 0);
  EXPECT_EQ(CellOfNamed(grid, QStringLiteral("Hasan"), "Name2"), QStringLiteral("Ali"));
  EXPECT_EQ(CellOfNamed(grid, QStringLiteral("Hasan"), "Name3"), QStringLiteral("Ahmed"));
  EXPECT_EQ(CellOfNamed(grid, QStringLiteral("Ali"), "Name2"), QStringLiteral("Ahmed"));
  EXPECT_EQ(CellOfNamed(grid, QStringLiteral("Ahmed"), "Name2"), QStringLiteral("Salim"));
  EXPECT_EQ(CellOfNamed(grid, QStringLiteral("Ahmad"), "Name2"), QStringLiteral("(no row)"));

  RunReport(reports, 1);  // the contact list
  EXPECT_EQ(CellOfNamed(grid, QStringLiteral("Ahmed"), "cell_phone"), QStringLiteral("0500"));
  EXPECT_EQ(CellOfNamed(grid, QStringLiteral("Ahmad"), "cell_phone"), QStringLiteral("(no row)"));
  EXPECT_TRUE(boxes.Texts.isEmpty()) << qPrintable(boxes.Texts.join(QLatin1Char('\n')));
}
