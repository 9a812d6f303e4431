// The find box of the tree frames' hosts.
#include "mainwindow/fmTreeFind.h"

#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Search.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "mainwindow/uDbFailure.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using Tr::_;

namespace {

// Height of the whole box while the result list is shown; the edit line and the list share it,
// with the list taking what the line leaves.
constexpr int ExpandedHeight = 120;

// Gives the box `Height` pixels in the splitter that holds it and its neighbour (the tree frame)
// the difference, so the box does not keep the height it had folded.
void ResizeInSplitter(QWidget* Box, int Height) {
  auto* splitter = qobject_cast<QSplitter*>(Box->parentWidget());
  if (!splitter || splitter->count() < 2) return;
  QList<int> sizes = splitter->sizes();
  const int index = splitter->indexOf(Box);
  // The pane that gives or takes the difference is the one after the box, or the one before when
  // the box is the splitter's last pane. For example, with sizes {80, 400}, the box at index 0 and
  // Height 30, the neighbour gets 400 + 80 - 30 = 450 and the box 30.
  const int neighbour = index + 1 < sizes.size() ? index + 1 : index - 1;
  // Clamped at zero, so a Height larger than both panes together never gives the neighbour a
  // negative size.
  sizes[neighbour] = qMax(0, sizes[neighbour] + sizes[index] - Height);
  sizes[index] = Height;
  splitter->setSizes(sizes);
}

}  // namespace

TPersonFindBox::TPersonFindBox(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlFindHost"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* line = new QHBoxLayout;
  txtFind = new QLineEdit(this);
  txtFind->setObjectName(QStringLiteral("txtFind"));
  txtFind->setClearButtonEnabled(true);
  btFind = new QPushButton(this);
  btFind->setObjectName(QStringLiteral("btFind"));
  btFind->setEnabled(false);
  btFind->setAutoDefault(false);
  line->addWidget(txtFind, 1);
  line->addWidget(btFind);
  column->addLayout(line);
  lstName = new QListWidget(this);
  lstName->setObjectName(QStringLiteral("lstName"));
  // One line per person: the list lays out and names only the rows in view, whatever the hits.
  lstName->setUniformItemSizes(true);
  column->addWidget(lstName, 1);
  // The viewport gets its own filter because mouse double-clicks on the list reach the viewport,
  // not the list widget.
  txtFind->installEventFilter(this);
  lstName->installEventFilter(this);
  lstName->viewport()->installEventFilter(this);

  // Find is enabled only from two characters on: an empty line or a single character disables it,
  // and the Enter key in the edit line then does nothing.
  connect(txtFind, &QLineEdit::textChanged, this, [this](const QString& text) { btFind->setEnabled(text.size() > 1); });
  connect(btFind, &QPushButton::clicked, this, [this] { emit FindClicked(txtFind->text()); });
  connect(lstName, &QListWidget::itemClicked, this, [this] { emit PersonClicked(CurrentPersonId()); });
  connect(lstName, &QListWidget::itemActivated, this, [this] {
    // itemActivated can come with no usable current person, so an empty id emits nothing.
    if (!CurrentPersonId().isEmpty()) emit PersonChosen(CurrentPersonId());
  });
  TranslateTexts();
  // The box starts folded to the edit line until a search fills the list.
  SetFindListExpanded(false);
}

void TPersonFindBox::TranslateTexts() {
  btFind->setText(_("Find"));
  txtFind->setPlaceholderText(_("Enter name to find"));
}

void TPersonFindBox::SetFindListExpanded(bool Expanded) {
  lstName->setVisible(Expanded);
  // Folded, the box is only as high as the edit line's size hint, so the hidden list takes no
  // room.
  const int height = Expanded ? ExpandedHeight : txtFind->sizeHint().height();
  setMaximumHeight(height);
  ResizeInSplitter(this, height);
}

// isVisibleTo answers relative to the box, so the state holds even while the box itself or its
// window is hidden.
bool TPersonFindBox::IsFindListExpanded() const { return lstName->isVisibleTo(this); }

void TPersonFindBox::FillResults(const QString& Text) {
  FillSearchList(Text, lstName);
  // A search that finds no one leaves the list folded or expanded as it was; only a non-empty
  // result expands it.
  if (lstName->count() > 0) SetFindListExpanded(true);
  TellDbFailure();
}

QString TPersonFindBox::CurrentPersonId() const {
  const QListWidgetItem* item = lstName->currentItem();
  return item ? item->data(PersonItemRole).value<TsPerson>().person_id : QString();
}

bool TPersonFindBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    // Enter in the edit line is always consumed, so it never reaches a default button of the
    // window; it clicks Find only when Find is enabled.
    if (watched == txtFind && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      if (btFind->isEnabled()) btFind->click();
      return true;
    }
    // Ctrl+Up and Ctrl+Down move the focus along the cycle tree, edit line, result list. From the
    // edit line, Up goes to the tree and Down to the list; from the list, Up goes to the edit line
    // and Down to the tree.
    if (ctrl && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      const bool up = key->key() == Qt::Key_Up;
      if (watched == txtFind) {
        if (up) emit FocusTreeRequested();
        else lstName->setFocus();
      } else if (watched == lstName) {
        if (up) txtFind->setFocus();
        else emit FocusTreeRequested();
      }
      return true;
    }
  }
  if (watched == lstName->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A double-click on empty list space folds the box. A double-click on an item goes on to the
    // list, so itemActivated still emits PersonChosen.
    if (!lstName->itemAt(mouse->position().toPoint())) {
      SetFindListExpanded(false);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
