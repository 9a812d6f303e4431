// The main form's name search, repeated with its result list shown: the list lays out each hit a
// bounded number of times, so the cost of a search grows with its hits, not with their square.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "database/uVeroq_Db_Tree.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTreeFind.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTest>

using TestSupport::TProgram;

namespace {

// The list's own delegate, counting the item sizes the list asks for while it lays out.
class TSizeCountingDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ++Count;
    return QStyledItemDelegate::sizeHint(option, index);
  }
  mutable int Count = 0;
};

// The family tree with `hits` sons of the father named `name`.
void AddNamesakes(const QString& name, int hits, const QString& fatherId) {
  for (int i = 0; i < hits; ++i)
    ASSERT_FALSE(InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id")}, {name, fatherId})
                     .isEmpty());
}

}  // namespace

TEST(NameSearchLayout, ARepeatedSearchLaysOutItsHitsAboutOnceEach) {
  TFamilyIds ids;
  const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
  ASSERT_TRUE(CreateFamilyTree(file, ids));
  const struct {
    const char* name;
    int hits;
  } searches[] = {{"Zaid", 40}, {"Yusuf", 80}};
  for (const auto& search : searches) AddNamesakes(QString::fromLatin1(search.name), search.hits, ids.Father);
  CloseTreeDatabase();

  TProgram program({file});
  TPersonFindBox* box = program.MainForm().FindBox;
  auto* counter = new TSizeCountingDelegate(box->lstName);
  box->lstName->setItemDelegate(counter);
  QList<int> layouts;
  for (const auto& search : searches) {
    box->txtFind->clear();
    TestSupport::TypeText(box->txtFind, QString::fromLatin1(search.name));
    QTest::keyClick(box->txtFind, Qt::Key_Return);
    ASSERT_TRUE(TestSupport::WaitForState([&] { return box->lstName->count() == search.hits; }));
    ASSERT_TRUE(box->IsFindListExpanded());
    // The second search runs with the list of the first shown, as a user repeats it.
    counter->Count = 0;
    QTest::keyClick(box->txtFind, Qt::Key_Return);
    ASSERT_TRUE(TestSupport::WaitForState([&] { return box->lstName->count() == search.hits; }));
    box->lstName->viewport()->repaint();
    QApplication::processEvents();
    layouts.append(counter->Count);
    EXPECT_EQ(box->lstName->currentRow(), 0) << search.name;
  }
  // Twice the hits: about twice the layouts (a square would give four times).
  EXPECT_LE(layouts.at(1), 2 * layouts.at(0) + 10) << layouts.at(0) << " " << layouts.at(1);
  EXPECT_LE(layouts.at(1), 3 * searches[1].hits) << layouts.at(1);
}
