#pragma once
// The publisher's signature check: a raw 64-byte Ed25519 signature checked with OpenSSL against
// the publisher's public key. The key is the one compiled into the program, unless a trusted
// override file holds another one. ReleaseManifest.cpp calls it on the signed part of a release
// manifest, whose signature line scripts/sign-release writes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "updater/UpdateError.h"

// Size of a signature: exactly one raw Ed25519 signature.
inline constexpr qint64 kSignatureSize = 64;

class TSignatureChecker {
 public:
  // `compiledKey`: base64 of the raw 32-byte Ed25519 public key. `keyFile`: absolute path of the
  // file that may override it (the same base64 text, surrounding white space allowed); empty for
  // none. The file counts only when it is a regular file (not a link) owned by root and writable
  // by nobody else, in a folder owned by root and writable by nobody else, below folders owned by
  // root that are writable by nobody else or sticky; otherwise it is ignored. It is read at each
  // Verify, so the check decides on the file as it is then.
  TSignatureChecker(const QString& compiledKey, const QString& keyFile);

  // Checks that `signature` is the publisher's signature of `data`. Fails with ESignatureError,
  // naming `fileName`, when the signature is not 64 bytes, when it does not match, and when the
  // key in use is not a valid Ed25519 public key.
  TUpdateFailure Verify(const QString& fileName, QByteArrayView data,
                        const QByteArray& signature) const;

 private:
  QString FCompiledKey;
  QString FKeyFile;
};
