// The floating help panel.
#include "mainwindow/fHelp_Add.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/uLocal.h"
#include "foundation/u_Localize.h"
#include "mainwindow/fAbout.h"
#include "mainwindow/uOwnedWindows.h"
#include "mainwindow/uWindowFrame.h"

using Tr::_;

namespace {

// The link for the panel being shown is bold bright blue, and the other link navy.
const QString kActiveLink = QStringLiteral("color: #0000FF; font-weight: bold");
const QString kOtherLink = QStringLiteral("color: #000080");

// A key name: fixed text, read left to right, in a key-cap frame.
QLabel* KeyLabel(QWidget* parent, const QString& keys) {
  // Plain text keeps key names from being read as markup. Left-to-right direction keeps "Shift F4"
  // in order inside right-to-left layouts.
  auto* label = new QLabel(keys, parent);
  label->setTextFormat(Qt::PlainText);
  label->setLayoutDirection(Qt::LeftToRight);
  label->setStyleSheet(QStringLiteral("border: 1px solid #B0B0B0; border-radius: 3px; padding: 1px 6px; "
                                      "background: #F8F8F8; font-family: monospace"));
  return label;
}

}  // namespace

// Every label gets the form's event filter, so a press on any of them reaches eventFilter. The
// three links switch panels or close, and all other labels start a window move.
QLabel* Tfrm_Help_Add::AddLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  label->installEventFilter(this);
  return label;
}

// A frameless tool window that stays on top. FFrame draws the white background and border the
// missing window frame would otherwise give. The outer layout has zero margins so the frame fills
// the widget.
Tfrm_Help_Add::Tfrm_Help_Add(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frm_Help_Add"));
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  FFrame = new QWidget(this);
  FFrame->setObjectName(QStringLiteral("Frame"));
  FFrame->setAttribute(Qt::WA_StyledBackground);
  FFrame->setStyleSheet(QStringLiteral("#Frame { background: white; border: 1px solid #A0A0A0; }"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(FFrame);

  pnl_Menu = new QWidget(FFrame);
  pnl_Menu->setObjectName(QStringLiteral("pnl_Menu"));
  pnl_Menu->setAttribute(Qt::WA_StyledBackground);
  pnl_Menu->setStyleSheet(QStringLiteral("#pnl_Menu { background: #F5F5F5; }"));
  lbl_Edit = AddLabel(pnl_Menu, "lbl_Edit");
  lbl_Move = AddLabel(pnl_Menu, "lbl_Move");
  lbl_Close = AddLabel(pnl_Menu, "lbl_Close");
  for (QLabel* link : {lbl_Edit, lbl_Move, lbl_Close}) link->setCursor(Qt::PointingHandCursor);
  lbl_Close->setStyleSheet(QStringLiteral("color: #800000"));
  auto* menu = new QHBoxLayout(pnl_Menu);
  menu->addWidget(lbl_Edit);
  menu->addSpacing(16);
  menu->addWidget(lbl_Move);
  menu->addStretch();
  menu->addWidget(lbl_Close);

  pnl_Edit = new QWidget(FFrame);
  pnl_Edit->setObjectName(QStringLiteral("pnl_Edit"));
  lbl_Help_Add = AddLabel(pnl_Edit, "lbl_Help_Add");
  lbl_Help_Shortcut = AddLabel(pnl_Edit, "lbl_Help_Shortcut");
  lbl_Help_Shortcut->setStyleSheet(QStringLiteral("font-weight: bold"));
  lbl_Add_Son = AddLabel(pnl_Edit, "lbl_Add_Son");
  lbl_Add_Daughter = AddLabel(pnl_Edit, "lbl_Add_Daughter");
  lbl_Edit_Name = AddLabel(pnl_Edit, "lbl_Edit_Name");
  lbl_Delete_Person = AddLabel(pnl_Edit, "lbl_Delete_Person");
  lbl_Or = AddLabel(pnl_Edit, "lbl_Or");
  lbl_Or_2 = AddLabel(pnl_Edit, "lbl_Or_2");
  lbl_Change_Gender = AddLabel(pnl_Edit, "lbl_Change_Gender");
  auto* keys = new QGridLayout;
  keys->setHorizontalSpacing(8);
  // The action's text goes in column 0 and its keys in column 1. A second key and its "or" label
  // are added only when an orLabel is given. For example, row 0 shows Insert or F4, and row 2 only
  // F2. Key names are never translated.
  const auto addKeys = [&](int row, QLabel* text, const QString& first, QLabel* orLabel, const QString& second) {
    keys->addWidget(text, row, 0);
    auto* cell = new QHBoxLayout;
    cell->addWidget(KeyLabel(pnl_Edit, first));
    if (orLabel) {
      cell->addWidget(orLabel);
      cell->addWidget(KeyLabel(pnl_Edit, second));
    }
    cell->addStretch();
    keys->addLayout(cell, row, 1);
  };
  addKeys(0, lbl_Add_Son, QStringLiteral("Insert"), lbl_Or, QStringLiteral("F4"));
  addKeys(1, lbl_Add_Daughter, QStringLiteral("Shift Insert"), lbl_Or_2, QStringLiteral("Shift F4"));
  addKeys(2, lbl_Edit_Name, QStringLiteral("F2"), nullptr, QString());
  addKeys(3, lbl_Delete_Person, QStringLiteral("Delete"), nullptr, QString());
  addKeys(4, lbl_Change_Gender, QStringLiteral("F6"), nullptr, QString());
  // Column 1 takes the spare width, so key cells sit straight after the widest action text.
  keys->setColumnStretch(1, 1);
  auto* editColumn = new QVBoxLayout(pnl_Edit);
  editColumn->setContentsMargins(14, 10, 14, 4);
  editColumn->addWidget(lbl_Help_Add);
  editColumn->addSpacing(8);
  editColumn->addWidget(lbl_Help_Shortcut);
  editColumn->addLayout(keys);
  editColumn->addStretch();

  pnl_Move = new QWidget(FFrame);
  pnl_Move->setObjectName(QStringLiteral("pnl_Move"));
  lbl_Attach = AddLabel(pnl_Move, "lbl_Attach");
  lbl_Attach->setStyleSheet(QStringLiteral("font-weight: bold"));
  lbl_Help_Attach = AddLabel(pnl_Move, "lbl_Help_Attach");
  auto* moveColumn = new QVBoxLayout(pnl_Move);
  moveColumn->setContentsMargins(14, 10, 14, 4);
  moveColumn->addWidget(lbl_Attach);
  moveColumn->addWidget(lbl_Help_Attach);
  moveColumn->addStretch();

  // Both panels get stretch 1, but ShowPanel keeps exactly one of them visible, so the visible one
  // takes the space.
  auto* column = new QVBoxLayout(FFrame);
  column->setContentsMargins(1, 1, 1, 8);
  column->addWidget(pnl_Menu);
  column->addWidget(pnl_Edit, 1);
  column->addWidget(pnl_Move, 1);
  SetWindowShadow(this, FFrame);
  // Registered under this class's name. The callback casts the form to Tfrm_Help_Add, so it must
  // only be called for this class.
  RegisterTranslator(QString::fromLatin1(staticMetaObject.className()),
                     [](QWidget* form) { static_cast<Tfrm_Help_Add*>(form)->TranslateTexts(); });
}

void Tfrm_Help_Add::TranslateTexts() {
  // Borderless, the panel is still named in the window manager's task bar and window list.
  setWindowTitle(_(QStringLiteral("Data Entry Basics")));
  // The shared "Close" text may carry a mnemonic ampersand, which a plain-text label would show
  // literally.
  lbl_Close->setText(StripAmpersands(_(QStringLiteral("Close"))));
  lbl_Edit->setText(_(QStringLiteral("Add individual and edit its name")));
  lbl_Move->setText(_(QStringLiteral("Reattach individual")));
  // The translated text keeps its CRLF line breaks, which are turned into plain newlines for the
  // label.
  lbl_Help_Add->setText(_(QStringLiteral("To add a person or edit its name; select the person in Tree\r\n"
                                         "and right click the mouse for a pop-up menu, then select a\r\ncommand"))
                            .replace(QLatin1String("\r\n"), QLatin1String("\n")));
  lbl_Help_Shortcut->setText(_(QStringLiteral("Or use Keyboard Short-cuts")) + u':');
  lbl_Add_Son->setText(_(QStringLiteral("Add Son")));
  lbl_Add_Daughter->setText(_(QStringLiteral("Add Daughter")));
  lbl_Edit_Name->setText(_(QStringLiteral("Edit Name")));
  lbl_Delete_Person->setText(_(QStringLiteral("Delete Person")));
  lbl_Or->setText(_(QStringLiteral("or")));
  lbl_Or_2->setText(_(QStringLiteral("or")));
  lbl_Change_Gender->setText(_(QStringLiteral("Change Person Gender")));
  lbl_Attach->setText(_(QStringLiteral("To reattach person")) + u':');
  lbl_Help_Attach->setText(_(QStringLiteral("By pressing the left button of the mouse; select person name\r\n"
                                            "and drag it to the individual to be attached to; then drop."))
                               .replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

// Texts are set before the edit panel is selected, so every showing starts on the edit panel with
// current texts.
void Tfrm_Help_Add::Prepare() {
  TranslateForm(this);
  ShowPanel(true);
}

// Texts are set and the panel is placed before the base showEvent, so it first appears at its
// final size and position.
void Tfrm_Help_Add::showEvent(QShowEvent* event) {
  Prepare();
  if (parentWidget()) PlaceOverOwner(*parentWidget()->window());
  QWidget::showEvent(event);
}

void Tfrm_Help_Add::PlaceOverOwner(const QWidget& Owner) {
  // The size the texts just set need, before the window manager maps the panel at it; borderless,
  // the panel is its own frame.
  adjustSize();
  // For example, a 300×200 panel over an owner frame centred at (800, 450) gets its top-left at
  // (650, 350). It is then moved back inside the screen's available area if it would leave it.
  QRect area(QPoint(), size());
  area.moveCenter(EstimatedFrameGeometry(Owner, nullptr).center());
  if (const QScreen* screen = Owner.screen()) area = KeptOnScreen(area, screen->availableGeometry());
  setGeometry(area);
}

// The visible panel and the link styles change together, so the highlighted link always names the
// panel shown.
void Tfrm_Help_Add::ShowPanel(bool edit) {
  pnl_Edit->setVisible(edit);
  pnl_Move->setVisible(!edit);
  lbl_Edit->setStyleSheet(edit ? kActiveLink : kOtherLink);
  lbl_Move->setStyleSheet(edit ? kOtherLink : kActiveLink);
}

// A left press on bare panel area starts moving the window. The base handler still receives the
// press.
void Tfrm_Help_Add::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) StartWindowMove(this);
  QWidget::mousePressEvent(event);
}

// Only mouse presses are handled; all other events go to the base filter. Returning true keeps the
// label from processing the press. A press on any non-link label moves the window, so the panel
// can be dragged by its text.
bool Tfrm_Help_Add::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
  if (watched == lbl_Edit) ShowPanel(true);
  else if (watched == lbl_Move) ShowPanel(false);
  else if (watched == lbl_Close) close();
  else StartWindowMove(this);
  return true;
}
