// Lineage names and name paths: golden texts (blanks included) on the family tree, the nickname
// switch, sections and the global parent, and walks that end on parent links forming a cycle.
#include "database/uVeroq_Db_Names.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db.h"
#include "tests/database/FamilyFixture.h"

#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// The global parent row's name as the tests expect it in output. The tests compare names against
// it and never translate it.
const QString GlobalParentName = QString::fromUtf8("خارج الشجرة");

// Fixture for the name tests. TearDown resets the global HideNickname switch, so a test that sets
// it cannot change the expected names of the next test.
class NamesTest : public FamilyTreeTest {
 protected:
  void TearDown() override {
    // HideNickname is reset before the base TearDown runs, while the fixture is still intact.
    HideNickname = false;
    FamilyTreeTest::TearDown();
  }
  // The ASSERT_TRUE inside this void helper records a failure and returns from the helper only.
  // The calling test goes on, so later expectations may report follow-on failures.
  void Set(const QString& id, const char* column, const QVariant& value) {
    ASSERT_TRUE(SetPersonColumn(id, QString::fromLatin1(column), value));
  }
};

// Golden lineage names: the person's name, then the fathers' names, then the section ancestor
// after "  - " and the last name. Child1 gives Ali, Ahmad, Salim, then " - Clan" and "Qasim". A
// missing last name leaves a trailing blank, as in "Clan " and "Maryam ".
TEST_F(NamesTest, LineageNamesOfTheFamily) {
  const struct {
    // A reference to a fixture id rather than a copy. Ids lives in the fixture, so it outlives the
    // cases table.
    const QString& Id;
    const char* Expected;
  } cases[] = {
      {Ids.Child1, "Ali Ahmad Salim  - Clan Qasim"},  // a section ancestor after " - "
      {Ids.Father, "Ahmad Salim  - Clan Qasim"},
      {Ids.Grandfather, "Salim  - Clan Qasim"},
      {Ids.Section, "Clan "},        // no ancestor, no last name: one trailing blank
      {Ids.Wife1, "Fatima Nasser"},  // the global parent never shows
      {Ids.Wife2, "Maryam "},
      {Ids.MilkDaughter, "Nadia Huda "},  // father "0": named after her mother's line
  };
  // Streaming the expected text names the failing case in the gtest report.
  for (const auto& c : cases) EXPECT_EQ(GetLineageName(c.Id), QString::fromUtf8(c.Expected)) << c.Expected;
  // "0" means no person and yields an empty string. An id without a row, or an empty id, yields a
  // single blank instead, and callers can tell these cases apart.
  EXPECT_EQ(GetLineageName(QStringLiteral("0")), QString());
  EXPECT_EQ(GetLineageName(QStringLiteral("{NOBODY}")), QStringLiteral(" "));
  EXPECT_EQ(GetLineageName(QString()), QStringLiteral(" "));
  // The global parent never appears inside other people's names, yet asking for it directly gives
  // its own name plus one blank.
  EXPECT_EQ(GetLineageName(Ids.GlobalParent), GlobalParentName + QStringLiteral(" "));
  // A lowercased id still finds Child1 here. GetShortLineageName below does not find it.
  EXPECT_EQ(GetLineageName(Ids.Child1.toLower()), QStringLiteral("Ali Ahmad Salim  - Clan Qasim"));
  EXPECT_EQ(GetMotherLineageName(Ids.Child3), QStringLiteral("Maryam "));
  // The mother is "0", so the result is empty, as with GetLineageName("0").
  EXPECT_EQ(GetMotherLineageName(Ids.Father), QString());  // mother "0"
  // No lookup in this test may record a message.
  EXPECT_TRUE(Recorder.Texts.isEmpty());
}

// GetLineageNames must give, position by position, what GetLineageName gives for each id. This
// holds with duplicates, "0", unknown and empty ids, a self-father cycle and a quote-and-backslash
// string, under both switch settings.
TEST_F(NamesTest, LineageNamesOfManyIdsAreEachIdsLineageName) {
  TCycleIds cycle;
  ASSERT_TRUE(AddCycleFixture(cycle));
  // The nickname makes the two switch settings give different names, so each pass of the loop
  // checks something distinct.
  Set(Ids.Father, "nickname", QStringLiteral("Abu Ali"));
  // Ids in no order, repeated, in another case, "0", without a row, empty, and a cycle.
  const QStringList ids = {Ids.Child3,          Ids.Child1, QStringLiteral("0"), Ids.Child1.toLower(),
                           QStringLiteral("{NOBODY}"), QString(),  Ids.GlobalParent, Ids.MilkDaughter,
                           Ids.Section,         cycle.Self, Ids.Child3,          QStringLiteral("\"\\")};
  for (const bool hide : {false, true}) {
    HideNickname = hide;
    QStringList expected;
    // The expected names come from the single-id function, so the test pins equivalence rather
    // than golden texts.
    for (const QString& id : ids) expected.append(GetLineageName(id));
    // The output is pre-filled with "stale" to check that GetLineageNames replaces the list
    // instead of appending to it.
    QStringList names = {QStringLiteral("stale")};
    GetLineageNames(ids, names);
    EXPECT_EQ(names, expected) << hide;
  }
  QStringList names = {QStringLiteral("stale")};
  // An empty input still clears the output list.
  GetLineageNames({}, names);
  EXPECT_TRUE(names.isEmpty());
  EXPECT_TRUE(Recorder.Texts.isEmpty());
}

// Cognomens and nicknames appear in parentheses after each name they belong to. HideNickname drops
// only the nicknames, and parts made of blanks (Wife1) add nothing.
TEST_F(NamesTest, CognomensAndNicknamesWithAndWithoutTheSwitch) {
  Set(Ids.Child1, "cognomen", QStringLiteral("Abu Hasan"));
  Set(Ids.Child1, "nickname", QStringLiteral("Hamoud"));
  Set(Ids.Father, "cognomen", QStringLiteral("Sheikh"));
  Set(Ids.Father, "nickname", QStringLiteral("Abu Ali"));
  Set(Ids.Wife2, "nickname", QStringLiteral("Umm Omar"));
  Set(Ids.Wife1, "cognomen", QStringLiteral("  "));  // blank parts add nothing
  Set(Ids.Wife1, "nickname", QStringLiteral(" "));
  const struct {
    const QString& Id;
    const char* Shown;
    const char* Hidden;
  } cases[] = {
      {Ids.Child1, "Ali (Abu Hasan) (Hamoud) Ahmad (Sheikh) (Abu Ali) Salim  - Clan Qasim",
       "Ali (Abu Hasan) Ahmad (Sheikh) Salim  - Clan Qasim"},
      {Ids.Wife2, "Maryam (Umm Omar) ", "Maryam "},
      {Ids.Wife1, "Fatima Nasser", "Fatima Nasser"},
  };
  // Each case is checked with the switch off and then on, and TearDown restores it afterwards.
  for (const auto& c : cases) {
    HideNickname = false;
    EXPECT_EQ(GetLineageName(c.Id), QString::fromUtf8(c.Shown));
    HideNickname = true;
    EXPECT_EQ(GetLineageName(c.Id), QString::fromUtf8(c.Hidden));
  }
}

// Son Hasan has four fathers: Ali, Ahmad, Salim and Clan. His five-generation name is those five
// names, each followed by one blank, then his own last name Qasim.
TEST_F(NamesTest, FiveGenerationNameNeedsFourFathers) {
  const QString son =
      InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id"), QStringLiteral("last_name")},
                      {QStringLiteral("Hasan"), Ids.Child1, QStringLiteral("Qasim")});
  ASSERT_FALSE(son.isEmpty());
  EXPECT_EQ(GetFiveGenerationName(son), QStringLiteral("Hasan Ali Ahmad Salim Clan Qasim"));
  // The parts are joined without being filtered, so an empty father name leaves two blanks: "Ali
  // Salim".
  Set(Ids.Father, "person_name", QString());  // an empty column leaves two blanks inside
  EXPECT_EQ(GetFiveGenerationName(son), QStringLiteral("Hasan Ali  Salim Clan Qasim"));
  // Three fathers only: the lineage name.
  EXPECT_EQ(GetFiveGenerationName(Ids.Child1), QStringLiteral("Ali Salim  - Clan Qasim"));
  // "0" gives an empty name here too.
  EXPECT_EQ(GetFiveGenerationName(QStringLiteral("0")), QString());
}

// The short lineage name skips sections and appends the last name after one blank. Child1 gives
// "Ali Ahmad Salim Qasim", and Clan is not named.
TEST_F(NamesTest, ShortLineageNamePassesSectionsAndComparesIdsExactly) {
  QString name = QStringLiteral("kept");
  GetShortLineageName(Ids.Child1, name);
  EXPECT_EQ(name, QStringLiteral("Ali Ahmad Salim Qasim"));
  GetShortLineageName(Ids.Grandfather, name);  // the section is passed through, not named
  EXPECT_EQ(name, QStringLiteral("Salim Qasim"));
  GetShortLineageName(Ids.Wife2, name);  // the global parent is a section too
  EXPECT_EQ(name, QStringLiteral("Maryam "));
  // The output is reset to "kept". A lowercased id and an unknown id both leave it untouched, so
  // this lookup compares ids exactly, unlike GetLineageName.
  name = QStringLiteral("kept");
  GetShortLineageName(Ids.Child1.toLower(), name);
  EXPECT_EQ(name, QStringLiteral("kept"));
  GetShortLineageName(QStringLiteral("{NOBODY}"), name);
  EXPECT_EQ(name, QStringLiteral("kept"));
}

TEST_F(NamesTest, NameWithFamilyNamesDropsRepeats) {
  // The count is the number of names taken along the fathers: 3 gives Ali, Ahmad, Salim, and 1
  // gives Ali. The family names follow in parentheses.
  EXPECT_EQ(GetNameWithFamilyNames(Ids.Child1, 3), QStringLiteral("Ali Ahmad Salim (Qasim)"));
  EXPECT_EQ(GetNameWithFamilyNames(Ids.Child1, 1), QStringLiteral("Ali (Qasim)"));
  // A count of 5 from Salim stops at the top of the tree after Clan, and the section is named
  // here.
  EXPECT_EQ(GetNameWithFamilyNames(Ids.Grandfather, 5), QStringLiteral("Salim Clan (Qasim)"));
  // " Qasim " equals the last name once trimmed, so it is not repeated. The family nickname is
  // added, and HideNickname removes it.
  Set(Ids.Child1, "family_name", QStringLiteral(" Qasim "));  // equals the last name once trimmed
  Set(Ids.Child1, "family_nickname", QStringLiteral("Qawasim"));
  EXPECT_EQ(GetNameWithFamilyNames(Ids.Child1, 2), QStringLiteral("Ali Ahmad (Qasim) (Qawasim)"));
  HideNickname = true;
  EXPECT_EQ(GetNameWithFamilyNames(Ids.Child1, 2), QStringLiteral("Ali Ahmad (Qasim)"));
  HideNickname = false;
  // A family name equal to the family nickname is written once.
  Set(Ids.Child1, "family_name", QStringLiteral("Bani Qasim"));
  Set(Ids.Child1, "family_nickname", QStringLiteral("Bani Qasim"));
  EXPECT_EQ(GetNameWithFamilyNames(Ids.Child1, 2), QStringLiteral("Ali Ahmad (Qasim) (Bani Qasim)"));
}

// GetNamesPath walks up the fathers and writes each last name once, after its farthest consecutive
// bearer. A(Q) and B(Q) give "A B (Q)", then C (R), then D, which has no last name. The second
// argument caps the number of people, and 0 means no cap.
TEST_F(NamesTest, NamesPathWritesEachLastNameOnceAfterItsOldestBearer) {
  // The example of the data sheet: A (Q), B (Q), C (R), D without a last name.
  const QStringList columns = {QStringLiteral("person_name"), QStringLiteral("father_id"), QStringLiteral("last_name")};
  // D's father is "-1", which ends the walk at D.
  const QString d = InsertRawPerson(columns, {QStringLiteral("D"), QStringLiteral("-1"), QString()});
  const QString c = InsertRawPerson(columns, {QStringLiteral("C"), d, QStringLiteral("R")});
  const QString b = InsertRawPerson(columns, {QStringLiteral("B"), c, QStringLiteral("Q")});
  const QString a = InsertRawPerson(columns, {QStringLiteral("A"), b, QStringLiteral("Q")});
  EXPECT_EQ(GetNamesPath(a, 0), QStringLiteral("A B (Q) C (R) D"));
  EXPECT_EQ(GetNamesPath(a, 2), QStringLiteral("A B (Q)"));
  EXPECT_EQ(GetNamesPath(a, 3), QStringLiteral("A B (Q) C (R)"));
  // Sections, the global parent included, close the path in square brackets.
  EXPECT_EQ(GetNamesPath(Ids.Child1, 0), QStringLiteral("Ali Ahmad Salim (Qasim) [Clan]"));
  EXPECT_EQ(GetNamesPath(Ids.Wife1, 0), QString::fromUtf8("Fatima (Nasser) [خارج الشجرة]"));
  // An unknown id gives an empty path.
  EXPECT_EQ(GetNamesPath(QStringLiteral("{NOBODY}"), 0), QString());
}

TEST_F(NamesTest, PaternalNamesAndSectionPath) {
  QStringList names = {QStringLiteral("old")};
  // The list is replaced by exactly the requested number of names, padded with empty strings: 6
  // gives four names and two "".
  GetPaternalNames(Ids.Child1, 6, names);
  EXPECT_EQ(names, (QStringList{"Ali", "Ahmad", "Salim", "Clan", "", ""}));
  GetPaternalNames(Ids.Child1, 2, names);
  EXPECT_EQ(names, (QStringList{"Ali", "Ahmad"}));
  // A count of 0 takes MaxNameWalkSteps entries, and Clan is the fourth.
  GetPaternalNames(Ids.Child1, 0, names);
  EXPECT_EQ(names.size(), MaxNameWalkSteps);
  EXPECT_EQ(names.at(3), QStringLiteral("Clan"));

  QString path = QStringLiteral("old");
  // The path is "/ " before each section name along the fathers. The "old" content is replaced.
  GetSectionPath(Ids.Child1, path);
  EXPECT_EQ(path, QStringLiteral("/ Clan"));
  // Marking Ahmad as a section puts him before Clan, since the youngest section comes first.
  Set(Ids.Father, "is_section", 1);
  GetSectionPath(Ids.Child1, path);
  EXPECT_EQ(path, QStringLiteral("/ Ahmad/ Clan"));  // youngest section first
  GetSectionPath(Ids.Wife2, path);
  EXPECT_EQ(path, QString::fromUtf8("/ خارج الشجرة"));
  // Six rows at most: a section seven steps up is not reached.
  QString id = Ids.Child1;
  // Two generations are inserted below Child1, so Clan becomes the sixth row of the walk, counting
  // its start.
  for (int i = 0; i < 2; ++i) {
    id = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id")}, {QStringLiteral("G"), id});
    ASSERT_FALSE(id.isEmpty());
  }
  // Ahmad is unmarked, so Clan is again the only section on the walk.
  Set(Ids.Father, "is_section", 0);
  GetSectionPath(id, path);  // id, G, Ali, Ahmad, Salim, Clan: the section is the sixth row
  EXPECT_EQ(path, QStringLiteral("/ Clan"));
  // A third generation puts Clan seventh, beyond the six rows read, so the path comes out empty.
  id = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id")}, {QStringLiteral("G"), id});
  GetSectionPath(id, path);
  EXPECT_EQ(path, QString());
}

TEST_F(NamesTest, PathListsOfThePersonPathWindow) {
  // GetFatherPathNames appends and keeps "kept". It lists Ali's fathers up to and including the
  // section Clan.
  QStringList list = {QStringLiteral("kept")};
  GetFatherPathNames(Ids.Child1, list);
  EXPECT_EQ(list, (QStringList{"kept", "Ali", "Ahmad", "Salim", "Clan"}));

  list.clear();
  Set(Ids.Child2, "person_name", QStringLiteral(" "));
  GetMotherPathNames(Ids.Child2, list);  // her own name even when blank, then her mother's fathers
  EXPECT_EQ(list, (QStringList{" ", "Fatima"}));  // the pseudo-root is a place, not her father
  list.clear();
  // Wife2's father is the global parent, which is not listed, so only her own name appears.
  GetFatherPathNames(Ids.Wife2, list);
  EXPECT_EQ(list, QStringList{"Maryam"});

  list.clear();
  // Each entry joins a person's name with the father's name and the last name, skipping empty
  // parts. Nadia has father "0", so her entry is just "Nadia". Her mother Huda's father is the
  // global parent, which is named here.
  GetMothersChainNames(Ids.MilkDaughter, list);  // her mother's mother is "0": two entries
  EXPECT_EQ(list, (QStringList{"Nadia", QString::fromUtf8("Huda خارج الشجرة")}));
  list.clear();
  GetMothersChainNames(Ids.Child1, list);
  EXPECT_EQ(list, (QStringList{"Ali Ahmad Qasim", QString::fromUtf8("Fatima خارج الشجرة Nasser")}));

  // GetPersonName gives the bare name, and "0" or an unknown id gives an empty string.
  EXPECT_EQ(GetPersonName(Ids.Child3), QStringLiteral("Omar"));
  EXPECT_EQ(GetPersonName(QStringLiteral("0")), QString());
  EXPECT_EQ(GetPersonName(QStringLiteral("{NOBODY}")), QString());
}

TEST_F(NamesTest, WalksEndOnParentCycles) {
  TCycleIds cycle;
  ASSERT_TRUE(AddCycleFixture(cycle));
  // A's fathers form the cycle A→B→C→A. The lineage name takes three father steps, so A appears
  // again, followed by the last name LA.
  EXPECT_EQ(GetLineageName(cycle.A), QStringLiteral("A B C A LA"));  // three steps, no more
  // GetNamesPath stops before revisiting a row. Self, which is its own father, yields only "Self".
  EXPECT_EQ(GetNamesPath(cycle.A, 0), QStringLiteral("A (LA) B (LB) C (LC)"));
  EXPECT_EQ(GetNamesPath(cycle.Self, 0), QStringLiteral("Self"));

  QStringList list;
  // The father and mother lists also stop at the first repeat.
  GetFatherPathNames(cycle.A, list);
  EXPECT_EQ(list, (QStringList{"A", "B", "C"}));
  list.clear();
  GetMotherPathNames(cycle.M1, list);
  EXPECT_EQ(list, (QStringList{"M1", "M2"}));
  list.clear();
  GetMothersChainNames(cycle.M1, list);
  EXPECT_EQ(list, (QStringList{"M1", "M2"}));
  list.clear();
  // A self-father appears once in the paternal names, and the rest of the list is padding.
  GetPaternalNames(cycle.Self, 0, list);
  EXPECT_EQ(list.count(QStringLiteral("Self")), 1);

  QString path;
  // The cycle holds no section, so the path is empty.
  GetSectionPath(cycle.A, path);
  EXPECT_EQ(path, QString());
  // A huge count is capped: Self is named exactly MaxNameWalkSteps times.
  const QString long_name = GetNameWithFamilyNames(cycle.Self, 100000);
  EXPECT_EQ(long_name.count(QStringLiteral("Self")), MaxNameWalkSteps);
}

TEST_F(NamesTest, AddPersonsToStringsShowsNamesAndKeepsIds) {
  // The first TSet row, "Person_Id", is not added to the list, which gets three items for the
  // three ids after it.
  const TSet ids = {{QStringLiteral("Person_Id")}, {Ids.Child1}, {QStringLiteral("0")}, {Ids.Wife2}};
  QListWidget list;
  // true shows lineage names and false shows bare names. The "0" entry still gets an item, with
  // empty text.
  AddPersonsToStrings(ids, &list, true);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.item(0)->text(), QStringLiteral("Ali Ahmad Salim  - Clan Qasim"));
  EXPECT_EQ(list.item(1)->text(), QString());
  EXPECT_EQ(list.item(2)->text(), QStringLiteral("Maryam "));
  // Each item keeps the person's id in a TsPerson stored under PersonItemRole.
  EXPECT_EQ(list.item(2)->data(PersonItemRole).value<TsPerson>().person_id, Ids.Wife2);
  list.clear();
  AddPersonsToStrings(ids, &list, false);
  EXPECT_EQ(list.item(0)->text(), QStringLiteral("Ali"));
  EXPECT_EQ(list.item(1)->text(), QString());
  // A set with only its first row adds no item, so the count stays 3.
  AddPersonsToStrings({{QStringLiteral("Person_Id")}}, &list, false);
  EXPECT_EQ(list.count(), 3);
  // A null list must be accepted without crashing.
  AddPersonsToStrings(ids, nullptr, false);
}

}  // namespace
