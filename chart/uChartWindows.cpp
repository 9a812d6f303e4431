// The chart layer's windows and their registration with the Coordinator.
#include "chart/uChartWindows.h"

#include "chart/fChart.h"
#include "chart/fChartWindow.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QApplication>
#include <QPointer>

TfrmChart_Window& frmChart_Window() {
  static QPointer<TfrmChart_Window> window;
  if (!window) window = new TfrmChart_Window(Coordinator().MainForm());
  return *window;
}

TfrmChart_Window* OpenRelationsChartWindow(const QString& PersonId) {
  auto* window = new TfrmChart_Window(Coordinator().MainForm());
  window->show();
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
    window.show();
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
