// Ownership and first placement of the secondary windows.
#include "mainwindow/uOwnedWindows.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Start and length on one axis, kept inside [AvailableStart, AvailableStart + AvailableLength).
std::pair<int, int> KeptOnAxis(int Start, int Length, int AvailableStart, int AvailableLength) {
  const int length = std::min(Length, AvailableLength);
  const int start = std::clamp(Start, AvailableStart, AvailableStart + AvailableLength - length);
  return {start, length};
}

// Places its window once, on the window's first show (before the window's own show handler).
class TFirstShowPlacement : public QObject {
 public:
  TFirstShowPlacement(QWidget& Window, QWidget& Owner) : QObject(&Window), FOwner(&Owner) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::Show || Event->spontaneous()) return false;
    auto* window = static_cast<QWidget*>(Watched);
    window->removeEventFilter(this);
    if (FOwner) Place(*window, *FOwner);
    deleteLater();
    return false;
  }

 private:
  static void Place(QWidget& Window, const QWidget& Owner) {
    const QScreen* screen = Owner.screen();
    if (!screen) return;
    // The window's frame is not known before it is shown: the owner's frame stands for it.
    const QRect ownerFrame = Owner.frameGeometry();
    const QRect ownerInside = Owner.geometry();
    const QSize frameExtra(ownerFrame.width() - ownerInside.width(), ownerFrame.height() - ownerInside.height());
    QRect frame(Window.pos(), Window.size() + frameExtra);
    if (!Window.testAttribute(Qt::WA_Moved)) frame.moveCenter(ownerFrame.center());
    const QRect kept = KeptOnScreen(frame, screen->availableGeometry());
    if (kept.size() != frame.size()) Window.resize(kept.size() - frameExtra);
    Window.move(kept.topLeft());
  }

  QPointer<QWidget> FOwner;
};

}  // namespace

QRect KeptOnScreen(const QRect& Frame, const QRect& Available) {
  const auto [left, width] = KeptOnAxis(Frame.left(), Frame.width(), Available.left(), Available.width());
  const auto [top, height] = KeptOnAxis(Frame.top(), Frame.height(), Available.top(), Available.height());
  return {left, top, width, height};
}

void MakeOwnedWindow(QWidget& Window, QWidget* Owner) {
  Qt::WindowFlags flags = Window.windowFlags();
  if (Window.windowType() == Qt::Window || !Window.isWindow())
    flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
            Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
  Window.setParent(Owner, flags);
  if (Owner) Window.installEventFilter(new TFirstShowPlacement(Window, *Owner));
}
