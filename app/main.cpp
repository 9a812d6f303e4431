// main() of Veroq_Demo: the application object, the program folders, options and language, the
// reading direction before any widget exists, the main form, then the start-up decision. Closing
// the main window runs the shutdown and ends the program, whatever other windows are open.
#include "chart/uChartWindows.h"
#include "database/uVeroq_Db.h"
#include "editing/uEditingWindows.h"
#include "foundation/AppPaths.h"
#include "foundation/JoinedMnemonicStyle.h"
#include "foundation/KeyboardLayout.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Localize.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QApplication>
#include <QDebug>
#include <exception>
#include <memory>

using Tr::_;

namespace {

// Every event handler runs inside this catch: an exception that escapes a command is shown in the
// program's error box instead of ending the program.
class TVeroqApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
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
};

}  // namespace

int main(int argc, char* argv[]) {
  TVeroqApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Veroq_Demo"));
  InstallJoinedMnemonicStyle();
  AppPaths::EnsureFolders();
  CreateAppFolders();
  LoadOptions();
  InitLocalization();
  QApplication::setLayoutDirection(Local.TargetLang.IsRTL ? Qt::RightToLeft : Qt::LeftToRight);
  InstallMsgBoxReporter();
  QApplication::setApplicationDisplayName(_("Talmir Veroq"));
  QApplication::setQuitOnLastWindowClosed(false);
  CaptureStartupKeyboardLayout();
  InstallEditingWindows();
  InstallChartWindows();

  int result = 0;
  {
    auto mainForm = std::make_unique<TfrmFamilyMain>();
    RunStartup(*mainForm, QApplication::arguments());
    result = QApplication::exec();
    mainForm->Shutdown();
  }
  SaveOptions();
  return result;
}
