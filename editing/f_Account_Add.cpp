/*
 * Runs the dialog for one net account. Run calls Prepare, which fills the kind list, puts Account
 * and Address into the fields, resets the address colour and clears Confirmed, and then shows the
 * dialog modally. OK copies the typed kind and address back into Account and Address and sets
 * Confirmed; Cancel clears it. Picking a kind from the list fills in its base address, and a
 * double click on the address field colours it by URL validity.
 */
#include "editing/f_Account_Add.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editing/uDetailsLinks.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

using Tr::_;

Tfrm_Account_Add::Tfrm_Account_Add(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_Account_Add"));
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  cmb_Account = new QComboBox(this);
  cmb_Account->setObjectName(QStringLiteral("cmb_Account"));
  cmb_Account->setEditable(true);
  cmb_Account->setMinimumWidth(260);
  txt_Address = new QLineEdit(this);
  txt_Address->setObjectName(QStringLiteral("txt_Address"));
  // The filter catches double clicks on the address field for CheckAddress.
  txt_Address->installEventFilter(this);
  form->addRow(_(QStringLiteral("Account")) + QLatin1Char(':'), cmb_Account);
  form->addRow(_(QStringLiteral("Address")) + QLatin1Char(':'), txt_Address);
  outer->addLayout(form);
  auto* buttons = new QHBoxLayout;
  auto* bt_Ok = new QPushButton(_(QStringLiteral("Ok")), this);
  bt_Ok->setObjectName(QStringLiteral("bt_Ok"));
  bt_Ok->setDefault(true);
  auto* bt_Cancel = new QPushButton(_(QStringLiteral("Cancel")), this);
  bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));
  buttons->addStretch();
  buttons->addWidget(bt_Ok);
  buttons->addWidget(bt_Cancel);
  outer->addLayout(buttons);
  connect(bt_Ok, &QPushButton::clicked, this, [this] {
    Confirmed = true;
    Account = cmb_Account->currentText();
    Address = txt_Address->text();
    accept();
  });
  connect(bt_Cancel, &QPushButton::clicked, this, [this] {
    Confirmed = false;
    reject();
  });
  connect(cmb_Account, &QComboBox::textActivated, this, [this](const QString& kind) { PickKind(kind); });
}

void Tfrm_Account_Add::Prepare() {
  setWindowTitle(_(QStringLiteral("Net Accounts")));
  // An empty FOpenedAccount means a new account is being added.
  FOpenedAccount = Account;
  cmb_Account->clear();
  cmb_Account->addItems(NetAccountKinds());
  // No item is selected, so the edit text is Account even when it is not one of the listed kinds.
  cmb_Account->setCurrentIndex(-1);
  cmb_Account->setEditText(Account);
  txt_Address->setText(Address);
  // The default palette removes the colour left by an earlier check.
  txt_Address->setPalette(QPalette());
  Confirmed = false;
}

bool Tfrm_Account_Add::Run() {
  Prepare();
  exec();
  return Confirmed;
}

void Tfrm_Account_Add::PickKind(const QString& kind) {
  // An edited account keeps the address it has.
  if (!FOpenedAccount.isEmpty() && !TrimText(txt_Address->text()).isEmpty()) return;
  txt_Address->setText(NetAccountBaseAddress(kind));
}

void Tfrm_Account_Add::CheckAddress() {
  QString text = txt_Address->text();
  if (!text.contains(QLatin1String("http"))) text.prepend(QStringLiteral("http://"));
  QPalette palette = txt_Address->palette();
  palette.setColor(QPalette::Base, CheckedFieldColor(IsValidUrl(text)));
  txt_Address->setPalette(palette);
}

bool Tfrm_Account_Add::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txt_Address && event->type() == QEvent::MouseButtonDblClick) CheckAddress();
  // The base result is returned, so the double click still reaches the line edit.
  return QDialog::eventFilter(watched, event);
}
