#pragma once
// The tree file on disk, below the database layer: what kind of file a path holds (read from its
// first bytes, without opening it as a database), whether it may be written, and the lock file
// beside an open tree that tells a second window or program that the tree is in use.
// uVeroq_Db_Tree.cpp opens trees with these.

#include <QString>
#include <memory>

class QLockFile;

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

// Holds the lock file of one tree while it lives. A lock left by a program that has ended (same
// host, process gone) is taken over, and so is one that names no process (left empty by a program
// that ended while creating it) when no process holds it; a lock held by a running process is
// never broken.
class TTreeLock {
 public:
  enum class TResult { Locked, InUse, ReadOnly, Failed };

  explicit TTreeLock(const QString& treeFileName);
  ~TTreeLock();  // releases the lock (removes the file) when held
  TTreeLock(const TTreeLock&) = delete;
  TTreeLock& operator=(const TTreeLock&) = delete;

  // InUse when another process (or another lock in this one) holds the tree; ReadOnly when the
  // folder may not be written; Failed when the lock file cannot be written otherwise (a full disk).
  TResult Acquire();
  void Release();
  bool IsHeld() const;

 private:
  std::unique_ptr<QLockFile> FLock;
};
