#pragma once
// What the bookmarks window (editing/fBookmarks.h) shows and writes back: the bookmarks of the
// open tree (database/uVeroq_Db_Lists.h) in their display order, newest first among equal orders,
// each with its person's lineage name, and the display order that follows the grid after the user
// moved a row.

class TWubGridModel;

namespace BookmarkCol {
constexpr int Oid = 1, PersonId = 2, Name = 3, Notes = 4;
}

// The grid := header ("Name", "Notes") and the bookmarks with names (at least one empty row).
// Returns the number of bookmarks.
int LoadBookmarks(TWubGridModel& Grid);
// SetBookmarkOrder(oid, r) for every data row r (1 to the last) that holds an oid.
void WriteBookmarkOrder(const TWubGridModel& Grid);
