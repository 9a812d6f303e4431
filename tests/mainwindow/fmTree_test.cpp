// The tree frame on the family fixture: locating, history, zoom, smart expand and the cycle guard.
#include "mainwindow/fmTree.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Relations.h"
#include "foundation/u_Options.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

class TreeFrameTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    Frame.ConfigureTreeFrame(false);
  }
  // A man under the root with Count children; each child gets one child of his own when asked.
  QString ManWithChildren(int Count, bool Grandchildren) {
    TTransaction transaction(dm);
    const QString man = InsertRawPerson({"father_id", "person_name", "gender"}, {"-1", "P", "m"});
    for (int i = 0; i < Count; ++i) {
      const QString child = InsertRawPerson({"father_id", "person_name", "gender", "order_by_father"}, {man, "C", "m", i + 1});
      if (Grandchildren || i == 0) InsertRawPerson({"father_id", "person_name", "gender"}, {child, "G", "m"});
    }
    transaction.Commit();
    Frame.LoadTree(true);
    return man;
  }
  TframTree Frame;
};

TEST_F(TreeFrameTest, LocatesAGrandchildOfACollapsedManOnce) {
  TPersonTreeItem* found = Frame.LocatePerson(Ids.Child1);
  ASSERT_TRUE(found);
  EXPECT_EQ(Frame.trv->SelectedNode(), found);
  EXPECT_TRUE(Frame.FindNodeById(Ids.Grandfather)->isExpanded());
  EXPECT_EQ(found->parent(), Frame.FindNodeById(Ids.Father));
  Frame.LocatePerson(Ids.Child1);
  EXPECT_EQ(Frame.History, QStringList({Ids.Child1}));
}

TEST_F(TreeFrameTest, LocatesAPersonWithoutFatherThroughTheGlobalParent) {
  EXPECT_TRUE(Frame.LocatePerson(Ids.MilkDaughter));
  EXPECT_FALSE(Frame.LocatePerson(QStringLiteral("{NOBODY}")));
}

TEST_F(TreeFrameTest, LocatingAfterGoingBackReplacesTheNextEntryOnly) {
  for (const QString& id : {Ids.Child1, Ids.Child2, Ids.Child3}) Frame.LocatePerson(id);
  Frame.HistoryPrevious();
  Frame.HistoryPrevious();
  EXPECT_EQ(Frame.trv->SelectedNode()->PersonId(), Ids.Child1);
  Frame.LocatePerson(Ids.Father);
  EXPECT_EQ(Frame.History, QStringList({Ids.Child1, Ids.Father, Ids.Child3}));
  EXPECT_EQ(Frame.HistoryIndex, 1);
}

// Another window wrote the person: the frame shows him by his stored name, only under the parents
// he has now (the root for a first-level person), keeps him selected and names him so in its
// header; a person no longer stored loses his items.
TEST_F(TreeFrameTest, RefreshedPersonShowsAsStoredWhereHeIsStored) {
  ASSERT_TRUE(Frame.LocatePerson(Ids.Wife1));
  Frame.FindNodeById(Ids.Wife1)->setExpanded(true);
  ASSERT_TRUE(Frame.LocatePerson(Ids.Child1));
  const auto parentsOf = [&](const QString& Id) {
    QStringList parents;
    for (TPersonTreeItem* item : Frame.trv->FindAllNodes(Id))
      parents << TPersonTreeView::ItemOf(item->parent())->PersonId();
    parents.sort();
    return parents;
  };
  const auto sorted = [](QStringList Ids) {
    Ids.sort();
    return Ids;
  };
  ASSERT_EQ(parentsOf(Ids.Child1), sorted({Ids.Father, Ids.Wife1}));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, "person_name", "Hasan"));
  Frame.RefreshNodeCaption(Ids.Child1);
  for (TPersonTreeItem* item : Frame.trv->FindAllNodes(Ids.Child1)) EXPECT_EQ(item->text(0), "Hasan");
  EXPECT_TRUE(Frame.lblName->text().startsWith("Hasan")) << qPrintable(Frame.lblName->text());
  const struct {
    const char* Step;
    const char* Column;
    QString Value;
    QStringList Parents;
  } steps[] = {{"father removed", "father_id", "0", {Ids.Wife1}},
               {"father set again", "father_id", Ids.Father, sorted({Ids.Father, Ids.Wife1})},
               {"mother removed", "mother_id", "0", {Ids.Father}},
               {"first level", "father_id", "-1", {"-1"}}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Step);
    ASSERT_TRUE(SetPersonColumn(Ids.Child1, step.Column, step.Value));
    Frame.RefreshNodeCaption(Ids.Child1);
    EXPECT_EQ(parentsOf(Ids.Child1), step.Parents);
    ASSERT_TRUE(Frame.trv->SelectedNode());
    EXPECT_EQ(Frame.trv->SelectedNode()->PersonId(), Ids.Child1);
  }
  EXPECT_FALSE(Frame.lblName->text().contains("Ahmad")) << qPrintable(Frame.lblName->text());
  EXPECT_TRUE(Frame.FindNodeById(Ids.Child2));
  ASSERT_TRUE(dm.ExecSql("DELETE FROM ftPerson WHERE person_id = ?", {Ids.Child1}));
  Frame.RefreshNodeCaption(Ids.Child1);
  EXPECT_TRUE(Frame.trv->FindAllNodes(Ids.Child1).isEmpty());
}

TEST_F(TreeFrameTest, ZoomStaysBetweenSixAndTwentyFour) {
  const struct {
    int asked, size;
  } cases[] = {{9, 9}, {25, 24}, {2, 6}};
  for (const auto& c : cases) {
    Frame.SetTreeFontSize(c.asked);
    EXPECT_EQ(Frame.trv->font().pointSize(), c.size);
    EXPECT_EQ(Options.TreeFontSize, c.size);
  }
  Frame.actZoomIn->trigger();
  EXPECT_EQ(Frame.FontSize, 7);
}

TEST_F(TreeFrameTest, SmartExpandOpensOneLineForManyDescendantsAndAllForFew) {
  const QString many = ManWithChildren(600, false);
  Frame.trv->setCurrentItem(Frame.FindNodeById(many));
  Frame.SmartExpand();
  TPersonTreeItem* node = Frame.FindNodeById(many);
  ASSERT_EQ(node->childCount(), 600);
  EXPECT_TRUE(node->child(0)->isExpanded());
  EXPECT_FALSE(node->child(1)->isExpanded());

  const QString few = ManWithChildren(10, true);  // 20 descendants
  Frame.trv->setCurrentItem(Frame.FindNodeById(few));
  Frame.SmartExpand();
  node = Frame.FindNodeById(few);
  ASSERT_EQ(node->childCount(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(node->child(i)->isExpanded()) << i;
}

// A person whose ancestors loop cannot be reached from the first level: the user is told why.
TEST_F(TreeFrameTest, ParentCyclesDoNotHangLocatingAndAreReported) {
  TCycleIds cycle;
  ASSERT_TRUE(AddCycleFixture(cycle));
  Frame.LoadTree(true);
  const QString loop = QStringLiteral("Can't locate this person: one of his ancestors is recorded as his own ancestor.");
  for (const QString& id : {cycle.A, cycle.D, cycle.Self, cycle.M1}) {
    Recorder.Texts.clear();
    EXPECT_FALSE(Frame.LocatePerson(id)) << id.toStdString();
    EXPECT_EQ(Recorder.Texts, QStringList({loop})) << id.toStdString();
  }
}

// Long lines of descent: the view lays its rows out once for the whole line (each layout sets the
// range of the vertical scroll bar), and the ancestor walk has no depth limit.
class DeepLineTest : public TreeFrameTest {
 protected:
  void SetUp() override {
    TreeFrameTest::SetUp();
    Line = AddFatherChain(1500);
    ASSERT_EQ(Line.size(), 1500);
    Frame.LoadTree(true);
    Frame.resize(400, 300);
    Frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame));
  }
  // Layouts of the rows while Run runs, and up to the next need of the rows.
  template <typename F>
  qsizetype LayoutsDuring(F Run) {
    QSignalSpy layouts(Frame.trv->verticalScrollBar(), &QScrollBar::rangeChanged);
    Run();
    Frame.trv->visualItemRect(Frame.trv->currentItem());
    return layouts.size();
  }
  QStringList Line;
};

TEST_F(DeepLineTest, SmartExpandOpensTheWholeLineInOneLayout) {
  Frame.trv->setCurrentItem(Frame.FindNodeById(Line.first()));
  EXPECT_LE(LayoutsDuring([&] { Frame.SmartExpand(); }), 2);
  TPersonTreeItem* last = Frame.trv->FindNodeById(Line.last(), Frame.FindNodeById(Line.first()));
  ASSERT_TRUE(last);
  EXPECT_EQ(Frame.trv->NodeLevel(last), 1500);
  EXPECT_EQ(Frame.trv->currentItem(), Frame.FindNodeById(Line.first()));
}

TEST_F(DeepLineTest, LocatesAPersonFarBelowTheLoadedPart) {
  TPersonTreeItem* found = nullptr;
  EXPECT_LE(LayoutsDuring([&] { found = Frame.LocatePerson(Line.at(1199)); }), 2);
  ASSERT_TRUE(found);
  EXPECT_EQ(Frame.trv->NodeLevel(found), 1200);
  EXPECT_EQ(Frame.trv->currentItem(), found);
  EXPECT_TRUE(Recorder.Texts.isEmpty());
}

// The current row is scrolled to sideways as well: its caption shows, with a horizontal scroll bar
// to reach the rest, in a left-to-right and in a mirrored view.
TEST_F(DeepLineTest, ADeepCurrentRowShowsInBothDirections) {
  for (const bool mirrored : {false, true}) {
    Frame.SetTreeMirrored(mirrored);
    TPersonTreeItem* found = Frame.LocatePerson(Line.at(mirrored ? 299 : 399));
    ASSERT_TRUE(found);
    QApplication::processEvents();
    const QRect viewport = Frame.trv->viewport()->rect();
    const QRect row = Frame.trv->visualItemRect(found);
    const int captionEdge = mirrored ? row.right() : row.left();  // where the icon and caption begin
    EXPECT_TRUE(viewport.contains(captionEdge, row.center().y())) << mirrored << " " << captionEdge;
    const int captionWidth = Frame.trv->fontMetrics().horizontalAdvance(found->text(0));
    EXPECT_TRUE(viewport.contains(mirrored ? captionEdge - captionWidth : captionEdge + captionWidth, row.center().y()))
        << mirrored;
    EXPECT_GT(Frame.trv->horizontalScrollBar()->maximum(), 0) << mirrored;
  }
}

// The press makes the clicked node the current one before the view moves its selection; the
// selection change must still show the clicked person.
TEST_F(TreeFrameTest, AClickOnAnotherPersonSelectsHim) {
  Frame.resize(400, 600);
  Frame.show();
  Frame.LocatePerson(Ids.Child1);
  TPersonTreeItem* other = Frame.FindNodeById(Ids.Child2);
  ASSERT_TRUE(other);
  QSignalSpy selected(&Frame, &TframTree::PersonSelected);
  QTest::mouseClick(Frame.trv->viewport(), Qt::LeftButton, {}, Frame.trv->visualItemRect(other).center());
  ASSERT_EQ(Frame.trv->currentItem(), other);
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.at(0).at(0).toString(), Ids.Child2);
}

// Selecting a person moves a shown lineage window along; it does not open that window.
TEST_F(TreeFrameTest, SelectingAPersonDoesNotOpenTheLineageWindow) {
  QStringList calls;
  Coordinator().SetToolWindow(TToolWindow::PersonPath, [&](const QString& id) { return calls << "show " + id, true; });
  Coordinator().SetToolWindow(TToolWindow::PersonPathIfShown, [&](const QString& id) { return calls << "if shown " + id, false; });
  Frame.LocatePerson(Ids.Child1);
  Coordinator().SetToolWindow(TToolWindow::PersonPath, {});
  Coordinator().SetToolWindow(TToolWindow::PersonPathIfShown, {});
  EXPECT_EQ(calls, QStringList({"if shown " + Ids.Child1}));
}

TEST_F(TreeFrameTest, CtrlDropOnASiblingIsRefused) {
  Frame.LocatePerson(Ids.Child2);
  Frame.SetOtherRelation(Ids.Child1, Frame.FindNodeById(Ids.Child2));
  EXPECT_EQ(Recorder.Texts, QStringList({"Can't set other relationship. Have same parent."}));
}

// Founders under one section, and persons at the top of the tree, share no parent: a Ctrl drop
// between them opens the relationship dialog.
TEST_F(TreeFrameTest, CtrlDropBetweenFoundersOpensTheRelationDialog) {
  struct TRecordingDialog : IRelationDialog {
    QStringList Runs;
    bool Run(const QString& PersonId1, const QString& PersonId2) override {
      Runs << PersonId1 + QStringLiteral(" on ") + PersonId2;
      return false;
    }
  } dialog;
  Coordinator().RelationDialog = &dialog;
  const QString founder = InsertRawPerson({"father_id", "mother_id", "person_name", "gender"}, {Ids.Section, "0", "Salma", "f"});
  const QString top1 = InsertRawPerson({"father_id", "mother_id", "person_name", "gender"}, {"-1", "0", "Fahd", "m"});
  const QString top2 = InsertRawPerson({"father_id", "mother_id", "person_name", "gender"}, {"-1", "-1", "Hind", "f"});
  Frame.LoadTree(true);
  for (const auto& [dragged, target] : {std::pair{Ids.Grandfather, founder}, std::pair{top1, top2}}) {
    Frame.LocatePerson(target);
    Frame.SetOtherRelation(dragged, Frame.FindNodeById(target));
  }
  Coordinator().RelationDialog = nullptr;
  EXPECT_TRUE(Recorder.Texts.isEmpty());
  EXPECT_EQ(dialog.Runs, QStringList({Ids.Grandfather + " on " + founder, top1 + " on " + top2}));
}

// A drop that gives Omar a mother would marry her to his father: not Ahmad's own daughter. The
// question says so before the parent changes, and no marriage is written.
TEST_F(TreeFrameTest, DropOnTheFathersDaughterSaysNoMarriageWillBeRecorded) {
  Frame.LocatePerson(Ids.Child3);
  Frame.ReparentSelection(Frame.FindNodeById(Ids.Child2), QPoint(10, 10));  // the recorder answers OK
  ASSERT_EQ(Recorder.Texts.size(), 1);
  EXPECT_TRUE(Recorder.Texts[0].contains("|No marriage will be recorded between the two parents:\r"
                                         "Ahmad and Sara have a parent/child relationship\r"))
      << Recorder.Texts[0].toStdString();
  EXPECT_EQ(PersonColumn(Ids.Child3, "mother_id").toString(), Ids.Child2);
  EXPECT_FALSE(AreMarried(Ids.Father, Ids.Child2));
}

TEST_F(TreeFrameTest, DropOnTheSpouseIsRefused) {
  Frame.LocatePerson(Ids.Father);
  Frame.LocatePerson(Ids.Wife1);
  Frame.ReparentSelection(Frame.FindNodeById(Ids.Father), QPoint(10, 10));
  ASSERT_EQ(Recorder.Texts.size(), 1);
  EXPECT_TRUE(Recorder.Texts[0].startsWith("A person cannot be attached under his or her husband or wife.|Fatima "));
  EXPECT_TRUE(Recorder.Texts[0].endsWith(" are married")) << Recorder.Texts[0].toStdString();
  EXPECT_EQ(PersonColumn(Ids.Wife1, "father_id").toString(), Ids.GlobalParent);
  // The view's own write refuses it too.
  Frame.LocatePerson(Ids.Wife1);
  EXPECT_FALSE(Frame.trv->PersonTreeDragDrop(Frame.FindNodeById(Ids.Father)));
  EXPECT_EQ(PersonColumn(Ids.Wife1, "father_id").toString(), Ids.GlobalParent);
}

TEST_F(TreeFrameTest, ShiftDropReordersSiblings) {
  Frame.LocatePerson(Ids.Child3);
  TPersonTreeItem* father = Frame.FindNodeById(Ids.Father);
  Frame.ReorderSiblings(Frame.FindNodeById(Ids.Child3), Frame.FindNodeById(Ids.Child1));
  father = Frame.FindNodeById(Ids.Father);
  ASSERT_EQ(father->childCount(), 3);
  EXPECT_EQ(TPersonTreeView::ItemOf(father->child(0))->PersonId(), Ids.Child3);
  EXPECT_EQ(PersonColumn(Ids.Child1, "order_by_father").toInt(), 2);
  EXPECT_EQ(PersonColumn(Ids.Child2, "order_by_father").toInt(), 3);
}

}  // namespace
