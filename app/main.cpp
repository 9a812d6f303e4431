// main() of Veroq_Demo: the application object, the program's set-up, then the main form with the
// start-up decision. Closing the main window runs the shutdown and ends the program, whatever other
// windows are open.
#include "app/uVeroqProgram.h"

int main(int argc, char* argv[]) {
  TVeroqApplication app(argc, argv);
  PrepareProgram();
  return RunProgram(QApplication::arguments());
}
