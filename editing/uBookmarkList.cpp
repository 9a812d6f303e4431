// The bookmarks list and its display order.
#include "editing/uBookmarkList.h"

#include "controls/WubGridModel.h"
#include "database/uSQL.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Names.h"
#include "editing/fListWindow.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

using Tr::_;

int LoadBookmarks(TWubGridModel& Grid) {
  TSet table;
  ListBookmarks(table);
  Grid.BeginUpdate();
  Grid.SetFixedRows(1);
  // One header row and one data row remain even when there are no bookmarks.
  Grid.SetRowCount(2);
  Grid.SetColCount(5);
  Grid.ClearData();
  Grid.ClearFixedRows();
  // The set's first row is its header (the count returned is the size minus one), so a size of 1
  // or less means no bookmarks.
  if (table.size() > 1) {
    FillGrid(Grid, table, QString(), false);
    FillNameCells(Grid, {{BookmarkCol::Name, BookmarkCol::PersonId}}, Grid.FixedRows(), Grid.RowCount() - 1,
                  GetLineageName);
  }
  // The column count is set again after the fill, so the captions and widths below apply to five
  // columns.
  Grid.SetColCount(5);
  Grid.SetColumnCaptions({QString(), QString(), QString(), _(QStringLiteral("Name")), _(QStringLiteral("Notes"))});
  Grid.SetColumnWidths({30, -1, -1, 180, 280});
  Grid.SetCurrentCell(BookmarkCol::Name, Grid.FixedRows());
  Grid.EndUpdate();
  return qMax(0, int(table.size()) - 1);
}

void WriteBookmarkOrder(const TWubGridModel& Grid) {
  for (int row = Grid.FixedRows(); row < Grid.RowCount(); ++row) {
    const QString oid = TrimText(Grid.Cells(BookmarkCol::Oid, row));
    // The first data row gets order 1. Rows with no oid are skipped but still take their number.
    if (!oid.isEmpty()) SetBookmarkOrder(oid, row - Grid.FixedRows() + 1);
  }
}
