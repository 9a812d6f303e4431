// Splitting pasted names into lines.
#include "editing/uPastedNames.h"

#include "foundation/QivUtil.h"

namespace {

bool IsNameSeparator(QChar c) {
  switch (c.unicode()) {
    case 0x060C:  // Arabic comma
    case 0x061B:  // Arabic semicolon
    case u'.':
    case u',':
    case u';':
    case u'"':
      return true;
    default:
      return false;
  }
}

// The names of Text, one a line; Text has its separators turned into blanks already.
QString SplitOnConjunction(const QString& Text, const QString& AndLetter) {
  if (AndLetter.size() != 1) return Text.trimmed();
  const QChar conjunction = AndLetter.at(0);
  QString result;
  QString name;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text.at(i);
    if (c == conjunction && i > 0 && Text.at(i - 1) == u' ') {
      result += name.trimmed() + u'\n';
      name.clear();
    } else {
      name += c;
    }
  }
  return result + name.trimmed();
}

QString WithBlanksForSeparators(QString Text) {
  for (QChar& c : Text)
    if (IsNameSeparator(c)) c = u' ';
  return Text;
}

}  // namespace

TPastedNames SplitPastedNames(const QString& Before, const QString& Pasted, const QString& After,
                              const QString& AndLetter) {
  const QString head = RemoveDiacritics(Before) + u',' + RemoveDiacritics(Pasted);
  const QString whole = head + u',' + RemoveDiacritics(After);
  TPastedNames names;
  names.Text = SplitOnConjunction(WithBlanksForSeparators(whole), AndLetter);
  // The head splits into the same names as the start of the whole text, so its length is the
  // position just after the pasted part.
  names.Caret = int(qMin(SplitOnConjunction(WithBlanksForSeparators(head), AndLetter).size(), names.Text.size()));
  return names;
}
