// Every main-menu command in the running program: on the family tree each item shows its window
// filled, brings its modal dialog or says its message; with no tree open the items that need one
// are disabled while New, Open, Start Page, Options, the Help items and Exit still work.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "controls/GridFiles.h"
#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/fmTreeFind.h"
#include "mainwindow/uVeroq_Forms.h"
#include "mainwindow/u_Update.h"
#include "chart/fChartWindow.h"
#include "chart/uChartObjects.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <functional>

using TestSupport::TProgram;
using Tr::_;

namespace {

// Builds the fixture family in family.vrq in the test's home folder, filling Ids with its persons'
// ids. It then closes the database so a TProgram can open the file. Returns an empty string when
// the tree cannot be made, which every caller checks before going on.
QString MakeFamilyTree(TFamilyIds& Ids) {
  const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
  if (!CreateFamilyTree(file, Ids)) return QString();
  CloseTreeDatabase();
  return file;
}

// Looks the action up by object name among all of the main form's children; null when no action
// has that name.
QAction* MenuItem(const TProgram& Program, const QString& Name) {
  return Program.MainForm().findChild<QAction*>(Name);
}

QWidget* ShownWindow(const QString& Name) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == Name && widget->isVisible()) return widget;
  return nullptr;
}

// Row count of the TWubGrid with this object name inside Window, header row included. Returns -1
// when the window is null or has no such grid, so a row comparison fails instead of dereferencing
// null.
int GridRows(QWidget* Window, const char* Grid = "g") {
  auto* grid = Window ? Window->findChild<TWubGrid*>(QString::fromLatin1(Grid)) : nullptr;
  return grid ? grid->RowCount() : -1;
}

// While it lives, answers each modal dialog that comes up with Answer (by default it is
// rejected) and keeps the dialogs' object names.
class TModalAnswers {
 public:
  // A 30 ms timer looks for the active modal widget. A modal dialog runs its own event loop inside
  // trigger(), and the timer still fires inside that loop, so the dialog is answered while the
  // test's call is still waiting for it to close.
  explicit TModalAnswers(std::function<void(QWidget*)> Answer = {}) : FAnswer(std::move(Answer)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // A modal widget that is not visible yet is left for a later tick.
      if (!modal || !modal->isVisible()) return;
      // The dialog already answered is still up: ticks are counted, and after more than 100 ticks
      // (about 3 seconds at 30 ms) a QDialog is rejected. A modal that is not a QDialog stays
      // open.
      if (modal == FLast) {
        // A dialog the answer left open is rejected, so that a failing test does not hang.
        if (++FWaited > 100)
          if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        return;
      }
      // Remembering the dialog and resetting the count makes the answer run once per dialog. It
      // also gives a dialog that comes up next its own 3 seconds.
      FLast = modal;
      FWaited = 0;
      Seen << modal->objectName();
      // With no Answer given, a QDialog is rejected at once. Answer may leave the dialog open, for
      // example when it finds none of the controls it looks for; the wait above then rejects it.
      if (FAnswer) FAnswer(modal);
      else if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    FTimer.start(30);
  }
  // The object names of the modal widgets, in the order they came up. A dialog shown twice appears
  // twice, so tests comparing Seen to a one-item list also catch repeats.
  QStringList Seen;

 private:
  std::function<void(QWidget*)> FAnswer;
  QTimer FTimer;
  QWidget* FLast = nullptr;
  int FWaited = 0;
};

// Opening files and web pages is recorded instead of reaching the user's browser.
class TUrlRecorder : public QObject {
  Q_OBJECT

 public:
  // Registers this object's Open slot for file, http and https. From then on
  // QDesktopServices::openUrl with those schemes lands in Urls instead of starting another
  // program. The destructor removes the handlers, so later tests get the system's handling back.
  TUrlRecorder() {
    for (const QString& scheme : {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")})
      QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~TUrlRecorder() override {
    for (const QString& scheme : {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")})
      QDesktopServices::unsetUrlHandler(scheme);
  }
  // Every URL opened while this recorder lives, in call order.
  QList<QUrl> Urls;

 public slots:
  void Open(const QUrl& Url) { Urls << Url; }
};

// The file dialogs give the files a test names.
class TFileAnswers : public IFileDialogs {
 public:
  // Installs this object as the program's file dialogs; the destructor installs nullptr again.
  // Only one should live at a time.
  TFileAnswers() { SetFileDialogs(this); }
  ~TFileAnswers() override { SetFileDialogs(nullptr); }
  // Both dialogs ignore their arguments and return what the test stored, an empty string when
  // nothing was set.
  QString OpenFileName(const QString&, const QString&) override { return OpenFile; }
  QString SaveFileName(const QString&, const QString&) override { return SaveFile; }
  QString OpenFile;
  QString SaveFile;
};

// The maker's update folder on 127.0.0.1: every request gets the update text Body.
class TUpdateFolder {
 public:
  explicit TUpdateFolder(QByteArray Body) : FBody(std::move(Body)) {
    FServer.listen(QHostAddress::LocalHost);
    QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] {
      while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          // readAll() returns only what has arrived since the last signal. So only the latest
          // chunk is checked for the closing CRLF CRLF, and any earlier chunk is dropped.
          if (!socket->readAll().endsWith("\r\n\r\n")) return;
          socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(FBody.size()) +
                        "\r\nConnection: close\r\n\r\n" + FBody);
          socket->disconnectFromHost();
        });
      }
    });
  }
  // serverPort() is 0 if listening failed, which gives an address the update check cannot reach.
  QString Address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FServer.serverPort()); }

 private:
  QByteArray FBody;
  QTcpServer FServer;
};

// Finds the person by name in the main form's find box and chooses the first result, which shows
// that person in the data sheet.
void ChooseInFindBox(const TProgram& Program, const QString& Name) {
  TPersonFindBox* box = Program.MainForm().FindBox;
  // The box is cleared first so that a name left from an earlier search does not get joined to the
  // new one.
  box->txtFind->clear();
  TestSupport::TypeText(box->txtFind, Name);
  // Return in the text box runs the search and fills lstName.
  QTest::keyClick(box->txtFind, Qt::Key_Return);
  box->lstName->setCurrentRow(0);
  // Return on the first result is what moves the data sheet to that person.
  QTest::keyClick(box->lstName, Qt::Key_Return);
  QApplication::processEvents();
}

// Copies getstarted.html and keys.html for both languages from the source tree's resources into
// help/<language> under the test's home folder. QFile::copy does not overwrite, so a page already
// there is kept.
void CopyHelpPages() {
  for (const QString& language : {QStringLiteral("arabic"), QStringLiteral("english")}) {
    const QString target = TestSupport::HomeFolder() + QStringLiteral("/help/") + language;
    QDir().mkpath(target);
    for (const QString& page : {QStringLiteral("getstarted.html"), QStringLiteral("keys.html")})
      QFile::copy(QStringLiteral(VEROQ_SOURCE_DIR "/resources/help/") + language + QLatin1Char('/') + page,
                  target + QLatin1Char('/') + page);
  }
}

// The items whose windows are shown without waiting, and how each window is filled on the
// family tree (two marriages, two milk relations, Ahmad shown in the data sheet).
struct TWindowCase {
  // Object name of the main-menu action to trigger.
  const char* Item;
  // Object name of the top-level window the action must show.
  const char* Window;
  // Checks the window's contents; empty when being shown is all that is checked.
  std::function<void(QWidget* Window)> Filled;
};

// The window's name goes into the failure message, since several windows share the grid name "g".
void ExpectRows(QWidget* Window, int Rows) { EXPECT_EQ(GridRows(Window), Rows) << qPrintable(Window->objectName()); }

// Built once on first use. The row counts include the header row: 3 in the marriages and
// milk-relations lists is a header and the tree's two relations.
const QList<TWindowCase>& WindowCases() {
  static const QList<TWindowCase> cases = {
      {"mnu_Find", "frmFind", [](QWidget* w) { ExpectRows(w, 2); }},  // header and an empty row
      {"mnu_ShowRelationMates", "frmRelationM", [](QWidget* w) { ExpectRows(w, 3); }},
      {"mnu_Childless", "frmSpousNoChild", [](QWidget* w) { ExpectRows(w, 2); }},  // nobody childless
      {"mnu_Brotherhoods", "frmRelationB", [](QWidget* w) { ExpectRows(w, 3); }},
      {"mne_ShowNotes", "frmNotes", {}},
      {"mnu_Show_Briefing", "frmBriefing", {}},
      {"mnu_Show_Bookmark", "frmBookmark",
       [](QWidget* w) {  // no bookmarks yet: only Update works
         // Each of these acts on a chosen bookmark, and there is none yet.
         for (const char* name : {"actEdit", "actDelete", "actGoto", "actShowInTreeWindow"})
           EXPECT_FALSE(w->findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
         EXPECT_TRUE(w->findChild<QAction*>(QStringLiteral("actRefresh"))->isEnabled());
       }},
      {"mnu_Show_Chart", "frmChart_Window", {}},
      {"mnu_Show_Images", "frmImageBrows", {}},
      {"mnu_Show_TreeWindow", "frmTreeWindow", {}},
      {"mnu_Show_QuickData", "frmQuiqkData",
       [](QWidget* w) {
         auto* name = w->findChild<QLabel*>(QStringLiteral("lblName"));
         ASSERT_NE(name, nullptr);
         EXPECT_TRUE(name->text().contains(QStringLiteral("Ahmad"))) << qPrintable(name->text());
       }},
      {"mnu_Show_QuickInfo", "frmQuickInfo",
       [](QWidget* w) {
         auto* name = w->findChild<QLabel*>(QStringLiteral("lblName"));
         ASSERT_NE(name, nullptr);
         EXPECT_TRUE(name->text().contains(QStringLiteral("Ahmad"))) << qPrintable(name->text());
       }},
      {"mnu_ShowLastUpdate", "frmLastUpdated", [](QWidget* w) { EXPECT_GT(GridRows(w, "gAdded"), 1); }},
      {"mnu_Reports_Show", "frm_Reports", {}},
      {"mnu_Help_Add", "frm_Help_Add", {}},
  };
  return cases;
}

}  // namespace

// The main window's frame starts 5 pixels right of the quick-info card and 1 pixel below the
// screen's top, takes the rest of the width and the screen's height less 50. On a 1920x1080
// available area at 0,0 with a 200-pixel card, that is QRect(205, 1, 1715, 1030).
TEST(MainMenu, MainWindowFillsTheScreenBesideTheQuickInfoCard) {
  TProgram program;
  const QRect screen = program.MainForm().screen()->availableGeometry();
  // The program is started before the skip so the screen can be read; the comparison is skipped on
  // the offscreen platform.
  if (QGuiApplication::platformName() == QLatin1String("offscreen"))
    GTEST_SKIP() << "the offscreen platform moves windows by frame margins of its own";
  // With no quick-info card the window starts 5 pixels from the screen's left edge.
  const int left = (Coordinator().QuickInfo ? Coordinator().QuickInfo->Width() : 0) + 5;
  // The frame, title bar included (placed under a window manager: WindowPlacement_test).
  EXPECT_EQ(program.MainForm().frameGeometry(),
            QRect(screen.left() + left, screen.top() + 1, screen.width() - left, screen.height() - 50));
}

// Ahmad, the father, is put in the data sheet first, since the quick-data and quick-info windows
// are checked to show him. Each item must be enabled, show its window and fill it. No message box
// may come up along the way.
TEST(MainMenu, EachItemOnATreeShowsItsWindowFilled) {
  TFamilyIds ids;
  const QString file = MakeFamilyTree(ids);
  ASSERT_FALSE(file.isEmpty());
  TestSupport::TMsgBoxRecorder messages;
  TProgram program({file});
  ChooseInFindBox(program, QStringLiteral("Ahmad"));
  ASSERT_EQ(Coordinator().CurrentSheetPersonId(), ids.Father);
  for (const TWindowCase& item : WindowCases()) {
    SCOPED_TRACE(item.Item);
    QAction* action = MenuItem(program, QString::fromLatin1(item.Item));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    // These windows are not modal: trigger() returns once the window is shown, and processEvents
    // lets it fill before it is looked up.
    action->trigger();
    QApplication::processEvents();
    QWidget* window = ShownWindow(QString::fromLatin1(item.Window));
    ASSERT_NE(window, nullptr);
    if (item.Filled) item.Filled(window);
  }
  // One recorder spans every item, so any message from any window fails the test and is printed.
  EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
}

// Each item's dialog is rejected as it comes up. Rejecting New, Start Page or Options must leave
// the same tree open.
TEST(MainMenu, ModalItemsBringTheirDialog) {
  TFamilyIds ids;
  const QString file = MakeFamilyTree(ids);
  ASSERT_FALSE(file.isEmpty());
  TestSupport::TMsgBoxRecorder messages;
  TProgram program({file});
  const QList<QPair<const char*, const char*>> cases = {{"mnu_New", "frm_NewTree"},
                                                        {"mnu_TreeProperty", "frmProperty"},
                                                        {"mnu_StartPage", "frm_Start_Page"},
                                                        {"mnu_Options", "frm_Options"},
                                                        {"mnu_About", "frm_About"}};
  for (const auto& [item, dialog] : cases) {
    SCOPED_TRACE(item);
    // A fresh recorder for each item, so Seen holds only the dialogs this item brought up.
    TModalAnswers answers;
    MenuItem(program, QString::fromLatin1(item))->trigger();
    // trigger() returns only after the modal dialog is closed, so Seen is complete here without
    // waiting.
    EXPECT_EQ(answers.Seen, QStringList{QString::fromLatin1(dialog)});
    EXPECT_TRUE(TreeIsOpen());
    EXPECT_EQ(TreeFilePath, file);
  }
  EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
}

TEST(MainMenu, ConfirmedPropertiesRenameTheTree) {
  TFamilyIds ids;
  const QString file = MakeFamilyTree(ids);
  ASSERT_FALSE(file.isEmpty());
  TestSupport::TMsgBoxRecorder messages;
  TProgram program({file});
  // The answer renames the tree in the properties dialog and presses OK; the caption of the tree's
  // root and the stored tree name must both follow.
  TModalAnswers answers([](QWidget* modal) {
    auto* name = modal->findChild<QPlainTextEdit*>(QStringLiteral("txtTreeName"));
    // A modal without the name box is left open here and rejected by the recorder after about 3
    // seconds.
    if (!name) return;
    name->selectAll();
    TestSupport::TypeText(name, QStringLiteral("Banu Qasim"));
    modal->findChild<QPushButton*>(QStringLiteral("bt_Ok"))->click();
  });
  MenuItem(program, QStringLiteral("mnu_TreeProperty"))->trigger();
  QApplication::processEvents();
  EXPECT_EQ(answers.Seen, QStringList{QStringLiteral("frmProperty")});
  EXPECT_EQ(program.MainForm().TreeFrame->RootCaption(), QStringLiteral("Banu Qasim"));
  EXPECT_EQ(GetTreeName(), QStringLiteral("Banu Qasim"));
  EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
}

TEST(MainMenu, ItemsThatAnswerWithAMessage) {
  TFamilyIds ids;
  const QString file = MakeFamilyTree(ids);
  ASSERT_FALSE(file.isEmpty());
  TProgram program({file});
  // Reporting no connection keeps the update check off the network, so its answer is the
  // connection message.
  program.MainForm().findChild<TUpdateCheck*>()->IsConnected = [] { return false; };
  const QList<QPair<const char*, QString>> cases = {
      {"mnu_Parent_Contradiction", _("No contradiction found in data.")},
      {"mnu_Check_Update", _("Please check your Internet connection") + u'.'},
  };
  for (const auto& [item, text] : cases) {
    SCOPED_TRACE(item);
    // A recorder per item, so each item must bring exactly its own one message.
    TestSupport::TMsgBoxRecorder messages;
    MenuItem(program, QString::fromLatin1(item))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(messages.Texts, QStringList{text});
  }
}

TEST(MainMenu, CheckForUpdatesShowsTheNewVersionInTheUpdateDialog) {
  TProgram program;
  // The body's version=99.5 must reach the update dialog as "99.50".
  TUpdateFolder folder("Veroq\r\nversion=99.5\r\ncritical=0\r\n\r\nFaster charts\r\n");
  // Points the update check at the local server started above.
  Options.UpdateFolderAddress = folder.Address();
  program.MainForm().findChild<TUpdateCheck*>()->IsConnected = [] { return true; };
  TestSupport::TMsgBoxRecorder messages;
  QString message;
  // The answer keeps the dialog's message text, then presses Cancel.
  TModalAnswers answers([&message](QWidget* modal) {
    if (auto* label = modal->findChild<QLabel*>(QStringLiteral("lbl_Msg"))) message = label->text();
    modal->findChild<QPushButton*>(QStringLiteral("bt_Cancel"))->click();
  });
  MenuItem(program, QStringLiteral("mnu_Check_Update"))->trigger();
  // The check may finish after trigger() returns, so the test waits until either the update dialog
  // or a message box has come up. The wait's result is not asserted; the expectations below report
  // which one came.
  TestSupport::WaitForState([&] { return !answers.Seen.isEmpty() || !messages.Texts.isEmpty(); });
  EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
  EXPECT_EQ(answers.Seen, QStringList{QStringLiteral("frm_App_Update")});
  EXPECT_TRUE(message.contains(QStringLiteral("99.50"))) << qPrintable(message);
  EXPECT_TRUE(program.MainForm().isVisible());
}

// Three steps on one program: opening a file named Template.VRQ must be refused and leave the tree
// open. Save As to a name without an extension must write copy.vrq and switch to it. Opening the
// first file must then bring it back.
TEST(MainMenu, FileItemsOpenAndCopyTrees) {
  TFamilyIds ids;
  const QString file = MakeFamilyTree(ids);
  ASSERT_FALSE(file.isEmpty());
  TProgram program({file});
  TFileAnswers files;
  {
    TestSupport::TMsgBoxRecorder messages;
    // The refusal is the internal-file message, so the file's one-byte content is never read as a
    // tree.
    files.OpenFile = TestSupport::WriteFile(QStringLiteral("other/Template.VRQ"), "x");
    MenuItem(program, QStringLiteral("mnu_OpenTreeDb"))->trigger();
    EXPECT_EQ(messages.Texts, QStringList{_("Internal application file. Please choose another file.")});
    // After the refusal the tree that was open stays open.
    EXPECT_EQ(TreeFilePath, file);
  }
  TestSupport::TMsgBoxRecorder messages;
  files.SaveFile = TestSupport::HomeFolder() + QStringLiteral("/copy");
  MenuItem(program, QStringLiteral("mnu_SaveAs_TreeDb"))->trigger();
  QApplication::processEvents();
  // The program adds the .vrq extension to the name the dialog returned.
  const QString copy = files.SaveFile + QStringLiteral(".vrq");
  EXPECT_TRUE(QFileInfo::exists(copy));
  // The paths are compared as files rather than as strings, since the path the program keeps may
  // be spelled differently.
  EXPECT_TRUE(IsSameFile(TreeFilePath, copy)) << qPrintable(TreeFilePath);
  files.OpenFile = file;
  MenuItem(program, QStringLiteral("mnu_OpenTreeDb"))->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(IsSameFile(TreeFilePath, file)) << qPrintable(TreeFilePath);
  EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
}

// Help pages go to the shell opener, replaced here so it records the canonical path and reports
// success. The mailing-list address goes through QDesktopServices to the recorder. The pages are
// expected under help/arabic, the language this run uses.
TEST(MainMenu, HelpPagesAndMailingListGoToTheBrowser) {
  CopyHelpPages();
  TProgram program;
  TUrlRecorder browser;
  QStringList pages;
  SetShellOpener([&pages](const QString& file) {
    pages << QFileInfo(file).canonicalFilePath();
    return true;
  });
  TestSupport::TMsgBoxRecorder messages;
  for (const char* item : {"mnu_Help_GetStarted", "mnu_Help_keys", "mnu_Mail_List"})
    MenuItem(program, QString::fromLatin1(item))->trigger();
  // The opener is reset before the checks, so a failing expectation does not leave the recording
  // lambda, which refers to a local, in place.
  SetShellOpener({});
  // Both sides are made canonical, so a home folder reached through a symbolic link still compares
  // equal.
  const QString help = QFileInfo(TestSupport::HomeFolder()).canonicalFilePath() + QStringLiteral("/help/arabic/");
  EXPECT_EQ(pages, QStringList({help + QStringLiteral("getstarted.html"), help + QStringLiteral("keys.html")}));
  EXPECT_EQ(browser.Urls, QList<QUrl>{QUrl(Options.MailingListAddress)});
  EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
}

// No help pages are copied here, so Keys must report a missing file and open nothing.
TEST(MainMenu, MissingHelpPageIsReported) {
  TProgram program;
  TUrlRecorder browser;
  TestSupport::TMsgBoxRecorder messages;
  MenuItem(program, QStringLiteral("mnu_Help_keys"))->trigger();
  EXPECT_TRUE(browser.Urls.isEmpty());
  ASSERT_EQ(messages.Texts.size(), 1);
  // Only the start is checked: the translated text followed by the '|' the message goes on with.
  EXPECT_TRUE(messages.Texts[0].startsWith(_("Help file not found.") + u'|')) << qPrintable(messages.Texts[0]);
}

// The family file exists but the program starts without it. The items that need a tree, the Data
// Check submenu and the main panel must be disabled, while the rest must be enabled and work. New
// then makes and opens a tree, Open replaces it, and Exit closes the window and the tree.
TEST(MainMenu, WithoutATreeOnlyTheTreeFreeItemsWork) {
  TFamilyIds ids;
  const QString file = MakeFamilyTree(ids);
  ASSERT_FALSE(file.isEmpty());
  TProgram program;
  ASSERT_FALSE(TreeIsOpen());
  for (const char* item :
       {"mnu_SaveAs_TreeDb", "mnu_TreeProperty", "mnu_Find", "mnu_ShowRelationMates", "mnu_Childless",
        "mnu_Brotherhoods", "mne_ShowNotes", "mnu_Show_Briefing", "mnu_Show_Bookmark", "mnu_Show_Chart",
        "mnu_Show_Images", "mnu_Show_TreeWindow", "mnu_Show_QuickData", "mnu_Show_QuickInfo",
        "mnu_Parent_Contradiction", "mnu_ShowLastUpdate", "mnu_Compact", "mnu_Reports_Show"})
    EXPECT_FALSE(MenuItem(program, QString::fromLatin1(item))->isEnabled()) << item;
  // A submenu is enabled through its menuAction, which is checked here.
  EXPECT_FALSE(program.MainForm().findChild<QMenu*>(QStringLiteral("mnu_DataCheck"))->menuAction()->isEnabled());
  EXPECT_FALSE(program.MainForm().pnl->isEnabled());
  for (const char* item : {"mnu_New", "mnu_OpenTreeDb", "mnu_StartPage", "mnu_Exit", "mnu_Options", "mnu_Check_Update",
                           "mnu_Help_GetStarted", "mnu_Help_keys", "mnu_Help_Add", "mnu_Mail_List", "mnu_About",
                           "mnu_Import_Gedcom"})
    EXPECT_TRUE(MenuItem(program, QString::fromLatin1(item))->isEnabled()) << item;
  EXPECT_TRUE(MenuItem(program, QStringLiteral("mnu_Import_Gedcom"))->isVisible());

  {
    // One recorder for all three dialogs, so Seen lists them in the order the items were
    // triggered.
    TModalAnswers answers;
    for (const char* item : {"mnu_StartPage", "mnu_Options", "mnu_About"})
      MenuItem(program, QString::fromLatin1(item))->trigger();
    EXPECT_EQ(answers.Seen, (QStringList{QStringLiteral("frm_Start_Page"), QStringLiteral("frm_Options"),
                                         QStringLiteral("frm_About")}));
  }
  // Help Add shows a window that is not modal, so it is looked for among the shown windows.
  MenuItem(program, QStringLiteral("mnu_Help_Add"))->trigger();
  EXPECT_NE(ShownWindow(QStringLiteral("frm_Help_Add")), nullptr);

  // New: the dialog filled and confirmed makes the tree in the proposed location and opens it.
  {
    // The tree and owner names are typed into the New dialog and OK is pressed. The tree must be
    // made as Nasab/Nasab.vrq, a folder and a file named after the tree.
    TModalAnswers answers([](QWidget* modal) {
      auto* tree = modal->findChild<QPlainTextEdit*>(QStringLiteral("txtTreeName"));
      auto* owner = modal->findChild<QPlainTextEdit*>(QStringLiteral("txtOwnerName"));
      // A modal without both boxes is left open and rejected by the recorder after about 3
      // seconds.
      if (!tree || !owner) return;
      tree->selectAll();
      TestSupport::TypeText(tree, QStringLiteral("Nasab"));
      owner->selectAll();
      TestSupport::TypeText(owner, QStringLiteral("Khalid"));
      modal->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
    });
    TestSupport::TMsgBoxRecorder messages;
    MenuItem(program, QStringLiteral("mnu_New"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(answers.Seen, QStringList{QStringLiteral("frm_NewTree")});
    EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
    ASSERT_TRUE(TreeIsOpen());
    EXPECT_TRUE(TreeFilePath.endsWith(QStringLiteral("/Nasab/Nasab.vrq"))) << qPrintable(TreeFilePath);
    EXPECT_TRUE(QFileInfo::exists(TreeFilePath));
    // The chart item is enabled again once a tree is open.
    EXPECT_TRUE(MenuItem(program, QStringLiteral("mnu_Show_Chart"))->isEnabled());
  }

  // Open: the chosen tree replaces the new one.
  {
    TFileAnswers files;
    files.OpenFile = file;
    MenuItem(program, QStringLiteral("mnu_OpenTreeDb"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(TreeFilePath, file);
  }

  // Exit closes the main window and the tree.
  MenuItem(program, QStringLiteral("mnu_Exit"))->trigger();
  QApplication::processEvents();
  // Both the main window and the tree are closed by Exit.
  EXPECT_FALSE(program.MainForm().isVisible());
  EXPECT_FALSE(TreeIsOpen());
}

// The search window must take typing at once. The found person is then shown in the main window,
// in a new tree window, and in the quick-data window.
TEST(WindowCommands, SearchWindowLeadsToThePersonFound) {
  TFamilyIds ids;
  const QString file = MakeFamilyTree(ids);
  ASSERT_FALSE(file.isEmpty());
  TestSupport::TMsgBoxRecorder messages;
  TProgram program({file});
  MenuItem(program, QStringLiteral("mnu_Find"))->trigger();
  QWidget* window = ShownWindow(QStringLiteral("frmFind"));
  ASSERT_NE(window, nullptr);
  auto* text = window->findChild<QLineEdit*>(QStringLiteral("txt_Find"));
  auto* grid = window->findChild<TWubGrid*>(QStringLiteral("g"));
  ASSERT_TRUE(text && grid);
  EXPECT_EQ(window->focusWidget(), text);  // typing at once goes into the text box
  TestSupport::TypeText(text, QStringLiteral("Omar"));
  window->findChild<QPushButton*>(QStringLiteral("btFind"))->click();
  // Two rows: the header and Omar. Cells takes the column first and the row second, so Cells(1, 1)
  // is the first column of Omar's row.
  ASSERT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->Cells(1, 1).trimmed(), ids.Child3);
  // Clicking the found row makes it the current one, which the window's commands below act on.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(2, 1).center());

  window->findChild<QAction*>(QStringLiteral("mnu_Show_InMain_Window"))->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Coordinator().CurrentSheetPersonId(), ids.Child3);
  // Tree windows are counted before the command, since earlier ones may exist; the separate-tree
  // command must add exactly one.
  const int treeWindows = int(program.MainForm().findChildren<QWidget*>(QStringLiteral("frmTreeWindow")).size());
  window->findChild<QAction*>(QStringLiteral("mnu_Show_In_Separate_Tree"))->trigger();
  QApplication::processEvents();
  EXPECT_EQ(program.MainForm().findChildren<QWidget*>(QStringLiteral("frmTreeWindow")).size(), treeWindows + 1);
  window->findChild<QAction*>(QStringLiteral("mnu_Show_QuickData"))->trigger();
  QApplication::processEvents();
  QWidget* quick = ShownWindow(QStringLiteral("frmQuiqkData"));
  ASSERT_NE(quick, nullptr);
  EXPECT_TRUE(quick->findChild<QLabel*>(QStringLiteral("lblName"))->text().contains(QStringLiteral("Omar")));
  EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
}

// Each list window's button must reload its grid to the given row count, header included. Windows
// are left open, so an item triggered twice reuses its window.
TEST(WindowCommands, ListWindowButtonsReloadTheirLists) {
  TFamilyIds ids;
  const QString file = MakeFamilyTree(ids);
  ASSERT_FALSE(file.isEmpty());
  TestSupport::TMsgBoxRecorder messages;
  TProgram program({file});
  struct TButtonCase {
    const char* Item;
    const char* Window;
    const char* Button;
    const char* Grid;
    int Rows;
  };
  const QList<TButtonCase> cases = {
      {"mnu_ShowRelationMates", "frmRelationM", "bt_Update", "g", 3},
      {"mnu_ShowRelationMates", "frmRelationM", "bt_Update_Names", "g", 3},
      {"mnu_Childless", "frmSpousNoChild", "bt_Update", "g2", 2},
      {"mnu_Brotherhoods", "frmRelationB", "bt_Update", "g", 3},
      {"mne_ShowNotes", "frmNotes", "bt_Update", "g", 2},  // no notes: header and an empty row
      {"mnu_Show_Briefing", "frmBriefing", "bt_Update", "g", 2},
      {"mnu_ShowLastUpdate", "frmLastUpdated", "btShowAdded", "gAdded", 12},
      {"mnu_Show_Images", "frmImageBrows", "Button1", "g", 2},  // no pictures: header and an empty row
  };
  for (const TButtonCase& item : cases) {
    SCOPED_TRACE(item.Button);
    SCOPED_TRACE(item.Window);
    MenuItem(program, QString::fromLatin1(item.Item))->trigger();
    QWidget* window = ShownWindow(QString::fromLatin1(item.Window));
    ASSERT_NE(window, nullptr);
    // QAbstractButton also covers tool buttons, so any kind of button in the window is found by
    // name.
    auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(item.Button));
    ASSERT_NE(button, nullptr);
    button->click();
    QApplication::processEvents();
    EXPECT_EQ(GridRows(window, item.Grid), item.Rows);
    // Stay on Top pressed twice leaves a list window an ordinary one again.
    auto* onTop = window->findChild<QToolButton*>(QStringLiteral("bt_StayOnTop"));
    if (!onTop) continue;
    // The flag is read from the native window handle, since that is where the stay-on-top state
    // ends up.
    const auto stacked = [window] { return window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); };
    const bool wasOnTop = stacked();
    onTop->click();
    EXPECT_NE(stacked(), wasOnTop);
    onTop->click();
    EXPECT_EQ(stacked(), wasOnTop);
    EXPECT_TRUE(window->isVisible());
  }
  // The marriages window is still open from the loop. After its names were refreshed, column 4 of
  // the first relation must name Ahmad.
  auto* relations = ShownWindow(QStringLiteral("frmRelationM"))->findChild<TWubGrid*>(QStringLiteral("g"));
  EXPECT_TRUE(relations->Cells(4, 1).contains(QStringLiteral("Ahmad"))) << qPrintable(relations->Cells(4, 1));
  EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
}

// The reports window lists three reports; Enter on the first runs it into grid "G". Exporting
// writes the Excel file the dialog names and opens it through QDesktopServices, which the recorder
// catches. Preview brings the modal preview dialog, which the recorder rejects.
TEST(WindowCommands, ReportsWindowRunsExportsAndPreviews) {
  TFamilyIds ids;
  const QString file = MakeFamilyTree(ids);
  ASSERT_FALSE(file.isEmpty());
  TestSupport::TMsgBoxRecorder messages;
  TProgram program({file});
  MenuItem(program, QStringLiteral("mnu_Reports_Show"))->trigger();
  QWidget* window = ShownWindow(QStringLiteral("frm_Reports"));
  ASSERT_NE(window, nullptr);
  auto* list = window->findChild<QListWidget*>(QStringLiteral("lst_Report"));
  ASSERT_NE(list, nullptr);
  // With exactly three reports listed, row 0 is a known report.
  ASSERT_EQ(list->count(), 3);
  list->setCurrentRow(0);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  auto* grid = window->findChild<TWubGrid*>(QStringLiteral("G"));
  ASSERT_NE(grid, nullptr);
  EXPECT_GE(grid->RowCount(), 10);  // a header and the persons of the tree

  TFileAnswers files;
  files.SaveFile = TestSupport::HomeFolder() + QStringLiteral("/persons.xlsx");
  TUrlRecorder opened;
  window->findChild<QToolButton*>(QStringLiteral("bt_Excel"))->click();
  EXPECT_GT(QFileInfo(files.SaveFile).size(), 0);
  EXPECT_EQ(opened.Urls, QList<QUrl>{QUrl::fromLocalFile(files.SaveFile)});  // shown in the spreadsheet program
  {
    TModalAnswers answers;
    window->findChild<QToolButton*>(QStringLiteral("bt_Preview"))->click();
    EXPECT_EQ(answers.Seen, QStringList{QStringLiteral("frmGPPreview")});
  }
  EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
}

// Opens a relations chart for the father. Save As writes a chart file and puts its base name in
// brackets in the title, and the image and PDF saves write non-empty files. New empties the chart,
// Open restores the same number of person boxes, and Close hides the window.
TEST(WindowCommands, ChartWindowFileCommands) {
  TFamilyIds ids;
  const QString file = MakeFamilyTree(ids);
  ASSERT_FALSE(file.isEmpty());
  TestSupport::TMsgBoxRecorder messages;
  TProgram program({file});
  Coordinator().OpenRelationsChart(ids.Father);
  QApplication::processEvents();
  TfrmChart_Window* window = nullptr;
  // The last visible chart window found is the one tested.
  for (auto* candidate : program.MainForm().findChildren<TfrmChart_Window*>())
    if (candidate->isVisible()) window = candidate;
  ASSERT_NE(window, nullptr);
  const int boxes = int(window->Chart().Persons.size());
  // More than one box, so reopening the saved file can be told apart from an empty chart.
  ASSERT_GT(boxes, 1);
  auto item = [window](const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); };
  // Save As is checked for being enabled while the File menu is shown; the menu is hidden again
  // before the actions are triggered.
  window->findChild<QMenu*>(QStringLiteral("mnu_File"))->popup({0, 0});
  QApplication::processEvents();
  EXPECT_TRUE(item("mnu_Save_As")->isEnabled());
  window->findChild<QMenu*>(QStringLiteral("mnu_File"))->hide();

  TFileAnswers files;
  const QString home = TestSupport::HomeFolder();
  files.SaveFile = home + QStringLiteral("/family.chart");
  item("mnu_Save_As")->trigger();
  EXPECT_TRUE(QFileInfo::exists(files.SaveFile));
  // Saving as family.chart puts "[family]", the file's base name, in the window title.
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("[family]"))) << qPrintable(window->windowTitle());
  files.SaveFile = home + QStringLiteral("/family.jpg");
  item("mnu_Save_As_Image")->trigger();
  EXPECT_GT(QFileInfo(files.SaveFile).size(), 0);
  files.SaveFile = home + QStringLiteral("/family.pdf");
  item("mnu_Save_As_Pdf")->trigger();
  EXPECT_GT(QFileInfo(files.SaveFile).size(), 0);

  // All boxes are selected before New, which must leave the chart with no persons.
  item("mnu_Select_All")->trigger();
  item("mnu_New")->trigger();
  EXPECT_EQ(window->Chart().Persons.size(), 0);
  files.OpenFile = home + QStringLiteral("/family.chart");
  item("mnu_Open")->trigger();
  EXPECT_EQ(int(window->Chart().Persons.size()), boxes);
  item("mnu_Close")->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
}

// Clicking the web address in About opens it through QDesktopServices. The help panel's labels
// switch between its Move and Edit panes and close it. The Options dialog must keep or store the
// box's state depending on the button.
TEST(WindowCommands, AboutHelpPanelAndOptions) {
  TProgram program;
  TUrlRecorder browser;
  TestSupport::TMsgBoxRecorder messages;
  {
    TModalAnswers answers([](QWidget* modal) {
      QTest::mouseClick(modal->findChild<QLabel*>(QStringLiteral("lblURL")), Qt::LeftButton);
      modal->findChild<QPushButton*>(QStringLiteral("bt_Ok"))->click();
    });
    MenuItem(program, QStringLiteral("mnu_About"))->trigger();
    EXPECT_EQ(answers.Seen, QStringList{QStringLiteral("frm_About")});
  }
  EXPECT_EQ(browser.Urls, QList<QUrl>{QUrl(Options.WebSiteAddress)});

  MenuItem(program, QStringLiteral("mnu_Help_Add"))->trigger();
  QWidget* panel = ShownWindow(QStringLiteral("frm_Help_Add"));
  ASSERT_NE(panel, nullptr);
  auto* edit = panel->findChild<QWidget*>(QStringLiteral("pnl_Edit"));
  auto* move = panel->findChild<QWidget*>(QStringLiteral("pnl_Move"));
  QTest::mouseClick(panel->findChild<QLabel*>(QStringLiteral("lbl_Move")), Qt::LeftButton);
  EXPECT_TRUE(move->isVisible());
  EXPECT_FALSE(edit->isVisible());
  QTest::mouseClick(panel->findChild<QLabel*>(QStringLiteral("lbl_Edit")), Qt::LeftButton);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_FALSE(move->isVisible());
  QTest::mouseClick(panel->findChild<QLabel*>(QStringLiteral("lbl_Close")), Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());

  // Options: Cancel keeps the options, OK stores the box's state.
  const bool before = Options.OpenLastTreeOnStartup;
  // Both runs click the box before pressing the button. Cancel must drop the change and OK keep
  // it, so one toggle in all is expected: from true, Options ends false.
  for (const char* button : {"bt_Cancel", "bt_Ok"}) {
    TModalAnswers answers([button](QWidget* modal) {
      modal->findChild<QCheckBox*>(QStringLiteral("chk_Load_Last_Tree"))->click();
      modal->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
    MenuItem(program, QStringLiteral("mnu_Options"))->trigger();
    EXPECT_EQ(answers.Seen, QStringList{QStringLiteral("frm_Options")});
  }
  EXPECT_EQ(Options.OpenLastTreeOnStartup, !before);
  EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
}

// The start page's Open label runs the open command with the file the test's dialogs give. After
// saving a copy, Enter on the original's row in the page's list opens the original again.
TEST(WindowCommands, StartPageOpensTrees) {
  TFamilyIds ids;
  const QString file = MakeFamilyTree(ids);
  ASSERT_FALSE(file.isEmpty());
  TestSupport::TMsgBoxRecorder messages;
  TProgram program;
  TFileAnswers files;
  files.OpenFile = file;
  {
    // "Open tree file" on the page runs the open command and closes the page.
    TModalAnswers answers([](QWidget* modal) {
      QTest::mouseClick(modal->findChild<QLabel*>(QStringLiteral("btOpenFile")), Qt::LeftButton);
    });
    MenuItem(program, QStringLiteral("mnu_StartPage"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(answers.Seen, QStringList{QStringLiteral("frm_Start_Page")});
    EXPECT_EQ(TreeFilePath, file);
    EXPECT_TRUE(MenuItem(program, QStringLiteral("mnu_Show_Chart"))->isEnabled());
  }
  files.SaveFile = TestSupport::HomeFolder() + QStringLiteral("/copy.vrq");
  MenuItem(program, QStringLiteral("mnu_SaveAs_TreeDb"))->trigger();
  // Asserted, so the second part starts from the copy; otherwise opening the original would change
  // nothing.
  ASSERT_TRUE(IsSameFile(TreeFilePath, files.SaveFile));
  {
    // Enter on the row of the first tree opens it from the list.
    TModalAnswers answers([](QWidget* modal) {
      auto* grid = modal->findChild<TWubGrid*>(QStringLiteral("g"));
      // Column 3 holds the file path. copy.vrq does not contain "family.vrq", so only the
      // original's rows are chosen; with several matches the last one is current.
      for (int row = 1; row < grid->RowCount(); ++row)
        if (grid->Cells(3, row).contains(QStringLiteral("family.vrq"))) grid->SetCurrentCell(1, row);
      grid->setFocus();
      QTest::keyClick(grid, Qt::Key_Return);
    });
    MenuItem(program, QStringLiteral("mnu_StartPage"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(answers.Seen, QStringList{QStringLiteral("frm_Start_Page")});
    EXPECT_TRUE(IsSameFile(TreeFilePath, file)) << qPrintable(TreeFilePath);
  }
  EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
}

// A bookmark typed for Sara in the quick-data window and saved must appear as the one row under
// the header in the bookmarks window. With that row chosen, Go To must bring Sara back into the
// data sheet.
TEST(WindowCommands, QuickDataSavesABookmarkTheBookmarksWindowLists) {
  TFamilyIds ids;
  const QString file = MakeFamilyTree(ids);
  ASSERT_FALSE(file.isEmpty());
  TestSupport::TMsgBoxRecorder messages;
  TProgram program({file});
  ChooseInFindBox(program, QStringLiteral("Sara"));
  // Sara is the second child, the person the bookmark is saved for.
  ASSERT_EQ(Coordinator().CurrentSheetPersonId(), ids.Child2);
  MenuItem(program, QStringLiteral("mnu_Show_QuickData"))->trigger();
  QWidget* quick = ShownWindow(QStringLiteral("frmQuiqkData"));
  ASSERT_NE(quick, nullptr);
  auto* bookmark = quick->findChild<QPlainTextEdit*>(QStringLiteral("txtBookMark"));
  ASSERT_NE(bookmark, nullptr);
  TestSupport::TypeText(bookmark, QStringLiteral("ask about her school"));
  quick->findChild<QPushButton*>(QStringLiteral("btSave"))->click();
  quick->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
  QApplication::processEvents();
  EXPECT_FALSE(quick->isVisible());

  MenuItem(program, QStringLiteral("mnu_Show_Bookmark"))->trigger();
  QWidget* window = ShownWindow(QStringLiteral("frmBookmark"));
  ASSERT_NE(window, nullptr);
  auto* grid = window->findChild<TWubGrid*>(QStringLiteral("gBookmark"));
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->RowCount(), 2);
  // With a bookmark listed, Go To is enabled, unlike in the empty window checked by the menu test.
  EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("actGoto"))->isEnabled());
  // The sheet is moved to Omar first, so Go To must visibly bring it back to Sara.
  ChooseInFindBox(program, QStringLiteral("Omar"));
  // Column 1 of the row below the header chooses the saved bookmark.
  grid->SetCurrentCell(1, 1);
  window->findChild<QAction*>(QStringLiteral("actGoto"))->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Coordinator().CurrentSheetPersonId(), ids.Child2);
  EXPECT_TRUE(messages.Texts.isEmpty()) << qPrintable(messages.Texts.join(QLatin1Char('\n')));
}

#include "MainMenu_test.moc"
