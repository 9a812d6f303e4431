// Scenes of the list windows on a generated tree: the general search with results, the marriages,
// the childless couples, the milk relations, the parent contradictions, the bookmarks and the
// recent entries; and the milk relations, bookmarks and recent entries of a tree without any.
#include "tests/screens/ScreenScenes.h"

#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fBookmarks.h"
#include "editing/fPersonLists.h"
#include "editing/fRecentEntries.h"
#include "tests/support/TreeGenerator.h"

#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// The generated person of the gender after Skip others of it.
QString FirstOfGender(const TGeneratedTree& Tree, const QString& Gender, int Skip) {
  for (const QString& id : Tree.PersonIds)
    if (GetGender(id) == Gender && Skip-- <= 0) return id;
  return QString();
}

}  // namespace

VEROQ_SCREEN_SCENE("editing-list-windows") {
  QTemporaryDir folder;
  TGeneratedTree tree;
  if (!GenerateTree(folder.path() + QStringLiteral("/family.vrq"), 300, 7, &tree)) return;
  // A mother who is a man, for the contradictions; older entries and a few changes since.
  SetMother(tree.PersonIds.value(120), FirstOfGender(tree, QStringLiteral("m"), 3));
  dm.ExecSql(QStringLiteral("UPDATE ftPerson SET date_created = '2020-05-01 10:00:00' WHERE oid % 3 <> 0"));
  for (int i = 10; i < 16; ++i) WritePersonNotes(tree.PersonIds.value(i * 7), QStringLiteral("راجع تاريخ الميلاد"));
  SavePersonBookmark(tree.PersonIds.value(12), QStringLiteral("جد العائلة الأكبر"));
  SavePersonBookmark(tree.PersonIds.value(40), QStringLiteral("راجع تاريخ الوفاة"));
  SavePersonBookmark(tree.PersonIds.value(77), QString());

  TfrmFind find;
  find.show();
  find.txt_Find->setText(QStringLiteral("ليلى"));
  find.Search();
  context.Grab(&find, QStringLiteral("list-find"));

  TfrmRelationM marriages;
  context.Grab(&marriages, QStringLiteral("list-marriages"));
  TfrmSpousNoChild childless;
  context.Grab(&childless, QStringLiteral("list-childless"));
  TfrmRelationB milk;
  context.Grab(&milk, QStringLiteral("list-milk-relations"));
  TfrmParenrContradiction contradictions;
  context.Grab(&contradictions, QStringLiteral("list-parent-contradictions"));
  TfrmBookmark bookmarks;
  context.Grab(&bookmarks, QStringLiteral("list-bookmarks"));
  TfrmLastUpdated recent;
  context.Grab(&recent, QStringLiteral("list-recent-entries"));
  for (QWidget* window : std::initializer_list<QWidget*>{&find, &marriages, &childless, &milk, &contradictions,
                                                          &bookmarks, &recent})
    window->hide();
  CloseTreeDatabase();
}

VEROQ_SCREEN_SCENE("editing-list-windows-empty") {
  // A tree just made: nobody marked, nursed or changed since his entry.
  QTemporaryDir folder;
  if (!GenerateTree(folder.path() + QStringLiteral("/family.vrq"), 30, 3)) return;
  dm.ExecSql(QStringLiteral("DELETE FROM ftBookmark"));
  dm.ExecSql(QStringLiteral("DELETE FROM ftRelation WHERE relation_type IN (1, 2)"));
  TfrmRelationB milk;
  context.Grab(&milk, QStringLiteral("list-milk-relations-empty"));
  TfrmBookmark bookmarks;
  context.Grab(&bookmarks, QStringLiteral("list-bookmarks-empty"));
  TfrmLastUpdated recent;
  context.Grab(&recent, QStringLiteral("list-recent-entries-empty"));
  for (QWidget* window : std::initializer_list<QWidget*>{&milk, &bookmarks, &recent}) window->hide();
  CloseTreeDatabase();
}
