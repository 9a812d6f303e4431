#include "controls/WubGridModel.h"

#include "controls/GridMarkup.h"
#include "controls/uGridSort.h"
#include "foundation/QivUtil.h"

#include <algorithm>

TWubGridModel::TWubGridModel(QObject* parent) : QObject(parent) {
  FColWidths = QList<int>(FColCount, FDefaultColWidth);
  for (int i = 0; i < 5; ++i) FRows.append(NewRow());
}

TWubGridModel::~TWubGridModel() = default;

void TWubGridModel::LeaveRowsToProgramEnd() {
  if (FRows.size() <= FFixedRows) return;
  const QList<TRow>* left = new QList<TRow>(std::move(FRows));  // never deleted
  FRows = left->first(FFixedRows);
  FRows.append(NewRow());
  ClampCurrent();
}

TWubGridModel::TRow TWubGridModel::NewRow() const {
  TRow row;
  row.Height = FDefaultRowHeight;
  return row;
}

QString& TWubGridModel::CellRef(int col, int row) {
  QStringList& cells = FRows[row].Cells;
  if (cells.size() <= col) {
    // Rows are filled a cell at a time: the list takes the grid's width at once, not cell by cell.
    if (cells.capacity() < FColCount) cells.reserve(FColCount);
    cells.resize(col + 1);
  }
  return cells[col];
}

// ---- Notification ----

void TWubGridModel::BeginUpdate() { ++FUpdateDepth; }

void TWubGridModel::EndUpdate() {
  if (FUpdateDepth == 0 || --FUpdateDepth > 0) return;
  if (FLayoutPending) emit LayoutChanged();
  if (FDataPending) emit DataChanged();
  if (FSelectionPending) emit SelectionChanged();
  FLayoutPending = FDataPending = FSelectionPending = false;
}

void TWubGridModel::NotifyData() {
  if (FUpdateDepth > 0) FDataPending = true;
  else emit DataChanged();
}

void TWubGridModel::NotifyLayout() {
  if (FUpdateDepth > 0) FLayoutPending = true;
  else emit LayoutChanged();
}

void TWubGridModel::NotifySelection() {
  if (FUpdateDepth > 0) FSelectionPending = true;
  else emit SelectionChanged();
}

// ---- Size ----

void TWubGridModel::SetRowCount(int count) {
  count = std::max(count, 1);
  if (count == RowCount()) return;
  if (count < RowCount()) FRows.resize(count);
  else {
    const TRow blank = NewRow();
    FRows.reserve(count);
    while (FRows.size() < count) FRows.append(blank);
  }
  FFixedRows = std::min(FFixedRows, count - 1);
  ClampCurrent();
  NotifyLayout();
}

void TWubGridModel::SetColCount(int count) {
  count = std::max(count, 1);
  if (count == FColCount) return;
  FColCount = count;
  FColWidths.resize(count, FDefaultColWidth);
  for (TRow& row : FRows)
    if (row.Cells.size() > count) row.Cells.resize(count);
  FFixedCols = std::min(FFixedCols, count - 1);
  ClampCurrent();
  NotifyLayout();
}

void TWubGridModel::SetFixedRows(int count) {
  FFixedRows = std::clamp(count, 0, RowCount() - 1);
  ClampCurrent();
  NotifyLayout();
}

void TWubGridModel::SetFixedCols(int count) {
  FFixedCols = std::clamp(count, 0, FColCount - 1);
  ClampCurrent();
  NotifyLayout();
}

int TWubGridModel::AddRow() {
  SetRowCount(RowCount() + 1);
  return RowCount() - 1;
}

bool TWubGridModel::OnlyBlankDataRow() const {
  if (FFixedRows == 0 || RowCount() != FFixedRows + 1) return false;
  const TRow& row = FRows[FFixedRows];
  return row.Key == 0 && std::all_of(row.Cells.cbegin(), row.Cells.cend(), [](const QString& cell) { return cell.isEmpty(); });
}

void TWubGridModel::ClampCurrent() {
  const int col = std::clamp(FCol, FFixedCols, FColCount - 1);
  const int row = std::clamp(FRow, FFixedRows, RowCount() - 1);
  if (col != FCol || row != FRow) SetCurrentCell(col, row);
  else if (FSelection.Bottom >= RowCount() || FSelection.Right >= FColCount) SetSelection({col, row, col, row});
}

// ---- Cells and keys ----

QString TWubGridModel::Cells(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= FColCount) return {};
  return FRows[row].Cells.value(col);
}

QStringView TWubGridModel::CellView(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= FColCount) return {};
  const QStringList& cells = FRows[row].Cells;
  return col < cells.size() ? QStringView(cells[col]) : QStringView();
}

void TWubGridModel::SetCells(int col, int row, const QString& text) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= FColCount) return;
  CellRef(col, row) = text;
  NotifyData();
}

QStringList TWubGridModel::Rows(int row) const {
  if (row < 0 || row >= RowCount()) return QStringList(FColCount, QString());
  QStringList cells = FRows[row].Cells;
  cells.resize(FColCount);
  return cells;
}

void TWubGridModel::SetRowCells(int row, const QStringList& Cells) {
  if (row < 0 || row >= RowCount()) return;
  QStringList& cells = FRows[row].Cells;
  cells = Cells;
  if (cells.size() > FColCount) cells.resize(FColCount);
  NotifyData();
}

int TWubGridModel::RowKey(int row) const { return row >= 0 && row < RowCount() ? FRows[row].Key : 0; }

void TWubGridModel::SetRowKey(int row, int key) {
  if (row < 0 || row >= RowCount()) return;
  FRows[row].Key = key;
  NotifyData();
}

// ---- Sizes ----

int TWubGridModel::ColWidths(int col) const { return col >= 0 && col < FColCount ? FColWidths[col] : FDefaultColWidth; }

void TWubGridModel::SetColWidths(int col, int width) {
  if (col < 0 || col >= FColCount || FColWidths[col] == width) return;
  FColWidths[col] = width;
  NotifyLayout();
}

int TWubGridModel::RowHeights(int row) const {
  if (row < 0 || row >= RowCount()) return DefaultRowHeight();
  return row < FFixedRows ? FRows[row].Height : std::max(FRows[row].Height, FMinRowHeight);
}

void TWubGridModel::SetRowHeights(int row, int height) {
  if (row < 0 || row >= RowCount() || FRows[row].Height == height) return;
  FRows[row].Height = height;
  NotifyLayout();
}

void TWubGridModel::SetDefaultColWidth(int width) {
  FDefaultColWidth = width;
  FColWidths.fill(width);
  NotifyLayout();
}

void TWubGridModel::SetDefaultRowHeight(int height) {
  FDefaultRowHeight = height;
  for (TRow& row : FRows) row.Height = height;
  NotifyLayout();
}

void TWubGridModel::SetMinRowHeight(int height) {
  if (FMinRowHeight == height) return;
  FMinRowHeight = height;
  NotifyLayout();
}

// ---- Current cell and selection ----

void TWubGridModel::SetCurrentCell(int col, int row) {
  col = std::clamp(col, 0, FColCount - 1);
  row = std::clamp(row, 0, RowCount() - 1);
  const int oldCol = FCol;
  const int oldRow = FRow;
  FCol = col;
  FRow = row;
  SetSelection({col, row, col, row});
  if (oldCol != col || oldRow != row) emit CurrentCellChanged(oldCol, oldRow);
}

void TWubGridModel::SetSelection(const TGridRect& rect) {
  TGridRect r{std::clamp(std::min(rect.Left, rect.Right), 0, FColCount - 1),
              std::clamp(std::min(rect.Top, rect.Bottom), 0, RowCount() - 1),
              std::clamp(std::max(rect.Left, rect.Right), 0, FColCount - 1),
              std::clamp(std::max(rect.Top, rect.Bottom), 0, RowCount() - 1)};
  if (r == FSelection) return;
  FSelection = r;
  NotifySelection();
}

void TWubGridModel::SelectAll() { SetSelection({1, 1, FColCount - 1, RowCount() - 1}); }

void TWubGridModel::SetRightToLeft(bool value) {
  if (value == FRightToLeft) return;
  FRightToLeft = value;
  emit DirectionChanged();
}

// ---- Row operations ----

void TWubGridModel::SetColumnWidths(const QList<int>& widths) {
  for (int i = 0; i < std::min(int(widths.size()), FColCount); ++i)
    if (widths[i] != -2) FColWidths[i] = widths[i];
  NotifyLayout();
}

void TWubGridModel::SetColumnCaptions(const QStringList& captions) {
  if (RowCount() == 0) return;
  for (int i = 0; i < std::min(int(captions.size()), FColCount); ++i)
    if (captions[i] != QLatin1String("@")) CellRef(i, 0) = captions[i];
  NotifyData();
}

int TWubGridModel::ColByCaption(const QString& caption) const {
  const QString wanted = AsciiUpperCase(caption);
  for (int col = 0; col < FColCount; ++col)
    if (AsciiUpperCase(Cells(col, 0)) == wanted) return col;
  return -1;
}

void TWubGridModel::RemoveRow(int ARow) {
  if (!IsDataRow(ARow)) return;
  bool accept = true;
  if (BeforeRowDelete) BeforeRowDelete(FRow, accept);
  if (!accept) return;
  if (ARow == FFixedRows && ARow + 1 == RowCount()) {
    FRows[ARow].Cells.clear();
    FRows[ARow].Key = 0;
    NotifyData();
  } else {
    FRows.removeAt(ARow);
    if (ARow < RowCount()) SetCurrentCell(FCol, ARow);
    else ClampCurrent();
    NotifyLayout();
    NotifyData();
  }
  if (AfterRowDelete) AfterRowDelete(FRow);
}

void TWubGridModel::RemoveAllRows() {
  for (int row = RowCount() - 1; row >= FFixedRows; --row) RemoveRow(row);
}

void TWubGridModel::InsertRowAt(int ARow) {
  bool accept = true;
  if (BeforeRowInsert) BeforeRowInsert(FRow, accept);
  if (!accept) return;
  ARow = std::clamp(ARow, FFixedRows, RowCount());
  FRows.insert(ARow, NewRow());
  NotifyLayout();
  NotifyData();
  if (AfterRowInsert) AfterRowInsert(FRow);
}

void TWubGridModel::ExchangeRows(int A, int B) {
  if (!IsDataRow(A) || !IsDataRow(B) || A == B) return;
  FRows.move(A, B);
  NotifyLayout();
  NotifyData();
}

void TWubGridModel::MoveRow(int FromRow, int ToRow) {
  if (!IsDataRow(FromRow) || !IsDataRow(ToRow) || FromRow == ToRow) return;
  ExchangeRows(FromRow, ToRow);
  if (OnRowMoved) OnRowMoved(FromRow, ToRow);
  emit RowMoved(FromRow, ToRow);
}

void TWubGridModel::ClearData() {
  for (int row = FFixedRows; row < RowCount(); ++row) {
    TRow& r = FRows[row];
    if (r.Cells.size() > FFixedCols) r.Cells.resize(FFixedCols);
    r.Key = 0;
    r.Height = FDefaultRowHeight;
  }
  NotifyLayout();
  NotifyData();
}

void TWubGridModel::ClearFixedRows() {
  for (int row = 0; row < FFixedRows; ++row) FRows[row].Cells.clear();
  NotifyData();
}

void TWubGridModel::ClearFixedCols() {
  for (TRow& r : FRows)
    for (int col = 0; col < std::min(FFixedCols, int(r.Cells.size())); ++col) r.Cells[col].clear();
  NotifyData();
}

void TWubGridModel::ClearAll() {
  RemoveAllRows();
  ClearFixedCols();
  ClearFixedRows();
}

void TWubGridModel::ClearSelection() {
  for (int row = FSelection.Top; row <= FSelection.Bottom; ++row)
    for (int col = FSelection.Left; col <= std::min(FSelection.Right, int(FRows[row].Cells.size()) - 1); ++col)
      FRows[row].Cells[col].clear();
  NotifyData();
}

void TWubGridModel::SetSampleData(bool value) {
  if (!value) {
    ClearData();
    ClearFixedCols();
    ClearFixedRows();
    return;
  }
  const QStringList header{QString(), QStringLiteral("Caption_A"), QStringLiteral("Caption_B"),
                           QStringLiteral("Caption_D"), QStringLiteral("Caption_C")};
  const QStringList line{QString(), QStringLiteral("Column1"), QStringLiteral("Column2"),
                         QStringLiteral("Column3"), QStringLiteral("Column4")};
  for (int col = 0; col < std::min(FColCount, int(header.size())); ++col) {
    CellRef(col, 0) = header[col];
    for (int row = 1; row <= std::min(4, RowCount() - 1); ++row) CellRef(col, row) = line[col];
  }
  NotifyData();
}

// ---- Clipboard ----

QString TWubGridModel::CopyText() const {
  if (AllowNotCopy) return {};
  const int firstRow = FSelection.Top == 1 ? 0 : FSelection.Top;
  QStringList lines;
  for (int row = firstRow; row <= FSelection.Bottom; ++row) {
    QStringList fields;
    for (int col = FSelection.Left; col <= FSelection.Right; ++col)
      if (IsColumnVisible(col)) fields.append(StripMarkup(Cells(col, row)));
    lines.append(fields.join(QLatin1Char('\t')));
  }
  return lines.join(QLatin1String("\r\n"));
}

bool TWubGridModel::PasteText(const QString& text) {
  if (!AllowPaste || Readonly || text.isEmpty()) return false;
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the final line break
  BeginUpdate();
  for (int k = 0; k < lines.size(); ++k) {
    const int row = FRow + k;
    if (row >= RowCount()) break;
    QString line = lines[k];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QStringList fields = line.split(QLatin1Char('\t'));
    int col = FCol;
    for (const QString& field : fields) {
      while (col < FColCount && !IsColumnVisible(col)) ++col;
      if (col >= FColCount) break;
      bool cancel = false;
      if (BeforePaste) BeforePaste(col, row, field, cancel);
      if (!cancel) {
        SetCells(col, row, field);
        if (OnSetEditText) OnSetEditText(col, row, field);
      }
      ++col;
    }
  }
  EndUpdate();
  return true;
}

// ---- Keys ----

QList<TGridKeyCommand> TWubGridModel::KeyDownCommands(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
  const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
  const Qt::KeyboardModifiers mods = modifiers & chord;
  const bool ctrl = mods == Qt::ControlModifier;
  const bool shift = mods == Qt::ShiftModifier;
  const bool alt = mods == Qt::AltModifier;
  QList<TGridKeyCommand> commands;
  if (key == Qt::Key_Down && AutoRowIncrement && FRow == RowCount() - 1 && mods == Qt::NoModifier)
    commands.append(TGridKeyCommand::AppendRow);
  if (shift && key == Qt::Key_Delete && AllowEdit && !Readonly) commands.append(TGridKeyCommand::ClearSelection);
  if (ctrl && key == Qt::Key_Delete && AllowRowDelete) commands.append(TGridKeyCommand::DeleteRow);
  if (alt && key == Qt::Key_Insert && AllowRowInsert) commands.append(TGridKeyCommand::InsertRow);
  if (ctrl && (key == Qt::Key_Insert || key == Qt::Key_C)) commands.append(TGridKeyCommand::Copy);
  if ((shift && key == Qt::Key_Insert) || (ctrl && key == Qt::Key_V)) commands.append(TGridKeyCommand::Paste);
  if (mods == chord) {
    if (!FChordToggled && !autoRepeat) commands.append(TGridKeyCommand::ToggleDirection);
    FChordToggled = true;
  }
  if (ctrl && key == Qt::Key_A) commands.append(TGridKeyCommand::SelectAll);
  return commands;
}

QList<TGridKeyCommand> TWubGridModel::KeyUpCommands(int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
  // The release of Ctrl, Alt or Shift ends the chord (the event still carries the released key's flag).
  const bool modifierKey = key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift ||
                           key == Qt::Key_Meta || key == Qt::Key_AltGr;
  if ((modifiers & chord) != chord || modifierKey) FChordToggled = false;
  QList<TGridKeyCommand> commands;
  if (AllowEdit && (modifiers & chord) == Qt::NoModifier &&
      (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2))
    commands.append(TGridKeyCommand::OpenEditor);
  return commands;
}

bool TWubGridModel::RunKeyCommand(TGridKeyCommand command) {
  switch (command) {
    case TGridKeyCommand::AppendRow: SetRowCount(RowCount() + 1); return true;
    case TGridKeyCommand::ClearSelection: ClearSelection(); return true;
    case TGridKeyCommand::DeleteRow: RemoveRow(FRow); return true;
    case TGridKeyCommand::InsertRow: InsertRowAt(FRow); return true;
    case TGridKeyCommand::ToggleDirection: SetRightToLeft(!FRightToLeft); return true;
    case TGridKeyCommand::SelectAll: SelectAll(); return true;
    case TGridKeyCommand::Copy:
    case TGridKeyCommand::Paste:
    case TGridKeyCommand::OpenEditor: return false;
  }
  return false;
}

// ---- Sorting ----

void TWubGridModel::SortByColumn(int ACol, bool Descending) {
  SortDescending = Descending;
  SortColumn(ACol);
}

bool TWubGridModel::SortColumn(int ACol) {
  if (RowCount() - FFixedRows < 2 || ACol < 0 || ACol >= FColCount) return false;
  bool cancel = false;
  if (BeforeSort) BeforeSort(FCol, !SortDescending, cancel);
  if (cancel) return false;
  FSorting = true;
  {
    const THourglass hourglass;
    BeginUpdate();
    SortGridByColumn(*this, ACol, !SortDescending);
    EndUpdate();
  }
  FSorting = false;
  if (AfterSort) AfterSort(FCol, !SortDescending, cancel);
  return true;
}

bool TWubGridModel::SortByHeaderClick(int ACol) {
  SortDescending = ACol == LastSortedCol ? !SortDescending : false;
  LastSortedCol = ACol;
  return SortColumn(ACol);
}

void TGridRowAccess::ReorderDataRows(TWubGridModel& grid, const QList<int>& order) {
  // Rows are moved, not copied: a moved row hands over its cell list without touching it.
  QList<TWubGridModel::TRow> rows;
  rows.reserve(grid.FRows.size());
  const int first = grid.FFixedRows;
  for (int i = 0; i < first; ++i) rows.append(std::move(grid.FRows[i]));
  for (const int source : order) {
    rows.append(std::move(grid.FRows[source]));
    rows.back().Height = grid.FDefaultRowHeight;
  }
  for (qsizetype i = first + order.size(); i < grid.FRows.size(); ++i) rows.append(std::move(grid.FRows[i]));
  grid.FRows = std::move(rows);
  grid.SetCurrentCell(grid.FCol, first);
  grid.NotifyLayout();
  grid.NotifyData();
}
