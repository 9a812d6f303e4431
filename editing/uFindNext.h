#pragma once
// Find-next in one column of a grid (controls/wubGrid.h), for the find boxes of the picker's list
// and of the list windows: the next row whose cell begins with, or contains, the find text,
// wrapping past the last row; and the painting that marks every cell holding the text.

#include <QList>
#include <QString>

class QPainter;
class QRect;
class TWubGrid;
class TWubGridModel;

enum class TFindMatch { Prefix, Anywhere };

// True when Cell begins with Text (Anywhere: contains it), case-sensitive; false for an empty Text.
bool CellMatches(const QString& Cell, const QString& Text, TFindMatch Match);

// The data row to make current for a find-next from FromRow: the first matching row after it,
// continuing at the first data row after the last one (FromRow itself is looked at last); the
// first data row when no row matches. -1 (nothing to do) when the trimmed Text is empty or the grid
// has no data row. Matching uses the trimmed Text.
int FindNextRow(const TWubGridModel& Grid, int Col, int FromRow, const QString& Text, TFindMatch Match);
// The same over the texts of Cols joined without a separator, so that a text running from the end
// of one column into the start of the next is found too.
int FindNextRow(const TWubGridModel& Grid, const QList<int>& Cols, int FromRow, const QString& Text,
                TFindMatch Match);

// For a grid's OnDrawCell: paints the cell's text again in bold blue, 2 pixels inside the cell, on
// the cell's background, when it contains Text (anywhere); aligned to the reading side of the
// grid's direction. Nothing for fixed cells or an empty trimmed Text.
void DrawFoundCell(const TWubGrid& Grid, QPainter& Canvas, int Col, int Row, const QRect& Rect, const QString& Text);
