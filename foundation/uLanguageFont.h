#pragma once
// The fonts that draw the loaded language's letters joined. Qt draws a letter with the first font
// of a family list that has it, else with the system's fallback for its script, and it shapes each
// stretch of one font apart: a letter that the font of its neighbours lacks is drawn from another
// font, cut out of the word in its standalone form. The system's Arabic fallback (DejaVu Sans) lacks
// Urdu letters such as heh goal (ہ) and yeh barree (ے), so for Urdu one font that has every letter
// of the language (Noto Sans Arabic UI) comes before that fallback: after the application font and after each family the
// forms and printing name, or before a family that draws Arabic letters but not all of these.
// LoadLanguage (u_Localize.h) applies it; other languages take it out again.

#include <QString>
#include <QStringList>

struct TLanguageLetters {
  QString Family;   // a font that has every letter of the language
  QString Letters;  // the letters the system's Arabic fallback may lack
};

// The letters font of a language named by a language file's target_lang (its English name or its
// code); an empty Family when the system's fallbacks draw the language whole.
TLanguageLetters LanguageLetters(const QString& targetLang);

// The families to ask for in place of `family` so that `letters` are drawn joined: the font that
// `family` resolves to, with the letters font after it, or before it when that font draws Arabic
// letters but not all of `letters`; the resolved font alone when it has them all or the letters
// font is not installed. Needs the QGuiApplication.
QStringList FamiliesWithLetters(const QString& family, const TLanguageLetters& letters);

// Applies LanguageLetters of the loaded language to the application font and to the families the
// program names (Calibri, Arial, Tahoma), and takes out what a language loaded before applied. Fonts
// made afterwards use it; widgets take the new application font at once. Does nothing without a
// QApplication.
void ApplyLanguageFont();
