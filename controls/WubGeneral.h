#pragma once
// Text and colour helpers shared by the right-to-left boxes (controls/WubControls.h), the panels
// (controls/CollapsePanel.h) and the grid: the clipboard's text, the keyboard's language, reading
// direction from the first strong letter, the typing filters (tatweel, blanks, numbers), an SQL text
// literal and the vertical gradient. Lightening a colour is foundation/QivUtil.h's LightenColor.

#include <QColor>
#include <QImage>
#include <QString>

// Which cleaning a box applies while the user types.
struct TTextFilterOptions {
  bool NoKashida = false;    // drop the tatweel U+0640
  bool NoSpace = false;      // collapse runs of blanks to one
  bool NumbersOnly = false;  // keep only a number
  double MaxNumber = 0;      // above 0: a number above it loses its last character
  double MinNumber = 0;      // kept with the options; no filter uses it
};

// The clipboard's text; empty when it holds none or there is no application.
QString ClipboardUnicodeText();
// English name of the language of the active keyboard layout ("Arabic", "English"); empty when the
// platform does not tell.
QString KeyboardLanguageName();

// c is a letter of the Hebrew through Syriac blocks (U+05D0..U+070D).
bool IsStrongRTLChar(QChar c);
// Skips the leading characters ! # $ % ( ) * + - = @ [ ] ^ and lets the next one decide with
// IsStrongRTLChar; an empty text, or one of only those characters, gives false.
bool FirstStrongIsRTL(const QString& text);

// Trims characters up to U+0020 at both ends, then reduces every run of blanks to one.
QString CollapseBlanks(const QString& text);
// Trims, then removes every tatweel.
QString RemoveTatweel(const QString& text);
// Trims, then both of the above.
QString CollapseBlanksRemoveTatweel(const QString& text);
// Keeps a "-" only as the first character, the first "." and the digits 0-9. When MaxNumber is
// above 0 and the result (read in the C locale, 0 when not a number) is above it, the result is cut
// to one character fewer than MaxNumber written with up to 15 significant digits.
QString NumbersFilter(const QString& text, const TTextFilterOptions& options);
// The filter the options ask for (NumbersOnly first, then NoKashida and/or NoSpace); an empty text
// stays empty. A text filtered for tatweel or blanks that ended in a blank keeps one trailing
// blank, so a blank typed between words survives; a number never gets one.
QString ApplyTextFilter(const QString& text, const TTextFilterOptions& options);

// A valid SQLite text literal: the text in single quotes with each quote doubled; "Null" for an
// empty text.
QString SqlTextLiteral(const QString& text);

// Turns `image` into 24-bit colour and fills row y of H rows with, per channel,
// from + ceil((to - from) / H * y): a vertical gradient from `from` at the top toward `to`.
void GradientFill(QImage& image, const QColor& from, const QColor& to);
// Each channel c becomes c - c * percent / 100, rounded (ties to even); percent held to 0..100.
QColor DarkenColor(const QColor& color, int percent);
