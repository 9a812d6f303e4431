#pragma once
// `TfrmQuiqkData`: the quick data editor, a tool window that edits one person at a time in tabs
// (names, relationships, dates, the summary/notes/bookmark texts, details) with the same frames as
// the data sheet. Its own edit session saves each changed part under the person it was loaded for
// and tells the data sheet which person was written (and reloads when the sheet wrote the person it
// shows), so the two hosts never overwrite each other. Only the active tab's frame is read for a new
// person; the others are read when their tab is first shown.
//
// With `AutoSave` on, moving to another person and closing the window save the pending edits;
// with it off they are written only by the Save command and dropped when the editor moves to
// another person (or its person is deleted); closing the window, the tree or the program asks first (AskSaveQuickDataEdits). With `Synchronize`
// on, the window follows the person selected in the tree (Coordinator().RefreshQuickData).

#include "database/uFamilyGlobal.h"
#include "editing/PersonEditSession.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TQuickTexts;
class Tfram_Details;
class Tfram_Names;
class TframDates;
class TframMateChild;

class TfrmQuiqkData : public QWidget, public IQuickData {
  Q_OBJECT

 public:
  explicit TfrmQuiqkData(QWidget* parent = nullptr);
  ~TfrmQuiqkData() override;

  // ---- IQuickData ----
  bool IsShown() const override { return isVisible(); }
  bool Synchronized() const override { return Synchronize; }
  // Saves the pending edits when auto-saving (drops them otherwise), then shows the person: the
  // header, the texts and the active tab's frame. An empty id blanks the editor. When the edits
  // cannot be saved the editor stays on their person. Without auto-saving, the person whose edits
  // it holds keeps them: only the fields without edits are read again.
  void LoadPersonQuick(const QString& PersonId) override;
  // Loads the person, then shows and raises the window.
  void ShowFor(const QString& PersonId) override;
  // Saves the pending edits when auto-saving; true when nothing failed.
  bool FlushPendingEdits() override;
  bool HoldsUnsavedEdits() const override { return !AutoSave && FSession.Modified(); }
  bool SaveEdits() override { return SavePersonQuick(); }
  // Drops the edits and reads the person shown again.
  void DiscardPendingEdits() override;
  QStringList UnsavedEdits() const override { return FSession.UnsavedTexts(); }
  void ReloadPerson(const QString& PersonId) override;
  void PersonDeleted(const QString& PersonId) override;
  void RefreshHeader() override;

  // The Save command: writes every changed part (texts, dates, names, details); false when one
  // could not be written (the user was told, its edits stay).
  bool SavePersonQuick();
  QString PersonId() const { return FPersonId; }
  PersonEditSession& Session() { return FSession; }
  Tfram_Names* Names() const { return fram_Names; }
  TframMateChild* MateChild() const { return framMateChild; }
  TframDates* Dates() const { return framDates; }
  Tfram_Details* Details() const { return fram_Details; }

  bool Synchronize = true;  // bound to chkSynchronize
  bool AutoSave = true;     // bound to chkAutoSave

  QWidget* pnlHeader = nullptr;
  QLabel* lblName = nullptr;
  QToolButton* btStayOnTop = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* tabNames = nullptr;
  QWidget* tabMateChilde = nullptr;
  QWidget* tabDates = nullptr;
  QWidget* tabBriefing = nullptr;
  QWidget* tab_Details = nullptr;
  QPlainTextEdit* txtBriefing = nullptr;
  QPlainTextEdit* txtNotes = nullptr;
  QPlainTextEdit* txtBookMark = nullptr;
  QPushButton* btSave = nullptr;
  QPushButton* btClose = nullptr;
  QCheckBox* chkSynchronize = nullptr;
  QCheckBox* chkAutoSave = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Esc that no control of the window took closes it, as its close button does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildHeader();
  QWidget* BuildTexts();
  QWidget* AddTab(QWidget* Content, const char* Name);
  void TranslateForm();
  void ApplyStayOnTop();
  void Fill();
  void LoadTab(int Index);
  void ReloadAfterWriteElsewhere(bool StoredWins);

  QString FPersonId;
  TPerson FPerson;
  PersonEditSession FSession;
  TQuickTexts* FTexts = nullptr;
  Tfram_Names* fram_Names = nullptr;
  TframMateChild* framMateChild = nullptr;
  TframDates* framDates = nullptr;
  Tfram_Details* fram_Details = nullptr;
  QLabel* lblBriefing = nullptr;
  QLabel* lblNotes = nullptr;
  QLabel* lblBookMark = nullptr;
};

// The program's quick data editor, made on first use as a tool window of the main form.
TfrmQuiqkData& frmQuiqkData();
// The Coordinator's view of that editor: not shown (and nothing to save) until it was made.
IQuickData& QuickDataWindow();
