#pragma once
// Sorting of a grid's data rows by the text of one column: the cell-text comparison (numbers with
// thousands commas, dates in the program's forms or the locale's short date form, plain text) and
// a stable top-down merge sort on row indices. The comparison is not a strict weak ordering (it
// gives 0 only for identical texts), so it must only be used with MergeSortIndices, never with
// std::sort. TWubGridModel's SortColumn (controls/WubGridModel.h) calls SortGridByColumn.

#include <QList>
#include <QString>
#include <QStringList>

class TWubGridModel;

// -1, 0 or +1. 0 only for identical texts. When A starts with a digit, "," or ".": both as numbers
// (commas removed; with "." a floating-point number, else a 64-bit integer; invalid counts as 0)
// when both are non-zero, else both as dates when both are (the forms the program writes, such as
// DD/MM/YYYY, MM-YYYY, YYYY or "1375 هـ", else the locale's short form), else ordinal; otherwise
// the first 100 characters of both, ASCII upper-cased, ordinal. Only A's first character picks the
// branch.
int CompareCellTexts(const QString& A, const QString& B);

// Sorts `order` (indices into `texts`) top-down: runs are merged with the right run's text compared
// first and the left element taken on g >= 0 (ascending) or g <= 0 (descending), so rows with
// identical texts keep their order in both directions.
void MergeSortIndices(QList<int>& order, const QStringList& texts, bool Ascending);

// Reorders the data rows of `grid` (texts, keys) by column ACol; row heights become the default
// and the current row the first data row (same column). No events: TWubGridModel::SortColumn raises them.
void SortGridByColumn(TWubGridModel& grid, int ACol, bool Ascending);

// Only a to z upper-cased; every other character kept.
QString AsciiUpperCase(const QString& text);
