#pragma once
// The run's private folder: a new folder only this user can enter, made next to the target (so on
// the same file system) for the one file the run writes at a time, and removed with it when the
// run ends (also by a termination signal, TerminationCleanup.h). The first thing written into it is
// its marker, a small file naming the target's file and the run, which tells a folder the updater
// made from a user's own folder of the same pattern. Runs stopped by SIGKILL or a
// crash leave theirs behind; the next run for the same file in the same folder removes them
// (RemoveStalePrivateFolders). UpdateRun.cpp makes both calls while it holds the lock on the
// target's folder.

#include <QString>

class TPrivateFolder {
 public:
  // Makes the folder in `parent` (".update-" and six letters or digits, mode 0700) for the file
  // `fileName`, writes its marker into it, and registers the three for the termination cleanup.
  // When the marker cannot be written, the folder is removed again and not Created.
  TPrivateFolder(const QString& parent, const QString& fileName);
  // Removes the folder with whatever it still holds.
  ~TPrivateFolder();
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;

  bool Created() const { return !FPath.isEmpty(); }
  QString Error() const { return FError; }  // why it could not be created
  QString FilePath() const { return FFilePath; }  // the one file it may hold

 private:
  QString FPath;
  QString FFilePath;
  QString FError;
};

// Removes the private folders that earlier runs for the file `fileName` left in the folder open as
// `folderDescriptor`. The caller holds the updater's lock on that folder, so no running updater
// works in any of them. Removes only what provably is such a folder: an entry named by the pattern
// above that is itself a folder (not a link) owned by this user with mode 0700, holding the marker
// of a run for `fileName` (a regular file of this user) and at most one other entry, a regular file
// owned by this user and named `fileName`, the one file a run writes there. Anything else is left
// as it is, a user's own folder of that pattern among it, with or without a file named like the
// target; links are never followed. A folder that cannot be removed is left without an error.
void RemoveStalePrivateFolders(int folderDescriptor, const QString& fileName);
