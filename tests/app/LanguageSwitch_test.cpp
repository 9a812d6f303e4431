// The interface language chosen in Options while a tree is open with the data sheet showing a
// person: the main window, its menus and every section of the sheet read as after a restart in that
// language, the layout follows the language's direction and the caption names the program once.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "controls/CollapsePanel.h"
#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fQuickInfo.h"
#include "editing/fmDataSheet.h"
#include "editing/fmDates.h"
#include "foundation/uLocal.h"
#include "foundation/u_Localize.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/f_Options.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>

using TestSupport::TProgram;
using Tr::_;

namespace {

TframDataSheet& Sheet() { return *dynamic_cast<TframDataSheet*>(Coordinator().Sheet); }

// Shows the person in the sheet as a click on his row does, with every shown section unfolded.
bool ShowPerson(TProgram& Program, const QString& PersonId) {
  TframTree* frame = Program.MainForm().TreeFrame;
  TPersonTreeItem* node = frame->LocatePerson(PersonId);
  if (!node) return false;
  frame->trv->scrollToItem(node);
  QTest::mouseClick(frame->trv->viewport(), Qt::LeftButton, {}, frame->trv->visualItemRect(node).center());
  if (!TestSupport::WaitForState([&] { return Sheet().CurrentPersonId() == PersonId; })) return false;
  for (int i = 0; i < kSheetSectionCount; ++i) {
    TCollapsePanel* section = Sheet().Section(TSheetSection(i));
    if (section->isHidden() || !section->Collapse()) continue;
    QTest::mouseClick(section->TitleBar(), Qt::LeftButton);
    if (!TestSupport::WaitForState([&] { return !section->Collapse(); })) return false;
  }
  return true;
}

// Options, the language's entry in the list, OK: as a user switches the language.
bool ChooseLanguage(TProgram& Program, const QString& FileName) {
  const QString caption = LanguageCaption(ReadLanguageHeader(LangsFolder() + u'/' + FileName));
  bool answered = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<Tfrm_Options*>(QApplication::activeModalWidget());
    if (answered || !dialog || !dialog->isVisible()) return;
    answered = true;
    dialog->cmb_Languages->setCurrentIndex(dialog->cmb_Languages->findText(caption));
    QTest::mouseClick(dialog->bt_Ok, Qt::LeftButton);
  });
  answer.start(20);
  Program.MainForm().findChild<QAction*>(QStringLiteral("mnu_Options"))->trigger();
  return answered && CurrentLanguageFile == LangsFolder() + u'/' + FileName;
}

void AddMenuTexts(const QList<QAction*>& Actions, QStringList& Texts) {
  for (const QAction* action : Actions) {
    Texts << action->text();
    if (action->menu()) AddMenuTexts(action->menu()->actions(), Texts);
  }
}

// The captions, buttons, tabs, section titles, grid headers and hints of the widgets, and the
// gender box.
void AddWidgetTexts(const QList<QWidget*>& Widgets, QStringList& Texts) {
  for (const QWidget* widget : Widgets) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) Texts << label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) Texts << button->text();
    if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
      for (int i = 0; i < tabs->count(); ++i) Texts << tabs->tabText(i);
    if (const auto* section = dynamic_cast<const TCollapsePanel*>(widget)) Texts << section->Title();
    if (const auto* grid = dynamic_cast<const TWubGrid*>(widget))
      for (int col = 0; col < grid->ColCount(); ++col) Texts << grid->Cells(col, 0);
    if (widget->objectName() == QLatin1String("txtGender")) Texts << static_cast<const QLineEdit*>(widget)->text();
    Texts << widget->toolTip();
  }
  Texts.removeAll(QString());
}

// What the user reads in the main window, one text a line: the caption and menus, the tree frame,
// and every section of the sheet.
std::string ReadableTexts(TProgram& Program) {
  TfrmFamilyMain& main = Program.MainForm();
  QStringList texts{main.windowTitle()};
  AddMenuTexts(main.menuBar()->actions(), texts);
  AddWidgetTexts(main.TreeFrame->findChildren<QWidget*>(), texts);
  AddWidgetTexts(Sheet().findChild<QWidget*>(QStringLiteral("sbxSections"))->findChildren<QWidget*>(), texts);
  return texts.join(u'\n').toStdString();
}

// A window of the program shown from its main-menu item.
QWidget* ShowWindow(TProgram& Program, const char* Item, const char* Window) {
  Program.MainForm().findChild<QAction*>(QLatin1String(Item))->trigger();
  QWidget* shown = nullptr;
  TestSupport::WaitForState([&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == QLatin1String(Window) && widget->isVisible()) shown = widget;
    return shown != nullptr;
  });
  return shown;
}

bool HasArabicLetters(const QString& Text) {
  return std::any_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

class LanguageSwitchTest : public testing::Test {
 protected:
  void SetUp() override {
    File = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
    ASSERT_TRUE(CreateFamilyTree(File, Ids));
    CloseTreeDatabase();
  }
  // The program started on the family tree showing the father of the family (two wives, three
  // children) in the sheet.
  std::unique_ptr<TProgram> Start() {
    auto program = std::make_unique<TProgram>(QStringList{File});
    program->MainForm().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&program->MainForm(), TestSupport::kStateWaitMs));
    EXPECT_TRUE(ShowPerson(*program, Ids.Father));
    return program;
  }
  // The direction and caption of the running program in the loaded language.
  static void ExpectDirectionAndCaption(TProgram& Program, Qt::LayoutDirection Direction) {
    EXPECT_EQ(QApplication::layoutDirection(), Direction);
    EXPECT_EQ(Program.MainForm().layoutDirection(), Direction);
    EXPECT_EQ(Program.MainForm().menuBar()->layoutDirection(), Direction);
    EXPECT_EQ(Sheet().layoutDirection(), Direction);
    EXPECT_EQ(Program.MainForm().windowTitle(), _("Talmir Veroq") + QStringLiteral(" - family.vrq"));
    // Nothing is added to the caption on its way to the window system.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
  }

  QString File;
  TFamilyIds Ids;
};

// Arabic to English and back, each compared with the program started in that language; the second
// switch runs after a second main form and sheet were made and the first ones are gone.
TEST_F(LanguageSwitchTest, TheWindowReadsAsAfterARestartInTheChosenLanguage) {
  auto program = Start();
  const std::string arabic = ReadableTexts(*program);
  ASSERT_TRUE(HasArabicLetters(QString::fromStdString(arabic)));
  ASSERT_TRUE(ChooseLanguage(*program, QStringLiteral("english.local")));
  ASSERT_TRUE(ShowPerson(*program, Ids.Father));
  const std::string switched = ReadableTexts(*program);
  for (const QString& text : QString::fromStdString(switched).split(u'\n'))
    EXPECT_FALSE(HasArabicLetters(text)) << text.toStdString();
  ExpectDirectionAndCaption(*program, Qt::LeftToRight);
  program.reset();

  program = Start();
  EXPECT_EQ(Local.TargetLang.Name, QStringLiteral("English"));
  EXPECT_EQ(ReadableTexts(*program), switched);
  ASSERT_TRUE(ChooseLanguage(*program, QStringLiteral("arabic.local")));
  ASSERT_TRUE(ShowPerson(*program, Ids.Father));
  EXPECT_EQ(ReadableTexts(*program), arabic);
  ExpectDirectionAndCaption(*program, Qt::RightToLeft);
}

// Windows open during the switch read in the new language at once, in its direction.
TEST_F(LanguageSwitchTest, OpenWindowsFollowTheSwitch) {
  auto program = Start();
  QWidget* marriages = ShowWindow(*program, "mnu_ShowRelationMates", "frmRelationM");
  QWidget* chart = ShowWindow(*program, "mnu_Show_Chart", "frmChart_Window");
  ASSERT_TRUE(marriages && chart);
  ASSERT_TRUE(ChooseLanguage(*program, QStringLiteral("english.local")));
  for (QWidget* window : {marriages, chart}) {
    SCOPED_TRACE(window->objectName().toStdString());
    ASSERT_TRUE(window->isVisible());
    QStringList texts{window->windowTitle()};
    if (auto* main = qobject_cast<QMainWindow*>(window)) AddMenuTexts(main->menuBar()->actions(), texts);
    AddWidgetTexts(window->findChildren<QWidget*>(), texts);
    for (const QString& text : std::as_const(texts)) EXPECT_FALSE(HasArabicLetters(text)) << text.toStdString();
    EXPECT_EQ(window->layoutDirection(), Qt::LeftToRight);
  }
}

// The texts of the person shown during the switch, before any other person is shown: the tree
// header's mother line, the age text under the dates and the quick info card's lines.
TEST_F(LanguageSwitchTest, TheShownPersonsTextsFollowTheSwitchAtOnce) {
  auto program = Start();
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("date_of_birth_g"), 19900101));
  ASSERT_TRUE(ShowPerson(*program, Ids.Child1));
  program->MainForm().findChild<QAction*>(QStringLiteral("mnu_Show_QuickInfo"))->trigger();
  TfrmQuickInfo* card = nullptr;
  ASSERT_TRUE(TestSupport::WaitForState([&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == QLatin1String("frmQuickInfo") && widget->isVisible())
        card = qobject_cast<TfrmQuickInfo*>(widget);
    return card != nullptr;
  }));
  QLabel* mother = program->MainForm().TreeFrame->lblMotherName;
  QLabel* age = Sheet().Dates()->lblBirthSince;
  ASSERT_TRUE(HasArabicLetters(mother->text()));
  ASSERT_TRUE(HasArabicLetters(age->text()));
  ASSERT_TRUE(HasArabicLetters(card->lblMother->text()));

  ASSERT_TRUE(ChooseLanguage(*program, QStringLiteral("english.local")));
  EXPECT_TRUE(mother->text().startsWith(QStringLiteral("Mother"))) << mother->text().toStdString();
  EXPECT_FALSE(age->text().isEmpty());
  EXPECT_FALSE(HasArabicLetters(age->text())) << age->text().toStdString();
  EXPECT_EQ(card->lblMother->text(), QStringLiteral("Mother:"));
  EXPECT_FALSE(card->lblMotherName->text().isEmpty());
}

}  // namespace
