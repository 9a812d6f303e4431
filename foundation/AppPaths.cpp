// Resolution of the base folder, read anew on every call so a changed VEROQ_HOME takes effect.
#include "foundation/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {

QString BaseFolder() {
  const QString home = qEnvironmentVariable("VEROQ_HOME");
  if (!home.isEmpty()) return QDir::cleanPath(QDir(home).absolutePath());

  // An installed program (share/veroq beside its bin folder) keeps its files with the user's data
  // even when its prefix is writable (~/.local, a folder of the user's own).
  const QString programDir = QCoreApplication::applicationDirPath();
  if (!programDir.isEmpty() && QFileInfo(programDir).isWritable() &&
      !QFileInfo(programDir + QStringLiteral("/../share/veroq")).isDir())
    return QDir::cleanPath(programDir);

  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/veroq"));
}

QString UserFolder() { return BaseFolder() + QStringLiteral("/user"); }
QString AppFolder() { return BaseFolder() + QStringLiteral("/app"); }
QString DataFolder() { return BaseFolder() + QStringLiteral("/data"); }
QString LangsFolder() { return BaseFolder() + QStringLiteral("/langs"); }

bool EnsureFolders() {
  for (const QString& folder : {UserFolder(), AppFolder(), DataFolder(), LangsFolder()}) {
    if (!QDir().mkpath(folder)) return false;
  }
  return true;
}

}  // namespace AppPaths
