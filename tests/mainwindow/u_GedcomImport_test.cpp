// Tests of the GEDCOM import: the small family file (tests/support/GedcomFamily.h) written into a
// new tree file and read back through the tree's own routines, in UTF-8 and in the Arabic legacy
// code page; where persons without parents go; the links that would make a cycle; a cancelled and
// a failed write.

#include "mainwindow/u_GedcomImport.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// Each date form as the new tree stores it in both calendars, with the file's text in the notes
// whenever the stored date is not the date as written.
namespace {

// The indexes of the person table as the file holds them, by name.
TSet PersonIndexes(const QString& path) {
  Tdm file;
  if (!file.Connect(path)) return {};
  return file.QueryToTable(
      QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'ftPerson' ORDER BY name"));
}

}  // namespace

// The import makes the person table's indexes after its rows; the tree comes out with the same
// indexes as a tree made by File > New, before any open could add a missing one.
TEST_F(GedcomImportTest, TheImportedTreeHasTheIndexesOfANewTree) {
  const TGedcomLists lists = Read(GedcomFamilyFile());
  const QString path = NewTreeFile();
  const TSet made = PersonIndexes(path);
  ASSERT_GT(made.size(), 5);
  TGedcomImportCounts counts;
  QString error;
  ASSERT_EQ(WriteGedcomTree(lists, path, Prop, QStringLiteral("family"), {}, counts, error), TGedcomWrite::Written)
      << error.toStdString();
  EXPECT_EQ(PersonIndexes(path), made);
}

TEST_F(GedcomImportTest, DatesTheTreeCannotHoldAsWrittenKeepTheirTextInTheNotes) {
  struct Case {
    const char* date;
    int gregorian;
    bool noted;
  } cases[] = {
      {"12 MAR 1850", 18500312, false}, {"ABT 1850", 18500000, true}, {"EST 1850", 18500000, true},
      {"CAL 1850", 18500000, true}, {"BEF 1970", 19700000, true}, {"AFT 12 MAR 1850", 18500300, true},
      {"BET 1800 AND 1810", 18000000, true}, {"FROM 1850 TO 1860", 18500000, true},
      {"11 FEB 1745/46", 17460222, true}, {"30 FEB 1900", 19000200, true}, {"31 APR 1901", 19010400, true},
      {"@#DHEBREW@ 1 TSH 5780", 0, true}, {"@#DFRENCH R@ 1 VEND 1", 0, true}, {"(about the war)", 0, true},
      {"INT 1900 (about then)", 19000000, true}, {"1 JAN 1500", 15000101, false},
      {"@#DGREGORIAN@ 1 JAN 1500", 14991223, true},
  };
  QString body;
  int n = 0;
  for (const Case& c : cases)
    body += QStringLiteral("0 @P%1@ INDI\n1 NAME P%1 /X/\n1 NOTE own note\n1 BIRT\n2 DATE %2\n").arg(++n).arg(QLatin1String(c.date));
  body += QStringLiteral("0 @D@ INDI\n1 NAME D /X/\n1 DEAT\n2 DATE ABT 1900\n");
  const TGedcomLists lists = ReadText(body);
  const QString path = NewTreeFile();
  TGedcomImportCounts counts;
  QString error;
  ASSERT_EQ(WriteGedcomTree(lists, path, Prop, QStringLiteral("f"), {}, counts, error), TGedcomWrite::Written);
  ASSERT_TRUE(OpenTreeDatabase(path));
  n = 0;
  for (const Case& c : cases) {
    TPerson person;
    ReadPerson(IdOf(lists, qPrintable(QStringLiteral("P%1").arg(++n))), person);
    EXPECT_EQ(person.date_of_birth_g, c.gregorian) << c.date;
    EXPECT_EQ(person.date_of_birth_h, HijriOfGregorianYmd(c.gregorian)) << c.date;
    if (c.gregorian % 100 == 0) {
      EXPECT_EQ(person.date_of_birth_h % 100, 0) << c.date;  // no exact Hijri day either
    }
    const QString note = QStringLiteral("Birth in the GEDCOM file: ") + QLatin1String(c.date);
    EXPECT_EQ(person.notes, c.noted ? QStringLiteral("own note\r\n") + note : QStringLiteral("own note")) << c.date;
  }
  TPerson died;
  ReadPerson(IdOf(lists, "D"), died);
  EXPECT_EQ(died.date_of_death_g, 19000000);
  EXPECT_EQ(died.notes, QStringLiteral("Death in the GEDCOM file: ABT 1900"));
  EXPECT_EQ(counts.datesInNotes, 16);
  EXPECT_TRUE(GedcomImportReport(counts).contains(QStringLiteral("Dates not stored as written (kept in the notes): 16")));
}

// Couples as the tree holds them: the man is the husband whichever the file names HUSB; two men or
// two women make no marriage, and the children keep the father, or the mother.
//   F1: A and B, both men, child C;  F2: D and E, both women, child G;  F3: HUSB H a woman, WIFE K a man, child L
TEST(GedcomPlacement, SpousesOfOneGenderMakeNoMarriage) {
  const TGedcomLists lists = ReadText(QStringLiteral(
      "0 @A@ INDI\n1 NAME A /X/\n1 SEX M\n0 @B@ INDI\n1 NAME B /X/\n1 SEX M\n0 @C@ INDI\n1 NAME C /X/\n"
      "0 @D@ INDI\n1 NAME D /Y/\n1 SEX F\n0 @E@ INDI\n1 NAME E /Y/\n1 SEX F\n0 @G@ INDI\n1 NAME G /Y/\n"
      "0 @H@ INDI\n1 NAME H /Z/\n1 SEX F\n0 @K@ INDI\n1 NAME K /Z/\n1 SEX M\n0 @L@ INDI\n1 NAME L /Z/\n"
      "0 @F1@ FAM\n1 HUSB @A@\n1 WIFE @B@\n1 CHIL @C@\n0 @F2@ FAM\n1 HUSB @D@\n1 WIFE @E@\n1 CHIL @G@\n"
      "0 @F3@ FAM\n1 HUSB @H@\n1 WIFE @K@\n1 CHIL @L@\n"));
  const QString root = QStringLiteral("{ROOT}");
  const TGedcomPlacement placement = PlaceGedcomPersons(lists, root, QStringLiteral("f"));
  ASSERT_EQ(placement.marriages.size(), 1);
  EXPECT_EQ(placement.marriages[0].husbandId, IdOf(lists, "K"));
  EXPECT_EQ(placement.marriages[0].wifeId, IdOf(lists, "H"));
  EXPECT_EQ(placement.counts.sameGenderFamilies, 2);
  EXPECT_EQ(placement.counts.familiesWithoutCouple, 0);
  const auto at = [&](const char* xref) { return lists.personXrefs.indexOf(QString::fromLatin1(xref)); };
  const struct {
    const char* xref;
    QString father;
    QString mother;
  } cases[] = {{"C", IdOf(lists, "A"), "0"}, {"G", root, IdOf(lists, "E")}, {"L", IdOf(lists, "K"), IdOf(lists, "H")}};
  for (const auto& c : cases) {
    EXPECT_EQ(placement.fatherIds.at(at(c.xref)), c.father) << c.xref;
    EXPECT_EQ(placement.motherIds.at(at(c.xref)), c.mother) << c.xref;
  }
  EXPECT_EQ(placement.genders.at(at("H")), QStringLiteral("f"));
  EXPECT_TRUE(GedcomImportReport(placement.counts).contains(QStringLiteral("Families whose spouses are of the same gender: 2")));
}

// A child adopted into a second family keeps his birth parents in the tree, and the report counts
// the adoptive link.
TEST_F(GedcomImportTest, AnAdoptedChildKeepsHisBirthParents) {
  const TGedcomLists lists = ReadText(QStringLiteral(
      "0 @F@ INDI\n1 NAME F /X/\n1 SEX M\n0 @M@ INDI\n1 NAME M /X/\n1 SEX F\n0 @A@ INDI\n1 NAME A /Y/\n1 SEX M\n"
      "0 @C@ INDI\n1 NAME C /X/\n1 FAMC @F2@\n2 PEDI adopted\n1 FAMC @F1@\n2 PEDI birth\n"
      "0 @F1@ FAM\n1 HUSB @F@\n1 WIFE @M@\n1 CHIL @C@\n0 @F2@ FAM\n1 HUSB @A@\n1 CHIL @C@\n"));
  const QString path = NewTreeFile();
  TGedcomImportCounts counts;
  QString error;
  ASSERT_EQ(WriteGedcomTree(lists, path, Prop, QStringLiteral("f"), {}, counts, error), TGedcomWrite::Written);
  ASSERT_TRUE(OpenTreeDatabase(path));
  TPerson child;
  ReadPerson(IdOf(lists, "C"), child);
  EXPECT_EQ(child.father_id, IdOf(lists, "F"));
  EXPECT_EQ(child.mother_id, IdOf(lists, "M"));
  EXPECT_EQ(child.order_by_father, 1);
  EXPECT_EQ(counts.otherParentLinks, 1);
  EXPECT_TRUE(GedcomImportReport(counts).contains(QStringLiteral("Parent links other than birth: 1")));
}

// A family of close kin (a father and his daughter, a brother and his sister) is recorded as no
// marriage: counted in the report, and told in both persons' notes. First cousins are married.
TEST_F(GedcomImportTest, CloseKinAreNotMarried) {
  const TGedcomLists lists = ReadText(QStringLiteral(
      "0 @G@ INDI\n1 NAME Salim /X/\n1 SEX M\n"
      "0 @A@ INDI\n1 NAME Ahmad /X/\n1 SEX M\n0 @W@ INDI\n1 NAME Fatima /Y/\n1 SEX F\n"
      "0 @S@ INDI\n1 NAME Sara /X/\n1 SEX F\n1 NOTE Born in the valley.\n0 @B@ INDI\n1 NAME Ali /X/\n1 SEX M\n"
      "0 @K@ INDI\n1 NAME Khalid /X/\n1 SEX M\n0 @C@ INDI\n1 NAME Zaid /X/\n1 SEX M\n"
      "0 @F0@ FAM\n1 HUSB @G@\n1 CHIL @A@\n1 CHIL @K@\n0 @F1@ FAM\n1 HUSB @A@\n1 WIFE @W@\n1 CHIL @S@\n1 CHIL @B@\n"
      "0 @F2@ FAM\n1 HUSB @A@\n1 WIFE @S@\n0 @F3@ FAM\n1 HUSB @B@\n1 WIFE @S@\n"
      "0 @F4@ FAM\n1 HUSB @K@\n1 CHIL @C@\n0 @F5@ FAM\n1 HUSB @C@\n1 WIFE @S@\n"));
  const QString path = NewTreeFile();
  TGedcomImportCounts counts;
  QString error;
  ASSERT_EQ(WriteGedcomTree(lists, path, Prop, QStringLiteral("f"), {}, counts, error), TGedcomWrite::Written);
  EXPECT_EQ(counts.closeKinMarriages, 2);
  EXPECT_EQ(counts.marriages, 2);  // Ahmad and Fatima; Zaid and his cousin Sara
  EXPECT_TRUE(GedcomImportReport(counts).contains(QStringLiteral("Marriages of close kin not recorded: 2")));
  ASSERT_TRUE(OpenTreeDatabase(path));
  EXPECT_FALSE(AreMarried(IdOf(lists, "A"), IdOf(lists, "S")));
  EXPECT_FALSE(AreMarried(IdOf(lists, "B"), IdOf(lists, "S")));
  EXPECT_TRUE(AreMarried(IdOf(lists, "C"), IdOf(lists, "S")));
  TPerson sara, ahmad;
  ReadPerson(IdOf(lists, "S"), sara);
  ReadPerson(IdOf(lists, "A"), ahmad);
  EXPECT_EQ(sara.notes, QStringLiteral(
      "Born in the valley.\r\nThe GEDCOM file records a marriage with Ahmad X that was not recorded:\r\n"
      "Ahmad X and Sara X have a parent/child relationship\r\nThe GEDCOM file records a marriage with Ali X "
      "that was not recorded:\r\nAli X and Sara X are siblings"));
  EXPECT_EQ(ahmad.notes, QStringLiteral("The GEDCOM file records a marriage with Sara X that was not recorded:\r\n"
                                        "Ahmad X and Sara X have a parent/child relationship"));
}

// The report names the records left out for an id used twice, the first ten and how many more.
TEST(GedcomPlacement, TheReportNamesRecordsSkippedForATakenId) {
  TGedcomImportCounts counts;
  for (int i = 1; i <= 12; ++i) counts.skippedRecords << QStringLiteral("@I%1@ P%1").arg(i);
  const QString report = GedcomImportReport(counts);
  EXPECT_TRUE(report.contains("Records skipped, their id used by an earlier record:\r@I1@ P1\r@I2@ P2")) << report.toStdString();
  EXPECT_TRUE(report.contains("@I10@ P10\rand 2 more")) << report.toStdString();
  EXPECT_FALSE(report.contains("@I11@"));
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
    ASSERT_TRUE(OpenTreeDatabase(path));  // made by this program: its header would come next
    EXPECT_EQ(dm.QueryToTable(QStringLiteral("SELECT oid FROM ftPerson")).size(), 1);  // the column names only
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

// The import's file: written under a hidden partial name, renamed only when whole; what an import
// that ended early left under that name is cleared by the next one, and what a cancelled one made
// goes with it.
TEST(GedcomTreeFile, ThePartialFileBecomesTheTreeOnlyWhenComplete) {
  TTreeProperty prop;
  prop.path = TestSupport::HomeFolder();
  prop.folder = QStringLiteral("آل سالم");
  prop.file_name = QStringLiteral("آل سالم.vrq");
  prop.tree_name = QStringLiteral("آل سالم");
  const QString folder = prop.path + QLatin1Char('/') + prop.folder;
  const QString partial = folder + QStringLiteral("/.آل سالم.vrq.partial");
  {
    TGedcomTreeFile file(prop);
    QString error;
    ASSERT_TRUE(file.Make(error)) << error.toStdString();
    EXPECT_EQ(file.PartialPath(), partial);
    EXPECT_EQ(file.FinalPath(), folder + QStringLiteral("/آل سالم.vrq"));
    EXPECT_TRUE(QFileInfo::exists(partial));
    EXPECT_FALSE(QFileInfo::exists(file.FinalPath()));
    // A second import under the same name waits for none: the name is taken while this one writes.
    TGedcomTreeFile second(prop);
    EXPECT_FALSE(second.Make(error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("This tree is open in another window."))) << error.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(folder));  // not completed: nothing is left

  // What an import that ended early left: its partial file, journal and lock file (no process).
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/photos")));
  TestSupport::WriteFile(QStringLiteral("آل سالم/.آل سالم.vrq.partial"), "left");
  TestSupport::WriteFile(QStringLiteral("آل سالم/.آل سالم.vrq.partial-journal"), "left");
  TestSupport::WriteFile(QStringLiteral("آل سالم/.آل سالم.vrq.lock"), QByteArray());
  TGedcomTreeFile file(prop);
  QString error;
  ASSERT_TRUE(file.Make(error)) << error.toStdString();
  EXPECT_NE(TestSupport::ReadFile(partial), "left");
  EXPECT_FALSE(QFileInfo::exists(partial + QStringLiteral("-journal")));
  TGedcomImportCounts counts;
  ASSERT_EQ(WriteGedcomTree(ReadText(QStringLiteral("0 @I1@ INDI\n1 NAME A\n")), file.PartialPath(), prop,
                            QStringLiteral("f"), {}, counts, error),
            TGedcomWrite::Written);
  ASSERT_TRUE(file.Complete(error)) << error.toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("آل سالم.vrq")});
  ASSERT_TRUE(OpenTreeDatabase(file.FinalPath()));
  EXPECT_EQ(GetTreeName(), prop.tree_name);
  CloseTreeDatabase();

  // A tree under the final name, with its empty photos folder: an import to that name is refused
  // before it writes anything, and one whose name was taken while it wrote leaves that tree's
  // folders as they were.
  const QByteArray tree = TestSupport::ReadFile(file.FinalPath());
  ASSERT_TRUE(QDir(folder).exists(QStringLiteral("photos")));
  const QString taken = QStringLiteral("A file with this name exists already.");
  {
    TGedcomTreeFile again(prop);
    TestSupport::TMsgBoxRecorder recorder;
    EXPECT_FALSE(again.Make(error));
    EXPECT_TRUE(error.contains(taken)) << error.toStdString();
    EXPECT_TRUE(again.PartialPath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(partial));
  }
  ASSERT_TRUE(QFile::rename(file.FinalPath(), folder + QStringLiteral("/elsewhere")));
  {
    TGedcomTreeFile again(prop);
    ASSERT_TRUE(again.Make(error)) << error.toStdString();
    ASSERT_TRUE(QFile::rename(folder + QStringLiteral("/elsewhere"), again.FinalPath()));
    EXPECT_FALSE(again.Complete(error));
    EXPECT_TRUE(error.contains(taken)) << error.toStdString();
  }
  EXPECT_EQ(TestSupport::ReadFile(file.FinalPath()), tree);
  EXPECT_TRUE(QDir(folder).exists(QStringLiteral("photos")));
  EXPECT_FALSE(QFileInfo::exists(partial));
}
