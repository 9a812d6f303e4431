#pragma once
// The direction a text reads in, from its first strong letter: text boxes (controls/WubControls.h)
// lay their text out so, and the grid (controls/GridMarkup.h) and its printing draw cells so,
// whatever the program's language.

#include <QString>
#include <QStringView>

// The direction of the text's first strong letter: right to left for Arabic, Hebrew and the other
// right-to-left scripts, left to right for Latin and the others; Qt::LayoutDirectionAuto when it
// has none (empty, or only digits, signs and blanks).
Qt::LayoutDirection TextDirection(QStringView text);

// Qt drawing flags with the reading order of `text`: a text with a strong letter reads in that
// letter's direction, whatever Qt::TextForceRightToLeft or Qt::TextForceLeftToRight the flags hold;
// the flags decide for a text without one (digits, dates). The alignment stays the flags'.
int TextReadingFlags(QStringView text, int flags);
