#pragma once
// The base of the list windows of persons and relations (general search, marriages, childless
// couples, milk relations, parent contradictions, notes, summaries, bookmarks, recent entries): a
// non-modal window of its own, laid out in the reading direction of the program's language, with a
// Stay on Top toggle, over grids of controls/wubGrid.h that number their rows and keep ids in hidden
// columns. A press on a person cell shows that person in the quick info card and the quick data
// editor, a double click opens a tree window on the row's persons, all through the Coordinator
// (mainwindow/uVeroq_Forms.h). TLineageNameFill fills a grid's empty name cells from their id
// columns, only for the rows on screen and before they are painted, never while painting.
//
// A window derives from TfrmListWindow, makes its grids with NewListGrid, says which cells name
// which persons with SetGridPersons, and shows itself through its own single-instance routine.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QToolButton;
class TWubGrid;
class TWubGridModel;

// A cell that names a person whose id stands in IdCol of the same row. Col AnyColumn: every
// data cell of the row.
struct TPersonColumn {
  static constexpr int AnyColumn = -1;
  int Col = AnyColumn;
  int IdCol = 1;
};

// What the persons of a list grid are to the window.
struct TListGridPersons {
  QList<TPersonColumn> Pressed;  // a press on one of these cells shows its person
  QList<int> Opened;             // id columns a double click opens, in this order (blank ids skipped)
  bool InfoCard = true;          // a press shows the quick info card too, not only the quick data editor
};

// The person a press on (Col, Row) shows: the trimmed id of the first matching entry of Columns;
// empty for a fixed row or column, a cell no entry names, or a blank id.
QString PressedPersonId(const TWubGridModel& Grid, const QList<TPersonColumn>& Columns, int Col, int Row);
// The non-blank trimmed ids of IdCols in Row, in that order; empty for a fixed row.
QStringList RowPersonIds(const TWubGridModel& Grid, const QList<int>& IdCols, int Row);

// Looks a person's name up; GetLineageName (database/uVeroq_Db_Names.h) in the program.
using TNameLookup = std::function<QString(const QString& PersonId)>;
// Fills each empty name cell (Col of Columns) of the data rows FromRow..ToRow with NameOf of its
// row's id (IdCol), or " " when the id is blank or the name empty, so a cell is looked up once.
// Returns how many names were looked up. The blank row of an empty list (OnlyBlankDataRow) stays
// blank.
int FillNameCells(TWubGridModel& Grid, const QList<TPersonColumn>& Columns, int FromRow, int ToRow,
                  const TNameLookup& NameOf);

// Keeps the name cells of a grid's rows on screen filled (FillNameCells): at once when the grid
// scrolls or is resized or sorted, and right after other changes of its data or layout. Before a
// header click sorts a name column every row's name is filled, so that the order is by name. It
// takes the grid model's BeforeSort and AfterSort events for that.
class TLineageNameFill : public QObject {
 public:
  // Columns are name cells with their id columns; the grid owns this object.
  TLineageNameFill(TWubGrid* Grid, QList<TPersonColumn> Columns, TNameLookup NameOf);

  // Fills the rows now on screen; a window calls it right after loading its grid.
  void FillVisibleRows();
  int Lookups() const { return FLookups; }  // names looked up so far

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ScheduleFill();

  TWubGrid* FGrid;
  QList<TPersonColumn> FColumns;
  TNameLookup FNameOf;
  int FLookups = 0;
  bool FFilling = false;
  bool FScheduled = false;
};

class TfrmListWindow : public QWidget {
  Q_OBJECT

 public:
  // ObjectName names the window; StayOnTopName its toggle ("bt_StayOnTop" or "btStayOnTop").
  TfrmListWindow(const QString& ObjectName, const QString& StayOnTopName, QWidget* parent = nullptr);

  QToolButton* btStayOnTop;  // checkable; its state is the window's stacking

  // Shows the window (centred the first time) and raises it; a hidden window loads its list as it
  // is shown, and the first time widens to its columns. True: the result of a tool window that is
  // not modal.
  bool ShowWindow();

  // The persons a double click on the grid's current row opens (RowPersonIds of its Opened).
  QStringList PersonsToOpen(const TWubGrid* Grid) const;
  // What a press on (Col, Row) of the grid shows: RefreshQuickInfoCard (unless the grid's InfoCard
  // is off), then RefreshQuickData. Nothing without a person there.
  void ShowPressedPerson(const TWubGrid* Grid, int Col, int Row);
  // A tree window for each of PersonsToOpen, first to last.
  void OpenPersons(const TWubGrid* Grid);

 protected:
  // A grid with the list-window settings: row numbers in column 0 (width 30), header row, sorting
  // by header click, range selection, column sizing, no editing or pasting, read-only. Rows keep
  // the default height: the grid measures hidden columns too, and the ids there would make every
  // row several lines high. The grid's direction follows the window's.
  TWubGrid* NewListGrid(const char* Name, QWidget* Parent);
  // Binds the grid's press and double click to its persons.
  void SetGridPersons(TWubGrid* Grid, const TListGridPersons& Persons);
  // Lays the window and its grids out in the direction of the program's language; the base's show
  // handler calls it.
  void ApplyDirection();
  // The direction and captions of the loaded language, then the list read again (its headers
  // are set as it loads).
  void TranslateAndLoad();
  // The window's list read again; called by the show handler after the direction and captions.
  virtual void LoadList() = 0;
  // LoadList, then what failed while reading it told once (uDbFailure.h).
  void LoadListAndTell();
  // The window's own captions, before loading.
  virtual void TranslateTexts() = 0;

  void showEvent(QShowEvent* event) override;
  // Escape closes the window, whichever of its controls has the focus.
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ApplyStayOnTop();
  // Widens the window about its centre until every shown grid's columns fit (FullWidth), with its
  // frame kept on the screen.
  void FitToColumns();
  struct TGridBinding {
    TWubGrid* Grid;
    TListGridPersons Persons;
  };
  const TGridBinding* BindingOf(const TWubGrid* Grid) const;
  QList<TGridBinding> FGrids;
  bool FFittedToColumns = false;  // the first show has widened the window to its columns
};
