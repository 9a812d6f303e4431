// List queries, caches and searches on a generated tree of 100,000 persons: loading the
// quick-access cache (and refreshing it after a rename) and the person cache, the name search for a two-word Arabic name whose
// letters differ from the stored forms (so all three passes run), the full-text search over every
// column, and each list query.
#include "database/dmADO.h"
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Search.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int TreePersons = 100000;

// The generated tree, made once for all benchmarks of this file and open until the program ends;
// a few bookmarks and quick-list entries give those lists rows.
struct TBenchTree {
  QTemporaryDir Dir;
  bool Made = false;
  TBenchTree() {
    TGeneratedTree tree;
    if (!GenerateTree(Dir.filePath(QStringLiteral("lists.vrq")), TreePersons, 7, &tree)) return;
    for (int i = 0; i < 200; ++i) {
      const QString& id = tree.PersonIds.at(i * 37);
      if (!(i % 2 ? SavePersonBookmark(id, QStringLiteral("note %1").arg(i)) : AddSpeedEntry(id, id))) return;
    }
    Made = true;
  }
  ~TBenchTree() { CloseTreeDatabase(); }  // before the folder goes
};

bool OpenBenchTree() {
  static TBenchTree tree;
  return tree.Made && IsTreeOpen();
}

#define REQUIRE_TREE(state)                                     \
  if (!OpenBenchTree()) {                                       \
    state.SkipWithError("the generated tree could not be made"); \
    return;                                                     \
  }

void BM_LoadQuickAccess(benchmark::State& state) {
  REQUIRE_TREE(state);
  for (auto _ : state) LoadQuickAccess();
  state.counters["persons"] = QuickAccessCount();
  FreeQuickAccess();
}
BENCHMARK(BM_LoadQuickAccess)->Unit(benchmark::kMillisecond);

// A rename and the refresh of the quick-access cache that follows it, as the reports run after an
// edit: the renamed person and his children are read again, not the whole table.
void BM_RefreshQuickAccessAfterARename(benchmark::State& state) {
  REQUIRE_TREE(state);
  LoadQuickAccess();
  TQuery query;
  // A father of several children.
  dm.OpenQuery(query, QStringLiteral("SELECT p.person_id FROM ftPerson p WHERE (SELECT count(*) FROM ftPerson c "
                                     "WHERE c.father_id = p.person_id) > 3 LIMIT 1"));
  const QString father = query.AsText(0);
  query.Close();
  int renames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    dm.UpdateRecords(QStringLiteral("ftPerson"), {QStringLiteral("person_name")},
                     {QStringLiteral("name %1").arg(++renames)}, QStringLiteral("person_id = ?"), {father});
    state.ResumeTiming();
    RefreshQuickAccess();
  }
  state.counters["persons"] = QuickAccessCount();
  FreeQuickAccess();
}
BENCHMARK(BM_RefreshQuickAccessAfterARename)->Unit(benchmark::kMillisecond);

void BM_LoadPersonCache(benchmark::State& state) {
  REQUIRE_TREE(state);
  for (auto _ : state) LoadPersonCache();
  state.counters["persons"] = PersonCache.Count();
  ClearPersonCache();
}
BENCHMARK(BM_LoadPersonCache)->Unit(benchmark::kMillisecond);

// "احمد ابراهيم": the stored names are written "أحمد" and "إبراهيم", so the exact passes find
// nobody and the letter variants do the work. Before every search, arg 1 changes a person's
// nickname, so the search reads the person table again each time; arg 2 changes a note, which
// keeps what the search read; arg 0 changes nothing.
void BM_FindPersonIdsByName(benchmark::State& state) {
  REQUIRE_TREE(state);
  const QString text = QString::fromUtf8("احمد ابراهيم");
  const QString column = state.range(0) == 1 ? QStringLiteral("nickname") : QStringLiteral("notes");
  const QString write = QStringLiteral("UPDATE ftPerson SET %1 = CASE WHEN %1 IS NULL THEN '' ELSE NULL END "
                                       "WHERE oid = 5").arg(column);
  QStringList words, ids;
  SplitSearchText(text, words);
  FindPersonIdsByName(text, words, ids);
  for (auto _ : state) {
    if (state.range(0) != 0) {
      state.PauseTiming();
      dm.ExecSql(write);
      state.ResumeTiming();
    }
    FindPersonIdsByName(text, words, ids);
  }
  state.counters["hits"] = double(ids.size());
}
BENCHMARK(BM_FindPersonIdsByName)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A given name and a word of the notes: every column is read and tested for both words.
void BM_FindPersons(benchmark::State& state) {
  REQUIRE_TREE(state);
  const QString text = QString::fromUtf8("سلمان ملاحظة");
  TFindResultList results;
  for (auto _ : state) FindPersons(text, results);
  state.counters["hits"] = double(results.size());
}
BENCHMARK(BM_FindPersons)->Unit(benchmark::kMillisecond);

template <void (*List)(TSet&)>
void BM_List(benchmark::State& state) {
  REQUIRE_TREE(state);
  TSet table;
  for (auto _ : state) List(table);
  state.counters["rows"] = double(table.size() - 1);
}
// The marriages as the data module's table, without room for a grid's fixed columns.
void ListMarriageTable(TSet& Table) { ListMarriages(Table); }

BENCHMARK(BM_List<ListPersonsWithNotes>)->Name("ListPersonsWithNotes")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List<ListPersonsWithBriefing>)->Name("ListPersonsWithBriefing")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List<ListBookmarks>)->Name("ListBookmarks")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List<ListSpeedEntries>)->Name("ListSpeedEntries")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List<ListParentContradictions>)->Name("ListParentContradictions")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List<ListMarriageTable>)->Name("ListMarriages")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List<ListHusbandsWithoutChildren>)->Name("ListHusbandsWithoutChildren")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List<ListWivesWithoutChildren>)->Name("ListWivesWithoutChildren")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List<ListMilkRelations>)->Name("ListMilkRelations")->Unit(benchmark::kMillisecond);

void BM_ListPersonReportTable(benchmark::State& state) {
  REQUIRE_TREE(state);
  LoadQuickAccess();
  TSet table;
  for (auto _ : state) ListPersonReportTable(table);
  state.counters["rows"] = double(table.size() - 1);
  FreeQuickAccess();
}
BENCHMARK(BM_ListPersonReportTable)->Unit(benchmark::kMillisecond);

void BM_ListPersonFullNames(benchmark::State& state) {
  REQUIRE_TREE(state);
  QStringList names, ids;
  for (auto _ : state) ListPersonFullNames(names, ids, state.range(0) ? QStringLiteral("f") : QString());
  state.counters["rows"] = double(names.size());
}
BENCHMARK(BM_ListPersonFullNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
