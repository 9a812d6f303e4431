#pragma once
// `Tfrm_Account_Add`: the small dialog in which one net account (a kind and an address) is added or
// edited. Picking a known kind from the list pre-fills the address with that service's base address.

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

class Tfrm_Account_Add : public QDialog {
 public:
  explicit Tfrm_Account_Add(QWidget* parent = nullptr);

  QString Account;
  QString Address;
  bool Confirmed = false;

  // Shows the dialog modally with Account and Address; on OK they take the typed values and
  // Confirmed is set.
  bool Run();

  // Picking a kind from the list (what the combo box's activation does).
  void PickKind(const QString& kind);
  // The light green / light pink check of the address field (its double click).
  void CheckAddress();

  QComboBox* KindBox() const { return cmb_Account; }
  QLineEdit* AddressEdit() const { return txt_Address; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Prepare();

  QString FOpenedAccount;  // Account as given to Run
  QComboBox* cmb_Account = nullptr;
  QLineEdit* txt_Address = nullptr;
};
