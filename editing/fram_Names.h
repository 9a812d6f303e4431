#pragma once
// `Tfram_Names`: the name parts of one person (given, other, family, older family and family
// nickname, nickname, cognomen), the section flag with its type and the birth orders on the
// father's and the mother's side. Edits stay in the controls until the host calls SavePart.
// Hosted by the data sheet and the quick data editor. Input is capped at the stored widths.

#include "database/uFamilyGlobal.h"
#include "editing/uPersonEditPart.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The birth order shown for a stored one: empty for 99 ("not set"); and the one stored for a typed
// text: 99 when it is empty or not a number (Arabic-Indic and Persian digits read as digits).
QString BirthOrderText(int Order);
int BirthOrderOfText(const QString& Text);

class Tfram_Names : public QWidget, public IPersonEditPart {
  Q_OBJECT

 public:
  explicit Tfram_Names(QWidget* parent = nullptr);

  // The host's copy of the person, read for the gender.
  void SetPerson(const TPerson& Person) { FPerson = Person; }

  // ---- IPersonEditPart ----
  void LoadPart(const QString& PersonId) override;
  QString LoadedPersonId() const override { return FPersonId; }
  bool Modified() const override { return FChanged; }
  // A blank given name is stored as "<>"; then the changed names are written and the main tree's
  // node shows the new name. A failed write is reported with its reason and the edits stay.
  bool SavePart() override;
  void ReloadStored(bool StoredWins) override;
  void TakeTypedElsewhere(const QWidget& Box) override;
  QString UnsavedText() const override;

  // The names as the controls hold them (what SavePart writes, but for the "<>" rule).
  TPersonNames Names() const;
  void TranslateFrame();

  QLineEdit* txtPerson_Name = nullptr;
  QLineEdit* txtOther_Name = nullptr;
  QLineEdit* txtLast_Name = nullptr;
  QLineEdit* txtFamily_Name = nullptr;
  QLineEdit* txtFamily_Nickname = nullptr;
  QLineEdit* txtNickname = nullptr;
  QLineEdit* txtCognomen = nullptr;
  QCheckBox* chkIsSection = nullptr;
  QComboBox* cmbSectionType = nullptr;
  QLineEdit* txtGender = nullptr;
  QLineEdit* txtOrder_By_Father = nullptr;
  QLineEdit* txtOrder_By_Mother = nullptr;

 private:
  QLineEdit* AddNameEdit(const char* Name, int MaxLength, QLabel*& Label, int Row);
  void ShowNames(const TPersonNames& Names);
  void ShowGender();  // the person's gender in the loaded language
  void MarkChanged();
  // The user typed in Box: it is changed, and the other hosts take the typing (AnnounceTyping).
  void Typed(const QWidget* Box);

  QString FPersonId;
  TPerson FPerson;
  TPersonNames FLoaded;  // Names() as the load or the last save left the boxes
  TPersonNames FStored;  // the stored names as the frame last read or wrote them
  bool FChanged = false;
  bool FFilling = false;
  QLabel* lblPerson_Name = nullptr;
  QLabel* lblOther_Name = nullptr;
  QLabel* lblLast_Name = nullptr;
  QLabel* lblFamily_Name = nullptr;
  QLabel* lblFamily_Nickname = nullptr;
  QLabel* lblNickname = nullptr;
  QLabel* lblCognomen = nullptr;
  QLabel* lblOrder_By_Father = nullptr;
  QLabel* lblOrder_By_Mother = nullptr;
};
