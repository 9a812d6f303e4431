// The message-box form under the offscreen platform: its layout numbers, keys and clicks answering
// as the model says, and two pictures of boxes saved for a person to look at.
#include "foundation/fMsg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QtMath>
#include <memory>

#include "foundation/JoinedMnemonicStyle.h"
#include "foundation/uLocal.h"
#include "foundation/u_Localize.h"
#include "tests/support/TestSupport.h"

namespace {

// Sets the flags, the text and the caption, then calls Prepare, so the box already has its size
// and its children when the tests read them. The unique_ptr keeps the box alive while its geometry
// is checked.
std::unique_ptr<TfrmMsg> PreparedBox(int flags, const QString& text,
                                     const QString& caption = QStringLiteral("Caption")) {
  auto box = std::make_unique<TfrmMsg>();
  box->Flags = flags;
  box->MsgText = text;
  box->CaptionText = caption;
  box->Prepare();
  return box;
}

// Passing the box as the paint device measures the text at the box's own resolution. qCeil rounds
// a fractional advance up (123.2 becomes 124), matching the whole-pixel widths the layout tests
// expect.
int TextWidth(const QString& text, const QFont& font, const TfrmMsg& box) {
  return qCeil(QFontMetricsF(font, &box).horizontalAdvance(text));
}

// Uses the primary screen's available area, the space left after the desktop's panels. This is the
// cap the box width is expected to stop at.
int AvailableWidth() { return QGuiApplication::primaryScreen()->availableGeometry().width(); }

// With one short line, every flag set here gives the same height, 90 + 50 = 140, whether or not
// bit 0x80000 is set.
TEST(fMsgLayout, IconBoxWithOneHeadlineLineIs140High) {
  for (int flags : {0x40, 0x180040, 0x10, 0x180023}) {
    const auto box = PreparedBox(flags, QStringLiteral("Short"));
    EXPECT_EQ(box->height(), 90 + 50) << std::hex << flags;
  }
}

// The icon sits at the reading start: on the left of a left-to-right box, on the right of a
// right-to-left one, with the texts beside it.
TEST(fMsgLayout, IconSitsOnTheReadingSide) {
  for (const int flags : {0x40, 0x180040}) {
    const auto box = PreparedBox(flags, QStringLiteral("Short"));
    const QImage drawn = box->grab().toImage();
    const QColor window = box->palette().color(QPalette::Window);
    // Returns true when any pixel in the 32-row band from y 35 to 66, between the given columns,
    // differs from the window colour.
    const auto inked = [&](int left, int right) {
      for (int y = 35; y < 35 + 32; ++y)
        for (int x = left; x < right; ++x)
          if (drawn.pixelColor(x, y) != window) return true;
      return false;
    };
    const bool rightToLeft = flags & 0x80000;
    EXPECT_EQ(inked(8, 8 + 32), !rightToLeft) << std::hex << flags;
    EXPECT_EQ(inked(box->width() - 8 - 32, box->width() - 8), rightToLeft) << std::hex << flags;
  }
}

// The text before '|' is the headline and the lines after it are the body. Only the body's second
// line is measured, because it is the widest of all the lines.
TEST(fMsgLayout, LongLineWidensTheBoxByItsMeasuredWidth) {
  const QString headline = QStringLiteral("A headline line that is clearly wider than the buttons");
  const QString body = QStringLiteral("Body line\nand a second body line that is the widest of all the lines here");
  for (int flags : {0x10, 0x180010}) {
    const auto box = PreparedBox(flags, headline + QLatin1Char('|') + body);
    const int headlineWidth = TextWidth(headline, MsgHeadlineFont(flags), *box);
    const int bodyWidth = TextWidth(body.section(QLatin1Char('\n'), 1), MsgBodyFont(flags), *box);
    // If the expected width reached the screen, the box would be capped there and the exact sum
    // checked on the next line would no longer hold.
    ASSERT_LT(qMax(headlineWidth, bodyWidth) + 160, AvailableWidth());
    EXPECT_EQ(box->width(), qMax(headlineWidth, bodyWidth) + 160) << std::hex << flags;
  }
}

// Two hundred copies of a nine-character word are far wider than any screen, so the width stops at
// the screen. The box must then be more than five body lines taller than the one-line box, showing
// that the text wrapped.
TEST(fMsgLayout, WidthIsCappedAtTheScreenAndLinesWrapBeyondIt) {
  const QString word = QStringLiteral("wrapping ");
  const auto oneLine = PreparedBox(MB_ICONERROR, QStringLiteral("x|") + word);
  const auto wide = PreparedBox(MB_ICONERROR, QStringLiteral("x|") + word.repeated(200));
  EXPECT_EQ(wide->width(), AvailableWidth());
  EXPECT_GT(wide->height(), oneLine->height() + 5 * QFontMetricsF(MsgBodyFont(MB_ICONERROR)).height());
  // Two thousand letters with no space and no '|' form one long headline that cannot break at a
  // space, yet the box is still capped and grows taller than 200.
  const auto noSpaces = PreparedBox(0x180010, QStringLiteral("x").repeated(2000));
  EXPECT_EQ(noSpaces->width(), AvailableWidth());
  EXPECT_GT(noSpaces->height(), 200);
}

// A text of megabytes, of many lines or with a very long word is cut with an ellipsis, so the box
// lays out at once and fits on the screen.
// In a left-to-right language a long error reads left to right in a box of reading width, its
// lines wrapped; the Arabic box keeps its one long line.
TEST(fMsgLayout, LeftToRightLanguageWrapsLongTextsInAReadingWidth) {
  // Four copies of the sentence make one long line, so wrapping shows in height rather than in
  // width.
  const QString text = QStringLiteral("The tree file could not be opened because it is damaged. ").repeated(4);
  ASSERT_TRUE(LoadLocalization(BuiltinLanguageResource(QStringLiteral("english.local"))));
  const auto english = PreparedBox(MB_ICONERROR, QStringLiteral("x|") + text);
  EXPECT_EQ(english->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(english->findChild<QPushButton*>("btOk")->text(), "&OK");
  EXPECT_LE(english->width(), 640);
  // Being taller than 140 plus one body line means the English body wrapped onto more than one
  // line.
  EXPECT_GT(english->height(), 140 + QFontMetricsF(MsgBodyFont(MB_ICONERROR)).height());
  ASSERT_TRUE(LoadLocalization(BuiltinLanguageResource(QStringLiteral("arabic.local"))));
  const auto arabic = PreparedBox(0x180010, QStringLiteral("x|") + text);
  EXPECT_EQ(arabic->layoutDirection(), Qt::RightToLeft);
  // The Arabic box keeps the text as one line, so its width is the measured text plus 160, unless
  // the screen is narrower.
  EXPECT_EQ(arabic->width(), qMin(AvailableWidth(), TextWidth(text, MsgBodyFont(0x180010), *arabic) + 160));
  // Clears the loaded language so its captions do not carry over into later tests.
  Local.Clear();
}

TEST(fMsgLayout, LongTextsAreCutToFitTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct TCase {
    const char* name;
    QString text;
    bool cutsHeadline;
  };
  // The last case repeats a ten-character piece a million times, ten million characters in all.
  // Texts with many lines cut the headline; the long single words cut the body.
  const TCase cases[] = {
      {"many headline lines", QStringLiteral("line\n").repeated(300), true},
      {"many lines on both sides", QStringLiteral("line\n").repeated(300) + u'|' + QStringLiteral("body\n").repeated(300), true},
      {"a very long word", QStringLiteral("The file|") + QStringLiteral("x").repeated(100'000), false},
      {"ten megabytes", QStringLiteral("The file|") + QStringLiteral("/long/path").repeated(1'000'000), false},
  };
  for (const TCase& c : cases) {
    for (const int flags : {0x30, 0x180030}) {
      SCOPED_TRACE(std::string(c.name) + (flags & MB_RIGHT ? ", right to left" : ""));
      const auto box = PreparedBox(flags, c.text);
      EXPECT_LE(box->height(), screen.height());
      EXPECT_LE(box->width(), screen.width());
      EXPECT_TRUE((c.cutsHeadline ? box->Headline() : box->Body()).endsWith(QChar(0x2026)));
      // A text with no '|' is all headline, so its body must stay empty.
      EXPECT_EQ(box->Body().isEmpty(), !c.text.contains(u'|'));
    }
  }
}

// Each button is expected to be 75 by 25, spaced 80 apart, with its top 35 pixels above the box's
// bottom edge.
TEST(fMsgLayout, ButtonsAreCentredInTheSetsOrder) {
  struct TCase {
    int Flags;
    QStringList LeftToRight;  // object names
  };
  const TCase cases[] = {
      {0x180023, {"btCancel", "btNo", "btYes"}},
      {0x23, {"btYes", "btNo", "btCancel"}},
      {0x180024, {"btNo", "btYes"}},
      {MB_ABORTRETRYIGNORE, {"btAbort", "btRetry", "btIgnore"}},
      {0x180010, {"btOk"}},
  };
  for (const TCase& c : cases) {
    const auto box = PreparedBox(c.Flags, QStringLiteral("Hi"));
    const int count = int(c.LeftToRight.size());
    EXPECT_GE(box->width(), count * 100 - 5);
    // Centres the row. For three buttons the row is 3 × 80 − 5 = 235 wide; in a 300-pixel box,
    // left = (300 − 240 + 5) / 2 = 32 with integer division.
    int left = (box->width() - count * 80 + 5) / 2;
    for (const QString& name : c.LeftToRight) {
      const auto* button = box->findChild<QPushButton*>(name);
      ASSERT_TRUE(button);
      EXPECT_FALSE(button->isHidden()) << name.toStdString();
      EXPECT_EQ(button->geometry(), QRect(left, box->height() - 35, 75, 25)) << name.toStdString();
      left += 80;
    }
    // Also counts the visible buttons, so no button outside the expected set is left showing.
    int shown = 0;
    for (const auto* button : box->findChildren<QPushButton*>()) shown += button->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, count);
  }
}

// Adding MB_DEFBUTTON2 makes the second button, No, the default. With no language file loaded, the
// cancel caption is the Arabic one, and Help stays hidden unless MB_HELP is given.
TEST(fMsgLayout, DefaultMarkAndCaptions) {
  const auto box = PreparedBox(0x180023 + MB_DEFBUTTON2, QStringLiteral("Q"));
  EXPECT_TRUE(box->btNo->isDefault());
  EXPECT_FALSE(box->btYes->isDefault());
  EXPECT_EQ(box->btCancel->text(), QStringLiteral("إلغاء الأمر"));
  EXPECT_TRUE(box->btHelp->isHidden());
  EXPECT_FALSE(PreparedBox(MB_OK | MB_HELP, QStringLiteral("Q"))->btHelp->isHidden());
}

// Keys and clicks on a shown box.
class fMsgInput : public testing::Test {
 protected:
  // Assigning Box destroys the previous box, so each case works on a fresh box.
  TfrmMsg& Show(int flags) {
    Box = PreparedBox(flags, QStringLiteral("Question?|Explanation"));
    Box->show();
    return *Box;
  }
  std::unique_ptr<TfrmMsg> Box;
};

TEST_F(fMsgInput, KeysAnswerAsTheModelSays) {
  struct TCase {
    int Flags;
    QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> Keys;
    int Result;  // 0: the box stays open
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const TCase cases[] = {
      {0x180024, {{Qt::Key_Return, none}}, IDYES},
      {0x180023 + MB_DEFBUTTON2, {{Qt::Key_Enter, none}}, IDNO},
      {0x180023, {{Qt::Key_Tab, none}, {Qt::Key_Tab, none}, {Qt::Key_Space, none}}, IDCANCEL},
      {0x180023, {{Qt::Key_Escape, none}}, IDCANCEL},
      {0x180040, {{Qt::Key_Escape, none}}, 0},
      {0x180023, {{Qt::Key_A, Qt::AltModifier}}, 0},
      {0x180024, {{Qt::Key(0x0644), Qt::AltModifier}}, IDNO},  // Alt+ل on the Arabic layout
      {0x24, {{Qt::Key_G, Qt::AltModifier}}, IDNO},
      {MB_ABORTRETRYIGNORE, {{Qt::Key_O, Qt::AltModifier}}, IDIGNORE},
      {MB_OK | MB_HELP, {{Qt::Key_H, Qt::AltModifier}}, 0},
  };
  for (const TCase& c : cases) {
    TfrmMsg& box = Show(c.Flags);
    for (const auto& [key, modifiers] : c.Keys) {
      // For a key code above ASCII that fits in one UTF-16 unit, the code is also the character,
      // so the event carries the Arabic letter as its text. ASCII keys send no text.
      const QString text = key > 0x7F && key <= 0xFFFF ? QString(QChar(key)) : QString();  // Arabic letters
      QTest::sendKeyEvent(QTest::Click, &box, key, text, modifiers);
    }
    EXPECT_EQ(box.Result, c.Result) << std::hex << c.Flags;
    EXPECT_EQ(box.isVisible(), c.Result == 0) << std::hex << c.Flags;
  }
}

// The close symbol answers No in a Yes/No box and Cancel in an information box.
TEST_F(fMsgInput, ButtonsAndSymbolsAnswerWhenClicked) {
  TfrmMsg& yesNo = Show(0x180024);
  QTest::mouseClick(yesNo.btClose, Qt::LeftButton);
  EXPECT_EQ(yesNo.Result, IDNO);
  TfrmMsg& info = Show(0x180040);
  QTest::mouseClick(info.btClose, Qt::LeftButton);
  EXPECT_EQ(info.Result, IDCANCEL);
  TfrmMsg& retry = Show(MB_RETRYCANCEL);
  QTest::mouseClick(retry.btRetry, Qt::LeftButton);
  EXPECT_EQ(retry.Result, IDRETRY);
  EXPECT_FALSE(retry.isVisible());
  TfrmMsg& closed = Show(MB_YESNOCANCEL);
  closed.close();  // the window system's close answers like the close symbol
  EXPECT_EQ(closed.Result, IDCANCEL);
}

// Help can be asked for by a click and by Alt+J; each emits HelpRequested, while the box stays
// open with no result.
TEST_F(fMsgInput, HelpAnswersWithoutClosing) {
  TfrmMsg& box = Show(MB_OKCANCEL | MB_HELP);
  QSignalSpy help(&box, &TfrmMsg::HelpRequested);
  QTest::mouseClick(box.btHelp, Qt::LeftButton);
  QTest::keyClick(&box, Qt::Key_J, Qt::AltModifier);
  EXPECT_EQ(help.count(), 2);
  EXPECT_TRUE(box.isVisible());
  EXPECT_EQ(box.Result, 0);
}

// The real box, shown modally by ShowMsg: placed by MsgBoxPos and answered from the keyboard.
TEST(fMsgShow, ShowMsgRunsTheBoxModally) {
  // AskYesNo blocks in the modal box's loop, so a timer checks every 10 ms for a visible TfrmMsg.
  // It stops itself before pressing Return so that it answers only once, after recording where the
  // box was placed.
  QPoint placed;
  QSize size;
  QTimer answer;
  answer.setInterval(10);
  answer.callOnTimeout(&answer, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<TfrmMsg*>(window);
      if (!box || !box->isVisible()) continue;
      answer.stop();
      placed = box->pos();
      size = box->size();
      QTest::keyClick(box, Qt::Key_Return);
    }
  });
  answer.start();
  // An x of 5000 lies past the screen. The expected placement pulls the box back to 5 pixels
  // inside the right edge and keeps it 10 pixels below the top.
  MsgBoxPos = QPoint(5000, 10);
  EXPECT_EQ(AskYesNo(QStringLiteral("Question?|Explanation"), QStringLiteral("Caption")), IDYES);
  // After being used once, MsgBoxPos is reset to (-1, -1).
  EXPECT_EQ(MsgBoxPos, QPoint(-1, -1));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(placed, QPoint(screen.right() + 1 - size.width() - 5, screen.top() + 10));
}

// Saves the box as it is painted, for a person to look at; checks that nothing lies outside it.
void SaveLook(const TMsgBoxRequest& request, const QString& fileName) {
  // Builds the box from the captured request rather than through ShowMsg, so it is laid out but
  // never shown modally.
  TfrmMsg box;
  box.Flags = request.Flags;
  box.MsgText = request.Text;
  box.CaptionText = request.Caption;
  box.Prepare();
  for (const auto* child : box.findChildren<QWidget*>()) {
    if (!child->isHidden()) {
      EXPECT_TRUE(box.rect().contains(child->geometry())) << child->objectName().toStdString();
    }
  }
  const QString folder = QStringLiteral(VEROQ_TEST_OUTPUT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + QLatin1Char('/') + fileName;
  // Reloading the saved file afterwards confirms that a readable image was written, not just that
  // the save reported success.
  ASSERT_TRUE(box.grab().save(path, "PNG"));
  EXPECT_FALSE(QImage(path).isNull());
}

TEST(fMsgLook, SavesArabicQuestionAndEnglishErrorPictures) {
  const QString style = QApplication::style()->name();
  InstallJoinedMnemonicStyle();  // as at start-up, so the buttons' Arabic captions stay joined
  QList<TMsgBoxRequest> requests;
  // The answerer captures each request and answers Yes, so neither call opens a box; the two
  // requests are then drawn by SaveLook.
  SetMsgBoxAnswerer([&](const TMsgBoxRequest& request) {
    requests.append(request);
    return IDYES;
  });
  AskYesNoCancel(QStringLiteral("هل تريد حفظ التغييرات على شجرة العائلة؟|"
                                "ستفقد التعديلات التي لم تحفظ إذا أغلقت البرنامج الآن.\n"
                                "اختر «إلغاء الأمر» للعودة إلى الشجرة."),
                 QStringLiteral("شجرة العائلة"));
  ShowErrorLTR(QStringLiteral("The tree file could not be opened.|"
                              "The file \"family.vrq\" is in use by another program.\nClose it and try again."));
  SetMsgBoxAnswerer({});
  ASSERT_EQ(requests.size(), 2);
  SaveLook(requests.at(0), QStringLiteral("msgbox-arabic-yesnocancel.png"));
  SaveLook(requests.at(1), QStringLiteral("msgbox-english-error.png"));
  QApplication::setStyle(QStyleFactory::create(style));
}

}  // namespace
