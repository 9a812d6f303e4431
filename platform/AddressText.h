#pragma once
// Addresses as they may be shown or printed. Qt Core only: the updater compiles this file into
// itself, since it links no library of the main program.

#include <QString>

// `address` without the user name and password its authority may carry, also where the "//"
// before the authority is missing or partly missing ("https:/user:pw@host/", "https:user:pw@host/",
// "user:pw@host/path"), where something stands before the address ("<https://user:pw@host/>", a
// quote, a blank or a format character), and where a password holds an unencoded "/", "?" or "#"
// ("https://user:pw#1@host/"): an authority whose port is not a number then ends at the text's last
// "@". Addresses written further on in the text ("...?next=https://user:pw@host/") lose theirs as
// well. Works on the text itself, so that an address too damaged to parse loses them too.
QString AddressWithoutUserInfo(const QString& address);
