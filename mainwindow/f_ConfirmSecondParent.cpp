// The second-parent dialog: the spouses of the known parent, one of whom becomes the other parent.
#include "mainwindow/f_ConfirmSecondParent.h"

#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Tr::_;

// Cycle and Married each show a warning and Failed shows an error, while any other value shows
// nothing. Only Written returns true; for example, Cycle warns and returns false.
bool ReportParentWrite(TParentWrite Written) {
  if (Written == TParentWrite::Cycle)
    ShowWarning(_("A person cannot be attached under himself or one of his descendants."));
  else if (Written == TParentWrite::Married)
    ShowWarning(_("A person cannot be attached under his or her husband or wife."));
  else if (Written == TParentWrite::Failed)
    ShowError(TreeWriteFailureText(_("The relationship could not be saved.")));
  return Written == TParentWrite::Written;
}

Tfrm_ConfirmSecondParent::Tfrm_ConfirmSecondParent(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frm_ConfirmSecondParent"));
  setModal(false);
  auto* column = new QVBoxLayout(this);
  lblParent = new QLabel(this);
  lblParent->setObjectName(QStringLiteral("lblParent"));
  lblMsg = new QLabel(this);
  lblMsg->setObjectName(QStringLiteral("lblMsg"));
  for (QLabel* label : {lblParent, lblMsg}) {
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    column->addWidget(label);
  }
  gMates = new TWubGrid(this);
  gMates->setObjectName(QStringLiteral("gMates"));
  // Column 0 shows the automatic row numbers.
  gMates->SetAutoRowNumber(true);
  column->addWidget(gMates, 1);
  auto* buttons = new QHBoxLayout;
  // Enter takes the spouse chosen, also from the grid; Escape closes without one.
  gMates->installEventFilter(this);
  btOk = new QPushButton(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  btCancel = new QPushButton(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  // Cancel never becomes the default button, so Enter always goes to OK.
  btCancel->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  column->addLayout(buttons);
  resize(340, 260);

  // The single-shot timer rejects the dialog when it runs out. Activate restarts it and hideEvent
  // stops it, so the dialog closes itself after an idle interval.
  Timer1.setSingleShot(true);
  Timer1.setInterval(DefaultCloseInterval);
  connect(&Timer1, &QTimer::timeout, this, &QDialog::reject);
  connect(btOk, &QPushButton::clicked, this, &Tfrm_ConfirmSecondParent::btOkClick);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces the idle interval for later starts of the timer.
void Tfrm_ConfirmSecondParent::SetCloseInterval(int Milliseconds) { Timer1.setInterval(Milliseconds); }

void Tfrm_ConfirmSecondParent::showEvent(QShowEvent* event) {
  // The dialog reads in the direction of the language loaded now (the language may have changed
  // since the last showing).
  const bool rtl = Local.TargetLang.IsRTL;
  setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  gMates->SetRightToLeft(rtl);
  btOk->setText(_("&OK"));
  btCancel->setText(_("&Cancel"));
  Activate();
  QDialog::showEvent(event);
}

void Tfrm_ConfirmSecondParent::hideEvent(QHideEvent* event) {
  Timer1.stop();
  QDialog::hideEvent(event);
}

void Tfrm_ConfirmSecondParent::changeEvent(QEvent* event) {
  // Whenever the dialog becomes the active window again, the timer restarts and the grid is
  // refilled with current data.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
  QDialog::changeEvent(event);
}

bool Tfrm_ConfirmSecondParent::eventFilter(QObject* watched, QEvent* event) {
  // The grid takes every key for itself; these two belong to the dialog's buttons.
  if (watched == gMates && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      btOk->click();
      return true;
    }
    if (key == Qt::Key_Escape) {
      btCancel->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void Tfrm_ConfirmSecondParent::Activate() {
  Timer1.start();
  FillMates();
}

void Tfrm_ConfirmSecondParent::FillMates() {
  gMates->ClearAll();
  // The grid starts with the caption row and one empty row. Its columns are the row number, the
  // spouse's id (width 0, so it is hidden) and the name at 250 pixels.
  gMates->SetRowCount(2);
  gMates->SetColCount(3);
  gMates->SetColumnWidths({30, 0, 250});
  const QString name = GetLineageName(Status.person_id);
  // Gender "m" means the known parent is the father, so the list offers wives and the chosen one
  // becomes the mother.
  const bool father = Status.gender == QLatin1String("m");
  if (father) {
    setWindowTitle(_("Specifying Mother "));
    lblParent->setText(_("Father") + QStringLiteral(": ") + name + QStringLiteral("."));
    lblMsg->setText(SafeFormat(_("Please select a mother and press %*.%*If not specified press %*."),
                               {StripAmpersands(_("&OK")), QStringLiteral("\n"), StripAmpersands(_("&Cancel"))}));
  } else {
    setWindowTitle(_("Specifying Father "));
    lblParent->setText(_("Mother") + QStringLiteral(": ") + name + QStringLiteral("."));
    lblMsg->setText(SafeFormat(_("Please select a father and press %*.%*If not specified press %*."),
                               {_("OK"), QStringLiteral("\n"), _("Cancel")}));
  }
  gMates->SetColumnCaptions({QString(), QString(), father ? _("Wives") : _("Husbands")});
  // With no spouses the grid keeps its single empty row, and OK then sets no parent.
  if (Status.mate_count <= 0) return;
  gMates->SetRowCount(Status.mate_count + 1);
  // Row i holds mate_ids[i - 1], with the id in column 1 and the name in column 2. For example,
  // three spouses fill rows 1 to 3 of a 4-row grid.
  for (int i = 1; i <= Status.mate_count; ++i) {
    const QString id = Status.mate_ids[size_t(i - 1)];
    gMates->SetCells(1, i, id);
    gMates->SetCells(2, i, GetLineageName(id));
  }
  // The first spouse starts selected, so Enter takes that spouse at once.
  gMates->SetCurrentCell(2, 1);
}

void Tfrm_ConfirmSecondParent::btOkClick() {
  // Row 0 is the caption row, so only a row above 0 gives an id. The id is read from the hidden
  // column and trimmed.
  const QString id = gMates->Row() > 0 ? TrimText(gMates->Cells(1, gMates->Row())) : QString();
  if (!id.isEmpty()) {
    // A known mother (gender "f") makes the chosen spouse the father, and any other gender makes
    // them the mother. The result is reported, but the dialog is accepted either way.
    ReportParentWrite(Status.gender == QLatin1String("f") ? SetFather(ChildId, id) : SetMother(ChildId, id));
  }
  accept();
}
