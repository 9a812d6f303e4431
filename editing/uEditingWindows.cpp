#include "editing/uEditingWindows.h"

#include "editing/fDateApproach.h"
#include "editing/fPersonPathTree.h"
#include "editing/fRelationOptionDialog.h"
#include "editing/fTreeDialog.h"
#include "editing/fmDataSheet.h"
#include "editing/uFamilyDialogs.h"
#include "mainwindow/uVeroq_Forms.h"

namespace {

// The picker and the relationship dialog are made on first use, when their owner window exists.
class TPickerWindow : public IPersonPicker {
 public:
  TPickResult Pick(const TPickRequest& Request) override { return frmTreeDialog().Pick(Request); }
};
class TRelationWindow : public IRelationDialog {
 public:
  bool Run(const QString& PersonId1, const QString& PersonId2) override {
    return frmRelationOptionDialog().Run(PersonId1, PersonId2);
  }
};

}  // namespace

void InstallEditingWindows() {
  static TPickerWindow picker;
  static TRelationWindow relationDialog;
  Coordinator().Picker = &picker;
  Coordinator().RelationDialog = &relationDialog;
  static TFamilyDialogs familyDialogs;
  Coordinator().Family = &familyDialogs;
  // The data sheet goes into the main form's host panel, which then owns it.
  Coordinator().Sheet = new TframDataSheet;
  Coordinator().SetToolWindow(TToolWindow::PersonPath, ShowPersonPathWindow);
  // The tree's Ctrl+D: the estimate is written to the person; true when confirmed.
  Coordinator().SetToolWindow(TToolWindow::DateApproach,
                              [](const QString& PersonId) { return frmDateApproach().EditPersonDates(PersonId); });
}
