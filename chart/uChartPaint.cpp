// The chart's painting: paint order, colours, pens, culling, links with arrow heads and bars.
#include "chart/uChartPaint.h"

#include "chart/uChartObjects.h"
#include "chart/uChartPaintIndex.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

using Tr::_;

namespace {

// Colours use the integer form the canvas takes; clFemale and clMale fill framed name boxes that
// have no fill colour of their own.
constexpr int clFrame = 0xC0C0C0;
constexpr int clSelected = 0xFB7D00;
constexpr int clFemale = 0xD8E4FE;
constexpr int clMale = 0xFFE6E6;
constexpr int clWhite = 0xFFFFFF;
constexpr int clDates = 0x383838;
constexpr int clLink = 0x808080;
constexpr int clLinkSelected = 0x000000;
constexpr int clStem = 0x008000;
constexpr int clMarker = 0x008000;
constexpr int clMarkerSelected = 0xFF0000;
constexpr int clBandPen = 0xFFBF7E;
constexpr int clHint = 0x808080;
// DrawArrowLine draws nothing, neither line nor head, when any window coordinate is above this
// value; only the upper side is checked.
constexpr int cCoordinateLimit = 100000;

// Under the default rounding mode std::nearbyint rounds halves to the even neighbour, so 2.5 gives
// 2 and 3.5 gives 4.
int RoundEven(double V) { return int(std::nearbyint(V)); }

}  // namespace

// ---- Geometry helpers ----

bool LineIntersection(const QPointF& A1, const QPointF& A2, const QPointF& B1, const QPointF& B2, QPointF& At) {
  // d is the cross product of the two direction vectors, zero for parallel lines; a and b are the
  // determinants of each line's end points. Example: A (0,0)-(2,2) and B (0,2)-(2,0) give d = -8,
  // a = 0, b = -4, so At = (-8/-8, -8/-8) = (1,1).
  const double d = (A1.x() - A2.x()) * (B1.y() - B2.y()) - (A1.y() - A2.y()) * (B1.x() - B2.x());
  if (std::abs(d) < 1e-12) return false;
  const double a = A1.x() * A2.y() - A1.y() * A2.x();
  const double b = B1.x() * B2.y() - B1.y() * B2.x();
  At = QPointF((a * (B1.x() - B2.x()) - (A1.x() - A2.x()) * b) / d, (a * (B1.y() - B2.y()) - (A1.y() - A2.y()) * b) / d);
  return true;
}

// Twice the signed area of the triangle ABC, compared with a small tolerance instead of zero.
bool PointsCollinear(const QPointF& A, const QPointF& B, const QPointF& C) {
  return std::abs((B.x() - A.x()) * (C.y() - A.y()) - (B.y() - A.y()) * (C.x() - A.x())) < 1e-9;
}

// The centre is taken with Half of the width and height, the same way RectCenter finds it.
QPoint BoxBorderPoint(const QPoint& Target, const TChartRect& R) {
  const int cx = R.Left + Half(R.Right - R.Left);
  const int cy = R.Top + Half(R.Bottom - R.Top);
  const QPointF target(Target);
  const QPointF centre(cx, cy);
  if (Target.y() == cy) {
    // Level with the centre: the line runs along the edges, so take the side facing the target.
    if (Target.x() < cx) return {R.Left, cy};
    if (Target.x() > cx) return {R.Right, cy};
    return {cx, R.Bottom};
  }
  // The line first meets the horizontal edge facing the target; that edge is tried first.
  const int edgeY = Target.y() < cy ? R.Top : R.Bottom;
  QPointF at;
  if (!LineIntersection(target, centre, QPointF(R.Left, edgeY), QPointF(R.Right, edgeY), at)) return {cx, edgeY};
  const int x = int(at.x());
  // A crossing at or beyond a side means the line leaves through that side. Example: R =
  // (0,0,100,40) and target (250,60) give centre (50,20) and a bottom crossing at x = 150, so the
  // right side is used, giving (100,30).
  if (x >= R.Right || x <= R.Left) {
    const int edgeX = x >= R.Right ? R.Right : R.Left;
    QPointF side;
    if (LineIntersection(target, centre, QPointF(edgeX, R.Top), QPointF(edgeX, R.Bottom), side))
      return {int(side.x()), int(side.y())};
  }
  // The int conversions truncate toward zero.
  return {int(at.x()), int(at.y())};
}

// The pen colour stays set on the canvas for whatever is drawn next.
void DrawColorLine(IChartCanvas& Canvas, int X1, int Y1, int X2, int Y2, int Color) {
  Canvas.SetPenColor(Color);
  Canvas.Line(QPoint(X1, Y1), QPoint(X2, Y2));
}

void DrawArrowLine(IChartCanvas* Canvas, int X1, int Y1, int X2, int Y2, int S, bool Fill, int Color) {
  if (!Canvas) return;
  if (X1 > cCoordinateLimit || X2 > cCoordinateLimit || Y1 > cCoordinateLimit || Y2 > cCoordinateLimit) return;
  DrawColorLine(*Canvas, X1, Y1, X2, Y2, Color);
  // A zero difference is taken as 1, so length is never zero, even when both ends coincide.
  const double dx = X2 - X1 == 0 ? 1 : X2 - X1;
  const double dy = Y2 - Y1 == 0 ? 1 : Y2 - Y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  // u is the unit vector along the line, n the unit normal; the head's base centre q lies S units
  // back from the tip. Example: (0,0) to (10,0) with S = 5 gives the triangle (10,0), (5,-5),
  // (5,5).
  const QPointF u(dx / length, dy / length);
  const QPointF n(dy / length, -dx / length);
  const QPoint q(X2 - RoundEven(S * u.x()), Y2 - RoundEven(S * u.y()));
  Canvas->SetPenWidth(1);
  QList<QPoint> outer;
  // Three unfilled outlines of half-width S, S-1 and S-2 thicken the head's edges; the outermost
  // is kept for the fill.
  for (int k = S; k >= S - 2; --k) {
    const QPoint side(RoundEven(k * n.x()), RoundEven(k * n.y()));
    const QList<QPoint> triangle{QPoint(X2, Y2), q + side, q - side};
    if (k == S) outer = triangle;
    Canvas->SetBrushClear();
    Canvas->Polygon(triangle);
  }
  if (Fill) {
    // The head is filled as the outer triangle itself, in the line's colour.
    Canvas->SetBrush(Color);
    Canvas->Polygon(outer);
  }
}

// ---- Painter ----

void TChartPainter::PaintChart(const QSize& ViewSize) {
  // Stored for Visible and ViewInChart, which both read the view size.
  FView = ViewSize;
  const TPersonObject_Array& persons = FChart.Persons;
  const QList<TMarital>& connections = FChart.Connections;
  // The hint is drawn on an empty chart, but painting still goes on, so the band and any
  // connections are drawn as well.
  if (persons.isEmpty()) PaintHint(ViewSize);
  TChartPaintIndex& index = FChart.PaintIndex();
  // Update rebuilds the index only when the chart changed and computes the child bars, so
  // everything below reads current bars.
  index.Update(FChart);
  FIndex = &index;

  // On screen only what may meet the view is visited; every piece is still culled on its own.
  QList<int> boxes;
  QList<int> links;
  // Exporting visits every item in array order; on screen Query returns sorted indices, so each
  // pass keeps the same relative order.
  if (FChart.Exporting) {
    for (int i = 0; i < persons.size(); ++i) boxes.append(i);
    for (int i = 0; i < connections.size(); ++i) links.append(i);
  } else {
    index.Query(ViewInChart(), boxes, links);
  }
  // Paint order: marriage lines, parent links and bars first, then the boxes over their ends, then
  // the markers, and the band last, on top of everything.
  for (int k : std::as_const(links))
    if (!connections[k].RemovalMark) PaintMarriageLines(connections[k]);
  for (int i : std::as_const(boxes)) PaintParentLink(i);
  for (int i : std::as_const(boxes)) PaintBar(persons[i].ChildBar);
  for (int k : std::as_const(links)) PaintBar(connections[k].ChildBar);
  for (int i : std::as_const(boxes)) {
    const TPersonObject& p = persons[i];
    // Boxes are culled a second time, on their own window rectangle, because Query only finds the
    // items whose extent may reach the view.
    if (!FChart.Exporting && !Visible(FChart.ChartToWindowRect(p.Bounds.Rect()))) continue;
    PaintNameBox(p);
    if (p.ShowOption.ShowPicture) PaintPicture(p);
  }
  for (int k : std::as_const(links)) PaintMarker(connections[k]);
  PaintBand();
}

// Example: zoom 0.5, scroll (100,200) and an 800 by 600 view give a margin of 6 and the rectangle
// (94,194,1706,1406).
TChartRect TChartPainter::ViewInChart() const {
  // A window pixel just outside the view may still round into it: a margin of a few units.
  const double zoom = FChart.Zoom();
  const QPoint scroll = FChart.ScrollPosition();
  const int margin = int(std::ceil(2.0 / zoom)) + 2;
  return {scroll.x() - margin, scroll.y() - margin, scroll.x() + int(std::ceil(FView.width() / zoom)) + margin,
          scroll.y() + int(std::ceil(FView.height() / zoom)) + margin};
}

// The rectangle is normalised first, so a line's end points may be given in any order. Edges count
// as inside.
bool TChartPainter::Visible(const TChartRect& R) const {
  const int left = std::min(R.Left, R.Right);
  const int right = std::max(R.Left, R.Right);
  const int top = std::min(R.Top, R.Bottom);
  const int bottom = std::max(R.Top, R.Bottom);
  return right >= 0 && left <= FView.width() && bottom >= 0 && top <= FView.height();
}

void TChartPainter::PaintHint(const QSize& ViewSize) {
  TOFont font;
  font.Name = QStringLiteral("Arial");
  font.Size = 16;
  font.Color = clHint;
  FCanvas.SetFont(font);
  FCanvas.SetBrushClear();
  // The text is wrapped in the view inset by 20 pixels on each side.
  FCanvas.TextWrappedRight(TChartRect{20, 20, ViewSize.width() - 20, ViewSize.height() - 20},
                           _("Drag person from a tree and drop into chart."));
}

// Culled by the box spanned by the two window end points, so a line that crosses the view
// diagonally is still drawn.
void TChartPainter::Line(const QPoint& FromChart, const QPoint& ToChart) {
  const QPoint a = FChart.ChartToWindow(FromChart.x(), FromChart.y());
  const QPoint b = FChart.ChartToWindow(ToChart.x(), ToChart.y());
  if (!FChart.Exporting && !Visible(TChartRect{a.x(), a.y(), b.x(), b.y()})) return;
  FCanvas.Line(a, b);
}

void TChartPainter::PaintMarriageLines(const TMarital& Connection) {
  // When either spouse has no box, none of the connection's lines is drawn.
  const int a = FIndex->BoxOf(Connection.Id1);
  const int b = FIndex->BoxOf(Connection.Id2);
  if (a < 0 || b < 0) return;
  const QPoint c = MarkerCenter(Connection);
  FCanvas.SetPenColor(clFrame);
  FCanvas.SetPenWidth(Connection.Selected ? 2 : 1);
  Line(c, RectCenter(FChart.Persons[a].NameRect));
  Line(c, RectCenter(FChart.Persons[b].NameRect));
  const TChildBar& bar = Connection.ChildBar;
  // The stem meets the bar at StemX, which is pulled inside the bar when the marker lies beyond
  // either of its ends.
  if (bar.Exists()) Line(c, QPoint(StemX(c.x(), bar), bar.LineY()));
}

void TChartPainter::PaintParentLink(int Index) {
  const TPersonObject& child = FChart.Persons[Index];
  const TParentLink link = FIndex->ParentLinkOf(FChart, Index);
  if (!link.Shown) return;
  // The stem runs in chart units through Line; the arrow below is converted and culled on its own.
  if (link.HasStem) {
    FCanvas.SetPenColor(clStem);
    Line(link.StemFrom, link.StemTo);
  }
  const QPoint from = FChart.ChartToWindow(link.Target.x(), link.Target.y());
  const QPoint to = FChart.ChartToWindow(link.Start.x(), link.Start.y());
  if (!FChart.Exporting && !Visible(TChartRect{from.x(), from.y(), to.x(), to.y()})) return;
  FCanvas.SetPenWidth(1);
  const int color = child.Selected ? clLinkSelected : clLink;
  // The arrow runs from the target to Start, so its head sits on the child's box.
  DrawArrowLine(&FCanvas, from.x(), from.y(), to.x(), to.y(), FChart.Scale(5), true, color);
}

void TChartPainter::PaintBar(const TChildBar& Bar) {
  if (!BarDrawn(Bar)) return;
  FCanvas.SetPenColor(clFrame);
  // Bars are drawn 1 pixel wide at a zoom of 0.6 or less, else 2 pixels wide.
  FCanvas.SetPenWidth(FChart.Zoom() <= 0.6 ? 1 : 2);
  Line(QPoint(Bar.X, Bar.LineY()), QPoint(Bar.X + Bar.Width, Bar.LineY()));
}

void TChartPainter::PaintNameBox(const TPersonObject& Person) {
  // The chart's default font is used when the person follows it; the size is then scaled by the
  // zoom.
  TOFont font = Person.ShowOption.ParentFont ? FChart.Options.DefaultShow.Font : Person.ShowOption.Font;
  font.Size = FChart.Scale(font.Size);
  FCanvas.SetFont(font);
  const TChartRect r = FChart.ChartToWindowRect(Person.NameRect);
  const bool dates = Person.ShowOption.ShowDates;
  const int topMargin = FChart.Scale(dates ? 3 : 5);
  const int rightMargin = FChart.Scale(8);
  FCanvas.SetPenMask(false);
  // Without a frame the box is white with a white pen, so an outline only shows when the box is
  // selected.
  if (Person.ShowOption.NoFrame) {
    FCanvas.SetBrush(clWhite);
    FCanvas.SetPenColor(Person.Selected ? clSelected : clWhite);
    FCanvas.Rectangle(r);
  } else {
    FCanvas.SetPenColor(Person.Selected ? clSelected : clFrame);
    const int fill = Person.ShowOption.FillColor;
    // A fill colour of 0 means none: then a gender of "f" gives clFemale and any other value
    // clMale.
    FCanvas.SetBrush(fill != 0 ? fill : Person.Gender == QLatin1String("f") ? clFemale : clMale);
    FCanvas.SetPenWidth(Person.Selected ? 2 : 1);
    FCanvas.Rectangle(r);
    FCanvas.SetPenWidth(1);
  }
  FCanvas.SetPenColor(clFrame);
  // The line height is measured on a fixed sample string rather than the name, so the dates sit at
  // the same offset in every box that uses the same font.
  const int lineHeight = FCanvas.TextHeight(QStringLiteral("|\u0649\u0623\u0631"));
  FCanvas.TextCentered(TChartRect{r.Left, r.Top + topMargin, r.Right, r.Bottom}, Person.ShownName);
  if (!dates) return;
  TOFont dateFont = font;
  dateFont.Color = clDates;
  dateFont.Style = 0;
  dateFont.Size = std::max(1, font.Size - 1);
  FCanvas.SetFont(dateFont);
  // Example: r.Top = 100, topMargin = 3 and lineHeight = 16 put the birth date at y = 123 and the
  // death date at 139.
  int y = r.Top + topMargin + lineHeight + lineHeight / 4;
  if (!Person.BirthText.isEmpty()) FCanvas.TextRightToLeft(r.Right - rightMargin, y, Person.BirthText);
  // y moves on even when there is no birth text, so a death date always stays on the second line.
  y += lineHeight;
  if (!Person.DeathText.isEmpty()) FCanvas.TextRightToLeft(r.Right - rightMargin, y, Person.DeathText);
  // The name font is restored for whatever is drawn after the box.
  FCanvas.SetFont(font);
}

void TChartPainter::PaintPicture(const TPersonObject& Person) {
  const TChartPicture& picture = Person.Picture;
  if (picture.IsNone()) return;
  const TChartRect r = FChart.ChartToWindowRect(Person.PictureRect);
  // A picture with no width gets only its frame; otherwise FitRect places it within the picture
  // rectangle using the picture's size, and any kind other than an image is painted white there.
  if (picture.Width() > 0) {
    const QRect fitted = FitRect(QRect(r.Left, r.Top, r.Width(), r.Height()), QRect(0, 0, picture.Width(), picture.Height()));
    const TChartRect into{fitted.left(), fitted.top(), fitted.left() + fitted.width(), fitted.top() + fitted.height()};
    if (picture.Kind == TChartPicture::Image)
      FCanvas.StretchImage(into, picture.Bitmap);
    else
      FCanvas.FillRect(into, clWhite);
  }
  FCanvas.SetBrushClear();
  FCanvas.SetPenColor(Person.Selected ? clSelected : clFrame);
  FCanvas.SetPenWidth(Person.Selected ? 2 : 1);
  FCanvas.Rectangle(r);
}

void TChartPainter::PaintMarker(const TMarital& Connection) {
  // The marker is drawn framed and white-filled over the lines that meet at its centre.
  const TChartRect r = FChart.ChartToWindowRect(Connection.Marker.Rect());
  if (!FChart.Exporting && !Visible(r)) return;
  FCanvas.SetPenWidth(Connection.Selected ? 2 : 1);
  FCanvas.SetPenColor(Connection.Selected ? clMarkerSelected : clMarker);
  FCanvas.SetBrush(clWhite);
  FCanvas.Rectangle(r);
}

void TChartPainter::PaintBand() {
  const TChartRect& band = FChart.Band;
  // Only a band with zero width and zero height is skipped. It is drawn without chart-to-window
  // conversion.
  if (band.Width() == 0 && band.Height() == 0) return;
  FCanvas.SetPenColor(clBandPen);
  FCanvas.SetPenMask(true);
  FCanvas.SetBrushClear();
  FCanvas.SetPenWidth(2);
  FCanvas.Rectangle(TChartRect{std::min(band.Left, band.Right), std::min(band.Top, band.Bottom),
                               std::max(band.Left, band.Right), std::max(band.Top, band.Bottom)});
  FCanvas.SetPenWidth(1);
  // Mask mode is switched off again so that the next paint copies.
  FCanvas.SetPenMask(false);
}
