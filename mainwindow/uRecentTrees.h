#pragma once
// The recent-trees list behind the start page (f_Start_Page.h): the trees opened lately, most
// recent first, kept in the grid text file user/trees.dat (controls/GridFiles.h: UTF-8 with a BOM,
// CR LF lines, TAB between the fields tree name, creator, file path and last-modified date, ";"
// comment lines). The date is stored as the day "yyyy-MM-dd", whatever the language; a list
// written by an older version holds the date text of the language it was shown in, which is kept
// and shown as it is until the tree is added again. The list is read from the file at its first use and written back after every
// change, so trees opened from the command line, by the last-tree option, by New or changed in
// Properties all reach the file, whichever window is open.

#include <QList>
#include <QString>

struct TTreeProperty;

// The longest field the list takes from its file, in UTF-16 units (a path on Linux is at most 4096
// bytes): a longer field, which only a damaged file holds, is cut to this length when read.
constexpr qsizetype kRecentTreeFieldLength = 4096;

struct TRecentTree {
  QString TreeName;      // trimmed; "[Untitled]" when the stored name was empty
  QString Creator;       // "[Not specified]" when the stored creator was empty
  QString Path;          // the tree file as stored (never blank)
  QString LastModified;  // as stored ("yyyy-MM-dd"); empty when neither the tree nor its file gave one
};

class TRecentTrees {
 public:
  // `fileName` empty: user/trees.dat below the base folder (AppPaths).
  explicit TRecentTrees(const QString& fileName = QString());

  QString FileName() const { return FFileName; }
  // The entries, most recent first; loads the file at the first call.
  const QList<TRecentTree>& Items();
  // True when the file holds at least one entry.
  bool HasTrees() { return !Items().isEmpty(); }

  // Reads the file again (a missing file gives an empty list). Lines with a blank path are dropped,
  // empty names and creators get their placeholders, fields are cut to kRecentTreeFieldLength.
  void Reload();
  // Puts a tree with its last-modified day (Prop.last_modified, else the day of its file) on top
  // of the list, or updates its entry and moves it there (the stored path expanded to a full path
  // equals Prop.path), then saves. Nothing when Prop.path is blank. A failed save is reported (see
  // SaveAfterChange).
  void AddRecentTree(const TTreeProperty& Prop);
  // Removes the entry at `index` (0-based), then saves as AddRecentTree does; nothing outside the list.
  void Remove(int index);
  // Writes the list (the user folder is created when missing). False when it cannot be written,
  // and when the file could not be read at loading: its contents are kept rather than overwritten.
  // Silent: the caller decides whether the user hears of a failure.
  bool SaveRecentTrees();

 private:
  void EnsureLoaded();
  // Saves after a change. A failed save shows a warning once; while saving keeps failing the user
  // is not told again, until a save has succeeded and a later one fails.
  void SaveAfterChange();

  QString FFileName;
  QList<TRecentTree> FItems;
  bool FLoaded = false;
  bool FUnreadable = false;  // the file exists but could not be read or decoded
  QString FSaveError;        // why the last SaveRecentTrees failed; empty after a successful one
  bool FFailureShown = false;  // the user was told of a failed save and no save has succeeded since
};

// The list the main form, the start-up and the start page share.
TRecentTrees& RecentTrees();

// The last-modified date as the start page shows it: a stored day in the language's short form
// (foundation/uDateForms.h), an older list's date text as it is.
QString LastModifiedText(const TRecentTree& Tree);
