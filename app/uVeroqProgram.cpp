#include "app/uVeroqProgram.h"

#include "app/uTerminationSignals.h"
#include "chart/uChartWindows.h"
#include "database/uVeroq_Db.h"
#include "editing/uEditingWindows.h"
#include "editing/uStayOnTop.h"
#include "foundation/AppPaths.h"
#include "foundation/JoinedMnemonicStyle.h"
#include "foundation/KeyboardLayout.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Localize.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uDbFailure.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QAbstractEventDispatcher>
#include <QDebug>
#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QSize>
#include <exception>
#include <memory>

using Tr::_;

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/window_icon/hicolor/%1x%1/apps/veroq.png").arg(size), QSize(size, size));
  return icon;
}

bool TVeroqApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    qWarning() << "Unhandled exception:" << error.what();
    ShowError(_("An unexpected error occurred.") + QLatin1Char('|') + QString::fromUtf8(error.what()));
  } catch (...) {
    qWarning() << "Unhandled exception";
    ShowError(_("An unexpected error occurred."));
  }
  return false;
}

void PrepareProgram() {
  QApplication::setApplicationName(QStringLiteral("Veroq_Demo"));
  QApplication::setWindowIcon(ProgramIcon());
  InstallJoinedMnemonicStyle();
  AppPaths::EnsureFolders();
  CreateAppFolders();
  LoadOptions();
  InitLocalization();
  QApplication::setLayoutDirection(Local.TargetLang.IsRTL ? Qt::RightToLeft : Qt::LeftToRight);
  InstallMsgBoxReporter();
  InstallDbFailureFallback();
  QApplication::setQuitOnLastWindowClosed(false);
  CaptureStartupKeyboardLayout();
  InstallEditingWindows();
  InstallModalsAboveStayOnTop();
  InstallChartWindows();
}

namespace {

// Ended by the session or `kill`, the program ends within moments with nobody to answer it: it
// asks nothing (every message box is answered unseen: Yes where the box has it, which stores what
// can be stored, else OK, else as its close button), the windows waiting for the user close as
// their close button or Cancel closes them (a running import is cancelled and leaves nothing), and
// so does every one shown after the signal. The main form closes, as the Exit command closes it,
// once the command that was running has returned to the main loop; before that loop runs, when
// start-up has ended.
class TExitOnSignal : public QObject {
 public:
  explicit TExitOnSignal(TfrmFamilyMain& mainForm) : FMainForm(mainForm) {}

  void OnSignal() {
    if (!FRequested) {
      FRequested = true;
      Coordinator().NobodyAnswers = true;
      SetMsgBoxAnswerer([](const TMsgBoxRequest& request) {
        const TMsgBoxModel box(request.Flags);
        for (const TMsgButton button : {TMsgButton::Yes, TMsgButton::Ok})
          if (box.Buttons().contains(button)) return MsgButtonResult(button);
        return box.CloseAnswer();
      });
      qApp->installEventFilter(this);
      if (FStarted) CloseWhenIdle();
    }
    QList<QPointer<QWidget>> modals;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && window->isModal()) modals.append(window);
    for (const QPointer<QWidget>& window : std::as_const(modals))
      if (window) window->close();
  }

  // Start-up has ended: true when the program ends here, without its main loop.
  bool EndsAfterStartup() {
    FStarted = true;
    return FRequested && FMainForm.close();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->isWindow() && window->isModal())
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  // The main loop is about to wait with no modal window left: the command that was running has
  // returned (a command's own processEvents does not wait), so the main form closes then.
  void CloseWhenIdle() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    FIdle = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      if (QApplication::activeModalWidget()) return;
      disconnect(FIdle);
      QMetaObject::invokeMethod(&FMainForm, &QWidget::close, Qt::QueuedConnection);
    });
    dispatcher->wakeUp();
  }

  TfrmFamilyMain& FMainForm;
  QMetaObject::Connection FIdle;
  bool FStarted = false;
  bool FRequested = false;
};

}  // namespace

int RunProgram(const QStringList& arguments) {
  int result = 0;
  {
    auto mainForm = std::make_unique<TfrmFamilyMain>();
    TExitOnSignal exitOnSignal(*mainForm);
    const TTerminationSignals termination([&exitOnSignal] { exitOnSignal.OnSignal(); });
    RunStartup(*mainForm, arguments);
    if (!exitOnSignal.EndsAfterStartup()) result = QApplication::exec();
    mainForm->Shutdown();
  }
  SaveOptions();
  return result;
}
