#pragma once
// Small database helpers shared by several windows: new GUID ids, a file's size, the program's
// working folders and the gender caption.

#include <QString>

// A new GUID as braced upper-case text of 38 characters.
QString NewGuidId();
// Size in bytes of the first file matching Path (wildcards allowed in the file name); 0 when none.
qint64 FileSizeOf(const QString& Path);
// Creates the folders "user", "app", "data" and "langs" in the program's base folder when missing;
// failures are ignored.
void CreateAppFolders();
// "M" (any case) gives the translated "Male", "F" the translated "Female"; anything else unchanged.
QString GetGenderCaption(const QString& Gender);
