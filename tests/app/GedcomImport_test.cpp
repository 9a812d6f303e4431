// Tools > Import GEDCOM File in the running program, on the family fixture tree: a GEDCOM file
// becomes a new tree that opens, named after the file, with a box that says what was imported; a
// file that is not GEDCOM, holds no persons or ends early is refused or asked about before any tree
// is made; a cancelled import and one that does not fit on its disk leave no tree file behind and
// the open tree open.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "../support/ChosenFile.h"
#include "../support/GedcomFamily.h"
#include "../support/SmallDisk.h"
#include "controls/WubControls.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uRecentTrees.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/u_GedcomImport.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <memory>

using TestSupport::TProgram;
using Tr::_;

namespace {

// Clicks Cancel on the import's progress dialog as soon as it is shown, noting its title and width.
class TCancelImport final : public QObject {
 public:
  TCancelImport() { qApp->installEventFilter(this); }
  ~TCancelImport() override { qApp->removeEventFilter(this); }
  bool Clicked = false;
  QString Title;
  int Width = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("dlgImportProgress") && !Clicked) {
      Title = static_cast<QWidget*>(watched)->windowTitle();
      Width = static_cast<QWidget*>(watched)->width();
      if (auto* button = static_cast<QWidget*>(watched)->findChild<QPushButton*>()) {
        Clicked = true;
        QTest::mouseClick(button, Qt::LeftButton);
      }
    }
    return false;
  }
};

// Many individuals: more than a small disk holds.
QByteArray ManyPersons(int count) {
  QByteArray bytes = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= count; ++i)
    bytes += "0 @P" + QByteArray::number(i) + "@ INDI\n1 NAME \xD8\xB9\xD9\x84\xD9\x8A" + QByteArray::number(i) +
             " /Family/\n1 NOTE " + QByteArray(200, 'n') + "\n";
  return bytes + "0 TRLR\n";
}

class GedcomImport : public testing::Test {
 protected:
  void SetUp() override {
    TreeFile = QFileInfo(TestSupport::HomeFolder() + QStringLiteral("/family.vrq")).absoluteFilePath();
    ASSERT_TRUE(CreateFamilyTree(TreeFile, Ids));
    CloseTreeDatabase();
    SetMsgBoxAnswerer([this](const TMsgBoxRequest& request) {
      Boxes << request.Text;
      return (request.Flags & 0xF) == MB_YESNO ? Answer : IDOK;
    });
    Options.LastCreatedLocation = TestSupport::HomeFolder();
    Program = std::make_unique<TProgram>(QStringList{TreeFile});
    ASSERT_EQ(TreeFilePath, TreeFile);
  }
  void TearDown() override {
    Program.reset();
    SetMsgBoxAnswerer({});
  }

  TfrmFamilyMain& Main() const { return Program->MainForm(); }

  // Tools > Import GEDCOM File on `file`; the new-tree dialog, when it comes, gets an owner and OK.
  // Returns the tree name the dialog proposed, or empty when no dialog came.
  QString Import(const QString& file, bool expectDialog = true) {
    TestSupport::TChosenFile chosen(file);
    QString proposed;
    if (expectDialog)
      TestSupport::WhenModal("Tfrm_NewTree", [&proposed](QWidget* dialog) {
        proposed = dialog->findChild<TWubEdit*>(QStringLiteral("txtTreeName"))->Text();
        QWidget* owner = dialog->findChild<QWidget*>(QStringLiteral("txtOwnerName"));
        owner->setFocus();
        TestSupport::TypeText(owner, QStringLiteral("سالم"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btOk"));
        ASSERT_TRUE(ok && ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
      });
    Main().mnu_Import_Gedcom->trigger();
    return proposed;
  }

  // The tree files below the home folder, the family fixture aside.
  QStringList ImportedTreeFiles() const {
    QStringList files;
    QDir home(TestSupport::HomeFolder());
    for (const QFileInfo& info : home.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QString& name : QDir(info.filePath()).entryList({QStringLiteral("*.vrq")}, QDir::Files))
        files << info.fileName() + QLatin1Char('/') + name;
    return files;
  }

  TFamilyIds Ids;
  QString TreeFile;
  std::unique_ptr<TProgram> Program;
  QStringList Boxes;
  int Answer = IDYES;
};

}  // namespace

TEST_F(GedcomImport, TheMenuImportsTheFileIntoANewTreeThatOpens) {
  const QString file = TestSupport::WriteFile(QStringLiteral("آل الهاشمي.ged"), GedcomFamilyFile());
  EXPECT_TRUE(Main().mnu_Import_Gedcom->isVisible());
  EXPECT_EQ(Import(file), QStringLiteral("آل الهاشمي"));
  ASSERT_NE(TreeFilePath, TreeFile);
  EXPECT_TRUE(TreeFilePath.endsWith(QStringLiteral("/آل الهاشمي/آل الهاشمي.vrq"))) << TreeFilePath.toStdString();
  EXPECT_EQ(GetTreeName(), QStringLiteral("آل الهاشمي"));
  ASSERT_EQ(Boxes.size(), 1) << Boxes.join(QLatin1Char('/')).toStdString();
  TGedcomImportCounts counts;
  counts.persons = 6;
  counts.families = counts.marriages = 2;
  counts.childrenLinked = 3;
  counts.sections = counts.eventsLeftOut = 1;
  EXPECT_EQ(Boxes[0], GedcomImportReport(counts));
  // The tree shows the section of the line and the file's first person on the data sheet.
  TframTree& tree = *Main().TreeFrame;
  QStringList captions;
  for (int i = 0; i < tree.trv->RootItem()->childCount(); ++i) captions << tree.trv->RootItem()->child(i)->text(0);
  EXPECT_TRUE(captions.contains(QStringLiteral("الهاشمي"))) << captions.join(QLatin1Char('/')).toStdString();
  TPersonTreeItem* shown = tree.trv->SelectedNode();
  ASSERT_TRUE(shown && shown->HasPerson());
  EXPECT_EQ(shown->Node().person_id, Coordinator().CurrentSheetPersonId());
  EXPECT_TRUE(shown->text(0).startsWith(QStringLiteral("سالم")));
}

TEST_F(GedcomImport, FilesWithNothingToImportAreRefusedBeforeATreeIsMade) {
  const QString folder = TestSupport::HomeFolder() + QStringLiteral("/folder.ged");
  ASSERT_TRUE(QDir().mkpath(folder));
  struct Case {
    QString file;
    const char* box;
    const char* why;  // the reader's reason below the file's name, or none
  } cases[] = {
      {TestSupport::WriteFile(QStringLiteral("picture.ged"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
       "The file is not a GEDCOM file.", "The file holds no GEDCOM records."},
      {TestSupport::WriteFile(QStringLiteral("empty.ged"), QByteArray()), "The file is not a GEDCOM file.",
       "The file holds no GEDCOM records."},
      {folder, "The file is not a GEDCOM file.", "The file cannot be read."},
      {TestSupport::WriteFile(QStringLiteral("nobody.ged"), "0 HEAD\n1 CHAR UTF-8\n0 @S1@ SUBM\n1 NAME x\n0 TRLR\n"),
       "The GEDCOM file holds no persons.", nullptr},
  };
  for (const Case& c : cases) {
    Boxes.clear();
    Import(c.file, false);
    const QString expected = _(QLatin1String(c.box)) + QLatin1Char('|') + IsolateLeftToRight(c.file) +
                             (c.why ? QLatin1Char('\r') + _(QLatin1String(c.why)) : QString());
    EXPECT_EQ(Boxes, QStringList{expected}) << c.file.toStdString();
    EXPECT_EQ(TreeFilePath, TreeFile);
    EXPECT_TRUE(ImportedTreeFiles().isEmpty()) << ImportedTreeFiles().join(QLatin1Char(' ')).toStdString();
  }
}

TEST_F(GedcomImport, AFileThatEndsEarlyIsImportedOnlyWhenTheUserAgrees) {
  QByteArray cut = GedcomFamilyFile();
  cut.truncate(cut.indexOf("0 @I5@"));
  const QString file = TestSupport::WriteFile(QStringLiteral("cut.ged"), cut);
  Answer = IDNO;
  Import(file, false);
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_TRUE(Boxes[0].startsWith(SafeFormat(_("The file ends early: %d persons were read."), {QStringLiteral("4")}) +
                                  QLatin1Char('|')))
      << Boxes[0].toStdString();
  EXPECT_EQ(TreeFilePath, TreeFile);
  EXPECT_TRUE(ImportedTreeFiles().isEmpty());

  Boxes.clear();
  Answer = IDYES;
  EXPECT_EQ(Import(file), QStringLiteral("cut"));
  ASSERT_EQ(Boxes.size(), 2);
  EXPECT_TRUE(Boxes[1].contains(SafeFormat(_("Persons: %d"), {QStringLiteral("4")}))) << Boxes[1].toStdString();
  EXPECT_TRUE(Boxes[1].contains(SafeFormat(_("Problems found while reading the file: %d"), {QStringLiteral("2")})))
      << Boxes[1].toStdString();
  EXPECT_EQ(ImportedTreeFiles(), QStringList{QStringLiteral("cut/cut.vrq")});
  EXPECT_NE(TreeFilePath, TreeFile);
}

TEST_F(GedcomImport, ACancelledImportLeavesNoTreeAndTheOpenTreeOpen) {
  const QString file = TestSupport::WriteFile(QStringLiteral("family.ged"), GedcomFamilyFile());
  TCancelImport cancel;
  Import(file);
  EXPECT_TRUE(cancel.Clicked);
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('/')).toStdString();
  EXPECT_EQ(TreeFilePath, TreeFile);
  EXPECT_TRUE(ImportedTreeFiles().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(TestSupport::HomeFolder() + QStringLiteral("/family")));
  EXPECT_TRUE(TestSupport::ClickPerson(*Main().TreeFrame, Ids.Child1));  // the open tree still answers
}

// The window manager draws the title beside the window's icon and three buttons: the dialog leaves
// them room beside the title in bold letters, in every language.
TEST_F(GedcomImport, TheProgressDialogIsWideEnoughForItsTitle) {
  const auto restoreOptions = qScopeGuard([saved = Options] { Options = saved; });
  const QString file = TestSupport::WriteFile(QStringLiteral("family.ged"), GedcomFamilyFile());
  for (const char* language : {"arabic.local", "english.local", "persian.local", "urdu.local"}) {
    SCOPED_TRACE(language);
    Program.reset();
    ASSERT_TRUE(TestSupport::ChooseLanguageFile(QLatin1String(language)));
    Program = std::make_unique<TProgram>(QStringList{TreeFile});
    TCancelImport cancel;
    Import(file);
    ASSERT_TRUE(cancel.Clicked);
    EXPECT_EQ(cancel.Title, _("Import GEDCOM File"));
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int buttons = 4 * 24;
    EXPECT_GE(cancel.Width, QFontMetrics(bold).horizontalAdvance(cancel.Title) + buttons) << cancel.Width;
  }
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('/')).toStdString();
}

TEST_F(GedcomImport, AnImportTheDiskCannotHoldLeavesNoTreeAndTheOpenTreeOpen) {
  TestSupport::TSmallDisk disk(TestSupport::HomeFolder() + QStringLiteral("/small"), 512);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  const QString file = TestSupport::WriteFile(QStringLiteral("many.ged"), ManyPersons(5000));
  Options.LastCreatedLocation = disk.Folder();
  Import(file);
  ASSERT_EQ(Boxes.size(), 1) << Boxes.join(QLatin1Char('/')).toStdString();
  EXPECT_EQ(Boxes[0], _("The GEDCOM file could not be imported.") + QLatin1Char('|') +
                          _("The disk is full. Free some space and try again."));
  EXPECT_EQ(TreeFilePath, TreeFile);
  EXPECT_TRUE(QDir(disk.Folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  EXPECT_TRUE(TestSupport::ClickPerson(*Main().TreeFrame, Ids.Child1));
}

// Killed in the middle of the writing, an import leaves only its partial file: no tree that looks
// whole, and the name stays free. The next import under that name clears what was left and opens.
TEST_F(GedcomImport, AnImportKilledWhileWritingLeavesNoTreeAndItsNameFree) {
  const QString file = TestSupport::WriteFile(QStringLiteral("killed.ged"), ManyPersons(3000));
  const QString location = TestSupport::HomeFolder() + QStringLiteral("/trees");
  ASSERT_TRUE(QDir().mkpath(location));
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString childHome = TestSupport::HomeFolder() + QStringLiteral("/child");
  ASSERT_TRUE(QDir().mkpath(childHome));
  environment.insert(QStringLiteral("VEROQ_HOME"), childHome);
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QStringLiteral(VEROQ_PROGRAM_CHILD), {QStringLiteral("import"), file, location});
  ASSERT_TRUE(child.waitForStarted());
  QStringList lines;
  while (!lines.contains(QStringLiteral("WRITING")) && child.state() == QProcess::Running) {
    if (!child.canReadLine() && !child.waitForReadyRead(60000)) break;
    while (child.canReadLine()) lines << QString::fromUtf8(child.readLine()).trimmed();
  }
  child.kill();  // SIGKILL, in the middle of the writing
  child.waitForFinished();
  ASSERT_TRUE(lines.contains(QStringLiteral("WRITING"))) << qPrintable(lines.join(QLatin1Char('\n')));
  const QString folder = location + QStringLiteral("/killed");
  EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.vrq")}, QDir::Files), QStringList());
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/.killed.vrq.partial")));

  Options.LastCreatedLocation = location;
  EXPECT_EQ(Import(file), QStringLiteral("killed"));
  EXPECT_EQ(TreeFilePath, folder + QStringLiteral("/killed.vrq"));  // not killed-1
  ASSERT_EQ(Boxes.size(), 1) << qPrintable(Boxes.join(QLatin1Char('/')));
  EXPECT_TRUE(Boxes[0].contains(SafeFormat(_("Persons: %d"), {QStringLiteral("3000")}))) << qPrintable(Boxes[0]);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
            QStringList({QStringLiteral(".killed.vrq.lock"), QStringLiteral("killed.vrq")}));
}

// A tree file left without its header row (an import or a new tree cut short by an older version)
// is refused as damaged: nothing is written into it, it is not added to the recent trees, and the
// open tree stays open.
TEST_F(GedcomImport, ATreeFileWithoutItsHeaderIsRefused) {
  // As another run of the program left it: made there, not here.
  const QString made = TestSupport::HomeFolder() + QStringLiteral("/made.vrq");
  const QString left = TestSupport::HomeFolder() + QStringLiteral("/left.vrq");
  ASSERT_TRUE(CreateTreeDatabase(made));
  ASSERT_TRUE(QFile::copy(made, left));
  const QByteArray before = TestSupport::ReadFile(left);
  EXPECT_FALSE(Coordinator().OpenTreeFile(left, false, TTreeProperty()));
  EXPECT_EQ(Boxes, QStringList{_("The tree file is damaged.") + QLatin1Char('|') + IsolateLeftToRight(left)});
  EXPECT_EQ(TestSupport::ReadFile(left), before);
  EXPECT_EQ(TreeFilePath, TreeFile);
  EXPECT_TRUE(TestSupport::ClickPerson(*Main().TreeFrame, Ids.Child1));
  for (const TRecentTree& tree : RecentTrees().Items()) EXPECT_NE(QFileInfo(tree.Path).fileName(), QStringLiteral("left.vrq"));
}
