// Tree properties: the counts with one reading of genders, the size text and the section kinds.
#include "database/uVeroq_Db_Props.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/AppPaths.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TreeGenerator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>

namespace {

// Each test changes the process-wide default locale, so the fixture saves the one that was in
// force and puts it back after the test.
class PropsTest : public testing::Test {
 protected:
  void SetUp() override {
    FLocale = QLocale();
    // US English fixes the thousands comma and the decimal point that FileSizeText's results are
    // compared against, e.g. "1,024 Byte" and "1.5 KB".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override {
    // The tree a test opened is closed, so the next test starts with no database attached to dm.
    CloseTreeDatabase();
    QLocale::setDefault(FLocale);
  }
  QLocale FLocale;
};

}  // namespace

TEST_F(PropsTest, CountsReadGendersAlikeAndLeaveSectionsOut) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/tree.vrq");
  // A fresh file is created and opened, and the rows below are inserted straight through dm, so
  // only ReadTreeProperty's reading is under test.
  ASSERT_TRUE(CreateTreeDatabase(path));
  ASSERT_TRUE(OpenTreeDatabase(path));
  const QStringList fields = {QStringLiteral("person_id"), QStringLiteral("gender"), QStringLiteral("is_section"),
                              QStringLiteral("date_created"), QStringLiteral("date_modified")};
  // Thirteen rows. Eleven have is_section 0, and the expectations below read the first five of
  // those as male and the next four as female. "x" and the empty text count as neither. The last
  // two are sections whatever their gender.
  const struct {
    const char* gender;
    int section;
  } rows[] = {{"m", 0}, {"M", 0}, {"1", 0}, {"ذكر", 0}, {" m ", 0}, {"f", 0},   {"F", 0},
              {"أنثى", 0}, {"انثى", 0}, {"x", 0}, {"", 0}, {"f", 1}, {"m", 1}};
  // Running counter: row n gets "{n}" as person_id and day n % 9 + 1 in date_created. So n = 8
  // gives the 9th, the largest, and n = 9 wraps to the 1st.
  int n = 0;
  for (const auto& row : rows)
    ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftPerson"), fields,
                              {QStringLiteral("{%1}").arg(++n), QString::fromUtf8(row.gender), row.section,
                               QStringLiteral("2020-01-0%1 10:00:00").arg(n % 9 + 1), QVariant()}),
              1);
  // Relation types 0 and 1 are stored, and only type 0 counts as a marriage, hence marriage_count
  // 1.
  ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftRelation"), {QStringLiteral("relation_type")}, {0}), 1);
  ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftRelation"), {QStringLiteral("relation_type")}, {1}), 1);
  ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftPictures"), {QStringLiteral("picture_id")}, {QStringLiteral("{P}")}), 1);

  TTreeProperty prop;
  // Set before the read. With no ftTreeInfo row these must come back as they were passed, as the
  // two checks below show.
  prop.folder = QStringLiteral("kept");
  prop.hide_about = true;
  ReadTreeProperty(prop);  // no header row: header fields stay as passed
  EXPECT_TRUE(prop.hide_about);
  EXPECT_EQ(prop.folder, QStringLiteral("kept"));
  // All 13 rows are records; the two is_section 1 rows are the sections and the other eleven are
  // persons.
  EXPECT_EQ(prop.record_count, 13);
  EXPECT_EQ(prop.section_count, 2);
  EXPECT_EQ(prop.person_count, 11);
  // Five persons read as male and four as female, so with the two unknown forms the gender counts
  // do not sum to person_count.
  EXPECT_EQ(prop.male_count, 5);
  EXPECT_EQ(prop.female_count, 4);
  EXPECT_EQ(prop.marriage_count, 1);
  EXPECT_EQ(prop.picture_count, 1);
  EXPECT_EQ(prop.file_name, QStringLiteral("tree.vrq"));
  EXPECT_EQ(prop.path, path);
  // The newest stamp comes from row 8's "2020-01-09", the only day 9 among the thirteen rows.
  EXPECT_DOUBLE_EQ(prop.last_created, StampToDateTime(QStringLiteral("2020-01-09 10:00:00")));
  // Every date_modified was inserted as a null QVariant, and 0 is the value expected for that.
  EXPECT_DOUBLE_EQ(prop.last_modified, 0);
  // Only the unit is checked, since the byte size depends on the file.
  EXPECT_TRUE(prop.size_text.endsWith(QStringLiteral(" KB")));
}

TEST_F(PropsTest, GeneratedTreeCountsMatch) {
  TGeneratedTree tree;
  // The generator reports what it wrote in tree, so the counts read from the file can be compared
  // with it.
  ASSERT_TRUE(GenerateTree(TestSupport::HomeFolder() + QStringLiteral("/g.vrq"), 500, 3, &tree));
  TTreeProperty prop;
  ReadTreeProperty(prop);
  EXPECT_EQ(prop.tree_name, QStringLiteral("Generated"));
  EXPECT_EQ(prop.person_count, 501);  // with the first person of a new tree
  // Sections and males are each offset by rows the new tree holds besides the generated ones;
  // females and marriages have no offset.
  EXPECT_EQ(prop.section_count, tree.Sections + 2);
  EXPECT_EQ(prop.male_count, tree.Males + 1);
  EXPECT_EQ(prop.female_count, tree.Females);
  EXPECT_EQ(prop.marriage_count, tree.Marriages);
}

// The statistics as separate queries read them, one per count: what ReadTreeStatistics must give.
TTreeProperty CountedOneByOne() {
  // Returns the first column of the first row, or -1 when the query fails or yields no row, so a
  // broken query shows up as a mismatch instead of as 0.
  const auto count = [](const char* sql) {
    TQuery query;
    return dm.OpenQuery(query, QString::fromLatin1(sql)) && !query.Eof() ? query.AsInteger(0) : -1;
  };
  // The GROUP BY with COLLATE BINARY keeps "m", "M" and " m " as separate groups. Each group's
  // stored text goes through the predicate, and the counts of accepted groups are summed. Only
  // is_section = 0 rows are grouped, so a section's gender never counts.
  const auto countGender = [](bool (*accepts)(const QString&)) {
    TQuery query;
    int n = 0;
    if (dm.OpenQuery(query, QStringLiteral("SELECT gender, count(*) FROM ftPerson WHERE is_section = 0 "
                                           "GROUP BY gender COLLATE BINARY")))
      for (; !query.Eof(); query.Next())
        if (accepts(query.AsText(0))) n += query.AsInteger(1);
    return n;
  };
  // Converts the max() text of a stamp column. It is -1 only when the query fails or returns no
  // row.
  const auto newest = [](const char* sql) {
    TQuery query;
    return dm.OpenQuery(query, QString::fromLatin1(sql)) && !query.Eof() ? StampToDateTime(query.AsText(0)) : -1;
  };
  TTreeProperty prop;
  prop.record_count = count("SELECT count(*) FROM ftPerson");
  // Any nonzero is_section is a section, so the stored flags 1, 2 and -1 used in the test below
  // all land here.
  prop.section_count = count("SELECT count(*) FROM ftPerson WHERE is_section <> 0");
  prop.person_count = count("SELECT count(*) FROM ftPerson WHERE is_section = 0");
  prop.male_count = countGender(IsMaleGender);
  prop.female_count = countGender(IsFemaleGender);
  prop.marriage_count = count("SELECT count(*) FROM ftRelation WHERE relation_type = 0");
  prop.picture_count = count("SELECT count(*) FROM ftPictures");
  prop.last_created = newest("SELECT max(date_created) FROM ftPerson");
  prop.last_modified = newest("SELECT max(date_modified) FROM ftPerson");
  return prop;
}

// Every stored form of a gender, blanks and control characters around it, none, on persons and on
// sections of every stored flag.
TEST_F(PropsTest, StatisticsInOnePassEqualTheCountsOneByOne) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/tree.vrq");
  ASSERT_TRUE(CreateTreeDatabase(path));
  ASSERT_TRUE(OpenTreeDatabase(path));
  // Runs both readings on the file as it is now and compares them field by field. SCOPED_TRACE
  // names the fixture in any failure.
  const auto expectSame = [](const char* fixture) {
    SCOPED_TRACE(fixture);
    const TTreeProperty expected = CountedOneByOne();
    TTreeProperty read;
    ReadTreeProperty(read);
    EXPECT_EQ(read.record_count, expected.record_count);
    EXPECT_EQ(read.section_count, expected.section_count);
    EXPECT_EQ(read.person_count, expected.person_count);
    EXPECT_EQ(read.male_count, expected.male_count);
    EXPECT_EQ(read.female_count, expected.female_count);
    EXPECT_EQ(read.marriage_count, expected.marriage_count);
    EXPECT_EQ(read.picture_count, expected.picture_count);
    EXPECT_DOUBLE_EQ(read.last_created, expected.last_created);
    EXPECT_DOUBLE_EQ(read.last_modified, expected.last_modified);
  };
  // Empty tables first: both readings must agree when every count is zero and the max() queries
  // find no stamp.
  expectSame("no rows");

  // Twenty-one gender texts: padded with blanks, tab, CR and LF, digits, longer words and an empty
  // text. The test does not decide which of them count. It only requires that both readings apply
  // IsMaleGender and IsFemaleGender alike.
  const char* genders[] = {"m",  "M",   "1",     "ذكر",  " m ", "\tM\r\n", "ذكر ", "f",   "F",  "أنثى", "انثى",
                           " f", "F\t", "x",     "",     "mm",  "0",       "2",    "male", "ف",  "ذكور"};
  // Each stored flag gets every gender plus one row with no gender: 4 × 22 = 88 person rows.
  const int sections[] = {0, 1, 2, -1};
  const QStringList fields = {QStringLiteral("person_id"), QStringLiteral("gender"), QStringLiteral("is_section"),
                              QStringLiteral("date_created"), QStringLiteral("date_modified")};
  int n = 0;
  for (int section : sections) {
    for (const char* gender : genders) {
      ++n;
      // The date_created month is n % 12 + 1, padded to two digits, e.g. n = 11 gives
      // "2019-12-10". date_modified is set only when n is a multiple of 5, e.g. n = 5 gives
      // "2021-03-06", so the max must pass over many null rows.
      ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftPerson"), fields,
                                {QStringLiteral("{%1}").arg(n), QString::fromUtf8(gender), section,
                                 QStringLiteral("2019-%1-10 08:00:00").arg(n % 12 + 1, 2, 10, QLatin1Char('0')),
                                 n % 5 ? QVariant() : QVariant(QStringLiteral("2021-03-0%1 12:00:00").arg(n % 9 + 1))}),
                1);
    }
    // The gender column is not written at all for this row, so both readings also meet a person
    // without a stored gender.
    ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftPerson"), {QStringLiteral("person_id"), QStringLiteral("is_section")},
                              {QStringLiteral("{null gender %1}").arg(++n), section}),
              1);
  }
  // Four relation rows, two of them marriages.
  for (int type : {0, 0, 1, 2})
    ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftRelation"), {QStringLiteral("relation_type")}, {type}), 1);
  ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftPictures"), {QStringLiteral("picture_id")}, {QStringLiteral("{P}")}), 1);
  expectSame("every gender form");
}

// Open and close record the newest modification; it follows every write, also one made after it
// was read, and another tree's.
TEST_F(PropsTest, TheSummaryFollowsEveryModification) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/tree.vrq");
  ASSERT_TRUE(CreateTreeDatabase(path));
  ASSERT_TRUE(OpenTreeDatabase(path));
  TTreeProperty prop;
  // InitNewTree writes the starting rows of a new tree. prop is then reset so that nothing it
  // filled carries into the summary read.
  ASSERT_TRUE(InitNewTree(prop));
  prop = TTreeProperty();
  // ReadTreeSummary fills the header, the path and the newest modification. The zero record_count
  // checked below shows it counts no statistics.
  ReadTreeSummary(prop);
  EXPECT_EQ(prop.tree_name, QString());
  EXPECT_DOUBLE_EQ(prop.last_modified, 0);
  EXPECT_EQ(prop.record_count, 0);  // the statistics are not counted
  EXPECT_EQ(prop.path, path);

  // InitNewTree left two person rows with father_id '-1' and one other row. Stamping those two
  // moves the newest modification to 2022.
  ASSERT_EQ(dm.UpdateRecords(QStringLiteral("ftPerson"), {QStringLiteral("date_modified")},
                             {QStringLiteral("2022-05-06 07:08:09")}, QStringLiteral("father_id = '-1'")),
            2);
  ReadTreeSummary(prop);
  EXPECT_DOUBLE_EQ(prop.last_modified, StampToDateTime(QStringLiteral("2022-05-06 07:08:09")));
  // This write comes after the summary was read, and MaxDateModified must see it without another
  // ReadTreeSummary.
  ASSERT_EQ(dm.UpdateRecords(QStringLiteral("ftPerson"), {QStringLiteral("date_modified")},
                             {QStringLiteral("2023-01-02 03:04:05")}, QStringLiteral("father_id <> '-1'")),
            1);
  EXPECT_DOUBLE_EQ(MaxDateModified(), StampToDateTime(QStringLiteral("2023-01-02 03:04:05")));
  CloseTreeDatabase();

  // Changed while closed, then opened again: the new connection has written nothing either.
  Tdm other;
  // A second connection changes every row while the tree is closed. After reopening, the newest
  // stamp comes from the rows themselves.
  ASSERT_TRUE(other.Connect(path));
  ASSERT_TRUE(other.ExecSql(QStringLiteral("UPDATE ftPerson SET date_modified = '2024-07-08 09:10:11'")));
  other.Disconnect();
  ASSERT_TRUE(OpenTreeDatabase(path));
  EXPECT_DOUBLE_EQ(MaxDateModified(), StampToDateTime(QStringLiteral("2024-07-08 09:10:11")));
}

TEST_F(PropsTest, SizeTextUsesTheLargestFittingUnit) {
  // A unit is taken only when the size exceeds it. 1024 stays in bytes, while 1025 is the first KB
  // (1025 / 1024 ≈ 1.001, shown as "1"). 1048576 = 1024² stays "1,024 KB". 5,000,000,000 / 1048576
  // ≈ 4768.37 is still shown in MB.
  const struct {
    quint64 size;
    const char* text;
  } cases[] = {{0, "0 Byte"},          {1024, "1,024 Byte"},     {1025, "1 KB"},       {1536, "1.5 KB"},
               {1048576, "1,024 KB"},  {1572864, "1.5 MB"},      {5000000000ull, "4,768.37 MB"}};
  for (const auto& c : cases) EXPECT_EQ(FileSizeText(c.size), QString::fromUtf8(c.text)) << c.size;
}

TEST_F(PropsTest, SectionTypesMergeWithTheUsersFile) {
  // " " is a blank item among the section types.
  QStringList items = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral(" "), QStringLiteral("C")};
  QStringList missing = items;
  // There is no user file yet, so the merge only drops the blank item.
  MergeSectionTypes(missing);
  EXPECT_EQ(missing, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

  // The user file holds a UTF-8 BOM, "X", an empty line and "b", with CRLF endings. The expected
  // list below shows that the BOM and the empty line give no entry. It also shows B gone and the
  // file's "b" placed after the list's own items.
  TestSupport::WriteFile(QStringLiteral("user/sectiontype.dat"), "\xEF\xBB\xBFX\r\n\r\nb\r\n");
  ASSERT_TRUE(QFile::exists(AppPaths::UserFolder() + QStringLiteral("/sectiontype.dat")));
  // items still holds the blank " ", which this merge drops as well.
  MergeSectionTypes(items);
  EXPECT_EQ(items, (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("X"), QStringLiteral("b")}));
}
