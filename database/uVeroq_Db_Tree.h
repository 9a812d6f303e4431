#pragma once
// Tree files: creating a new tree (folder, photos folder, database, schema) and seeding it, opening
// a tree for exclusive use (recognising the file, upgrading its schema, setting the shared state of
// uFamilyGlobal.h), closing it, the one-row header ftTreeInfo, the pseudo-root person ("global
// parent"), the modification stamps of person rows, and compaction. The main window drives these;
// the data module (dmADO.h) holds the connection, uVeroq_Db_Schema.h the schema, uTreeFile.h the
// file recognition and the lock file. Errors of opening are shown to the user; every other routine
// reports failure by its result.

#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Schema.h"
#include "foundation/QivUtil.h"

#include <QDateTime>
#include <QString>

// ---- Creating ----

// The folders CreateTreeFolder made itself (they did not exist before it): only these are its to
// remove again.
struct TMadeFolders {
  bool Folder = false;  // Prop.path + "/" + Prop.folder
  bool Photos = false;  // its "photos" folder
};

// Creates Prop.path + "/" + Prop.folder (one level: the base path must exist) when missing, its
// "photos" folder, and the tree database Prop.file_name in it. Path receives the new file's path,
// or stays empty when a folder or the database could not be created (`error` says why); the
// folders made by this call are then removed again. Made (when given) tells which folders it made.
void CreateTreeFolder(const TTreeProperty& Prop, QString& Path, QString* error = nullptr, TMadeFolders* Made = nullptr);
// Creates a new, closed tree database with the whole schema, on a connection of its own: the open
// tree stays open. Refuses a path that exists. When the database cannot be completed (a full disk),
// every file it created is removed again, so the same name can be tried again.
bool CreateTreeDatabase(const QString& FileName, QString* error = nullptr);
// Removes what CreateTreeFolder made for Prop at Path when the new tree was never used: the file
// and its journal, then the photos folder and the tree's folder when it made them (Made) and they
// are empty. Never touches the open tree, nor a folder that was there before.
void RemoveNewTree(const TTreeProperty& Prop, const QString& Path, const TMadeFolders& Made);
// Seeds a freshly opened new tree in one transaction: new owner and global parent ids in Prop, the
// header, the family section, the first person under it and the pseudo-root (order 1000) under the
// root. False (nothing written) when a write failed.
bool InitNewTree(TTreeProperty& Prop);

// ---- Opening and closing ----

// Closes the open tree, then opens FileName for exclusive use: no other window or program can open
// it until CloseTreeDatabase. Shows an error box and returns false (leaving no tree open and the
// file unchanged) when the file is missing, a folder, unreadable, read-only (the file or its
// folder: a tree is only opened where it can be written), in use, a Windows-era tree, not a tree
// file, damaged, from a newer program, on a full disk or cannot be upgraded; each has its message.
// A file cut short is always found damaged; the whole file is checked (quick_check) when its lock
// file was left behind (the program that had it open ended without closing it) and before an
// open writes into it (an upgrade, new indexes: OpenWillWrite). Damage elsewhere in a tree closed
// cleanly shows where it is met: the read that meets it fails, and from then on nothing more is
// written into the file (Tdm::Damaged), the last person shown included.
// A file without its header row (ftTreeInfo) was never finished and is refused as damaged, unless
// this program made it with CreateTreeDatabase (a new tree, whose header InitNewTree writes next).
bool OpenTreeDatabase(const QString& FileName);
// How many opens have checked the whole file since the program started.
int WholeFileChecksRun();
// Told while an open makes the indexes an older file lacks (EnsurePersonIndexes); none by default.
void SetTreeIndexProgress(TIndexProgress Progress);
// Looks at FileName the way OpenTreeDatabase does before it takes the file, through a read-only
// look that changes nothing: shows the same error box and returns false when the file is missing,
// a folder, unreadable, read-only, a Windows-era tree, not a tree file, from a newer program or in
// use by another program. True when it may be opened (opening can still fail: damage, a lock taken
// since, an upgrade, a full disk). The open tree stays open either way.
bool CheckTreeFile(const QString& FileName);
// Stores LastId (when not blank) as the person shown last, closes the connection and frees the file.
// Does nothing when no tree is open.
void CloseTreeDatabase(const QString& LastId = QString());
bool IsTreeOpen();
// The message of a failed write to the open tree: Headline, and below it (after "|") why, when it
// is known: the disk is full, the tree can no longer be written, or the last failed statement met
// damage in the file.
QString TreeWriteFailureText(const QString& Headline);
// Why the open tree's file can no longer be written: it was deleted or moved, or another file took
// its place (Tdm::FileState); empty while its path names it, and when no tree is open. The writes
// of the tree go on into the file it opened, which is lost when the tree closes.
QString TreeFileMovedText();
// After the open tree was saved again at its path (its file had been deleted or moved away): the
// tree goes on in that file, which holds the same tree, so nothing shown or cached is read again.
// False when the new file's lock cannot be taken (the tree goes on in the old file) or the file
// cannot be opened (no tree is open then; the caller opens the file again, which says why).
bool ReattachTreeFile();
// The same for a write to the tree file Path on another connection, whose last error is Error.
QString TreeFileWriteFailureText(const QString& Headline, const QString& Path, const QString& Error);
// ftOption.hide_nickname of the first row; false without a row or when the query fails.
bool ReadHideNickname();
// Empties the person cache (uVeroq_Db_Lists.h) and the quick-access cache (uFamilyADO.h); closing
// a tree does it too.
void FreePersonCache();

// ---- Tree header: empty text when there is no row or the query fails ----

QString GetOwnerId();
QString GetOwnerName();
QString GetTreeName();
QString GetLastId();
bool SetLastId(const QString& PersonId);
// The cached GlobalParentId unless it is blank or "0"; else the header's value, then cached.
QString GetGlobalParentId();
// Makes sure the pseudo-root row exists: a header without an id gets a new one; a missing row is
// inserted as a section under the root ("-1"). False when a write failed or the tree has no header
// row (nothing written).
bool EnsureGlobalParent();
// Writes the header row (inserting row 1 when missing), with the description editor's content as
// its rich-text bytes when Prop.description_editor is set; then TreeName and OwnerName follow Prop.
// False (nothing written) when the header cannot be read or written.
bool WriteTreeInfo(const TTreeProperty& Prop);

// ---- Stamps: ISO local time "YYYY-MM-DD HH:MM:SS" with Latin digits ----

QString StampText(const QDateTime& time);
QString CurrentStampText();
// The date-time of a stamp text (a date alone is midnight); 0 when the text is not a stamp.
TDateTime StampToDateTime(const QString& stamp);
// Sets Date_Modified and User_Modified (CurrentUserName) of the person's row. Callers stamp only
// after the write they stamp succeeded. False for a blank id or when no row was written.
bool StampPersonModified(const QString& PersonId);
// Fills Log from the person's row; leaves it as passed when there is no row.
void ReadPersonRecordLog(const QString& PersonId, TPerson_Record_Log& Log);

// ---- Maintenance ----

// While MaintenanceEnabled and a tree is open, with the hourglass shown: the full integrity check
// (Tdm::CheckIntegrity), then, when the file is sound, compaction in place on the open connection
// (Tdm::CompactDatabase: room checked first, integrity checked after). True when the tree was
// compacted. A failure shows "Failed to maintain database." centred on the screen, with why below
// (the file is damaged, the disk is full, the file is read-only, or the engine's text); a damaged
// file is not compacted, and a failed compaction is rolled back, so the file stays whole. The tree
// stays open either way; after a compaction, mainwindow/uTreeMaintenance.h opens it again in the views.
bool MaintainDatabase();
