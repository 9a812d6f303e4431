#pragma once
// Addresses, and texts a server sent, as they may be shown or printed. Qt Core only: the updater
// compiles this file into itself, since it links no library of the main program.

#include <QString>

// `address` as it may be quoted, without the user name and password its authority may carry. What
// stands before the address (a quote, "<", a blank, a format character) stays. A well-formed
// address ("scheme://" and an authority with a host, nothing blank or invisible in it) loses
// exactly its user information, also that of an address written further on in it
// ("...?next=https://user:pw@host/"), and keeps its host. Any other text cannot be split with
// certainty (a missing or damaged "//", a blank, "/", "?" or "#" in a password, an "@" written
// "%40", "＠" or "﹫"): everything from after its scheme and separators ("https//", "https ://",
// "https:") up to its last such "@"-like sign is replaced by "…", so that nothing of its user
// information is quoted.
QString AddressWithoutUserInfo(const QString& address);

// Longest text of a server (a reason phrase, a redirect's address) quoted in a message, in
// characters, before the "…" that ends a longer one.
inline constexpr qsizetype kServerTextShown = 300;

// `text` as quoted in a message: unchanged up to kServerTextShown characters, else its first
// kServerTextShown characters (never half a surrogate pair) followed by "…".
QString ShortenedServerText(const QString& text);
