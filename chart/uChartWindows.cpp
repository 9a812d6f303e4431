// The chart layer's windows (owned by the main window, cascading) and their registration with the Coordinator.
#include "chart/uChartWindows.h"

#include "chart/fChart.h"
#include "chart/fChartWindow.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uOwnedWindows.h"
#include "mainwindow/uVeroq_Forms.h"
#include "mainwindow/uWindowFrame.h"

#include <QApplication>
#include <QPointer>

namespace {

TfrmChart_Window* NewChartWindow() {
  auto* window = new TfrmChart_Window(Coordinator().MainForm());
  MakeOwnedWindow(*window, Coordinator().MainForm());
  return window;
}

// The chart windows in the order they were last shown.
QList<QPointer<TfrmChart_Window>>& ShownOrder() {
  static QList<QPointer<TfrmChart_Window>> windows;
  return windows;
}

// Shows the window; while other chart windows are shown it cascades from the one shown last
// instead of covering the first exactly.
void ShowCascaded(TfrmChart_Window& Window) {
  QList<QPointer<TfrmChart_Window>>& order = ShownOrder();
  order.removeIf([&Window](const QPointer<TfrmChart_Window>& shown) { return !shown || shown == &Window; });
  for (auto last = order.crbegin(); last != order.crend(); ++last)
    if ((*last)->isVisible()) {
      Window.CascadeFrom(EstimatedFrameGeometry(**last, Coordinator().MainForm()));
      break;
    }
  order.append(&Window);
  Window.show();
}

}  // namespace

TfrmChart_Window& frmChart_Window() {
  static QPointer<TfrmChart_Window> window;
  if (!window) window = NewChartWindow();
  return *window;
}

TfrmChart_Window* OpenRelationsChartWindow(const QString& PersonId) {
  TfrmChart_Window* window = NewChartWindow();
  ShowCascaded(*window);
  window->Chart().ShowPersonFamily(PersonId, 150, 150);
  window->Chart().UpdateScrollRange();
  QApplication::processEvents();
  window->Canvas()->Invalidate();
  return window;
}

bool CloseModifiedChartWindows() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<TfrmChart_Window*>(widget);
    if (window && window->isVisible() && window->Chart().Modified && !window->close()) return false;
  }
  return true;
}

void InstallChartWindows() {
  Coordinator().SetToolWindow(TToolWindow::Chart, [](const QString&) {
    TfrmChart_Window& window = frmChart_Window();
    if (!window.isVisible()) ShowCascaded(window);
    window.raise();
    window.activateWindow();
    return true;
  });
  Coordinator().SetToolWindow(TToolWindow::RelationsChart, [](const QString& PersonId) {
    OpenRelationsChartWindow(PersonId);
    return true;
  });
  Coordinator().ExitQueries.append(CloseModifiedChartWindows);
}
