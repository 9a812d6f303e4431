// The quick-access cache (lookups, ids in any case, paternal chains) and the name search: its three
// passes, nicknames, letter variants, the featured person, and a fresh view of the tree after
// every change.
#include "database/uFamilyADO.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Search.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/u_Options.h"
#include "tests/database/FamilyFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

class QuickAccessTest : public FamilyTreeTest {
 protected:
  void TearDown() override {
    FreeQuickAccess();
    FamilyTreeTest::TearDown();
  }
};

class NameSearchTest : public FamilyTreeTest {
 protected:
  void TearDown() override {
    HideNickname = false;
    SetFeaturedPerson({});
    FamilyTreeTest::TearDown();
  }
  QStringList Find(const QString& text) {
    QStringList words, ids = {QStringLiteral("stale")};
    SplitSearchText(text, words);
    FindPersonIdsByName(text, words, ids);
    return ids;
  }
};

}  // namespace

TEST_F(QuickAccessTest, LookupsByIdInAnyCase) {
  EXPECT_TRUE(QuickPersonName(Ids.Child1).isEmpty());  // nothing before the first load
  // A child whose father id was stored in lower case, and a person whose own id is lower case.
  const QString lowerChild = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id")},
                                             {QStringLiteral("Yusuf"), Ids.Child1.toLower()});
  const QString lowerId = InsertRawPerson({QStringLiteral("person_id"), QStringLiteral("person_name"),
                                           QStringLiteral("father_id")},
                                          {QStringLiteral("{abcdef}"), QStringLiteral("Zaid"), QStringLiteral("0")});
  ASSERT_FALSE(lowerChild.isEmpty());
  ASSERT_FALSE(lowerId.isEmpty());
  // A father entered after his son, and a damaged row that is its own father.
  const QStringList named = {QStringLiteral("person_id"), QStringLiteral("person_name"), QStringLiteral("father_id")};
  ASSERT_FALSE(InsertRawPerson(named, {QStringLiteral("{son}"), QStringLiteral("Bakr"), QStringLiteral("{later}")}).isEmpty());
  ASSERT_FALSE(InsertRawPerson(named, {QStringLiteral("{later}"), QStringLiteral("Zuhair"), Ids.Child1}).isEmpty());
  ASSERT_FALSE(InsertRawPerson(named, {QStringLiteral("{self}"), QStringLiteral("Self"), QStringLiteral("{SELF}")}).isEmpty());
  LoadQuickAccess();
  EXPECT_EQ(QuickAccessCount(), 16);
  EXPECT_EQ(QuickFullName(QStringLiteral("{son}")), QStringLiteral("Bakr Zuhair"));
  EXPECT_EQ(QuickFullName(QStringLiteral("{later}")), QStringLiteral("Zuhair Ali"));
  EXPECT_EQ(QuickFullName(QStringLiteral("{self}")), QStringLiteral("Self Self"));

  EXPECT_EQ(QuickPersonName(Ids.Child1), QStringLiteral("Ali"));
  EXPECT_EQ(QuickPersonName(Ids.Child1.toLower()), QStringLiteral("Ali"));
  EXPECT_EQ(QuickFatherId(Ids.Child1), Ids.Father);
  EXPECT_EQ(QuickFatherName(Ids.Child1), QStringLiteral("Ahmad"));
  EXPECT_EQ(QuickFullName(Ids.Child1), QStringLiteral("Ali Ahmad Qasim"));
  EXPECT_EQ(QuickFullName(Ids.Wife2), U("Maryam خارج الشجرة"));  // the pseudo-root is a father here
  EXPECT_EQ(QuickFatherName(lowerChild), QStringLiteral("Ali"));
  EXPECT_EQ(QuickFullName(lowerChild), QStringLiteral("Yusuf Ali"));
  EXPECT_EQ(QuickPersonName(QStringLiteral("{ABCDEF}")), QStringLiteral("Zaid"));
  EXPECT_EQ(QuickFatherId(QStringLiteral("{ABCDEF}")), QStringLiteral("0"));
  EXPECT_TRUE(QuickFatherName(QStringLiteral("{ABCDEF}")).isEmpty());

  for (const QString& id : {QString(), QStringLiteral("  "), QStringLiteral("0"), QStringLiteral("{unknown}")}) {
    EXPECT_TRUE(QuickPersonName(id).isEmpty());
    EXPECT_TRUE(QuickFullName(id).isEmpty());
    EXPECT_TRUE(QuickFatherId(id).isEmpty());
  }
  FreeQuickAccess();
  EXPECT_TRUE(QuickPersonName(Ids.Child1).isEmpty());
}

// A refresh reads what changed since the cache was read: new, renamed and removed persons, a new
// father link, and the full names of a renamed father's children; changes rolled back are
// forgotten, and a new connection reads the tree whole.
// Each row gets the text ColumnText gives (null and empty kept apart, numbers as text, long texts
// whole); a short text that repeats is one string shared by its rows, also when others came between.
TEST_F(QuickAccessTest, SharedColumnTextGivesEachRowItsTextAndSharesRepeats) {
  const QString longText(70, QLatin1Char('x'));
  TQuery query;
  ASSERT_TRUE(dm.OpenQuery(query, QStringLiteral("SELECT column1 FROM (VALUES ('Ali'), (NULL), (''), ('Ali'), "
                                                 "(19900215), (?), ('Zaid'), (?), ('Ali'), (''))"),
                           {longText, longText}));
  TSharedColumnText shared;
  QStringList read;
  for (; !query.Eof(); query.Next()) {
    const QString expected = query.AsText(0);
    const QString text = shared.Read(query.Statement(), 0);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.isNull(), expected.isNull()) << read.size();
    read.append(text);
  }
  ASSERT_EQ(read.size(), 10);
  EXPECT_EQ(read[4], QStringLiteral("19900215"));
  EXPECT_TRUE(read[0].isSharedWith(read[3]) && read[0].isSharedWith(read[8]));
  EXPECT_EQ(read[7], longText);
}

// The full names are read when one is first asked for: after changes refreshed before that, they
// are those of the tree as it is then.
TEST_F(QuickAccessTest, FullNamesReadAfterARefreshAreCurrent) {
  LoadQuickAccess();
  ASSERT_TRUE(SetPersonColumn(Ids.Father, QStringLiteral("person_name"), QStringLiteral("Ahmed")));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("last_name"), QStringLiteral("Kareem")));
  RefreshQuickAccess();
  EXPECT_EQ(QuickFullName(Ids.Child1), QStringLiteral("Ali Ahmed Kareem"));
  EXPECT_EQ(QuickFatherName(Ids.Child1), QStringLiteral("Ahmed"));
}

TEST_F(QuickAccessTest, RefreshShowsEveryChangeOfTheTree) {
  LoadQuickAccess();
  ASSERT_EQ(QuickFullName(Ids.Child1), QStringLiteral("Ali Ahmad Qasim"));
  ASSERT_TRUE(SetPersonColumn(Ids.Father, QStringLiteral("person_name"), QStringLiteral("Ahmed")));
  const QString son = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id")},
                                      {QStringLiteral("Hasan"), Ids.Child1});
  ASSERT_EQ(dm.DeleteRecords(QStringLiteral("ftPerson"), QStringLiteral("person_id = ?"), {Ids.Child3}), 1);
  RefreshQuickAccess();
  EXPECT_EQ(QuickPersonName(Ids.Father), QStringLiteral("Ahmed"));
  EXPECT_EQ(QuickFullName(Ids.Child1), QStringLiteral("Ali Ahmed Qasim"));
  EXPECT_EQ(QuickFatherName(son), QStringLiteral("Ali"));
  EXPECT_EQ(QuickFullName(son), QStringLiteral("Hasan Ali"));
  EXPECT_TRUE(QuickPersonName(Ids.Child3).isEmpty());
  EXPECT_EQ(QuickAccessCount(), 11);
  ASSERT_TRUE(SetPersonColumn(son, QStringLiteral("father_id"), Ids.Child2));
  RefreshQuickAccess();
  EXPECT_EQ(QuickFatherName(son), QStringLiteral("Sara"));
  {
    TTransaction transaction(dm);  // rolled back
    ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("person_name"), QStringLiteral("Zaid")));
    RefreshQuickAccess();
    EXPECT_EQ(QuickPersonName(Ids.Child1), QStringLiteral("Zaid"));
  }
  RefreshQuickAccess();
  EXPECT_EQ(QuickPersonName(Ids.Child1), QStringLiteral("Ali"));
  // Another connection to the file knows nothing of the changes made before it.
  const QString path = TreeFilePath;
  CloseTreeDatabase();
  ASSERT_TRUE(OpenTreeDatabase(path));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("person_name"), QStringLiteral("Zaid")));
  RefreshQuickAccess();
  EXPECT_EQ(QuickPersonName(Ids.Child1), QStringLiteral("Zaid"));
  EXPECT_EQ(QuickAccessCount(), 11);
}

TEST_F(QuickAccessTest, PaternalChains) {
  TCycleIds cycle;
  ASSERT_TRUE(AddCycleFixture(cycle));
  LoadQuickAccess();
  TStringArray names = {QStringLiteral("stale")};
  QuickPaternalChain(Ids.Child1, 4, names);
  EXPECT_EQ(names, (TStringArray{QStringLiteral("Ali"), QStringLiteral("Ahmad"), QStringLiteral("Salim"),
                                 QStringLiteral("Clan")}));
  QuickPaternalChain(Ids.Section, 4, names);  // directly under the root
  EXPECT_EQ(names, (TStringArray{QStringLiteral("Clan"), QString(), QString(), QString()}));
  QuickPaternalChain(Ids.Wife1, 3, names);  // through the pseudo-root
  EXPECT_EQ(names, (TStringArray{QStringLiteral("Fatima"), U("خارج الشجرة"), QString()}));
  QuickPaternalChain(Ids.Child1, 0, names);
  EXPECT_EQ(names.size(), 250);
  QuickPaternalChain(cycle.A, 5, names);  // a cycle ends with the entries
  EXPECT_EQ(names, (TStringArray{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A"),
                                 QStringLiteral("B")}));
  QuickPaternalChain(QStringLiteral("{unknown}"), 2, names);
  EXPECT_EQ(names, (TStringArray{QString(), QString()}));
}

TEST_F(NameSearchTest, PassAFindsTheNameAlongTheFathers) {
  // The phrase is the name with one, two or three fathers' names.
  EXPECT_EQ(Find(QStringLiteral("Ali Ahmad")), QStringList{Ids.Child1});
  EXPECT_EQ(Find(QStringLiteral("Omar Ahmad Salim Clan")), QStringList{Ids.Child3});
  // Every word names the person or an ancestor: the first word decides.
  EXPECT_EQ(Find(QStringLiteral("Sara Salim")), QStringList{Ids.Child2});
  EXPECT_EQ(Find(QStringLiteral("Sara Qasim")), QStringList{Ids.Child2});
  // A father whose row comes after his son's, named in another case.
  const QStringList named = {QStringLiteral("person_id"), QStringLiteral("person_name"), QStringLiteral("father_id")};
  ASSERT_FALSE(InsertRawPerson(named, {QStringLiteral("{kamal}"), QStringLiteral("Kamal"), QStringLiteral("{LATE}")}).isEmpty());
  ASSERT_FALSE(InsertRawPerson(named, {QStringLiteral("{late}"), QStringLiteral("Badr"), Ids.Child1}).isEmpty());
  EXPECT_EQ(Find(QStringLiteral("Kamal Badr Ali")), QStringList{QStringLiteral("{kamal}")});
  EXPECT_EQ(Find(QStringLiteral("Badr Ali Ahmad")), QStringList{QStringLiteral("{late}")});
  // Persons in pass A were found, so pass B (Ahmad by his name) does not run.
  ASSERT_TRUE(SetPersonColumn(Ids.Child3, QStringLiteral("cognomen"), QStringLiteral("Ahmad")));
  EXPECT_EQ(Find(QStringLiteral("Ahmad")), QStringList{Ids.Child3});
}

TEST_F(NameSearchTest, PassBWhenTheLineFindsNobody) {
  // Ahmad has no great-grandfather row: only pass B finds him.
  EXPECT_EQ(Find(QStringLiteral("Ahmad")), QStringList{Ids.Father});
  EXPECT_EQ(Find(QStringLiteral("Ahmad Salim")), QStringList());
  // Name and mother's name.
  EXPECT_EQ(Find(QStringLiteral("Ali Fatima")), QStringList{Ids.Child1});
  EXPECT_EQ(Find(QStringLiteral("Nadia Huda")), QStringList{Ids.MilkDaughter});
  // One word inside a name.
  EXPECT_EQ(Find(QStringLiteral("ad")), (QStringList{Ids.Father, Ids.MilkDaughter}));
  // The text as typed against the last name.
  EXPECT_EQ(Find(QStringLiteral("Nasser")), QStringList{Ids.Wife1});
  EXPECT_EQ(Find(QStringLiteral("   ")), QStringList());
}

TEST_F(NameSearchTest, PassCTriesLetterVariants) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child3, QStringLiteral("person_name"), U("إبراهيم")));
  ASSERT_TRUE(SetPersonColumn(Ids.Wife1, QStringLiteral("person_name"), U("فاطمة")));
  EXPECT_EQ(Find(U("ابراهيم")), QStringList{Ids.Child3});
  EXPECT_EQ(Find(U("فاطمه")), QStringList{Ids.Wife1});
  // Two words with variants: each word's variants count.
  EXPECT_EQ(Find(U("فاطمه ابراهيم")), (QStringList{Ids.Child3, Ids.Wife1}));
}

TEST_F(NameSearchTest, HiddenNicknamesAreNotSearched) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child3, QStringLiteral("nickname"), QStringLiteral("Zaidy")));
  ASSERT_TRUE(SetPersonColumn(Ids.Father, QStringLiteral("nickname"), QStringLiteral("Sheikh")));
  EXPECT_EQ(Find(QStringLiteral("Zaidy")), QStringList{Ids.Child3});
  HideNickname = true;
  EXPECT_EQ(Find(QStringLiteral("Zaidy")), QStringList());
  // An ancestor's nickname still counts for the words of the line.
  EXPECT_EQ(Find(QStringLiteral("Omar Sheikh")), QStringList{Ids.Child3});
}

TEST_F(NameSearchTest, TheFeaturedPersonComesFirst) {
  EXPECT_EQ(Find(QStringLiteral("m")).first(), Ids.Father);  // by name
  SetFeaturedPerson({Ids.Child3, QStringLiteral("Our Omar"), QStringLiteral("m")});
  EXPECT_EQ(Find(QStringLiteral("m")), (QStringList{Ids.Child3, Ids.Father, Ids.Wife1, Ids.Wife2, Ids.Grandfather}));
  // Another word, or a featured person who is not in the tree, changes nothing.
  EXPECT_EQ(Find(QStringLiteral("Om")), QStringList{Ids.Child3});
  Options.FeaturedPersonId = QStringLiteral("{unknown}");
  EXPECT_EQ(Find(QStringLiteral("m")).first(), Ids.Father);
}

TEST_F(NameSearchTest, SeesEveryChangeOfTheTree) {
  EXPECT_EQ(Find(QStringLiteral("Ali")), QStringList{Ids.Child1});
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("person_name"), QStringLiteral("Zaid")));
  EXPECT_EQ(Find(QStringLiteral("Zaid")), QStringList{Ids.Child1});
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("notes"), QStringLiteral("not a name")));
  EXPECT_EQ(Find(QStringLiteral("Zaid")), QStringList{Ids.Child1});
  // A new parent link, a new person and a removed one.
  EXPECT_EQ(Find(QStringLiteral("Zaid Ahmad")), QStringList{Ids.Child1});
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("father_id"), Ids.Child3));
  EXPECT_EQ(Find(QStringLiteral("Zaid Omar")), QStringList{Ids.Child1});
  const QString added = InsertRawPerson({QStringLiteral("person_name")}, {QStringLiteral("Yasir")});
  EXPECT_EQ(Find(QStringLiteral("Yasir")), QStringList{added});
  ASSERT_EQ(dm.DeleteRecords(QStringLiteral("ftPerson"), QStringLiteral("person_id = ?"), {added}), 1);
  EXPECT_EQ(Find(QStringLiteral("Yasir")), QStringList());
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("father_id"), Ids.Father));

  // A later connection to the file starts with no changes of its own; the search still reads the
  // tree again when the file was changed in between.
  const QString path = TreeFilePath;
  CloseTreeDatabase();
  ASSERT_TRUE(OpenTreeDatabase(path));
  EXPECT_EQ(Find(QStringLiteral("Zaid")), QStringList{Ids.Child1});
  CloseTreeDatabase();
  ASSERT_TRUE(OpenTreeDatabase(path));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("person_name"), QStringLiteral("Ali")));
  CloseTreeDatabase();
  ASSERT_TRUE(OpenTreeDatabase(path));
  EXPECT_EQ(Find(QStringLiteral("Zaid")), QStringList());
  EXPECT_EQ(Find(QStringLiteral("Ali")), QStringList{Ids.Child1});
  CloseTreeDatabase();
  EXPECT_EQ(Find(QStringLiteral("Ali")), QStringList());  // no tree open
}

// The search reads again only the rows that changed: changes made and searched inside a
// transaction that is rolled back are forgotten, and a changed id is followed by its children's
// links.
TEST_F(NameSearchTest, FollowsChangedRowsThroughTransactionsAndIds) {
  EXPECT_EQ(Find(QStringLiteral("Ali")), QStringList{Ids.Child1});
  {
    TTransaction transaction(dm);
    ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("person_name"), QStringLiteral("Zaid")));
    EXPECT_EQ(Find(QStringLiteral("Zaid")), QStringList{Ids.Child1});
    const QString added = InsertRawPerson({QStringLiteral("person_name")}, {QStringLiteral("Yasir")});
    EXPECT_EQ(Find(QStringLiteral("Yasir")), QStringList{added});
  }  // rolled back
  EXPECT_EQ(Find(QStringLiteral("Zaid")), QStringList());
  EXPECT_EQ(Find(QStringLiteral("Yasir")), QStringList());
  EXPECT_EQ(Find(QStringLiteral("Ali")), QStringList{Ids.Child1});
  {
    TTransaction outer(dm);
    {
      TTransaction inner(dm);  // a savepoint, rolled back
      ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("person_name"), QStringLiteral("Zaid")));
      EXPECT_EQ(Find(QStringLiteral("Zaid")), QStringList{Ids.Child1});
    }
    ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("person_name"), QStringLiteral("Zaid")));
    ASSERT_TRUE(outer.Commit());
  }
  EXPECT_EQ(Find(QStringLiteral("Zaid")), QStringList{Ids.Child2});
  EXPECT_EQ(Find(QStringLiteral("Ali")), QStringList{Ids.Child1});

  // The father takes a new id: his children lose him until their links name it.
  EXPECT_EQ(Find(QStringLiteral("Ali Ahmad")), QStringList{Ids.Child1});
  const QString renamed = QStringLiteral("{NEW-FATHER}");
  ASSERT_TRUE(SetPersonColumn(Ids.Father, QStringLiteral("person_id"), renamed));
  EXPECT_EQ(Find(QStringLiteral("Ali Ahmad")), QStringList());
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("father_id"), renamed.toLower()));
  EXPECT_EQ(Find(QStringLiteral("Ali Ahmad")), QStringList{Ids.Child1});
  // A new person whom an existing row names as father already.
  ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("father_id"), QStringLiteral("{LATER}")));
  EXPECT_EQ(Find(QStringLiteral("Zaid Hamza")), QStringList());
  InsertRawPerson({QStringLiteral("person_id"), QStringLiteral("person_name"), QStringLiteral("father_id")},
                  {QStringLiteral("{LATER}"), QStringLiteral("Hamza"), renamed});
  EXPECT_EQ(Find(QStringLiteral("Zaid Hamza")), QStringList{Ids.Child2});
}
