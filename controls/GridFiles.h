#pragma once
// Grid text files and the spreadsheet export, the pieces behind TWubGridModel's LoadFromFile,
// SaveToFile and ExportToExcel (implemented in GridFiles.cpp). A grid text file holds one row a
// line, fields split by one delimiter character, ";" comment lines, written as UTF-8 with a BOM and
// CR LF; comma files quote fields as RFC 4180 does. The export writes an .xlsx workbook with
// libxlsxwriter and can open it through the shell-open seam below.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The delimiter FieldDelimiter names: "TAB" (or empty), "SEMICOLON", "SPACE", "COMMA" (ASCII case
// ignored), else the value's first character.
QChar GridFieldDelimiter(const QString& name);

// Decodes a grid file: by its BOM, else strict UTF-8, else UTF-16 when its NUL bytes all sit at odd
// (little-endian) or all at even (big-endian) offsets, else windows-1256. False when none fits.
// Invalid UTF-16 (a surrogate that is not half of a pair) reads as U+FFFD, so a saved file holds
// what was read.
bool DecodeGridFileBytes(const QByteArray& bytes, QString& text);

// The records of a grid text: lines split at CR LF, LF or CR; empty lines and lines starting with
// `comment` skipped (unless the mark is the delimiter, or with `csv` the double quote that opens a
// quoted field). With `csv`, fields that begin with a double quote run to the matching quote (line
// breaks and delimiters inside it kept, "" read as one quote, text after the closing quote
// dropped); a quote never closed leaves the field as written.
QList<QStringList> ParseGridText(const QString& text, QChar delimiter, QChar comment, bool csv);

// One line of a grid file (without the line end) that ParseGridText reads back as `fields`: with
// `csv`, fields holding the delimiter, a quote or a line break, or starting with the comment mark,
// are quoted; otherwise delimiters and line breaks in a field become blanks and a first field that
// starts with the comment mark gets a leading blank. A line that would be empty is written as one
// blank ("" with `csv`) so its row is kept.
QString GridLineText(const QStringList& fields, QChar delimiter, QChar comment, bool csv);

// A day-month-year text: blanks removed, ".", "/" and "\" read as "-", other non-digits as blanks,
// three parts read as day, month and year; true with the parts when they form a valid date.
bool IsDayMonthYearDate(const QString& text, int& day, int& month, int& year);

// Opens a file with the desktop's default program: false when the file is missing or the desktop
// refused it at once. A caller that gives `onFailed` hears later, too, when the desktop finds no
// program for the file (platform/DesktopOpener.h watches the opener); without it the file goes to
// QDesktopServices. Tests set a recorder whose result stands for both; an empty function restores
// the default.
void SetShellOpener(std::function<bool(const QString& fileName)> opener);
bool ShellOpenFile(const QString& fileName, std::function<void()> onFailed = {});

// The program's own folder for temporary exports (created, owner-only).
QString GridExportFolder();
