#pragma once
// The updater's main sequence (`RunUpdate`): take the address and the target file from the command
// line, lock the target's folder, keep a backup of the old target, fetch and check the release's
// signed manifest (ReleaseManifest.h), download the setup program, check it against the manifest,
// put it in place and start it without waiting. main.cpp calls it with the compiled-in settings;
// the tests call it with their own.

#include <QString>
#include <QStringList>
#include <QTextStream>

#include "updater/UpdateDownload.h"

struct TUpdateSettings {
  QString PublisherKey;  // base64 of the raw 32-byte Ed25519 public key of the publisher
  QString
      PublisherKeyFile;  // absolute path of the root-owned override of PublisherKey; empty: none
  QString OwnVersion;    // this program's version (dotted numbers); a release must be newer
  TDownloadOptions Download;  // for the setup program; its manifest is capped at kManifestSizeCap
  int RunTimeoutMs = 30 * 60'000;  // for the whole run: every download and redirect together
};

// Exit code of a failed run.
inline constexpr int kUpdateFailed = 1;

// Runs the updater on `arguments` (without the program name): the address of the setup program
// and the file to write it to (relative to the current folder); further arguments are ignored.
// When either is blank after trimming, does nothing and returns 0; trimming takes away, code point
// by code point, the blanks, controls and invisible code points (IsBlankOrInvisibleCodePoint of
// platform/AddressText.h) at both ends. A target that trimming would change is used as given or not
// at all: such a run is refused with EFileError before anything is touched. An address that is not
// valid is refused with EAddressError without being quoted. Otherwise returns 0 once the verified
// file is in place and started, and kUpdateFailed after writing the one line "class: message" to
// `output` on any failure, among them another run holding the target's folder (ELockError) and a
// folder that cannot be read (EFileError). A failure leaves the target as it was, except when the verified file took its
// place and then could not be started. The backup (target + ".bak") is refreshed from an existing
// target before anything is fetched and stays afterwards; a backup that cannot be made fails the
// run (EFileError) with the target and an older backup as they were. The private folders that
// killed runs for the same file name left beside the target (known by their marker,
// PrivateFolder.h) are removed first. The release's
// manifest is fetched from the address + kManifestSuffix; the release must be for the file the
// address names, byte for byte. Runs local event loops; needs a QCoreApplication.
int RunUpdate(const QStringList& arguments, const TUpdateSettings& settings, QTextStream& output);

// RunUpdate on the program's own command line `argv` (`argc` entries, the program name first),
// each argument decoded as a file name. A target whose bytes, or, when it is relative, the current
// folder's, do not come back the same from that decoding (they are not UTF-8) would name another
// file than the one meant: such a run is refused with EFileError and kUpdateFailed before anything
// is touched. Blank arguments still do nothing.
int RunUpdate(int argc, const char* const* argv, const TUpdateSettings& settings,
              QTextStream& output);
