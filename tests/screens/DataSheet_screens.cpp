// The main window with the person data sheet beside the tree, every section open: a man with two
// wives and children who has died (also in windows of 1600x1000 and 800x600), and a living woman
// who nursed a child; the dialog that adds a net account.
#include "tests/screens/ScreenScenes.h"

#include "controls/CollapsePanel.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/f_Account_Add.h"
#include "editing/fmDataSheet.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/support/TreeGenerator.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QString FirstId(const QString& Sql) {
  TQuery query;
  if (!dm.OpenQuery(query, Sql) || query.Eof()) return QString();
  return query.AsText(0);
}

}  // namespace

VEROQ_SCREEN_SCENE("datasheet") {
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/family.vrq");
  if (!GenerateTree(path, 400, 11)) return;
  CloseTreeDatabase();
  auto* sheet = new TframDataSheet;
  Coordinator().Sheet = sheet;
  {
    TfrmFamilyMain main;
    main.resize(1200, 1400);
    main.show();
    Coordinator().OpenTreeFile(path, false, TTreeProperty());
    for (int i = 0; i < kSheetSectionCount; ++i) sheet->Section(TSheetSection(i))->SetCollapse(false);
    const QString husband = FirstId(QStringLiteral(
        "SELECT r.person_id_1 FROM ftRelation r JOIN ftPerson p ON p.person_id = r.person_id_1 "
        "WHERE r.relation_type = 0 GROUP BY r.person_id_1 HAVING COUNT(*) >= 2 "
        "AND (SELECT COUNT(*) FROM ftPerson c WHERE c.father_id = r.person_id_1) > 0 LIMIT 1"));
    // He has died, so his dates show the death rows; the living woman after him shows them hidden.
    dm.ExecSql(QStringLiteral("UPDATE ftPerson SET is_dead = 1, date_of_death_g = 20010315 WHERE person_id = ?"),
               {husband});
    if (!husband.isEmpty()) main.TreeFrame->LocatePerson(husband);
    sheet->ShowPersonSheet(husband);
    context.Grab(&main, QStringLiteral("datasheet-husband"));
    context.Grab(sheet->Section(TSheetSection::Dates), QStringLiteral("datasheet-dates-dead"));
    for (const QSize size : {QSize(1600, 1000), QSize(800, 600)}) {
      main.resize(size);
      context.Grab(&main, QStringLiteral("datasheet-husband-%1x%2").arg(size.width()).arg(size.height()));
    }
    main.resize(1200, 1400);
    const QString nurse = FirstId(QStringLiteral(
        "SELECT r.person_id_1 FROM ftRelation r WHERE r.relation_type = 2 LIMIT 1"));
    if (!nurse.isEmpty()) main.TreeFrame->LocatePerson(nurse);
    sheet->ShowPersonSheet(nurse);
    context.Grab(&main, QStringLiteral("datasheet-milk-mother"));
    context.Grab(sheet->Section(TSheetSection::Dates), QStringLiteral("datasheet-dates-living"));
    Coordinator().CloseTree();
  }
  Coordinator().Sheet = nullptr;
}

VEROQ_SCREEN_SCENE("editing-account-add") {
  // Grabbed while it runs modally, the way the details section opens it.
  Tfrm_Account_Add dialog;
  QTimer::singleShot(0, &dialog, [&context, &dialog] {
    const QString kind = dialog.KindBox()->itemText(0);
    dialog.KindBox()->setEditText(kind);
    dialog.PickKind(kind);
    dialog.CheckAddress();
    context.Grab(&dialog, QStringLiteral("account-add"));
    dialog.reject();
  });
  dialog.Run();
}
