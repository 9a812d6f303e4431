// Splitting pasted lists of names into one name a line.
#include "editing/uPastedNames.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

// The one-letter conjunction given to SplitPastedNames as the word that starts a new name.
const QString And = QString::fromUtf8("و");

// Before and After are the editor's text around the paste, Text is the expected result and Caret
// is the expected caret position in it.
struct TPasteCase {
  const char* Label;
  const char* Before;
  const char* Pasted;
  const char* After;
  const char* Text;
  int Caret;
};

}  // namespace

TEST(PastedNamesTest, SplitsOnTheConjunctionAndBlanksTheSeparators) {
  const TPasteCase cases[] = {
      {"conjunction after a blank ends a name", "", "أحمد ومحمد وعلي", "", "أحمد\nمحمد\nعلي", 13},
      {"an Arabic comma alone does not split", "", "أحمد،محمد", "", "أحمد محمد", 9},
      {"punctuation becomes blanks", "", "\"سعيد\"؛ خالد; فهد.", "", "سعيد   خالد  فهد", 16},
      {"a conjunction inside a word stays", "", "أحمد وليد", "", "أحمد\nليد", 8},
      {"diacritics and tatweel removed", "", "مُحَمّـد", "", "محمد", 4},
      {"the text around the paste", "سالم", "ومنصور", "", "سالم\nمنصور", 10},
      {"caret after the pasted part", "", "زيد", "وعمرو", "زيد\nعمرو", 3},
  };
  for (const TPasteCase& c : cases) {
    const TPastedNames names = SplitPastedNames(QString::fromUtf8(c.Before), QString::fromUtf8(c.Pasted),
                                                QString::fromUtf8(c.After), And);
    EXPECT_EQ(names.Text, QString::fromUtf8(c.Text)) << c.Label;
    // The caret lands right after the pasted part. With "سالم" before the paste, its 4 letters,
    // the new line and the 5 letters of "منصور" give 10. The After text is not counted, even when
    // its leading conjunction became a line break.
    EXPECT_EQ(names.Caret, c.Caret) << c.Label;
  }
}

TEST(PastedNamesTest, AWordForAndLongerThanOneLetterNeverSplits) {
  const TPastedNames names = SplitPastedNames(QString(), QStringLiteral("Ahmad and Ali, Omar"), QString(),
                                              QStringLiteral("and"));
  // With a three-letter word the conjunction rule never applies, but the comma still turns into a
  // blank, which leaves two blanks before Omar.
  EXPECT_EQ(names.Text, QStringLiteral("Ahmad and Ali  Omar"));
}
