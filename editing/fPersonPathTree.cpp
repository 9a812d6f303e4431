// The lineage window.
#include "editing/fPersonPathTree.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "database/uVeroq_Db_Names.h"
#include "editing/uLineageTree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uOwnedWindows.h"
#include "mainwindow/uVeroq_Forms.h"

using Tr::_;

TfrmPersonPathTree::TfrmPersonPathTree(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmPersonPathTree"));
  // Qt::Window makes this a separate top-level window even though it has a parent, and the
  // stay-on-top hint keeps it above the main form.
  setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
  trvPersonPath = new QTreeWidget(this);
  trvPersonPath->setObjectName(QStringLiteral("trvPersonPath"));
  trvPersonPath->setHeaderHidden(true);
  trvPersonPath->setRootIsDecorated(false);
  trvPersonPath->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The tree is laid out right to left here, whatever direction the rest of the window takes.
  trvPersonPath->setLayoutDirection(Qt::RightToLeft);
  rbFatherPath = new QRadioButton(this);
  rbMotherPath = new QRadioButton(this);
  rb_Mothers_Chain = new QRadioButton(this);
  // Father lineage is checked before the toggled handlers are connected, so this initial check
  // never calls ShowPersonPaths with an empty PersonId.
  rbFatherPath->setChecked(true);
  for (QRadioButton* button : {rbFatherPath, rbMotherPath, rb_Mothers_Chain})
    connect(button, &QRadioButton::toggled, this, [this](bool on) {
      // Switching buttons emits toggled twice, once with false for the old button and once with
      // true for the new one, so only the true signal redraws, using the last shown PersonId.
      if (on) ShowPersonPaths(PersonId);
    });

  auto* choices = new QHBoxLayout;
  choices->addWidget(rbFatherPath);
  choices->addWidget(rbMotherPath);
  choices->addWidget(rb_Mothers_Chain);
  choices->addStretch();
  auto* column = new QVBoxLayout(this);
  column->addLayout(choices);
  column->addWidget(trvPersonPath, 1);
  resize(380, 460);
  TranslateTexts();
}

void TfrmPersonPathTree::showEvent(QShowEvent* event) {
  // The texts are set again at each show, so a language changed while the window was hidden
  // appears on the buttons.
  TranslateTexts();
  QWidget::showEvent(event);
}

void TfrmPersonPathTree::TranslateTexts() {
  rbFatherPath->setText(_(QStringLiteral("Father Lineage")));
  rbMotherPath->setText(_(QStringLiteral("Mother Lineage")));
  rb_Mothers_Chain->setText(_(QStringLiteral("Chain of Mothers")));
}

void TfrmPersonPathTree::ShowPersonPaths(const QString& Id) {
  THourglass hourglass;
  // The id is kept so that a later radio button toggle redraws the same person.
  PersonId = Id;
  setWindowTitle(QStringLiteral("  ") + GetLineageName(Id));
  // Mother lineage is tested first, then the chain of mothers; with neither checked the father
  // lineage is used.
  const TLineageKind kind = rbMotherPath->isChecked()       ? TLineageKind::MotherPath
                            : rb_Mothers_Chain->isChecked() ? TLineageKind::MothersChain
                                                            : TLineageKind::FatherPath;
  const QList<TLineageNode> nodes = LineageTree(Id, kind);
  trvPersonPath->clear();
  // items[i] is the tree item of nodes[i], so a node's Parent must index an earlier node; a
  // negative Parent makes a top-level item. For example, nodes A(-1), B(0), C(1) give A at the
  // top, B under A and C under B.
  QList<QTreeWidgetItem*> items;
  for (const TLineageNode& node : nodes) {
    QTreeWidgetItem* item = node.Parent < 0 ? new QTreeWidgetItem(trvPersonPath)
                                            : new QTreeWidgetItem(items.at(node.Parent));
    item->setText(0, node.Text);
    if (node.Bold) {
      QFont font = item->font(0);
      font.setBold(true);
      item->setFont(0, font);
    }
    items.append(item);
  }
  // With root decoration off, top-level items show no expand arrow, so the whole tree is opened.
  trvPersonPath->expandAll();
}

namespace {

QPointer<TfrmPersonPathTree>& LineageWindow() {
  // This window is made on the first call; the QPointer turns null when the window is destroyed,
  // so the next ShowPersonPathWindow builds a new one.
  static QPointer<TfrmPersonPathTree> window;
  return window;
}

}  // namespace

bool ShowPersonPathWindow(const QString& PersonId) {
  QPointer<TfrmPersonPathTree>& window = LineageWindow();
  if (!window) {
    window = new TfrmPersonPathTree(Coordinator().MainForm());
    MakeOwnedWindow(*window, Coordinator().MainForm());
  }
  window->show();
  window->raise();
  window->ShowPersonPaths(PersonId);
  return true;
}

bool RefreshPersonPathWindow(const QString& PersonId) {
  // Nothing is created here: when the window was never made or is hidden, the call only returns
  // false.
  TfrmPersonPathTree* window = LineageWindow();
  if (!window || !window->isVisible()) return false;
  window->ShowPersonPaths(PersonId);
  return true;
}
