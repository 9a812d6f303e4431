// Rules of the chart window (see uChartWindowRules.h).
#include "chart/uChartWindowRules.h"

#include "foundation/QivUtil.h"

QRect ChartWindowRect(const QSize& Screen) {
  const int left = 20;
  const int top = 20;
  int width = Screen.width() - Screen.width() / 4;
  int height = Screen.height() - Screen.height() / 5;
  if (left + width > Screen.width()) width = Screen.width() - left - 20;
  if (top + height > Screen.height()) height = Screen.height() - top - 20;
  return {left, top, width, height};
}

int ZoomBoxPercent(const QString& Text) { return ExtractInteger(DigitsOnly(NormalizeDigits(Text))); }

QString ZoomBoxText(int Percent) { return QString::number(Percent) + QStringLiteral(" %"); }

QString ChartWindowCaption(const QString& Title, const QString& FileBaseName) {
  if (FileBaseName.isEmpty()) return Title;
  return Title + QStringLiteral(" :: [") + FileBaseName + QLatin1Char(']');
}

QPoint ChildrenDialogTopLeft(const QPoint& Cursor, const QSize& Dialog, const QSize& Screen) {
  return KeepDialogOnScreen(QRect(QPoint(Cursor.x() - Dialog.width(), Cursor.y()), Dialog), Screen);
}

QPoint KeepDialogOnScreen(const QRect& Dialog, const QSize& Screen) {
  QPoint at = Dialog.topLeft();
  if (Dialog.top() + Dialog.height() > Screen.height()) at.setY(Screen.height() - Dialog.height() - 40);
  if (at.x() < 0) at.setX(20);
  return at;
}
