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
class QFileDialog;
class QLineEdit;
class QPainter;
class QSize;
class QWidget;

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

// The supported date-time range: the days of the years -214748 to 214748 (proleptic Gregorian,
// numbered as QDate numbers them, without a year 0), the years an integer date can hold. A value
// outside it, NaN or an infinity is no date: QDateFromDateTime gives an invalid QDate, DateToYmd 0
// and DateToJetText the empty text.
constexpr int kDateTimeYearLimit = 214748;
bool IsDateTimeInRange(TDateTime value);

// Date-time of a proleptic Gregorian date; false (and `out` untouched) when the date is invalid or
// outside the years 1 to 9999.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime DateTimeFromQDate(const QDate& date);
// The calendar day of the value (its whole part); invalid outside the supported range.
QDate QDateFromDateTime(TDateTime value);

// ---- Integer dates: YYYYMMDD, 00 month or day = not given, 0 = no date, negative = before the era ----

int DateToYmd(TDateTime value);  // 0 outside the supported date-time range
QString YmdToText(int ymd, QChar separator);         // "DD-MM-YYYY" (00 parts shown); empty for 0
QString YmdToPartialText(int ymd, QChar separator);  // "YYYY", "MM-YYYY" or "DD-MM-YYYY"; empty for 0
// A typed Gregorian or Hijri (Loose) date as ReadDateText (DateConvert.h) reads it; 0 for a blank
// text and for one that makes no date.
int TextToYmd(const QString& text);
int TextToYmdLoose(const QString& text);
// Elapsed years, months and days from `fromYmd` to `toYmd`, each part >= 0:
// - months count only when both months are given (01..12), days only when both days are also given;
//   a part that is not given is 0;
// - when to's day is before from's day, a month is borrowed: days = to's day + length L of the month
//   before to's month (in to's year) - min(from's day, L), so 31 Jan to 1 Mar 2000 is 0, 1, 1;
// - when to lies before from, all three are 0.
void YmdDifference(int fromYmd, int toYmd, int& years, int& months, int& days);
// "M/D/YYYY", the inner text of an SQL date literal; empty outside the supported range.
QString DateToJetText(TDateTime value);
// A day-month-year text with "-", "/", "\" or "." between the parts ("2020" alone is 1 January);
// blank or zero parts count as 1; 0 when the text has no digit or is not a valid date of the years
// 1 to 9999. Arabic-Indic and Persian digits count as digits.
TDateTime TextToDate(const QString& text);
// Arabic-Indic (U+0660..0669) and Persian (U+06F0..06F9) digits replaced by ASCII digits.
QString NormalizeDigits(const QString& text);

// ---- Text and numbers (never throw; C locale) ----

QString TrimText(const QString& text);  // removes characters up to U+0020 at both ends
QString NewGuidText();                  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case
// The text cut to at most `length` UTF-16 units at a whole character: never inside a surrogate
// pair, nor between a letter and its combining marks or the parts of an emoji sequence (a grapheme
// cluster). The text itself when it is not longer; empty when its first character alone is longer.
QString LeftWhole(const QString& text, qsizetype length);
int ExtractInteger(const QString& text);
int StrToIntOrZero(const QString& text);
QString IntToText(qint64 value);
QString IntToStrZeroPad(int value, int width);  // zeros in front up to `width`; "-05" for -5 in width 3
double StrToFloatOrZero(const QString& text);  // "." decimal point, no group separators; 0 when not finite
QString FloatToTextGeneral(double value);       // 15 significant digits, "." decimal point
// Fixed-point text with `decimals` (0..18) decimals, at most 16 significant digits (zeros after them).
QString FloatToTextFixed(int decimals, double value);
bool IsNumeric(const QString& text);  // the whole trimmed text is a finite number in StrToFloatOrZero's form
QString BoolToDigit(bool value);
bool TextToBool(const QString& text);
QString UpperCaseText(const QString& text);
QString LowerCaseText(const QString& text);
bool SameText(const QString& a, const QString& b);  // equal after UpperCaseText of both
bool IsAsciiDigit(QChar c);  // "0" to "9"
QString DigitsOnly(const QString& text);
QString ConcatStrings(const TStringArray& texts);
QString AssembleText(const TStringArray& texts);
int PosText(const QString& text, const QString& subText);  // 1-based; -1 when absent
int PosText(QStringView text, QStringView subText);
// 1-based position of subText searching from `start` (1-based) forwards or backwards; -1 when absent.
// Without case sensitivity only ASCII letters are folded.
int SearchText(const QString& text, const QString& subText, int start, bool forward, bool caseSensitive);
int SearchText(QStringView text, QStringView subText, int start, bool forward, bool caseSensitive);
int IndexOfExact(const TStringArray& list, const QString& text);
// Trimmed, runs of spaces collapsed to one, no-break spaces (U+00A0) and tatweel (U+0640) removed.
QString NormalizeSpaces(const QString& text);
// Without tatweel and the Arabic marks U+064B and U+064D..U+0652 (U+064C stays).
QString RemoveDiacritics(const QString& text);
// Appends the words of `text` to `list`: spaces, CR, no-break spaces, ",", ";" and the Arabic comma
// and semicolon separate words; a piece shorter than two characters stays joined to the next word.
void SplitWords(const QString& text, TStringArray& list);
bool IsValidEmail(const QString& text);
// Any valid http, https or ftp address with a dotted domain name or an IP address as host.
bool IsValidUrl(const QString& text);

// ---- Files and program ----

QString GetAppFolder();  // the program's base folder (AppPaths), with a trailing "/"
QString GetAppDir();     // the same without the trailing "/"
TDateTime GetBuildDate();  // the build time (UTC) as a date-time
// True when the file exists and cannot be written (no owner write permission, or none for this user).
bool IsReadOnlyFile(const QString& fileName);
// The file name after the last "/" or "\" with every occurrence of its extension removed.
QString ExtractFileBaseName(const QString& path);
// Adds the absolute path of every file and folder in `folder` (with or without a trailing separator)
// whose name matches the wildcard `mask` ("*.local"; letter case ignored), sorted by name, then
// (recursive) does the same in every sub-folder, linked folders excepted; returns the number added.
int FindFiles(TStringArray& list, const QString& folder, const QString& mask, bool recursive);
// False when a component (split at "/" and "\") contains NUL or is longer than NAME_MAX bytes.
bool IsValidPath(const QString& path);
// Without the characters " * / : < > ? \ |; a reserved device name (con, nul, prn, com1-9, lpt1-9,
// any case) gets an "X" before its extension: "con.vrq" becomes "conX.vrq".
QString MakeValidFileName(const QString& name);
QString MakeValidPath(const QString& path);  // without the characters " * < > ? |

// ---- File dialogs (through a seam so tests never block on a dialog) ----

// "Tree files|*.vrq|All files|*.*" becomes "Tree files (*.vrq);;All files (*)", with each bracketed
// pattern list opening a left-to-right isolate (U+2066) that the end of the filter closes, and the
// patterns a description names isolated (IsolateLeftToRight), so that they read in order in a
// right-to-left dialog.
QString ConvertFilterToQt(const QString& filter);

class IFileDialogs {
 public:
  virtual ~IFileDialogs() = default;
  // Both return the chosen file or an empty text when cancelled; `filter` is in Qt's form.
  // `folder` is where the open dialog starts (empty: the current directory).
  virtual QString OpenFileName(const QString& filter, const QString& folder) = 0;
  // `startPath` is the folder, or the preset file's path, where the save dialog starts.
  virtual QString SaveFileName(const QString& startPath, const QString& filter) = 0;
};
// Replaces the dialogs used by BrowseOpenFile/BrowseSaveFile; nullptr restores Qt's dialogs.
// The caller keeps ownership.
void SetFileDialogs(IFileDialogs* dialogs);

// Every file dialog of the program is shown by ExecFileDialog, with a title in the program's
// language ("Open", "Save As" and "Choose Folder" for those made here): it opens prepared by
// PrepareFileDialog and leaves its size in the options for the next one. Returns the first chosen
// file or folder, or an empty text when cancelled.
QString ExecFileDialog(QFileDialog& dialog);
// Gives the dialog its FileDialogSize, buttons whose captions show whole in right-to-left languages,
// and a folder box and file name box that show paths left to right.
void PrepareFileDialog(QFileDialog& dialog);
// The size the user left the last file dialog at (Options), else one that holds the names, types
// and dates of its list and its buttons in the dialog's font; never below the dialog's minimum
// nor beyond its screen.
QSize FileDialogSize(const QWidget& dialog);
// Picks an existing folder, starting in `startFolder`; empty when cancelled.
QString BrowseFolder(const QString& startFolder);

// A box holding a file name or a path shows it as left-to-right text in every language, name
// first and then the extension ("آل الهاشمي.vrq"), aligned to the left, whatever letter the text
// begins with and whatever it is set to later. Qt reads a line edit's text in the direction of its
// first letter, not the box's layout direction, so an Arabic name alone would put ".vrq" first.
// Labels show file names with IsolateLeftToRight (uLocal.h) instead.
void ShowFileNameLeftToRight(QLineEdit& box);

// `filter` as "Description|*.a;*.b|..." (converted with ConvertFilterToQt). Neither routine changes
// the current directory; both return an empty text when the user cancels.
QString BrowseOpenFile(const QString& filter, const QString& initialFolder);
// Starts in the current directory, with `fileName` preset when it is not blank.
QString BrowseSaveFile(const QString& fileName, const QString& filter);
// The save dialog of an export (chart, picture, PDF, spreadsheet): starts in the folder of the last
// export saved in this run (Options.ExportFolder), else in the folder of `nearFile` (the open tree),
// else in the home folder, the first of them that exists, with `fileName` preset (a name with a
// folder of its own starts there). The chosen file's folder is kept for the next export.
QString BrowseExportFile(const QString& fileName, const QString& filter, const QString& nearFile);

// ---- Drawing and user interface ----

// The source's size scaled (up or down) to fit `bounds` with its proportions kept, each side rounded
// (ties to even), centred in `bounds` (offsets truncated). A source side below 1 counts as 1.
QRect FitRect(const QRect& bounds, const QRect& source);
// Each channel c becomes c + (255 - c) * percent / 100, rounded, ties to even; percent is held to
// 0..100. Alpha is kept.
QColor LightenColor(const QColor& color, int percent);
// Colours stored as the integer $00BBGGRR; the high byte is ignored.
QColor ColorFromBgr(quint32 bgr);
quint32 ColorToBgr(const QColor& color);
// Draws `text` right-aligned in right-to-left reading order, ending at `rightX`, with its top at
// `top`, in the painter's font, pen and no wrapping.
void DrawRightToLeftText(QPainter& painter, int rightX, int top, const QString& text);

// Shows the hourglass cursor (the application's override cursor) while it lives; nested guards
// restore the cursor in order. Does nothing without a QGuiApplication.
class THourglass {
 public:
  THourglass();
  ~THourglass();
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;

 private:
  bool FActive;  // the cursor was set and must be restored
};

// ---- Downloads ----

struct TDownloadResult {
  bool Ok = false;
  QString Text;   // the body as UTF-8 text (DownloadText only)
  QString Error;  // why it failed, for the user
};

// True when a network interface other than loopback is up and running with an address beyond
// link-local.
bool IsInternetConnected();
// Both GET the (http or https) address from the server, never a cache, through HttpClient() of
// platform/HttpClient.h, blocking the caller (user input held back) until done or timed out. A
// failure's Error is "Cannot open URL <address>" with the reason on a second line, or the message
// of the file that could not be written.
// DownloadText gives the whole body decoded as UTF-8.
TDownloadResult DownloadText(const QString& address);
// Writes the body to the file (created or replaced) only when all of it arrived; on any failure the
// file is left as it was before.
TDownloadResult DownloadUrlToFile(const QString& address, const QString& fileName);
