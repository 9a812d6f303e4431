// The zoom box of the chart window as a user types in it: the keys go to the focused widget, Enter
// sets the zoom the text reads, and the box keeps what was typed while it has the focus. In the
// Arabic (right-to-left) program each percentage of its list is drawn as the box draws its own, the
// number before the sign ("200 %"), not mirrored ("% 200").
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "chart/fChart.h"
#include "chart/fChartWindow.h"
#include "chart/uChartObjects.h"
#include "database/uVeroq_Db_Tree.h"
#include "mainwindow/fFamilyMain.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTextItem>
#include <QTimer>

#include <algorithm>

using TestSupport::TProgram;

namespace {

TfrmChart_Window* ShownChartWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TfrmChart_Window*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

// A closed family tree to start the program with.
QString FamilyTreeFile() {
  const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
  TFamilyIds ids;
  if (!CreateFamilyTree(file, ids)) return QString();
  CloseTreeDatabase();
  return file;
}

// The chart window the main form's menu opens, once it is shown; nullptr if it never shows.
TfrmChart_Window* OpenChartWindow(TProgram& Program) {
  Program.MainForm().mnu_Show_Chart->trigger();
  TfrmChart_Window* window = nullptr;
  TestSupport::WaitForState([&] { return (window = ShownChartWindow()) != nullptr; });
  return window;
}

TEST(ChartZoomBox, TypedPercentageAndEnterSetTheZoom) {
  const QString file = FamilyTreeFile();
  ASSERT_FALSE(file.isEmpty());
  TProgram program({file});
  TfrmChart_Window* window = OpenChartWindow(program);
  ASSERT_TRUE(window);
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

// A paint device that keeps the runs of text painted on it: where each run starts and its text in
// the order it reads on the screen from left to right.
class TDrawnText : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &FEngine; }

  // Everything drawn, read from left to right across the device; runs of a line follow their x.
  QString LeftToRight() const {
    QList<std::pair<qreal, QString>> runs = FEngine.Runs;
    std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QString text;
    for (const auto& run : runs) text += run.second;
    return text;
  }

 protected:
  int metric(PaintDeviceMetric Metric) const override {
    switch (Metric) {
      case PdmWidth:
      case PdmHeight: return 4000;
      case PdmWidthMM:
      case PdmHeightMM: return 1000;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmNumColors: return INT_MAX;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  class TEngine : public QPaintEngine {
   public:
    TEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& State) override {
      if (State.state() & DirtyTransform) FTransform = State.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& At, const QTextItem& Item) override {
      QString text = Item.text();
      if (Item.renderFlags() & QTextItem::RightToLeft) std::reverse(text.begin(), text.end());
      Runs.append({FTransform.map(At).x(), text});
    }
    Type type() const override { return User; }

    QList<std::pair<qreal, QString>> Runs;

   private:
    QTransform FTransform;
  };
  mutable TEngine FEngine;
};

// The text a widget draws (inside Region when given), read from left to right, without the
// invisible direction marks and the blanks at either end.
QString DrawnText(QWidget* Widget, const QRegion& Region = QRegion()) {
  TDrawnText device;
  Widget->render(&device, QPoint(), Region);
  QString text = device.LeftToRight();
  text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
  return text.trimmed();
}

TEST(ChartZoomList, PercentagesReadAsTheBoxReadsInTheArabicProgram) {
  const QString file = FamilyTreeFile();
  ASSERT_FALSE(file.isEmpty());
  TProgram program({file});
  TfrmChart_Window* window = OpenChartWindow(program);
  ASSERT_TRUE(window);
  ASSERT_EQ(window->layoutDirection(), Qt::RightToLeft);
  QComboBox* box = window->cmb_Zoom;
  EXPECT_EQ(DrawnText(box->lineEdit()), QStringLiteral("100 %"));

  box->showPopup();
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(TestSupport::WaitForState([list] { return list->isVisible(); }));
  ASSERT_EQ(list->layoutDirection(), Qt::RightToLeft);
  const QStringList shown = {"200 %", "150 %", "100 %", "75 %", "50 %", "30 %", "10 %"};
  ASSERT_EQ(box->count(), shown.size());
  for (int i = 0; i < box->count(); ++i)
    EXPECT_EQ(DrawnText(list->viewport(), list->visualRect(list->model()->index(i, 0))), shown.at(i)) << i;
  box->hidePopup();
}

}  // namespace
