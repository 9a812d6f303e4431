#pragma once
// Addresses, and texts a server sent, as they may be shown or printed. Qt Core only: the updater
// compiles this file into itself, since it links no library of the main program.

#include <QString>

// `address` without the user name and password its authority may carry, also where the "//"
// before the authority is missing or partly missing ("https:/user:pw@host/", "https:user:pw@host/",
// "user:pw@host/path"), where something stands before the address ("<https://user:pw@host/>", a
// quote, a blank or a format character), and where a password holds an unencoded "/", "?" or "#"
// ("https://user:pw#1@host/"): an authority whose port is not a number then ends at the text's last
// "@". Addresses written further on in the text ("...?next=https://user:pw@host/") lose theirs as
// well. Works on the text itself, so that an address too damaged to parse loses them too.
QString AddressWithoutUserInfo(const QString& address);

// Longest text of a server (a reason phrase, a redirect's address) quoted in a message, in
// characters, before the "…" that ends a longer one.
inline constexpr qsizetype kServerTextShown = 300;

// `text` as quoted in a message: unchanged up to kServerTextShown characters, else its first
// kServerTextShown characters (never half a surrogate pair) followed by "…".
QString ShortenedServerText(const QString& text);
