#pragma once
// The grid control TWubGrid: a scroll area that draws a TWubGridModel (controls/WubGridModel.h)
// itself, with its header row and row-number column in their own style, alternating row colours,
// cell mark-up (controls/GridMarkup.h), a sort mark, a focus bar and the whole layout mirrored in
// right-to-left mode. Only the visible rows and columns are measured and drawn, so grids of
// 100,000 rows scroll at once. TGridEditor is its in-place multi-line editor, which stays open
// when the focus goes elsewhere. Rows dragged by their row-number cell move their data.
//
// The model's flags and events are reached through Model(); the operations that other forms call
// on the grid are forwarded here under the same names.

#include "controls/GridMarkup.h"
#include "controls/WubGridModel.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPlainTextEdit>
#include <QPoint>
#include <functional>
#include <optional>

class TWubGrid;

// The in-place editor: a memo placed over the current cell. Enter commits, Alt+Enter inserts a line
// break, Esc abandons the edit; losing the focus neither commits nor closes it.
class TGridEditor : public QPlainTextEdit {
 public:
  explicit TGridEditor(TWubGrid* grid);

  // Opens the editor over a non-fixed cell (it becomes the current cell) with the cell's text plus
  // `appendText`; the caret goes under the mouse with `caretAtMouse`, else to the end. Raises
  // BeforeEdit.
  void ShowEditor(int ACol, int ARow, const QString& appendText, bool caretAtMouse);
  void EditAtCursor();  // ShowEditor on the cell under the mouse, caret at the mouse
  // Writes a changed text into the current cell and raises AfterEdit; nothing when read-only.
  void CommitEdit();
  void CloseEditor();  // when visible: CommitEdit, clear, hide
  void FitToCell();    // over the current cell, 1 pixel narrower and 2 lower
  bool Changed() const { return FChanged; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void GrowToText();
  void Abandon();

  TWubGrid* FGrid;
  bool FChanged = false;
  QPoint FMousePos;  // global mouse position when the editor was opened
};

class TWubGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TWubGrid(QWidget* parent = nullptr);
  ~TWubGrid() override;

  TWubGridModel& Model() { return *FModel; }
  const TWubGridModel& Model() const { return *FModel; }
  TGridEditor* Editor() const { return FEditor; }

  // ---- Look ----
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  QColor AlternatingBackColor, BackColor, SelectColor, GridLineColor;  // set, then update()
  QColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(const QColor& color);  // recomputes the header shades
  int RowHeaderWidth() const { return FRowHeaderWidth; }
  void SetRowHeaderWidth(int width);   // also the width of column 0
  int ColHeaderHeight() const { return FColHeaderHeight; }
  void SetColHeaderHeight(int height);  // also the height of row 0
  // Copies of the grid's font until assigned: a copy follows the grid's font when that changes (a
  // language switch), an assigned font stays.
  QFont RowHeaderFont, ColHeaderFont;
  void SetAutoRowNumber(bool value);
  void SetAutoRowHeight(bool value);  // refits the top visible row and the 100 after it
  void SetRightToLeft(bool value) { FModel->SetRightToLeft(value); }
  bool RightToLeft() const { return FModel->RightToLeft(); }

  // ---- Forwarded model operations ----
  int RowCount() const { return FModel->RowCount(); }
  void SetRowCount(int count) { FModel->SetRowCount(count); }
  int ColCount() const { return FModel->ColCount(); }
  void SetColCount(int count) { FModel->SetColCount(count); }
  int FixedRows() const { return FModel->FixedRows(); }
  int FixedCols() const { return FModel->FixedCols(); }
  QString Cells(int col, int row) const { return FModel->Cells(col, row); }
  void SetCells(int col, int row, const QString& text) { FModel->SetCells(col, row, text); }
  int RowKey(int row) const { return FModel->RowKey(row); }
  void SetRowKey(int row, int key) { FModel->SetRowKey(row, key); }
  int ColWidths(int col) const { return FModel->ColWidths(col); }
  void SetColWidths(int col, int width) { FModel->SetColWidths(col, width); }
  int RowHeights(int row) const { return FModel->RowHeights(row); }
  void SetRowHeights(int row, int height) { FModel->SetRowHeights(row, height); }
  int DefaultRowHeight() const { return FModel->DefaultRowHeight(); }
  void SetDefaultRowHeight(int height) { FModel->SetDefaultRowHeight(height); }
  int Col() const { return FModel->Col(); }
  int Row() const { return FModel->Row(); }
  TGridRect Selection() const { return FModel->Selection(); }
  void SetSelection(const TGridRect& rect) { FModel->SetSelection(rect); }
  void SetColumnWidths(const QList<int>& widths) { FModel->SetColumnWidths(widths); }
  void SetColumnCaptions(const QStringList& captions) { FModel->SetColumnCaptions(captions); }
  int ColByCaption(const QString& caption) const { return FModel->ColByCaption(caption); }
  void RemoveRow(int ARow) { FModel->RemoveRow(ARow); }
  void RemoveAllRows() { FModel->RemoveAllRows(); }
  void InsertRowAt(int ARow) { FModel->InsertRowAt(ARow); }
  void ExchangeRows(int A, int B) { FModel->ExchangeRows(A, B); }
  void ClearData() { FModel->ClearData(); }
  void ClearFixedRows() { FModel->ClearFixedRows(); }
  void ClearFixedCols() { FModel->ClearFixedCols(); }
  void ClearAll() { FModel->ClearAll(); }
  void SelectAll() { FModel->SelectAll(); }
  void SortByColumn(int ACol, bool Descending);
  void SortColumn(int ACol);
  TGridFileResult LoadFromFile(const QString& FileName, bool HeaderInFile);  // then ResetLayout
  TGridFileResult SaveToFile(const QString& FileName, bool IncludeHeader) const {
    return FModel->SaveToFile(FileName, IncludeHeader);
  }
  TGridFileResult ExportToExcel(const QString& FileName, const QString& Title, bool ShowExcel,
                                const QString& FooterText) const {
    return FModel->ExportToExcel(FileName, Title, ShowExcel, FooterText);
  }

  // ---- Widget operations ----
  // Moves the current cell after the select-cell event allows it, closing an open editor first.
  void SetCurrentCell(int col, int row);
  void CopyToClipboard();      // the selection as TAB/CR LF text; nothing with AllowNotCopy
  void PasteFromClipboard();   // only with AllowPaste and not Readonly
  void ResetLayout();          // after loading a file: row height, header sizes, column widths
  // (column, row) of the cell under the mouse pointer; -1 where outside.
  QPoint CellAtCursor() const;
  int RowAt(int x, int y) const;                // -1 when no row is under the viewport point
  QPoint CellAt(const QPoint& viewportPos) const;  // (column, row), -1 where outside
  QRect CellRect(int col, int row) const;      // viewport rectangle, mirrored in right-to-left; empty when hidden
  int CellTextHeight(int col, int row) const;  // the row height the cell's text needs
  // Widens every shown column to the longest word of its caption and heightens the header row to
  // the caption lines wrapped in their columns; nothing shrinks. Painting runs it after captions,
  // sizes or the font changed.
  void FitHeaders();
  // The width at which every shown column fits without scrolling sideways: the columns with their
  // lines, the frame, and room for the vertical scroll bar.
  int FullWidth() const;
  int TopRow() const;                          // first non-fixed row shown
  void SetTopRow(int row);
  void MakeCellVisible(int col, int row);
  // For forms' own OnDrawCell handlers: DrawCellText of GridMarkup.h.
  void DrawCellText(QPainter& canvas, const QRect& rect, const QString& text, unsigned format) const {
    ::DrawCellText(canvas, rect, text, format);
  }

  // ---- Events ----
  std::function<void(TGridEditor* Sender, int ACol, int ARow, const QString& Value)> BeforeEdit;
  std::function<void(TGridEditor* Sender, int ACol, int ARow, const QString& Value)> AfterEdit;
  // After the grid's own drawing of a cell (rect in viewport coordinates as drawn).
  std::function<void(QPainter& canvas, int ACol, int ARow, const QRect& rect)> OnDrawCell;
  std::function<void(int ACol, int ARow, bool& CanSelect)> OnSelectCell;
  std::function<void()> OnDblClick;
  std::function<void()> OnColumnResize;
  std::function<void()> OnRowResize;

 signals:
  void RowMoved(int fromRow, int toRow);  // after a dragged row was dropped (data moved)

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

 private:
  friend class TGridEditor;
  enum class TDragMode { None, Select, RowMove, ColSize };

  int LogicalX(int viewportX) const;  // undoes the right-to-left mirroring
  QRect Mirrored(const QRect& logical) const;
  // Logical x of a column's left edge, negative when it is scrolled partly under the fixed columns;
  // none when the column is hidden or scrolled off.
  std::optional<int> ColLeft(int col) const;
  int RowTop(int row) const;          // y of a row's top; -1 when scrolled off
  int FixedWidth() const;
  int FixedHeight() const;
  int ContentWidth() const;           // all non-fixed columns with their lines
  void UpdateScrollBars();
  void FollowDirectionInScrollBar();  // the horizontal scroll bar takes the direction the grid draws in
  void ApplyAutoRowHeight(int fromRow, int toRow);
  // After the grid's font changed (a language switch, the wheel): header fonts still copied from
  // it take the new one, and data rows are at least one line of it high.
  void FollowFont();
  void RunKeyCommands(const QList<TGridKeyCommand>& commands);
  void MoveCurrent(int key, Qt::KeyboardModifiers modifiers);
  bool IsOnSortMark(const QPoint& viewportPos, int col) const;
  int ColumnEdgeAt(const QPoint& viewportPos) const;  // the header column whose trailing edge is there
  QRect CaptionRect(const QRect& cell) const;  // where a header caption is drawn, clear of the sort mark
  // An empty list shows its header alone, unless its blank row is kept or can be typed into.
  bool ShowsBlankRow() const {
    return FModel->KeepBlankRow || (FModel->AllowEdit && !FModel->Readonly) || !FModel->OnlyBlankDataRow();
  }

  void DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
  void DrawDataCell(QPainter& canvas, int col, int row, const QRect& rect);
  void DrawHeaderBack(QPainter& canvas, const QRect& rect, bool highlighted);
  void DrawRowHeader(QPainter& canvas, int col, int row, const QRect& rect);
  void DrawColHeader(QPainter& canvas, int col, int row, const QRect& rect);
  void DrawSortMark(QPainter& canvas, const QRect& rect, bool sortedLast);
  void DrawFocusBar(QPainter& canvas, const QRect& rect);

  TWubGridModel* FModel;   // owned (Qt parent)
  TGridEditor* FEditor;    // owned (Qt parent)
  bool FFlat = true;
  QColor FFixedColor;
  QColor FS1, FS2, FS3, FS4, FH1, FH2;  // header shades and highlight shades
  int FRowHeaderWidth = 35;
  int FColHeaderHeight = 17;
  TDragMode FDrag = TDragMode::None;
  int FDragFrom = -1;      // row being moved, or column being sized
  int FDragStartX = 0;
  int FDragStartWidth = 0;
  QPoint FAnchor{1, 1};    // selection anchor (column, row)
  QImage FPastedPicture;   // drawn once into the current cell by the next paint, then dropped
  bool FHeadersFitted = false;  // FitHeaders ran after the last change of captions, sizes or font
  QFont FCopiedFont;            // the grid's font that the header fonts were last copied from
};
