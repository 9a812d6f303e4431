// The report definitions, their builders, cell texts and drawing, and the find (see u_Reports.h).
#include "mainwindow/u_Reports.h"

#include "controls/GridMarkup.h"
#include "controls/WubGridModel.h"
#include "controls/WubGridPrintL.h"
#include "controls/wubGrid.h"
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Details.h"
#include "database/uVeroq_Db_Lists.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/f_Reports.h"
#include "mainwindow/uOwnedWindows.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

using Tr::_;

TWubGrid* ReportGrid = nullptr;
TSet ReportTable;
bool ReuseReportTable = false;

namespace {

QStringList ReportColumns;  // table column name of each grid column of the report shown

// The texts of a report in the language loaded: its header captions by table column (upper case)
// and its caption.
struct TReportTexts {
  QHash<QString, QString> Captions;
  QString Title;
};
using TReportTextsProc = TReportTexts (*)();
TReportTextsProc ShownTexts = nullptr;  // the texts of the report shown; none before a report ran

const QString kOid = QStringLiteral("oid");
const QString kPersonId = QStringLiteral("person_id");

QString ColumnKey(const QString& name) { return UpperCaseText(TrimText(name)); }

bool IsPersonDateColumn(const QString& key) {
  return key == QLatin1String("DATE_OF_BIRTH_G") || key == QLatin1String("DATE_OF_BIRTH_H") ||
         key == QLatin1String("DATE_OF_DEATH_G") || key == QLatin1String("DATE_OF_DEATH_H");
}

// The rows of the report shown in the grid's layout, row 0 the column names: the "oid" column
// taken out as the row keys and an empty row-number cell in front, each row holding only its
// texts. The grid shares these rows, so filling it again (ReuseReportTable) reads nothing and
// copies no text.
struct TReportRows {
  QList<TGridRowCells> Cells;
  QList<int> Keys;
  int Columns = 0;
};
TReportRows ShownRows;

// Puts rows as read (the first one the column names) into ShownRows, which it empties first.
class TShownRowsFill {
 public:
  explicit TShownRowsFill(qsizetype Rows) {
    ShownRows = {};
    ShownRows.Cells.reserve(Rows);
    ShownRows.Keys.reserve(Rows);
  }
  void Take(const QStringList& Row) {
    if (ShownRows.Cells.isEmpty()) {
      for (int c = 0; c < Row.size() && FKey < 0; ++c)
        if (ColumnKey(Row[c]) == ColumnKey(kOid)) FKey = c;
      ShownRows.Columns = int(Row.size()) + (FKey >= 0 ? 0 : 1);
    }
    FCells.clear();
    FCells.append(QString());
    for (int c = 0; c < Row.size(); ++c)
      if (c != FKey) FCells.append(Row[c]);
    ShownRows.Keys.append(FKey >= 0 ? StrToIntOrZero(Row.value(FKey)) : 0);
    ShownRows.Cells.append(TGridRowCells(FCells, int(FCells.size())));
  }

 private:
  int FKey = -1;
  QStringList FCells;  // the row in the grid's layout, used again for each row
};

// Takes the rows of ReportTable, as read, into ShownRows, emptying it.
void TakeReportTable() {
  TShownRowsFill fill(ReportTable.size());
  for (const QStringList& row : std::as_const(ReportTable)) fill.Take(row);
  ReportTable.clear();
}

// Puts ShownRows into the grid. No rows (no tree, a failed read) empty the grid; a header without
// rows leaves one empty data row under it, so the header row stays fixed.
void FillReportGrid(TWubGrid& grid) {
  TWubGridModel& model = grid.Model();
  model.BeginUpdate();
  model.SetRowCount(2);
  model.SetFixedRows(1);
  model.SetFixedCols(1);
  model.ClearData();
  model.ClearFixedRows();
  if (ShownRows.Cells.isEmpty()) {
    model.SetColCount(2);
    model.SetColWidths(1, model.DefaultColWidth());
  } else {
    model.SetColCount(ShownRows.Columns);
    model.SetRowCount(std::max(int(ShownRows.Cells.size()), 2));
    model.SetRowCells(0, ShownRows.Cells.first());
    for (int row = 1; row < ShownRows.Cells.size(); ++row) {
      model.SetRowCells(row, ShownRows.Cells.at(row));
      model.SetRowKey(row, ShownRows.Keys.at(row));
    }
    model.SetFixedRows(1);
  }
  model.OnExport = {};
  ReportColumns.clear();
  for (int col = 0; col < model.ColCount(); ++col) ReportColumns.append(col == 0 ? QString() : model.Cells(col, 0));
  model.EndUpdate();
}

// Row 0 of each column listed becomes its caption.
void SetCaptions(TWubGridModel& model, const QHash<QString, QString>& captions) {
  QStringList row;
  for (const QString& name : std::as_const(ReportColumns)) row.append(captions.value(ColumnKey(name), QStringLiteral("@")));
  model.SetColumnCaptions(row);
}

void SetWidths(TWubGridModel& model, const QHash<QString, int>& widths) {
  for (int col = 1; col < ReportColumns.size(); ++col) {
    const auto it = widths.constFind(ColumnKey(ReportColumns[col]));
    if (it != widths.constEnd()) model.SetColWidths(col, *it);
  }
}

// The header captions and the caption of the report shown, in the language loaded.
void CaptionReport(TWubGridModel& model) {
  const TReportTexts texts = ShownTexts();
  SetCaptions(model, texts.Captions);
  model.Caption = texts.Title;
}

// The settings every report shares once its grid is filled: its texts from Texts, which become the
// texts of the report shown.
void FinishReport(TWubGrid& grid, TReportTextsProc Texts) {
  TWubGridModel& model = grid.Model();
  ShownTexts = Texts;
  CaptionReport(model);
  model.AutoRowNumber = true;
  model.AllowSorting = true;
  model.Readonly = true;
  model.SetFixedCols(1);
  grid.SetAutoRowNumber(true);
  grid.update();
}

QHash<QString, QString> NameCaptions() {
  return {{QStringLiteral("NAME1"), _(QStringLiteral("Name"))},
          {QStringLiteral("NAME2"), _(QStringLiteral("Father"))},
          {QStringLiteral("NAME3"), _(QStringLiteral("Grandfather"))},
          {QStringLiteral("NAME4"), _(QStringLiteral("Great grandfather"))},
          {QStringLiteral("LAST_NAME"), _(QStringLiteral("Family Name"))}};
}

void ExportPersonListCell(TExportTarget, int col, int row, QString& text, bool&) {
  if (row > 0) text = ReportDisplayText(col, text);
}

// A report's texts: the name columns' captions with its own, and its caption.
TReportTexts NamedTexts(const QHash<QString, QString>& OwnCaptions, const QString& Title) {
  QHash<QString, QString> captions = NameCaptions();
  captions.insert(OwnCaptions);
  return {captions, Title};
}

TReportTexts PersonListTexts() {
  const QString birth = _(QStringLiteral("Date of Birth")) + QLatin1Char(' ');
  const QString death = _(QStringLiteral("Date of Death")) + QLatin1Char(' ');
  const QString gregorian = _(QStringLiteral("G"));
  const QString hijri = _(QStringLiteral("H"));
  return NamedTexts({{QStringLiteral("PERSON_ID"), _(QStringLiteral("Person Id"))},
                     {QStringLiteral("OTHER_NAME"), _(QStringLiteral("Other Name"))},
                     {QStringLiteral("NICKNAME"), _(QStringLiteral("Nickname"))},
                     {QStringLiteral("COGNOMEN"), _(QStringLiteral("Cognomen"))},
                     {QStringLiteral("FAMILY_NAME"), _(QStringLiteral("Older Family Name"))},
                     {QStringLiteral("FAMILY_NICKNAME"), _(QStringLiteral("Family Nickname"))},
                     {QStringLiteral("GENDER"), _(QStringLiteral("Gender"))},
                     {QStringLiteral("DATE_OF_BIRTH_G"), birth + gregorian},
                     {QStringLiteral("DATE_OF_BIRTH_H"), birth + hijri},
                     {QStringLiteral("DATE_OF_DEATH_G"), death + gregorian},
                     {QStringLiteral("DATE_OF_DEATH_H"), death + hijri},
                     {QStringLiteral("PLACE_OF_BIRTH"), _(QStringLiteral("Birth Place"))},
                     {QStringLiteral("PLACE_OF_DEATH"), _(QStringLiteral("Death Place"))},
                     {QStringLiteral("IS_DEAD"), _(QStringLiteral("Deceased"))},
                     {QStringLiteral("SECTION_TYPE"), _(QStringLiteral("Family Group"))},
                     {QStringLiteral("BRIEFING"), _(QStringLiteral("Summary"))},
                     {QStringLiteral("NOTES"), _(QStringLiteral("Notes"))},
                     {QStringLiteral("DATE_MODIFIED"), _(QStringLiteral("Last Modified Date"))},
                     {QStringLiteral("USER_MODIFIED"), _(QStringLiteral("Last Modified By"))}},
                    _(QStringLiteral("Person list")));
}

TReportTexts ContactListTexts() {
  return NamedTexts({{QStringLiteral("CELL_PHONE"), _(QStringLiteral("Cell Phone"))},
                     {QStringLiteral("HOME_PHONE"), _(QStringLiteral("Home Phone"))},
                     {QStringLiteral("EMAIL"), _(QStringLiteral("Email"))},
                     {QStringLiteral("IDENTITY_NO"), _(QStringLiteral("Identity No"))}},
                    _(QStringLiteral("Contact list")));
}

TReportTexts AddressListTexts() {
  return NamedTexts({{QStringLiteral("PERSON_ID"), _(QStringLiteral("Person Id"))},
                     {QStringLiteral("ADDRESS"), _(QStringLiteral("Address"))},
                     {QStringLiteral("WORK_ADDRESS"), _(QStringLiteral("Work Address"))},
                     {QStringLiteral("NET_ACCOUNTS"), _(QStringLiteral("Net Accounts"))},
                     {QStringLiteral("CITY"), _(QStringLiteral("City"))},
                     {QStringLiteral("COUNTRY"), _(QStringLiteral("Country"))}},
                    _(QStringLiteral("Address list")));
}

bool PersonListShown() { return ShownTexts == PersonListTexts; }

// A report of the persons' details (contacts or addresses): the table from Build, its texts, the
// widths, the person id hidden.
void ShowDetailsReport(void (*Build)(TSet&), TReportTextsProc Texts, const QList<int>& Widths) {
  if (!ReportGrid) return;
  ReportTable.clear();  // left as passed when no tree is open
  RefreshQuickAccess();  // the names as they are now
  Build(ReportTable);
  TakeReportTable();
  TWubGrid& grid = *ReportGrid;
  TWubGridModel& model = grid.Model();
  FillReportGrid(grid);
  grid.OnDrawCell = DrawContactListCell;
  model.SetCells(0, 0, QString());
  model.SetColumnWidths(Widths);
  model.SetColWidths(ReportColumn(kPersonId), -1);
  FinishReport(grid, Texts);
}

}  // namespace

TReports ReportList() {
  return {{_(QStringLiteral("Person list")), BuildPersonListReport},
          {_(QStringLiteral("Contact list")), BuildContactListReport},
          {_(QStringLiteral("Address list")), BuildAddressListReport}};
}

void ShowReports() {
  Tfrm_Reports* form = ReportsForm();
  if (!form) {
    form = new Tfrm_Reports(Coordinator().MainForm());  // lives as long as the main form
    MakeOwnedWindow(*form, Coordinator().MainForm());
  }
  ReportGrid = form->G;
  form->SetReports(ReportList());
  {
    THourglass hourglass;
    RefreshQuickAccess();
  }
  form->show();
  form->raise();
  form->activateWindow();
}

void ResetReports() {
  ReportTable.clear();
  ShownRows = {};
  ReuseReportTable = false;
  ReportColumns.clear();
  ShownTexts = nullptr;
  if (Tfrm_Reports* form = ReportsForm()) form->ClearReport();
}

void LeaveReportsToProgramEnd() {
  [[maybe_unused]] const TReportRows* rows = new TReportRows(std::move(ShownRows));  // never deleted
  [[maybe_unused]] const TSet* table = new TSet(std::move(ReportTable));
  ShownRows = {};
  ReportTable.clear();
  ReuseReportTable = false;
  ReportColumns.clear();
  ShownTexts = nullptr;
  ReportGrid = nullptr;
  if (Tfrm_Reports* form = ReportsForm()) form->LeaveToProgramEnd();
}

int ReportColumn(const QString& ColumnName) {
  const QString wanted = ColumnKey(ColumnName);
  for (int col = 1; col < ReportColumns.size(); ++col)
    if (ColumnKey(ReportColumns[col]) == wanted) return col;
  return -1;
}

namespace {

// Widens each shown column to hold its caption on one line: on screen with the 18 pixels the
// header keeps for the edges and the sort mark, and on paper in the print header font (larger
// than the screen's), drawn after a blank one pixel in from each side.
void FitCaptionWidths(TWubGrid& grid) {
  TWubGridModel& model = grid.Model();
  const QFontMetricsF screen(grid.ColHeaderFont);
  QFont printFont = grid.ColHeaderFont;
  FixPrintFont(printFont);
  const QFontMetricsF paper(DeviceFont(printFont, kScreenPixelsPerInch));
  for (int col = model.FixedCols(); col < model.ColCount(); ++col) {
    if (model.ColWidths(col) <= 5) continue;
    const QString caption = StripMarkup(model.Cells(col, 0));
    const double needed = std::max(screen.horizontalAdvance(caption) + 18, paper.horizontalAdvance(u' ' + caption) + 2);
    model.SetColWidths(col, std::max(model.ColWidths(col), int(std::ceil(needed))));
  }
}

}  // namespace

void CaptionReportShown() {
  if (!ReportGrid || !ShownTexts) return;
  CaptionReport(ReportGrid->Model());
  if (PersonListShown()) FitCaptionWidths(*ReportGrid);
}

bool IsReportDateColumn(int Col) {
  return PersonListShown() && Col > 0 && Col < ReportColumns.size() && IsPersonDateColumn(ColumnKey(ReportColumns[Col]));
}

QString ReportColumnName(int Col) { return Col > 0 && Col < ReportColumns.size() ? ReportColumns[Col] : QString(); }

QString PersonListDisplayText(const QString& ColumnName, const QString& Value) {
  const QString key = ColumnKey(ColumnName);
  if (key == QLatin1String("GENDER")) {
    const QString gender = NormalizedGender(Value);
    if (gender == QLatin1String("m")) return _(QStringLiteral("Male"));
    if (gender == QLatin1String("f")) return _(QStringLiteral("Female"));
    return QString();
  }
  if (IsPersonDateColumn(key)) return YmdToText(ExtractInteger(Value), QLatin1Char('-'));
  if (key == QLatin1String("IS_DEAD"))
    return Value == QLatin1String("True") ? _(QStringLiteral("Yes")) : _(QStringLiteral("No"));
  return Value;
}

QString ReportDisplayText(int Col, const QString& Value) {
  if (!PersonListShown() || Col <= 0 || Col >= ReportColumns.size()) return Value;
  return PersonListDisplayText(ReportColumns[Col], Value);
}

void BuildPersonListReport() {
  if (!ReportGrid) return;
  if (!ReuseReportTable) {
    RefreshQuickAccess();  // the names as they are now
    // Each row goes into the grid's form as it is read, so the table is never held whole.
    ReportTable.clear();
    TShownRowsFill fill(QuickAccessCount() + 1);
    ListPersonReportRows([&fill](const QStringList& Row) { fill.Take(Row); });
  }
  TWubGrid& grid = *ReportGrid;
  TWubGridModel& model = grid.Model();
  model.SetDefaultRowHeight(20);
  FillReportGrid(grid);
  grid.OnDrawCell = DrawPersonListCell;
  model.OnExport = ExportPersonListCell;
  SetWidths(model, {{QStringLiteral("PERSON_ID"), -1},        {QStringLiteral("NAME1"), 100},
                    {QStringLiteral("NAME2"), 100},           {QStringLiteral("NAME3"), 100},
                    {QStringLiteral("NAME4"), 100},           {QStringLiteral("OTHER_NAME"), 100},
                    {QStringLiteral("LAST_NAME"), 100},       {QStringLiteral("NICKNAME"), 100},
                    {QStringLiteral("COGNOMEN"), 100},        {QStringLiteral("FAMILY_NAME"), 100},
                    {QStringLiteral("FAMILY_NICKNAME"), 124}, {QStringLiteral("GENDER"), 100},
                    {QStringLiteral("DATE_OF_BIRTH_G"), 130}, {QStringLiteral("DATE_OF_BIRTH_H"), 130},
                    {QStringLiteral("DATE_OF_DEATH_G"), 138}, {QStringLiteral("DATE_OF_DEATH_H"), 130},
                    {QStringLiteral("PLACE_OF_BIRTH"), 140},  {QStringLiteral("PLACE_OF_DEATH"), 140},
                    {QStringLiteral("IS_DEAD"), 64},          {QStringLiteral("SECTION_TYPE"), 100},
                    {QStringLiteral("BRIEFING"), 250},        {QStringLiteral("NOTES"), 250},
                    {QStringLiteral("DATE_MODIFIED"), 130},   {QStringLiteral("USER_MODIFIED"), 120}});
  FinishReport(grid, PersonListTexts);
  FitCaptionWidths(grid);
  grid.SetRowHeaderWidth(QFontMetrics(grid.font()).horizontalAdvance(QString::number(model.RowCount()) +
                                                                      QStringLiteral("  ")));
  model.SetCurrentCell(1, model.Row());
}

void BuildContactListReport() {
  ShowDetailsReport(BuildContactTable, ContactListTexts, {40, -1, 70, 70, 70, 70, 70, 100, 100, 200, 100});
}

void BuildAddressListReport() {
  ShowDetailsReport(BuildAddressTable, AddressListTexts, {40, -1, 70, 70, 70, 70, 70, 200, 100, 100, 200, 200});
}

void DrawPersonListCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect) {
  if (ACol <= 0 || ARow <= 0 || !ReportGrid || ACol >= ReportColumns.size()) return;
  const QString key = ColumnKey(ReportColumns[ACol]);
  const bool dated = IsPersonDateColumn(key);
  const bool gender = key == QLatin1String("GENDER");
  const bool dead = key == QLatin1String("IS_DEAD");
  if (!dated && !gender && !dead) return;
  const TWubGrid& grid = *ReportGrid;
  const bool selected = grid.Selection().Contains(ACol, ARow) && !(ACol == grid.Col() && ARow == grid.Row());
  const QColor back = selected ? grid.SelectColor : (ARow % 2 == 1 ? grid.BackColor : grid.AlternatingBackColor);
  Canvas.fillRect(Rect, back);
  Canvas.setBrush(back);
  Canvas.setPen(Qt::black);
  Canvas.setFont(grid.font());
  const unsigned format = (dead ? tfCenter : tfRight) | tfRtlReading;
  grid.DrawCellText(Canvas, Rect, PersonListDisplayText(key, grid.Cells(ACol, ARow)), format);
}

void DrawContactListCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect) {
  if (ACol <= 0 || ARow <= 0 || !ReportGrid || ACol >= ReportColumns.size()) return;
  static const QStringList leftToRight = {QStringLiteral("CELL_PHONE"), QStringLiteral("HOME_PHONE"),
                                          QStringLiteral("IDENTITY_NO"), QStringLiteral("NET_ACCOUNTS"),
                                          QStringLiteral("EMAIL")};
  if (!leftToRight.contains(ColumnKey(ReportColumns[ACol]))) return;
  const TWubGrid& grid = *ReportGrid;
  Canvas.fillRect(Rect, grid.Selection().Contains(ACol, ARow) ? grid.SelectColor : QColor(Qt::white));
  Canvas.setPen(Qt::black);
  Canvas.setFont(grid.font());
  DrawTextNoPrefix(Canvas, grid.Cells(ACol, ARow), Rect.adjusted(2, 2, -2, -2), 0);
}

QPoint FindReportCell(const TWubGridModel& Grid, const QString& Text, bool FromCurrent) {
  if (Text.isEmpty()) return {-1, -1};
  const int firstCol = Grid.FixedCols();
  const int firstRow = Grid.FixedRows();
  const int lastCol = Grid.ColCount() - 1;
  const int lastRow = Grid.RowCount() - 1;
  int startCol = FromCurrent ? Grid.Col() : Grid.Col() + 1;
  while (startCol <= lastCol && !Grid.IsColumnVisible(startCol)) ++startCol;
  if (startCol > lastCol || startCol < firstCol) {
    startCol = firstCol;
    while (startCol <= lastCol && !Grid.IsColumnVisible(startCol)) ++startCol;
    if (startCol > lastCol) return {-1, -1};
  }
  int startRow = FromCurrent ? Grid.Row() : Grid.Row() + 1;
  if (startRow > lastRow || startRow < firstRow) startRow = firstRow;
  // The start column's cells were looked at just before the rows, and the pass from the first row
  // finds nothing at or below the start row that the first pass did not: each cell is read once.
  QList<int> others;
  for (int col = firstCol; col <= lastCol; ++col)
    if (col != startCol && Grid.IsColumnVisible(col)) others.append(col);
  auto matches = [&](int col, int row) { return PosText(Grid.CellView(col, row), QStringView(Text)) > 0; };
  int end = lastRow;
  for (int from : {startRow, firstRow}) {
    for (int row = from; row <= end; ++row)
      if (matches(startCol, row)) return {startCol, row};
    for (int row = from; row <= end; ++row)
      for (int col : std::as_const(others))
        if (matches(col, row)) return {col, row};
    end = startRow - 1;
  }
  return {-1, -1};
}
