// The list-window base: grid settings, person cells, press and double click, the Stay on Top
// toggle, the direction of the language, and the on-screen filling of lineage names.
#include "editing/fListWindow.h"

#include "controls/wubGrid.h"
#include "editing/uStayOnTop.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/u_Localize.h"
#include "mainwindow/uDbFailure.h"
#include "mainwindow/uOwnedWindows.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <utility>

using Tr::_;

// Header rows, header columns and rows beyond the end give an empty id. The first entry of Columns
// whose Col matches, or that is AnyColumn, decides: with {Col 2, IdCol 0} then {AnyColumn, IdCol
// 1}, a press in column 2 reads column 0 and a press in column 3 reads column 1.
QString PressedPersonId(const TWubGridModel& Grid, const QList<TPersonColumn>& Columns, int Col, int Row) {
  if (Row < Grid.FixedRows() || Row >= Grid.RowCount() || Col < Grid.FixedCols()) return QString();
  for (const TPersonColumn& column : Columns)
    if (column.Col == TPersonColumn::AnyColumn || column.Col == Col) return TrimText(Grid.Cells(column.IdCol, Row));
  return QString();
}

// Ids come in the order of IdCols; blank cells are left out and repeated ids are kept.
QStringList RowPersonIds(const TWubGridModel& Grid, const QList<int>& IdCols, int Row) {
  QStringList ids;
  if (Row < Grid.FixedRows() || Row >= Grid.RowCount()) return ids;
  for (int col : IdCols) {
    const QString id = TrimText(Grid.Cells(col, Row));
    if (!id.isEmpty()) ids << id;
  }
  return ids;
}

int FillNameCells(TWubGridModel& Grid, const QList<TPersonColumn>& Columns, int FromRow, int ToRow,
                  const TNameLookup& NameOf) {
  // The blank row under the header of an empty list names nobody; filling it would make it a row.
  if (Grid.OnlyBlankDataRow()) return 0;
  // The range is clamped to the data rows; when from ends up above to, no row is touched and 0 is
  // returned.
  const int from = qMax(FromRow, Grid.FixedRows());
  const int to = qMin(ToRow, Grid.RowCount() - 1);
  int lookups = 0;
  // BeginUpdate/EndUpdate bracket the whole pass so the cell changes are grouped.
  Grid.BeginUpdate();
  for (int row = from; row <= to; ++row)
    for (const TPersonColumn& column : Columns) {
      // A cell with any text is skipped, and a cell without a name gets a single blank, so each
      // cell is looked up at most once.
      if (!Grid.Cells(column.Col, row).isEmpty()) continue;
      const QString id = TrimText(Grid.Cells(column.IdCol, row));
      QString name;
      if (!id.isEmpty()) {
        name = NameOf(id);
        // Counts lookups made, not names found.
        ++lookups;
      }
      Grid.SetCells(column.Col, row, name.isEmpty() ? QStringLiteral(" ") : name);
    }
  Grid.EndUpdate();
  return lookups;
}

// ---- TLineageNameFill ----

TLineageNameFill::TLineageNameFill(TWubGrid* Grid, QList<TPersonColumn> Columns, TNameLookup NameOf)
    : QObject(Grid), FGrid(Grid), FColumns(std::move(Columns)), FNameOf(std::move(NameOf)) {
  // Scrolling shows new rows, so they are filled at once.
  connect(FGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FillVisibleRows(); });
  // Data and layout changes are deferred through ScheduleFill; changes made while a fill is
  // running do not schedule another one.
  connect(&FGrid->Model(), &TWubGridModel::DataChanged, this, [this] { ScheduleFill(); });
  connect(&FGrid->Model(), &TWubGridModel::LayoutChanged, this, [this] { ScheduleFill(); });
  // When the model's LastSortedCol is a name column, every row is filled before the sort, so rows
  // never scrolled into view do not sort as empty.
  FGrid->Model().BeforeSort = [this](int, bool, bool&) {
    const int sorted = FGrid->Model().LastSortedCol;
    for (const TPersonColumn& column : FColumns)
      if (column.Col == sorted) {
        FLookups += FillNameCells(FGrid->Model(), FColumns, 0, FGrid->RowCount() - 1, FNameOf);
        break;
      }
  };
  FGrid->Model().AfterSort = [this](int, bool, bool&) { FillVisibleRows(); };
  // A larger viewport shows more rows; eventFilter fills them on resize.
  FGrid->viewport()->installEventFilter(this);
}

void TLineageNameFill::FillVisibleRows() {
  // Guards against a fill starting again from within a fill.
  if (FFilling) return;
  FFilling = true;
  const int top = FGrid->TopRow();
  // bottom is the row under the viewport's last pixel line; when no row is there (a short list),
  // the fill runs to the last row.
  int bottom = FGrid->RowAt(0, FGrid->viewport()->height() - 1);
  if (bottom < 0) bottom = FGrid->RowCount() - 1;
  FLookups += FillNameCells(FGrid->Model(), FColumns, top, bottom, FNameOf);
  FFilling = false;
}

void TLineageNameFill::ScheduleFill() {
  // FScheduled merges several changes in a row into one fill on the next turn of the event loop.
  if (FFilling || FScheduled) return;
  FScheduled = true;
  QTimer::singleShot(0, this, [this] {
    FScheduled = false;
    FillVisibleRows();
  });
}

bool TLineageNameFill::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Resize) FillVisibleRows();
  // Resize only triggers a fill; the event itself goes on unchanged.
  return QObject::eventFilter(Watched, Event);
}

// ---- TfrmListWindow ----

TfrmListWindow::TfrmListWindow(const QString& ObjectName, const QString& StayOnTopName, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setObjectName(ObjectName);
  MakeOwnedWindow(*this, parent);
  btStayOnTop = new QToolButton(this);
  btStayOnTop->setObjectName(StayOnTopName);
  btStayOnTop->setCheckable(true);
  // Each toggle applies the button's state to the window at once.
  connect(btStayOnTop, &QToolButton::toggled, this, [this] { ApplyStayOnTop(); });
  // An open window follows a language chosen meanwhile; a hidden one takes it when shown.
  AddLanguageListener(this, [this] {
    if (isVisible()) TranslateAndLoad();
  });
}

bool TfrmListWindow::ShowWindow() {
  if (!isVisible()) {
    // Centred on the screen the first time, where the user left it afterwards.
    if (!testAttribute(Qt::WA_Moved))
      if (const QScreen* shown = QGuiApplication::primaryScreen()) {
        // The frame geometry is centred, so the window with its frame sits in the middle of the
        // screen's available area.
        QRect frame = frameGeometry();
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
      }
    show();
  }
  // Runs for an already visible window too, bringing it to the front.
  raise();
  activateWindow();
  return true;
}

void TfrmListWindow::FitToColumns() {
  if (layout()) layout()->activate();  // the grids' widths in the window as it is now
  int wanted = width();
  // Each visible grid asks for the window width minus its current width plus its full width: a
  // window 600 wide with a grid 500 wide whose columns need 700 asks for 800. The largest request
  // wins.
  for (TWubGrid* grid : findChildren<TWubGrid*>()) {
    if (grid->isHidden()) continue;
    grid->FitHeaders();
    wanted = qMax(wanted, width() - grid->width() + grid->FullWidth());
  }
  const QScreen* shown = screen();
  // The window is only ever widened, never narrowed.
  if (wanted <= width() || !shown) return;
  // Wider about the same centre, with the frame on the screen. The frame is not known before the
  // window is first on the screen: the main window's stands for it.
  const QWidget* framed = (frameGeometry() == geometry() && parentWidget()) ? parentWidget()->window() : this;
  const QSize frameExtra = framed->frameGeometry().size() - framed->size();
  // The wanted outer size, frame included, is centred on the window's present centre; KeptOnScreen
  // moves it onto the available area, and the frame is taken off again for resize.
  QRect frame(QPoint(), QSize(wanted, height()) + frameExtra);
  frame.moveCenter(QRect(pos(), size() + frameExtra).center());
  const QRect kept = KeptOnScreen(frame, shown->availableGeometry());
  resize(kept.size() - frameExtra);
  move(kept.topLeft());
}

// List grids are read-only and sortable, with row numbers and the current language's direction.
TWubGrid* TfrmListWindow::NewListGrid(const char* Name, QWidget* Parent) {
  auto* grid = new TWubGrid(Parent);
  grid->setObjectName(QString::fromLatin1(Name));
  TWubGridModel& model = grid->Model();
  model.Readonly = true;
  model.AllowEdit = false;
  model.AllowPaste = false;
  model.AllowSorting = true;
  model.AutoRowHeight = true;
  grid->SetAutoRowNumber(true);
  grid->SetRowHeaderWidth(30);
  grid->SetRightToLeft(Local.TargetLang.IsRTL);
  grid->installEventFilter(this);  // the grid takes every key, Escape too
  return grid;
}

// A grid bound again only gets its new columns; the event filter and double-click handler are
// installed just once, on first binding.
void TfrmListWindow::SetGridPersons(TWubGrid* Grid, const TListGridPersons& Persons) {
  for (TGridBinding& binding : FGrids)
    if (binding.Grid == Grid) {
      binding.Persons = Persons;
      return;
    }
  FGrids.append({Grid, Persons});
  Grid->viewport()->installEventFilter(this);
  // A double click opens every person named in the grid's current row.
  Grid->OnDblClick = [this, Grid] { OpenPersons(Grid); };
}

const TfrmListWindow::TGridBinding* TfrmListWindow::BindingOf(const TWubGrid* Grid) const {
  for (const TGridBinding& binding : FGrids)
    if (binding.Grid == Grid) return &binding;
  return nullptr;
}

// Reads the grid's current row, not the cell under the mouse.
QStringList TfrmListWindow::PersonsToOpen(const TWubGrid* Grid) const {
  const TGridBinding* binding = BindingOf(Grid);
  return binding ? RowPersonIds(Grid->Model(), binding->Persons.Opened, Grid->Row()) : QStringList();
}

void TfrmListWindow::ShowPressedPerson(const TWubGrid* Grid, int Col, int Row) {
  const TGridBinding* binding = BindingOf(Grid);
  if (!binding) return;
  const QString id = PressedPersonId(Grid->Model(), binding->Persons.Pressed, Col, Row);
  if (id.isEmpty()) return;
  // The quick info card is refreshed only for bindings that ask for it; the quick data always.
  if (binding->Persons.InfoCard) Coordinator().RefreshQuickInfoCard(id);
  Coordinator().RefreshQuickData(id);
}

void TfrmListWindow::OpenPersons(const TWubGrid* Grid) {
  for (const QString& id : PersonsToOpen(Grid)) Coordinator().OpenTreeWindow(id);
}

void TfrmListWindow::ApplyDirection() {
  // Applied to the window and to every grid in it, hidden ones included.
  const bool rtl = Local.TargetLang.IsRTL;
  setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  for (TWubGrid* grid : findChildren<TWubGrid*>()) grid->SetRightToLeft(rtl);
}

void TfrmListWindow::ApplyStayOnTop() { SetStayOnTop(*this, btStayOnTop->isChecked()); }

void TfrmListWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;  // the window coming back from the task bar keeps its rows
  TranslateAndLoad();
  // The show handler runs before the window is on the screen: the first time it opens wide enough
  // for its columns; afterwards it keeps the size the user gave it.
  if (!FFittedToColumns) {
    FFittedToColumns = true;
    FitToColumns();
  }
}

// The direction is set before the texts and the rows are loaded, so everything is laid out in the
// new direction.
void TfrmListWindow::TranslateAndLoad() {
  btStayOnTop->setText(_("Stay on Top"));
  btStayOnTop->setToolTip(_("Stay on Top"));
  ApplyDirection();
  TranslateTexts();
  LoadListAndTell();
}

void TfrmListWindow::LoadListAndTell() {
  LoadList();
  TellDbFailure();
}

void TfrmListWindow::keyPressEvent(QKeyEvent* event) {
  // Escape with any modifier held goes on to the normal handling.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TfrmListWindow::eventFilter(QObject* Watched, QEvent* Event) {
  // Grids take Escape themselves, so it is caught here before the grid sees it; returning true
  // stops it there.
  if (Event->type() == QEvent::KeyPress && qobject_cast<TWubGrid*>(Watched)) {
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      close();
      return true;
    }
  }
  // A press on a bound grid's viewport shows the person of the pressed cell; the event is passed
  // on, so the grid still handles the press.
  if (Event->type() == QEvent::MouseButtonPress)
    for (const TGridBinding& binding : FGrids)
      if (binding.Grid->viewport() == Watched) {
        const QPoint cell = binding.Grid->CellAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
        ShowPressedPerson(binding.Grid, cell.x(), cell.y());
        break;
      }
  return QWidget::eventFilter(Watched, Event);
}
