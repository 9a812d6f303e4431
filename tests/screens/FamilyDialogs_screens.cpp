// Scenes of the lineage window (father and mother lineage) and the family dialogs: add children
// with names typed, the husband/wife dialog with children of both spouses, and the add-spouse
// dialog with a father chosen. A small family is built in a new tree for them.
#include "tests/screens/ScreenScenes.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include "controls/WubControls.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fAddChildren.h"
#include "editing/fAddPerson.h"
#include "editing/fHusbandWifeDialog.h"
#include "editing/fPersonPathTree.h"
#include "tests/support/TreeGenerator.h"

namespace {

// BuildFamily fills these ids. The dialog scenes below start from them.
struct TScreenFamily {
  QString Grandfather, Father, Wife1, Wife2, Son, Daughter, HalfBrother, Grandson;
};

// The person is inserted, then given the family names copied from the father, and the new id is
// returned.
QString Add(const char* Name, const QString& Father, const QString& Mother, const char* Gender) {
  QString id;
  InsertPerson(QString::fromUtf8(Name), Father, Mother, id, QString::fromLatin1(Gender));
  CopyFamilyNamesFromFather(id);
  return id;
}

// The grandfather hangs under the tree's family id, while both wives take GetGlobalParentId as
// father. The father marries both wives: the son and daughter are Wife1's, and the half brother is
// Wife2's. One daughter has no mother at all, and the son has two sons of his own. Only the first
// of each is kept. This returns false only when the tree cannot be created.
bool BuildFamily(const QString& FileName, TScreenFamily& F) {
  TNewTree tree;
  if (!CreateNewTree(FileName, tree)) return false;
  const QString outside = GetGlobalParentId();
  F.Grandfather = Add("عبد الله", tree.FamilyId, QString(), "m");
  F.Father = Add("صالح", F.Grandfather, QString(), "m");
  Add("إبراهيم", F.Grandfather, QString(), "m");
  F.Wife1 = Add("نورة", outside, QString(), "f");
  F.Wife2 = Add("هيا", outside, QString(), "f");
  RecordMarriage(F.Father, F.Wife1, {});
  RecordMarriage(F.Father, F.Wife2, {});
  F.Son = Add("محمد", F.Father, F.Wife1, "m");
  F.Daughter = Add("سارة", F.Father, F.Wife1, "f");
  F.HalfBrother = Add("خالد", F.Father, F.Wife2, "m");
  Add("منيرة", F.Father, QString(), "f");  // no mother entered
  F.Grandson = Add("فيصل", F.Son, QString(), "m");
  Add("عبد العزيز", F.Son, QString(), "m");
  return true;
}

// Answers a pick with one person.
class TScreenPicker : public IPersonPicker {
 public:
  // It ignores the request and always answers confirmed with the stored id.
  explicit TScreenPicker(QString Id) : FId(std::move(Id)) {}
  TPickResult Pick(const TPickRequest&) override {
    TPickResult result;
    result.Confirmed = true;
    result.SelectedId = FId;
    return result;
  }

 private:
  QString FId;
};

}  // namespace

VEROQ_SCREEN_SCENE("family-dialogs") {
  QTemporaryDir folder;
  TScreenFamily family;
  if (!BuildFamily(folder.path() + QStringLiteral("/family.vrq"), family)) return;

  TfrmPersonPathTree lineage;
  lineage.ShowPersonPaths(family.Son);
  context.Grab(&lineage, QStringLiteral("family-lineage-father"));
  // Checking the mother radio button switches the same window from the father's lineage to the
  // mother's, with no new call to ShowPersonPaths.
  lineage.rbMotherPath->setChecked(true);
  context.Grab(&lineage, QStringLiteral("family-lineage-mother"));

  TfrmAddChildren children;
  // The fields are cleared and the father is set before Prepare. Each line of the two text boxes
  // is one child's name.
  children.ClearFields();
  children.FatherId = family.Father;
  children.ParentGender = QStringLiteral("m");
  children.ParentName = GetLineageName(family.Father);
  children.Prepare();
  children.txtChildMale->SetText(QString::fromUtf8("عبد الرحمن\nيوسف\nلطيفة+"));
  children.txtChildFemale->SetText(QString::fromUtf8("منيرة\nالجوهرة"));
  context.Grab(&children, QStringLiteral("family-add-children"));

  TfrmHusbandWifeDialog couple;
  couple.HusbandId = family.Father;
  couple.WifeId = family.Wife2;
  // If Prepare fails, the grab is skipped. Otherwise the first child in the husband's list is
  // checked.
  if (couple.Prepare()) {
    couple.lstChildHusband->item(0)->setCheckState(Qt::Checked);
    context.Grab(&couple, QStringLiteral("family-husband-wife"));
  }

  TScreenPicker picker(family.Grandson);
  TfrmAddPerson spouse;
  spouse.Gender = QStringLiteral("f");
  // The picker is set before Prepare and answers every pick with the grandson. AssignFather is
  // called after the name and notes are typed.
  spouse.Picker = &picker;
  if (spouse.Prepare()) {
    spouse.txtName->SetText(QString::fromUtf8("لولوة"));
    spouse.txtNotes->SetText(QString::fromUtf8("من أهل القصيم"));
    spouse.AssignFather();
    context.Grab(&spouse, QStringLiteral("family-add-spouse"));
  }
  CloseTreeDatabase();
}
