// The date converter dialog (fDateConvert.h).
#include "editing/fDateConvert.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/WubControls.h"
#include "foundation/uMsgBox.h"

namespace {

// Output box: the user can select and copy its text but not change it; the object name lets it be
// found by name like the other widgets.
QLineEdit* ReadOnlyBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QLatin1String(name));
  box->setReadOnly(true);
  return box;
}

QLabel* Caption(QWidget* parent, const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// The widgets are built first, then the layouts, then the signal connections; SetInput comes last
// and runs the first conversion, so the dialog opens with a result already shown.
TfrmDateConvert::TfrmDateConvert(QWidget* parent, const QDate& initialDate) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDateConvert"));
  setWindowTitle(QStringLiteral("تحويل تاريخ"));

  rbM = new QRadioButton(QStringLiteral("ميلادي إلى هجري"), this);
  rbM->setObjectName(QStringLiteral("rbM"));
  rbH = new QRadioButton(QStringLiteral("هجري إلى ميلادي"), this);
  rbH->setObjectName(QStringLiteral("rbH"));
  txtDay = new QComboBox(this);
  txtDay->setObjectName(QStringLiteral("txtDay"));
  txtMonth = new QComboBox(this);
  txtMonth->setObjectName(QStringLiteral("txtMonth"));
  // Keeps room for at least ten characters, whichever month list is loaded at the moment.
  txtMonth->setMinimumContentsLength(10);
  txtYear = new TWubEdit(this);
  txtYear->setObjectName(QStringLiteral("txtYear"));
  txtYear->SetNumbersOnly(true);
  txtYear->SetRightToLeft(false);
  txtYear->setFixedWidth(80);
  btConvert = new QPushButton(QStringLiteral("تحويل"), this);
  btConvert->setObjectName(QStringLiteral("btConvert"));
  txtResult = ReadOnlyBox(this, "txtResult");
  txtResult->setLayoutDirection(Qt::LeftToRight);
  lblCalendar = new QLabel(this);
  lblCalendar->setObjectName(QStringLiteral("lblCalendar"));
  lblDayOfWeek = new QLabel(this);
  lblDayOfWeek->setObjectName(QStringLiteral("lblDayOfWeek"));
  lblMilady = ReadOnlyBox(this, "lblMilady");
  lblHijri = ReadOnlyBox(this, "lblHijri");
  btOk = new QPushButton(QStringLiteral("موافق"), this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  btCancel = new QPushButton(QStringLiteral("إلغاء الأمر"), this);
  btCancel->setObjectName(QStringLiteral("btCancel"));

  auto* directions = new QHBoxLayout;
  directions->addWidget(rbM);
  directions->addWidget(rbH);
  directions->addStretch();

  auto* input = new QGridLayout;
  input->addWidget(Caption(this, QStringLiteral("اليوم:"), txtDay), 0, 0);
  input->addWidget(Caption(this, QStringLiteral("الشهر:"), txtMonth), 0, 1);
  input->addWidget(Caption(this, QStringLiteral("السنة:"), txtYear), 0, 2);
  input->addWidget(txtDay, 1, 0);
  input->addWidget(txtMonth, 1, 1);
  input->addWidget(txtYear, 1, 2);
  input->addWidget(btConvert, 1, 3);

  auto* result = new QGridLayout;
  result->addWidget(Caption(this, QStringLiteral("الناتج:"), txtResult), 0, 0);
  result->addWidget(txtResult, 0, 1);
  result->addWidget(lblCalendar, 0, 2);
  result->addWidget(lblDayOfWeek, 0, 3);
  result->addWidget(lblMilady, 1, 1, 1, 3);
  result->addWidget(lblHijri, 2, 1, 1, 3);
  result->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(directions);
  layout->addLayout(input);
  layout->addLayout(result);
  layout->addLayout(buttons);

  // toggled fires for both buttons of a switch; only the newly checked one acts. While SetInput
  // checks a button itself, FUpdating is set, so ChooseMode is not called back into SetInput.
  connect(rbM, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked && !FUpdating) ChooseMode(TConvertMode::GregorianToHijri);
  });
  connect(rbH, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked && !FUpdating) ChooseMode(TConvertMode::HijriToGregorian);
  });
  // FillLists clears and refills both combo boxes, which fires these signals; SelectionChanged
  // ignores them while FUpdating is set. Typing a year does not convert: only btConvert does.
  connect(txtDay, &QComboBox::currentIndexChanged, this, &TfrmDateConvert::SelectionChanged);
  connect(txtMonth, &QComboBox::currentIndexChanged, this, &TfrmDateConvert::SelectionChanged);
  connect(btConvert, &QPushButton::clicked, this, &TfrmDateConvert::Convert);
  connect(btOk, &QPushButton::clicked, this, &TfrmDateConvert::Confirm);
  connect(btCancel, &QPushButton::clicked, this, &TfrmDateConvert::Cancel);

  SetInput(TConvertMode::GregorianToHijri, initialDate.year(), initialDate.month(), initialDate.day());
}

// showEvent resets FConfirmed, so only an OK pressed during this showing makes Confirmed true; the
// result text is returned whichever way the dialog closed.
TConvertAnswer TfrmDateConvert::Ask(TConvertMode mode, int year, int month, int day) {
  SetInput(mode, year, month, day);
  exec();
  return {FConfirmed, ResultText()};
}

// FUpdating is held across every programmatic change (radio button, lists, selection) so that none
// of them converts on its own; exactly one Convert runs at the end. FMode is set first because
// Convert reads it.
void TfrmDateConvert::SetInput(TConvertMode mode, int year, int month, int day) {
  FUpdating = true;
  FMode = mode;
  (mode == TConvertMode::GregorianToHijri ? rbM : rbH)->setChecked(true);
  FillLists(mode);
  PutDate(year, month, day);
  FUpdating = false;
  // Its result is not checked: on a refused date the message has been shown and the previous texts
  // stay.
  Convert();
}

// FLastResult holds both calendars' parts of the last converted date, so switching direction puts
// that same day into the fields of the new input calendar.
void TfrmDateConvert::ChooseMode(TConvertMode mode) {
  if (mode == TConvertMode::GregorianToHijri)
    SetInput(mode, FLastResult.GYear, FLastResult.GMonth, FLastResult.GDay);
  else
    SetInput(mode, FLastResult.HYear, FLastResult.HMonth, FLastResult.HDay);
}

bool TfrmDateConvert::Convert() {
  const std::optional<int> year = ConverterYear(txtYear->Text());
  if (!year) {
    ShowError(QStringLiteral("السنة المدخلة ليست عددًا صحيحًا."));
    return false;
  }
  // Items are in calendar order, so the index plus one is the number: the third month item gives
  // month 3.
  const int month = txtMonth->currentIndex() + 1;
  const int day = txtDay->currentIndex() + 1;
  const TDateCalendar calendar =
      FMode == TConvertMode::GregorianToHijri ? TDateCalendar::Gregorian : TDateCalendar::Hijri;
  // Only years from 1 on are checked; a year of 0 or below goes straight to ConvertDate.
  if (*year >= 1 && !IsCalendarDate(calendar, *year, month, day)) {
    ShowError(QStringLiteral("التاريخ المدخل ليس تاريخًا صحيحًا."));
    return false;
  }
  const TConversion conversion = ConvertDate(FMode, *year, month, day);
  // FLastResult and the shown texts change only after both checks have passed.
  FLastResult = conversion.Date;
  txtResult->setText(conversion.ResultText);
  lblCalendar->setText(conversion.CalendarText);
  lblDayOfWeek->setText(conversion.DayOfWeek);
  lblMilady->setText(conversion.MiladyText);
  lblHijri->setText(conversion.HijriText);
  return true;
}

void TfrmDateConvert::Confirm() {
  // Set before accept, because Ask reads FConfirmed once exec returns.
  FConfirmed = true;
  accept();
}

void TfrmDateConvert::Cancel() {
  FConfirmed = false;
  reject();
}

QString TfrmDateConvert::ResultText() const { return txtResult->text(); }

// Cleared on each showing, so a confirmation from an earlier use is not reported again.
void TfrmDateConvert::showEvent(QShowEvent* event) {
  FConfirmed = false;
  QDialog::showEvent(event);
}

// The names depend on the input calendar, and PutDate checks its numbers against these counts, so
// the lists must be filled before the date is put.
void TfrmDateConvert::FillLists(TConvertMode mode) {
  txtDay->clear();
  txtMonth->clear();
  txtMonth->addItems(ConverterMonthNames(mode));
  txtDay->addItems(ConverterDayNames(mode));
}

void TfrmDateConvert::PutDate(int year, int month, int day) {
  txtYear->SetText(QString::number(year));
  // Out-of-range numbers fall back to the first item: with twelve months, month 13 or 0 selects
  // index 0.
  txtMonth->setCurrentIndex(month >= 1 && month <= txtMonth->count() ? month - 1 : 0);
  txtDay->setCurrentIndex(day >= 1 && day <= txtDay->count() ? day - 1 : 0);
}

void TfrmDateConvert::SelectionChanged() {
  if (!FUpdating) Convert();
}

// The QPointer becomes null if the dialog is destroyed (for example with its parent window), and
// the next call builds a new one with the then active window as its parent.
TfrmDateConvert& frmDateConvert() {
  static QPointer<TfrmDateConvert> dialog;
  if (!dialog) dialog = new TfrmDateConvert(QApplication::activeWindow());
  return *dialog;
}
