// The main form's find box and its fold-out quick list of persons.
#include "mainwindow/fFamilyMain.h"

#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/fmTreeFind.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QToolButton>

using Tr::_;

namespace {

// When closed, the host panel is pinned to exactly this width, so only the 7-pixel tab button
// shows. The tab button keeps this fixed width in both states.
constexpr int QuickListTabWidth = 7;
// When open, the host is pinned to this width. It holds the tab button and the grid, whose only
// visible column is 180 wide.
constexpr int QuickListOpenWidth = 200;
// The oid and person id columns get width 0, so only names show. Grid row 0 never holds an entry:
// every loop and check on entries starts at row 1, and a row count of 1 means an empty list.
enum TSpeedColumn { colOid = 0, colPersonId = 1, colName = 2 };

}  // namespace

// ---- Find box ----

void TfrmFamilyMain::ConnectFindBox() {
  connect(FindBox, &TPersonFindBox::FindClicked, this, &TfrmFamilyMain::FindClicked);
  // A single click only refreshes the quick info card and data card for that person. The tree
  // selection stays where it is.
  connect(FindBox, &TPersonFindBox::PersonClicked, this, [](const QString& id) {
    Coordinator().RefreshQuickInfoCard(id);
    Coordinator().RefreshQuickData(id);
  });
  // Choosing a person moves the tree to them and hands focus back to the tree view, so the
  // keyboard goes on from there.
  connect(FindBox, &TPersonFindBox::PersonChosen, this, [this](const QString& id) {
    TreeFrame->LocatePerson(id);
    TreeFrame->trv->setFocus();
  });
  connect(FindBox, &TPersonFindBox::FocusTreeRequested, this, [this] { TreeFrame->trv->setFocus(); });
}

void TfrmFamilyMain::SetFindListExpanded(bool Expanded) { FindBox->SetFindListExpanded(Expanded); }

// Text is trimmed first, and blank text does nothing. Text starting with a brace goes whole to
// OpenTreeWindow instead of being searched. Any other text fills the find results.
void TfrmFamilyMain::FindClicked(const QString& Text) {
  const QString text = TrimText(Text);
  if (text.isEmpty()) return;
  if (text.startsWith(QLatin1Char('{'))) Coordinator().OpenTreeWindow(text);
  else FindBox->FillResults(text);
}

// ---- Quick list ----

void TfrmFamilyMain::CreateQuickList() {
  // The list starts closed: the grid is hidden and the host is held to the tab width until
  // SetQuickListOpen widens it.
  pnlSpeedHost = new QWidget(this);
  pnlSpeedHost->setObjectName(QStringLiteral("pnlSpeedHost"));
  auto* row = new QHBoxLayout(pnlSpeedHost);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  imgSpeed = new QToolButton(pnlSpeedHost);
  imgSpeed->setObjectName(QStringLiteral("imgSpeed"));
  imgSpeed->setFixedWidth(QuickListTabWidth);
  imgSpeed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  imgSpeed->setAutoRaise(true);
  imgSpeed->installEventFilter(this);
  gSpeed = new TWubGrid(pnlSpeedHost);
  gSpeed->setObjectName(QStringLiteral("gSpeed"));
  gSpeed->SetColCount(3);
  gSpeed->SetRowCount(1);
  gSpeed->SetColumnWidths({0, 0, 180});
  gSpeed->hide();
  // Drops are enabled on both the grid and its viewport, and the form's eventFilter watches the
  // viewport. In a Qt scroll area, mouse and drag events arrive at the viewport, not at the grid.
  gSpeed->setAcceptDrops(true);
  gSpeed->viewport()->setAcceptDrops(true);
  gSpeed->viewport()->installEventFilter(this);
  gSpeed->setContextMenuPolicy(Qt::CustomContextMenu);
  row->addWidget(imgSpeed);
  row->addWidget(gSpeed, 1);
  pnlSpeedHost->setMaximumWidth(QuickListTabWidth);

  pmSpeed = new QMenu(this);
  pmSpeed->setObjectName(QStringLiteral("pmSpeed"));
  mnuDelete = pmSpeed->addAction(QString());
  mnuDelete->setObjectName(QStringLiteral("mnuDelete"));
  connect(imgSpeed, &QToolButton::clicked, this, [this] { SetQuickListOpen(!gSpeed->isVisible()); });
  // A right-click outside any entry (row below 1) is ignored. Otherwise the clicked name is
  // selected so the menu visibly applies to it. Only choosing mnuDelete goes on to
  // RemoveQuickListRow, which asks again.
  connect(gSpeed, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const int row = gSpeed->RowAt(pos.x(), pos.y());
    if (row < 1) return;
    gSpeed->SetCurrentCell(colName, row);
    if (pmSpeed->exec(gSpeed->viewport()->mapToGlobal(pos)) == mnuDelete) RemoveQuickListRow(row);
  });
  // Row 0 or a blank person id does nothing. Pending events are handled before the tree is moved
  // to the person.
  gSpeed->OnDblClick = [this] {
    const QString id = TrimText(gSpeed->Cells(colPersonId, gSpeed->Row()));
    if (gSpeed->Row() < 1 || id.isEmpty()) return;
    QApplication::processEvents();
    TreeFrame->LocatePerson(id);
  };
}

// Setting both the minimum and maximum width makes the host a fixed width in either state. Opening
// selects the first entry, if there is one, and focuses the grid.
void TfrmFamilyMain::SetQuickListOpen(bool Open) {
  gSpeed->setVisible(Open);
  pnlSpeedHost->setMaximumWidth(Open ? QuickListOpenWidth : QuickListTabWidth);
  pnlSpeedHost->setMinimumWidth(Open ? QuickListOpenWidth : QuickListTabWidth);
  if (Open) {
    if (gSpeed->RowCount() > 1) gSpeed->SetCurrentCell(colName, 1);
    gSpeed->setFocus();
  }
}

// Row n of the set fills grid row n, and set row 0 is not copied. For example, a set of 4 rows
// gives a 4-row grid with rows 1 to 3 filled. An empty set still leaves grid row 0.
void TfrmFamilyMain::LoadQuickList() {
  TSet rows;
  ListSpeedEntries(rows);
  gSpeed->SetRowCount(qMax<int>(1, int(rows.size())));
  for (int row = 1; row < rows.size(); ++row)
    for (int col = colOid; col <= colName; ++col) gSpeed->SetCells(col, row, rows[row].value(col));
  gSpeed->SetColumnWidths({0, 0, 180});
}

void TfrmFamilyMain::ClearQuickList() { gSpeed->SetRowCount(1); }

bool TfrmFamilyMain::QuickListContains(const QString& PersonId) const {
  for (int row = 1; row < gSpeed->RowCount(); ++row)
    if (SameText(TrimText(gSpeed->Cells(colPersonId, row)), TrimText(PersonId))) return true;
  return false;
}

// Returns false with no tree open, for a blank or already listed id, or when storing fails. After
// a successful add, the whole list is reloaded from storage instead of appending one row.
bool TfrmFamilyMain::AddToQuickList(const QString& PersonId) {
  if (!TreeIsOpen() || TrimText(PersonId).isEmpty() || QuickListContains(PersonId)) return false;
  if (!AddSpeedEntry(PersonId, GetLineageName(PersonId))) return false;
  LoadQuickList();
  return true;
}

void TfrmFamilyMain::RemoveQuickListRow(int Row) {
  if (Row < 1 || Row >= gSpeed->RowCount()) return;
  if (AskOkCancel(_("Remove the name from the list?") + QLatin1Char('\r') + gSpeed->Cells(colName, Row) + QLatin1Char('|') +
                      _("Please confirm"),
                  _("Remove From List")) != IDOK)
    return;
  // The grid row goes only when the stored entry was deleted by its oid, so the grid never shows
  // less than storage holds.
  if (DeleteSpeedEntry(gSpeed->Cells(colOid, Row))) gSpeed->RemoveRow(Row);
}
