#include "editing/uEditingWindows.h"

#include "editing/fBookmarks.h"
#include "editing/fDateApproach.h"
#include "editing/fNoteEditor.h"
#include "editing/fNotesWindows.h"
#include "editing/fPersonLists.h"
#include "editing/fPersonPathTree.h"
#include "editing/fPictureBrowser.h"
#include "editing/fQuickData.h"
#include "editing/fQuickInfo.h"
#include "editing/fRecentEntries.h"
#include "editing/fRelationOptionDialog.h"
#include "editing/fTreeDialog.h"
#include "editing/fTreeProperties.h"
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
  // The quick data editor and the quick info card are made when first shown.
  Coordinator().QuickData = &QuickDataWindow();
  Coordinator().QuickInfo = &QuickInfoWindow();
  Coordinator().SetToolWindow(TToolWindow::PersonPath, ShowPersonPathWindow);
  Coordinator().SetToolWindow(TToolWindow::PersonPathIfShown, RefreshPersonPathWindow);
  // The list windows: single instances, not modal, each filling itself when shown.
  Coordinator().SetToolWindow(TToolWindow::Find, [](const QString&) { return frmFind().ShowWindow(); });
  Coordinator().SetToolWindow(TToolWindow::RelationMates, [](const QString&) { return frmRelationM().ShowWindow(); });
  Coordinator().SetToolWindow(TToolWindow::Childless, [](const QString&) { return frmSpousNoChild().ShowWindow(); });
  Coordinator().SetToolWindow(TToolWindow::Brotherhoods, [](const QString&) { return frmRelationB().ShowWindow(); });
  Coordinator().SetToolWindow(TToolWindow::ParentContradiction,
                              [](const QString&) { return frmParenrContradiction().ShowWindow(); });
  Coordinator().SetToolWindow(TToolWindow::Bookmarks, [](const QString&) { return frmBookmark().ShowWindow(); });
  Coordinator().SetToolWindow(TToolWindow::LastUpdated, [](const QString&) { return frmLastUpdated().ShowWindow(); });
  Coordinator().SetToolWindow(TToolWindow::Pictures, ShowPictureBrowser);
  // The tree's Ctrl+D: the estimate is written to the person; true when confirmed.
  Coordinator().SetToolWindow(TToolWindow::DateApproach,
                              [](const QString& PersonId) { return frmDateApproach().EditPersonDates(PersonId); });
  // File > Properties: modal; true when confirmed, the edits then in CurrentTreeProperty.
  Coordinator().SetToolWindow(TToolWindow::TreeProperties, [](const QString&) { return frmProperty().Execute(); });
  Coordinator().SetToolWindow(TToolWindow::Notes, [](const QString&) { return frmNotes().ShowWindow(); });
  Coordinator().SetToolWindow(TToolWindow::Briefing, [](const QString&) { return frmBriefing().ShowWindow(); });
  // The tree's "Bookmark" command edits the note through it.
  Coordinator().EditNote = [](const QString& Caption, QString& Text) { return frmEditNote().Edit(Caption, Text); };
}
