#pragma once
// The date calculator TfrmDateApproach: when only a person's age is known, it estimates the dates
// of birth and death by counting back from today, shows the estimates in both calendars while the
// user types, and either gives the six numbers back (the dates frame applies them itself) or, for
// a person id (the tree's Ctrl+D), writes the estimated dates to that person. The estimates and the
// write are in uDateEstimate.h; frmDateApproach() is the program's one instance.

#include <QDate>
#include <QDialog>
#include <QString>
#include <functional>

#include "editing/uDateEstimate.h"

class QLabel;
class QPushButton;
class TWubEdit;

class TfrmDateApproach : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmDateApproach(QWidget* parent = nullptr);

  // The day the estimates count back from; tests replace it.
  std::function<QDate()> Today;

  // State read and written by the callers. PersonId empty: OK only gives the numbers back. It stays
  // set after a confirmed use (Cancel clears it), so callers set it before every show.
  bool Confirmed = false;
  QString PersonId;
  // The six numbers, read from the edits by OK.
  int YearsBirth = 0;
  int MonthsBirth = 0;
  int DaysBirth = 0;
  int YearsDeath = 0;
  int MonthsDeath = 0;
  int DaysDeath = 0;

  // The dates frame's use: the spans into the edits, shown modally without a person. Returns
  // Confirmed; the numbers are then in the fields above.
  bool AskSpans(const TAgeSpan& birth, const TAgeSpan& death);
  // The tree's use: shown modally for the person; OK writes the estimated dates, asking before an
  // exact stored date is replaced. True when the user confirmed and nothing failed (a failed write
  // was reported to the user).
  bool EditPersonDates(const QString& Id);

  // Puts the spans into the six edits as decimal texts; the labels follow.
  void SetSpans(const TAgeSpan& birth, const TAgeSpan& death);
  // What showing does: the translated captions, Confirmed false, the labels refreshed for the
  // numbers kept from the last use, the focus to txtYears.
  void Prepare();
  // The estimate labels from the edits (labels are cleared only when the dialog closes).
  void RefreshLabels();
  // btOk: reads the numbers and, with a PersonId, writes the person's dates, then closes.
  void Confirm();
  // btCancel, Escape and the close button: Confirmed false, PersonId empty, closed.
  void reject() override;

  TAgeSpan BirthSpan() const { return {YearsBirth, MonthsBirth, DaysBirth}; }
  TAgeSpan DeathSpan() const { return {YearsDeath, MonthsDeath, DaysDeath}; }

  TWubEdit* txtYears;
  TWubEdit* txtMonths;
  TWubEdit* txtDays;
  TWubEdit* txtYearsDeath;
  TWubEdit* txtMonthsDeath;
  TWubEdit* txtDaysDeath;
  QLabel* lbl_Birth_G;
  QLabel* lbl_Birth_H;
  QLabel* lbl_Death_G;
  QLabel* lbl_Death_H;
  QLabel* lbl_Born;
  QLabel* lbl_Died;
  QLabel* lbl_Year_B;
  QLabel* lbl_Month_B;
  QLabel* lbl_Day_B;
  QLabel* lbl_Year_D;
  QLabel* lbl_Month_D;
  QLabel* lbl_Day_D;
  QPushButton* btOk;
  QPushButton* btCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  // The six edits take only the digits 0 to 9 from the keyboard (Backspace too is ignored).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TWubEdit* NumberEdit(const char* name);
  void ReadNumbers();
};

// The program's one calculator, made on first use.
TfrmDateApproach& frmDateApproach();
