// The loaders of the list windows of persons and relations.
#include "editing/uPersonLists.h"

#include "controls/WubGridModel.h"
#include "database/uVeroq_Db_Lists.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <utility>

using Tr::_;

namespace {

// Empties the grid to its header row and one data row of ColCount columns.
void ResetList(TWubGridModel& Grid, int ColCount) {
  Grid.SetFixedRows(1);
  Grid.SetRowCount(2);
  Grid.SetColCount(ColCount);
  Grid.ClearData();
  Grid.ClearFixedRows();
}

// Moves Table's records (from row 1) into the grid's rows after its fixed columns. Records that
// start with Leading empty cells for the fixed columns (Leading = FixedCols) become the grid's rows
// as they are; others get a list of their exact size holding the fixed cells and then the record's
// texts, moved, not copied. Each record is freed as its row is filled.
void TakeRows(TWubGridModel& Grid, TSet& Table, int Leading) {
  const int fixedCols = Grid.FixedCols();
  const int fixedRows = Grid.FixedRows();
  const bool inPlace = Leading == fixedCols;
  Grid.SetColCount(fixedCols + int(Table.first().size()) - (inPlace ? Leading : 0));
  Grid.SetRowCount(fixedRows + int(Table.size()) - 1);
  for (qsizetype r = 1; r < Table.size(); ++r) {
    const int gridRow = fixedRows + int(r) - 1;
    QStringList& record = Table[r];
    if (inPlace) {
      for (int c = 0; c < fixedCols; ++c) record[c] = Grid.Cells(c, gridRow);
      Grid.SetRowCells(gridRow, std::move(record));
      record = QStringList();
      continue;
    }
    QStringList row;
    row.reserve(fixedCols + record.size());
    for (int c = 0; c < fixedCols; ++c) row.append(Grid.Cells(c, gridRow));
    for (QString& cell : record) row.append(std::move(cell));
    record = QStringList();
    Grid.SetRowCells(gridRow, std::move(row));
  }
}

// Table's records from row 1 and column 1 on (after Leading cells for the fixed columns, see
// TakeRows), the widths and the header captions.
void ShowTable(TWubGridModel& Grid, TSet Table, int ColCount, const QList<int>& Widths, const QStringList& Captions,
               int Leading = 0) {
  Grid.BeginUpdate();
  ResetList(Grid, ColCount);
  if (Table.size() > 1) TakeRows(Grid, Table, Leading);
  Grid.SetColCount(ColCount);
  Grid.SetColumnWidths(Widths);
  Grid.SetColumnCaptions(Captions);
  Grid.SetCurrentCell(Grid.FixedCols(), Grid.FixedRows());
  Grid.EndUpdate();
}

void ReplaceColumn(TWubGridModel& Grid, int Col, QString (*Word)(const QString&)) {
  for (int row = Grid.FixedRows(); row < Grid.RowCount(); ++row) Grid.SetCells(Col, row, Word(Grid.Cells(Col, row)));
}

}  // namespace

QString MilkRelationText(const QString& Code, const QString& FirstGender, const QString& SecondGender) {
  const QString code = TrimText(Code);
  if (code == QLatin1String("2"))
    return TranslateInContext(QStringLiteral("Breastfeeding Mother"), QStringLiteral("relationships"));
  if (code != QLatin1String("1")) return Code;
  const auto female = [](const QString& Gender) { return TrimText(Gender).toLower() == QLatin1String("f"); };
  switch (int(female(FirstGender)) + int(female(SecondGender))) {
    case 2: return TranslateInContext(QStringLiteral("Breastfeeding Sisters"), QStringLiteral("relationships"));
    case 1: return TranslateInContext(QStringLiteral("Breastfeeding Siblings"), QStringLiteral("relationships"));
    default: return TranslateInContext(QStringLiteral("Breastfeeding Brothers"), QStringLiteral("relationships"));
  }
}

QString GenderWord(const QString& Code) {
  const QString code = TrimText(Code).toLower();
  if (code == QLatin1String("m")) return _(QStringLiteral("male"));
  if (code == QLatin1String("f")) return _(QStringLiteral("female"));
  return Code;
}

QString SpouseOrderText(const QString& Order) { return TrimText(Order) == QLatin1String("99") ? QString() : Order; }

void LoadFindResults(TWubGridModel& Grid, const TFindResultList& Results) {
  Grid.BeginUpdate();
  ResetList(Grid, 4);
  Grid.SetRowCount(Grid.FixedRows() + qMax<int>(1, Results.size()));
  for (int i = 0; i < Results.size(); ++i) {
    const int row = Grid.FixedRows() + i;
    Grid.SetCells(FindCol::Id, row, Results.at(i).person_id);
    Grid.SetCells(FindCol::Name, row, Results.at(i).name);
    Grid.SetCells(FindCol::Found, row, Results.at(i).found_text);
  }
  Grid.SetColumnWidths({30, -1, 300, 400});
  Grid.SetCurrentCell(FindCol::Name, Grid.FixedRows());
  Grid.EndUpdate();
}

void LoadMarriages(TWubGridModel& Grid) {
  // The rows come with room for the grid's fixed column and take their order texts before they
  // become the grid's.
  const int leading = Grid.FixedCols();
  TSet table;
  ListMarriages(table, leading);
  for (qsizetype r = 1; r < table.size(); ++r) {
    QStringList& row = table[r];
    for (const int col : {MarriageCol::HusbandOrder, MarriageCol::WifeOrder})
      if (row.size() > col) row[col] = SpouseOrderText(row.at(col));
  }
  ShowTable(Grid, std::move(table), 9, {30, -1, -1, -1, 320, 320, 60, 60, 180},
            {QString(), QString(), QString(), QString(), _(QStringLiteral("Husband")), _(QStringLiteral("Wife")),
             _(QStringLiteral("Husband Order")), _(QStringLiteral("Wife Order")), _(QStringLiteral("Notes"))},
            leading);
}

void LoadCouples(TWubGridModel& Grid, const TSet& Table) {
  ShowTable(Grid, Table, 5, {30, -1, -1, 320, 320},
            {QString(), QString(), QString(), TranslateInContext(QStringLiteral("Husband"), QStringLiteral("relationships")),
             TranslateInContext(QStringLiteral("Wife"), QStringLiteral("relationships"))});
}

void LoadMilkRelations(TWubGridModel& Grid) {
  TSet table;
  ListMilkRelations(table);
  // The type code becomes its word once, here, from the two genders the query gives after the notes
  // (the grid never rewrites cells while it paints); the grid keeps the columns up to the notes.
  constexpr int type = 4, firstGender = 7, secondGender = 8;
  for (qsizetype r = 1; r < table.size(); ++r) {
    QStringList& row = table[r];
    if (row.size() > type) row[type] = MilkRelationText(row.at(type), row.value(firstGender), row.value(secondGender));
  }
  ShowTable(Grid, std::move(table), 8, {30, -1, -1, -1, 320, 150, 320, 180},
            {QString(), QString(), QString(), QString(), _(QStringLiteral("First Person")),
             _(QStringLiteral("Relationship")), _(QStringLiteral("Second Person")), _(QStringLiteral("Notes"))});
}

int LoadParentContradictions(TWubGridModel& Grid) {
  TSet table;
  ListParentContradictions(table);
  const int listed = qMax(0, int(table.size()) - 1);
  ShowTable(Grid, std::move(table), 7, {30, -1, 100, 100, 150, 100, 150},
            {QString(), QString(), _(QStringLiteral("Son")) + QLatin1Char('/') + _(QStringLiteral("Daughter")),
             _(QStringLiteral("Attached Mother")), _(QStringLiteral("Gender")), _(QStringLiteral("Attached Father")),
             _(QStringLiteral("Gender"))});
  ReplaceColumn(Grid, ContradictionCol::MotherGender, GenderWord);
  ReplaceColumn(Grid, ContradictionCol::FatherGender, GenderWord);
  return listed;
}
