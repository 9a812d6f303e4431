// RunUpdate and its steps. The download goes into a new private folder (mode 0700) next to the
// target, on the same file system. The signature is checked there on the bytes as they lie on disk,
// through the descriptor that stays open until the start; only then is the file renamed to the
// target name. A rename within one file system keeps the inode, so the target name then points at
// exactly the bytes that were checked (confirmed just before the start). The file is started from
// the target name rather than from inside the private folder, because a setup program may read
// itself through its own path (self-extracting archives do), and that path must outlive the
// updater. So the old target is replaced only by a verified file: a failed run leaves it as it was
// and never needs the backup restored, let alone an older backup left by an earlier run.
#include "updater/UpdateRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "updater/UpdateSignature.h"

namespace {

constexpr qint64 kSignatureSizeCap = 4096;

TUpdateError Error(TUpdateErrorClass errorClass, const QString& text) {
  return TUpdateError{errorClass, text};
}

// Removes characters up to U+0020 at both ends, the program's trimming rule (the updater links no
// other library of the project, so it keeps its own copy).
QString TrimArgument(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first).unicode() <= 0x20) ++first;
  while (last > first && text.at(last - 1).unicode() <= 0x20) --last;
  return text.mid(first, last - first);
}

// The address of the detached signature: the file's address with ".sig" added to its path.
QUrl SignatureUrl(const QUrl& url) {
  QUrl signatureUrl = url.adjusted(QUrl::RemoveFragment);
  signatureUrl.setPath(url.path(QUrl::FullyEncoded) + QStringLiteral(".sig"), QUrl::TolerantMode);
  return signatureUrl;
}

// A new folder only this user can enter, next to the target; removed with whatever it still holds
// when the object goes.
class TPrivateFolder {
 public:
  explicit TPrivateFolder(const QString& parent) {
    QByteArray pattern = QFile::encodeName(parent + QStringLiteral("/.update-XXXXXX"));
    if (::mkdtemp(pattern.data()) != nullptr)
      FPath = QFile::decodeName(pattern);
    else
      FError = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~TPrivateFolder() {
    if (!FPath.isEmpty()) QDir(FPath).removeRecursively();
  }
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;

  bool Created() const { return !FPath.isEmpty(); }
  QString Error() const { return FError; }  // why it could not be created
  QString FilePath(const QString& name) const { return FPath + QLatin1Char('/') + name; }

 private:
  QString FPath;
  QString FError;
};

// Copies the target to its backup, replacing an older backup. Without a target nothing happens and
// an older backup stays. A failed copy is not an error: the target itself is not touched by a
// failed run.
void MakeBackup(const QString& target) {
  if (!QFileInfo(target).isFile()) return;
  const QString backup = target + QStringLiteral(".bak");
  QFile::remove(backup);  // QFile::copy does not replace
  QFile::copy(target, backup);
}

// Downloads `url` into the new file `path`, flushed to disk.
TUpdateFailure DownloadInto(const QUrl& url, const QString& path, const TDownloadOptions& options) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return Error(TUpdateErrorClass::File,
                 QStringLiteral("Cannot create the file %1: %2.").arg(path, file.errorString()));
  if (TUpdateFailure failure = DownloadFile(url, file, options)) return failure;
  if (!file.flush() || ::fsync(file.handle()) != 0)
    return Error(TUpdateErrorClass::File,
                 QStringLiteral("Cannot write the file %1: %2.").arg(path, file.errorString()));
  return std::nullopt;
}

TUpdateFailure DownloadSignature(const QUrl& url, const QString& target,
                                 const TDownloadOptions& fileOptions, QByteArray& signature) {
  QBuffer buffer(&signature);
  buffer.open(QIODevice::WriteOnly);
  TDownloadOptions options = fileOptions;
  options.SizeCap = kSignatureSizeCap;
  if (TUpdateFailure failure = DownloadFile(SignatureUrl(url), buffer, options))
    return Error(TUpdateErrorClass::Signature,
                 QStringLiteral("The signature of the file %1 cannot be verified: no signature "
                                "could be fetched. %2")
                     .arg(target, failure->Message));
  return std::nullopt;
}

// Checks the open `file` on its bytes as they are on disk, then makes it executable.
TUpdateFailure VerifyOnDisk(QFile& file, const QString& target, const QByteArray& signature,
                            const TUpdateSettings& settings) {
  const qint64 size = file.size();
  const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
  if (size > 0 && bytes == nullptr)
    return Error(TUpdateErrorClass::File, QStringLiteral("Cannot read the downloaded file %1: %2.")
                                              .arg(file.fileName(), file.errorString()));
  const TSignatureChecker checker(settings.PublisherKey, settings.PublisherKeyFile);
  TUpdateFailure failure =
      checker.Verify(target, QByteArrayView(reinterpret_cast<const char*>(bytes), size), signature);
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
  const QUrl url(urlText, QUrl::StrictMode);
  if (!IsAllowedUpdateUrl(url))
    return Error(TUpdateErrorClass::Address,
                 QStringLiteral("The address %1 is not an https address.")
                     .arg(url.isValid() ? url.toDisplayString(QUrl::RemoveUserInfo) : urlText));
  const QFileInfo targetInfo(targetText);
  const QString target = targetInfo.absoluteFilePath();
  const QString folder = targetInfo.absolutePath();
  if (targetInfo.isDir())
    return Error(TUpdateErrorClass::File, QStringLiteral("The target %1 is a folder.").arg(target));

  const TPrivateFolder privateFolder(folder);
  if (!privateFolder.Created())
    return Error(
        TUpdateErrorClass::File,
        QStringLiteral("Cannot create a folder in %1: %2.").arg(folder, privateFolder.Error()));
  MakeBackup(target);

  const QString download = privateFolder.FilePath(targetInfo.fileName());
  if (TUpdateFailure failure = DownloadInto(url, download, settings.Download)) return failure;
  QByteArray signature;
  if (TUpdateFailure failure = DownloadSignature(url, target, settings.Download, signature))
    return failure;

  QFile verified(download);
  if (!verified.open(QIODevice::ReadOnly))
    return Error(TUpdateErrorClass::File, QStringLiteral("Cannot read the downloaded file %1: %2.")
                                              .arg(download, verified.errorString()));
  if (TUpdateFailure failure = VerifyOnDisk(verified, target, signature, settings)) return failure;

  if (std::rename(QFile::encodeName(download).constData(), QFile::encodeName(target).constData()) !=
      0)
    return Error(TUpdateErrorClass::File,
                 QStringLiteral("Cannot move the downloaded file to %1: %2.")
                     .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
  if (!IsSameFile(target, verified))
    return Error(TUpdateErrorClass::Signature,
                 QStringLiteral("The file %1 was replaced after its signature was checked; it was "
                                "not started.")
                     .arg(target));
  if (!QProcess::startDetached(target, {}, folder))
    return Error(TUpdateErrorClass::Start, QStringLiteral("Cannot start the file %1.").arg(target));
  return std::nullopt;
}

}  // namespace

int RunUpdate(const QStringList& arguments, const TUpdateSettings& settings, QTextStream& output) {
  const QString urlText = TrimArgument(arguments.value(0));
  const QString target = TrimArgument(arguments.value(1));
  if (urlText.isEmpty() || target.isEmpty()) return 0;
  const TUpdateFailure failure = UpdateFile(urlText, target, settings);
  if (!failure) return 0;
  output << ErrorLine(*failure) << '\n';
  output.flush();
  return kUpdateFailed;
}
