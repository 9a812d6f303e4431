#pragma once
// The statistics window TfrmPersonInfo: counts a person's male and female descendants and their
// total, along the fathers and, when asked, through the women too. Modeless and on top; while
// visible it follows the tree's selection (the tree frame calls Recalculate).

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPersonInfo : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPersonInfo(QWidget* parent = nullptr);

  QString PersonId;

  QLabel* lblPersonName;
  QLabel* lbl_Males;
  QLabel* lbl_Females;
  QLabel* lbl_Toltal;
  QLineEdit* txtMale;
  QLineEdit* txtFemale;
  QLineEdit* txtTotal;
  QCheckBox* chk_IncludeFemale;
  QPushButton* btCalc;
  QPushButton* btClose;

  void TranslateTexts();
  // Counts PersonId's descendants afresh over a newly loaded person cache.
  void Recalculate();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
};
