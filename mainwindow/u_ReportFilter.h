#pragma once
// The report filters that need no window: the filter record, the match of one cell text, the
// narrowing of a grid's data rows to the matching ones, and the menu caption of a quick text
// filter. The reports window (mainwindow/f_Reports.h) builds filters from its pop-up menu and the
// value dialog (mainwindow/f_Filter.h) and applies them here.
//
// Numbers are read with the program's one C-locale parser (IsNumeric and StrToFloatOrZero of
// foundation/QivUtil.h): "." is the decimal point and a text that is not a number counts as 0.

#include <QString>

class TWubGridModel;

// Operator codes of a filter.
enum TFilterOp : unsigned char {
  foEqual = 0,
  foNotEqual = 1,
  foContains = 4,       // text only
  foNotContains = 5,    // text only
  foAtMost = 8,         // numbers only: less than or equal
  foAtLeast = 9,        // numbers only: greater than or equal
  foBetween = 10,       // numbers only: Value1 <= cell <= Value2
};

struct TFilter {
  QString Kind;  // "N" (or "n") compares as numbers; anything else as text
  unsigned char Op = foEqual;
  QString Value1;
  QString Value2;  // the upper end of foBetween
  bool operator==(const TFilter&) const = default;
};

// Whether a cell text passes the filter. Text comparisons are case-sensitive and an empty Value1
// never occurs in a cell; a combination of kind and operator that is not defined passes nothing.
bool FilterMatches(const QString& Cell, const TFilter& Filter);

// Keeps the data rows whose cell in column Col passes the filter, in their order, with their keys;
// row heights return to the default and the first data row becomes current. When no row passes,
// one empty data row stays under the header. Returns the number of rows kept.
int FilterGridRows(TWubGridModel& Grid, int Col, const TFilter& Filter);

// The value as a quick text filter's caption shows it: in double quotes, cut to its first 30
// characters followed by "..." when it is longer.
QString QuotedFilterValue(const QString& Value);
