#pragma once
// Reading text files of every age: UTF-8 (with or without a byte-order mark), UTF-16 with a
// byte-order mark, and the legacy Arabic code page windows-1256 of files written on older systems.

#include <QByteArray>
#include <QString>

// Decodes the bytes of a text file: UTF-8 when they are valid UTF-8 (a byte-order mark skipped),
// else UTF-16 by its byte-order mark (invalid UTF-16 read as U+FFFD), else windows-1256. False (text undefined) for UTF-16 cut
// short, or when the code page converter is missing.
bool DecodeTextBytes(const QByteArray& bytes, QString& text);

// Puts U+FFFD in place of every surrogate that is not half of a valid pair (a high one without a low
// one after it, a low one without a high one before it), so the text is written back as it reads.
void ReplaceLoneSurrogates(QString& text);

// Decodes bytes through iconv from the named code page ("WINDOWS-1252"); false when the code page
// is unknown to iconv or a byte sequence is not valid in it.
bool DecodeCodePage(const QByteArray& bytes, const char* codePage, QString& text);

// Reads and decodes a whole file; false when it cannot be read or decoded.
bool ReadTextFile(const QString& fileName, QString& text);
