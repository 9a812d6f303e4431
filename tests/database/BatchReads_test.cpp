// The reads of many persons at once (briefs, mate lists, default pictures) give for every id what
// the reads of one person give: on the family tree, with a missing id, an id repeated and one in
// other letter case, and with more ids than one statement takes.
#include "database/dmADO.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Pictures.h"
#include "database/uVeroq_Db_Relations.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

namespace {

class BatchReadsTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    ASSERT_EQ(InsertRawPerson({QStringLiteral("person_id"), QStringLiteral("person_name"), QStringLiteral("father_id")},
                              {QStringLiteral("Lettered-ID"), QStringLiteral("Rami"), Ids.Father}),
              QStringLiteral("Lettered-ID"));
  }
  // Every person of the tree, a missing id, a repeated one and one in other letter case, and enough
  // missing ids in front that the real ones fall in the second statement.
  QStringList AskedIds() const {
    QStringList ids;
    for (int i = 0; i < 600; ++i) ids.append(QStringLiteral("missing-%1").arg(i));
    ids += {Ids.Section, Ids.Grandfather, Ids.Father, Ids.Wife1, Ids.Wife2, Ids.Child1, Ids.Child2, Ids.Child3,
            Ids.MilkMother, Ids.MilkDaughter, Ids.GlobalParent, Ids.Father, QStringLiteral("lettered-id")};
    return ids;
  }
  static TMateList MatesWithoutNames(const QString& Id) {
    TMateList mates;
    GetMateList(Id, mates);
    for (TMate& mate : mates) mate.mate_name.clear();
    return mates;
  }
  static void InsertPicture(const QString& PictureId, const QString& PersonId, const QString& Path, bool Default) {
    ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftPictures"),
                              {QStringLiteral("picture_id"), QStringLiteral("person_id"), QStringLiteral("file_path"),
                               QStringLiteral("pic_default")},
                              {PictureId, PersonId, Path, Default}),
              1);
  }
};

TEST_F(BatchReadsTest, BriefsMatchTheReadsOfOnePerson) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("Date_of_Birth_G"), 19900101));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("Place_of_Death"), QStringLiteral("Here")));
  const QStringList ids = AskedIds();
  const QHash<QString, TPersonBrief> briefs = ReadPersonBriefs(ids);
  EXPECT_FALSE(briefs.contains(QStringLiteral("missing-3")));
  EXPECT_EQ(briefs.value(QStringLiteral("lettered-id")).person_id, QStringLiteral("Lettered-ID"))
      << "ids match in either letter case";
  for (const QString& id : ids) {
    TPerson person;
    ReadPerson(id, person);
    if (person.person_id.isEmpty()) continue;
    SCOPED_TRACE(id.toStdString());
    ASSERT_TRUE(briefs.contains(id));
    const TPersonBrief& brief = briefs[id];
    EXPECT_EQ(brief.person_id, person.person_id);
    EXPECT_EQ(brief.father_id, person.father_id);
    EXPECT_EQ(brief.mother_id, person.mother_id);
    EXPECT_EQ(brief.gender, person.gender);
    EXPECT_EQ(brief.dates, person.dates);
    EXPECT_EQ(brief.person_name + u' ' + brief.father_name + u' ' + brief.last_name, GetTripleName(id));
  }
  EXPECT_EQ(briefs.size(), 12) << "eleven persons and the global parent";
  EXPECT_TRUE(Recorder.Texts.isEmpty());
}

TEST_F(BatchReadsTest, MateListsAndPicturesMatchTheReadsOfOnePerson) {
  InsertPicture(QStringLiteral("p1"), Ids.Father, QStringLiteral("not-default.jpg"), false);
  InsertPicture(QStringLiteral("p2"), Ids.Father, QStringLiteral("first.jpg"), true);
  InsertPicture(QStringLiteral("p3"), Ids.Father, QStringLiteral("second.jpg"), true);
  InsertPicture(QStringLiteral("p4"), Ids.Wife2, QStringLiteral("only.png"), true);
  const QStringList ids = AskedIds();
  const QHash<QString, TMateList> mates = GetMateLists(ids);
  const QHash<QString, QString> pictures = ReadDefaultPicturePaths(ids);
  for (const QString& id : ids) {
    SCOPED_TRACE(id.toStdString());
    EXPECT_EQ(mates.value(id), MatesWithoutNames(id));
    TPPictureList list;
    ReadPictureList(id, list);
    QString first;
    for (const TPPicture& picture : std::as_const(list))
      if (picture.pic_default) {
        first = picture.file_path;
        break;
      }
    EXPECT_EQ(pictures.value(id), first);
  }
  EXPECT_EQ(mates.value(Ids.Father).size(), 2);
  EXPECT_EQ(mates.value(Ids.Wife1).size(), 1);
  EXPECT_EQ(pictures.value(Ids.Father), QStringLiteral("first.jpg"));
}

}  // namespace
