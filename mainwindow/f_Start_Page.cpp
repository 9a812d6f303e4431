// The start page: layout, the list grid filled from the recent-trees list, its drawing, the name
// links, the pop-up menu and the links to the main form's open and new-tree commands.
#include "mainwindow/f_Start_Page.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/GridMarkup.h"
#include "controls/wubGrid.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Localize.h"
#include "mainwindow/uRecentTrees.h"

using Tr::_;

namespace {

// In IsOnNameLink, only this many pixels from the reading edge of a name take a click as opening
// the tree.
constexpr int kLinkWidth = 30;    // the part of a tree name that acts as a link
constexpr int kNameIndent = 5;    // the name's distance from its cell's reading edge
constexpr int kNameTop = 3;       // and from its cell's top, as the other columns' texts have it
const QColor kNameColor(0x36, 0x36, 0x36);
const QColor kMissingColor(0x80, 0x80, 0x80);

// A plain-text label styled as a link. QLabel has no click signal, so eventFilter acts on the
// label's mouse release.
QLabel* MakeLink(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  label->setCursor(Qt::PointingHandCursor);
  label->setStyleSheet(QStringLiteral("color: #0050c0; text-decoration: underline"));
  return label;
}

}  // namespace

// FTrees is held by reference: the recent-trees list is not owned by the dialog and must outlive
// it. Every close goes through done, which saves it.
Tfrm_Start_Page::Tfrm_Start_Page(TRecentTrees& trees, QWidget* parent) : QDialog(parent), FTrees(trees) {
  setObjectName(QStringLiteral("frm_Start_Page"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  resize(520, 420);
  lbl_App_Title = new QLabel(this);
  lbl_App_Title->setObjectName(QStringLiteral("lbl_App_Title"));
  lbl_App_Title->setTextFormat(Qt::PlainText);
  QFont titleFont = lbl_App_Title->font();
  titleFont.setPointSize(16);
  titleFont.setBold(true);
  lbl_App_Title->setFont(titleFont);
  lbl_App_Title->setStyleSheet(QStringLiteral("color: #1f4e79"));
  lbl_Select_Tree = new QLabel(this);
  lbl_Select_Tree->setObjectName(QStringLiteral("lbl_Select_Tree"));
  lbl_Select_Tree->setTextFormat(Qt::PlainText);
  g = new TWubGrid(this);
  g->setObjectName(QStringLiteral("g"));
  // Sorting stays off because RemoveFromList maps grid row r to list index r - 1; a sorted grid
  // would remove the wrong entry.
  g->Model().AllowSorting = false;
  g->Model().AllowEdit = false;
  g->Model().Readonly = true;
  g->Model().FieldDelimiter = QStringLiteral("TAB");
  g->Model().CommentDelimiter = QStringLiteral(";");
  txt_Path = new QLabel(this);
  txt_Path->setObjectName(QStringLiteral("txt_Path"));
  txt_Path->setTextFormat(Qt::PlainText);
  txt_Path->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A path is shown left to right and left aligned in any language, and CellSelected further
  // isolates it with IsolateLeftToRight.
  txt_Path->setLayoutDirection(Qt::LeftToRight);
  txt_Path->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  btOpenFile = MakeLink(this, "btOpenFile");
  btCreateFile = MakeLink(this, "btCreateFile");
  btClose = new QPushButton(this);
  btClose->setObjectName(QStringLiteral("btClose"));
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  mnu_Remove_From_List = PopupMenu1->addAction(QString());
  mnu_Remove_From_List->setObjectName(QStringLiteral("mnu_Remove_From_List"));

  auto* links = new QHBoxLayout;
  links->addWidget(btOpenFile);
  links->addSpacing(24);
  links->addWidget(btCreateFile);
  links->addStretch();
  links->addWidget(btClose);
  auto* column = new QVBoxLayout(this);
  column->addWidget(lbl_App_Title);
  column->addWidget(lbl_Select_Tree);
  column->addWidget(g, 1);
  column->addWidget(txt_Path);
  column->addLayout(links);

  // The grid's double click is ignored while FBusy, so a tree already being opened is not opened
  // twice.
  g->OnDrawCell = [this](QPainter& canvas, int col, int row, const QRect& rect) { DrawCell(canvas, col, row, rect); };
  g->OnDblClick = [this] {
    if (!FBusy) OpenSelectedTree();
  };
  connect(&g->Model(), &TWubGridModel::CurrentCellChanged, this, &Tfrm_Start_Page::CellSelected);
  // Key events arrive at the grid and mouse events at its viewport, and ListEvent tells the two
  // apart by the watched object.
  g->installEventFilter(this);
  g->viewport()->installEventFilter(this);
  // Tracking lets MouseMove reach the filter with no button held, so the cursor can change over a
  // name link.
  g->viewport()->setMouseTracking(true);
  btOpenFile->installEventFilter(this);
  btCreateFile->installEventFilter(this);
  connect(mnu_Remove_From_List, &QAction::triggered, this, &Tfrm_Start_Page::RemoveFromList);
  connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
  // TranslateTexts is registered under the class name, so the translation calls can reach this
  // form's texts.
  RegisterTranslator(QString::fromLatin1(staticMetaObject.className()),
                     [](QWidget* form) { static_cast<Tfrm_Start_Page*>(form)->TranslateTexts(); });
}

void Tfrm_Start_Page::TranslateTexts() {
  lbl_App_Title->setText(_(QStringLiteral("Talmir Veroq")));
  setWindowTitle(_(QStringLiteral("Start Page")));
  lbl_Select_Tree->setText(_(QStringLiteral("Select tree file to open:")));
  mnu_Remove_From_List->setText(_(QStringLiteral("Remove From List")) + QStringLiteral(".."));
  btOpenFile->setText(_(QStringLiteral("Open tree file")) + QStringLiteral(".."));
  btCreateFile->setText(_(QStringLiteral("Create new tree file")) + QStringLiteral(".."));
  btClose->setText(_(QStringLiteral("&Close")));
}

// Prepare runs before the base showEvent, so the texts and the grid are ready when the dialog
// appears.
void Tfrm_Start_Page::showEvent(QShowEvent* event) {
  Prepare();
  QDialog::showEvent(event);
}

// FBusy is cleared here, so a dialog shown again after opening a tree accepts input once more.
void Tfrm_Start_Page::Prepare() {
  TranslateForm(this);
  FBusy = false;
  btCreateFile->setVisible(true);
  txt_Path->clear();
  FillGrid();
}

// Row 0 holds the captions, and there is always at least one row below it. With no trees RowCount
// is 2 and row 1 is empty; with three trees it is 4.
void Tfrm_Start_Page::FillGrid() {
  const QList<TRecentTree>& items = FTrees.Items();
  TWubGridModel& model = g->Model();
  model.BeginUpdate();
  model.SetColCount(5);
  model.ClearData();
  model.SetRowCount(1 + std::max<int>(1, int(items.size())));
  for (int i = 0; i < items.size(); ++i) {
    const TRecentTree& tree = items[i];
    const int row = i + 1;
    // The name is padded with two spaces on each side, and every reader of it trims the padding
    // off.
    model.SetCells(colName, row, QStringLiteral("  ") + tree.TreeName + QStringLiteral("  "));
    model.SetCells(colCreator, row, tree.Creator);
    model.SetCells(colFile, row, tree.Path);
    model.SetCells(colModified, row, LastModifiedText(tree));
  }
  // colMissing holds "1" for each row whose file does not exist; DrawCell greys those rows and
  // CellSelected turns the path red.
  for (int row = 1; row < model.RowCount(); ++row)
    model.SetCells(colMissing, row, QFileInfo::exists(model.Cells(colFile, row)) ? QString() : QStringLiteral("1"));
  model.SetColumnCaptions({QString(), _(QStringLiteral("Tree")), _(QStringLiteral("Creator")), _(QStringLiteral("File")),
                           _(QStringLiteral("Last modified"))});
  model.SetColumnWidths({1, 250, 150, -1, 90});
  g->SetRowHeaderWidth(1);
  model.SetDefaultRowHeight(19);
  g->SetRightToLeft(layoutDirection() == Qt::RightToLeft);
  // A long name wraps: its row grows to show it whole.
  const QRect nameRect(0, 0, 250 - kNameIndent - 3, 19);
  for (int row = 1; row < model.RowCount(); ++row) {
    const int height = TextHeightForFormat(NameFont(), TrimText(model.Cells(colName, row)), nameRect, NameFormat());
    if (kNameTop + height + 2 > 19) model.SetRowHeights(row, kNameTop + height + 2);
  }
  model.EndUpdate();
  // CellSelected is called directly, so the path label shows row 1 even when the current cell did
  // not change.
  g->SetCurrentCell(colName, 1);
  CellSelected();
}

// The caption row and the empty row of an empty list have no file, so neither counts as a data
// row.
bool Tfrm_Start_Page::IsDataRow(int row) const {
  return row >= 1 && row < g->RowCount() && !TrimText(g->Cells(colFile, row)).isEmpty();
}

void Tfrm_Start_Page::CellSelected() {
  const int row = g->Row();
  const bool missing = g->Cells(colMissing, row) == QLatin1String("1");
  txt_Path->setText(IsolateLeftToRight(g->Cells(colFile, row)));
  QPalette palette = txt_Path->palette();
  palette.setColor(QPalette::WindowText, missing ? QColor(0xFF, 0, 0) : QColor(0x4F, 0x4F, 0x4F));
  txt_Path->setPalette(palette);
}

// accept runs before OnOpenTreeFile, and accept goes through done, so the recent list is saved and
// the dialog closed before the tree is opened. FBusy blocks further input in the meantime.
void Tfrm_Start_Page::OpenSelectedTree() {
  const int row = g->Row();
  const QString file = row >= 1 ? TrimText(g->Cells(colFile, row)) : QString();
  if (file.isEmpty()) return;
  if (!QFileInfo::exists(file)) {
    ShowError(_(QStringLiteral("File not found.")));
    return;
  }
  FBusy = true;
  accept();
  if (OnOpenTreeFile) OnOpenTreeFile(file);
}

void Tfrm_Start_Page::RemoveFromList() {
  const int row = g->Row();
  if (!IsDataRow(row)) return;
  const QString text = _(QStringLiteral("File")) + QStringLiteral(":\r\n\"") + TrimText(g->Cells(colName, row)) +
                       QStringLiteral("\"\r\n") + _(QStringLiteral("Remove file name from the list?")) + u'|' +
                       _(QStringLiteral("Please confirm."));
  if (AskOkCancel(text, _(QStringLiteral("Remove From List"))) != IDOK) return;
  // Row 0 holds the captions, so grid row r is list entry r - 1.
  FTrees.Remove(row - 1);
  FillGrid();
  // Keeps the same row, clamped to the new last row. Removing row 3 of three trees leaves RowCount
  // 3, so row 2 becomes current; removing the only tree selects the empty row 1.
  g->SetCurrentCell(colName, std::min(row, g->RowCount() - 1));
}

// Every way out of the dialog (accept, reject, the Close button, Escape) passes through here and
// saves the recent list.
void Tfrm_Start_Page::done(int result) {
  FTrees.SaveRecentTrees();
  QDialog::done(result);
}

unsigned Tfrm_Start_Page::NameFormat() const {
  return tfWordBreak | (g->RightToLeft() ? tfRight | tfRtlReading : tfLeft);
}

QFont Tfrm_Start_Page::NameFont() const {
  QFont font = g->font();
  font.setPointSize(9);
  font.setBold(true);
  return font;
}

// A hit must land in the name column of a data row, no lower than 3 pixels below the name's
// wrapped text, and within kLinkWidth of the reading edge. Left to right with the cell's left at
// 0, that means x < 30.
bool Tfrm_Start_Page::IsOnNameLink(const QPoint& viewportPos) const {
  const QPoint cell = g->CellAt(viewportPos);
  if (cell.x() != colName || !IsDataRow(cell.y())) return false;
  const QString name = TrimText(g->Cells(colName, cell.y()));
  if (name.isEmpty()) return false;
  const QRect rect = g->CellRect(colName, cell.y());
  const bool rtl = g->RightToLeft();
  const QRect textRect = rtl ? rect.adjusted(0, kNameTop, -kNameIndent, 0) : rect.adjusted(kNameIndent, kNameTop, 0, 0);
  const unsigned format = NameFormat();
  const int textHeight = TextHeightForFormat(NameFont(), name, textRect, format);
  if (viewportPos.y() > textRect.top() + textHeight + 3) return false;
  return rtl ? viewportPos.x() > rect.right() - kLinkWidth : viewportPos.x() < rect.left() + kLinkWidth;
}

void Tfrm_Start_Page::DrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
  // The flag column is only painted over with the background, 1 pixel past each side, so its "1"
  // never shows.
  if (col == colMissing) {
    canvas.fillRect(rect.adjusted(-1, -1, 1, 1), g->BackColor);
    return;
  }
  // This handler draws nothing for row 0 or the file column.
  if (row < 1 || col == colFile) return;
  const bool missing = g->Cells(colMissing, row) == QLatin1String("1");
  const bool rtl = g->RightToLeft();
  // The current row gets the selection colour, odd rows the back colour and even rows the
  // alternating colour.
  const QColor back = row == g->Row() ? g->SelectColor : (row % 2 == 1 ? g->BackColor : g->AlternatingBackColor);
  // The texts are user data: drawn plain, never read as cell mark-up.
  const QString text = TrimText(g->Cells(col, row));
  const unsigned align = NameFormat();
  if (col == colName) {
    canvas.fillRect(rect.adjusted(0, 0, 0, 0), back);
    canvas.setFont(NameFont());
    canvas.setPen(missing ? kMissingColor : kNameColor);
    const QRect textRect =
        rtl ? rect.adjusted(3, kNameTop, -kNameIndent, 0) : rect.adjusted(kNameIndent, kNameTop, -3, 0);
    DrawTextNoPrefix(canvas, text, textRect, align);
    return;
  }
  canvas.setBrush(back);
  canvas.fillRect(rect, back);
  canvas.setPen(missing ? kMissingColor : QColor(0, 0, 0));
  // Dates are written left to right whatever the language; right-to-left reading would move the
  // day behind the year.
  DrawCellText(canvas, rect, text, col == colModified ? (align & ~tfRtlReading) : align);
}

// The link labels act on mouse release only and consume that event. Open closes the dialog only
// when OnChooseAndOpenTree returns true. Create refills the grid to show the list as
// OnCreateNewTree left it.
bool Tfrm_Start_Page::eventFilter(QObject* watched, QEvent* event) {
  if (watched == btOpenFile || watched == btCreateFile) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    if (watched == btOpenFile) {
      if (OnChooseAndOpenTree && OnChooseAndOpenTree()) accept();
    } else if (OnCreateNewTree) {
      OnCreateNewTree();
      FillGrid();
    }
    return true;
  }
  if (watched == g || watched == g->viewport()) return ListEvent(watched, event);
  return QDialog::eventFilter(watched, event);
}

bool Tfrm_Start_Page::ListEvent(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool input = type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
                     type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove || type == QEvent::ContextMenu;
  if (!input) return false;
  // While a tree is being opened, every input event to the list is swallowed, so nothing can open
  // or remove a second time.
  if (FBusy) return true;
  if (watched == g && type == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OpenSelectedTree();
      return true;
    }
    if (key == Qt::Key_Delete) {
      RemoveFromList();
      return true;
    }
    if (key == Qt::Key_Escape) {  // the grid would take it from the dialog
      reject();
      return true;
    }
    return false;
  }
  if (watched != g->viewport()) return false;
  if (type == QEvent::MouseMove) {
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    g->viewport()->setCursor(IsOnNameLink(pos) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    return false;
  }
  if (type == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    const QPoint cell = g->CellAt(pos);
    if (mouse->button() == Qt::LeftButton && IsOnNameLink(pos)) {
      g->SetCurrentCell(colName, cell.y());
      OpenSelectedTree();
      return true;
    }
    // A right click on a data row selects the cell first, and std::max keeps the selection off
    // column 0, so the pop-up acts on the row that was clicked.
    if (mouse->button() == Qt::RightButton && IsDataRow(cell.y())) g->SetCurrentCell(std::max(1, cell.x()), cell.y());
    return false;
  }
  if (type == QEvent::ContextMenu) {
    const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    // The event comes from the viewport, so pos is in viewport coordinates as CellAt expects.
    const QPoint cell = g->CellAt(menuEvent->pos());
    if (IsDataRow(cell.y())) g->SetCurrentCell(std::max(1, cell.x()), cell.y());
    // The menu is shown for the current row, which the click moved only when it landed on a data
    // row. A click on the caption row keeps the earlier selection.
    if (IsDataRow(g->Row())) PopupMenu1->popup(menuEvent->globalPos());
    return true;
  }
  return false;
}
