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

class PropsTest : public testing::Test {
 protected:
  void SetUp() override {
    FLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override {
    CloseTreeDatabase();
    QLocale::setDefault(FLocale);
  }
  QLocale FLocale;
};

}  // namespace

TEST_F(PropsTest, CountsReadGendersAlikeAndLeaveSectionsOut) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/tree.vrq");
  ASSERT_TRUE(CreateTreeDatabase(path));
  ASSERT_TRUE(OpenTreeDatabase(path));
  const QStringList fields = {QStringLiteral("person_id"), QStringLiteral("gender"), QStringLiteral("is_section"),
                              QStringLiteral("date_created"), QStringLiteral("date_modified")};
  const struct {
    const char* gender;
    int section;
  } rows[] = {{"m", 0}, {"M", 0}, {"1", 0}, {"ذكر", 0}, {" m ", 0}, {"f", 0},   {"F", 0},
              {"أنثى", 0}, {"انثى", 0}, {"x", 0}, {"", 0}, {"f", 1}, {"m", 1}};
  int n = 0;
  for (const auto& row : rows)
    ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftPerson"), fields,
                              {QStringLiteral("{%1}").arg(++n), QString::fromUtf8(row.gender), row.section,
                               QStringLiteral("2020-01-0%1 10:00:00").arg(n % 9 + 1), QVariant()}),
              1);
  ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftRelation"), {QStringLiteral("relation_type")}, {0}), 1);
  ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftRelation"), {QStringLiteral("relation_type")}, {1}), 1);
  ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftPictures"), {QStringLiteral("picture_id")}, {QStringLiteral("{P}")}), 1);

  TTreeProperty prop;
  prop.folder = QStringLiteral("kept");
  prop.hide_about = true;
  ReadTreeProperty(prop);  // no header row: header fields stay as passed
  EXPECT_TRUE(prop.hide_about);
  EXPECT_EQ(prop.folder, QStringLiteral("kept"));
  EXPECT_EQ(prop.record_count, 13);
  EXPECT_EQ(prop.section_count, 2);
  EXPECT_EQ(prop.person_count, 11);
  EXPECT_EQ(prop.male_count, 5);
  EXPECT_EQ(prop.female_count, 4);
  EXPECT_EQ(prop.marriage_count, 1);
  EXPECT_EQ(prop.picture_count, 1);
  EXPECT_EQ(prop.file_name, QStringLiteral("tree.vrq"));
  EXPECT_EQ(prop.path, path);
  EXPECT_DOUBLE_EQ(prop.last_created, StampToDateTime(QStringLiteral("2020-01-09 10:00:00")));
  EXPECT_DOUBLE_EQ(prop.last_modified, 0);
  EXPECT_TRUE(prop.size_text.endsWith(QStringLiteral(" KB")));
}

TEST_F(PropsTest, GeneratedTreeCountsMatch) {
  TGeneratedTree tree;
  ASSERT_TRUE(GenerateTree(TestSupport::HomeFolder() + QStringLiteral("/g.vrq"), 500, 3, &tree));
  TTreeProperty prop;
  ReadTreeProperty(prop);
  EXPECT_EQ(prop.tree_name, QStringLiteral("Generated"));
  EXPECT_EQ(prop.person_count, 501);  // with the first person of a new tree
  EXPECT_EQ(prop.section_count, tree.Sections + 2);
  EXPECT_EQ(prop.male_count, tree.Males + 1);
  EXPECT_EQ(prop.female_count, tree.Females);
  EXPECT_EQ(prop.marriage_count, tree.Marriages);
}

TEST_F(PropsTest, SizeTextUsesTheLargestFittingUnit) {
  const struct {
    quint64 size;
    const char* text;
  } cases[] = {{0, "0 Byte"},          {1024, "1,024 Byte"},     {1025, "1 KB"},       {1536, "1.5 KB"},
               {1048576, "1,024 KB"},  {1572864, "1.5 MB"},      {5000000000ull, "4,768.37 MB"}};
  for (const auto& c : cases) EXPECT_EQ(FileSizeText(c.size), QString::fromUtf8(c.text)) << c.size;
}

TEST_F(PropsTest, SectionTypesMergeWithTheUsersFile) {
  QStringList items = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral(" "), QStringLiteral("C")};
  QStringList missing = items;
  MergeSectionTypes(missing);
  EXPECT_EQ(missing, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

  TestSupport::WriteFile(QStringLiteral("user/sectiontype.dat"), "\xEF\xBB\xBFX\r\n\r\nb\r\n");
  ASSERT_TRUE(QFile::exists(AppPaths::UserFolder() + QStringLiteral("/sectiontype.dat")));
  MergeSectionTypes(items);
  EXPECT_EQ(items, (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("X"), QStringLiteral("b")}));
}
