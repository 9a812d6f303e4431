// The date calculator dialog (fDateApproach.h).
#include "editing/fDateApproach.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "controls/WubControls.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"

using Tr::_;

namespace {

QLabel* PlainLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A key the number edits refuse: Backspace, and any printable character but a digit. Control keys
// (Delete, the arrows, Ctrl shortcuts) pass.
// An integer date as the question shows it: day-month-year, the era and the calendar where needed.
QString QuestionDateText(int Ymd, bool Hijri) {
  // A negative Ymd marks a date before the era: its absolute value is written with dashes,
  // followed by the era word, and "Hijri" in brackets for that calendar. The whole is kept left to
  // right inside the translated sentence.
  QString text = YmdToText(qAbs(Ymd), QLatin1Char('-'));
  if (Ymd < 0) text += QLatin1Char(' ') + (Hijri ? _("B.h") : _("B.c"));
  if (Hijri) text += QStringLiteral(" (") + _("Hijri") + QLatin1Char(')');
  return IsolateLeftToRight(text);
}

// An exact date stored gives way to the estimate only when the user agrees.
bool AskReplaceStoredDate(bool Death, int Stored, int Estimate, bool Hijri) {
  // The two %* are filled in order: the stored date, then the estimate, both in the question's
  // format.
  const QString question = Death ? _("Replace the death date %* with %*?") : _("Replace the birth date %* with %*?");
  // True only on Yes; any other answer keeps the stored date. WriteEstimatedDates receives this
  // function as its question.
  return AskYesNo(SafeFormat(question, {QuestionDateText(Stored, Hijri), QuestionDateText(Estimate, Hijri)}),
                  _("Date Calculator")) == IDYES;
}

bool RefusedKey(const QKeyEvent& key) {
  // Backspace is always refused. A key with empty or non-printable text passes, so arrows and Ctrl
  // shortcuts work; a printable key passes only if it is a digit. Example: "7" passes, "a" and "-"
  // are refused.
  if (key.key() == Qt::Key_Backspace) return true;
  const QString text = key.text();
  if (text.isEmpty() || !text.at(0).isPrint()) return false;
  return !(text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'));
}

}  // namespace

TfrmDateApproach::TfrmDateApproach(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDateApproach"));
  // Every estimate and every write counts back from what Today returns, so replacing it fixes the
  // reference day.
  Today = [] { return QDate::currentDate(); };

  txtYears = NumberEdit("txtYears");
  txtMonths = NumberEdit("txtMonths");
  txtDays = NumberEdit("txtDays");
  txtYearsDeath = NumberEdit("txtYearsDeath");
  txtMonthsDeath = NumberEdit("txtMonthsDeath");
  txtDaysDeath = NumberEdit("txtDaysDeath");
  lbl_Birth_G = PlainLabel(this, "lbl_Birth_G");
  lbl_Birth_H = PlainLabel(this, "lbl_Birth_H");
  lbl_Death_G = PlainLabel(this, "lbl_Death_G");
  lbl_Death_H = PlainLabel(this, "lbl_Death_H");
  lbl_Born = PlainLabel(this, "lbl_Born");
  lbl_Died = PlainLabel(this, "lbl_Died");
  lbl_Year_B = PlainLabel(this, "lbl_Year_B");
  lbl_Month_B = PlainLabel(this, "lbl_Month_B");
  lbl_Day_B = PlainLabel(this, "lbl_Day_B");
  lbl_Year_D = PlainLabel(this, "lbl_Year_D");
  lbl_Month_D = PlainLabel(this, "lbl_Month_D");
  lbl_Day_D = PlainLabel(this, "lbl_Day_D");
  for (QLabel* result : {lbl_Birth_G, lbl_Birth_H, lbl_Death_G, lbl_Death_H}) {
    // The result labels keep a minimum width, so the layout does not jump as the length of their
    // text changes.
    result->setMinimumWidth(260);
    result->setStyleSheet(QStringLiteral("color: #1f4e79"));
  }
  btOk = new QPushButton(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  btCancel = new QPushButton(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));

  const auto spanRow = [this](QGridLayout* grid, int row, TWubEdit* years, QLabel* year, TWubEdit* months,
                              QLabel* month, TWubEdit* days, QLabel* day) {
    grid->addWidget(years, row, 0);
    grid->addWidget(year, row, 1);
    grid->addWidget(months, row, 2);
    grid->addWidget(month, row, 3);
    grid->addWidget(days, row, 4);
    grid->addWidget(day, row, 5);
  };
  auto* grid = new QGridLayout;
  // Captions and result labels span the six columns of edits and unit labels; row 4, empty and 10
  // high, separates birth from death, and column 6 takes the spare width.
  grid->addWidget(lbl_Born, 0, 0, 1, 6);
  spanRow(grid, 1, txtYears, lbl_Year_B, txtMonths, lbl_Month_B, txtDays, lbl_Day_B);
  grid->addWidget(lbl_Birth_G, 2, 0, 1, 6);
  grid->addWidget(lbl_Birth_H, 3, 0, 1, 6);
  grid->setRowMinimumHeight(4, 10);
  grid->addWidget(lbl_Died, 5, 0, 1, 6);
  spanRow(grid, 6, txtYearsDeath, lbl_Year_D, txtMonthsDeath, lbl_Month_D, txtDaysDeath, lbl_Day_D);
  grid->addWidget(lbl_Death_G, 7, 0, 1, 6);
  grid->addWidget(lbl_Death_H, 8, 0, 1, 6);
  grid->setColumnStretch(6, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  connect(btOk, &QPushButton::clicked, this, &TfrmDateApproach::Confirm);
  connect(btCancel, &QPushButton::clicked, this, &TfrmDateApproach::reject);
  // Prepare runs here for the first captions and labels, and again on every show.
  Prepare();
}

TWubEdit* TfrmDateApproach::NumberEdit(const char* name) {
  auto* edit = new TWubEdit(this);
  edit->setObjectName(QLatin1String(name));
  // The dialog's event filter adds to numbers-only mode by swallowing refused key presses before
  // the edit sees them.
  edit->SetNumbersOnly(true);
  edit->SetRightToLeft(false);
  edit->setFixedWidth(60);
  // Each edit starts at 0, and every text change refreshes the estimate labels.
  edit->SetText(QStringLiteral("0"));
  edit->installEventFilter(this);
  connect(edit, &TWubEdit::textChanged, this, &TfrmDateApproach::RefreshLabels);
  return edit;
}

bool TfrmDateApproach::AskSpans(const TAgeSpan& birth, const TAgeSpan& death) {
  // With PersonId empty, Confirm writes nothing; the caller reads Confirmed and the spans kept in
  // the edits.
  PersonId.clear();
  SetSpans(birth, death);
  exec();
  return Confirmed;
}

bool TfrmDateApproach::EditPersonDates(const QString& Id) {
  // With an id set, OK writes that person's estimated dates.
  PersonId = Id;
  // The showEvent calls Prepare, which resets Confirmed before the user can act.
  exec();
  return Confirmed;
}

void TfrmDateApproach::SetSpans(const TAgeSpan& birth, const TAgeSpan& death) {
  // Setting a text fires textChanged, so the labels are refreshed after each edit is set.
  txtYears->SetText(QString::number(birth.Years));
  txtMonths->SetText(QString::number(birth.Months));
  txtDays->SetText(QString::number(birth.Days));
  txtYearsDeath->SetText(QString::number(death.Years));
  txtMonthsDeath->SetText(QString::number(death.Months));
  txtDaysDeath->SetText(QString::number(death.Days));
}

void TfrmDateApproach::Prepare() {
  setWindowTitle(_("Date Calculator"));
  lbl_Born->setText(_("Estimated time since birth") + ':');
  lbl_Died->setText(_("Estimated time since death") + ':');
  for (QLabel* year : {lbl_Year_B, lbl_Year_D}) year->setText(_("Year"));
  for (QLabel* month : {lbl_Month_B, lbl_Month_D}) month->setText(_("Month"));
  for (QLabel* day : {lbl_Day_B, lbl_Day_D}) day->setText(_("Day"));
  btOk->setText(_("&OK"));
  btCancel->setText(_("&Cancel"));
  Confirmed = false;
  // The numbers kept from the last use: the labels show what OK writes with them now.
  RefreshLabels();
  txtYears->setFocus();
  // The caret goes to the end of the years text, so typing adds digits after what is there.
  QTextCursor cursor = txtYears->textCursor();
  cursor.movePosition(QTextCursor::End);
  txtYears->setTextCursor(cursor);
}

void TfrmDateApproach::RefreshLabels() {
  const QDate today = Today();
  const TAgeSpan birth{txtYears->AsInteger(), txtMonths->AsInteger(), txtDays->AsInteger()};
  // An empty birth span leaves the birth labels as they are; done empties them when the dialog
  // closes. Example: 30 years, 0 months, 0 days puts the Gregorian and Hijri texts of the day 30
  // years before Today into the two labels.
  if (!birth.IsEmpty()) {
    const QDate day = DayOfSpan(today, birth);
    lbl_Birth_G->setText(EstimateGregorianText(day));
    lbl_Birth_H->setText(EstimateHijriText(day));
  }
  const TAgeSpan death{txtYearsDeath->AsInteger(), txtMonthsDeath->AsInteger(), txtDaysDeath->AsInteger()};
  if (death.Years > 0 || death.Months > 0) {
    const QDate day = DayOfSpan(today, death);
    lbl_Death_G->setText(EstimateGregorianText(day));
    lbl_Death_H->setText(EstimateHijriText(day));
  }
}

void TfrmDateApproach::Confirm() {
  Confirmed = true;
  // The six edits are copied into the number fields whether or not anything is written.
  ReadNumbers();
  if (!PersonId.isEmpty()) {
    const TEstimateWrite written =
        WriteEstimatedDates(PersonId, Today(), BirthSpan(), DeathSpan(), AskReplaceStoredDate);
    // A missing person or a failed write clears Confirmed and reports the failure; any other
    // result counts as done, and the dialog accepts.
    if (written == TEstimateWrite::NoPerson || written == TEstimateWrite::Failed) {
      Confirmed = false;
      ShowError(TreeWriteFailureText(_("The dates could not be saved.")));
    }
  }
  if (Confirmed)
    accept();
  else
    QDialog::reject();
}

void TfrmDateApproach::reject() {
  // Cancel and Escape come here: nothing is confirmed and the person id is dropped, so a later
  // AskSpans or EditPersonDates starts clean.
  Confirmed = false;
  PersonId.clear();
  QDialog::reject();
}

void TfrmDateApproach::showEvent(QShowEvent* event) {
  // Prepare runs before the dialog is shown, so the captions, Confirmed and the labels are fresh
  // each time it opens.
  Prepare();
  QDialog::showEvent(event);
}

void TfrmDateApproach::done(int result) {
  // Every close, accepted or not, empties the four result labels; Prepare fills them again from
  // the numbers kept in the edits.
  for (QLabel* label : {lbl_Birth_G, lbl_Birth_H, lbl_Death_G, lbl_Death_H}) label->clear();
  QDialog::done(result);
}

bool TfrmDateApproach::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes the key press, so the watched edit never receives it; all other events
  // get the normal handling.
  if (event->type() == QEvent::KeyPress && RefusedKey(*static_cast<QKeyEvent*>(event))) return true;
  return QDialog::eventFilter(watched, event);
}

void TfrmDateApproach::ReadNumbers() {
  YearsBirth = txtYears->AsInteger();
  MonthsBirth = txtMonths->AsInteger();
  DaysBirth = txtDays->AsInteger();
  YearsDeath = txtYearsDeath->AsInteger();
  MonthsDeath = txtMonthsDeath->AsInteger();
  DaysDeath = txtDaysDeath->AsInteger();
}

TfrmDateApproach& frmDateApproach() {
  static QPointer<TfrmDateApproach> dialog;
  // Made once, under whatever window is active at the first call; a destroyed dialog is rebuilt on
  // the next call.
  if (!dialog) dialog = new TfrmDateApproach(QApplication::activeWindow());
  return *dialog;
}
