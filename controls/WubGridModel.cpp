/*
 * Holds a grid's cell texts, row keys, column widths, row heights, fixed rows and columns, current
 * cell and selection, and turns edits, clipboard text, key presses and sorts into changes of that
 * state. Each row keeps its texts in TGridRowCells: a 64-bit mask marks which of columns 0..63
 * hold a non-empty text, and one list holds those texts in column order followed by the texts of
 * column 64 onward. Every change reports through NotifyData, NotifyLayout or NotifySelection,
 * which emit at once or, between BeginUpdate and EndUpdate, once at the outermost EndUpdate.
 * ClampCurrent keeps the current cell out of the fixed area after each resize. Deleting,
 * inserting, pasting and sorting call optional hooks that can cancel them. The key handlers return
 * command lists, which RunKeyCommand carries out or declines.
 */
#include "controls/WubGridModel.h"

#include "controls/GridMarkup.h"
#include "controls/uGridSort.h"
#include "foundation/QivUtil.h"

#include <algorithm>
#include <bit>

// ---- Row cells ----

namespace {

// Columns 0..63 each have a bit in FMask. From column 64 on, a column's text sits at a fixed
// offset after the masked texts.
constexpr int kMaskColumns = 64;

// The mask of the columns below Count (all 64 from 64 on).
quint64 ColumnsBelow(int Count) {
  // Shifting a 64-bit value by 64 is undefined, hence the special case. Example: ColumnsBelow(3) =
  // 0b111.
  return Count >= kMaskColumns ? ~quint64(0) : (quint64(1) << std::max(Count, 0)) - 1;
}

}  // namespace

// Example: Cells {"a", "", "c"} with Count 3 gives mask 0b101 and texts {"a", "c"}. Cells at or
// past Count are dropped.
TGridRowCells::TGridRowCells(const QStringList& Cells, int Count) {
  const int given = std::min(int(Cells.size()), std::max(Count, 0));
  const int low = std::min(given, kMaskColumns);
  // Fast path: when no cell is dropped, none lies past column 63 and none is empty, the list is
  // kept whole and gets a full mask.
  bool whole = given == Cells.size() && given <= kMaskColumns;
  for (int col = 0; col < low; ++col)
    if (Cells[col].isEmpty()) whole = false;
  if (whole) {
    FMask = ColumnsBelow(given);
    FTexts = Cells;
    return;
  }
  int last = given;  // the tail ends at its last text
  while (last > kMaskColumns && Cells[last - 1].isEmpty()) --last;
  // Empty tail cells after the last text are not stored. Empty tail cells before it are kept,
  // because tail positions are found by offset.
  qsizetype held = std::max(last - kMaskColumns, 0);
  for (int col = 0; col < low; ++col) held += Cells[col].isEmpty() ? 0 : 1;
  FTexts.reserve(held);  // a list of the row's exact size
  for (int col = 0; col < low; ++col)
    if (!Cells[col].isEmpty()) {
      FMask |= quint64(1) << col;
      FTexts.append(Cells[col]);
    }
  for (int col = kMaskColumns; col < last; ++col) FTexts.append(Cells[col]);
}

// Builds the same layout as the const overload, but compacts the list in place. Each non-empty low
// cell moves down to slot `kept`, the tail follows, and the list is cut to size.
TGridRowCells::TGridRowCells(QStringList&& Cells, int Count) {
  if (Cells.size() > std::max(Count, 0)) Cells.resize(std::max(Count, 0));
  const int given = int(Cells.size());
  qsizetype kept = 0;
  for (int col = 0; col < std::min(given, kMaskColumns); ++col) {
    if (Cells.at(col).isEmpty()) continue;
    FMask |= quint64(1) << col;
    // `kept` never exceeds `col`, so a move downward never overwrites a cell that has not been
    // read yet.
    if (kept != col) Cells[kept] = std::move(Cells[col]);
    ++kept;
  }
  int last = given;  // the tail ends at its last text
  while (last > kMaskColumns && Cells.at(last - 1).isEmpty()) --last;
  for (int col = kMaskColumns; col < last; ++col) Cells[kept++] = std::move(Cells[col]);
  Cells.resize(kept);
  FTexts = std::move(Cells);
}

qsizetype TGridRowCells::LowCount() const { return std::popcount(FMask); }

qsizetype TGridRowCells::IndexOf(int Col) const {
  if (Col < 0) return -1;
  if (Col < kMaskColumns)
    return FMask >> Col & 1 ? std::popcount(FMask & ColumnsBelow(Col)) : -1;
  const qsizetype index = LowCount() + (Col - kMaskColumns);
  // A tail offset past the list's end means that column holds nothing.
  return index < FTexts.size() ? index : -1;
}

QString TGridRowCells::At(int Col) const {
  const qsizetype index = IndexOf(Col);
  return index < 0 ? QString() : FTexts.at(index);
}

QStringView TGridRowCells::View(int Col) const {
  const qsizetype index = IndexOf(Col);
  return index < 0 ? QStringView() : QStringView(FTexts.at(index));
}

void TGridRowCells::Set(int Col, const QString& Text) {
  if (Col < 0) return;
  const qsizetype index = IndexOf(Col);
  if (Col >= kMaskColumns) {
    // A held tail cell is replaced even by an empty text, so the tail may hold empties; IsEmpty
    // allows for that.
    if (index >= 0) FTexts[index] = Text;
    else if (!Text.isEmpty()) {
      // Example: with LowCount 2 and a 2-entry list, Set(66, "x") resizes the list to 5, fills
      // columns 64 and 65 with empties and puts "x" last.
      FTexts.resize(LowCount() + (Col - kMaskColumns) + 1);
      FTexts.last() = Text;
    }
    return;
  }
  if (index >= 0) {
    if (!Text.isEmpty()) {
      FTexts[index] = Text;
      return;
    }
    // Removing the text together with its bit keeps the rule that every masked text is non-empty.
    FTexts.removeAt(index);
    FMask &= ~(quint64(1) << Col);
  } else if (!Text.isEmpty()) {
    // The new text goes in at the column's rank, which keeps the masked texts in column order.
    FTexts.insert(std::popcount(FMask & ColumnsBelow(Col)), Text);
    FMask |= quint64(1) << Col;
  }
}

void TGridRowCells::Clear(int First, int Last) {
  for (int col = std::max(First, 0); col <= Last; ++col) {
    // The tail has no entries past its end, so once a tail column is not held, none after it is;
    // stopping there avoids walking up to a large Last.
    if (col >= kMaskColumns && IndexOf(col) < 0) break;  // nothing held from here on
    Set(col, QString());
  }
}

void TGridRowCells::Truncate(int Count) {
  Count = std::max(Count, 0);
  const qsizetype low = LowCount();
  if (Count >= kMaskColumns) {
    const qsizetype held = low + (Count - kMaskColumns);
    if (FTexts.size() > held) FTexts.resize(held);
    return;
  }
  const quint64 kept = FMask & ColumnsBelow(Count);
  // Nothing is dropped when no bit lies at or above Count and there is no tail. Otherwise resizing
  // to the kept count cuts both the higher masked texts and the whole tail, since both lie after
  // them.
  if (kept == FMask && FTexts.size() == low) return;
  FTexts.resize(std::popcount(kept));
  FMask = kept;
}

bool TGridRowCells::IsEmpty() const {
  // Every cell held of the columns below 64 holds a text; those from 64 on may be empty.
  return FMask == 0 && std::all_of(FTexts.cbegin(), FTexts.cend(), [](const QString& cell) { return cell.isEmpty(); });
}

QStringList TGridRowCells::ToList(int Count) const {
  // Example: ToList(3) for mask 0b101 with texts {"a", "c"} gives {"a", "", "c"}.
  QStringList cells(std::max(Count, 0));
  for (int col = 0; col < Count; ++col)
    if (const qsizetype index = IndexOf(col); index >= 0) cells[col] = FTexts.at(index);
  return cells;
}

// ---- The model ----

TWubGridModel::TWubGridModel(QObject* parent) : QObject(parent) {
  // One width per column; a new grid starts with five rows of the default height.
  FColWidths = QList<int>(FColCount, FDefaultColWidth);
  for (int i = 0; i < 5; ++i) FRows.append(NewRow());
}

TWubGridModel::~TWubGridModel() = default;

void TWubGridModel::LeaveRowsToProgramEnd() {
  if (FRows.size() <= FFixedRows) return;
  const QList<TRow>* left = new QList<TRow>(std::move(FRows));  // never deleted
  // FRows becomes the first FFixedRows rows plus one new blank row, while the heap list keeps
  // every old row, data rows included.
  FRows = left->first(FFixedRows);
  FRows.append(NewRow());
  ClampCurrent();
}

TWubGridModel::TRow TWubGridModel::NewRow() const {
  TRow row;
  row.Height = FDefaultRowHeight;
  return row;
}

// ---- Notification ----

void TWubGridModel::BeginUpdate() { ++FUpdateDepth; }

void TWubGridModel::EndUpdate() {
  // An EndUpdate with no matching BeginUpdate does nothing, and inner ones only count down. At the
  // outermost one the pending signals go out in the order layout, data, selection.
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
  // Shrinking drops rows from the bottom.
  if (count < RowCount()) FRows.resize(count);
  else {
    const TRow blank = NewRow();
    FRows.reserve(count);
    while (FRows.size() < count) FRows.append(blank);
  }
  // Keeping FFixedRows below count leaves at least one non-fixed row, which keeps ClampCurrent's
  // range from being empty.
  FFixedRows = std::min(FFixedRows, count - 1);
  ClampCurrent();
  NotifyLayout();
}

void TWubGridModel::SetColCount(int count) {
  count = std::max(count, 1);
  if (count == FColCount) return;
  FColCount = count;
  // New columns get the default width, and texts past the new count are dropped from every row.
  FColWidths.resize(count, FDefaultColWidth);
  for (TRow& row : FRows) row.Cells.Truncate(count);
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
  // Example: with FFixedRows 1 and RowCount 2, it is true when row 1 has key 0 and no text at all.
  if (FFixedRows == 0 || RowCount() != FFixedRows + 1) return false;
  const TRow& row = FRows[FFixedRows];
  return row.Key == 0 && row.Cells.IsEmpty();
}

void TWubGridModel::ClampCurrent() {
  // These ranges stay valid because the setters keep FFixedCols <= FColCount - 1 and FFixedRows <=
  // RowCount - 1. When the current cell does not move, only a selection running past the grid is
  // reset.
  const int col = std::clamp(FCol, FFixedCols, FColCount - 1);
  const int row = std::clamp(FRow, FFixedRows, RowCount() - 1);
  if (col != FCol || row != FRow) SetCurrentCell(col, row);
  else if (FSelection.Bottom >= RowCount() || FSelection.Right >= FColCount) SetSelection({col, row, col, row});
}

// ---- Cells and keys ----

QString TWubGridModel::Cells(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= FColCount) return {};
  return FRows[row].Cells.At(col);
}

QStringView TWubGridModel::CellView(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= FColCount) return {};
  return FRows[row].Cells.View(col);
}

void TWubGridModel::SetCells(int col, int row, const QString& text) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= FColCount) return;
  FRows[row].Cells.Set(col, text);
  NotifyData();
}

QStringList TWubGridModel::Rows(int row) const {
  // A row out of range gives FColCount empty texts.
  if (row < 0 || row >= RowCount()) return QStringList(FColCount, QString());
  return FRows[row].Cells.ToList(FColCount);
}

void TWubGridModel::SetRowCells(int row, const QStringList& Cells) {
  if (row < 0 || row >= RowCount()) return;
  FRows[row].Cells = TGridRowCells(Cells, FColCount);
  NotifyData();
}

void TWubGridModel::SetRowCells(int row, QStringList&& Cells) {
  if (row < 0 || row >= RowCount()) return;
  FRows[row].Cells = TGridRowCells(std::move(Cells), FColCount);
  NotifyData();
}

void TWubGridModel::SetRowCells(int row, const TGridRowCells& Cells) {
  if (row < 0 || row >= RowCount()) return;
  TGridRowCells& cells = FRows[row].Cells;
  cells = Cells;
  // The cells passed in may hold columns past FColCount, so they are cut to the grid's width.
  cells.Truncate(FColCount);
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
  // Data rows are always shown at least FMinRowHeight high; fixed rows keep their own height.
  return row < FFixedRows ? FRows[row].Height : std::max(FRows[row].Height, FMinRowHeight);
}

void TWubGridModel::SetRowHeights(int row, int height) {
  if (row < 0 || row >= RowCount() || FRows[row].Height == height) return;
  FRows[row].Height = height;
  NotifyLayout();
}

void TWubGridModel::SetDefaultColWidth(int width) {
  FDefaultColWidth = width;
  // A new default resets every column's width, not only those added later.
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
  // This clamps only to the grid, so it can put the current cell in a fixed row; ClampCurrent is
  // what keeps it out.
  col = std::clamp(col, 0, FColCount - 1);
  row = std::clamp(row, 0, RowCount() - 1);
  const int oldCol = FCol;
  const int oldRow = FRow;
  FCol = col;
  FRow = row;
  SetSelection({col, row, col, row});
  // The signal carries the previous cell and is sent after the selection has been reset to the new
  // one.
  if (oldCol != col || oldRow != row) emit CurrentCellChanged(oldCol, oldRow);
}

void TWubGridModel::SetSelection(const TGridRect& rect) {
  // Reversed corners are swapped and every edge is clamped. Example: {5, 3, 2, 9} on 4 columns and
  // 6 rows becomes {2, 3, 3, 5}.
  TGridRect r{std::clamp(std::min(rect.Left, rect.Right), 0, FColCount - 1),
              std::clamp(std::min(rect.Top, rect.Bottom), 0, RowCount() - 1),
              std::clamp(std::max(rect.Left, rect.Right), 0, FColCount - 1),
              std::clamp(std::max(rect.Top, rect.Bottom), 0, RowCount() - 1)};
  if (r == FSelection) return;
  FSelection = r;
  NotifySelection();
}

// Selection starts at column 1 and row 1 whatever the fixed counts are.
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
    if (captions[i] != QLatin1String("@")) FRows[0].Cells.Set(i, captions[i]);
  NotifyData();
}

int TWubGridModel::ColByCaption(const QString& caption) const {
  // The comparison is ASCII case-insensitive, goes over row 0, and gives -1 when no column
  // matches.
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
  // The only data row is blanked rather than removed, so one data row always remains.
  if (ARow == FFixedRows && ARow + 1 == RowCount()) {
    FRows[ARow].Cells = {};
    FRows[ARow].Key = 0;
    NotifyData();
  } else {
    FRows.removeAt(ARow);
    // The row below takes ARow's place and becomes current; deleting the bottom row clamps the
    // current cell to the new last row.
    if (ARow < RowCount()) SetCurrentCell(FCol, ARow);
    else ClampCurrent();
    NotifyLayout();
    NotifyData();
  }
  if (AfterRowDelete) AfterRowDelete(FRow);
}

void TWubGridModel::RemoveAllRows() {
  // Going bottom up keeps the lower indices valid. Each row passes through RemoveRow's hooks, and
  // the last one left is blanked.
  for (int row = RowCount() - 1; row >= FFixedRows; --row) RemoveRow(row);
}

void TWubGridModel::InsertRowAt(int ARow) {
  bool accept = true;
  if (BeforeRowInsert) BeforeRowInsert(FRow, accept);
  if (!accept) return;
  // ARow equal to RowCount appends. FRow is not shifted, so inserting at the current row makes the
  // new blank row current.
  ARow = std::clamp(ARow, FFixedRows, RowCount());
  FRows.insert(ARow, NewRow());
  NotifyLayout();
  NotifyData();
  if (AfterRowInsert) AfterRowInsert(FRow);
}

void TWubGridModel::ExchangeRows(int A, int B) {
  if (!IsDataRow(A) || !IsDataRow(B) || A == B) return;
  // QList::move takes row A out and puts it at B, shifting the rows between by one: rows 1, 2, 3
  // with A = 1 and B = 3 become 2, 3, 1.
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
    // Only the fixed columns' texts survive in data rows.
    r.Cells.Truncate(FFixedCols);
    r.Key = 0;
    r.Height = FDefaultRowHeight;
  }
  NotifyLayout();
  NotifyData();
}

void TWubGridModel::ClearFixedRows() {
  for (int row = 0; row < FFixedRows; ++row) FRows[row].Cells = {};
  NotifyData();
}

void TWubGridModel::ClearFixedCols() {
  for (TRow& r : FRows) r.Cells.Clear(0, FFixedCols - 1);
  NotifyData();
}

void TWubGridModel::ClearAll() {
  RemoveAllRows();
  // After RemoveAllRows one blank data row remains; its fixed-column texts are cleared here.
  ClearFixedCols();
  ClearFixedRows();
}

void TWubGridModel::ClearSelection() {
  // SetSelection keeps the selection inside the grid, so the rows are indexed directly.
  for (int row = FSelection.Top; row <= FSelection.Bottom; ++row) FRows[row].Cells.Clear(FSelection.Left, FSelection.Right);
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
  // At most five columns are filled. Column 0 gets an empty text, and only as many of rows 1..4 as
  // exist are filled.
  for (int col = 0; col < std::min(FColCount, int(header.size())); ++col) {
    FRows[0].Cells.Set(col, header[col]);
    for (int row = 1; row <= std::min(4, RowCount() - 1); ++row) FRows[row].Cells.Set(col, line[col]);
  }
  NotifyData();
}

// ---- Clipboard ----

QString TWubGridModel::CopyText() const {
  if (AllowNotCopy) return {};
  // A selection that starts at row 1 also copies row 0: Top 1 and Bottom 2 give rows 0, 1 and 2.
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
  // Example: "a\tb\r\nc\r\n" at column 1, row 2 gives lines "a\tb\r" and "c\r", so a goes to (1,
  // 2), b to (2, 2) and c to (1, 3).
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the final line break
  BeginUpdate();
  for (int k = 0; k < lines.size(); ++k) {
    const int row = FRow + k;
    // Lines past the last row are dropped; no rows are added.
    if (row >= RowCount()) break;
    QString line = lines[k];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QStringList fields = line.split(QLatin1Char('\t'));
    int col = FCol;
    for (const QString& field : fields) {
      while (col < FColCount && !IsColumnVisible(col)) ++col;
      if (col >= FColCount) break;
      bool cancel = false;
      // A field cancelled by BeforePaste still uses up its column.
      if (BeforePaste) BeforePaste(col, row, field, cancel);
      if (!cancel) {
        // Inside BeginUpdate this only marks data as pending, so one DataChanged goes out at
        // EndUpdate.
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
  // Only exact combinations count: Ctrl+Shift+C matches neither ctrl nor shift.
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
  // Ctrl+Alt+Shift held together toggles direction once per hold; FChordToggled stops repeats
  // until KeyUpCommands clears it.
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
  // The flag clears once the chord is no longer fully held, or when a modifier key itself is
  // released.
  if ((modifiers & chord) != chord || modifierKey) FChordToggled = false;
  QList<TGridKeyCommand> commands;
  // Return, Enter or F2 with none of Ctrl, Alt or Shift asks for the editor.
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
    // The model does not run these commands itself and reports false.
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
  // Sorting needs at least two data rows and a column inside the grid.
  if (RowCount() - FFixedRows < 2 || ACol < 0 || ACol >= FColCount) return false;
  bool cancel = false;
  // Both hooks receive the current column FCol and the ascending flag. A cancel set by BeforeSort
  // stops the sort.
  if (BeforeSort) BeforeSort(FCol, !SortDescending, cancel);
  if (cancel) return false;
  FSorting = true;
  {
    const THourglass hourglass;
    // The update bracket merges the sort's notifications into one of each kind.
    BeginUpdate();
    SortGridByColumn(*this, ACol, !SortDescending);
    EndUpdate();
  }
  FSorting = false;
  if (AfterSort) AfterSort(FCol, !SortDescending, cancel);
  return true;
}

bool TWubGridModel::SortByHeaderClick(int ACol) {
  // Clicking the same column again flips the order, and a new column starts ascending: column 2
  // gives ascending, column 2 again descending, then column 3 ascending.
  SortDescending = ACol == LastSortedCol ? !SortDescending : false;
  LastSortedCol = ACol;
  return SortColumn(ACol);
}

void TGridRowAccess::ReorderDataRows(TWubGridModel& grid, const QList<int>& order) {
  // Rows are moved, not copied: a moved row hands over its cell list without touching it.
  QList<TWubGridModel::TRow> rows;
  rows.reserve(grid.FRows.size());
  const int first = grid.FFixedRows;
  // Fixed rows keep their places.
  for (int i = 0; i < first; ++i) rows.append(std::move(grid.FRows[i]));
  // `order` lists the source indices of the data rows in their new order. Each moved row gets the
  // default height back.
  for (const int source : order) {
    rows.append(std::move(grid.FRows[source]));
    rows.back().Height = grid.FDefaultRowHeight;
  }
  // Rows past first + order.size() stay in place.
  for (qsizetype i = first + order.size(); i < grid.FRows.size(); ++i) rows.append(std::move(grid.FRows[i]));
  grid.FRows = std::move(rows);
  // The current cell moves to the first data row of the new order.
  grid.SetCurrentCell(grid.FCol, first);
  grid.NotifyLayout();
  grid.NotifyData();
}
