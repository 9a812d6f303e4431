#pragma once
// The date converter TfrmDateConvert: a small modal dialog that converts one date between the
// Gregorian and the Hijri calendar and shows both forms with month names and the weekday. The
// dates frame opens it with a date and, when the user confirms, takes ResultText() into the field
// of the other calendar. Its texts are fixed Arabic, not translated. The computation is in
// uDateConversion.h; frmDateConvert() is the program's one instance.

#include <QDate>
#include <QDialog>
#include <QString>

#include "editing/uDateConversion.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TWubEdit;

// What the converter gave back when it closed.
struct TConvertAnswer {
  bool Confirmed = false;
  QString ResultText;  // day-month-year of the converted date in the other calendar
};

class TfrmDateConvert : public QDialog {
  Q_OBJECT

 public:
  // Starts Gregorian to Hijri on initialDate, converted.
  explicit TfrmDateConvert(QWidget* parent = nullptr, const QDate& initialDate = QDate::currentDate());

  // The dates frame's use: SetInput, then the dialog shown modally.
  TConvertAnswer Ask(TConvertMode mode, int year, int month, int day);

  // Puts a date of the mode's input calendar into the fields (a month outside 1..12 or a day
  // outside the day list selects the first item) and converts it.
  void SetInput(TConvertMode mode, int year, int month, int day);
  // The direction buttons: the last result, in the new input calendar, becomes the input; converts.
  void ChooseMode(TConvertMode mode);
  // btConvert: converts the fields. A year that is not a whole number, or a date from the year 1 on
  // that is no date (IsCalendarDate: 31 February, a year the tree cannot hold), is refused with a
  // message; the last result and the shown texts stay. False then.
  bool Convert();
  void Confirm();  // btOk
  void Cancel();   // btCancel

  TConvertMode Mode() const { return FMode; }
  bool Confirmed() const { return FConfirmed; }
  QString ResultText() const;
  const MultiDate& LastResult() const { return FLastResult; }

  QRadioButton* rbM;
  QRadioButton* rbH;
  QComboBox* txtDay;
  QComboBox* txtMonth;
  TWubEdit* txtYear;
  QPushButton* btConvert;
  QLineEdit* txtResult;
  QLabel* lblCalendar;
  QLabel* lblDayOfWeek;
  QLineEdit* lblMilady;
  QLineEdit* lblHijri;
  QPushButton* btOk;
  QPushButton* btCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillLists(TConvertMode mode);
  void PutDate(int year, int month, int day);
  void SelectionChanged();

  TConvertMode FMode = TConvertMode::GregorianToHijri;
  MultiDate FLastResult;
  bool FConfirmed = false;
  bool FUpdating = false;  // the fields are being filled: their change signals do not convert
};

// The program's one converter, made on first use.
TfrmDateConvert& frmDateConvert();
