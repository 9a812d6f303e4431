#include "editing/uStayOnTop.h"

#include <QWidget>
#include <QWindow>

void SetStayOnTop(QWidget& Window, bool OnTop) {
  if (Window.isVisible() && Window.windowHandle()) Window.windowHandle()->setFlag(Qt::WindowStaysOnTopHint, OnTop);
  else Window.setWindowFlag(Qt::WindowStaysOnTopHint, OnTop);
}
