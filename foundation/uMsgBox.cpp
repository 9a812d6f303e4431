// The message-box model, ShowMsg and its wrappers. The widget (fMsg.cpp) asks the model what to show
// and what a key or click answers; ShowMsg creates it, places it and runs it modally, unless a test
// has installed an answerer.
#include "foundation/uMsgBox.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "foundation/ErrorReport.h"
#include "foundation/JoinedMnemonicStyle.h"
#include "foundation/QivUtil.h"
#include "foundation/fMsg.h"
#include "foundation/uLocal.h"

using Tr::_;

QPoint MsgBoxPos{-1, -1};
quint32 MsgBoxColor = 0;

namespace {

constexpr QChar kArabicComma(0x060C);

QList<TMsgButton> ButtonSetOf(int flags) {
  using B = TMsgButton;
  if ((flags & MB_RETRYCANCEL) == MB_RETRYCANCEL) return {B::Retry, B::Cancel};
  if ((flags & MB_YESNOCANCEL) == MB_YESNOCANCEL) return {B::Yes, B::No, B::Cancel};
  if (flags & MB_YESNO) return {B::Yes, B::No};
  if (flags & MB_ABORTRETRYIGNORE) return {B::Abort, B::Retry, B::Ignore};
  if (flags & MB_OKCANCEL) return {B::Ok, B::Cancel};
  return {B::Ok};
}

// The button that Alt with this key answers for. Each button has its English accelerator and the
// Latin key that carries its Arabic accelerator letter on the Arabic layout; with the Arabic layout
// active the same two keys arrive as the Arabic letters they carry, so both forms count.
std::optional<TMsgButton> AltButton(int key) {
  struct TAltKeys {
    TMsgButton Button;
    int Keys[4];
  };
  static const TAltKeys table[] = {
      {TMsgButton::Abort, {Qt::Key_A, Qt::Key_S, 0x0634, 0x0633}},   // ش س
      {TMsgButton::Retry, {Qt::Key_R, Qt::Key_U, 0x0642, 0x0639}},   // ق ع
      {TMsgButton::Ignore, {Qt::Key_I, Qt::Key_O, 0x0647, 0x062E}},  // ه خ
      {TMsgButton::Yes, {Qt::Key_Y, Qt::Key_K, 0x063A, 0x0646}},     // غ ن
      {TMsgButton::No, {Qt::Key_N, Qt::Key_G, 0x0649, 0x0644}},      // ى ل
      {TMsgButton::Help, {Qt::Key_H, Qt::Key_J, 0x0627, 0x062A}},    // ا ت
  };
  for (const TAltKeys& entry : table)
    if (std::find(std::begin(entry.Keys), std::end(entry.Keys), key) != std::end(entry.Keys)) return entry.Button;
  return std::nullopt;
}

TMsgBoxAnswerer& Answerer() {
  static TMsgBoxAnswerer answerer;
  return answerer;
}

QScreen* ScreenFor(const QPoint& pos) {
  QScreen* screen = pos.x() > 0 ? QGuiApplication::screenAt(pos) : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

int RunRealBox(QWidget* owner, const TMsgBoxRequest& request) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  QScreen* screen = ScreenFor(request.Pos);
  if (!screen) return 0;
  // Unparented, so an owner destroyed while the box is open cannot take the box with it; the
  // transient parent keeps the box above the owner's window.
  auto box = std::make_unique<TfrmMsg>();
  box->Flags = request.Flags;
  box->MsgText = request.Text;
  box->CaptionText = request.Caption;
  box->FormColor = MsgBoxColor;
  box->setScreen(screen);
  box->Prepare();
  box->move(MsgBoxPlace(screen->availableGeometry(), box->size(), request.Pos));
  QWidget* above = owner ? owner->window() : QApplication::activeWindow();
  box->winId();
  if (above && above->windowHandle() && box->windowHandle())
    box->windowHandle()->setTransientParent(above->windowHandle());
  return box->exec();
}

// Shows one box (or asks the test answerer); 0 on any failure.
int RunBox(QWidget* owner, const TMsgBoxRequest& request) {
  try {
    if (const TMsgBoxAnswerer& answerer = Answerer()) return answerer(request);
    return RunRealBox(owner, request);
  } catch (...) {
    return 0;
  }
}

int ShowCentred(const QString& text, const QString& caption, int flags) {
  return RunBox(nullptr, TMsgBoxRequest{text, caption, flags, QPoint(-1, -1)});
}

QString ApplicationTitle() { return _(QStringLiteral("Talmir Veroq")); }

// The direction flags of the wrappers that read right to left in the Arabic program.
int ReadingFlags() { return MsgBoxLeftToRight() ? 0 : MB_RIGHT | MB_RTLREADING; }

QString ArabicButtonCaption(TMsgButton button) {
  switch (button) {
    case TMsgButton::Ok: return QStringLiteral("موافق");
    case TMsgButton::Cancel: return QStringLiteral("إلغاء الأمر");
    case TMsgButton::Abort: return QStringLiteral("ان&سحاب");
    case TMsgButton::Retry: return QStringLiteral("إ&عادة");
    case TMsgButton::Ignore: return QStringLiteral("ت&خطّي");
    case TMsgButton::Yes: return QStringLiteral("&نعم");
    case TMsgButton::No: return QStringLiteral("&لا");
    case TMsgButton::Help: return QStringLiteral("&تعليمات");
  }
  return QString();
}

QString EnglishButtonCaption(TMsgButton button) {
  switch (button) {
    case TMsgButton::Ok: return QStringLiteral("Ok");
    case TMsgButton::Cancel: return QStringLiteral("Cancel");
    case TMsgButton::Abort: return QStringLiteral("&Abort");
    case TMsgButton::Retry: return QStringLiteral("&Retry");
    case TMsgButton::Ignore: return QStringLiteral("&Ignore");
    case TMsgButton::Yes: return QStringLiteral("&Yes");
    case TMsgButton::No: return QStringLiteral("&No");
    case TMsgButton::Help: return QStringLiteral("&Help");
  }
  return QString();
}

QString TranslatedCaption(TMsgButton button) {
  switch (button) {
    case TMsgButton::Ok: return _("Ok");
    case TMsgButton::Cancel: return _("Cancel");
    case TMsgButton::Abort: return _("&Abort");
    case TMsgButton::Retry: return _("&Retry");
    case TMsgButton::Ignore: return _("&Ignore");
    case TMsgButton::Yes: return _("&Yes");
    case TMsgButton::No: return _("&No");
    case TMsgButton::Help: return _("&Help");
  }
  return QString();
}

// Whether a box of this direction takes its fixed texts from the loaded language: a right-to-left
// box in any language but Arabic (whose captions are built in), a left-to-right box only in a
// left-to-right language.
bool BoxTextsFromLanguage(bool rightToLeft) {
  if (!rightToLeft) return MsgBoxLeftToRight();
  return !Local.FileName.isEmpty() && LocaleOfLanguage(Local.TargetLang.Name).language() != QLocale::Arabic;
}

// The loaded language's target of a fixed text, or none when its file gives none (the text comes
// back as it went in).
std::optional<QString> LanguageTarget(const QString& source, const QString& translated) {
  if (StripAmpersands(translated) == StripAmpersands(source)) return std::nullopt;
  return translated;
}

// The translated caption marks its first letter as the accelerator when the fixed caption has one
// and the language file gives none, so every captioned button keeps one.
QString KeepAccelerator(const QString& translated, const QString& fixed) {
  int translatedAt = -1, fixedAt = -1;
  WithoutAccelerator(translated, &translatedAt);
  WithoutAccelerator(fixed, &fixedAt);
  return fixedAt >= 0 && translatedAt < 0 ? QLatin1Char('&') + translated : translated;
}

QString ErrorCaption(bool rightToLeft) {
  const QString fixed = rightToLeft ? QStringLiteral("خطأ") : QStringLiteral("Error");
  if (!BoxTextsFromLanguage(rightToLeft)) return fixed;
  return LanguageTarget(QStringLiteral("Error"), _("Error")).value_or(fixed);
}

}  // namespace

// ---- Model ----

int MsgButtonResult(TMsgButton button) {
  switch (button) {
    case TMsgButton::Ok: return IDOK;
    case TMsgButton::Cancel: return IDCANCEL;
    case TMsgButton::Abort: return IDABORT;
    case TMsgButton::Retry: return IDRETRY;
    case TMsgButton::Ignore: return IDIGNORE;
    case TMsgButton::Yes: return IDYES;
    case TMsgButton::No: return IDNO;
    case TMsgButton::Help: return IDHELP;
  }
  return 0;
}

bool MsgBoxLeftToRight() { return !Local.FileName.isEmpty() && !Local.IsRTL; }

QString MsgButtonCaption(TMsgButton button, bool rightToLeft) {
  const QString fixed = rightToLeft ? ArabicButtonCaption(button) : EnglishButtonCaption(button);
  if (!BoxTextsFromLanguage(rightToLeft)) return fixed;
  const std::optional<QString> target = LanguageTarget(EnglishButtonCaption(button), TranslatedCaption(button));
  return target ? KeepAccelerator(*target, fixed) : fixed;
}

void SplitMsgText(const QString& text, QString& headline, QString& body) {
  const qsizetype bar = text.indexOf(QLatin1Char('|'));
  headline = bar < 0 ? text : text.left(bar);
  body = bar < 0 ? QString() : text.mid(bar + 1);
}

QString CutMsgText(const QString& text) {
  if (text.size() <= kMsgMaxTextLength) return text;
  return LeftWhole(text, kMsgMaxTextLength) + QChar(0x2026);
}

TMsgBoxModel::TMsgBoxModel(int flags, const QString& captionOverrides)
    : FFlags(flags), FButtons(ButtonSetOf(flags)), FCurrentIndex(1 + ((flags & MB_DEFBUTTON4) >> 8)) {
  QString overrides = captionOverrides;
  overrides.replace(kArabicComma, QLatin1Char(','));
  if (!TrimText(overrides).isEmpty())
    for (const QString& item : overrides.split(QLatin1Char(','))) FOverrides.append(TrimText(item));
}

QList<TMsgButton> TMsgBoxModel::VisualButtons() const {
  QList<TMsgButton> order = FButtons;
  if (FFlags & MB_RIGHT) std::reverse(order.begin(), order.end());
  return order;
}

QString TMsgBoxModel::Caption(TMsgButton button) const {
  const qsizetype index = FButtons.indexOf(button);
  if (index >= 0 && index < std::min<qsizetype>(3, FOverrides.size()) && !FOverrides.at(index).isEmpty())
    return FOverrides.at(index);
  return MsgButtonCaption(button, (FFlags & MB_RIGHT) != 0);
}

TMsgIcon TMsgBoxModel::Icon() const {
  if (FFlags & MB_ICONINFORMATION) return TMsgIcon::Information;
  if ((FFlags & MB_ICONWARNING) == MB_ICONWARNING) return TMsgIcon::Warning;
  if (FFlags & MB_ICONQUESTION) return TMsgIcon::Question;
  if (FFlags & MB_ICONERROR) return TMsgIcon::Error;
  return TMsgIcon::None;
}

int TMsgBoxModel::CloseAnswer() const {
  return FButtons == QList<TMsgButton>{TMsgButton::Yes, TMsgButton::No} ? IDNO : IDCANCEL;
}

std::optional<int> TMsgBoxModel::KeyAnswer(int key, Qt::KeyboardModifiers modifiers) {
  const bool alt = modifiers & Qt::AltModifier;
  if (modifiers & Qt::ControlModifier) return std::nullopt;
  if (alt) return AltAnswer(key);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      return AnswerAtIndex();
    case Qt::Key_Escape:
      if (FButtons.contains(TMsgButton::Cancel)) return IDCANCEL;
      return std::nullopt;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Backtab:
      MoveIndex(-1);
      return std::nullopt;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Tab:
      MoveIndex(+1);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<int> TMsgBoxModel::AnswerAtIndex() const {
  const int count = int(FButtons.size());
  if (FCurrentIndex >= 1 && FCurrentIndex <= count) return MsgButtonResult(FButtons.at(FCurrentIndex - 1));
  if (FCurrentIndex == count + 1) return IDHELP;
  return std::nullopt;
}

std::optional<TMsgButton> TMsgBoxModel::CaptionAcceleratorButton(int key) const {
  if (key <= 0 || key > 0xFFFF) return std::nullopt;
  QList<TMsgButton> shown = FButtons;
  if (HasHelp()) shown.append(TMsgButton::Help);
  for (TMsgButton button : shown) {
    int at = -1;
    const QString plain = WithoutAccelerator(Caption(button), &at);
    if (at >= 0 && plain.at(at).toUpper() == QChar(char16_t(key)).toUpper()) return button;
  }
  return std::nullopt;
}

std::optional<int> TMsgBoxModel::AltAnswer(int key) const {
  if (const std::optional<TMsgButton> marked = CaptionAcceleratorButton(key)) return MsgButtonResult(*marked);
  const std::optional<TMsgButton> button = AltButton(key);
  if (!button) return std::nullopt;
  if (*button == TMsgButton::Help) return HasHelp() ? std::optional<int>(IDHELP) : std::nullopt;
  if (!FButtons.contains(*button)) return std::nullopt;
  return MsgButtonResult(*button);
}

// Moves through the set, wrapping from the last button to the first and back.
void TMsgBoxModel::MoveIndex(int step) {
  const int count = int(FButtons.size());
  if (step > 0)
    FCurrentIndex = FCurrentIndex >= count ? 1 : FCurrentIndex + 1;
  else
    FCurrentIndex = FCurrentIndex <= 1 ? count : FCurrentIndex - 1;
}

QPoint MsgBoxPlace(const QRect& screen, const QSize& box, const QPoint& requested) {
  if (requested.x() <= 0)
    return {screen.left() + (screen.width() - box.width()) / 2, screen.top() + (screen.height() - box.height()) / 2};
  // One axis: the requested offset, pulled back 5 pixels inside the far edge, or 5 pixels from the
  // near edge when the box does not fit at all.
  auto place = [](int start, int extent, int size, int wanted) {
    int offset = wanted - start;
    if (offset + size > extent) offset = extent - size - 5;
    if (offset < 0) offset = 5;
    return start + offset;
  };
  return {place(screen.left(), screen.width(), box.width(), requested.x()),
          place(screen.top(), screen.height(), box.height(), requested.y())};
}

// ---- Showing boxes ----

void SetMsgBoxAnswerer(TMsgBoxAnswerer answerer) { Answerer() = std::move(answerer); }

int ShowMsg(QWidget* owner, const QString& text, const QString& caption, int flags) {
  const TMsgBoxRequest request{text, caption, flags, MsgBoxPos};
  const int result = RunBox(owner, request);
  MsgBoxPos = QPoint(-1, -1);
  return result;
}

int ShowInfo(const QString& text) {
  return ShowCentred(text, ApplicationTitle(), ReadingFlags() | MB_ICONINFORMATION);
}

int ShowInfoLTR(const QString& text) { return ShowCentred(text, ApplicationTitle(), MB_ICONINFORMATION); }

int ShowError(const QString& text) {
  const int flags = ReadingFlags();
  return ShowMsg(nullptr, text, ErrorCaption(flags & MB_RIGHT), flags | MB_ICONERROR);
}

int ShowErrorLTR(const QString& text) { return ShowMsg(nullptr, text, ErrorCaption(false), MB_ICONERROR); }

int ShowWarning(const QString& text) { return ShowWarningCaption(text, ApplicationTitle()); }

int ShowWarningCaption(const QString& text, const QString& caption) {
  QApplication::beep();
  return ShowMsg(nullptr, text, caption, ReadingFlags() | MB_ICONWARNING);
}

int AskYesNo(const QString& text, const QString& caption) {
  return ShowMsg(nullptr, text, caption, ReadingFlags() | MB_ICONQUESTION | MB_YESNO);
}

int AskYesNoCancel(const QString& text, const QString& caption) {
  return ShowMsg(nullptr, text, caption, ReadingFlags() | MB_ICONQUESTION | MB_YESNOCANCEL);
}

int AskOkCancel(const QString& text, const QString& caption) {
  return ShowMsg(nullptr, text, caption, ReadingFlags() | MB_ICONQUESTION | MB_OKCANCEL);
}

int AskYesNoWarning(const QString& text, const QString& caption, bool rightToLeft, int DefaultButton) {
  const int direction = rightToLeft ? ReadingFlags() : 0;
  return ShowMsg(nullptr, text, caption, direction | MB_ICONWARNING | MB_YESNO | (DefaultButton & MB_DEFBUTTON4));
}

void InstallMsgBoxReporter() {
  SetReporter([](TReportKind kind, const QString& caption, const QString& text) {
    const QString message = caption.isEmpty() ? text : caption + QLatin1Char('|') + text;
    const bool error = kind == TReportKind::Error;
    // A report that no box could show (no window system) still reaches the log.
    if ((error ? ShowError(message) : ShowWarning(message)) == 0)
      (error ? qCritical() : qWarning()).noquote() << caption << ":" << text;
  });
}
