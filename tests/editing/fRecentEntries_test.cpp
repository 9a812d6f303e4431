// The recent entries on the family fixture: which persons count as entries and which as
// modifications since a date (a null creation stamp included), the columns, the order by the stored
// stamp, and showing again for another date.
#include "editing/fRecentEntries.h"
#include "editing/uRecentEntries.h"

#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Person.h"
#include "foundation/uLocal.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QPushButton>

namespace {

class RecentEntriesTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    ASSERT_TRUE(dm.ExecSql("UPDATE ftPerson SET date_created = '2020-01-01 08:00:00', date_modified = NULL, "
                           "user_created = 'amal', user_modified = 'omar'"));
    const struct {
      QString Id;
      QVariant Created, Modified;
    } stamps[] = {
        {Ids.Father, "2026-03-10 00:00:00", {}},                      // entry, on the day itself
        {Ids.Child1, "2026-03-11 09:00:00", "2026-03-12 00:00:00"},   // entry only, though modified too
        {Ids.Child2, "2026-03-11 10:00:00", {}},                      // entry
        {Ids.Child3, "2026-03-01 12:00:00", "2026-03-10 00:00:00"},   // modification, on the day itself
        {Ids.Wife1, QVariant(), "2026-03-15 18:30:00"},               // no creation stamp: modification
        {Ids.Wife2, "2026-03-01 12:00:00", "2026-03-09 23:59:59"},    // before the day: neither
    };
    for (const auto& s : stamps) {
      ASSERT_TRUE(SetPersonColumn(s.Id, "date_created", s.Created));
      ASSERT_TRUE(SetPersonColumn(s.Id, "date_modified", s.Modified));
    }
  }
  static QStringList IdsOf(const QList<TPerson>& Persons) {
    QStringList ids;
    for (const TPerson& person : Persons) ids << person.person_id;
    return ids;
  }
  static QStringList GridIds(const TWubGrid* Grid) {
    QStringList ids;
    for (int row = 1; row < Grid->RowCount(); ++row) ids << Grid->Cells(RecentCol::Id, row);
    return ids;
  }
  const QDate Since{2026, 3, 10};
};

TEST_F(RecentEntriesTest, EntriesAndModificationsSplitAtTheDate) {
  QList<TPerson> entries, modifications;
  ASSERT_TRUE(ListPersonsCreatedSince(Since, entries));
  ASSERT_TRUE(ListPersonsModifiedSince(Since, modifications));
  const QStringList entered = IdsOf(entries);
  EXPECT_EQ(QSet<QString>(entered.begin(), entered.end()), QSet<QString>({Ids.Father, Ids.Child1, Ids.Child2}));
  const QStringList modified = IdsOf(modifications);
  EXPECT_EQ(QSet<QString>(modified.begin(), modified.end()), QSet<QString>({Ids.Child3, Ids.Wife1}));
}

TEST_F(RecentEntriesTest, WindowShowsTheWeekNewestStampFirstWithMothers) {
  // Arabic dates are day first, in Arabic-Indic digits: their text does not sort as the stamps do.
  TestSupport::TBuiltinLanguage arabic(QStringLiteral("arabic.local"));
  TfrmLastUpdated window;
  window.Today = [] { return QDate(2026, 3, 17); };
  window.show();
  EXPECT_EQ(window.dtAdded->date(), Since);
  TWubGrid* added = window.gAdded;
  // 10:00 before 09:00 on the same day: the stamp orders the rows, not the shown date text.
  EXPECT_EQ(GridIds(added), QStringList({Ids.Child2, Ids.Child1, Ids.Father}));
  EXPECT_EQ(added->Model().Rows(1).mid(1, 3), QStringList({Ids.Child2, "Sara", "Fatima"}));
  EXPECT_EQ(added->Cells(RecentCol::Mother, 3), QString());  // the father has no mother row
  EXPECT_FALSE(added->Cells(RecentCol::Date, 1).isEmpty());
  EXPECT_EQ(added->Cells(RecentCol::User, 1), "amal");
  EXPECT_EQ(added->Cells(RecentCol::Date, 0), Tr::_("Entry Date"));
  EXPECT_FALSE(added->Model().IsColumnVisible(RecentCol::Stamp));

  TWubGrid* edited = window.gEdited;
  EXPECT_EQ(GridIds(edited), QStringList({Ids.Wife1, Ids.Child3}));
  EXPECT_EQ(edited->Cells(RecentCol::User, 1), "omar");
  EXPECT_EQ(edited->Cells(RecentCol::Date, 0), Tr::_("Modification Date"));

  added->Model().SortByHeaderClick(RecentCol::Date);
  EXPECT_EQ(GridIds(added), QStringList({Ids.Father, Ids.Child1, Ids.Child2}));
  added->Model().SortByHeaderClick(RecentCol::Date);
  EXPECT_EQ(GridIds(added), QStringList({Ids.Child2, Ids.Child1, Ids.Father}));

  window.dtAdded->setDate(QDate(2026, 3, 12));
  window.btShowAdded->click();
  EXPECT_EQ(GridIds(added), QStringList({QString()}));  // one empty row
  EXPECT_EQ(GridIds(edited), QStringList({Ids.Wife1, Ids.Child1}));
  window.gEdited->SetCurrentCell(RecentCol::Name, 2);
  EXPECT_EQ(window.PersonsToOpen(window.gEdited), QStringList({Ids.Child1}));
}

}  // namespace
