#pragma once
// The program around its main form: the application object that shows escaped exceptions in the
// error box, and the set-up main() runs before the main form exists. Tests that drive the whole
// program start it through these same routines.

#include <QApplication>
#include <QIcon>
#include <QStringList>

// Every event handler runs inside this catch: an exception that escapes a command is shown in the
// program's error box instead of ending the program.
class TVeroqApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};

// The program's icon, the one its desktop entry installs, in each of the installed sizes.
QIcon ProgramIcon();

// The window icon of every window (ProgramIcon), the program folders, options, language and
// reading direction, the message box reporter, the keyboard layout at start, the windows of the
// editing and chart layers, and the rule that modal windows open above the stay-on-top ones. Runs
// after the application object exists and before any widget is made.
void PrepareProgram();

// Makes the main form, runs the start-up decision for `arguments` (the program's own arguments,
// first the program), the event loop and the shutdown, then saves the options. Returns the exit code.
int RunProgram(const QStringList& arguments);
