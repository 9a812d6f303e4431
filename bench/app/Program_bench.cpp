// The whole program on generated trees of 10,000, 100,000 and 1,000,000 persons, started through
// main()'s own routines and driven as a user drives it: menu commands, keys and clicks sent to the
// widget that has the focus. Each row waits for the state the user waits for (the window shown and
// filled, then painted with that content), never for a time:
//   - the start-up with the tree as argument until the tree is painted, and the exit (File, Exit);
//   - a name search in the main find box ("احمد ابراهيم", Enter) until its list is filled and painted,
//     as the first search of the session (list folded) and as a later one (list shown, Enter again);
//   - the reports window opened from its menu and the person report run (Return on the report
//     list) until it is painted;
//   - the recent entries window with the whole tree in its date range;
//   - the marriages window;
//   - the peak memory after every list window, a search and the person report;
//   - per-call costs: a click on a person with every sheet section open, the expand of a person with
//     1,000 children, a locate in the main tree, a lineage name.
// Counters show the work done (hits, rows, children) and, where memory matters, the peak resident
// memory of the row ("peak MB": the process's high-water mark, reset at the row's start where the
// kernel allows it) with the memory in use when the row began ("start MB"). One size alone:
// --benchmark_filter=/100000 (the slow rows run once per size at 1,000,000).
#include "app/uVeroqProgram.h"
#include "controls/CollapsePanel.h"
#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Search.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fRecentEntries.h"
#include "editing/fmDataSheet.h"
#include "foundation/QivUtil.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/f_Reports.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/fmTreeFind.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kWaitMs = 120000;  // a state that has not come by then will not come

// ---- Memory ----

// A line "Name:   123 kB" of /proc/self/status in MB; 0 when it cannot be read.
double StatusMb(const char* Name) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray key = QByteArray(Name) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

// The peak resident memory from now on: the kernel's high-water mark, reset to the memory in use
// (where it cannot be reset, the peak is that of the whole process so far).
class TPeakMemory {
 public:
  TPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    FStart = StatusMb("VmRSS");
  }
  void Report(benchmark::State& state) const {
    state.counters["peak MB"] = StatusMb("VmHWM");
    state.counters["start MB"] = FStart;
  }

 private:
  double FStart = 0;
};

// ---- Waiting for painted states ----

// Counts the paint events a widget gets.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* Watched) { Watched->installEventFilter(this); }
  int Paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

// Runs the events until Counter has seen a paint after `Before` paints; false after kWaitMs without.
bool WaitForPaint(const TPaintCounter& Counter, int Before) {
  const QDeadlineTimer deadline(kWaitMs);
  while (Counter.Paints <= Before) {
    if (deadline.hasExpired()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

// Runs the events until a widget that `Target` names (null while it does not exist) begins a paint
// while `State` holds: the user then sees that state. Windows made by the command being measured
// are found this way without making them beforehand. False after kWaitMs.
class TPaintedState : public QObject {
 public:
  TPaintedState(std::function<QWidget*()> Target, std::function<bool()> State)
      : FTarget(std::move(Target)), FState(std::move(State)) {}

  bool Wait() {
    qApp->installEventFilter(this);
    const QDeadlineTimer deadline(kWaitMs);
    while (!FSeen && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 50);
    qApp->removeEventFilter(this);
    return FSeen;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !FSeen && watched == FTarget() && FState()) FSeen = true;
    return false;
  }

 private:
  std::function<QWidget*()> FTarget;
  std::function<bool()> FState;
  bool FSeen = false;
};

bool WaitUntilPainted(std::function<QWidget*()> Target, std::function<bool()> State) {
  return TPaintedState(std::move(Target), std::move(State)).Wait();
}

// The shown window of that object name, or null.
QWidget* ShownWindow(const QString& Name) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->objectName() == Name) return window;
  return nullptr;
}

// The grid of a shown window, or null.
TWubGrid* ShownGrid(const QString& Window, const QString& Grid) {
  QWidget* window = ShownWindow(Window);
  return window ? window->findChild<TWubGrid*>(Grid) : nullptr;
}

QWidget* ViewportOf(TWubGrid* Grid) { return Grid ? Grid->viewport() : nullptr; }

// The data rows of a grid (its first row holds the captions); 0 without a grid.
int DataRows(const TWubGrid* Grid) { return Grid ? qMax(0, Grid->RowCount() - 1) : 0; }

// ---- The program ----

// The program as main() runs it, without the event loop: set-up, main form, start-up decision.
class TStartedProgram {
 public:
  explicit TStartedProgram(const QString& TreeFile) {
    PrepareProgram();
    Main = std::make_unique<TfrmFamilyMain>();
    Painted = std::make_unique<TPaintCounter>(Main->TreeFrame->trv->viewport());
    RunStartup(*Main, {QStringLiteral("Veroq_Demo"), TreeFile});
  }
  ~TStartedProgram() {
    Painted.reset();
    Main->Shutdown();
    Main.reset();
    SaveOptions();
    QApplication::processEvents();
  }
  TStartedProgram(const TStartedProgram&) = delete;
  TStartedProgram& operator=(const TStartedProgram&) = delete;

  // True once the tree is open and painted in the main window.
  bool Shown() const { return TreeIsOpen() && WaitForPaint(*Painted, 0); }

  std::unique_ptr<TfrmFamilyMain> Main;
  std::unique_ptr<TPaintCounter> Painted;  // the tree's paints
};

// A started program on the generated tree of state.range(0) persons, or null (the row skipped).
std::unique_ptr<TStartedProgram> StartOn(benchmark::State& state, const QString& TreeFile) {
  if (TreeFile.isEmpty()) {
    state.SkipWithError("the tree could not be made");
    return nullptr;
  }
  auto program = std::make_unique<TStartedProgram>(TreeFile);
  if (!program->Shown()) {
    state.SkipWithError("the tree was not opened and painted");
    return nullptr;
  }
  program->Main->resize(1200, 900);
  return program;
}

const TGeneratedTree& GeneratedTree(const benchmark::State& state) { return CachedGeneratedTree(int(state.range(0))); }

// Runs a menu command of the main form as a click on its item does.
void RunMenuCommand(QAction* Item) { Item->trigger(); }

// ---- Start-up and exit ----

// From the set-up to the first paint of the tree, once the tree is open in it.
void BM_StartupToFirstPaint(benchmark::State& state) {
  const TGeneratedTree& tree = GeneratedTree(state);
  const TPeakMemory peak;
  for (auto _ : state) {
    TStartedProgram program(tree.FileName);
    if (!program.Shown()) {
      state.SkipWithError("the tree was not opened and painted");
      break;
    }
    state.PauseTiming();
    state.counters["first level"] = program.Main->TreeFrame->trv->RootItem()->childCount();
    state.ResumeTiming();
  }
  peak.Report(state);
}

// File, Exit on the started program, until the shutdown has run and the options are saved, as
// main() ends.
void BM_Exit(benchmark::State& state) {
  const TGeneratedTree& tree = GeneratedTree(state);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TStartedProgram> program = StartOn(state, tree.FileName);
    if (!program) break;
    state.ResumeTiming();
    RunMenuCommand(program->Main->mnu_Exit);
    SaveOptions();
    state.PauseTiming();
    const bool closed = !TreeIsOpen() && !program->Main->isVisible();
    program.reset();
    state.ResumeTiming();
    if (!closed) {
      state.SkipWithError("the program did not close");
      break;
    }
  }
}

// ---- The name search ----

QString SearchText() { return QString::fromUtf8("احمد ابراهيم"); }

// The persons the search text names: the rows its list is to show.
int SearchHits() {
  QStringList words, ids;
  SplitSearchText(SearchText(), words);
  SearchPersonIds(SearchText(), words, ids);
  return int(ids.size());
}

// Types the text into the edit line as the keyboard does, one character at a time.
void TypeText(QWidget* Edit, const QString& Text) {
  for (const QChar c : Text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Edit, &release);
  }
}

// Enter in the find box until the list shows every hit, has the focus, and is painted.
bool SearchAndWait(TPersonFindBox& Box, int Hits) {
  QAbstractItemView* list = Box.lstName;
  QTest::keyClick(Box.txtFind, Qt::Key_Return);
  return WaitUntilPainted([list] { return list->viewport(); },
                          [list, Hits] {
                            return list->model()->rowCount() == Hits && list->window()->focusWidget() == list;
                          });
}

// range(1) 0: the first search of the session (the list folded and empty); 1: a later search
// (Enter again with the list of the previous search shown).
void BM_NameSearch(benchmark::State& state) {
  const bool later = state.range(1) == 1;
  std::unique_ptr<TStartedProgram> program = StartOn(state, GeneratedTree(state).FileName);
  if (!program) return;
  TPersonFindBox& box = *program->Main->FindBox;
  const int hits = SearchHits();
  box.txtFind->setFocus();
  TypeText(box.txtFind, SearchText());
  if (later && !SearchAndWait(box, hits)) {
    state.SkipWithError("the first search did not show its list");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (!later) box.SetFindListExpanded(false);
    QTest::mouseClick(box.txtFind, Qt::LeftButton);  // back into the edit line, the text kept
    QApplication::processEvents();
    state.ResumeTiming();
    if (!SearchAndWait(box, hits)) {
      state.SkipWithError("the search did not show its list");
      break;
    }
  }
  state.counters["hits"] = hits;
}

// ---- Windows ----

// Runs the events until the window's grid shows rows (more than the one empty row of an empty
// grid) and is painted; false when it did not.
bool WaitForGridRows(const QString& Window, const QString& Grid) {
  return WaitUntilPainted([=] { return ViewportOf(ShownGrid(Window, Grid)); },
                          [=] { return DataRows(ShownGrid(Window, Grid)) > 1; });
}

// Runs the menu command until the window it shows has its grid filled and painted.
bool ShowGridWindow(QAction* Item, const QString& Window, const QString& Grid) {
  RunMenuCommand(Item);
  return WaitForGridRows(Window, Grid);
}

// Reports, Browse Reports, then Return on the report list, whose first report (the persons) is
// selected when the window shows, until that report is painted.
bool ShowPersonReport(TfrmFamilyMain& Main) {
  RunMenuCommand(Main.mnu_Reports_Show);
  Tfrm_Reports* reports = ReportsForm();
  if (!reports || !reports->isVisible()) return false;
  QTest::keyClick(reports->lst_Report, Qt::Key_Return);
  return reports->LastReport && WaitForGridRows(QStringLiteral("frm_Reports"), QStringLiteral("G"));
}

void CloseWindow(const QString& Name) {
  if (QWidget* window = ShownWindow(Name)) window->close();
  QApplication::processEvents();
}

// The reports window opened and its person report run, each time from a closed window without a
// report, as after opening the tree.
void BM_ReportsWindowWithPersonReport(benchmark::State& state) {
  std::unique_ptr<TStartedProgram> program = StartOn(state, GeneratedTree(state).FileName);
  if (!program) return;
  const TPeakMemory peak;
  for (auto _ : state) {
    state.PauseTiming();
    CloseWindow(QStringLiteral("frm_Reports"));
    if (ReportsForm()) ReportsForm()->ClearReport();
    state.ResumeTiming();
    if (!ShowPersonReport(*program->Main)) {
      state.SkipWithError("the person report was not shown");
      break;
    }
  }
  state.counters["rows"] = DataRows(ShownGrid(QStringLiteral("frm_Reports"), QStringLiteral("G")));
  peak.Report(state);
}

// The day of the newest person entry of the open tree: the recent entries window counts its date
// range back from it, so that the whole generated tree is in range whatever day it was made.
QDate NewestEntryDay() {
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT MAX(date_created) FROM ftPerson"))) return QDate::currentDate();
  const QDate day = QDate::fromString(query.AsText(0).left(10), Qt::ISODate);
  return day.isValid() ? day : QDate::currentDate();
}

void ShowEveryEntry() {
  const QDate newest = NewestEntryDay();
  frmLastUpdated().Today = [newest] { return newest; };
}

// Tools, Data Integrity and Maintenance, Entry Transactions, every person of the tree in range.
void BM_RecentEntriesWholeTree(benchmark::State& state) {
  std::unique_ptr<TStartedProgram> program = StartOn(state, GeneratedTree(state).FileName);
  if (!program) return;
  ShowEveryEntry();
  const QString window = QStringLiteral("frmLastUpdated");
  const TPeakMemory peak;
  for (auto _ : state) {
    state.PauseTiming();
    CloseWindow(window);
    state.ResumeTiming();
    if (!ShowGridWindow(program->Main->mnu_ShowLastUpdate, window, QStringLiteral("gAdded"))) {
      state.SkipWithError("the recent entries were not shown");
      break;
    }
  }
  state.counters["added rows"] = DataRows(ShownGrid(window, QStringLiteral("gAdded")));
  state.counters["edited rows"] = DataRows(ShownGrid(window, QStringLiteral("gEdited")));
  peak.Report(state);
}

// View, Marriage Relationships.
void BM_MarriagesWindow(benchmark::State& state) {
  std::unique_ptr<TStartedProgram> program = StartOn(state, GeneratedTree(state).FileName);
  if (!program) return;
  const QString window = QStringLiteral("frmRelationM");
  const TPeakMemory peak;
  for (auto _ : state) {
    state.PauseTiming();
    CloseWindow(window);
    state.ResumeTiming();
    if (!ShowGridWindow(program->Main->mnu_ShowRelationMates, window, QStringLiteral("g"))) {
      state.SkipWithError("the marriages were not shown");
      break;
    }
  }
  state.counters["rows"] = DataRows(ShownGrid(window, QStringLiteral("g")));
  peak.Report(state);
}

// Runs a menu command until the window it shows is painted (a list window whose grid may be empty).
bool ShowWindowPainted(QAction* Item, const QString& Window) {
  RunMenuCommand(Item);
  return WaitUntilPainted([=] { return ShownWindow(Window); }, [] { return true; });
}

// Every list window of the View and Tools menus and the general search window, a name search and
// the reports window with the person report, one after the other, all left open.
void BM_PeakMemoryAfterListsSearchAndReport(benchmark::State& state) {
  const TGeneratedTree& tree = GeneratedTree(state);
  const TPeakMemory peak;
  int hits = 0;
  for (auto _ : state) {
    std::unique_ptr<TStartedProgram> program = StartOn(state, tree.FileName);
    if (!program) return;
    TfrmFamilyMain& main = *program->Main;
    ShowEveryEntry();
    const std::pair<QAction*, const char*> windows[] = {
        {main.mnu_ShowRelationMates, "frmRelationM"}, {main.mnu_Childless, "frmSpousNoChild"},
        {main.mnu_Brotherhoods, "frmRelationB"},      {main.mne_ShowNotes, "frmNotes"},
        {main.mnu_Show_Briefing, "frmBriefing"},      {main.mnu_Show_Bookmark, "frmBookmark"},
        {main.mnu_ShowLastUpdate, "frmLastUpdated"},  {main.mnu_Find, "frmFind"}};
    for (const auto& [item, window] : windows)
      if (!ShowWindowPainted(item, QString::fromLatin1(window))) {
        state.SkipWithError(("not shown: " + std::string(window)).c_str());
        return;
      }
    hits = SearchHits();
    main.activateWindow();
    main.FindBox->txtFind->setFocus();
    TypeText(main.FindBox->txtFind, SearchText());
    if (!SearchAndWait(*main.FindBox, hits) || !ShowPersonReport(main)) {
      state.SkipWithError("the search or the person report was not shown");
      return;
    }
  }
  state.counters["hits"] = hits;
  peak.Report(state);
}

// ---- Per-call costs ----

void OpenEverySection(TframDataSheet& Sheet) {
  for (int i = 0; i < kSheetSectionCount; ++i) Sheet.Section(TSheetSection(i))->SetCollapse(false);
}

// A click on one of 64 persons spread over the tree, their nodes shown beforehand; each click picks
// another person than the one shown (QTest spaces the clicks so none is taken for a double-click).
void BM_ClickPersonWithSheetOpen(benchmark::State& state) {
  const TGeneratedTree& tree = GeneratedTree(state);
  std::unique_ptr<TStartedProgram> program = StartOn(state, tree.FileName);
  if (!program) return;
  auto* sheet = dynamic_cast<TframDataSheet*>(Coordinator().Sheet);
  if (!sheet) {
    state.SkipWithError("no data sheet");
    return;
  }
  TframTree& frame = *program->Main->TreeFrame;
  QStringList persons;
  for (int i = 0; i < 64; ++i) {
    const QString id = tree.PersonIds.at(i * (tree.PersonIds.size() - 1) / 63);
    if (frame.LocatePerson(id)) persons.append(id);
  }
  OpenEverySection(*sheet);
  WaitForPaint(*program->Painted, program->Painted->Paints);
  QWidget* viewport = frame.trv->viewport();
  int next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TPersonTreeItem* node = frame.FindNodeById(persons.at(next));
    frame.trv->scrollToItem(node);
    QApplication::processEvents();
    const QPoint at = frame.trv->visualItemRect(node).center();
    const int before = program->Painted->Paints;
    state.ResumeTiming();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    if (!WaitForPaint(*program->Painted, before) || sheet->CurrentPersonId() != persons.at(next)) {
      state.SkipWithError("the click did not show the person");
      break;
    }
    state.PauseTiming();
    next = (next + 1) % persons.size();
    state.ResumeTiming();
  }
  state.counters["persons"] = double(persons.size());
}

// The generated tree with a father of 1,000 sons added under the root, in a copy of its own.
struct TTreeWithLargeFamily {
  QString FileName;
  QString FatherId;
};

const TTreeWithLargeFamily& TreeWithLargeFamily(int Persons) {
  static QTemporaryDir folder;
  static std::map<int, TTreeWithLargeFamily> trees;
  if (const auto it = trees.find(Persons); it != trees.end()) return it->second;
  TTreeWithLargeFamily made;
  const QString file = folder.filePath(QStringLiteral("large-family-%1.vrq").arg(Persons));
  const QString source = CachedGeneratedTree(Persons).FileName;
  if (!source.isEmpty() && QFile::copy(source, file) && OpenTreeDatabase(file)) {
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
  return trees.emplace(Persons, made).first->second;
}

// The father of 1,000 sons chosen in the main tree and "+" pressed, until his sons are painted.
void BM_Expand1000Children(benchmark::State& state) {
  const TTreeWithLargeFamily& tree = TreeWithLargeFamily(int(state.range(0)));
  std::unique_ptr<TStartedProgram> program = StartOn(state, tree.FileName);
  if (!program) return;
  TframTree& frame = *program->Main->TreeFrame;
  TPersonTreeItem* father = frame.LocatePerson(tree.FatherId);
  if (!father) {
    state.SkipWithError("the father of 1,000 was not found");
    return;
  }
  QWidget* viewport = frame.trv->viewport();
  for (auto _ : state) {
    state.PauseTiming();
    father = frame.FindNodeById(tree.FatherId);
    father->setExpanded(false);
    frame.trv->setCurrentItem(father);
    frame.trv->setFocus();
    QApplication::processEvents();
    state.ResumeTiming();
    QTest::keyClick(frame.trv, Qt::Key_Plus);
    if (!WaitUntilPainted([viewport] { return viewport; }, [&] { return father->isExpanded(); })) {
      state.SkipWithError("the sons were not shown");
      break;
    }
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
// branch not opened yet), until the tree is painted with him current.
void BM_LocatePerson(benchmark::State& state) {
  const TGeneratedTree& tree = GeneratedTree(state);
  std::unique_ptr<TStartedProgram> program = StartOn(state, tree.FileName);
  if (!program) return;
  TframTree& frame = *program->Main->TreeFrame;
  const QStringList persons = SpreadLastGeneration(tree, 100);
  QWidget* viewport = frame.trv->viewport();
  int next = 0;
  for (auto _ : state) {
    const QString& id = persons.at(next);
    Coordinator().LocateInMainTree(id);
    if (!WaitUntilPainted([viewport] { return viewport; }, [&] {
          const TPersonTreeItem* node = frame.FindNodeById(id);
          return node && frame.trv->currentItem() == node;
        })) {
      state.SkipWithError("the person was not located");
      break;
    }
    next = (next + 1) % persons.size();
  }
  state.counters["persons"] = double(persons.size());
}

// The lineage name of a person of the last generation, each call another one, in the running program.
void BM_LineageName(benchmark::State& state) {
  const TGeneratedTree& tree = GeneratedTree(state);
  std::unique_ptr<TStartedProgram> program = StartOn(state, tree.FileName);
  if (!program) return;
  const QStringList persons = SpreadLastGeneration(tree, 1000);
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

// The row at 10,000 and 100,000 persons as Google Benchmark times it, and at 1,000,000 with
// `AtMillion` iterations (0: as timed); `Iterations` fixes them at every size (0: as timed).
void Register(const char* Name, void (*Function)(benchmark::State&), benchmark::TimeUnit Unit, int AtMillion,
              int Iterations = 0, std::vector<int64_t> More = {}) {
  const auto sizes = [&](benchmark::internal::Benchmark* row, std::initializer_list<int64_t> persons, int iterations) {
    for (const int64_t n : persons) {
      std::vector<int64_t> args = {n};
      args.insert(args.end(), More.begin(), More.end());
      row->Args(args);
    }
    row->Unit(Unit);
    if (iterations > 0) row->Iterations(iterations);
  };
  sizes(benchmark::RegisterBenchmark(Name, Function), {10000, 100000}, Iterations);
  sizes(benchmark::RegisterBenchmark(Name, Function), {1000000}, AtMillion > 0 ? AtMillion : Iterations);
}

[[maybe_unused]] const bool Registered = [] {
  using benchmark::kMicrosecond;
  using benchmark::kMillisecond;
  Register("BM_StartupToFirstPaint", BM_StartupToFirstPaint, kMillisecond, 2, 5);
  Register("BM_Exit", BM_Exit, kMillisecond, 1, 3);
  Register("BM_NameSearch/first", BM_NameSearch, kMillisecond, 1, 3, {0});
  Register("BM_NameSearch/later", BM_NameSearch, kMillisecond, 1, 1, {1});
  Register("BM_ReportsWindowWithPersonReport", BM_ReportsWindowWithPersonReport, kMillisecond, 1, 3);
  Register("BM_RecentEntriesWholeTree", BM_RecentEntriesWholeTree, kMillisecond, 1, 3);
  Register("BM_MarriagesWindow", BM_MarriagesWindow, kMillisecond, 1, 3);
  Register("BM_PeakMemoryAfterListsSearchAndReport", BM_PeakMemoryAfterListsSearchAndReport, kMillisecond, 1, 1);
  Register("BM_ClickPersonWithSheetOpen", BM_ClickPersonWithSheetOpen, kMillisecond, 0);
  Register("BM_Expand1000Children", BM_Expand1000Children, kMillisecond, 0, 20);
  Register("BM_LocatePerson", BM_LocatePerson, kMillisecond, 0, 100);
  Register("BM_LineageName", BM_LineageName, kMicrosecond, 0);
  return true;
}();

}  // namespace
