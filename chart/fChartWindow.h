#pragma once
// The chart window TfrmChart_Window: a menu bar (File, Edit, Options), the zoom box and one chart
// canvas (fChart.h) filling the rest. The program's main chart window and every relations chart
// are such windows (uChartWindows.cpp); closing one hides it, after asking to save unsaved changes.
// The file commands are chart/uChartFile.h, the picture and PDF commands chart/uChartExport.h.

#include "chart/uChartSource.h"

#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QTimer;
class QWidget;
class TChart;
class Tfrm_Chart;

class TfrmChart_Window : public QMainWindow {
  Q_OBJECT
 public:
  // A window over the open tree whose canvas picks children with the program's children dialog.
  explicit TfrmChart_Window(QWidget* Parent = nullptr);
  // A window over the given services (kept by the caller); every child is chosen.
  TfrmChart_Window(IChartPersonSource& Source, IChartTextMeasurer& Measurer, QWidget* Parent = nullptr);
  ~TfrmChart_Window() override;

  Tfrm_Chart* Canvas() const { return frm_Chart; }
  TChart& Chart();

  // The size of the screen the window is placed on when shown (the primary screen's by default).
  std::function<QSize()> ScreenSize;
  // The next show opens the window's frame 10 pixels below LastFrame, the frame of another chart
  // window still shown (NextChartWindowPosition), instead of at the window's own place.
  void CascadeFrom(const QRect& LastFrame);

  // "Family Tree Chart :: [file base name]", or "Family Tree Chart" alone for a chart never saved.
  void UpdateCaption();
  // Sets the zoom typed or chosen in the zoom box; texts without a percentage do nothing.
  void ApplyZoomText();
  // The zoom box shows the chart's zoom, unless the user is typing in it (Timer1).
  void UpdateZoomBox();
  // Asks to save unsaved changes before the chart is replaced, emptied or the window closed: false
  // when the user cancelled or the save did not succeed. An empty chart never saved asks nothing.
  bool SaveChangesFirst();

  // ---- Commands ----
  void NewChart();
  void OpenChart();
  void SaveChartCommand();
  void SaveChartAsCommand();

  QWidget* pnl_Top;
  QComboBox* cmb_Zoom;
  QTimer* Timer1;
  QMenu* mnu_File;
  QAction* mnu_New;
  QAction* mnu_Open;
  QAction* mnu_Save;
  QAction* mnu_Save_As;
  QAction* mnu_Save_As_Image;
  QAction* mnu_Save_As_Pdf;
  QAction* mnu_Close;
  QMenu* mnu_Edit;
  QAction* mnu_Select_All;
  QAction* mnu_Remove;
  QAction* mnu_Copy;
  QMenu* mnu_Align;
  QAction* mnu_Align_Right;
  QAction* mnu_Align_Center;
  QAction* mnu_Align_Left;
  QAction* mnu_Align_Top;
  QAction* mnu_Align_Middle;
  QAction* mnu_Align_Bottom;
  QMenu* mnu_Options;
  QMenu* mnu_Options_Show;
  QAction* mnu_Options_Show_FullName;
  QAction* mnu_Options_Show_Dates;
  QAction* mnu_Options_Show_Pictures;
  QAction* mnu_Option_Root_At_Top;
  QMenu* mnu_Link;
  QAction* mnu_Link_Line;
  QAction* mnu_Link_Stick;

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  // Esc closes the window as its close button does.
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void BuildWindow();
  void BuildFileMenu();
  void BuildEditMenu();
  void BuildOptionsMenu();
  void TranslateTexts();
  void PrepareFileMenu();
  void PrepareEditMenu();
  void PrepareOptionsMenus();
  void EmptyChart();  // no boxes, no file name, nothing to save
  void PlaceOnScreen();

  std::optional<QRect> FCascadeFrom;

  Tfrm_Chart* frm_Chart;
};
