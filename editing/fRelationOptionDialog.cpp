// The relationship dialog: captions by A's gender, the choices the two persons allow, the existing
// relationships that block them, and OK.
#include "editing/fRelationOptionDialog.h"

#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using Tr::_;

namespace {

// All five choices in one array, so Prepare can enable or disable every radio button in a single
// loop.
constexpr TRelationChoice AllChoices[] = {TRelationChoice::FatherMother, TRelationChoice::SonDaughter,
                                          TRelationChoice::HusbandWife, TRelationChoice::FeederMother,
                                          TRelationChoice::MilkSibling};

// The two person names are bold and the relation between them is plain; all three are centred and
// wrapped, so a long lineage name breaks over lines instead of widening the dialog.
QLabel* NewNameLabel(QWidget* parent, const char* name, bool bold) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setBold(bold);
  label->setFont(font);
  return label;
}

}  // namespace

TfrmRelationOptionDialog::TfrmRelationOptionDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmRelationOptionDialog"));
  setModal(true);
  auto* column = new QVBoxLayout(this);

  lblSourceName = NewNameLabel(this, "lblSourceName", true);
  lblRelation = NewNameLabel(this, "lblRelation", false);
  lblTargetName = NewNameLabel(this, "lblTargetName", true);
  for (QLabel* label : {lblSourceName, lblRelation, lblTargetName}) column->addWidget(label);

  grp_Relations = new QGroupBox(this);
  grp_Relations->setObjectName(QStringLiteral("grp_Relations"));
  auto* choices = new QVBoxLayout(grp_Relations);
  // Each button's id in the group is its TRelationChoice value, so idClicked converts straight
  // back to the enum and ChoiceButton finds a button by its choice.
  FChoices = new QButtonGroup(this);
  auto addChoice = [&](QRadioButton*& button, const char* name, TRelationChoice choice) {
    button = new QRadioButton(grp_Relations);
    button->setObjectName(QString::fromLatin1(name));
    choices->addWidget(button);
    FChoices->addButton(button, int(choice));
  };
  addChoice(rbFatherMother, "rbFatherMother", TRelationChoice::FatherMother);
  addChoice(rbSonDoughter, "rbSonDoughter", TRelationChoice::SonDaughter);
  addChoice(rbHusbandWife, "rbHusbandWife", TRelationChoice::HusbandWife);
  addChoice(rbFeederMother, "rbFeederMother", TRelationChoice::FeederMother);
  addChoice(rbBrotherSisterX, "rbBrotherSisterX", TRelationChoice::MilkSibling);
  column->addWidget(grp_Relations);

  lstRelations = new QListWidget(this);
  lstRelations->setObjectName(QStringLiteral("lstRelations"));
  lstRelations->setMaximumHeight(80);
  column->addWidget(lstRelations);

  auto* buttons = new QHBoxLayout;
  btOk = new QPushButton(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  btCancel = new QPushButton(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  column->addLayout(buttons);

  // A click records the choice in FChosen and rewrites the middle line of the sentence.
  connect(FChoices, &QButtonGroup::idClicked, this, [this](int id) {
    FChosen = TRelationChoice(id);
    UpdateLabel();
  });
  connect(btOk, &QPushButton::clicked, this, &TfrmRelationOptionDialog::Confirm);
  // Cancel clears Confirmed before closing, so Run reports that nothing was written.
  connect(btCancel, &QPushButton::clicked, this, [this] {
    Confirmed = false;
    reject();
  });
}

QRadioButton* TfrmRelationOptionDialog::ChoiceButton(TRelationChoice Choice) const {
  // The cast holds because addChoice only ever puts QRadioButtons into FChoices.
  return static_cast<QRadioButton*>(FChoices->button(int(Choice)));
}

bool TfrmRelationOptionDialog::Run(const QString& PersonId1, const QString& PersonId2) {
  // The ids must be set before exec, because showEvent calls Prepare, which reads both persons
  // from them.
  SourceId = PersonId1;
  TargetId = PersonId2;
  exec();
  // Confirmed is set true only by Confirm after a successful write; Cancel, Esc or closing the
  // window leave the false that Prepare set.
  return Confirmed;
}

void TfrmRelationOptionDialog::showEvent(QShowEvent* event) {
  // Prepare runs before the base showEvent, so the dialog appears already filled for the current
  // pair.
  Prepare();
  QDialog::showEvent(event);
}

void TfrmRelationOptionDialog::SetCaptions() {
  setWindowTitle(_("Set Relationship"));
  grp_Relations->setTitle(_("Relationship Type"));
  btOk->setText(_("&OK"));
  btCancel->setText(_("&Cancel"));
  // Only the gender "m" gives the male captions; any other value, empty included, gets the female
  // ones.
  const bool man = FA.Gender == QLatin1String("m");
  rbFatherMother->setText(man ? TranslateInContext("Father", "relationships_dialog")
                              : TranslateInContext("Mother", "relationships_dialog"));
  rbSonDoughter->setText(man ? TranslateInContext("Son", "relationships_dialog")
                             : TranslateInContext("Daughter", "relationships_dialog"));
  rbHusbandWife->setText(man ? TranslateInContext("Husband", "relationships_dialog")
                             : TranslateInContext("Wife", "relationships_dialog"));
  rbFeederMother->setText(_("Breastfeeding Mother"));
  rbBrotherSisterX->setText(man ? _("Breastfeeding Brother") : _("Breastfeeding Sister"));
}

void TfrmRelationOptionDialog::Prepare() {
  Confirmed = false;
  FA = ReadRelationParty(SourceId);
  FB = ReadRelationParty(TargetId);
  SetCaptions();
  // An exclusive group will not let its last checked button be cleared, so exclusivity is switched
  // off to uncheck all of them and then switched back on.
  FChoices->setExclusive(false);
  for (QAbstractButton* button : FChoices->buttons()) button->setChecked(false);
  FChoices->setExclusive(true);

  const TRelationChoices allowed = AllowedChoices(FA.Gender, FA.IsSection, FB.Gender, FB.IsSection);
  const QStringList existing = ExistingRelations(FA, FB);
  lstRelations->clear();
  lstRelations->addItems(existing);
  for (TRelationChoice choice : AllChoices)
    ChoiceButton(choice)->setEnabled(existing.isEmpty() && allowed.Enabled.contains(choice));
  // The breastfeeding mother choice is hidden outright, not merely disabled, when the pair does
  // not allow it.
  rbFeederMother->setVisible(allowed.FeederMotherShown);
  btOk->setEnabled(existing.isEmpty());
  // No button is checked at this point, so the relation line starts empty.
  UpdateLabel();
}

void TfrmRelationOptionDialog::UpdateLabel() {
  lblSourceName->setText(FA.LineageName);
  lblTargetName->setText(FB.LineageName);
  QAbstractButton* chosen = ChoiceButton(FChosen);
  // FChosen may still hold the previous show's choice; its button is unchecked after Prepare, so
  // the label stays empty until the user clicks.
  lblRelation->setText(chosen->isChecked() ? RelationLabelText(FChosen, FA.Gender == QLatin1String("m")) : QString());
}

void TfrmRelationOptionDialog::Confirm() {
  QAbstractButton* chosen = ChoiceButton(FChosen);
  // Both tests are needed: FChosen always names some choice, and that button may be unchecked or
  // disabled for this pair.
  if (!chosen->isChecked() || !chosen->isEnabled()) {
    ShowInfo(_("One of relationship type must be chosen."));
    return;
  }
  // The write also receives the coordinator's AttachChildren setting; a failed write shows its
  // error and leaves the dialog open with Confirmed false.
  const TRelationWrite write = WriteRelation(FChosen, FA, FB, Coordinator().AttachChildren());
  if (!write.Written) {
    ShowWarning(write.Error);
    return;
  }
  Confirmed = true;
  accept();
}

TfrmRelationOptionDialog& frmRelationOptionDialog() {
  static QPointer<TfrmRelationOptionDialog> dialog;
  // The parent is whatever window is active at first use; the QPointer makes a new dialog if that
  // one is destroyed.
  if (!dialog) dialog = new TfrmRelationOptionDialog(QApplication::activeWindow());
  return *dialog;
}
