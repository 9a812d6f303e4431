// The grid widget and its in-place editor (see wubGrid.h). Geometry is computed in left-to-right
// ("logical") coordinates and mirrored into the viewport in right-to-left mode; vertical scrolling
// is by rows, so painting walks only the rows from the top visible row to the bottom edge.
#include "controls/wubGrid.h"

#include "foundation/QivUtil.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

namespace {

// The current row is marked (focus bar, highlighted row header) unless it is the blank row of an
// empty list that cannot be typed into: that row is no entry.
bool MarksCurrentRow(const TWubGridModel& Model) {
  // With AllowEdit on and Readonly off the current row is always marked, even when it is the only
  // blank row. Otherwise it is marked only when OnlyBlankDataRow is false.
  return (Model.AllowEdit && !Model.Readonly) || !Model.OnlyBlankDataRow();
}

constexpr int KLineWidth = 1;  // grid line after every cell
// Pixels on either side of a column's trailing edge, within the header rows, where a press starts
// resizing that column (see ColumnEdgeAt).
constexpr int KSizingMargin = 3;
// A cell's text starts 2 pixels below the row's top and keeps 1 pixel above its bottom.
constexpr int KTextTop = 2;
constexpr int KTextBottom = 1;

// Fixed default colours: the header face, the grid-line shadow and the highlight from which FH1
// and FH2 are lightened.
QColor ButtonFace() { return QColor(0xF0, 0xF0, 0xF0); }
QColor ButtonShadow() { return QColor(0xA0, 0xA0, 0xA0); }
QColor Highlight() { return QColor(0x00, 0x78, 0xD7); }

}  // namespace

// ---- TGridEditor ----

TGridEditor::TGridEditor(TWubGrid* grid) : QPlainTextEdit(grid->viewport()), FGrid(grid) {
  setObjectName(QStringLiteral("Editor"));
  setFrameShape(QFrame::NoFrame);
  // Starts as a hidden 1x1 child of the grid's viewport; ShowEditor gives it the geometry of the
  // cell being edited.
  setGeometry(0, 0, 1, 1);
  // Text wraps at the editor's width and both scroll bars are off, so a longer text makes the
  // editor taller (GrowToText) rather than scrollable.
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  hide();
}

void TGridEditor::ShowEditor(int ACol, int ARow, const QString& appendText, bool caretAtMouse) {
  TWubGridModel& model = FGrid->Model();
  // Header cells and coordinates outside the grid are never edited.
  if (ACol < model.FixedCols() || ARow < model.FixedRows() || ACol >= model.ColCount() || ARow >= model.RowCount())
    return;
  // The mouse position is captured before the current cell moves or scrolls, so caretAtMouse
  // places the caret at the point of the double click.
  FMousePos = QCursor::pos();
  if (ACol != model.Col() || ARow != model.Row()) FGrid->SetCurrentCell(ACol, ARow);
  if (model.Col() != ACol || model.Row() != ARow) return;  // the select-cell event refused
  // The cell is scrolled into view before its rectangle is read, because CellRect returns an empty
  // rectangle for a cell that is off screen.
  FGrid->MakeCellVisible(ACol, ARow);
  setGeometry(FGrid->CellRect(ACol, ARow));
  setFont(FGrid->font());
  setReadOnly(model.Readonly);
  setLayoutDirection(model.RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  // appendText is added after the cell's existing text, and the caret goes to the end unless
  // caretAtMouse is set.
  setPlainText(model.Cells(ACol, ARow) + appendText);
  // FChanged is only recomputed by CommitEdit; opening the editor clears it.
  FChanged = false;
  show();
  raise();
  setFocus();
  QTextCursor cursor = textCursor();
  if (caretAtMouse) cursor = cursorForPosition(viewport()->mapFromGlobal(FMousePos));
  else cursor.movePosition(QTextCursor::End);
  setTextCursor(cursor);
  // BeforeEdit receives the text as shown in the editor, including appendText.
  if (FGrid->BeforeEdit) FGrid->BeforeEdit(this, model.Col(), model.Row(), toPlainText());
}

void TGridEditor::EditAtCursor() {
  const QPoint cell = FGrid->CellAtCursor();
  // CellAtCursor reports -1 in either coordinate when the pointer is over no cell; the editor then
  // stays closed.
  if (cell.x() != -1 && cell.y() != -1) ShowEditor(cell.x(), cell.y(), QString(), true);
}

// Writes to the model's current cell, not to the cell the editor was opened on. SetCurrentCell
// therefore closes the editor before it moves the current cell. The model is written, and
// AfterEdit called, only when the text differs from the cell's text. A read-only editor never
// writes.
void TGridEditor::CommitEdit() {
  if (isReadOnly()) return;
  TWubGridModel& model = FGrid->Model();
  const QString text = toPlainText();
  FChanged = model.Cells(model.Col(), model.Row()) != text;
  if (FChanged) {
    model.SetCells(model.Col(), model.Row(), text);
    if (FGrid->AfterEdit) FGrid->AfterEdit(this, model.Col(), model.Row(), text);
  }
}

void TGridEditor::CloseEditor() {
  // A hidden editor has nothing to commit, so sorting, loading and cell moves call this without
  // checking first.
  if (!isVisible()) return;
  CommitEdit();
  clear();
  hide();
}

// Places the open editor over the current cell again after a layout change, resize or direction
// change. The width is one pixel short of the cell. The height is never reduced below what
// GrowToText has already set.
void TGridEditor::FitToCell() {
  if (!isVisible() || !FGrid->isVisible()) return;
  const QRect cell = FGrid->CellRect(FGrid->Model().Col(), FGrid->Model().Row());
  setGeometry(cell.x(), cell.y(), cell.width() - 1, qMax(height(), cell.height() - 2));
}

void TGridEditor::Abandon() {
  FChanged = false;
  clear();
  hide();
  FGrid->setFocus();
}

void TGridEditor::keyPressEvent(QKeyEvent* event) {
  // Enter and Esc act on release; the memo itself never takes Enter as text.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    // Accepting the press stops it from propagating; the matching release below decides what
    // happens.
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TGridEditor::keyReleaseEvent(QKeyEvent* event) {
  // Auto-repeated releases are passed on to the editor's base class without committing or closing.
  if (event->isAutoRepeat()) {
    QPlainTextEdit::keyReleaseEvent(event);
    return;
  }
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Alt+Enter inserts a CR LF line break. Presses of Enter never reach the text, so this is the
    // only way to start a new line.
    if (event->modifiers() & Qt::AltModifier) {
      insertPlainText(QStringLiteral("\r\n"));
    } else {
      // Same steps as CloseEditor, plus focus goes back to the grid so the arrow keys move between
      // cells again.
      CommitEdit();
      clear();
      hide();
      FGrid->setFocus();
      return;
    }
  } else if (key == Qt::Key_Escape) {
    Abandon();
    return;
  }
  QPlainTextEdit::keyReleaseEvent(event);
  // After any other key the editor may grow to show wrapped text.
  GrowToText();
}

// Measures the text wrapped at the column width less 20 pixels, then adds half a line of height.
// The editor only grows downward, never shrinks, and only while its new bottom stays inside the
// viewport. Example: a 120-pixel column wraps at 100; two 16-pixel lines plus 8 need 40, so a
// 24-pixel editor at y=50 in a 300-pixel viewport becomes 40 high.
void TGridEditor::GrowToText() {
  const int colWidth = FGrid->Model().ColWidths(FGrid->Model().Col());
  const QFontMetrics metrics(font());
  const int needed = metrics.boundingRect(QRect(0, 0, qMax(1, colWidth - 20), 100000), Qt::TextWordWrap, toPlainText())
                         .height() +
                     metrics.boundingRect(QStringLiteral("|")).height() / 2;
  if (needed > height() && y() + needed < FGrid->viewport()->height()) resize(width(), needed);
}

// ---- TWubGrid: construction and look ----

TWubGrid::TWubGrid(QWidget* parent)
    : QAbstractScrollArea(parent), FModel(new TWubGridModel(this)), FEditor(nullptr) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  // SetFixedColor computes FH1, so it must run before SelectColor is taken from FH1.
  SetFixedColor(ButtonFace());
  BackColor = AlternatingBackColor = palette().color(QPalette::Base);
  SelectColor = FH1;
  GridLineColor = ButtonShadow();
  // FCopiedFont remembers the font the header fonts were copied from, so FollowFont can tell
  // whether a header font was later set separately.
  RowHeaderFont = ColHeaderFont = FCopiedFont = font();
  // Column 0 is the row-header column and row 0 the column-header row; their sizes come from
  // FRowHeaderWidth and FColHeaderHeight.
  FModel->SetColWidths(0, FRowHeaderWidth);
  FModel->SetRowHeights(0, FColHeaderHeight);
  FEditor = new TGridEditor(this);

  // Changed texts may need new header widths or heights, so the next paint fits the headers again.
  connect(FModel, &TWubGridModel::DataChanged, this, [this] {
    FHeadersFitted = false;
    viewport()->update();
  });
  connect(FModel, &TWubGridModel::SelectionChanged, this, [this] { viewport()->update(); });
  connect(FModel, &TWubGridModel::CurrentCellChanged, this, [this](int, int) { viewport()->update(); });
  // Any size or count change can move the current cell, the scroll ranges and the header fit, so
  // all of them are refreshed together.
  connect(FModel, &TWubGridModel::LayoutChanged, this, [this] {
    FHeadersFitted = false;
    UpdateScrollBars();
    FEditor->FitToCell();
    viewport()->update();
  });
  // The scroll bar, the editor and the whole drawing are mirrored when the model's direction
  // flips.
  connect(FModel, &TWubGridModel::DirectionChanged, this, [this] {
    setLayoutDirection(FModel->RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    FollowDirectionInScrollBar();
    FEditor->FitToCell();
    viewport()->update();
  });
  // Row moves made by the model are re-emitted as the widget's own signal.
  connect(FModel, &TWubGridModel::RowMoved, this, [this](int from, int to) { emit RowMoved(from, to); });
  FollowFont();
  FollowDirectionInScrollBar();
  UpdateScrollBars();
}

void TWubGrid::FollowDirectionInScrollBar() {
  // The grid draws its columns in its own direction whatever its window's is: the thumb starts on
  // the side of the first column.
  horizontalScrollBar()->setLayoutDirection(FModel->RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

TWubGrid::~TWubGrid() = default;

void TWubGrid::SetFlat(bool value) {
  FFlat = value;
  viewport()->update();
}

// FS3 and FS4 are the light top and leading bevel lines, and FS1 and FS2 the dark bottom and
// trailing ones, all used by DrawHeaderBack. FH1 and FH2 depend only on the fixed highlight
// colour, not on the argument.
void TWubGrid::SetFixedColor(const QColor& color) {
  FFixedColor = color;
  FS1 = DarkenShade(color, 60);
  FS2 = DarkenShade(color, 99);
  FS3 = LightenColor(color, 60);
  FS4 = DarkenShade(FS3, 10);
  FH1 = LightenColor(Highlight(), 68);
  FH2 = LightenColor(Highlight(), 74);
  viewport()->update();
}

void TWubGrid::SetRowHeaderWidth(int width) {
  // The width is also stored, so ResetLayout can restore column 0 after a file is loaded.
  FRowHeaderWidth = width;
  FModel->SetColWidths(0, width);
}

void TWubGrid::SetColHeaderHeight(int height) {
  // The height is also stored; it is the minimum that FitHeaders starts from.
  FColHeaderHeight = height;
  FModel->SetRowHeights(0, height);
}

void TWubGrid::SetAutoRowNumber(bool value) {
  FModel->AutoRowNumber = value;
  viewport()->update();
}

// Recomputes at most 101 rows, starting at the top visible row. Turning the option off resets
// those rows to the default height. Turning it on sets each row to the tallest cell text over
// every column, headers included.
void TWubGrid::SetAutoRowHeight(bool value) {
  FModel->AutoRowHeight = value;
  const int from = TopRow();
  const int to = qMin(FModel->RowCount() - 1, from + 100);
  FModel->BeginUpdate();
  for (int row = from; row <= to; ++row) {
    int height = FModel->DefaultRowHeight();
    if (value)
      for (int col = 0; col < FModel->ColCount(); ++col) height = qMax(height, CellTextHeight(col, row));
    FModel->SetRowHeights(row, height);
  }
  FModel->EndUpdate();
  viewport()->update();
}

// ---- Geometry ----

int TWubGrid::TopRow() const { return FModel->FixedRows() + verticalScrollBar()->value(); }

// Scroll values count data rows from zero, so data row r maps to value r - FixedRows.
void TWubGrid::SetTopRow(int row) { verticalScrollBar()->setValue(row - FModel->FixedRows()); }

// A column with a width of 0 or less is hidden and takes no grid line; each shown column adds its
// width plus one pixel of line. Example: a single 40-pixel row header gives 41.
int TWubGrid::FixedWidth() const {
  int width = 0;
  for (int col = 0; col < FModel->FixedCols(); ++col)
    if (FModel->ColWidths(col) > 0) width += FModel->ColWidths(col) + KLineWidth;
  return width;
}

int TWubGrid::FixedHeight() const {
  int height = 0;
  // Unlike columns, every header row counts here, even one with zero height.
  for (int row = 0; row < FModel->FixedRows(); ++row) height += FModel->RowHeights(row) + KLineWidth;
  return height;
}

int TWubGrid::ContentWidth() const {
  int width = 0;
  for (int col = FModel->FixedCols(); col < FModel->ColCount(); ++col)
    if (FModel->ColWidths(col) > 0) width += FModel->ColWidths(col) + KLineWidth;
  return width;
}

// Gives the logical left edge of a column in viewport pixels. It returns nullopt for an
// out-of-range or hidden column, or for one scrolled wholly under the fixed columns. Fixed columns
// ignore scrolling. Example: with a fixed width of 41, a 100-wide first data column scrolled by 30
// starts at 11; scrolled by 150 it would start at -109, and -9 <= 41 gives nullopt.
std::optional<int> TWubGrid::ColLeft(int col) const {
  if (col < 0 || col >= FModel->ColCount() || FModel->ColWidths(col) <= 0) return std::nullopt;
  int x = 0;
  if (col < FModel->FixedCols()) {
    for (int c = 0; c < col; ++c)
      if (FModel->ColWidths(c) > 0) x += FModel->ColWidths(c) + KLineWidth;
    return x;
  }
  x = FixedWidth() - horizontalScrollBar()->value();
  for (int c = FModel->FixedCols(); c < col; ++c)
    if (FModel->ColWidths(c) > 0) x += FModel->ColWidths(c) + KLineWidth;
  // A column scrolled partly under the fixed columns starts left of them (x may be negative).
  if (x + FModel->ColWidths(col) <= FixedWidth()) return std::nullopt;
  return x;
}

int TWubGrid::RowTop(int row) const {
  // Returns -1 for an out-of-range row, a data row above the top row, or a row starting below the
  // viewport. Callers treat -1 as not shown.
  if (row < 0 || row >= FModel->RowCount()) return -1;
  int y = 0;
  if (row < FModel->FixedRows()) {
    for (int r = 0; r < row; ++r) y += FModel->RowHeights(r) + KLineWidth;
    return y;
  }
  if (row < TopRow()) return -1;
  y = FixedHeight();
  const int bottom = viewport()->height();
  for (int r = TopRow(); r < row; ++r) {
    y += FModel->RowHeights(r) + KLineWidth;
    if (y > bottom) return -1;  // below the viewport: no need to walk further
  }
  return y;
}

QRect TWubGrid::Mirrored(const QRect& logical) const {
  if (!FModel->RightToLeft()) return logical;
  // Example: in a 500-pixel viewport a logical rectangle at x=10, 100 wide, is drawn at x=390.
  return QRect(viewport()->width() - logical.x() - logical.width(), logical.y(), logical.width(), logical.height());
}

int TWubGrid::LogicalX(int viewportX) const {
  // The -1 makes this the exact inverse of Mirrored for a single pixel: logical 0 is viewport
  // pixel 499 in a 500-wide viewport.
  return FModel->RightToLeft() ? viewport()->width() - 1 - viewportX : viewportX;
}

QRect TWubGrid::CellRect(int col, int row) const {
  const std::optional<int> x = ColLeft(col);
  const int y = RowTop(row);
  // An empty rectangle means the cell is hidden or off screen; scrollContentsBy and ShowEditor
  // rely on that.
  if (!x || y < 0) return QRect();
  return Mirrored(QRect(*x, y, FModel->ColWidths(col), FModel->RowHeights(row)));
}

// Each coordinate of the result is -1 when nothing is hit. A column's hit range includes its
// trailing grid line. Scrolling columns are skipped where they lie under the fixed columns, so a
// point there resolves to the fixed column drawn on top.
QPoint TWubGrid::CellAt(const QPoint& viewportPos) const {
  const int lx = LogicalX(viewportPos.x());
  const int py = viewportPos.y();
  QPoint cell(-1, -1);
  for (int col = 0; col < FModel->ColCount(); ++col) {
    const std::optional<int> x = ColLeft(col);
    if (x && lx >= *x && lx < *x + FModel->ColWidths(col) + KLineWidth) {
      if (col >= FModel->FixedCols() && lx < FixedWidth()) continue;
      cell.setX(col);
      break;
    }
  }
  int y = 0;
  // Header rows start at y=0 and never scroll; data rows are then counted from the top row.
  for (int row = 0; row < FModel->FixedRows(); ++row) {
    const int next = y + FModel->RowHeights(row) + KLineWidth;
    if (py >= y && py < next) {
      cell.setY(row);
      return cell;
    }
    y = next;
  }
  // Only rows whose top is still inside the viewport are tested.
  for (int row = TopRow(); row < FModel->RowCount() && y <= viewport()->height(); ++row) {
    const int next = y + FModel->RowHeights(row) + KLineWidth;
    if (py >= y && py < next) {
      cell.setY(row);
      break;
    }
    y = next;
  }
  return cell;
}

QPoint TWubGrid::CellAtCursor() const { return CellAt(viewport()->mapFromGlobal(QCursor::pos())); }

int TWubGrid::RowAt(int x, int y) const { return CellAt(QPoint(x, y)).y(); }

// Measured in a bold copy of the widget font, wrapped at the column's width.
int TWubGrid::CellTextHeight(int col, int row) const {
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int measured =
      metrics.boundingRect(QRect(0, 0, qMax(1, FModel->ColWidths(col)), 100), Qt::TextWordWrap, FModel->Cells(col, row))
          .height();
  // A line that fits the default row only without the text's insets (a taller font, Arabic letters
  // in a fallback font beside Latin ones) raises the row just enough for them.
  if (measured <= FModel->DefaultRowHeight())
    return qMax(FModel->DefaultRowHeight(), measured + KTextTop + KTextBottom);
  // Taller, wrapped text gets a margin of 1.5 times the point size. Example: 34 pixels at 9 points
  // gives 34 + 14 = 48.
  return measured + int(std::nearbyint(font().pointSizeF() * 1.5));
}

// The vertical range counts rows, not pixels. Its maximum is the last top row from which the rows
// down to the end still fit on one page. Example: a 100-pixel page with 20-pixel rows adds 21, 42,
// 63 and 84; the next would be 105, so the last page shows four rows.
void TWubGrid::UpdateScrollBars() {
  const int dataRows = FModel->RowCount() - FModel->FixedRows();
  // The last top row that still fills the page: walk up from the bottom only as far as one page.
  const int page = viewport()->height() - FixedHeight();
  int lastTop = FModel->RowCount() - 1;
  int used = FModel->RowHeights(lastTop) + KLineWidth;
  while (lastTop > FModel->FixedRows() && used + FModel->RowHeights(lastTop - 1) + KLineWidth <= page) {
    --lastTop;
    used += FModel->RowHeights(lastTop) + KLineWidth;
  }
  verticalScrollBar()->setRange(0, qMax(0, dataRows > 0 ? lastTop - FModel->FixedRows() : 0));
  // A page step is the number of default-height rows that fit on the page, at least 1.
  verticalScrollBar()->setPageStep(qMax(1, page / qMax(1, FModel->DefaultRowHeight() + KLineWidth)));
  verticalScrollBar()->setSingleStep(1);
  // The horizontal range is in pixels: the width of the scrolling columns beyond the space left
  // beside the fixed columns.
  const int hiddenWidth = ContentWidth() - (viewport()->width() - FixedWidth());
  horizontalScrollBar()->setRange(0, qMax(0, hiddenWidth));
  horizontalScrollBar()->setPageStep(qMax(1, viewport()->width() - FixedWidth()));
  horizontalScrollBar()->setSingleStep(20);
}

// A row above the top row becomes the top row. A row below it scrolls one row at a time until the
// row fits wholly or the scroll maximum is reached. A column is compared with the window of width
// page starting at the scroll value. Example: page 300, column at 400, 100 wide, scroll value 0
// gives a new value of 200.
void TWubGrid::MakeCellVisible(int col, int row) {
  if (row >= FModel->FixedRows()) {
    if (row < TopRow()) SetTopRow(row);
    else {
      const int bottom = viewport()->height();
      while (TopRow() < row) {
        const int y = RowTop(row);
        if (y >= 0 && y + FModel->RowHeights(row) <= bottom) break;
        SetTopRow(TopRow() + 1);
        if (TopRow() - FModel->FixedRows() >= verticalScrollBar()->maximum()) break;
      }
    }
  }
  if (col >= FModel->FixedCols() && FModel->ColWidths(col) > 0) {
    int x = 0;
    for (int c = FModel->FixedCols(); c < col; ++c)
      if (FModel->ColWidths(c) > 0) x += FModel->ColWidths(c) + KLineWidth;
    const int page = viewport()->width() - FixedWidth();
    QScrollBar* bar = horizontalScrollBar();
    if (x < bar->value()) bar->setValue(x);
    else if (x + FModel->ColWidths(col) > bar->value() + page) bar->setValue(x + FModel->ColWidths(col) - page);
  }
}

void TWubGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
  FEditor->FitToCell();
}

void TWubGrid::scrollContentsBy(int, int) {
  // Paint recomputes all geometry from the scroll values, so the whole viewport is repainted
  // rather than shifted.
  viewport()->update();
  if (FEditor->isVisible()) {
    const QRect cell = CellRect(FModel->Col(), FModel->Row());
    if (cell.isEmpty()) FEditor->move(-10000, -10000);  // scrolled off: keep it open, out of sight
    else FEditor->move(cell.topLeft());
  }
}

// ---- Drawing ----

void TWubGrid::ApplyAutoRowHeight(int fromRow, int toRow) {
  // Rows are only raised here, never lowered; paintEvent calls this for the rows it is about to
  // show.
  FModel->BeginUpdate();
  for (int row = fromRow; row <= toRow; ++row)
    for (int col = FModel->FixedCols(); col < FModel->ColCount(); ++col) {
      if (!FModel->IsColumnVisible(col)) continue;  // hidden key columns are never drawn
      const int needed = CellTextHeight(col, row);
      if (FModel->RowHeights(row) < needed) FModel->SetRowHeights(row, needed);
    }
  FModel->EndUpdate();
}

QRect TWubGrid::CaptionRect(const QRect& cell) const {
  // Keeps 16 pixels at the trailing end for the sort mark (the left end in right-to-left mode) and
  // 2 at the leading end.
  return FModel->RightToLeft() ? cell.adjusted(16, 1, -2, 0) : cell.adjusted(2, 1, -16, 0);
}

// Widens each visible data column so the longest word of its row-0 caption fits without breaking.
// It also sets header row 0 to the tallest wrapped caption, never lower than FColHeaderHeight. The
// margins from CaptionRect come to 18, so a 60-pixel word needs a column of at least 79.
void TWubGrid::FitHeaders() {
  if (FModel->FixedRows() < 1) {
    FHeadersFitted = true;
    return;
  }
  const QFontMetrics metrics(ColHeaderFont);
  const int margins = 100 - CaptionRect(QRect(0, 0, 100, 1)).width();
  // From the set header height up: captions of a taller font (Urdu) give their height back when a
  // smaller one comes.
  int height = FColHeaderHeight;
  FModel->BeginUpdate();
  for (int col = FModel->FixedCols(); col < FModel->ColCount(); ++col) {
    if (!FModel->IsColumnVisible(col)) continue;
    const QString caption = StripMarkup(FModel->Cells(col, 0));
    if (caption.isEmpty()) continue;
    int longestWord = 0;
    for (const QString& word : caption.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
      longestWord = qMax(longestWord, metrics.horizontalAdvance(word));
    // One pixel more than the words need: wrapping measures them rounded up.
    if (FModel->ColWidths(col) < longestWord + margins + 1) FModel->SetColWidths(col, longestWord + margins + 1);
    const QRect captionRect = CaptionRect(QRect(0, 0, FModel->ColWidths(col), 1000));
    // The caption is drawn one pixel down with its shade one more, and keeps a pixel below it.
    height = qMax(height, TextHeightForFormat(ColHeaderFont, caption, captionRect, tfCenter | tfWordBreak) + 4);
  }
  FModel->SetRowHeights(0, height);
  FModel->EndUpdate();  // its layout signal marks the headers for fitting again: they are fitted
  FHeadersFitted = true;
}

int TWubGrid::FullWidth() const {
  // The widget width needed to show every column without horizontal scrolling, including both
  // frame sides and a vertical scroll bar.
  return FixedWidth() + ContentWidth() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

void TWubGrid::paintEvent(QPaintEvent*) {
  // Fitting can widen columns, so it must come before any geometry is read below.
  if (!FHeadersFitted) FitHeaders();
  const int width = viewport()->width();
  const int height = viewport()->height();
  // Auto heights for the rows about to be shown are applied before painting, so the row list below
  // uses the raised heights.
  if (FModel->AutoRowHeight) {
    int y = FixedHeight();
    int last = TopRow();
    while (last < FModel->RowCount() && y < height) y += FModel->RowHeights(last++) + KLineWidth;
    ApplyAutoRowHeight(TopRow(), last - 1);
  }
  QPainter canvas(viewport());
  canvas.setLayoutDirection(Qt::LeftToRight);  // rectangles are already in device coordinates
  canvas.fillRect(rect(), palette().color(QPalette::Window));

  // The visible rows: header rows, then data rows from the top row to the bottom edge.
  QList<int> rows;
  int y = 0;
  for (int row = 0; row < FModel->FixedRows(); ++row) rows.append(row);
  y = FixedHeight();
  // When ShowsBlankRow is false only the header rows are listed.
  const int rowEnd = ShowsBlankRow() ? FModel->RowCount() : FModel->FixedRows();
  for (int row = TopRow(); row < rowEnd && y < height; ++row) {
    rows.append(row);
    y += FModel->RowHeights(row) + KLineWidth;
  }
  // Scrolling columns first, then the fixed columns over them.
  QList<int> cols;
  // Stops at the first column that starts past the right edge; hidden columns and columns wholly
  // under the fixed ones are skipped.
  for (int col = FModel->FixedCols(); col < FModel->ColCount(); ++col) {
    const std::optional<int> x = ColLeft(col);
    if (!x) continue;
    if (*x >= width) break;
    cols.append(col);
  }
  // The fixed columns are appended last, so they paint over any scrolling column beside them.
  for (int col = 0; col < FModel->FixedCols(); ++col)
    if (FModel->ColWidths(col) > 0) cols.append(col);

  canvas.save();
  // Scrolling columns are clipped to the area beside the fixed columns.
  canvas.setClipRect(Mirrored(QRect(FixedWidth(), 0, qMax(0, width - FixedWidth()), height)));
  for (const int col : cols) {
    // At the first fixed column the clip is dropped by restoring and saving again, so the fixed
    // columns paint at full width.
    if (col < FModel->FixedCols()) {
      canvas.restore();
      canvas.save();
    }
    const int x = *ColLeft(col);  // listed above: shown
    for (const int row : rows) {
      const int top = RowTop(row);
      // Rows below the viewport's bottom have no top and are skipped.
      if (top < 0) continue;
      const QRect cell = Mirrored(QRect(x, top, FModel->ColWidths(col), FModel->RowHeights(row)));
      DrawCell(canvas, col, row, cell);
      // Grid lines after the cell: trailing and bottom.
      canvas.setPen(GridLineColor);
      const QRect line = Mirrored(QRect(x, top, FModel->ColWidths(col) + KLineWidth, FModel->RowHeights(row) + KLineWidth));
      // The trailing grid line is on the left in right-to-left mode.
      const int edgeX = FModel->RightToLeft() ? line.left() : line.right();
      canvas.drawLine(edgeX, line.top(), edgeX, line.bottom());
      canvas.drawLine(line.left(), line.bottom(), line.right(), line.bottom());
    }
  }
  canvas.restore();
  // A pasted picture is painted once and then cleared, so the next repaint removes it.
  if (!FPastedPicture.isNull()) {
    canvas.drawImage(CellRect(FModel->Col(), FModel->Row()), FPastedPicture);
    FPastedPicture = QImage();
  }
}

void TWubGrid::DrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
  canvas.save();
  // Clipping to the cell keeps text and markup frames inside it.
  canvas.setClipRect(rect, Qt::IntersectClip);
  if (col < FModel->FixedCols()) DrawRowHeader(canvas, col, row, rect);
  else if (row < FModel->FixedRows()) DrawColHeader(canvas, col, row, rect);
  else DrawDataCell(canvas, col, row, rect);
  canvas.restore();
  // OnDrawCell runs after the cell clip is removed, inside its own save and restore, so custom
  // drawing can reach past the cell.
  if (OnDrawCell) {
    canvas.save();
    OnDrawCell(canvas, col, row, rect);
    canvas.restore();
  }
}

void TWubGrid::DrawDataCell(QPainter& canvas, int col, int row, const QRect& rect) {
  const bool rtl = FModel->RightToLeft();
  const bool marked = MarksCurrentRow(*FModel);
  const bool focused = marked && col == FModel->Col() && row == FModel->Row();
  const bool selected = marked && FModel->Selection().Contains(col, row);
  // Odd rows take BackColor and even rows AlternatingBackColor. Both start as the palette base, so
  // there are no stripes until one of them is changed.
  QColor back = (row % 2 == 1) ? BackColor : AlternatingBackColor;
  // The focused cell keeps its stripe colour; it is shown by the focus bar instead.
  if (selected && !focused) back = SelectColor;
  canvas.fillRect(rect, back);
  canvas.setBrush(back);

  // Text rectangle, insets in device terms (wider at the leading edge).
  const QRect textRect =
      rtl ? rect.adjusted(3, KTextTop, -5, -KTextBottom) : rect.adjusted(5, KTextTop, -4, -KTextBottom);
  canvas.setFont(font());
  canvas.setPen(QColor(0, 0, 0));
  QString text = FModel->Cells(col, row);
  unsigned format = rtl ? (tfRight | tfRtlReading) : 0;
  int frameWidth = 1;
  QColor frameColor;
  bool hasFrame = false;
  // Markup may change the text, the format flags and the painter's font, and may request a frame
  // around the cell.
  ParseMarkup(canvas, text, format, frameWidth, frameColor, hasFrame, rect);
  // Wrapping is only turned on when the row is taller than two lines of the current font and
  // markup did not ask for a single line. Example: with a 16-pixel font a row of 33 wraps and a
  // row of 32 does not.
  if (!(format & tfSingleLine) && QFontMetrics(canvas.font()).height() * 2 < FModel->RowHeights(row))
    format |= tfWordBreak;
  DrawTextNoPrefix(canvas, text, textRect, format);
  if (hasFrame) DrawFrameRect(canvas, rect, frameColor, frameWidth);
  if (focused) DrawFocusBar(canvas, rect);
}

// A two-pixel bar at the cell's leading edge: the outer line is darker than the inner one.
void TWubGrid::DrawFocusBar(QPainter& canvas, const QRect& rect) {
  const int outer = FModel->RightToLeft() ? rect.right() : rect.left();
  const int inner = FModel->RightToLeft() ? outer - 1 : outer + 1;
  canvas.setPen(DarkenShade(SelectColor, 60));
  canvas.drawLine(outer, rect.top(), outer, rect.bottom());
  canvas.setPen(DarkenShade(SelectColor, 30));
  canvas.drawLine(inner, rect.top(), inner, rect.bottom());
}

void TWubGrid::DrawHeaderBack(QPainter& canvas, const QRect& rect, bool highlighted) {
  // The highlight colour fills a header only in flat mode; a raised header keeps its face colour.
  canvas.fillRect(rect, highlighted && FFlat ? SelectColor : FFixedColor);
  const bool rtl = FModel->RightToLeft();
  const int leading = rtl ? rect.right() : rect.left();
  const int trailing = rtl ? rect.left() : rect.right();
  const int step = rtl ? -1 : 1;
  // Flat headers get only the bottom and trailing grid lines.
  if (FFlat) {
    canvas.setPen(GridLineColor);
    canvas.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    canvas.drawLine(trailing, rect.top(), trailing, rect.bottom());
    return;
  }
  // The raised look has a light top and leading edge (FS3, with FS4 one pixel inside) and a dark
  // bottom and trailing edge (FS2, with FS1 one pixel inside). step moves inward from the leading
  // side.
  canvas.setPen(FS3);
  canvas.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
  canvas.drawLine(leading, rect.top(), leading, rect.bottom());
  canvas.setPen(FS4);
  canvas.drawLine(rect.left() + 1, rect.top() + 1, rect.right() - 1, rect.top() + 1);
  canvas.drawLine(leading + step, rect.top() + 1, leading + step, rect.bottom() - 1);
  canvas.setPen(FS2);
  canvas.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
  canvas.drawLine(trailing, rect.top(), trailing, rect.bottom());
  canvas.setPen(FS1);
  canvas.drawLine(rect.left() + 1, rect.bottom() - 1, rect.right() - 1, rect.bottom() - 1);
  canvas.drawLine(trailing - step, rect.top() + 1, trailing - step, rect.bottom() - 1);
}

void TWubGrid::DrawRowHeader(QPainter& canvas, int col, int row, const QRect& rect) {
  // The row header is highlighted for the current data row, and only when MarksCurrentRow allows
  // it.
  DrawHeaderBack(canvas, rect, row == FModel->Row() && row >= FModel->FixedRows() && MarksCurrentRow(*FModel));
  QString text = FModel->Cells(col, row);
  // The blank row an empty list keeps under its header is no entry: it carries no number.
  if (col == 0 && row >= FModel->FixedRows() && FModel->AutoRowNumber)
    text = FModel->OnlyBlankDataRow() ? QString() : QString::number(row - FModel->FixedRows() + 1);
  canvas.setFont(RowHeaderFont);
  canvas.setPen(QColor(0, 0, 0));
  const unsigned rtl = FModel->RightToLeft() ? unsigned(tfRtlReading) : 0u;
  DrawTextNoPrefix(canvas, text, rect.adjusted(2, 0, -4, 0), tfRight | tfVCenter | tfSingleLine | rtl);
}

void TWubGrid::DrawColHeader(QPainter& canvas, int col, int row, const QRect& rect) {
  const bool current = col == FModel->Col();
  DrawHeaderBack(canvas, rect, current);
  const bool rtl = FModel->RightToLeft();
  // The sort mark sits at the trailing end of the cell (the left end in right-to-left mode).
  const QRect captionRect = CaptionRect(rect);
  const unsigned format = tfCenter | tfWordBreak | (rtl ? unsigned(tfRtlReading) : 0u);
  const QColor back = current && FFlat ? SelectColor : FFixedColor;
  QString text = FModel->Cells(col, row);
  canvas.setFont(ColHeaderFont);
  // The caption is drawn twice: first a copy one pixel lower in a darker shade of the header
  // colour, darker for the current column, then the text itself in the window-text colour.
  canvas.setPen(DarkenShade(back, current ? 90 : 3));
  DrawTextNoPrefix(canvas, text, captionRect.translated(0, 1), format);
  canvas.setPen(palette().color(QPalette::WindowText));
  unsigned parsedFormat = format;
  int frameWidth = 1;
  QColor frameColor;
  bool hasFrame = false;
  ParseMarkup(canvas, text, parsedFormat, frameWidth, frameColor, hasFrame, rect);
  DrawTextNoPrefix(canvas, text, captionRect, parsedFormat);
  // Every data column gets a mark while sorting is allowed; only LastSortedCol's mark is black.
  if (FModel->AllowSorting) DrawSortMark(canvas, rect, col == FModel->LastSortedCol);
}

void TWubGrid::DrawSortMark(QPainter& canvas, const QRect& rect, bool sortedLast) {
  const bool rtl = FModel->RightToLeft();
  // In right-to-left mode the mark is measured rightward from the left edge, otherwise leftward
  // from the exclusive right end.
  const int end = rtl ? rect.left() : rect.x() + rect.width();  // trailing edge, exclusive
  auto x = [&](int fromEnd) { return rtl ? end + fromEnd : end - fromEnd; };
  const int top = rect.top();
  canvas.setPen(sortedLast ? QColor(0, 0, 0) : QColor(0x80, 0x80, 0x80));
  canvas.setBrush(Qt::NoBrush);
  // Two outline triangles, each 4 to 14 pixels in from the trailing end: one pointing up between 3
  // and 8 pixels below the top, one pointing down between 10 and 15.
  const QPoint up[] = {{x(14), top + 8}, {x(4), top + 8}, {x(9), top + 3}};
  const QPoint down[] = {{x(14), top + 10}, {x(4), top + 10}, {x(9), top + 15}};
  canvas.drawPolygon(up, 3);
  canvas.drawPolygon(down, 3);
}

// ---- Operations ----

void TWubGrid::SetCurrentCell(int col, int row) {
  // The target is clamped into the data area, so header cells never become current.
  col = qBound(FModel->FixedCols(), col, FModel->ColCount() - 1);
  row = qBound(FModel->FixedRows(), row, FModel->RowCount() - 1);
  // Moving to the current cell does nothing, not even scrolling.
  if (col == FModel->Col() && row == FModel->Row()) return;
  bool canSelect = true;
  // OnSelectCell can veto the move by clearing canSelect.
  if (OnSelectCell) OnSelectCell(col, row, canSelect);
  if (!canSelect) return;
  // The editor commits to the old cell before the current cell changes, since CommitEdit writes to
  // whatever cell is current.
  FEditor->CloseEditor();
  FModel->SetCurrentCell(col, row);
  // The anchor moves with the current cell; shift moves and clicks save it before calling here and
  // restore it afterwards.
  FAnchor = QPoint(col, row);
  MakeCellVisible(col, row);
  viewport()->update();
}

void TWubGrid::SortByColumn(int ACol, bool Descending) {
  FEditor->CloseEditor();
  FModel->SortByColumn(ACol, Descending);
  viewport()->update();
}

void TWubGrid::SortColumn(int ACol) {
  FEditor->CloseEditor();
  THourglass hourglass;
  // The widget stays disabled while the model sorts, under an hourglass cursor.
  setEnabled(false);
  FModel->SortColumn(ACol);
  setEnabled(true);
  viewport()->update();
}

TGridFileResult TWubGrid::LoadFromFile(const QString& FileName, bool HeaderInFile) {
  FEditor->CloseEditor();
  TGridFileResult result = FModel->LoadFromFile(FileName, HeaderInFile);
  // The layout is only reset after a successful load.
  if (result.Ok) ResetLayout();
  return result;
}

void TWubGrid::CopyToClipboard() {
  // When AllowNotCopy is set nothing is copied.
  if (FModel->AllowNotCopy) return;
  QGuiApplication::clipboard()->setText(FModel->CopyText());
}

void TWubGrid::PasteFromClipboard() {
  // Nothing is pasted unless pasting is allowed and the grid is not read-only.
  if (!FModel->AllowPaste || FModel->Readonly) return;
  const QString text = QGuiApplication::clipboard()->text();
  if (!text.isEmpty()) FModel->PasteText(text);
  // A picture on the clipboard is shown stretched over the current cell until the next repaint;
  // nothing of it is stored.
  FPastedPicture = QGuiApplication::clipboard()->image();
  if (!FPastedPicture.isNull()) viewport()->update(CellRect(FModel->Col(), FModel->Row()));
}

// The default row height becomes the bold "K|" height plus 6. With AutoColWidth on, columns are
// only widened to their bold caption width plus 10, never narrowed. At least two columns are kept,
// so one data column exists. The current cell ends at (1,1), clamped into the data area.
void TWubGrid::ResetLayout() {
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  FModel->BeginUpdate();
  FModel->SetDefaultRowHeight(metrics.boundingRect(QStringLiteral("K|")).height() + 6);
  FModel->SetColWidths(0, FRowHeaderWidth);
  FModel->SetRowHeights(0, FColHeaderHeight);
  if (FModel->ColCount() < 2) FModel->SetColCount(2);
  if (FModel->AutoColWidth)
    for (int col = 1; col < FModel->ColCount(); ++col) {
      const int wanted = metrics.horizontalAdvance(StripMarkup(FModel->Cells(col, 0))) + 10;
      if (wanted >= FModel->ColWidths(col)) FModel->SetColWidths(col, wanted);
    }
  FModel->EndUpdate();
  SetCurrentCell(1, 1);
  UpdateScrollBars();
}

// ---- Keyboard ----

void TWubGrid::RunKeyCommands(const QList<TGridKeyCommand>& commands) {
  for (const TGridKeyCommand command : commands) {
    if (command == TGridKeyCommand::AppendRow) continue;  // ran before the movement keys
    // Commands the model does not handle are those the widget runs itself: copy, paste and opening
    // the editor.
    if (FModel->RunKeyCommand(command)) continue;
    if (command == TGridKeyCommand::Copy) CopyToClipboard();
    else if (command == TGridKeyCommand::Paste) PasteFromClipboard();
    else if (command == TGridKeyCommand::OpenEditor) FEditor->ShowEditor(FModel->Col(), FModel->Row(), QString(), false);
  }
  viewport()->update();
}

// Left and Right swap in right-to-left mode, so the arrows follow the screen. Hidden columns are
// stepped over, and nextVisibleCol returns the start column when none is found. Without Ctrl, Home
// and End go to the first and last visible data columns. Keys not listed return without touching
// the current cell or the selection.
void TWubGrid::MoveCurrent(int key, Qt::KeyboardModifiers modifiers) {
  int col = FModel->Col();
  int row = FModel->Row();
  const bool rtl = FModel->RightToLeft();
  // A page is the vertical scroll bar's page step, which counts default-height rows.
  const int page = qMax(1, verticalScrollBar()->pageStep());
  auto nextVisibleCol = [this](int from, int step) {
    for (int c = from + step; c >= FModel->FixedCols() && c < FModel->ColCount(); c += step)
      if (FModel->ColWidths(c) > 0) return c;
    return from;
  };
  switch (key) {
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Left: col = nextVisibleCol(col, rtl ? 1 : -1); break;
    case Qt::Key_Right: col = nextVisibleCol(col, rtl ? -1 : 1); break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    case Qt::Key_Home: if (modifiers & Qt::ControlModifier) row = FModel->FixedRows(); else col = nextVisibleCol(FModel->FixedCols() - 1, 1); break;
    case Qt::Key_End: if (modifiers & Qt::ControlModifier) row = FModel->RowCount() - 1; else col = nextVisibleCol(FModel->ColCount(), -1); break;
    case Qt::Key_Tab: col = nextVisibleCol(col, 1); break;
    case Qt::Key_Backtab: col = nextVisibleCol(col, -1); break;
    default: return;
  }
  row = qBound(FModel->FixedRows(), row, FModel->RowCount() - 1);
  // SetCurrentCell resets the anchor, so it is saved first. With Shift it is restored and the
  // selection spans from the anchor to the new current cell. Tab and Backtab never extend the
  // selection.
  const QPoint anchor = FAnchor;
  SetCurrentCell(col, row);
  if ((modifiers & Qt::ShiftModifier) && key != Qt::Key_Tab && key != Qt::Key_Backtab) {
    FAnchor = anchor;
    FModel->SetSelection({qMin(anchor.x(), FModel->Col()), qMin(anchor.y(), FModel->Row()),
                          qMax(anchor.x(), FModel->Col()), qMax(anchor.y(), FModel->Row())});
  }
}

void TWubGrid::FollowFont() {
  // A header font follows the widget font only while it still equals the font it was last copied
  // from; a header font set separately keeps its own value.
  if (RowHeaderFont == FCopiedFont) RowHeaderFont = font();
  if (ColHeaderFont == FCopiedFont) ColHeaderFont = font();
  FCopiedFont = font();
  // The minimum row height is one line of the new font plus the text insets.
  FModel->SetMinRowHeight(QFontMetrics(font()).height() + KTextTop + KTextBottom);
  FHeadersFitted = false;
}

bool TWubGrid::event(QEvent* event) {
  // A font change updates the header fonts and the minimum row height, and marks the headers for
  // fitting again.
  if (event->type() == QEvent::FontChange) FollowFont();
  // Tab moves between cells rather than out of the grid.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TWubGrid::keyPressEvent(QKeyEvent* event) {
  const QList<TGridKeyCommand> commands =
      FModel->KeyDownCommands(event->key(), event->modifiers(), event->isAutoRepeat());
  // AppendRow runs before the movement keys, so a Down arrow can land on a row just appended.
  if (commands.contains(TGridKeyCommand::AppendRow)) FModel->RunKeyCommand(TGridKeyCommand::AppendRow);
  MoveCurrent(event->key(), event->modifiers());
  RunKeyCommands(commands);
  event->accept();
}

void TWubGrid::keyReleaseEvent(QKeyEvent* event) {
  // Auto-repeated releases run no key-up commands.
  if (event->isAutoRepeat()) return;
  RunKeyCommands(FModel->KeyUpCommands(event->key(), event->modifiers()));
}

// ---- Mouse ----

bool TWubGrid::IsOnSortMark(const QPoint& viewportPos, int col) const {
  // Only the last 20 pixels of a header cell, where the sort mark is drawn, sort.
  const std::optional<int> x = ColLeft(col);
  const int lx = LogicalX(viewportPos.x());
  // Example: a 100-wide column at x=50 sorts on a click at logical x 130 or beyond.
  return x && lx + 20 >= *x + FModel->ColWidths(col);
}

// Only the header rows resize columns. The first column, fixed columns included, whose right edge
// (without its grid line) lies within 3 pixels of the point is returned. Example: a column at 41,
// 100 wide, has its edge at 141, so logical x 138 to 144 grabs it.
int TWubGrid::ColumnEdgeAt(const QPoint& viewportPos) const {
  if (viewportPos.y() >= FixedHeight()) return -1;
  const int lx = LogicalX(viewportPos.x());
  for (int col = 0; col < FModel->ColCount(); ++col) {
    const std::optional<int> x = ColLeft(col);
    if (!x) continue;
    const int edge = *x + FModel->ColWidths(col);
    if (qAbs(lx - edge) <= KSizingMargin) return col;
  }
  return -1;
}

void TWubGrid::mousePressEvent(QMouseEvent* event) {
  // Focus is taken for any button, so keys reach the grid even after a right click.
  setFocus();
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  // A grab on a column edge takes precedence over the cell beneath it.
  if (const int edge = ColumnEdgeAt(pos); edge >= 0) {
    FDrag = TDragMode::ColSize;
    FDragFrom = edge;
    FDragStartX = LogicalX(pos.x());
    FDragStartWidth = FModel->ColWidths(edge);
    return;
  }
  const QPoint cell = CellAt(pos);
  if (cell.x() < 0 || cell.y() < 0) return;
  if (cell.y() < FModel->FixedRows()) {
    // A press on a header starts no drag; the release decides whether to sort.
    FDrag = TDragMode::None;
    return;
  }
  if (cell.x() < FModel->FixedCols()) {
    // A press on a row header starts a row move that completes on release.
    FDrag = TDragMode::RowMove;
    FDragFrom = cell.y();
    return;
  }
  // Shift+click keeps the anchor and selects the rectangle from it to the clicked cell.
  if (event->modifiers() & Qt::ShiftModifier) {
    const QPoint anchor = FAnchor;
    SetCurrentCell(cell.x(), cell.y());
    FAnchor = anchor;
    FModel->SetSelection({qMin(anchor.x(), cell.x()), qMin(anchor.y(), cell.y()), qMax(anchor.x(), cell.x()),
                          qMax(anchor.y(), cell.y())});
  } else {
    SetCurrentCell(cell.x(), cell.y());
  }
  FDrag = TDragMode::Select;
}

void TWubGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // While nothing is dragged, the cursor only shows where a column can be resized.
  if (FDrag == TDragMode::None) {
    viewport()->setCursor(ColumnEdgeAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    return;
  }
  if (FDrag == TDragMode::ColSize) {
    // The width follows the logical distance moved, so in right-to-left mode dragging to the left
    // widens the column. It is never less than 1.
    FModel->SetColWidths(FDragFrom, qMax(1, FDragStartWidth + LogicalX(pos.x()) - FDragStartX));
    return;
  }
  if (FDrag == TDragMode::Select) {
    const QPoint cell = CellAt(pos);
    // Dragging over headers or outside the cells leaves the selection as it was.
    if (cell.x() < FModel->FixedCols() || cell.y() < FModel->FixedRows()) return;
    FModel->SetSelection({qMin(FAnchor.x(), cell.x()), qMin(FAnchor.y(), cell.y()), qMax(FAnchor.x(), cell.x()),
                          qMax(FAnchor.y(), cell.y())});
  }
}

void TWubGrid::mouseReleaseEvent(QMouseEvent* event) {
  const TDragMode mode = FDrag;
  // The drag mode is cleared before acting, so each branch below runs once per press.
  FDrag = TDragMode::None;
  const QPoint pos = event->position().toPoint();
  if (mode == TDragMode::ColSize) {
    FEditor->FitToCell();
    if (OnColumnResize) OnColumnResize();
    return;
  }
  const QPoint cell = CellAt(pos);
  if (mode == TDragMode::RowMove) {
    // Dropping on a header, on no cell or on the same row does nothing. Otherwise the current row
    // follows the moved row to its new place.
    if (cell.y() >= FModel->FixedRows() && cell.y() != FDragFrom) {
      FEditor->CloseEditor();
      FModel->MoveRow(FDragFrom, cell.y());
      SetCurrentCell(FModel->Col(), cell.y());
    }
    return;
  }
  // Sorting needs a left click that started no drag, released over the sort mark of a data-column
  // header.
  if (mode == TDragMode::None && event->button() == Qt::LeftButton && FModel->AllowSorting && cell.y() >= 0 &&
      cell.y() < FModel->FixedRows() && cell.x() >= FModel->FixedCols() && IsOnSortMark(pos, cell.x())) {
    FEditor->CloseEditor();
    THourglass hourglass;
    FModel->SortByHeaderClick(cell.x());
    viewport()->update();
    setFocus();
  }
}

void TWubGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // Editing opens at the pointer's cell with the caret at the mouse; OnDblClick is called whether
  // or not editing is allowed.
  if (FModel->AllowEdit && event->button() == Qt::LeftButton) FEditor->EditAtCursor();
  if (OnDblClick) OnDblClick();
}

void TWubGrid::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    // One notch is 120 units of wheel angle; smaller movements change nothing.
    const int notches = (event->angleDelta().y() + event->angleDelta().x()) / 120;
    if (notches == 0) return;
    QFont changed = font();
    // The point size changes one point per notch and is kept between 6 and 18.
    changed.setPointSize(qBound(6, changed.pointSize() + notches, 18));
    // setFont raises a font change, which runs FollowFont and updates the header fonts and minimum
    // row height.
    setFont(changed);
    FModel->BeginUpdate();
    // The default row height becomes the height of "|" in the new font plus 10.
    FModel->SetDefaultRowHeight(QFontMetrics(changed).boundingRect(QStringLiteral("|")).height() + 10);
    FModel->SetRowHeights(0, FColHeaderHeight);
    FModel->EndUpdate();
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}
