// Person search: Arabic search words, letter variants, column captions, the full-text search and
// the name-search list (hits, featured person, no stale items, a new search while one fills, only
// the rows in view named).
#include "database/uVeroq_Db_Search.h"

#include "database/dmADO.h"
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Names.h"
#include "tests/database/FamilyFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QListWidget>
#include <QTimer>

#include <sqlite3.h>

#include <cstring>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

QStringList Split(const QString& text) {
  QStringList words = {QStringLiteral("stale")};
  SplitSearchText(text, words);
  return words;
}

QStringList Items(const QListWidget& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts.append(list.item(i)->text());
  return texts;
}

QString ItemId(const QListWidget& list, int row) {
  return list.item(row)->data(PersonItemRole).value<TsPerson>().person_id;
}

// The rows of the list as "label: text", the person named by the label the test gave his id.
QStringList LabelledRows(const QListWidget& list, const QHash<QString, QString>& labels) {
  QStringList rows;
  for (int row = 0; row < list.count(); ++row)
    rows.append(labels.value(ItemId(list, row), QStringLiteral("?")) + QStringLiteral(": ") + list.item(row)->text());
  return rows;
}

// Counts the rows that statements reading lineage names of many persons give, while it lives.
class TLineageRowCounter {
 public:
  TLineageRowCounter() { sqlite3_trace_v2(dm.Handle(), SQLITE_TRACE_ROW, &Count, this); }
  ~TLineageRowCounter() { sqlite3_trace_v2(dm.Handle(), 0, nullptr, nullptr); }
  int Rows = 0;

 private:
  static int Count(unsigned, void* self, void* statement, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql && std::strstr(sql, "json_each"))
      ++static_cast<TLineageRowCounter*>(self)->Rows;
    return 0;
  }
};

}  // namespace

TEST(SplitSearchText, ParticlesJoinConnectorsDropAndGenitiveBecomesNominative) {
  const struct {
    const char* text;
    QStringList words;
  } cases[] = {
      {"", {}},
      {"  \r ", {}},
      {"محمد", {U("محمد")}},
      {"  محمد   علي  ", {U("محمد"), U("علي")}},
      {"محمد\rعلي", {U("محمد"), U("علي")}},
      // a particle becomes the front of the next word; the connector between names goes
      {"عبد الله بن محمد", {U("عبد الله"), U("محمد")}},
      {"أم كلثوم بنت علي", {U("أم كلثوم"), U("علي")}},
      {"علي ابن إبن حسن", {U("علي"), U("حسن")}},
      // the genitive form is searched as it is stored
      {"أبي بكر", {U("أبو بكر")}},
      {"ابي طالب علي", {U("ابو طالب"), U("علي")}},
      {"ابي", {U("ابو")}},
      // a piece of one letter stays with the next one
      {"م علي", {U("م علي")}},
      // the rest is the last word, whatever it is
      {"محمد بن", {U("محمد"), U("بن")}},
      {"علي عبد", {U("علي"), U("عبد")}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(U(c.text)), c.words) << c.text;
}

TEST(AddLetterVariants, OneLetterReplacedAtATime) {
  QStringList variants = {QStringLiteral("stale")};
  AddLetterVariants(U("محمد"), variants);
  EXPECT_TRUE(variants.isEmpty());

  AddLetterVariants(U("سار"), variants);
  EXPECT_EQ(variants, (QStringList{U("سار"), U("سأر"), U("سإر"), U("سآر"), U("سءر")}));

  AddLetterVariants(U("فاطمة"), variants);
  EXPECT_EQ(variants, (QStringList{U("فاطمة"), U("فأطمة"), U("فإطمة"), U("فآطمة"), U("فءطمة"), U("فاطمه"),
                                   U("فاطمة")}));

  AddLetterVariants(U("إبراهيم"), variants);
  ASSERT_EQ(variants.size(), 12);  // two alef forms and one heh
  EXPECT_EQ(variants.at(0), U("ابراهيم"));
  EXPECT_EQ(variants.at(9), U("إبرءهيم"));
  EXPECT_EQ(variants.at(10), U("إبراهيم"));
  EXPECT_EQ(variants.at(11), U("إبراةيم"));
}

TEST(AddLetterVariants, AVeryLongTextGivesABoundedNumber) {
  QStringList variants;
  AddLetterVariants(QString(200, QChar(0x0627)), variants);
  EXPECT_EQ(variants.size(), MaxLetterVariants);
  EXPECT_EQ(variants.last().indexOf(QChar(0x0621)), MaxLetterVariants / 5 - 1);
}

TEST(SearchColumnCaption, KnownColumnsWithoutCaseOthersAsThey) {
  EXPECT_EQ(SearchColumnCaption(QStringLiteral("PERSON_NAME")), QStringLiteral("Name"));
  EXPECT_EQ(SearchColumnCaption(QStringLiteral("Last_Name")), QStringLiteral("Family Surname"));
  EXPECT_EQ(SearchColumnCaption(QStringLiteral("place_of_death")), QStringLiteral("Death Place"));
  EXPECT_EQ(SearchColumnCaption(QStringLiteral("Briefing")), QStringLiteral("Summary"));
  EXPECT_EQ(SearchColumnCaption(QStringLiteral("Section_Type")), QStringLiteral("Section_Type"));
}

class PersonSearchTest : public FamilyTreeTest {
 protected:
  void TearDown() override {
    SetFeaturedPerson({});
    FamilyTreeTest::TearDown();
  }
};

TEST_F(PersonSearchTest, FindPersonsNeedsEveryWordInTheColumns) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("notes"), QStringLiteral("Lived in Cairo")));
  ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("place_of_birth"), QStringLiteral("Cairo")));
  TFindResultList results = {TFindResult{QStringLiteral("stale"), {}, {}, 0}};

  FindPersons(QStringLiteral("Ali Cairo"), results);
  ASSERT_EQ(results.size(), 1);
  EXPECT_EQ(results.at(0).person_id, Ids.Child1);
  EXPECT_EQ(results.at(0).name, GetFiveGenerationName(Ids.Child1));
  EXPECT_EQ(results.at(0).found_text, QStringLiteral("Name: Ali. Notes: Lived in Cairo. "));

  FindPersons(QStringLiteral("Cairo"), results);
  ASSERT_EQ(results.size(), 2);
  EXPECT_EQ(results.at(1).found_text, QStringLiteral("Birth Place: Cairo. "));

  // A word found nowhere, or only in a caption, lists nobody; so does a blank text.
  for (const char* text : {"Ali Alexandria", "Ali Name", "  "}) {
    FindPersons(QString::fromUtf8(text), results);
    EXPECT_TRUE(results.isEmpty()) << text;
  }
}

TEST_F(PersonSearchTest, FillSearchListShowsLineageNamesAndTheFeaturedText) {
  SetFeaturedPerson({Ids.Child3, QStringLiteral("Our Omar"), QStringLiteral("m")});
  QListWidget list;
  FillSearchList(QStringLiteral("m"), &list);
  // Persons whose name contains "m", by name, the featured one first.
  ASSERT_EQ(list.count(), 5);
  EXPECT_EQ(list.item(0)->text(), QStringLiteral("Our Omar"));
  EXPECT_EQ(ItemId(list, 0), Ids.Child3);
  const QStringList rest = {Ids.Father, Ids.Wife1, Ids.Wife2, Ids.Grandfather};
  for (int row = 1; row < 5; ++row) {
    EXPECT_EQ(ItemId(list, row), rest.at(row - 1));
    EXPECT_EQ(list.item(row)->text(), GetLineageName(rest.at(row - 1)));
  }
  EXPECT_EQ(list.currentRow(), 0);
}

TEST_F(PersonSearchTest, FillSearchListLeavesNoStaleItems) {
  QListWidget list;
  FillSearchList(QStringLiteral("Sara"), &list);
  ASSERT_EQ(list.count(), 1);
  // Diacritics alone are no search: the list stays.
  FillSearchList(U("\u064E\u0650 \u0640"), &list);
  EXPECT_EQ(list.count(), 1);
  // A search without hits empties it.
  FillSearchList(QStringLiteral("Zainab"), &list);
  EXPECT_EQ(list.count(), 0);
}

TEST_F(PersonSearchTest, ANewSearchDuringAFillReplacesIt) {
  QListWidget list;
  int nested = 0;
  // The fill processes events after its first item; the user's next search arrives then.
  QTimer::singleShot(0, &list, [&] {
    ++nested;
    FillSearchList(QStringLiteral("Sara"), &list);
  });
  FillSearchList(QStringLiteral("m"), &list);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(Items(list), QStringList{GetLineageName(Ids.Child2)});
  EXPECT_EQ(ItemId(list, 0), Ids.Child2);
}

TEST_F(PersonSearchTest, FillSearchListRowsKeepTheirTextsAndOrder) {
  TCycleIds cycle;
  ASSERT_TRUE(AddCycleFixture(cycle));
  const QString orphan = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id")},
                                         {QStringLiteral("Amal"), QStringLiteral("no-such-person")});
  ASSERT_FALSE(orphan.isEmpty());
  ASSERT_TRUE(SetPersonColumn(Ids.Father, QStringLiteral("cognomen"), QStringLiteral("Abu Ali")));
  ASSERT_TRUE(SetPersonColumn(Ids.Father, QStringLiteral("nickname"), QStringLiteral("Sheikh")));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("nickname"), QStringLiteral("Ally")));
  ASSERT_TRUE(SetPersonColumn(Ids.Section, QStringLiteral("cognomen"), QStringLiteral("Old")));
  SetFeaturedPerson({Ids.Child3, QStringLiteral("Our Omar"), QStringLiteral("m")});
  const QHash<QString, QString> labels = {
      {Ids.GlobalParent, QStringLiteral("GlobalParent")}, {Ids.Section, QStringLiteral("Section")},
      {Ids.Grandfather, QStringLiteral("Grandfather")},   {Ids.Father, QStringLiteral("Father")},
      {Ids.Wife1, QStringLiteral("Wife1")},               {Ids.Wife2, QStringLiteral("Wife2")},
      {Ids.Child1, QStringLiteral("Child1")},             {Ids.Child2, QStringLiteral("Child2")},
      {Ids.Child3, QStringLiteral("Child3")},             {Ids.MilkMother, QStringLiteral("MilkMother")},
      {Ids.MilkDaughter, QStringLiteral("MilkDaughter")}, {cycle.A, QStringLiteral("A")},
      {cycle.B, QStringLiteral("B")},                     {cycle.C, QStringLiteral("C")},
      {cycle.D, QStringLiteral("D")},                     {cycle.Self, QStringLiteral("Self")},
      {cycle.M1, QStringLiteral("M1")},                   {cycle.M2, QStringLiteral("M2")},
      {orphan, QStringLiteral("Orphan")}};
  const struct {
    const char* text;
    bool hideNickname;
    QStringList rows;
  } cases[] = {
      {"m",
       false,
       {"Child3: Our Omar", "Father: Ahmad (Abu Ali) (Sheikh) Salim  - Clan (Old) Qasim", "Orphan: Amal ",
        "Wife1: Fatima Nasser", "Wife2: Maryam ", "Grandfather: Salim  - Clan (Old) Qasim"}},
      {"m",
       true,
       {"Child3: Our Omar", "Father: Ahmad (Abu Ali) Salim  - Clan (Old) Qasim", "Orphan: Amal ",
        "Wife1: Fatima Nasser", "Wife2: Maryam ", "Grandfather: Salim  - Clan (Old) Qasim"}},
      // more hits than are shown at once
      {"a",
       false,
       {"Father: Ahmad (Abu Ali) (Sheikh) Salim  - Clan (Old) Qasim", "Orphan: Amal ", "Section: Clan (Old) ",
        "Wife1: Fatima Nasser", "MilkMother: Huda ", "Wife2: Maryam ", "MilkDaughter: Nadia Huda ",
        "Child3: Our Omar", "Grandfather: Salim  - Clan (Old) Qasim",
        "Child2: Sara Ahmad (Abu Ali) (Sheikh) Salim  - Clan (Old) Qasim"}},
      {"Ali Ahmad", false, {"Child1: Ali (Ally) Ahmad (Abu Ali) (Sheikh) Salim  - Clan (Old) Qasim"}},
      // parent links in a cycle repeat names; so does a person who is his own father
      {"A", false, {"A: A B C A LA"}},
      {"M", false, {"M1: M1 M2 M1 M2 ", "M2: M2 M1 M2 M1 ", "Wife2: Maryam "}},
      {"Self", false, {"Self: Self Self Self Self "}},
      {"Zainab", false, {}},
  };
  QListWidget list;
  for (const auto& c : cases) {
    HideNickname = c.hideNickname;
    FillSearchList(QString::fromUtf8(c.text), &list);
    HideNickname = false;
    EXPECT_EQ(LabelledRows(list, labels), c.rows) << c.text << " " << c.hideNickname;
    EXPECT_EQ(list.currentRow(), c.rows.isEmpty() ? -1 : 0) << c.text;
  }
}

// A list of uniform rows names the hits it shows, not all of them; every hit still gives its
// lineage name when asked.
TEST_F(PersonSearchTest, AListOfUniformRowsNamesOnlyTheRowsInView) {
  constexpr int hits = 400;
  for (int i = 0; i < hits; ++i)
    ASSERT_FALSE(InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id")},
                                 {QStringLiteral("Zaid"), Ids.Father})
                     .isEmpty());
  QListWidget list;
  list.setUniformItemSizes(true);
  list.resize(300, 120);
  list.show();
  TLineageRowCounter counter;
  FillSearchList(QStringLiteral("Zaid"), &list);
  list.viewport()->repaint();
  QApplication::processEvents();
  ASSERT_EQ(list.count(), hits);
  EXPECT_EQ(list.currentRow(), 0);
  EXPECT_LT(counter.Rows, hits / 4);
  for (int row = 0; row < hits; ++row) ASSERT_EQ(list.item(row)->text(), GetLineageName(ItemId(list, row))) << row;
}
