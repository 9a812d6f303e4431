// The add-person dialog.
#include "editing/fAddPerson.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/WubControls.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/uVeroq_Forms.h"

using Tr::_;

// Builds the dialog: name and notes in a form, one attach button per parent beside a label for
// that parent's name, and OK and Cancel at the bottom.
TfrmAddPerson::TfrmAddPerson(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAddPerson"));
  txtName = new TWubEdit(this);
  txtName->setObjectName(QStringLiteral("txtName"));
  txtNotes = new TWubMemo(this);
  txtNotes->setObjectName(QStringLiteral("txtNotes"));
  lbl_Name = new QLabel(this);
  lbl_Notes = new QLabel(this);
  btAssignFather = new QPushButton(this);
  btAssignMother = new QPushButton(this);
  lblFather = new QLabel(this);
  lblMother = new QLabel(this);
  // Parent names are shown as plain text, never as markup.
  for (QLabel* label : {lblFather, lblMother}) label->setTextFormat(Qt::PlainText);
  btOk = new QPushButton(this);
  btOk->setDefault(true);  // Enter after the name confirms (the dialog would take the first button)
  btCancel = new QPushButton(this);
  // OK is enabled only while the name has a non-space character; Prepare disables it once the name
  // is emptied.
  connect(txtName, &QPlainTextEdit::textChanged, this,
          [this] { btOk->setEnabled(!txtName->Text().trimmed().isEmpty()); });
  connect(btOk, &QPushButton::clicked, this, &TfrmAddPerson::Confirm);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btAssignFather, &QPushButton::clicked, this, &TfrmAddPerson::AssignFather);
  connect(btAssignMother, &QPushButton::clicked, this, &TfrmAddPerson::AssignMother);

  auto* form = new QFormLayout;
  form->addRow(lbl_Name, txtName);
  form->addRow(lbl_Notes, txtNotes);
  auto* parents = new QFormLayout;
  // Each row pairs an attach button with the label that shows the chosen parent's name.
  parents->addRow(btAssignFather, lblFather);
  parents->addRow(btAssignMother, lblMother);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  auto* column = new QVBoxLayout(this);
  column->addLayout(form, 1);
  column->addLayout(parents);
  column->addLayout(buttons);
  resize(440, 300);
}

void TfrmAddPerson::TranslateTexts() {
  lbl_Name->setText(_(QStringLiteral("Name")) + u':');
  lbl_Notes->setText(_(QStringLiteral("Notes")) + u':');
  // The ".." is added outside the translation, so translators see only the plain caption.
  btAssignFather->setText(_(QStringLiteral("Attach Father")) + QStringLiteral(".."));
  btAssignMother->setText(_(QStringLiteral("Attach Mother")) + QStringLiteral(".."));
  btOk->setText(_(QStringLiteral("&OK")));
  btCancel->setText(_(QStringLiteral("&Cancel")));
}

bool TfrmAddPerson::Prepare() {
  // The gender is checked before anything is reset, so a refused Prepare leaves the dialog as it
  // was.
  const QString gender = NormalizedGender(Gender);
  if (gender != QLatin1String("m") && gender != QLatin1String("f")) {
    ShowError(_(QStringLiteral("The gender of the new person is not known.")));
    return false;
  }
  TranslateTexts();
  // Parents from the last use are dropped, and their labels stay hidden until a new parent is
  // attached.
  FatherId.clear();
  MotherId.clear();
  for (QLabel* label : {lblFather, lblMother}) {
    label->clear();
    label->hide();
  }
  Confirmed = false;
  // A female new person is attached as a wife; the only other accepted gender, "m", as a husband.
  setWindowTitle(gender == QLatin1String("f") ? _(QStringLiteral("Attach Wife")) : _(QStringLiteral("Attach Husband")));
  txtName->clear();
  txtNotes->clear();
  btOk->setEnabled(false);
  txtName->setFocus();
  return true;
}

void TfrmAddPerson::Confirm() {
  // Checked again because Confirm can be called without the button, whose enabled state guards
  // only clicks.
  if (txtName->Text().trimmed().isEmpty()) return;
  Confirmed = true;
  accept();
}

QString TfrmAddPerson::PickParent(const QString& Caption, const QString& WantedGender, const QString& GenderError) {
  // Without a picker nothing can be chosen, and an empty result means no change to the caller.
  if (!Picker) return QString();
  TPickRequest request;
  request.Caption = Caption;
  request.WantedGender = WantedGender;
  const TPickResult picked = Picker->Pick(request);
  // An id of spaces counts as no choice; a cancelled pick, or a pick with nobody chosen, returns
  // empty without a message.
  const QString id = picked.SelectedId.trimmed();
  if (!picked.Confirmed || id.isEmpty()) return QString();
  // The stored gender must equal WantedGender ("m" or "f") exactly; anyone else is refused with
  // GenderError.
  if (GetGender(id) != WantedGender) {
    ShowError(GenderError);
    return QString();
  }
  return id;
}

void TfrmAddPerson::AssignFather() {
  const QString id = PickParent(_(QStringLiteral("Attach Father")), QStringLiteral("m"),
                                _(QStringLiteral("Gender of father must be male.")));
  // An empty result leaves FatherId and its label as they were, so a cancelled pick keeps an
  // earlier father.
  if (id.isEmpty()) return;
  FatherId = id;
  // The label shows the lineage name of the chosen id and becomes visible.
  lblFather->setText(GetLineageName(id));
  lblFather->show();
}

void TfrmAddPerson::AssignMother() {
  const QString id = PickParent(_(QStringLiteral("Attach Mother")), QStringLiteral("f"),
                                _(QStringLiteral("Gender of mother must be female.")));
  if (id.isEmpty()) return;
  // As for the father: only a confirmed pick of a woman replaces MotherId and her label.
  MotherId = id;
  lblMother->setText(GetLineageName(id));
  lblMother->show();
}
