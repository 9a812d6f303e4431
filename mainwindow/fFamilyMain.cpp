// The main form: its layout, showing it, following the tree state, the tree frame's relays and the
// shutdown of the program.
#include "mainwindow/fFamilyMain.h"

#include "controls/wubGrid.h"
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/KeyboardLayout.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/u_Localize.h"
#include "foundation/u_Options.h"
#include "mainwindow/fHelp_Add.h"
#include "mainwindow/f_App_Update.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/fmTreeFind.h"
#include "mainwindow/uFileAssociation.h"
#include "mainwindow/uVeroq_Forms.h"
#include "mainwindow/uWindowFrame.h"
#include "mainwindow/u_Reports.h"
#include "mainwindow/u_Update.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

using Tr::_;

TfrmFamilyMain::TfrmFamilyMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmFamilyMain"));
  Coordinator().SetMainForm(this);
  WatchTreeFile();
  auto* central = new QSplitter(Qt::Horizontal, this);
  central->setObjectName(QStringLiteral("splt_Main"));
  central->setChildrenCollapsible(false);

  pnl = new QWidget(central);
  pnl->setObjectName(QStringLiteral("pnl"));
  auto* column = new QVBoxLayout(pnl);
  column->setContentsMargins(2, 2, 2, 2);
  splt_Find_Result = new QSplitter(Qt::Vertical, pnl);
  splt_Find_Result->setObjectName(QStringLiteral("splt_Find_Result"));
  splt_Find_Result->setChildrenCollapsible(false);
  FindBox = new TPersonFindBox(splt_Find_Result);
  FindBox->setMinimumHeight(32);
  lstName = FindBox->lstName;
  TreeFrame = new TframTree(splt_Find_Result);
  splt_Find_Result->addWidget(FindBox);
  splt_Find_Result->addWidget(TreeFrame);
  splt_Find_Result->setStretchFactor(1, 1);
  column->addWidget(splt_Find_Result);

  pnlHost = new QWidget(central);
  pnlHost->setObjectName(QStringLiteral("pnlHost"));
  auto* host = new QVBoxLayout(pnlHost);
  host->setContentsMargins(0, 0, 0, 0);
  if (Coordinator().Sheet) host->addWidget(Coordinator().Sheet->Widget());

  CreateQuickList();
  central->addWidget(pnl);
  central->addWidget(pnlHost);
  central->addWidget(pnlSpeedHost);
  central->setStretchFactor(0, 2);
  central->setStretchFactor(1, 3);
  central->setSizes({380, 600, 7});
  setCentralWidget(central);

  lbl_Update_Info = new QLabel(this);
  lbl_Update_Info->setObjectName(QStringLiteral("lbl_Update_Info"));
  lbl_Update_Info->setTextFormat(Qt::PlainText);
  lbl_Update_Info->setCursor(Qt::PointingHandCursor);
  lbl_Update_Info->hide();
  lbl_Update_Info->installEventFilter(this);
  statusBar()->addPermanentWidget(lbl_Update_Info);
  statusBar()->setSizeGripEnabled(false);

  FUpdateCheck = new TUpdateCheck(this);
  FUpdateCheck->ShowUpdateDialog = [this](const TUpdateInfo& Info) {
    Tfrm_App_Update dialog(this);
    dialog.ShowUpdateInfo(Info);
    dialog.exec();
  };
  Coordinator().SetToolWindow(TToolWindow::Reports, [](const QString&) {
    ShowReports();
    return true;
  });
  CreateMenus();
  ConnectTreeFrame();
  ConnectFindBox();
  try {
    RegisterTreeFileAssociation(QCoreApplication::applicationFilePath());
  } catch (...) {
    // The association is a convenience; the program works without it.
  }
  AddLanguageListener(this, [this] {
    TranslateTexts();
    TreeFrame->TranslateFrame();
    SelectLanguageKeyboardLayout();
  });
  TranslateTexts();
  UpdateMenuState();
}

TfrmFamilyMain::~TfrmFamilyMain() {
  if (Coordinator().MainForm() == this) Coordinator().SetMainForm(nullptr);
}

void TfrmFamilyMain::ConnectTreeFrame() {
  connect(TreeFrame, &TframTree::PersonSelected, this, [](const QString& id) {
    if (Coordinator().Sheet) Coordinator().Sheet->ShowPersonSheet(id);
  });
  connect(TreeFrame, &TframTree::PersonDataChanged, this,
          [this] { Coordinator().PersonChanged(TreeFrame->SelectedPersonId()); });
  TreeFrame->trv->installEventFilter(this);
}

void TfrmFamilyMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FShownOnce) return;
  FShownOnce = true;
  SetFindListExpanded(false);
  PreviousLayoutName = StartupKeyboardLayout().EnglishName;
  SelectLanguageKeyboardLayout();
  CascadeLeft = 0;
  CascadeTop = 0;
  UpdateMenuState();
  // The frame takes the screen's width right of the quick info card, from the top down to 50 pixels
  // above the bottom.
  if (const QScreen* shown = screen()) {
    const QRect area = shown->availableGeometry();
    const int left = (Coordinator().QuickInfo ? Coordinator().QuickInfo->Width() : 0) + 5;
    FPlacedFrame = QRect(area.left() + left, area.top() + 1, area.width() - left, area.height() - 50);
    PlaceFrame();
  }
  TranslateTexts();
  ApplyTreeFontSize();
  ShowUpdateAvailability();
}

void TfrmFamilyMain::PlaceFrame() {
  const QMargins margins = FrameMargins(*this, nullptr);
  if (!margins.isNull()) {
    SetFrameGeometry(*this, FPlacedFrame, margins);
    FPlacedFrame = QRect();
    return;
  }
  // A move places the frame's corner (the inside of the window lands below the title bar); the
  // size is the frame's until the window manager tells its thickness (moveEvent, activation).
  resize(FPlacedFrame.size());
  move(FPlacedFrame.topLeft());
  // A modal window shown at start-up (the start page) holds the activation off, and the frame may
  // come with no move: it is asked for until it is known. Without a window manager it never comes.
  auto* wait = new QTimer(this);
  wait->setInterval(20);
  const QDeadlineTimer deadline(5000);
  connect(wait, &QTimer::timeout, this, [this, wait, deadline] {
    if (FPlacedFrame.isValid() && !FrameMargins(*this, nullptr).isNull()) PlaceFrame();
    if (FPlacedFrame.isValid() && !deadline.hasExpired()) return;
    wait->stop();
    wait->deleteLater();
  });
  wait->start();
}

// The window manager frames the window before it activates it; the frame may also move it.
void TfrmFamilyMain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (FPlacedFrame.isValid() && !FrameMargins(*this, nullptr).isNull()) PlaceFrame();
}

void TfrmFamilyMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && FPlacedFrame.isValid() && !FrameMargins(*this, nullptr).isNull())
    PlaceFrame();
}

void TfrmFamilyMain::SelectLanguageKeyboardLayout() {
  if (TrimText(Local.TargetLang.KeyboardLayout).isEmpty()) return;
  TKeyboardLayout layout;
  layout.SetEnglishName(Local.TargetLang.KeyboardLayout);
}

void TfrmFamilyMain::UpdateMenuState() {
  const bool open = TreeIsOpen();
  pnl->setEnabled(open);
  if (open && isVisible() && TreeFrame->trv->isEnabled()) TreeFrame->trv->setFocus();
  for (QAction* action : FTreeActions) action->setEnabled(open);
  for (const auto& [action, window] : FToolActions)
    action->setEnabled(open && Coordinator().CanShow(TToolWindow(window)));
  mnu_Show_QuickData->setEnabled(open && Coordinator().QuickData);
  mnu_Show_QuickInfo->setEnabled(open && Coordinator().QuickInfo);
  mnu_DataCheck->menuAction()->setEnabled(open);
  if (Coordinator().Sheet) Coordinator().Sheet->ApplySectionOrder();
}

void TfrmFamilyMain::ApplyTreeFontSize() {
  if (Options.TreeFontSize > 0 && Options.TreeFontSize < 40) {
    QFont font = TreeFrame->trv->font();
    font.setPointSize(Options.TreeFontSize);
    TreeFrame->trv->setFont(font);
  }
}

void TfrmFamilyMain::ShowHelpPanel() {
  if (!FHelpPanel) FHelpPanel = new Tfrm_Help_Add(this);
  FHelpPanel->show();
  FHelpPanel->raise();
}

void TfrmFamilyMain::ShowUpdateAvailability() {
  FUpdateCheck->CheckForUpdateSilently([this](bool newer) {
    lbl_Update_Info->setText(_("Update available") + QStringLiteral(".."));
    lbl_Update_Info->setStyleSheet(QStringLiteral("color: #00C100"));
    lbl_Update_Info->setVisible(newer);
  });
}

void TfrmFamilyMain::CheckForUpdate() { FUpdateCheck->CheckForUpdate(); }

bool TfrmFamilyMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lbl_Update_Info && event->type() == QEvent::MouseButtonRelease) {
    CheckForUpdate();
    return true;
  }
  if (watched == TreeFrame->trv && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_Up) {
      lstName->setFocus();
      return true;
    }
    if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_Down) {
      FindBox->txtFind->setFocus();
      return true;
    }
  }
  if (watched == gSpeed->viewport()) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (PersonIdsFromMimeData(drag->mimeData()).isEmpty()) drag->ignore();
      else drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      for (const QString& id : PersonIdsFromMimeData(drop->mimeData())) AddToQuickList(id);
      drop->acceptProposedAction();
      return true;
    }
  }
  if (watched == imgSpeed && event->type() == QEvent::Enter) imgSpeed->setDown(true);
  if (watched == imgSpeed && event->type() == QEvent::Leave) imgSpeed->setDown(false);
  return QMainWindow::eventFilter(watched, event);
}

void TfrmFamilyMain::Shutdown() {
  if (FShutDown) return;
  FShutDown = true;
  Coordinator().CloseTree();
  CloseTreeDatabase();
  FreePersonCache();
  RestoreStartupKeyboardLayout();
}

void TfrmFamilyMain::closeEvent(QCloseEvent* event) {
  // Edits that cannot be stored keep the program running unless the user gives them up.
  if (!Coordinator().SettlePendingEdits()) {
    event->ignore();
    return;
  }
  // With nobody to answer (a signal), a window that cannot keep its changes does not keep the program.
  for (const std::function<bool()>& query : Coordinator().ExitQueries) {
    if (!query() && !Coordinator().NobodyAnswers) {
      event->ignore();
      return;
    }
  }
  // The program ends: its windows go at once, and the largest tables are left to the end of the
  // process, which gives their memory back without freeing them entry by entry.
  for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
  LeaveReportsToProgramEnd();
  LeaveQuickAccessToProgramEnd();
  for (QWidget* window : QApplication::topLevelWidgets())
    for (TWubGrid* grid : window->findChildren<TWubGrid*>()) grid->Model().LeaveRowsToProgramEnd();
  Shutdown();
  event->accept();
  QMainWindow::closeEvent(event);
  QCoreApplication::quit();
}
