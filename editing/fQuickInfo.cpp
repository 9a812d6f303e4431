// The quick info card: its labels, placement, moving by the body and the close mark.
#include "editing/fQuickInfo.h"

#include "controls/ElidedLabel.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/u_Localize.h"
#include "mainwindow/fFamilyMain.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

using Tr::_;

namespace {

// Returns the label it was given, so it can set up labels of other types, such as the TElidedLabel
// used for the mother's name.
QLabel* SetUpLabel(QLabel* label, const char* name, bool bold) {
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

QLabel* NewLabel(QWidget* parent, const char* name, bool bold) { return SetUpLabel(new QLabel(parent), name, bold); }

}  // namespace

TfrmQuickInfo::TfrmQuickInfo(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmQuickInfo"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  // 240/255 makes the card about 94% opaque.
  setWindowOpacity(240 / 255.0);
  setFixedSize(300, 150);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFrameShape(QFrame::Box);
  Shape1->setAutoFillBackground(true);
  QPalette palette = Shape1->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 225));
  palette.setColor(QPalette::WindowText, QColor(60, 60, 60));
  Shape1->setPalette(palette);
  // The shadow is parented to Shape1, so it is deleted with the frame.
  auto* shadow = new QGraphicsDropShadowEffect(Shape1);
  shadow->setBlurRadius(8);
  shadow->setOffset(2, 2);
  Shape1->setGraphicsEffect(shadow);
  outer->addWidget(Shape1);

  auto* column = new QVBoxLayout(Shape1);
  column->setContentsMargins(8, 4, 8, 6);
  column->setSpacing(3);
  auto* top = new QHBoxLayout;
  lblName = NewLabel(Shape1, "lblName", true);
  lblName->setWordWrap(true);
  Image1 = new QToolButton(Shape1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setText(QStringLiteral("✕"));
  Image1->setAutoRaise(true);
  Image1->setFocusPolicy(Qt::NoFocus);
  top->addWidget(lblName, 1);
  top->addWidget(Image1, 0, Qt::AlignTop);
  column->addLayout(top);

  auto* mother = new QHBoxLayout;
  lblMother = NewLabel(Shape1, "lblMother", false);
  lblMotherName = SetUpLabel(new TElidedLabel(Shape1), "lblMotherName", false);
  mother->addWidget(lblMother);
  mother->addWidget(lblMotherName, 1);
  column->addLayout(mother);

  auto* mates = new QHBoxLayout;
  lblMate = NewLabel(Shape1, "lblMate", false);
  sbMates = new QScrollArea(Shape1);
  sbMates->setObjectName(QStringLiteral("sbMates"));
  sbMates->setFrameShape(QFrame::NoFrame);
  sbMates->setWidgetResizable(true);
  sbMates->setFocusPolicy(Qt::NoFocus);
  sbMates->viewport()->setAutoFillBackground(false);
  // Created without a parent; setWidget then reparents it into the scroll area.
  lblMateName = NewLabel(nullptr, "lblMateName", false);
  lblMateName->setAlignment(Qt::AlignLeading | Qt::AlignTop);
  sbMates->setWidget(lblMateName);
  // Neither the viewport nor the label paints a background, so the frame's colour shows behind the
  // spouse list.
  lblMateName->setAutoFillBackground(false);
  mates->addWidget(lblMate, 0, Qt::AlignTop);
  mates->addWidget(sbMates, 1);
  column->addLayout(mates, 1);

  connect(Image1, &QToolButton::clicked, this, &QWidget::close);
  // Dragging any of these moves the card; the close button is not filtered, so its clicks still
  // reach it.
  for (QWidget* part : std::initializer_list<QWidget*>{Shape1, lblName, lblMother, lblMotherName, lblMate, lblMateName,
                                                       sbMates->viewport()})
    part->installEventFilter(this);
  // The card takes no focus: Esc reaches it as a key its owner window left unhandled.
  if (parent) parent->installEventFilter(this);
  // Its captions and the person's lines are read again in a new language.
  AddLanguageListener(this, [this] {
    // A hidden card skips the refresh; showEvent sets the captions again on the next show.
    if (!isVisible()) return;
    SetCaptions();
    if (!TrimText(FPersonId).isEmpty()) Coordinator().RefreshQuickInfoCard(FPersonId);
  });
  SetCaptions();
}

TfrmQuickInfo::~TfrmQuickInfo() {
  // As with the data editor, the Coordinator's pointer is cleared only while it still points here.
  if (Coordinator().QuickInfo == this) Coordinator().QuickInfo = nullptr;
}

void TfrmQuickInfo::SetCaptions() {
  // The window manager's task bar and window list name the card by its menu command.
  setWindowTitle(_("Quick Info Card"));
  lblMother->setText(_("Mother") + QLatin1Char(':'));
  lblMate->setText(_("Spouse") + QLatin1Char(':'));
}

void TfrmQuickInfo::ShowInfo(const TQuickInfo& Info) {
  FPersonId = Info.PersonId;
  // Info's own captions then replace the ones SetCaptions set.
  setWindowTitle(_("Quick Info Card"));  // in the language of the texts shown
  lblName->setText(Info.Name);
  lblMother->setText(Info.MotherCaption);
  lblMotherName->setText(Info.MotherName);
  lblMate->setText(Info.MateCaption);
  QStringList mates;
  // Example: "Ann\r \rBob " gives "Ann" and "Bob", shown as two lines; empty and whitespace-only
  // pieces are dropped.
  for (const QString& mate : Info.MateNames.split(QLatin1Char('\r'), Qt::SkipEmptyParts))
    if (!TrimText(mate).isEmpty()) mates.append(TrimText(mate));
  lblMateName->setText(mates.join(QLatin1Char('\n')));
}

void TfrmQuickInfo::ClearInfo() {
  FPersonId.clear();
  for (QLabel* label : {lblName, lblMother, lblMotherName, lblMate, lblMateName}) label->clear();
}

void TfrmQuickInfo::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only a show the program asks for resets the captions and moves the card back to its place.
  if (event->spontaneous()) return;
  SetCaptions();
  PlaceOnScreen();
}

void TfrmQuickInfo::PlaceOnScreen() {
  // Uses the parent's screen, falling back to the primary screen; with neither, the card is not
  // moved.
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The card is placed 5 pixels right of and 50 pixels below the top-left of the screen's
  // available area.
  move(screen->availableGeometry().topLeft() + QPoint(5, 50));
}

bool TfrmQuickInfo::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  // The parent's events are checked only for a bare Esc while the card is visible; that key closes
  // the card and is consumed.
  if (watched == parent()) {
    if (type == QEvent::KeyPress && isVisible()) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        close();
        return true;
      }
    }
    return QWidget::eventFilter(watched, event);
  }
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
      // The window system moves the card as if its caption were dragged; where it cannot
      // (some Wayland compositors, offscreen), the card follows the pointer itself.
      FDragging = !(windowHandle() && windowHandle()->startSystemMove());
      // The offset is kept even when the system moves the card; it is used only while FDragging is
      // set.
      FDragOffset = mouse->globalPosition().toPoint() - pos();
      return true;
    }
    if (type == QEvent::MouseMove && FDragging && (mouse->buttons() & Qt::LeftButton)) {
      move(mouse->globalPosition().toPoint() - FDragOffset);
      return true;
    }
    // Any button release ends a move the card was doing itself.
    if (type == QEvent::MouseButtonRelease) FDragging = false;
  }
  return QWidget::eventFilter(watched, event);
}

namespace {

// Like the data editor's wrapper: ShowInfo and Show create the card, while the other calls act
// only on a card that already exists.
class TQuickInfoWindow : public IQuickInfoCard {
 public:
  bool IsShown() const override { return FMade && FMade->IsShown(); }
  void ShowInfo(const TQuickInfo& Info) override { Card().ShowInfo(Info); }
  void ClearInfo() override {
    if (FMade) FMade->ClearInfo();
  }
  void Show() override { Card().Show(); }
  void Hide() override {
    if (FMade) FMade->Hide();
  }
  int Width() const override { return FMade ? FMade->Width() : 0; }

 private:
  TfrmQuickInfo& Card() {
    // The main form becomes the parent, so the card filters the main form's keys for Esc.
    if (!FMade) FMade = new TfrmQuickInfo(Coordinator().MainForm());
    return *FMade;
  }
  QPointer<TfrmQuickInfo> FMade;
};

}  // namespace

IQuickInfoCard& QuickInfoWindow() {
  // Function-local static, built on the first call and shared by every caller.
  static TQuickInfoWindow window;
  return window;
}
