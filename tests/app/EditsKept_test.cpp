// What the user typed is kept: edits pending on the data sheet or in the quick editor survive
// every tree command that reloads them (the command's own change kept too); a file that cannot be
// opened leaves the open tree open and shown; with no tree open nothing takes typing; the tree
// header, the picture browser and a new tree window show what the data now is. Driven in the
// running program on the family fixture tree.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "../support/SmallDisk.h"
#include "controls/CollapsePanel.h"
#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uTreeFile.h"
#include "database/uVeroq_Db_Pictures.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fPictureBrowser.h"
#include "editing/fQuickData.h"
#include "editing/fmDataSheet.h"
#include "editing/fmDataSheetPictures.h"
#include "editing/fmDates.h"
#include "editing/fram_Names.h"
#include "editing/uCalendarFields.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fTreeWindow.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <functional>
#include <memory>

using TestSupport::TProgram;
using Tr::_;

namespace {

// The file dialogs give the file a test names.
class TFileAnswer : public IFileDialogs {
 public:
  TFileAnswer() { SetFileDialogs(this); }
  ~TFileAnswer() override { SetFileDialogs(nullptr); }
  QString OpenFileName(const QString&, const QString&) override { return OpenFile; }
  QString SaveFileName(const QString&, const QString&) override { return {}; }
  QString OpenFile;
};

class EditsKeptBase : public testing::Test {
 protected:
  // The program on the family tree (or on nothing with OpenTree false); message boxes are
  // answered Yes (OK) and kept, modal dialogs rejected.
  void Start(bool OpenTree = true, const QString& Folder = TestSupport::HomeFolder()) {
    TreeFile = Folder + QStringLiteral("/family.vrq");
    ASSERT_TRUE(CreateFamilyTree(TreeFile, Ids));
    PrepareTree();
    CloseTreeDatabase();
    SetMsgBoxAnswerer([this](const TMsgBoxRequest& request) {
      Boxes << request.Text;
      return IDYES;
    });
    QObject::connect(&ModalTimer, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible())
        dialog->reject();
    });
    ModalTimer.start(20);
    Program = std::make_unique<TProgram>(OpenTree ? QStringList{TreeFile} : QStringList{});
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main(), TestSupport::kStateWaitMs));
  }
  // Rows the test needs in the tree before the program opens it.
  virtual void PrepareTree() {}

  void TearDown() override {
    ModalTimer.stop();
    Program.reset();
    SetMsgBoxAnswerer({});
  }

  TfrmFamilyMain& Main() const { return Program->MainForm(); }
  TPersonTreeView* Tree() const { return Main().TreeFrame->trv; }
  static TframDataSheet* Sheet() { return qobject_cast<TframDataSheet*>(Coordinator().Sheet->Widget()); }
  static QString Column(const QString& PersonId, const char* Name) {
    return PersonColumn(PersonId, QString::fromLatin1(Name)).toString();
  }

  // Clicks the person's row in the tree (which shows him on the sheet); the tree keeps the focus.
  void Select(const QString& PersonId) {
    ClickRow(PersonId);
    ASSERT_EQ(Coordinator().CurrentSheetPersonId(), PersonId);
  }
  void ClickRow(const QString& PersonId) {
    ASSERT_TRUE(TestSupport::ClickPerson(*Main().TreeFrame, PersonId));
    Tree()->setFocus();
  }
  // Clicks the field and types Text where the focus then is.
  static void TypeInto(QLineEdit* Field, const QString& Text) { ASSERT_TRUE(TestSupport::TypeIntoField(Field, Text)); }
  // Clicks the field and types Text over all it holds.
  static void Retype(QLineEdit* Field, const QString& Text) {
    TypeInto(Field, QString());
    Field->selectAll();
    TestSupport::TypeText(Field, Text);
  }
  void Press(int Key, Qt::KeyboardModifiers Modifiers = {}) {
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main(), TestSupport::kStateWaitMs));
    Tree()->setFocus();
    QTest::keyClick(Tree(), Qt::Key(Key), Modifiers);
    QApplication::processEvents();
  }
  // F2, the new name typed over the old, Return.
  void Rename(const QString& Name) {
    Press(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor && Tree()->isAncestorOf(editor)) << "no caption editor";
    editor->selectAll();
    TestSupport::TypeText(editor, Name);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(TestSupport::WaitForState([this] { return !Tree()->isAncestorOf(QApplication::focusWidget()) ||
                                               QApplication::focusWidget() == Tree(); }, 2000));
    QApplication::processEvents();
  }
  // The Data Card on the sheet's person, as the menu opens it.
  TfrmQuiqkData& OpenQuickEditor() {
    Main().mnu_Show_QuickData->trigger();
    TfrmQuiqkData& quick = frmQuiqkData();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&quick, TestSupport::kStateWaitMs));
    return quick;
  }
  // The same, with Instant Save unticked by a click.
  TfrmQuiqkData& OpenQuickEditorWithoutInstantSave() {
    TfrmQuiqkData& quick = OpenQuickEditor();
    if (quick.AutoSave) QTest::mouseClick(quick.chkAutoSave, Qt::LeftButton, {}, quick.chkAutoSave->rect().center());
    EXPECT_FALSE(quick.AutoSave);
    return quick;
  }
  void Click(QToolButton* Button) {
    QTest::mouseClick(Button, Qt::LeftButton);
    QApplication::processEvents();
  }

  TFamilyIds Ids;
  QString TreeFile;
  std::unique_ptr<TProgram> Program;
  QStringList Boxes;
  QTimer ModalTimer;
};

// ---- Pending edits and tree commands ----

class EditsKeptCommand;

// A tree command on the person shown: it changes Column to Value (empty Column: it writes
// nothing the sheet shows).
struct TCommandCase {
  const char* Name;
  QString TFamilyIds::*Person;
  std::function<void(EditsKeptCommand&)> Run;
  const char* Column;
  const char* Value;
};

void PrintTo(const TCommandCase& Case, std::ostream* os) { *os << Case.Name; }

class EditsKeptCommand : public EditsKeptBase, public testing::WithParamInterface<TCommandCase> {
 public:
  void Key(int Key, Qt::KeyboardModifiers Modifiers = {}) { Press(Key, Modifiers); }
  void F2(const QString& Name) { Rename(Name); }
  void Tool(QToolButton* TframTree::*Button) { Click(Main().TreeFrame->*Button); }
};

const TCommandCase CommandCases[] = {
    {"CtrlApostrophe", &TFamilyIds::Child1, [](EditsKeptCommand& t) { t.Key(Qt::Key_Apostrophe, Qt::ControlModifier); },
     "is_dead", "1"},
    {"F2Rename", &TFamilyIds::Child2, [](EditsKeptCommand& t) { t.F2(QStringLiteral("Salma")); }, "person_name", "Salma"},
    {"F6", &TFamilyIds::Child3, [](EditsKeptCommand& t) { t.Key(Qt::Key_F6); }, "gender", "f"},
    {"F7", &TFamilyIds::Child2, [](EditsKeptCommand& t) { t.Key(Qt::Key_F7); }, "gender", "m"},
    {"CtrlDigit", &TFamilyIds::Child3, [](EditsKeptCommand& t) { t.Key(Qt::Key_5, Qt::ControlModifier); },
     "order_by_father", "5"},
    {"CtrlD", &TFamilyIds::Child1, [](EditsKeptCommand& t) { t.Key(Qt::Key_D, Qt::ControlModifier); }, "", ""},
    {"ToolbarFemale", &TFamilyIds::Child1, [](EditsKeptCommand& t) { t.Tool(&TframTree::btSetAsFemale); }, "gender",
     "f"},
    {"ToolbarSection", &TFamilyIds::Child3, [](EditsKeptCommand& t) { t.Tool(&TframTree::btSetAsSection); },
     "is_section", "1"},
};

// The cognomen typed on the sheet is stored when the command reloads the sheet, and still shown;
// the command's own change is stored too, not overwritten by what the sheet held before.
TEST_P(EditsKeptCommand, SheetEditIsStoredBeforeTheCommandReloads) {
  Start();
  const TCommandCase& c = GetParam();
  const QString person = Ids.*c.Person;
  Select(person);
  TypeInto(Sheet()->Names()->txtCognomen, QStringLiteral("Kept"));
  c.Run(*this);
  EXPECT_EQ(Column(person, "cognomen"), QStringLiteral("Kept"));
  EXPECT_EQ(Sheet()->Names()->txtCognomen->text(), QStringLiteral("Kept"));
  const QString expected = QString::fromLatin1(c.Value);
  if (*c.Column) {
    EXPECT_EQ(Column(person, c.Column), expected);
  }
  // Moving on stores nothing stale over the command's change.
  Select(Ids.Father);
  if (*c.Column) {
    EXPECT_EQ(Column(person, c.Column), expected);
  }
  EXPECT_EQ(Column(person, "cognomen"), QStringLiteral("Kept"));
}

INSTANTIATE_TEST_SUITE_P(TreeCommands, EditsKeptCommand, testing::ValuesIn(CommandCases),
                         [](const testing::TestParamInfo<TCommandCase>& info) { return std::string(info.param.Name); });

using EditsKept = EditsKeptBase;

// The quick editor's pending edit is stored before a command writes, and the editor shows the
// command's change afterwards, so its next save does not write the old value back.
TEST_F(EditsKept, QuickEditorEditIsStoredAndTheCommandsChangeSurvivesItsNextSave) {
  Start();
  Select(Ids.Child3);
  Main().mnu_Show_QuickData->trigger();
  TfrmQuiqkData& quick = frmQuiqkData();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&quick, TestSupport::kStateWaitMs));
  TypeInto(quick.Names()->txtCognomen, QStringLiteral("Quick"));
  Press(Qt::Key_5, Qt::ControlModifier);
  EXPECT_EQ(Column(Ids.Child3, "cognomen"), QStringLiteral("Quick"));
  EXPECT_EQ(Column(Ids.Child3, "order_by_father"), QStringLiteral("5"));
  EXPECT_EQ(quick.Names()->txtOrder_By_Father->text(), QStringLiteral("5"));
  TypeInto(quick.Names()->txtNickname, QStringLiteral("Abu"));
  quick.btSave->click();
  EXPECT_EQ(Column(Ids.Child3, "nickname"), QStringLiteral("Abu"));
  EXPECT_EQ(Column(Ids.Child3, "order_by_father"), QStringLiteral("5"));
}

// After F2 the header above the tree names the person by the new name.
TEST_F(EditsKept, RenameShowsTheNewNameInTheTreeHeader) {
  Start();
  Select(Ids.Child1);
  ASSERT_TRUE(Main().TreeFrame->lblName->text().contains(QStringLiteral("Ali")));
  Rename(QStringLiteral("Hasan"));
  EXPECT_TRUE(Main().TreeFrame->lblName->text().startsWith(QStringLiteral("Hasan"))) << qPrintable(Main().TreeFrame->lblName->text());
}

// The "Tree Window" item opens a window with the tree built and nobody selected.
TEST_F(EditsKept, TreeWindowFromTheMenuSelectsNobody) {
  Start();
  Main().mnu_Show_TreeWindow->trigger();
  TfrmTreeWindow* window = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* shown = qobject_cast<TfrmTreeWindow*>(w); shown && shown->isVisible()) window = shown;
  ASSERT_TRUE(window);
  TPersonTreeView* view = window->TreeFrame->trv;
  ASSERT_TRUE(view->RootItem());
  EXPECT_GT(view->RootItem()->childCount(), 0);
  EXPECT_EQ(view->currentItem(), nullptr);
  EXPECT_TRUE(view->selectedItems().isEmpty());
  EXPECT_TRUE(window->TreeFrame->lblName->text().isEmpty());
}

// ---- The picture browser ----

class EditsKeptPictures : public EditsKeptBase {
 protected:
  void PrepareTree() override {
    TPPicture picture;
    picture.person_id = Ids.Child1;
    picture.file_path = QStringLiteral("first.jpg");
    picture.pic_default = true;
    TestSupport::WritePicture(QStringLiteral("photos/first.jpg"), Qt::red);
    QString id;
    ASSERT_TRUE(SavePicture(picture, id));
  }
};

// A picture dropped on the browser's strip or removed there shows on the data sheet at once; the
// edit pending on the sheet is stored first.
TEST_F(EditsKeptPictures, DropAndRemoveInTheBrowserReloadTheSheet) {
  Start();
  Select(Ids.Child1);
  ASSERT_EQ(Sheet()->Pictures()->StripList().size(), 1);
  Main().mnu_Show_Images->trigger();
  TfrmImageBrows* browser = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* shown = dynamic_cast<TfrmImageBrows*>(w); shown && shown->isVisible()) browser = shown;
  ASSERT_TRUE(browser);
  browser->SelectPersonRow(2);  // Ali, the only person with pictures
  ASSERT_EQ(browser->PersonId, Ids.Child1);

  TypeInto(Sheet()->Names()->txtCognomen, QStringLiteral("Dropped"));
  const QString file = TestSupport::WritePicture(QStringLiteral("new.jpg"), Qt::blue);
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(file)});
  QWidget* strip = browser->Strip()->viewport();
  const QPoint at = strip->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(strip, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(strip, &drop);
  ASSERT_EQ(browser->StripPictures().size(), 2);
  EXPECT_EQ(Sheet()->Pictures()->StripList().size(), 2);
  EXPECT_EQ(Column(Ids.Child1, "cognomen"), QStringLiteral("Dropped"));

  TypeInto(Sheet()->Names()->txtNickname, QStringLiteral("Removed"));
  browser->activateWindow();
  QTest::mouseClick(browser->findChild<QPushButton*>(QStringLiteral("bt_Delete_Image")), Qt::LeftButton);
  ASSERT_EQ(browser->StripPictures().size(), 1);
  EXPECT_EQ(Sheet()->Pictures()->StripList().size(), 1);
  EXPECT_EQ(Column(Ids.Child1, "nickname"), QStringLiteral("Removed"));
}

// ---- Opening a file that is not a tree ----

struct TBadFile {
  const char* Name;
  std::function<QString()> Make;  // writes the file, returns its path
  const char* Reason;             // the source text of the message's reason
};

void PrintTo(const TBadFile& File, std::ostream* os) { *os << File.Name; }

QString SqliteFile(const char* Name, const QStringList& Statements) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/other/") + QString::fromLatin1(Name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  Tdm file;
  if (!file.Connect(path, true)) return {};
  for (const QString& sql : Statements) file.ExecSql(sql);
  file.Disconnect();
  return path;
}

// A second copy of the family tree, changed by Change before the program sees it.
QString TreeCopy(const char* Name, const std::function<void(const QString& Path)>& Change) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/other/") + QString::fromLatin1(Name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  TFamilyIds ids;
  if (!CreateFamilyTree(path, ids)) return {};
  CloseTreeDatabase();
  Change(path);
  return path;
}

constexpr const char* NotATree = "The file is not a tree file.";

// Held while the test runs: the tree is "in use" by another window.
std::unique_ptr<TTreeLock> HeldLock;

const TBadFile BadFiles[] = {
    {"Chart",
     [] { return TestSupport::WriteFile(QStringLiteral("other/family.chart"), "Chart\r\n  Persons\r\n"); },
     NotATree},
    {"Text", [] { return TestSupport::WriteFile(QStringLiteral("other/notes.vrq"), "just some notes\n"); }, NotATree},
    {"Empty", [] { return TestSupport::WriteFile(QStringLiteral("other/empty.vrq"), {}); }, NotATree},
    {"OtherDatabase", [] { return SqliteFile("other.vrq", {QStringLiteral("CREATE TABLE t (a)")}); }, NotATree},
    {"ForeignApplication",
     [] {
       return SqliteFile("foreign.vrq",
                         {QStringLiteral("PRAGMA application_id = 7"), QStringLiteral("CREATE TABLE ftTreeInfo (a)")});
     },
     NotATree},
    {"NewerTree", [] {
       return TreeCopy("newer.vrq", [](const QString& path) {
         Tdm file;
         file.Connect(path);
         file.ExecSql(QStringLiteral("PRAGMA user_version = 99"));
         file.Disconnect();
       });
     },
     "This tree file was made by a newer version of the program. Please update the program to open it."},
    {"InUse", [] {
       return TreeCopy("inuse.vrq", [](const QString& path) {
         HeldLock = std::make_unique<TTreeLock>(path);
         HeldLock->Acquire();
       });
     },
     "This tree is open in another window."},
};

class EditsKeptOpen : public EditsKeptBase, public testing::WithParamInterface<TBadFile> {
 protected:
  void TearDown() override {
    EditsKeptBase::TearDown();
    HeldLock.reset();
  }
};

// File > Open on a file that cannot be opened says why and leaves the open tree open and shown,
// its title, its tree and its sheet, which still stores what is typed; the file is unchanged.
TEST_P(EditsKeptOpen, FileThatIsNoTreeLeavesTheOpenTreeOpen) {
  const QString file = GetParam().Make();
  ASSERT_FALSE(file.isEmpty());
  Start();
  Select(Ids.Child1);
  const QByteArray bytes = TestSupport::ReadFile(file);
  const QString title = Main().windowTitle();
  TFileAnswer answer;
  answer.OpenFile = file;
  Main().mnu_OpenTreeDb->trigger();
  QApplication::processEvents();
  ASSERT_EQ(Boxes.size(), 1) << Boxes.join(QLatin1Char('/')).toStdString();
  EXPECT_TRUE(Boxes.first().contains(_(GetParam().Reason))) << Boxes.first().toStdString();
  EXPECT_EQ(QFileInfo(TreeFilePath).canonicalFilePath(), QFileInfo(TreeFile).canonicalFilePath());
  EXPECT_EQ(Main().windowTitle(), title);
  EXPECT_EQ(TestSupport::ReadFile(file), bytes);
  ASSERT_TRUE(Tree()->RootItem());
  EXPECT_GT(Tree()->RootItem()->childCount(), 0);
  EXPECT_EQ(Coordinator().CurrentSheetPersonId(), Ids.Child1);
  EXPECT_TRUE(Main().mnu_Show_Chart->isEnabled());
  TypeInto(Sheet()->Names()->txtCognomen, QStringLiteral("After"));
  Select(Ids.Father);
  EXPECT_EQ(Column(Ids.Child1, "cognomen"), QStringLiteral("After"));
}

INSTANTIATE_TEST_SUITE_P(OpenFails, EditsKeptOpen, testing::ValuesIn(BadFiles),
                         [](const testing::TestParamInfo<TBadFile>& info) { return std::string(info.param.Name); });

// ---- No tree open ----

// With no tree open, at first start and after a failed open, the sheet's fields take no typing.
TEST_F(EditsKept, WithoutATreeTheSheetTakesNoTyping) {
  Start(false);
  QLineEdit* cognomen = Sheet()->Names()->txtCognomen;
  EXPECT_FALSE(cognomen->isEnabled());
  EXPECT_FALSE(Sheet()->txtNotes->isEnabled());
  TFileAnswer answer;
  answer.OpenFile = TestSupport::WriteFile(QStringLiteral("family.chart"), "Chart\r\n");
  Main().mnu_OpenTreeDb->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Boxes.size(), 1);
  EXPECT_FALSE(cognomen->isEnabled());
  EXPECT_EQ(Main().windowTitle(), _("Talmir Veroq"));
  answer.OpenFile = TreeFile;
  Main().mnu_OpenTreeDb->trigger();
  Select(Ids.Child1);
  EXPECT_TRUE(cognomen->isEnabled());
}


// ---- The data sheet and the quick editor on one person ----


// Opens the collapsed section by a click on its title.
void OpenSection(TCollapsePanel* Panel) {
  QWidget* title = Panel->childAt(QPoint(Panel->width() / 2, TCollapsePanel::kTitleHeight / 2));
  ASSERT_TRUE(title);
  QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
  ASSERT_TRUE(TestSupport::WaitForState([Panel] { return !Panel->Collapse(); }));
}

void ShowTab(QTabWidget* Tabs, QWidget* Tab) {
  QTabBar* bar = Tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Tabs->indexOf(Tab)).center());
  ASSERT_EQ(Tabs->currentWidget(), Tab);
}

// How the user leaves the edits: by moving to another person, or by a tree command that stores
// them and reloads both editors.
struct TLeaveCase {
  const char* Name;
  bool MovesOn;
};

void PrintTo(const TLeaveCase& Case, std::ostream* os) { *os << Case.Name; }

const TLeaveCase LeaveCases[] = {{"ClickAnotherPerson", true}, {"CtrlApostrophe", false}};

class EditsKeptTwoEditors : public EditsKeptBase, public testing::WithParamInterface<TLeaveCase> {};

// A name and a date typed in the quick editor and other ones typed on the sheet are all stored,
// whichever editor saves first, and each editor shows what the other stored.
TEST_P(EditsKeptTwoEditors, EachEditorWritesOnlyWhatWasTypedInIt) {
  Start();
  Select(Ids.Child3);
  TfrmQuiqkData& quick = OpenQuickEditor();
  TypeInto(quick.Names()->txtNickname, QStringLiteral("QuickNick"));
  ShowTab(quick.PageControl1, quick.tabDates);
  TypeInto(quick.Dates()->txtDate_of_Birth_G, QStringLiteral("01-02-1990"));
  TypeInto(Sheet()->Names()->txtCognomen, QStringLiteral("SheetCog"));
  OpenSection(Sheet()->Section(TSheetSection::Dates));
  TypeInto(Sheet()->Dates()->txtPlace_of_Birth, QStringLiteral("Makkah"));

  if (GetParam().MovesOn) Select(Ids.Father);
  else Press(Qt::Key_Apostrophe, Qt::ControlModifier);

  EXPECT_EQ(Column(Ids.Child3, "nickname"), QStringLiteral("QuickNick"));
  EXPECT_EQ(Column(Ids.Child3, "cognomen"), QStringLiteral("SheetCog"));
  EXPECT_EQ(Column(Ids.Child3, "date_of_birth_g"), QStringLiteral("19900201"));
  EXPECT_EQ(Column(Ids.Child3, "place_of_birth"), QStringLiteral("Makkah"));
  if (GetParam().MovesOn) return;
  EXPECT_EQ(Column(Ids.Child3, "is_dead"), QStringLiteral("1"));
  EXPECT_EQ(Sheet()->Names()->txtNickname->text(), QStringLiteral("QuickNick"));
  EXPECT_EQ(Sheet()->Names()->txtCognomen->text(), QStringLiteral("SheetCog"));
  EXPECT_EQ(Sheet()->Dates()->txtDate_of_Birth_G->text(), QStringLiteral("01-02-1990"));
  EXPECT_EQ(quick.Names()->txtCognomen->text(), QStringLiteral("SheetCog"));
  EXPECT_EQ(quick.Dates()->txtPlace_of_Birth->text(), QStringLiteral("Makkah"));
}

INSTANTIATE_TEST_SUITE_P(Leave, EditsKeptTwoEditors, testing::ValuesIn(LeaveCases),
                         [](const testing::TestParamInfo<TLeaveCase>& info) { return std::string(info.param.Name); });

// Without instant saving, an F2 rename shows in the quick editor's name box at once, and its Save
// writes the nickname typed there without writing the old name back.
TEST_F(EditsKeptTwoEditors, QuickEditorSaveAfterARenameKeepsTheNewName) {
  Start();
  Select(Ids.Child2);
  TfrmQuiqkData& quick = OpenQuickEditor();
  QTest::mouseClick(quick.chkAutoSave, Qt::LeftButton, {}, quick.chkAutoSave->rect().center());
  ASSERT_FALSE(quick.AutoSave);
  TypeInto(quick.Names()->txtNickname, QStringLiteral("Umm Ali"));
  Rename(QStringLiteral("Salma"));
  ASSERT_EQ(Column(Ids.Child2, "person_name"), QStringLiteral("Salma"));
  EXPECT_EQ(quick.Names()->txtPerson_Name->text(), QStringLiteral("Salma"));
  EXPECT_EQ(quick.Names()->txtNickname->text(), QStringLiteral("Umm Ali"));
  QTest::mouseClick(quick.btSave, Qt::LeftButton);
  EXPECT_EQ(Column(Ids.Child2, "person_name"), QStringLiteral("Salma"));
  EXPECT_EQ(Column(Ids.Child2, "nickname"), QStringLiteral("Umm Ali"));
}

// The same box edited in both editors: the card's Save stores its text, the sheet's box then shows
// it, and moving on does not write the sheet's older text back.
struct TSameFieldCase {
  const char* Name;
  const char* Column;
  bool DatesTab;  // the box is on the dates frame (the sheet's Dates section, the card's Dates tab)
  QLineEdit* (*Box)(TframDates*, Tfram_Names*);
};

class EditsKeptSameField : public EditsKeptTwoEditors {};

TEST_F(EditsKeptSameField, TheCardsSaveWinsOverTheSheetsOlderEditOfTheSameBox) {
  const TSameFieldCase cases[] = {
      {"OtherName", "other_name", false, [](TframDates*, Tfram_Names* names) { return names->txtOther_Name; }},
      {"BirthPlace", "place_of_birth", true, [](TframDates* dates, Tfram_Names*) { return dates->txtPlace_of_Birth; }},
  };
  Start();
  TfrmQuiqkData* quick = nullptr;
  for (const TSameFieldCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Select(Ids.Child3);
    if (!quick) quick = &OpenQuickEditor();
    if (c.DatesTab) {
      OpenSection(Sheet()->Section(TSheetSection::Dates));
      ShowTab(quick->PageControl1, quick->tabDates);
    }
    QLineEdit* sheetBox = c.Box(Sheet()->Dates(), Sheet()->Names());
    Retype(sheetBox, QStringLiteral("أبو محمد"));
    Retype(c.Box(quick->Dates(), quick->Names()), QStringLiteral("الشيخ"));
    QTest::mouseClick(quick->btSave, Qt::LeftButton);
    EXPECT_EQ(Column(Ids.Child3, c.Column), QStringLiteral("الشيخ"));
    EXPECT_EQ(sheetBox->text(), QStringLiteral("الشيخ"));
    Select(Ids.Father);
    EXPECT_EQ(Column(Ids.Child3, c.Column), QStringLiteral("الشيخ"));
  }
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('/')).toStdString();
}

// Without instant saving, the Data Card opened again on the person it shows keeps what was typed
// in it for its Save command.
TEST_F(EditsKeptTwoEditors, DataCardOpenedAgainOnItsPersonKeepsTheTypedText) {
  Start();
  Select(Ids.Child1);
  TfrmQuiqkData& quick = OpenQuickEditorWithoutInstantSave();
  TypeInto(quick.Names()->txtNickname, QStringLiteral("UnsavedAgain"));
  OpenQuickEditor();
  EXPECT_EQ(quick.Names()->txtNickname->text(), QStringLiteral("UnsavedAgain"));
  EXPECT_TRUE(quick.HoldsUnsavedEdits());
  QTest::mouseClick(quick.btSave, Qt::LeftButton);
  EXPECT_EQ(Column(Ids.Child1, "nickname"), QStringLiteral("UnsavedAgain"));
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('/')).toStdString();
}

// Deleting the person whose edits the Data Card holds for its Save command (Instant Save off): the
// card and the sheet leave him, the card's edits going with him, and nothing is left to save.
TEST_F(EditsKeptTwoEditors, DeletingThePersonTheCardHoldsEditsOfLeavesHim) {
  Start();
  Select(Ids.Child3);
  TfrmQuiqkData& quick = OpenQuickEditorWithoutInstantSave();
  TypeInto(quick.Names()->txtNickname, QStringLiteral("Gone"));
  Press(Qt::Key_Delete);
  ASSERT_TRUE(PersonColumn(Ids.Child3, QStringLiteral("person_id")).isNull());
  ASSERT_EQ(Boxes.size(), 1) << Boxes.join(QLatin1Char('/')).toStdString();  // the question
  EXPECT_TRUE(quick.PersonId().isEmpty());
  EXPECT_FALSE(quick.HoldsUnsavedEdits());
  EXPECT_NE(Coordinator().CurrentSheetPersonId(), Ids.Child3);
  EXPECT_TRUE(quick.Names()->txtNickname->text().isEmpty());
  quick.close();
  EXPECT_EQ(Boxes.size(), 1) << Boxes.join(QLatin1Char('/')).toStdString();
}

// ---- One field typed in both editors ----

class EditsKeptLastTyping;

// How the user leaves the person after typing the same box in both editors.
struct TLastTypingLeave {
  const char* Name;
  std::function<void(EditsKeptLastTyping&)> Run;
};

void PrintTo(const TLastTypingLeave& Case, std::ostream* os) { *os << Case.Name; }

class EditsKeptLastTyping : public EditsKeptBase, public testing::WithParamInterface<TLastTypingLeave> {
 public:
  void Key(int Key, Qt::KeyboardModifiers Modifiers = {}) { Press(Key, Modifiers); }
  void MoveOn() { Select(Ids.Father); }
  void NewTree() { Main().mnu_New->trigger(); }
};

const TLastTypingLeave LastTypingLeaves[] = {
    {"ClickAnotherPerson", [](EditsKeptLastTyping& t) { t.MoveOn(); }},
    {"CtrlApostrophe", [](EditsKeptLastTyping& t) { t.Key(Qt::Key_Apostrophe, Qt::ControlModifier); }},
    {"CtrlDigit", [](EditsKeptLastTyping& t) { t.Key(Qt::Key_5, Qt::ControlModifier); }},
    {"F6", [](EditsKeptLastTyping& t) { t.Key(Qt::Key_F6); }},
    {"FileNew", [](EditsKeptLastTyping& t) { t.NewTree(); }},
};

// The cognomen typed in the Data Card and then on the sheet, or the other way round, with the card
// following the tree or not: the box typed first shows the later text at once and gives up its own
// edit, so the text typed last is the one stored, whatever the editors save first.
TEST_P(EditsKeptLastTyping, TheTextTypedLastIsStored) {
  Start();
  int round = 0;
  for (const bool cardFirst : {true, false}) {
    for (const bool synchronize : {true, false}) {
      SCOPED_TRACE(std::string(cardFirst ? "card first" : "sheet first") + (synchronize ? ", synchronized" : ""));
      const QString first = QStringLiteral("First%1").arg(++round);
      const QString later = QStringLiteral("Later%1").arg(round);
      Select(Ids.Child3);
      TfrmQuiqkData& quick = OpenQuickEditor();
      if (quick.Synchronize != synchronize)
        QTest::mouseClick(quick.chkSynchronize, Qt::LeftButton, {}, quick.chkSynchronize->rect().center());
      ASSERT_EQ(quick.Synchronize, synchronize);
      QLineEdit* card = quick.Names()->txtCognomen;
      QLineEdit* sheet = Sheet()->Names()->txtCognomen;
      Retype(cardFirst ? card : sheet, first);
      EXPECT_EQ((cardFirst ? sheet : card)->text(), first);
      Retype(cardFirst ? sheet : card, later);
      EXPECT_EQ((cardFirst ? card : sheet)->text(), later);
      GetParam().Run(*this);
      EXPECT_NE(Column(Ids.Child3, "cognomen"), first);
      QTest::mouseClick(quick.btClose, Qt::LeftButton);
      EXPECT_EQ(Column(Ids.Child3, "cognomen"), later);
    }
  }
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('/')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Leave, EditsKeptLastTyping, testing::ValuesIn(LastTypingLeaves),
                         [](const testing::TestParamInfo<TLastTypingLeave>& info) { return std::string(info.param.Name); });

// ---- What a date box accepts ----

// Eight digits typed without separators are the day, the month and the year. A text that makes no
// date (a Hijri year too long to be read) keeps the stored date: the box is marked with the text
// still in it, the user is told and stays on the person until it is corrected.
TEST_F(EditsKept, DateBoxesReadEightDigitsAndKeepTheStoredDateForATextThatMakesNoDate) {
  Start();
  Select(Ids.Child1);
  OpenSection(Sheet()->Section(TSheetSection::Dates));
  TframDates* dates = Sheet()->Dates();
  TypeInto(dates->txtDate_of_Birth_G, QStringLiteral("01021950"));
  TypeInto(dates->txtDate_of_Birth_H, QStringLiteral("12-05-1369"));
  Select(Ids.Father);
  EXPECT_EQ(Column(Ids.Child1, "date_of_birth_g"), QStringLiteral("19500201"));
  EXPECT_EQ(Column(Ids.Child1, "date_of_birth_h"), QStringLiteral("13690512"));
  Select(Ids.Child1);
  EXPECT_EQ(dates->txtDate_of_Birth_G->text(), QStringLiteral("01-02-1950"));
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('/')).toStdString();

  Retype(dates->txtDate_of_Birth_H, QStringLiteral("12-05-999999"));
  TypeInto(dates->txtPlace_of_Birth, QStringLiteral("Makkah"));
  EXPECT_TRUE(dates->txtDate_of_Birth_H->property("unreadable").toBool());
  EXPECT_FALSE(dates->txtDate_of_Birth_G->property("unreadable").toBool());
  ClickRow(Ids.Father);
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_TRUE(Boxes.first().startsWith(SafeFormat(_("The date %* cannot be read."),
                                                  {IsolateLeftToRight(QStringLiteral("12-05-999999"))})))
      << Boxes.first().toStdString();
  EXPECT_EQ(Coordinator().CurrentSheetPersonId(), Ids.Child1);
  EXPECT_EQ(Column(Ids.Child1, "date_of_birth_h"), QStringLiteral("13690512"));
  EXPECT_EQ(Column(Ids.Child1, "place_of_birth"), QStringLiteral("Makkah"));
  EXPECT_EQ(dates->txtDate_of_Birth_H->text(), QStringLiteral("12-05-999999"));
  // The tree is back on the person edited.
  ASSERT_TRUE(TestSupport::WaitForState([this] { return Tree()->currentItem() == Main().TreeFrame->CurrentNode(); }));

  Retype(dates->txtDate_of_Birth_H, QStringLiteral("13-05-1369"));
  EXPECT_FALSE(dates->txtDate_of_Birth_H->property("unreadable").toBool());
  Select(Ids.Father);
  EXPECT_EQ(Boxes.size(), 1);
  EXPECT_EQ(Column(Ids.Child1, "date_of_birth_h"), QStringLiteral("13690513"));
}

// The convert button converts eight digits as the date they are; a text that makes no date is not
// converted, and the user is told why.
TEST_F(EditsKept, ConvertButtonConvertsOnlyADate) {
  Start();
  // Kept in the fixture: the answer also serves the boxes of the program's closing after the test.
  Boxes.clear();
  SetMsgBoxAnswerer([this](const TMsgBoxRequest& request) {
    Boxes << request.Text;
    return (request.Flags & MB_OKCANCEL) ? IDOK : IDYES;
  });
  Select(Ids.Child1);
  OpenSection(Sheet()->Section(TSheetSection::Dates));
  TframDates* dates = Sheet()->Dates();
  TypeInto(dates->txtDate_of_Birth_G, QStringLiteral("15031940"));
  QTest::mouseClick(dates->bt_Birth_G_to_H, Qt::LeftButton);
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_TRUE(Boxes.first().startsWith(_("Hijri Date") + QStringLiteral(":|"))) << Boxes.first().toStdString();
  const QString converted = ConvertDateField(QStringLiteral("15-03-1940"), false, true).FieldText;
  EXPECT_EQ(dates->txtDate_of_Birth_H->text(), converted);

  Retype(dates->txtDate_of_Birth_G, QStringLiteral("abc"));
  QTest::mouseClick(dates->bt_Birth_G_to_H, Qt::LeftButton);
  ASSERT_EQ(Boxes.size(), 2);
  EXPECT_EQ(Boxes.last(), SafeFormat(_("The date %* cannot be read."), {IsolateLeftToRight(QStringLiteral("abc"))}) +
                              QLatin1Char('|') + _("Type the date as day-month-year, for example 25-03-1950."));
  EXPECT_EQ(dates->txtDate_of_Birth_H->text(), converted);
  Retype(dates->txtDate_of_Birth_G, QStringLiteral("31-02-1950"));  // a day February has not
  QTest::mouseClick(dates->bt_Birth_G_to_H, Qt::LeftButton);
  ASSERT_EQ(Boxes.size(), 3);
  EXPECT_TRUE(Boxes.last().startsWith(
      SafeFormat(_("The date %* cannot be read."), {IsolateLeftToRight(QStringLiteral("31-02-1950"))})));
  EXPECT_EQ(dates->txtDate_of_Birth_H->text(), converted);
}

// Typed texts that make no date, in the Gregorian and the Hijri birth box, keep the stored dates:
// the move to another person is refused with the reason, the text stays in its box.
TEST_F(EditsKept, DateBoxesStoreOnlyDates) {
  Start();
  Select(Ids.Child1);
  OpenSection(Sheet()->Section(TSheetSection::Dates));
  TframDates* dates = Sheet()->Dates();
  TypeInto(dates->txtDate_of_Birth_G, QStringLiteral("19500102"));  // no 19-50: the year first
  TypeInto(dates->txtDate_of_Birth_H, QStringLiteral("30-04-1369"));  // a 30th of a 29-day month
  Select(Ids.Father);
  EXPECT_EQ(Column(Ids.Child1, "date_of_birth_g"), QStringLiteral("19500102"));
  EXPECT_EQ(Column(Ids.Child1, "date_of_birth_h"), QStringLiteral("13690430"));
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('/')).toStdString();
  Select(Ids.Child1);
  const struct {
    const char* Typed;
    bool Hijri;
  } refused[] = {{"31-02-1950", false}, {"31-04-2000", false}, {"31-06-1990", false}, {"29-02-1900", false},
                 {"15-00-1950", false}, {"20001301", false},   {"01-01-99999", true},  {"31-04-1369", true}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Typed);
    QLineEdit* box = c.Hijri ? dates->txtDate_of_Birth_H : dates->txtDate_of_Birth_G;
    const QString stored = box->text();
    const QString typed = QString::fromUtf8(c.Typed);
    Boxes.clear();
    Retype(box, typed);
    ClickRow(Ids.Father);
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes.first(), UnsavedDateText(typed));
    EXPECT_EQ(Coordinator().CurrentSheetPersonId(), Ids.Child1);
    EXPECT_EQ(Column(Ids.Child1, "date_of_birth_g"), QStringLiteral("19500102"));
    EXPECT_EQ(Column(Ids.Child1, "date_of_birth_h"), QStringLiteral("13690430"));
    EXPECT_EQ(box->text(), typed);
    ASSERT_TRUE(TestSupport::WaitForState([this] { return Tree()->currentItem() == Main().TreeFrame->CurrentNode(); }));
    Retype(box, stored);
  }
  Boxes.clear();
  Select(Ids.Father);
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('/')).toStdString();
}

// Tab out of a typed Gregorian date shows it as stored, as the Hijri date converted beside it is;
// ticking Deceased shows the death rows at once.
TEST_F(EditsKept, DatesFrameShowsTypedDatesAsStoredAndTheDeathRowsWhenTicked) {
  Start();
  Select(Ids.Child1);
  OpenSection(Sheet()->Section(TSheetSection::Dates));
  TframDates* dates = Sheet()->Dates();
  TypeInto(dates->txtDate_of_Birth_G, QStringLiteral("15031940"));
  QTest::keyClick(dates->txtDate_of_Birth_G, Qt::Key_Tab);
  ASSERT_TRUE(TestSupport::WaitForState([dates] { return !dates->txtDate_of_Birth_G->hasFocus(); }));
  EXPECT_EQ(dates->txtDate_of_Birth_G->text(), QStringLiteral("15-03-1940"));

  ASSERT_NE(Column(Ids.Child1, "is_dead"), QStringLiteral("1"));
  ASSERT_TRUE(dates->pnlDeathData->isHidden());
  QTest::mouseClick(dates->chkIsDead, Qt::LeftButton);
  EXPECT_TRUE(dates->chkIsDead->isChecked());
  EXPECT_TRUE(dates->pnlDeathData->isVisible());
  Select(Ids.Father);
  EXPECT_EQ(Column(Ids.Child1, "date_of_birth_g"), QStringLiteral("19400315"));
  EXPECT_EQ(Column(Ids.Child1, "is_dead"), QStringLiteral("1"));
}

// ---- A save that fails ----

// On a full disk a click on another person keeps the tree and the sheet on the person edited, the
// typed text in its box, and says why; once there is room again the next click stores it.
TEST_F(EditsKept, EditThatCannotBeStoredKeepsTheUserOnThePerson) {
  TestSupport::TSmallDisk disk(TestSupport::HomeFolder() + QStringLiteral("/disk"), 512);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  Start(true, disk.Folder());
  Select(Ids.Child1);
  TypeInto(Sheet()->Names()->txtCognomen, QStringLiteral("Kept"));
  disk.FillLeaving(0);
  ClickRow(Ids.Father);
  ASSERT_FALSE(Boxes.isEmpty());
  EXPECT_EQ(Boxes.first(), _("The name could not be saved.") + QLatin1Char('|') +
                               _("The disk is full. Free some space and try again."));
  EXPECT_EQ(Coordinator().CurrentSheetPersonId(), Ids.Child1);
  ASSERT_TRUE(Main().TreeFrame->CurrentNode());
  EXPECT_EQ(Main().TreeFrame->CurrentNode()->Node().person_id, Ids.Child1);
  // The row of the person edited is the current and only selected one again.
  EXPECT_TRUE(TestSupport::WaitForState([this] {
    const QList<QTreeWidgetItem*> selected = Tree()->selectedItems();
    return Tree()->currentItem() == Main().TreeFrame->CurrentNode() && selected.size() == 1 &&
           selected.first() == Tree()->currentItem();
  }));
  EXPECT_EQ(Sheet()->Names()->txtCognomen->text(), QStringLiteral("Kept"));

  QFile::remove(disk.Folder() + QStringLiteral("/.filler"));
  Boxes.clear();
  Select(Ids.Father);
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('/')).toStdString();
  EXPECT_EQ(Column(Ids.Child1, "cognomen"), QStringLiteral("Kept"));
}

}  // namespace
