#pragma once
// The error of a failed step of the updater: its class and an English message. Update prints it as
// the one line "class: message" (UpdateRun.cpp); every unit of updater/ reports failures this way.

#include <QString>
#include <optional>

// What kind of step failed; printed as the class name (ErrorClassName).
enum class TUpdateErrorClass {
  Address,    // EAddressError: not an address the updater may download from
  Download,   // EDownloadError: no connection, an error status, a refused redirect, a timeout, a
              // body over the size cap
  File,       // EFileError: a file or folder next to the target could not be made, written or moved
  Signature,  // ESignatureError: a missing, malformed or non-matching manifest or signature, a file
              // that differs from its manifest, or a bad publisher key
  Version,    // EVersionError: the release offered is not newer than this program
  Lock,       // ELockError: another run of the updater is working in the target's folder
  Start,      // EStartError: the verified file could not be started
};

struct TUpdateError {
  TUpdateErrorClass Class = TUpdateErrorClass::Download;
  QString Message;  // one sentence naming the address or file concerned
};

// Result of a step: empty when it succeeded, else why it failed.
using TUpdateFailure = std::optional<TUpdateError>;

// "EAddressError", "EDownloadError", "EFileError", "ESignatureError", "EVersionError",
// "ELockError" or "EStartError".
QString ErrorClassName(TUpdateErrorClass errorClass);

// The line printed for `error`: its class name, ": " and its message, with every control character
// (C0, DEL and C1), line or paragraph separator (U+2028, U+2029), bidirectional control
// (U+202A-U+202E, U+2066-U+2069) and direction mark (U+200E, U+200F, U+061C) turned into a space,
// so that it stays one line, reads in its own order and sends the terminal nothing, and every other
// invisible code point (IsInvisibleCodePoint of platform/AddressText.h) shown as CodePointText.
QString ErrorLine(const TUpdateError& error);

// The code point `c` as it is named in a message: "<U+200B>", "<U+E0020>".
QString CodePointText(char32_t c);
