// The report filters' value dialog (see f_Filter.h).
#include "mainwindow/f_Filter.h"

#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using Tr::_;

// Builds the value dialog once and resets it on each showing. Prepare, run from showEvent, clears
// Accepted, sets the translated captions, uses the translated "Value" when Prompt is blank, and
// shows the second box only for kRangeMode. Ok sets Accepted before accept(). Every close passes
// through done(), which clears Accepted for any other result and puts Mode back to 0, so a caller
// must set Mode again before each range showing.
Tfrm_Filter::Tfrm_Filter(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_Filter"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  lbl_Promot = new QLabel(this);
  lbl_Promot->setObjectName(QStringLiteral("lbl_Promot"));
  lbl_Promot->setTextFormat(Qt::PlainText);
  txt_Value_1 = new QLineEdit(this);
  txt_Value_1->setObjectName(QStringLiteral("txt_Value_1"));
  txt_Value_2 = new QLineEdit(this);
  txt_Value_2->setObjectName(QStringLiteral("txt_Value_2"));
  bt_Ok = new QPushButton(this);
  bt_Ok->setObjectName(QStringLiteral("bt_Ok"));
  bt_Ok->setDefault(true);
  bt_Cancel = new QPushButton(this);
  bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bt_Ok);
  buttons->addWidget(bt_Cancel);
  auto* column = new QVBoxLayout(this);
  column->addWidget(lbl_Promot);
  column->addWidget(txt_Value_1);
  column->addWidget(txt_Value_2);
  column->addLayout(buttons);
  // SetFixedSize keeps the window at the layout's size hint, so hiding txt_Value_2 in one-box mode
  // shrinks the dialog rather than leaving a gap.
  column->setSizeConstraint(QLayout::SetFixedSize);
  txt_Value_1->setMinimumWidth(260);

  connect(bt_Ok, &QPushButton::clicked, this, [this] {
    Accepted = true;
    accept();
  });
  connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_Filter::Prepare() {
  Accepted = false;
  setWindowTitle(_(QStringLiteral("Custom Filter")));
  bt_Ok->setText(_(QStringLiteral("Ok")));
  bt_Cancel->setText(_(QStringLiteral("Cancel")));
  lbl_Promot->setText(TrimText(Prompt).isEmpty() ? _(QStringLiteral("Value")) : Prompt);
  txt_Value_2->setVisible(Mode == kRangeMode);
  // The first box keeps its text from the last showing; selecting it all lets the first key stroke
  // replace the old value.
  txt_Value_1->setFocus();
  txt_Value_1->selectAll();
}

void Tfrm_Filter::showEvent(QShowEvent* event) {
  Prepare();
  QDialog::showEvent(event);
}

void Tfrm_Filter::done(int result) {
  // Every way of closing but Ok counts as cancel; the next showing has one box unless asked again.
  if (result != QDialog::Accepted) Accepted = false;
  Mode = 0;
  QDialog::done(result);
}
