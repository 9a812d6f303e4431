// The spouses and children frame on the family fixture: headers, ticking children for the selected
// spouse, orders, removing a marriage and parent links, and hover feeding the info card.
#include "editing/fmMateChild.h"

#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/database/FamilyFixture.h"
#include "tests/editing/CountingCard.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QWidget>
#include <algorithm>
#include <numeric>

namespace {

class MateChildTest : public FamilyTreeTest {
 protected:
  // Answers the following boxes in turn (then Yes), keeping their texts.
  void Answer(QList<int> answers) {
    SetMsgBoxAnswerer([this, answers](const TMsgBoxRequest& request) mutable {
      Asked.append(request.Text);
      return answers.isEmpty() ? IDYES : answers.takeFirst();
    });
  }
  QAbstractItemModel* Children() const { return Frame.ChildrenList()->model(); }
  TsPerson ChildAt(int row) const { return Children()->index(row, 0).data(PersonItemRole).value<TsPerson>(); }
  bool TickedAt(int row) const { return Children()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked; }
  QStringList TickedIds() const {
    QStringList ids;
    for (int row = 0; row < Children()->rowCount(); ++row)
      if (TickedAt(row)) ids.append(ChildAt(row).person_id);
    return ids;
  }
  int RowOf(const QString& id) const {
    for (int row = 0; row < Children()->rowCount(); ++row)
      if (ChildAt(row).person_id == id) return row;
    return -1;
  }
  // Ticks or unticks a child's box as a click on it does.
  void Tick(const QString& id, bool on) {
    Children()->setData(Children()->index(RowOf(id), 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  }
  // Loads the person into the shown frame and lays out and paints the children list, with the
  // SQLite trace callback on meanwhile.
  void LoadAndPaintTraced(const QString& id, unsigned mask, int (*callback)(unsigned, void*, void*, void*),
                          void* counter) {
    sqlite3_trace_v2(dm.Handle(), mask, callback, counter);
    Frame.LoadPart(id);
    Frame.ChildrenList()->doItemsLayout();
    Frame.ChildrenList()->viewport()->grab();
    sqlite3_trace_v2(dm.Handle(), 0, nullptr, nullptr);
  }
  // Scrolls the children list to its end until every child is read, as the user does.
  void ScrollChildrenToEnd() {
    QListView* list = Frame.ChildrenList();
    for (int i = 0; i < 100 && Children()->canFetchMore(QModelIndex()); ++i) {
      list->doItemsLayout();
      list->scrollToBottom();
    }
  }
  QString Column(const QString& id, const char* column) const {
    return PersonColumn(id, QLatin1String(column)).toString();
  }

  TframMateChild Frame;
  QStringList Asked;
};

TEST_F(MateChildTest, HeaderFollowsGenderAndNumberOfSpouses) {
  Frame.LoadPart(Ids.Father);
  EXPECT_EQ(Frame.MatesGrid()->Cells(2, 0), "Wives");
  EXPECT_EQ(Frame.MatesGrid()->RowCount(), 3);
  Frame.LoadPart(Ids.Wife1);
  EXPECT_EQ(Frame.MatesGrid()->Cells(2, 0), "Husband");
  Frame.LoadPart(Ids.Grandfather);
  EXPECT_EQ(Frame.MatesGrid()->Cells(2, 0), "Wife");
  EXPECT_FALSE(Frame.findChild<QWidget*>("btDeleteMate")->isEnabled());
  EXPECT_FALSE(Frame.Modified());
}

// Each kind of person's list: the text (a woman's children by lineage name), the child's id, the
// father and mother ids kept for it, its tick for the selected spouse, and the first row current.
TEST_F(MateChildTest, ChildRowsGiveTextsParentsAndTicks) {
  struct TRow {
    QString text, id, father, mother;
    bool ticked;
  };
  const struct {
    const char* name;
    QString person;
    int mate;
    QList<TRow> rows;
  } cases[] = {
      {"man, first wife",
       Ids.Father,
       1,
       {{"Ali", Ids.Child1, Ids.Father, Ids.Wife1, true},
        {"Sara", Ids.Child2, Ids.Father, Ids.Wife1, true},
        {"Omar", Ids.Child3, Ids.Father, Ids.Wife2, false}}},
      {"man, second wife",
       Ids.Father,
       2,
       {{"Ali", Ids.Child1, Ids.Father, Ids.Wife1, false},
        {"Sara", Ids.Child2, Ids.Father, Ids.Wife1, false},
        {"Omar", Ids.Child3, Ids.Father, Ids.Wife2, true}}},
      {"woman",
       Ids.Wife1,
       1,
       {{"Ali Ahmad Salim  - Clan Qasim", Ids.Child1, Ids.Father, Ids.Wife1, true},
        {"Sara Ahmad Salim  - Clan Qasim", Ids.Child2, Ids.Father, Ids.Wife1, true}}},
      {"section", Ids.Section, 1, {{"Salim", Ids.Grandfather, Ids.Section, "0", false}}},
      {"woman without husband", Ids.MilkMother, 1, {{"Nadia Huda ", Ids.MilkDaughter, "0", Ids.MilkMother, false}}},
      {"global parent", Ids.GlobalParent, 1, {}},
      {"no children", Ids.Child1, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Frame.LoadPart(c.person);
    Frame.SelectMate(c.mate);
    ASSERT_EQ(Children()->rowCount(), c.rows.size());
    for (int row = 0; row < c.rows.size(); ++row) {
      const TRow& expected = c.rows.at(row);
      const TsPerson child = ChildAt(row);
      EXPECT_EQ(Children()->index(row, 0).data().toString(), expected.text);
      EXPECT_EQ(child.person_id, expected.id);
      EXPECT_EQ(child.text1, expected.father);
      EXPECT_EQ(child.text2, expected.mother);
      EXPECT_EQ(TickedAt(row), expected.ticked) << row;
    }
    EXPECT_EQ(Frame.ChildrenList()->currentIndex().row(), c.rows.isEmpty() ? -1 : 0);
  }
}

// Counts the rows the list measures for its layout.
class TMeasuringDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ++Measured;
    return QStyledItemDelegate::sizeHint(option, index);
  }
  mutable int Measured = 0;
};

int CountStatement(unsigned, void* counter, void*, void*) {
  ++*static_cast<int*>(counter);
  return 0;
}

// A woman with far more children than the list shows: loading and painting it reads and measures
// about the rows on the screen, not one lineage name and one layout per child.
TEST_F(MateChildTest, LongChildListCostsTheRowsOnScreen) {
  constexpr int kChildren = 1500;
  {
    TTransaction transaction(dm);
    for (int i = 0; i < kChildren; ++i)
      ASSERT_FALSE(InsertRawPerson({"person_name", "gender", "father_id", "mother_id", "order_by_mother"},
                                   {QStringLiteral("Child %1").arg(i), "m", Ids.Father, Ids.Wife2, i + 2})
                       .isEmpty());
    ASSERT_TRUE(transaction.Commit());
  }
  Frame.resize(600, 300);
  Frame.show();
  auto* delegate = new TMeasuringDelegate(Frame.ChildrenList());
  Frame.ChildrenList()->setItemDelegate(delegate);
  int statements = 0;
  LoadAndPaintTraced(Ids.Wife2, SQLITE_TRACE_STMT, CountStatement, &statements);

  EXPECT_LT(statements, 100);
  EXPECT_LT(delegate->Measured, 100);
  ScrollChildrenToEnd();
  ASSERT_EQ(Children()->rowCount(), kChildren + 1);
  EXPECT_EQ(Children()->index(kChildren, 0).data().toString(), GetLineageName(ChildAt(kChildren).person_id));
  EXPECT_EQ(TickedIds().size(), kChildren + 1);
}

// Counts the result rows of the statements, and apart those of the statements that read names.
struct TRowCounts {
  int All = 0;
  int Named = 0;
};
int CountRows(unsigned, void* counter, void* statement, void*) {
  auto* counts = static_cast<TRowCounts*>(counter);
  ++counts->All;
  if (QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).contains("Person_Name", Qt::CaseInsensitive))
    ++counts->Named;
  return 0;
}

// A man with thousands of children: loading and painting the list reads a stretch of the order and
// about the rows on the screen; every row, read as the list is scrolled, still comes in birth order
// (equal orders in the order entered) with its tick for the selected wife.
TEST_F(MateChildTest, LargeFamilyReadsTheRowsItShowsInBirthOrder) {
  constexpr int kChildren = 3000;
  QList<int> orders;
  {
    TTransaction transaction(dm);
    for (int i = 0; i < kChildren; ++i) {
      orders.append(10 + (kChildren - i) / 2);  // pairs of equal orders, later children first
      ASSERT_FALSE(InsertRawPerson({"person_name", "gender", "father_id", "mother_id", "order_by_father"},
                                   {QStringLiteral("Child %1").arg(i), "m", Ids.Father, Ids.Wife1, orders.last()})
                       .isEmpty());
    }
    ASSERT_TRUE(transaction.Commit());
  }
  QList<int> expected(kChildren);
  std::iota(expected.begin(), expected.end(), 0);
  std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) { return orders.at(a) < orders.at(b); });

  Frame.resize(600, 300);
  Frame.show();
  TRowCounts rows;
  LoadAndPaintTraced(Ids.Father, SQLITE_TRACE_ROW, CountRows, &rows);
  EXPECT_LT(rows.Named, 300);
  EXPECT_LT(rows.All, kChildren / 2);

  ScrollChildrenToEnd();
  ASSERT_EQ(Children()->rowCount(), kChildren + 3);
  EXPECT_EQ(Children()->index(0, 0).data().toString(), "Ali");
  EXPECT_EQ(Children()->index(2, 0).data().toString(), "Omar");
  for (int i = 0; i < kChildren; ++i)
    ASSERT_EQ(Children()->index(i + 3, 0).data().toString(), QStringLiteral("Child %1").arg(expected.at(i))) << i;
  EXPECT_EQ(TickedIds().size(), kChildren + 2);  // all but Omar, who is Maryam's
  Frame.SelectMate(2);
  EXPECT_EQ(TickedIds(), QStringList{Ids.Child3});
}

TEST_F(MateChildTest, SecondWifeTicksExactlyHerChildrenAndUntickWritesNoMother) {
  Frame.LoadPart(Ids.Father);
  EXPECT_EQ(TickedIds(), QStringList({Ids.Child1, Ids.Child2}));
  Frame.SelectMate(2);
  EXPECT_EQ(TickedIds(), QStringList({Ids.Child3}));

  Tick(Ids.Child3, false);
  EXPECT_EQ(Column(Ids.Child3, "mother_id"), "0");
  Tick(Ids.Child1, true);
  EXPECT_EQ(Column(Ids.Child1, "mother_id"), Ids.Wife2);
}

TEST_F(MateChildTest, WomanUntickingAChildGivesItTheGlobalParent) {
  Frame.LoadPart(Ids.Wife1);
  EXPECT_EQ(TickedIds(), QStringList({Ids.Child1, Ids.Child2}));
  Tick(Ids.Child2, false);
  EXPECT_EQ(Column(Ids.Child2, "father_id"), GetGlobalParentId());
  EXPECT_NE(Column(Ids.Child2, "father_id"), "0");
}

// Ali married to his father's second wife: ticking him as her child is refused, the box springs
// back and the user is told why.
TEST_F(MateChildTest, TickingAChildUnderHisOwnSpouseIsRefusedWithTheReason) {
  ASSERT_TRUE(AddMarriage(Ids.Child1, Ids.Wife2));
  Answer({IDOK});
  Frame.LoadPart(Ids.Father);
  Frame.SelectMate(2);
  Tick(Ids.Child1, true);
  EXPECT_FALSE(TickedAt(RowOf(Ids.Child1)));
  EXPECT_EQ(Column(Ids.Child1, "mother_id"), Ids.Wife1);
  EXPECT_EQ(Asked, QStringList{"A person cannot be attached under his or her husband or wife."});
}

TEST_F(MateChildTest, TickingWithoutASpouseWritesNothingAndRestoresTheBox) {
  Frame.LoadPart(Ids.MilkMother);  // Huda: no husband, one child entered under her only
  ASSERT_EQ(Children()->rowCount(), 1);
  Tick(Ids.MilkDaughter, true);
  EXPECT_FALSE(TickedAt(0));
  EXPECT_EQ(Column(Ids.MilkDaughter, "father_id"), "0");
}

TEST_F(MateChildTest, MovingASpouseWritesEveryPlace) {
  Frame.LoadPart(Ids.Father);
  Frame.SelectMate(2);
  Frame.MoveMate(-1);
  TMateList mates;
  GetMateList(Ids.Father, mates);
  ASSERT_EQ(mates.size(), 2);
  EXPECT_EQ(mates.at(0).mate_id, Ids.Wife2);
  EXPECT_EQ(mates.at(1).mate_id, Ids.Wife1);
  EXPECT_EQ(Frame.MatesGrid()->Row(), 1);
  Frame.MoveMate(-1);  // the first row stays
  GetMateList(Ids.Father, mates);
  EXPECT_EQ(mates.at(0).mate_id, Ids.Wife2);
}

TEST_F(MateChildTest, AlphabeticSortWritesBirthOrdersAndLeavesTheListMovable) {
  Frame.LoadPart(Ids.Father);
  int commits = 0;
  sqlite3_commit_hook(
      dm.Handle(), [](void* counter) { return ++*static_cast<int*>(counter), 0; }, &commits);
  Frame.SortChildrenAlphabetically();
  sqlite3_commit_hook(dm.Handle(), nullptr, nullptr);
  EXPECT_EQ(commits, 1);  // the family's orders in one commit
  EXPECT_EQ(Column(Ids.Child1, "order_by_father"), "1");  // Ali
  EXPECT_EQ(Column(Ids.Child3, "order_by_father"), "2");  // Omar
  EXPECT_EQ(Column(Ids.Child2, "order_by_father"), "3");  // Sara
  Frame.ChildrenList()->setCurrentIndex(Children()->index(2, 0));
  Frame.MoveChild(-1);
  EXPECT_EQ(Column(Ids.Child2, "order_by_father"), "2");
  EXPECT_EQ(Column(Ids.Child3, "order_by_father"), "3");
  EXPECT_EQ(ChildAt(1).person_id, Ids.Child2);
}

TEST_F(MateChildTest, RemovingAMarriageAsksTwiceAndNoKeepsTheChildren) {
  Frame.LoadPart(Ids.Father);
  Answer({IDYES, IDNO});
  Frame.DeleteMarriage();
  ASSERT_EQ(Asked.size(), 2);
  EXPECT_TRUE(Asked.at(0).contains("Fatima"));
  EXPECT_TRUE(Asked.at(1).contains("mother"));
  EXPECT_FALSE(AreMarried(Ids.Father, Ids.Wife1));
  EXPECT_EQ(Column(Ids.Child1, "mother_id"), Ids.Wife1);
  EXPECT_EQ(Frame.MatesGrid()->Cells(1, 1), Ids.Wife2);

  Answer({IDYES, IDYES});
  Frame.DeleteMarriage();
  EXPECT_FALSE(AreMarried(Ids.Father, Ids.Wife2));
  EXPECT_EQ(Column(Ids.Child3, "mother_id"), "0");
}

TEST_F(MateChildTest, NoAtTheFirstQuestionKeepsTheMarriage) {
  Frame.LoadPart(Ids.Father);
  Answer({IDNO});
  Frame.DeleteMarriage();
  EXPECT_EQ(Asked.size(), 1);
  EXPECT_TRUE(AreMarried(Ids.Father, Ids.Wife1));
}

TEST_F(MateChildTest, FatherLinkNeedsAMotherAndLeavesThePersonUnderHerAlone) {
  Frame.LoadPart(Ids.Father);  // no mother
  Answer({});
  Frame.DeleteFather();
  ASSERT_EQ(Asked.size(), 1);
  EXPECT_EQ(Asked.at(0), "Not attached to a mother. Can't delete the relationship.");
  EXPECT_EQ(Column(Ids.Father, "father_id"), Ids.Grandfather);

  Asked.clear();
  auto* txtFather = Frame.findChild<QLineEdit*>("txtFather");
  auto* btDeleteFather = Frame.findChild<QPushButton*>("btDeleteFather");
  Frame.LoadPart(Ids.Child1);
  Frame.DeleteFather();
  EXPECT_EQ(Asked.size(), 1);
  EXPECT_EQ(Column(Ids.Child1, "father_id"), "0");
  EXPECT_EQ(Column(Ids.Child1, "mother_id"), Ids.Wife1);
  EXPECT_TRUE(txtFather->text().isEmpty());
  EXPECT_FALSE(btDeleteFather->isEnabled());
  // Loaded again: no father to show or remove, and the mother cannot be removed now.
  Frame.LoadPart(Ids.Child1);
  EXPECT_TRUE(txtFather->text().isEmpty());
  EXPECT_FALSE(btDeleteFather->isEnabled());
  Asked.clear();
  Frame.DeleteMother();
  EXPECT_EQ(Asked, QStringList{"Not attached to a father. Can't delete the relationship."});
  EXPECT_EQ(Column(Ids.Child1, "mother_id"), Ids.Wife1);
}

TEST_F(MateChildTest, MotherLinkNeedsAFather) {
  Frame.LoadPart(Ids.MilkDaughter);  // father "0"
  Answer({});
  Frame.DeleteMother();
  ASSERT_EQ(Asked.size(), 1);
  EXPECT_EQ(Asked.at(0), "Not attached to a father. Can't delete the relationship.");
  EXPECT_EQ(Column(Ids.MilkDaughter, "mother_id"), Ids.MilkMother);

  auto* btDeleteMother = Frame.findChild<QPushButton*>("btDeleteMother");
  Frame.LoadPart(Ids.Child3);
  Frame.DeleteMother();
  EXPECT_EQ(Column(Ids.Child3, "mother_id"), "0");
  EXPECT_EQ(Column(Ids.Child3, "father_id"), Ids.Father);
  EXPECT_TRUE(Frame.findChild<QLineEdit*>("txtMother")->text().isEmpty());
  EXPECT_FALSE(btDeleteMother->isEnabled());
}

TEST_F(MateChildTest, SectionWithoutSpousesHasTheSpousePanelDisabled) {
  Frame.LoadPart(Ids.Section);
  EXPECT_FALSE(Frame.findChild<QWidget*>("pnlMates")->isEnabled());
  Frame.LoadPart(Ids.Father);
  EXPECT_TRUE(Frame.findChild<QWidget*>("pnlMates")->isEnabled());
}

TEST_F(MateChildTest, HoverShowsASpouseInTheInfoCardOnlyWhenThePersonChanges) {
  TCountingCard card;
  Coordinator().QuickInfo = &card;
  Frame.resize(600, 300);
  Frame.show();
  Frame.LoadPart(Ids.Father);
  QWidget* viewport = Frame.MatesGrid()->viewport();
  const auto moveTo = [&](int row) {
    const QPoint at = Frame.MatesGrid()->CellRect(2, row).center();
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  };
  moveTo(1);
  moveTo(1);
  moveTo(2);
  Coordinator().QuickInfo = nullptr;
  EXPECT_EQ(card.Shown, QStringList({Ids.Wife1, Ids.Wife2}));
}

}  // namespace
