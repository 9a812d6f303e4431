// The reports window as a user meets it: Escape closes it, and a language chosen in Options reaches it, open or hidden, with its report and filter kept.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "controls/WubPanel.h"
#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uLocal.h"
#include "foundation/u_Localize.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/f_Options.h"
#include "mainwindow/f_Reports.h"
#include "mainwindow/u_Reports.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using TestSupport::TProgram;
using Tr::_;

namespace {

// The reports window opened from the main menu, once it is shown and active.
Tfrm_Reports* OpenReports(TProgram& Program) {
  Program.MainForm().mnu_Reports_Show->trigger();
  if (!TestSupport::WaitForState([] { return ReportsForm() && ReportsForm()->isVisible(); })) return nullptr;
  Tfrm_Reports* reports = ReportsForm();
  reports->activateWindow();
  return QTest::qWaitForWindowActive(reports, TestSupport::kStateWaitMs) ? reports : nullptr;
}

// Options, the language's entry in the list, OK.
void ChooseLanguage(TProgram& Program, const QString& FileName) {
  const QString caption = LanguageCaption(ReadLanguageHeader(LangsFolder() + u'/' + FileName));
  TestSupport::WhenModal("Tfrm_Options", [&](QWidget* window) {
    auto* dialog = static_cast<Tfrm_Options*>(window);
    dialog->cmb_Languages->setCurrentIndex(dialog->cmb_Languages->findText(caption));
    QTest::mouseClick(dialog->bt_Ok, Qt::LeftButton);
  });
  Program.MainForm().findChild<QAction*>(QStringLiteral("mnu_Options"))->trigger();
}

// The report of the list's row run as the user does: the row chosen, then Return.
void RunReport(Tfrm_Reports& Reports, int Row) {
  Reports.lst_Report->setCurrentRow(Row);
  Reports.lst_Report->setFocus();
  QTest::keyClick(Reports.lst_Report, Qt::Key_Return);
}

// The quick filter "equals" on the person list's first male, from the grid's pop-up menu.
void FilterMen(Tfrm_Reports& Reports) {
  TWubGrid& grid = *Reports.G;
  const int col = ReportColumn(QStringLiteral("gender"));
  int row = 1;
  while (row + 1 < grid.RowCount() && grid.Cells(col, row) != QLatin1String("m")) ++row;
  grid.SetCurrentCell(col, row);
  const QPoint cell = grid.CellRect(col, row).center();
  QContextMenuEvent menu(QContextMenuEvent::Mouse, cell, grid.viewport()->mapToGlobal(cell));
  QApplication::sendEvent(grid.viewport(), &menu);
  ASSERT_TRUE(TestSupport::WaitForState([&] { return Reports.pop_G->isVisible(); }));
  Reports.mnu_Filter_Equal->trigger();
  Reports.pop_G->close();
}

// What the user reads in the window: caption, menus, report names, title, find, the filter
// button and the shown columns' headers.
QStringList WindowTexts(const Tfrm_Reports& Reports) {
  QStringList texts{Reports.windowTitle(), Reports.mnu_File->title()};
  for (const QAction* action : Reports.mnu_File->actions()) texts << action->text();
  for (int row = 0; row < Reports.lst_Report->count(); ++row) texts << Reports.lst_Report->item(row)->text();
  texts << Reports.lbl_Title->text() << Reports.lbl_Find->text() << Reports.btFind->toolTip()
        << Reports.bt_Filter->text() << Reports.bt_Filter->toolTip();
  const TWubGrid& grid = *Reports.G;
  for (int col = 1; col < grid.ColCount(); ++col)
    if (grid.ColWidths(col) > 0) texts << grid.Cells(col, 0);
  return texts;
}

class ReportsWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    File = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
    ASSERT_TRUE(CreateFamilyTree(File, Ids));
    // Sara has contact details, so the contact list has a row.
    ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftDetails"), {QStringLiteral("person_Id"), QStringLiteral("cell_phone")},
                              {Ids.Child2, QStringLiteral("0500")}),
              1);
    CloseTreeDatabase();
  }
  QString File;
  TFamilyIds Ids;
};

TEST_F(ReportsWindowTest, ALanguageChosenReachesTheWindowOpenOrHiddenWithItsReportAndFilter) {
  TProgram program({File});
  Tfrm_Reports* reports = OpenReports(program);
  ASSERT_NE(reports, nullptr);
  RunReport(*reports, 0);
  FilterMen(*reports);
  const int rows = reports->G->RowCount();
  ASSERT_TRUE(reports->bt_Filter->isChecked());
  const QStringList arabic = WindowTexts(*reports);
  ASSERT_EQ(reports->layoutDirection(), Qt::RightToLeft);

  // Open: every text as the report run in English shows it, left to right, the rows kept.
  ChooseLanguage(program, QStringLiteral("english.local"));
  ASSERT_EQ(CurrentLanguageFile, LangsFolder() + QStringLiteral("/english.local"));
  const QStringList english = WindowTexts(*reports);
  EXPECT_EQ(reports->windowTitle(), QStringLiteral("Reports"));
  EXPECT_EQ(reports->lst_Report->item(0)->text(), QStringLiteral("Person list"));
  EXPECT_EQ(reports->lst_Report->currentRow(), 0);
  EXPECT_EQ(reports->G->RowCount(), rows);
  EXPECT_TRUE(reports->bt_Filter->isChecked());
  EXPECT_EQ(reports->layoutDirection(), Qt::LeftToRight);
  EXPECT_FALSE(reports->G->Model().RightToLeft());
  RunReport(*reports, 0);
  FilterMen(*reports);
  EXPECT_EQ(WindowTexts(*reports), english);

  // Hidden: reopened, it reads as before in Arabic, right to left, with its filtered rows.
  reports->close();
  ChooseLanguage(program, QStringLiteral("arabic.local"));
  ASSERT_EQ(CurrentLanguageFile, LangsFolder() + QStringLiteral("/arabic.local"));
  ASSERT_EQ(OpenReports(program), reports);
  EXPECT_EQ(WindowTexts(*reports), arabic);
  EXPECT_EQ(reports->G->RowCount(), rows);
  EXPECT_TRUE(reports->bt_Filter->isChecked());
  EXPECT_EQ(reports->layoutDirection(), Qt::RightToLeft);
  EXPECT_TRUE(reports->G->Model().RightToLeft());
}

TEST_F(ReportsWindowTest, EscapeClosesTheWindowWhereverTheFocusIs) {
  TProgram program({File});
  Tfrm_Reports* reports = OpenReports(program);
  ASSERT_NE(reports, nullptr);
  RunReport(*reports, 1);
  EXPECT_EQ(reports->lbl_Title->text(), _("Contact list"));
  EXPECT_EQ(reports->G->RowCount(), 2);
  EXPECT_EQ(reports->G->Cells(ReportColumn(QStringLiteral("cell_phone")), 1), QStringLiteral("0500"));

  // Escape closes it wherever the focus is; reopened, it shows the report it showed.
  for (QWidget* focus : {static_cast<QWidget*>(reports->G), static_cast<QWidget*>(reports->lst_Report),
                         static_cast<QWidget*>(reports->txtFind)}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    ASSERT_EQ(OpenReports(program), reports);
    focus->setFocus();
    ASSERT_TRUE(TestSupport::WaitForState([&] { return focus->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(TestSupport::WaitForState([&] { return !reports->isVisible(); }));
    EXPECT_EQ(reports->lst_Report->currentRow(), 1);
    EXPECT_EQ(reports->lbl_Title->text(), _("Contact list"));
  }
}

}  // namespace
