// Tests of the right-to-left boxes: typing, copy and paste by keys, menu, drag and drop and the X11
// selection, the direction switch and the number value.
#include "controls/WubControls.h"

#include "tests/support/TestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <optional>
#include <gtest/gtest.h>

namespace {

// A box whose mime-data entry points are reachable, as drag and drop and the selection paste use them.
class TProbeMemo : public TWubMemo {
 public:
  using TWubMemo::canInsertFromMimeData;
  using TWubMemo::createMimeDataFromSelection;
  using TWubMemo::insertFromMimeData;
};

// Sets the application's layout direction while it lives, as the program started in a
// right-to-left language does, and restores the earlier one.
class TApplicationDirection {
 public:
  explicit TApplicationDirection(Qt::LayoutDirection direction) : FSaved(QGuiApplication::layoutDirection()) {
    QGuiApplication::setLayoutDirection(direction);
  }
  ~TApplicationDirection() { QGuiApplication::setLayoutDirection(FSaved); }
  TApplicationDirection(const TApplicationDirection&) = delete;
  TApplicationDirection& operator=(const TApplicationDirection&) = delete;

 private:
  Qt::LayoutDirection FSaved;
};

// Whether the box reads in the given direction: its RightToLeft, the direction its text is laid
// out in and the side it is aligned to (the right for right-to-left).
testing::AssertionResult ReadsInDirection(const TWubCustomMemo& box, bool rightToLeft) {
  const QTextOption option = box.document()->defaultTextOption();
  const Qt::Alignment side = option.alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
  if (box.RightToLeft() != rightToLeft) return testing::AssertionFailure() << "RightToLeft() is " << box.RightToLeft();
  if (option.textDirection() != (rightToLeft ? Qt::RightToLeft : Qt::LeftToRight))
    return testing::AssertionFailure() << "the text is laid out in the other direction";
  if (side != (rightToLeft ? Qt::AlignRight : Qt::AlignLeft))
    return testing::AssertionFailure() << "the text is aligned to " << int(side);
  return testing::AssertionSuccess();
}

// Pixels of a grabbed box that differ from its background, in its left and its right half
// (a few pixels of frame left out).
struct TInk {
  int Left = 0, Right = 0;
};

TInk InkOfHalves(QWidget& box) {
  const QImage image = box.grab().toImage();
  TInk ink;
  const QRgb background = image.pixel(image.width() / 2, image.height() / 2);
  for (int y = 4; y < image.height() - 3; ++y)
    for (int x = 5; x < image.width() - 5; ++x)
      if (image.pixel(x, y) != background) (x < image.width() / 2 ? ink.Left : ink.Right)++;
  return ink;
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
  TestSupport::TypeText(&memo, QStringLiteral("(\u0639\u0644\u064A"));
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
  TestSupport::TypeText(&memo, QStringLiteral("\u0645\u0640\u062D  \u062F"));
  EXPECT_EQ(memo.Text(), QStringLiteral("\u0645\u062D \u062F"));
  EXPECT_EQ(memo.textCursor().position(), 4);
  // The Arabic text reads from the right: Left moves the caret forward.
  QTest::keyClick(&memo, Qt::Key_Home);
  QTest::keyClick(&memo, Qt::Key_Left);
  QTest::keyClick(&memo, Qt::Key_Left);
  TestSupport::TypeText(&memo, QStringLiteral("\u0640"));  // a tatweel typed in the middle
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
    const TInk ink = InkOfHalves(edit);
    if (rightToLeft)
      EXPECT_GT(ink.Right, ink.Left * 4);
    else
      EXPECT_GT(ink.Left, ink.Right * 4);
  }
}

// In the program started in a right-to-left language the boxes inherit the direction and get no
// change notice for it.
TEST(WubControls, BoxesCreatedInARightToLeftApplicationReadRightToLeft) {
  const TApplicationDirection application(Qt::RightToLeft);
  QWidget form;
  auto* memo = new TWubMemo(&form);
  TWubEdit edit;
  EXPECT_TRUE(ReadsInDirection(*memo, true));
  EXPECT_TRUE(ReadsInDirection(edit, true));

  // A mixed line starts at the right end and its closing full stop stands at the left end.
  const QString line = QStringLiteral(
      "\u0648\u0644\u062F \u0641\u064A \u0645\u0643\u0629 \u0627\u0644\u0645\u0643\u0631\u0645\u0629 "
      "\u0633\u0646\u0629 1375 \u0647\u0640 (1955 \u0645).");
  memo->resize(500, 60);
  memo->SetText(line);
  const QTextBlock block = memo->document()->firstBlock();
  memo->document()->documentLayout()->blockBoundingRect(block);  // lays the block out
  const QTextLine row = block.layout()->lineAt(0);
  QList<qreal> edges;
  for (int i = 0; i <= line.size(); ++i) edges.append(row.cursorToX(i));
  EXPECT_EQ(edges.first(), *std::max_element(edges.begin(), edges.end()));
  EXPECT_EQ(edges.last(), *std::min_element(edges.begin(), edges.end()));

  edit.resize(300, 30);
  edit.SetTextHint(QStringLiteral("\u0627\u0644\u0627\u0633\u0645"));
  const TInk ink = InkOfHalves(edit);
  EXPECT_GT(ink.Right, ink.Left * 4);
}

TEST(WubControls, BoxFollowsItsParentsDirection) {
  const TApplicationDirection application(Qt::RightToLeft);
  QWidget form;
  auto* memo = new TWubMemo(&form);
  QSignalSpy changed(memo, &TWubCustomMemo::OnBIDIChange);
  form.setLayoutDirection(Qt::LeftToRight);
  EXPECT_TRUE(ReadsInDirection(*memo, false));
  EXPECT_EQ(changed.count(), 1);
  form.setLayoutDirection(Qt::RightToLeft);
  EXPECT_TRUE(ReadsInDirection(*memo, true));
  EXPECT_EQ(changed.count(), 2);

  QWidget leftToRight;
  leftToRight.setLayoutDirection(Qt::LeftToRight);
  memo->setParent(&leftToRight);
  EXPECT_TRUE(ReadsInDirection(*memo, false));
  EXPECT_EQ(changed.count(), 3);
}

TEST(WubControls, SetRightToLeftRoundTripsInBothApplicationDirections) {
  for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
    const TApplicationDirection application(direction);
    TWubEdit edit;
    for (const bool rightToLeft : {true, false, true}) {
      edit.SetRightToLeft(rightToLeft);
      EXPECT_TRUE(ReadsInDirection(edit, rightToLeft));
      EXPECT_EQ(edit.layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    }
  }
}

// A box lays its text out, and aligns it, in the direction of its first strong letter, whatever the
// box's own direction or the program's; a text without one (empty, digits) follows the box. The box
// itself (its scroll bar side) keeps the program's direction.
TEST(WubControls, TextIsLaidOutInTheDirectionOfItsFirstStrongLetter) {
  const struct {
    Qt::LayoutDirection Program;
    QString Text;
    bool RightToLeft;
  } cases[] = {
      {Qt::LeftToRight, u"ملاحظة عن الجد"_qs, true},  {Qt::LeftToRight, u"(1955) ملاحظة"_qs, true},
      {Qt::LeftToRight, u"Note"_qs, false},          {Qt::LeftToRight, QString(), false},
      {Qt::LeftToRight, u"1955"_qs, false},          {Qt::RightToLeft, u"W. Warren"_qs, false},
      {Qt::RightToLeft, u" ملاحظة"_qs, true},        {Qt::RightToLeft, QString(), true},
      {Qt::RightToLeft, u"1375-1955"_qs, true},
  };
  const auto laidOut = [](const TWubCustomMemo& box) {
    const QTextOption option = box.document()->defaultTextOption();
    const Qt::Alignment side = option.alignment() & (Qt::AlignLeft | Qt::AlignRight);
    if (option.textDirection() == Qt::RightToLeft && side == Qt::AlignRight) return std::optional<bool>(true);
    if (option.textDirection() == Qt::LeftToRight && side == Qt::AlignLeft) return std::optional<bool>(false);
    return std::optional<bool>();  // laid out one way, aligned the other
  };
  for (const auto& c : cases) {
    const TApplicationDirection application(c.Program);
    TWubMemo memo;
    memo.SetText(c.Text);
    EXPECT_EQ(laidOut(memo), std::optional<bool>(c.RightToLeft)) << c.Text.toStdString();
    EXPECT_EQ(memo.RightToLeft(), c.Program == Qt::RightToLeft);
  }
  // Typing the first Arabic letter into an empty box of the English program turns its text; clearing
  // it gives the box its own direction back.
  const TApplicationDirection application(Qt::LeftToRight);
  TWubEdit edit;
  edit.show();
  edit.setFocus();
  TestSupport::TypeText(&edit, u"م"_qs);
  EXPECT_EQ(laidOut(edit), std::optional<bool>(true));
  edit.clear();
  EXPECT_EQ(laidOut(edit), std::optional<bool>(false));
}

// A framed box shows that it has the keyboard focus by a frame in the highlight colour, also while
// its caret blinks off; it loses the frame with the focus.
TEST(WubControls, AFocusedBoxShowsAFocusFrame) {
  QWidget form;
  auto* edit = new TWubEdit(&form);
  auto* other = new TWubEdit(&form);
  other->move(0, 40);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const auto framed = [edit] {
    const QImage drawn = edit->viewport()->grab().toImage();
    return drawn.pixelColor(0, drawn.height() / 2) == edit->palette().color(QPalette::Highlight);
  };
  other->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(framed());
  edit->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(framed());
}
