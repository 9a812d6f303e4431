#pragma once
// Addresses, and texts a server sent, as they may be shown or printed, and the code points that
// cannot be seen in such a text. Qt Core only: the updater compiles this file into itself, since it
// links no library of the main program.

#include <QString>
#include <QUrl>

// Longest text of a server (a reason phrase, a redirect's address) or address quoted in a message,
// in characters, before the "…" that ends a longer one.
inline constexpr qsizetype kServerTextShown = 300;

// `url` as every message quotes it: made from its scheme, host, port and path alone, never from
// its user information, query or fragment, so that nothing the address carries beside where it
// leads is shown. The host is shown in Unicode where Qt decodes it and every code point of it can
// be seen, else in its ASCII form; the path keeps its percent-encoding, except for the non-ASCII
// code points that can be seen (Arabic letters and the like), which are shown decoded. Shortened
// as ShortenedServerText does. Empty when `url` is not an address with a scheme and a host: such
// a text is not quoted at all, and the message says that the address is not valid.
QString ShownAddress(const QUrl& url);

// `text` as quoted in a message: unchanged up to kServerTextShown characters, else its first
// kServerTextShown characters (never half a surrogate pair) followed by "…".
QString ShortenedServerText(const QString& text);

// Whether the code point `c` cannot be seen where it stands: a default-ignorable code point (soft
// hyphen, zero-width and direction marks, fillers, variation selectors, tags ...), a format
// character of any plane, or a surrogate.
bool IsInvisibleCodePoint(char32_t c);

// Whether `c` is invisible (IsInvisibleCodePoint), a control character or a blank of any kind (a
// space separator, a line or paragraph separator, a tab or line break).
bool IsBlankOrInvisibleCodePoint(char32_t c);

// The code point of `text` that begins at `at`, and the one that ends just before `end`: a
// surrogate pair is one code point; a lone surrogate stands for itself.
char32_t CodePointAt(const QString& text, qsizetype at);
char32_t CodePointBefore(const QString& text, qsizetype end);
// How many UTF-16 units the code point `c` takes (1 or 2).
inline qsizetype CodeUnits(char32_t c) { return c > 0xFFFF ? 2 : 1; }
