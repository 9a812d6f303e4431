// Scenes of the person picker (tree tab with find results, list tab with a find, bookmarks) and of
// the relationship dialog (free choices for a man and for a woman, and two persons already related).
#include "tests/screens/ScreenScenes.h"

#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fRelationOptionDialog.h"
#include "editing/fTreeDialog.h"
#include "editing/uRelationChoices.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/fmTreeFind.h"
#include "tests/support/TreeGenerator.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// The first person of the gender who is not related to Other.
QString UnrelatedOf(const TGeneratedTree& Tree, const QString& Gender, const QString& Other) {
  // Other's party is read once. The ids are then scanned in the tree's order, and the first one
  // with the wanted gender, other than Other and with no existing relation to Other, is returned.
  // If none matches, the result is an empty string.
  const TRelationParty other = ReadRelationParty(Other);
  for (const QString& id : Tree.PersonIds)
    if (GetGender(id) == Gender && !SamePersonId(id, Other) && ExistingRelations(ReadRelationParty(id), other).isEmpty())
      return id;
  return QString();
}

}  // namespace

VEROQ_SCREEN_SCENE("editing-person-picker") {
  QTemporaryDir folder;
  TGeneratedTree tree;
  if (!GenerateTree(folder.path() + QStringLiteral("/family.vrq"), 300, 7, &tree)) return;
  // QList::value gives an empty id for an index out of range, so a small tree adds bookmarks with
  // empty ids instead of failing.
  SavePersonBookmark(tree.PersonIds.value(12), QStringLiteral("جد العائلة الأكبر"));
  SavePersonBookmark(tree.PersonIds.value(40), QStringLiteral("راجع تاريخ الوفاة"));
  TfrmTreeDialog picker;
  picker.setWindowTitle(QStringLiteral("اختيار زوجة"));
  picker.WantedGender = QStringLiteral("f");
  picker.show();
  picker.TreeFrame->LocatePerson(tree.PersonIds.value(60));
  // The selected person's name becomes the search text for both the tree find and the list find.
  // It is empty if no node is selected.
  const QString name = picker.TreeFrame->trv->SelectedNode() ? picker.TreeFrame->trv->SelectedNode()->Node().person_name
                                                             : QString();
  picker.FindBox->txtFind->setText(name);
  picker.FindBox->btFind->click();
  context.Grab(&picker, QStringLiteral("picker-tree"));

  picker.pgc->setCurrentWidget(picker.tabList);
  picker.txtNameList->setText(name);
  picker.FindInList();
  context.Grab(&picker, QStringLiteral("picker-list"));

  picker.pgc->setCurrentWidget(picker.tabBookMark);
  context.Grab(&picker, QStringLiteral("picker-bookmarks"));
  picker.hide();
  CloseTreeDatabase();
}

VEROQ_SCREEN_SCENE("editing-relation-dialog") {
  QTemporaryDir folder;
  TGeneratedTree tree;
  if (!GenerateTree(folder.path() + QStringLiteral("/family.vrq"), 300, 7, &tree)) return;
  QString man;
  // Every match overwrites man, so he is the last man in PersonIds who has a father, not the
  // first.
  for (const QString& id : tree.PersonIds)
    if (GetGender(id) == QLatin1String("m") && !GetFatherId(id).isEmpty()) man = id;
  const QString woman = UnrelatedOf(tree, QStringLiteral("f"), man);

  TfrmRelationOptionDialog dialog;
  dialog.SourceId = man;
  dialog.TargetId = woman;
  dialog.show();
  dialog.rbHusbandWife->click();
  context.Grab(&dialog, QStringLiteral("relation-man"));

  // The same dialog is reused: after the ids change, Prepare runs again before the next choice and
  // grab.
  dialog.SourceId = woman;
  dialog.TargetId = man;
  dialog.Prepare();
  dialog.rbFeederMother->click();
  context.Grab(&dialog, QStringLiteral("relation-woman"));

  // A man and his own father are already related, so the third grab shows an existing relation.
  dialog.SourceId = man;
  dialog.TargetId = GetFatherId(man);
  dialog.Prepare();
  context.Grab(&dialog, QStringLiteral("relation-existing"));
  dialog.hide();
  CloseTreeDatabase();
}
