/*
 * Manages the language files and how a language is put in force. InitLocalization creates the
 * langs folder, writes the built-in files that are missing, loads the chosen file and falls back
 * to a built-in resource. LoadLanguage fills Local, then sets the layout direction, the fonts and
 * Qt's own dialog translation. ApplyLanguage does the same, records the choice, then runs the
 * listeners and the per-class translators. The translator map and the listener list are
 * function-local statics that every caller shares.
 */
#include "foundation/u_Localize.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTranslator>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "foundation/AppPaths.h"
#include "foundation/QivUtil.h"
#include "platform/SafeSave.h"
#include "foundation/TextFile.h"
#include "foundation/uLanguageFont.h"
#include "foundation/uLocal.h"
#include "foundation/uSML.h"
#include "foundation/u_Options.h"

QString CurrentLanguageFile;

namespace {

// Pairs the name a built-in file gets in the langs folder with the resource it is copied from.
struct TBuiltin {
  const char* FileName;
  const char* Resource;
};
// In the order they are written.
const TBuiltin kBuiltins[] = {{"english.local", ":/langs/english.local"},
                              {"arabic.local", ":/langs/arabic.local"},
                              {"urdu.local", ":/langs/urdu.local"},
                              {"persian.local", ":/langs/persian.local"}};

QHash<QString, TTranslateProc>& Translators() {
  // Keyed by exact class name; one procedure per class.
  static QHash<QString, TTranslateProc> translators;
  return translators;
}

struct TLanguageListener {
  QPointer<const QObject> Owner;
  std::function<void()> Run;
};

// A listener whose owner is gone is dropped, never run.
QList<TLanguageListener>& LanguageListeners() {
  static QList<TLanguageListener> listeners;
  // Entries whose owner was destroyed are pruned on every access, so neither the append nor the
  // run loop ever sees them.
  listeners.removeIf([](const TLanguageListener& listener) { return listener.Owner.isNull(); });
  return listeners;
}

// The file dialog's type of a folder, which Qt's own translations lack (Qt 6 asks for it in a context
// that its Arabic translation does not hold), from the language file.
class TFileDialogTexts final : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  // Every other request gets an empty answer, so Qt goes on to the next translator or keeps the
  // source text.
  QString translate(const char* context, const char* sourceText, const char*, int) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || qstrcmp(sourceText, "Folder") != 0) return QString();
    return TranslateInContext(QString::fromLatin1(sourceText), QStringLiteral("file_dialog"));
  }
};

// Qt's own dialog texts follow the loaded language where Qt ships a translation of them, and the
// language file fills in what Qt's file dialog lacks. Qt asks the translator installed last first,
// so the fallback, installed once before Qt's, answers only what Qt's translation leaves open.
void InstallQtTranslation() {
  static TFileDialogTexts fileDialogTexts;
  // A static initializer runs once, so this translator is installed only on the first call, before
  // any qtbase translator, and Qt therefore asks it last.
  static const bool fallbackInstalled = QCoreApplication::installTranslator(&fileDialogTexts);
  Q_UNUSED(fallbackInstalled);
  static std::unique_ptr<QTranslator> translator;
  // The previous language's translator is uninstalled before it is replaced, so at most one qtbase
  // translation is active.
  if (translator) QCoreApplication::removeTranslator(translator.get());
  translator = std::make_unique<QTranslator>();
  const QLocale locale = LanguageLocale();
  // The C locale has no Qt translation, so Qt's texts stay untranslated.
  if (locale.language() == QLocale::C) return;
  // Looks in Qt's translations folder for a file made of "qtbase", "_" and the locale's name; it
  // is installed only when one is found.
  if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator.get());
}

void RunTranslator(QWidget* widget) {
  if (!widget) return;
  // Only the most-derived class name is looked up; the entries of base classes are not tried.
  const auto found = Translators().constFind(QString::fromLatin1(widget->metaObject()->className()));
  if (found != Translators().constEnd()) (*found)(widget);
}

}  // namespace

QString LangsFolder() { return AppPaths::LangsFolder(); }

// The names are compared exactly, with letter case.
QString BuiltinLanguageResource(const QString& fileName) {
  for (const TBuiltin& builtin : kBuiltins)
    if (fileName == QLatin1String(builtin.FileName)) return QString::fromLatin1(builtin.Resource);
  return QString();
}

void ExtractBuiltinLanguages() {
  for (const TBuiltin& builtin : kBuiltins) {
    const QString target = LangsFolder() + QLatin1Char('/') + QLatin1String(builtin.FileName);
    // An existing file, which the user may have edited, is never overwritten.
    if (QFileInfo::exists(target)) continue;
    QFile source(QString::fromLatin1(builtin.Resource));
    // A copy that cannot be written whole is not left behind: the built-in file serves instead.
    if (source.open(QIODevice::ReadOnly)) SaveFileSafely(target, source.readAll());
  }
}

bool LoadLanguage(const QString& fileName) {
  if (!LoadLocalization(fileName)) return false;
  // The comparison is case-sensitive: only "rtl" gives right-to-left, and "RTL" gives
  // left-to-right.
  Local.TargetLang.IsRTL = Local.TargetLang.Orientation == QLatin1String("rtl");
  QGuiApplication::setLayoutDirection(Local.TargetLang.IsRTL ? Qt::RightToLeft : Qt::LeftToRight);
  ApplyLanguageFont();
  InstallQtTranslation();
  return true;
}

void InitLocalization() {
  QDir().mkpath(LangsFolder());
  ExtractBuiltinLanguages();
  CurrentLanguageFile = Options.LanguageFile;
  // An empty option, or a path that no longer exists, falls back to langs/arabic.local.
  if (CurrentLanguageFile.isEmpty() || !QFileInfo::exists(CurrentLanguageFile))
    CurrentLanguageFile = LangsFolder() + QStringLiteral("/arabic.local");
  if (LoadLanguage(CurrentLanguageFile)) return;
  // The langs folder could not be written or the file is unreadable: the built-in copy of the
  // same name (Arabic for any other file) keeps the program usable.
  QString builtin = BuiltinLanguageResource(QFileInfo(CurrentLanguageFile).fileName());
  if (builtin.isEmpty()) builtin = BuiltinLanguageResource(QStringLiteral("arabic.local"));
  if (LoadLanguage(builtin)) CurrentLanguageFile = builtin;
}

void ApplyLanguage(const QString& fileName) {
  if (!LoadLanguage(fileName)) return;
  // The name Local holds after loading is stored, not the argument.
  Options.LanguageFile = Local.FileName;
  CurrentLanguageFile = Local.FileName;
  // A listener may close a window: each runs only while its owner still exists.
  const QList<TLanguageListener> listeners = LanguageListeners();
  for (const TLanguageListener& listener : listeners)
    if (listener.Owner) listener.Run();
  // Only top-level windows are visited here; frames inside them depend on the listeners.
  for (QWidget* window : QApplication::topLevelWidgets()) RunTranslator(window);
}

void ListLanguages(TLanguagesArray& languages) {
  languages.clear();
  TStringArray files;
  FindFiles(files, LangsFolder(), QStringLiteral("*.local"), false);
  // Sorted by file name alone, so the folder part of a path never changes the order.
  std::sort(files.begin(), files.end(),
            [](const QString& a, const QString& b) { return QFileInfo(a).fileName() < QFileInfo(b).fileName(); });
  for (const QString& file : files) {
    TLocal_Language language = ReadLanguageHeader(file);
    // A readable file without a target_lang is listed as "<Unknown>"; an unreadable one keeps a
    // blank name.
    if (TrimText(language.Name).isEmpty() && QFileInfo(file).isReadable()) language.Name = QStringLiteral("<Unknown>");
    languages.append(language);
  }
}

QList<TLanguageText> TranslationsInLanguageFiles(const QString& text) {
  const QString key = TrimText(text);
  TLanguagesArray languages;
  ListLanguages(languages);
  QList<TLanguageText> result;
  QStringList seen;
  for (const TLocal_Language& language : languages) {
    const QString code = LocaleOfLanguage(language.Name).bcp47Name();
    // A code is marked seen only once a file has supplied a text, so a later file of the same
    // language can fill in when an earlier one had no target.
    if (code == QLatin1String("C") || seen.contains(code)) continue;
    TSML sml;
    if (!SmlLoadFromFile(sml, language.FileName)) continue;
    const TNode translations =
        SmlGetChild(SmlGetChild(sml.Root, QStringLiteral("localization")), QStringLiteral("translations"));
    for (const TNode& unit : translations.Children) {
      // Only units without a context whose trimmed source equals the trimmed key match; the
      // comparison is case-sensitive.
      if (unit.Name != QLatin1String("unit") || !TrimText(SmlGetChildValue(unit, QStringLiteral("context"))).isEmpty() ||
          TrimText(SmlGetChildValue(unit, QStringLiteral("source"))) != key)
        continue;
      const QString target = SmlGetChildValue(unit, QStringLiteral("target"));
      if (!TrimText(target).isEmpty()) {
        result.append({code, UnescapeTranslation(target)});
        seen.append(code);
      }
      // Only the first matching unit of a file counts, even when its target is blank.
      break;
    }
  }
  return result;
}

QString LanguageCaption(const TLocal_Language& language) {
  const QString native = language.NativeName.trimmed();
  // For example "English"/"English" gives "English"; the comparison ignores letter case and blanks
  // at the ends.
  if (native.isEmpty() || native.compare(language.Name.trimmed(), Qt::CaseInsensitive) == 0) return language.Name;
  return language.NativeName + QStringLiteral("  ") + language.Name;
}

TLocal_Language ReadLanguageHeader(const QString& fileName) {
  TLocal_Language language;
  language.FileName = fileName;
  QString text;
  // An unreadable file gives blank names but keeps FileName.
  if (!ReadTextFile(fileName, text)) return language;
  auto valueAfterEquals = [](const QString& line) {
    const QString trimmed = TrimText(line);
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    // The text after the first "=" of the line, trimmed, is cut to the SML reader's limit.
    return equals < 0 ? QString() : LeftWhole(TrimText(trimmed.mid(equals + 1)), kSmlMaxTextLength);
  };
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  for (const QString& line : lines) {
    // A name found anywhere in the line counts. A later target_lang line replaces an earlier one,
    // and a target_lang line that comes after native_name is never reached.
    if (line.contains(QLatin1String("target_lang"))) language.Name = valueAfterEquals(line);
    if (line.contains(QLatin1String("native_name"))) {
      language.NativeName = valueAfterEquals(line);
      break;
    }
  }
  return language;
}

void RegisterTranslator(const QString& className, TTranslateProc proc) {
  // A second registration for the same class replaces the first.
  Translators().insert(className, std::move(proc));
}

void TranslateForm(QWidget* form) { RunTranslator(form); }
void TranslateFrame(QWidget* frame) { RunTranslator(frame); }

void AddLanguageListener(const QObject* owner, std::function<void()> listener) {
  // The owner is held as a QPointer, so a destroyed owner is seen as null and its listener is
  // dropped.
  LanguageListeners().append({owner, std::move(listener)});
}
