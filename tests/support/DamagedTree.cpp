// Damaged tree files for tests (see DamagedTree.h).
#include "tests/support/DamagedTree.h"

#include "database/dmADO.h"

#include <QFile>

bool FillWithPersons(const QString& Path, int Count) {
  Tdm db;
  return db.Connect(Path) &&
         db.ExecSql(QStringLiteral("INSERT OR IGNORE INTO ftTreeInfo (oid) VALUES (1); WITH RECURSIVE n(x) AS "
                                   "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) INSERT INTO ftPerson "
                                   "(person_id, father_id, person_name) SELECT printf('{%08d}', x), '-1', 'name' FROM n")
                        .arg(Count));
}

bool BreakRootPage(const QString& Path, const QString& Name) {
  qint64 page = 0, pageSize = 0;
  {
    Tdm db;
    TQuery query;
    if (!db.Connect(Path) ||
        !db.OpenQuery(query, QStringLiteral("SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                                            "sqlite_schema WHERE name = ?"),
                      {Name}) ||
        query.Eof())
      return false;
    page = query.AsInt64(0);
    pageSize = query.AsInt64(1);
  }
  QFile file(Path);
  if (page < 2 || !file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * pageSize)) return false;
  return file.write(QByteArray(8, char(0x7f))) == 8;  // no kind of page has this header
}

bool SetSchemaVersion(const QString& Path, int Version) {
  Tdm db;
  return db.Connect(Path) && db.ExecSql(QStringLiteral("PRAGMA user_version = %1").arg(Version));
}
