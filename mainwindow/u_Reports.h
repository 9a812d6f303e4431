#pragma once
// The report definitions: the three reports (person, contact and address lists), the builders that
// fill the report grid from the report tables of database/, how their cells are shown, drawn,
// printed and exported, the find in a report, and ShowReports, the one way the reports window
// (mainwindow/f_Reports.h) is opened. Filters are in mainwindow/u_ReportFilter.h.
//
// The grid keeps the values as the tables give them ("m", "True", integer dates), so sorting and
// filtering work on those; the person list shows, prints and exports them as display texts.
// Columns are found by their table column name (ReportColumn), never by their translated caption.

#include "database/uFamilyGlobal.h"
#include "mainwindow/u_ReportFilter.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QPainter;
class QRect;
class TWubGrid;
class TWubGridModel;

using TReportProc = void (*)();
struct TReport {
  QString Name;  // translated
  TReportProc Proc = nullptr;
};
using TReports = QList<TReport>;

// The grid the builders fill (the reports window's grid once ShowReports ran).
extern TWubGrid* ReportGrid;
// The table a builder reads (row 0 the column names); the grid takes its rows, leaving it empty.
extern TSet ReportTable;
// True: the person list fills the grid again from the rows read last, without reading the tree.
extern bool ReuseReportTable;

// The three reports of the window, in order, named in the language loaded.
TReports ReportList();
// The reports of the window (ReportList); sets ReportGrid, brings the quick-access cache up to date
// and shows the window (not modal), which runs the chosen report when it shows none (f_Reports.h);
// each run brings the cache up to date again, so it shows the names as they are then.
void ShowReports();
// Forgets every report of the tree closed: the table, the window's rows, filter and last report.
void ResetReports();
// At the program's end: forgets the reports as ResetReports does, but hides the reports window and
// leaves it, with its rows, to the end of the process (which gives the memory back at once) instead
// of freeing the rows one by one.
void LeaveReportsToProgramEnd();

void BuildPersonListReport();
void BuildContactListReport();
void BuildAddressListReport();

// Sets the header captions and the caption of the report shown again, in the language loaded now;
// its rows, their order, its filter and its widths stay. Nothing before a report ran.
void CaptionReportShown();

// The grid column of a table column of the report shown (ASCII case ignored); -1 when none.
int ReportColumn(const QString& ColumnName);
// The table column name of a grid column of the report shown; empty for none.
QString ReportColumnName(int Col);
// What a person-list cell shows: gender as Male or Female as NormalizedGender reads it (other
// values empty), the four date columns as day-month-year with "-" (the sign of a date before the
// era kept), is_dead "True" as Yes and anything else as No; other columns as they are.
QString PersonListDisplayText(const QString& ColumnName, const QString& Value);
// Whether a grid column of the report shown holds dates (one of the person list's four date columns).
bool IsReportDateColumn(int Col);
// The display text of a cell of the report shown (PersonListDisplayText while the person list is
// shown, else the value).
QString ReportDisplayText(int Col, const QString& Value);

void DrawPersonListCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect);
void DrawContactListCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect);

// The next cell (column, row) whose text contains Text (ASCII case ignored), or (-1, -1). The
// search starts after the current cell, or at it with FromCurrent (the text was edited): first down
// the start column from the start row, then row by row from the start row, each from the first
// data column; when that finds nothing, once more from the first data row. Hidden columns are
// skipped; an empty text matches nothing.
QPoint FindReportCell(const TWubGridModel& Grid, const QString& Text, bool FromCurrent);
