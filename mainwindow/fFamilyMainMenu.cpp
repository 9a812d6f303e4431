// The main menu: its items, their texts and the commands that are not tree-file commands.
#include "mainwindow/fFamilyMain.h"

#include "controls/GridFiles.h"
#include "database/uVeroq_Db_Lists.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Options.h"
#include "mainwindow/fAbout.h"
#include "mainwindow/f_Options.h"
#include "mainwindow/f_Start_Page.h"
#include "mainwindow/fmTreeFind.h"
#include "mainwindow/uHelpPages.h"
#include "mainwindow/uRecentTrees.h"
#include "mainwindow/uTreeMaintenance.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QDesktopServices>
#include <QDir>
#include <QMenuBar>
#include <QUrl>

using Tr::_;

namespace {

// The action starts with empty text; TranslateTexts gives it its text. The object name is set from
// the given Latin-1 name.
QAction* NewAction(QMenu* menu, const char* name) {
  QAction* action = menu->addAction(QString());
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

// Like NewAction, the menu's title stays empty until TranslateTexts sets it.
QMenu* NewMenu(QMenuBar* bar, const char* name) {
  QMenu* menu = bar->addMenu(QString());
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

}  // namespace

// Connects the command and records the action in FTreeActions in one step. An action made here
// needs no separate connect.
QAction* TfrmFamilyMain::AddTreeAction(QMenu* menu, const char* name, std::function<void()> command) {
  QAction* action = NewAction(menu, name);
  connect(action, &QAction::triggered, this, std::move(command));
  FTreeActions << action;
  return action;
}

// Without a command, triggering opens tool window number window for the current sheet person. For
// example, mnu_Find gives TToolWindow::Find and no command, so it calls ShowTool(Find,
// CurrentSheetPersonId()). The window number is recorded with the action in FToolActions even when
// a command is given.
QAction* TfrmFamilyMain::AddToolAction(QMenu* menu, const char* name, int window, std::function<void()> command) {
  QAction* action = NewAction(menu, name);
  if (!command)
    command = [window] { Coordinator().ShowTool(TToolWindow(window), Coordinator().CurrentSheetPersonId()); };
  connect(action, &QAction::triggered, this, std::move(command));
  FToolActions << qMakePair(action, window);
  return action;
}

// Every item is created with empty text. TranslateTexts must run after this, since it sets text on
// each member created here and dereferences them all.
void TfrmFamilyMain::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  // F10 takes the keyboard to the menu bar: it opens the first menu, and the arrows go on from there.
  auto* menuBarKey = new QAction(this);
  menuBarKey->setObjectName(QStringLiteral("actMenuBarKey"));
  menuBarKey->setShortcut(QKeySequence(Qt::Key_F10));
  // Added to the form itself, so F10 works wherever focus is in the window, not only while the
  // menu bar has focus.
  addAction(menuBarKey);
  connect(menuBarKey, &QAction::triggered, this, [bar] {
    // An empty menu bar is left alone, since constFirst needs at least one action.
    if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().constFirst());
  });

  mnu_File = NewMenu(bar, "mnu_File");
  mnu_New = NewAction(mnu_File, "mnu_New");
  connect(mnu_New, &QAction::triggered, this, [] { Coordinator().CreateNewTree(); });
  mnu_OpenTreeDb = NewAction(mnu_File, "mnu_OpenTreeDb");
  mnu_OpenTreeDb->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  // Whether a tree was opened is not used here.
  connect(mnu_OpenTreeDb, &QAction::triggered, this, [this] { ChooseAndOpenTree(); });
  mnu_SaveAs_TreeDb = AddTreeAction(mnu_File, "mnu_SaveAs_TreeDb", [this] { SaveTreeAs(); });
  // Recorded as the TreeProperties tool, but its command edits the tree properties instead of
  // calling ShowTool.
  mnu_TreeProperty = AddToolAction(mnu_File, "mnu_TreeProperty", int(TToolWindow::TreeProperties),
                                   [] { Coordinator().EditTreeProperties(); });
  mnu_File->addSeparator();
  mnu_StartPage = NewAction(mnu_File, "mnu_StartPage");
  connect(mnu_StartPage, &QAction::triggered, this, &TfrmFamilyMain::ShowStartPage);
  mnu_File->addSeparator();
  mnu_Exit = NewAction(mnu_File, "mnu_Exit");
  // Exit goes through QWidget::close, the same path as closing the window itself.
  connect(mnu_Exit, &QAction::triggered, this, &QWidget::close);

  mnu_Edit = NewMenu(bar, "mnu_Edit");
  mnu_Find = AddToolAction(mnu_Edit, "mnu_Find", int(TToolWindow::Find));

  mnu_View = NewMenu(bar, "mnu_View");
  mnu_ShowRelationMates = AddToolAction(mnu_View, "mnu_ShowRelationMates", int(TToolWindow::RelationMates));
  mnu_Childless = AddToolAction(mnu_View, "mnu_Childless", int(TToolWindow::Childless));
  mnu_Brotherhoods = AddToolAction(mnu_View, "mnu_Brotherhoods", int(TToolWindow::Brotherhoods));
  mnu_View->addSeparator();
  mne_ShowNotes = AddToolAction(mnu_View, "mne_ShowNotes", int(TToolWindow::Notes));
  mnu_Show_Briefing = AddToolAction(mnu_View, "mnu_Show_Briefing", int(TToolWindow::Briefing));
  mnu_Show_Bookmark = AddToolAction(mnu_View, "mnu_Show_Bookmark", int(TToolWindow::Bookmarks));
  mnu_View->addSeparator();
  mnu_Show_Chart = AddToolAction(mnu_View, "mnu_Show_Chart", int(TToolWindow::Chart));
  mnu_Show_Images = AddToolAction(mnu_View, "mnu_Show_Images", int(TToolWindow::Pictures));
  // An empty string asks OpenTreeWindow for a window with no given start. As a tree action, it
  // sits in FTreeActions with Save As and maintenance.
  mnu_Show_TreeWindow = AddTreeAction(mnu_View, "mnu_Show_TreeWindow", [] { Coordinator().OpenTreeWindow(QString()); });
  mnu_Show_TreeWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  mnu_View->addSeparator();
  mnu_Show_QuickData = NewAction(mnu_View, "mnu_Show_QuickData");
  // The data card may not exist; the item then does nothing.
  connect(mnu_Show_QuickData, &QAction::triggered, this, [] {
    if (Coordinator().QuickData) Coordinator().QuickData->ShowFor(Coordinator().CurrentSheetPersonId());
  });
  mnu_Show_QuickInfo = NewAction(mnu_View, "mnu_Show_QuickInfo");
  // The card is shown first, then filled for the current sheet person.
  connect(mnu_Show_QuickInfo, &QAction::triggered, this, [] {
    if (!Coordinator().QuickInfo) return;
    Coordinator().QuickInfo->Show();
    Coordinator().RefreshQuickInfoCard(Coordinator().CurrentSheetPersonId());
  });

  mnu_Tools = NewMenu(bar, "mnu_Tools");
  mnu_DataCheck = mnu_Tools->addMenu(QString());
  mnu_DataCheck->setObjectName(QStringLiteral("mnu_DataCheck"));
  // A result of one row or fewer counts as no contradiction, the same as the quick list's unused
  // row 0. The tool window opens only when there is at least one data row.
  mnu_Parent_Contradiction =
      AddToolAction(mnu_DataCheck, "mnu_Parent_Contradiction", int(TToolWindow::ParentContradiction), [] {
        TSet rows;
        ListParentContradictions(rows);
        if (rows.size() > 1) Coordinator().ShowTool(TToolWindow::ParentContradiction);
        else ShowInfo(_("No contradiction found in data."));
      });
  mnu_ShowLastUpdate = AddToolAction(mnu_DataCheck, "mnu_ShowLastUpdate", int(TToolWindow::LastUpdated));
  // File maintenance is a tree action, so it is recorded in FTreeActions with the other tree
  // commands.
  mnu_Compact = AddTreeAction(mnu_DataCheck, "mnu_Compact", [] { MaintainTreeFile(); });
  mnu_Tools->addSeparator();
  mnu_Options = NewAction(mnu_Tools, "mnu_Options");
  connect(mnu_Options, &QAction::triggered, this, [this] {
    // The options dialog lives on the stack and is modal, so it is gone once exec returns.
    Tfrm_Options dialog(this);
    dialog.exec();
  });
  mnu_Import_Gedcom = NewAction(mnu_Tools, "mnu_Import_Gedcom");
  connect(mnu_Import_Gedcom, &QAction::triggered, this, [] { Coordinator().ImportGedcomFile(); });

  mnu_Reports = NewMenu(bar, "mnu_Reports");
  mnu_Reports_Show = AddToolAction(mnu_Reports, "mnu_Reports_Show", int(TToolWindow::Reports));

  mnu_Help = NewMenu(bar, "mnu_Help");
  mnu_Check_Update = NewAction(mnu_Help, "mnu_Check_Update");
  connect(mnu_Check_Update, &QAction::triggered, this, &TfrmFamilyMain::CheckForUpdate);
  mnu_Help->addSeparator();
  mnu_Help_GetStarted = NewAction(mnu_Help, "mnu_Help_GetStarted");
  connect(mnu_Help_GetStarted, &QAction::triggered, this, [this] { OpenHelpPage(QStringLiteral("getstarted.html")); });
  mnu_Help_keys = NewAction(mnu_Help, "mnu_Help_keys");
  connect(mnu_Help_keys, &QAction::triggered, this, [this] { OpenHelpPage(QStringLiteral("keys.html")); });
  mnu_Help_Add = NewAction(mnu_Help, "mnu_Help_Add");
  connect(mnu_Help_Add, &QAction::triggered, this, &TfrmFamilyMain::ShowHelpPanel);
  mnu_Mail_List = NewAction(mnu_Help, "mnu_Mail_List");
  connect(mnu_Mail_List, &QAction::triggered, this, [] {
    // Only an http or https address is handed to the desktop. Any other scheme, or an empty
    // address, silently does nothing.
    const QUrl url(Options.MailingListAddress);
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) QDesktopServices::openUrl(url);
  });
  mnu_Help->addSeparator();
  mnu_About = NewAction(mnu_Help, "mnu_About");
  connect(mnu_About, &QAction::triggered, this, [this] {
    Tfrm_About about(this);
    about.exec();
  });
}

// The two dots mark items that open a dialog. Menu titles and some items go through the main_menu
// context, so they can be translated apart from the same words used elsewhere. The quick list's
// mnuDelete and the find box are translated here too.
void TfrmFamilyMain::TranslateTexts() {
  const QString more = QStringLiteral("..");
  Coordinator().UpdateMainCaption();
  mnu_File->setTitle(TranslateInContext(QStringLiteral("&File"), QStringLiteral("main_menu")));
  mnu_New->setText(_("New") + more);
  mnu_OpenTreeDb->setText(_("&Open") + more);
  mnu_SaveAs_TreeDb->setText(_("Save &As") + more);
  mnu_TreeProperty->setText(_("Properties") + more);
  mnu_StartPage->setText(_("Start Page"));
  mnu_Exit->setText(_("E&xit"));
  mnu_Edit->setTitle(_("&Edit"));
  mnu_Find->setText(TranslateInContext(QStringLiteral("General Search"), QStringLiteral("main_menu")) + more);
  mnu_View->setTitle(_("&View"));
  mnu_ShowRelationMates->setText(_("Marriage Relationships"));
  mnu_Childless->setText(_("Childless Marriages"));
  mnu_Brotherhoods->setText(_("Breastfeeding Relationships"));
  mne_ShowNotes->setText(_("Notes"));
  mnu_Show_Briefing->setText(_("Summaries"));
  mnu_Show_Bookmark->setText(_("Bookmarks"));
  mnu_Show_Chart->setText(_("Family Tree Chart"));
  mnu_Show_Images->setText(_("Pictures"));
  mnu_Show_TreeWindow->setText(_("Tree Window"));
  mnu_Show_QuickData->setText(_("Data Card"));
  mnu_Show_QuickInfo->setText(_("Quick Info Card"));
  mnu_Tools->setTitle(TranslateInContext(QStringLiteral("&Tools"), QStringLiteral("main_menu")));
  mnu_DataCheck->setTitle(_("Data Integrity and Maintenance"));
  mnu_Parent_Contradiction->setText(_("Parental Contradiction"));
  mnu_ShowLastUpdate->setText(_("Entry Transactions"));
  mnu_Compact->setText(_("Data File Maintainance"));
  mnu_Options->setText(_("Options") + more);
  mnu_Import_Gedcom->setText(_("Import GEDCOM File") + more);
  mnu_Reports->setTitle(TranslateInContext(QStringLiteral("&Reports"), QStringLiteral("main_menu")));
  mnu_Reports_Show->setText(_("Browse Reports") + more);
  mnu_Help->setTitle(TranslateInContext(QStringLiteral("&Help"), QStringLiteral("main_menu")));
  mnu_Check_Update->setText(_("Check for Updates") + more);
  mnu_Help_GetStarted->setText(_("Starting Using Talmir Veroq"));
  mnu_Help_keys->setText(_("Short-cut Keys Guide"));
  mnu_Help_Add->setText(_("Data Entry Basics"));
  mnu_Mail_List->setText(_("Mailing List"));
  mnu_About->setText(_("About Talmir Veroq"));
  mnuDelete->setText(_("Remove"));
  FindBox->TranslateTexts();
}

// The start page gets callbacks for opening a given file, browsing for one and creating a tree.
// Menu state is updated after the modal page closes, since a tree may have been opened or created
// from it.
void TfrmFamilyMain::ShowStartPage() {
  Tfrm_Start_Page page(RecentTrees(), this);
  page.OnOpenTreeFile = [](const QString& file) { Coordinator().OpenTreeFile(file, false, TTreeProperty()); };
  page.OnChooseAndOpenTree = [this] { return ChooseAndOpenTree(); };
  page.OnCreateNewTree = [] { Coordinator().CreateNewTree(); };
  page.exec();
  UpdateMenuState();
}

void TfrmFamilyMain::OpenHelpPage(const QString& FileName) {
  // The page is looked up for the current target language. An empty path means it was not found,
  // and the warning names where it was expected in the first help folder.
  const QString path = FindHelpPage(FileName, Local.TargetLang.Name);
  if (path.isEmpty()) {
    ShowWarning(_("Help file not found.") + QLatin1Char('|') +
                IsolateLeftToRight(HelpFolders().constFirst() + QLatin1Char('/') + FileName));
    return;
  }
  // Without a browser the desktop may say so only after a moment: the same box then.
  const auto failed = [path] {
    ShowError(_("The help page could not be opened. Install a web browser, or open the page from its folder.") +
              QLatin1Char('|') + IsolateLeftToRight(QDir::toNativeSeparators(path)));
  };
  // A failure known at once returns false and shows the box here. The same lambda is handed over
  // for a failure reported later.
  if (!ShellOpenFile(path, failed)) failed();
}
