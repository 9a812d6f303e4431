// Tests of the whole-character length cap of line edits: typing, pasting, inserting in the middle,
// replacing a selection and setting the text never leave half a character at the cap.
#include "controls/LineEditLimit.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QString kEmoji = QStringLiteral("\U0001F600");
const QString kAcute = QStringLiteral("e\u0301");
const QString kShadda = QStringLiteral("\u0645\u0651\u064E");  // meem with shadda and fatha

TEST(LineEditLimit, NewTextIsCutAtAWholeCharacter) {
  enum TRoute { Typed, Pasted, Inserted };
  const struct {
    QString Before;
    int SelectFrom, SelectLength;  // the caret at SelectFrom when SelectLength is 0
    TRoute Route;
    QString Added;
    QString After;
    int Caret;
  } cases[] = {
      {"abcd", 4, 0, Typed, kEmoji, "abcd", 4},
      {"abcd", 4, 0, Pasted, kEmoji, "abcd", 4},
      {"abc", 3, 0, Pasted, "d" + kAcute, "abcd", 4},
      {"abc", 3, 0, Inserted, kShadda, "abc", 3},
      {"abc", 1, 0, Pasted, "x" + kEmoji, "axbc", 2},     // in the middle
      {"abc", 1, 0, Pasted, "xyz", "axybc", 3},           // plain letters cut as before
      {"abcd", 1, 2, Pasted, "xy" + kEmoji, "axyd", 3},   // replacing a selection
      {"abc", 3, 0, Typed, "d", "abcd", 4},
      {"abcd", 4, 0, Typed, "\u0301", "abcd\u0301", 5},  // a mark typed after its letter fits
  };
  for (const auto& c : cases) {
    QLineEdit edit;
    SetWholeMaxLength(&edit, 5);
    edit.setText(c.Before);
    edit.setSelection(c.SelectFrom, c.SelectLength);
    if (c.Route == Typed) {
      TestSupport::TypeText(&edit, c.Added);
    } else if (c.Route == Pasted) {
      QApplication::clipboard()->setText(c.Added);
      edit.paste();
    } else {
      edit.insert(c.Added);
    }
    EXPECT_EQ(edit.text(), c.After) << c.Before.toStdString() << " + " << c.Added.toStdString();
    EXPECT_EQ(edit.cursorPosition(), c.Caret) << c.Before.toStdString() << " + " << c.Added.toStdString();
  }
}

TEST(LineEditLimit, SetTextKeepsWholeCharactersAndTheCapCanBeRead) {
  QLineEdit edit;
  EXPECT_EQ(WholeMaxLength(&edit), 0);
  SetWholeMaxLength(&edit, 5);
  SetWholeMaxLength(&edit, 4);
  EXPECT_EQ(WholeMaxLength(&edit), 4);
  edit.setText("abc" + kEmoji);
  EXPECT_EQ(edit.text(), "abc");
  edit.setText("ab" + kShadda);
  EXPECT_EQ(edit.text(), "ab");
  edit.setText("xy" + kAcute);
  EXPECT_EQ(edit.text(), "xy" + kAcute);
}

TEST(LineEditLimit, TypingWithinTheCapKeepsUndoAndReportsTheEdit) {
  QLineEdit edit;
  SetWholeMaxLength(&edit, 3);
  QSignalSpy edited(&edit, &QLineEdit::textEdited);
  TestSupport::TypeText(&edit, "ab");
  edit.undo();
  EXPECT_EQ(edit.text(), QString());
  TestSupport::TypeText(&edit, "ab" + kEmoji);
  EXPECT_EQ(edit.text(), "ab");
  EXPECT_GE(edited.count(), 3);
}

}  // namespace
