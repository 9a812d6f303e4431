#pragma once
// The apply dialog Tfrm_Apply_To_Descendents: whether a family-name field goes to every
// descendant (overwriting their values) or only to those without a value. The caller sets
// FieldLabel and reads Confirmed and rb_Apply_to_All; the choice survives between showings.

#include <QDialog>
#include <QString>

class QPushButton;
class QRadioButton;

class Tfrm_Apply_To_Descendents : public QDialog {
  Q_OBJECT

 public:
  explicit Tfrm_Apply_To_Descendents(QWidget* parent = nullptr);

  QString FieldLabel;  // "Family Name", "Older Family Name", "Family Surname" or "Family Nickname"
  bool Confirmed = false;

  QRadioButton* rb_Apply_for_None_Value_Only;
  QRadioButton* rb_Apply_to_All;
  QPushButton* bt_Ok;
  QPushButton* bt_Cancel;

  // The texts for FieldLabel, not confirmed; showEvent runs it.
  void Prepare();

 protected:
  void showEvent(QShowEvent* event) override;
};
