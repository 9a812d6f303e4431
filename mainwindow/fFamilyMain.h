#pragma once
// The main window TfrmFamilyMain: the main menu, the find box above the person tree frame, the
// data sheet beside it (filled in by app/ through the Coordinator), the fold-out quick list and the
// update notice. fFamilyMain.cpp builds the form, shows it, follows the tree state and shuts the
// program down; fFamilyMainMenu.cpp holds the menus and their commands; fFamilyMainFile.cpp the
// commands on tree files (open, save as); fFamilyMainLists.cpp the find box and the quick list.
// The tree life cycle itself is the Coordinator's (uVeroq_Forms.h).

#include <QMainWindow>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QToolButton;
class TPersonFindBox;
class TUpdateCheck;
class TWubGrid;
class TframTree;
class Tfrm_Help_Add;

// Copies the open tree to FileName (replaced when it exists) with its pictures folder; the open
// tree stays open. False, with Error, when the copy failed (FileName is then left as it was).
bool SaveTreeCopy(const QString& FileName, QString* Error = nullptr);
// From now on, a write that finds the open tree's file deleted, moved or replaced (Tdm::OnFileMoved)
// leads to SettleMovedTreeFile as soon as no other window waits for an answer.
void WatchTreeFile();
// Once a write found the open tree's file deleted, moved or replaced: tells the user once and offers
// to save the tree at its path, the tree then going on there (or, when another file took its place,
// under another name). Runs before the tree is closed or replaced, so that nothing written since
// is lost without a word. False only when the user wanted the tree saved and it could not be.
bool SettleMovedTreeFile();
// True when the two paths name the same file (symbolic links and relative parts resolved).
bool IsSameFile(const QString& Path1, const QString& Path2);
// True when the file name, without folder and in any letter case, is the internal template.
bool IsTemplateTreeFile(const QString& FileName);

class TfrmFamilyMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmFamilyMain(QWidget* parent = nullptr);
  ~TfrmFamilyMain() override;

  // ---- Components ----
  QWidget* pnl;  // the find box and the tree frame; enabled while a tree is open
  TPersonFindBox* FindBox;
  QListWidget* lstName;
  QSplitter* splt_Find_Result;
  TframTree* TreeFrame;
  QWidget* pnlHost;  // the data sheet's place
  QWidget* pnlSpeedHost;
  QToolButton* imgSpeed;
  TWubGrid* gSpeed;
  QMenu* pmSpeed;
  QAction* mnuDelete;
  QLabel* lbl_Update_Info;

  QMenu* mnu_File;
  QAction* mnu_New;
  QAction* mnu_OpenTreeDb;
  QAction* mnu_SaveAs_TreeDb;
  QAction* mnu_TreeProperty;
  QAction* mnu_StartPage;
  QAction* mnu_Exit;
  QMenu* mnu_Edit;
  QAction* mnu_Find;
  QMenu* mnu_View;
  QAction* mnu_ShowRelationMates;
  QAction* mnu_Childless;
  QAction* mnu_Brotherhoods;
  QAction* mne_ShowNotes;
  QAction* mnu_Show_Briefing;
  QAction* mnu_Show_Bookmark;
  QAction* mnu_Show_Chart;
  QAction* mnu_Show_Images;
  QAction* mnu_Show_TreeWindow;
  QAction* mnu_Show_QuickData;
  QAction* mnu_Show_QuickInfo;
  QMenu* mnu_Tools;
  QMenu* mnu_DataCheck;
  QAction* mnu_Parent_Contradiction;
  QAction* mnu_ShowLastUpdate;
  QAction* mnu_Compact;
  QAction* mnu_Options;
  QAction* mnu_Import_Gedcom;
  QMenu* mnu_Reports;
  QAction* mnu_Reports_Show;
  QMenu* mnu_Help;
  QAction* mnu_Check_Update;
  QAction* mnu_Help_GetStarted;
  QAction* mnu_Help_keys;
  QAction* mnu_Help_Add;
  QAction* mnu_Mail_List;
  QAction* mnu_About;

  // The keyboard layout active when the form was first shown; restored at shutdown.
  QString PreviousLayoutName;

  // ---- Commands ----
  void UpdateMenuState();
  void ApplyTreeFontSize();
  // Asks for a tree file and opens it; true when a tree was opened.
  bool ChooseAndOpenTree();
  void SaveTreeAs();
  void ShowStartPage();
  void ShowHelpPanel();
  void OpenHelpPage(const QString& FileName);
  void ShowUpdateAvailability();
  void CheckForUpdate();
  // Texts of the form and its menus in the loaded language.
  void TranslateTexts();

  // ---- Find box and quick list ----
  void SetFindListExpanded(bool Expanded);
  void FindClicked(const QString& Text);
  void LoadQuickList();
  void ClearQuickList();
  bool QuickListContains(const QString& PersonId) const;
  // Adds a person to the quick list (once); true when added.
  bool AddToQuickList(const QString& PersonId);
  void RemoveQuickListRow(int Row);
  void SetQuickListOpen(bool Open);

  // Shuts the program down as the main window closes (its close has settled the pending edits):
  // the tree closed, the caches freed, the keyboard layout restored. Runs once.
  void Shutdown();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Puts the window's frame, title bar included, on FPlacedFrame: at once when the window manager
  // has framed the window, else by its top-left corner now and its size once the frame is known.
  void PlaceFrame();
  void CreateMenus();
  void CreateQuickList();
  void ConnectTreeFrame();
  void ConnectFindBox();
  // The keyboard layout the loaded language names, when it names one.
  void SelectLanguageKeyboardLayout();
  QAction* AddTreeAction(QMenu* menu, const char* name, std::function<void()> command);
  // An item of a window of the layers above; without a command it shows that window.
  QAction* AddToolAction(QMenu* menu, const char* name, int window, std::function<void()> command = {});

  QList<QAction*> FTreeActions;  // enabled only while a tree is open
  QList<QPair<QAction*, int>> FToolActions;  // also need their window to exist
  Tfrm_Help_Add* FHelpPanel = nullptr;
  TUpdateCheck* FUpdateCheck = nullptr;
  bool FShownOnce = false;
  bool FShutDown = false;
  QRect FPlacedFrame;  // where the first show puts the frame, while its size waits for the frame
};
