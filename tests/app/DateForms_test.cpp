// The dates of the start page and the recent entries window in the running program: the day the
// recent-trees file keeps is the same in every language, and both windows show dates day first
// with the whole year, as the program's other dates.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/uRecentEntries.h"
#include "foundation/AppPaths.h"
#include "mainwindow/fFamilyMain.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QRegularExpression>
#include <QTimer>

using TestSupport::TProgram;

namespace {

QWidget* ShownWindow(const QString& Name) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == Name && widget->isVisible()) return widget;
  return nullptr;
}

// The cells of the start page's rows (tree file, last-modified text), read when the page shows;
// then the page is closed.
QList<QPair<QString, QString>> StartPageDates(const TProgram& Program) {
  QList<QPair<QString, QString>> rows;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&rows, &watch] {
    auto* page = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!page || !page->isVisible() || page->objectName() != QLatin1String("frm_Start_Page")) return;
    watch.stop();
    const TWubGrid* grid = page->findChild<TWubGrid*>(QStringLiteral("g"));
    for (int row = 1; grid && row < grid->RowCount(); ++row) rows.append({grid->Cells(3, row), grid->Cells(4, row)});
    page->reject();
  });
  watch.start(30);
  Program.MainForm().findChild<QAction*>(QStringLiteral("mnu_StartPage"))->trigger();
  return rows;
}

// The last field of the recent-trees file's line for the tree file.
QString StoredDay(const QString& TreeFile) {
  const QString text = QString::fromUtf8(TestSupport::ReadFile(AppPaths::UserFolder() + QStringLiteral("/trees.dat")));
  for (const QString& line : text.split(QStringLiteral("\r\n")))
    if (line.contains(TreeFile)) return line.section(QLatin1Char('\t'), 3, 3);
  return QString();
}

TEST(DateForms, StartPageAndRecentEntriesShowTheDayFirstWithTheWholeYear) {
  const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
  TFamilyIds ids;
  ASSERT_TRUE(CreateFamilyTree(file, ids));
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("UPDATE ftPerson SET date_modified = '2024-03-05 10:20:30'")));
  CloseTreeDatabase();
  // The list gets the tree's date when the tree is opened a second time.
  { TProgram first({file}); }
  TProgram program({file});

  EXPECT_EQ(StoredDay(file), "2024-03-05");
  const QList<QPair<QString, QString>> rows = StartPageDates(program);
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows.front(), qMakePair(file, QStringLiteral("05-03-2024")));

  program.MainForm().findChild<QAction*>(QStringLiteral("mnu_ShowLastUpdate"))->trigger();
  QWidget* window = nullptr;
  ASSERT_TRUE(TestSupport::WaitForState([&] { return (window = ShownWindow(QStringLiteral("frmLastUpdated"))); }));
  const auto* since = window->findChild<QDateEdit*>(QStringLiteral("dtAdded"));
  EXPECT_EQ(since->text(), since->date().toString(QStringLiteral("dd-MM-yyyy")));
  const TWubGrid* added = window->findChild<TWubGrid*>(QStringLiteral("gAdded"));
  ASSERT_GT(added->RowCount(), 1);
  const QRegularExpression dateTime(QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d$"));
  for (int row = 1; row < added->RowCount(); ++row)
    EXPECT_TRUE(dateTime.match(added->Cells(RecentCol::Date, row)).hasMatch())
        << qPrintable(added->Cells(RecentCol::Date, row));
}

}  // namespace
