// Stay-on-top windows: the flag switched in place, and the rule that lets modal windows open above
// them. A window manager keeps stay-on-top windows in a layer above every ordinary window, also above
// a modal dialog that belongs to the main window, so while a modal window is shown they step down.
#include "editing/uStayOnTop.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

void SetStayOnTop(QWidget& Window, bool OnTop) {
  if (Window.isVisible() && Window.windowHandle()) Window.windowHandle()->setFlag(Qt::WindowStaysOnTopHint, OnTop);
  else Window.setWindowFlag(Qt::WindowStaysOnTopHint, OnTop);
}

namespace {

// Watches the showing and hiding of the program's modal windows. A modal window's show event
// comes before the window is mapped, so the stay-on-top windows have stepped down by the time the
// window manager places it.
class TModalsAboveStayOnTop : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) return false;
    if (type == QEvent::Show && window->isModal()) ModalShown(window);
    else if (type == QEvent::Hide && FModals.contains(window)) ModalGone(window);
    return false;
  }

 private:
  void ModalShown(QWidget* Modal) {
    if (FModals.contains(Modal)) return;
    FModals << Modal;
    // A modal window destroyed while shown is gone as well.
    connect(Modal, &QObject::destroyed, this, &TModalsAboveStayOnTop::ModalDestroyed, Qt::UniqueConnection);
    for (QWidget* window : QApplication::topLevelWidgets()) {
      QWindow* handle = window->windowHandle();
      if (window == Modal || !window->isVisible() || !handle || !handle->flags().testFlag(Qt::WindowStaysOnTopHint))
        continue;
      handle->setFlag(Qt::WindowStaysOnTopHint, false);
      FSteppedDown << window;
    }
  }

  void ModalDestroyed() { ModalGone(nullptr); }

  // Modal is null when a modal window was destroyed (its pointer is null by then).
  void ModalGone(QWidget* Modal) {
    FModals.removeIf([Modal](const QPointer<QWidget>& shown) { return shown.isNull() || shown == Modal; });
    if (!FModals.isEmpty()) return;
    for (const QPointer<QWidget>& window : std::as_const(FSteppedDown))
      if (window && window->windowHandle()) window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, true);
    FSteppedDown.clear();
  }

  QList<QPointer<QWidget>> FModals;       // the modal windows shown now
  QList<QPointer<QWidget>> FSteppedDown;  // the stay-on-top windows that stepped down for them
};

}  // namespace

void InstallModalsAboveStayOnTop() {
  static QPointer<TModalsAboveStayOnTop> rule;
  if (rule || !qApp) return;
  rule = new TModalsAboveStayOnTop(qApp);
  qApp->installEventFilter(rule);
}
