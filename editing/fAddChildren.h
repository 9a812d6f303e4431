#pragma once
// The add-children dialog TfrmAddChildren: adds several children of a parent (or a couple) at once
// from two memos of names, sons and daughters, one name a line. The caller clears and sets the four
// fields, calls Prepare, shows the dialog modally and reads Confirmed. The plan of names, genders
// and birth orders and the writes are in uAddChildrenPlan.h; the splitting of pasted lists in
// uPastedNames.h.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TWubCustomMemo;
class TWubMemo;

class TfrmAddChildren : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAddChildren(QWidget* parent = nullptr);

  QString FatherId;  // either may be empty
  QString MotherId;
  QString ParentName;    // shown above the memos
  QString ParentGender;  // "m": birth orders are written on the father's side, otherwise the mother's
  bool Confirmed = false;  // true when at least one child was added

  // Empties the four fields.
  void ClearFields();
  // The captions, the parent's name, both memos emptied, the focus in the sons memo.
  void Prepare();
  // OK: adds the children and closes. A failed write stops the adding; the message says how many
  // were added, and they are kept.
  void Confirm();
  // After Pasted was pasted into Memo (the caret just after it): one name a line.
  void SplitPaste(TWubCustomMemo* Memo, const QString& Pasted);

  QLabel* lblPersonName;
  QLabel* lbl_Sons;
  QLabel* lbl_Daughters;
  TWubMemo* txtChildMale;
  TWubMemo* txtChildFemale;
  QPushButton* btOk;
  QPushButton* btCancel;

 private:
  void TranslateTexts();
};
