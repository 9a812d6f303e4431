#pragma once
// General utilities used by every unit: the common array and pair types, integer dates and their
// text forms, text-to-number conversions that never throw, case folding and searching, Arabic text
// clean-up, file and path helpers, file dialogs, small drawing helpers and the HTTP downloads.
// Implemented in QivUtil.cpp (text and numbers), QivUtilDates.cpp, QivUtilFiles.cpp,
// QivUtilGui.cpp (dialogs, drawing, cursor) and QivUtilNet.cpp (downloads over platform/HttpClient).

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QDate;
class QPainter;

// ---- Common types ----

using TStringArray = QStringList;
using TIntegerArray = QList<int>;

struct TName_String_Value {
  QString Name;
  QString Value;
  bool operator==(const TName_String_Value&) const = default;
};
using TName_String_Value_Array = QList<TName_String_Value>;

// A date-time as days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// ---- Date-time values ----

// Date-time of a proleptic Gregorian date; false (and `out` untouched) when the date is invalid or
// outside the years 1 to 9999.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime DateTimeFromQDate(const QDate& date);
QDate QDateFromDateTime(TDateTime value);  // the calendar day of the value (its whole part)

// ---- Integer dates: YYYYMMDD, 00 month or day = not given, 0 = no date, negative = before the era ----

int DateToYmd(TDateTime value);
QString YmdToText(int ymd, QChar separator);
QString YmdToPartialText(int ymd, QChar separator);
int TextToYmd(const QString& text);       // day-month-year text read from its end; 0 when nothing converts
int TextToYmdLoose(const QString& text);  // the same without the year cut and the month/day corrections
// Elapsed years, months and days; never negative parts, a 00 month or day on either side counts as
// not given (its part of the result is 0).
void YmdDifference(int fromYmd, int toYmd, int& years, int& months, int& days);
QString DateToJetText(TDateTime value);   // "M/D/YYYY", the inner text of an SQL date literal
TDateTime TextToDate(const QString& text);  // 0 when the text is not a valid date
// Arabic-Indic (U+0660..0669) and Persian (U+06F0..06F9) digits replaced by ASCII digits.
QString NormalizeDigits(const QString& text);

// ---- Text and numbers (never throw; C locale) ----

QString TrimText(const QString& text);  // removes characters up to U+0020 at both ends
QString NewGuidText();                  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case
int ExtractInteger(const QString& text);
int StrToIntOrZero(const QString& text);
QString IntToText(qint64 value);
QString IntToStrZeroPad(int value, int width);
double StrToFloatOrZero(const QString& text);
QString FloatToTextGeneral(double value);
QString FloatToTextFixed(int decimals, double value);
bool IsNumeric(const QString& text);
QString BoolToDigit(bool value);
bool TextToBool(const QString& text);
QString UpperCaseText(const QString& text);
QString LowerCaseText(const QString& text);
bool SameText(const QString& a, const QString& b);  // equal after UpperCaseText of both
QString DigitsOnly(const QString& text);
QString ConcatStrings(const TStringArray& texts);
QString AssembleText(const TStringArray& texts);
int PosText(const QString& text, const QString& subText);  // 1-based; -1 when absent
// 1-based position of subText searching from `start` (1-based) forwards or backwards; -1 when absent.
// Without case sensitivity only ASCII letters are folded.
int SearchText(const QString& text, const QString& subText, int start, bool forward, bool caseSensitive);
int IndexOfExact(const TStringArray& list, const QString& text);
QString NormalizeSpaces(const QString& text);
QString RemoveDiacritics(const QString& text);
void SplitWords(const QString& text, TStringArray& list);
bool IsValidEmail(const QString& text);
bool IsValidUrl(const QString& text);  // any valid http(s) address

// ---- Files and program ----

QString GetAppFolder();  // the program's base folder (AppPaths), with a trailing "/"
QString GetAppDir();     // the same without the trailing "/"
TDateTime GetBuildDate();
bool IsReadOnlyFile(const QString& fileName);
QString ExtractFileBaseName(const QString& path);
// Adds the full path of every entry of `folder` matching `mask`, sorted by name, then (recursive)
// of every sub-folder; returns the number added.
int FindFiles(TStringArray& list, const QString& folder, const QString& mask, bool recursive);
bool IsValidPath(const QString& path);
QString MakeValidFileName(const QString& name);
QString MakeValidPath(const QString& path);

// ---- File dialogs (through a seam so tests never block on a dialog) ----

// "Tree files|*.vrq|All files|*.*" becomes "Tree files (*.vrq);;All files (*)".
QString ConvertFilterToQt(const QString& filter);

class IFileDialogs {
 public:
  virtual ~IFileDialogs() = default;
  // Both return the chosen file or an empty text; `filter` is in Qt's form.
  virtual QString OpenFileName(const QString& filter, const QString& folder) = 0;
  virtual QString SaveFileName(const QString& fileName, const QString& filter) = 0;
};
// Replaces the dialogs used by BrowseOpenFile/BrowseSaveFile; nullptr restores Qt's dialogs.
// The caller keeps ownership.
void SetFileDialogs(IFileDialogs* dialogs);

QString BrowseOpenFile(const QString& filter, const QString& initialFolder);
QString BrowseSaveFile(const QString& fileName, const QString& filter);

// ---- Drawing and user interface ----

QRect FitRect(const QRect& bounds, const QRect& source);
QColor LightenColor(const QColor& color, int percent);
// Colours stored as the integer $00BBGGRR.
QColor ColorFromBgr(quint32 bgr);
quint32 ColorToBgr(const QColor& color);
void DrawRightToLeftText(QPainter& painter, int rightX, int top, const QString& text);

// Shows the hourglass cursor while it lives.
class THourglass {
 public:
  THourglass();
  ~THourglass();
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;
};

// ---- Downloads ----

struct TDownloadResult {
  bool Ok = false;
  QString Text;   // the body as UTF-8 text (DownloadText only)
  QString Error;  // why it failed, for the user
};

bool IsInternetConnected();
TDownloadResult DownloadText(const QString& address);
// Writes the body to the file; on any failure the file is left as it was before.
TDownloadResult DownloadUrlToFile(const QString& address, const QString& fileName);
