// Scenes of the main window's small dialogs: the new-tree dialog (with its path details open), the
// start page with recent trees (one of them missing), the about box, both pages of the help panel,
// the options dialog and the update dialog with notes and history.
#include "tests/screens/ScreenScenes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "controls/WubControls.h"
#include "database/uFamilyGlobal.h"
#include "foundation/AppPaths.h"
#include "foundation/u_Localize.h"
#include "foundation/u_Options.h"
#include "mainwindow/fAbout.h"
#include "mainwindow/fHelp_Add.h"
#include "mainwindow/f_App_Update.h"
#include "mainwindow/f_NewTree.h"
#include "mainwindow/f_Options.h"
#include "mainwindow/f_Start_Page.h"
#include "mainwindow/uRecentTrees.h"

VEROQ_SCREEN_SCENE("mainwindow-new-tree") {
  QTemporaryDir folder;
  // Pointed at the scene's temporary folder so the dialog starts from a folder that exists; it is
  // cleared at the end because the folder is removed when the scene returns.
  Options.LastCreatedLocation = folder.path();
  Tfrm_NewTree dialog;
  dialog.Prepare();
  dialog.txtOwnerName->SetText(QStringLiteral("محمد بن عبد الله"));
  context.Grab(&dialog, QStringLiteral("new-tree"));
  // The path details panel is shown only for the second picture; the first is the dialog as
  // Prepare leaves it.
  dialog.pnl_Path_Detail->show();
  context.Grab(&dialog, QStringLiteral("new-tree-details"));
  Options.LastCreatedLocation.clear();
}

VEROQ_SCREEN_SCENE("mainwindow-start-page") {
  QTemporaryDir folder;
  const QString existing = folder.path() + QStringLiteral("/آل محمد.vrq");
  // Only this path is written, as an empty file; missing.vrq and smith.vrq are never created, so
  // those entries point at nothing on disk.
  QFile(existing).open(QIODevice::WriteOnly);
  TRecentTrees trees(folder.path() + QStringLiteral("/trees.dat"));
  // Fills one tree record and adds it to the recent list kept in trees.dat inside the temporary
  // folder.
  const auto add = [&trees](const char* name, const char* owner, const QString& path, double modified) {
    TTreeProperty prop;
    prop.tree_name = QString::fromUtf8(name);
    prop.owner_name = QString::fromUtf8(owner);
    prop.path = path;
    prop.last_modified = modified;
    trees.AddRecentTree(prop);
  };
  add("شجرة عائلة آل الرشيد الكبرى في نجد والحجاز", "", folder.path() + QStringLiteral("/missing.vrq"), 0);
  add("Smith family", "John Smith", folder.path() + QStringLiteral("/smith.vrq"), 0);
  // The same tree is added twice, first with a modified value of 0 and then with 45000.
  add("آل محمد", "عبد الرحمن بن صالح", existing, 0);
  add("آل محمد", "عبد الرحمن بن صالح", existing, 45000);
  Tfrm_Start_Page page(trees);
  context.Grab(&page, QStringLiteral("start-page"));
  // none.dat is never written, so this list has no trees and gives the empty start page.
  TRecentTrees empty(folder.path() + QStringLiteral("/none.dat"));
  Tfrm_Start_Page emptyPage(empty);
  context.Grab(&emptyPage, QStringLiteral("start-page-empty"));
}

VEROQ_SCREEN_SCENE("mainwindow-about") {
  Tfrm_About about;
  context.Grab(&about, QStringLiteral("about"));
}

VEROQ_SCREEN_SCENE("mainwindow-help-add") {
  Tfrm_Help_Add help;
  context.Grab(&help, QStringLiteral("help-add-edit"));
  // ShowPanel(false) turns the panel to its other page, which is grabbed as help-add-move.
  help.ShowPanel(false);
  context.Grab(&help, QStringLiteral("help-add-move"));
}

VEROQ_SCREEN_SCENE("mainwindow-options") {
  // Called before the dialog is built, so the program's folders and the built-in language files
  // exist when it is made.
  AppPaths::EnsureFolders();
  ExtractBuiltinLanguages();
  Tfrm_Options options;
  context.Grab(&options, QStringLiteral("options"));
}

VEROQ_SCREEN_SCENE("mainwindow-app-update") {
  Tfrm_App_Update dialog;
  TUpdateInfo info;
  info.version = QStringLiteral("1.1");
  info.critical = true;
  // The note lines are separated by CR LF, and one of them carries markup text among plain lines.
  info.notes = QStringLiteral("إصلاح حفظ التواريخ الهجرية\r\nطباعة أسرع للتقارير\r\n<b>not bold</b>\r\n");
  info.history = QStringLiteral("1.0.10.0 الإصدار الأول\r\n");
  dialog.ShowUpdateInfo(info);
  context.Grab(&dialog, QStringLiteral("app-update"));
}
