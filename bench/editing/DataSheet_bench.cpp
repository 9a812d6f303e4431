// Switching the person shown on the data sheet, every section open, on generated trees of 10,000
// and 100,000 persons: the header's name paths, the overview's paternal names, spouses and children,
// milk lists, details, pictures and the entry information of each person shown.
#include "controls/CollapsePanel.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fmDataSheet.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SwitchPerson(benchmark::State& state) {
  const TGeneratedTree& tree = KeptGeneratedTree(int(state.range(0)));
  OpenTreeDatabase(tree.FileName);
  QStringList persons;
  for (int i = 0; i < 64; ++i) persons.append(tree.PersonIds.at(i * (tree.PersonIds.size() - 1) / 63));
  TframDataSheet sheet;
  sheet.resize(600, 900);
  sheet.show();
  for (int i = 0; i < kSheetSectionCount; ++i) sheet.Section(TSheetSection(i))->SetCollapse(false);
  int next = 0;
  for (auto _ : state) {
    sheet.ShowPersonSheet(persons.at(next));
    next = (next + 1) % persons.size();
  }
  sheet.ShowPersonSheet(QString());
  CloseTreeDatabase();
}

}  // namespace

BENCHMARK(BM_SwitchPerson)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
