#pragma once
// Tree properties and statistics: ReadTreeProperty gathers the header, the file's name, path and
// size, the newest stamps and the counts of the open tree for the properties window; opening and
// closing a tree read only its summary (ReadTreeSummary); MergeSectionTypes builds the list of
// section kinds from the language file's list and the user's own file user/sectiontype.dat. Works
// on the tree opened by uVeroq_Db_Tree.h.

#include "database/uFamilyGlobal.h"
#include "foundation/QivUtil.h"

#include <QString>
#include <QStringList>

// ---- Statistics of the open tree: 0 (or the zero date-time) when the query fails ----

int CountMarriages();  // ftRelation rows of type 0
int CountPictures();
// The newest Date_Modified. Remembered with the connection's count of changes: asking again before
// anything was written to the tree reads nothing.
TDateTime MaxDateModified();
// Makes the next MaxDateModified read the tree; opening and closing a tree call it.
void ForgetMaxDateModified();

// "1,024 Byte", "1.5 MB": the size in bytes, divided by 1024 while it is greater than 1024 (up to
// MB), with at most two decimals in the default locale's number format, a blank and the unit.
QString FileSizeText(quint64 size);

// What opening and closing a tree record of it: the header fields (left as passed when the header
// cannot be read; hide_about only when the file has the column), description, file_name, path,
// size_text and last_modified. folder and the statistics are left as passed.
void ReadTreeSummary(TTreeProperty& Prop);
// The statistics of the open tree into Prop, each table read once: last_created and the seven
// counts. Persons and sections are the rows whose is_section is 0 and not 0; males and females are
// persons whose gender IsMaleGender or IsFemaleGender accepts.
void ReadTreeStatistics(TTreeProperty& Prop);
// ReadTreeSummary and ReadTreeStatistics: everything the properties window shows.
void ReadTreeProperty(TTreeProperty& Prop);

// The entries of Items that user/sectiontype.dat lacks (compared without case), in their order,
// followed by the file's lines in file order; blank entries are dropped. A missing or unreadable
// file leaves Items without its blank entries.
void MergeSectionTypes(QStringList& Items);

// The properties of the open tree as the properties window edits them.
extern TTreeProperty CurrentTreeProperty;
