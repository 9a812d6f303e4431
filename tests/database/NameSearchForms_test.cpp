// The name search over every form of search the find boxes make, on one small tree: the name with
// one to three fathers, blank and padded names, the first word with the line's name parts, the
// whole phrase as cognomen, other name, last name, nickname and the text as typed, name and
// mother, a word inside names, letter variants in every name part, hits of equal names, hidden
// nicknames and the featured person. The same table is searched on a fresh connection, again on the
// same one, with the tree file's name indexes dropped (as an older file may lack them), after
// edits, and inside a transaction that is rolled back.
#include "database/uFamilyADO.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Search.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/u_Options.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

struct TSearchCase {
  const char* Text;
  QStringList Hits;  // labels of the persons, in order
};

class NameSearchFormsTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    Label = {{"Section", Ids.Section},   {"Salim", Ids.Grandfather},  {"Ahmad", Ids.Father},
             {"Fatima", Ids.Wife1},      {"Maryam", Ids.Wife2},       {"Ali", Ids.Child1},
             {"Sara", Ids.Child2},       {"Omar", Ids.Child3},        {"Huda", Ids.MilkMother},
             {"Nadia", Ids.MilkDaughter}};
    const QStringList named = {QStringLiteral("person_name"), QStringLiteral("father_id"),
                               QStringLiteral("other_name")};
    // Equal names: the later row is Omar's son, the earlier Ali's son, whose other name is Omar.
    Add("ZaidOfAli", named, {QStringLiteral("Zaid"), Ids.Child1, QStringLiteral("Omar")});
    Add("ZaidOfOmar", named, {QStringLiteral("Zaid"), Ids.Child3.toLower(), QVariant()});
    Add("NoName", {QStringLiteral("father_id")}, {Ids.Child1});
    Add("Blanks", {QStringLiteral("person_name"), QStringLiteral("father_id")}, {QStringLiteral("  "), Ids.Child2});
    Add("AliPadded", {QStringLiteral("person_name"), QStringLiteral("father_id")}, {QStringLiteral("Ali "), Ids.Father});
    Add("OmarPadded", {QStringLiteral("person_name"), QStringLiteral("father_id")}, {QStringLiteral(" Omar"), Ids.Father});
    Add("Fatima2", {QStringLiteral("person_name"), QStringLiteral("father_id")}, {U("فاطمة"), Ids.GlobalParent});
    ASSERT_TRUE(SetPersonColumn(Ids.Child3, QStringLiteral("cognomen"), QStringLiteral("Abu Zaid")));
    ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("other_name"), QStringLiteral("Sarah")));
    ASSERT_TRUE(SetPersonColumn(Ids.Grandfather, QStringLiteral("nickname"), QStringLiteral("Sheikh")));
    ASSERT_TRUE(SetPersonColumn(Ids.MilkMother, QStringLiteral("nickname"), QStringLiteral("Umm  Kulthum")));
    ASSERT_TRUE(SetPersonColumn(Ids.MilkMother, QStringLiteral("other_name"), U("فاطمة")));
    ASSERT_TRUE(SetPersonColumn(Ids.Wife2, QStringLiteral("cognomen"), U("أم إبراهيم")));
    ASSERT_TRUE(SetPersonColumn(Ids.Wife1, QStringLiteral("last_name"), U("آل ناصر")));
  }
  void TearDown() override {
    HideNickname = false;
    SetFeaturedPerson({});
    FamilyTreeTest::TearDown();
  }
  void Add(const char* label, const QStringList& columns, const QVariantList& values) {
    const QString id = InsertRawPerson(columns, values);
    ASSERT_FALSE(id.isEmpty()) << label;
    Label.insert(QString::fromLatin1(label), id);
  }
  QStringList Find(const QString& text) {
    QStringList words, ids = {QStringLiteral("stale")};
    SplitSearchText(text, words);
    FindPersonIdsByName(text, words, ids);
    QStringList labels;
    for (const QString& id : std::as_const(ids)) labels.append(Label.key(id, QStringLiteral("?") + id));
    return labels;
  }
  void Expect(const std::vector<TSearchCase>& cases, const char* when) {
    for (const TSearchCase& c : cases) EXPECT_EQ(Find(U(c.Text)).join(QLatin1Char(',')).toStdString(), c.Hits.join(QLatin1Char(',')).toStdString()) << when << ": " << c.Text;
  }
  void Reopen() {
    const QString path = TreeFilePath;
    CloseTreeDatabase();
    ASSERT_TRUE(OpenTreeDatabase(path));
  }
  QMap<QString, QString> Label;
};

const std::vector<TSearchCase> Forms = {
    // The name alone and with one to three fathers; blank and padded names; equal names by row.
    {"Zaid", {"ZaidOfAli", "ZaidOfOmar"}},
    {"Ali", {"NoName", "Ali", "AliPadded"}},
    {"Omar", {"OmarPadded", "Omar", "ZaidOfAli"}},
    {"Ali Ahmad", {"NoName", "Ali"}},
    {"Ali Ahmad Salim", {"NoName", "Ali"}},
    {"Sara Ahmad Salim", {"Blanks", "Sara"}},
    {"Omar Ahmad Salim Clan", {"OmarPadded", "Omar"}},
    {"Zaid Omar Ahmad Salim", {"ZaidOfOmar", "ZaidOfAli"}},
    // The name first, then the first word with every word a name part of the line.
    {"Zaid Omar", {"ZaidOfOmar", "ZaidOfAli"}},
    {"Ali Sheikh", {"Ali"}},
    {"Sara Qasim", {"Sara"}},
    {"Sarah", {"Sara"}},
    {"Abu Zaid", {"Omar"}},
    {"Ali Nobody", {}},
    // Nobody along a line: the phrase, the text as typed, name and mother, a word inside names.
    {"Ahmad", {"Ahmad"}},
    {"Qasim", {"Ahmad", "Ali", "Omar", "Salim", "Sara"}},
    {"Umm  Kulthum", {"Huda"}},
    {"Ali Fatima", {"Ali"}},
    {"Nadia Huda", {"Nadia"}},
    {"ar", {"OmarPadded", "Maryam", "Omar", "Sara"}},
    {"Salim Huda", {}},
    // Letter variants of names, other names, cognomens and last names.
    {"فاطمه", {"Huda", "Fatima2"}},
    {"ام إبراهيم", {"Maryam"}},
    {"ال ناصر", {}},
    {"   ", {}},
};

TEST_F(NameSearchFormsTest, EveryFormFindsTheSameWithAndWithoutTheNameIndexes) {
  Reopen();
  Expect(Forms, "first search");
  Expect(Forms, "later search");
  for (const char* index : {"ftPerson_idx_person_name", "ftPerson_idx_other_name", "ftPerson_idx_cognomen",
                            "ftPerson_idx_nickname", "ftPerson_idx_last_name"})
    ASSERT_TRUE(dm.ExecSql(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QString::fromLatin1(index))));
  Expect(Forms, "without the name indexes");
  Reopen();
  Expect(Forms, "indexes made again");
}

TEST_F(NameSearchFormsTest, HiddenNicknamesAndTheFeaturedPerson) {
  HideNickname = true;
  Expect({{"Umm  Kulthum", {}}, {"Ali Sheikh", {"Ali"}}}, "nicknames hidden");
  HideNickname = false;
  SetFeaturedPerson({Ids.Child2, QStringLiteral("Our Sara"), QStringLiteral("ar")});
  Expect({{"ar", {"Sara", "OmarPadded", "Maryam", "Omar"}}, {"Omar", {"OmarPadded", "Omar", "ZaidOfAli"}}},
         "featured");
}

TEST_F(NameSearchFormsTest, EditsBetweenSearches) {
  Expect(Forms, "before the edits");
  ASSERT_TRUE(SetPersonColumn(Label.value("ZaidOfOmar"), QStringLiteral("person_name"), QStringLiteral("Yahya")));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("father_id"), Ids.Child3));
  ASSERT_EQ(dm.DeleteRecords(QStringLiteral("ftPerson"), QStringLiteral("person_id = ?"), {Label.value("OmarPadded")}), 1);
  Add("ZaidOfZaid", {QStringLiteral("person_name"), QStringLiteral("father_id")},
      {QStringLiteral("Zaid"), Label.value("ZaidOfAli")});
  // Omar takes a new id that his son Zaid (now Yahya) names, Ali's link keeps the old one.
  const QString newOmar = QStringLiteral("{NEW-OMAR}");
  ASSERT_TRUE(SetPersonColumn(Ids.Child3, QStringLiteral("person_id"), newOmar));
  Label.insert(QStringLiteral("Omar"), newOmar);
  ASSERT_TRUE(SetPersonColumn(Label.value("ZaidOfOmar"), QStringLiteral("father_id"), newOmar));
  const std::vector<TSearchCase> edited = {
      {"Zaid", {"ZaidOfAli", "ZaidOfZaid"}},
      {"Yahya", {"ZaidOfOmar"}},
      {"Yahya Omar Ahmad Salim", {"ZaidOfOmar"}},
      {"Omar", {"Omar"}},
      {"Ali", {"AliPadded"}},
      {"Ali Omar", {}},
      {"Zaid Zaid", {}},
      {"Zaid Ali", {}},
      {"ar", {"Maryam", "Omar", "Sara"}},
  };
  Expect(edited, "after the edits");
  Expect(edited, "later");
  {
    TTransaction transaction(dm);
    ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("person_name"), QStringLiteral("Hind")));
    Expect({{"Hind", {"Blanks", "Sara"}}, {"Sara Ahmad Salim", {}}}, "inside the transaction");
  }  // rolled back
  Expect({{"Hind", {}}, {"Sara Ahmad Salim", {"Blanks", "Sara"}}}, "rolled back");
  Reopen();
  Expect(edited, "reopened");
}

}  // namespace
