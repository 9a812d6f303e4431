// The list windows of persons and relations: general search, marriages, childless couples, milk
// relations and parent contradictions.
#include "editing/fPersonLists.h"

#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Search.h"
#include "editing/uPersonLists.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uDbFailure.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using Tr::_;

namespace {

QPushButton* NewButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  // Not auto-default, so Enter in a field is left to the window's own filter rather than to a
  // default button.
  button->setAutoDefault(false);
  return button;
}

QLabel* NewLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  // Plain text, so translated captions are shown as written and never read as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The window's column: a row of buttons (then the Stay on Top toggle at its end), the rest below.
QVBoxLayout* NewColumn(QWidget* window, const QList<QWidget*>& Buttons, QToolButton* StayOnTop) {
  // Margins of 4 on every side. The stretch pushes the Stay on Top toggle to the far end of the
  // button row, and the caller adds its labels and grids below.
  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(4, 4, 4, 4);
  auto* row = new QHBoxLayout;
  for (QWidget* button : Buttons) row->addWidget(button);
  row->addStretch();
  row->addWidget(StayOnTop);
  column->addLayout(row);
  return column;
}

// The window is made under the main form on first use, and again after it was deleted, when the
// QPointer has turned null.
template <typename TWindow>
TWindow& SingleWindow(QPointer<TWindow>& Window) {
  if (!Window) Window = new TWindow(Coordinator().MainForm());
  return *Window;
}

}  // namespace

// ---- TfrmFind ----

TfrmFind::TfrmFind(QWidget* parent) : TfrmListWindow(QStringLiteral("frmFind"), QStringLiteral("btStayOnTop"), parent) {
  resize(780, 480);
  lbl_Find = NewLabel(this, "lbl_Find");
  txt_Find = new QLineEdit(this);
  txt_Find->setObjectName(QStringLiteral("txt_Find"));
  txt_Find->setClearButtonEnabled(true);
  btFind = NewButton(this, "btFind");
  QVBoxLayout* column = NewColumn(this, {lbl_Find, txt_Find, btFind}, btStayOnTop);
  // Item 0 is the button row NewColumn added first; a stretch factor of 1 gives the search box the
  // row's spare width.
  static_cast<QHBoxLayout*>(column->itemAt(0)->layout())->setStretchFactor(txt_Find, 1);
  g = NewListGrid("g", this);
  column->addWidget(g, 1);
  // A press on any data cell shows the row's person; a double click opens the same id in a tree
  // window.
  SetGridPersons(g, {{{TPersonColumn::AnyColumn, FindCol::Id}}, {FindCol::Id}, true});

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  mnu_Show_QuickData = PopupMenu->addAction(QString());
  mnu_Show_QuickData->setObjectName(QStringLiteral("mnu_Show_QuickData"));
  mnu_Show_In_Separate_Tree = PopupMenu->addAction(QString());
  mnu_Show_In_Separate_Tree->setObjectName(QStringLiteral("mnu_Show_In_Separate_Tree"));
  mnu_Show_InMain_Window = PopupMenu->addAction(QString());
  mnu_Show_InMain_Window->setObjectName(QStringLiteral("mnu_Show_InMain_Window"));
  // The menu pops up at the click point, mapped from the viewport to the screen.
  g->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(g, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu->popup(g->viewport()->mapToGlobal(pos)); });
  connect(mnu_Show_QuickData, &QAction::triggered, this, [this] {
    // Nothing happens without a quick data editor or a current person. The editor is loaded with
    // the person and shown only if it is not already showing.
    IQuickData* quick = Coordinator().QuickData;
    if (!quick || CurrentPersonId().isEmpty()) return;
    quick->LoadPersonQuick(CurrentPersonId());
    if (!quick->IsShown()) quick->ShowFor(CurrentPersonId());
  });
  // The same as a double click: a tree window for the current row's person.
  connect(mnu_Show_In_Separate_Tree, &QAction::triggered, this, [this] { OpenPersons(g); });
  connect(mnu_Show_InMain_Window, &QAction::triggered, this,
          [this] { Coordinator().LocateInMainTree(CurrentPersonId()); });
  connect(btFind, &QPushButton::clicked, this, &TfrmFind::Search);
  txt_Find->installEventFilter(this);
}

void TfrmFind::TranslateTexts() {
  setWindowTitle(TranslateInContext(QStringLiteral("General Search"), QStringLiteral("general_search")));
  lbl_Find->setText(_(QStringLiteral("Text to find")) + QLatin1Char(':'));
  txt_Find->setPlaceholderText(_(QStringLiteral("Enter text to find")));
  btFind->setText(_(QStringLiteral("Search")));
  mnu_Show_QuickData->setText(_(QStringLiteral("Data Card")) + QStringLiteral(".."));
  mnu_Show_In_Separate_Tree->setText(_(QStringLiteral("Separate Tree")) + QStringLiteral(".."));
  mnu_Show_InMain_Window->setText(_(QStringLiteral("Show in Main Window")));
}

void TfrmFind::LoadList() {
  // Each show clears the results of an earlier search.
  LoadFindResults(g->Model(), {});
  txt_Find->setFocus();  // the user types the text to find first
}

void TfrmFind::Search() {
  THourglass hourglass;
  TFindResultList results;
  const bool found = FindPersons(txt_Find->text(), results);
  // The results are loaded whether or not FindPersons succeeded. The grid then scrolls to its
  // first data row, and a failed read is told last.
  LoadFindResults(g->Model(), results);
  g->SetTopRow(g->FixedRows());
  if (!found) TellDbFailure();
}

// Trimmed, so an id cell holding only spaces gives the empty id that the Data Card action checks
// for.
QString TfrmFind::CurrentPersonId() const { return TrimText(g->Cells(FindCol::Id, g->Row())); }

bool TfrmFind::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == txt_Find && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    // Enter runs the search and is consumed; other events go to the base's filter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Search();
      return true;
    }
  }
  return TfrmListWindow::eventFilter(Watched, Event);
}

// ---- TfrmRelationM ----

TfrmRelationM::TfrmRelationM(QWidget* parent)
    : TfrmListWindow(QStringLiteral("frmRelationM"), QStringLiteral("bt_StayOnTop"), parent) {
  resize(900, 520);
  bt_Update = NewButton(this, "bt_Update");
  bt_Update_Names = NewButton(this, "bt_Update_Names");
  QVBoxLayout* column = NewColumn(this, {bt_Update, bt_Update_Names}, btStayOnTop);
  g = NewListGrid("g", this);
  g->SetColHeaderHeight(30);
  column->addWidget(g, 1);
  // A press on a husband or wife cell shows that spouse. A double click opens both, husband first,
  // and skips a blank id.
  SetGridPersons(g, {{{MarriageCol::Husband, MarriageCol::HusbandId}, {MarriageCol::Wife, MarriageCol::WifeId}},
                     {MarriageCol::HusbandId, MarriageCol::WifeId},
                     true});
  // The name fill uses the same pairs of name and id cells; it is given the grid, which owns it.
  Names = new TLineageNameFill(
      g, {{MarriageCol::Husband, MarriageCol::HusbandId}, {MarriageCol::Wife, MarriageCol::WifeId}}, GetLineageName);
  connect(bt_Update, &QPushButton::clicked, this, &TfrmRelationM::LoadListAndTell);
  connect(bt_Update_Names, &QPushButton::clicked, this, &TfrmRelationM::UpdateNames);
}

void TfrmRelationM::TranslateTexts() {
  setWindowTitle(_(QStringLiteral("Marriage Relationships")));
  bt_Update->setText(_(QStringLiteral("Update")));
  bt_Update_Names->setText(_(QStringLiteral("Update Names")));
}

void TfrmRelationM::LoadList() {
  THourglass hourglass;
  // The list is loaded before the fill, because the fill reads the ids of the rows now on screen.
  LoadMarriages(g->Model());
  Names->FillVisibleRows();
}

void TfrmRelationM::UpdateNames() {
  THourglass hourglass;
  // The stored names are refreshed first, then the list is read again so that the new names show;
  // LoadListAndTell tells a failed read once.
  RefreshRelationNames();
  LoadListAndTell();
}

// ---- TfrmSpousNoChild ----

TfrmSpousNoChild::TfrmSpousNoChild(QWidget* parent)
    : TfrmListWindow(QStringLiteral("frmSpousNoChild"), QStringLiteral("bt_StayOnTop"), parent) {
  resize(760, 560);
  bt_Update = NewButton(this, "bt_Update");
  bt_Update_Names = NewButton(this, "bt_Update_Names");
  bt_Update_Names->hide();
  QVBoxLayout* column = NewColumn(this, {bt_Update, bt_Update_Names}, btStayOnTop);
  lbl_H = NewLabel(this, "lbl_H");
  lbl_W = NewLabel(this, "lbl_W");
  g = NewListGrid("g", this);
  g2 = NewListGrid("g2", this);
  // Both grids have the couple columns, so one list of name cells serves pressing, opening and
  // name filling in each.
  const QList<TPersonColumn> names = {{CoupleCol::Husband, CoupleCol::HusbandId}, {CoupleCol::Wife, CoupleCol::WifeId}};
  for (TWubGrid* grid : {g, g2}) {
    grid->SetColHeaderHeight(30);
    SetGridPersons(grid, {names, {CoupleCol::HusbandId, CoupleCol::WifeId}, true});
  }
  column->addWidget(lbl_H);
  column->addWidget(g, 1);
  column->addWidget(lbl_W);
  column->addWidget(g2, 1);
  // One fill per grid, each watching only its own grid's scrolling and sorting.
  Names = new TLineageNameFill(g, names, GetLineageName);
  Names2 = new TLineageNameFill(g2, names, GetLineageName);
  connect(bt_Update, &QPushButton::clicked, this, &TfrmSpousNoChild::LoadListAndTell);
  connect(bt_Update_Names, &QPushButton::clicked, this, [this] {
    THourglass hourglass;
    RefreshRelationNames();
    LoadListAndTell();
  });
}

void TfrmSpousNoChild::TranslateTexts() {
  setWindowTitle(TranslateInContext(QStringLiteral("Childless Marriages"), QStringLiteral("relationships")));
  bt_Update->setText(_(QStringLiteral("Update")));
  bt_Update_Names->setText(_(QStringLiteral("Update Names")));
  lbl_H->setText(QLatin1Char(' ') + TranslateInContext(QStringLiteral("Childless Husbands"), QStringLiteral("relationships")));
  lbl_W->setText(QLatin1Char(' ') + TranslateInContext(QStringLiteral("Childless Wives"), QStringLiteral("relationships")));
}

void TfrmSpousNoChild::LoadList() {
  THourglass hourglass;
  TSet table;
  // One table is read twice: the husbands are loaded into g before the wives' query reads into it
  // again for g2.
  ListHusbandsWithoutChildren(table);
  LoadCouples(g->Model(), table);
  ListWivesWithoutChildren(table);
  LoadCouples(g2->Model(), table);
  // Both fills run only after both grids are loaded.
  Names->FillVisibleRows();
  Names2->FillVisibleRows();
}

// ---- TfrmRelationB ----

TfrmRelationB::TfrmRelationB(QWidget* parent)
    : TfrmListWindow(QStringLiteral("frmRelationB"), QStringLiteral("bt_StayOnTop"), parent) {
  resize(900, 480);
  bt_Update = NewButton(this, "bt_Update");
  QVBoxLayout* column = NewColumn(this, {bt_Update}, btStayOnTop);
  g = NewListGrid("g", this);
  g->SetColHeaderHeight(30);
  g->Model().KeepBlankRow = true;  // an empty list keeps its empty row under the header
  column->addWidget(g, 1);
  const QList<TPersonColumn> names = {{MilkCol::First, MilkCol::FirstId}, {MilkCol::Second, MilkCol::SecondId}};
  // A press shows the first or second person of the milk relation; a double click opens both, in
  // that order.
  SetGridPersons(g, {names, {MilkCol::FirstId, MilkCol::SecondId}, true});
  Names = new TLineageNameFill(g, names, GetLineageName);
  // Update refreshes the stored milk relation names before reading the list, not only reading it.
  connect(bt_Update, &QPushButton::clicked, this, &TfrmRelationB::UpdateNames);
}

void TfrmRelationB::TranslateTexts() {
  setWindowTitle(TranslateInContext(QStringLiteral("Breastfeeding Relationships"), QStringLiteral("relationships")));
  bt_Update->setText(_(QStringLiteral("Update")));
}

void TfrmRelationB::LoadList() {
  THourglass hourglass;
  LoadMilkRelations(g->Model());
  Names->FillVisibleRows();
}

void TfrmRelationB::UpdateNames() {
  THourglass hourglass;
  RefreshMilkRelationNames();
  // The refreshed names show at once, not only when the window is shown again.
  LoadListAndTell();
}

// ---- TfrmParenrContradiction ----

TfrmParenrContradiction::TfrmParenrContradiction(QWidget* parent)
    : TfrmListWindow(QStringLiteral("frmParenrContradiction"), QStringLiteral("btStayOnTop"), parent) {
  resize(720, 420);
  btRefreshList = NewButton(this, "btRefreshList");
  QVBoxLayout* column = NewColumn(this, {btRefreshList}, btStayOnTop);
  g = NewListGrid("g", this);
  g->Model().KeepBlankRow = true;  // an empty list keeps its empty row under the header
  column->addWidget(g, 1);
  // No cell is pressed for a person here; a double click opens the row's person by its id.
  SetGridPersons(g, {{}, {ContradictionCol::Id}, true});
  // Checked from the start, so this window stays on top of the others when first shown.
  btStayOnTop->setChecked(true);
  connect(btRefreshList, &QPushButton::clicked, this, &TfrmParenrContradiction::LoadListAndTell);
}

void TfrmParenrContradiction::TranslateTexts() {
  setWindowTitle(_(QStringLiteral("Parental Contradiction")));
  btRefreshList->setText(_(QStringLiteral("Update")));
}

void TfrmParenrContradiction::LoadList() {
  THourglass hourglass;
  // The watch is made before the read, so Failed covers the failures of this load.
  const TFailureWatch watch;
  // A list that could not be read is no finding: its failure is told instead.
  if (LoadParentContradictions(g->Model()) == 0 && !watch.Failed())
    ShowInfo(_(QStringLiteral("No contradiction found in data.")));
}

// ---- Single instances ----

TfrmFind& frmFind() {
  // Each routine has its own QPointer, so there is at most one window of each kind; a deleted
  // window is made anew on the next call.
  static QPointer<TfrmFind> window;
  return SingleWindow(window);
}
TfrmRelationM& frmRelationM() {
  static QPointer<TfrmRelationM> window;
  return SingleWindow(window);
}
TfrmSpousNoChild& frmSpousNoChild() {
  static QPointer<TfrmSpousNoChild> window;
  return SingleWindow(window);
}
TfrmRelationB& frmRelationB() {
  static QPointer<TfrmRelationB> window;
  return SingleWindow(window);
}
TfrmParenrContradiction& frmParenrContradiction() {
  static QPointer<TfrmParenrContradiction> window;
  return SingleWindow(window);
}
