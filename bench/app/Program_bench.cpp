// The whole program on generated trees of 10,000, 100,000 and 1,000,000 persons, and on a deep tree
// (chains of 5,000 generations) and a wide one (a couple with 50,000 children), timed as the user
// waits: from the input (the exec, the key, the click) to the end of the program's work on all its
// threads (the state the user waits for reached, then a quiet spell without CPU; see ProcessCpu.h).
//   - the start-up with the tree as argument and the exit (Alt+F4 until the process has ended) of
//     Veroq_Demo itself on the X display of the bench (run it under Xvfb with openbox);
//   - the rows a fresh program must see (first search, list windows, person report, peak memory,
//     the first clicks after start-up, F5 and locate on the deep tree) in a fresh process of the bench
//     each time (ProgramRows.h), the rows to wait for counted beforehand in another process;
//   - the GEDCOM import of a file made from a generated tree of 10,000 and 100,000 persons, from the OK
//     of the new-tree dialog until the new tree is shown, with the peak memory, in a fresh process;
//   - per-call costs in this process: a later search, the expand of a person with 1,000 children, a
//     locate in the main tree, a lineage name.
// Counters show the work done (hits, rows, children, generations, depth) and "peak MB" where memory
// matters. One size alone: --benchmark_filter=/100000; the shaped trees: --benchmark_filter=deep|wide.
#include "app/uVeroqProgram.h"
#include "bench/app/GedcomOfTree.h"
#include "bench/app/ProcessCpu.h"
#include "bench/app/ProgramRows.h"
#include "bench/app/XProgram.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/fmTreeFind.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>

namespace {

constexpr int kWaitMs = 600000;  // a state that has not come by then will not come

using TTreeOf = std::function<const TGeneratedTree&()>;

const TGeneratedTree* TreeOrSkip(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree& tree = Tree();
  if (tree.FileName.isEmpty()) {
    state.SkipWithError("the tree could not be made");
    return nullptr;
  }
  return &tree;
}

// ---- Rows in a fresh process ----

using TFigures = std::map<QString, double>;

// A copy of the tree file in Folder (its own name kept, the program's caption names it); empty when
// it could not be made.
QString FreshCopy(const QTemporaryDir& Folder, const QString& Tree) {
  const QString copy = Folder.filePath(QFileInfo(Tree).fileName());
  return QFile::copy(Tree, copy) ? copy : QString();
}

// Runs the row that Arguments name ("--row", NAME, options) in a fresh process of this bench
// (ProgramRows.h) and returns its figures; Error is set when it failed.
TFigures RunRowProcess(const QStringList& Arguments, QString& Error) {
  // Each run on a fresh copy of the tree: the program writes to the tree it opens (the nodes it
  // shows, the person last shown), which a later run would find.
  QTemporaryDir folder;
  QStringList arguments = Arguments;
  const qsizetype tree = arguments.indexOf(QStringLiteral("--tree")) + 1;
  if (tree > 0 && tree < arguments.size()) arguments[tree] = FreshCopy(folder, arguments.at(tree));
  QProcess child;
  child.setProgram(QCoreApplication::applicationFilePath());
  child.setArguments(arguments);
  child.setStandardErrorFile(QProcess::nullDevice());
  child.start();
  TFigures figures;
  Error.clear();
  if (!child.waitForStarted() || !child.waitForFinished(kWaitMs)) {
    Error = QStringLiteral("the row's process did not run");
    return figures;
  }
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    const QString text = QString::fromUtf8(line);
    const QString name = text.section(QLatin1Char('='), 0, 0), value = text.section(QLatin1Char('='), 1);
    if (name == QLatin1String("error"))
      Error = value;
    else if (!name.isEmpty())
      figures[name] = value.toDouble();
  }
  if (Error.isEmpty() && (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0))
    Error = QStringLiteral("the row's process failed");
  return figures;
}

// What the row reaches on the tree when left until quiet (e.g. its rows), counted once per tree in
// a process of its own; empty when it failed.
const TFigures& CountedBeforehand(const QString& Row, const QString& Tree, const QString& Text = {}) {
  static std::map<QString, TFigures> counted;
  const QString key = Row + QLatin1Char('|') + Tree + QLatin1Char('|') + Text;
  if (const auto it = counted.find(key); it != counted.end()) return it->second;
  QString error;
  QStringList arguments = {QStringLiteral("--row"), Row, QStringLiteral("--tree"), Tree, QStringLiteral("--expect"),
                           QStringLiteral("-1")};
  if (!Text.isEmpty()) arguments << QStringLiteral("--text") << Text;
  TFigures figures = RunRowProcess(arguments, error);
  if (!error.isEmpty()) figures.clear();
  return counted.emplace(key, figures).first->second;
}

// A figure counted beforehand, as the text of a whole number; empty when it is not known.
QString CountedFigure(const QString& Row, const QString& Tree, const QString& Figure, const QString& Text = {}) {
  const TFigures& figures = CountedBeforehand(Row, Tree, Text);
  const auto it = figures.find(Figure);
  return it == figures.end() ? QString() : QString::number(qint64(it->second));
}

// The persons the search text names, counted in a process of its own.
QString SearchHits(const QString& Tree) {
  return CountedFigure(QStringLiteral("count-hits"), Tree, QStringLiteral("hits"));
}

// The common exact name the second search row looks for.
QString CommonName() { return QString::fromUtf8("محمد"); }

// The oldest entry's day of the tree (yyyymmdd), counted in a process of its own.
QString OldestEntry(const QString& Tree) {
  return CountedFigure(QStringLiteral("recent"), Tree, QStringLiteral("since"));
}

// Each iteration the row in a fresh process: its "ms" as the iteration's time, its other figures
// (the last iteration's) as counters.
void TimeRowProcess(benchmark::State& state, const QStringList& Arguments) {
  TFigures figures;
  for (auto _ : state) {
    QString error;
    figures = RunRowProcess(Arguments, error);
    if (!error.isEmpty() || !figures.count(QStringLiteral("ms"))) {
      state.SkipWithError(("the row failed: " + error.toStdString()).c_str());
      return;
    }
    state.SetIterationTime(figures.at(QStringLiteral("ms")) / 1000.0);
  }
  for (const auto& [name, value] : figures)
    if (name != QLatin1String("ms")) state.counters[name.toStdString()] = value;
}

// A row that waits for `Figure` to reach what the same row reaches when left until quiet.
void TimeCountedRow(benchmark::State& state, const TTreeOf& Tree, const QString& Row, const QString& Figure,
                    QStringList More = {}) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  const QString expect = CountedFigure(Row, tree->FileName, Figure);
  if (expect.isEmpty() || More.contains(QString())) {
    state.SkipWithError("the rows to wait for could not be counted");
    return;
  }
  TimeRowProcess(state, QStringList{QStringLiteral("--row"), Row, QStringLiteral("--tree"), tree->FileName,
                                    QStringLiteral("--expect"), expect} +
                            More);
}

// The first search of the session, until the list shows the hits counted in the database.
void BM_FirstNameSearch(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  const QString hits = SearchHits(tree->FileName);
  if (hits.isEmpty()) {
    state.SkipWithError("the hits to wait for could not be counted");
    return;
  }
  TimeRowProcess(state, {QStringLiteral("--row"), QStringLiteral("search"), QStringLiteral("--tree"), tree->FileName,
                         QStringLiteral("--expect"), hits});
}

// The first search of the session for a common exact name (CommonName).
void BM_FirstCommonNameSearch(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  const QString hits = CountedFigure(QStringLiteral("count-hits"), tree->FileName, QStringLiteral("hits"), CommonName());
  if (hits.isEmpty()) {
    state.SkipWithError("the hits to wait for could not be counted");
    return;
  }
  TimeRowProcess(state, {QStringLiteral("--row"), QStringLiteral("search"), QStringLiteral("--tree"), tree->FileName,
                         QStringLiteral("--expect"), hits, QStringLiteral("--text"), CommonName()});
}

// With every sheet section open, Insert on the person with the most children (a family section)
// until the new son's editor is open; the naming Enter and the F2 renames as counters.
void BM_InsertUnderLargestFamily(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  TimeRowProcess(state, {QStringLiteral("--row"), QStringLiteral("insert"), QStringLiteral("--tree"), tree->FileName});
}

void BM_ReportsWindowWithPersonReport(benchmark::State& state, const TTreeOf& Tree) {
  TimeCountedRow(state, Tree, QStringLiteral("reports"), QStringLiteral("rows"));
}

void BM_RecentEntriesWholeTree(benchmark::State& state, const TTreeOf& Tree) {
  TimeCountedRow(state, Tree, QStringLiteral("recent"), QStringLiteral("rows"),
                 {QStringLiteral("--since"), OldestEntry(Tree().FileName)});
}

void BM_MarriagesWindow(benchmark::State& state, const TTreeOf& Tree) {
  TimeCountedRow(state, Tree, QStringLiteral("marriages"), QStringLiteral("rows"));
}

// The peak resident memory of a fresh program after every list window, a search and the person
// report; its time is that of the whole sequence.
void BM_PeakMemoryAfterListsSearchAndReport(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  const QString hits = SearchHits(tree->FileName), since = OldestEntry(tree->FileName);
  if (hits.isEmpty() || since.isEmpty()) {
    state.SkipWithError("the rows to wait for could not be counted");
    return;
  }
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    QString error;
    const TFigures figures =
        RunRowProcess({QStringLiteral("--row"), QStringLiteral("memory"), QStringLiteral("--tree"), tree->FileName,
                       QStringLiteral("--expect"), hits, QStringLiteral("--since"), since},
                      error);
    if (!error.isEmpty()) {
      state.SkipWithError(("the row failed: " + error.toStdString()).c_str());
      return;
    }
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    for (const auto& [name, value] : figures) state.counters[name.toStdString()] = value;
  }
}

// Clicks with every sheet section open in a fresh program: the first right after the start-up, on
// `First` (the first shown persons when empty), then on shown persons, 20 in all; the worst is the
// iteration's time.
void BM_ClickPersonWithSheetOpen(benchmark::State& state, const TTreeOf& Tree,
                                 const std::function<QString(const TGeneratedTree&)>& First) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  QStringList arguments = {QStringLiteral("--row"), QStringLiteral("click"), QStringLiteral("--tree"), tree->FileName};
  if (First) arguments << QStringLiteral("--persons") << First(*tree);
  TimeRowProcess(state, arguments);
}

// F5 on the head of the deep tree's first chain, in a fresh program, until the whole chain is shown.
void BM_ExpandChain(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  TimeRowProcess(state, {QStringLiteral("--row"), QStringLiteral("expand"), QStringLiteral("--tree"), tree->FileName,
                         QStringLiteral("--persons"), tree->PersonIds.first(), QStringLiteral("--expect"),
                         QString::number(kDeepTreeGenerations - 1)});
}

// F5 on the head of the deep tree's first chain shown whole, in a fresh program, until he is
// collapsed.
void BM_CollapseChain(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  TimeRowProcess(state, {QStringLiteral("--row"), QStringLiteral("collapse"), QStringLiteral("--tree"), tree->FileName,
                         QStringLiteral("--persons"), tree->PersonIds.first(), QStringLiteral("--expect"),
                         QString::number(kDeepTreeGenerations - 1)});
}

// The person at depth 4,000 of the deep tree's first chain shown in the main tree of a fresh program.
void BM_LocateDeep(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  TimeRowProcess(state, {QStringLiteral("--row"), QStringLiteral("locate"), QStringLiteral("--tree"), tree->FileName,
                         QStringLiteral("--persons"), tree->PersonIds.at(3999)});
}

// Tools > Import GEDCOM File in a fresh program on the 10,000-person tree, of a GEDCOM file made
// from the generated tree of `persons` persons: from the OK of the new-tree dialog until the new
// tree is shown with every person of the file.
void BM_ImportGedcom(benchmark::State& state, const TTreeOf& Tree, int persons) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  static QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("generated-%1.ged").arg(persons));
  if (!QFileInfo::exists(file) && !WriteGedcomOfGeneratedTree(file, persons, 5)) {
    state.SkipWithError("the GEDCOM file could not be written");
    return;
  }
  TimeRowProcess(state, {QStringLiteral("--row"), QStringLiteral("import"), QStringLiteral("--tree"), tree->FileName,
                         QStringLiteral("--gedcom"), file, QStringLiteral("--expect"), QString::number(persons)});
}

// ---- Veroq_Demo on the X display ----

const QString& DemoProgram() {
  static const QString program = QStringLiteral(VEROQ_DEMO_PROGRAM);
  return program;
}

// Starts Veroq_Demo on the tree with a fresh home, as the user starts it from a file manager, until
// its window names the tree and it is quiet.
std::optional<double> StartOnDisplay(TXProgram& Program, const QTemporaryDir& Home, const QString& Tree) {
  return Program.Start(DemoProgram(), {FreshCopy(Home, Tree)},
                       {QStringLiteral("VEROQ_HOME=") + Home.path(), QStringLiteral("QT_QPA_PLATFORM=")},
                       QFileInfo(Tree).fileName(), QuietSpellMs(), kWaitMs);
}

bool DisplayOrSkip(benchmark::State& state, const TXProgram& Program) {
  if (Program.Error().isEmpty()) return true;
  state.SkipWithError(Program.Error().toStdString().c_str());
  return false;
}

// From the exec of Veroq_Demo with the tree as argument until its window names the tree and it is
// quiet; the program is then closed (Alt+F4), untimed.
void BM_Startup(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  double peak = 0;
  for (auto _ : state) {
    TXProgram program;
    QTemporaryDir home;
    if (!DisplayOrSkip(state, program)) return;
    const auto ms = StartOnDisplay(program, home, tree->FileName);
    if (!ms) {
      state.SkipWithError(program.Error().toStdString().c_str());
      return;
    }
    state.SetIterationTime(*ms / 1000.0);
    peak = program.PeakMemoryMb();
    program.KeyUntilEnded(QStringLiteral("alt+F4"), kWaitMs);
  }
  state.counters["peak MB"] = peak;
}

// Alt+F4 on Veroq_Demo started on the tree, until the process has ended.
void BM_Exit(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  for (auto _ : state) {
    TXProgram program;
    QTemporaryDir home;
    if (!DisplayOrSkip(state, program)) return;
    if (!StartOnDisplay(program, home, tree->FileName)) {
      state.SkipWithError(program.Error().toStdString().c_str());
      return;
    }
    const auto ms = program.KeyUntilEnded(QStringLiteral("alt+F4"), kWaitMs);
    if (!ms) {
      state.SkipWithError("the program did not end");
      return;
    }
    state.SetIterationTime(*ms / 1000.0);
  }
}

// ---- Per-call costs in this process ----

// The program as main() runs it, without the event loop: set-up, main form, start-up decision.
class TStartedProgram {
 public:
  explicit TStartedProgram(const QString& TreeFile) {
    PrepareProgram();
    Main = std::make_unique<TfrmFamilyMain>();
    RunStartup(*Main, {QStringLiteral("Veroq_Demo"), TreeFile});
    Main->resize(1200, 900);
  }
  ~TStartedProgram() {
    Main->Shutdown();
    Main.reset();
    SaveOptions();
    QApplication::processEvents();
  }
  TStartedProgram(const TStartedProgram&) = delete;
  TStartedProgram& operator=(const TStartedProgram&) = delete;

  std::unique_ptr<TfrmFamilyMain> Main;
};

// Gives the input at t0 and runs the events until Ready holds and the program is quiet.
std::optional<double> UntilQuiet(const std::function<void()>& Input, const std::function<bool()>& Ready) {
  QElapsedTimer clock;
  clock.start();
  Input();
  return RunUntilQuiet(clock, Ready, QuietSpellMs(), kWaitMs);
}

// A started program on the tree, quiet with the tree open, or null (the row skipped).
std::unique_ptr<TStartedProgram> StartOn(benchmark::State& state, const QString& TreeFile) {
  if (TreeFile.isEmpty()) {
    state.SkipWithError("the tree could not be made");
    return nullptr;
  }
  auto program = std::make_unique<TStartedProgram>(TreeFile);
  if (!UntilQuiet([] {}, [] { return true; }) || !TreeIsOpen()) {
    state.SkipWithError("the tree was not opened");
    return nullptr;
  }
  return program;
}

// Enter in the find box until the list shows every hit, has the focus, and the program is quiet.
std::optional<double> SearchUntilQuiet(TPersonFindBox& Box, int Hits) {
  QListWidget* list = Box.lstName;
  return UntilQuiet([&] { QTest::keyClick(Box.txtFind, Qt::Key_Return); },
                    [&] { return list->count() == Hits && list->window()->focusWidget() == list; });
}

// A later search: Enter again with the list of the session's first search shown.
void BM_LaterNameSearch(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  const int hits = SearchHits(tree->FileName).toInt();
  std::unique_ptr<TStartedProgram> program = StartOn(state, tree->FileName);
  if (!program) return;
  TPersonFindBox& box = *program->Main->FindBox;
  box.txtFind->setFocus();
  TypeText(box.txtFind, SearchText());
  if (!SearchUntilQuiet(box, hits)) {
    state.SkipWithError("the first search did not show its list");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    QTest::mouseClick(box.txtFind, Qt::LeftButton);  // back into the edit line, the text kept
    UntilQuiet([] {}, [] { return true; });
    state.ResumeTiming();
    const auto ms = SearchUntilQuiet(box, hits);
    if (!ms) {
      state.SkipWithError("the search did not show its list");
      return;
    }
    state.SetIterationTime(*ms / 1000.0);
  }
  state.counters["hits"] = hits;
}

// The generated tree with a father of 1,000 sons added under the root, in a copy of its own.
struct TTreeWithLargeFamily {
  QString FileName;
  QString FatherId;
};

const TTreeWithLargeFamily& TreeWithLargeFamily(const TGeneratedTree& Source) {
  static QTemporaryDir folder;
  static std::map<QString, TTreeWithLargeFamily> trees;
  if (const auto it = trees.find(Source.FileName); it != trees.end()) return it->second;
  TTreeWithLargeFamily made;
  const QString file = folder.filePath(QStringLiteral("large-family-%1.vrq").arg(trees.size()));
  if (QFile::copy(Source.FileName, file) && OpenTreeDatabase(file)) {
    const QStringList columns = {QStringLiteral("person_id"), QStringLiteral("father_id"),
                                 QStringLiteral("mother_id"), QStringLiteral("person_name"),
                                 QStringLiteral("gender"),    QStringLiteral("owner_id")};
    const QString owner = GetOwnerId();
    TTransaction transaction(dm);
    const QString father = NewGuidId();
    bool ok = dm.InsertRecord(QStringLiteral("ftPerson"), columns,
                              {father, QStringLiteral("-1"), QStringLiteral("0"), QString::fromUtf8("أب"),
                               QStringLiteral("m"), owner}) == 1;
    for (int i = 0; ok && i < 1000; ++i)
      ok = dm.InsertRecord(QStringLiteral("ftPerson"), columns,
                           {NewGuidId(), father, QStringLiteral("0"), QString::fromUtf8("ابن %1").arg(i + 1),
                            QStringLiteral("m"), owner}) == 1;
    if (ok && transaction.Commit()) made = {file, father};
    CloseTreeDatabase();
  }
  return trees.emplace(Source.FileName, made).first->second;
}

// The father of 1,000 sons chosen in the main tree and "+" pressed, until his sons are shown and
// the program is quiet.
void BM_Expand1000Children(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree* source = TreeOrSkip(state, Tree);
  if (!source) return;
  const TTreeWithLargeFamily& tree = TreeWithLargeFamily(*source);
  std::unique_ptr<TStartedProgram> program = StartOn(state, tree.FileName);
  if (!program) return;
  TframTree& frame = *program->Main->TreeFrame;
  TPersonTreeItem* father = frame.LocatePerson(tree.FatherId);
  if (!father) {
    state.SkipWithError("the father of 1,000 was not found");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    father = frame.FindNodeById(tree.FatherId);
    father->setExpanded(false);
    frame.trv->setCurrentItem(father);
    frame.trv->setFocus();
    UntilQuiet([] {}, [] { return true; });
    state.ResumeTiming();
    const auto ms = UntilQuiet([&] { QTest::keyClick(frame.trv, Qt::Key_Plus); },
                               [&] { return father->isExpanded() && father->childCount() == 1000; });
    if (!ms) {
      state.SkipWithError("the sons were not shown");
      return;
    }
    state.SetIterationTime(*ms / 1000.0);
  }
  state.counters["children"] = father ? father->childCount() : 0;
}

// `Count` persons of the last generation, spread over it.
QStringList SpreadLastGeneration(const TGeneratedTree& Tree, int Count) {
  const qsizetype first = Tree.PersonIds.size() * 5 / 6;
  const qsizetype span = Tree.PersonIds.size() - first;
  QStringList ids;
  for (int i = 0; i < Count; ++i) ids.append(Tree.PersonIds.at(first + i * (span - 1) / qMax(1, Count - 1)));
  return ids;
}

// A person of the last generation shown in the main tree (each iteration another one, down a
// branch not opened yet), until he is current and the program is quiet.
void BM_LocatePerson(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  std::unique_ptr<TStartedProgram> program = StartOn(state, tree->FileName);
  if (!program) return;
  TframTree& frame = *program->Main->TreeFrame;
  const QStringList persons = SpreadLastGeneration(*tree, 100);
  int next = 0;
  for (auto _ : state) {
    const QString& id = persons.at(next);
    const auto ms = UntilQuiet([&] { Coordinator().LocateInMainTree(id); },
                               [&] {
                                 const TPersonTreeItem* node = frame.FindNodeById(id);
                                 return node && frame.trv->currentItem() == node;
                               });
    if (!ms) {
      state.SkipWithError("the person was not located");
      return;
    }
    state.SetIterationTime(*ms / 1000.0);
    next = (next + 1) % persons.size();
  }
  state.counters["persons"] = double(persons.size());
}

// The lineage name of a person of the last generation, each call another one, in the running program.
void BM_LineageName(benchmark::State& state, const TTreeOf& Tree) {
  const TGeneratedTree* tree = TreeOrSkip(state, Tree);
  if (!tree) return;
  std::unique_ptr<TStartedProgram> program = StartOn(state, tree->FileName);
  if (!program) return;
  const QStringList persons = SpreadLastGeneration(*tree, 1000);
  int next = 0;
  qsizetype letters = 0;
  for (auto _ : state) {
    letters += GetLineageName(persons.at(next)).size();
    next = (next + 1) % persons.size();
  }
  benchmark::DoNotOptimize(letters);
  state.counters["persons"] = double(persons.size());
}

// ---- Registration ----

// `Function` on the tree as row Name/Size; Iterations 0: as Google Benchmark times it. Every row but
// the lineage name reports the times it measured itself.
template <class... Extra>
void Register(const std::string& Name, const std::string& Size, const TTreeOf& Tree, int Iterations,
              void (*Function)(benchmark::State&, const TTreeOf&, Extra...), std::type_identity_t<Extra>... More) {
  benchmark::internal::Benchmark* row =
      benchmark::RegisterBenchmark((Name + "/" + Size).c_str(), Function, Tree, More...);
  row->Unit(benchmark::kMillisecond);
  if (Iterations > 0) row->Iterations(Iterations);
  row->UseManualTime();
}

[[maybe_unused]] const bool Registered = [] {
  const std::pair<int, int> sizes[] = {{10000, 3}, {100000, 3}, {1000000, 1}};  // persons, iterations
  const auto firstShown = std::function<QString(const TGeneratedTree&)>();
  for (const auto& [persons, n] : sizes) {
    const std::string size = std::to_string(persons);
    const TTreeOf tree = [persons = persons]() -> const TGeneratedTree& { return CachedGeneratedTree(persons); };
    Register("BM_Startup", size, tree, n, BM_Startup);
    Register("BM_Exit", size, tree, n, BM_Exit);
    Register("BM_NameSearch/first", size, tree, n, BM_FirstNameSearch);
    Register("BM_NameSearch/later", size, tree, n, BM_LaterNameSearch);
    Register("BM_NameSearch/first-common", size, tree, n, BM_FirstCommonNameSearch);
    Register("BM_InsertUnderLargestFamily", size, tree, n, BM_InsertUnderLargestFamily);
    Register("BM_ReportsWindowWithPersonReport", size, tree, n, BM_ReportsWindowWithPersonReport);
    Register("BM_RecentEntriesWholeTree", size, tree, n, BM_RecentEntriesWholeTree);
    Register("BM_MarriagesWindow", size, tree, n, BM_MarriagesWindow);
    Register("BM_PeakMemoryAfterListsSearchAndReport", size, tree, 1, BM_PeakMemoryAfterListsSearchAndReport);
    Register("BM_ClickPersonWithSheetOpen", size, tree, n, BM_ClickPersonWithSheetOpen, firstShown);
    Register("BM_Expand1000Children", size, tree, 10, BM_Expand1000Children);
    Register("BM_LocatePerson", size, tree, 20, BM_LocatePerson);
  }
  const TTreeOf openTree = []() -> const TGeneratedTree& { return CachedGeneratedTree(10000); };
  for (const int persons : {10000, 100000})
    Register("BM_ImportGedcom", std::to_string(persons), openTree, 3, BM_ImportGedcom, persons);
  for (const int persons : {10000, 100000, 1000000}) {
    const TTreeOf tree = [persons]() -> const TGeneratedTree& { return CachedGeneratedTree(persons); };
    benchmark::RegisterBenchmark(("BM_LineageName/" + std::to_string(persons)).c_str(), BM_LineageName, tree)
        ->Unit(benchmark::kMicrosecond);
  }
  const TTreeOf deep = []() -> const TGeneratedTree& { return CachedDeepTree(); };
  Register("BM_Startup", "deep", deep, 3, BM_Startup);
  Register("BM_ExpandChain", "deep", deep, 3, BM_ExpandChain);
  Register("BM_CollapseChain", "deep", deep, 3, BM_CollapseChain);
  Register("BM_LocateDeep", "deep", deep, 3, BM_LocateDeep);
  Register("BM_NameSearch/first", "deep", deep, 3, BM_FirstNameSearch);
  const TTreeOf wide = []() -> const TGeneratedTree& { return CachedWideTree(); };
  const auto father =
      std::function<QString(const TGeneratedTree&)>([](const TGeneratedTree& tree) { return tree.PersonIds.first(); });
  Register("BM_Startup", "wide", wide, 3, BM_Startup);
  Register("BM_ClickPersonWithSheetOpen", "wide", wide, 3, BM_ClickPersonWithSheetOpen, father);
  Register("BM_NameSearch/first", "wide", wide, 3, BM_FirstNameSearch);
  return true;
}();

}  // namespace
