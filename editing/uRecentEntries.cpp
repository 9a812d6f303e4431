// The recent entries lists: rows, captions and the order by stamp.
#include "editing/uRecentEntries.h"

#include "controls/WubGridModel.h"
#include "database/uSQL.h"
#include "database/uVeroq_Db_Names.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>

using Tr::_;

namespace {

QString ChangeDateText(const QString& Stamp) {
  const QDateTime time = QDateTime::fromString(Stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return time.isValid() ? LanguageLocale().toString(time, QLocale::ShortFormat) : QString();
}

}  // namespace

void LoadRecentEntries(TWubGridModel& Grid, const QList<TPerson>& Persons, TRecentKind Kind) {
  const bool entries = Kind == TRecentKind::Entries;
  Grid.BeginUpdate();
  Grid.SetFixedRows(1);
  Grid.SetRowCount(2);
  Grid.SetColCount(7);
  Grid.ClearData();
  Grid.ClearFixedRows();
  Grid.SetRowCount(Grid.FixedRows() + qMax<int>(1, Persons.size()));
  for (int i = 0; i < Persons.size(); ++i) {
    const TPerson& person = Persons.at(i);
    const int row = Grid.FixedRows() + i;
    const QString stamp = DateTimeToIsoText(entries ? person.date_created : person.date_modified);
    Grid.SetCells(RecentCol::Id, row, person.person_id);
    Grid.SetCells(RecentCol::Name, row, person.lineage_name);
    Grid.SetCells(RecentCol::Mother, row, GetPersonName(person.mother_id));
    Grid.SetCells(RecentCol::Date, row, ChangeDateText(stamp));
    Grid.SetCells(RecentCol::User, row, entries ? person.user_created : person.user_modified);
    Grid.SetCells(RecentCol::Stamp, row, stamp);
  }
  Grid.SetColumnWidths({30, -1, 200, 100, 140, 120, -1});
  Grid.SetColumnCaptions({QString(), _(QStringLiteral("No.")), _(QStringLiteral("Name")), _(QStringLiteral("Mother")),
                          entries ? _(QStringLiteral("Entry Date")) : _(QStringLiteral("Modification Date")),
                          _(QStringLiteral("User Name"))});
  SortByStamp(Grid, true);
  Grid.EndUpdate();
}

void SortByStamp(TWubGridModel& Grid, bool Descending) {
  const int first = Grid.FixedRows();
  QList<int> order(Grid.RowCount() - first);
  std::iota(order.begin(), order.end(), first);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int c = QString::compare(Grid.Cells(RecentCol::Stamp, a), Grid.Cells(RecentCol::Stamp, b));
    return Descending ? c > 0 : c < 0;
  });
  TGridRowAccess::ReorderDataRows(Grid, order);
}

void SortDateColumnByStamp(TWubGridModel& Grid) {
  Grid.BeforeSort = [&Grid](int, bool Ascending, bool& Cancel) {
    if (Grid.LastSortedCol != RecentCol::Date) return;
    Cancel = true;
    SortByStamp(Grid, !Ascending);
  };
}
