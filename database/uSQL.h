#pragma once
// SQL literals for the few places that must show or build SQL text (values normally reach SQLite
// as bound parameters, see dmADO.h), the ISO text form of stamps, and FillGrid, which copies a query
// table into a grid model.

#include "database/uFamilyGlobal.h"

#include <QString>
#include <QVariant>

class TWubGridModel;

// Text with every apostrophe doubled: the inside of a SQLite string literal. Empty gives empty.
QString SqlEscape(const QString& Text);
// "'" + SqlEscape(Text) + "'": a valid SQLite string literal of Text.
QString SqlText(const QString& Text);
QString BoolToSqlBit(bool Value);  // "1" or "0"
// The bound value of a date-time: ISO text "YYYY-MM-DD HH:MM:SS" (Latin digits); NULL for 0.
QVariant SqlDateValue(TDateTime Date);
// A SQLite literal of the same text ('YYYY-MM-DD HH:MM:SS'), or NULL for 0.
QString SqlDateLiteral(TDateTime Date);
// "YYYY-MM-DD HH:MM:SS" of a date-time; empty for 0.
QString DateTimeToIsoText(TDateTime Date);
// The date-time of "YYYY-MM-DD[ HH:MM[:SS]]" (also with "T"); 0 when the text is not such a date.
TDateTime IsoTextToDateTime(const QString& Text);

// Copies Table into Grid (see the routine's description in uSQL.cpp): nothing when Table is empty;
// the key column (by name, trimmed, without case), when there is one, is left out and its values
// become the rows' keys (a value that is not an integer gives the key 0). With WithHeader, the
// first fixed row takes the column names.
void FillGrid(TWubGridModel& Grid, const TSet& Table, const QString& KeyColumn, bool WithHeader);
