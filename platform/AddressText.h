#pragma once
// Addresses as they may be shown or printed. Qt Core only: the updater compiles this file into
// itself, since it links no library of the main program.

#include <QString>

// `address` without the user name and password its authority may carry, also where the "//"
// before the authority is missing or partly missing ("https:/user:pw@host/", "https:user:pw@host/",
// "user:pw@host/path"). Works on the text itself, so that an address too damaged to parse loses
// them as well.
QString AddressWithoutUserInfo(const QString& address);
