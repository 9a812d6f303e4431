#pragma once
// The windows of the chart layer, made known to the Coordinator: the program's chart window (the
// main menu's "Family Tree Chart"), the relations charts that the tree frames open for a person,
// and the question the main window's close asks every visible chart window with unsaved changes.

class QString;
class TfrmChart_Window;

// Registers the chart windows with Coordinator(). Called once by main() next to
// InstallEditingWindows().
void InstallChartWindows();

// The program's chart window, made on first use; hidden when closed, never destroyed before exit.
TfrmChart_Window& frmChart_Window();

// One more chart window, shown, with the person and his family placed at 150, 150; it lives until
// the program ends (closing hides it).
TfrmChart_Window* OpenRelationsChartWindow(const QString& PersonId);

// Closes every visible chart window with unsaved changes, each asking to save them; false when one
// stays open (its user cancelled or its save failed), which keeps the program running.
bool CloseModifiedChartWindows();
