// The message-box model without a window (buttons, order, captions, icon, keys, placement) and the
// wrappers through the answer seam.
#include "foundation/uMsgBox.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <stdexcept>

#include "foundation/ErrorReport.h"
#include "foundation/uLocal.h"
#include "foundation/u_Localize.h"
#include "tests/support/TestSupport.h"

namespace {

using B = TMsgButton;

// Buttons() gives the logical order, which default-button indexes, Enter and caption overrides
// count in. VisualButtons() is the order drawn on screen. In this table it differs only where the
// cases expect the right-aligned layout: MB_RIGHT, or a flag value whose expected visual row is
// reversed. The last case shows that the reading-order flag alone leaves the row as it is.
TEST(uMsgBoxModel, ButtonSetsInLogicalAndVisualOrder) {
  struct TCase {
    int Flags;
    QList<B> Logical;
    QList<B> Visual;
  };
  const TCase cases[] = {
      {MB_OK, {B::Ok}, {B::Ok}},
      {MB_OKCANCEL, {B::Ok, B::Cancel}, {B::Ok, B::Cancel}},
      {MB_ABORTRETRYIGNORE, {B::Abort, B::Retry, B::Ignore}, {B::Abort, B::Retry, B::Ignore}},
      {MB_YESNOCANCEL, {B::Yes, B::No, B::Cancel}, {B::Yes, B::No, B::Cancel}},
      {MB_YESNO, {B::Yes, B::No}, {B::Yes, B::No}},
      {MB_RETRYCANCEL, {B::Retry, B::Cancel}, {B::Retry, B::Cancel}},
      {6, {B::Yes, B::No}, {B::Yes, B::No}},            // Yes and No tested before Abort, Retry, Ignore
      {7, {B::Retry, B::Cancel}, {B::Retry, B::Cancel}},  // Retry and Cancel tested first
      {0x180024, {B::Yes, B::No}, {B::No, B::Yes}},
      {0x180023, {B::Yes, B::No, B::Cancel}, {B::Cancel, B::No, B::Yes}},
      {MB_RIGHT | MB_ABORTRETRYIGNORE, {B::Abort, B::Retry, B::Ignore}, {B::Ignore, B::Retry, B::Abort}},
      {MB_RTLREADING | MB_OKCANCEL, {B::Ok, B::Cancel}, {B::Ok, B::Cancel}},  // reading order alone mirrors nothing
  };
  for (const TCase& c : cases) {
    const TMsgBoxModel model(c.Flags);
    EXPECT_EQ(model.Buttons(), c.Logical) << std::hex << c.Flags;
    EXPECT_EQ(model.VisualButtons(), c.Visual) << std::hex << c.Flags;
  }
}

// Each case pins which icon the model reports for a flag value. Values with more than one icon bit
// set, such as 0x70 or 0x180034, fix which icon wins. A value of 0 must give no icon.
TEST(uMsgBoxModel, IconIsChosenInOrder) {
  const std::pair<int, TMsgIcon> cases[] = {
      {0, TMsgIcon::None},          {MB_ICONERROR, TMsgIcon::Error},
      {MB_ICONQUESTION, TMsgIcon::Question}, {MB_ICONWARNING, TMsgIcon::Warning},
      {MB_ICONINFORMATION, TMsgIcon::Information}, {0x50, TMsgIcon::Information},
      {0x70, TMsgIcon::Information}, {0x180034, TMsgIcon::Warning},
  };
  for (const auto& [flags, icon] : cases) EXPECT_EQ(TMsgBoxModel(flags).Icon(), icon) << std::hex << flags;
}

// The caption language follows the box's own flags, not the loaded language. 0x180024 gives the
// Arabic captions with their accelerator marks, while the English box without MB_RIGHT gives
// "&Yes" and a Cancel with no accelerator. MsgButtonCaption takes the direction as its second
// argument.
TEST(uMsgBoxModel, CaptionsFollowTheRightFlagAndOverrides) {
  const TMsgBoxModel arabic(0x180024);
  EXPECT_EQ(arabic.Caption(B::No), QStringLiteral("&لا"));
  EXPECT_EQ(arabic.Caption(B::Yes), QStringLiteral("&نعم"));
  const TMsgBoxModel english(MB_RTLREADING | MB_YESNOCANCEL);  // English without MB_RIGHT
  EXPECT_EQ(english.Caption(B::Yes), QStringLiteral("&Yes"));
  EXPECT_EQ(english.Caption(B::Cancel), QStringLiteral("Cancel"));
  EXPECT_EQ(MsgButtonCaption(B::Ok, false), QStringLiteral("Ok"));
  EXPECT_EQ(MsgButtonCaption(B::Ignore, true), QStringLiteral("ت&خطّي"));

  // Overrides go to the set's buttons in logical order; the Arabic comma separates too.
  const TMsgBoxModel overridden(0x180023, QStringLiteral(" &Save ,،  Back "));
  EXPECT_EQ(overridden.Caption(B::Yes), QStringLiteral("&Save"));
  EXPECT_EQ(overridden.Caption(B::No), QStringLiteral("&لا"));  // empty item keeps the caption
  EXPECT_EQ(overridden.Caption(B::Cancel), QStringLiteral("Back"));
}

// Only the first bar separates the headline from the body, so "a|b" stays whole in the body. With
// no bar everything is headline, and a leading bar gives an empty headline.
TEST(uMsgBoxModel, SplitsHeadlineAndBodyAtTheFirstBar) {
  QString headline, body;
  SplitMsgText(QStringLiteral("Delete?|This removes a|b"), headline, body);
  EXPECT_EQ(headline, QStringLiteral("Delete?"));
  EXPECT_EQ(body, QStringLiteral("This removes a|b"));
  SplitMsgText(QStringLiteral("All headline"), headline, body);
  EXPECT_EQ(headline, QStringLiteral("All headline"));
  EXPECT_TRUE(body.isEmpty());
  SplitMsgText(QStringLiteral("|Only body"), headline, body);
  EXPECT_TRUE(headline.isEmpty());
  EXPECT_EQ(body, QStringLiteral("Only body"));
}

// A text of exactly kMsgMaxTextLength characters is kept as it is. One character more is cut back
// to the limit and then gets the ellipsis, so the result is one character longer than the limit.
TEST(uMsgBoxModel, LongTextsAreCutWithAnEllipsis) {
  const QString longest = QString(kMsgMaxTextLength, QLatin1Char('x'));
  EXPECT_EQ(CutMsgText(longest), longest);
  EXPECT_EQ(CutMsgText(longest + "y"), longest + QChar(0x2026));
  // A cut that would split a surrogate pair leaves the whole pair out.
  const QString pairAtTheCut = QString(kMsgMaxTextLength - 1, QLatin1Char('x')) + QString::fromUcs4(U"\U0001F600");
  EXPECT_EQ(CutMsgText(pairAtTheCut), QString(kMsgMaxTextLength - 1, QLatin1Char('x')) + QChar(0x2026));
}

// Enter and Space at every start index the default-button flags can give, for every set: the set's
// results in logical order, then help one past the set, then nothing.
TEST(uMsgBoxModel, EnterAnswersTheButtonAtTheCurrentIndex) {
  // Each set lists the answer codes in logical button order. The loop below uses this list to work
  // out what Enter and Space should return at each index.
  const std::pair<int, QList<int>> sets[] = {
      {MB_OK, {IDOK}},
      {MB_OKCANCEL, {IDOK, IDCANCEL}},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
      {MB_YESNO, {IDYES, IDNO}},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}},
  };
  for (const auto& [set, results] : sets)
    for (int index = 1; index <= 4; ++index)
      for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space)}) {
        // Each start index is checked with and without the mirroring flags. Enter must answer by
        // logical index, so a reversed visual row must not change the result.
        for (int mirror : {0, MB_RIGHT | MB_RTLREADING}) {
          // The start index is carried in the flags shifted left by 8. Index 1 gives 0, index 2
          // gives 0x100 and index 4 gives 0x300, and CurrentIndex() must read it back unchanged.
          TMsgBoxModel model(set | mirror | ((index - 1) << 8));
          EXPECT_EQ(model.CurrentIndex(), index);
          // Index n within the set answers the n-th code, and one past the end answers IDHELP. For
          // MB_OK that means index 1 gives IDOK, index 2 gives IDHELP, and indexes 3 and 4 give no
          // answer.
          std::optional<int> expected;
          if (index <= results.size()) expected = results.at(index - 1);
          else if (index == results.size() + 1) expected = IDHELP;
          EXPECT_EQ(model.KeyAnswer(key, Qt::NoModifier), expected) << "set " << set << " index " << index;
        }
      }
}

// Adding MB_DEFBUTTON2 to a Yes, No and Cancel flag value starts the index at 2. Enter then
// answers the second logical button, No, even though the mirrored row draws No in the middle.
TEST(uMsgBoxModel, DefaultFlagMakesEnterAnswerNo) {
  TMsgBoxModel model(0x180023 + MB_DEFBUTTON2);
  EXPECT_EQ(model.KeyAnswer(Qt::Key_Return, Qt::NoModifier), IDNO);
}

// The moving keys answer nothing and only move the index. Starting at 1 in a three-button set, the
// backward keys wrap to 3 and the forward keys step to 2.
TEST(uMsgBoxModel, ArrowsAndTabMoveTheIndexWithWrapping) {
  struct TCase {
    int Key;
    int After;  // index after the key, starting at 1 in a set of three
  };
  const TCase cases[] = {{Qt::Key_Left, 3}, {Qt::Key_Up, 3}, {Qt::Key_Backtab, 3},
                         {Qt::Key_Right, 2}, {Qt::Key_Down, 2}, {Qt::Key_Tab, 2}};
  for (const TCase& c : cases) {
    TMsgBoxModel model(MB_YESNOCANCEL);
    EXPECT_EQ(model.KeyAnswer(c.Key, Qt::NoModifier), std::nullopt);
    EXPECT_EQ(model.CurrentIndex(), c.After) << c.Key;
  }
  // Starting at the third button, one Tab wraps to 1 and a second Tab reaches 2. Space then
  // answers the second logical button, IDNO.
  TMsgBoxModel model(MB_YESNOCANCEL | MB_DEFBUTTON3);
  model.KeyAnswer(Qt::Key_Tab, Qt::NoModifier);
  EXPECT_EQ(model.CurrentIndex(), 1);  // forward from the last button wraps to the first
  model.KeyAnswer(Qt::Key_Tab, Qt::NoModifier);
  EXPECT_EQ(model.KeyAnswer(Qt::Key_Space, Qt::NoModifier), IDNO);
}

// Escape answers only in sets that contain Cancel. The close symbol always answers something: IDNO
// in the Yes and No boxes listed, and IDCANCEL for every other set here, including the OK-only box
// and Abort, Retry and Ignore.
TEST(uMsgBoxModel, EscapeOnlyWithCancelAndCloseSymbolAnswers) {
  struct TCase {
    int Flags;
    std::optional<int> Escape;
    int Close;
  };
  const TCase cases[] = {
      {0x180040, std::nullopt, IDCANCEL},  // OK-only information box
      {MB_OKCANCEL, IDCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE, std::nullopt, IDCANCEL},
      {MB_YESNOCANCEL, IDCANCEL, IDCANCEL},
      {0x180024, std::nullopt, IDNO},
      {0x34, std::nullopt, IDNO},
      {MB_RETRYCANCEL, IDCANCEL, IDCANCEL},
  };
  for (const TCase& c : cases) {
    TMsgBoxModel model(c.Flags);
    EXPECT_EQ(model.KeyAnswer(Qt::Key_Escape, Qt::NoModifier), c.Escape) << std::hex << c.Flags;
    EXPECT_EQ(model.CloseAnswer(), c.Close) << std::hex << c.Flags;
  }
}

// Each button takes several Alt keys, Latin and Arabic, and a key for a button the set does not
// show answers nothing. MB_HELP adds a help button that H, J and an Arabic letter answer.
TEST(uMsgBoxModel, AltWithLatinOrArabicLetterAnswersShownButtons) {
  struct TCase {
    int Flags;
    int Key;
    std::optional<int> Answer;
  };
  const TCase cases[] = {
      {MB_ABORTRETRYIGNORE, Qt::Key_A, IDABORT},  {MB_ABORTRETRYIGNORE, Qt::Key_S, IDABORT},
      {MB_ABORTRETRYIGNORE, 0x0633, IDABORT},     {MB_ABORTRETRYIGNORE, 0x0634, IDABORT},
      {MB_ABORTRETRYIGNORE, Qt::Key_R, IDRETRY},  {MB_ABORTRETRYIGNORE, Qt::Key_U, IDRETRY},
      {MB_ABORTRETRYIGNORE, 0x0639, IDRETRY},     {MB_ABORTRETRYIGNORE, Qt::Key_I, IDIGNORE},
      {MB_ABORTRETRYIGNORE, Qt::Key_O, IDIGNORE}, {MB_ABORTRETRYIGNORE, 0x062E, IDIGNORE},
      {MB_ABORTRETRYIGNORE, Qt::Key_Y, std::nullopt},
      {MB_YESNOCANCEL, Qt::Key_A, std::nullopt},  // no Abort button in this set
      {MB_YESNOCANCEL, Qt::Key_Y, IDYES},         {MB_YESNOCANCEL, Qt::Key_K, IDYES},
      {MB_YESNOCANCEL, 0x0646, IDYES},            {MB_YESNOCANCEL, 0x063A, IDYES},
      {MB_YESNOCANCEL, Qt::Key_N, IDNO},          {MB_YESNOCANCEL, Qt::Key_G, IDNO},
      {MB_YESNOCANCEL, 0x0644, IDNO},             {MB_YESNOCANCEL, 0x0649, IDNO},
      {MB_YESNOCANCEL, Qt::Key_C, std::nullopt},  // Cancel has no accelerator
      {MB_RETRYCANCEL, Qt::Key_U, IDRETRY},       {MB_RETRYCANCEL, Qt::Key_I, std::nullopt},
      {MB_OK, Qt::Key_H, std::nullopt},           {MB_OK | MB_HELP, Qt::Key_H, IDHELP},
      {MB_OK | MB_HELP, Qt::Key_J, IDHELP},       {MB_OK | MB_HELP, 0x062A, IDHELP},
  };
  for (const TCase& c : cases) {
    TMsgBoxModel model(c.Flags);
    EXPECT_EQ(model.KeyAnswer(c.Key, Qt::AltModifier), c.Answer) << std::hex << c.Flags << " key " << c.Key;
  }
  // The modifiers are checked too. A plain letter does nothing and Alt together with Control is
  // refused, but Alt with Shift still answers.
  TMsgBoxModel model(MB_YESNO);
  EXPECT_EQ(model.KeyAnswer(Qt::Key_Y, Qt::NoModifier), std::nullopt);  // the letter alone does nothing
  EXPECT_EQ(model.KeyAnswer(Qt::Key_Y, Qt::AltModifier | Qt::ControlModifier), std::nullopt);
  EXPECT_EQ(model.KeyAnswer(Qt::Key_Y, Qt::AltModifier | Qt::ShiftModifier), IDYES);
}

// A requested x of 0, or the position (-1, -1), centres the box: (1920 - 300) / 2 = 810 and (1080
// - 140) / 2 = 470. Any other position is pulled back inside the screen with a 5-pixel margin, for
// example 2000 becomes 1920 - 300 - 5 = 1615 and -50 becomes 5.
TEST(uMsgBoxPlace, CentresOrPullsTheBoxBackOnScreen) {
  const QRect screen(0, 0, 1920, 1080);
  const QSize box(300, 140);
  struct TCase {
    QRect Screen;
    QSize Box;
    QPoint Requested;
    QPoint Placed;
  };
  const TCase cases[] = {
      {screen, box, {-1, -1}, {810, 470}},
      {screen, box, {0, 300}, {810, 470}},  // x of 0 means centred
      {screen, box, {100, 200}, {100, 200}},
      {screen, box, {2000, 10}, {1920 - 300 - 5, 10}},
      {screen, box, {100, 1000}, {100, 1080 - 140 - 5}},
      {screen, box, {100, -50}, {100, 5}},
      {screen, QSize(2000, 140), {100, 10}, {5, 10}},  // wider than the screen
      {QRect(1920, 0, 1280, 1024), box, {3300, 10}, {1920 + 1280 - 300 - 5, 10}},
  };
  for (const TCase& c : cases) EXPECT_EQ(MsgBoxPlace(c.Screen, c.Box, c.Requested), c.Placed) << c.Requested.x();
}

// Records every box the wrappers ask for and answers with a fixed code.
class uMsgBoxShow : public testing::Test {
 protected:
  // Every wrapper routes through the answerer seam, so no window opens. Each request is recorded
  // and answered with NextAnswer, which a test may change before making its calls.
  void SetUp() override {
    SetMsgBoxAnswerer([this](const TMsgBoxRequest& request) {
      Requests.append(request);
      return NextAnswer;
    });
  }
  // The seam, the reporter and MsgBoxPos are global. They are reset here so that a test that fails
  // halfway cannot leak its state into the next test.
  void TearDown() override {
    SetMsgBoxAnswerer({});
    SetReporter({});
    MsgBoxPos = QPoint(-1, -1);
  }
  QList<TMsgBoxRequest> Requests;
  int NextAnswer = IDOK;
};

// Each wrapper must make exactly one request, pass the text through unchanged and return the
// answerer's code. The caption is either the caller's, the translated program title, or the fixed
// Arabic or English error caption. The expected flag values show the LTR variants dropping the
// bits that the right-to-left variants carry.
TEST_F(uMsgBoxShow, WrappersPassTheirCaptionsAndFlags) {
  const QString text = QStringLiteral("Headline|Body");
  const QString caption = QStringLiteral("Caller");
  const QString title = Tr::_(QStringLiteral("Talmir Veroq"));
  struct TCase {
    std::function<int()> Call;
    QString Caption;
    int Flags;
  };
  const TCase cases[] = {
      {[&] { return ShowInfo(text); }, title, 0x180040},
      {[&] { return ShowInfoLTR(text); }, title, 0x40},
      {[&] { return AskOkCancel(text, caption); }, caption, 0x180021},
      {[&] { return AskYesNoCancel(text, caption); }, caption, 0x180023},
      {[&] { return AskYesNoWarning(text, caption, true); }, caption, 0x180034},
      {[&] { return AskYesNoWarning(text, caption, false); }, caption, 0x34},
      {[&] { return AskYesNo(text, caption); }, caption, 0x180024},
      {[&] { return ShowError(text); }, QStringLiteral("خطأ"), 0x180010},
      {[&] { return ShowErrorLTR(text); }, QStringLiteral("Error"), 0x10},
      {[&] { return ShowWarning(text); }, title, 0x180030},
      {[&] { return ShowWarningCaption(text, caption); }, caption, 0x180030},
      {[&] { return ShowMsg(nullptr, text, caption, 0x1234); }, caption, 0x1234},
  };
  NextAnswer = IDNO;
  for (const TCase& c : cases) {
    Requests.clear();
    EXPECT_EQ(c.Call(), IDNO);
    ASSERT_EQ(Requests.size(), 1);
    EXPECT_EQ(Requests.at(0).Text, text);
    EXPECT_EQ(Requests.at(0).Caption, c.Caption);
    EXPECT_EQ(Requests.at(0).Flags, c.Flags) << std::hex << c.Flags;
  }
}

// MsgBoxPos is used once. AskYesNo and ShowWarning pass it on and reset it to (-1, -1), so
// ShowError afterwards is centred. The two info boxes ask with (-1, -1) and leave the stored
// position in place, so the next warning still uses it.
TEST_F(uMsgBoxShow, PositionIsUsedOnceAndInfoBoxesLeaveIt) {
  MsgBoxPos = QPoint(2000, 10);
  AskYesNo(QStringLiteral("Q"), QString());
  EXPECT_EQ(Requests.last().Pos, QPoint(2000, 10));
  EXPECT_EQ(MsgBoxPos, QPoint(-1, -1));
  ShowError(QStringLiteral("E"));
  EXPECT_EQ(Requests.last().Pos, QPoint(-1, -1));

  MsgBoxPos = QPoint(50, 60);
  ShowInfo(QStringLiteral("I"));
  ShowInfoLTR(QStringLiteral("I"));
  EXPECT_EQ(Requests.last().Pos, QPoint(-1, -1));
  EXPECT_EQ(MsgBoxPos, QPoint(50, 60));
  ShowWarning(QStringLiteral("W"));
  EXPECT_EQ(Requests.last().Pos, QPoint(50, 60));
  EXPECT_EQ(MsgBoxPos, QPoint(-1, -1));
}

// The throwing answerer stands for a display that cannot be shown. The wrappers must catch the
// exception and return 0, and must still reset MsgBoxPos so that it does not move a later box.
TEST_F(uMsgBoxShow, FailureToShowAnswersZeroAndStillResetsThePosition) {
  SetMsgBoxAnswerer([](const TMsgBoxRequest&) -> int { throw std::runtime_error("no display"); });
  MsgBoxPos = QPoint(100, 100);
  EXPECT_EQ(AskYesNoCancel(QStringLiteral("Q"), QString()), 0);
  EXPECT_EQ(MsgBoxPos, QPoint(-1, -1));
  EXPECT_EQ(ShowInfo(QStringLiteral("I")), 0);
}

// After InstallMsgBoxReporter, a reported error's caption becomes the headline in front of the
// first bar. The body's own bar survives because only the first bar splits. An empty caption
// leaves the text alone. The flags match those of ShowError and ShowWarning in the wrappers test.
TEST_F(uMsgBoxShow, ReporterShowsErrorsAndWarningsWithTheCaptionAsHeadline) {
  InstallMsgBoxReporter();
  ReportError(QStringLiteral("Save Failed"), QStringLiteral("Disk full | try again"));
  ReportWarning(QString(), QStringLiteral("Options damaged"));
  ASSERT_EQ(Requests.size(), 2);
  EXPECT_EQ(Requests.at(0).Text, QStringLiteral("Save Failed|Disk full | try again"));
  EXPECT_EQ(Requests.at(0).Caption, QStringLiteral("خطأ"));
  EXPECT_EQ(Requests.at(0).Flags, 0x180010);
  EXPECT_EQ(Requests.at(1).Text, QStringLiteral("Options damaged"));
  EXPECT_EQ(Requests.at(1).Flags, 0x180030);
}

}  // namespace

// A right-to-left language other than Arabic gives its boxes its own captions (accelerators marked
// and answered); a left-to-right language turns the wrappers into left-to-right boxes with its
// captions; Arabic keeps the built-in ones.
TEST_F(uMsgBoxShow, ReadingDirectionAndCaptionsFollowTheLoadedLanguage) {
  struct TCase {
    const char* Language;
    QString ErrorCaption;
    int ErrorFlags;
    int QuestionFlags;
    QString Ok, Yes, No, Cancel;
    QList<std::pair<int, int>> AltAnswers;  // key with Alt, answer in a Yes, No and Cancel box
  };
  const TCase cases[] = {
      {"arabic.local", QStringLiteral("خطأ"), 0x180010, 0x180024, QStringLiteral("موافق"), QStringLiteral("&نعم"),
       QStringLiteral("&لا"), QStringLiteral("إلغاء الأمر"), {{0x0646, IDYES}, {0x0644, IDNO}, {Qt::Key_Y, IDYES}}},
      {"persian.local", QStringLiteral("خطا"), 0x180010, 0x180024, QStringLiteral("&تأیید"), QStringLiteral("&بله"),
       QStringLiteral("&خیر"), QStringLiteral("&انصراف"),
       {{0x0628, IDYES}, {0x062E, IDNO}, {0x0627, IDCANCEL}, {Qt::Key_N, IDNO}}},
      {"urdu.local", QStringLiteral("خرابی"), 0x180010, 0x180024, QStringLiteral("&ٹھیک ہے"), QStringLiteral("&ہاں"),
       QStringLiteral("&نہیں"), QStringLiteral("&منسوخ کریں"),
       {{0x06C1, IDYES}, {0x0646, IDNO}, {0x0645, IDCANCEL}, {Qt::Key_Y, IDYES}}},
      {"english.local", QStringLiteral("Error"), 0x10, 0x24, QStringLiteral("&OK"), QStringLiteral("&Yes"),
       QStringLiteral("&No"), QStringLiteral("Cancel"), {{Qt::Key_Y, IDYES}, {Qt::Key_N, IDNO}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(LoadLocalization(BuiltinLanguageResource(QString::fromLatin1(c.Language))));
    Requests.clear();
    ShowError(QStringLiteral("Text"));
    AskYesNoCancel(QStringLiteral("Text"), QStringLiteral("Caller"));
    ASSERT_EQ(Requests.size(), 2);
    EXPECT_EQ(Requests.at(0).Caption, c.ErrorCaption);
    EXPECT_EQ(Requests.at(0).Flags, c.ErrorFlags);
    // The table gives the flags of a Yes and No question box. Swapping MB_YESNO for MB_YESNOCANCEL
    // gives the flags AskYesNoCancel must send in that language.
    EXPECT_EQ(Requests.at(1).Flags, c.QuestionFlags - MB_YESNO + MB_YESNOCANCEL);
    EXPECT_EQ(TMsgBoxModel(c.ErrorFlags).Caption(TMsgButton::Ok), c.Ok);
    TMsgBoxModel question(Requests.at(1).Flags);
    EXPECT_EQ(question.Caption(TMsgButton::Yes), c.Yes);
    EXPECT_EQ(question.Caption(TMsgButton::No), c.No);
    EXPECT_EQ(question.Caption(TMsgButton::Cancel), c.Cancel);
    // These Alt keys are answered from the loaded language's captions. For Arabic and Urdu the
    // Latin Y still answers Yes next to the language's own letter.
    for (const auto& [key, answer] : c.AltAnswers) EXPECT_EQ(question.KeyAnswer(key, Qt::AltModifier), answer) << key;
  }
  // The fixture's TearDown does not clear the language, so the loaded file is dropped here to keep
  // later tests from seeing its captions.
  Local.Clear();
}

// A right-to-left file that gives the buttons no target keeps the Arabic captions.
TEST_F(uMsgBoxShow, RightToLeftFileWithoutTargetsKeepsTheArabicCaptions) {
  ASSERT_TRUE(LoadLocalization(BuiltinLanguageResource(QStringLiteral("urdu.local"))));
  // Emptying the units keeps the right-to-left language but takes away every target. The captions
  // fall back to the built-in Arabic ones, and the error caption falls back as well.
  Local.SetUnits({});
  EXPECT_EQ(TMsgBoxModel(0x180023).Caption(TMsgButton::Yes), QStringLiteral("&نعم"));
  EXPECT_EQ(TMsgBoxModel(0x180023).Caption(TMsgButton::Cancel), QStringLiteral("إلغاء الأمر"));
  ShowError(QStringLiteral("Text"));
  EXPECT_EQ(Requests.last().Caption, QStringLiteral("خطأ"));
  Local.Clear();
}
