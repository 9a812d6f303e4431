#pragma once
// Small database helpers shared by several windows: filling a list of persons, new GUID ids, a
// file's size, the program's working folders and the gender caption.

#include "database/uFamilyGlobal.h"

#include <QString>

class QListWidget;

// Adds one item to Strings for each data row of Ids (row 0, the column names, is skipped), in
// order: the lineage name of the row's first column with WithLineage, else its plain name; the
// item carries a TsPerson with that id under PersonItemRole. A null list is ignored.
void AddPersonsToStrings(const TSet& Ids, QListWidget* Strings, bool WithLineage);

// A new GUID as braced upper-case text of 38 characters.
QString NewGuidId();
// Size in bytes of the first file matching Path (wildcards allowed in the file name); 0 when none.
qint64 FileSizeOf(const QString& Path);
// Creates the folders "user", "app", "data" and "langs" in the program's base folder when missing;
// failures are ignored.
void CreateAppFolders();
// "M" (any case) gives the translated "Male", "F" the translated "Female"; anything else unchanged.
QString GetGenderCaption(const QString& Gender);
