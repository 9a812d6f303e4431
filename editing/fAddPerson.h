#pragma once
// The add-person dialog TfrmAddPerson: asks for the name and notes of a new spouse and, optionally,
// for the spouse's father and mother, chosen with the person picker (IPersonPicker). It only
// collects values: the caller sets Gender, calls Prepare, shows it modally and on Confirmed reads
// the name, the notes, FatherId and MotherId.

#include <QDialog>
#include <QString>

class IPersonPicker;
class QLabel;
class QPushButton;
class TWubEdit;
class TWubMemo;

class TfrmAddPerson : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAddPerson(QWidget* parent = nullptr);

  QString Gender;  // the gender of the person to add, set by the caller
  QString FatherId;  // empty until a father is attached
  QString MotherId;
  bool Confirmed = false;
  IPersonPicker* Picker = nullptr;  // not owned; without one the attach buttons do nothing

  // The captions and the emptied fields. False, with a message, when Gender is neither male nor
  // female (NormalizedGender); the dialog must not be shown then.
  bool Prepare();
  // OK: with a non-blank name, Confirmed and close.
  void Confirm();
  // The attach buttons: the picker for a man (a woman); a person of the other gender is refused
  // with a message and leaves the parent as it was.
  void AssignFather();
  void AssignMother();

  TWubEdit* txtName;
  TWubMemo* txtNotes;
  QLabel* lbl_Name;
  QLabel* lbl_Notes;
  QPushButton* btAssignFather;
  QPushButton* btAssignMother;
  QLabel* lblFather;
  QLabel* lblMother;
  QPushButton* btOk;
  QPushButton* btCancel;

 private:
  void TranslateTexts();
  // Picks a parent of WantedGender; the id, or empty when nobody suitable was chosen.
  QString PickParent(const QString& Caption, const QString& WantedGender, const QString& GenderError);
};
