// The note editor (fNoteEditor.h).
#include "editing/fNoteEditor.h"

#include "controls/WubControls.h"
#include "foundation/uLocal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using Tr::_;

// OK goes through Confirm and Cancel through reject, so Confirmed is set before the dialog closes
// either way.
TfrmEditNote::TfrmEditNote(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEditNote"));
  txtNote = new TWubMemo(this);
  txtNote->setObjectName(QStringLiteral("txtNote"));
  btOk = new QPushButton(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btCancel = new QPushButton(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(txtNote);
  layout->addLayout(buttons);
  resize(360, 220);
  connect(btOk, &QPushButton::clicked, this, &TfrmEditNote::Confirm);
  connect(btCancel, &QPushButton::clicked, this, &TfrmEditNote::reject);
}

// exec blocks until the dialog closes, and showEvent has run Prepare by then. So Confirmed is
// false unless OK was pressed during this run, and only then is Text written back.
bool TfrmEditNote::Edit(const QString& Caption, QString& Text) {
  setWindowTitle(Caption);
  txtNote->SetText(Text);
  exec();
  if (Confirmed) Text = txtNote->Text();
  return Confirmed;
}

void TfrmEditNote::Prepare() {
  btOk->setText(_("&OK"));
  btCancel->setText(_("&Cancel"));
  Confirmed = false;
  txtNote->setFocus();
}

void TfrmEditNote::Confirm() {
  Confirmed = true;
  accept();
}

void TfrmEditNote::reject() {
  Confirmed = false;
  QDialog::reject();
}

void TfrmEditNote::showEvent(QShowEvent* event) {
  Prepare();
  QDialog::showEvent(event);
}

// The QPointer turns null if the dialog is deleted, and the next call then makes a new one under
// whatever window is active at that moment.
TfrmEditNote& frmEditNote() {
  static QPointer<TfrmEditNote> dialog;
  if (!dialog) dialog = new TfrmEditNote(QApplication::activeWindow());
  return *dialog;
}
