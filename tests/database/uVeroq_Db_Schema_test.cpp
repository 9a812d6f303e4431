// The tree schema as a new file receives it, and the upgrade of a file of the older schema.
#include "database/uVeroq_Db_Schema.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uMsgBox.h"
#include "tests/support/DamagedTree.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// Every table's columns (name type notnull default pk) and every index (name unique: columns).
QStringList SchemaShape() {
  // One line per table, in TreeTableNames order, then one line per index sorted by name, so two
  // schemas can be compared as plain string lists.
  QStringList shape;
  for (const QString& table : TreeTableNames()) {
    QString line = table + QLatin1Char(':');
    // Each column becomes name/type/notnull/default/pk. ifnull writes "-" for a column without a
    // default, and mid(1) skips QueryToTable's header row. For example, ftOption's hide_nickname,
    // NOT NULL with default 0, becomes "hide_nickname/INTEGER/1/0/0".
    for (const QStringList& row : dm.QueryToTable(QStringLiteral("SELECT name, type, \"notnull\", "
                                                                 "ifnull(dflt_value, '-'), pk FROM pragma_table_info(?)"),
                                                  {table})
                                      .mid(1))
      line += QLatin1Char(' ') + row.join(QLatin1Char('/'));
    shape.append(line);
  }
  for (const QStringList& row :
       dm.QueryToTable(QStringLiteral("SELECT il.name, il.\"unique\", group_concat(ii.name || ' ' || ii.coll) "
                                      "FROM sqlite_schema s, pragma_index_list(s.name) il, pragma_index_xinfo(il.name) ii "
                                      "WHERE s.type = 'table' AND ii.key = 1 GROUP BY il.name ORDER BY il.name"))
           .mid(1))
    shape.append(row.join(QLatin1Char(' ')));
  return shape;
}

// The expected SchemaShape of a new tree. Column lines follow TreeTableNames' order and index
// lines follow the ORDER BY above. Any change to a column, default, NOT NULL, collation or index
// of the tree schema must be mirrored here.
const char* const GoldenSchema[] = {
    "ftBookmark: oid/INTEGER/0/-/1 owner_id/TEXT/0/-/0 person_id/TEXT/1/-/0 b_type/INTEGER/0/-/0 "
    "display_order/INTEGER/0/-/0 notes/TEXT/0/-/0",
    "ftOption: oid/INTEGER/0/-/1 hide_nickname/INTEGER/1/0/0",
    "ftPerson: oid/INTEGER/0/-/1 owner_id/TEXT/0/-/0 person_id/TEXT/1/-/0 father_id/TEXT/0/-/0 mother_id/TEXT/0/-/0 "
    "gender/TEXT/0/-/0 person_name/TEXT/0/-/0 other_name/TEXT/0/-/0 last_name/TEXT/0/-/0 nickname/TEXT/0/-/0 "
    "cognomen/TEXT/0/-/0 family_name/TEXT/0/-/0 family_nickname/TEXT/0/-/0 date_of_birth_g/INTEGER/0/-/0 "
    "date_of_birth_h/INTEGER/0/-/0 date_of_death_g/INTEGER/0/-/0 date_of_death_h/INTEGER/0/-/0 "
    "place_of_birth/TEXT/0/-/0 place_of_death/TEXT/0/-/0 default_calendar/INTEGER/0/-/0 display_order/INTEGER/0/-/0 "
    "order_by_father/INTEGER/0/-/0 order_by_mother/INTEGER/0/-/0 is_section/INTEGER/1/0/0 section_type/TEXT/0/-/0 "
    "is_dead/INTEGER/1/0/0 briefing/TEXT/0/-/0 notes/TEXT/0/-/0 pre_father_id/TEXT/0/-/0 pre_mother_id/TEXT/0/-/0 "
    "date_created/TEXT/0/-/0 user_created/TEXT/0/-/0 date_modified/TEXT/0/-/0 user_modified/TEXT/0/-/0",
    "ftPersonOption: oid/INTEGER/0/-/1 person_id/TEXT/1/-/0 hide_picture/INTEGER/1/0/0 icon_id/INTEGER/0/-/0 "
    "color/INTEGER/0/-/0 title/TEXT/0/-/0 date_created/TEXT/0/-/0 user_created/TEXT/0/-/0 date_modified/TEXT/0/-/0 "
    "user_modified/TEXT/0/-/0 hide_name/INTEGER/1/0/0 deny_publish/INTEGER/1/0/0",
    "ftPictures: oid/INTEGER/0/-/1 picture_id/TEXT/1/-/0 owner_id/TEXT/0/-/0 person_id/TEXT/0/-/0 file_path/TEXT/0/-/0 "
    "pic_default/INTEGER/1/0/0 picture_date/INTEGER/0/-/0 pic_description/TEXT/0/-/0 notes/TEXT/0/-/0 "
    "date_created/TEXT/0/-/0 user_created/TEXT/0/-/0 date_modified/TEXT/0/-/0 user_modified/TEXT/0/-/0",
    "ftRelation: oid/INTEGER/0/-/1 owner_id/TEXT/0/-/0 person_id_1/TEXT/0/-/0 person_id_2/TEXT/0/-/0 name_1/TEXT/0/-/0 "
    "name_2/TEXT/0/-/0 relation_type/INTEGER/0/-/0 split/INTEGER/1/0/0 is_active/INTEGER/1/0/0 "
    "relation_order_1/INTEGER/0/-/0 relation_order_2/INTEGER/0/-/0 relation_date_1/INTEGER/0/-/0 "
    "relation_date_2/INTEGER/0/-/0 notes/TEXT/0/-/0 date_created/TEXT/0/-/0 user_created/TEXT/0/-/0 "
    "date_modified/TEXT/0/-/0 user_modified/TEXT/0/-/0 place/TEXT/0/-/0",
    "ftTreeInfo: oid/INTEGER/0/-/1 owner_id/TEXT/0/-/0 owner_name/TEXT/0/-/0 tree_name/TEXT/0/-/0 "
    "global_parent_id/TEXT/0/-/0 description/BLOB/0/-/0 last_Id/TEXT/0/-/0 hide_about/INTEGER/1/0/0",
    "ftDetails: oid/INTEGER/0/-/1 owner_id/TEXT/0/-/0 person_Id/TEXT/1/-/0 identity_no/TEXT/0/-/0 cell_phone/TEXT/0/-/0 "
    "home_phone/TEXT/0/-/0 email/TEXT/0/-/0 address/TEXT/0/-/0 work_address/TEXT/0/-/0 net_accounts/TEXT/0/-/0",
    "ftEvents: oid/INTEGER/0/-/1 owner_id/TEXT/0/-/0 event_Id/TEXT/1/-/0 event_type/TEXT/0/-/0 event_date/TEXT/0/-/0 "
    "event_place/TEXT/0/-/0 source_id/TEXT/0/-/0 source/TEXT/0/-/0 agency/TEXT/0/-/0 cause/TEXT/0/-/0 notes/TEXT/0/-/0 "
    "date_modified/TEXT/0/-/0 user_modified/TEXT/0/-/0",
    "ftEvents_persn: oid/INTEGER/0/-/1 owner_id/TEXT/0/-/0 event_Id/TEXT/0/-/0 person_id/TEXT/1/-/0 age/INTEGER/0/-/0 "
    "date_modified/TEXT/0/-/0 user_modified/TEXT/0/-/0",
    "ftBookmark_idx_person_id 1 person_id NOCASE",
    "ftDetails_idx_person_id 1 person_Id NOCASE",
    "ftEvents_idx_enent_id 1 event_Id NOCASE",
    "ftEvents_persn_idx_person_id 1 person_id NOCASE",
    "ftPersonOption_idx_person_id 1 person_id NOCASE",
    "ftPerson_idx_cognomen 0 cognomen BINARY",
    "ftPerson_idx_father_order 0 father_id NOCASE,order_by_father BINARY",
    "ftPerson_idx_last_name 0 last_name BINARY",
    "ftPerson_idx_mother_order 0 mother_id NOCASE,order_by_mother BINARY",
    "ftPerson_idx_nickname 0 nickname BINARY",
    "ftPerson_idx_other_name 0 other_name BINARY",
    "ftPerson_idx_person_id 1 person_id NOCASE",
    "ftPerson_idx_person_name 0 person_name BINARY,person_id NOCASE",
    "ftPictures_idx_person_id 0 person_id NOCASE",
    "ftPictures_idx_picture_id 1 picture_id NOCASE",
    "ftRelation_idx_person_id_1 0 person_id_1 NOCASE",
    "ftRelation_idx_person_id_2 0 person_id_2 NOCASE",
};

int PragmaValue(const QString& name) {
  TQuery query;
  return dm.OpenQuery(query, QStringLiteral("PRAGMA ") + name) && !query.Eof() ? query.AsInteger(0) : -1;
}

class SchemaTest : public testing::Test {
 protected:
  void TearDown() override { CloseTreeDatabase(); }
  // Message boxes are recorded instead of shown. Messages must stay declared after Recorder,
  // because members are initialised in declaration order and the reference binds to
  // Recorder.Texts.
  TestSupport::TMsgBoxRecorder Recorder;
  QStringList& Messages = Recorder.Texts;
};

// An older tree: no ftDetails, no hide_about, and the columns the upgrade adds missing.
const char OldShapeDdl[] =
    "CREATE TABLE ftBookmark (oid INTEGER PRIMARY KEY AUTOINCREMENT, owner_id TEXT, person_id TEXT, b_type INTEGER,"
    " display_order INTEGER, notes TEXT);"
    "CREATE TABLE ftOption (oid INTEGER PRIMARY KEY AUTOINCREMENT, hide_nickname INTEGER);"
    "CREATE TABLE ftPerson (oid INTEGER PRIMARY KEY AUTOINCREMENT, owner_id TEXT, person_id TEXT, father_id TEXT,"
    " mother_id TEXT, gender TEXT, person_name TEXT, is_section INTEGER, notes TEXT, date_created TEXT,"
    " user_created TEXT, date_modified TEXT, user_modified TEXT);"
    "CREATE TABLE ftPersonOption (oid INTEGER PRIMARY KEY AUTOINCREMENT, person_id TEXT, hide_picture INTEGER,"
    " icon_id INTEGER, color INTEGER);"
    "CREATE TABLE ftPictures (oid INTEGER PRIMARY KEY AUTOINCREMENT, picture_id TEXT, person_id TEXT, file_path TEXT);"
    "CREATE TABLE ftRelation (oid INTEGER PRIMARY KEY AUTOINCREMENT, person_id_1 TEXT, person_id_2 TEXT,"
    " relation_type INTEGER);"
    "CREATE TABLE ftTreeInfo (oid INTEGER PRIMARY KEY AUTOINCREMENT, owner_id TEXT, owner_name TEXT, tree_name TEXT,"
    " global_parent_id TEXT, description BLOB, last_Id TEXT);"
    "INSERT INTO ftTreeInfo (oid, tree_name, global_parent_id) VALUES (1, 'old', '{G}');"
    "INSERT INTO ftPerson (person_id, father_id, mother_id, gender, person_name, is_section, notes)"
    " VALUES ('{G}', '-1', '0', 'm', 'root', 1, '007');";

QStringList Golden() {
  QStringList golden;
  for (const char* line : GoldenSchema) golden.append(QString::fromUtf8(line));
  return golden;
}

// The tree is written from raw DDL through dm instead of CreateTreeDatabase, so the file holds
// only what ddl creates. EXPECT is used instead of ASSERT because gtest's ASSERT macros need a
// function returning void.
QString WriteOldTree(const char* ddl = OldShapeDdl) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/old.vrq");
  EXPECT_TRUE(dm.Connect(path, true));
  EXPECT_TRUE(dm.ExecSql(QString::fromUtf8(ddl)));
  // Disconnects so that the test's OpenTreeDatabase opens the file afresh.
  dm.Disconnect();
  return path;
}

}  // namespace

TEST_F(SchemaTest, NewTreeHasTheGoldenSchema) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/tree.vrq");
  ASSERT_TRUE(CreateTreeDatabase(path));
  ASSERT_TRUE(OpenTreeDatabase(path));
  // The whole structure is checked at once; any difference in a column, default, collation or
  // index fails with both lists printed.
  EXPECT_EQ(SchemaShape(), Golden());
  // A new file carries the program's application_id and schema version.
  EXPECT_EQ(PragmaValue(QStringLiteral("application_id")), TreeApplicationId);
  EXPECT_EQ(PragmaValue(QStringLiteral("user_version")), TreeSchemaVersion);
}

TEST_F(SchemaTest, StoreKeepsTextsAndComparesIdsWithoutCase) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/tree.vrq");
  ASSERT_TRUE(CreateTreeDatabase(path));
  ASSERT_TRUE(OpenTreeDatabase(path));
  // 10,000 copies of U+0634 followed by an emoji, quotes, percent, a question mark and a
  // backslash. A long text with characters that matter to SQL quoting and placeholders must come
  // back unchanged.
  const QString memo = QString(10000, QChar(0x0634)) + QStringLiteral("😀'\"%?\\");
  ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftPerson"), {QStringLiteral("person_id"), QStringLiteral("notes"),
                                                         QStringLiteral("person_name")},
                            {QStringLiteral("{ab}"), memo, QStringLiteral("007")}),
            1);
  TQuery query;
  // The id is looked up as "{AB}" though it is stored as "{ab}", so the row is found only if
  // person_id compares without case.
  ASSERT_TRUE(dm.OpenQuery(query, QStringLiteral("SELECT notes, typeof(person_name), is_section FROM ftPerson "
                                                 "WHERE person_id = '{AB}'")));
  ASSERT_FALSE(query.Eof());
  EXPECT_EQ(query.AsText(0), memo);
  // "007" stays text and is not turned into the integer 7, so the leading zeros survive.
  EXPECT_EQ(query.AsText(1), QStringLiteral("text"));
  // is_section was not written, so the column's default 0 fills it.
  EXPECT_EQ(query.AsText(2), QStringLiteral("0"));
  query.Close();
  // The person id is the key of ftPerson and of ftBookmark: a second row for it is refused.
  EXPECT_EQ(dm.InsertRecord(QStringLiteral("ftPerson"), {QStringLiteral("person_id")}, {QStringLiteral("{AB}")}), 0);
  // ftBookmark's person_id index is unique too (flag 1 in the golden list). "{ab}" collides with
  // "{AB}" under NOCASE, so the second insert writes 0 rows.
  EXPECT_EQ(dm.InsertRecord(QStringLiteral("ftBookmark"), {QStringLiteral("person_id")}, {QStringLiteral("{AB}")}), 1);
  EXPECT_EQ(dm.InsertRecord(QStringLiteral("ftBookmark"), {QStringLiteral("person_id")}, {QStringLiteral("{ab}")}), 0);
}

TEST_F(SchemaTest, OlderTreeIsUpgradedOnceAndKeepsItsRows) {
  const QString path = WriteOldTree();
  // Opening runs the upgrade, and a successful upgrade shows no message box.
  ASSERT_TRUE(OpenTreeDatabase(path));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(PragmaValue(QStringLiteral("user_version")), TreeSchemaVersion);
  EXPECT_EQ(PragmaValue(QStringLiteral("application_id")), TreeApplicationId);
  // Columns the upgrade adds to existing tables, plus two from the ftDetails table it creates.
  for (const auto& [table, column] : {std::pair{"ftPerson", "default_calendar"}, {"ftPerson", "pre_father_id"},
                                      {"ftPerson", "pre_mother_id"}, {"ftRelation", "place"},
                                      {"ftPersonOption", "hide_name"}, {"ftPersonOption", "deny_publish"},
                                      {"ftPersonOption", "title"}, {"ftDetails", "person_Id"},
                                      {"ftDetails", "net_accounts"}})
    EXPECT_TRUE(dm.FieldExists(QString::fromLatin1(table), QString::fromLatin1(column))) << table << "." << column;
  // An old ftTreeInfo does not get hide_about, so WriteTreeInfo below must work without it.
  EXPECT_FALSE(dm.FieldExists(QStringLiteral("ftTreeInfo"), QStringLiteral("hide_about")));
  // The existing row survives, with notes "007" still text.
  EXPECT_EQ(dm.QueryToTable(QStringLiteral("SELECT person_name, notes FROM ftPerson")),
            (TSet{{QStringLiteral("person_name"), QStringLiteral("notes")}, {QStringLiteral("root"), QStringLiteral("007")}}));
  EXPECT_EQ(GetGlobalParentId(), QStringLiteral("{G}"));
  // The header is still written without the column the file lacks.
  TTreeProperty prop;
  prop.tree_name = QStringLiteral("renamed");
  prop.global_parent_id = QStringLiteral("{G}");
  EXPECT_TRUE(WriteTreeInfo(prop));
  EXPECT_EQ(GetTreeName(), QStringLiteral("renamed"));
  CloseTreeDatabase();

  // Snapshot taken after the first upgrade and close. A second open and close must leave every
  // byte as it is, so the upgrade runs only once.
  const QByteArray upgraded = TestSupport::ReadFile(path);
  ASSERT_TRUE(OpenTreeDatabase(path));
  CloseTreeDatabase();
  EXPECT_EQ(TestSupport::ReadFile(path), upgraded);
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(SchemaTest, FailedUpgradeLeavesTheFileUnchanged) {
  // ftPersonOption is missing: the upgrade cannot add its columns, and nothing of it is kept.
  QByteArray ddl(OldShapeDdl);
  // Renaming the table in the DDL leaves no ftPersonOption for the upgrade to add columns to.
  ddl.replace("CREATE TABLE ftPersonOption (", "CREATE TABLE ftSomethingElse (");
  const QString path = WriteOldTree(ddl.constData());
  const QByteArray before = TestSupport::ReadFile(path);
  EXPECT_FALSE(OpenTreeDatabase(path));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.at(0).startsWith(QStringLiteral("Could not upgrade the tree file."))) << Messages.at(0).toStdString();
  // The message names the table and column that could not be added.
  EXPECT_TRUE(Messages.at(0).contains(QStringLiteral("ftPersonOption: hide_name")));
  EXPECT_EQ(Recorder.Captions.at(0), QString::fromUtf8("خطأ"));
  // Whole-file comparison: neither the added columns nor a new version stamp may reach the file.
  EXPECT_EQ(TestSupport::ReadFile(path), before);
}

// The first open of a tree without this program's indexes tells the index work as it goes, so that
// a window can show it; a tree that has them tells nothing.
TEST_F(SchemaTest, TheIndexWorkOfAnOpenTellsItsProgress) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/tree.vrq");
  ASSERT_TRUE(CreateTreeDatabase(path));
  ASSERT_TRUE(OpenTreeDatabase(path));
  // Three indexes are dropped, so the next open has three to make.
  for (const char* index : {"ftPerson_idx_person_name", "ftPerson_idx_cognomen", "ftPerson_idx_father_order"})
    ASSERT_TRUE(dm.ExecSql(QStringLiteral("DROP INDEX %1").arg(QString::fromLatin1(index))));
  CloseTreeDatabase();
  QList<std::pair<int, int>> told;
  // The callback receives (Done, Total) and captures told by reference.
  SetTreeIndexProgress([&told](int Done, int Total) { told.append({Done, Total}); });
  ASSERT_TRUE(OpenTreeDatabase(path));
  // Expected sequence (0,3) through (3,3): one report before the work and one after each of the
  // three indexes, so four or more calls.
  ASSERT_GE(told.size(), 4);
  EXPECT_EQ(told.first(), std::pair(0, 3));
  EXPECT_EQ(told.last(), std::pair(3, 3));
  EXPECT_TRUE(HasSearchIndexes(dm));
  CloseTreeDatabase();
  told.clear();
  ASSERT_TRUE(OpenTreeDatabase(path));
  // Cleared after the open, so no later open calls a lambda whose captured list is gone. The open
  // itself still reported to told, which stays empty because no index was missing.
  SetTreeIndexProgress({});
  EXPECT_TRUE(told.isEmpty());
}

TEST_F(SchemaTest, AnOpenGivesATreeOfThePreviousSchemaTheIndexesOfANewOne) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/tree.vrq");
  ASSERT_TRUE(CreateTreeDatabase(path));
  ASSERT_TRUE(OpenTreeDatabase(path));
  EXPECT_TRUE(HasSearchIndexes(dm));
  // A tree made by the previous program: no search indexes, single-column parent indexes. It keeps
  // its version and comes out with the indexes of a new tree, and nothing else.
  for (const char* index : {"ftPerson_idx_person_name", "ftPerson_idx_other_name", "ftPerson_idx_cognomen",
                            "ftPerson_idx_nickname", "ftPerson_idx_last_name", "ftPerson_idx_father_order",
                            "ftPerson_idx_mother_order"})
    ASSERT_TRUE(dm.ExecSql(QStringLiteral("DROP INDEX %1").arg(QString::fromLatin1(index))));
  // Single-column parent indexes of the kind an older file holds. The golden comparison below
  // shows the open leaves none of them.
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("CREATE INDEX ftPerson_idx_father_id ON ftPerson (father_id)")));
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("CREATE INDEX ftPerson_idx_mother_id ON ftPerson (mother_id)")));
  EXPECT_FALSE(HasSearchIndexes(dm));
  CloseTreeDatabase();
  // The reopen makes the search and parent-order indexes, and user_version stays at
  // TreeSchemaVersion.
  ASSERT_TRUE(OpenTreeDatabase(path));
  EXPECT_TRUE(HasSearchIndexes(dm));
  EXPECT_EQ(SchemaShape(), Golden());
  EXPECT_EQ(PragmaValue(QStringLiteral("user_version")), TreeSchemaVersion);
  CloseTreeDatabase();
  // An old file without the other name parts takes the given name's index and opens as before.
  ASSERT_TRUE(OpenTreeDatabase(WriteOldTree()));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(HasSearchIndexes(dm));
  EXPECT_TRUE(dm.HasRows(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = 'ftPerson_idx_person_name'")));
}

// A file that fills up while the person table's indexes are made (its room is cut to a few pages
// here, as a full disk leaves it): the work stops at the first index that does not fit and keeps
// why, so the message says the disk is full.
TEST_F(SchemaTest, MakingTheIndexesStopsAtTheFirstFailureAndKeepsItsReason) {
  const QString path = TestSupport::HomeFolder() + QStringLiteral("/tree.vrq");
  ASSERT_TRUE(CreateTreeDatabase(path));
  // ftPerson is filled with enough rows that its name index needs many pages.
  ASSERT_TRUE(FillWithPersons(path));
  Tdm db;
  ASSERT_TRUE(db.Connect(path));
  ASSERT_TRUE(DropPersonIndexes(db));
  // With the indexes dropped, VACUUM gives back their pages, so page_count is the size of the data
  // alone.
  ASSERT_TRUE(db.ExecSql(QStringLiteral("VACUUM")));
  TQuery pages;
  ASSERT_TRUE(db.OpenQuery(pages, QStringLiteral("PRAGMA page_count")));
  // Room for the four small indexes of the name parts nobody has, not for the first, large one.
  ASSERT_TRUE(db.ExecSql(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.AsInt64(0) + 5)));
  pages.Close();
  TTransaction transaction(db);
  EXPECT_FALSE(MakePersonIndexes(db));
  // The SQLite result code is kept in LastError, and SqliteCodeOf reads it back as SQLITE_FULL.
  EXPECT_EQ(SqliteCodeOf(db.LastError), SQLITE_FULL) << db.LastError.toStdString();
  // The caller's text and the disk-full explanation are joined with '|'.
  EXPECT_EQ(TreeFileWriteFailureText(QStringLiteral("Not imported."), path, db.LastError),
            QStringLiteral("Not imported.|The disk is full. Free some space and try again."));
  // ftPerson_idx_other_name would fit in the room left, yet it is absent, so the work stopped at
  // the failing index instead of going on.
  EXPECT_FALSE(db.HasRows(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = 'ftPerson_idx_other_name'")));
}
