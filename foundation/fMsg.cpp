// The message-box form: lays out and paints the box that TMsgBoxModel describes. The headline and
// body are laid out by one routine that serves both measuring and painting, with the fonts that
// draw them; the buttons are placed by hand with the box's fixed metrics. Their captions keep
// their Arabic letters joined through the application's TJoinedMnemonicStyle (JoinedMnemonicStyle.h).
#include "foundation/fMsg.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QToolButton>
#include <QWindow>
#include <QtMath>

#include "foundation/JoinedMnemonicStyle.h"
#include "foundation/QivUtil.h"

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 5;
constexpr int kButtonPadding = 16;  // frame and margins around a button's caption
constexpr int kTextLeft = 55;
constexpr int kTextRightMargin = 20;
constexpr int kWidthMargin = 160;  // box width beyond its widest line
// The widest box of a left-to-right language, whose longer lines wrap at word boundaries.
constexpr int kReadingWidth = 640;
constexpr int kIconLeft = 8;
constexpr int kIconTop = 35;
constexpr int kIconSize = 32;
constexpr int kCloseSize = 18;
// The box height beyond its headline and body: 20 above, 15 below the headline, 20 below the
// texts and 50 for the buttons.
constexpr int kTextsTop = 20;
constexpr int kHeadlineGap = 15;
constexpr int kTextsBottom = 20;
constexpr int kButtonsHeight = 50;
const QColor kHeadlineColor(10, 90, 177);
const QColor kCaptionColor(128, 128, 128);
const QColor kFrameColor(192, 192, 192);

// Calibri where installed; fontconfig substitutes its metric twin (Carlito) or a sans font.
QFont CalibriFont(int points) {
  QFont font(QStringLiteral("Calibri"));
  font.setPointSize(points);
  return font;
}

QFont CaptionFont() { return CalibriFont(10); }

// The icon sits at the reading start of the texts, on the right in a right-aligned box; the texts
// keep their width beside it.
int TextsLeft(int flags) { return (flags & MB_RIGHT) ? kTextRightMargin : kTextLeft; }
QRect IconRect(int flags, int boxWidth) {
  const int left = (flags & MB_RIGHT) ? boxWidth - kIconLeft - kIconSize : kIconLeft;
  return {left, kIconTop, kIconSize, kIconSize};
}

QStringList TextLines(const QString& text) {
  QString lines = text;
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines.split(QLatin1Char('\n'));
}

int WidestLine(const QString& text, const QFont& font, const QPaintDevice* device) {
  const QFontMetricsF metrics(font, device);
  qreal widest = 0;
  for (const QString& line : TextLines(text)) widest = qMax(widest, metrics.horizontalAdvance(line));
  return qCeil(widest);
}

QTextOption TextOption(int flags) {
  QTextOption option(Qt::AlignAbsolute | ((flags & MB_RIGHT) ? Qt::AlignRight : Qt::AlignLeft));
  option.setTextDirection((flags & MB_RTLREADING) ? Qt::RightToLeft : Qt::LeftToRight);
  // Lines break at the text's own line breaks; a line wider than the box (only possible once the
  // box is as wide as the screen) wraps at word boundaries, or anywhere inside a too-long word.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

// Lays out a text in `width` pixels from (left, top) and draws it when a painter is given; returns
// its height.
int LayoutBlock(QPainter* painter, const QPaintDevice* device, const QString& text, const QFont& font, int flags,
                int left, int top, int width) {
  qreal height = 0;
  for (const QString& line : TextLines(text)) {
    QTextLayout layout(line, font, device);
    layout.setTextOption(TextOption(flags));
    layout.beginLayout();
    const qreal lineTop = height;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
      row.setLineWidth(width);
      row.setPosition(QPointF(0, height - lineTop));
      height += row.height();
    }
    layout.endLayout();
    if (painter) layout.draw(painter, QPointF(left, top + lineTop));
  }
  return qCeil(height);
}

// The text cut so that it lays out in `width` pixels within `maxHeight`: it keeps the rows that fit
// (at least the first) and ends with an ellipsis. The text itself when it fits.
QString FittedText(const QString& text, const QFont& font, int flags, int width, int maxHeight,
                   const QPaintDevice* device) {
  const QStringList lines = TextLines(text);
  qsizetype cut = -1;  // where the first row that does not fit starts, in the lines joined by "\n"
  qsizetype lineStart = 0;
  qreal height = 0;
  for (const QString& line : lines) {
    QTextLayout layout(line, font, device);
    layout.setTextOption(TextOption(flags));
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
      row.setLineWidth(width);
      if (height > 0 && height + row.height() > maxHeight) {
        cut = lineStart + row.textStart();
        break;
      }
      height += row.height();
    }
    layout.endLayout();
    if (cut >= 0) break;
    lineStart += line.size() + 1;
  }
  if (cut < 0) return text;
  QString kept = LeftWhole(lines.join(QLatin1Char('\n')), cut);
  for (;;) {  // the ellipsis may need room that the last row's end had taken
    while (!kept.isEmpty() && kept.back().unicode() <= 0x20) kept.chop(1);
    const QString shown = kept + QChar(0x2026);
    if (kept.isEmpty() || LayoutBlock(nullptr, device, shown, font, flags, 0, 0, width) <= qMax(maxHeight, qCeil(height)))
      return shown;
    kept = LeftWhole(kept, kept.size() - 1);
  }
}

QStyle::StandardPixmap IconPixmap(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::Information: return QStyle::SP_MessageBoxInformation;
    case TMsgIcon::Warning: return QStyle::SP_MessageBoxWarning;
    case TMsgIcon::Question: return QStyle::SP_MessageBoxQuestion;
    case TMsgIcon::Error:
    case TMsgIcon::None: break;
  }
  return QStyle::SP_MessageBoxCritical;
}

}  // namespace

QFont MsgHeadlineFont(int flags) { return CalibriFont((flags & MB_RIGHT) ? 14 : 12); }
QFont MsgBodyFont(int flags) { return CalibriFont((flags & MB_RIGHT) ? 12 : 10); }

TfrmMsg::TfrmMsg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), FModel(std::make_unique<TMsgBoxModel>(0)) {
  setObjectName(QStringLiteral("frmMsg"));
  setFocusPolicy(Qt::StrongFocus);
  setWindowOpacity(0.96);
  auto makeButton = [this](const char* name, TMsgButton role) {
    auto* button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);  // the form keeps the keyboard and asks the model
    button->setAutoDefault(false);
    button->hide();
    connect(button, &QPushButton::clicked, this, [this, role] { Answer(MsgButtonResult(role)); });
    return button;
  };
  btOk = makeButton("btOk", TMsgButton::Ok);
  btCancel = makeButton("btCancel", TMsgButton::Cancel);
  btAbort = makeButton("btAbort", TMsgButton::Abort);
  btRetry = makeButton("btRetry", TMsgButton::Retry);
  btIgnore = makeButton("btIgnore", TMsgButton::Ignore);
  btYes = makeButton("btYes", TMsgButton::Yes);
  btNo = makeButton("btNo", TMsgButton::No);

  auto makeSymbol = [this](const char* name, QStyle::StandardPixmap pixmap, int size) {
    auto* symbol = new QToolButton(this);
    symbol->setObjectName(QLatin1String(name));
    symbol->setFocusPolicy(Qt::NoFocus);
    symbol->setAutoRaise(true);  // a frame appears while the mouse is over it
    symbol->setIcon(style()->standardIcon(pixmap, nullptr, this));
    symbol->setFixedSize(size, size);
    return symbol;
  };
  btHelp = makeSymbol("btHelp", QStyle::SP_MessageBoxQuestion, kButtonHeight);
  btHelp->hide();
  connect(btHelp, &QToolButton::clicked, this, [this] { Answer(IDHELP); });
  btClose = makeSymbol("btClose", QStyle::SP_TitleBarCloseButton, kCloseSize);
  connect(btClose, &QToolButton::clicked, this, [this] { Answer(FModel->CloseAnswer()); });
}

TfrmMsg::~TfrmMsg() = default;

QPushButton* TfrmMsg::Button(TMsgButton button) const {
  switch (button) {
    case TMsgButton::Ok: return btOk;
    case TMsgButton::Cancel: return btCancel;
    case TMsgButton::Abort: return btAbort;
    case TMsgButton::Retry: return btRetry;
    case TMsgButton::Ignore: return btIgnore;
    case TMsgButton::Yes: return btYes;
    case TMsgButton::No: return btNo;
    case TMsgButton::Help: break;
  }
  return nullptr;
}

void TfrmMsg::Prepare() {
  FModel = std::make_unique<TMsgBoxModel>(Flags, ButtonCaptions);
  SplitMsgText(MsgText, FHeadline, FBody);
  FHeadline = CutMsgText(FHeadline);
  FBody = CutMsgText(FBody);
  FCaption = CutMsgText(CaptionText);
  setWindowTitle(FCaption);
  Result = 0;

  int boxWidth = 10;
  if (!FHeadline.isEmpty())
    boxWidth = qMax(boxWidth, WidestLine(FHeadline, MsgHeadlineFont(Flags), this) + kWidthMargin);
  if (!FBody.isEmpty()) boxWidth = qMax(boxWidth, WidestLine(FBody, MsgBodyFont(Flags), this) + kWidthMargin);

  // Buttons share one width: the usual 75 pixels, or wider when a caption needs it.
  const QList<TMsgButton> visual = FModel->VisualButtons();
  int buttonWidth = kButtonWidth;
  for (QPushButton* button : {btOk, btCancel, btAbort, btRetry, btIgnore, btYes, btNo}) button->hide();
  for (TMsgButton role : visual) {
    QPushButton* button = Button(role);
    button->setText(FModel->Caption(role));
    const QFontMetricsF metrics(button->font(), button);
    const int captionWidth = qCeil(metrics.horizontalAdvance(WithoutAccelerator(button->text())));
    buttonWidth = qMax(buttonWidth, captionWidth + kButtonPadding);
  }
  const int count = int(visual.size());
  boxWidth = qMax(boxWidth, count * (buttonWidth + 25) - 5);
  if (MsgBoxLeftToRight()) boxWidth = qMin(boxWidth, qMax(kReadingWidth, count * (buttonWidth + 25) - 5));
  setLayoutDirection((Flags & MB_RTLREADING) ? Qt::RightToLeft : Qt::LeftToRight);
  const QScreen* shownOn = screen();
  if (shownOn) {
    boxWidth = qMin(boxWidth, qMax(shownOn->availableGeometry().width(), count * (buttonWidth + 25) - 5));
    FitTexts(shownOn->availableGeometry().height() - kTextsTop - kTextsBottom - kButtonsHeight, boxWidth);
  }

  const int laidOut = LayoutTexts(nullptr, boxWidth);
  resize(boxWidth, laidOut + kButtonsHeight);

  int left = (boxWidth - count * (buttonWidth + kButtonGap) + kButtonGap) / 2;
  for (TMsgButton role : visual) {
    QPushButton* button = Button(role);
    button->setGeometry(left, laidOut + 15, buttonWidth, kButtonHeight);
    button->show();
    left += buttonWidth + kButtonGap;
  }
  MarkCurrentButton();

  btHelp->setToolTip(WithoutAccelerator(FModel->Caption(TMsgButton::Help)));
  btHelp->move(kIconLeft, laidOut + 5);
  btHelp->setVisible(FModel->HasHelp());
  btClose->move(boxWidth - 5 - kCloseSize, 1);

  QPalette colours = palette();
  colours.setColor(QPalette::Window, FormColor ? ColorFromBgr(FormColor) : QColor(Qt::white));
  setPalette(colours);
}

void TfrmMsg::FitTexts(int room, int boxWidth) {
  const int textWidth = boxWidth - kTextLeft - kTextRightMargin;
  const QFont headlineFont = MsgHeadlineFont(Flags), bodyFont = MsgBodyFont(Flags);
  if (!FHeadline.isEmpty()) {
    // The body keeps the room it needs, up to half; the headline may take the rest.
    const int bodyNeeds = FBody.isEmpty() ? 0 : LayoutBlock(nullptr, this, FBody, bodyFont, Flags, 0, 0, textWidth);
    const int headlineRoom = room - kHeadlineGap - qMin(bodyNeeds, room / 2);
    FHeadline = FittedText(FHeadline, headlineFont, Flags, textWidth, headlineRoom, this);
    room -= LayoutBlock(nullptr, this, FHeadline, headlineFont, Flags, 0, 0, textWidth) + kHeadlineGap;
  }
  if (!FBody.isEmpty()) FBody = FittedText(FBody, bodyFont, Flags, textWidth, room, this);
}

int TfrmMsg::LayoutTexts(QPainter* painter, int boxWidth) const {
  const int textWidth = boxWidth - kTextLeft - kTextRightMargin;
  int y = kTextsTop;
  if (!FHeadline.isEmpty()) {
    if (painter) painter->setPen(kHeadlineColor);
    y += LayoutBlock(painter, this, FHeadline, MsgHeadlineFont(Flags), Flags, TextsLeft(Flags), y + 18, textWidth) +
         kHeadlineGap;
  }
  if (!FBody.isEmpty()) {
    if (painter) painter->setPen(Qt::black);
    y += LayoutBlock(painter, this, FBody, MsgBodyFont(Flags), Flags, TextsLeft(Flags), y + 15, textWidth);
  }
  return qMax(y + kTextsBottom, FModel->Icon() == TMsgIcon::None ? 70 : 90);
}

void TfrmMsg::MarkCurrentButton() {
  const QList<TMsgButton>& buttons = FModel->Buttons();
  for (qsizetype i = 0; i < buttons.size(); ++i) Button(buttons.at(i))->setDefault(i + 1 == FModel->CurrentIndex());
}

void TfrmMsg::Answer(int result) {
  if (result == IDHELP) {
    emit HelpRequested();
    return;
  }
  Result = result;
  done(result);
}

void TfrmMsg::reject() { Answer(FModel->CloseAnswer()); }

bool TfrmMsg::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Every key goes to the model: no button mnemonic or program shortcut acts while the box is up.
      event->accept();
      return true;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const std::optional<int> answer = FModel->KeyAnswer(key->key(), key->modifiers());
      MarkCurrentButton();
      if (answer) Answer(*answer);
      return true;
    }
    default:
      return QDialog::event(event);
  }
}

void TfrmMsg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.setPen(kFrameColor);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));

  const QRect strip(10, 3, width() - 50, 17);
  const QFont captionFont = CaptionFont();
  const QString caption = QFontMetricsF(captionFont, this).elidedText(FCaption, Qt::ElideRight, strip.width());
  painter.save();
  painter.setClipRect(strip);
  painter.setPen(kCaptionColor);
  LayoutBlock(&painter, this, caption, captionFont, Flags, strip.left(), strip.top(), strip.width());
  painter.restore();

  if (FModel->Icon() != TMsgIcon::None)
    style()->standardIcon(IconPixmap(FModel->Icon()), nullptr, this)
        .paint(&painter, IconRect(Flags, width()));
  LayoutTexts(&painter, width());
}

void TfrmMsg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
  // The window system moves the box where it can; elsewhere the box follows the mouse itself.
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  FDragging = true;
  FDragOffset = event->globalPosition().toPoint() - pos();
}

void TfrmMsg::mouseMoveEvent(QMouseEvent* event) {
  if (FDragging) move(event->globalPosition().toPoint() - FDragOffset);
}

void TfrmMsg::mouseReleaseEvent(QMouseEvent*) { FDragging = false; }
