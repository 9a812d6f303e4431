// Scenes of the date dialogs: the converter in both directions and the date calculator with birth
// and death estimates.
#include "tests/screens/ScreenScenes.h"

#include <QRadioButton>

#include "controls/WubControls.h"
#include "editing/fDateApproach.h"
#include "editing/fDateConvert.h"

VEROQ_SCREEN_SCENE("editing-date-convert") {
  TfrmDateConvert dialog(nullptr, QDate(2023, 3, 20));
  context.Grab(&dialog, QStringLiteral("date-convert"));
  dialog.rbH->click();
  context.Grab(&dialog, QStringLiteral("date-convert-hijri"));
}

VEROQ_SCREEN_SCENE("editing-date-approach") {
  TfrmDateApproach dialog;
  dialog.Today = [] { return QDate(2024, 3, 11); };
  dialog.SetSpans({60, 0, 0}, {5, 3, 0});
  context.Grab(&dialog, QStringLiteral("date-approach"));
}
