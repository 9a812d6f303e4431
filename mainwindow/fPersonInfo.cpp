// The statistics window: descendant counts of one person.
#include "mainwindow/fPersonInfo.h"

#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using Tr::_;

// The window flags keep it above the others, and setModal(false) leaves the rest of the program
// usable, so the selection can change and Recalculate can be called while the window stays open.
TfrmPersonInfo::TfrmPersonInfo(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmPersonInfo"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(false);
  auto* column = new QVBoxLayout(this);
  lblPersonName = new QLabel(this);
  lblPersonName->setObjectName(QStringLiteral("lblPersonName"));
  lblPersonName->setWordWrap(true);
  lblPersonName->setTextFormat(Qt::PlainText);
  column->addWidget(lblPersonName);
  auto* grid = new QGridLayout;
  lbl_Males = new QLabel(this);
  lbl_Females = new QLabel(this);
  lbl_Toltal = new QLabel(this);
  txtMale = new QLineEdit(this);
  txtFemale = new QLineEdit(this);
  txtTotal = new QLineEdit(this);
  int row = 0;
  // Each label and its read-only box share one grid row, with the label in column 0 and the box in
  // column 1. The row advances only after the box is placed, so the three pairs fill rows 0, 1 and
  // 2.
  for (auto [label, box] : {std::pair{lbl_Males, txtMale}, {lbl_Females, txtFemale}, {lbl_Toltal, txtTotal}}) {
    box->setReadOnly(true);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row++, 1);
  }
  column->addLayout(grid);
  chk_IncludeFemale = new QCheckBox(this);
  column->addWidget(chk_IncludeFemale);
  auto* buttons = new QHBoxLayout;
  btCalc = new QPushButton(this);
  btClose = new QPushButton(this);
  buttons->addStretch();
  buttons->addWidget(btCalc);
  buttons->addWidget(btClose);
  column->addLayout(buttons);
  // Showing the window counts nothing; only Calculate, or a caller of Recalculate, fills the
  // boxes.
  connect(btCalc, &QPushButton::clicked, this, &TfrmPersonInfo::Recalculate);
  connect(btClose, &QPushButton::clicked, this, &QDialog::close);
  TranslateTexts();
}

void TfrmPersonInfo::TranslateTexts() {
  setWindowTitle(_("Statistics"));
  btClose->setText(_("&Close"));
  btCalc->setText(_("Calculate"));
  lbl_Males->setText(_("Males") + QStringLiteral(":"));
  lbl_Females->setText(_("Females") + QStringLiteral(":"));
  lbl_Toltal->setText(_("Total") + QStringLiteral(":"));
  chk_IncludeFemale->setText(_("Include female descendants"));
}

// The texts are set again on every showing, so a language loaded since the last showing appears.
void TfrmPersonInfo::showEvent(QShowEvent* event) {
  TranslateTexts();
  QDialog::showEvent(event);
}

// The cache is loaded afresh before each count and dropped when the window closes or hides, so a
// count reflects the data at that moment. The three counters start at zero and are passed by
// reference for CountDescendants to fill.
void TfrmPersonInfo::Recalculate() {
  THourglass hourglass;
  lblPersonName->setText(GetLineageName(PersonId));
  txtMale->clear();
  txtFemale->clear();
  txtTotal->clear();
  LoadPersonCache();
  int total = 0, females = 0, males = 0;
  CountDescendants(PersonId, chk_IncludeFemale->isChecked(), total, females, males);
  txtTotal->setText(QString::number(total));
  txtMale->setText(QString::number(males));
  txtFemale->setText(QString::number(females));
}

void TfrmPersonInfo::closeEvent(QCloseEvent* event) {
  ClearPersonCache();
  QDialog::closeEvent(event);
}

// Hiding drops the cache too, since a window can be hidden without receiving a close event.
void TfrmPersonInfo::hideEvent(QHideEvent* event) {
  ClearPersonCache();
  QDialog::hideEvent(event);
}
