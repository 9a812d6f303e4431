// The person picker: its three tabs, the cascade, find-next in the list, the bookmarks and OK.
#include "editing/fTreeDialog.h"

#include "database/uFamilyGlobal.h"
#include "database/uSQL.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "controls/wubGrid.h"
#include "editing/uFindNext.h"
#include "editing/uStayOnTop.h"
#include "mainwindow/uWindowCascade.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/fmTreeFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using Tr::_;

namespace {

// Columns of the list tab and of the bookmarks tab.
constexpr int ListIdCol = 1;
constexpr int ListNameCol = 2;
constexpr int BookmarkKeyCol = 1;
constexpr int BookmarkPersonCol = 2;
constexpr int BookmarkNameCol = 3;

// Picker grids are read-only and unsorted, so rows stay in the order they were filled; FindNextRow
// and the row-based lookups depend on that order.
TWubGrid* NewPickerGrid(QWidget* parent, const char* name) {
  auto* grid = new TWubGrid(parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->Model().Readonly = true;
  grid->Model().AllowEdit = false;
  grid->Model().AllowSorting = false;
  return grid;
}

// An empty grid with its header row and one blank data row.
void ResetGrid(TWubGrid& Grid, int ColCount) {
  // After the reset, row 0 is the fixed header and row 1 is a blank data row, so the grid always
  // has a current cell to land on.
  Grid.ClearAll();
  Grid.SetColCount(ColCount);
  Grid.SetRowCount(2);
  Grid.Model().SetFixedRows(1);
}

// Covers both the main Return key and the keypad Enter.
bool IsEnterKey(const QKeyEvent* Key) { return Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter; }

}  // namespace

TfrmTreeDialog::TfrmTreeDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTreeDialog"));
  resize(420, 600);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  pgc = new QTabWidget(this);
  pgc->setObjectName(QStringLiteral("pgc"));
  column->addWidget(pgc, 1);
  CreateTreeTab();
  CreateListTab();
  CreateBookmarkTab();

  auto* buttons = new QHBoxLayout;
  btStayOnTop = new QToolButton(this);
  btStayOnTop->setObjectName(QStringLiteral("btStayOnTop"));
  btStayOnTop->setCheckable(true);
  btStayOnTop->setChecked(true);
    btOk = new QPushButton(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btCancel = new QPushButton(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  // With autoDefault off, Enter in the dialog never presses OK or Close by itself; Enter in the
  // name box is caught by eventFilter instead.
  for (QPushButton* b : {btOk, btCancel}) b->setAutoDefault(false);
  buttons->addWidget(btStayOnTop);
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  column->addLayout(buttons);

  // Matches the stay-on-top button, which starts checked; each show applies the button's state
  // again through ApplyStayOnTop.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  connect(btStayOnTop, &QToolButton::toggled, this, &TfrmTreeDialog::ApplyStayOnTop);
  connect(btOk, &QPushButton::clicked, this, &TfrmTreeDialog::Confirm);
  connect(btCancel, &QPushButton::clicked, this, &TfrmTreeDialog::Cancel);
}

// Empties the find box's result list when the dialog is destroyed.
TfrmTreeDialog::~TfrmTreeDialog() { ClearPersonListBox(FindBox->lstName); }

void TfrmTreeDialog::CreateTreeTab() {
  tabTree = new QWidget(pgc);
  tabTree->setObjectName(QStringLiteral("tabTree"));
  auto* column = new QVBoxLayout(tabTree);
  column->setContentsMargins(2, 2, 2, 2);
  FindBox = new TPersonFindBox(tabTree);
  TreeFrame = new TframTree(tabTree);
  column->addWidget(FindBox);
  column->addWidget(TreeFrame, 1);
  pgc->addTab(tabTree, QString());
  // The filter catches Ctrl+Up and Ctrl+Down in the tree to move focus into the find box.
  TreeFrame->trv->installEventFilter(this);

  connect(FindBox, &TPersonFindBox::FindClicked, this, [this](const QString& text) {
    FindBox->FillResults(text);
    // When a search finds nothing, the result list is folded away instead of being left open and
    // empty.
    if (FindBox->lstName->count() == 0) FindBox->SetFindListExpanded(false);
  });
  connect(FindBox, &TPersonFindBox::PersonChosen, this, [this](const QString& id) { TreeFrame->LocatePerson(id); });
  connect(FindBox, &TPersonFindBox::FocusTreeRequested, this, [this] { TreeFrame->trv->setFocus(); });
}

void TfrmTreeDialog::CreateListTab() {
  tabList = new QWidget(pgc);
  tabList->setObjectName(QStringLiteral("tabList"));
  auto* column = new QVBoxLayout(tabList);
  column->setContentsMargins(2, 2, 2, 2);
  g = NewPickerGrid(tabList, "g");
  column->addWidget(g, 1);
  auto* line = new QHBoxLayout;
  txtNameList = new QLineEdit(tabList);
  txtNameList->setObjectName(QStringLiteral("txtNameList"));
  txtNameList->setClearButtonEnabled(true);
  btFindInList = new QPushButton(tabList);
  btFindInList->setObjectName(QStringLiteral("btFindInList"));
  btFindInList->setAutoDefault(false);
  chkInFullName = new QCheckBox(tabList);
  chkInFullName->setObjectName(QStringLiteral("chkInFullName"));
  chkInFullName->setChecked(true);
  btRefreshList = new QPushButton(tabList);
  btRefreshList->setObjectName(QStringLiteral("btRefreshList"));
  btRefreshList->setAutoDefault(false);
  // The Update button stays hidden; the list is refilled on every show instead.
  btRefreshList->hide();
  line->addWidget(txtNameList, 1);
  line->addWidget(btFindInList);
  line->addWidget(chkInFullName);
  line->addWidget(btRefreshList);
  column->addLayout(line);
  pgc->addTab(tabList, QString());

  txtNameList->installEventFilter(this);
  // Only the name column is painted with the search text, so the part matching the typed text
  // stands out as the user types.
  g->OnDrawCell = [this](QPainter& canvas, int col, int row, const QRect& rect) {
    if (col == ListNameCol) DrawFoundCell(*g, canvas, col, row, rect, txtNameList->text());
  };
  g->OnDblClick = [this] { LocateListPerson(); };
  // Each keystroke repaints the grid, so the highlighting follows the text even before Find is
  // pressed.
  connect(txtNameList, &QLineEdit::textChanged, g->viewport(), qOverload<>(&QWidget::update));
  connect(btFindInList, &QPushButton::clicked, this, &TfrmTreeDialog::FindInList);
  connect(btRefreshList, &QPushButton::clicked, this, &TfrmTreeDialog::FillList);
}

void TfrmTreeDialog::CreateBookmarkTab() {
  tabBookMark = new QWidget(pgc);
  tabBookMark->setObjectName(QStringLiteral("tabBookMark"));
  auto* column = new QVBoxLayout(tabBookMark);
  column->setContentsMargins(2, 2, 2, 2);
  gBookmark = NewPickerGrid(tabBookMark, "gBookmark");
  column->addWidget(gBookmark, 1);
  auto* line = new QHBoxLayout;
  btOpenbookmark = new QPushButton(tabBookMark);
  btOpenbookmark->setObjectName(QStringLiteral("btOpenbookmark"));
  btOpenbookmark->setAutoDefault(false);
  line->addStretch();
  line->addWidget(btOpenbookmark);
  column->addLayout(line);
  pgc->addTab(tabBookMark, QString());

  // The filter gives the bookmarks grid Ctrl+Delete to delete the current bookmark.
  gBookmark->installEventFilter(this);
  gBookmark->OnDblClick = [this] { LocateBookmarkPerson(); };
  // The Show button rereads the bookmarks from the database.
  connect(btOpenbookmark, &QPushButton::clicked, this, &TfrmTreeDialog::FillBookmarks);
}

TPickResult TfrmTreeDialog::Pick(const TPickRequest& Request) {
  setWindowTitle(Request.Caption);
  // The gender and the excluded ids must be set before exec, because showEvent runs Prepare and
  // FillList filters with them.
  WantedGender = Request.WantedGender;
  ExcludedIds = Request.ExcludedIds;
  btOk->show();
  // Multi-select affects only the tree tab; the list and bookmark tabs always give a single
  // person.
  TreeFrame->trv->setSelectionMode(Request.MultiSelect ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
  exec();
  return Result();
}

TPickResult TfrmTreeDialog::Result() const {
  TPickResult result;
  result.Confirmed = Confirmed;
  result.SelectedId = SelectedId;
  result.SelectedIds = SelectedIds;
  result.ResultId = ResultId;
  result.ResultName = ResultName;
  result.ResultGender = ResultGender;
  return result;
}

void TfrmTreeDialog::showEvent(QShowEvent* event) {
  Prepare();
  QDialog::showEvent(event);
}

void TfrmTreeDialog::SetCaptions() {
  pgc->setTabText(pgc->indexOf(tabTree), _("Tree"));
  pgc->setTabText(pgc->indexOf(tabList), _("List"));
  pgc->setTabText(pgc->indexOf(tabBookMark), _("Bookmarks"));
  FindBox->TranslateTexts();
  btFindInList->setText(_("Find"));
  chkInFullName->setText(_("Find in whole name"));
  btRefreshList->setText(_("Update"));
  btOpenbookmark->setText(_("Show"));
  btOk->setText(_("&OK"));
  btCancel->setText(_("&Close"));
  btStayOnTop->setText(_("Stay on Top"));
  btStayOnTop->setToolTip(_("Stay on Top"));
  // Both grids follow the direction of the target language.
  const Qt::LayoutDirection direction = Local.TargetLang.IsRTL ? Qt::RightToLeft : Qt::LeftToRight;
  g->SetRightToLeft(direction == Qt::RightToLeft);
  gBookmark->SetRightToLeft(direction == Qt::RightToLeft);
}

void TfrmTreeDialog::Prepare() {
  SetCaptions();
  const QScreen* shown = screen();
  // When the dialog has no screen yet, a fixed 1024 by 768 area at the origin stands in for the
  // available space.
  const QRect available = shown ? shown->availableGeometry() : QRect(0, 0, 1024, 768);
  // The cascade starts from the position saved by done on the last close and stays inside the
  // available area, so each opening is placed relative to where the last one ended.
  const QPoint position = NextCascadePosition(QPoint(CascadeLeft, CascadeTop), frameGeometry().size(), available);
  CascadeLeft = position.x();
  CascadeTop = position.y();
  move(position);
  FindBox->SetFindListExpanded(false);
  // The tree is built once for each tree file; a picker shown for another tree builds it anew.
  if (FTreeShown != TreeFilePath) {
    TreeFrame->ConfigureTreeFrame(false);
    FTreeShown = TreeFilePath;
  }
  TreeFrame->SetReadOnly(true);
  // Results are cleared before the lists are refilled, so a dialog closed without OK reports
  // nothing from an earlier pick.
  ClearResults();
  FillList();
  ApplyStayOnTop();
  FillBookmarks();
  // Every show opens on the tree tab, whichever tab was left open last time.
  pgc->setCurrentWidget(tabTree);
}

void TfrmTreeDialog::ClearResults() {
  SelectedId.clear();
  SelectedIds.clear();
  ResultId.clear();
  ResultName.clear();
  ResultGender.clear();
  Confirmed = false;
}

void TfrmTreeDialog::FillList() {
  THourglass hourglass;
  QStringList names;
  QStringList ids;
  ListPersonFullNames(names, ids, WantedGender);
  // Each excluded id is trimmed and every occurrence of it is removed; names are removed at the
  // same index, so names and ids stay paired row by row.
  for (const QString& excluded : ExcludedIds)
    for (qsizetype i = ids.indexOf(TrimText(excluded)); i >= 0; i = ids.indexOf(TrimText(excluded))) {
      ids.removeAt(i);
      names.removeAt(i);
    }
  TWubGridModel& model = g->Model();
  model.BeginUpdate();
  ResetGrid(*g, 3);
  // One header row plus at least one data row: no names give 2 rows (a blank one), while five
  // names give 6 rows.
  g->SetRowCount(1 + std::max<int>(1, int(names.size())));
  for (int i = 0; i < names.size(); ++i) {
    g->SetCells(ListIdCol, i + 1, ids.at(i));
    g->SetCells(ListNameCol, i + 1, names.at(i));
  }
  g->SetColumnWidths({30, -1, 300});
  g->SetColumnCaptions({QString(), QString(), _("Name")});
  model.EndUpdate();
  // The cursor starts on the first name, which is also where FindInList starts its search.
  g->SetCurrentCell(ListNameCol, 1);
}

void TfrmTreeDialog::FillBookmarks() {
  TSet table;
  ListBookmarks(table);
  TWubGridModel& model = gBookmark->Model();
  model.BeginUpdate();
  ResetGrid(*gBookmark, 5);
  // The set is copied into the grid only when it holds more than one row; otherwise the grid keeps
  // its single blank row.
  if (table.size() > 1) FillGrid(model, table, QString(), false);
  for (int row = 1; row < gBookmark->RowCount(); ++row) {
    const QString id = gBookmark->Cells(BookmarkPersonCol, row);
    // The name column is filled from each person's lineage name, and rows with a blank person id
    // are skipped.
    if (!TrimText(id).isEmpty()) gBookmark->SetCells(BookmarkNameCol, row, GetLineageName(id));
  }
  gBookmark->SetColumnWidths({30, -1, -1, 180, 280});
  gBookmark->SetColumnCaptions({QString(), QString(), QString(), _("Name"), _("Notes")});
  model.EndUpdate();
  gBookmark->SetCurrentCell(BookmarkNameCol, 1);
}

void TfrmTreeDialog::FindInList() {
  // With the box ticked, the text may match anywhere in the name; without it, only at the start.
  const TFindMatch match = chkInFullName->isChecked() ? TFindMatch::Anywhere : TFindMatch::Prefix;
  // The search starts from the current row, so pressing Find or Enter again moves on to the next
  // match.
  const int row = FindNextRow(g->Model(), ListNameCol, g->Row(), txtNameList->text(), match);
  // When nothing matches, the cursor and focus stay where they were.
  if (row < 0) return;
  g->SetCurrentCell(ListNameCol, row);
  g->MakeCellVisible(ListNameCol, row);
  g->setFocus();
  // Focus ends in the text box, so the next Enter searches again from the row just found.
  txtNameList->setFocus();
  g->viewport()->update();
}

void TfrmTreeDialog::LocateListPerson() {
  const QString id = g->Cells(ListIdCol, g->Row());
  // A blank id, as in the placeholder row, does nothing.
  if (!TrimText(id).isEmpty()) TreeFrame->LocatePerson(id);
}

void TfrmTreeDialog::LocateBookmarkPerson() {
  const QString id = gBookmark->Cells(BookmarkPersonCol, gBookmark->Row());
  if (TrimText(id).isEmpty()) return;
  TreeFrame->LocatePerson(id);
  pgc->setCurrentWidget(tabTree);
}

void TfrmTreeDialog::DeleteBookmarkRow(int Row) {
  const QString key = gBookmark->Cells(BookmarkKeyCol, Row);
  // The header row and rows with an empty key are ignored.
  if (Row < gBookmark->FixedRows() || TrimText(key).isEmpty()) return;
  // Texts of the original design, shown as they are in every language.
  if (AskYesNo(QString::fromUtf8("يرجى التأكيد على الإلغاء.|") + gBookmark->Cells(BookmarkNameCol, Row),
               QString::fromUtf8("الغاء")) != IDYES)
    return;
  // The row leaves the grid only after the database delete succeeds; a failure shows a warning and
  // keeps the row.
  if (!DeleteBookmark(key)) {
    ShowWarning(_("The bookmark could not be deleted."));
    return;
  }
  gBookmark->RemoveRow(Row);
}

void TfrmTreeDialog::Confirm() {
  ClearResults();
  QWidget* tab = pgc->currentWidget();
  if (tab == tabTree) {
    // OrderedSelection gives the tree's selection in order; with nothing selected, the tree's
    // selected node is used instead.
    const QList<TPersonTreeItem*> selection = TreeFrame->trv->OrderedSelection();
    if (selection.size() > 1) {
      // Only persons: the root and the global parent are places in the tree, not persons to attach.
      for (const TPersonTreeItem* item : selection)
        if (item->HasPerson() && !TreeFrame->trv->IsGlobalParent(item)) SelectedIds.append(item->PersonId());
    } else if (TPersonTreeItem* node = selection.isEmpty() ? TreeFrame->trv->SelectedNode() : selection.first()) {
      if (node->HasPerson()) {
        SelectedId = node->PersonId();
        SelectedIds.append(SelectedId);
        ResultId = SelectedId;
        ResultName = node->text(0);
        ResultGender = node->Node().gender;
      } else if (node == TreeFrame->trv->RootItem()) {
        // The root is not a person, so it is reported with the id "-1" and its text, and no
        // gender.
        SelectedId = QStringLiteral("-1");
        ResultId = SelectedId;
        ResultName = node->text(0);
      }
    }
  } else if (tab == tabList) {
    // The id and name come from the current row and may be blank when the list is empty.
    SelectedId = g->Cells(ListIdCol, g->Row());
    ResultId = SelectedId;
    ResultName = g->Cells(ListNameCol, g->Row());
  } else {
    SelectedId = gBookmark->Cells(BookmarkPersonCol, gBookmark->Row());
    ResultId = SelectedId;
    ResultName = gBookmark->Cells(BookmarkNameCol, gBookmark->Row());
  }
  Confirmed = true;
  accept();
}

void TfrmTreeDialog::Cancel() {
  ClearResults();
  reject();
}

void TfrmTreeDialog::done(int Result) {
  // Every close, whether by OK, Close or Esc, records where the dialog stood, and Prepare cascades
  // from there next time.
  CascadeLeft = x();
  CascadeTop = y();
  QDialog::done(Result);
}

void TfrmTreeDialog::ApplyStayOnTop() { SetStayOnTop(*this, btStayOnTop->isChecked()); }

bool TfrmTreeDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are handled here; every other event goes to QDialog unchanged.
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool ctrl = key->modifiers() & Qt::ControlModifier;
  if (watched == txtNameList && IsEnterKey(key)) {
    FindInList();
    return true;
  }
  if (watched == gBookmark && ctrl && key->key() == Qt::Key_Delete) {
    DeleteBookmarkRow(gBookmark->Row());
    return true;
  }
  if (watched == TreeFrame->trv && ctrl && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
    // Ctrl+Up goes to the find results and Ctrl+Down to the find text; the key is consumed, so the
    // tree does not move its cursor.
    if (key->key() == Qt::Key_Up) FindBox->lstName->setFocus();
    else FindBox->txtFind->setFocus();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

TfrmTreeDialog& frmTreeDialog() {
  static QPointer<TfrmTreeDialog> dialog;
  // The parent is the window active at first use; if the dialog is destroyed, the QPointer goes
  // null and the next call makes a new one.
  if (!dialog) dialog = new TfrmTreeDialog(QApplication::activeWindow());
  return *dialog;
}
