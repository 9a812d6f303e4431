// Tests of the panel, the label and the collapsible panel: folding heights, the height that
// follows the contents and the veto, the exclusive selection, the fitted picture; and pictures of
// both reading directions to look at.
#include "controls/CollapsePanel.h"
#include "controls/WubControls.h"

#include "foundation/uLanguageFont.h"
#include "foundation/uLocal.h"
#include "foundation/u_Localize.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

// CollapseHeightSteps starts one pixel below the start and then drops 16 a step, and a step that
// would pass the title height stops on it: 129, 113, …, 33, then 33 − 16 = 17 is under 28, so the
// last step is 28. ExpandHeightSteps climbs from 30 by 16 up to 126, and 126 + 16 = 142 passes
// 130, so it ends on 130.
TEST(CollapsePanel, HeightStepsWalkSixteenPixelsAtATime) {
  EXPECT_EQ(CollapseHeightSteps(130, 28), (QList<int>{129, 113, 97, 81, 65, 49, 33, 28}));
  EXPECT_EQ(ExpandHeightSteps(130), (QList<int>{30, 46, 62, 78, 94, 110, 126, 130}));
}

TEST(CollapsePanel, FoldsToTheTitleAndUnfoldsToTheDesignHeight) {
  // The host's stretch takes the spare room, so the host's layout does not pull the panel beyond
  // the heights that folding sets.
  QWidget host;
  auto* column = new QVBoxLayout(&host);
  auto* panel = new TCollapsePanel;
  column->addWidget(panel);
  column->addStretch();
  host.resize(300, 400);
  host.show();
  // The panel is 130 high when it folds, and the fold records that height as the design height
  // that unfolding returns to.
  panel->resize(300, 130);
  panel->SetCollapse(true);
  EXPECT_EQ(panel->DesignHeight(), 130);
  EXPECT_EQ(panel->height(), 28);  // the host's layout already holds the folded height
  panel->SetCollapse(false);
  EXPECT_EQ(panel->height(), 130);

  // No host here. The design height is set first, and the 40-pixel size just before folding must
  // not replace it.
  TCollapsePanel low;
  low.SetDesignHeight(90);
  low.resize(300, 40);
  low.SetCollapse(true);
  EXPECT_EQ(low.DesignHeight(), 90);  // 40 pixels is not remembered
  // After unfolding, the test expects 200 and not the 50 set just before, so unfolding does not
  // simply take the last SetDesignHeight value.
  low.SetDesignHeight(50);
  low.SetCollapse(false);
  EXPECT_EQ(low.height(), 200);
}

namespace {

// A data-sheet section: four edit boxes laid out below the title bar by the panel's own layout,
// and a fifth the host hid.
struct TSection {
  // Panel and Unused are created without a parent. The panel's layout adopts the edits and Unused,
  // and the sheet's layout adopts the panel, so the sheet deletes them all.
  TCollapsePanel* Panel = new TCollapsePanel;
  QList<TWubEdit*> Edits;
  TWubEdit* Unused = new TWubEdit;

  explicit TSection(bool formLayout) {
    // Building the layout with Panel as its parent installs it as the panel's own layout, so the
    // panel lays out the edits itself.
    QLayout* contents = formLayout ? static_cast<QLayout*>(new QFormLayout(Panel)) : new QVBoxLayout(Panel);
    // The top margin is the title height plus 6, which keeps every edit below the title bar.
    contents->setContentsMargins(8, TCollapsePanel::kTitleHeight + 6, 8, 8);
    for (int i = 0; i < 4; ++i) {
      Edits.append(new TWubEdit);
      // Only the form layout gets a label beside each edit. The vertical layout gets the edit
      // alone.
      if (auto* rows = qobject_cast<QFormLayout*>(contents))
        rows->addRow(new QLabel(QStringLiteral("\u0627\u0644\u062D\u0642\u0644")), Edits.last());
      else
        contents->addWidget(Edits.last());
    }
    contents->addWidget(Unused);
    // Unused is hidden after being laid out, so the tests can check that unfolding does not show
    // it again.
    Unused->hide();
  }
  // Counts only the four edits. Unused is left out on purpose, because it must stay hidden.
  int VisibleEdits() const {
    return int(std::count_if(Edits.begin(), Edits.end(), [](const TWubEdit* edit) { return edit->isVisible(); }));
  }
};

}  // namespace

TEST(CollapsePanel, PanelWithLaidOutContentsFoldsToItsTitle) {
  // Each check runs once with a vertical layout and once with a form layout.
  for (const bool formLayout : {false, true}) {
    QWidget sheet;
    auto* column = new QVBoxLayout(&sheet);
    TSection section(formLayout), early(formLayout);
    column->addWidget(section.Panel);
    column->addWidget(early.Panel);
    column->addStretch();
    // Folding before the first show checks that a fold holds even when the first layout happens
    // later.
    early.Panel->SetCollapse(true);  // folded before the sheet is first shown
    sheet.resize(320, 500);
    sheet.show();
    EXPECT_EQ(early.Panel->height(), 28);
    EXPECT_EQ(early.VisibleEdits(), 0);
    const int laidOut = section.Panel->height();
    // Laid-out contents above 100 pixels make the fold to 28 a real change, and give the unfold a
    // height to restore.
    ASSERT_GT(laidOut, 100);

    section.Panel->SetCollapse(true);
    // Together with the next check, this ties the fold to the title bar: a bottom row of 25 gives
    // 25 + 1 + 2 = 28, a 2-pixel edge below the title.
    EXPECT_EQ(section.Panel->height(), section.Panel->TitleBar()->geometry().bottom() + 1 + 2);
    EXPECT_EQ(section.Panel->height(), 28);
    EXPECT_TRUE(section.Panel->TitleBar()->isVisible());
    EXPECT_EQ(section.VisibleEdits(), 0);

    section.Panel->SetCollapse(false);
    // Unfolding restores the exact laid-out height and the four edits, while the edit the host hid
    // stays hidden.
    EXPECT_EQ(section.Panel->height(), laidOut);
    EXPECT_EQ(section.VisibleEdits(), 4);
    EXPECT_FALSE(section.Unused->isVisible());
  }
}

TEST(CollapsePanel, UnfoldedPanelFollowsItsContents) {
  QWidget sheet;
  auto* column = new QVBoxLayout(&sheet);
  TSection section(false);
  column->addWidget(section.Panel);
  column->addStretch();
  sheet.resize(320, 500);
  sheet.show();
  const int laidOut = section.Panel->height();
  // The distance between the bottoms of the second and fourth edits is the room two rows take,
  // spacing included.
  const int twoRows = section.Edits[3]->geometry().bottom() - section.Edits[1]->geometry().bottom();
  ASSERT_GT(twoRows, 0);

  section.Edits[2]->hide();
  section.Edits[3]->hide();
  // The panel's height follows the layout through events, so the test polls until the height drops
  // by the two rows.
  EXPECT_TRUE(QTest::qWaitFor([&] { return section.Panel->height() == laidOut - twoRows; }));
  EXPECT_EQ(section.Panel->height(), laidOut - twoRows);

  section.Edits[2]->show();
  section.Edits[3]->show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return section.Panel->height() == laidOut; }));
  EXPECT_EQ(section.Panel->height(), laidOut);
}

TEST(CollapsePanel, OnCollapseCanVeto) {
  TCollapsePanel panel;
  int after = 0;
  // The OnCollapse handler sets cancel. The fold must then change nothing, and OnAfterCollapse
  // must not fire.
  QObject::connect(&panel, &TCollapsePanel::OnCollapse, &panel, [](TCollapsePanel*, bool& cancel) { cancel = true; });
  QObject::connect(&panel, &TCollapsePanel::OnAfterCollapse, &panel, [&after](TCollapsePanel*, bool&) { ++after; });
  panel.SetCollapse(true);
  EXPECT_FALSE(panel.Collapse());
  // An unshown panel's default height of 130 is kept after the vetoed fold.
  EXPECT_EQ(panel.height(), 130);
  EXPECT_EQ(after, 0);
}

TEST(CollapsePanel, OnlyOneLabelOfAParentIsSelected) {
  QWidget parent;
  // The three labels share a parent, so selecting b clears a, and c is never selected.
  TWubLabel a(&parent), b(&parent), c(&parent);
  a.SetSelected(true);
  b.SetSelected(true);
  EXPECT_FALSE(a.Selected());
  EXPECT_TRUE(b.Selected());
  EXPECT_FALSE(c.Selected());
}

TEST(CollapsePanel, FittedPictureIsCentredInThePanel) {
  // A 200×200 picture fitted into 100×50 becomes 50×50, centred across: (100 − 50) / 2 = 25.
  // Centring without fitting keeps 200×200 at ((100 − 200) / 2, (50 − 200) / 2) = (−50, −75).
  EXPECT_EQ(FitRectProportional(QRect(0, 0, 100, 50), QRect(0, 0, 200, 200)), QRect(25, 0, 50, 50));
  TWubPanel panel;
  QPixmap picture(200, 200);
  picture.fill(Qt::red);
  panel.SetPicture(picture);
  panel.SetPictureCentered(true);
  EXPECT_EQ(panel.PictureRect(QRect(0, 0, 100, 50)), QRect(-50, -75, 200, 200));
}

namespace {

// A form with one of each control, in the given direction.
QImage FormPicture(Qt::LayoutDirection direction) {
  // One form per direction, holding each control type, with one collapsible panel left open and
  // one folded.
  QWidget form;
  form.setLayoutDirection(direction);
  form.setAutoFillBackground(true);
  auto* column = new QVBoxLayout(&form);
  auto* edit = new TWubEdit;
  edit->SetTextHint(QStringLiteral("\u0627\u0644\u0627\u0633\u0645 / Name"));
  edit->SetRightToLeft(direction == Qt::RightToLeft);
  column->addWidget(edit);
  auto* memo = new TWubMemo;
  memo->SetText(QStringLiteral("\u0645\u062D\u0645\u062F \u0639\u0644\u064A\nsecond line"));
  memo->SetRightToLeft(direction == Qt::RightToLeft);
  memo->setFixedHeight(60);
  column->addWidget(memo);
  auto* panel = new TWubPanel;
  panel->SetGradiant(true);
  panel->SetColor(QColor(0x70, 0x90, 0xC0));
  QPixmap picture(80, 40);
  picture.fill(Qt::darkGreen);
  QPainter(&picture).fillRect(10, 10, 20, 20, Qt::yellow);
  panel->SetPicture(picture);
  panel->SetPictureAdjusted(true);
  panel->SetCaption(QStringLiteral("\u0635\u0648\u0631\u0629 Caption"));
  panel->SetAlignment(Qt::AlignLeft);
  panel->SetVerticalAlignment(TWubPanel::vaBottom);
  panel->setFixedHeight(70);
  column->addWidget(panel);
  auto* label = new TWubLabel;
  label->setText(QStringLiteral("\u0639\u0646\u0648\u0627\u0646 Label"));
  label->SetBorder(true);
  label->SetSelected(true);
  label->SetShadowColor(Qt::lightGray);
  label->setFixedHeight(30);
  column->addWidget(label);
  auto* open = new TCollapsePanel;
  open->SetTitle(QStringLiteral("\u0627\u0644\u0645\u064A\u0644\u0627\u062F Open"));
  column->addWidget(open);
  auto* closed = new TCollapsePanel;
  closed->SetTitle(QStringLiteral("\u0627\u0644\u0648\u0641\u0627\u0629 Closed"));
  column->addWidget(closed);
  column->addStretch();
  form.resize(320, 420);
  form.show();
  // The panel folds after the form is shown, so the picture shows the folded state reached from a
  // laid-out form.
  closed->SetCollapse(true);
  return form.grab().toImage();
}

}  // namespace

TEST(CollapsePanel, PicturesOfBothDirections) {
  // The output folder comes from the build definition, and mkpath creates it when it is missing.
  const QString folder = QStringLiteral(VEROQ_TEST_OUTPUT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(FormPicture(Qt::RightToLeft).save(folder + QStringLiteral("/controls_rtl.png")));
  EXPECT_TRUE(FormPicture(Qt::LeftToRight).save(folder + QStringLiteral("/controls_ltr.png")));
}

// The title takes the language's font, 11 points bold: after Persian -> Urdu it draws with the font
// that has every Urdu letter, as a fresh Urdu start does, not with a family fixed at creation.
TEST(CollapsePanel, TitleFollowsTheLanguagesFont) {
  TCollapsePanel panel;
  panel.SetTitle(QStringLiteral("خلاصہ"));
  ASSERT_TRUE(LoadLanguage(BuiltinLanguageResource(QStringLiteral("persian.local"))));
  ASSERT_TRUE(LoadLanguage(BuiltinLanguageResource(QStringLiteral("urdu.local"))));
  // Processing events lets the new application font reach the title bar before it is read.
  QApplication::processEvents();  // the application font reaches the widgets
  // The title bar is found by its object name.
  const QFont title = panel.findChild<QWidget*>(QStringLiteral("TitleBar"))->font();
  EXPECT_EQ(title.families(), QApplication::font().families());
  EXPECT_TRUE(title.families().contains(QStringLiteral("Noto Sans Arabic UI")));
  EXPECT_EQ(title.pointSize(), 11);
  EXPECT_TRUE(title.bold());
  // Clearing the language, reapplying the font and going back to left-to-right puts back the
  // global state the earlier Load calls changed, so later tests start clean.
  Local.Clear();
  ApplyLanguageFont();
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  QApplication::processEvents();
}
