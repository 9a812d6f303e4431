// Tree windows: texts, cascade placement, the frame's first build, stay-on-top and the find box.
#include "mainwindow/fTreeWindow.h"

#include "database/uFamilyGlobal.h"
#include "foundation/uLocal.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/fmTreeFind.h"
#include "mainwindow/uVeroq_Forms.h"
#include "mainwindow/uWindowCascade.h"
#include "mainwindow/uWindowFrame.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using Tr::_;

// Qt::Window makes it a top-level window of its own while the owner remains its Qt parent.
TfrmTreeWindow::TfrmTreeWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("frmTreeWindow"));
  resize(360, 560);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  splt_Find_Result = new QSplitter(Qt::Vertical, this);
  splt_Find_Result->setObjectName(QStringLiteral("splt_Find_Result"));
  // Neither the find box nor the tree can be dragged down to nothing. The stretch factor on index
  // 1 gives any extra height to the tree.
  splt_Find_Result->setChildrenCollapsible(false);
  FindBox = new TPersonFindBox(splt_Find_Result);
  FindBox->setMinimumHeight(30);
  TreeFrame = new TframTree(splt_Find_Result);
  splt_Find_Result->addWidget(FindBox);
  splt_Find_Result->addWidget(TreeFrame);
  splt_Find_Result->setStretchFactor(1, 1);
  column->addWidget(splt_Find_Result, 1);

  auto* buttons = new QHBoxLayout;
  btStayOnTop = new QToolButton(this);
  btStayOnTop->setObjectName(QStringLiteral("btStayOnTop"));
  btStayOnTop->setCheckable(true);
  btStayOnTop->setChecked(true);
  btOk = new QPushButton(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->hide();
  btCancel = new QPushButton(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  buttons->addWidget(btStayOnTop);
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  column->addLayout(buttons);

  setWindowFlag(Qt::WindowStaysOnTopHint, btStayOnTop->isChecked());
  connect(btCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(btStayOnTop, &QToolButton::toggled, this, &TfrmTreeWindow::ApplyStayOnTop);
  // A search fills the result list. A single click shows the person in the tree's header and
  // refreshes the quick card and quick data, without moving the tree. Choosing a person locates
  // them in the tree.
  connect(FindBox, &TPersonFindBox::FindClicked, this, [this](const QString& text) { FindBox->FillResults(text); });
  connect(FindBox, &TPersonFindBox::PersonClicked, this, [this](const QString& id) {
    TreeFrame->ShowHeaderNames(id, QStringLiteral(" : "));
    Coordinator().RefreshQuickInfoCard(id);
    Coordinator().RefreshQuickData(id);
  });
  connect(FindBox, &TPersonFindBox::PersonChosen, this, [this](const QString& id) { TreeFrame->LocatePerson(id); });
  connect(FindBox, &TPersonFindBox::FocusTreeRequested, this, [this] { TreeFrame->trv->setFocus(); });
  // The main window's sheet and the quick editor may show the person a command here changed.
  connect(TreeFrame, &TframTree::PersonDataChanged, this,
          [this] { Coordinator().PersonChanged(TreeFrame->SelectedPersonId()); });
}

// The find list box is emptied on destruction.
TfrmTreeWindow::~TfrmTreeWindow() { ClearPersonListBox(FindBox->lstName); }

void TfrmTreeWindow::SetFindListExpanded(bool Expanded) { FindBox->SetFindListExpanded(Expanded); }

void TfrmTreeWindow::ApplyStayOnTop() {
  // Visibility is read before the flag changes, because the window is no longer visible
  // afterwards.
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, btStayOnTop->isChecked());
  if (visible) show();  // changing the flags hides the window
}

void TfrmTreeWindow::PlaceInCascade() {
  const QScreen* shown = screen();
  // Without a screen, a 1024x768 area is assumed.
  const QRect available = shown ? shown->availableGeometry() : QRect(0, 0, 1024, 768);
  const QMargins margins = FrameMargins(*this, parentWidget());
  // The frame's size is the client size grown by the window-manager margins, so the whole frame,
  // not only the client area, is kept on the screen.
  QRect frame(QPoint(), size().grownBy(margins));
  frame.moveTopLeft(NextCascadePosition(QPoint(CascadeLeft, CascadeTop), frame.size(), available));
  // The placed frame becomes the cascade position from which the next tree window is placed.
  CascadeLeft = frame.left();
  CascadeTop = frame.top();
  // Placed by its frame before the window manager maps it: the title bar lands on the screen.
  SetFrameGeometry(*this, frame, margins);
}

void TfrmTreeWindow::showEvent(QShowEvent* event) {
  setWindowTitle(_("Tree"));
  btStayOnTop->setText(_("Stay on Top"));
  btStayOnTop->setToolTip(_("Stay on Top"));
  btCancel->setText(_("&Close"));
  btOk->setText(_("&Ok"));
  FindBox->TranslateTexts();
  // Placement, a collapsed find list and the tree's configuration happen on the first showing
  // only; later showings keep the position the user left.
  if (!FShownOnce) {
    PlaceInCascade();
    SetFindListExpanded(false);
    TreeFrame->ConfigureTreeFrame(false);
    FShownOnce = true;
  }
  // The tree is made editable again on every showing.
  TreeFrame->SetReadOnly(false);
  QWidget::showEvent(event);
}

void TfrmTreeWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrmTreeWindow::closeEvent(QCloseEvent* event) {
  // On closing, the estimated frame's top-left becomes the cascade position, so the next window
  // opens from where this one stood.
  const QPoint frame = EstimatedFrameGeometry(*this, parentWidget()).topLeft();
  CascadeLeft = frame.x();
  CascadeTop = frame.y();
  // The tree is emptied, so a hidden window keeps no loaded branch.
  TreeFrame->ResetTree(false);
  QWidget::closeEvent(event);
}
