#pragma once
// The program's text boxes: `TWubCustomMemo`, a plain-text box that knows its reading direction
// (set it, or let the first strong letter decide), tells the language of the active keyboard,
// can refuse copy or paste by every route (keys, context menu, drag and drop, the X11 selection)
// and cleans the text while the user types; `TWubMemo`, the multi-line box with the caret's line
// and column; `TWubEdit`, the single-line box with the number filter and its value.
// Helpers are in controls/WubGeneral.h; the panels and labels are in controls/CollapsePanel.h.

#include "controls/WubGeneral.h"

#include <QPlainTextEdit>
#include <QString>
#include <functional>

class QLineEdit;

class TWubCustomMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  enum TAlignment { taLeftJustify, taRightJustify, taCenter };

  explicit TWubCustomMemo(QWidget* parent = nullptr);

  // Reading direction: the box's effective layout direction, whether set on it or inherited from
  // its parent or the application. Setting a new one mirrors the box (text, alignment, scroll bar
  // side) and puts the caret at the end with nothing selected; the same one does nothing. Every
  // change, set or inherited, raises OnBIDIChange.
  bool RightToLeft() const;
  void SetRightToLeft(bool value);
  // On: every text change sets RightToLeft by FirstStrongIsRTL (switching on applies it at once).
  bool AutoBiDI() const { return FAutoBiDI; }
  void SetAutoBiDI(bool value);
  // English name of the active keyboard layout's language.
  QString LocalName() const;

  bool NoCopy() const { return FNoCopy; }
  void SetNoCopy(bool value) { FNoCopy = value; }
  bool NoPaste() const { return FNoPaste; }
  void SetNoPaste(bool value) { FNoPaste = value; }
  // Switching a filter on cleans the present text at once.
  bool NoKashida() const { return FFilter.NoKashida; }
  void SetNoKashida(bool value);
  bool NoSpace() const { return FFilter.NoSpace; }
  void SetNoSpace(bool value);

  // Left and right follow the reading direction (left is the reading start).
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  // Grey cue shown while the box is empty, at the reading start of the text.
  QString TextHint() const { return FTextHint; }
  void SetTextHint(const QString& value);

  QString Text() const { return toPlainText(); }
  void SetText(const QString& value) { setPlainText(value); }

  QString TagStr, DataSource, DataField;  // kept for the host

 signals:
  void OnPaste(TWubCustomMemo* sender, const QString& text);
  void OnCut(TWubCustomMemo* sender);
  void OnClear(TWubCustomMemo* sender);
  void OnUndo(TWubCustomMemo* sender);
  void OnBIDIChange(TWubCustomMemo* sender);
  void OnVScrollChange(TWubCustomMemo* sender, int position);
  void OnMouseEnter(TWubCustomMemo* sender);
  void OnMouseLeave(TWubCustomMemo* sender);

 protected:
  // Cleans the text in place (one edit joined to the user's last step, so undo and caret survive).
  void FilterText();
  // The text a paste or drop inserts; the single-line edit flattens line breaks.
  virtual QString PastedText(const QString& text) const { return text; }

  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  TTextFilterOptions FFilter;  // the number settings are set only by TWubEdit
  QString FTextHint;

 private:
  void TextChanged();
  void ApplyDirection();

  bool FRightToLeft = false;  // the direction the text is laid out in
  bool FAutoBiDI = false;
  bool FNoCopy = false;
  bool FNoPaste = false;
  bool FFiltering = false;  // re-entrancy guard while the filter edits the text
  TAlignment FAlignment = taLeftJustify;
};

// Multi-line box.
class TWubMemo : public TWubCustomMemo {
  Q_OBJECT

 public:
  explicit TWubMemo(QWidget* parent = nullptr);

  // Paragraph of the caret, from 0. Setting it scrolls there and puts the caret at its start.
  int CurLine() const;
  void SetCurLine(int value);
  // Caret position within its paragraph, from 0; setting it is held to the paragraph's length.
  int CurCol() const;
  void SetCurCol(int value);
  // Takes the focus when the mouse enters and the box can be focused.
  bool AutoFocus() const { return FAutoFocus; }
  void SetAutoFocus(bool value) { FAutoFocus = value; }

 protected:
  void enterEvent(QEnterEvent* event) override;

 private:
  bool FAutoFocus = false;
};

// Single-line box: no wrapping, no scroll bars, Enter left to the form, 121 x 25 at creation.
class TWubCustomEdit : public TWubCustomMemo {
  Q_OBJECT

 public:
  explicit TWubCustomEdit(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  QString PastedText(const QString& text) const override;
  void keyPressEvent(QKeyEvent* event) override;
};

// Returns an SQL literal for a text (for example the data module's quoting).
using TSqlTextQuoter = std::function<QString(const QString&)>;

class TWubEdit : public TWubCustomEdit {
  Q_OBJECT

 public:
  explicit TWubEdit(QWidget* parent = nullptr);

  // Keep only a number while typing (switching on cleans the present text at once).
  bool NumbersOnly() const { return FFilter.NumbersOnly; }
  void SetNumbersOnly(bool value);
  double MaxNumber() const { return FFilter.MaxNumber; }
  void SetMaxNumber(double value) { FFilter.MaxNumber = value; }
  double MinNumber() const { return FFilter.MinNumber; }
  void SetMinNumber(double value) { FFilter.MinNumber = value; }

  // The trimmed text as a number rounded to the nearest integer, ties to even; 0 when it is not a
  // number, held to the int range. Writing changes the text only with NumbersOnly.
  int AsInteger() const;
  void SetAsInteger(int value);
  // The value as SQL: with NumbersOnly the number itself, or Null when the text is empty or not a
  // whole number ("-", "."); otherwise the text quoted by `quote` (by default SqlTextLiteral).
  QString AsSQLValue(const TSqlTextQuoter& quote = SqlTextLiteral) const;
};

// Sets the box's text only when it differs, so a box the user is typing in keeps its caret and
// selection when the same text is shown again.
void ShowEditText(QLineEdit* Edit, const QString& Text);
