// Window frames known or estimated (see uWindowFrame.h).
#include "mainwindow/uWindowFrame.h"

#include <QWidget>

namespace {

// The margins of the frame the toolkit reports around the window; none while it reports a frame
// that does not surround the window (it can measure the frame while the window manager is still
// building it, and keep that).
QMargins MarginsOf(const QWidget& Window) {
  const QRect frame = Window.frameGeometry();
  const QRect inside = Window.geometry();
  const QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                         frame.bottom() - inside.bottom());
  const bool surrounds = margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
  return surrounds ? margins : QMargins();
}

}  // namespace

QMargins FrameMargins(const QWidget& Window, const QWidget* Owner) {
  const QMargins own = MarginsOf(Window);
  if (!own.isNull() || !Owner) return own;
  return MarginsOf(*Owner->window());
}

QRect EstimatedFrameGeometry(const QWidget& Window, const QWidget* Owner) {
  return Window.geometry().marginsAdded(FrameMargins(Window, Owner));
}

void SetFrameGeometry(QWidget& Window, const QRect& Frame, const QMargins& Margins) {
  // The inside rectangle means the same before and after framing, unlike a move of the window.
  Window.setGeometry(Frame.marginsRemoved(Margins));
}
