// The direction of a text from its first strong letter (see TextDirection.h).
#include "controls/TextDirection.h"

#include <QChar>

Qt::LayoutDirection TextDirection(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t letter = text[i].unicode();
    // A surrogate pair is joined into one code point so that letters beyond the first plane are
    // classed too; a lone surrogate is classed as it stands.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      letter = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    // Only L, R and AL count as strong: in "12 שלום" the digits and blank fall through and the
    // Hebrew letter gives right to left.
    switch (QChar::direction(letter)) {
      case QChar::DirL: return Qt::LeftToRight;
      case QChar::DirR:
      case QChar::DirAL: return Qt::RightToLeft;
      default: break;
    }
  }
  return Qt::LayoutDirectionAuto;
}

int TextReadingFlags(QStringView text, int flags) {
  const Qt::LayoutDirection own = TextDirection(text);
  if (own == Qt::LayoutDirectionAuto) return flags;
  // Both force flags are cleared first so that the result never carries both.
  flags &= ~(Qt::TextForceRightToLeft | Qt::TextForceLeftToRight);
  return flags | (own == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
}
