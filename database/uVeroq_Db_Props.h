#pragma once
// Tree properties and statistics: ReadTreeProperty gathers the header, the file's name, path and
// size, the newest stamps and the counts of the open tree for the properties window, the start page
// and the main window; MergeSectionTypes builds the list of section kinds from the language file's
// list and the user's own file user/sectiontype.dat. Works on the tree opened by uVeroq_Db_Tree.h.

#include "database/uFamilyGlobal.h"
#include "foundation/QivUtil.h"

#include <QString>
#include <QStringList>

// ---- Statistics of the open tree: 0 (or the zero date-time) when the query fails ----

int CountAllRows();    // every ftPerson row, sections included
int CountPersons();    // rows that are not sections
int CountSections();
int CountMarriages();  // ftRelation rows of type 0
int CountMales();      // male rows that are not sections (IsMaleGender)
int CountFemales();    // female rows that are not sections (IsFemaleGender)
int CountPictures();
TDateTime MaxDateModified();
TDateTime MaxDateCreated();

// "1,024 Byte", "1.5 MB": the size in bytes, divided by 1024 while it is greater than 1024 (up to
// MB), with at most two decimals in the default locale's number format, a blank and the unit.
QString FileSizeText(quint64 size);

// Fills Prop from the open tree: the header fields (left as passed when the header cannot be read;
// hide_about only when the file has the column), description, file_name, path, size_text, the two
// newest stamps and the seven counts. folder is left as passed.
void ReadTreeProperty(TTreeProperty& Prop);

// The entries of Items that user/sectiontype.dat lacks (compared without case), in their order,
// followed by the file's lines in file order; blank entries are dropped. A missing or unreadable
// file leaves Items without its blank entries.
void MergeSectionTypes(QStringList& Items);

// The properties of the open tree as the properties window edits them.
extern TTreeProperty CurrentTreeProperty;
