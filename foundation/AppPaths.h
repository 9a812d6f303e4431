#pragma once
// The program's base folder and the folders below it (user, app, data, langs) where it keeps its
// writable files. The base is $VEROQ_HOME when set (tests, portable use); else the program's own
// folder when it is writable (a build tree, a portable copy) and not an installed bin folder
// (share/veroq beside it); else $XDG_DATA_HOME/veroq.

#include <QString>

namespace AppPaths {

QString BaseFolder();  // absolute, without a trailing "/"
QString UserFolder();
QString AppFolder();
QString DataFolder();
QString LangsFolder();

// Creates the base folder and the four folders below it; false when one cannot be created.
bool EnsureFolders();

}  // namespace AppPaths
