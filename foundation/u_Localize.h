#pragma once
// The language files on disk: the built-in files written to the langs folder when missing, the
// choice and loading of the language at start-up, the list of available languages, applying a
// newly chosen language, and the registry through which forms and frames set their own texts.

#include <QList>
#include <QString>
#include <functional>

class QObject;
class QWidget;

struct TLocal_Language {
  QString Name;        // the file's target_lang, "<Unknown>" when blank
  QString NativeName;
  QString FileName;    // full path
};
using TLanguagesArray = QList<TLocal_Language>;

// The language file loaded at start-up or applied last.
extern QString CurrentLanguageFile;

QString LangsFolder();
// The resource path of the built-in copy of a language file name ("arabic.local"); empty when the
// name is not one of the built-in files.
QString BuiltinLanguageResource(const QString& fileName);

// Writes each built-in language file that does not exist in the langs folder, byte for byte;
// failures are ignored.
void ExtractBuiltinLanguages();
// Loads a language file into Local and sets the application's layout direction from it: right-to-left
// for orientation "rtl", left-to-right otherwise. Also applies the fonts that draw the language's
// letters (uLanguageFont.h) and installs Qt's own translation of its dialogs for that language when
// one is installed. False when the file cannot be read.
bool LoadLanguage(const QString& fileName);
// Start-up: the langs folder, the built-in files, then the chosen language (the option
// LanguageFile, else langs/arabic.local). When that file cannot be read, the built-in copy is
// loaded from the program's resources.
void InitLocalization();
// Loads and applies a language the user chose: the option LanguageFile, then every language
// listener (the main form and its frames) in order, then the registered translator of every open
// window.
void ApplyLanguage(const QString& fileName);

// One entry per "*.local" file of the langs folder, sorted by file name.
void ListLanguages(TLanguagesArray& languages);
// Name and NativeName from the file's text lines (the value after the "=" of the lines holding
// "target_lang" and "native_name"), without reading it as SML; each cut to the length the SML
// reader keeps (kSmlMaxTextLength).
TLocal_Language ReadLanguageHeader(const QString& fileName);
// A text in one language, named by its code ("ar", as BCP 47 and XML's xml:lang name it).
struct TLanguageText {
  QString Language;
  QString Text;
};
// The translation of the source text `text` in every language file of the langs folder (in
// ListLanguages order) whose target language Qt knows and which gives the text a target, once per
// language. The files are read, not loaded: the loaded language stays, and a damaged file is
// passed over without a message.
QList<TLanguageText> TranslationsInLanguageFiles(const QString& text);
// How the language list names a language: its own name, two blanks and its name ("العربية  Arabic");
// a language whose own name is the same as its name, or blank, is named once ("English").
QString LanguageCaption(const TLocal_Language& language);

// Forms and frames register the code that sets their texts, keyed by their class name
// (QMetaObject::className); TranslateForm and TranslateFrame run it for a widget of that class.
using TTranslateProc = std::function<void(QWidget*)>;
void RegisterTranslator(const QString& className, TTranslateProc proc);
void TranslateForm(QWidget* form);
void TranslateFrame(QWidget* frame);

// Called by ApplyLanguage after the language is loaded, in the order added, for as long as owner
// exists; the main form adds the translation of itself and its frames.
void AddLanguageListener(const QObject* owner, std::function<void()> listener);
