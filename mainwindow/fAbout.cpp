// The about box.
#include "mainwindow/fAbout.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "foundation/QivUtil.h"
#include "foundation/uDateForms.h"
#include "foundation/uLocal.h"
#include "foundation/u_App.h"
#include "foundation/u_Localize.h"
#include "foundation/u_Options.h"

using Tr::_;

// Hands the move to the window system, which then follows the pressed mouse until it is released.
// Before the window is shown it has no native handle, so nothing happens; a false result from
// startSystemMove, where the platform cannot do it, is ignored.
void StartWindowMove(QWidget* window) {
  if (QWindow* handle = window->windowHandle()) handle->startSystemMove();
}

// Needs window to have a layout already, since its margins are changed here; the constructor calls
// it only after the outer layout exists. setGraphicsEffect gives the frame ownership of the
// shadow.
void SetWindowShadow(QWidget* window, QWidget* frame) {
  // Wayland always composes windows; on X11 a translucent window without a compositor would show
  // black corners, so the frame stays a plain line there.
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  window->setAttribute(Qt::WA_TranslucentBackground);
  // The 12-pixel margin keeps the shadow (blur 14, offset 3) inside the window. With the fixed 380
  // × 230 size, the frame itself shrinks to 356 × 206.
  window->layout()->setContentsMargins(12, 12, 12, 12);
  auto* shadow = new QGraphicsDropShadowEffect(frame);
  shadow->setBlurRadius(14);
  shadow->setOffset(3, 3);
  frame->setGraphicsEffect(shadow);
}

// Builds the widgets without texts. Prepare fills them in: RegisterTranslator ties it to this
// class name, and showEvent's TranslateForm runs it.
Tfrm_About::Tfrm_About(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_About"));
  // There is no title bar, so the mouse handlers below are the only way to move the window.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  // The id selector keeps the background and border on the frame alone; a rule without it would
  // cascade to the labels and the line edit inside.
  Shape1->setStyleSheet(QStringLiteral("#Shape1 { background: #FAFEF3; border: 1px solid #A0A0A0; }"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(Shape1);

  // Plain text keeps option and translation texts from being read as markup.
  const auto label = [this](const char* name) {
    auto* l = new QLabel(Shape1);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
  };
  lbl_App_Name = label("lbl_App_Name");
  QFont nameFont = lbl_App_Name->font();
  nameFont.setPointSize(15);
  nameFont.setBold(true);
  lbl_App_Name->setFont(nameFont);
  lbl_App_Name->setStyleSheet(QStringLiteral("color: #1f4e79"));
  lbl_Version = label("lbl_Version");
  lbl_Date = label("lbl_Date");
  lblURL = label("lblURL");
  lblURL->setCursor(Qt::PointingHandCursor);
  // Left to right, the address keeps its own reading order under a right-to-left language.
  lblURL->setLayoutDirection(Qt::LeftToRight);
  lblURL->setStyleSheet(QStringLiteral("color: #DF7000"));
  // A read-only line edit, not a label, so the address can be selected and copied.
  txt_Email = new QLineEdit(Shape1);
  txt_Email->setObjectName(QStringLiteral("txt_Email"));
  txt_Email->setReadOnly(true);
  txt_Email->setFrame(false);
  txt_Email->setLayoutDirection(Qt::LeftToRight);
  txt_Email->setAlignment(Qt::AlignCenter);
  txt_Email->setStyleSheet(QStringLiteral("background: transparent"));
  bt_Ok = new QPushButton(Shape1);
  bt_Ok->setObjectName(QStringLiteral("bt_Ok"));
  bt_Ok->setDefault(true);

  auto* texts = new QVBoxLayout;
  // Only the labels are centred here; the line edit was centred through its own setAlignment
  // above.
  for (QWidget* w : std::initializer_list<QWidget*>{lbl_App_Name, lbl_Version, lbl_Date, lblURL, txt_Email}) {
    texts->addWidget(w);
    if (auto* l = qobject_cast<QLabel*>(w)) l->setAlignment(Qt::AlignCenter);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bt_Ok);
  buttons->addStretch();
  auto* column = new QVBoxLayout(Shape1);
  column->setContentsMargins(20, 20, 20, 14);
  column->addLayout(texts);
  column->addSpacing(10);
  column->addLayout(buttons);
  setFixedSize(380, 230);
  SetWindowShadow(this, Shape1);

  // Only http and https addresses are opened. An address written without a scheme has an empty
  // scheme, so it is dropped silently.
  OpenAddress = [](const QString& address) {
    const QUrl url(address);
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) QDesktopServices::openUrl(url);
  };
  // lblURL is filtered for clicks and hover colour, Shape1 for presses that move the window.
  lblURL->installEventFilter(this);
  Shape1->installEventFilter(this);
  connect(bt_Ok, &QPushButton::clicked, this, &QDialog::accept);
  RegisterTranslator(QString::fromLatin1(staticMetaObject.className()),
                     [](QWidget* form) { static_cast<Tfrm_About*>(form)->Prepare(); });
}

// Can be run again after a language change or an options change; each run rereads Options and the
// build date.
void Tfrm_About::Prepare() {
  // Borderless, the box is still named in the window manager's task bar and window list.
  setWindowTitle(_(QStringLiteral("About Talmir Veroq")));
  bt_Ok->setText(_(QStringLiteral("&OK")));
  lbl_App_Name->setText(_(QStringLiteral("Talmir Veroq")));
  lbl_Version->setText(_(QStringLiteral("Version")) + u' ' + AppVersion());
  lbl_Date->setText(ShortDateText(GetBuildDate()));
  lbl_Date->setToolTip(_(QStringLiteral("Last update")));
  lblURL->setText(Options.WebSiteAddress);
  txt_Email->setText(Options.ContactAddress);
}

void Tfrm_About::showEvent(QShowEvent* event) {
  // The texts are set before the base show, so the first paint already has them.
  TranslateForm(this);
  QDialog::showEvent(event);
}

void Tfrm_About::mousePressEvent(QMouseEvent* event) {
  // Presses not handled by a child start a move; the event still goes on to the base class.
  if (event->button() == Qt::LeftButton) StartWindowMove(this);
  QDialog::mousePressEvent(event);
}

bool Tfrm_About::eventFilter(QObject* watched, QEvent* event) {
  // A press on the link is consumed, so it opens the address without also starting a move. The
  // leave colour must equal the one set in the constructor.
  if (watched == lblURL) {
    if (event->type() == QEvent::MouseButtonPress) {
      OpenAddress(Options.WebSiteAddress);
      return true;
    }
    if (event->type() == QEvent::Enter) lblURL->setStyleSheet(QStringLiteral("color: #FF7000"));
    if (event->type() == QEvent::Leave) lblURL->setStyleSheet(QStringLiteral("color: #DF7000"));
  } else if (watched == Shape1) {
    // Hovering the frame gives OK the focus, so Enter closes the box.
    if (event->type() == QEvent::Enter) bt_Ok->setFocus();
    // Returning true stops the press here, so mousePressEvent never starts a second move.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      StartWindowMove(this);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
