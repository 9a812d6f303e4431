// What the user typed survives the closing or replacing of the open tree: File > New stores the
// edit pending in the open tree before it closes; a new tree that does not fit on its disk leaves
// the open tree open, locked and taking typing; closing the program while the save fails asks
// whether to try again, to discard the edits or to cancel. Driven in the running program on the
// family fixture tree.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "../support/SmallDisk.h"
#include "database/dmADO.h"
#include "database/uTreeFile.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fQuickData.h"
#include "editing/fmDataSheet.h"
#include "editing/fram_Names.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

using TestSupport::TProgram;
using Tr::_;

namespace {

class TreeClosing : public testing::Test {
 protected:
  // The family tree made in Folder, then the program on it. Every box is kept; the question whether
  // to try again is answered by Answer (Cancel without one), every other box with OK.
  void Start(const QString& Folder) {
    TreeFile = QFileInfo(Folder + QStringLiteral("/family.vrq")).absoluteFilePath();
    ASSERT_TRUE(CreateFamilyTree(TreeFile, Ids));
    CloseTreeDatabase();
    SetMsgBoxAnswerer([this](const TMsgBoxRequest& request) {
      Boxes << request.Text;
      if ((request.Flags & MB_YESNOCANCEL) != MB_YESNOCANCEL) return IDOK;
      ++Questions;
      return Answer ? Answer() : IDCANCEL;
    });
    Program = std::make_unique<TProgram>(QStringList{TreeFile});
    ASSERT_EQ(TreeFilePath, TreeFile);
    ASSERT_TRUE(TestSupport::ClickPerson(*Main().TreeFrame, Ids.Child1));
    ASSERT_EQ(Coordinator().CurrentSheetPersonId(), Ids.Child1);
  }
  void TearDown() override {
    Program.reset();
    SetMsgBoxAnswerer({});
  }

  TfrmFamilyMain& Main() const { return Program->MainForm(); }
  static QLineEdit* Cognomen() {
    return qobject_cast<TframDataSheet*>(Coordinator().Sheet->Widget())->Names()->txtCognomen;
  }
  // The cognomen stored in the tree file, read once the program has let it go.
  QString StoredCognomen() const {
    Tdm file;
    if (!file.Connect(TreeFile)) return QStringLiteral("(cannot be read)");
    TQuery query;
    if (!file.OpenQuery(query, QStringLiteral("SELECT cognomen FROM ftPerson WHERE person_id = ?"), {Ids.Child1}))
      return QStringLiteral("(cannot be read)");
    return query.AsText(0);
  }
  // File > New with the tree named in Location, the owner typed and OK clicked.
  void NewTreeIn(const QString& Location) {
    Options.LastCreatedLocation = Location;
    TestSupport::WhenModal("Tfrm_NewTree", [](QWidget* dialog) {
      QWidget* owner = dialog->findChild<QWidget*>(QStringLiteral("txtOwnerName"));
      ASSERT_TRUE(owner);
      owner->setFocus();
      TestSupport::TypeText(owner, QStringLiteral("Salim"));
      auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btOk"));
      ASSERT_TRUE(ok && ok->isEnabled());
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    Main().mnu_New->trigger();
  }

  TFamilyIds Ids;
  QString TreeFile;
  std::unique_ptr<TProgram> Program;
  QStringList Boxes;
  int Questions = 0;
  std::function<int()> Answer;
};

// The cognomen typed before File > New is in the old tree's file, and the new tree is open.
TEST_F(TreeClosing, NewTreeStoresThePendingEditFirst) {
  Start(TestSupport::HomeFolder());
  ASSERT_TRUE(TestSupport::TypeIntoField(Cognomen(), QStringLiteral("Kept")));
  const QString location = TestSupport::HomeFolder() + QStringLiteral("/new");
  ASSERT_TRUE(QDir().mkpath(location));
  NewTreeIn(location);
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('/')).toStdString();
  EXPECT_TRUE(TreeFilePath.startsWith(QFileInfo(location).absoluteFilePath() + QLatin1Char('/')))
      << TreeFilePath.toStdString();
  EXPECT_FALSE(QFileInfo::exists(TreeLockFileName(TreeFile)));
  EXPECT_EQ(StoredCognomen(), QStringLiteral("Kept"));
}

// A new tree on a full disk is refused with the reason; the open tree stays open with its lock, its
// title and its sheet, which still stores what is typed; nothing is left on the full disk.
TEST_F(TreeClosing, NewTreeOnAFullDiskLeavesTheOpenTreeWorking) {
  TestSupport::TSmallDisk disk(TestSupport::HomeFolder() + QStringLiteral("/disk"));
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  Start(TestSupport::HomeFolder());
  const QString title = Main().windowTitle();
  disk.FillLeaving(0);
  NewTreeIn(disk.Folder());
  ASSERT_EQ(Boxes.size(), 1) << Boxes.join(QLatin1Char('/')).toStdString();
  EXPECT_EQ(Boxes.first(),
            _("The new tree could not be created.") + QLatin1Char('|') + _("The disk is full. Free some space and try again."));
  EXPECT_EQ(TreeFilePath, TreeFile);
  EXPECT_TRUE(QFileInfo::exists(TreeLockFileName(TreeFile)));
  EXPECT_EQ(Main().windowTitle(), title);
  EXPECT_EQ(Coordinator().CurrentSheetPersonId(), Ids.Child1);
  EXPECT_EQ(QDir(disk.Folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList{QStringLiteral(".filler")});
  ASSERT_TRUE(TestSupport::TypeIntoField(Cognomen(), QStringLiteral("After")));
  ASSERT_TRUE(TestSupport::ClickPerson(*Main().TreeFrame, Ids.Father));
  EXPECT_EQ(Boxes.size(), 1);
  Program.reset();
  EXPECT_EQ(StoredCognomen(), QStringLiteral("After"));
}

// Closing the main window (Alt+F4, File > Exit) while the tree's disk is full: the user is asked;
// Cancel keeps the program, the tree and the typed text; then trying again once space is freed
// stores the edit and ends the program, or discarding ends it with the file as it was.
struct TCloseCase {
  const char* Name;
  int SecondAnswer;  // IDYES (space freed first) or IDNO
  const char* Stored;
};

void PrintTo(const TCloseCase& Case, std::ostream* os) { *os << Case.Name; }

class TreeClosingExit : public TreeClosing, public testing::WithParamInterface<TCloseCase> {};

TEST_P(TreeClosingExit, SaveThatFailsOnCloseIsAskedAbout) {
  TestSupport::TSmallDisk disk(TestSupport::HomeFolder() + QStringLiteral("/disk"), 512);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  Start(disk.Folder());
  ASSERT_TRUE(TestSupport::TypeIntoField(Cognomen(), QStringLiteral("Kept")));
  disk.FillLeaving(0);
  Main().close();
  ASSERT_EQ(Questions, 1) << "boxes: " << Boxes.join(QLatin1Char('/')).toStdString();
  // The question names what was not saved: the name.
  EXPECT_TRUE(Boxes.last().startsWith(_("The name could not be saved.") + QLatin1Char('|') +
                                      _("The disk is full. Free some space and try again.")))
      << Boxes.last().toStdString();
  EXPECT_TRUE(Main().isVisible());
  EXPECT_EQ(TreeFilePath, TreeFile);
  EXPECT_TRUE(QFileInfo::exists(TreeLockFileName(TreeFile)));
  EXPECT_EQ(Cognomen()->text(), QStringLiteral("Kept"));

  const int second = GetParam().SecondAnswer;
  Answer = [&] {
    if (second == IDYES) QFile::remove(disk.Folder() + QStringLiteral("/.filler"));
    return second;
  };
  Main().close();
  EXPECT_EQ(Questions, 2);
  EXPECT_FALSE(Main().isVisible());
  EXPECT_TRUE(TreeFilePath.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(TreeLockFileName(TreeFile)));
  QFile::remove(disk.Folder() + QStringLiteral("/.filler"));
  EXPECT_EQ(StoredCognomen(), QString::fromLatin1(GetParam().Stored));
}

const TCloseCase CloseCases[] = {
    {"TryAgainOnceSpaceIsFreed", IDYES, "Kept"},
    {"Discard", IDNO, ""},
};

INSTANTIATE_TEST_SUITE_P(Exit, TreeClosingExit, testing::ValuesIn(CloseCases),
                         [](const testing::TestParamInfo<TCloseCase>& info) { return std::string(info.param.Name); });

// ---- The Data Card without instant saving ----

// The file dialog gives the file a test names.
class TFileAnswer : public IFileDialogs {
 public:
  explicit TFileAnswer(const QString& File) : FFile(File) { SetFileDialogs(this); }
  ~TFileAnswer() override { SetFileDialogs(nullptr); }
  QString OpenFileName(const QString&, const QString&) override { return FFile; }
  QString SaveFileName(const QString&, const QString&) override { return {}; }

 private:
  QString FFile;
};

// A way of leaving the Data Card with a cognomen typed and not saved: its Close button, the window
// manager's close (Alt+F4), File > Open, File > New, or closing the program.
struct TCardLeaveCase {
  const char* Name;
  bool ClosesCard;  // only the card closes, the tree stays open
  std::function<void(class TreeClosingCard&)> Leave;
};

void PrintTo(const TCardLeaveCase& Case, std::ostream* os) { *os << Case.Name; }

class TreeClosingCard : public TreeClosing, public testing::WithParamInterface<TCardLeaveCase> {
 public:
  using TreeClosing::Main;
  using TreeClosing::NewTreeIn;
  // The card on Ali with instant saving unticked and a cognomen typed in it.
  void TypeInCardWithoutInstantSave() {
    Main().mnu_Show_QuickData->trigger();
    Card = &frmQuiqkData();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Card, TestSupport::kStateWaitMs));
    QTest::mouseClick(Card->chkAutoSave, Qt::LeftButton, {}, Card->chkAutoSave->rect().center());
    ASSERT_FALSE(Card->AutoSave);
    ASSERT_TRUE(TestSupport::TypeIntoField(Card->Names()->txtCognomen, QStringLiteral("Card")));
  }
  // Another tree the File > Open case opens.
  QString OtherTree;
  TfrmQuiqkData* Card = nullptr;
  bool Saving = false;  // the user answers Yes: the command then goes on
};

const TCardLeaveCase CardLeaveCases[] = {
    {"CloseButton", true, [](TreeClosingCard& t) { QTest::mouseClick(t.Card->btClose, Qt::LeftButton); }},
    {"WindowManagerClose", true, [](TreeClosingCard& t) { t.Card->windowHandle()->close(); }},
    {"FileOpen", false,
     [](TreeClosingCard& t) {
       TFileAnswer answer(t.OtherTree);
       t.Main().mnu_OpenTreeDb->trigger();
     }},
    {"FileNew", false,
     [](TreeClosingCard& t) {
       const QString location = TestSupport::HomeFolder() + QStringLiteral("/new");
       QDir().mkpath(location);
       if (t.Saving) t.NewTreeIn(location);
       else t.Main().mnu_New->trigger();
     }},
    {"ProgramClose", false, [](TreeClosingCard& t) { t.Main().close(); }},
};

// Each way asks Save / Discard / Cancel. Cancel leaves everything as it was: the typed text in the
// card, nothing stored, the card and the tree open. Yes stores the text before the card or the tree
// closes.
TEST_P(TreeClosingCard, UnsavedEditIsAskedAboutAndCancelKeepsIt) {
  TFamilyIds other;
  OtherTree = TestSupport::HomeFolder() + QStringLiteral("/other.vrq");
  ASSERT_TRUE(CreateFamilyTree(OtherTree, other));
  CloseTreeDatabase();
  Start(TestSupport::HomeFolder());
  TypeInCardWithoutInstantSave();
  const QString question = _("The Data Card holds changes that were not saved.") + QLatin1Char('|') +
                           _("Choose Yes to save them, No to discard them, or Cancel to go back to them.");

  Answer = [] { return IDCANCEL; };
  GetParam().Leave(*this);
  ASSERT_EQ(Questions, 1) << Boxes.join(QLatin1Char('/')).toStdString();
  EXPECT_EQ(Boxes.last(), question);
  EXPECT_TRUE(Card->isVisible());
  EXPECT_TRUE(Main().isVisible());
  EXPECT_EQ(TreeFilePath, TreeFile);
  EXPECT_EQ(Card->Names()->txtCognomen->text(), QStringLiteral("Card"));
  EXPECT_EQ(PersonColumn(Ids.Child1, QStringLiteral("cognomen")).toString(), QString());

  Answer = [] { return IDYES; };
  Saving = true;
  GetParam().Leave(*this);
  EXPECT_EQ(Questions, 2);
  EXPECT_FALSE(Card->isVisible());
  if (GetParam().ClosesCard) {
    EXPECT_EQ(TreeFilePath, TreeFile);
    EXPECT_EQ(PersonColumn(Ids.Child1, QStringLiteral("cognomen")).toString(), QStringLiteral("Card"));
  }
  Program.reset();
  EXPECT_EQ(Questions, 2) << "nothing is left to ask about";
  EXPECT_EQ(StoredCognomen(), QStringLiteral("Card"));
}

INSTANTIATE_TEST_SUITE_P(Leave, TreeClosingCard, testing::ValuesIn(CardLeaveCases),
                         [](const testing::TestParamInfo<TCardLeaveCase>& info) { return std::string(info.param.Name); });

// No drops what the card held: the tree closes as asked, the card shows nothing of it, and the file
// keeps what was stored.
TEST_F(TreeClosingCard, DiscardDropsTheEditAndClosesTheTree) {
  Start(TestSupport::HomeFolder());
  TypeInCardWithoutInstantSave();
  Answer = [] { return IDNO; };
  Main().close();
  EXPECT_EQ(Questions, 1);
  EXPECT_FALSE(Main().isVisible());
  EXPECT_TRUE(TreeFilePath.isEmpty());
  Program.reset();
  EXPECT_EQ(StoredCognomen(), QString());
}

}  // namespace
