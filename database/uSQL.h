#pragma once
// SQL literals for the few places that must show or build SQL text (values normally reach SQLite
// as bound parameters, see dmADO.h), the ISO text form of stamps, reads of many ids through IN
// lists of bound values, and FillGrid, which copies a query table into a grid model.

#include "database/uFamilyGlobal.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TQuery;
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

// Runs Sql once per run of at most 512 of Ids (each id once, as SqlNoCaseKey tells), its "%1"
// replaced by that run's "?" marks with the ids bound, and calls Row on each row; More binds the
// marks after the list. A run is padded to a power of two by repeating its last id (a repeated id
// in an IN list changes nothing), so that a few statement texts serve any number of ids. True
// when every run ran; nothing runs for no ids.
bool ForEachIdRun(const QStringList& Ids, const QString& Sql, const std::function<void(const TQuery&)>& Row,
                  const QVariantList& More = {});
// The text as SQLite's NOCASE collation compares it: ASCII letters in lower case, nothing else
// changed. Rows found by an IN list are matched back to the ids asked for by this key.
QString SqlNoCaseKey(const QString& Text);
// The values of ByKey (keyed by SqlNoCaseKey) under each of Ids whose key has one.
template <typename T>
QHash<QString, T> ValuesOfIds(const QStringList& Ids, const QHash<QString, T>& ByKey) {
  QHash<QString, T> result;
  result.reserve(Ids.size());
  for (const QString& id : Ids) {
    const auto found = ByKey.constFind(SqlNoCaseKey(id));
    if (found != ByKey.constEnd()) result.insert(id, *found);
  }
  return result;
}

// Copies Table into Grid (see the routine's description in uSQL.cpp): nothing when Table is empty;
// the key column (by name, trimmed, without case), when there is one, is left out and its values
// become the rows' keys (a value that is not an integer gives the key 0). With WithHeader, the
// first fixed row takes the column names.
void FillGrid(TWubGridModel& Grid, const TSet& Table, const QString& KeyColumn, bool WithHeader);
