// The chart canvas form.
#include "chart/fChart.h"

#include "chart/uChartCanvasQt.h"
#include "chart/uChartExport.h"
#include "chart/uChartMeasure.h"
#include "chart/uChartPaint.h"
#include "chart/uChartSourceDb.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/uVeroqSqlTree.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Builds the menu recursively. Separators are added as separators, items with sub-items become
// submenus carrying their enabled flag, and all other items become actions. Each command is copied
// into its lambda, so the menu does not depend on Items after this returns, and an empty command
// does nothing. The connection's context is Menu, so it ends with the menu.
void AddMenuItems(QMenu& Menu, const QList<TChartMenuItem>& Items) {
  for (const TChartMenuItem& item : Items) {
    if (item.Separator) {
      Menu.addSeparator();
    } else if (!item.Items.isEmpty()) {
      QMenu* sub = Menu.addMenu(item.Caption);
      sub->setEnabled(item.Enabled);
      AddMenuItems(*sub, item.Items);
    } else {
      QAction* action = Menu.addAction(item.Caption);
      action->setEnabled(item.Enabled);
      action->setCheckable(item.Checkable);
      action->setChecked(item.Checked);
      const std::function<void()> command = item.Command;
      QObject::connect(action, &QAction::triggered, &Menu, [command] {
        if (command) command();
      });
    }
  }
}

}  // namespace

// FChart is created in the body, once both owned objects are initialized, because it is given
// references to them.
Tfrm_Chart::Tfrm_Chart(QWidget* Parent)
    : QAbstractScrollArea(Parent),
      FOwnSource(std::make_unique<TDbChartSource>()),
      FOwnMeasurer(std::make_unique<TFontChartMeasurer>()) {
  FChart = std::make_unique<TChart>(*FOwnSource, *FOwnMeasurer);
  Setup();
}

// Uses the caller's source and measurer, so FOwnSource and FOwnMeasurer stay empty here.
Tfrm_Chart::Tfrm_Chart(IChartPersonSource& Source, IChartTextMeasurer& Measurer, QWidget* Parent)
    : QAbstractScrollArea(Parent), FChart(std::make_unique<TChart>(Source, Measurer)) {
  Setup();
}

// Detaches the form as the chart's viewport so the chart keeps no pointer to a form being
// destroyed.
Tfrm_Chart::~Tfrm_Chart() { FChart->SetViewport(nullptr); }

// The controller is created before the chart is given this form as its viewport. Modified is
// cleared after the default font, zoom and link-type calls, so setup never leaves the chart marked
// as changed. Drops are accepted on both the scroll area and its viewport.
void Tfrm_Chart::Setup() {
  setObjectName(QStringLiteral("frm_Chart"));
  FController = std::make_unique<TChartController>(*FChart, *this);
  FChart->SetViewport(this);
  TShowOption& defaults = FChart->Options.DefaultShow;
  defaults.Font = TOFont{QStringLiteral("Arial"), 14, 0, 0};
  defaults.ShowPicture = false;
  defaults.RootAtTop = true;
  FChart->Options.FileCommands = false;
  FChart->SetChartZoom(1.0);
  FChart->SetLinkType(2);
  FChart->Modified = false;
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Base);
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Base, Qt::white);
  viewport()->setPalette(palette);
}

// ---- IChartViewport ----

QPoint Tfrm_Chart::ScrollPosition() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

void Tfrm_Chart::SetScrollPosition(const QPoint& Position) {
  horizontalScrollBar()->setValue(Position.x());
  verticalScrollBar()->setValue(Position.y());
}

QSize Tfrm_Chart::ViewSize() const { return viewport()->size(); }

// The maximum is content size minus view size, clamped at zero, and the page step is one view. For
// example, a width of 1500 in a view of 1000 gives a range of 0..500 with a step of 1000, and a
// width of 800 gives 0..0.
void Tfrm_Chart::SetScrollRanges(int Horizontal, int Vertical) {
  const QSize view = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, Horizontal - view.width()));
  horizontalScrollBar()->setPageStep(view.width());
  verticalScrollBar()->setRange(0, std::max(0, Vertical - view.height()));
  verticalScrollBar()->setPageStep(view.height());
}

QPoint Tfrm_Chart::CursorPosition() const { return viewport()->mapFromGlobal(QCursor::pos()); }

void Tfrm_Chart::Invalidate() { viewport()->update(); }

// ---- IChartUser ----

bool Tfrm_Chart::AskOkCancel(const QString& Text, const QString& Caption) { return ::AskOkCancel(Text, Caption) == IDOK; }

// X and Y are viewport coordinates and are mapped to global ones. exec blocks until the menu
// closes, and the stack menu is destroyed on return.
void Tfrm_Chart::PopupMenu(const QList<TChartMenuItem>& Items, int X, int Y) {
  QMenu menu(this);
  menu.setLayoutDirection(QApplication::layoutDirection());
  AddMenuItems(menu, Items);
  menu.exec(viewport()->mapToGlobal(QPoint(X, Y)));
}

// Without a ChildrenChooser, every child id from the source is chosen, and the result is false
// when the person has none.
bool Tfrm_Chart::ChooseChildren(const QString& PersonId, QStringList& ChosenIds) {
  if (ChildrenChooser) return ChildrenChooser(PersonId, ChosenIds);
  ChosenIds = FChart->Source().ChildIds(PersonId);
  return !ChosenIds.isEmpty();
}

void Tfrm_Chart::CopyChartToClipboard() {
  ::CopyChartToClipboard(*FChart);
  Invalidate();
}

// ---- Events ----

void Tfrm_Chart::paintEvent(QPaintEvent*) {
  // QAbstractScrollArea content must be painted on the viewport, not on the widget itself.
  QPainter painter(viewport());
  TQtChartCanvas canvas(painter);
  TChartPainter(*FChart, canvas).PaintChart(viewport()->size());
}

void Tfrm_Chart::resizeEvent(QResizeEvent* Event) {
  // The base handler runs first so the viewport already has its new size when the chart recomputes
  // the scroll ranges through SetScrollRanges.
  QAbstractScrollArea::resizeEvent(Event);
  FChart->UpdateScrollRange();
  Invalidate();
}

// Nothing is scrolled pixel-wise: the deltas are ignored and the whole view is repainted.
void Tfrm_Chart::scrollContentsBy(int, int) { Invalidate(); }

void Tfrm_Chart::mousePressEvent(QMouseEvent* Event) {
  const QPoint at = Event->position().toPoint();
  FController->HandleMouseDown(Event->button(), Event->modifiers(), at.x(), at.y());
  setFocus();
}

void Tfrm_Chart::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint at = Event->position().toPoint();
  FController->HandleMouseMove(Event->buttons(), Event->modifiers(), at.x(), at.y());
}

void Tfrm_Chart::mouseReleaseEvent(QMouseEvent*) { FController->HandleMouseUp(); }

void Tfrm_Chart::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) FController->HandleDoubleClick();
  setFocus();
}

void Tfrm_Chart::wheelEvent(QWheelEvent* Event) {
  FController->HandleWheel(Event->angleDelta().y(), Event->modifiers());
  Event->accept();
}

void Tfrm_Chart::keyPressEvent(QKeyEvent* Event) {
  const int key = ChartKeyCode(Event->key(), Event->nativeScanCode());
  // A code of 0 means ChartKeyCode maps no chart key, so the event is left to the scroll area's
  // default handling.
  if (key == 0) {
    QAbstractScrollArea::keyPressEvent(Event);
    return;
  }
  FController->HandleChartKey(key, Event->modifiers());
  Event->accept();
}

void Tfrm_Chart::dragEnterEvent(QDragEnterEvent* Event) {
  // The controller decides whether the drag is accepted, given only whether it carries person ids.
  // Move events repeat the same check.
  if (FController->HandleTreeDragOver(Event->mimeData()->hasFormat(QString::fromLatin1(cPersonIdsMimeType))))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void Tfrm_Chart::dragMoveEvent(QDragMoveEvent* Event) {
  if (FController->HandleTreeDragOver(Event->mimeData()->hasFormat(QString::fromLatin1(cPersonIdsMimeType))))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void Tfrm_Chart::dragLeaveEvent(QDragLeaveEvent*) { FController->HandleTreeDragLeave(); }

void Tfrm_Chart::dropEvent(QDropEvent* Event) {
  const QStringList ids = PersonIdsFromMimeData(Event->mimeData());
  const QPoint at = Event->position().toPoint();
  // Ctrl held at the drop is passed to the controller. The drop is accepted even when no ids were
  // decoded.
  const bool ctrl = Event->modifiers() & Qt::ControlModifier;
  FController->HandleTreeDrop(ids, ctrl, at.x(), at.y());
  Event->acceptProposedAction();
  setFocus();
}
