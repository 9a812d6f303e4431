// Tests of the GEDCOM import: the small family file (tests/support/GedcomFamily.h) written into a
// new tree file and read back through the tree's own routines, in UTF-8 and in the Arabic legacy
// code page; where persons without parents go; the links that would make a cycle; a cancelled and
// a failed write.

#include "mainwindow/u_GedcomImport.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <QFile>

#include "database/dmADO.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Details.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "mainwindow/u_Gedcom.h"
#include "tests/support/GedcomFamily.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

namespace {

QByteArray Windows1256(const QByteArray& utf8) {
  iconv_t cd = iconv_open("WINDOWS-1256", "UTF-8");
  QByteArray in = utf8;
  QByteArray out(in.size() * 2, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = size_t(in.size());
  size_t outLeft = size_t(out.size());
  iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  out.truncate(out.size() - qsizetype(outLeft));
  return out;
}

TGedcomLists Read(const QByteArray& bytes) {
  TGedcomLists lists;
  ReadGedcomBytes(bytes, lists);
  return lists;
}

TGedcomLists ReadText(const QString& body) {
  return Read(("0 HEAD\n1 CHAR UTF-8\n" + body + "0 TRLR\n").toUtf8());
}

// The new id of the individual with the xref.
QString IdOf(const TGedcomLists& lists, const char* xref) {
  const qsizetype at = lists.personXrefs.indexOf(QString::fromLatin1(xref));
  return at < 0 ? QString() : lists.persons.at(at).data.id;
}

class GedcomImportTest : public testing::Test {
 protected:
  void TearDown() override { CloseTreeDatabase(); }

  // A new, empty tree file in the home folder.
  QString NewTreeFile(const QString& folder = TestSupport::HomeFolder()) {
    const QString path = folder + QStringLiteral("/imported.vrq");
    EXPECT_TRUE(CreateTreeDatabase(path));
    return path;
  }

  TestSupport::TMsgBoxRecorder Recorder;
  TTreeProperty Prop = [] {
    TTreeProperty prop;
    prop.tree_name = QStringLiteral("آل الهاشمي");
    prop.owner_name = QStringLiteral("سالم");
    return prop;
  }();
};

}  // namespace

TEST_F(GedcomImportTest, EveryFieldReachesTheNewTreeInEitherEncoding) {
  const QByteArray utf8 = GedcomFamilyFile();
  const QByteArray legacy = Windows1256(QByteArray("0 HEAD\n1 CHAR ANSI\n1 LANG Arabic\n") + GedcomFamilyRecords + "0 TRLR\n");
  ASSERT_NE(legacy, utf8);
  for (const QByteArray* bytes : {&utf8, &legacy}) {
    SCOPED_TRACE(bytes == &utf8 ? "UTF-8" : "windows-1256");
    const TGedcomLists lists = Read(*bytes);
    ASSERT_EQ(lists.persons.size(), 6);
    const QString path = NewTreeFile();
    TGedcomImportCounts counts;
    QString error;
    ASSERT_EQ(WriteGedcomTree(lists, path, Prop, QStringLiteral("family"), {}, counts, error), TGedcomWrite::Written)
        << error.toStdString();
    ASSERT_TRUE(OpenTreeDatabase(path));
    EXPECT_EQ(GetTreeName(), Prop.tree_name);
    EXPECT_EQ(GetOwnerName(), Prop.owner_name);
    EXPECT_EQ(GetGlobalParentId(), Prop.global_parent_id);
    EXPECT_EQ(GetLastId(), IdOf(lists, "I1"));  // the tree opens on the file's first person

    TPerson salim;
    ReadPerson(IdOf(lists, "I1"), salim);
    EXPECT_EQ(salim.person_name, QStringLiteral("سالم"));
    EXPECT_EQ(salim.last_name, QStringLiteral("الهاشمي"));
    EXPECT_EQ(salim.gender, QStringLiteral("m"));
    EXPECT_EQ(salim.date_of_birth_g, 18500312);
    EXPECT_EQ(salim.date_of_birth_h, 12660427);
    EXPECT_EQ(salim.place_of_birth, QStringLiteral("مكة"));
    EXPECT_EQ(salim.date_of_death_g, 19100000);  // partial dates stay partial, in both calendars
    EXPECT_EQ(salim.date_of_death_h, 13280000);
    EXPECT_EQ(salim.place_of_death, QStringLiteral("المدينة"));
    EXPECT_TRUE(salim.is_dead);
    EXPECT_EQ(salim.notes, QStringLiteral("سطر أول\r\nسطر ثان"));
    EXPECT_EQ(salim.briefing, QStringLiteral("Occupation: تاجر"));
    TPersonOption option;
    ReadPersonOption(salim.person_id, option);
    EXPECT_EQ(option.title, QStringLiteral("الشيخ"));
    // The founder of the line stands under the section of his surname.
    TPerson section;
    ReadPerson(salim.father_id, section);
    EXPECT_TRUE(section.is_section);
    EXPECT_EQ(section.person_name, QStringLiteral("الهاشمي"));
    EXPECT_EQ(section.father_id, QStringLiteral("-1"));

    TPerson ahmad;
    ReadPerson(IdOf(lists, "I4"), ahmad);
    EXPECT_EQ(ahmad.nickname, QStringLiteral("أبو علي"));
    EXPECT_EQ(ahmad.date_of_birth_g, 18800300);
    EXPECT_EQ(ahmad.date_of_birth_h, 12970300);
    EXPECT_FALSE(ahmad.is_dead);
    struct Child {
      const char* xref;
      const char* mother;
      int byFather, byMother;
    } children[] = {{"I5", "I2", 1, 1}, {"I4", "I2", 2, 2}, {"I6", "I3", 3, 1}};
    for (const Child& c : children) {
      TPerson child;
      ReadPerson(IdOf(lists, c.xref), child);
      EXPECT_EQ(child.father_id, salim.person_id) << c.xref;
      EXPECT_EQ(child.mother_id, IdOf(lists, c.mother)) << c.xref;
      EXPECT_EQ(child.order_by_father, c.byFather) << c.xref;
      EXPECT_EQ(child.order_by_mother, c.byMother) << c.xref;
    }
    // Wives from other families stand where the tree puts a new spouse from outside.
    for (const char* wife : {"I2", "I3"}) {
      TPerson person;
      ReadPerson(IdOf(lists, wife), person);
      EXPECT_EQ(person.father_id, Prop.global_parent_id) << wife;
      EXPECT_EQ(person.gender, QStringLiteral("f")) << wife;
    }

    TMateList wives;
    GetMateList(salim.person_id, wives);
    ASSERT_EQ(wives.size(), 2);
    EXPECT_EQ(wives[0].mate_id, IdOf(lists, "I2"));
    EXPECT_FALSE(wives[0].split);
    EXPECT_EQ(wives[1].mate_id, IdOf(lists, "I3"));
    EXPECT_TRUE(wives[1].split);
    TSet rows = dm.QueryToTable(QStringLiteral("SELECT name_1, name_2, is_active FROM ftRelation ORDER BY oid"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1][0], GetLineageName(salim.person_id));
    EXPECT_EQ(rows[1][1], GetLineageName(IdOf(lists, "I2")));
    EXPECT_EQ(rows[1][2], QStringLiteral("1"));

    EXPECT_EQ(counts.persons, 6);
    EXPECT_EQ(counts.families, 2);
    EXPECT_EQ(counts.marriages, 2);
    EXPECT_EQ(counts.childrenLinked, 3);
    EXPECT_EQ(counts.sections, 1);
    EXPECT_EQ(counts.eventsLeftOut, 1);  // the marriage date; the divorce is kept, the change stamp is not an event
    CloseTreeDatabase();
    QFile::remove(path);
  }
}

TEST(GedcomPlacement, PersonsWithoutParentsGoWhereTheTreeReadsBest) {
  const TGedcomLists lists = ReadText(QStringLiteral(
      "0 @A@ INDI\n1 NAME علي /العلوي/\n1 SEX M\n"  // a founder: under his surname's section
      "0 @B@ INDI\n1 NAME حسن /العلوي/\n1 SEX M\n1 FAMC @FA@\n"
      "0 @W@ INDI\n1 NAME هند /الكندي/\n1 SEX F\n"  // married in, heads no line: under the pseudo-root
      "0 @L@ INDI\n1 NAME عمر /العلوي/\n"           // alone: under his surname's section too
      "0 @N@ INDI\n1 NAME يوسف\n1 SEX M\n"         // no surname: the section named after the file
      "0 @M@ INDI\n1 NAME سلمى\n1 SEX F\n"         // mother of a child with no father: she heads a line
      "0 @C@ INDI\n1 NAME رقية\n1 FAMC @FM@\n"
      "0 @FA@ FAM\n1 HUSB @A@\n1 WIFE @W@\n1 CHIL @B@\n"
      "0 @FM@ FAM\n1 WIFE @M@\n1 CHIL @C@\n"));
  const QString root = QStringLiteral("{ROOT}");
  const TGedcomPlacement placement = PlaceGedcomPersons(lists, root, QStringLiteral("family"));
  ASSERT_EQ(placement.sections.size(), 2);
  EXPECT_EQ(placement.sections[0].name, QStringLiteral("العلوي"));
  EXPECT_EQ(placement.sections[1].name, QStringLiteral("family"));
  const QString alawi = placement.sections[0].id;
  const QString nameless = placement.sections[1].id;
  const auto at = [&](const char* xref) { return lists.personXrefs.indexOf(QString::fromLatin1(xref)); };
  const struct {
    const char* xref;
    QString father;
    QString mother;
  } cases[] = {{"A", alawi, "0"},          {"B", IdOf(lists, "A"), IdOf(lists, "W")},
               {"W", root, "0"},           {"L", alawi, "0"},
               {"N", nameless, "0"},       {"M", nameless, "0"},
               {"C", root, IdOf(lists, "M")}};
  for (const auto& c : cases) {
    EXPECT_EQ(placement.fatherIds.at(at(c.xref)), c.father) << c.xref;
    EXPECT_EQ(placement.motherIds.at(at(c.xref)), c.mother) << c.xref;
  }
  EXPECT_EQ(placement.genders.at(at("C")), QString());  // neither the file nor a family says
  EXPECT_EQ(placement.genders.at(at("L")), QString());
  EXPECT_EQ(placement.counts.familiesWithoutCouple, 1);
  EXPECT_EQ(placement.counts.childrenLinked, 2);
}

TEST(GedcomPlacement, LinksThatMakeAPersonHisOwnAncestorAreLeftOut) {
  // A is B's father and B is A's father; C is his own father.
  const TGedcomLists lists = ReadText(QStringLiteral(
      "0 @A@ INDI\n1 NAME A /X/\n1 SEX M\n1 FAMC @FB@\n"
      "0 @B@ INDI\n1 NAME B /X/\n1 SEX M\n1 FAMC @FA@\n"
      "0 @C@ INDI\n1 NAME C /X/\n1 SEX M\n1 FAMC @FC@\n"
      "0 @FA@ FAM\n1 HUSB @A@\n1 CHIL @B@\n0 @FB@ FAM\n1 HUSB @B@\n1 CHIL @A@\n0 @FC@ FAM\n1 HUSB @C@\n1 CHIL @C@\n"));
  const TGedcomPlacement placement = PlaceGedcomPersons(lists, QStringLiteral("{ROOT}"), QStringLiteral("f"));
  EXPECT_EQ(placement.counts.parentLinksLeftOut, 2);
  // One link of the pair stays: one of the two heads the line, the other is his son.
  const QString section = placement.sections.value(0).id;
  const bool aUnderB = placement.fatherIds.at(0) == IdOf(lists, "B");
  EXPECT_EQ(placement.fatherIds.at(aUnderB ? 1 : 0), section);
  EXPECT_EQ(placement.fatherIds.at(aUnderB ? 0 : 1), IdOf(lists, aUnderB ? "B" : "A"));
  EXPECT_EQ(placement.fatherIds.at(2), section);
}

TEST_F(GedcomImportTest, ACancelledOrFailedWriteLeavesNoRows) {
  const TGedcomLists lists = Read(GedcomFamilyFile());
  {
    const QString path = NewTreeFile();
    TGedcomImportCounts counts;
    QString error;
    int told = 0;
    const auto cancel = [&told](qsizetype, qsizetype) { return ++told > 1; };
    // Six persons and two marriages: told once, at the last row.
    EXPECT_EQ(WriteGedcomTree(lists, path, Prop, QStringLiteral("f"), cancel, counts, error), TGedcomWrite::Cancelled);
    ASSERT_TRUE(OpenTreeDatabase(path));
    EXPECT_EQ(dm.QueryToTable(QStringLiteral("SELECT oid FROM ftPerson")).size(), 1);  // the header row only
    CloseTreeDatabase();
    QFile::remove(path);
  }
  TestSupport::TSmallDisk disk(TestSupport::HomeFolder() + QStringLiteral("/small"), 256);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  const QString path = NewTreeFile(disk.Folder());
  disk.FillLeaving(0);
  TGedcomLists many;
  for (int i = 0; i < 200; ++i) many.persons.append(lists.persons);  // more than the disk holds
  for (TGedPerson& person : many.persons) person.data.id = NewGuidId();
  TGedcomImportCounts counts;
  QString error;
  EXPECT_EQ(WriteGedcomTree(many, path, Prop, QStringLiteral("f"), {}, counts, error), TGedcomWrite::Failed);
  EXPECT_TRUE(error.contains(QStringLiteral("The disk is full"))) << error.toStdString();
}
