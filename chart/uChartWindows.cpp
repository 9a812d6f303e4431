// The chart layer's windows and their registration with the Coordinator.
#include "chart/uChartWindows.h"

#include "chart/fChart.h"
#include "foundation/uLocal.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QVBoxLayout>
#include <QWidget>

using Tr::_;

QWidget* OpenRelationsChartWindow(const QString& PersonId) {
  auto* window = new QWidget(Coordinator().MainForm(), Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setObjectName(QStringLiteral("frmRelationsChart"));
  window->setWindowTitle(_("Chart"));
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* canvas = new Tfrm_Chart(window);
  layout->addWidget(canvas);
  window->resize(900, 650);
  window->show();
  canvas->Chart().ShowPersonFamily(PersonId, 350, 250);
  canvas->Chart().Modified = false;
  canvas->Chart().UpdateScrollRange();
  canvas->setFocus();
  return window;
}

void InstallChartWindows() {
  Coordinator().SetToolWindow(TToolWindow::RelationsChart, [](const QString& PersonId) {
    OpenRelationsChartWindow(PersonId);
    return true;
  });
}
