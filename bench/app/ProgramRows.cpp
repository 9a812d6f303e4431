// The rows of the program bench that run in a fresh process (see ProgramRows.h).
#include "bench/app/ProgramRows.h"

#include "app/uVeroqProgram.h"
#include "bench/app/ProcessCpu.h"
#include "controls/CollapsePanel.h"
#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Search.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fRecentEntries.h"
#include "editing/fmDataSheet.h"
#include "editing/uSheetSections.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/f_Reports.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/fmTreeFind.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/support/ChosenFile.h"

#include <unistd.h>

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

using Tr::_;

namespace {

constexpr int kWaitMs = 600000;  // a state that has not come by then will not come

struct TRowOptions {
  QString Row;
  QString Tree;
  int Expect = -1;  // the rows to wait for; -1: none, the quiet alone
  QStringList Persons;
  QDate Since;  // the oldest entry of the tree, for the recent entries
  QString Gedcom;  // the file to import
  QString Text;    // the search text; SearchText() when empty
};

TRowOptions ParseRow(const QStringList& Arguments) {
  TRowOptions options;
  for (int i = 1; i + 1 < Arguments.size(); i += 2) {
    const QString& name = Arguments.at(i);
    const QString& value = Arguments.at(i + 1);
    if (name == QLatin1String("--row"))
      options.Row = value;
    else if (name == QLatin1String("--tree"))
      options.Tree = value;
    else if (name == QLatin1String("--expect"))
      options.Expect = value.toInt();
    else if (name == QLatin1String("--since"))
      options.Since = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
    else if (name == QLatin1String("--persons"))
      options.Persons = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    else if (name == QLatin1String("--gedcom"))
      options.Gedcom = value;
    else if (name == QLatin1String("--text"))
      options.Text = value;
  }
  return options;
}

void Print(const char* Name, double Value) {
  std::printf("%s=%.3f\n", Name, Value);
  std::fflush(stdout);
}

int Fail(const char* What) {
  std::printf("error=%s\n", What);
  std::fflush(stdout);
  return 1;
}

bool Expected(const TRowOptions& Options, int Rows) { return Options.Expect < 0 || Rows == Options.Expect; }

// Gives the input at t0 and runs the events until Ready holds and the program is quiet: the ms from
// t0 to the end of its work, or nothing.
std::optional<double> Timed(const std::function<void()>& Input, const std::function<bool()>& Ready) {
  QElapsedTimer clock;
  clock.start();
  Input();
  return RunUntilQuiet(clock, Ready, QuietSpellMs(), kWaitMs);
}

// Runs the events until the program is quiet and State holds, untimed.
bool Settle(const std::function<bool()>& State = [] { return true; }) {
  return Timed([] {}, State).has_value();
}

// ---- The program ----

// The options set to show every section of the data sheet open, in the design order.
bool OpenEverySectionInOptions() {
  const TSectionLayout layout = DefaultSectionLayout();
  Options.SectionDisplay = SectionDisplayOf(layout.Order, QList<bool>(layout.Order.size(), true));
  return SaveOptions();
}

// The program as main() runs it, without the event loop of its own: set-up (with every sheet
// section open when asked), main form, start-up decision, then left until quiet with the tree open.
class TProgram {
 public:
  TProgram(const QString& TreeFile, bool OpenSections) {
    PrepareProgram();
    if (OpenSections) OpenEverySectionInOptions();
    Main = std::make_unique<TfrmFamilyMain>();
    RunStartup(*Main, {QStringLiteral("Veroq_Demo"), TreeFile});
    Main->resize(1200, 900);
    Open = Settle() && TreeIsOpen();
  }
  ~TProgram() {
    Main->Shutdown();
    Main.reset();
    SaveOptions();
  }
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  std::unique_ptr<TfrmFamilyMain> Main;
  bool Open = false;
};

QWidget* ShownWindow(const QString& Name) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->objectName() == Name) return window;
  return nullptr;
}

TWubGrid* ShownGrid(const QString& Window, const QString& Grid) {
  QWidget* window = ShownWindow(Window);
  return window ? window->findChild<TWubGrid*>(Grid) : nullptr;
}

// The data rows of a grid (its first row holds the captions); -1 without a grid.
int DataRows(const TWubGrid* Grid) { return Grid ? qMax(0, Grid->RowCount() - 1) : -1; }

// ---- Rows ----

// The text typed into the main find box and left to settle, then Enter until the list shows the
// expected hits and has the focus.
std::optional<double> Search(TfrmFamilyMain& Main, int Expect, const QString& Text = SearchText()) {
  TPersonFindBox& box = *Main.FindBox;
  Main.activateWindow();
  box.txtFind->setFocus();
  TypeText(box.txtFind, Text);
  if (!Settle()) return std::nullopt;
  QListWidget* list = box.lstName;
  return Timed([&] { QTest::keyClick(box.txtFind, Qt::Key_Return); },
               [&] { return (Expect < 0 || list->count() == Expect) && list->window()->focusWidget() == list; });
}

// Reports, Browse Reports, until the window is shown, then Return on its report list (the person
// report is selected when it shows) until the report's grid has the expected rows.
std::optional<double> PersonReport(TfrmFamilyMain& Main, int Expect) {
  const auto shown =
      Timed([&] { Main.mnu_Reports_Show->trigger(); }, [] { return ReportsForm() && ReportsForm()->isVisible(); });
  if (!shown) return std::nullopt;
  Tfrm_Reports* reports = ReportsForm();
  const auto report = Timed([&] { QTest::keyClick(reports->lst_Report, Qt::Key_Return); },
                            [&] {
                              const int rows = DataRows(ShownGrid(QStringLiteral("frm_Reports"), QStringLiteral("G")));
                              return reports->LastReport && rows >= 0 && (Expect < 0 || rows == Expect);
                            });
  if (!report) return std::nullopt;
  return *shown + *report;
}

// A list window from its menu command until its grid has the expected rows.
std::optional<double> GridWindow(QAction* Item, const QString& Window, const QString& Grid, int Expect) {
  return Timed([&] { Item->trigger(); },
               [&] {
                 const int rows = DataRows(ShownGrid(Window, Grid));
                 return rows >= 0 && (Expect < 0 || rows == Expect);
               });
}

// The day of the oldest person entry of the open tree; invalid when unknown.
QDate OldestEntryDay() {
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT MIN(date_created) FROM ftPerson")) || query.Eof()) return {};
  return QDate::fromString(query.AsText(0).left(10), Qt::ISODate);
}

// Tools, Data Integrity and Maintenance, Entry Transactions, until its lists are shown; when its
// date range begins after Since (an older tree), the date picker set to Since and Show pressed,
// until the added persons are listed: both waits summed.
std::optional<double> RecentEntries(TfrmFamilyMain& Main, int Expect, const QDate& Since) {
  const QString window = QStringLiteral("frmLastUpdated");
  auto listed = [&] {
    const int rows = DataRows(ShownGrid(window, QStringLiteral("gAdded")));
    return rows >= 0 && (Expect < 0 || rows == Expect);
  };
  // Its range covers the whole tree when it begins on Since or before (or Since is not known).
  auto whole = [&] { return !Since.isValid() || frmLastUpdated().dtAdded->date() <= Since; };
  const auto shown =
      Timed([&] { Main.mnu_ShowLastUpdate->trigger(); }, [&] { return ShownWindow(window) && (!whole() || listed()); });
  if (!shown) return std::nullopt;
  TfrmLastUpdated& recent = frmLastUpdated();
  Print("open_ms", *shown);
  if (whole()) return shown;
  recent.dtAdded->setDate(Since);
  const auto again = Timed([&] { QTest::mouseClick(recent.btShowAdded, Qt::LeftButton); }, listed);
  if (!again) return std::nullopt;
  Print("show_ms", *again);
  return *shown + *again;
}

// Every list window of the View and Tools menus and the general search window, the recent entries
// of the whole tree, a name search and the person report, one after the other, all left open.
bool UseEveryWindow(TfrmFamilyMain& Main, int Hits, const QDate& Since) {
  const std::pair<QAction*, const char*> windows[] = {{Main.mnu_ShowRelationMates, "frmRelationM"},
                                                      {Main.mnu_Childless, "frmSpousNoChild"},
                                                      {Main.mnu_Brotherhoods, "frmRelationB"},
                                                      {Main.mne_ShowNotes, "frmNotes"},
                                                      {Main.mnu_Show_Briefing, "frmBriefing"},
                                                      {Main.mnu_Show_Bookmark, "frmBookmark"},
                                                      {Main.mnu_Find, "frmFind"}};
  for (const auto& [item, name] : windows)
    if (!Timed([item = item] { item->trigger(); }, [name = name] { return ShownWindow(QString::fromLatin1(name)); }))
      return false;
  return RecentEntries(Main, -1, Since) && Search(Main, Hits) && PersonReport(Main, -1);
}

void OpenEverySection(TframDataSheet& Sheet) {
  for (int i = 0; i < kSheetSectionCount; ++i) Sheet.Section(TSheetSection(i))->SetCollapse(false);
}

// The depth of the node under the root: 1 for the persons of the first level.
int Depth(const QTreeWidgetItem* Node) {
  int depth = 0;
  for (const QTreeWidgetItem* n = Node; n && n->parent(); n = n->parent()) ++depth;
  return depth;
}

// Expands the first levels of the main tree, as the user opens them, so the persons there can be
// clicked: every item of the first level whose children are not shown yet.
void ShowFirstLevels(TPersonTreeView& Tree) {
  TPersonTreeItem* root = Tree.RootItem();
  for (int i = 0; root && i < root->childCount(); ++i)
    if (!root->child(i)->isExpanded()) Tree.ExpandItem(root->child(i));
}

// The persons of the shown tree, in display order, at most Count, skipping the current one.
QList<QTreeWidgetItem*> ShownPersons(TPersonTreeView& Tree, int Count) {
  QList<QTreeWidgetItem*> persons;
  for (QTreeWidgetItem* item = Tree.itemBelow(Tree.RootItem()); item && persons.size() < Count;
       item = Tree.itemBelow(item))
    if (item != Tree.currentItem() && TPersonTreeView::ItemOf(item) && TPersonTreeView::ItemOf(item)->HasPerson())
      persons.append(item);
  return persons;
}

// Clicks with every sheet section open: on the persons named (they must be shown once the first
// levels are open), then on shown persons from the top, 20 clicks in all.
int ClickRow(TProgram& Program, const TRowOptions& Options) {
  auto* sheet = dynamic_cast<TframDataSheet*>(Coordinator().Sheet);
  if (!sheet) return Fail("no data sheet");
  TframTree& frame = *Program.Main->TreeFrame;
  OpenEverySection(*sheet);
  ShowFirstLevels(*frame.trv);
  QList<QTreeWidgetItem*> targets;
  for (const QString& id : Options.Persons)
    if (QTreeWidgetItem* node = frame.FindNodeById(id))
      targets.append(node);
    else
      return Fail("a person to click is not shown");
  for (QTreeWidgetItem* node : ShownPersons(*frame.trv, 40))
    if (targets.size() < 20 && !targets.contains(node)) targets.append(node);
  if (!Settle()) return Fail("the program did not settle");
  QList<double> times;
  for (QTreeWidgetItem* node : targets) {
    const QString id = TPersonTreeView::ItemOf(node)->PersonId();
    frame.trv->scrollToItem(node);
    if (!Settle()) return Fail("the program did not settle");
    const QPoint at = frame.trv->visualItemRect(node).center();
    const auto ms = Timed([&] { QTest::mouseClick(frame.trv->viewport(), Qt::LeftButton, {}, at); },
                          [&] { return sheet->CurrentPersonId() == id; });
    if (!ms) return Fail("the click did not show the person");
    times.append(*ms);
  }
  if (times.isEmpty()) return Fail("no person to click");
  Print("first_ms", times.first());
  QList<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  Print("median_ms", sorted.at(sorted.size() / 2));
  Print("clicks", times.size());
  Print("ms", sorted.last());
  return 0;
}

// The depth shown under Node along its first children.
int ShownGenerations(QTreeWidgetItem* Node) {
  int generations = 0;
  for (QTreeWidgetItem* n = Node; n && n->isExpanded() && n->childCount() > 0; n = n->child(0)) ++generations;
  return generations;
}

int ExpandRow(TProgram& Program, const TRowOptions& Options) {
  TframTree& frame = *Program.Main->TreeFrame;
  ShowFirstLevels(*frame.trv);
  const QString id = Options.Persons.value(0);
  QTreeWidgetItem* node = frame.FindNodeById(id);
  if (!node) return Fail("the person to expand is not shown");
  // Made current once the start-up's own work is done, so that F5 is given to him.
  if (!Settle()) return Fail("the program did not settle");
  frame.trv->setCurrentItem(node);
  frame.trv->setFocus();
  if (!Settle() || frame.trv->currentItem() != frame.FindNodeById(id)) return Fail("the person is not current");
  const auto ms = Timed([&] { QTest::keyClick(frame.trv, Qt::Key_F5); },
                        [&] {
                          // The node of the person as the tree shows him now (an expand may make it again).
                          QTreeWidgetItem* shown = frame.FindNodeById(id);
                          return shown && shown->isExpanded() && Expected(Options, ShownGenerations(shown));
                        });
  if (!ms) return Fail("F5 did not expand the person");
  Print("generations", ShownGenerations(frame.FindNodeById(id)));
  Print("ms", *ms);
  return 0;
}

// F5 on the person shown with the whole line under him (F5 beforehand, untimed), until he is
// collapsed and the program is quiet.
int CollapseRow(TProgram& Program, const TRowOptions& Options) {
  TframTree& frame = *Program.Main->TreeFrame;
  ShowFirstLevels(*frame.trv);
  const QString id = Options.Persons.value(0);
  if (!frame.FindNodeById(id)) return Fail("the person to collapse is not shown");
  if (!Settle()) return Fail("the program did not settle");
  frame.trv->setCurrentItem(frame.FindNodeById(id));
  frame.trv->setFocus();
  QTest::keyClick(frame.trv, Qt::Key_F5);
  int generations = 0;
  if (!Settle([&] {
        QTreeWidgetItem* shown = frame.FindNodeById(id);
        generations = shown ? ShownGenerations(shown) : 0;
        return shown && shown->isExpanded() && Expected(Options, generations);
      }))
    return Fail("F5 did not expand the person");
  const auto ms = Timed([&] { QTest::keyClick(frame.trv, Qt::Key_F5); },
                        [&] {
                          QTreeWidgetItem* shown = frame.FindNodeById(id);
                          return shown && !shown->isExpanded() && shown->childCount() == 0;
                        });
  if (!ms) return Fail("F5 did not collapse the person");
  Print("generations", generations);
  Print("ms", *ms);
  return 0;
}

int LocateRow(const TRowOptions& Options, TframTree& Frame) {
  if (Options.Persons.isEmpty()) return Fail("no person to locate");
  const QString id = Options.Persons.first();
  const auto ms = Timed([&] { Coordinator().LocateInMainTree(id); },
                        [&] {
                          const TPersonTreeItem* node = Frame.FindNodeById(id);
                          return node && Frame.trv->currentItem() == node;
                        });
  if (!ms) return Fail("the person was not located");
  Print("depth", Depth(Frame.FindNodeById(id)));
  Print("ms", *ms);
  return 0;
}

// The person with the most children by the father column (in a generated tree a family section).
QString LargestFamily() {
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT father_id FROM ftPerson WHERE father_id NOT IN ('', '0', '-1') "
                                          "GROUP BY father_id ORDER BY count(*) DESC LIMIT 1")) ||
      query.Eof())
    return {};
  return query.AsText(0);
}

// The line editor of the tree's in-place edit when it has the focus.
QLineEdit* TreeEditor(TPersonTreeView& Tree) {
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  return editor && Tree.isAncestorOf(editor) ? editor : nullptr;
}

// The name typed into the open editor of the tree and, at t0, Enter, until the item shows it, the
// editor has closed and the program is quiet.
std::optional<double> Rename(TPersonTreeView& Tree, TPersonTreeItem* Item, const QString& Name) {
  QLineEdit* editor = TreeEditor(Tree);
  if (!editor) return std::nullopt;
  editor->selectAll();
  TypeText(editor, Name);
  const QPersistentModelIndex index(Tree.IndexOf(Item));
  return Timed([&] { QTest::keyClick(editor, Qt::Key_Return); },
               [&] { return index.isValid() && Item->text(0) == Name && !TreeEditor(Tree); });
}

// With every sheet section open, the parent (--persons, else the person with the most children)
// current in the main tree: Insert until the new son is current in his editor (ms), his name and
// Enter (name_ms), then F2 and a new name on him and on persons shown under the parent, Enter
// each time (rename_median_ms, rename_worst_ms).
int InsertRow(TfrmFamilyMain& Main, const TRowOptions& Options) {
  auto* sheet = dynamic_cast<TframDataSheet*>(Coordinator().Sheet);
  if (!sheet) return Fail("no data sheet");
  OpenEverySection(*sheet);
  TframTree& frame = *Main.TreeFrame;
  TPersonTreeView& tree = *frame.trv;
  const QString parentId = Options.Persons.isEmpty() ? LargestFamily() : Options.Persons.first();
  TPersonTreeItem* parent = frame.LocatePerson(parentId);
  if (!parent) return Fail("the parent was not located");
  Print("children", CountChildrenOfFather(parentId));
  Main.activateWindow();
  tree.setFocus();
  if (!Settle([&] { return tree.currentItem() == parent && tree.hasFocus(); })) return Fail("the parent is not current");
  TPersonTreeItem* added = nullptr;
  const auto insert = Timed([&] { QTest::keyClick(&tree, Qt::Key_Insert); },
                            [&] {
                              added = tree.SelectedNode();
                              return added && added != parent && added->parent() == parent && TreeEditor(tree);
                            });
  if (!insert) return Fail("Insert did not open the new son's editor");
  const auto named = Rename(tree, added, QString::fromUtf8("سالم"));
  if (!named) return Fail("the new son was not named");
  Print("name_ms", *named);
  QList<double> renames;
  QList<TPersonTreeItem*> persons{added};
  for (int i = 0; i < parent->childCount() && persons.size() < 6; ++i)
    if (auto* child = TPersonTreeView::ItemOf(parent->child(i)); child && child != added) persons.append(child);
  for (TPersonTreeItem* person : std::as_const(persons)) {
    tree.setCurrentItem(person);
    tree.setFocus();
    if (!Settle([&] { return tree.currentItem() == person; })) return Fail("the person is not current");
    QTest::keyClick(&tree, Qt::Key_F2);
    if (!Settle([&] { return TreeEditor(tree) != nullptr; })) return Fail("F2 did not open the editor");
    const auto ms = Rename(tree, person, person->Node().person_name + QString::fromUtf8(" م"));
    if (!ms) return Fail("the rename was not shown");
    renames.append(*ms);
  }
  std::sort(renames.begin(), renames.end());
  Print("rename_median_ms", renames.at(renames.size() / 2));
  Print("rename_worst_ms", renames.last());
  Print("ms", *insert);
  return 0;
}

// Prints the figure of a timed row, or the error.
int Report(const std::optional<double>& Ms, const char* Error) {
  if (!Ms) return Fail(Error);
  Print("ms", *Ms);
  return 0;
}

// Tools > Import GEDCOM File on the file; in the new-tree dialog the owner is typed and, at t0, OK
// clicked; until the new tree is open with the file's persons and the box that ends the import was
// answered.
int ImportRow(TfrmFamilyMain& Main, const TRowOptions& Options) {
  TestSupport::TChosenFile chosen(Options.Gedcom);
  bool reported = false;
  SetMsgBoxAnswerer([&reported](const TMsgBoxRequest& request) {
    reported = reported || request.Text.startsWith(_("The GEDCOM file was imported."));
    return IDOK;
  });
  QElapsedTimer clock, reading;
  double readMs = 0;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible() || !dialog->inherits("Tfrm_NewTree")) return;
    poll.stop();
    readMs = double(reading.nsecsElapsed()) / 1e6;
    QWidget* owner = dialog->findChild<QWidget*>(QStringLiteral("txtOwnerName"));
    owner->setFocus();
    TypeText(owner, QStringLiteral("سالم"));
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btOk"));
    clock.start();
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  poll.start();
  const QString before = TreeFilePath;
  reading.start();
  Main.mnu_Import_Gedcom->trigger();
  SetMsgBoxAnswerer({});
  if (!clock.isValid()) return Fail("the new-tree dialog did not come");
  const auto ms = RunUntilQuiet(
      clock, [&] { return reported && TreeIsOpen() && TreeFilePath != before; }, QuietSpellMs(), kWaitMs);
  TQuery query;
  dm.OpenQuery(query, QStringLiteral("SELECT count(*) FROM ftPerson WHERE is_section = 0"));
  const int persons = query.AsInteger(0);
  Print("persons", persons);
  Print("read_ms", readMs);
  Print("peak_mb", ProcessMemoryMb(getpid(), "VmHWM"));
  if (ms && !Expected(Options, persons)) return Fail("the new tree does not hold the file's persons");
  return Report(ms, "the imported tree was not shown");
}

int RunRow(const TRowOptions& Options) {
  if (Options.Row == QLatin1String("count-hits")) {
    if (!OpenTreeDatabase(Options.Tree)) return Fail("the tree did not open");
    const QString text = Options.Text.isEmpty() ? SearchText() : Options.Text;
    QStringList words, ids;
    SplitSearchText(text, words);
    SearchPersonIds(text, words, ids);
    Print("hits", double(ids.size()));
    CloseTreeDatabase();
    return 0;
  }
  TProgram program(Options.Tree, Options.Row == QLatin1String("click") || Options.Row == QLatin1String("insert"));
  if (!program.Open) return Fail("the tree was not opened");
  TfrmFamilyMain& main = *program.Main;
  const QString& row = Options.Row;
  if (row == QLatin1String("search")) {
    const auto ms = Search(main, Options.Expect, Options.Text.isEmpty() ? SearchText() : Options.Text);
    Print("hits", main.FindBox->lstName->count());
    return Report(ms, "the search did not show its list");
  }
  if (row == QLatin1String("reports")) {
    const auto ms = PersonReport(main, Options.Expect);
    Print("rows", DataRows(ShownGrid(QStringLiteral("frm_Reports"), QStringLiteral("G"))));
    return Report(ms, "the person report was not shown");
  }
  if (row == QLatin1String("recent")) {
    QDate since = Options.Since;
    if (!since.isValid()) {  // counting beforehand
      since = OldestEntryDay();
      Print("since", since.toString(QStringLiteral("yyyyMMdd")).toDouble());
    }
    const auto ms = RecentEntries(main, Options.Expect, since);
    Print("rows", DataRows(frmLastUpdated().gAdded));
    Print("edited", DataRows(frmLastUpdated().gEdited));
    return Report(ms, "the recent entries were not shown");
  }
  if (row == QLatin1String("marriages")) {
    const QString window = QStringLiteral("frmRelationM");
    const auto ms = GridWindow(main.mnu_ShowRelationMates, window, QStringLiteral("g"), Options.Expect);
    Print("rows", DataRows(ShownGrid(window, QStringLiteral("g"))));
    return Report(ms, "the marriages were not shown");
  }
  if (row == QLatin1String("memory")) {
    if (!UseEveryWindow(main, Options.Expect, Options.Since)) return Fail("a window was not shown");
    Print("hits", main.FindBox->lstName->count());
    Print("rows", DataRows(ShownGrid(QStringLiteral("frm_Reports"), QStringLiteral("G"))));
    Print("peak_mb", ProcessMemoryMb(getpid(), "VmHWM"));
    return 0;
  }
  if (row == QLatin1String("click")) return ClickRow(program, Options);
  if (row == QLatin1String("import")) return ImportRow(main, Options);
  if (row == QLatin1String("expand")) return ExpandRow(program, Options);
  if (row == QLatin1String("collapse")) return CollapseRow(program, Options);
  if (row == QLatin1String("locate")) return LocateRow(Options, *main.TreeFrame);
  if (row == QLatin1String("insert")) return InsertRow(main, Options);
  return Fail("no such row");
}

// The options of VEROQ_HOME set to show every section of the data sheet open.
int OpenSectionsRow(int argc, char** argv) {
  TVeroqApplication app(argc, argv);
  PrepareProgram();
  return OpenEverySectionInOptions() ? 0 : Fail("the options could not be saved");
}

}  // namespace

QString SearchText() { return QString::fromUtf8("احمد ابراهيم"); }

void TypeText(QWidget* Edit, const QString& Text) {
  for (const QChar c : Text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Edit, &release);
  }
}

int RunProgramRow(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const TRowOptions options = ParseRow(arguments);
  if (options.Row == QLatin1String("open-sections")) return OpenSectionsRow(argc, argv);
  // A home of its own: nothing a former row stored (options, windows' places) is found.
  QTemporaryDir home;
  qputenv("VEROQ_HOME", home.path().toUtf8());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TVeroqApplication app(argc, argv);
  return RunRow(options);
}
