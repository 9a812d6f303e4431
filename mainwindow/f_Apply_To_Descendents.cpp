// The apply dialog of a family name to descendants.
#include "mainwindow/f_Apply_To_Descendents.h"

#include "foundation/uLocal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using Tr::_;

Tfrm_Apply_To_Descendents::Tfrm_Apply_To_Descendents(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_Apply_To_Descendents"));
  auto* column = new QVBoxLayout(this);
  rb_Apply_for_None_Value_Only = new QRadioButton(this);
  // The first choice is checked only here; later showings keep whatever the user chose.
  rb_Apply_for_None_Value_Only->setChecked(true);
  rb_Apply_to_All = new QRadioButton(this);
  column->addWidget(rb_Apply_for_None_Value_Only);
  column->addWidget(rb_Apply_to_All);
  auto* buttons = new QHBoxLayout;
  bt_Ok = new QPushButton(this);
  bt_Ok->setDefault(true);
  bt_Cancel = new QPushButton(this);
  buttons->addStretch();
  buttons->addWidget(bt_Ok);
  buttons->addWidget(bt_Cancel);
  column->addLayout(buttons);
  // Confirmed is set before accept or reject, so a caller can read it once the dialog returns.
  connect(bt_Ok, &QPushButton::clicked, this, [this] {
    Confirmed = true;
    accept();
  });
  connect(bt_Cancel, &QPushButton::clicked, this, [this] {
    Confirmed = false;
    reject();
  });
}

void Tfrm_Apply_To_Descendents::Prepare() {
  setWindowTitle(_("Apply options"));
  // Each sentence with its field is one text of the language file.
  const QString onlyEmpty = QStringLiteral("Apply only on persons with no value for ") + FieldLabel + QStringLiteral(".");
  const QString all = QStringLiteral("Apply on all descendents and change the value of ") + FieldLabel + QStringLiteral(".");
  rb_Apply_for_None_Value_Only->setText(_(onlyEmpty));
  rb_Apply_to_All->setText(_(all));
  bt_Ok->setText(_("OK"));
  bt_Cancel->setText(_("Cancel"));
  // Only a right-to-left target language changes the direction; otherwise the direction stays as
  // it was.
  if (Local.TargetLang.IsRTL) setLayoutDirection(Qt::RightToLeft);
  // Confirmed is cleared on every showing, so an earlier OK does not count for this one.
  Confirmed = false;
}

void Tfrm_Apply_To_Descendents::showEvent(QShowEvent* event) {
  Prepare();
  QDialog::showEvent(event);
}
