#include "editing/uEditingWindows.h"

#include "mainwindow/uVeroq_Forms.h"

void InstallEditingWindows() {}
