// The one place where a failure of the data module becomes a message (see uDbFailure.h).
#include "mainwindow/uDbFailure.h"

#include "database/dmADO.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"

#include <QCoreApplication>

using Tr::_;

namespace {

// The connection whose damage the user was told of, or whose failure the fallback told.
quint64 ToldConnection = 0;
bool FallbackQueued = false;

void TellPending() {
  FallbackQueued = false;
  if (!dm.Failure().Failed()) return;
  if (ToldConnection == dm.ConnectionSerial()) {
    dm.TakeFailure();  // told for this tree already
    return;
  }
  ToldConnection = dm.ConnectionSerial();
  TellDbFailure();
}

}  // namespace

bool TellDbFailure() {
  const TDbFailure failure = dm.TakeFailure();
  if (!failure.Failed()) return false;
  if (failure.IsDamage()) {
    ToldConnection = dm.ConnectionSerial();
    ShowError(_("The tree file is damaged.") + QLatin1Char('|') + IsolateLeftToRight(failure.Path));
  } else {
    ShowInfoLTR(failure.Text);
  }
  return true;
}

void InstallDbFailureFallback() {
  dm.OnFailure = [] {
    QCoreApplication* app = QCoreApplication::instance();
    if (FallbackQueued || !app) return;
    FallbackQueued = true;
    QMetaObject::invokeMethod(app, &TellPending, Qt::QueuedConnection);
  };
}
