#pragma once
// The main window's "Data File Maintainance" command (Tools > Data Integrity and Maintenance): the
// pending edits saved, the user asked, the open tree checked and compacted (MaintainDatabase,
// database/uVeroq_Db_Tree.h), the tree opened again in every view on the person shown before, and
// the file's size before and after reported. fFamilyMainMenu.cpp puts it on the menu.

// Does nothing without an open tree, when the pending edits could not be saved (the editor has
// said why), or when the user declines. The user's consent is what allows compaction: it switches
// MaintenanceEnabled on for this run only. When the check or the compaction fails, its message is
// all: the tree stays open in the views as it was, the file unchanged.
void MaintainTreeFile();
