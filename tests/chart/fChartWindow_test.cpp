// The chart window: where it opens on a screen, the zoom box, the save question of closing, New
// and Open, the File and Edit menus, and the question the main window's close asks.
#include "chart/fChartWindow.h"

#include "chart/fChart.h"
#include "chart/uChartWindowRules.h"
#include "chart/uChartWindows.h"
#include "foundation/ErrorReport.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/chart/ChartFakes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

using TestSupport::HomeFolder;
using TestSupport::TMsgBoxRecorder;

TEST(ChartWindowRect, KeepsTheWindowInsideTheScreenOnTheSideAwayFromTheTree) {
  const struct {
    QSize screen;
    bool rightToLeft;
    QRect expected;
  } cases[] = {
      {{1280, 1024}, true, {20, 20, 960, 820}},
      {{1920, 1080}, true, {20, 20, 1440, 864}},
      {{70, 50}, true, {20, 20, 30, 10}},  // three quarters would pass the right and bottom edges
      // Left to right the tree is on the left: the window is at the mirrored place.
      {{1280, 1024}, false, {300, 20, 960, 820}},
      {{70, 50}, false, {20, 20, 30, 10}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChartWindowRect(c.screen, c.rightToLeft), c.expected) << c.screen.width() << " " << c.rightToLeft;
}

TEST(NextChartWindowPosition, StepsDownAndAwayFromTheTreeAndStaysOnTheScreen) {
  const QSize screen(1280, 1024);
  const struct {
    QRect last;
    bool rightToLeft;
    QPoint expected;
  } cases[] = {
      {{20, 20, 960, 820}, true, {30, 30}},
      {{300, 20, 960, 820}, false, {290, 30}},
      // A step that would leave the screen starts again at its edge on that axis.
      {{320, 20, 960, 820}, true, {0, 30}},
      {{0, 20, 960, 820}, false, {320, 30}},
      {{20, 200, 960, 820}, true, {30, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextChartWindowPosition(c.last, c.last.size(), screen, c.rightToLeft), c.expected)
        << c.last.x() << "," << c.last.y() << " " << c.rightToLeft;
}

TEST(KeepDialogOnScreen, MovesUpFromTheBottomAndInFromTheLeft) {
  EXPECT_EQ(KeepDialogOnScreen({100, 900, 300, 200}, {1280, 1024}), QPoint(100, 784));
  EXPECT_EQ(KeepDialogOnScreen({-5, 100, 300, 200}, {1280, 1024}), QPoint(20, 100));
  EXPECT_EQ(KeepDialogOnScreen({10, 100, 300, 200}, {1280, 1024}), QPoint(10, 100));
}

TEST(ChildrenDialogTopLeft, PutsTheTopAtTheCursorAndTheRightEdgeAtItsX) {
  EXPECT_EQ(ChildrenDialogTopLeft({700, 300}, {320, 380}, {1280, 1024}), QPoint(380, 300));
  EXPECT_EQ(ChildrenDialogTopLeft({700, 900}, {320, 380}, {1280, 1024}), QPoint(380, 604));
  EXPECT_EQ(ChildrenDialogTopLeft({100, 300}, {320, 380}, {1280, 1024}), QPoint(20, 300));
}

class ChartWindowTest : public testing::Test {
 protected:
  ChartWindowTest() {
    Source.Add("A", "Ahmad", "m");
    Source.Add("B", "Sara", "f");
    Window.ScreenSize = [] { return QSize(1280, 1024); };
  }
  // A shown window whose chart holds one box and unsaved changes.
  void ShowModified() {
    Window.show();
    Window.Chart().AddChartPerson("A");
    Window.Chart().Modified = true;
  }
  TFakeSource Source;
  TFakeMeasurer Measurer;
  TfrmChart_Window Window{Source, Measurer};
};

TEST_F(ChartWindowTest, ShowingPlacesTheWindowFromTheScreenWhateverTheCallerSet) {
  Window.resize(300, 200);
  Window.show();
  // The frame around the window; with no language loaded it reads left to right.
  EXPECT_EQ(Window.frameGeometry(), QRect(300, 20, 960, 820));
  EXPECT_EQ(Window.windowTitle(), "Family Tree Chart");
}

TEST(ChartWindowCaption, NamesTheFileInBracketsOnlyWhenThereIsOne) {
  EXPECT_EQ(ChartWindowCaption("Family Tree Chart", ""), "Family Tree Chart");
  EXPECT_EQ(ChartWindowCaption("Family Tree Chart", "family"), "Family Tree Chart :: [family]");
}

TEST_F(ChartWindowTest, EnterInTheZoomBoxSetsTheZoomItReads) {
  const struct {
    QString text;
    double zoom;  // from 1.0
  } cases[] = {
      {"75", 0.75}, {"75 %", 0.75}, {"5 %", 1.0}, {"abc", 1.0}, {"200", 2.0}, {"201", 1.0},
      {QString::fromUtf8("٧٥ %"), 0.75},
  };
  for (const auto& c : cases) {
    Window.Chart().SetChartZoom(1.0);
    // Keys go to the box, the widget with the focus while the user types in its line edit.
    QLineEdit* edit = Window.cmb_Zoom->lineEdit();
    edit->clear();
    TestSupport::TypeText(Window.cmb_Zoom, c.text);
    QTest::keyClick(Window.cmb_Zoom, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Window.Chart().Zoom(), c.zoom) << c.text.toStdString();
    EXPECT_EQ(edit->text(), c.text);  // typed text stays until the timer shows the zoom
  }
}

TEST_F(ChartWindowTest, TheTimerShowsTheTruncatedZoom) {
  Window.Chart().SetChartZoom(0.755);
  Window.UpdateZoomBox();
  EXPECT_EQ(Window.cmb_Zoom->currentText(), "75 %");
}

TEST_F(ChartWindowTest, ClosingAsksOnlyForUnsavedChanges) {
  Window.show();
  Window.Chart().ClearChart();  // modified, but empty and never saved
  {
    TMsgBoxRecorder recorder(IDCANCEL);
    EXPECT_TRUE(Window.close());
    EXPECT_TRUE(recorder.Texts.isEmpty());
  }
  for (const int answer : {IDCANCEL, IDNO}) {
    ShowModified();
    TMsgBoxRecorder recorder(answer);
    EXPECT_EQ(Window.close(), answer == IDNO);
    EXPECT_EQ(recorder.Texts, QStringList{"Save the changes to the chart?"});
    EXPECT_EQ(Window.isVisible(), answer == IDCANCEL);
    EXPECT_EQ(Window.Chart().Persons.size(), answer == IDCANCEL ? 1 : 0);
  }
  Window.show();
  EXPECT_TRUE(Window.Chart().Persons.isEmpty());  // the next show starts empty
}

// Esc on the chart or in the zoom box closes the window as its close button does: a changed chart
// asks first, and Cancel keeps the window open with its boxes.
TEST_F(ChartWindowTest, EscClosesTheWindowAsTheCloseButtonDoes) {
  for (QWidget* focus : {static_cast<QWidget*>(Window.Canvas()), static_cast<QWidget*>(Window.cmb_Zoom)}) {
    for (const int answer : {IDCANCEL, IDNO}) {
      ShowModified();
      TMsgBoxRecorder recorder(answer);
      QTest::keyClick(focus, Qt::Key_Escape);
      EXPECT_EQ(recorder.Texts, QStringList{"Save the changes to the chart?"});
      EXPECT_EQ(Window.isVisible(), answer == IDCANCEL) << focus->objectName().toStdString();
      EXPECT_EQ(Window.Chart().Persons.size(), answer == IDCANCEL ? 1 : 0);
    }
  }
  // An unchanged chart closes at once.
  Window.show();
  TMsgBoxRecorder recorder(IDCANCEL);
  QTest::keyClick(Window.Canvas(), Qt::Key_Escape);
  EXPECT_FALSE(Window.isVisible());
  EXPECT_TRUE(recorder.Texts.isEmpty());
}

TEST_F(ChartWindowTest, YesSavesAndCloses) {
  ShowModified();
  const QString path = HomeFolder() + "/family.chart";
  Window.Chart().FileName = path;
  TMsgBoxRecorder recorder(IDYES);
  EXPECT_TRUE(Window.close());
  EXPECT_TRUE(QFileInfo(path).size() > 0);
  EXPECT_FALSE(Window.isVisible());
  EXPECT_TRUE(Window.Chart().FileName.isEmpty());
}

TEST_F(ChartWindowTest, AFailedSaveIsReportedAndKeepsTheWindowOpen) {
  ShowModified();
  const QString path = HomeFolder() + "/missing/folder/family.chart";
  Window.Chart().FileName = path;
  QStringList reported;
  SetReporter([&reported](TReportKind, const QString&, const QString& Text) { reported.append(Text); });
  TMsgBoxRecorder recorder(IDYES);
  EXPECT_FALSE(Window.close());
  SetReporter({});
  EXPECT_EQ(recorder.Texts, QStringList{"Save the changes to the chart?"});
  EXPECT_EQ(reported.size(), 1);
  EXPECT_TRUE(Window.isVisible());
  EXPECT_EQ(Window.Chart().Persons.size(), 1);
  EXPECT_EQ(Window.Chart().FileName, path);
  EXPECT_TRUE(Window.Chart().Modified);
}

TEST_F(ChartWindowTest, NewAsksToSaveUnsavedChanges) {
  for (const int answer : {IDCANCEL, IDNO}) {
    ShowModified();
    TMsgBoxRecorder recorder(answer);
    Window.mnu_New->trigger();
    EXPECT_EQ(recorder.Texts, QStringList{"Save the changes to the chart?"});
    EXPECT_EQ(Window.Chart().Persons.size(), answer == IDCANCEL ? 1 : 0);
    EXPECT_EQ(Window.Chart().Modified, answer == IDCANCEL);
  }
}

TEST_F(ChartWindowTest, MenusFollowTheChart) {
  emit Window.mnu_File->aboutToShow();
  EXPECT_FALSE(Window.mnu_Save->isEnabled());
  EXPECT_FALSE(Window.mnu_Save_As_Image->isEnabled());
  EXPECT_FALSE(Window.mnu_Save_As_Pdf->isEnabled());
  TChart& chart = Window.Chart();
  chart.AddChartPerson("A");
  chart.AddChartPerson("B");
  emit Window.mnu_File->aboutToShow();
  EXPECT_TRUE(Window.mnu_Save->isEnabled());
  EXPECT_TRUE(Window.mnu_Save_As_Pdf->isEnabled());
  for (const int selected : {0, 1, 2}) {
    chart.SetAllSelected(false);
    for (int i = 0; i < selected; ++i) chart.Persons[i].Selected = true;
    emit Window.mnu_Edit->aboutToShow();
    EXPECT_EQ(Window.mnu_Remove->isEnabled(), selected >= 1);
    EXPECT_EQ(Window.mnu_Align_Bottom->isEnabled(), selected >= 2);
  }
  Window.mnu_Link_Line->trigger();
  EXPECT_EQ(chart.LinkType, 1);
  Window.mnu_Options_Show_Dates->trigger();
  EXPECT_TRUE(chart.Options.DefaultShow.ShowDates);
  chart.Options.DefaultShow.ShowPicture = true;
  emit Window.mnu_Options_Show->aboutToShow();
  EXPECT_TRUE(Window.mnu_Options_Show_Pictures->isChecked());
}

TEST_F(ChartWindowTest, ExitWithAModifiedChartAndCancelKeepsTheProgramRunning) {
  TfrmFamilyMain main;
  Coordinator().ExitQueries = {CloseModifiedChartWindows};
  main.show();
  ShowModified();
  TMsgBoxRecorder recorder(IDCANCEL);
  EXPECT_FALSE(main.close());
  EXPECT_EQ(recorder.Texts, QStringList{"Save the changes to the chart?"});
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(Window.isVisible());
  EXPECT_EQ(Window.Chart().Persons.size(), 1);
  Coordinator().ExitQueries.clear();
  main.Shutdown();
}

}  // namespace
