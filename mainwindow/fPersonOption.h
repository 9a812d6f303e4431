#pragma once
// The person-options dialog TfrmPersonOption: the icon, suffix (title), colour and the three
// hide/deny flags a person shows with in the tree. The caller sets Option.person_id; OK stores the
// options (an all-default record leaves the person without a row).

#include "database/uFamilyGlobal.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TWubLabel;

class TfrmPersonOption : public QDialog {
  Q_OBJECT

 public:
  static constexpr int TitleMaxLength = 30;  // the stored title's column

  explicit TfrmPersonOption(QWidget* parent = nullptr);

  TPersonOption Option;
  bool Confirmed = false;

  QLabel* lbl_Icon;
  QComboBox* cmbIcon;  // entries of the icon ids 0, 11 .. 17 (item data)
  QLabel* lbl_Suffix;
  QComboBox* cmb_Titles;
  QLabel* lbl_Color;
  TWubLabel* lblColor;
  QCheckBox* chkHidePicture;
  QCheckBox* chk_Hide_Name;
  QCheckBox* chk_Deny_Publish;
  QPushButton* btOk;
  QPushButton* btCancel;

  // The texts, then the stored options of Option.person_id (defaults without a row); showEvent
  // runs it.
  void Prepare();
  // The entry of an icon id: 0 for 0, id - 10 for 11..17, -1 otherwise.
  static int IconEntry(int IconId);
  QColor ChosenColor() const;
  void SetChosenColor(const QColor& Color);
  // Takes the controls into Option and stores it; an error box when the write failed.
  void btOkClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
