#pragma once
// The windows of the chart layer, made known to the Coordinator: the relations chart that the tree
// frames open for a person.

// Registers the chart windows with Coordinator(). Called once by main() next to
// InstallEditingWindows().
void InstallChartWindows();

class QWidget;
class QString;

// A window holding one chart canvas with the person and his family placed on it; owned by the main
// form when there is one, freed when closed.
QWidget* OpenRelationsChartWindow(const QString& PersonId);
