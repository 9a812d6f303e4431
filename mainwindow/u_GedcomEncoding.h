#pragma once
// Text encodings of GEDCOM files: a byte-order mark decides, else the header's CHAR (UTF-8, UNICODE,
// ANSEL, ASCII, ANSI and code-page names) together with the evidence of the whole file. Needs Qt
// Core only.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct TGedcomText {
  QString text;
  bool exact = true;  // false when bytes had to be replaced by U+FFFD
  QString guessed;    // the character set chosen from the contents where the header does not settle it
};

// Decodes a GEDCOM file's bytes. A header naming UTF-8, Unicode, ASCII, ANSI or nothing gives UTF-8
// when the file has more valid UTF-8 letters than invalid bytes (those are replaced), else
// windows-1256 for Arabic-script files (by the header's LANG or by words of high bytes alone) or
// windows-1252.
TGedcomText DecodeGedcomBytes(const QByteArray& bytes);

// ANSEL (with its combining marks written before the base letter) to Unicode in composed form;
// an undefined byte becomes U+FFFD and clears `exact`. Marks written right before a line end go to
// the first letter of the value of a following CONC or CONT line.
QString DecodeAnsel(const QByteArray& bytes, bool& exact);

// The start of a file up to the end of its header record (the next level-0 line); `complete` is
// false when `bytes` end before the header does.
QByteArrayView GedcomHeaderBytes(QByteArrayView bytes, bool& complete);

// How a file reads as UTF-8 piece by piece, decided by its header bytes (GedcomHeaderBytes) as
// DecodeGedcomBytes decides for valid UTF-8 bytes.
struct TGedcomUtf8Reading {
  bool utf8 = false;     // valid UTF-8 bytes are read as UTF-8
  int markSize = 0;      // length of a UTF-8 byte-order mark
  bool guessed = false;  // reading non-ASCII bytes as UTF-8 is a guess: the header names another set
};
TGedcomUtf8Reading GedcomUtf8Reading(QByteArrayView header);
