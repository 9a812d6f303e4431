// TPrivateFolder over mkdtemp with its marker written first, and the removal of stale private
// folders through descriptors (openat, fstatat and unlinkat relative to the locked folder, never
// following a link), so that no path is looked up twice while it is checked and removed.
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
// The marker's first line; its second names the file the folder is for, its third the run.
constexpr char kMarkerHeading[] = "Private folder of a run of the updater";
constexpr qsizetype kMarkerSizeCap = 8192;  // longer than any marker the updater writes

// The marker's name: fixed, unless the target is named so.
QByteArray MarkerName(const QByteArray& fileName) {
  const QByteArray name = ".update-run";
  return fileName == name ? name + '~' : name;
}

// What the marker of a folder for the file `fileName` begins with.
QByteArray MarkerLead(const QByteArray& fileName) {
  return QByteArray(kMarkerHeading) + "\nfile=" + fileName + '\n';
}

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

// Whether the folder open as `folder` holds the marker of a run for `fileName`: a regular file of
// this user, not a link, whose text begins as a marker for that file does.
bool HoldsMarker(int folder, const QByteArray& fileName) {
  const int marker =
      ::openat(folder, MarkerName(fileName).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (marker < 0) return false;
  struct stat info {};
  QByteArray text(kMarkerSizeCap, '\0');
  ssize_t size = -1;
  if (::fstat(marker, &info) == 0 && S_ISREG(info.st_mode) && IsOwnedByThisUser(info))
    size = ::read(marker, text.data(), text.size());
  ::close(marker);
  return size > 0 && text.first(size).startsWith(MarkerLead(fileName));
}

// Removes the stale private folder `name` of the folder open as `parent`, when it is one that a run
// for the file `fileName` made.
void RemoveWhenStale(int parent, const char* name, const QByteArray& fileName) {
  const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;  // not a folder, a link, or gone
  struct stat info {};
  QByteArrayList entries;
  bool stale = ::fstat(folder, &info) == 0 && IsOwnedByThisUser(info) &&
               (info.st_mode & 07777) == 0700 && ReadEntries(folder, entries) &&
               HoldsMarker(folder, fileName);
  const QByteArray marker = MarkerName(fileName);
  for (const QByteArray& entry : entries) {
    if (entry == marker) continue;
    struct stat fileInfo {};
    stale = stale && entry == fileName && entries.size() == 2 &&
            ::fstatat(folder, entry.constData(), &fileInfo, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(fileInfo.st_mode) && IsOwnedByThisUser(fileInfo);
  }
  if (stale) {
    // The marker last, so that a folder whose removal stops half-way is still known as ours.
    if (entries.size() == 2) ::unlinkat(folder, fileName.constData(), 0);
    ::unlinkat(folder, marker.constData(), 0);
    ::unlinkat(parent, name, AT_REMOVEDIR);  // fails, harmlessly, if it was changed meanwhile
  }
  ::close(folder);
}

// Writes the marker `path` of a new private folder for `fileName`; why it failed, or empty.
QString WriteMarker(const QByteArray& path, const QByteArray& fileName) {
  const QByteArray text = MarkerLead(fileName) + "pid=" + QByteArray::number(::getpid()) + '\n';
  const int marker = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0600);
  bool written = marker >= 0 && ::write(marker, text.constData(), text.size()) == text.size();
  const QString failure = written ? QString() : QString::fromLocal8Bit(std::strerror(errno));
  if (marker >= 0) written = ::close(marker) == 0 && written;
  return written ? QString() : failure;
}

}  // namespace

TPrivateFolder::TPrivateFolder(const QString& parent, const QString& fileName) {
  QByteArray pattern = QFile::encodeName(parent + QLatin1Char('/') + QLatin1String(kPrefix) +
                                         QStringLiteral("XXXXXX"));
  if (::mkdtemp(pattern.data()) == nullptr) {
    FError = QString::fromLocal8Bit(std::strerror(errno));
    return;
  }
  const QByteArray nativeName = QFile::encodeName(fileName);
  const QByteArray marker = pattern + '/' + MarkerName(nativeName);
  FFilePath = QFile::decodeName(pattern) + QLatin1Char('/') + fileName;
  SetTerminationCleanup(pattern, QFile::encodeName(FFilePath), marker);
  FError = WriteMarker(marker, nativeName);
  if (!FError.isEmpty()) {
    SetTerminationCleanup({}, {}, {});
    ::unlink(marker.constData());
    ::rmdir(pattern.constData());
    FFilePath.clear();
    return;
  }
  FPath = QFile::decodeName(pattern);
}

TPrivateFolder::~TPrivateFolder() {
  if (FPath.isEmpty()) return;
  SetTerminationCleanup({}, {}, {});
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
