// The zoom box of the chart window as a user types in it: the keys go to the focused widget, Enter
// sets the zoom the text reads, and the box keeps what was typed while it has the focus.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "chart/fChart.h"
#include "chart/fChartWindow.h"
#include "chart/uChartObjects.h"
#include "database/uVeroq_Db_Tree.h"
#include "mainwindow/fFamilyMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using TestSupport::TProgram;

namespace {

TfrmChart_Window* ShownChartWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TfrmChart_Window*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

TEST(ChartZoomBox, TypedPercentageAndEnterSetTheZoom) {
  const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
  TFamilyIds ids;
  ASSERT_TRUE(CreateFamilyTree(file, ids));
  CloseTreeDatabase();
  TProgram program({file});
  program.MainForm().mnu_Show_Chart->trigger();
  TfrmChart_Window* window = nullptr;
  ASSERT_TRUE(TestSupport::WaitForState([&] { return (window = ShownChartWindow()) != nullptr; }));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestSupport::kStateWaitMs));
  QComboBox* box = window->cmb_Zoom;
  QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
  ASSERT_TRUE(TestSupport::WaitForState([box] { return box->hasFocus(); }));
  QWidget* typedInto = QApplication::focusWidget();
  ASSERT_NE(typedInto, nullptr);

  const struct {
    QString Text;
    double Zoom;  // from 1.0
  } cases[] = {
      {QStringLiteral("75"), 0.75},  {QStringLiteral("75 %"), 0.75}, {QStringLiteral("5 %"), 1.0},
      {QStringLiteral("abc"), 1.0}, {QStringLiteral("200"), 2.0},    {QString::fromUtf8("٧٥ %"), 0.75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    window->Chart().SetChartZoom(1.0);
    QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier);
    if (c.Text.front().unicode() < 128)
      QTest::keyClicks(typedInto, c.Text);
    else
      TestSupport::TypeText(typedInto, c.Text);  // keys of an Arabic layout
    // The box mirrors the zoom every 500 ms, but not over what the user is typing.
    QSignalSpy ticks(window->Timer1, &QTimer::timeout);
    ASSERT_TRUE(TestSupport::WaitForState([&ticks] { return ticks.count() >= 2; }));
    EXPECT_EQ(box->currentText(), c.Text);
    QTest::keyClick(typedInto, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(window->Chart().Zoom(), c.Zoom);
    EXPECT_EQ(box->currentText(), c.Text);
  }

  // Once the focus has left the box, it shows the chart's zoom.
  window->Chart().SetChartZoom(1.555);
  window->Canvas()->setFocus();
  EXPECT_TRUE(TestSupport::WaitForState([box] { return box->currentText() == QStringLiteral("155 %"); }));
}

}  // namespace
