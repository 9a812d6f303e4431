// The reports window: layout, texts, running a report, find, sort, copy, export and preview (see
// f_Reports.h). The filter commands are in f_ReportsFilter.cpp.
#include "mainwindow/f_Reports.h"

#include "controls/WubPanel.h"
#include "controls/wubGrid.h"
#include "database/uFamilyGlobal.h"
#include "foundation/JoinedMnemonicStyle.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Localize.h"
#include "mainwindow/f_Filter.h"
#include "mainwindow/uDbFailure.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using Tr::_;

namespace {

// Hosts the report list and one result grid G. A double click or Enter on a list entry runs that
// report's Proc, which fills G, and the window then resets its filter state. The first window
// built registers itself for ReportsForm(), and while ReportGrid points at G the window also
// renews its caption and report list on a language change. Find, sort, copy, select-all, Excel
// export and print preview all act on G; gPrint is bound to G in the constructor and prints
// through PrintCell. Releasing the filter button runs LastReport again with ReuseReportTable set.
QPointer<Tfrm_Reports> TheReportsForm;

// True when the grid shows the whole row (its row-number cell as the probe).
bool RowFullyShown(const TWubGrid& Grid, int Row) {
  // An empty rectangle counts as scrolled out, and a bottom edge at or past the viewport's height
  // counts as cut off.
  const QRect shown = Grid.CellRect(0, Row);
  return !shown.isEmpty() && shown.bottom() < Grid.viewport()->height();
}

// The filter button's glyph: a funnel, filled when a filter is on.
QIcon FunnelIcon(bool filtered) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  painter.setBrush(filtered ? QColor(0x2b, 0x6c, 0xc4) : QColor(Qt::white));
  // A wide top edge narrows to a stem between x 6.5 and 9.5; the .5 offsets put the 1-pixel pen on
  // pixel centres so the antialiased lines stay sharp.
  const QPointF funnel[] = {{1.5, 2.5}, {14.5, 2.5}, {9.5, 8.5}, {9.5, 14.5}, {6.5, 12.5}, {6.5, 8.5}};
  painter.drawPolygon(funnel, 6);
  return QIcon(picture);
}

QToolButton* NewToolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  // The icon comes from the parent's style, so it matches the platform's theme.
  button->setIcon(parent->style()->standardIcon(icon));
  button->setAutoRaise(true);
  return button;
}

}  // namespace

Tfrm_Reports* ReportsForm() { return TheReportsForm; }

Tfrm_Reports::Tfrm_Reports(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frm_Reports"));
  setWindowFlag(Qt::Window);
  // Only the first window claims the global, and later ones leave ReportsForm() pointing at it.
  // The QPointer turns null when that window is destroyed.
  if (!TheReportsForm) TheReportsForm = this;
  BuildWindow();
  BuildPopup();
  frm_Filter = new Tfrm_Filter(this);
  // The print kit is bound to G once; PreviewClicked only sets the captions and the orientation
  // before activating it.
  gPrint.SetGrid(G);
  gPrint.SetPageStart(1);
  gPrint.SetPageEnd(1);
  gPrint.LanguageIndex = 0;
  gPrint.LanguageRTLIndex = 1;
  gPrint.Header.SetHeight(13);
  gPrint.Footer.SetHeight(13);
  // The painter, scale and flag arguments are ignored; only the cell text can be rewritten.
  gPrint.OnDrawCell = [this](QPainter&, TCell& cell, int row, int col, double, bool&) { PrintCell(cell, row, col); };
  // A language chosen meanwhile reaches the window open or hidden.
  RegisterTranslator(QString::fromLatin1(staticMetaObject.className()),
                     [](QWidget* form) { static_cast<Tfrm_Reports*>(form)->FollowLanguage(); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);  // whichever control has the focus
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

Tfrm_Reports::~Tfrm_Reports() {
  // Cleared only while it still points at this window's grid, so a grid that another window
  // registered is left alone.
  if (ReportGrid == G) ReportGrid = nullptr;
}

void Tfrm_Reports::BuildWindow() {
  resize(900, 560);
  mnu_File = menuBar()->addMenu(QString());
  mnu_File->setObjectName(QStringLiteral("mnu_File"));
  mnu_Save_As_Excel = mnu_File->addAction(QString());
  mnu_Save_As_Excel->setObjectName(QStringLiteral("mnu_Save_As_Excel"));
  mnu_File->addSeparator();
  mnu_Preview = mnu_File->addAction(QString());
  mnu_Preview->setObjectName(QStringLiteral("mnu_Preview"));

  splt_Reports = new QSplitter(Qt::Horizontal, this);
  splt_Reports->setObjectName(QStringLiteral("splt_Reports"));
  lst_Report = new QListWidget(splt_Reports);
  lst_Report->setObjectName(QStringLiteral("lst_Report"));
  auto* body = new QWidget(splt_Reports);
  splt_Reports->addWidget(lst_Report);
  splt_Reports->addWidget(body);
  // Only the report body grows when the window widens; the list keeps its width.
  splt_Reports->setStretchFactor(1, 1);
  splt_Reports->setSizes({160, 740});

  lbl_Title = new TWubLabel(body);
  lbl_Title->setObjectName(QStringLiteral("lbl_Title"));
  lbl_Title->setTextFormat(Qt::PlainText);
  QFont titleFont = lbl_Title->font();
  titleFont.setBold(true);
  titleFont.setPointSize(titleFont.pointSize() + 2);
  lbl_Title->setFont(titleFont);
  lbl_Find = new QLabel(body);
  lbl_Find->setObjectName(QStringLiteral("lbl_Find"));
  txtFind = new QComboBox(body);
  txtFind->setObjectName(QStringLiteral("txtFind"));
  txtFind->setEditable(true);
  // With NoInsert, Enter in the find box does not add the typed text to its list.
  txtFind->setInsertPolicy(QComboBox::NoInsert);
  txtFind->setMinimumWidth(180);
  btFind = NewToolButton(body, "btFind", QStyle::SP_ArrowForward);
  bt_Excel = NewToolButton(body, "bt_Excel", QStyle::SP_DialogSaveButton);
  bt_Preview = NewToolButton(body, "bt_Preview", QStyle::SP_FileDialogContentsView);
  auto* top = new QHBoxLayout;
  top->addWidget(lbl_Title, 1);
  top->addWidget(lbl_Find);
  top->addWidget(txtFind);
  top->addWidget(btFind);
  top->addSpacing(12);
  top->addWidget(bt_Excel);
  top->addWidget(bt_Preview);

  G = new TWubGrid(body);
  G->setObjectName(QStringLiteral("G"));
  G->SelectColor = QColor(0xAD, 0xD4, 0xF2);  // $F2D4AD
  TWubGridModel& model = G->Model();
  model.Readonly = true;
  model.AllowRowInsert = false;
  model.AllowRowDelete = false;
  model.AllowPaste = false;
  model.AllowSorting = true;
  G->SetAutoRowHeight(true);
  model.SetColCount(2);  // empty until a report runs
  model.SetRowCount(2);
  // The context menu event arrives at the viewport, not at the grid, so the filter is installed
  // there.
  G->viewport()->installEventFilter(this);

  bt_Filter = new QToolButton(body);
  bt_Filter->setObjectName(QStringLiteral("bt_Filter"));
  bt_Filter->setCheckable(true);
  // Enabled only once a filter is set; RunSelectedReport and ClearReport disable it again.
  bt_Filter->setEnabled(false);
  bt_Filter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  img_Filtered = FunnelIcon(true);
  img_UnFiltered = FunnelIcon(false);
  bt_Filter->setIcon(img_UnFiltered);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(bt_Filter);
  bottom->addStretch();

  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(4, 4, 4, 4);
  column->addLayout(top);
  column->addWidget(G, 1);
  column->addLayout(bottom);
  setCentralWidget(splt_Reports);

  connect(lst_Report, &QListWidget::itemDoubleClicked, this, [this] { RunSelectedReport(); });
  lst_Report->installEventFilter(this);
  connect(btFind, &QToolButton::clicked, this, [this] { FindInGrid(txtFind->currentText()); });
  // Each edit searches with FromCurrent set, while the button calls without it.
  connect(txtFind, &QComboBox::editTextChanged, this, [this](const QString& text) { FindInGrid(text, true); });
  connect(bt_Excel, &QToolButton::clicked, this, &Tfrm_Reports::SaveAsExcel);
  connect(mnu_Save_As_Excel, &QAction::triggered, this, &Tfrm_Reports::SaveAsExcel);
  connect(bt_Preview, &QToolButton::clicked, this, &Tfrm_Reports::PreviewClicked);
  connect(mnu_Preview, &QAction::triggered, this, &Tfrm_Reports::PreviewClicked);
  connect(bt_Filter, &QToolButton::clicked, this, &Tfrm_Reports::FilterToggled);
}

void Tfrm_Reports::BuildPopup() {
  pop_G = new QMenu(this);
  pop_G->setObjectName(QStringLiteral("pop_G"));
  auto add = [this](QMenu* menu, const char* name) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  mnu_Copy = add(pop_G, "mnu_Copy");
  mnu_Copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  mnu_Select_All = add(pop_G, "mnu_Select_All");
  mnu_Select_All->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  pop_G->addSeparator();
  mnu_Sort = add(pop_G, "mnu_Sort");
  mnu_Filter = pop_G->addMenu(QString());
  mnu_Filter->setObjectName(QStringLiteral("mnu_Filter"));
  mnu_Equal = add(mnu_Filter, "mnu_Equal");
  mnu_NotEqual = add(mnu_Filter, "mnu_NotEqual");
  mnu_Contain = add(mnu_Filter, "mnu_Contain");
  mnu_NotContain = add(mnu_Filter, "mnu_NotContain");
  mnu_Equal_N = add(mnu_Filter, "mnu_Equal_N");
  mnu_NotEqual_N = add(mnu_Filter, "mnu_NotEqual_N");
  mnu_Less_N = add(mnu_Filter, "mnu_Less_N");
  mnu_Greater_N = add(mnu_Filter, "mnu_Greater_N");
  mnu_Between_N = add(mnu_Filter, "mnu_Between_N");
  mnu_FilterSeparator = pop_G->addSeparator();
  mnu_Filter_Equal = add(pop_G, "mnu_Filter_Equal");
  mnu_Filter_NotEqual = add(pop_G, "mnu_Filter_NotEqual");
  mnu_Filter_Contain = add(pop_G, "mnu_Filter_Contain");
  mnu_Filter_NotContain = add(pop_G, "mnu_Filter_NotContain");
  mnu_Filter_Equal_N = add(pop_G, "mnu_Filter_Equal_N");
  mnu_Filter_NotEqual_N = add(pop_G, "mnu_Filter_NotEqual_N");
  mnu_Filter_Less = add(pop_G, "mnu_Filter_Less");
  mnu_Filter_Greater = add(pop_G, "mnu_Filter_Greater");
  // The shortcuts work while the grid has the focus, also with the menu closed.
  G->addAction(mnu_Copy);
  G->addAction(mnu_Select_All);
  // WidgetShortcut keeps Ctrl+C and Ctrl+A from acting on the grid while the find box or the list
  // has the focus.
  mnu_Copy->setShortcutContext(Qt::WidgetShortcut);
  mnu_Select_All->setShortcutContext(Qt::WidgetShortcut);
  connect(mnu_Copy, &QAction::triggered, this, &Tfrm_Reports::CopyClicked);
  connect(mnu_Select_All, &QAction::triggered, this, &Tfrm_Reports::SelectAllClicked);
  connect(mnu_Sort, &QAction::triggered, this, &Tfrm_Reports::SortClicked);
  ConnectFilterCommands();
}

void Tfrm_Reports::TranslateTexts() {
  setWindowTitle(WithoutAccelerator(_(QStringLiteral("Reports"))));  // the menu's caption, without its mark
  mnu_File->setTitle(_(QStringLiteral("File")));
  mnu_Save_As_Excel->setText(_(QStringLiteral("Save as Excel file")));
  bt_Excel->setToolTip(_(QStringLiteral("Save as Excel file")));
  mnu_Preview->setText(_(QStringLiteral("Print Preview")));
  bt_Preview->setToolTip(_(QStringLiteral("Print Preview")));
  mnu_Copy->setText(_(QStringLiteral("Copy")));
  mnu_Sort->setText(_(QStringLiteral("Sort")));
  mnu_Select_All->setText(_(QStringLiteral("Select All")));
  lbl_Find->setText(_(QStringLiteral("Find")) + QLatin1Char(':'));
  btFind->setToolTip(_(QStringLiteral("Find next")));
  ShowFilterTexts();
  // The direction follows the target language for the window, the grid and the printout alike.
  const bool rtl = Local.TargetLang.IsRTL;
  setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  G->SetRightToLeft(rtl);
  gPrint.BiDiMode = rtl ? Qt::RightToLeft : Qt::LeftToRight;
  // The caption is renewed only while G is the active report grid; the title label then copies it.
  if (ReportGrid == G) CaptionReportShown();
  lbl_Title->setText(G->Model().Caption);
}

void Tfrm_Reports::FollowLanguage() {
  TranslateTexts();
  // The list is rebuilt so the report names appear in the new language; SetReports keeps the
  // selected row.
  if (ReportGrid == G) SetReports(ReportList());
}

// The white behind the controls is painted, not set by a style sheet: widgets under a style sheet
// keep the font they had when it was applied and would not follow a language switch.
void Tfrm_Reports::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::white); }

void Tfrm_Reports::showEvent(QShowEvent* event) {
  // Runs on every showing, so the texts and the selected report follow changes made while the
  // window was hidden.
  Prepare();
  QMainWindow::showEvent(event);
}

void Tfrm_Reports::Prepare() {
  TranslateTexts();
  int chosen = 0;
  for (int i = 0; i < Reports.size(); ++i)
    if (LastReport && Reports[i].Proc == LastReport) chosen = i;
  // An empty list gets no setCurrentRow(0).
  if (chosen < lst_Report->count()) lst_Report->setCurrentRow(chosen);
}

void Tfrm_Reports::SetReports(const TReports& List) {
  // The row number is kept across the rebuild, not the report itself: if the new list is ordered
  // differently, another report ends up selected.
  const int chosen = lst_Report->currentRow();
  Reports = List;
  lst_Report->clear();
  // An unnamed report gets "[]" so its row is still visible and can be clicked.
  for (const TReport& report : List) lst_Report->addItem(report.Name.isEmpty() ? QStringLiteral("[]") : report.Name);
  if (chosen >= 0 && chosen < lst_Report->count()) lst_Report->setCurrentRow(chosen);
}

void Tfrm_Reports::RunSelectedReport() {
  // The previous report's filter is dropped before the new report runs.
  CurrentFilter = TFilter();
  FilterColumnName.clear();
  const int index = lst_Report->currentRow();
  if (index >= 0 && index < Reports.size() && Reports[index].Proc) {
    {
      THourglass hourglass;
      // False on a fresh run; FilterToggled sets it to true when it runs LastReport again.
      ReuseReportTable = false;
      Reports[index].Proc();
      LastReport = Reports[index].Proc;
      lbl_Title->setText(G->Model().Caption);
    }
    TellDbFailure();
  }
  bt_Filter->setChecked(false);
  bt_Filter->setEnabled(false);
  ShowFilterTexts();
  // Set back even if the report's Proc changed it.
  G->Model().Readonly = true;
}

void Tfrm_Reports::ClearReport() {
  LastReport = nullptr;
  CurrentFilter = TFilter();
  FilterColumnName.clear();
  TWubGridModel& model = G->Model();
  model.BeginUpdate();
  // Back to the empty two-by-two grid that the window starts with, with no caption, export hook or
  // cell painter.
  model.SetRowCount(2);
  model.SetColCount(2);
  model.SetColWidths(1, model.DefaultColWidth());
  model.ClearData();
  model.ClearFixedRows();
  model.Caption.clear();
  model.OnExport = {};
  model.EndUpdate();
  G->OnDrawCell = {};
  lbl_Title->clear();
  ShowFilterState(false);
  bt_Filter->setEnabled(false);
  G->update();
}

void Tfrm_Reports::LeaveToProgramEnd() {
  hide();
  // Without a parent, the window is no longer deleted along with its old parent; the globals that
  // point at it are cleared.
  setParent(nullptr, windowFlags());
  if (TheReportsForm == this) TheReportsForm = nullptr;
  if (ReportGrid == G) ReportGrid = nullptr;
}

void Tfrm_Reports::FindInGrid(const QString& Text, bool FromCurrent) {
  const QPoint cell = FindReportCell(G->Model(), Text, FromCurrent);
  // A negative x means no match, and the selection stays where it was.
  if (cell.x() >= 0) SelectFoundCell(cell);
}

void Tfrm_Reports::SelectFoundCell(const QPoint& Cell) {
  // At or above the top row, or at or below the last fully shown one, the row above the match
  // becomes the top row. Scrolling first leaves the grid nothing to scroll row by row when the
  // current cell moves.
  const int row = Cell.y();
  const bool atOrBelowLastShown = row + 1 >= G->RowCount() || !RowFullyShown(*G, row + 1);
  // Example with one fixed row: for a match on row 20 with row 21 cut off, the top row becomes 19.
  // A match on row 1 gives max(1, 0) = 1, so a fixed row never becomes the top row.
  if (row <= G->TopRow() || atOrBelowLastShown) G->SetTopRow(std::max(G->FixedRows(), row - 1));
  G->SetCurrentCell(Cell.x(), row);
  G->viewport()->update();
}

void Tfrm_Reports::SortClicked() {
  // Toggled before sorting, so each Sort flips the order. The flag is one for all columns, so the
  // order alternates from click to click whatever the current column is.
  SortDescending = !SortDescending;
  THourglass hourglass;
  G->SortByColumn(G->Col(), SortDescending);
}

void Tfrm_Reports::CopyClicked() {
  THourglass hourglass;
  G->CopyToClipboard();
}

void Tfrm_Reports::SelectAllClicked() {
  G->SelectAll();
  G->viewport()->update();
}

void Tfrm_Reports::SaveAsExcel() {
  THourglass hourglass;
  // The proposed name is the caption made a valid file name plus ".xlsx"; the browser starts from
  // TreeFilePath.
  const QString file = BrowseExportFile(TrimText(MakeValidFileName(G->Model().Caption)) + QStringLiteral(".xlsx"),
                                        QStringLiteral("*.xlsx|*.xlsx"), TreeFilePath);
  // A blank result writes nothing.
  if (TrimText(file).isEmpty()) return;
  const TGridFileResult result = G->ExportToExcel(file, G->Model().Caption, true, _(QStringLiteral("Talmir Veroq")));
  // Only a failure is reported; success passes silently.
  if (!result.Ok) ShowError(result.Error);
}

void Tfrm_Reports::PreviewClicked() {
  THourglass hourglass;
  gPrint.Title.SetCaption(G->Model().Caption);
  gPrint.Footer.SetCaption(_(QStringLiteral("Talmr Verk")));
  // Landscape is set only when no orientation has been set yet, so an orientation set before is
  // kept for later previews.
  if (gPrint.Orientation() == poUndefined) gPrint.SetOrientation(poLandscape);
  gPrint.SetActive(true);
}

// The report's own texts are made from the cell as stored: the kit has already printed "True" as
// "Yes", which the Deceased column would read as not true.
void Tfrm_Reports::PrintCell(TCell& Cell, int ARow, int ACol) const {
  // Row 0 keeps the kit's own text.
  if (ARow <= 0) return;
  const QString stored = G->Cells(ACol, ARow);
  const QString shown = ReportDisplayText(ACol, stored);
  // Written only when the report's text differs, so all other cells print as the kit made them.
  if (shown != stored) Cell.Text = shown;
}

void Tfrm_Reports::FilterToggled(bool Down) {
  if (!Down) {
    THourglass hourglass;
    // Releasing the button runs the last report again over its table, with ReuseReportTable set,
    // and shows the unfiltered state.
    ReuseReportTable = true;
    if (LastReport) LastReport();
    ShowFilterState(false);
    return;
  }
  const int col = ReportColumn(FilterColumnName);
  // The filter is found again by column name, not by index. A column of 0 or less, or no name,
  // applies nothing.
  if (!FilterColumnName.isEmpty() && col > 0) ApplyFilter(CurrentFilter, col);
}

bool Tfrm_Reports::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lst_Report && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter runs the report like a double click and is consumed so the list does not handle it as
    // well.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      RunSelectedReport();
      return true;
    }
  }
  if (watched == G->viewport() && event->type() == QEvent::ContextMenu) {
    const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    const QPoint cell = G->CellAt(menuEvent->pos());
    // A right click on a data cell makes it the current cell first, so the popup's commands use
    // the clicked cell; on a fixed row or column the current cell stays.
    if (cell.x() >= G->FixedCols() && cell.y() >= G->FixedRows()) G->SetCurrentCell(cell.x(), cell.y());
    PreparePopup();
    pop_G->popup(menuEvent->globalPos());
    // Consumed, so the grid shows no context menu of its own.
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}
