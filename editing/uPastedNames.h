#pragma once
// Splitting a list of names pasted into one of the add-children dialog's memos (fAddChildren.h):
// the pasted piece and the text around it become one name per line. Needs no window.

#include <QString>

struct TPastedNames {
  QString Text;   // the memo's new text, one name a line
  int Caret = 0;  // where the caret goes: just after the pasted part
};

// Rebuilds the memo text after a paste. The whole text loses its Arabic diacritics and tatweel
// (RemoveDiacritics), the pasted piece is set off by "," on both sides, and every Arabic comma,
// full stop, comma, semicolon, Arabic semicolon and double quote becomes a blank. When AndLetter
// (the loaded language's word for "and") is a single character, that character right after a
// blank ends the current name and is dropped; otherwise the text is not split. Every name is
// trimmed.
TPastedNames SplitPastedNames(const QString& Before, const QString& Pasted, const QString& After,
                              const QString& AndLetter);
