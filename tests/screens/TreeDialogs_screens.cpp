// Scenes of the tree frame's popup (on a person, on the root, on the global parent) and of the
// tree dialogs: add chain in both modes, second parent with three wives, person options,
// statistics and the apply dialog.
#include "tests/screens/ScreenScenes.h"

#include "controls/WubControls.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "mainwindow/fAddChain.h"
#include "mainwindow/fPersonInfo.h"
#include "mainwindow/fPersonOption.h"
#include "mainwindow/f_Apply_To_Descendents.h"
#include "mainwindow/f_ConfirmSecondParent.h"
#include "mainwindow/fmTree.h"
#include "tests/support/TreeGenerator.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

void GrabPopup(TScreenContext& context, TframTree& frame, QTreeWidgetItem* item, const QString& name) {
  frame.trv->setCurrentItem(item);
  frame.pmnuTree->popup(frame.mapToGlobal(QPoint(60, 80)));
  QApplication::processEvents();
  context.Grab(frame.pmnuTree, name);
  frame.pmnuTree->hide();
}

}  // namespace

VEROQ_SCREEN_SCENE("tree-dialogs") {
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/family.vrq");
  TGeneratedTree tree;
  if (!GenerateTree(path, 300, 5, &tree)) return;
  TframTree frame;
  frame.resize(360, 500);
  frame.show();
  frame.ConfigureTreeFrame(false);
  const QString person = tree.PersonIds.value(40);
  TPersonTreeItem* node = frame.LocatePerson(person);
  if (node) GrabPopup(context, frame, node, QStringLiteral("tree-popup-person"));
  GrabPopup(context, frame, frame.trv->RootItem(), QStringLiteral("tree-popup-root"));
  if (TPersonTreeItem* side = frame.FindNodeById(GetGlobalParentId()))
    GrabPopup(context, frame, side, QStringLiteral("tree-popup-global-parent"));

  TfrmAddChain chain;
  chain.Prepare();
  context.Grab(&chain, QStringLiteral("tree-add-chain"));
  chain.txtChainPath->SetText(QStringLiteral("محمد بن عبد الله بن عبد المطلب"));
  context.Grab(&chain, QStringLiteral("tree-add-chain-text"));
  chain.rbList->click();
  context.Grab(&chain, QStringLiteral("tree-add-chain-list"));
  chain.hide();

  Tfrm_ConfirmSecondParent second;
  second.Status.person_id = person;
  // The person's own gender, with three mates of the other one.
  second.Status.gender = GetGender(person);
  for (int i = 100, added = 0; i < tree.PersonIds.size() && added < 3; ++i)
    if (GetGender(tree.PersonIds.value(i)) != second.Status.gender) {
      second.Status.AddMateId(tree.PersonIds.value(i));
      ++added;
    }
  context.Grab(&second, QStringLiteral("tree-second-parent"));
  second.hide();

  TfrmPersonOption options;
  options.Option.person_id = person;
  context.Grab(&options, QStringLiteral("tree-person-options"));
  options.hide();

  TfrmPersonInfo info;
  info.PersonId = tree.PersonIds.value(0);
  info.chk_IncludeFemale->setChecked(true);
  info.Recalculate();
  context.Grab(&info, QStringLiteral("tree-statistics"));
  info.hide();

  Tfrm_Apply_To_Descendents apply;
  apply.FieldLabel = QStringLiteral("Family Name");
  context.Grab(&apply, QStringLiteral("tree-apply-descendants"));
  apply.hide();
  CloseTreeDatabase();
}
