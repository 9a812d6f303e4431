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
#include "mainwindow/uVeroq_Forms.h"

#include <QDebug>
#include <QIcon>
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
  QApplication::setQuitOnLastWindowClosed(false);
  CaptureStartupKeyboardLayout();
  InstallEditingWindows();
  InstallModalsAboveStayOnTop();
  InstallChartWindows();
}

int RunProgram(const QStringList& arguments) {
  int result = 0;
  {
    auto mainForm = std::make_unique<TfrmFamilyMain>();
    // Ended by the session or `kill`, the program closes as its Exit command does.
    const TTerminationSignals termination([&mainForm] { mainForm->close(); });
    RunStartup(*mainForm, arguments);
    result = QApplication::exec();
    mainForm->Shutdown();
  }
  SaveOptions();
  return result;
}
