// The person repository on the family tree: reading the record, the formatted names, inserting and
// deleting (in one transaction, details included), stamps, orders, parent writes with the cycle
// guard, the bulk moves of children and the family names copied down a line.
#include "database/uVeroq_Db_Person.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/database/FamilyFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixture for the person repository. CurrentUserName is set to "tester" so that Stamped can
// recognise the user the writes record, and it is cleared after each test.
class PersonTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    CurrentUserName = QStringLiteral("tester");
  }
  void TearDown() override {
    CurrentUserName.clear();
    FamilyTreeTest::TearDown();
  }
  QString Text(const QString& id, const char* column) {
    return PersonColumn(id, QString::fromLatin1(column)).toString();
  }
  int Number(const QString& id, const char* column) { return PersonColumn(id, QString::fromLatin1(column)).toInt(); }
  // A write counts as stamped when date_modified is set and user_modified holds the current user.
  // Insert-only rows fail this.
  bool Stamped(const QString& id) {
    return !PersonColumn(id, QStringLiteral("date_modified")).isNull() &&
           Text(id, "user_modified") == QStringLiteral("tester");
  }
  // Counts rows whose column equals id. The table and column are spliced into the SQL, and the id
  // is bound as a parameter.
  int Rows(const QString& table, const QString& column, const QString& id) {
    TQuery query;
    dm.OpenQuery(
        query,
        QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") + column + QStringLiteral(" = ?"),
        {id});
    return query.AsInteger(0);
  }
  // A trigger that makes every statement of `action` on `table` fail.
  void FailOn(const char* table, const char* action) {
    // The trigger is named fail_<table>_<action>, and later tests drop it by that name.
    // RAISE(ABORT) makes each such statement fail, so the repository sees a database error.
    ASSERT_TRUE(
        dm.ExecSql(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(QString::fromLatin1(table), QString::fromLatin1(action))));
  }
};

// ReadPerson fills the whole record: ids, names, the lineage name, the birth date both at top
// level and in dates, orders, flags, oid and the stamps.
TEST_F(PersonTest, ReadPersonFillsTheRecord) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("date_of_birth_h"), 14100512));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("place_of_birth"), QStringLiteral("Makkah")));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("is_dead"), 1));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("default_calendar"), 2));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("date_modified"), QStringLiteral("2021-03-04 05:06:07")));
  TPerson person;
  // short_name is pre-set to "stale" to show that ReadPerson resets fields it does not fill.
  person.short_name = QStringLiteral("stale");
  ReadPerson(Ids.Child1, person);
  EXPECT_EQ(person.person_id, Ids.Child1);
  EXPECT_EQ(person.father_id, Ids.Father);
  EXPECT_EQ(person.mother_id, Ids.Wife1);
  EXPECT_EQ(person.gender, QStringLiteral("m"));
  EXPECT_EQ(person.person_name, QStringLiteral("Ali"));
  EXPECT_EQ(person.lineage_name, QStringLiteral("Ali Ahmad Salim  - Clan Qasim"));
  EXPECT_EQ(person.short_name, QString());
  EXPECT_EQ(person.date_of_birth_h, 14100512);
  EXPECT_EQ(person.dates.date_of_birth_h, 14100512);
  EXPECT_EQ(person.dates.place_of_birth, QStringLiteral("Makkah"));
  EXPECT_EQ(person.dates.default_calendar, 2);
  EXPECT_EQ(person.order_by_father, 1);
  EXPECT_TRUE(person.is_dead);
  EXPECT_FALSE(person.is_section);
  EXPECT_GT(person.oid, 0);
  EXPECT_GT(person.date_created, 0);
  EXPECT_DOUBLE_EQ(person.date_modified, StampToDateTime(QStringLiteral("2021-03-04 05:06:07")));
  // Malformed stamps such as Feb 30, hour 24, a leading blank or "x" must convert exactly as
  // StampToDateTime converts the same text. This holds whatever value that gives.
  for (const char* stamp : {"2020-02-29", "2020-02-30 10:00:00", "2020-01-01 24:00:00", " 2020-01-01", "x"}) {
    ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("date_created"), QString::fromLatin1(stamp)));
    ReadPerson(Ids.Child1, person);
    EXPECT_DOUBLE_EQ(person.date_created, StampToDateTime(QString::fromLatin1(stamp))) << stamp;
  }

  // An unknown id resets the record to empty values, oid 0 included.
  ReadPerson(QStringLiteral("{NOBODY}"), person);  // reset
  EXPECT_EQ(person.person_id, QString());
  EXPECT_EQ(person.person_name, QString());
  EXPECT_EQ(person.oid, 0);

  person.person_name = QStringLiteral("kept");
  // With no tree open, ReadPerson leaves the record as it was passed.
  CloseTreeDatabase();
  ReadPerson(Ids.Child1, person);  // no tree open: as passed
  EXPECT_EQ(person.person_name, QStringLiteral("kept"));
}

TEST_F(PersonTest, ReadPersonFullAddsDefaultPictureAndOptions) {
  // The picture row stores a path relative to PhotosFolder. The 4×3 size proves that
  // ReadPersonFull loaded the file itself.
  QDir().mkpath(PhotosFolder);
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(PhotosFolder + QStringLiteral("ali.png")));
  ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftPictures"),
                            {QStringLiteral("picture_id"), QStringLiteral("person_id"), QStringLiteral("file_path"),
                             QStringLiteral("pic_default")},
                            {QStringLiteral("{PIC}"), Ids.Child1, QStringLiteral("ali.png"), 1}),
            1);
  ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftPersonOption"),
                            {QStringLiteral("person_id"), QStringLiteral("title"), QStringLiteral("icon_id")},
                            {Ids.Child1, QStringLiteral("Dr."), 3}),
            1);
  TPerson person;
  ReadPersonFull(Ids.Child1, person);
  EXPECT_EQ(person.person_name, QStringLiteral("Ali"));
  EXPECT_EQ(person.picture.person_id, Ids.Child1);
  EXPECT_EQ(person.picture.picture_id, QStringLiteral("{PIC}"));
  EXPECT_EQ(person.picture.image.size(), QSize(4, 3));
  EXPECT_EQ(person.option.title, QStringLiteral("Dr."));
  EXPECT_EQ(person.option.icon_id, 3);

  // Without picture or option rows, picture.person_id is still set while the image stays null and
  // the title empty.
  ReadPersonFull(Ids.Child2, person);  // neither picture nor options
  EXPECT_EQ(person.picture.person_id, Ids.Child2);
  EXPECT_TRUE(person.picture.image.isNull());
  EXPECT_EQ(person.option.title, QString());
}

// FormatPersonNames joins three parts with single blanks. The second part is the first non-empty
// of father name, nickname, cognomen and other name; the third is the first non-empty of last
// name, family name and family nickname. Case 3: no father or nickname gives Cog, and no last or
// family name gives FNick.
TEST_F(PersonTest, FormattedAndTripleNames) {
  const struct {
    const char* Father;
    const char* Nickname;
    const char* Cognomen;
    const char* Other;
    const char* Last;
    const char* Family;
    const char* FamilyNickname;
    const char* Expected;
  } cases[] = {
      {"Ahmad", "Nick", "Cog", "Other", "Qasim", "Fam", "FNick", "Ali Ahmad Qasim"},
      {"", "Nick", "Cog", "Other", "", "Fam", "FNick", "Ali Nick Fam"},
      {"", "", "Cog", "Other", "", "", "FNick", "Ali Cog FNick"},
      {"", "", "", "Other", "", "", "", "Ali Other"},
      {"", "", "", "", "", "", "", "Ali"},
      {"", " ", "Cog", "", " ", "Fam", "", "Ali    "},  // a text of blanks counts as a part
  };
  for (const auto& c : cases) {
    TPersonNames names;
    names.person_name = QStringLiteral("Ali");
    names.father_name = QString::fromUtf8(c.Father);
    names.nickname = QString::fromUtf8(c.Nickname);
    names.cognomen = QString::fromUtf8(c.Cognomen);
    names.other_name = QString::fromUtf8(c.Other);
    names.last_name = QString::fromUtf8(c.Last);
    names.family_name = QString::fromUtf8(c.Family);
    names.family_nickname = QString::fromUtf8(c.FamilyNickname);
    EXPECT_EQ(FormatPersonNames(names), QString::fromUtf8(c.Expected)) << c.Expected;
  }
  EXPECT_EQ(GetFormattedName(Ids.Child1), QStringLiteral("Ali Ahmad Qasim"));
  EXPECT_EQ(GetTripleName(Ids.Child1), QStringLiteral("Ali Ahmad Qasim"));
  // The triple name keeps a separator blank for a missing father and for a missing last name, so
  // "Clan" becomes "Clan  ".
  EXPECT_EQ(GetTripleName(Ids.Section), QStringLiteral("Clan  "));  // blanks kept
  EXPECT_EQ(GetTripleName(Ids.MilkDaughter), QStringLiteral("Nadia  "));

  TPersonNames names;
  // ReadPersonNames also fills is_section and the father's person name.
  ReadPersonNames(Ids.Section, names);
  EXPECT_TRUE(names.is_section);
  EXPECT_EQ(names.person_name, QStringLiteral("Clan"));
  ReadPersonNames(Ids.Father, names);
  EXPECT_EQ(names.father_name, QStringLiteral("Salim"));
  EXPECT_FALSE(names.is_section);
}

TEST_F(PersonTest, InsertPersonWritesZeroForBlankParentsAndReportsFailure) {
  QString id = QStringLiteral("stale");
  // The name is trimmed and its blank runs collapse, the no-break space included, while U+0640 is
  // dropped. Blank parent ids are stored as "0", and the new id is returned through id.
  ASSERT_TRUE(InsertPerson(QStringLiteral("  Khalid \u00a0 bin\u0640   Ali "), QString(), QStringLiteral("  "), id,
                           QStringLiteral("m")));
  ASSERT_EQ(id.size(), 38);
  EXPECT_EQ(Text(id, "person_name"), QStringLiteral("Khalid bin Ali"));
  EXPECT_EQ(Text(id, "father_id"), QStringLiteral("0"));
  EXPECT_EQ(Text(id, "mother_id"), QStringLiteral("0"));
  // owner_id comes from the fixture owner and user_created from CurrentUserName. Inserting sets
  // date_created but leaves date_modified null.
  EXPECT_EQ(Text(id, "owner_id"), Ids.Owner);
  EXPECT_EQ(Text(id, "user_created"), QStringLiteral("tester"));
  EXPECT_FALSE(PersonColumn(id, QStringLiteral("date_created")).toString().isEmpty());
  EXPECT_TRUE(PersonColumn(id, QStringLiteral("date_modified")).isNull());  // not stamped
  EXPECT_EQ(Number(id, "is_section"), 0);
  EXPECT_EQ(Number(id, "order_by_father"), 0);

  // When the insert is refused, InsertPerson returns false and clears id.
  FailOn("ftPerson", "INSERT");
  EXPECT_FALSE(InsertPerson(QStringLiteral("X"), Ids.Father, Ids.Wife1, id, QStringLiteral("m")));
  EXPECT_EQ(id, QString());
}

// DeletePerson removes the person with his options, bookmarks, pictures, details and relations on
// either side. The photo file stays on disk, and other people's rows are untouched.
TEST_F(PersonTest, DeletePersonRemovesEverythingOfHisInOneTransaction) {
  QDir().mkpath(PhotosFolder);
  const QString photo = PhotosFolder + QStringLiteral("ali.jpg");
  QFile file(photo);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("jpeg");
  file.close();
  // The ASSERT_EQ returns only from the lambda, and the test goes on.
  const auto insert = [](const char* table, const QStringList& fields, const QVariantList& values) {
    ASSERT_EQ(dm.InsertRecord(QString::fromLatin1(table), fields, values), 1) << table;
  };
  insert("ftPersonOption", {"person_id", "title"}, {Ids.Child1, "t"});
  insert("ftBookmark", {"person_id", "b_type"}, {Ids.Child1, 1});
  insert("ftPictures", {"picture_id", "person_id", "file_path"}, {"{P1}", Ids.Child1, "ali.jpg"});
  insert("ftDetails", {"person_id", "identity_no"}, {Ids.Child1, "123"});
  insert("ftDetails", {"person_id", "identity_no"}, {Ids.Child2, "456"});

  // A failing step keeps everything.
  FailOn("ftRelation", "DELETE");
  // The relation delete is refused, so the whole delete rolls back: the person, option and picture
  // rows all remain.
  EXPECT_FALSE(DeletePerson(Ids.Child1));
  EXPECT_TRUE(PersonExists(Ids.Child1));
  EXPECT_EQ(Rows("ftPersonOption", "person_id", Ids.Child1), 1);
  EXPECT_EQ(Rows("ftPictures", "person_id", Ids.Child1), 1);
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("DROP TRIGGER fail_ftRelation_DELETE")));

  ASSERT_TRUE(DeletePerson(Ids.Child1));
  EXPECT_FALSE(PersonExists(Ids.Child1));
  for (const char* table : {"ftPersonOption", "ftBookmark", "ftPictures", "ftDetails"})
    EXPECT_EQ(Rows(QString::fromLatin1(table), QStringLiteral("person_id"), Ids.Child1), 0) << table;
  EXPECT_EQ(Rows("ftRelation", "person_id_1", Ids.Child1), 0);
  EXPECT_EQ(Rows("ftRelation", "person_id_2", Ids.Child1), 0);
  EXPECT_EQ(Rows("ftRelation", "person_id_1", Ids.Father), 2);  // his father's marriages stay
  EXPECT_EQ(Rows("ftDetails", "person_id", Ids.Child2), 1);
  EXPECT_TRUE(QFile::exists(photo));
  // The children keep their father_id pointing at the deleted row.
  EXPECT_EQ(GetFatherId(Ids.Child2), Ids.Father);  // children are not moved here
  // A blank id is refused.
  EXPECT_FALSE(DeletePerson(QStringLiteral(" ")));
}

TEST_F(PersonTest, WritesStoreTextsUnchangedAndStamp) {
  TPersonNames names;
  // Quotes and % are stored as given; only the blanks are trimmed and collapsed.
  names.person_name = QStringLiteral("  O'Neil   \"the\"  50%? ");
  names.last_name = QString(300, QChar(u'ق'));  // far longer than any old column: still stored
  // A no-break space between two letters is dropped, not turned into a blank, giving "AbuAli".
  names.cognomen = QStringLiteral("Abu\u00a0Ali");
  // section_type is stored untrimmed.
  names.section_type = QStringLiteral(" kept ");
  names.order_by_father = 99;
  names.order_by_mother = 7;
  ASSERT_TRUE(WritePersonNames(Ids.Child1, names));
  EXPECT_EQ(Text(Ids.Child1, "person_name"), QStringLiteral("O'Neil \"the\" 50%?"));
  EXPECT_EQ(Text(Ids.Child1, "last_name"), names.last_name);
  EXPECT_EQ(Text(Ids.Child1, "cognomen"), QStringLiteral("AbuAli"));
  EXPECT_EQ(Text(Ids.Child1, "section_type"), QStringLiteral(" kept "));
  EXPECT_EQ(Number(Ids.Child1, "order_by_father"), 99);
  EXPECT_EQ(Number(Ids.Child1, "order_by_mother"), 7);
  EXPECT_TRUE(Stamped(Ids.Child1));
  // A blank id is refused.
  EXPECT_FALSE(WritePersonNames(QStringLiteral("  "), names));

  // TPersonText holds notes first and briefing second. A quote and a newline round-trip unchanged.
  ASSERT_TRUE(WritePersonText(Ids.Child2, {QStringLiteral("n'1"), QStringLiteral("b\n2")}));
  TPersonText text;
  ReadPersonText(Ids.Child2, text);
  EXPECT_EQ(text, (TPersonText{QStringLiteral("n'1"), QStringLiteral("b\n2")}));
  EXPECT_TRUE(Stamped(Ids.Child2));
  // WritePersonNotes changes only the notes, and the briefing "b\n2" stays.
  ASSERT_TRUE(WritePersonNotes(Ids.Child2, QStringLiteral("only notes")));
  ReadPersonText(Ids.Child2, text);
  EXPECT_EQ(text.notes, QStringLiteral("only notes"));
  EXPECT_EQ(text.briefing, QStringLiteral("b\n2"));
  // An unknown id resets the text to its default.
  ReadPersonText(QStringLiteral("{NOBODY}"), text);
  EXPECT_EQ(text, TPersonText());

  TPerson person;
  ReadPerson(Ids.Child3, person);
  // WritePersonDates writes the top-level date fields. The value placed in dates is ignored.
  person.date_of_birth_g = 19800101;
  person.dates.date_of_birth_g = 11111111;  // the dates part is not what is written
  person.place_of_death = QStringLiteral("Riyadh");
  person.is_dead = true;
  ASSERT_TRUE(WritePersonDates(person));
  EXPECT_EQ(Number(Ids.Child3, "date_of_birth_g"), 19800101);
  EXPECT_EQ(Text(Ids.Child3, "place_of_death"), QStringLiteral("Riyadh"));
  EXPECT_EQ(Number(Ids.Child3, "is_dead"), 1);
  person.place_of_birth = QStringLiteral("Jeddah");
  ASSERT_TRUE(WritePersonPlaces(person));
  EXPECT_EQ(Text(Ids.Child3, "place_of_birth"), QStringLiteral("Jeddah"));

  EXPECT_TRUE(SetPersonDead(Ids.Child3, false));
  EXPECT_EQ(Number(Ids.Child3, "is_dead"), 0);
  // An is_dead value of 2 is refused.
  EXPECT_FALSE(SetIsDead(Ids.Child3, 2));
  EXPECT_TRUE(SetIsSection(Ids.Child3, true));
  EXPECT_EQ(Number(Ids.Child3, "is_section"), 1);
  EXPECT_TRUE(SetGender(Ids.Child3, QStringLiteral("f")));
  EXPECT_EQ(Text(Ids.Child3, "gender"), QStringLiteral("f"));
  EXPECT_TRUE(SetDisplayOrder(Ids.Child3, 5));
  EXPECT_EQ(Number(Ids.Child3, "display_order"), 5);
  // A person without a row gives false.
  EXPECT_FALSE(SetGender(QStringLiteral("{NOBODY}"), QStringLiteral("m")));
}

// The write and its stamp are one transaction: when the stamp is refused, the write is undone and
// reported as failed.
TEST_F(PersonTest, AFailedStampUndoesTheWrite) {
  // Every update that touches date_modified now aborts, so each stamped write below must fail as a
  // whole.
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("CREATE TRIGGER refuse_stamp BEFORE UPDATE OF date_modified ON ftPerson "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
  const QString id = Ids.Child3;
  TPersonNames names;
  names.person_name = QStringLiteral("changed");
  TPerson person;
  ReadPerson(id, person);
  person.place_of_birth = QStringLiteral("changed");
  person.date_of_birth_g = 19990101;
  // Each write is paired with the column it would change, so the column can be compared before and
  // after.
  const struct {
    const char* Name;
    std::function<bool()> Write;
  } writes[] = {
      {"notes", [&] { return WritePersonNotes(id, QStringLiteral("changed")); }},
      {"briefing", [&] { return WritePersonText(id, {QStringLiteral("changed"), QStringLiteral("changed")}); }},
      {"person_name", [&] { return WritePersonNames(id, names); }},
      {"date_of_birth_g", [&] { return WritePersonDates(person); }},
      {"place_of_birth", [&] { return WritePersonPlaces(person); }},
      {"is_dead", [&] { return SetIsDead(id, 1); }},
      {"is_section", [&] { return SetIsSection(id, true); }},
      {"gender", [&] { return SetGender(id, QStringLiteral("f")); }},
      {"display_order", [&] { return SetDisplayOrder(id, 42); }},
      {"order_by_father", [&] { return SetOrderByFather(id, 42); }},
      {"order_by_mother", [&] { return SetOrderByMother(id, 42); }},
      {"father_id", [&] { return SetFather(id, Ids.Grandfather) == TParentWrite::Written; }},
      {"mother_id", [&] { return SetParents(id, Ids.Grandfather, Ids.Wife1) == TParentWrite::Written; }},
      {"father_id", [&] { return SwitchParents(id); }},
      {"last_name", [&] { return CopyFamilyNamesFromFather(id); }},
  };
  // The father gets a last name so that CopyFamilyNamesFromFather has a change to make. Mother
  // Wife2 gives SetParents and SwitchParents real values to change.
  ASSERT_TRUE(SetPersonColumn(Ids.Father, QStringLiteral("last_name"), QStringLiteral("changed")));
  ASSERT_TRUE(SetPersonColumn(id, QStringLiteral("mother_id"), Ids.Wife2));
  for (const auto& write : writes) {
    const QVariant before = PersonColumn(id, QString::fromLatin1(write.Name));
    // Each write reports failure, leaves its column as before, and leaves no transaction open.
    EXPECT_FALSE(write.Write()) << write.Name;
    const QVariant after = PersonColumn(id, QString::fromLatin1(write.Name));
    EXPECT_TRUE(after == before) << write.Name << ": " << after.toString().toStdString();
    EXPECT_FALSE(dm.InTransaction()) << write.Name;
  }
  // The children's links stay as they were when the parent's stamp is refused.
  EXPECT_FALSE(SwitchChildrenParents(Ids.Father));
  EXPECT_EQ(GetFatherId(Ids.Child1), Ids.Father);
  // The family-name copy to descendants also fails and leaves Child1's last name as it was.
  EXPECT_FALSE(ApplyFamilyNameToDescendants(Ids.Father, QStringLiteral("LastName"), true));
  EXPECT_NE(Text(Ids.Child1, "last_name"), QStringLiteral("changed"));
  EXPECT_FALSE(Stamped(id));
}

TEST_F(PersonTest, OrdersFillTheOtherOrdersThatAreNotSet) {
  // SetOrderByFather(3) also sets display_order from 99 to 3 but keeps order_by_mother at 5.
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("order_by_mother"), 5));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("display_order"), 99));
  ASSERT_TRUE(SetOrderByFather(Ids.Child1, 3));
  EXPECT_EQ(Number(Ids.Child1, "order_by_father"), 3);
  EXPECT_EQ(Number(Ids.Child1, "order_by_mother"), 5);
  EXPECT_EQ(Number(Ids.Child1, "display_order"), 3);
  EXPECT_TRUE(Stamped(Ids.Child1));

  // SetOrderByMother(4) also sets order_by_father from 99 to 4, and display_order keeps its
  // fixture value 2.
  ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("order_by_father"), 99));
  ASSERT_TRUE(SetOrderByMother(Ids.Child2, 4));
  EXPECT_EQ(Number(Ids.Child2, "order_by_mother"), 4);
  EXPECT_EQ(Number(Ids.Child2, "order_by_father"), 4);
  EXPECT_EQ(Number(Ids.Child2, "display_order"), 2);

  // The mother order accepts up to 1000, and 1001 is refused with the old value kept. The father
  // order accepts 1001.
  EXPECT_FALSE(SetOrderByMother(Ids.Child2, 1001));
  EXPECT_EQ(Number(Ids.Child2, "order_by_mother"), 4);
  EXPECT_TRUE(SetOrderByMother(Ids.Child2, 1000));
  EXPECT_EQ(Number(Ids.Child2, "order_by_mother"), 1000);
  EXPECT_TRUE(SetOrderByFather(Ids.Child2, 1001));
  EXPECT_EQ(Number(Ids.Child2, "order_by_father"), 1001);
  EXPECT_FALSE(SetOrderByFather(QStringLiteral("{NOBODY}"), 1));
}

TEST_F(PersonTest, ParentWritesRefuseEqualIdsAndCycles) {
  const QString some = Ids.Child3;
  // Skipped covers: both parents "0", the same id for father and mother, a person as his own
  // parent (even with the id lowercased), and a blank id. Nothing is written or stamped.
  EXPECT_EQ(SetParents(some, QStringLiteral("0"), QStringLiteral("0")), TParentWrite::Skipped);
  EXPECT_EQ(SetParents(some, Ids.Wife1, Ids.Wife1), TParentWrite::Skipped);
  EXPECT_EQ(SetParents(some, some, Ids.Wife1), TParentWrite::Skipped);
  EXPECT_EQ(SetFather(some, some), TParentWrite::Skipped);
  EXPECT_EQ(SetFather(some.toLower(), some), TParentWrite::Skipped);
  EXPECT_EQ(SetMother(QStringLiteral(" "), Ids.Wife1), TParentWrite::Skipped);
  EXPECT_EQ(GetFatherId(some), Ids.Father);
  EXPECT_FALSE(Stamped(some));

  // A descendant, along fathers or mothers, never becomes a parent.
  EXPECT_EQ(SetFather(Ids.Grandfather, Ids.Child1), TParentWrite::Cycle);
  EXPECT_EQ(SetMother(Ids.Wife1, Ids.Child2), TParentWrite::Cycle);
  EXPECT_EQ(SetParents(Ids.Father, Ids.Section, Ids.Child2), TParentWrite::Cycle);
  EXPECT_EQ(GetFatherId(Ids.Grandfather), Ids.Section);
  EXPECT_EQ(GetMotherId(Ids.Father), QStringLiteral("0"));

  // An accepted write returns Written and stamps the child. "0" and "-1" are accepted as parents,
  // and a missing child gives Failed.
  EXPECT_EQ(SetFather(Ids.Child3, Ids.Grandfather), TParentWrite::Written);
  EXPECT_EQ(GetFatherId(Ids.Child3), Ids.Grandfather);
  EXPECT_TRUE(Stamped(Ids.Child3));
  EXPECT_EQ(SetMother(Ids.Child3, QStringLiteral("0")), TParentWrite::Written);
  EXPECT_EQ(SetParents(Ids.Child1, QStringLiteral("-1"), QStringLiteral("0")), TParentWrite::Written);
  EXPECT_EQ(GetFatherId(Ids.Child1), QStringLiteral("-1"));
  EXPECT_EQ(SetFather(QStringLiteral("{NOBODY}"), Ids.Father), TParentWrite::Failed);
}

TEST_F(PersonTest, SwitchingParentsExchangesBothLinks) {
  // SwitchParents exchanges the father and mother ids of one person and stamps him.
  ASSERT_TRUE(SwitchParents(Ids.Child1));
  EXPECT_EQ(GetFatherId(Ids.Child1), Ids.Wife1);
  EXPECT_EQ(GetMotherId(Ids.Child1), Ids.Father);
  EXPECT_TRUE(Stamped(Ids.Child1));
  EXPECT_FALSE(SwitchParents(QStringLiteral("{NOBODY}")));

  // A parent with many children: one statement moves every link (no cap).
  TTransaction transaction(dm);
  QStringList children;
  for (int i = 0; i < 1500; ++i)
    children << InsertRawPerson(
        {QStringLiteral("person_name"), QStringLiteral("father_id"), QStringLiteral("mother_id")},
        {QStringLiteral("c"), Ids.Wife2, QStringLiteral("0")});
  ASSERT_TRUE(transaction.Commit());
  // Every child with Wife2 as either parent has its two ids exchanged. Child3 goes from father
  // Ahmad and mother Wife2 to the reverse, so 1500 children have her as mother. Only Wife2 is
  // stamped.
  ASSERT_TRUE(SwitchChildrenParents(Ids.Wife2));
  EXPECT_EQ(GetMotherId(children.last()), Ids.Wife2);
  EXPECT_EQ(GetFatherId(children.first()), QStringLiteral("0"));
  EXPECT_EQ(GetFatherId(Ids.Child3), Ids.Wife2);  // was her child by Ahmad
  EXPECT_EQ(GetMotherId(Ids.Child3), Ids.Father);
  EXPECT_EQ(CountChildrenOfMother(Ids.Wife2), 1500);
  QStringList ids;
  GetChildIdArray(Ids.Wife2, ids);
  EXPECT_EQ(ids.size(), 1500);
  EXPECT_TRUE(Stamped(Ids.Wife2));
  EXPECT_FALSE(Stamped(children.first()));
  // "0" and "-1" are refused as the parent whose children would switch.
  EXPECT_FALSE(SwitchChildrenParents(QStringLiteral("0")));
  EXPECT_FALSE(SwitchChildrenParents(QStringLiteral("-1")));
}

TEST_F(PersonTest, RemovedFatherBecomesTheGlobalParentRemovedMotherZero) {
  // A mother id without a row becomes "0" when the father is cleared, while an existing mother
  // stays.
  ASSERT_TRUE(SetPersonColumn(Ids.Child3, QStringLiteral("mother_id"), QStringLiteral("{GONE}")));
  // Each child's father becomes the global parent, and the children are not stamped.
  ASSERT_TRUE(ClearChildrenFather(Ids.Father));
  for (const QString& child : {Ids.Child1, Ids.Child2, Ids.Child3}) EXPECT_EQ(GetFatherId(child), Ids.GlobalParent);
  EXPECT_EQ(GetMotherId(Ids.Child1), Ids.Wife1);  // a mother who exists stays
  EXPECT_EQ(GetMotherId(Ids.Child3), QStringLiteral("0"));
  EXPECT_FALSE(Stamped(Ids.Child1));
  EXPECT_FALSE(ClearChildrenFather(QString()));

  // Clearing a mother sets the children's mother_id to "0".
  ASSERT_TRUE(ClearChildrenMother(Ids.Wife1));
  EXPECT_EQ(GetMotherId(Ids.Child1), QStringLiteral("0"));
  EXPECT_EQ(GetMotherId(Ids.Child2), QStringLiteral("0"));
  EXPECT_FALSE(ClearChildrenMother(QStringLiteral(" ")));
}

TEST_F(PersonTest, CoupleChildrenLoseOnlyThatParent) {
  // Only the children of that father and mother pair lose the parent. Child3, Wife2's child, keeps
  // his mother, and Child1 keeps his father.
  ASSERT_TRUE(ClearCoupleChildrenMother(Ids.Father, Ids.Wife1));
  EXPECT_EQ(GetMotherId(Ids.Child1), QStringLiteral("0"));
  EXPECT_EQ(GetMotherId(Ids.Child2), QStringLiteral("0"));
  EXPECT_EQ(GetMotherId(Ids.Child3), Ids.Wife2);
  ASSERT_TRUE(ClearCoupleChildrenFather(Ids.Father, Ids.Wife2));
  EXPECT_EQ(GetFatherId(Ids.Child3), Ids.GlobalParent);
  EXPECT_EQ(GetFatherId(Ids.Child1), Ids.Father);
  EXPECT_FALSE(ClearCoupleChildrenFather(Ids.Father, QString()));
  EXPECT_FALSE(ClearCoupleChildrenMother(QString(), Ids.Wife1));
}

TEST_F(PersonTest, FamilyNamesCopiedFromTheFatherAndDownTheLine) {
  ASSERT_TRUE(SetPersonColumn(Ids.Father, QStringLiteral("family_name"), QStringLiteral("Al Qasimi")));
  ASSERT_TRUE(SetPersonColumn(Ids.Father, QStringLiteral("family_nickname"), QStringLiteral("Q")));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("last_name"), QStringLiteral("Other")));
  // The father's last name, family name and family nickname overwrite the child's, so "Other"
  // becomes "Qasim".
  ASSERT_TRUE(CopyFamilyNamesFromFather(Ids.Child1));
  EXPECT_EQ(Text(Ids.Child1, "last_name"), QStringLiteral("Qasim"));
  EXPECT_EQ(Text(Ids.Child1, "family_name"), QStringLiteral("Al Qasimi"));
  EXPECT_EQ(Text(Ids.Child1, "family_nickname"), QStringLiteral("Q"));
  EXPECT_TRUE(Stamped(Ids.Child1));
  ASSERT_TRUE(CopyFamilyNamesFromFather(Ids.Wife2));  // the father row has no family names
  EXPECT_EQ(Text(Ids.Wife2, "last_name"), QString());

  const QString grandson =
      InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id"), QStringLiteral("family_name")},
                      {QStringLiteral("Hasan"), Ids.Child1, QStringLiteral("Own")});
  ASSERT_TRUE(SetPersonColumn(Ids.Grandfather, QStringLiteral("family_name"), QStringLiteral("Bani Salim")));
  // "FamilyName" selects the column. With false, only empty values are filled along
  // father-descendants: Ahmad keeps "Al Qasimi", Child2 gets "Bani Salim", the grandson keeps
  // "Own", and Wife1 is untouched.
  ASSERT_TRUE(ApplyFamilyNameToDescendants(Ids.Grandfather, QStringLiteral("FamilyName"), false));
  EXPECT_EQ(Text(Ids.Father, "family_name"), QStringLiteral("Al Qasimi"));  // not empty: kept
  EXPECT_EQ(Text(Ids.Child2, "family_name"), QStringLiteral("Bani Salim"));
  EXPECT_EQ(Text(grandson, "family_name"), QStringLiteral("Own"));
  EXPECT_TRUE(Stamped(Ids.Child2));
  EXPECT_EQ(Text(Ids.Wife1, "family_name"), QString());  // not a descendant along the fathers
  // With true, every father-descendant is overwritten, while the Section ancestor is not.
  ASSERT_TRUE(ApplyFamilyNameToDescendants(Ids.Grandfather, QStringLiteral("FamilyName"), true));
  for (const QString& id : {Ids.Father, Ids.Child1, Ids.Child2, Ids.Child3, grandson})
    EXPECT_EQ(Text(id, "family_name"), QStringLiteral("Bani Salim"));
  EXPECT_EQ(Text(Ids.Section, "family_name"), QString());
  // "Last_Name" is not accepted as a column selector, and the call returns false.
  EXPECT_FALSE(ApplyFamilyNameToDescendants(Ids.Grandfather, QStringLiteral("Last_Name"), true));
  EXPECT_TRUE(Recorder.Texts.isEmpty());
}

TEST_F(PersonTest, DescendantWalksEndOnACycle) {
  TCycleIds cycle;
  ASSERT_TRUE(AddCycleFixture(cycle));
  ASSERT_TRUE(SetPersonColumn(cycle.A, QStringLiteral("last_name"), QStringLiteral("New")));
  // The descendant walk over the cycle ends and still reaches B and D.
  ASSERT_TRUE(ApplyFamilyNameToDescendants(cycle.A, QStringLiteral("LastName"), true));
  EXPECT_EQ(Text(cycle.B, "last_name"), QStringLiteral("New"));
  EXPECT_EQ(Text(cycle.D, "last_name"), QStringLiteral("New"));
  // Joining a cycle is refused like any other.
  EXPECT_EQ(SetFather(cycle.A, cycle.D), TParentWrite::Cycle);
  EXPECT_EQ(SetFather(Ids.Child1, cycle.C), TParentWrite::Written);
}

TEST_F(PersonTest, ListPersonChangesForTheEntriesWindow) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("date_modified"), QStringLiteral("2030-01-01 00:00:00")));
  QList<TPerson> list;
  // The clause and its bound values filter the rows. The entry carries the bare name in
  // lineage_name and the mother id, with father_id left empty.
  ASSERT_TRUE(ListPersonChanges(list, QStringLiteral("WHERE Date_Modified >= ?"), {QStringLiteral("2029-12-31")}));
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.at(0).person_id, Ids.Child1);
  EXPECT_EQ(list.at(0).lineage_name, QStringLiteral("Ali"));
  EXPECT_EQ(list.at(0).mother_id, Ids.Wife1);
  EXPECT_EQ(list.at(0).father_id, QString());
  // Without a filter, all eleven rows are appended to the one already listed, giving 12.
  ASSERT_TRUE(ListPersonChanges(list));
  EXPECT_EQ(list.size(), 12);  // appended to the one before: all eleven rows
  // With no tree open, the call fails and the list is left unchanged.
  CloseTreeDatabase();
  EXPECT_FALSE(ListPersonChanges(list));
  EXPECT_EQ(list.size(), 12);
}

}  // namespace
