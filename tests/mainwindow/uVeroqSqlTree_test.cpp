// The SQL person tree view on the family fixture: the first level, children listed through the
// wrong parent column, lazy reloading, in-place rename and the re-parenting drop.
#include "mainwindow/uVeroqSqlTree.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Relations.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QPaintEvent>
#include <QTest>
#include <memory>

namespace {

// Collects the person ids in the order of the nodes, so a comparison checks their order as well as
// which ids are present.
QStringList IdsOf(const QList<TPersonNode>& Nodes) {
  QStringList ids;
  for (const TPersonNode& n : Nodes) ids << n.person_id;
  return ids;
}

// Counts every row of ftRelation through the shared dm connection. A test reads it before and
// after a drop to show that the drop added no relation.
int RelationRows() {
  TQuery q;
  dm.OpenQuery(q, QStringLiteral("SELECT COUNT(*) FROM ftRelation"));
  return q.AsInteger(0);
}

// Collects the regions the widget paints.
class TPaintRecorder : public QObject {
 public:
  // Installs itself as an event filter on the widget it is given. Each paint event adds its region
  // to Painted, so Painted is the union of everything painted since then. Returning false lets the
  // widget paint as usual.
  explicit TPaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion Painted;
};

// The family fixture fills the database first, and then the view is built from PersonTreeSource.
// Each test therefore starts with only the first level loaded.
class SqlTreeTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    View.BuildPersonTree(PersonTreeSource());
  }
  // Returns null when the id has no loaded node. Children load only when a node is expanded, so a
  // node can be found only after all of its ancestors have been expanded.
  TPersonTreeItem* Expanded(const QString& Id) {
    TPersonTreeItem* item = View.FindNodeById(Id);
    if (item) item->setExpanded(true);
    return item;
  }
  // Loads Section > Grandfather > Father > children.
  TPersonTreeItem* FatherNode() {
    // The steps must run in this order: the Grandfather node exists only after Section is
    // expanded, and the Father node only after Grandfather is.
    Expanded(Ids.Section);
    Expanded(Ids.Grandfather);
    return Expanded(Ids.Father);
  }
  TPersonTreeView View;
};

TEST_F(SqlTreeTest, FirstLevelShowsMinusOneEmptyAndNullFathersAndTheGlobalParentButNotZero) {
  // A father_id of "-1", an empty string or NULL puts a person on the first level, but "0" does
  // not. The global parent is listed even though its father_id has just been set to "0".
  const QString minusOne = InsertRawPerson({"father_id", "person_name"}, {"-1", "M"});
  const QString empty = InsertRawPerson({"father_id", "person_name"}, {"", "E"});
  const QString null = InsertRawPerson({"father_id", "person_name"}, {QVariant(), "N"});
  const QString zero = InsertRawPerson({"father_id", "person_name"}, {"0", "Z"});
  SetPersonColumn(Ids.GlobalParent, "father_id", "0");  // a regenerated pseudo-root
  const QStringList ids = IdsOf(QueryFirstLevel(PersonTreeSource()));
  for (const QString& id : {minusOne, empty, null, Ids.Section, Ids.GlobalParent}) EXPECT_TRUE(ids.contains(id)) << id.toStdString();
  EXPECT_FALSE(ids.contains(zero));
}

TEST_F(SqlTreeTest, ManNamedAsMotherShowsThatChildMarkedAfterHisOwnChildren) {
  // W has no father and names the Father, a man, as its mother. Queried with "m", W is listed
  // under the Father after his three real children, marked "Error" and given the 0xDDDDFF
  // background.
  const QString wrong = InsertRawPerson({"father_id", "mother_id", "person_name"}, {"0", Ids.Father, "W"});
  const QList<TPersonNode> nodes = QueryChildNodes(PersonTreeSource(), Ids.Father, "m");
  ASSERT_EQ(IdsOf(nodes), QStringList({Ids.Child1, Ids.Child2, Ids.Child3, wrong}));
  EXPECT_EQ(nodes.last().mark, "Error");
  EXPECT_EQ(nodes.last().back_color, 0xDDDDFF);
  EXPECT_TRUE(nodes.first().mark.isEmpty());
  EXPECT_TRUE(nodes.first().has_children == false);
}

TEST_F(SqlTreeTest, CollapseDiscardsChildrenAndExpandReadsThemAgain) {
  TPersonTreeItem* father = FatherNode();
  ASSERT_TRUE(father);
  ASSERT_EQ(father->childCount(), 3);
  // This row is inserted after the children were read. It can appear only if collapsing drops the
  // three loaded nodes and expanding reads them again: 3 + 1 = 4.
  InsertRawPerson({"father_id", "person_name"}, {Ids.Father, "New"});
  father->setExpanded(false);
  EXPECT_EQ(father->childCount(), 0);
  // The indicator stays visible with no children loaded, so the collapsed node can still be
  // expanded.
  EXPECT_EQ(father->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  father->setExpanded(true);
  EXPECT_EQ(father->childCount(), 4);
}

// A collapse inside an expanded line keeps the rows above it expanded and the current row, and
// the rows under it expanded before are read again collapsed.
TEST_F(SqlTreeTest, CollapseInsideALineKeepsTheRowsAboveExpanded) {
  // The grandson gives Child1 something to expand, so the test can check that Child1 comes back
  // collapsed after the reload.
  const QString grandson = InsertRawPerson({"father_id", "person_name"}, {Ids.Child1, "Grandson"});
  TPersonTreeItem* father = FatherNode();
  ASSERT_TRUE(father);
  ASSERT_TRUE(Expanded(Ids.Child1));
  ASSERT_TRUE(View.FindNodeById(grandson));
  // The Father is made current before the collapse, to show that collapsing does not move the
  // current item.
  View.setCurrentItem(father);
  father->setExpanded(false);
  EXPECT_EQ(father->childCount(), 0);
  EXPECT_EQ(View.currentItem(), father);
  for (const QString& id : {Ids.Section, Ids.Grandfather}) EXPECT_TRUE(View.FindNodeById(id)->isExpanded());
  EXPECT_TRUE(View.RootItem()->isExpanded());
  father->setExpanded(true);
  ASSERT_EQ(father->childCount(), 3);
  EXPECT_FALSE(View.FindNodeById(Ids.Child1)->isExpanded());
  EXPECT_EQ(View.FindNodeById(Ids.Child1)->childCount(), 0);
}

TEST_F(SqlTreeTest, RenameStoresTheCleanedNameAndShowsIt) {
  TPersonTreeItem* father = FatherNode();
  TPersonTreeItem* child = View.FindNodeById(Ids.Child1);
  ASSERT_TRUE(father && child);
  // Each pair is what is typed and what is stored. 60 x's are cut to 50. An emoji at positions 49
  // and 50 would be split by that cut, so it is dropped whole, leaving 49 x's. A letter with two
  // marks at 48 to 50 is dropped with its marks, leaving 48. The last case comes out as shown,
  // with one space.
  const struct {
    QString typed;
    QString stored;
  } cases[] = {{"O'Brien", "O'Brien"},
               {QString(60, QLatin1Char('x')), QString(50, QLatin1Char('x'))},
               // The cut at 50 keeps whole characters: no half emoji, no letter without its marks.
               {QString(49, QLatin1Char('x')) + QStringLiteral("\U0001F600"), QString(49, QLatin1Char('x'))},
               {QString(48, QLatin1Char('x')) + QStringLiteral("\u0645\u0651\u064E"), QString(48, QLatin1Char('x'))},
               {QStringLiteral("مـحـمد  علي"), QStringLiteral("محمد علي")}};
  // All cases rename the same child one after another, so the database and the node text must
  // always follow the latest rename.
  for (const auto& c : cases) {
    EXPECT_TRUE(View.PersonTreeEdited(child, c.typed)) << c.typed.toStdString();
    EXPECT_EQ(PersonColumn(Ids.Child1, "person_name").toString(), c.stored);
    EXPECT_EQ(child->text(0), c.stored);
  }
  // A name made only of spaces is refused, and the node keeps the last stored name.
  EXPECT_FALSE(View.PersonTreeEdited(child, "   "));
  EXPECT_EQ(child->text(0), cases[std::size(cases) - 1].stored);
}

TEST_F(SqlTreeTest, DropOnAManMovesTheNodesAndChangesTheirFather) {
  FatherNode();
  TPersonTreeItem* omar = View.FindNodeById(Ids.Child3);
  View.clearSelection();
  // Two children are selected, and the drop moves both of them.
  View.FindNodeById(Ids.Child1)->setSelected(true);
  View.FindNodeById(Ids.Child2)->setSelected(true);
  // Omar is expanded before the drop, so the moved nodes can be found under him. The Father keeps
  // 3 − 2 = 1 child.
  omar->setExpanded(true);
  ASSERT_TRUE(View.PersonTreeDragDrop(omar));
  EXPECT_EQ(PersonColumn(Ids.Child1, "father_id").toString(), Ids.Child3);
  EXPECT_EQ(PersonColumn(Ids.Child2, "father_id").toString(), Ids.Child3);
  EXPECT_EQ(View.FindNodeById(Ids.Child1)->parent(), omar);
  EXPECT_EQ(View.FindNodeById(Ids.Father)->childCount(), 1);
}

TEST_F(SqlTreeTest, DropOnAWomanSetsTheMotherRecordsTheMarriageAndKeepsTheNodes) {
  TPersonTreeItem* father = FatherNode();
  // The milk mother's node is loaded only through the global parent, so that node must be expanded
  // before it can be found.
  Expanded(Ids.GlobalParent);
  TPersonTreeItem* huda = View.FindNodeById(Ids.MilkMother);
  // Only the current item is set, so this drop carries the single node Child1.
  View.setCurrentItem(View.FindNodeById(Ids.Child1));
  ASSERT_TRUE(View.PersonTreeDragDrop(huda));
  EXPECT_EQ(PersonColumn(Ids.Child1, "mother_id").toString(), Ids.MilkMother);
  EXPECT_EQ(PersonColumn(Ids.Child1, "father_id").toString(), Ids.Father);
  // The marriage is recorded between the child's father and the woman dropped on, while the
  // child's node stays under his father.
  EXPECT_TRUE(AreMarried(Ids.Father, Ids.MilkMother));
  EXPECT_EQ(View.FindNodeById(Ids.Child1)->parent(), father);
}

TEST_F(SqlTreeTest, DropFromTheRootRecordsNoMarriage) {
  // The loner has father_id "-1", so he sits on the first level. FillPersonTree reloads that level
  // so his node exists.
  const QString loner = InsertRawPerson({"father_id", "person_name", "gender"}, {"-1", "L", "m"});
  View.FillPersonTree();
  Expanded(Ids.GlobalParent);
  View.setCurrentItem(View.FindNodeById(loner));
  // Counted before the drop. Equal counts afterwards mean no marriage row was written for a child
  // without a father.
  const int relations = RelationRows();
  ASSERT_TRUE(View.PersonTreeDragDrop(View.FindNodeById(Ids.Wife2)));
  EXPECT_EQ(PersonColumn(loner, "mother_id").toString(), Ids.Wife2);
  EXPECT_EQ(RelationRows(), relations);
}

TEST_F(SqlTreeTest, DropIsRefusedWithTheGlobalParentSelectedOrWhenItMakesACycle) {
  FatherNode();
  // The drop is refused when the global parent is current. Grandfather onto Child1 is refused too,
  // because Child1 descends from him. Grandfather's father_id stays Section, and only one message
  // is recorded across both refusals.
  View.setCurrentItem(View.FindNodeById(Ids.GlobalParent));
  EXPECT_FALSE(View.PersonTreeDragDrop(View.FindNodeById(Ids.Child1)));
  View.setCurrentItem(View.FindNodeById(Ids.Grandfather));
  EXPECT_FALSE(View.PersonTreeDragDrop(View.FindNodeById(Ids.Child1)));
  EXPECT_EQ(PersonColumn(Ids.Grandfather, "father_id").toString(), Ids.Section);
  EXPECT_EQ(Recorder.Texts.size(), 1);
}

TEST_F(SqlTreeTest, ReadOnlyViewNeverWrites) {
  FatherNode();
  // With the view read-only, the drop and the added child both fail, and the database keeps
  // Child1's original father.
  View.SetReadOnly(true);
  View.setCurrentItem(View.FindNodeById(Ids.Child1));
  EXPECT_FALSE(View.PersonTreeDragDrop(View.FindNodeById(Ids.Child3)));
  EXPECT_EQ(View.AddChildNode(View.FindNodeById(Ids.Child3), "m"), nullptr);
  EXPECT_EQ(PersonColumn(Ids.Child1, "father_id").toString(), Ids.Father);
}

TEST_F(SqlTreeTest, AddChildNodeNamesTheChildByTheParentsCount) {
  TPersonTreeItem* father = FatherNode();
  // The number in the new name is 4 because the Father already has three children.
  TPersonTreeItem* added = View.AddChildNode(father, "f");
  ASSERT_TRUE(added);
  EXPECT_EQ(added->Node().person_name, QStringLiteral("ابنة 4"));
  EXPECT_EQ(PersonColumn(added->PersonId(), "father_id").toString(), Ids.Father);
}

TEST_F(SqlTreeTest, RemovingAPersonRemovesEveryLoadedNodeOfHim) {
  SetPersonColumn(Ids.Child1, "mother_id", Ids.Child3);  // also listed under Omar, as an error
  FatherNode();
  Expanded(Ids.Child3);
  // Child1 is loaded twice, under the Father and under Omar, and RemovePersonNodes clears both
  // copies.
  ASSERT_EQ(View.FindAllNodes(Ids.Child1).size(), 2);
  View.RemovePersonNodes(Ids.Child1);
  EXPECT_TRUE(View.FindAllNodes(Ids.Child1).isEmpty());
}

// Reading right to left the branch cells lie right of the item rectangles; a row that leaves the
// selection is repainted there too, so no selection colour stays behind in them.
TEST_F(SqlTreeTest, ARowLeavingTheSelectionIsRepaintedAcrossItsBranchCell) {
  // With right-to-left layout the branch cells lie to the right of each item rectangle, which the
  // rectangle computed below relies on.
  View.setLayoutDirection(Qt::RightToLeft);
  View.resize(400, 300);
  FatherNode();
  View.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  TPersonTreeItem* first = View.FindNodeById(Ids.Child1);
  TPersonTreeItem* second = View.FindNodeById(Ids.Child2);
  ASSERT_TRUE(first && second);
  const QRect firstRect = View.visualItemRect(first);
  QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, firstRect.center());
  ASSERT_TRUE(first->isSelected());
  // Flushes the paints caused by the first click before the recorder starts, so only the repaint
  // from the selection change is recorded.
  QApplication::processEvents();
  TPaintRecorder recorder(View.viewport());
  QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, View.visualItemRect(second).center());
  ASSERT_TRUE(second->isSelected() && !first->isSelected());
  // Repainting happens later in the event loop, so the test waits until the old row's rectangle
  // has been painted.
  ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.Painted.intersects(firstRect); }));
  // Spans from the right edge of the item to the edge of the viewport. For example, a right edge
  // at 299 in a viewport 380 wide gives x 300 and width 80.
  const QRect branchCell(firstRect.right() + 1, firstRect.top(), View.viewport()->width() - firstRect.right() - 1,
                         firstRect.height());
  // An empty cell would make the check below pass without testing anything.
  ASSERT_FALSE(branchCell.isEmpty());
  EXPECT_TRUE((QRegion(branchCell) - recorder.Painted).isEmpty());
}

TEST(PersonIdsMime, RoundTrips) {
  // The ids go through the mime data and come back in the same order, and a null mime object gives
  // an empty list.
  std::unique_ptr<QMimeData> data(NewPersonIdsMimeData({"{A}", "{B}"}));
  EXPECT_EQ(PersonIdsFromMimeData(data.get()), QStringList({"{A}", "{B}"}));
  EXPECT_TRUE(PersonIdsFromMimeData(nullptr).isEmpty());
}

}  // namespace
