// The family dialogs of the Coordinator.
#include "editing/uFamilyDialogs.h"

#include <QApplication>

#include "editing/fAddChildren.h"
#include "editing/fAddPerson.h"
#include "editing/fHusbandWifeDialog.h"
#include "controls/WubControls.h"

// Nothing is written to Spouse unless the user confirms; the name is trimmed, the notes are kept
// as typed.
bool TFamilyDialogs::AskNewSpouse(const QString& Gender, TNewSpouse& Spouse) {
  TfrmAddPerson dialog(QApplication::activeWindow());
  dialog.Gender = Gender;
  dialog.Picker = Coordinator().Picker;
  // When Prepare fails, the dialog is never shown and false is returned.
  if (!dialog.Prepare()) return false;
  dialog.exec();
  if (!dialog.Confirmed) return false;
  Spouse.Name = dialog.txtName->Text().trimmed();
  Spouse.Notes = dialog.txtNotes->Text();
  Spouse.FatherId = dialog.FatherId;
  Spouse.MotherId = dialog.MotherId;
  return true;
}

bool TFamilyDialogs::AddChildren(const TAddChildrenRequest& Request) {
  TfrmAddChildren dialog(QApplication::activeWindow());
  dialog.ClearFields();
  dialog.FatherId = Request.FatherId;
  dialog.MotherId = Request.MotherId;
  dialog.ParentName = Request.ParentName;
  dialog.ParentGender = Request.ParentGender;
  dialog.Prepare();
  dialog.exec();
  // Only whether the user confirmed is handed back; nothing else is read from the dialog.
  return dialog.Confirmed;
}

void TFamilyDialogs::AttachCoupleChildren(const QString& HusbandId, const QString& WifeId) {
  TfrmHusbandWifeDialog dialog(QApplication::activeWindow());
  dialog.HusbandId = HusbandId;
  dialog.WifeId = WifeId;
  // The husband/wife dialog adds children through this object's AddChildren, so both routes use
  // the same add-children dialog.
  dialog.AddChildren = [this](const TAddChildrenRequest& Request) { return AddChildren(Request); };
  if (dialog.Prepare()) dialog.exec();
}
