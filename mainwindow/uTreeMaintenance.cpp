// The maintenance command of the main window (see uTreeMaintenance.h).
#include "mainwindow/uTreeMaintenance.h"

#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Props.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QFileInfo>
#include <QScopedValueRollback>

using Tr::_;

namespace {

QString SizeOf(const QString& path) { return FileSizeText(static_cast<quint64>(QFileInfo(path).size())); }

}  // namespace

void MaintainTreeFile() {
  TCoordinator& coordinator = Coordinator();
  if (!TreeIsOpen() || !coordinator.FlushPendingEdits()) return;
  if (AskYesNo(_("This will check the tree file for damage and compact it; the tree is then opened again.|Continue?"),
               _("Data File Maintainance")) != IDYES)
    return;
  const QString path = TreeFilePath;
  const QString sizeBefore = SizeOf(path);
  {
    const QScopedValueRollback<bool> allowed(MaintenanceEnabled, true);
    if (!MaintainDatabase()) return;  // it said why; the tree is open and unchanged
  }
  // Opening again stores the person shown now as the last one and shows him again.
  if (!coordinator.OpenTreeFile(path, false, TTreeProperty())) return;
  ShowInfo(_("The tree file was checked and compacted.") + QLatin1Char('|') + _("Size before:") + QLatin1Char(' ') +
           sizeBefore + QLatin1Char('\r') + _("Size after:") + QLatin1Char(' ') + SizeOf(path));
}
