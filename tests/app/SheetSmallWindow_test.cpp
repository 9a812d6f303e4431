// The data sheet of the running program in a main window of 800x600, in each language with every
// section open: every field, label and button of the sheet lies across the sheet's visible width
// (only up and down scrolling is needed), also with the tree widened as far as the splitter goes;
// a wide window keeps the spouses and the children side by side.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "controls/CollapsePanel.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fmDataSheet.h"
#include "editing/fmMateChild.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>

using TestSupport::ChooseLanguageFile;
using TestSupport::TProgram;

namespace {

bool IsControl(const QWidget* Widget) {
  return qobject_cast<const QLineEdit*>(Widget) || qobject_cast<const QAbstractButton*>(Widget) ||
         qobject_cast<const QComboBox*>(Widget) || qobject_cast<const QAbstractScrollArea*>(Widget) ||
         qobject_cast<const QLabel*>(Widget) || qobject_cast<const QTabBar*>(Widget);
}

// The visible controls of the sheet's sections that are not parts of another control (a box's own
// edit line, a grid's scroll bars), each with the rectangle it takes in the sections' viewport.
QList<QPair<QWidget*, QRect>> SheetControls(QScrollArea& Sections) {
  QList<QPair<QWidget*, QRect>> controls;
  QWidget* viewport = Sections.viewport();
  for (QWidget* widget : Sections.widget()->findChildren<QWidget*>()) {
    if (!widget->isVisible() || !IsControl(widget)) continue;
    bool part = false;
    for (QWidget* up = widget->parentWidget(); up && up != Sections.widget(); up = up->parentWidget())
      part = part || qobject_cast<QAbstractScrollArea*>(up) || qobject_cast<QComboBox*>(up);
    if (!part) controls.append({widget, QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size())});
  }
  return controls;
}

// The names of the controls that reach beyond the sheet's visible width.
QStringList OutsideTheWidth(QScrollArea& Sections) {
  QStringList outside;
  const int width = Sections.viewport()->width();
  for (const auto& [widget, rect] : SheetControls(Sections))
    if (rect.left() < 0 || rect.right() >= width)
      outside << QStringLiteral("%1 '%2' at %3..%4 of %5")
                     .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                     .arg(rect.left())
                     .arg(rect.right())
                     .arg(width);
  return outside;
}

TEST(SheetSmallWindow, EveryFieldIsWithinTheSheetsWidthAt800x600) {
  const auto restoreOptions = qScopeGuard([saved = Options] { Options = saved; });
  for (const char* language : {"arabic.local", "english.local", "persian.local", "urdu.local"}) {
    SCOPED_TRACE(language);
    TFamilyIds ids;
    const QString file = TestSupport::HomeFolder() + QStringLiteral("/sheet-%1.vrq").arg(QLatin1String(language));
    ASSERT_TRUE(CreateFamilyTree(file, ids));
    CloseTreeDatabase();
    ASSERT_TRUE(ChooseLanguageFile(QLatin1String(language)));
    TProgram program({file});
    TfrmFamilyMain& main = program.MainForm();
    ASSERT_TRUE(TestSupport::WaitForState([&] { return main.isVisible(); }));
    auto* sheet = dynamic_cast<TframDataSheet*>(Coordinator().Sheet);
    ASSERT_NE(sheet, nullptr);
    auto* sections = sheet->findChild<QScrollArea*>(QStringLiteral("sbxSections"));
    ASSERT_NE(sections, nullptr);
    // A woman who nursed a child: the milk relations section shows, with all three of its lists.
    ASSERT_TRUE(TestSupport::ClickPerson(*main.TreeFrame, ids.MilkMother));
    ASSERT_TRUE(TestSupport::WaitForState([&] { return sheet->CurrentPersonId() == ids.MilkMother; }));
    for (int i = 0; i < kSheetSectionCount; ++i)
      if (!sheet->Section(TSheetSection(i))->isHidden()) sheet->Section(TSheetSection(i))->SetCollapse(false);
    const bool rightToLeft = QApplication::isRightToLeft();
    EXPECT_EQ(rightToLeft, QLatin1String(language) != QLatin1String("english.local"));

    main.resize(1600, 1000);
    EXPECT_TRUE(TestSupport::WaitForState([&] { return sheet->MateChild()->ListsSideBySide(); }));

    // The tree made as wide as the splitter lets it, in a window of 800x600.
    main.resize(800, 600);
    auto* splitter = main.findChild<QSplitter*>(QStringLiteral("splt_Main"));
    ASSERT_NE(splitter, nullptr);
    ASSERT_TRUE(TestSupport::WaitForState([&] { return main.width() == 800; }));
    splitter->setSizes({2000, 1, 7});
    const auto settled = [&] {
      return sections->horizontalScrollBar()->maximum() == 0 &&
             OutsideTheWidth(*sections).isEmpty();
    };
    EXPECT_TRUE(TestSupport::WaitForState(settled))
        << "sideways range " << sections->horizontalScrollBar()->maximum() << "\n"
        << qPrintable(OutsideTheWidth(*sections).join(QLatin1Char('\n')));
    EXPECT_FALSE(sheet->MateChild()->ListsSideBySide());
    EXPECT_GT(SheetControls(*sections).size(), 60);
  }
}

}  // namespace
