#pragma once
// The loaded language and the translation routine `_`. Every visible text is an English source
// text passed through `_` (or one of its variants) when it is shown; the language file (SML, see
// uSML.h) maps sources to targets. Loading and choosing language files on disk is u_Localize.h.
//
// `_` lives in the namespace Tr; a unit that shows texts brings it in with `using Tr::_;`.

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

struct TTranslator {
  QString Name;
  QString Email;
};

struct TTarget_Lang {
  QString Name;
  QString NativeName;
  QString Orientation;     // "rtl" or "ltr"
  QString KeyboardLayout;  // English name of the keyboard language to activate
  bool IsRTL = false;      // Orientation is exactly "rtl"
  QList<TTranslator> Translators;
};

struct TTransUnit {
  int Index = 0;  // 1-based position among the children of `translations`; 0 for a non-unit entry
  QString AuthorNote;
  QString TranslatorNote;
  QString Context;
  QString Source;
  QString Orientation;
  QString Target;
  QString TargetF;   // feminine form
  QString TargetP;   // plural form (no lookup reads it)
  QString TargetPF;  // feminine plural form (no lookup reads it)
};

// The loaded language. Lookups give the same results as a scan of Units in file order; the
// indexes only make them fast and are rebuilt by SetUnits.
class TLocal {
 public:
  QString FileName;
  QString AuthorNote;
  QString SourceLang;
  TTarget_Lang TargetLang;
  bool IsRTL = false;

  const QList<TTransUnit>& Units() const { return FUnits; }
  void SetUnits(QList<TTransUnit> units);
  void Clear();

  // The first unit, in file order, whose key equals `key`; -1 when none.
  int FirstByKey(const QString& key) const;
  // The first unit whose key equals `key` after upper-case folding of both; -1 when none.
  int FirstByFoldedKey(const QString& key) const;
  // The first unit whose trimmed Target equals `text`; -1 when none.
  int FirstByTarget(const QString& text) const;
  // The first unit whose trimmed Source (ampersands kept) equals `text`; -1 when none.
  int FirstBySource(const QString& text) const;

 private:
  QList<TTransUnit> FUnits;
  QHash<QString, int> FByKey, FByFoldedKey, FByTarget, FBySource;
};

extern TLocal Local;

// Loads a language file into Local. False with `error` set to "File not found" when the file is
// missing or unreadable (Local unchanged). A file without the `localization` node is refused with
// a reported error (Local unchanged); one without `translations` keeps its header and has no
// units (error reported, result true).
bool LoadLocalization(const QString& fileName, QString* error = nullptr);

// The locale of the loaded language, for dates, times and digits shown in it: the Qt language
// whose English name (or code) is the file's target_lang, with Qt's default country for it
// ("Arabic" gives ar_EG). The system's locale when no language is loaded or Qt does not know it.
QLocale LanguageLocale();
// The Qt locale of a language file's target_lang, its English name or its code, as LanguageLocale
// reads it; the C locale when Qt does not know it.
QLocale LocaleOfLanguage(const QString& targetLang);

namespace Tr {

QString _(const QString& text);

}  // namespace Tr

QString TranslateLines(const QStringList& lines);
QString TranslateFeminine(const QString& text);
QString TranslateInContext(const QString& text, const QString& context);
QString GetTextOrientation(const QString& text);
bool IsRightToLeftText(const QString& orientation);
// A path, file name, address or file pattern to be shown inside a text of any direction: wrapped
// in a left-to-right isolate (U+2066 ... U+2069), so it reads in its own order in right-to-left text
// and its first letter never turns the direction of the text around it, with a left-to-right mark
// (U+200E) after each "/" and "\", so that two right-to-left folder names never swap places. Empty
// text, and text that is one such isolate already, stay as they are.
QString IsolateLeftToRight(const QString& text);
QString StripAmpersands(const QString& text);
// The display form of a stored text: a line break (CR LF) between two words stays, one after or
// before a blank joins the wrapped lines of a paragraph (lists keep all their line breaks),
// "%*" and "%#" turned into "%s" and "%d", "\n", "||", "\t" and "--" into line breaks and tabs.
QString UnescapeTranslation(const QString& text);
QString JoinLines(const QStringList& lines);

// Fills a translated text: each "%s" or "%d", in order, is replaced by the next argument (missing
// arguments give empty text, extra ones are ignored). Inserted texts are never scanned again, so a
// translation can never act as a format of its own.
QString SafeFormat(const QString& format, const QStringList& args);
