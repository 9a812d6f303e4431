// TPrivateFolder over mkdtemp, and the removal of stale private folders through descriptors
// (openat, fstatat and unlinkat relative to the locked folder, never following a link), so that
// no path is looked up twice while it is checked and removed.
#include "updater/PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "updater/TerminationCleanup.h"

namespace {

constexpr char kPrefix[] = ".update-";
constexpr qsizetype kPrefixSize = sizeof(kPrefix) - 1;
constexpr qsizetype kRandomSize = 6;  // the "XXXXXX" of mkdtemp

// Whether `name` is of the private folders' pattern: the prefix and six of mkdtemp's letters and
// digits.
bool IsPrivateFolderName(const char* name) {
  if (std::strncmp(name, kPrefix, kPrefixSize) != 0) return false;
  const char* random = name + kPrefixSize;
  if (std::strlen(random) != kRandomSize) return false;
  for (const char* c = random; *c != '\0'; ++c)
    if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
      return false;
  return true;
}

// The names in the folder open as `descriptor` (without "." and ".."); false when it cannot be
// read.
bool ReadEntries(int descriptor, QByteArrayList& names) {
  const int own = ::openat(descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return false;
  DIR* folder = ::fdopendir(own);
  if (folder == nullptr) {
    ::close(own);
    return false;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.append(QByteArray(entry->d_name));
  }
  const bool complete = errno == 0;
  ::closedir(folder);
  return complete;
}

bool IsOwnedByThisUser(const struct stat& info) { return info.st_uid == ::geteuid(); }

// Removes the stale private folder `name` of the folder open as `parent`, when it is one for the
// file `fileName`.
void RemoveWhenStale(int parent, const char* name, const QByteArray& fileName) {
  const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;  // not a folder, a link, or gone
  struct stat info {};
  QByteArrayList entries;
  bool stale = ::fstat(folder, &info) == 0 && IsOwnedByThisUser(info) &&
               (info.st_mode & 07777) == 0700 && ReadEntries(folder, entries) &&
               entries.size() <= 1;
  for (const QByteArray& entry : entries) {
    struct stat fileInfo {};
    stale = stale && entry == fileName &&
            ::fstatat(folder, entry.constData(), &fileInfo, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(fileInfo.st_mode) && IsOwnedByThisUser(fileInfo);
  }
  if (stale) {
    for (const QByteArray& entry : entries) ::unlinkat(folder, entry.constData(), 0);
    ::unlinkat(parent, name, AT_REMOVEDIR);  // fails, harmlessly, if it was changed meanwhile
  }
  ::close(folder);
}

}  // namespace

TPrivateFolder::TPrivateFolder(const QString& parent, const QString& fileName) {
  QByteArray pattern = QFile::encodeName(parent + QLatin1Char('/') + QLatin1String(kPrefix) +
                                         QStringLiteral("XXXXXX"));
  if (::mkdtemp(pattern.data()) == nullptr) {
    FError = QString::fromLocal8Bit(std::strerror(errno));
    return;
  }
  FPath = QFile::decodeName(pattern);
  FFilePath = FPath + QLatin1Char('/') + fileName;
  SetTerminationCleanup(pattern, QFile::encodeName(FFilePath));
}

TPrivateFolder::~TPrivateFolder() {
  if (FPath.isEmpty()) return;
  SetTerminationCleanup({}, {});
  QDir(FPath).removeRecursively();
}

void RemoveStalePrivateFolders(int folderDescriptor, const QString& fileName) {
  const QByteArray nativeName = QFile::encodeName(fileName);
  QByteArrayList names;
  ReadEntries(folderDescriptor, names);  // what could be read
  for (const QByteArray& name : names)
    if (IsPrivateFolderName(name.constData()))
      RemoveWhenStale(folderDescriptor, name.constData(), nativeName);
}
