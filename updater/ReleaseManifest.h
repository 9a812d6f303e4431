#pragma once
// The signed manifest of a release: what binds the publisher's signature to the one file being
// installed. scripts/sign-release writes it beside the release file as FILE.manifest, UTF-8 lines
// ending in LF:
//
//   format=veroq-release-manifest-1
//   file=Veroq_Std_Setup.exe
//   size=<bytes, decimal>
//   sha256=<64 hexadecimal digits>
//   version=<dotted decimal numbers, as 1.0.11.0>
//   signature=<base64 of the raw 64-byte Ed25519 signature>
//
// The signature covers every byte before its own line. The updater fetches the manifest first,
// checks its signature, refuses a release for another file or one not newer than itself, and then
// accepts only a download of exactly that size and SHA-256.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVersionNumber>

#include "updater/UpdateError.h"

class TSignatureChecker;

// What the address of a release's manifest adds to the release file's own.
inline constexpr char kManifestSuffix[] = ".manifest";
// Largest manifest the updater fetches.
inline constexpr qint64 kManifestSizeCap = 4096;

struct TReleaseManifest {
  QString FileName;        // the release file's name, without a folder; valid UTF-8 in the manifest
  qint64 Size = 0;         // its size in bytes
  QByteArray Sha256;       // the raw 32 bytes of its SHA-256 digest
  QVersionNumber Version;  // the release's version
};

// Checks the signature of the manifest `text` with `checker` and only then reads its fields into
// `manifest`. `manifestName` names the manifest in messages. Fails with ESignatureError when the
// signature line is missing or does not verify, or when a field is missing, repeated, unknown or
// not of its form (among them a file name that is not UTF-8).
TUpdateFailure ReadSignedManifest(const QByteArray& text, const TSignatureChecker& checker,
                                  const QString& manifestName, TReleaseManifest& manifest);

// Whether the manifest is for the file `fileName`, the exact bytes of the name, compared with the
// manifest's name byte for byte (ESignatureError otherwise), and for a version newer than
// `ownVersion`, this program's version (EVersionError otherwise).
TUpdateFailure CheckReleaseFor(const TReleaseManifest& manifest, const QByteArray& fileName,
                               const QVersionNumber& ownVersion);

// Whether `bytes`, the downloaded file `fileName`, have the manifest's size and SHA-256 digest
// (ESignatureError otherwise).
TUpdateFailure CheckReleaseBytes(const TReleaseManifest& manifest, const QString& fileName,
                                 QByteArrayView bytes);
