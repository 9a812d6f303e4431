// The chart window (see fChartWindow.h): layout, menus and their commands, the zoom box, showing
// and closing.
#include "chart/fChartWindow.h"

#include "chart/fChart.h"
#include "chart/fChartChildren.h"
#include "chart/uChartExport.h"
#include "chart/uChartFile.h"
#include "chart/uChartWindowRules.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Localize.h"
#include "mainwindow/uWindowFrame.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using Tr::_;

namespace {

// The text stays empty here because TranslateTexts sets every caption. A language change therefore
// only needs that one method.
QAction* NewAction(QMenu* Menu, const char* Name) {
  QAction* action = Menu->addAction(QString());
  action->setObjectName(QString::fromLatin1(Name));
  return action;
}

QMenu* NewMenu(QMenu* Parent, const char* Name) {
  QMenu* menu = Parent->addMenu(QString());
  menu->setObjectName(QString::fromLatin1(Name));
  return menu;
}

QAction* NewCheckAction(QMenu* Menu, const char* Name) {
  QAction* action = NewAction(Menu, Name);
  action->setCheckable(true);
  return action;
}

// When no primary screen exists, a 1024 by 768 screen is assumed.
QSize PrimaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize(1024, 768);
}

}  // namespace

// The canvas is created with the window as parent and later moved into the central widget by
// BuildWindow. Only this constructor installs the children dialog as chooser; the other leaves
// ChildrenChooser unset.
TfrmChart_Window::TfrmChart_Window(QWidget* Parent) : QMainWindow(Parent), frm_Chart(new Tfrm_Chart(this)) {
  BuildWindow();
  frm_Chart->ChildrenChooser = [](const QString& PersonId, QStringList& ChosenIds) {
    return frm_Chrt_Cildren_List().Choose(PersonId, ChosenIds);
  };
}

TfrmChart_Window::TfrmChart_Window(IChartPersonSource& Source, IChartTextMeasurer& Measurer, QWidget* Parent)
    : QMainWindow(Parent), frm_Chart(new Tfrm_Chart(Source, Measurer, this)) {
  BuildWindow();
}

TfrmChart_Window::~TfrmChart_Window() = default;

TChart& TfrmChart_Window::Chart() { return frm_Chart->Chart(); }

void TfrmChart_Window::BuildWindow() {
  setObjectName(QStringLiteral("frmChart_Window"));
  setWindowFlag(Qt::Window);
  // This is the default source of the screen size for PlaceOnScreen. Callers may replace it before
  // the window is shown.
  ScreenSize = PrimaryScreenSize;
  // Chart events are ignored in this window.
  frm_Chart->Chart().OnChartEvent = [](const QString&, const QString&) {};

  auto* body = new QWidget(this);
  pnl_Top = new QWidget(body);
  pnl_Top->setObjectName(QStringLiteral("pnl_Top"));
  cmb_Zoom = new QComboBox(pnl_Top);
  cmb_Zoom->setObjectName(QStringLiteral("cmb_Zoom"));
  cmb_Zoom->setEditable(true);
  cmb_Zoom->setInsertPolicy(QComboBox::NoInsert);
  cmb_Zoom->setCompleter(nullptr);  // "10" must not complete to "100 %"
  // Each item is a left-to-right isolate: a right-to-left list would otherwise draw the sign in
  // front of the number ("% 200"), while the box shows its text as "100 %".
  for (const int percent : {200, 150, 100, 75, 50, 30, 10})
    cmb_Zoom->addItem(IsolateLeftToRight(ZoomBoxText(percent)));
  // The box starts on the chart's current zoom, written without the isolate marks that the list
  // items carry.
  cmb_Zoom->setCurrentText(ZoomBoxText(Chart().ZoomPercent()));
  // Typed keys go to the box itself, which passes them on to its line edit: Enter is caught there.
  cmb_Zoom->installEventFilter(this);
  auto* top = new QHBoxLayout(pnl_Top);
  top->setContentsMargins(4, 3, 4, 3);
  top->addWidget(cmb_Zoom);
  top->addStretch(1);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnl_Top);
  frm_Chart->setParent(body);
  layout->addWidget(frm_Chart, 1);
  setCentralWidget(body);

  BuildFileMenu();
  BuildEditMenu();
  BuildOptionsMenu();

  // Choosing a list item applies its zoom. Enter typed in the box is handled by eventFilter
  // instead.
  connect(cmb_Zoom, &QComboBox::textActivated, this, &TfrmChart_Window::ApplyZoomText);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Every 500 ms the zoom box is brought back in step with the chart's zoom, when it was changed
  // by code other than the box.
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &TfrmChart_Window::UpdateZoomBox);
  Timer1->start();

  // Ctrl+C and Ctrl+Insert copy the chart wherever the focus is in the window.
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this] { frm_Chart->CopyChartToClipboard(); });
  }

  // The translator is registered under the class name and casts each form it receives to this
  // class. A language change then reruns TranslateTexts for each chart window.
  RegisterTranslator(QString::fromLatin1(staticMetaObject.className()),
                     [](QWidget* form) { static_cast<TfrmChart_Window*>(form)->TranslateTexts(); });
  TranslateTexts();
}

void TfrmChart_Window::BuildFileMenu() {
  mnu_File = menuBar()->addMenu(QString());
  mnu_File->setObjectName(QStringLiteral("mnu_File"));
  mnu_New = NewAction(mnu_File, "mnu_New");
  mnu_Open = NewAction(mnu_File, "mnu_Open");
  mnu_File->addSeparator();
  mnu_Save = NewAction(mnu_File, "mnu_Save");
  mnu_Save_As = NewAction(mnu_File, "mnu_Save_As");
  mnu_File->addSeparator();
  mnu_Save_As_Image = NewAction(mnu_File, "mnu_Save_As_Image");
  mnu_Save_As_Pdf = NewAction(mnu_File, "mnu_Save_As_Pdf");
  mnu_File->addSeparator();
  mnu_Close = NewAction(mnu_File, "mnu_Close");
  connect(mnu_File, &QMenu::aboutToShow, this, &TfrmChart_Window::PrepareFileMenu);
  connect(mnu_New, &QAction::triggered, this, &TfrmChart_Window::NewChart);
  connect(mnu_Open, &QAction::triggered, this, &TfrmChart_Window::OpenChart);
  connect(mnu_Save, &QAction::triggered, this, &TfrmChart_Window::SaveChartCommand);
  connect(mnu_Save_As, &QAction::triggered, this, &TfrmChart_Window::SaveChartAsCommand);
  connect(mnu_Save_As_Image, &QAction::triggered, this, [this] { SaveImageAs(Chart(), this); });
  connect(mnu_Save_As_Pdf, &QAction::triggered, this, [this] { SavePdfAs(Chart(), this); });
  connect(mnu_Close, &QAction::triggered, this, &QWidget::close);
}

void TfrmChart_Window::BuildEditMenu() {
  mnu_Edit = menuBar()->addMenu(QString());
  mnu_Edit->setObjectName(QStringLiteral("mnu_Edit"));
  mnu_Select_All = NewAction(mnu_Edit, "mnu_Select_All");
  mnu_Edit->addSeparator();
  mnu_Remove = NewAction(mnu_Edit, "mnu_Remove");
  mnu_Edit->addSeparator();
  mnu_Copy = NewAction(mnu_Edit, "mnu_Copy");
  mnu_Edit->addSeparator();
  mnu_Align = NewMenu(mnu_Edit, "mnu_Align");
  mnu_Align_Right = NewAction(mnu_Align, "mnu_Align_Right");
  mnu_Align_Center = NewAction(mnu_Align, "mnu_Align_Center");
  mnu_Align_Left = NewAction(mnu_Align, "mnu_Align_Left");
  mnu_Align->addSeparator();
  mnu_Align_Top = NewAction(mnu_Align, "mnu_Align_Top");
  mnu_Align_Middle = NewAction(mnu_Align, "mnu_Align_Middle");
  mnu_Align_Bottom = NewAction(mnu_Align, "mnu_Align_Bottom");
  connect(mnu_Edit, &QMenu::aboutToShow, this, &TfrmChart_Window::PrepareEditMenu);
  connect(mnu_Select_All, &QAction::triggered, this, [this] {
    Chart().SetAllSelected(true);
    frm_Chart->Invalidate();
  });
  connect(mnu_Remove, &QAction::triggered, this, [this] { frm_Chart->Controller().ConfirmRemoveSelected(); });
  connect(mnu_Copy, &QAction::triggered, this, [this] { frm_Chart->CopyChartToClipboard(); });
  // The alignment mode passed to AlignSelection does not follow menu order: Left 0, Center 1,
  // Right 2, Top 3, Middle 4, Bottom 5.
  const std::pair<QAction*, int> aligns[] = {{mnu_Align_Right, 2}, {mnu_Align_Center, 1}, {mnu_Align_Left, 0},
                                             {mnu_Align_Top, 3},   {mnu_Align_Middle, 4}, {mnu_Align_Bottom, 5}};
  for (const auto& [action, mode] : aligns)
    connect(action, &QAction::triggered, this, [this, mode = mode] { frm_Chart->Controller().AlignSelection(mode); });
}

void TfrmChart_Window::BuildOptionsMenu() {
  mnu_Options = menuBar()->addMenu(QString());
  mnu_Options->setObjectName(QStringLiteral("mnu_Options"));
  mnu_Options_Show = NewMenu(mnu_Options, "mnu_Options_Show");
  mnu_Options_Show_FullName = NewCheckAction(mnu_Options_Show, "mnu_Options_Show_FullName");
  mnu_Options_Show_Dates = NewCheckAction(mnu_Options_Show, "mnu_Options_Show_Dates");
  mnu_Options_Show_Pictures = NewCheckAction(mnu_Options_Show, "mnu_Options_Show_Pictures");
  mnu_Option_Root_At_Top = NewCheckAction(mnu_Options_Show, "mnu_Option_Root_At_Top");
  mnu_Link = NewMenu(mnu_Options, "mnu_Link");
  mnu_Link_Line = NewCheckAction(mnu_Link, "mnu_Link_Line");
  mnu_Link_Stick = NewCheckAction(mnu_Link, "mnu_Link_Stick");
  // The group makes Lines and Sticks exclusive, so ticking one unticks the other.
  auto* links = new QActionGroup(this);
  links->addAction(mnu_Link_Line);
  links->addAction(mnu_Link_Stick);
  connect(mnu_Options_Show, &QMenu::aboutToShow, this, &TfrmChart_Window::PrepareOptionsMenus);
  connect(mnu_Link, &QMenu::aboutToShow, this, &TfrmChart_Window::PrepareOptionsMenus);
  // The defaults apply to boxes added later (and to later placements for Root at top).
  const std::pair<QAction*, bool TShowOption::*> flags[] = {{mnu_Options_Show_FullName, &TShowOption::ShowFullName},
                                                            {mnu_Options_Show_Dates, &TShowOption::ShowDates},
                                                            {mnu_Options_Show_Pictures, &TShowOption::ShowPicture},
                                                            {mnu_Option_Root_At_Top, &TShowOption::RootAtTop}};
  for (const auto& [action, flag] : flags)
    connect(action, &QAction::toggled, this, [this, flag = flag](bool On) { Chart().Options.DefaultShow.*flag = On; });
  // These are link types 1 for lines and 2 for sticks. They are connected to triggered, so only a
  // user's choice changes the chart, not the check states set in PrepareOptionsMenus.
  for (const auto& [action, type] : {std::pair{mnu_Link_Line, 1}, std::pair{mnu_Link_Stick, 2}})
    connect(action, &QAction::triggered, this, [this, type = type] {
      Chart().SetLinkType(type);
      frm_Chart->Invalidate();
    });
  // The check marks start from the chart's current defaults and link type.
  PrepareOptionsMenus();
}

void TfrmChart_Window::TranslateTexts() {
  // The two dots are appended after translation, so translated texts never carry them.
  const QString more = QStringLiteral("..");
  mnu_File->setTitle(_("File"));
  mnu_New->setText(_("&New"));
  mnu_Open->setText(_("&Open"));
  mnu_Save->setText(_("&Save"));
  mnu_Save_As->setText(_("Save &As") + more);
  mnu_Save_As_Image->setText(_("Save As Image") + more);
  mnu_Save_As_Pdf->setText(_("Save As PDF File") + more);
  mnu_Close->setText(_("&Close"));
  mnu_Edit->setTitle(_("Edit"));
  mnu_Select_All->setText(_("Select All"));
  mnu_Remove->setText(_("Remove") + more);
  mnu_Copy->setText(_("Copy"));
  mnu_Align->setTitle(_("Align"));
  mnu_Align_Right->setText(_("Right"));
  mnu_Align_Center->setText(_("Center"));
  mnu_Align_Left->setText(_("Left"));
  mnu_Align_Top->setText(_("Top"));
  mnu_Align_Middle->setText(_("Middle"));
  mnu_Align_Bottom->setText(_("Bottom"));
  mnu_Options->setTitle(_("Options"));
  mnu_Options_Show->setTitle(_("Person Display Options"));
  mnu_Options_Show_FullName->setText(_("Expanded Name"));
  mnu_Options_Show_Dates->setText(_("Dates"));
  mnu_Options_Show_Pictures->setText(_("Picture"));
  mnu_Option_Root_At_Top->setText(_("Root at top"));
  mnu_Link->setTitle(_("Connecting Links"));
  mnu_Link_Line->setText(_("Lines"));
  mnu_Link_Stick->setText(_("Sticks"));
  // The layout direction follows the target language. PlaceOnScreen later reads it to decide which
  // side of the screen to use.
  setLayoutDirection(Local.TargetLang.IsRTL ? Qt::RightToLeft : Qt::LeftToRight);
  UpdateCaption();
}

void TfrmChart_Window::PrepareFileMenu() {
  // Saving and exporting need at least one box. New, Open and Close stay enabled even on an empty
  // chart.
  const bool boxes = !Chart().Persons.isEmpty();
  mnu_Save->setEnabled(boxes);
  mnu_Save_As->setEnabled(boxes);
  mnu_Save_As_Image->setEnabled(boxes);
  mnu_Save_As_Pdf->setEnabled(boxes);
}

void TfrmChart_Window::PrepareEditMenu() {
  // Remove needs at least one selected person, and every alignment command needs at least two.
  mnu_Remove->setEnabled(Chart().SelectedPersonCount(1) >= 1);
  const bool two = Chart().SelectedPersonCount(2) >= 2;
  for (QAction* action : mnu_Align->actions())
    if (!action->isSeparator()) action->setEnabled(two);
}

void TfrmChart_Window::PrepareOptionsMenus() {
  const TShowOption& defaults = Chart().Options.DefaultShow;
  // The blockers keep setChecked from emitting toggled. Otherwise those signals would write the
  // same values back into DefaultShow through the lambdas from BuildOptionsMenu.
  const QSignalBlocker a(mnu_Options_Show_FullName), b(mnu_Options_Show_Dates), c(mnu_Options_Show_Pictures),
      d(mnu_Option_Root_At_Top);
  mnu_Options_Show_FullName->setChecked(defaults.ShowFullName);
  mnu_Options_Show_Dates->setChecked(defaults.ShowDates);
  mnu_Options_Show_Pictures->setChecked(defaults.ShowPicture);
  mnu_Option_Root_At_Top->setChecked(defaults.RootAtTop);
  mnu_Link_Line->setChecked(Chart().LinkType == 1);
  mnu_Link_Stick->setChecked(Chart().LinkType == 2);
}

void TfrmChart_Window::UpdateCaption() {
  setWindowTitle(ChartWindowCaption(_("Family Tree Chart"), ExtractFileBaseName(Chart().FileName)));
}

void TfrmChart_Window::ApplyZoomText() {
  // A text without a percentage gives zero or less and is ignored. "150 %" gives 150, which sets
  // the zoom to 1.5.
  const int percent = ZoomBoxPercent(cmb_Zoom->currentText());
  if (percent <= 0) return;
  Chart().SetChartZoom(percent / 100.0);
  frm_Chart->Invalidate();
}

void TfrmChart_Window::UpdateZoomBox() {
  // While the box or its line edit has focus the user may be typing, so the text is left alone. It
  // is also only replaced when it differs, so an unchanged box is not reset twice a second.
  if (cmb_Zoom->hasFocus() || cmb_Zoom->lineEdit()->hasFocus()) return;
  const QString text = ZoomBoxText(Chart().ZoomPercent());
  if (cmb_Zoom->currentText() != text) cmb_Zoom->setCurrentText(text);
}

bool TfrmChart_Window::SaveChangesFirst() {
  TChart& chart = Chart();
  // An empty chart that was never saved counts as unmodified, so nothing is asked.
  if (chart.FileName.isEmpty() && chart.Persons.isEmpty()) chart.Modified = false;
  if (!chart.Modified) return true;
  switch (AskYesNoCancel(_("Save the changes to the chart?"), _("Confirm"))) {
    case IDYES:
      SaveChartCommand();
      // If Modified is still set after the save, that save failed or was cancelled, so the caller
      // must not go on.
      return !chart.Modified;
    case IDNO:
      return true;
    // Cancel, or any answer other than yes or no, stops the caller.
    default:
      return false;
  }
}

void TfrmChart_Window::NewChart() {
  if (SaveChangesFirst()) EmptyChart();
}

void TfrmChart_Window::EmptyChart() {
  // Modified is reset after clearing, so the emptied chart asks nothing on the next close or New.
  Chart().ClearChart();
  Chart().FileName.clear();
  Chart().Modified = false;
  UpdateCaption();
}

void TfrmChart_Window::OpenChart() {
  if (!SaveChangesFirst()) return;
  OpenChartFile(Chart(), this);
  UpdateCaption();
}

void TfrmChart_Window::SaveChartCommand() {
  SaveChart(Chart(), this);
  UpdateCaption();
}

void TfrmChart_Window::SaveChartAsCommand() {
  SaveChartAs(Chart(), this);
  UpdateCaption();
}

// The frame is only stored here. PlaceOnScreen uses it on the next show.
void TfrmChart_Window::CascadeFrom(const QRect& LastFrame) { FCascadeFrom = LastFrame; }

void TfrmChart_Window::PlaceOnScreen() {
  const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
  QRect frame = ChartWindowRect(ScreenSize(), rightToLeft);
  // The cascade frame is dropped after one use, so a later show falls back to ChartWindowRect.
  if (FCascadeFrom) frame.moveTopLeft(NextChartWindowPosition(*FCascadeFrom, frame.size(), ScreenSize(), rightToLeft));
  FCascadeFrom.reset();
  // Placed before the window manager maps it, by its frame: the title bar lands on the screen.
  SetFrameGeometry(*this, frame, FrameMargins(*this, parentWidget()));
}

void TfrmChart_Window::showEvent(QShowEvent* Event) {
  // Translation comes before placement because it sets the layout direction that PlaceOnScreen
  // reads.
  TranslateForm(this);
  PlaceOnScreen();
  frm_Chart->show();
  UpdateCaption();
  QMainWindow::showEvent(Event);
}

void TfrmChart_Window::closeEvent(QCloseEvent* Event) {
  // A failed or cancelled save keeps the window open with its chart.
  if (!SaveChangesFirst()) {
    Event->ignore();
    return;
  }
  // Once the changes are settled, the chart is emptied. The next time the window is shown it
  // starts with an empty chart that has no file name.
  EmptyChart();
  Event->accept();
}

void TfrmChart_Window::keyPressEvent(QKeyEvent* Event) {
  // Only a bare Esc closes the window. Esc with modifiers passes on to QMainWindow.
  if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QMainWindow::keyPressEvent(Event);
}

bool TfrmChart_Window::eventFilter(QObject* Watched, QEvent* Event) {
  // Only key presses that reach the zoom box itself are examined. Every other event goes to
  // QMainWindow.
  if (Watched == cmb_Zoom && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter applies the typed zoom and is consumed, so the combo box does not handle it as well.
      ApplyZoomText();
      return true;
    }
  }
  return QMainWindow::eventFilter(Watched, Event);
}
