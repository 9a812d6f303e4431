// Small database helpers (see uVeroq_Db.h).
#include "database/uVeroq_Db.h"

#include "database/uVeroq_Db_Names.h"
#include "foundation/AppPaths.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>

using Tr::_;

void AddPersonsToStrings(const TSet& Ids, QListWidget* Strings, bool WithLineage) {
  if (!Strings) return;
  // Starting at row 1 skips the column-name row, so an Ids with zero or one row adds nothing.
  for (qsizetype row = 1; row < Ids.size(); ++row) {
    const QString id = Ids.at(row).value(0);
    // Passing Strings as the parent appends the item at the end of the list and hands its
    // ownership to the list, so no addItem or delete is needed.
    auto* item = new QListWidgetItem(WithLineage ? GetLineageName(id) : GetPersonName(id), Strings);
    item->setData(PersonItemRole, QVariant::fromValue(TsPerson{id, {}, {}, {}}));
  }
}

QString NewGuidId() { return NewGuidText(); }

qint64 FileSizeOf(const QString& Path) {
  const QFileInfo info(Path);
  const QString pattern = info.fileName();
  // Without "*" or "?" the path is taken literally: a folder or a missing path gives 0.
  if (!pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?')))
    return info.isFile() ? info.size() : 0;
  const QDir folder(info.absolutePath());
  // Hidden files are matched too, and the name sort makes "first" the alphabetically first match,
  // e.g. "a.log" before "b.log".
  const QFileInfoList found = folder.entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
  return found.isEmpty() ? 0 : found.first().size();
}

void CreateAppFolders() {
  const QString base = AppPaths::BaseFolder();
  // mkpath also creates missing parent folders and succeeds when the folder exists; its result is
  // not checked.
  for (const char* name : {"user", "app", "data", "langs"}) QDir().mkpath(base + "/" + QLatin1String(name));
}

QString GetGenderCaption(const QString& Gender) {
  // Upper-casing first lets "m" and "M" give the same caption.
  const QString upper = UpperCaseText(Gender);
  if (upper == QLatin1String("M")) return _("Male");
  if (upper == QLatin1String("F")) return _("Female");
  return Gender;
}
