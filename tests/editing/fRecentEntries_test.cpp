// The recent entries on the family fixture: which persons count as entries and which as
// modifications since a date (a null creation stamp included), the columns, the order by the stored
// stamp, and showing again for another date.
#include "editing/fRecentEntries.h"
#include "editing/uRecentEntries.h"

#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Lists.h"
#include "foundation/uLocal.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QPushButton>

#include <ctime>

namespace {

// The local time zone of the process set to Zone while it lives.
class TLocalZone {
 public:
  explicit TLocalZone(const char* Zone) : FHad(qEnvironmentVariableIsSet("TZ")), FOld(qgetenv("TZ")) {
    qputenv("TZ", Zone);
    tzset();
  }
  ~TLocalZone() {
    if (FHad) qputenv("TZ", FOld);
    else qunsetenv("TZ");
    tzset();
  }

 private:
  bool FHad;
  QByteArray FOld;
};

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
  static QStringList IdsOf(const QList<TPersonChange>& Changes) {
    QStringList ids;
    for (const TPersonChange& change : Changes) ids << change.person_id;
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
  QList<TPersonChange> entries, modifications;
  ASSERT_TRUE(ListEntriesSince(Since, entries));
  ASSERT_TRUE(ListModificationsSince(Since, modifications));
  const QStringList entered = IdsOf(entries);
  EXPECT_EQ(QSet<QString>(entered.begin(), entered.end()), QSet<QString>({Ids.Father, Ids.Child1, Ids.Child2}));
  const QStringList modified = IdsOf(modifications);
  EXPECT_EQ(QSet<QString>(modified.begin(), modified.end()), QSet<QString>({Ids.Child3, Ids.Wife1}));
}

TEST_F(RecentEntriesTest, WindowShowsTheWeekNewestStampFirstWithMothers) {
  // Dates are shown day first: their text does not sort as the stamps do.
  TestSupport::TBuiltinLanguage arabic(QStringLiteral("arabic.local"));
  // Ids compare without case, as everywhere in the tree.
  ASSERT_TRUE(SetPersonColumn(Ids.Child2, "mother_id", Ids.Wife1.toLower()));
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

// Every stored form of a stamp, as the grids show it in English and Arabic: the date text, and the
// stamp the rows are ordered by. Forms that are no stamp show nothing and sort last.
TEST_F(RecentEntriesTest, EveryStoredStampFormShowsItsDateInBothGridsInEveryLanguage) {
  // A zone with summer time: a stamp in the hour the clocks skip is still the stamp stored.
  TLocalZone berlin("Europe/Berlin");
  const struct {
    QString Id;
    const char* Stored;
  } forms[] = {
      {Ids.GlobalParent, "2026-03-11 09:05:07"},   {Ids.Section, "2026-03-11"},
      {Ids.Grandfather, "2026-03-11T09:05:07"},    {Ids.Father, "2026-02-30 10:00:00"},
      {Ids.Wife1, "2026-03-11 24:00:00"},          {Ids.Wife2, "3/5/2024"},
      {Ids.Child1, "1899-12-30 00:00:00"},         {Ids.Child2, "9999-12-31 23:59:59"},
      {Ids.Child3, "2026-03-29 02:30:00"},         {Ids.MilkMother, "2026-10-25 02:30:00"},
      {Ids.MilkDaughter, "2026-03-11 09:05:07.250"},
  };
  QHash<QString, QString> names;
  for (const auto& form : forms) {
    ASSERT_TRUE(SetPersonColumn(form.Id, "date_created", QString::fromLatin1(form.Stored)));
    names.insert(form.Id, QString::fromLatin1(form.Stored));
  }
  // Each row: the stored form naming the person, then name, mother, date text, user and stamp.
  auto rowsOf = [&](const TWubGrid* Grid) {
    QStringList rows;
    for (int row = 1; row < Grid->RowCount(); ++row) {
      QStringList cells = Grid->Model().Rows(row).mid(RecentCol::Id);
      cells[0] = names.value(cells[0], cells[0]);
      rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  };
  // Every language shows the same date forms: day first, with the whole year.
  const QStringList expected = {
      "9999-12-31 23:59:59|Sara|Fatima|31-12-9999 23:59|amal|9999-12-31 23:59:59",
      "2026-10-25 02:30:00|Huda||25-10-2026 02:30|amal|2026-10-25 02:30:00",
      "2026-03-29 02:30:00|Omar|Maryam|29-03-2026 02:30|amal|2026-03-29 02:30:00",
      "2026-03-11 09:05:07|خارج الشجرة||11-03-2026 09:05|amal|2026-03-11 09:05:07",
      "2026-03-11|Clan||11-03-2026 00:00|amal|2026-03-11 00:00:00",
      "2026-03-11T09:05:07|Salim|||amal|",
      "2026-02-30 10:00:00|Ahmad|||amal|",
      "2026-03-11 24:00:00|Fatima|||amal|",
      "3/5/2024|Maryam|||amal|",
      "1899-12-30 00:00:00|Ali|Fatima||amal|",
      "2026-03-11 09:05:07.250|Nadia|Huda||amal|",
  };
  for (const char* language : {"english.local", "arabic.local"}) {
    TestSupport::TBuiltinLanguage loaded(QString::fromLatin1(language));
    TfrmLastUpdated window;
    window.show();
    window.dtAdded->setDate(QDate(1800, 1, 1));
    window.btShowAdded->click();
    EXPECT_EQ(rowsOf(window.gAdded), expected) << language;
    // The same stamps as modifications of persons without a creation stamp.
    ASSERT_TRUE(dm.ExecSql("UPDATE ftPerson SET date_modified = date_created, user_modified = user_created, "
                           "date_created = NULL"));
    window.btShowAdded->click();
    EXPECT_EQ(rowsOf(window.gEdited), expected) << language;
    ASSERT_TRUE(dm.ExecSql("UPDATE ftPerson SET date_created = date_modified, date_modified = NULL"));
  }
}

}  // namespace
