// The data sheet with every section open, on generated trees of 10,000, 100,000 and 1,000,000
// persons: switching the person shown (the header's name paths, the overview's paternal names,
// spouses and children, milk lists, details, pictures and the entry information of each person
// shown), and showing the family section, whose children list holds a sixth of the tree.
#include "controls/CollapsePanel.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fmDataSheet.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

namespace {

// The sheet on the tree's copy, shown, with every section open.
class TOpenSheet {
 public:
  explicit TOpenSheet(const QString& FileName) {
    OpenTreeDatabase(FileName);
    Sheet.resize(600, 900);
    Sheet.show();
    for (int i = 0; i < kSheetSectionCount; ++i) Sheet.Section(TSheetSection(i))->SetCollapse(false);
  }
  ~TOpenSheet() {
    Sheet.ShowPersonSheet(QString());
    CloseTreeDatabase();
  }
  TframDataSheet Sheet;
};

// 64 persons spread over the whole tree, in insertion order.
QStringList SpreadPersons(const TGeneratedTree& Tree) {
  QStringList persons;
  for (int i = 0; i < 64; ++i) persons.append(Tree.PersonIds.at(i * (Tree.PersonIds.size() - 1) / 63));
  return persons;
}

void BM_SwitchPerson(benchmark::State& state) {
  const TGeneratedTree& tree = CachedGeneratedTree(int(state.range(0)));
  const QStringList persons = SpreadPersons(tree);
  TOpenSheet open(tree.FileName);
  int next = 0;
  for (auto _ : state) {
    open.Sheet.ShowPersonSheet(persons.at(next));
    next = (next + 1) % persons.size();
  }
}

// The person whose children list is the longest: the family section.
QString FamilySection() {
  TQuery query;
  dm.OpenQuery(query, QStringLiteral("SELECT Father_Id FROM ftPerson GROUP BY Father_Id ORDER BY COUNT(*) DESC LIMIT 1"));
  return query.AsText(0);
}

void BM_ShowFamilySection(benchmark::State& state) {
  const TGeneratedTree& tree = CachedGeneratedTree(int(state.range(0)));
  TOpenSheet open(tree.FileName);
  const QString section = FamilySection();
  const QString person = tree.PersonIds.first();
  for (auto _ : state) {
    open.Sheet.ShowPersonSheet(section);
    state.PauseTiming();
    open.Sheet.ShowPersonSheet(person);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_SwitchPerson)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowFamilySection)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
