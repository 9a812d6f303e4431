#pragma once
// `Tfram_Details`: a person's contact details (identity number, phones, e-mail), home address, work
// address with the working body, and the list of net accounts. Edits stay in the controls until the
// host calls SavePart. Hosted by the data sheet and the quick data editor.

#include "database/uFamilyGlobal.h"
#include "editing/uPersonEditPart.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TWubGrid;

class Tfram_Details : public QWidget, public IPersonEditPart {
 public:
  explicit Tfram_Details(QWidget* parent = nullptr);

  // ---- IPersonEditPart ----
  void LoadPart(const QString& PersonId) override;
  QString LoadedPersonId() const override { return FPersonId; }
  bool Modified() const override { return FChanged; }
  // Writes the details row and refreshes the person's node in the main tree. A failed write is
  // reported in the message box and the edits stay (Modified() stays true).
  bool SavePart() override;
  void ReloadStored(bool StoredWins) override;
  // The text boxes only: the list of net accounts keeps its own edits.
  void TakeTypedElsewhere(const QWidget& Box) override;
  QString UnsavedText() const override;

  // The details as the controls hold them now (what SavePart would write).
  TPerson_Details Details() const;
  // The home address's location text, for the overview's map button.
  QString HomeLocation() const;
  // Opens the web map's search for a location text; nothing (false) for a blank text.
  static bool ShowInMap(const QString& Location);

  // ---- Commands (the buttons; public for tests) ----
  void AddAccount();
  void EditAccount();
  void DeleteAccount();

  TWubGrid* AccountsGrid() const { return g; }
  // Texts and direction of the frame in the loaded language.
  void TranslateFrame();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TAddressEdits {
    QLineEdit* street_1 = nullptr;
    QLineEdit* street_2 = nullptr;
    QLineEdit* neighborhood = nullptr;
    QLineEdit* city = nullptr;
    QLineEdit* state = nullptr;
    QLineEdit* country = nullptr;
    QLineEdit* postal_code = nullptr;
    QLineEdit* location = nullptr;
  };
  void BuildControls();
  QWidget* BuildAddressPage(const QString& suffix, TAddressEdits& edits, QLineEdit** workEdit);
  QLineEdit* AddEdit(QWidget* page, const QString& name, int maxLength);
  // A row caption of a page, given its text by TranslateFrame.
  QLabel* AddCaption(QWidget* page, const char* source);
  void ShowAccountCaptions();
  // Sets each control whose value differs from Shown.
  void ShowDetails(TPerson_Details Shown);
  void FillAccounts(const TItem_Value_List& Accounts);
  void PutAddress(const TMail_Address& Address, const TAddressEdits& edits);
  TMail_Address TakeAddress(const TAddressEdits& edits) const;
  void CheckEmail();
  void SetAccountRow(int row, const QString& kind, const QString& address);
  void OpenAccountAddress(int row);  // a web address only
  void UpdateAccountCursor(Qt::KeyboardModifiers modifiers);
  void MarkChanged();

  QString FPersonId;
  TPerson_Details FLoaded;  // Details() as the load or the last save left the controls
  TPerson_Details FStored;  // the stored details as the frame last read or wrote them
  bool FAccountsShown = false;  // the accounts grid was filled since the load
  bool FChanged = false;
  bool FFilling = false;
  QList<QPair<QLabel*, const char*>> FCaptions;  // row captions and their source texts

  QTabWidget* PageControl1 = nullptr;
  QLineEdit* txt_Identity_No = nullptr;
  QLineEdit* txt_Phone_Cell = nullptr;
  QLineEdit* txt_Phone_Home = nullptr;
  QLineEdit* txt_EMail = nullptr;
  TAddressEdits FHome;
  TAddressEdits FWork;
  QLineEdit* txt_Work = nullptr;
  QPushButton* bt_Show_In_Map = nullptr;
  QPushButton* bt_Show_In_Map_Work = nullptr;
  QLabel* lbl_Accounts = nullptr;
  TWubGrid* g = nullptr;
  QPushButton* bt_Add = nullptr;
  QPushButton* bt_Edit = nullptr;
  QPushButton* bt_Delete = nullptr;
};
