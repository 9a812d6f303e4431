// RunUpdate and its steps. The run holds the one-run lock of the target's folder from start to
// end. The backup is made, and the signed manifest is fetched and checked, before the setup program is
// downloaded. The download goes into a new private folder next to the target, on the same file
// system (PrivateFolder.h), which is removed when the run ends, also by a termination signal. The
// file is checked against the manifest there, on the bytes as they lie on disk, through the
// descriptor that stays open until the start; only then is the file renamed to the target name. A
// rename within one file system keeps the inode, so the target name then points at exactly the
// bytes that were checked (confirmed just before the start). The file is started from the target
// name rather than from inside the private folder, because a setup program may read itself
// through its own path (self-extracting archives do), and that path must outlive the updater. So
// the old target is replaced only by a verified file: a failed run leaves it as it was and never
// needs the backup restored, let alone an older backup left by an earlier run.
#include "updater/UpdateRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QVersionNumber>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/AddressText.h"
#include "updater/PrivateFolder.h"
#include "updater/ReleaseManifest.h"
#include "updater/TargetName.h"
#include "updater/TerminationCleanup.h"
#include "updater/UpdateSignature.h"
#include "updater/WriteAll.h"

namespace {

TUpdateError Error(TUpdateErrorClass errorClass, const QString& text) {
  return TUpdateError{errorClass, text};
}

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The length of the run of code points at the beginning of `text` (`fromEnd`: at its end) that
// trimming removes: blanks of any kind, controls and invisible code points, which a pasted address
// or name may carry unseen (IsBlankOrInvisibleCodePoint).
qsizetype TrimmedLength(const QString& text, bool fromEnd) {
  qsizetype length = 0;
  while (length < text.size()) {
    const char32_t c = fromEnd ? CodePointBefore(text, text.size() - length)
                               : CodePointAt(text, length);
    if (!IsBlankOrInvisibleCodePoint(c)) break;
    length += CodeUnits(c);
  }
  return length;
}

// `text` without what trimming removes at both ends.
QString TrimArgument(const QString& text) {
  const qsizetype head = TrimmedLength(text, false);
  if (head == text.size()) return {};
  return text.sliced(head, text.size() - head - TrimmedLength(text, true));
}

// The address of the release's manifest: the file's address with kManifestSuffix added to its path.
QUrl ManifestUrl(const QUrl& url) {
  QUrl manifestUrl = url.adjusted(QUrl::RemoveFragment);
  manifestUrl.setPath(url.path(QUrl::FullyEncoded) + QLatin1String(kManifestSuffix),
                      QUrl::TolerantMode);
  return manifestUrl;
}

// The one-run lock of a folder for the life of the object: an open-file-description write lock
// (F_OFD_SETLK) on the lock file kLockFileName in it, made with mode 0600 where there is none. A
// write lock needs the file open for writing, and a user who may only read the folder can neither
// open nor create it, so only who may write there can hold the lock; a flock or a read lock on the
// folder does not stand in its way. Another holder makes it Busy at once rather than wait. The
// file is removed while the lock is still held; a run that opened it just before then finds, once
// it has the lock, that the name no longer leads to that file, and tries again. The descriptors are
// closed on exec, so the started setup program does not inherit the lock.
class TFolderLock {
 public:
  explicit TFolderLock(const QString& folder) {
    FFolder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFolder < 0) {
      FError = Error(TUpdateErrorClass::File,
                     QStringLiteral("Cannot read the folder %1: %2; this run changed nothing.")
                         .arg(folder, SystemError()));
      return;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
      FLockFile = ::openat(FFolder, kLockFileName,
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
      if (FLockFile < 0) break;
      struct flock whole {};
      whole.l_type = F_WRLCK;
      whole.l_whence = SEEK_SET;
      struct stat opened {};
      if (::fstat(FLockFile, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        errno = EINVAL;
        break;
      }
      if (::fcntl(FLockFile, F_OFD_SETLK, &whole) != 0) break;
      struct stat named {};
      if (::fstatat(FFolder, kLockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
          named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        SetTerminationLockFile(QFile::encodeName(folder + QLatin1Char('/') +
                                                 QLatin1String(kLockFileName)));
        return;
      }
      ::close(FLockFile);  // removed by the run that held it: take the new one
      FLockFile = -1;
      errno = EAGAIN;
    }
    const bool busy = errno == EAGAIN || (errno == EACCES && FLockFile >= 0);
    FError = busy ? Error(TUpdateErrorClass::Lock,
                          QStringLiteral("Another run of the updater is working in the folder %1; "
                                         "this run changed nothing.")
                              .arg(folder))
                  : Error(TUpdateErrorClass::File,
                          QStringLiteral("Cannot lock the folder %1: %2; this run changed nothing.")
                              .arg(folder, SystemError()));
    if (FLockFile >= 0) ::close(FLockFile);
    FLockFile = -1;
  }
  ~TFolderLock() {
    if (FLockFile >= 0) {
      SetTerminationLockFile({});
      ::unlinkat(FFolder, kLockFileName, 0);
      ::close(FLockFile);
    }
    if (FFolder >= 0) ::close(FFolder);
  }
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

  static constexpr char kLockFileName[] = ".update.lock";
  int Folder() const { return FFolder; }  // the folder's descriptor, while locked
  TUpdateFailure Failure() const { return FError; }  // why it is not locked, or nothing

 private:
  int FFolder = -1;
  int FLockFile = -1;
  TUpdateFailure FError;
};

// Copies the open `source` into the new file `path` with the source's permissions, flushed to
// disk; why it failed, or empty. A failed copy is removed.
QString CopyFile(QFile& source, const QString& path) {
  QFile copy(path);
  // Unbuffered: every block is written at once through WriteAll, which says why a write failed.
  if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
    return copy.errorString();
  QString failure;
  for (QByteArray block; failure.isEmpty() && !(block = source.read(1 << 20)).isEmpty();)
    if (!WriteAll(copy, block)) failure = copy.errorString();
  if (failure.isEmpty() && source.error() != QFileDevice::NoError) failure = source.errorString();
  if (failure.isEmpty() && !copy.setPermissions(source.permissions())) failure = copy.errorString();
  if (failure.isEmpty() && ::fsync(copy.handle()) != 0) failure = SystemError();
  if (!failure.isEmpty()) copy.remove();
  return failure;
}

// Replaces the target's backup by a copy of the target, made as `scratch` (in the private folder)
// and renamed over the backup, so that an older backup stays whole until the new one is. Without a
// target nothing happens and an older backup stays. A backup that cannot be made fails the run,
// which has replaced nothing yet.
TUpdateFailure MakeBackup(const QString& target, const QString& scratch) {
  if (!QFileInfo(target).isFile()) return std::nullopt;
  const QString backup = target + QStringLiteral(".bak");
  QFile source(target);
  QString failure = source.open(QIODevice::ReadOnly) ? CopyFile(source, scratch)
                                                     : source.errorString();
  if (failure.isEmpty() &&
      std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(backup).constData()) !=
          0) {
    failure = SystemError();
    QFile::remove(scratch);
  }
  if (failure.isEmpty()) return std::nullopt;
  return Error(TUpdateErrorClass::File,
               QStringLiteral("Cannot make the backup %1 of %2: %3; this run changed nothing.")
                   .arg(backup, target, failure));
}

// The release file's name in `url`: the exact bytes of the last segment of its path, with its
// percent-encoding decoded (QUrl's own decoding turns bytes that are not UTF-8 into U+FFFD).
QByteArray ReleaseFileName(const QUrl& url) {
  return QByteArray::fromPercentEncoding(url.fileName(QUrl::FullyEncoded).toLatin1());
}

// The options of a download of the run, accepting no more than `sizeCap` bytes; the user agent is
// the program's name and version, and nothing of the address.
TDownloadOptions DownloadOptions(const TUpdateSettings& settings, qint64 sizeCap) {
  TDownloadOptions options = settings.Download;
  options.SizeCap = sizeCap;
  options.UserAgent = QStringLiteral("Update/") + settings.OwnVersion;
  return options;
}

// Fetches and checks the manifest of the release at `url`; a failed fetch is the download error
// it is, naming the manifest's address.
TUpdateFailure FetchManifest(const QUrl& url, const TUpdateSettings& settings,
                             const TRunDeadline& deadline, TReleaseManifest& manifest) {
  const QString manifestName = url.fileName(QUrl::FullyDecoded) + QLatin1String(kManifestSuffix);
  QByteArray text;
  QBuffer buffer(&text);
  buffer.open(QIODevice::WriteOnly);
  if (TUpdateFailure failure = DownloadFile(ManifestUrl(url), buffer,
                                            DownloadOptions(settings, kManifestSizeCap), deadline))
    return failure;
  const TSignatureChecker checker(settings.PublisherKey, settings.PublisherKeyFile);
  if (TUpdateFailure failure = ReadSignedManifest(text, checker, manifestName, manifest))
    return failure;
  return CheckReleaseFor(manifest, ReleaseFileName(url),
                         QVersionNumber::fromString(settings.OwnVersion));
}

// Downloads `url` into the new file `path`, flushed to disk, accepting no more bytes than the
// manifest gives.
TUpdateFailure DownloadInto(const QUrl& url, const QString& path, const TReleaseManifest& manifest,
                            const TUpdateSettings& settings, const TRunDeadline& deadline) {
  if (manifest.Size > settings.Download.SizeCap)
    return Error(TUpdateErrorClass::Download,
                 QStringLiteral("Cannot download %1: the file is larger than %2.")
                     .arg(ShownAddress(url),
                          QLocale::c().formattedDataSize(settings.Download.SizeCap)));
  QFile file(path);
  // Unbuffered: each piece goes to the file as it arrives, not into a buffer of the process.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
    return Error(TUpdateErrorClass::File,
                 QStringLiteral("Cannot create the file %1: %2.").arg(path, file.errorString()));
  if (TUpdateFailure failure =
          DownloadFile(url, file, DownloadOptions(settings, manifest.Size), deadline))
    return failure;
  // A file system may report a full disk only when the file is synced: then errno says why.
  const bool flushed = file.flush();
  if (!flushed || ::fsync(file.handle()) != 0)
    return Error(TUpdateErrorClass::File, QStringLiteral("Cannot write the file %1: %2.")
                                              .arg(path, flushed ? SystemError() : file.errorString()));
  return std::nullopt;
}

// Checks the open `file` against the manifest on its bytes as they are on disk, then makes it
// executable.
TUpdateFailure VerifyOnDisk(QFile& file, const QString& target, const TReleaseManifest& manifest) {
  const qint64 size = file.size();
  const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
  if (size > 0 && bytes == nullptr)
    return Error(TUpdateErrorClass::File, QStringLiteral("Cannot read the downloaded file %1: %2.")
                                              .arg(file.fileName(), file.errorString()));
  TUpdateFailure failure = CheckReleaseBytes(
      manifest, target, QByteArrayView(reinterpret_cast<const char*>(bytes), size));
  if (bytes != nullptr) file.unmap(const_cast<uchar*>(bytes));
  if (failure) return failure;
  if (::fchmod(file.handle(), 0755) != 0)
    return Error(TUpdateErrorClass::File,
                 QStringLiteral("Cannot make the file %1 executable.").arg(file.fileName()));
  return std::nullopt;
}

// Whether `path` names the same file as the open `file`.
bool IsSameFile(const QString& path, const QFile& file) {
  struct stat named {};
  struct stat opened {};
  return ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
         ::fstat(file.handle(), &opened) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

// The sequence after the arguments were read; see RunUpdate.
TUpdateFailure UpdateFile(const QString& urlText, const QString& targetText,
                          const TUpdateSettings& settings) {
  const TRunDeadline deadline(settings.RunTimeoutMs);
  const QUrl url(urlText, QUrl::StrictMode);
  if (ShownAddress(url).isEmpty())
    return Error(TUpdateErrorClass::Address,
                 QStringLiteral("The address is not valid; this run changed nothing."));
  if (!IsAllowedUpdateUrl(url))
    return Error(TUpdateErrorClass::Address,
                 QStringLiteral("The address %1 is not an https address.").arg(ShownAddress(url)));
  const QFileInfo targetInfo(targetText);
  const QString target = targetInfo.absoluteFilePath();
  const QString folder = targetInfo.absolutePath();
  if (targetInfo.isDir())
    return Error(TUpdateErrorClass::File, QStringLiteral("The target %1 is a folder.").arg(target));

  const TFolderLock lock(folder);
  if (TUpdateFailure failure = lock.Failure()) return failure;
  RemoveStalePrivateFolders(lock.Folder(), targetInfo.fileName());
  const TPrivateFolder privateFolder(folder, targetInfo.fileName());
  if (!privateFolder.Created())
    return Error(
        TUpdateErrorClass::File,
        QStringLiteral("Cannot create a folder in %1: %2.").arg(folder, privateFolder.Error()));
  const QString download = privateFolder.FilePath();
  if (TUpdateFailure failure = MakeBackup(target, download)) return failure;

  TReleaseManifest manifest;
  if (TUpdateFailure failure = FetchManifest(url, settings, deadline, manifest)) return failure;
  if (TUpdateFailure failure = DownloadInto(url, download, manifest, settings, deadline))
    return failure;

  QFile verified(download);
  if (!verified.open(QIODevice::ReadOnly))
    return Error(TUpdateErrorClass::File, QStringLiteral("Cannot read the downloaded file %1: %2.")
                                              .arg(download, verified.errorString()));
  if (TUpdateFailure failure = VerifyOnDisk(verified, target, manifest)) return failure;

  if (std::rename(QFile::encodeName(download).constData(), QFile::encodeName(target).constData()) !=
      0)
    return Error(
        TUpdateErrorClass::File,
        QStringLiteral("Cannot move the downloaded file to %1: %2.").arg(target, SystemError()));
  if (!IsSameFile(target, verified))
    return Error(TUpdateErrorClass::Signature,
                 QStringLiteral("The file %1 was replaced after it was checked; it was not "
                                "started.")
                     .arg(target));
  if (!QProcess::startDetached(target, {}, folder))
    return Error(TUpdateErrorClass::Start, QStringLiteral("Cannot start the file %1.").arg(target));
  return std::nullopt;
}

// The target `name`, whose ends TrimArgument would change, refused: it is used exactly as given or
// not at all, since its trimmed form names another file. Each trimmed code point at its ends is
// shown as CodePointText, as it may be invisible.
TUpdateError UntrimmedTargetError(const QString& name) {
  const qsizetype head = TrimmedLength(name, false);
  const qsizetype tail = name.size() - TrimmedLength(name, true);
  const auto named = [&](qsizetype from, qsizetype to) {
    QString shown;
    for (qsizetype at = from; at < to; at += CodeUnits(CodePointAt(name, at)))
      shown += CodePointText(CodePointAt(name, at));
    return shown;
  };
  return Error(TUpdateErrorClass::File,
               QStringLiteral("The file name %1 begins or ends with a blank or an invisible "
                              "character; this run changed nothing.")
                   .arg(named(0, head) + name.sliced(head, tail - head) +
                        named(tail, name.size())));
}

// 0 for a run that succeeded; else prints the failure's line and gives kUpdateFailed.
int Report(const TUpdateFailure& failure, QTextStream& output) {
  if (!failure) return 0;
  output << ErrorLine(*failure) << '\n';
  output.flush();
  return kUpdateFailed;
}

}  // namespace

int RunUpdate(const QStringList& arguments, const TUpdateSettings& settings, QTextStream& output) {
  const QString urlText = TrimArgument(arguments.value(0));
  const QString target = arguments.value(1);
  if (urlText.isEmpty() || TrimArgument(target).isEmpty()) return 0;
  if (TrimArgument(target) != target) return Report(UntrimmedTargetError(target), output);
  return Report(UpdateFile(urlText, target, settings), output);
}

int RunUpdate(int argc, const char* const* argv, const TUpdateSettings& settings,
              QTextStream& output) {
  QStringList arguments;
  for (int index = 1; index < argc; ++index) arguments.append(QFile::decodeName(argv[index]));
  const QString target = TrimArgument(arguments.value(1));
  if (argc > 2 && !TrimArgument(arguments.value(0)).isEmpty() && !target.isEmpty())
    if (TUpdateFailure failure = CheckTargetName(argv[2], QDir::isRelativePath(target)))
      return Report(failure, output);
  return RunUpdate(arguments, settings, output);
}
