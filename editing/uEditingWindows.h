#pragma once
// The windows of the editing layer, made known to the Coordinator: its interfaces (picker, family
// and relation dialogs, data sheet, quick editor) and the tool windows the menus and tree frames open.

// Creates the editing windows and registers them with Coordinator(). Called once by main() after
// the application object exists and before the main form is shown.
void InstallEditingWindows();
