// Tests of the right-to-left boxes: typing, copy and paste by keys, menu, drag and drop and the X11
// selection, the direction switch and the number value.
#include "controls/WubControls.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QKeyEvent>
#include <QImage>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// A box whose mime-data entry points are reachable, as drag and drop and the selection paste use them.
class TProbeMemo : public TWubMemo {
 public:
  using TWubMemo::canInsertFromMimeData;
  using TWubMemo::createMimeDataFromSelection;
  using TWubMemo::insertFromMimeData;
};

// Types `text` one character at a time, as a keyboard of any layout does (QTest::keyClicks takes
// only ASCII).
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

}  // namespace

TEST(WubControls, NoPasteRefusesKeysDropsAndTheSelectionPaste) {
  TProbeMemo memo;
  memo.show();
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  memo.SetNoPaste(true);
  QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(&memo, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(memo.Text(), QString());
  QMimeData dropped;
  dropped.setText(QStringLiteral("dropped"));
  EXPECT_FALSE(memo.canInsertFromMimeData(&dropped));
  memo.insertFromMimeData(&dropped);
  EXPECT_EQ(memo.Text(), QString());

  memo.SetNoPaste(false);
  QSignalSpy pasted(&memo, &TWubCustomMemo::OnPaste);
  QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(memo.Text(), QStringLiteral("pasted"));
  ASSERT_EQ(pasted.count(), 1);
  EXPECT_EQ(pasted.at(0).at(1).toString(), QStringLiteral("pasted"));
}

TEST(WubControls, NoCopyEmptiesTheClipboardInsteadOfCopying) {
  TProbeMemo memo;
  memo.show();
  memo.SetText(QStringLiteral("secret"));
  memo.selectAll();
  QApplication::clipboard()->setText(QStringLiteral("before"));
  memo.SetNoCopy(true);
  QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QString());
  std::unique_ptr<QMimeData> dragged(memo.createMimeDataFromSelection());
  EXPECT_FALSE(dragged->hasText());

  memo.SetNoCopy(false);
  QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("secret"));
}

TEST(WubControls, AutoBiDIFollowsTheFirstStrongLetterTyped) {
  TWubMemo memo;
  memo.show();
  memo.SetAutoBiDI(true);
  QSignalSpy changed(&memo, &TWubCustomMemo::OnBIDIChange);
  TypeText(&memo, QStringLiteral("(\u0639\u0644\u064A"));
  EXPECT_TRUE(memo.RightToLeft());
  EXPECT_EQ(memo.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(memo.document()->defaultTextOption().textDirection(), Qt::RightToLeft);
  EXPECT_EQ(changed.count(), 1);
  memo.selectAll();
  QTest::keyClicks(&memo, QStringLiteral("Ali"));
  EXPECT_FALSE(memo.RightToLeft());
  EXPECT_EQ(changed.count(), 2);
}

TEST(WubControls, SettingTheSameDirectionChangesNothing) {
  TWubMemo memo;
  memo.SetText(QStringLiteral("abc"));
  QSignalSpy changed(&memo, &TWubCustomMemo::OnBIDIChange);
  memo.SetRightToLeft(false);
  EXPECT_EQ(changed.count(), 0);
  memo.SetRightToLeft(true);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(memo.textCursor().position(), 3);
  EXPECT_FALSE(memo.textCursor().hasSelection());
}

TEST(WubControls, FiltersEditInPlaceSoCaretAndUndoSurvive) {
  TWubMemo memo;
  memo.show();
  memo.SetNoKashida(true);
  memo.SetNoSpace(true);
  TypeText(&memo, QStringLiteral("\u0645\u0640\u062D  \u062F"));
  EXPECT_EQ(memo.Text(), QStringLiteral("\u0645\u062D \u062F"));
  EXPECT_EQ(memo.textCursor().position(), 4);
  QTest::keyClick(&memo, Qt::Key_Home);
  QTest::keyClick(&memo, Qt::Key_Right);
  QTest::keyClick(&memo, Qt::Key_Right);
  TypeText(&memo, QStringLiteral("\u0640"));  // a tatweel typed in the middle
  EXPECT_EQ(memo.Text(), QStringLiteral("\u0645\u062D \u062F"));
  EXPECT_EQ(memo.textCursor().position(), 2);
  EXPECT_TRUE(memo.document()->isUndoAvailable());
}

TEST(WubControls, NumbersOnlyEditKeepsANumberAndGivesItsValue) {
  TWubEdit edit;
  edit.show();
  edit.SetNumbersOnly(true);
  edit.SetMaxNumber(100);
  QTest::keyClicks(&edit, QStringLiteral("1a5x0"));
  EXPECT_EQ(edit.Text(), QStringLiteral("15"));
  EXPECT_EQ(edit.AsSQLValue(), QStringLiteral("15"));
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(edit.Text(), QStringLiteral("15"));  // Enter is not text in a single-line box
  edit.SetAsInteger(-42);
  EXPECT_EQ(edit.Text(), QStringLiteral("-42"));
}

TEST(WubControls, AsIntegerRoundsHalfToEven) {
  const struct {
    QString text;
    int value;
  } cases[] = {
      {QStringLiteral("2.5"), 2},   {QStringLiteral("3.5"), 4},  {QStringLiteral("-2.5"), -2},
      {QString(), 0},               {QStringLiteral(" 7 "), 7},  {QStringLiteral("abc"), 0},
      {QStringLiteral("2.51"), 3},  {QStringLiteral("1e99"), 2147483647},
  };
  TWubEdit edit;
  for (const auto& c : cases) {
    edit.SetText(c.text);
    EXPECT_EQ(edit.AsInteger(), c.value) << c.text.toStdString();
  }
  edit.SetAsInteger(5);  // only a numbers-only box takes a value
  EXPECT_EQ(edit.Text(), QStringLiteral("1e99"));
}

TEST(WubControls, AsSQLValueIsNeverBrokenSql) {
  TWubEdit edit;
  edit.SetText(QStringLiteral("O'Brien"));
  EXPECT_EQ(edit.AsSQLValue(), QStringLiteral("'O''Brien'"));
  EXPECT_EQ(edit.AsSQLValue([](const QString& t) { return QStringLiteral("<%1>").arg(t); }),
            QStringLiteral("<O'Brien>"));
  edit.SetText(QString());
  EXPECT_EQ(edit.AsSQLValue(), QStringLiteral("Null"));
  edit.SetNumbersOnly(true);
  for (const QString& partial : {QString(), QStringLiteral("-"), QStringLiteral("."), QStringLiteral("-.")}) {
    edit.SetText(partial);
    EXPECT_EQ(edit.AsSQLValue(), QStringLiteral("Null")) << partial.toStdString();
  }
  edit.SetText(QStringLiteral("-1.5"));
  EXPECT_EQ(edit.AsSQLValue(), QStringLiteral("-1.5"));
}

TEST(WubControls, SingleLineEditFlattensPastedLines) {
  TWubEdit edit;
  edit.show();
  QApplication::clipboard()->setText(QStringLiteral("a\nb\r\nc"));
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), QStringLiteral("a b c"));
}

TEST(WubControls, CurLineAndCurColFollowTheCaret) {
  TWubMemo memo;
  memo.SetText(QStringLiteral("one\ntwo\nthree"));
  memo.SetCurLine(2);
  EXPECT_EQ(memo.CurLine(), 2);
  EXPECT_EQ(memo.CurCol(), 0);
  memo.SetCurCol(3);
  EXPECT_EQ(memo.textCursor().position(), 11);
  EXPECT_EQ(memo.CurCol(), 3);
  memo.SetCurCol(99);
  EXPECT_EQ(memo.CurCol(), 5);
}

// The hint stands at the reading start: the right half of a right-to-left box, the left of a
// left-to-right one.
TEST(WubControls, TextHintIsDrawnAtTheReadingStart) {
  for (const bool rightToLeft : {true, false}) {
    TWubEdit edit;
    edit.resize(300, 30);
    edit.SetRightToLeft(rightToLeft);
    edit.SetTextHint(QStringLiteral("Hint"));
    const QImage image = edit.grab().toImage();
    int leftInk = 0, rightInk = 0;
    const QRgb background = image.pixel(image.width() / 2, image.height() / 2);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 5; x < image.width() - 5; ++x)
        if (image.pixel(x, y) != background && y > 3 && y < image.height() - 3)
          (x < image.width() / 2 ? leftInk : rightInk)++;
    if (rightToLeft)
      EXPECT_GT(rightInk, leftInk * 4);
    else
      EXPECT_GT(leftInk, rightInk * 4);
  }
}
