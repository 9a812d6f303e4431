#pragma once
// `TframDataSheet`: the person data sheet beside the main tree. A fixed header (the person's name,
// the father's and mother's name chains, a small picture) above a column of collapsible sections
// in a scroll area: overview, names, relationships, dates, details, summary, pictures, milk
// relations, notes and entry information. A collapsed section reads nothing until it is opened.
// Edits stay in the sections until the sheet moves to another person or is flushed; the edit
// session then saves them in order (texts, picture fields, dates, names, details), each under the
// person it was loaded for. The order and open state of the sections persist in `Data Sections`.

#include "database/uFamilyGlobal.h"
#include "editing/PersonEditSession.h"
#include "editing/uSheetSections.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class TCollapsePanel;
class TPictureView;
class TSheetTexts;
class Tfram_Details;
class Tfram_Names;
class TframDataSheetPictures;
class TframDates;
class TframMateChild;

class TframDataSheet : public QWidget, public IPersonSheet {
  Q_OBJECT

 public:
  explicit TframDataSheet(QWidget* parent = nullptr);
  ~TframDataSheet() override;

  // ---- IPersonSheet ----
  QWidget* Widget() override { return this; }
  QString CurrentPersonId() const override { return FPersonId; }
  // Nothing when the id is the one shown; else saves the changed sections, then shows the person.
  // When a section cannot be saved the sheet stays on the person it shows, with the edits.
  void ShowPersonSheet(const QString& PersonId) override;
  // Stores the pending edits, then reads the shown person into every open section again (when
  // they cannot be stored, they stay and only the other sections are read again).
  void LoadPersonSheet() override;
  // Reads the shown person's name and parents again into the header and the overview; the
  // sections and their pending edits stay as they are.
  void RefreshHeader() override;
  void ClearSheet() override;
  // Orders, opens and closes the sections by Options.SectionDisplay.
  void ApplySectionOrder() override;
  bool FlushPendingEdits() override;
  void DiscardPendingEdits() override;
  QStringList UnsavedEdits() const override { return FSession.UnsavedTexts(); }

  // Writes the given order and open states to Options.SectionDisplay, saves the options file and
  // applies them. False when the options file could not be written (the user was told).
  bool StoreSectionOrder(const QList<TSheetSection>& Order, const QList<bool>& Open);
  // The visible sections in their order on the sheet.
  QList<TSheetSection> SectionOrder() const;
  TCollapsePanel* Section(TSheetSection Which) const { return FSections[int(Which)]; }

  // ---- Milk relations (the delete buttons; public for tests) ----
  void DeleteMilkMother();
  void DeleteMilkSibling();
  void DeleteMilkChild();

  PersonEditSession& Session() { return FSession; }
  const TPerson& Person() const { return FPerson; }
  Tfram_Names* Names() const { return fram_Names; }
  TframDates* Dates() const { return framDates; }
  TframMateChild* MateChild() const { return framMateChild; }
  Tfram_Details* Details() const { return fram_Details; }
  TframDataSheetPictures* Pictures() const { return FPictures; }

  QLabel* lblShortName = nullptr;
  QLabel* lblFather_Name = nullptr;
  QLabel* lblMother_Name = nullptr;
  QPlainTextEdit* txtNotes = nullptr;
  QPlainTextEdit* txtBriefing = nullptr;
  QListWidget* lstMotherhoods = nullptr;
  QListWidget* lstBrotherhoods = nullptr;
  QListWidget* lstSonhoods = nullptr;
  // The overview.
  QLineEdit* txtPerson_Name = nullptr;
  QLineEdit* txt_Father_Name = nullptr;
  QLineEdit* txt_Father_2 = nullptr;
  QLineEdit* txt_Father_3 = nullptr;
  QLineEdit* txtLast_Name = nullptr;
  QLineEdit* txt_Work = nullptr;
  QLineEdit* txt_Identity_No = nullptr;
  QLineEdit* txt_Phone_Cell = nullptr;
  QLineEdit* txt_Phone_Home = nullptr;
  QLineEdit* txt_EMail = nullptr;
  QLineEdit* txt_Neighborhood = nullptr;
  QLineEdit* txt_City = nullptr;
  QLineEdit* txt_State = nullptr;
  QLineEdit* txtDate_of_Birth_G = nullptr;
  QLineEdit* txtDate_of_Birth_H = nullptr;
  QLabel* lblBirthSince = nullptr;
  QLabel* lbllived = nullptr;
  QLabel* lblDeathSince = nullptr;
  // The entry information.
  QLineEdit* txt_Person_Id = nullptr;
  QLineEdit* txt_User_Created = nullptr;
  QLineEdit* txt_Date_Created = nullptr;
  QLineEdit* txt_User_Modified = nullptr;
  QLineEdit* txt_Date_Modified = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildHeader(QVBoxLayout* Column);
  TCollapsePanel* AddSection(TSheetSection Which, QWidget* Content);
  QWidget* BuildOverview();
  QWidget* BuildMilkLists();
  QWidget* BuildEntryInfo();
  QPlainTextEdit* NewMemo(const char* Name);
  void TranslateSheet();
  void SectionOpening(TCollapsePanel* Panel, bool& Cancel);
  // Reads FPersonId into the header and every open section.
  void ReadPersonIntoSections();
  // Reads the person again into every field that holds no edits (another host wrote him, or
  // storing failed); with StoredWins also into those written since (the user's Save elsewhere).
  void ReloadStored(bool StoredWins);
  void LoadSection(TSheetSection Which);
  bool IsOpen(TSheetSection Which) const;
  void FillHeader();
  void FillMilkLists();
  void FillEntryInfo();
  void FillOverview();
  void ClearOverview();
  void ShowHeaderPicture();
  void PlaceSections(const TSectionLayout& Layout);
  void DeleteMilkItem(QListWidget* List, const QString& Question, bool Sibling, bool AsMother);
  void OpenMap();

  QString FPersonId;
  TPerson FPerson;
  PersonEditSession FSession;
  bool FLoading = false;  // a load opens sections itself

  QScrollArea* sbxSections = nullptr;
  QVBoxLayout* FColumn = nullptr;
  TCollapsePanel* FSections[kSheetSectionCount] = {};
  QWidget* pnlName = nullptr;
  QWidget* pnlPesonImageSmall = nullptr;
  TPictureView* imgPersonSmall = nullptr;
  TPictureView* img_Person = nullptr;
  QPushButton* bt_Show_In_Map = nullptr;
  QToolButton* btReorderControls = nullptr;  // "Reorder Data Sections"
  QLabel* lblSonhoods = nullptr;
  QPushButton* btDeleteSonhood = nullptr;
  QList<QPushButton*> FMilkDeleteButtons;
  QList<QLabel*> FMilkLabels;
  QList<QLabel*> FOverviewLabels;
  QList<QLabel*> FEntryLabels;

  TSheetTexts* FTexts = nullptr;
  Tfram_Names* fram_Names = nullptr;
  TframMateChild* framMateChild = nullptr;
  TframDates* framDates = nullptr;
  Tfram_Details* fram_Details = nullptr;
  TframDataSheetPictures* FPictures = nullptr;
};
