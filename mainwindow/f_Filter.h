#pragma once
// The value dialog of the report filters Tfrm_Filter: a prompt and one value box, or two for a
// range. The boxes keep their texts from one showing to the next. The reports window
// (mainwindow/f_Reports.h) sets Prompt and Mode, shows it modally and reads Accepted and the boxes.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class Tfrm_Filter : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kRangeMode = 10;  // Mode showing two value boxes

  explicit Tfrm_Filter(QWidget* parent = nullptr);

  // The texts and boxes as on showing (showEvent runs it).
  void Prepare();

  QString Prompt;
  int Mode = 0;  // kRangeMode: two boxes; anything else one. Back to 0 whenever the dialog closes.
  bool Accepted = false;

  QLabel* lbl_Promot;
  QLineEdit* txt_Value_1;
  QLineEdit* txt_Value_2;
  QPushButton* bt_Ok;
  QPushButton* bt_Cancel;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
};
