#pragma once
// The program's own message box: ShowMsg and the wrappers that every other unit calls, and the model
// behind the box. Callers pass Windows message-box style flags and get Windows result codes back;
// the model turns the flags into the button set, its order on screen, the captions, the icon, the
// default button and the answer of every key, without a window. fMsg.h holds the widget that lays
// out and paints the box. Tests answer boxes through SetMsgBoxAnswerer without showing them.
// Texts arrive translated; the box translates only its own button captions and its "Error" caption.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <optional>

class QWidget;

// ---- Style flags (added together) and result codes, with their Windows values ----

constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_ABORTRETRYIGNORE = 0x2;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_RETRYCANCEL = 0x5;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int MB_DEFBUTTON3 = 0x200;
constexpr int MB_DEFBUTTON4 = 0x300;
constexpr int MB_HELP = 0x4000;          // help symbol at the bottom left
constexpr int MB_RIGHT = 0x80000;        // right-aligned texts, mirrored buttons, right-to-left captions, larger fonts
constexpr int MB_RTLREADING = 0x100000;  // right-to-left reading order of the texts

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDHELP = 9;  // never closes the box

// ---- The model of one box ----

enum class TMsgButton { Ok, Cancel, Abort, Retry, Ignore, Yes, No, Help };
enum class TMsgIcon { None, Information, Warning, Question, Error };

int MsgButtonResult(TMsgButton button);
// Whether the loaded language reads left to right. Its boxes then read left to right, with the
// fixed captions in that language; without a language, or with a right-to-left one, the boxes keep
// the right-to-left reading.
bool MsgBoxLeftToRight();
// The caption of a button with its "&" accelerator mark. A box with MB_RIGHT shows the loaded
// language's caption (Arabic built in, also for a file that gives the button no target); other
// boxes show English, or the language's caption when the language reads left to right. A language
// caption without a mark marks its first letter when the built-in caption has a mark.
QString MsgButtonCaption(TMsgButton button, bool rightToLeft);
// Headline is the text before the first "|", body the rest; a text without "|" is all headline.
void SplitMsgText(const QString& text, QString& headline, QString& body);
// The longest headline or body a box lays out, in UTF-16 units. Messages are a few lines; only a
// text read from a damaged file (a name or path of megabytes) comes near it.
constexpr qsizetype kMsgMaxTextLength = 5000;
// The text cut to kMsgMaxTextLength with an ellipsis ("…") after the cut; unchanged when shorter.
QString CutMsgText(const QString& text);

class TMsgBoxModel {
 public:
  // `captionOverrides`: texts separated by "," or the Arabic comma, trimmed; the first replaces the
  // caption of the first button of the set, and so on for up to three; an empty item keeps the caption.
  explicit TMsgBoxModel(int flags, const QString& captionOverrides = QString());

  int Flags() const { return FFlags; }
  const QList<TMsgButton>& Buttons() const { return FButtons; }  // the set in logical order
  QList<TMsgButton> VisualButtons() const;                       // left to right (mirrored with MB_RIGHT)
  QString Caption(TMsgButton button) const;                      // override or table caption
  TMsgIcon Icon() const;
  bool HasHelp() const { return (FFlags & MB_HELP) != 0; }

  // The keyboard's current button, 1-based in logical order; one past the set stands for help.
  int CurrentIndex() const { return FCurrentIndex; }
  // The answer of the close symbol: IDNO for Yes and No boxes, else IDCANCEL.
  int CloseAnswer() const;
  // The answer of a key press, or none. Arrows and Tab move the current index and answer none.
  // Alt with a letter answers for the shown button whose caption marks that letter, else for the
  // button of its English or Arabic-layout accelerator key.
  std::optional<int> KeyAnswer(int key, Qt::KeyboardModifiers modifiers);

 private:
  std::optional<int> AnswerAtIndex() const;
  // The shown button (help included) whose caption marks the letter of this key as its accelerator.
  std::optional<TMsgButton> CaptionAcceleratorButton(int key) const;
  std::optional<int> AltAnswer(int key) const;
  void MoveIndex(int step);

  int FFlags;
  QList<TMsgButton> FButtons;
  QStringList FOverrides;
  int FCurrentIndex;
};

// Where a box of `box` size goes on a screen whose available area is `screen`: centred when
// requested.x() is 0 or less, else at `requested`, pulled back inside the screen.
QPoint MsgBoxPlace(const QRect& screen, const QSize& box, const QPoint& requested);

// ---- Showing boxes ----

// One-shot position of the next ShowMsg box; x of 0 or less means centred. Reset to (-1, -1) by
// every ShowMsg.
extern QPoint MsgBoxPos;
// Background colour of the following boxes as $00BBGGRR; 0 keeps the white background.
extern quint32 MsgBoxColor;

struct TMsgBoxRequest {
  QString Text;
  QString Caption;
  int Flags = 0;
  QPoint Pos{-1, -1};  // the position asked for; x of 0 or less means centred
};
using TMsgBoxAnswerer = std::function<int(const TMsgBoxRequest& request)>;
// Lets tests answer every following box without showing it; an empty function restores the box.
void SetMsgBoxAnswerer(TMsgBoxAnswerer answerer);

// Shows a modal box and returns the result code; 0 when the box cannot be shown. `owner` only
// keeps the box above that window.
int ShowMsg(QWidget* owner, const QString& text, const QString& caption, int flags);

int ShowInfo(const QString& text);     // the application title; always centred, leaves MsgBoxPos
int ShowInfoLTR(const QString& text);  // the same, left to right with English captions
// The wrappers below that read right to left do so unless MsgBoxLeftToRight(). The "Error"
// caption comes from the loaded language like the button captions (MsgButtonCaption).
int ShowError(const QString& text);    // caption "خطأ"
int ShowErrorLTR(const QString& text); // caption "Error", left to right
int ShowWarning(const QString& text);  // beeps first; the application title
int ShowWarningCaption(const QString& text, const QString& caption);
int AskYesNo(const QString& text, const QString& caption);        // IDYES or IDNO
int AskYesNoCancel(const QString& text, const QString& caption);  // IDYES, IDNO or IDCANCEL
int AskOkCancel(const QString& text, const QString& caption);     // IDOK or IDCANCEL
// IDYES or IDNO; DefaultButton MB_DEFBUTTON2 makes No the answer of Enter.
int AskYesNoWarning(const QString& text, const QString& caption, bool rightToLeft, int DefaultButton = 0);

// Makes ReportError show ShowError and ReportWarning show ShowWarning, with the report's caption
// as the headline and its text as the body. Called once at start-up.
void InstallMsgBoxReporter();
