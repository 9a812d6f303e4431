// Scenes of the main window with a generated tree open: the window with a person located, a tree
// window, every menu of the menu bar, the tree popup and the confirmation of a re-parenting drop.
#include "tests/screens/ScreenScenes.h"

#include "database/uVeroq_Db_Tree.h"
#include "foundation/fMsg.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fTreeWindow.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/support/TreeGenerator.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

VEROQ_SCREEN_SCENE("mainwindow") {
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/family.vrq");
  TGeneratedTree tree;
  if (!GenerateTree(path, 400, 11, &tree)) return;
  CloseTreeDatabase();
  TfrmFamilyMain main;
  main.resize(1100, 720);
  main.show();
  Coordinator().OpenTreeFile(path, false, TTreeProperty());
  const QString deep = tree.PersonIds.value(tree.PersonIds.size() / 2);
  main.TreeFrame->LocatePerson(deep);
  context.Grab(&main, QStringLiteral("mainwindow-tree"));

  TfrmTreeWindow* window = Coordinator().OpenTreeWindow(tree.PersonIds.value(30));
  if (window) context.Grab(window, QStringLiteral("mainwindow-tree-window"));

  // Every menu of the menu bar, opened under its title, and the data check submenu beside Tools.
  const std::pair<QMenu*, const char*> menus[] = {{main.mnu_File, "file"},       {main.mnu_Edit, "edit"},
                                                  {main.mnu_View, "view"},       {main.mnu_Tools, "tools"},
                                                  {main.mnu_Reports, "reports"}, {main.mnu_Help, "help"}};
  for (const auto& [menu, name] : menus) {
    const QRect title = main.menuBar()->actionGeometry(menu->menuAction());
    menu->popup(main.menuBar()->mapToGlobal(context.RightToLeft() ? title.bottomRight() : title.bottomLeft()));
    QApplication::processEvents();
    context.Grab(menu, QStringLiteral("mainwindow-menu-") + QLatin1String(name));
    if (menu == main.mnu_Tools) {
      main.mnu_DataCheck->popup(menu->mapToGlobal(QPoint(0, 0)));
      QApplication::processEvents();
      context.Grab(main.mnu_DataCheck, QStringLiteral("mainwindow-menu-data-check"));
      main.mnu_DataCheck->hide();
    }
    menu->hide();
  }
  main.TreeFrame->pmnuTree->popup(main.mapToGlobal(QPoint(100, 200)));
  QApplication::processEvents();
  context.Grab(main.TreeFrame->pmnuTree, QStringLiteral("mainwindow-tree-popup"));
  main.TreeFrame->pmnuTree->hide();

  // The drop confirmation, as the drop shows it.
  TMsgBoxRequest asked;
  SetMsgBoxAnswerer([&asked](const TMsgBoxRequest& request) {
    asked = request;
    return IDCANCEL;
  });
  TframTree* frame = main.TreeFrame;
  frame->LocatePerson(tree.PersonIds.value(5));
  if (TPersonTreeItem* target = frame->FindNodeById(tree.PersonIds.value(2))) frame->ReparentSelection(target, QPoint(40, 40));
  SetMsgBoxAnswerer({});
  if (!asked.Text.isEmpty()) {
    TfrmMsg box;
    box.Flags = asked.Flags;
    box.MsgText = asked.Text;
    box.CaptionText = asked.Caption;
    box.Prepare();
    context.Grab(&box, QStringLiteral("mainwindow-drop-confirmation"));
  }
  main.Shutdown();
}
