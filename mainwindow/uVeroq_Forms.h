#pragma once
// Window coordination: the Coordinator through which the tree frames, the main form, the tree
// windows and the windows of the layers above (data sheet, quick editor and info card, relation
// dialog, list and tool windows, charts) reach each other, and the life cycle of the open tree
// (open, prepare the views, close, close the secondary windows, the caption).
//
// mainwindow/ never includes editing/ or chart/: their windows are reached through the small
// interfaces below, which app/ fills. A null interface means that window is not part of the
// program yet; its commands do nothing and their menu items are disabled.

#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Relations.h"

#include <QString>
#include <QStringList>
#include <QHash>
#include <functional>

class QWidget;
class TframTree;
class TfrmFamilyMain;
class TfrmTreeWindow;

// The person data sheet of the main window.
class IPersonSheet {
 public:
  virtual ~IPersonSheet() = default;
  virtual QWidget* Widget() = 0;                      // placed in the main form's pnlHost
  virtual QString CurrentPersonId() const = 0;        // empty when no person is shown
  virtual void ShowPersonSheet(const QString& PersonId) = 0;  // saves the changed sections first
  virtual void LoadPersonSheet() = 0;                 // stores its pending edits, reloads the person shown
  // The header names the person shown and his parents as stored now; nothing else is read or saved.
  virtual void RefreshHeader() = 0;
  virtual void ClearSheet() = 0;
  virtual void ApplySectionOrder() = 0;
  // Saves pending edits; false when the user's data could not be saved.
  virtual bool FlushPendingEdits() = 0;
  // Drops the pending edits: the person shown is read again from the tree.
  virtual void DiscardPendingEdits() = 0;
  // After a flush that failed: a line for each kind of edit that is still not stored.
  virtual QStringList UnsavedEdits() const = 0;
};

// The quick data editor.
class IQuickData {
 public:
  virtual ~IQuickData() = default;
  virtual bool IsShown() const = 0;
  virtual bool Synchronized() const = 0;
  virtual void LoadPersonQuick(const QString& PersonId) = 0;  // saves the previous person when auto-saving
  virtual void ShowFor(const QString& PersonId) = 0;
  // Saves the pending edits when auto-saving; edits held for the Save command stay (true).
  virtual bool FlushPendingEdits() = 0;
  // True when it holds edits that only its Save command stores (instant saving off).
  virtual bool HoldsUnsavedEdits() const = 0;
  // The Save command: stores every pending edit; false when one could not be stored (the user was
  // told why, the edits stay).
  virtual bool SaveEdits() = 0;
  // Drops the pending edits: the person shown is read again from the tree.
  virtual void DiscardPendingEdits() = 0;
  // After a save that failed: a line for each kind of edit that is still not stored.
  virtual QStringList UnsavedEdits() const = 0;
  // A tree command changed the person's stored data: when the editor shows him, it reads again what
  // it holds no edits of, and what the command wrote over an edit of the same field (the later
  // action wins).
  virtual void ReloadPerson(const QString& PersonId) = 0;
  // The person was deleted: when the editor shows him, it leaves him, its edits of him dropped.
  virtual void PersonDeleted(const QString& PersonId) = 0;
  // The header names the person shown as stored now; nothing else is read or saved.
  virtual void RefreshHeader() = 0;
};

// What the quick info card shows of one person.
struct TQuickInfo {
  QString PersonId;
  QString Name;        // lblName
  QString MotherName;  // lblMotherName
  QString MateNames;   // lblMateName: each spouse followed by CR
  QString MateCaption; // lblMate: "Wife:", "Husbands:", ... or empty
  QString MotherCaption;  // lblMother: empty when there is no mother
};
// The card's texts for a person (the open tree's data).
TQuickInfo QuickInfoOf(const QString& PersonId);

class IQuickInfoCard {
 public:
  virtual ~IQuickInfoCard() = default;
  virtual bool IsShown() const = 0;
  virtual void ShowInfo(const TQuickInfo& Info) = 0;
  virtual void ClearInfo() = 0;
  virtual void Show() = 0;  // topmost, without taking the focus
  virtual void Hide() = 0;
  virtual int Width() const = 0;
};

// The relation dialog that a Ctrl-drop opens between two persons.
class IRelationDialog {
 public:
  virtual ~IRelationDialog() = default;
  // True when the user confirmed a relation.
  virtual bool Run(const QString& PersonId1, const QString& PersonId2) = 0;
};

// The person picker: the user chooses one or several persons of the open tree.
struct TPickRequest {
  QString Caption;
  QString WantedGender;  // "m" or "f" restricts the list tab to that gender; empty lists everyone
  bool MultiSelect = false;
  QStringList ExcludedIds;  // persons the choice is for, never offered: no one is his own parent
};
struct TPickResult {
  bool Confirmed = false;
  QString SelectedId;  // "-1" for the tree's root; empty after a multiple selection
  QStringList SelectedIds;
  QString ResultId;
  QString ResultName;
  QString ResultGender;
};
class IPersonPicker {
 public:
  virtual ~IPersonPicker() = default;
  virtual TPickResult Pick(const TPickRequest& Request) = 0;  // modal
};

// The family dialogs around a person.
struct TNewSpouse {  // what the add-person dialog gives
  QString Name;
  QString Notes;
  QString FatherId;  // empty when not chosen
  QString MotherId;
};
struct TAddChildrenRequest {
  QString FatherId;  // either may be empty
  QString MotherId;
  QString ParentName;
  QString ParentGender;  // "m" or "f": the side whose birth order is written
};
class IFamilyDialogs {
 public:
  virtual ~IFamilyDialogs() = default;
  // The add-person dialog for a new spouse of the gender ("m" or "f"); false when not confirmed.
  virtual bool AskNewSpouse(const QString& Gender, TNewSpouse& Spouse) = 0;
  // The add-children dialog; true when confirmed.
  virtual bool AddChildren(const TAddChildrenRequest& Request) = 0;
  // The husband/wife dialog: lets the user give the couple children of either spouse.
  virtual void AttachCoupleChildren(const QString& HusbandId, const QString& WifeId) = 0;
};

// Windows of the layers above that the menus open.
enum class TToolWindow {
  Find, RelationMates, Childless, Brotherhoods, Notes, Briefing, Bookmarks, Chart, Pictures,
  ParentContradiction, LastUpdated, Reports, RelationsChart, DateApproach, PersonPath, TreeProperties,
  PersonPathIfShown  // the lineage window, only when it is shown: it moves to the person; false when hidden
};
// Shows the window (for a person where it takes one); modal windows return whether the user
// confirmed, the others true.
using TShowToolWindow = std::function<bool(const QString& PersonId)>;

class TCoordinator {
 public:
  IPersonSheet* Sheet = nullptr;
  IQuickData* QuickData = nullptr;
  IQuickInfoCard* QuickInfo = nullptr;
  IRelationDialog* RelationDialog = nullptr;
  IPersonPicker* Picker = nullptr;
  IFamilyDialogs* Family = nullptr;

  void SetMainForm(TfrmFamilyMain* Form) { FMain = Form; }
  TfrmFamilyMain* MainForm() const { return FMain; }
  // The layers above register the windows they provide (an empty routine removes one).
  void SetToolWindow(TToolWindow Window, TShowToolWindow Show);
  bool CanShow(TToolWindow Window) const { return FToolWindows.contains(int(Window)); }
  bool ShowTool(TToolWindow Window, const QString& PersonId = QString());
  // The callback for RecordMarriage: the husband/wife dialog when it is part of the program.
  TAttachChildren AttachChildren() const;
  // Asked in order when the main window closes, before the shutdown: one that returns false keeps
  // the program running (a window of a layer above whose user cancelled saving its changes).
  QList<std::function<bool()>> ExitQueries;
  // The note editor of the layers above: shows Text under Caption modally; true when the user
  // confirmed, Text then holding the edited note. Empty while the program has no note editor.
  std::function<bool(const QString& Caption, QString& Text)> EditNote;

  // ---- Coordination ----
  void LocateInMainTree(const QString& PersonId);
  TfrmTreeWindow* OpenTreeWindow(const QString& PersonId);
  void OpenRelationsChart(const QString& PersonId);
  void RefreshQuickData(const QString& PersonId);
  void RefreshQuickInfoCard(const QString& PersonId);
  // The person's stored name, options or parents changed: his nodes in the main tree and in every
  // tree window show him as stored (in his place under his parents), and the headers that name
  // persons (the tree frames', the data sheet's, the quick editor's) and the quick info card are
  // read again, since a lineage name holds the names of forebears. Writes and saves nothing.
  void RefreshMainTreeNode(const QString& PersonId);
  void RefreshMainDataSheet(const QString& PersonId);
  // A command of a person tree changed the person's data (the pending edits were stored before
  // it): the data sheet reads its person again, the quick editor what it holds no edits of.
  void PersonChanged(const QString& PersonId);
  // The person was deleted from the tree: the quick editor and the data sheet leave him, what they
  // held of him dropped.
  void PersonDeleted(const QString& PersonId);
  QString CurrentSheetPersonId() const;
  // Saves the data sheet's and the quick editor's pending edits; false when either could not save.
  bool FlushPendingEdits();
  // Before the open tree is closed or replaced and before the program ends: asks whether to save the
  // quick editor's edits held for its Save command (AskSaveQuickDataEdits), then stores the pending
  // edits; when they cannot be stored, asks the user, naming what is not stored, to try again, to
  // discard them or to cancel. A tree file found deleted, moved or replaced is settled last
  // (SettleMovedTreeFile, first when it is why the edits could not be stored).
  // False only when the user cancelled: the edits stay pending in their boxes and the caller must
  // close nothing. While NobodyAnswers it asks nothing: it stores what can be stored, held edits
  // too, drops the rest and returns true.
  bool SettlePendingEdits();
  // Set when the program ends without a user to answer (a signal): nothing waits for an answer.
  bool NobodyAnswers = false;

  // ---- Tree life cycle ----
  // Opens a tree file into every view; false when it was not opened (the reason was shown). Pending
  // edits are settled first (SettlePendingEdits): when the user keeps them nothing happens. A file
  // refused by its check leaves the open tree open; one refused only when it is taken, or a new
  // tree that cannot be seeded, has the tree that was open opened again.
  bool OpenTreeFile(const QString& FileName, bool IsNew, TTreeProperty Prop);
  void AfterTreeOpened();
  // Closes the open tree in the views (pending edits settled, last viewed person stored); false,
  // with nothing closed, when the user kept edits that could not be stored.
  bool CloseTree();
  // Closes every visible top-level window but the main form.
  void CloseSecondaryForms();
  void UpdateMainCaption();
  void EditTreeProperties();
  // The new-tree dialog; the new file is made and checked while the open tree stays open, which is
  // replaced only by a new tree that opened.
  void CreateNewTree();
  void ImportGedcomFile();
  // Stores the data sheet's person as the open tree's last viewed person.
  void StoreLastId();

 private:
  TfrmFamilyMain* FMain = nullptr;
  QHash<int, TShowToolWindow> FToolWindows;
  QString FQuickInfoId;  // the person the quick info card was filled for last
};

// The program's one coordinator.
TCoordinator& Coordinator();

// Asks whether the edits the quick editor holds for its Save command are saved: IDYES to save them,
// IDNO to discard them, anything else to go back to them.
int AskSaveQuickDataEdits();

// What the start-up opens first: the tree named by the first argument (when it is not blank, also
// when it cannot be opened), else the last tree when the option asks for it and its file exists,
// else the start page when there are recent trees, else nothing.
enum class TStartChoice { OpenArgument, OpenLastTree, StartPage, Nothing };
TStartChoice StartupChoice(const QStringList& Arguments);
// Shows the main form and opens what StartupChoice says. Arguments as QCoreApplication::arguments().
void RunStartup(TfrmFamilyMain& MainForm, const QStringList& Arguments);
// Lets pending events run, then shows the start page when there are recent trees.
void ShowStartPageIfAny(TfrmFamilyMain& MainForm);

// True when a tree is open (TreeFilePath, trimmed, is not empty).
bool TreeIsOpen();
// True when user/trees.dat exists and holds more than blanks and line breaks.
bool HasRecentTrees();
