// The quick data editor on each of its tabs (a man with two wives and children, with a summary,
// notes and a bookmark), the quick info card over the main window, and the section order dialog.
#include "tests/screens/ScreenScenes.h"

#include "controls/CollapsePanel.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fQuickData.h"
#include "editing/fQuickInfo.h"
#include "editing/fSectionOrder.h"
#include "editing/fmDataSheet.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/support/TreeGenerator.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Returns the first person_id_1 with at least two relation rows of type 0 who is also the
// father_id of some person, or an empty string when the query fails or finds none.
QString HusbandOfTwo() {
  TQuery query;
  const QString sql = QStringLiteral(
      "SELECT r.person_id_1 FROM ftRelation r WHERE r.relation_type = 0 GROUP BY r.person_id_1 "
      "HAVING COUNT(*) >= 2 AND (SELECT COUNT(*) FROM ftPerson c WHERE c.father_id = r.person_id_1) > 0 LIMIT 1");
  if (!dm.OpenQuery(query, sql) || query.Eof()) return QString();
  return query.AsText(0);
}

}  // namespace

VEROQ_SCREEN_SCENE("quickdata") {
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/family.vrq");
  if (!GenerateTree(path, 300, 7)) return;
  // The texts and the bookmark below are written on that person, so the editor opened on him has
  // them to show.
  const QString husband = HusbandOfTwo();
  WritePersonText(husband, TPersonText{QStringLiteral("انتقل إلى المدينة سنة ١٩٧٠ وعمل في التجارة."),
                                       QStringLiteral("كبير العائلة وشيخها.")});
  SavePersonBookmark(husband, QStringLiteral("مراجعة تاريخ الميلاد"));
  {
    // The editor is built in its own block so it is destroyed before CloseTreeDatabase.
    TfrmQuiqkData editor;
    editor.resize(620, 560);
    editor.ShowFor(husband);
    // Pairs each page of PageControl1 with the name of its picture; each page is made current and
    // grabbed in this order.
    const struct {
      QWidget* Tab;
      const char* Name;
    } tabs[] = {{editor.tabNames, "quickdata-names"},     {editor.tabMateChilde, "quickdata-relationships"},
                {editor.tabDates, "quickdata-dates"},     {editor.tabBriefing, "quickdata-texts"},
                {editor.tab_Details, "quickdata-details"}};
    for (const auto& tab : tabs) {
      editor.PageControl1->setCurrentWidget(tab.Tab);
      context.Grab(&editor, QString::fromLatin1(tab.Name));
    }
    editor.chkAutoSave->setChecked(false);
    editor.close();
  }
  CloseTreeDatabase();
}

VEROQ_SCREEN_SCENE("quickinfo") {
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/family.vrq");
  if (!GenerateTree(path, 300, 7)) return;
  // The husband is looked up on the tree the generator left open, which is then closed so the main
  // window opens the file itself through the coordinator.
  const QString husband = HusbandOfTwo();
  CloseTreeDatabase();
  // Declared outside the main window's block so it outlives it; the coordinator pointers set here
  // are cleared after that block.
  TfrmQuickInfo card;
  Coordinator().QuickInfo = &card;
  Coordinator().Sheet = new TframDataSheet;  // the main form's host panel takes it
  {
    TfrmFamilyMain main;
    main.resize(1100, 800);
    main.move(0, 0);
    main.show();
    Coordinator().OpenTreeFile(path, false, TTreeProperty());
    if (!husband.isEmpty()) main.TreeFrame->LocatePerson(husband);
    // The sheet is filled for the husband before the card is shown and refreshed for him.
    Coordinator().Sheet->ShowPersonSheet(husband);
    card.Show();
    Coordinator().RefreshQuickInfoCard(husband);
    context.Grab(&card, QStringLiteral("quickinfo-card"));
    // The card is a window of its own: it is painted onto the main window where it stands.
    QPixmap shot = main.grab();
    {
      QPainter painter(&shot);
      // The card's global top-left corner is mapped into main-window coordinates to place the
      // card's own grab there.
      painter.drawPixmap(main.mapFromGlobal(card.geometry().topLeft()), card.grab());
    }
    QLabel view;
    view.setPixmap(shot);
    context.Grab(&view, QStringLiteral("quickinfo-over-main"));
    Coordinator().CloseTree();
  }
  Coordinator().QuickInfo = nullptr;
  Coordinator().Sheet = nullptr;
}

VEROQ_SCREEN_SCENE("sectionorder") {
  TframDataSheet sheet;
  sheet.Section(TSheetSection::Dates)->SetCollapse(false);
  TfrmReorderControls dialog;
  QList<bool> open;
  // open follows SectionOrder one for one: true for each section that is not collapsed, such as
  // Dates, expanded above.
  for (const TSheetSection section : sheet.SectionOrder()) open.append(!sheet.Section(section)->Collapse());
  dialog.SetSections(sheet.SectionOrder(), open);
  // The fourth entry of the list is selected for the picture.
  dialog.lst->setCurrentRow(3);
  context.Grab(&dialog, QStringLiteral("sectionorder"));
}
