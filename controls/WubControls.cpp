// The right-to-left text boxes. Copy and paste are refused where QPlainTextEdit builds and takes
// its mime data, which every route (keys, menu, drag and drop, the X11 selection) passes through.
#include "controls/WubControls.h"

#include <QPainter>
#include <QTextOption>

#include "controls/TextDirection.h"
#include "foundation/QivUtil.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>
#include <limits>

TWubCustomMemo::TWubCustomMemo(QWidget* parent) : QPlainTextEdit(parent) {
  connect(this, &QPlainTextEdit::textChanged, this, &TWubCustomMemo::TextChanged);
  // The focus frame (paintEvent) comes and goes with the focus.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (old == this || now == this) viewport()->update();
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int position) { emit OnVScrollChange(this, position); });
  // The direction inherited from the parent or the application at creation comes with no change
  // event.
  FRightToLeft = RightToLeft();
  ApplyDirection();
}

bool TWubCustomMemo::RightToLeft() const { return layoutDirection() == Qt::RightToLeft; }

void TWubCustomMemo::SetRightToLeft(bool value) {
  if (value == RightToLeft()) return;
  setLayoutDirection(value ? Qt::RightToLeft : Qt::LeftToRight);  // changeEvent does the rest
  QTextCursor cursor = textCursor();
  cursor.movePosition(QTextCursor::End);
  setTextCursor(cursor);
}

// Every change of the effective direction, set on the box or inherited from its parent or the
// application, arrives here.
void TWubCustomMemo::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() != QEvent::LayoutDirectionChange || RightToLeft() == FRightToLeft) return;
  FRightToLeft = RightToLeft();
  ApplyDirection();
  emit OnBIDIChange(this);
}

namespace {

// The direction the box's text is laid out in: its first strong letter's, else the box's own.
bool TextRightToLeft(const TWubCustomMemo& Box) {
  const Qt::LayoutDirection own = TextDirection(Box.toPlainText());
  return own == Qt::LayoutDirectionAuto ? Box.RightToLeft() : own == Qt::RightToLeft;
}

bool LaidOutRightToLeft(const TWubCustomMemo& Box) {
  return Box.document()->defaultTextOption().textDirection() == Qt::RightToLeft;
}

}  // namespace

// The text reads, and is aligned, in the direction of its first strong letter, whatever the box's;
// a text without one (empty, or only digits) is laid out in the box's direction.
void TWubCustomMemo::ApplyDirection() {
  const bool rightToLeft = TextRightToLeft(*this);
  QTextOption option = document()->defaultTextOption();
  option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  // Left means the reading start: the right side of a right-to-left text.
  Qt::Alignment alignment = (FAlignment == taRightJustify) != rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  if (FAlignment == taCenter) alignment = Qt::AlignHCenter;
  option.setAlignment(alignment | Qt::AlignAbsolute);
  document()->setDefaultTextOption(option);
  document()->markContentsDirty(0, document()->characterCount());  // lay the text out anew
}

void TWubCustomMemo::SetAlignment(TAlignment value) {
  FAlignment = value;
  ApplyDirection();
}

void TWubCustomMemo::SetAutoBiDI(bool value) {
  FAutoBiDI = value;
  if (value && !toPlainText().isEmpty()) SetRightToLeft(FirstStrongIsRTL(toPlainText()));
}

QString TWubCustomMemo::LocalName() const { return KeyboardLanguageName(); }

void TWubCustomMemo::SetNoKashida(bool value) {
  FFilter.NoKashida = value;
  if (value) FilterText();
}

void TWubCustomMemo::SetNoSpace(bool value) {
  FFilter.NoSpace = value;
  if (value) FilterText();
}

void TWubCustomMemo::TextChanged() {
  if (FFiltering) return;
  const QString text = toPlainText();
  if (FAutoBiDI && !text.isEmpty()) SetRightToLeft(FirstStrongIsRTL(text));
  if (FFilter.NoKashida || FFilter.NoSpace || FFilter.NumbersOnly) FilterText();
  if (TextRightToLeft(*this) != LaidOutRightToLeft(*this)) ApplyDirection();
}

void TWubCustomMemo::FilterText() {
  const QString text = toPlainText();
  const QString filtered = ApplyTextFilter(text, FFilter);
  if (filtered == text) return;
  // Replace only the part that differs, so the caret keeps its place relative to the text.
  qsizetype head = 0;
  while (head < text.size() && head < filtered.size() && text[head] == filtered[head]) ++head;
  qsizetype tail = 0;
  while (tail < text.size() - head && tail < filtered.size() - head &&
         text[text.size() - 1 - tail] == filtered[filtered.size() - 1 - tail])
    ++tail;
  FFiltering = true;
  QTextCursor cursor(document());
  cursor.joinPreviousEditBlock();
  cursor.setPosition(static_cast<int>(head));
  cursor.setPosition(static_cast<int>(text.size() - tail), QTextCursor::KeepAnchor);
  cursor.insertText(filtered.mid(head, filtered.size() - tail - head));
  cursor.endEditBlock();
  FFiltering = false;
}

QMimeData* TWubCustomMemo::createMimeDataFromSelection() const {
  if (FNoCopy) return new QMimeData;  // an empty clipboard, selection or drag
  return QPlainTextEdit::createMimeDataFromSelection();
}

bool TWubCustomMemo::canInsertFromMimeData(const QMimeData* source) const {
  return !FNoPaste && QPlainTextEdit::canInsertFromMimeData(source);
}

void TWubCustomMemo::insertFromMimeData(const QMimeData* source) {
  if (FNoPaste || isReadOnly() || !source || !source->hasText()) return;
  const QString text = PastedText(source->text());
  if (text.isEmpty()) return;
  textCursor().insertText(text);
  ensureCursorVisible();
  emit OnPaste(this, text);
}

void TWubCustomMemo::keyPressEvent(QKeyEvent* event) {
  const bool cut = event->matches(QKeySequence::Cut) && textCursor().hasSelection();
  const bool undo = event->matches(QKeySequence::Undo);
  QPlainTextEdit::keyPressEvent(event);
  if (cut) emit OnCut(this);
  if (undo) emit OnUndo(this);
}

void TWubCustomMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu(event->pos());
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (QAction* action : menu->actions()) {
    const QString name = action->objectName();
    if (FNoCopy && (name == u"edit-copy" || name == u"edit-cut")) action->setEnabled(false);
    if (FNoPaste && name == u"edit-paste") action->setEnabled(false);
    if (name == u"edit-cut")
      connect(action, &QAction::triggered, this, [this] { emit OnCut(this); });
    if (name == u"edit-delete")
      connect(action, &QAction::triggered, this, [this] { emit OnClear(this); });
    if (name == u"edit-undo")
      connect(action, &QAction::triggered, this, [this] { emit OnUndo(this); });
  }
  menu->popup(event->globalPos());
}

void TWubCustomMemo::enterEvent(QEnterEvent* event) {
  QPlainTextEdit::enterEvent(event);
  emit OnMouseEnter(this);
}

void TWubCustomMemo::leaveEvent(QEvent* event) {
  QPlainTextEdit::leaveEvent(event);
  emit OnMouseLeave(this);
}

// ---- TWubMemo ----

TWubMemo::TWubMemo(QWidget* parent) : TWubCustomMemo(parent) {}

int TWubMemo::CurLine() const { return textCursor().blockNumber(); }

void TWubMemo::SetCurLine(int value) {
  const QTextBlock block = document()->findBlockByNumber(value);
  if (!block.isValid()) return;
  QTextCursor cursor = textCursor();
  cursor.setPosition(block.position());
  setTextCursor(cursor);
  ensureCursorVisible();
}

int TWubMemo::CurCol() const { return textCursor().positionInBlock(); }

void TWubMemo::SetCurCol(int value) {
  QTextCursor cursor = textCursor();
  const QTextBlock block = cursor.block();
  cursor.setPosition(block.position() + std::clamp(value, 0, block.length() - 1));
  setTextCursor(cursor);
}

void TWubMemo::enterEvent(QEnterEvent* event) {
  if (FAutoFocus && isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
  TWubCustomMemo::enterEvent(event);
}

// ---- TWubCustomEdit ----

TWubCustomEdit::TWubCustomEdit(QWidget* parent) : TWubCustomMemo(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  document()->setDocumentMargin(2);
  resize(121, 25);
}

QSize TWubCustomEdit::sizeHint() const {
  const int lineHeight = fontMetrics().height();
  return {121, std::max(25, lineHeight + 2 * frameWidth() + 6)};
}

QSize TWubCustomEdit::minimumSizeHint() const { return {20, sizeHint().height()}; }

QString TWubCustomEdit::PastedText(const QString& text) const {
  QString line = text;
  line.replace(QRegularExpression(QStringLiteral("[\\r\\n\\x{2029}]+")), QStringLiteral(" "));
  return line;
}

void TWubCustomEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->ignore();  // for the form's default button
    return;
  }
  TWubCustomMemo::keyPressEvent(event);
}

// ---- TWubEdit ----

TWubEdit::TWubEdit(QWidget* parent) : TWubCustomEdit(parent) {}

void TWubEdit::SetNumbersOnly(bool value) {
  FFilter.NumbersOnly = value;
  if (value) FilterText();
}

int TWubEdit::AsInteger() const {
  const double value = std::nearbyint(StrToFloatOrZero(TrimText(toPlainText())));
  return static_cast<int>(std::clamp(value, double(std::numeric_limits<int>::min()),
                                     double(std::numeric_limits<int>::max())));
}

void TWubEdit::SetAsInteger(int value) {
  if (NumbersOnly()) setPlainText(QString::number(value));
}

QString TWubEdit::AsSQLValue(const TSqlTextQuoter& quote) const {
  const QString text = toPlainText();
  if (!NumbersOnly()) return quote(text);
  static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
  return number.match(text).hasMatch() ? text : QStringLiteral("Null");
}

void TWubCustomMemo::SetTextHint(const QString& value) {
  FTextHint = value;
  viewport()->update();
}

// Qt draws its own placeholder always at the left; the hint is drawn here so that it stands at
// the reading start, at the right in a right-to-left box.
void TWubCustomMemo::paintEvent(QPaintEvent* event) {
  QPlainTextEdit::paintEvent(event);
  QPainter painter(viewport());
  // A framed box with the keyboard focus shows it, as a line edit does, also while the caret
  // blinks off.
  if (hasFocus() && frameShape() != QFrame::NoFrame) {
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
  }
  if (FTextHint.isEmpty() || !document()->isEmpty()) return;
  painter.setPen(palette().color(QPalette::PlaceholderText));
  const int margin = int(document()->documentMargin());
  const QRect area = viewport()->rect().adjusted(margin, margin, -margin, -margin);
  const Qt::Alignment side = FRightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  QTextOption option(Qt::AlignTop | Qt::AlignAbsolute | side);
  option.setTextDirection(FRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  option.setWrapMode(QTextOption::WordWrap);
  painter.drawText(QRectF(area), FTextHint, option);
}

void ShowEditText(QLineEdit* Edit, const QString& Text) {
  if (Edit->text() != Text) Edit->setText(Text);
}
