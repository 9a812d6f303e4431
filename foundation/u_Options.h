#pragma once
// The user options (global `Options`) and their file, user/options.sml below the base folder
// (AppPaths): an SML document (foundation/uSML.h) with the root "Options" and one child per option.
// The start-up code calls LoadOptions once; SaveOptions runs when the options dialog confirms, when
// the data-sheet section order changes (TOptions::Save) and when the program ends.

#include <QList>
#include <QString>

// One data-sheet section: its caption and whether it is hidden. The list order is the display order.
struct TSection_Display {
  QString Name;
  bool Hidden = false;

  bool operator==(const TSection_Display&) const = default;
};

struct TOptions {
  QString LanguageFile;         // absolute path of the chosen language file; empty = the default language
  QString LastCreatedLocation;  // folder of the last tree file created
  QString LastOpenedProject;    // path of the last tree file opened
  bool OpenLastTreeOnStartup = false;
  int TreeFontSize = 0;
  bool LevelsHasColors = false;
  bool MarkIfHasMate = false;   // mark persons that have a spouse
  // The size the user left the last file dialog at; 0 until a file dialog was shown.
  int FileDialogWidth = 0;
  int FileDialogHeight = 0;
  // The folder the last export (chart, picture, PDF, spreadsheet) was saved to in this run; not
  // stored, so each run starts at the open tree's folder.
  QString ExportFolder;
  QList<TSection_Display> SectionDisplay;
  // The featured person of the name search: the search word that puts him first and the text shown
  // for him in the result list. Empty features nobody.
  QString FeaturedPersonId;
  QString FeaturedPersonText;
  QString FeaturedSearchWord;
  // The maker's web site (the about box's link), the users' discussion-group page (Help > Mailing
  // List), contact address, and the web folder (ending with "/") that publishes the update text and
  // the setup program. Stored only when changed.
  QString WebSiteAddress = QStringLiteral("https://talmir.example/veroq/");
  QString MailingListAddress = QStringLiteral("https://talmir.example/veroq/discussion/");
  QString ContactAddress = QStringLiteral("veroq@talmir.example");
  QString UpdateFolderAddress = QStringLiteral("https://talmir.example/veroq/updates/");

  // Runs SaveOptions (it writes the global Options, whichever record it is called on).
  bool Save() const;

  bool operator==(const TOptions&) const = default;
};

extern TOptions Options;

// The options file: AppPaths::UserFolder() + "/options.sml".
QString OptionsFileName();

// Creates the user folder, then reads the options file into Options. A missing file leaves Options
// as it is; a file that cannot be read, or holds no "Options" root, sets the defaults and reports one
// warning (ReportWarning); lines the reader had to skip (bad indentation) or texts it had to cut
// (longer than kSmlMaxTextLength) keep what was read and report one warning too. Never throws.
void LoadOptions();

// Writes Options to the options file; false when the save failed (already reported by SmlSave).
// Options stay as they are either way.
bool SaveOptions();
