// The bookmarks window.
#include "editing/fBookmarks.h"

#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "editing/fNoteEditor.h"
#include "editing/uBookmarkList.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using Tr::_;

namespace {

// Makes an action owned by owner, named so it can be found by name, with an icon from owner's
// current style.
QAction* NewAction(QWidget* owner, const char* name, QStyle::StandardPixmap icon) {
  auto* action = new QAction(owner);
  action->setObjectName(QString::fromLatin1(name));
  action->setIcon(owner->style()->standardIcon(icon));
  return action;
}

// One hint serves as both the tooltip and the status-bar text.
void SetTexts(QAction* action, const QString& caption, const QString& hint) {
  action->setText(caption);
  action->setToolTip(hint);
  action->setStatusTip(hint);
}

}  // namespace

TfrmBookmark::TfrmBookmark(QWidget* parent)
    : TfrmListWindow(QStringLiteral("frmBookmark"), QStringLiteral("bt_StayOnTop"), parent) {
  resize(560, 460);
  // By default the shared note editor is used; EditBookmark calls whatever is stored here.
  EditNote = [](const QString& Caption, QString& Text) { return frmEditNote().Edit(Caption, Text); };
  actEdit = NewAction(this, "actEdit", QStyle::SP_FileDialogDetailedView);
  actDelete = NewAction(this, "actDelete", QStyle::SP_TrashIcon);
  actRefresh = NewAction(this, "actRefresh", QStyle::SP_BrowserReload);
  actGoto = NewAction(this, "actGoto", QStyle::SP_ArrowForward);
  actShowData = NewAction(this, "actShowData", QStyle::SP_FileDialogInfoView);
  actShowInTreeWindow = NewAction(this, "actShowInTreeWindow", QStyle::SP_FileDialogListView);
  mnuCopy = NewAction(this, "mnuCopy", QStyle::SP_DialogSaveButton);

  Panel1 = new QToolBar(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Panel1->addActions({actEdit, actDelete, actRefresh, actGoto, actShowData});
  // The expanding spacer pushes the stay-on-top button to the far end of the toolbar.
  QWidget* spacer = new QWidget(Panel1);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  Panel1->addWidget(spacer);
  Panel1->addWidget(btStayOnTop);
  gBookmark = NewListGrid("gBookmark", this);
  gBookmark->Model().KeepBlankRow = true;  // an empty list keeps its empty row under the header
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(Panel1);
  column->addWidget(gBookmark, 1);
  column->addWidget(StatusBar1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  PopupMenu1->addActions({actEdit, actDelete, mnuCopy});
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(actRefresh);
  PopupMenu1->addSeparator();
  PopupMenu1->addActions({actGoto, actShowInTreeWindow});
  gBookmark->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(gBookmark, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(gBookmark->viewport()->mapToGlobal(pos)); });

  SetGridPersons(gBookmark, {{{TPersonColumn::AnyColumn, BookmarkCol::PersonId}}, {}, true});
  TWubGridModel& model = gBookmark->Model();
  // The moved bookmark stays selected in its new row.
  model.OnRowMoved = [this](int, int ToRow) {
    // The new order is written first; then the selection is taken again at ToRow in the current
    // column, so SelectedRow and SelectedOid follow the moved bookmark.
    WriteBookmarkOrder(gBookmark->Model());
    SelectRow(gBookmark->Col(), ToRow);
  };
  // The veto flag is never set, so every cell can be selected; selecting only updates the
  // selection fields and the edit flags.
  gBookmark->OnSelectCell = [this](int ACol, int ARow, bool&) { SelectRow(ACol, ARow); };
  gBookmark->AfterEdit = [this](TGridEditor*, int ACol, int ARow, const QString& Value) {
    // Only the notes column is stored, and only for a row with an oid; the blank row has none, so
    // nothing is written for it.
    const QString oid = TrimText(gBookmark->Cells(BookmarkCol::Oid, ARow));
    if (ACol == BookmarkCol::Notes && !oid.isEmpty()) SetBookmarkNotes(oid, Value);
  };

  connect(actEdit, &QAction::triggered, this, &TfrmBookmark::EditBookmark);
  connect(actDelete, &QAction::triggered, this, &TfrmBookmark::DeleteSelectedBookmark);
  connect(actRefresh, &QAction::triggered, this, &TfrmBookmark::LoadListAndTell);
  connect(actGoto, &QAction::triggered, this, &TfrmBookmark::GotoPerson);
  connect(actShowData, &QAction::triggered, this, &TfrmBookmark::ShowPersonData);
  connect(actShowInTreeWindow, &QAction::triggered, this, &TfrmBookmark::ShowInTreeWindow);
  connect(mnuCopy, &QAction::triggered, this, [this] { gBookmark->CopyToClipboard(); });
}

void TfrmBookmark::TranslateTexts() {
  setWindowTitle(_(QStringLiteral("Bookmarks")));
  SetTexts(actEdit, _(QStringLiteral("Edit")), _(QStringLiteral("Edit bookmark")));
  SetTexts(actDelete, _(QStringLiteral("Delete")), _(QStringLiteral("Delete bookmark")));
  SetTexts(mnuCopy, _(QStringLiteral("Copy")), QString());
  SetTexts(actRefresh, _(QStringLiteral("Update")), _(QStringLiteral("Update data")));
  SetTexts(actGoto, _(QStringLiteral("Show in Main Window")), _(QStringLiteral("Show person in main window")));
  SetTexts(actShowInTreeWindow, _(QStringLiteral("Separate Tree")), _(QStringLiteral("Show person in separate tree")));
  SetTexts(actShowData, _(QStringLiteral("Data Card")) + QStringLiteral(".."), _(QStringLiteral("Data Card")));
}

void TfrmBookmark::LoadList() {
  // The busy cursor lasts until LoadList returns.
  THourglass hourglass;
  Count = LoadBookmarks(gBookmark->Model());
  // The rows may have changed, so the selection is taken again from the current cell, and the
  // actions follow the new count.
  SelectRow(gBookmark->Col(), gBookmark->Row());
  UpdateActions();
}

void TfrmBookmark::UpdateActions() {
  // Refresh and Copy are not in this list, so they stay enabled even when there are no bookmarks.
  for (QAction* action : {actEdit, actDelete, actGoto, actShowData, actShowInTreeWindow}) action->setEnabled(Count > 0);
}

void TfrmBookmark::SelectRow(int Col, int Row) {
  // Only the note can be edited in the grid.
  gBookmark->Model().AllowEdit = Col == BookmarkCol::Notes;
  // Both flags switch with the column on every cell selection: the notes column is editable, and
  // every other column is read-only.
  gBookmark->Model().Readonly = Col != BookmarkCol::Notes;
  const QString id = TrimText(gBookmark->Cells(BookmarkCol::PersonId, Row));
  // A header row, or a row without a person such as the blank row kept for an empty list, clears
  // the selection, so the commands do nothing.
  if (Row < gBookmark->FixedRows() || id.isEmpty()) {
    SelectedRow = -1;
    SelectedPersonId.clear();
    SelectedOid.clear();
    return;
  }
  SelectedRow = Row;
  SelectedPersonId = id;
  SelectedOid = TrimText(gBookmark->Cells(BookmarkCol::Oid, Row));
}

void TfrmBookmark::EditBookmark() {
  if (SelectedPersonId.isEmpty() || SelectedOid.isEmpty() || !EditNote) return;
  QString notes;
  // The note is read from the database, not from the grid cell, so the editor starts from the
  // stored text.
  GetBookmarkNotes(SelectedOid, notes);
  if (!EditNote(GetLineageName(SelectedPersonId), notes)) return;
  // The grid cell changes only when the write succeeds, which keeps the grid in step with the
  // database.
  if (SetBookmarkNotes(SelectedOid, notes)) gBookmark->SetCells(BookmarkCol::Notes, SelectedRow, notes);
}

void TfrmBookmark::DeleteSelectedBookmark() {
  if (SelectedOid.isEmpty()) return;
  if (AskYesNo(_(QStringLiteral("Please confirm deleting the bookmark.")), _(QStringLiteral("Delete bookmark"))) == IDNO)
    return;
  // A failed delete leaves the row and the count as they were.
  if (!DeleteBookmark(SelectedOid)) return;
  gBookmark->RemoveRow(SelectedRow);
  // The count never drops below zero; after the row is removed, the selection is taken again at
  // whatever cell is now current.
  Count = qMax(0, Count - 1);
  SelectRow(gBookmark->Col(), gBookmark->Row());
  UpdateActions();
}

void TfrmBookmark::GotoPerson() {
  if (SelectedPersonId.isEmpty()) return;
  Coordinator().LocateInMainTree(SelectedPersonId);
  // The bookmarks window takes back focus after the person is located in the main tree.
  activateWindow();
}

void TfrmBookmark::ShowInTreeWindow() {
  // Reads the person from the grid's current row, not from the stored selection; a blank id opens
  // nothing.
  const QString id = TrimText(gBookmark->Cells(BookmarkCol::PersonId, gBookmark->Row()));
  if (!id.isEmpty()) Coordinator().OpenTreeWindow(id);
}

void TfrmBookmark::ShowPersonData() {
  // Without a quick data editor the command does nothing.
  if (SelectedPersonId.isEmpty() || !Coordinator().QuickData) return;
  Coordinator().QuickData->ShowFor(SelectedPersonId);
}

TfrmBookmark& frmBookmark() {
  // The QPointer becomes null if the window is destroyed, so the next call builds a new one under
  // the main form.
  static QPointer<TfrmBookmark> window;
  if (!window) window = new TfrmBookmark(Coordinator().MainForm());
  return *window;
}
