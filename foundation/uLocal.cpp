// Loading a language file into Local and the lookups behind `_`.
#include "foundation/uLocal.h"

#include "foundation/ErrorReport.h"
#include "foundation/QivUtil.h"
#include "foundation/uSML.h"

// The one loaded language that every lookup below reads; LoadLocalization clears it and fills it
// anew.
TLocal Local;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Ampersands are removed before trimming, so "&Yes" and "Yes" share a key and find the same unit.
QString KeyOf(const QString& text) { return TrimText(StripAmpersands(text)); }

// A list is marked by "<list>" anywhere or by a leading CR LF; UnescapeTranslation keeps all of
// its line breaks.
bool IsList(const QString& text) {
  return text.contains(QLatin1String("<list>")) || text.startsWith(kCrLf);
}

// Whether the CR LF at `at` stands between two words. One with a blank before or after it ends a
// wrapped line of a paragraph that goes on.
bool BreaksBetweenWords(const QString& text, qsizetype at) {
  // Characters above 0x20 count as word characters; a character must follow the LF, so a CR LF at
  // the very end of the text is dropped.
  return at > 0 && text.at(at - 1).unicode() > 0x20 && at + 2 < text.size() && text.at(at + 2).unicode() > 0x20;
}

// A text that is not a list with its wrapped lines joined: a CR LF between two words is the text's
// own line break and stays; any other CR LF, and every lone CR, goes.
QString JoinWrappedLines(const QString& text) {
  QString joined;
  joined.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A lone CR matches neither branch and is dropped; "one\r\ntwo" keeps its break, while "one
    // \r\ntwo" becomes "one two".
    if (text.at(i) != QLatin1Char('\r')) {
      joined += text.at(i);
    } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
      if (BreaksBetweenWords(text, i)) joined += kCrLf;
      // Skips the LF, which was handled together with its CR.
      ++i;
    }
  }
  return joined;
}

void AddFirst(QHash<QString, int>& index, const QString& key, int position) {
  // Only the first position is kept, so an index gives the same unit as a forward scan; empty keys
  // are never indexed and always look up as -1.
  if (!key.isEmpty() && !index.contains(key)) index.insert(key, position);
}

int Lookup(const QHash<QString, int>& index, const QString& key) { return index.value(key, -1); }

// Notes, context, source and orientation are trimmed, but the four targets are kept raw, since a
// leading CR LF marks a list for UnescapeTranslation.
TTransUnit ReadUnit(const TNode& node, int index) {
  TTransUnit unit;
  unit.Index = index;
  unit.AuthorNote = TrimText(SmlGetChildValue(node, QStringLiteral("author_note")));
  unit.TranslatorNote = TrimText(SmlGetChildValue(node, QStringLiteral("translator_note")));
  unit.Context = TrimText(SmlGetChildValue(node, QStringLiteral("context")));
  unit.Source = TrimText(SmlGetChildValue(node, QStringLiteral("source")));
  unit.Orientation = TrimText(SmlGetChildValue(node, QStringLiteral("orientation")));
  unit.Target = SmlGetChildValue(node, QStringLiteral("target"));
  unit.TargetF = SmlGetChildValue(node, QStringLiteral("target_f"));
  unit.TargetP = SmlGetChildValue(node, QStringLiteral("target_p"));
  unit.TargetPF = SmlGetChildValue(node, QStringLiteral("target_pf"));
  return unit;
}

}  // namespace

// ---- TLocal ----

void TLocal::SetUnits(QList<TTransUnit> units) {
  FUnits = std::move(units);
  // All four indexes are emptied so that no position from the previous units survives.
  FByKey.clear();
  FByFoldedKey.clear();
  FByTarget.clear();
  FBySource.clear();
  for (int i = 0; i < FUnits.size(); ++i) {
    const TTransUnit& unit = FUnits.at(i);
    // LoadLocalization gives non-unit children Index 0 and keeps their slots, so list positions
    // stay equal to file order while those entries never match.
    if (unit.Index == 0) continue;  // not a unit: never matched
    const QString key = KeyOf(unit.Source);
    AddFirst(FByKey, key, i);
    // Keys are folded to upper case here and again in FirstByFoldedKey, so both sides fold the
    // same way.
    AddFirst(FByFoldedKey, UpperCaseText(key), i);
    AddFirst(FByTarget, TrimText(unit.Target), i);
    AddFirst(FBySource, TrimText(unit.Source), i);
  }
}

// Assigning a default TLocal empties the header fields, the units and the indexes together.
void TLocal::Clear() { *this = TLocal(); }

int TLocal::FirstByKey(const QString& key) const { return Lookup(FByKey, key); }
int TLocal::FirstByFoldedKey(const QString& key) const { return Lookup(FByFoldedKey, UpperCaseText(key)); }
int TLocal::FirstByTarget(const QString& text) const { return Lookup(FByTarget, text); }
int TLocal::FirstBySource(const QString& text) const { return Lookup(FBySource, text); }

// ---- Loading ----

QLocale LocaleOfLanguage(const QString& targetLang) {
  const QString name = TrimText(targetLang);
  if (name.isEmpty()) return QLocale::c();
  // Compares the English name of each Qt language after C without regard to case, so "arabic"
  // finds Arabic; any other name goes to QLocale's own parsing, as for codes like "ar".
  for (int language = QLocale::C + 1; language <= QLocale::LastLanguage; ++language)
    if (QLocale::languageToString(QLocale::Language(language)).compare(name, Qt::CaseInsensitive) == 0)
      return QLocale(QLocale::Language(language));
  return QLocale(name);
}

QLocale LanguageLocale() {
  const QLocale locale = LocaleOfLanguage(Local.TargetLang.Name);
  // C stands for a language Qt does not know, or none loaded, so the system locale is used.
  return locale.language() == QLocale::C ? QLocale() : locale;
}

bool LoadLocalization(const QString& fileName, QString* error) {
  TSML sml;
  if (!SmlLoadFromFile(sml, fileName)) {
    if (error) *error = QStringLiteral("File not found");
    return false;
  }
  const TNode localization = SmlGetChild(sml.Root, QStringLiteral("localization"));
  if (localization.Name.isEmpty()) {
    ReportError(QStringLiteral("Error"), QStringLiteral("The tag \"localization\" not found in localization file."));
    // Returns true although Local still holds the language loaded before.
    return true;
  }

  // Local is cleared only once the localization node is known to exist.
  Local.Clear();
  Local.FileName = fileName;
  Local.AuthorNote = SmlGetChildValue(localization, QStringLiteral("author_note"));
  const TNode header = SmlGetChild(localization, QStringLiteral("header"));
  Local.SourceLang = SmlGetChildValue(header, QStringLiteral("source_lang"));

  const TNode target = SmlGetChild(header, QStringLiteral("target_lang"));
  TTarget_Lang& lang = Local.TargetLang;
  lang.Name = TrimText(target.Value);
  lang.NativeName = TrimText(SmlGetChildValue(target, QStringLiteral("native_name")));
  lang.Orientation = TrimText(SmlGetChildValue(target, QStringLiteral("orientation")));
  lang.KeyboardLayout = TrimText(SmlGetChildValue(target, QStringLiteral("Keyboard_Layout")));
  // Only exactly "rtl" counts, so "RTL" is read as left to right.
  lang.IsRTL = lang.Orientation == QLatin1String("rtl");
  Local.IsRTL = lang.IsRTL;
  for (const TNode& translator : SmlGetChild(target, QStringLiteral("translators")).Children) {
    if (!translator.Name.isEmpty())
      lang.Translators.append({translator.Name, SmlGetChildValue(translator, QStringLiteral("email"))});
  }

  const TNode translations = SmlGetChild(localization, QStringLiteral("translations"));
  if (translations.Name.isEmpty()) {
    ReportError(QStringLiteral("Error"),
                QStringLiteral("The tag \"translations\" not found in localization file.\r") + fileName);
    // The header is already in Local, and Units are empty after Clear.
    return true;
  }
  QList<TTransUnit> units;
  units.reserve(translations.Children.size());
  for (int i = 0; i < translations.Children.size(); ++i) {
    const TNode& child = translations.Children.at(i);
    // i + 1 makes Index 1-based, so it is never 0 for a real unit.
    units.append(child.Name == QLatin1String("unit") ? ReadUnit(child, i + 1) : TTransUnit());
  }
  Local.SetUnits(std::move(units));
  return true;
}

// ---- Lookups ----

namespace Tr {

// Pass 1 takes the first unit whose key, or whose trimmed target (a text that is already a
// translation), equals the text's key; a key match ends the pass even when its target is blank.
// Pass 2 always runs: the first unit whose key equals the text's key without regard to case
// replaces the result when its target is not blank.
QString _(const QString& text) {
  // A text holding '[', such as "[digits]", starts out empty, so an untranslated key shows
  // nothing; any other text starts out as its own display form.
  QString result = TrimText(text).contains(QLatin1Char('[')) ? QString() : UnescapeTranslation(text);
  if (TrimText(text).isEmpty()) return result;
  const QString key = KeyOf(text);
  const QList<TTransUnit>& units = Local.Units();

  const int byKey = Local.FirstByKey(key);
  const int byTarget = Local.FirstByTarget(key);
  // The earlier of the two matches wins, as a file-order scan would find it; with a key match at 5
  // and a target match at 2, unit 2's source is the result.
  if (byKey >= 0 && (byTarget < 0 || byKey <= byTarget)) {
    const TTransUnit& unit = units.at(byKey);
    if (!TrimText(unit.Target).isEmpty()) result = UnescapeTranslation(unit.Target);
  } else if (byTarget >= 0) {
    result = UnescapeTranslation(units.at(byTarget).Source);
  }

  // Runs whatever pass 1 found: with "FILE"→X first and "File"→Y second, the text "File" finds Y
  // in pass 1 and then ends as X.
  const int folded = Local.FirstByFoldedKey(key);
  if (folded >= 0 && !TrimText(units.at(folded).Target).isEmpty())
    result = UnescapeTranslation(units.at(folded).Target);
  return result;
}

}  // namespace Tr

QString TranslateLines(const QStringList& lines) {
  // The lines are joined with CR LF and looked up as one key, by exact key only, with no target or
  // case-folded pass.
  const QString joined = JoinLines(lines);
  QString result = UnescapeTranslation(joined);
  if (TrimText(joined).isEmpty()) return result;
  const int found = Local.FirstByKey(KeyOf(joined));
  if (found >= 0 && !TrimText(Local.Units().at(found).Target).isEmpty())
    result = UnescapeTranslation(Local.Units().at(found).Target);
  return result;
}

QString TranslateFeminine(const QString& text) {
  QString result = UnescapeTranslation(text);
  if (TrimText(text).isEmpty()) return result;
  const int found = Local.FirstByKey(KeyOf(text));
  // Only TargetF counts; a blank feminine form leaves the text itself, not the ordinary Target.
  if (found >= 0 && !TrimText(Local.Units().at(found).TargetF).isEmpty())
    result = UnescapeTranslation(Local.Units().at(found).TargetF);
  return result;
}

// Units sharing a source with another context are passed over, so this scans the units of that
// key in order.
QString TranslateInContext(const QString& text, const QString& context) {
  QString result = UnescapeTranslation(text);
  if (TrimText(text).isEmpty()) return result;
  const QString key = KeyOf(text);
  const QString wanted = TrimText(context);
  const QList<TTransUnit>& units = Local.Units();
  // Scans forward from the first key match because units of one key need not be adjacent; when no
  // unit has the key, FirstByKey gives -1 and the loop never runs.
  for (int i = Local.FirstByKey(key); i >= 0 && i < units.size(); ++i) {
    const TTransUnit& unit = units.at(i);
    // Context was trimmed in ReadUnit and must match exactly, so an empty context matches only
    // units that have none.
    if (unit.Index == 0 || unit.Context != wanted || KeyOf(unit.Source) != key) continue;
    if (!TrimText(unit.Target).isEmpty()) result = UnescapeTranslation(unit.Target);
    // The first unit with this key and context decides, even when its target is blank.
    break;
  }
  return result;
}

QString GetTextOrientation(const QString& text) {
  const QString trimmed = TrimText(text);
  if (trimmed.isEmpty()) return QString();
  // Unlike the key lookups, this matches the trimmed source with its ampersands kept.
  const int found = Local.FirstBySource(trimmed);
  if (found < 0) return QString();
  const QString orientation = Local.Units().at(found).Orientation;
  return TrimText(orientation).isEmpty() ? QString() : UnescapeTranslation(orientation);
}

bool IsRightToLeftText(const QString& orientation) { return orientation == QLatin1String("rtl"); }

QString IsolateLeftToRight(const QString& text) {
  constexpr char16_t kLeftToRightIsolate = 0x2066;
  constexpr char16_t kPopDirectionalIsolate = 0x2069;
  if (text.isEmpty()) return text;
  // Already one isolate: it opens with U+2066 and its matching U+2069 is the last character.
  if (text.front() == QChar(kLeftToRightIsolate)) {
    int depth = 0;
    qsizetype closing = -1;
    // Tracks how deeply isolates opened by U+2066 to U+2068 are nested to find where the first one
    // closes; text made of two isolates side by side closes early and gets wrapped again.
    for (qsizetype i = 0; i < text.size() && closing < 0; ++i) {
      const char16_t c = text.at(i).unicode();
      if (c >= 0x2066 && c <= 0x2068) ++depth;  // LRI, RLI, FSI
      else if (c == kPopDirectionalIsolate && --depth == 0) closing = i;
    }
    if (closing == text.size() - 1) return text;
  }
  QString marked = text;
  marked.replace(QLatin1Char('/'), QStringLiteral("/\u200E"));
  marked.replace(QLatin1Char('\\'), QStringLiteral("\\\u200E"));
  return QChar(kLeftToRightIsolate) + marked + QChar(kPopDirectionalIsolate);
}

QString StripAmpersands(const QString& text) {
  QString result = text;
  result.remove(QLatin1Char('&'));
  return result;
}

QString UnescapeTranslation(const QString& text) {
  const bool list = IsList(text);
  QString result = list ? text : JoinWrappedLines(text);
  // "\n" turns into a lone CR only after the wrapped lines have been joined, so it survives as a
  // break, whereas a CR written in the file was dropped.
  result.replace(QLatin1String("%*"), QLatin1String("%s"));
  result.replace(QLatin1String("%#"), QLatin1String("%d"));
  result.replace(QLatin1String("\\n"), QLatin1String("\r"));
  result.replace(QLatin1String("||"), kCrLf);
  result.replace(QLatin1String("\\t"), QLatin1String("\t"));
  // Any double hyphen in a text becomes a tab, just like "\t".
  result.replace(QLatin1String("--"), QLatin1String("\t"));
  if (list) {
    // The marker is removed together with its CR LF first, so the marker's own line leaves no
    // empty line; bare markers go after that.
    result.remove(QStringLiteral("<list>") + kCrLf);
    result.remove(QLatin1String("<list>"));
  }
  return result;
}

QString JoinLines(const QStringList& lines) { return lines.join(kCrLf); }

QString SafeFormat(const QString& format, const QStringList& args) {
  QString result;
  result.reserve(format.size());
  qsizetype next = 0;
  // A single left-to-right pass; inserted arguments go straight into result, so with args {"%s"}
  // the format "%d" yields "%s". In "%%s" the first '%' is copied and "%s" is filled.
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == QLatin1Char('%') && i + 1 < format.size() &&
        (format.at(i + 1) == QLatin1Char('s') || format.at(i + 1) == QLatin1Char('d'))) {
      if (next < args.size()) result += args.at(next);
      // The count advances even when no argument is left, so every later placeholder also comes
      // out empty.
      ++next;
      ++i;
      continue;
    }
    result += c;
  }
  return result;
}
