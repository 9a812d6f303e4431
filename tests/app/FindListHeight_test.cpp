// The find box above the tree in the running program, in Arabic and in English, in the main window
// and in a tree window: a search that finds persons opens the result list to several rows, a
// double-click below the rows folds it to the edit line, and the next search opens it again.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fTreeWindow.h"
#include "mainwindow/fmTreeFind.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QTest>

using TestSupport::ChooseLanguageFile;
using TestSupport::TProgram;
using TestSupport::WaitForState;

namespace {

constexpr int kHits = 2;  // fewer than the list shows, so a double-click below them folds it

// Searches for the namesakes with real keys and checks the list opens to the expanded height
// showing several rows; then folds it and searches again.
void ExpectListOpensAfterSearch(TPersonFindBox* box) {
  ASSERT_TRUE(WaitForState([&] { return box->isVisible(); }));
  const int folded = box->height();
  ASSERT_TRUE(TestSupport::TypeIntoField(box->txtFind, QStringLiteral("Zaid")));
  for (int search = 0; search < 2; ++search) {
    SCOPED_TRACE(search);
    QTest::keyClick(box->txtFind, Qt::Key_Return);
    ASSERT_TRUE(WaitForState([&] { return box->lstName->count() == kHits && box->lstName->isVisible(); }));
    const int row = box->lstName->sizeHintForRow(0);
    // Laid out once the splitter has given the box its new height.
    EXPECT_TRUE(WaitForState([&] { return box->height() == 120; })) << "the box is " << box->height() << " high";
    EXPECT_GE(box->lstName->viewport()->height(), 3 * row) << "rows of " << row << " pixels";
    // A double-click below the last row folds the list to the edit line.
    const QPoint below(box->lstName->viewport()->width() / 2, box->lstName->viewport()->height() - 2);
    ASSERT_FALSE(box->lstName->itemAt(below));
    QTest::mouseDClick(box->lstName->viewport(), Qt::LeftButton, {}, below);
    EXPECT_TRUE(WaitForState([&] { return !box->IsFindListExpanded() && box->height() == folded; }))
        << "folded " << box->height() << " high, " << folded << " at first";
  }
}

TEST(FindListHeight, ASearchOpensTheResultListInTheMainAndTreeWindows) {
  const auto restoreOptions = qScopeGuard([saved = Options] { Options = saved; });
  int number = 0;
  for (const char* language : {"arabic.local", "english.local"}) {
    SCOPED_TRACE(language);
    TFamilyIds ids;
    const QString file = TestSupport::HomeFolder() + QStringLiteral("/find%1.vrq").arg(++number);
    ASSERT_TRUE(CreateFamilyTree(file, ids));
    for (int i = 0; i < kHits; ++i)
      ASSERT_FALSE(InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id")},
                                   {QStringLiteral("Zaid"), ids.Father})
                       .isEmpty());
    CloseTreeDatabase();
    ASSERT_TRUE(ChooseLanguageFile(QLatin1String(language)));
    TProgram program({file});
    TfrmFamilyMain& main = program.MainForm();
    ASSERT_TRUE(WaitForState([&] { return main.isVisible(); }));
    {
      SCOPED_TRACE("main window");
      ExpectListOpensAfterSearch(main.FindBox);
    }
    main.mnu_Show_TreeWindow->trigger();
    TfrmTreeWindow* window = nullptr;
    ASSERT_TRUE(WaitForState([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* tree = qobject_cast<TfrmTreeWindow*>(w); tree && tree->isVisible()) window = tree;
      return window != nullptr;
    }));
    {
      SCOPED_TRACE("tree window");
      ExpectListOpensAfterSearch(window->FindBox);
    }
    window->close();
  }
}

}  // namespace
