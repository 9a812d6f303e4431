// TSignatureChecker: the override file's trust test (ownership and permissions of the file and of
// every folder above it, read through a descriptor opened without following links) and the
// Ed25519 check with OpenSSL 3 (EVP_DigestVerify, one-shot, as Ed25519 takes no digest).
#include "updater/UpdateSignature.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

namespace {

constexpr qsizetype kPublicKeySize = 32;
constexpr qint64 kMaxKeyFileSize = 4096;

struct TKeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct TContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

bool IsWritableByOthers(const struct stat& info) {
  return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Whether `folder` is a folder that only root can change. Above the key file's own folder a sticky
// folder (such as /tmp) also counts: there nobody but root can move or remove root's entries.
bool IsRootOnlyFolder(const QString& folder, bool stickyAllowed) {
  struct stat info {};
  if (::stat(QFile::encodeName(folder).constData(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != 0) return false;
  return !IsWritableByOthers(info) || (stickyAllowed && (info.st_mode & S_ISVTX) != 0);
}

// The contents of the override file when it exists and only root can have written it; nothing
// otherwise.
std::optional<QByteArray> ReadTrustedKeyFile(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isAbsolute()) return std::nullopt;
  const QFileInfo info(path);
  const QString folder = QFileInfo(info.path()).canonicalFilePath();
  if (folder.isEmpty() || !IsRootOnlyFolder(folder, false)) return std::nullopt;
  for (QString above = QFileInfo(folder).path();; above = QFileInfo(above).path()) {
    if (!IsRootOnlyFolder(above, true)) return std::nullopt;
    if (above == QLatin1String("/")) break;
  }

  const QString filePath = folder + QLatin1Char('/') + info.fileName();
  const int descriptor = ::open(QFile::encodeName(filePath).constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  QFile file;
  if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    return std::nullopt;
  }
  struct stat fileInfo {};
  if (::fstat(descriptor, &fileInfo) != 0 || !S_ISREG(fileInfo.st_mode) || fileInfo.st_uid != 0 ||
      IsWritableByOthers(fileInfo))
    return std::nullopt;
  return file.read(kMaxKeyFileSize + 1);
}

// The raw key in base64 `text`; empty when it is not exactly 32 bytes of strict base64.
QByteArray DecodePublicKey(const QByteArray& text) {
  const auto decoded =
      QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != kPublicKeySize) return {};
  return decoded.decoded;
}

bool VerifyEd25519(const QByteArray& rawKey, QByteArrayView data, const QByteArray& signature) {
  std::unique_ptr<EVP_PKEY, TKeyFree> key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(rawKey.constData()),
      static_cast<size_t>(rawKey.size())));
  std::unique_ptr<EVP_MD_CTX, TContextFree> context(EVP_MD_CTX_new());
  // OpenSSL wants a pointer even for an empty message.
  static const unsigned char kNothing = 0;
  const auto* bytes =
      data.isEmpty() ? &kNothing : reinterpret_cast<const unsigned char*>(data.data());
  const bool ok =
      key && context &&
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
      EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                       static_cast<size_t>(signature.size()), bytes,
                       static_cast<size_t>(data.size())) == 1;
  ERR_clear_error();
  return ok;
}

TUpdateError SignatureError(const QString& text) {
  return TUpdateError{TUpdateErrorClass::Signature, text};
}

}  // namespace

TSignatureChecker::TSignatureChecker(const QString& compiledKey, const QString& keyFile)
    : FCompiledKey(compiledKey), FKeyFile(keyFile) {}

TUpdateFailure TSignatureChecker::Verify(const QString& fileName, QByteArrayView data,
                                         const QByteArray& signature) const {
  const std::optional<QByteArray> overrideText = ReadTrustedKeyFile(FKeyFile);
  const QByteArray rawKey = DecodePublicKey(overrideText ? *overrideText : FCompiledKey.toLatin1());
  if (rawKey.isEmpty()) {
    const QString where = overrideText ? QStringLiteral("in %1").arg(FKeyFile)
                                       : QStringLiteral("compiled into the program");
    return SignatureError(
        QStringLiteral("The signature of the file %1 cannot be verified: the publisher key %2 is "
                       "not a valid Ed25519 public key.")
            .arg(fileName, where));
  }
  if (signature.size() != kSignatureSize)
    return SignatureError(QStringLiteral("The signature of the file %1 cannot be verified: the "
                                         "signature is not a %2-byte Ed25519 signature.")
                              .arg(fileName)
                              .arg(kSignatureSize));
  if (!VerifyEd25519(rawKey, data, signature))
    return SignatureError(
        QStringLiteral("The signature of the file %1 cannot be verified: the "
                       "file was altered or not signed by the expected publisher.")
            .arg(fileName));
  return std::nullopt;
}
