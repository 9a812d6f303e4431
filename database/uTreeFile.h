#pragma once
// The tree file on disk, below the database layer: what kind of file a path holds (read from its
// first bytes, without opening it as a database), whether it may be written, and the lock file
// beside an open tree that tells a second window or program that the tree is in use.
// uVeroq_Db_Tree.cpp opens trees with these.

#include <QDateTime>
#include <QString>

enum class TTreeFileKind {
  Missing,         // no such file
  Folder,          // a folder, not a file
  Unreadable,      // a file this process may not read
  SqliteDatabase,  // a SQLite 3 database: possibly a tree, the schema decides
  JetDatabase,     // a tree file of the Windows era ("Standard Jet DB" header)
  Other            // anything else, an empty file, a device or a pipe included
};

// Reads at most the first 100 bytes of the file; never writes.
TTreeFileKind DetectTreeFileKind(const QString& fileName);

// True when this process may write both the file and its folder (the database writes its journal
// beside the file): false for a read-only file or folder and on a read-only mount, also for root.
bool IsTreeFileWritable(const QString& fileName);
// True when the disk holding the file `path` has almost no room left (under 64 KiB); explains a
// write that failed.
bool IsDiskFull(const QString& path);

// The hidden lock file of a tree: "." + the file name + ".lock", in the tree's folder.
QString TreeLockFileName(const QString& treeFileName);

// Holds the lock file of one tree while it lives. The file names its holder as QLockFile writes it
// (process id, program, computer name, machine id, boot id), and its holder keeps a native lock
// (flock) on it. A lock that no process holds natively is stale when it names this computer,
// whatever process it names, or no process at all once it is older than a moment (left empty by a
// program that ended while creating it); a stale lock is taken over. A lock naming another
// computer is taken over only through TakeOver, once the user has agreed. A lock file is removed
// only while it is held natively and its path still names the very file examined, and a new lock
// file is held only while its path still names it, so that two programs meeting at one lock never
// both take it, and the lock of a running program is never broken.
class TTreeLock {
 public:
  enum class TResult {
    Locked,
    InUse,          // a running program holds the tree
    OtherComputer,  // the lock names another computer; Owner() tells which and since when
    ReadOnly,
    Failed
  };
  // The holder named by the lock file met last.
  struct TOwner {
    QString HostName;  // the computer named in the lock file
    QDateTime Taken;   // when the lock was taken: the lock file's modification time
  };

  explicit TTreeLock(const QString& treeFileName);
  ~TTreeLock();  // releases the lock (removes the file) when held
  TTreeLock(const TTreeLock&) = delete;
  TTreeLock& operator=(const TTreeLock&) = delete;

  // InUse when another process (or another lock in this one) holds the tree; ReadOnly when the
  // folder may not be written; Failed when the lock file cannot be written otherwise (a full disk).
  TResult Acquire();
  // After OtherComputer, once the user agreed to open the tree anyway: removes that lock file,
  // unless it has changed since or a process of this computer holds it meanwhile, and takes the
  // lock. Another lock met instead gives its own result (OtherComputer again for a new one).
  TResult TakeOver();
  const TOwner& Owner() const { return FOwner; }
  // Removes the lock file only when it is still the one this lock made.
  void Release();
  bool IsHeld() const { return FHandle >= 0; }

 private:
  enum class TExamined { Removed, Gone, Young, InUse, OtherComputer, ReadOnly, Failed };
  TResult Take(bool takeOverOtherComputer);
  TExamined Examine(bool takeOverOtherComputer, bool waitedForName);
  TResult Hold(int handle);

  QString FFileName;
  int FHandle = -1;  // the open lock file while held
  TOwner FOwner;
  // The lock file of another computer that the user was asked about, kept open so that no file
  // made in its place can take its identity (device and inode) meanwhile.
  int FOtherHandle = -1;
  void ForgetOtherComputer();
};
