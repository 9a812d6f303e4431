#pragma once
// What the recent entries window (editing/fRecentEntries.h) shows: the persons added since a date
// and the older persons modified since then (database/uVeroq_Db_Lists.h), each with the date and
// user of the change and the mother's name, newest change first. Rows are ordered by the stored
// stamp, which a hidden column keeps, never by the date text shown in the language's form.

#include "database/uVeroq_Db_Lists.h"

#include <QList>

class TWubGridModel;

namespace RecentCol {
constexpr int Id = 1, Name = 2, Mother = 3, Date = 4, User = 5, Stamp = 6;
}

enum class TRecentKind { Entries, Modifications };

// The grid := header ("No.", "Name", "Mother", "Entry Date" or "Modification Date", "User Name")
// and one row per person (at least one empty row): id, name, the mother's name, the creation or
// modification date and time in the language's date-time form (foundation/uDateForms.h), its
// user, and the stamp; newest first, persons of equal stamps in the order given.
void LoadRecentEntries(TWubGridModel& Grid, const QList<TPersonChange>& Changes, TRecentKind Kind);
// Reorders the data rows by the stamp column (rows of equal stamps keep their order).
void SortByStamp(TWubGridModel& Grid, bool Descending);
// Makes a header click on the date column sort by the stamp instead of the date text.
void SortDateColumnByStamp(TWubGridModel& Grid);
