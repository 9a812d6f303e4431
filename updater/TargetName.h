#pragma once
// The check of the target's name as the command line gives it (bytes), before RunUpdate reads it
// as text: a name that is not UTF-8 would be read with U+FFFD in place of its bytes and so name
// another file, which the run would then replace and start.

#include <QByteArray>

#include "updater/UpdateError.h"

// Fails with EFileError, naming the bytes that are not UTF-8 as \xHH, when the target argument
// `argument` or, when `relative`, the current folder does not come back as the same bytes from its
// decoding as a file name (QFile::decodeName). A current folder that cannot be read is not checked.
TUpdateFailure CheckTargetName(const QByteArray& argument, bool relative);
