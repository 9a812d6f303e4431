#pragma once
// The reports window Tfrm_Reports: the list of reports beside the grid the chosen one fills, the
// find box, sort, copy, the spreadsheet export, the print preview (the grid printing kit of
// controls/WubGridPrintL.h) and the filters of the grid's pop-up menu with the value dialog
// (mainwindow/f_Filter.h). The reports themselves are in mainwindow/u_Reports.h, the filter
// matching in mainwindow/u_ReportFilter.h. Filter commands are in f_ReportsFilter.cpp.
//
// One window serves the program (ReportsForm); it is not modal and keeps its last report, filter
// and sort direction between showings. A report runs on a double click or Enter in the list; none
// runs on opening. Escape closes the window. A language chosen while it is open or hidden reaches
// all its texts and its direction.

#include "controls/WubGridPrintL.h"
#include "mainwindow/u_Reports.h"

#include <QIcon>
#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class TWubGrid;
class TWubLabel;
class Tfrm_Filter;

class Tfrm_Reports : public QMainWindow {
  Q_OBJECT

 public:
  explicit Tfrm_Reports(QWidget* parent = nullptr);
  ~Tfrm_Reports() override;

  // As on showing (showEvent runs it): the texts, and the report shown selected (else the first).
  void Prepare();
  // Lists the reports; the row chosen stays chosen.
  void SetReports(const TReports& List);
  void RunSelectedReport();
  // Selects the next cell holding Text (see FindReportCell); nothing when there is none.
  void FindInGrid(const QString& Text, bool FromCurrent = false);
  // Forgets the report shown: rows, title, filter and last report (another tree was opened).
  void ClearReport();
  // At the program's end: hides the window and takes it from its owner, so it is never destroyed
  // (nor its grid emptied) and the process's end gives its memory back; ReportsForm forgets it.
  void LeaveToProgramEnd();

  // ---- Commands ----
  void SortClicked();
  void CopyClicked();
  void SelectAllClicked();
  void SaveAsExcel();
  void PreviewClicked();
  void FilterToggled(bool Down);

  // ---- Filters (f_ReportsFilter.cpp) ----
  // Remembers the filter and its column (the current one) and applies it.
  void SetFilter(const TFilter& Filter);
  void ApplyFilter(const TFilter& Filter, int Col);
  void ShowFilterState(bool On);  // also sets the button's texts (ShowFilterTexts)
  // Shows the filter commands that fit the current cell's value, with their captions.
  void PreparePopup();

  TReports Reports;
  TReportProc LastReport = nullptr;
  TFilter CurrentFilter;
  QString FilterColumnName;  // table column of CurrentFilter; empty when there is none
  bool SortDescending = false;

  QSplitter* splt_Reports;
  QListWidget* lst_Report;
  TWubGrid* G;
  TWubLabel* lbl_Title;
  QLabel* lbl_Find;
  QComboBox* txtFind;
  QToolButton* btFind;
  QToolButton* bt_Excel;
  QToolButton* bt_Preview;
  QToolButton* bt_Filter;
  QIcon img_Filtered;  // the filter button's glyphs
  QIcon img_UnFiltered;
  QMenu* mnu_File;
  QAction* mnu_Save_As_Excel;
  QAction* mnu_Preview;
  QMenu* pop_G;
  QAction* mnu_Copy;
  QAction* mnu_Select_All;
  QAction* mnu_Sort;
  QMenu* mnu_Filter;
  QAction* mnu_Equal;
  QAction* mnu_NotEqual;
  QAction* mnu_Contain;
  QAction* mnu_NotContain;
  QAction* mnu_Equal_N;
  QAction* mnu_NotEqual_N;
  QAction* mnu_Less_N;
  QAction* mnu_Greater_N;
  QAction* mnu_Between_N;
  QAction* mnu_FilterSeparator;
  QAction* mnu_Filter_Equal;
  QAction* mnu_Filter_NotEqual;
  QAction* mnu_Filter_Contain;
  QAction* mnu_Filter_NotContain;
  QAction* mnu_Filter_Equal_N;
  QAction* mnu_Filter_NotEqual_N;
  QAction* mnu_Filter_Less;
  QAction* mnu_Filter_Greater;
  TWubGridPrintL gPrint;
  Tfrm_Filter* frm_Filter;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void BuildPopup();
  void ConnectFilterCommands();
  // The texts and direction in the language loaded, with the captions of the report shown.
  void TranslateTexts();
  // A language chosen: TranslateTexts and the report names.
  void FollowLanguage();
  // The filter button's caption, glyph and hint: filtered (down), unfiltered (a filter to apply
  // again) or no filter.
  void ShowFilterTexts();
  void SelectFoundCell(const QPoint& Cell);
  // A quick filter on the current cell's whole text; a dialog filter asks for its values.
  void QuickFilter(const QString& Kind, unsigned char Op);
  void DialogFilter(const QString& Kind, unsigned char Op, const QString& Prompt);
  void PrintCell(TCell& Cell, int ARow, int ACol) const;
};

// The program's reports window; created by the first ShowReports, or the first Tfrm_Reports made.
Tfrm_Reports* ReportsForm();
