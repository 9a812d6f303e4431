#pragma once
// The display-free half of the grid control: cells, per-row keys, fixed rows and columns, column
// widths and row heights, current cell and selection, the grid's flags and texts, and the row
// operations, clipboard text, key commands, sorting, files and spreadsheet export that work on them.
// The widget TWubGrid (controls/wubGrid.h) owns one model, draws it and turns input into calls here.
// Sorting lives in controls/uGridSort.*, files and export in controls/GridFiles.* (the members
// LoadFromFile, SaveToFile and ExportToExcel are implemented there).
//
// Events are std::function members, called synchronously; an empty one is not called. They carry
// no Sender: the widget that owns the model binds itself when it forwards them. The model tells its
// viewers about changes through Qt signals (DataChanged, LayoutChanged, ...); between BeginUpdate
// and EndUpdate these are held back and sent once at the end.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>

// The rectangle of selected cells, inclusive on all sides.
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TGridRect&) const = default;
  bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
};

// What a cell text is written to, for OnExport.
enum class TExportTarget { etText, etCSV, etExcel, etWord, etHTML, etXML };

// The grid commands bound to keys; the widget runs them (see TWubGridModel::KeyDownCommands).
enum class TGridKeyCommand {
  AppendRow,        // Down on the last row with AutoRowIncrement: run before the widget's own key handling
  ClearSelection,   // Shift+Delete
  DeleteRow,        // Ctrl+Delete
  InsertRow,        // Alt+Insert
  Copy,             // Ctrl+Insert, Ctrl+C
  Paste,            // Shift+Insert, Ctrl+V
  ToggleDirection,  // Ctrl+Alt+Shift
  SelectAll,        // Ctrl+A
  OpenEditor,       // Enter or F2 released, with AllowEdit
};

// The texts of one grid row as the grid keeps them: only the cells that hold a text, in column
// order, and a mask of the columns below 64 that hold one; the cells from column 64 on are kept in
// order after those, empty ones between them included. A list of many columns where most cells are
// empty takes the room of its texts. Copies share the list and its texts until one of them changes.
class TGridRowCells {
 public:
  TGridRowCells() = default;
  // Cells 0..Count-1 of Cells (those past its end empty). A list whose cells all hold a text is
  // shared as it is.
  TGridRowCells(const QStringList& Cells, int Count);
  // The same, the texts moved out of Cells, whose list (and its room) the row keeps when it is
  // not shared.
  TGridRowCells(QStringList&& Cells, int Count);

  QString At(int Col) const;        // empty when the cell holds none
  QStringView View(int Col) const;  // the same without a copy, valid until the row changes
  void Set(int Col, const QString& Text);
  void Clear(int First, int Last);  // the cells First..Last become empty
  void Truncate(int Count);         // the cells from Count on become empty
  bool IsEmpty() const;             // no cell holds a text
  QStringList ToList(int Count) const;  // cells 0..Count-1

 private:
  qsizetype LowCount() const;            // cells held of the columns below 64
  qsizetype IndexOf(int Col) const;      // the cell's place in FTexts; -1 when it holds none
  quint64 FMask = 0;
  QStringList FTexts;
};

// Outcome of a file load, save or export; Error is a translated text for the user.
struct TGridFileResult {
  bool Ok = false;
  QString Error;
  QString FileName;  // the file written (ExportToExcel: also the temporary one)
};

class TWubGridModel : public QObject {
  Q_OBJECT

 public:
  explicit TWubGridModel(QObject* parent = nullptr);
  ~TWubGridModel() override;

  // ---- Size ----
  // Counts never go below 1; FixedRows/FixedCols are held below the counts. New rows and columns
  // are empty, rows with the default height and key 0, columns with DefaultColWidth.
  int RowCount() const { return int(FRows.size()); }
  void SetRowCount(int count);
  int ColCount() const { return FColCount; }
  void SetColCount(int count);
  int FixedRows() const { return FFixedRows; }  // 1 at creation: row 0 is the header
  void SetFixedRows(int count);
  int FixedCols() const { return FFixedCols; }  // 1 at creation: column 0 holds row numbers or marks
  void SetFixedCols(int count);
  int AddRow();  // appends an empty row; returns its index
  // True when the only data row is empty and carries no key: the row that keeps the header row
  // fixed while a list is empty.
  bool OnlyBlankDataRow() const;

  // ---- Cells and keys ----
  // Out-of-range reads give an empty text / 0 / the default size; out-of-range writes are ignored.
  QString Cells(int col, int row) const;
  // The cell's text without a copy, valid until the cell changes; empty outside the grid.
  QStringView CellView(int col, int row) const;
  void SetCells(int col, int row, const QString& text);
  QStringList Rows(int row) const;  // the texts of one row, ColCount entries
  // The texts of one row := Cells from column 0 on (entries past ColCount dropped, missing ones
  // empty). The row shares the texts with the caller: no text is copied.
  void SetRowCells(int row, const QStringList& Cells);
  // The same, the row taking over the list itself and its room (no new list is made).
  void SetRowCells(int row, QStringList&& Cells);
  // The same from a row as the grid keeps it, shared with the caller (cells past ColCount dropped).
  void SetRowCells(int row, const TGridRowCells& Cells);
  int RowKey(int row) const;        // 0 = none
  void SetRowKey(int row, int key);

  // ---- Sizes ----
  int ColWidths(int col) const;  // pixels; -1 (or 0) = hidden
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;  // a data row never lower than MinRowHeight
  void SetRowHeights(int row, int height);
  int DefaultColWidth() const { return FDefaultColWidth; }  // 64
  void SetDefaultColWidth(int width);
  // 17, or MinRowHeight when that is more; setting it resets every row.
  int DefaultRowHeight() const { return std::max(FDefaultRowHeight, FMinRowHeight); }
  void SetDefaultRowHeight(int height);
  // The least height of a data row, whatever height it was given: the grid sets it to what one line
  // of its font needs, so a taller font (another language's) never cuts its cells. 0 at creation.
  int MinRowHeight() const { return FMinRowHeight; }
  void SetMinRowHeight(int height);
  bool IsColumnVisible(int col) const { return ColWidths(col) > 0; }

  // ---- Current cell and selection ----
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  // Moves the current cell (held inside the grid) and collapses the selection onto it. Emits
  // CurrentCellChanged(old column, old row) when it moved. The widget asks its select-cell event
  // and closes its editor before calling this.
  void SetCurrentCell(int col, int row);
  TGridRect Selection() const { return FSelection; }
  void SetSelection(const TGridRect& rect);  // held inside the grid
  void SelectAll();                          // columns 1..ColCount-1, rows 1..RowCount-1

  // ---- Flags and texts (plain fields: the widget repaints where a setting needs it) ----
  bool Readonly = false;          // no paste; the editor is read-only
  bool AllowEdit = false;         // double click, Enter and F2 open the editor
  bool AllowPaste = false;
  bool AllowNotCopy = false;      // true: copying does nothing
  bool AllowRowDelete = false;    // Ctrl+Delete
  bool AllowRowInsert = false;    // Alt+Insert
  bool AllowSorting = false;      // header click sorts
  bool AutoRowNumber = false;     // column 0 shows row numbers
  bool AutoColWidth = false;      // ResetLayout widens columns to their header text
  bool AutoRowHeight = false;     // rows grow to fit their text
  bool AutoRowIncrement = false;  // Down on the last row appends a row
  bool KeepBlankRow = false;      // an empty list shows its blank data row (OnlyBlankDataRow) too
  QString Caption;                       // print and export title
  QString FieldDelimiter = QStringLiteral("TAB");  // by name: TAB, SEMICOLON, SPACE, COMMA, or the character
  QString CommentDelimiter = QStringLiteral(";");  // first character marks a comment line in files

  bool RightToLeft() const { return FRightToLeft; }
  void SetRightToLeft(bool value);  // emits DirectionChanged when it changes

  // Sorting state of this grid (each grid keeps its own direction).
  int LastSortedCol = -1;       // the column sorted last by a header click
  bool SortDescending = false;  // the direction the next sort uses
  bool IsSorting() const { return FSorting; }

  // ---- Events (called synchronously; ARow is the current row at the time of the call) ----
  std::function<void(int ARow, bool& Accept)> BeforeRowDelete;
  std::function<void(int ARow)> AfterRowDelete;
  std::function<void(int ARow, bool& Accept)> BeforeRowInsert;
  std::function<void(int ARow)> AfterRowInsert;
  std::function<void(int ACol, int ARow, const QString& Value, bool& Cancel)> BeforePaste;
  std::function<void(int ACol, int ARow, const QString& Value)> OnSetEditText;  // each pasted cell
  // ACol is the current column, not the sorted one; AfterSort's Cancel has no effect.
  std::function<void(int ACol, bool Ascending, bool& Cancel)> BeforeSort;
  std::function<void(int ACol, bool Ascending, bool& Cancel)> AfterSort;
  // S is the stripped cell text about to be written and may be changed; Cancel ends the current row.
  std::function<void(TExportTarget Target, int ACol, int ARow, QString& S, bool& Cancel)> OnExport;
  std::function<void(int FromRow, int ToRow)> OnRowMoved;  // after MoveRow (dragging rows)

  // ---- Row operations ----
  // Column i takes widths[i]; -2 leaves a column unchanged; values beyond ColCount are ignored.
  void SetColumnWidths(const QList<int>& widths);
  // Column i's row-0 text := captions[i]; "@" leaves it; values beyond ColCount are ignored.
  void SetColumnCaptions(const QStringList& captions);
  // First column whose row-0 text equals caption after ASCII upper-casing; -1 when none.
  int ColByCaption(const QString& caption) const;
  // Removes a data row (rows outside FixedRows..RowCount-1 are ignored) after BeforeRowDelete
  // accepts; the only data row is emptied instead. Raises AfterRowDelete when it acted.
  void RemoveRow(int ARow);
  void RemoveAllRows();  // RemoveRow from the last data row up; one empty data row remains
  // Inserts an empty row at ARow (held to FixedRows..RowCount) after BeforeRowInsert accepts.
  void InsertRowAt(int ARow);
  // Moves data row A to position B (the rows between shift toward A's old place), with keys and
  // heights. Ignored unless both are data rows.
  void ExchangeRows(int A, int B);
  // ExchangeRows, then OnRowMoved and the RowMoved signal: the drag-and-drop reorder.
  void MoveRow(int FromRow, int ToRow);
  void ClearData();        // empties data cells, drops keys, default heights; counts unchanged
  void ClearFixedRows();   // empties every cell of the header rows
  void ClearFixedCols();   // empties every cell of the fixed columns
  void ClearAll();         // RemoveAllRows, ClearFixedCols, ClearFixedRows
  // At the program's end: the data rows are handed to the process's end instead of being freed
  // one by one (a list of a million rows takes a second to free); the grid keeps its header rows
  // and one empty data row. Sends no signal: nothing shows the grid any more.
  void LeaveRowsToProgramEnd();
  void ClearSelection();   // empties the selected cells (Shift+Delete)
  // True: header ",Caption_A,Caption_B,Caption_D,Caption_C" and rows 1-4 ",Column1..Column4";
  // false: ClearData, ClearFixedCols, ClearFixedRows.
  void SetSampleData(bool value);

  // ---- Clipboard ----
  // The selection as TAB/CR LF text (header row first when the selection starts at the first data
  // row; hidden columns left out; mark-up removed; no line break at the end). Empty with AllowNotCopy.
  QString CopyText() const;
  // Pastes TAB/line text from the current cell on (only with AllowPaste and not Readonly): every
  // field is offered to BeforePaste, hidden columns are skipped, fields beyond the last column are
  // dropped, no rows are added. Returns false when nothing could be pasted.
  bool PasteText(const QString& text);

  // ---- Keys ----
  // The commands for a key press, in the order to run them. Ctrl+Alt+Shift gives ToggleDirection
  // once per chord: key repeats and further keys of the same chord give nothing until one of the
  // three is released (KeyUpCommands). Shift+Delete gives ClearSelection only when editing is
  // allowed and the grid is not Readonly.
  QList<TGridKeyCommand> KeyDownCommands(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
  QList<TGridKeyCommand> KeyUpCommands(int key, Qt::KeyboardModifiers modifiers);
  // Runs the commands that need no window (AppendRow, ClearSelection, DeleteRow, InsertRow,
  // ToggleDirection, SelectAll); returns false for Copy, Paste and OpenEditor, which the widget runs.
  bool RunKeyCommand(TGridKeyCommand command);

  // ---- Sorting (controls/uGridSort.h has the comparison) ----
  void SortByColumn(int ACol, bool Descending);  // SortDescending := Descending, then SortColumn
  // Sorts the data rows by column ACol unless there are fewer than 2 or BeforeSort cancels;
  // returns true when it sorted.
  bool SortColumn(int ACol);
  // A click on the sort mark of a header: the same column again inverts the direction, another
  // column sorts ascending; it becomes LastSortedCol. The widget does the hit test.
  bool SortByHeaderClick(int ACol);

  // ---- Files and export (controls/GridFiles.cpp) ----
  // Loads a delimited text file (decoded by BOM, strict UTF-8, UTF-16 by its NUL pattern, then
  // windows-1256; ".csv" files split at commas with RFC 4180 quotes). On failure the grid is left
  // unchanged. The widget runs its ResetLayout afterwards.
  TGridFileResult LoadFromFile(const QString& FileName, bool HeaderInFile);
  // Writes the grid as UTF-8 with BOM, CR LF lines, through QSaveFile. Nothing for a blank name.
  TGridFileResult SaveToFile(const QString& FileName, bool IncludeHeader) const;
  // Writes the visible columns to an .xlsx workbook (".xls" becomes ".xlsx"). With ShowExcel the
  // file is opened through the shell opener (GridFiles.h); a blank FileName with ShowExcel writes a
  // temporary file; neither does nothing and returns Ok.
  TGridFileResult ExportToExcel(const QString& FileName, const QString& Title, bool ShowExcel,
                                const QString& FooterText) const;

  // ---- Change notification ----
  void BeginUpdate();
  void EndUpdate();  // sends the held-back signals once

 signals:
  void DataChanged();    // cell texts or keys
  void LayoutChanged();  // counts, fixed counts, widths, heights
  void CurrentCellChanged(int oldCol, int oldRow);
  void SelectionChanged();
  void DirectionChanged();
  void RowMoved(int fromRow, int toRow);

 private:
  friend class TGridRowAccess;
  struct TRow {
    TGridRowCells Cells;  // cells of columns 0..ColCount-1
    int Key = 0;
    int Height = 17;
  };
  TRow NewRow() const;
  bool IsDataRow(int row) const { return row >= FFixedRows && row < RowCount(); }
  void NotifyData();
  void NotifyLayout();
  void NotifySelection();
  void ClampCurrent();

  QList<TRow> FRows;
  QList<int> FColWidths;
  int FColCount = 5;
  int FFixedRows = 1;
  int FFixedCols = 1;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 17;
  int FMinRowHeight = 0;
  int FCol = 1;
  int FRow = 1;
  TGridRect FSelection{1, 1, 1, 1};
  bool FRightToLeft = false;
  bool FSorting = false;
  bool FChordToggled = false;  // ToggleDirection already given for the held Ctrl+Alt+Shift
  int FUpdateDepth = 0;
  bool FDataPending = false;
  bool FLayoutPending = false;
  bool FSelectionPending = false;
};

// Row-level access for the sort (controls/uGridSort.cpp): reorders whole rows in one step.
class TGridRowAccess {
 public:
  // Data row FixedRows + i := old row order[i], for every i; heights reset to the default.
  static void ReorderDataRows(TWubGridModel& grid, const QList<int>& order);
};
