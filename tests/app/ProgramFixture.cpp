#include "ProgramFixture.h"

#include "app/uVeroqProgram.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QApplication>

namespace TestSupport {

TProgram::TProgram(const QStringList& arguments) {
  PrepareProgram();
  FMainForm = std::make_unique<TfrmFamilyMain>();
  RunStartup(*FMainForm, QStringList{QStringLiteral("Veroq_Demo")} + arguments);
  QApplication::processEvents();
}

TProgram::~TProgram() {
  FMainForm->Shutdown();
  FMainForm.reset();
  SaveOptions();
  QApplication::processEvents();
}

}  // namespace TestSupport
