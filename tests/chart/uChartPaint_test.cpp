// Painting of the chart on the recording canvas.
#include "chart/uChartPaint.h"

#include "chart/uChartCanvasQt.h"
#include "tests/chart/ChartFakes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

namespace {

class ChartPaintTest : public ::testing::Test {
 protected:
  TChartBench B;
  TChart& C = B.Chart;
  TFakeSource& S = B.Source;
  TRecordingCanvas Canvas;

  void Paint() {
    Canvas.Ops.clear();
    // A new painter is built for each paint from the chart's current state. The cleared op list
    // holds only that paint's operations.
    TChartPainter(C, Canvas).PaintChart(B.View.Size);
  }
  // The name box frames: rectangles drawn with a fill.
  QList<TCanvasOp> Boxes() const {
    QList<TCanvasOp> result;
    for (const TCanvasOp& op : Canvas.OfKind("rect"))
      if (op.Brush != -1 && op.Brush != 0xFFFFFF) result.append(op);
    return result;
  }
};

TEST_F(ChartPaintTest, BarWidthDependsOnZoom) {
  S.Add("P", "Parent", "m");
  S.Add("K1", "Kid", "m", "P");
  S.Add("K2", "Kid", "m", "P");
  C.SetLinkType(2);
  B.Place("P", 300, 100);
  B.Place("K1", 200, 300);
  B.Place("K2", 400, 300);
  // The pen width of the child bar changes between zoom 0.6 and 0.61.
  for (const auto& [zoom, width] : {std::pair{0.6, 1}, std::pair{0.61, 2}}) {
    C.SetChartZoom(zoom);
    Paint();
    // The bar's chart y is the children's top of 300, minus the 40-pixel gap, plus half its
    // 10-pixel height. It is then scaled to window pixels.
    const int barY = C.Scale(300 - 40 + 5);
    bool found = false;
    for (const TCanvasOp& op : Canvas.OfKind("line")) {
      if (op.Rect.Top != barY || op.Rect.Bottom != barY || op.PenColor != 0xC0C0C0) continue;
      found = true;
      EXPECT_EQ(op.PenWidth, width) << zoom;
    }
    EXPECT_TRUE(found) << zoom;
  }
}

// On screen, the box at 5000,5000 lies outside the view and is skipped. While exporting, every box
// is drawn.
TEST_F(ChartPaintTest, BoxesOutsideTheViewAreCulledOnScreenOnly) {
  S.Add("A", "Near", "m");
  S.Add("B", "Far", "m");
  B.Place("A", 10, 10);
  B.Place("B", 5000, 5000);
  Paint();
  EXPECT_EQ(Boxes().size(), 1);
  C.Exporting = true;
  Paint();
  EXPECT_EQ(Boxes().size(), 2);
}

TEST_F(ChartPaintTest, ChangesBetweenPaintsReachTheDrawing) {
  S.Add("F", "Father", "m");
  S.Add("K", "Kid", "m", "F");
  S.Add("X", "Other", "m");
  C.SetLinkType(1);
  // The view starts at x 2000, so F, K and X all lie outside it and no name is drawn.
  B.View.Scroll = {2000, 0};
  B.Place("F", 100, 300);
  B.Place("K", 5000, 300);
  B.Place("X", 9000, 9000);
  Paint();
  EXPECT_TRUE(Canvas.OfKind("text").isEmpty());
  EXPECT_FALSE(Canvas.OfKind("polygon").isEmpty()) << "the link crossing the view has its ends outside";
  auto names = [this] {
    QStringList result;
    for (const TCanvasOp& op : Canvas.OfKind("text")) result.append(op.Text);
    return result;
  };
  struct TStep {
    const char* What;
    std::function<void()> Change;
    QStringList Drawn;
  };
  // Each step changes one thing and paints again. The drawn names must follow positions, list
  // order and scroll at every paint, not a result left from an earlier one.
  const TStep steps[] = {
      {"a box moved into view", [this] { C.MovePersonTo(C.Persons[0], 2100, 100); }, {"Father"}},
      {"the boxes reordered", [this] { C.Persons.append(C.Persons.takeAt(0)); }, {"Father"}},
      {"the view scrolled", [this] { B.View.Scroll = {8800, 8800}; }, {"Other"}},
  };
  for (const TStep& step : steps) {
    step.Change();
    Paint();
    EXPECT_EQ(names(), step.Drawn) << step.What;
  }
}

TEST_F(ChartPaintTest, FillColourByGenderOrOwnColour) {
  S.Add("F", "Fem", "f");
  S.Add("M", "Man", "m");
  S.Add("G", "Green", "f");
  B.Place("F", 0, 0);
  B.Place("M", 100, 0);
  const int g = B.Place("G", 200, 0);
  TShowOption green = C.Persons[g].ShowOption;
  green.FillColor = 0x00FF00;
  C.ApplyShowOption(C.Persons[g], green);
  Paint();
  const QList<TCanvasOp> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3);
  // Boxes are painted in list order. The two gender colours come from Fem and Man, and the third
  // box uses its own FillColor.
  EXPECT_EQ(boxes[0].Brush, 0xD8E4FE);
  EXPECT_EQ(boxes[1].Brush, 0xFFE6E6);
  EXPECT_EQ(boxes[2].Brush, 0x00FF00);
}

TEST_F(ChartPaintTest, EmptyChartShowsOnlyTheTranslatedHint) {
  // With the built-in Arabic language active, an empty chart draws only the translated hint text.
  // Once a box exists, the hint is gone and only names are drawn.
  TestSupport::TBuiltinLanguage arabic(QStringLiteral("arabic.local"));
  Paint();
  ASSERT_EQ(Canvas.Ops.size(), 1);
  EXPECT_EQ(Canvas.Ops[0].Kind, "text");
  EXPECT_EQ(Canvas.Ops[0].Text, QStringLiteral("اسحب شخصًا من شجرة وأفلته في المخطط."));
  S.Add("A", "Ali", "m");
  B.Place("A", 0, 0);
  Paint();
  for (const TCanvasOp& op : Canvas.OfKind("text")) EXPECT_EQ(op.Text, "Ali");
}

TEST_F(ChartPaintTest, ZoomScalesFontAndMargins) {
  S.Add("A", "Ali", "m");
  C.Options.DefaultShow.Font.Size = 14;
  B.Place("A", 10, 10);
  C.SetChartZoom(2.0);
  Paint();
  const QList<TCanvasOp> texts = Canvas.OfKind("text");
  ASSERT_EQ(texts.size(), 1);
  // Font size 14 at zoom 2 is drawn at 28.
  EXPECT_EQ(texts[0].Font.Size, 28);
  // The text starts 5 chart pixels below the box top, which is 10 window pixels at zoom 2.
  EXPECT_EQ(texts[0].Rect.Top - C.ChartToWindowY(10), 10);
}

TEST_F(ChartPaintTest, ArrowTipOnTopCentreBelowParentElseOnBorder) {
  S.Add("F", "Father", "m");
  S.Add("K", "Kid", "m", "F");
  C.SetLinkType(1);
  B.Place("F", 100, 0);
  const int k = B.Place("K", 100, 200);
  Paint();
  QList<TCanvasOp> polygons = Canvas.OfKind("polygon");
  ASSERT_FALSE(polygons.isEmpty());
  // The last polygon is the arrow head; its first point is the tip. With the child below its
  // father, the tip sits at the top centre of the child's box.
  EXPECT_EQ(polygons.last().Points.first(), QPoint(C.Persons[k].CenterX(), 200));
  EXPECT_EQ(polygons.last().Brush, 0x808080) << "the head is filled in the link colour";

  C.MovePersonTo(C.Persons[k], 400, 0);  // the child level with... above the father now
  C.MovePersonTo(C.Persons[0], 100, 300);
  Paint();
  polygons = Canvas.OfKind("polygon");
  const QPoint tip = polygons.last().Points.first();
  const TChartRect bounds = C.Persons[k].Bounds.Rect();
  // With the child now above and to the right of its father, the tip lands on the box border, on
  // the bottom or the left edge.
  EXPECT_TRUE(tip.y() == bounds.Bottom || tip.x() == bounds.Left) << tip.x() << "," << tip.y();
}

TEST_F(ChartPaintTest, FarLinksAreNotDrawn) {
  TRecordingCanvas canvas;
  // A link 100001 long draws nothing. One 100 long draws four polygons.
  DrawArrowLine(&canvas, 0, 0, 100001, 10, 5, true, 0);
  EXPECT_TRUE(canvas.Ops.isEmpty());
  DrawArrowLine(&canvas, 0, 0, 100, 10, 5, true, 0);
  EXPECT_EQ(canvas.OfKind("polygon").size(), 4);
}

// The screen canvas puts wrapped text on its reading side: right for Arabic, left for English.
TEST(QtChartCanvas, WrappedTextStartsOnItsReadingSide) {
  const struct {
    QString text;
    bool right;
  } cases[] = {{QString::fromUtf8("اسحب شخصًا من الشجرة"), true}, {"Drag a person", false}};
  for (const auto& c : cases) {
    QImage image(400, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtChartCanvas canvas(painter);
    canvas.SetFont(TOFont{"Arial", 12, 0, 0});
    canvas.TextWrappedRight(TChartRect{0, 0, 400, 60}, c.text);
    painter.end();
    // The loop finds the leftmost and rightmost non-white pixel. Their position against the middle
    // of the 400-wide image shows which side the wrapped text starts on.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != QColor(Qt::white).rgb()) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, 0) << c.text.toStdString();
    if (c.right) {
      EXPECT_GT(left, 200) << c.text.toStdString();
    } else {
      EXPECT_LT(right, 200) << c.text.toStdString();
    }
  }
}

}  // namespace
