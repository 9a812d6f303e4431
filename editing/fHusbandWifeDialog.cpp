// The husband/wife dialog.
#include "editing/fHusbandWifeDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"

using Tr::_;

namespace {

// The other parent's lineage name; empty for "0" and the global parent.
QString OtherParentName(const QString& ParentId) {
  // "0" and the global parent stand for no known parent, so no name is shown and the entry is the
  // child's name alone.
  const bool nobody = ParentId.isEmpty() || ParentId == QLatin1String("0") || IsGlobalParentId(ParentId);
  return nobody ? QString() : GetLineageName(ParentId);
}

// One checkable item for each child of the spouse; the item's TsPerson holds the child, his father
// in text1 and his mother in text2.
void FillChildList(QListWidget* List, const QString& SpouseId, bool SpouseIsHusband) {
  // FillLists runs again after AddChild, so the old entries must go before the new ones are added.
  ClearPersonListBox(List);
  TSet ids;
  GetChildIds(SpouseId, ids);
  // Row 0 of the set is skipped; each later row's first value is a child id.
  for (qsizetype row = 1; row < ids.size(); ++row) {
    const QString child = ids.at(row).value(0);
    TsPerson person;
    person.person_id = child;
    // On the husband's side the husband is the father and the mother is looked up; on the wife's
    // side it is the other way round. The parent who is not the spouse is the one named in the
    // entry.
    person.text1 = SpouseIsHusband ? SpouseId : GetFatherId(child);
    person.text2 = SpouseIsHusband ? GetMotherId(child) : SpouseId;
    const QString other = SpouseIsHusband ? person.text2 : person.text1;
    auto* item = new QListWidgetItem(CoupleChildEntryText(GetPersonName(child), OtherParentName(other)), List);
    // Checkable and enabled but not selectable, so a click only changes the tick.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    // Confirm reads the child's id back from this TsPerson.
    item->setData(PersonItemRole, QVariant::fromValue(person));
  }
}

void CheckAll(QListWidget* List, bool Checked) {
  // Sets every item, so unticking the select-all box also unticks items ticked by hand.
  for (int i = 0; i < List->count(); ++i) List->item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

// Example: ("Ali", " Sara ") gives "Ali      (Sara)"; ("Ali", "  ") gives "Ali".
QString CoupleChildEntryText(const QString& ChildName, const QString& OtherParentName) {
  const QString parent = TrimText(OtherParentName);
  if (parent.isEmpty()) return ChildName;
  return ChildName + QStringLiteral("      (") + parent + u')';
}

TfrmHusbandWifeDialog::TfrmHusbandWifeDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHusbandWifeDialog"));
  lblHusband = new QLabel(this);
  lblWife = new QLabel(this);
  for (QLabel* label : {lblHusband, lblWife}) {
    // Plain text, so a name is shown as written and never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-weight: bold"));
  }
  lstChildHusband = new QListWidget(this);
  lstChildWife = new QListWidget(this);
  chk_Husband_Select_All = new QCheckBox(this);
  chk_Wife_Select_All = new QCheckBox(this);
  connect(chk_Husband_Select_All, &QCheckBox::toggled, this, [this](bool on) { CheckAll(lstChildHusband, on); });
  connect(chk_Wife_Select_All, &QCheckBox::toggled, this, [this](bool on) { CheckAll(lstChildWife, on); });
  btOk = new QPushButton(this);
  btCancel = new QPushButton(this);
  btAddChild = new QPushButton(this);
  connect(btOk, &QPushButton::clicked, this, &TfrmHusbandWifeDialog::Confirm);
  // Cancel goes through done, which empties the lists and clears the ids.
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btAddChild, &QPushButton::clicked, this, &TfrmHusbandWifeDialog::AddChild);

  auto* sides = new QGridLayout;
  sides->addWidget(lblHusband, 0, 0);
  sides->addWidget(lblWife, 0, 1);
  sides->addWidget(lstChildHusband, 1, 0);
  sides->addWidget(lstChildWife, 1, 1);
  sides->addWidget(chk_Husband_Select_All, 2, 0);
  sides->addWidget(chk_Wife_Select_All, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btAddChild);
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  auto* column = new QVBoxLayout(this);
  column->addLayout(sides, 1);
  column->addLayout(buttons);
  resize(640, 400);
}

void TfrmHusbandWifeDialog::TranslateTexts() {
  setWindowTitle(_(QStringLiteral("Children of the Husband and the Wife")));
  chk_Husband_Select_All->setText(_(QStringLiteral("Select All")));
  chk_Wife_Select_All->setText(_(QStringLiteral("Select All")));
  btOk->setText(_(QStringLiteral("&OK")));
  btCancel->setText(_(QStringLiteral("&Cancel")));
  btAddChild->setText(_(QStringLiteral("Add Children")) + QStringLiteral(".."));
}

bool TfrmHusbandWifeDialog::Prepare() {
  // Only the exact codes "m" and "f" pass; an unknown gender on either side is refused too.
  if (GetGender(HusbandId) != QLatin1String("m") || GetGender(WifeId) != QLatin1String("f")) {
    ShowError(_(QStringLiteral("The husband must be a man and the wife a woman.")));
    return false;
  }
  // Translated on each Prepare, so a language chosen since the last use applies.
  TranslateTexts();
  lblHusband->setText(GetLineageName(HusbandId));
  lblWife->setText(GetLineageName(WifeId));
  // Unticking the select-all boxes clears the ticks on the old entries; FillLists then replaces
  // the entries.
  chk_Husband_Select_All->setChecked(false);
  chk_Wife_Select_All->setChecked(false);
  FillLists();
  return true;
}

void TfrmHusbandWifeDialog::FillLists() {
  FillChildList(lstChildHusband, HusbandId, true);
  FillChildList(lstChildWife, WifeId, false);
}

void TfrmHusbandWifeDialog::Confirm() {
  QStringList refused;
  for (QListWidget* list : {lstChildHusband, lstChildWife}) {
    for (int i = 0; i < list->count(); ++i) {
      const QListWidgetItem* item = list->item(i);
      if (item->checkState() != Qt::Checked) continue;
      const QString child = item->data(PersonItemRole).value<TsPerson>().person_id;
      // Only Cycle, Married and Failed count as refused; any other result of SetParents counts as
      // given.
      const TParentWrite written = SetParents(child, HusbandId, WifeId);
      if (written == TParentWrite::Cycle || written == TParentWrite::Married || written == TParentWrite::Failed)
        refused.append(GetPersonName(child));
    }
  }
  if (!refused.isEmpty())
    ShowError(SafeFormat(_(QStringLiteral("These children could not be given to the couple: %s")),
                         {refused.join(QStringLiteral(", "))}));
  // The dialog closes even when some children were refused.
  accept();
}

void TfrmHusbandWifeDialog::AddChild() {
  // Without a callback the button does nothing.
  if (!AddChildren) return;
  TAddChildrenRequest request;
  request.FatherId = HusbandId;
  request.MotherId = WifeId;
  AddChildren(request);
  // The lists are refilled whatever the callback returned, so ticks made before are not kept.
  FillLists();
}

// Every way of closing (OK, Cancel, Escape, the close button) passes through done; the ids are
// cleared, so the caller sets them again before the next Prepare.
void TfrmHusbandWifeDialog::done(int result) {
  ClearPersonListBox(lstChildHusband);
  ClearPersonListBox(lstChildWife);
  HusbandId.clear();
  WifeId.clear();
  QDialog::done(result);
}
