// Rules of the chart window (see uChartWindowRules.h).
#include "chart/uChartWindowRules.h"

#include "foundation/QivUtil.h"
#include "mainwindow/uWindowCascade.h"

namespace {

// The left edge a rectangle of Width at Left has when the screen is mirrored.
int MirroredLeft(int Left, int Width, const QSize& Screen) { return Screen.width() - Left - Width; }

}  // namespace

QRect ChartWindowRect(const QSize& Screen, bool RightToLeft) {
  const int left = 20;
  const int top = 20;
  // The checks below narrow the frame only for screens narrower than 80 or shorter than 100
  // pixels: on 1600 x 900 the frame is 1200 x 720.
  int width = Screen.width() - Screen.width() / 4;
  int height = Screen.height() - Screen.height() / 5;
  if (left + width > Screen.width()) width = Screen.width() - left - 20;
  if (top + height > Screen.height()) height = Screen.height() - top - 20;
  // Left to right on 1600 pixels, the left edge is 1600 - 20 - 1200 = 380.
  return {RightToLeft ? left : MirroredLeft(left, width, Screen), top, width, height};
}

QPoint NextChartWindowPosition(const QRect& LastFrame, const QSize& Frame, const QSize& Screen, bool RightToLeft) {
  const QRect screen(QPoint(), Screen);
  if (RightToLeft) return NextCascadePosition(LastFrame.topLeft(), Frame, screen);
  // The last frame is mirrored, cascaded by the one rule, and the result mirrored back, so both
  // directions share NextCascadePosition.
  const QPoint last(MirroredLeft(LastFrame.left(), LastFrame.width(), Screen), LastFrame.top());
  const QPoint next = NextCascadePosition(last, Frame, screen);
  return {MirroredLeft(next.x(), Frame.width(), Screen), next.y()};
}

// Digits are normalized before non-digits are dropped, so no digit of another script is lost.
int ZoomBoxPercent(const QString& Text) { return ExtractInteger(DigitsOnly(NormalizeDigits(Text))); }

QString ZoomBoxText(int Percent) { return QString::number(Percent) + QStringLiteral(" %"); }

QString ChartWindowCaption(const QString& Title, const QString& FileBaseName) {
  if (FileBaseName.isEmpty()) return Title;
  return Title + QStringLiteral(" :: [") + FileBaseName + QLatin1Char(']');
}

QPoint ChildrenDialogTopLeft(const QPoint& Cursor, const QSize& Dialog, const QSize& Screen) {
  // The dialog's right edge at the cursor: cursor x 100 and width 300 give x -200, which
  // KeepDialogOnScreen moves to 20.
  return KeepDialogOnScreen(QRect(QPoint(Cursor.x() - Dialog.width(), Cursor.y()), Dialog), Screen);
}

QPoint KeepDialogOnScreen(const QRect& Dialog, const QSize& Screen) {
  QPoint at = Dialog.topLeft();
  // Screen 900 high, dialog 400 high with its top at 600: the top becomes 460, leaving 40 pixels
  // below. Only the left edge is checked horizontally.
  if (Dialog.top() + Dialog.height() > Screen.height()) at.setY(Screen.height() - Dialog.height() - 40);
  if (at.x() < 0) at.setX(20);
  return at;
}
