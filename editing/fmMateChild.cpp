/*
 * Shows a person's father, mother, spouses and children, and writes each change the user makes to
 * those links straight to the database. LoadPart reads the person and fills the two parent boxes,
 * the spouse grid and the child list. The selected spouse row decides which children are ticked,
 * and ticking or unticking a child sets or clears that spouse as the child's other parent.
 * Reordering, the divorced box and the delete buttons also write at once and then ask the
 * Coordinator to refresh the tree node. Parent boxes, spouse rows and children act as links:
 * hovering refreshes the quick info card, clicking also refreshes the quick data outside the quick
 * editor, and a double click opens the tree window. FFilling silences the grid's signals while
 * FillMates rebuilds it.
 */
#include "editing/fmMateChild.h"

#include "mainwindow/f_ConfirmSecondParent.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/uChildListModel.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/uVeroq_Forms.h"

using Tr::_;

namespace {

// Row 0 of the grid is the caption row. FillMates gives colId a width of 0, so the spouse id
// travels with each row without being seen.
enum TMateCol { colFixed = 0, colId = 1, colName = 2, colSplit = 3, colDead = 4 };

// The side of the check box drawn in the divorced column, in pixels.
constexpr int kCheckSize = 13;

// A father id of "-1" (directly under the tree's root), "0" or empty names nobody; so do a mother
// id of "0" and an empty one.
bool IsNoFather(const QString& id) {
  // TrimText makes a blank or whitespace-only id count as nobody, while "-1" and "0" are compared
  // as written.
  return TrimText(id).isEmpty() || id == QLatin1String("-1") || id == QLatin1String("0");
}
bool IsNoMother(const QString& id) { return TrimText(id).isEmpty() || id == QLatin1String("0"); }

// The check image of the divorced column: the horizontal span inside the cell.
QRect CheckRect(const QRect& cell) {
  // The box is centred across the cell. For an 80-pixel cell the margin is (80 - 13) / 2 = 33, so
  // the box runs from left + 33 to left + 45 and starts 2 pixels below the cell's top.
  const int margin = (cell.width() - kCheckSize) / 2;
  return QRect(cell.left() + margin, cell.top() + 2, kCheckSize, kCheckSize);
}

// The text is optional because TranslateFrame sets most captions afterwards; the object name lets
// the button be found by name.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

}  // namespace

// TranslateFrame needs every control that BuildControls creates, so the two calls must stay in
// this order.
TframMateChild::TframMateChild(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("framMateChild"));
  BuildControls();
  TranslateFrame();
}

void TframMateChild::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);

  auto* parents = new QGridLayout;
  FParents = parents;
  // Each parent box is read-only and has mouse tracking on. It is filtered by eventFilter, which
  // turns moves, presses and double clicks on it into the hover, click and open link actions.
  const auto parentRow = [&](int row, const char* label, const char* edit, const char* button, QLabel*& l,
                             QLineEdit*& e, QPushButton*& b) {
    l = new QLabel(this);
    l->setObjectName(QLatin1String(label));
    e = new QLineEdit(this);
    e->setObjectName(QLatin1String(edit));
    e->setReadOnly(true);
    e->setMouseTracking(true);
    e->installEventFilter(this);
    b = MakeButton(this, button);
    parents->addWidget(l, row, 0);
    parents->addWidget(e, row, 1);
    parents->addWidget(b, row, 2);
  };
  parentRow(0, "lblFather", "txtFather", "btDeleteFather", lblFather, txtFather, btDeleteFather);
  parentRow(1, "lblMother", "txtMother", "btDeleteMother", lblMother, txtMother, btDeleteMother);
  outer->addLayout(parents);
  connect(btDeleteFather, &QPushButton::clicked, this, [this] { DeleteFather(); });
  connect(btDeleteMother, &QPushButton::clicked, this, [this] { DeleteMother(); });

  // The spouse and child panels start side by side; ArrangeLists stacks them when the frame gets
  // too narrow.
  FLists = new QBoxLayout(QBoxLayout::LeftToRight);
  outer->addLayout(FLists, 1);
  // The frame's narrowest width is its own (minimumSizeHint), not the side by side one.
  outer->setSizeConstraint(QLayout::SetNoConstraint);

  pnlMates = new QWidget(this);
  pnlMates->setObjectName(QStringLiteral("pnlMates"));
  auto* mates = new QVBoxLayout(pnlMates);
  mates->setContentsMargins(0, 0, 0, 0);
  gMates = new TWubGrid(pnlMates);
  gMates->setObjectName(QStringLiteral("gMates"));
  gMates->setMinimumHeight(90);
  gMates->viewport()->setMouseTracking(true);
  gMates->viewport()->installEventFilter(this);
  // The grid draws the captions of row 0 itself. In the divorced column the cell is painted white
  // and a style check box is drawn, ticked when the cell holds "1". The name cell gets a white
  // 1-pixel frame, or a blue one on the current row, which is 3 pixels wide when the name column
  // is also the current column.
  gMates->OnDrawCell = [this](QPainter& canvas, int col, int row, const QRect& rect) {
    if (row < 1) return;
    if (col == colSplit) {
      canvas.fillRect(rect, Qt::white);
      QStyleOptionButton option;
      option.rect = CheckRect(rect);
      option.state = QStyle::State_Enabled |
                     (gMates->Cells(colSplit, row) == QLatin1String("1") ? QStyle::State_On : QStyle::State_Off);
      style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &canvas, gMates);
    } else if (col == colName) {
      canvas.save();
      const bool current = row == gMates->Row();
      canvas.setPen(QPen(current ? QColor(Qt::blue) : QColor(Qt::white), current && gMates->Col() == colName ? 3 : 1));
      canvas.setBrush(Qt::NoBrush);
      canvas.drawRect(rect.adjusted(0, 0, -1, -1));
      canvas.restore();
    }
  };
  // A double click opens the tree window at the spouse of the current row; a row without an id
  // opens nothing.
  gMates->OnDblClick = [this] { OpenPerson(MateIdOfRow(gMates->Row())); };
  // Rows moved inside the model rewrite every spouse order; WriteMateOrders ignores this while
  // FillMates is running.
  connect(&gMates->Model(), &TWubGridModel::RowMoved, this, [this](int, int) { WriteMateOrders(); });
  // Only a change of row outside a fill re-ticks the children, so moving between the columns of
  // the same spouse leaves the ticks alone.
  connect(&gMates->Model(), &TWubGridModel::CurrentCellChanged, this, [this](int, int oldRow) {
    if (!FFilling && oldRow != gMates->Row()) TickChildrenOfSelectedMate();
  });
  mates->addWidget(gMates, 1);
  auto* mateButtons = new QHBoxLayout;
  btUpM = MakeButton(pnlMates, "btUpM", QStringLiteral("▲"));
  btDownM = MakeButton(pnlMates, "btDownM", QStringLiteral("▼"));
  btDeleteMate = MakeButton(pnlMates, "btDeleteMate");
  mateButtons->addWidget(btUpM);
  mateButtons->addWidget(btDownM);
  mateButtons->addStretch();
  mateButtons->addWidget(btDeleteMate);
  mates->addLayout(mateButtons);
  connect(btUpM, &QPushButton::clicked, this, [this] { MoveMate(-1); });
  connect(btDownM, &QPushButton::clicked, this, [this] { MoveMate(1); });
  connect(btDeleteMate, &QPushButton::clicked, this, [this] { DeleteMarriage(); });

  pnlChildren = new QWidget(this);
  pnlChildren->setObjectName(QStringLiteral("pnlChildren"));
  auto* children = new QVBoxLayout(pnlChildren);
  children->setContentsMargins(0, 0, 0, 0);
  lblChild = new QLabel(pnlChildren);
  lblChild->setObjectName(QStringLiteral("lblChild"));
  lstChildren = new QListView(pnlChildren);
  lstChildren->setObjectName(QStringLiteral("lstChildren"));
  // The model is parented to the list view. Its tick callback goes to ChildTicked, which writes
  // the change before the box is allowed to stay changed.
  FChildren = new TChildListModel(lstChildren);
  FChildren->OnTicked = [this](int row, bool ticked) { ChildTicked(row, ticked); };
  lstChildren->setModel(FChildren);
  lstChildren->setMouseTracking(true);
  lstChildren->setMinimumHeight(90);
  children->addWidget(lblChild);
  children->addWidget(lstChildren, 1);
  auto* childButtons = new QHBoxLayout;
  btUp = MakeButton(pnlChildren, "btUp", QStringLiteral("▲"));
  btDown = MakeButton(pnlChildren, "btDown", QStringLiteral("▼"));
  bt_Alpha_Sort = MakeButton(pnlChildren, "bt_Alpha_Sort");
  childButtons->addWidget(btUp);
  childButtons->addWidget(btDown);
  childButtons->addStretch();
  childButtons->addWidget(bt_Alpha_Sort);
  children->addLayout(childButtons);
  connect(btUp, &QPushButton::clicked, this, [this] { MoveChild(-1); });
  connect(btDown, &QPushButton::clicked, this, [this] { MoveChild(1); });
  connect(bt_Alpha_Sort, &QPushButton::clicked, this, [this] { SortChildrenAlphabetically(); });
  // QListView::entered fires only because mouse tracking is on for the list.
  connect(lstChildren, &QListView::entered, this,
          [this](const QModelIndex& index) { HoverPerson(FChildren->PersonIdAt(index.row())); });
  connect(lstChildren, &QListView::clicked, this,
          [this](const QModelIndex& index) { ClickPerson(FChildren->PersonIdAt(index.row())); });
  connect(lstChildren, &QListView::doubleClicked, this,
          [this](const QModelIndex& index) { OpenPerson(FChildren->PersonIdAt(index.row())); });

  // With the panels side by side, extra width is split 3 to 2 between spouses and children.
  FLists->addWidget(pnlMates, 3);
  FLists->addWidget(pnlChildren, 2);
}

bool TframMateChild::ListsSideBySide() const { return FLists->direction() == QBoxLayout::LeftToRight; }

// The width reported is the stacked one: the widest of the parent rows, the spouse panel and the
// child panel, plus the margins. This lets the frame be made narrower than the side-by-side width.
// The height is the layout's minimum for whichever direction it currently has.
QSize TframMateChild::minimumSizeHint() const {
  const QMargins margins = layout()->contentsMargins();
  const int stacked = std::max({FParents->minimumSize().width(), pnlMates->minimumSizeHint().width(),
                                pnlChildren->minimumSizeHint().width()});
  return {stacked + margins.left() + margins.right(), layout()->totalMinimumSize().height()};
}

void TframMateChild::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeLists(width());
}

// Example: with margins of 4 and 4, a spouse panel of at least 300, spacing 6 and a child panel of
// at least 200, the threshold is 514. A width of 514 keeps the panels side by side and 513 stacks
// them. The early return keeps updateGeometry from being called on every resize.
void TframMateChild::ArrangeLists(int Width) {
  const QMargins margins = layout()->contentsMargins();
  const int sideBySide = margins.left() + pnlMates->minimumSizeHint().width() + FLists->spacing() +
                         pnlChildren->minimumSizeHint().width() + margins.right();
  const auto direction = Width >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  if (FLists->direction() == direction) return;
  FLists->setDirection(direction);
  updateGeometry();  // the height the frame needs changed
}

void TframMateChild::TranslateFrame() {
  const QString more = QStringLiteral("..");
  lblFather->setText(_(QStringLiteral("Father")) + QLatin1Char(':'));
  lblMother->setText(_(QStringLiteral("Mother")) + QLatin1Char(':'));
  // Both parent delete buttons carry the same caption; only their tooltips say which parent they
  // remove.
  for (QPushButton* button : {btDeleteFather, btDeleteMother}) button->setText(_(QStringLiteral("Delete")) + more);
  btDeleteFather->setToolTip(_(QStringLiteral("Delete Relationship With Father")));
  btDeleteMother->setToolTip(_(QStringLiteral("Delete Relationship With Mother")));
  for (QPushButton* button : {btUpM, btDownM}) button->setToolTip(_(QStringLiteral("Reorder Spouses")));
  btDeleteMate->setText(_(QStringLiteral("Remove Marriage Relationship")) + more);
  lblChild->setText(_(QStringLiteral("Children")));
  for (QPushButton* button : {btUp, btDown}) button->setToolTip(_(QStringLiteral("Reorder Children")));
  bt_Alpha_Sort->setText(_(QStringLiteral("Alphabetic sort")));
  ShowMateCaptions();
  gMates->SetRightToLeft(layoutDirection() == Qt::RightToLeft);
}

void TframMateChild::ShowMateCaptions() {
  // The caption follows the count and the gender. Two or more spouses give the plural form, and
  // any gender that is not male, unknown included, gets Husband or Husbands.
  const bool many = FMateCount >= 2;
  const QString header = IsMan() ? _(many ? QStringLiteral("Wives") : QStringLiteral("Wife"))
                                 : _(many ? QStringLiteral("Husbands") : QStringLiteral("Husband"));
  gMates->Model().SetColumnCaptions({QString(), QString(), header, _(QStringLiteral("Divorced")), QString()});
}

// ---- Loading ----

void TframMateChild::LoadPart(const QString& PersonId) {
  // Everything from the previous person is cleared first. An empty id leaves blank parent boxes,
  // disabled delete buttons and empty spouse and child lists.
  FPersonId = PersonId;
  FHoverId.clear();
  txtFather->clear();
  txtMother->clear();
  FPerson = TPerson();
  if (!TrimText(PersonId).isEmpty()) {
    ReadPerson(PersonId, FPerson);
    // The gender is read on its own through GetGender and replaces whatever ReadPerson left in the
    // record.
    FPerson.gender = GetGender(FPerson.person_id);
    if (!IsNoFather(FPerson.father_id)) txtFather->setText(GetLineageName(FPerson.father_id));
    if (!IsNoMother(FPerson.mother_id)) txtMother->setText(GetLineageName(FPerson.mother_id));
    btDeleteFather->setEnabled(!IsNoFather(FPerson.father_id));
    btDeleteMother->setEnabled(!IsNoMother(FPerson.mother_id));
  } else {
    btDeleteFather->setEnabled(false);
    btDeleteMother->setEnabled(false);
  }
  FillMates();
  FillChildren();
}

bool TframMateChild::IsMan() const { return IsMaleGender(FPerson.gender); }

void TframMateChild::FillMates() {
  // While FFilling is set, WriteMateOrders returns at once and the CurrentCellChanged handler does
  // not re-tick.
  FFilling = true;
  TWubGridModel& model = gMates->Model();
  model.BeginUpdate();
  model.SetColCount(5);
  model.SetRowCount(2);
  model.SetFixedRows(1);
  model.SetFixedCols(1);
  model.ClearAll();
  TMateList mates;
  if (!TrimText(FPerson.person_id).isEmpty()) GetMateList(FPerson.person_id, mates);
  FMateCount = int(mates.size());
  btDeleteMate->setEnabled(!mates.isEmpty());
  // There is always at least one data row. With no spouses the grid has 2 rows: captions and one
  // blank row whose empty id makes the spouse actions do nothing. With 3 spouses it has 4 rows.
  model.SetRowCount(1 + std::max<int>(1, int(mates.size())));
  for (int i = 0; i < mates.size(); ++i) {
    const TMate& mate = mates.at(i);
    model.SetCells(colId, i + 1, mate.mate_id);
    model.SetCells(colName, i + 1, mate.mate_name);
    model.SetCells(colSplit, i + 1, mate.split ? QStringLiteral("1") : QStringLiteral("0"));
    model.SetCells(colDead, i + 1, mate.is_dead ? QStringLiteral("1") : QStringLiteral("0"));
  }
  model.SetDefaultRowHeight(17);
  model.SetColumnWidths({20, 0, 200, 80, -1});
  FitNameColumn();
  ShowMateCaptions();
  gMates->SetRightToLeft(layoutDirection() == Qt::RightToLeft);
  model.EndUpdate();
  // The current cell is set while FFilling is still true, so no ticking happens here; LoadPart
  // ticks through FillChildren afterwards.
  gMates->SetCurrentCell(colName, 1);
  FFilling = false;
  // The spouse panel is disabled only for a person marked is_section who has no spouse.
  pnlMates->setEnabled(!FPerson.is_section || !mates.isEmpty());
}

void TframMateChild::FitNameColumn() {
  constexpr int FixedWidth = 20, SplitWidth = 80, NameWidth = 200, GridLines = 6;
  // The name column takes the room left over after the fixed, divorced and grid-line widths, but
  // never less than 200. A 400-pixel viewport gives 400 - 20 - 80 - 6 = 294, and a 250-pixel one
  // gives 144, which is raised to 200.
  const int width = std::max(NameWidth, gMates->viewport()->width() - FixedWidth - SplitWidth - GridLines);
  if (gMates->ColWidths(colName) != width) gMates->SetColWidths(colName, width);
}

void TframMateChild::FillChildren() {
  const QString id = FPerson.person_id;
  // The person whose id equals the global parent id gets an empty child list, as does an empty id.
  // The gender flag tells Load which parent the person is.
  if (!TrimText(id).isEmpty() && !SamePersonId(id, GetGlobalParentId()))
    FChildren->Load(id, IsFemaleGender(FPerson.gender));
  else
    FChildren->Clear();
  // A family longer than a load reads gives every row the first row's height and width, so that
  // laying the list out does not measure every text; shorter lists keep each row's own width (a
  // long lineage name gets the horizontal scroll bar).
  lstChildren->setUniformItemSizes(FChildren->canFetchMore(QModelIndex()));
  // The first child becomes current when there is one, and then the children of the selected
  // spouse are ticked.
  if (FChildren->rowCount() > 0) lstChildren->setCurrentIndex(FChildren->index(0));
  TickChildrenOfSelectedMate();
}

QString TframMateChild::MateIdOfRow(int row) const {
  // Row 0 and rows outside the grid give an empty id, and every caller treats an empty id as no
  // spouse.
  return row >= 1 && row < gMates->RowCount() ? TrimText(gMates->Cells(colId, row)) : QString();
}

QString TframMateChild::CurrentMateId() const { return MateIdOfRow(gMates->Row()); }

void TframMateChild::SelectMate(int row) {
  if (row < 1 || row >= gMates->RowCount()) return;
  gMates->SetCurrentCell(colName, row);
  TickChildrenOfSelectedMate();
}

void TframMateChild::TickChildrenOfSelectedMate() {
  // If no data row is current, row 1 is selected first. When that row has no id, the ticks are
  // left as the load set them.
  if (gMates->Row() < 1) gMates->SetCurrentCell(colName, 1);
  const QString mateId = CurrentMateId();
  if (mateId.isEmpty()) return;
  FChildren->TickChildrenOf(mateId);
  lstChildren->viewport()->update();
}

// ---- Children ----

void TframMateChild::ChildTicked(int row, bool ticked) {
  // A man's spouse becomes the child's mother, and unticking sets the mother to "0". Otherwise the
  // spouse becomes the father, and unticking moves the child under the global parent id. The local
  // copy of the child changes only when the write reports Written.
  const QString mateId = CurrentMateId();
  if (mateId.isEmpty()) {
    // Without a spouse row there is nobody to link the child to: keep the box as it was.
    FChildren->SetTicked(row, !ticked);
    return;
  }
  TChildRow child = FChildren->Row(row);
  TParentWrite written = TParentWrite::Written;
  if (IsMan()) {
    const QString mother = ticked ? mateId : QStringLiteral("0");
    written = SetMother(child.person_id, mother);
    if (written == TParentWrite::Written) child.mother_id = mother;
  } else {
    const QString father = ticked ? mateId : GetGlobalParentId();
    written = SetFather(child.person_id, father);
    if (written == TParentWrite::Written) child.father_id = father;
  }
  // The box shows what is stored: a refused write puts it back and says why.
  const bool stored = SamePersonId(child.father_id, mateId) || SamePersonId(child.mother_id, mateId);
  FChildren->SetParents(row, child.father_id, child.mother_id);
  FChildren->SetTicked(row, stored);
  Coordinator().RefreshMainTreeNode(child.person_id);
  ReportParentWrite(written);
}

// MoveChild works on the current row and moves it by delta, 1 or -1. Nothing moves when there is
// no current row (row -1) or the target falls outside the list.
void TframMateChild::MoveChild(int delta) {
  // Every child's place is written after the move, and the last row shown may not be the last child.
  FChildren->ReadAllRows();
  const int row = lstChildren->currentIndex().row();
  const int target = row + delta;
  if (row < 0 || target < 0 || target >= FChildren->rowCount()) return;
  FChildren->MoveRow(row, target);
  lstChildren->setCurrentIndex(FChildren->index(target));
  WriteChildOrders();
}

void TframMateChild::SortChildrenAlphabetically() {
  FChildren->SortByText();
  WriteChildOrders();
}

// The orders are 1-based list positions: the first row gets 1, the second 2, and so on. A man's
// children get their order by father, and anyone else's get it by mother.
void TframMateChild::WriteChildOrders() {
  const bool man = IsMan();
  // One transaction for the whole family: a family of thousands is written in one commit, and a
  // failed commit leaves every stored order as it was.
  TTransaction transaction(dm);
  for (int i = 0; i < FChildren->rowCount(); ++i) {
    const QString id = FChildren->PersonIdAt(i);
    if (man)
      SetOrderByFather(id, i + 1);
    else
      SetOrderByMother(id, i + 1);
  }
  transaction.Commit();
}

// ---- Spouses ----

void TframMateChild::MoveMate(int delta) {
  // The current spouse swaps places with its neighbour. The selection follows the moved row, and
  // the orders are rewritten from the new grid positions.
  const int row = gMates->Row();
  const int target = row + delta;
  if (row < 1 || target < 1 || target >= gMates->RowCount()) return;
  gMates->ExchangeRows(row, target);
  gMates->SetCurrentCell(colName, target);
  WriteMateOrders();
}

// Each spouse's order is their grid row, starting at 1, and blank rows are skipped. A person whose
// gender is neither male nor female has no order written.
void TframMateChild::WriteMateOrders() {
  if (FFilling) return;
  const bool man = IsMan();
  const bool woman = IsFemaleGender(FPerson.gender);
  for (int row = 1; row < gMates->RowCount(); ++row) {
    const QString mateId = MateIdOfRow(row);
    if (mateId.isEmpty()) continue;
    if (man)
      SetWifeOrder(FPerson.person_id, mateId, row);
    else if (woman)
      SetHusbandOrder(FPerson.person_id, mateId, row);
  }
}

// The cell flips between "1" and "0" and the same value is stored. The husband's id is always
// passed first: for a man A with spouse B the call is (A, B), and for a woman A it is (B, A).
void TframMateChild::ToggleDivorced(int row) {
  const QString mateId = MateIdOfRow(row);
  if (mateId.isEmpty()) return;
  const QString value = gMates->Cells(colSplit, row) == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
  gMates->SetCells(colSplit, row, value);
  const int split = value.toInt();
  if (IsMan())
    SetMarriageSplit(FPerson.person_id, mateId, split);
  else
    SetMarriageSplit(mateId, FPerson.person_id, split);
  gMates->viewport()->update();
}

void TframMateChild::DeleteMarriage() {
  // Two confirmations are asked. The first removes the marriage. The second comes only when the
  // couple has children, and it clears this spouse as their mother or father; answering no keeps
  // the children linked to both.
  const QString mateId = CurrentMateId();
  if (TrimText(FPerson.person_id).isEmpty() || mateId.isEmpty()) return;
  const QString mateName = TrimText(gMates->Cells(colName, gMates->Row()));
  if (AskYesNo(SafeFormat(_(QStringLiteral("Remove marriage relationship with | %* ?")), {mateName}),
               _(QStringLiteral("Remove marriage relationship"))) != IDYES)
    return;
  ::DeleteMarriage(FPerson.person_id, mateId);
  const bool man = IsMan();
  const QString father = man ? FPerson.person_id : mateId;
  const QString mother = man ? mateId : FPerson.person_id;
  if (CountChildrenOfCouple(father, mother) > 0) {
    const QString text = SafeFormat(_(QStringLiteral("Remove children relationship to the %* ? | %*")),
                                    {_(man ? QStringLiteral("mother") : QStringLiteral("father")), mateName});
    if (AskYesNo(text, _(QStringLiteral("Confirm"))) == IDYES) {
      if (man)
        ClearCoupleChildrenMother(father, mother);
      else
        ClearCoupleChildrenFather(father, mother);
    }
  }
  // Only the grid row is removed; the other rows keep their stored orders. The delete button stays
  // enabled while row 1 still holds a spouse.
  gMates->RemoveRow(gMates->Row());
  btDeleteMate->setEnabled(!MateIdOfRow(1).isEmpty());
  FillChildren();
  Coordinator().RefreshMainTreeNode(FPerson.person_id);
}

// ---- Parents ----

void TframMateChild::DeleteFather() {
  // A person with no mother cannot lose the father too, so the warning ends the action before
  // anything is asked.
  if (TrimText(FPerson.person_id).isEmpty()) return;
  if (IsNoMother(FPerson.mother_id)) {
    ShowWarning(_(QStringLiteral("Not attached to a mother. Can't delete the relationship.")));
    return;
  }
  if (AskYesNo(_(QStringLiteral("Delete relationship with the father?")) + QLatin1Char('|') + txtFather->text(),
               _(QStringLiteral("Confirm"))) != IDYES)
    return;
  // Father "0": the person stays in the tree under the mother alone, and without a father the
  // mother link cannot be removed too.
  if (SetFather(FPerson.person_id, QStringLiteral("0")) != TParentWrite::Written) return;
  // The local record and the box change only after the write succeeds; a refused write leaves both
  // as they were.
  FPerson.father_id = QStringLiteral("0");
  txtFather->clear();
  btDeleteFather->setEnabled(false);
  Coordinator().RefreshMainTreeNode(FPerson.person_id);
}

void TframMateChild::DeleteMother() {
  // The mother can be removed only while the box shows one and the father id is neither blank nor
  // "0". The mother id is then set to "0".
  if (TrimText(FPerson.person_id).isEmpty() || txtMother->text().isEmpty()) return;
  if (TrimText(FPerson.father_id).isEmpty() || FPerson.father_id == QLatin1String("0")) {
    ShowWarning(_(QStringLiteral("Not attached to a father. Can't delete the relationship.")));
    return;
  }
  if (AskYesNo(_(QStringLiteral("Delete relationship with the mother?")) + QLatin1Char('|') + txtMother->text(),
               _(QStringLiteral("Confirm"))) != IDYES)
    return;
  if (SetMother(FPerson.person_id, QStringLiteral("0")) != TParentWrite::Written) return;
  FPerson.mother_id = QStringLiteral("0");
  txtMother->clear();
  btDeleteMother->setEnabled(false);
  Coordinator().RefreshMainTreeNode(FPerson.person_id);
}

// ---- Relatives as links ----

void TframMateChild::HoverPerson(const QString& PersonId) {
  // Repeated mouse moves over the same person leave the quick info card alone; only a change of
  // person refreshes it.
  if (PersonId.isEmpty() || SamePersonId(PersonId, FHoverId)) return;
  FHoverId = PersonId;
  Coordinator().RefreshQuickInfoCard(PersonId);
}

void TframMateChild::ClickPerson(const QString& PersonId) {
  // A click always refreshes the card, even for the person already hovered. The quick data panel
  // is refreshed too, unless FInQuickEditor is set.
  if (PersonId.isEmpty()) return;
  FHoverId = PersonId;
  Coordinator().RefreshQuickInfoCard(PersonId);
  if (!FInQuickEditor) Coordinator().RefreshQuickData(PersonId);
}

void TframMateChild::OpenPerson(const QString& PersonId) {
  if (!TrimText(PersonId).isEmpty()) Coordinator().OpenTreeWindow(PersonId);
}

// For the parent boxes, a missing parent gives an empty id, which the link actions ignore. On the
// spouse grid's viewport, a resize refits the name column and mouse moves drive the hover and the
// hand cursor over a check box. A move with no button held over a check box is consumed here. A
// left release on the check box toggles the divorced state, and any left release on a data row
// also counts as a click on that spouse.
bool TframMateChild::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (watched == txtFather || watched == txtMother) {
    const QString id = watched == txtFather ? (IsNoFather(FPerson.father_id) ? QString() : FPerson.father_id)
                                            : (IsNoMother(FPerson.mother_id) ? QString() : FPerson.mother_id);
    if (type == QEvent::MouseMove) HoverPerson(id);
    if (type == QEvent::MouseButtonPress) ClickPerson(id);
    if (type == QEvent::MouseButtonDblClick) OpenPerson(id);
  } else if (watched == gMates->viewport()) {
    if (type == QEvent::Resize) {
      FitNameColumn();
    } else if (type == QEvent::MouseMove) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint cell = gMates->CellAt(mouse->position().toPoint());
      HoverPerson(MateIdOfRow(cell.y()));
      const bool onCheck = cell.x() == colSplit && !MateIdOfRow(cell.y()).isEmpty() &&
                           CheckRect(gMates->CellRect(cell.x(), cell.y())).left() <= mouse->position().x() &&
                           mouse->position().x() <= CheckRect(gMates->CellRect(cell.x(), cell.y())).right();
      if (mouse->buttons() == Qt::NoButton) {
        gMates->viewport()->setCursor(onCheck ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (onCheck) return true;
      }
    } else if (type == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        const QPoint cell = gMates->CellAt(mouse->position().toPoint());
        // The caption row (row 0) takes no clicks. A release in any other column of a data row
        // still selects the spouse as a link.
        if (cell.y() >= 1) {
          const QRect check = CheckRect(gMates->CellRect(cell.x(), cell.y()));
          if (cell.x() == colSplit && mouse->position().x() >= check.left() && mouse->position().x() <= check.right())
            ToggleDivorced(cell.y());
          ClickPerson(MateIdOfRow(cell.y()));
        }
      }
    }
  }
  // Every event, including those already acted on, goes on to the normal handling except the
  // consumed check-box moves.
  return QWidget::eventFilter(watched, event);
}
