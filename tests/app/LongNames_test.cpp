// A person with a name as long as the name box allows, shown in the running program in Arabic and
// in English: the data sheet's header cuts it to its width and the main window stays on the
// screen, menu and tree within reach.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>

using TestSupport::ChooseLanguageFile;
using TestSupport::TProgram;

namespace {

TEST(LongNames, TheMainWindowStaysOnTheScreen) {
  const QString longName(100, QLatin1Char('M'));  // as long as the name box allows, in wide letters
  const auto restoreOptions = qScopeGuard([saved = Options] { Options = saved; });
  int number = 0;
  for (const char* language : {"arabic.local", "english.local"}) {
    SCOPED_TRACE(language);
    TFamilyIds ids;
    const QString file = TestSupport::HomeFolder() + QStringLiteral("/long%1.vrq").arg(++number);
    ASSERT_TRUE(CreateFamilyTree(file, ids));
    ASSERT_TRUE(SetPersonColumn(ids.Child1, QStringLiteral("person_name"), longName));
    ASSERT_TRUE(SetPersonColumn(ids.Father, QStringLiteral("person_name"), longName));
    CloseTreeDatabase();
    ASSERT_TRUE(ChooseLanguageFile(QLatin1String(language)));
    TProgram program({file});
    TfrmFamilyMain& main = program.MainForm();
    ASSERT_TRUE(TestSupport::WaitForState([&] { return main.isVisible(); }));
    ASSERT_NE(main.TreeFrame->LocatePerson(ids.Child1), nullptr);
    auto* header = main.findChild<QLabel*>(QStringLiteral("lblShortName"));
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(TestSupport::WaitForState([&] { return header->text().contains(longName); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect screen = main.screen()->availableGeometry();
    // What the window's layout demands decides how wide the window may be made.
    EXPECT_LE(main.minimumSizeHint().width(), screen.width());
    const QRect frame = main.frameGeometry();
    EXPECT_GE(frame.left(), screen.left());
    EXPECT_LE(frame.right(), screen.right()) << "the window is " << frame.width() << " pixels wide at " << frame.left()
                                             << " on a screen " << screen.width() << " pixels wide";
  }
}

}  // namespace
