// The eliding name label (see controls/ElidedLabel.h).
#include "controls/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
  // Plain text without wrapping keeps the label to one line, the only case elidedText cuts
  // correctly.
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

QRect TElidedLabel::TextRect() const {
  const int inner = margin();
  // contentsRect already leaves out the frame and contents margins; margin() is taken off each
  // side inside it.
  return contentsRect().adjusted(inner, inner, -inner, -inner);
}

QString TElidedLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, TextRect().width());
}

QString TElidedLabel::ShownToolTip() const {
  if (!IsElided()) return toolTip();
  // The label's own tooltip comes first and the whole text on a line below it; with no tooltip of
  // its own, the whole text alone.
  return toolTip().isEmpty() ? text() : toolTip() + QLatin1Char('\n') + text();
}

QSize TElidedLabel::minimumSizeHint() const {
  const QSize full = QLabel::minimumSizeHint();
  const QMargins frame = contentsMargins();
  const int width = fontMetrics().horizontalAdvance(QChar(0x2026)) + 2 * margin() + frame.left() + frame.right();
  // One ellipsis plus both margins and the frame, but never more than QLabel's own minimum, so a
  // short text keeps its smaller hint.
  return {qMin(full.width(), width), full.height()};
}

void TElidedLabel::paintEvent(QPaintEvent* event) {
  Q_UNUSED(event);
  QPainter painter(this);
  // Painted here instead of by QLabel, so ShownText is drawn while text() stays whole.
  drawFrame(&painter);
  // Aligned by the text's own direction, as QLabel aligns plain text.
  const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  style()->drawItemText(&painter, TextRect(), int(QStyle::visualAlignment(direction, alignment())), palette(),
                        isEnabled(), ShownText(), foregroundRole());
}

bool TElidedLabel::event(QEvent* event) {
  // Only a cut text replaces the tooltip; otherwise QLabel shows its own as usual.
  if (event->type() == QEvent::ToolTip && IsElided()) {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ShownToolTip(), this);
    return true;
  }
  return QLabel::event(event);
}
