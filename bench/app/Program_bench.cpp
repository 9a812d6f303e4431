// The whole program on generated trees of 10,000 and 100,000 persons, started through main()'s own
// routines: the start-up with the tree as argument until the main window is shown and painted with
// the tree in it, and a click on a person in the main tree with every section of the data sheet
// open, until the sheet shows that person and the window is painted again.
#include "app/uVeroqProgram.h"
#include "controls/CollapsePanel.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fmDataSheet.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/support/TreeGenerator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <memory>

namespace {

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

// Runs the events until Counter has seen a paint after `Before` paints; false after 10 s without.
bool WaitForPaint(const TPaintCounter& Counter, int Before) {
  const QDeadlineTimer deadline(10000);
  while (Counter.Paints <= Before) {
    if (deadline.hasExpired()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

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

  std::unique_ptr<TfrmFamilyMain> Main;
  std::unique_ptr<TPaintCounter> Painted;  // the tree's paints
};

// From the set-up to the first paint of the tree, once the tree is open in it.
void BM_StartupToFirstPaint(benchmark::State& state) {
  const TGeneratedTree& tree = CachedGeneratedTree(int(state.range(0)));
  for (auto _ : state) {
    TStartedProgram program(tree.FileName);
    if (!TreeIsOpen() || !WaitForPaint(*program.Painted, 0)) {
      state.SkipWithError("the tree was not opened and painted");
      break;
    }
    state.PauseTiming();
    state.counters["first level"] = program.Main->TreeFrame->trv->RootItem()->childCount();
    state.ResumeTiming();
  }
}

void OpenEverySection(TframDataSheet& Sheet) {
  for (int i = 0; i < kSheetSectionCount; ++i) Sheet.Section(TSheetSection(i))->SetCollapse(false);
}

// A click on one of 64 persons spread over the tree, their nodes shown beforehand; each click picks
// another person than the one shown (QTest spaces the clicks so none is taken for a double-click).
void BM_ClickPersonWithSheetOpen(benchmark::State& state) {
  const TGeneratedTree& tree = CachedGeneratedTree(int(state.range(0)));
  TStartedProgram program(tree.FileName);
  TfrmFamilyMain& main = *program.Main;
  main.resize(1200, 900);
  auto* sheet = dynamic_cast<TframDataSheet*>(Coordinator().Sheet);
  if (!sheet) {
    state.SkipWithError("no data sheet");
    return;
  }
  TframTree& frame = *main.TreeFrame;
  QStringList persons;
  for (int i = 0; i < 64; ++i) {
    const QString id = tree.PersonIds.at(i * (tree.PersonIds.size() - 1) / 63);
    if (frame.LocatePerson(id)) persons.append(id);
  }
  OpenEverySection(*sheet);
  WaitForPaint(*program.Painted, program.Painted->Paints);
  QWidget* viewport = frame.trv->viewport();
  int next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TPersonTreeItem* node = frame.FindNodeById(persons.at(next));
    frame.trv->scrollToItem(node);
    QApplication::processEvents();
    const QPoint at = frame.trv->visualItemRect(node).center();
    const int before = program.Painted->Paints;
    state.ResumeTiming();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    if (!WaitForPaint(*program.Painted, before) || sheet->CurrentPersonId() != persons.at(next)) {
      state.SkipWithError("the click did not show the person");
      break;
    }
    state.PauseTiming();
    next = (next + 1) % persons.size();
    state.ResumeTiming();
  }
  state.counters["persons"] = double(persons.size());
}

}  // namespace

BENCHMARK(BM_StartupToFirstPaint)->Arg(10000)->Arg(100000)->Arg(1000000)->MinTime(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickPersonWithSheetOpen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
