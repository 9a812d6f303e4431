// The data module over SQLite: hostile texts through the builders, existence checks, query tables,
// the statement cache, transactions, error texts and compaction.
#include "database/dmADO.h"

#include "database/uSQL.h"
#include "foundation/uMsgBox.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Every test gets a new in-memory database holding one ftPerson table, so no rows carry over
// between tests. Its person_id uses COLLATE NOCASE, so lookups by id ignore letter case. Message
// boxes are recorded rather than shown, and tests check that none came up.
class DmAdoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Db.Connect(QStringLiteral(":memory:"), true));
    ASSERT_TRUE(Db.ExecSql(QStringLiteral(
        "CREATE TABLE ftPerson (oid INTEGER PRIMARY KEY AUTOINCREMENT, person_id TEXT COLLATE NOCASE, "
        "person_name TEXT, notes TEXT, is_dead INTEGER NOT NULL DEFAULT 0)")));
  }
  // Members are built in the order declared. Boxes refers into Recorder, so Recorder must stay
  // above both Boxes and Db.
  TestSupport::TMsgBoxRecorder Recorder;
  QStringList& Boxes = Recorder.Texts;
  Tdm Db;
};

// These are three columns. Tests that pass fewer values than this show that a builder cuts the
// field list to the number of values.
const QStringList kFields{"person_id", "person_name", "notes"};

// Only the name and the data type are set here. The other members of TFieldProp keep their
// defaults.
TFieldProp Field(const QString& name, int type) {
  TFieldProp prop;
  prop.name = name;
  prop.data_type = type;
  return prop;
}

TEST_F(DmAdoTest, HostileTextsSurviveInsertUpdateAndSelect) {
  // This memo is ten thousand two hundred forty copies of one Arabic letter, a long text that
  // still round-trips.
  const QString memo(10 * 1024, QChar(u'ج'));
  const QStringList texts{"O'Neil",         "say \"hi\"",        "50%",  "what?", "back\\slash",
                          "'; DROP TABLE ftPerson; --", "محمد بن عبدالله", "😀👨‍👩‍👧", memo, QString()};
  // Row i gets the id i as text, and the same text in both its name and its notes.
  for (int i = 0; i < texts.size(); ++i)
    ASSERT_EQ(Db.InsertRecord("ftPerson", kFields, {QString::number(i), texts[i], texts[i]}), 1) << Db.LastError.toStdString();
  for (int i = 0; i < texts.size(); ++i) {
    TQuery query;
    ASSERT_TRUE(Db.OpenQuery(query, "SELECT person_name, notes FROM ftPerson WHERE person_id = ?", {QString::number(i)}));
    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(query.AsText("person_name"), texts[i]);
    // The column name is given in capitals, and AsText still finds the lower-case column.
    EXPECT_EQ(query.AsText("NOTES"), texts[i]);
  }
  // Update every row with its text reversed in order, found by the hostile text itself.
  for (int i = 0; i < texts.size(); ++i) {
    // Row i takes the text from the other end of the list. With ten texts, row 0 gets the null
    // string and row 9 gets "O'Neil".
    const QString other = texts[texts.size() - 1 - i];
    EXPECT_EQ(Db.UpdateRecords("ftPerson", {"notes"}, {other}, "person_id = ?", {QString::number(i)}), 1);
  }
  const TSet table = Db.QueryToTable("SELECT notes FROM ftPerson ORDER BY oid");
  // Row 0 of a QueryToTable result is the header, so data row i sits at i + 1.
  ASSERT_EQ(table.size(), texts.size() + 1);
  for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(table[i + 1][0], texts[texts.size() - 1 - i]);
  EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(DmAdoTest, BuildersCutListsAndReportFailures) {
  // Three fields but two values: only person_id and person_name are written.
  EXPECT_EQ(Db.InsertRecord("ftPerson", kFields, {"a", "b"}), 1);  // notes cut off
  EXPECT_EQ(Db.InsertRecord("ftPerson", kFields, {"c", "d", "e"}), 1);
  // Two fields and one value, blank where: every row gets the value.
  EXPECT_EQ(Db.UpdateRecords("ftPerson", {"person_name", "notes"}, {"x"}, "  "), 2);
  // Both rows now hold "x", so DISTINCT gives the header plus one row.
  EXPECT_EQ(Db.QueryToTable("SELECT DISTINCT person_name FROM ftPerson").size(), 2);
  // An unknown column makes an insert or update return 0 and leaves a text in LastError.
  EXPECT_EQ(Db.InsertRecord("ftPerson", {"no_such_column"}, {1}), 0);
  EXPECT_FALSE(Db.LastError.isEmpty());
  EXPECT_EQ(Db.UpdateRecords("ftPerson", {"no_such_column"}, {1}, ""), 0);
  // A failed delete gives -1, which tells it apart from a delete that matched no rows.
  EXPECT_EQ(Db.DeleteRecords("ftPerson", "no_such_column = 1"), -1);
  // Because of NOCASE, "A" matches the row stored as "a".
  EXPECT_EQ(Db.DeleteRecords("ftPerson", "person_id = ?", {"A"}), 1);  // ids compare without case
  EXPECT_EQ(Db.DeleteRecords("ftPerson", ""), 1);                       // blank: every row
  // Only the header is left, so the table is now empty.
  EXPECT_EQ(Db.QueryToTable("SELECT * FROM ftPerson").size(), 1);
  // Once disconnected, a delete gives -1 and an insert gives 0.
  Db.Disconnect();
  EXPECT_EQ(Db.DeleteRecords("ftPerson", ""), -1);
  EXPECT_EQ(Db.InsertRecord("ftPerson", kFields, {"a", "b", "c"}), 0);
}

// Builders remember the statements they made last: shapes that differ only in the table, the
// number of fields used, a field or the condition must each run their own statement, also when
// more shapes alternate than are remembered.
TEST_F(DmAdoTest, BuiltStatementsFollowTheirShape) {
  ASSERT_TRUE(Db.ExecSql("CREATE TABLE other (oid INTEGER PRIMARY KEY, person_id TEXT, notes TEXT)"));
  // Each round adds 20 rows, alternating between tables: even i goes to "other" and odd i to
  // ftPerson, ten each.
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 20; ++i) {
      const QString id = QStringLiteral("%1-%2").arg(round).arg(i);
      const QString notes = "n" + id, name = "p" + id, changed = "u" + id;
      // "other" has no person_name: its list of values cuts the fields to two.
      ASSERT_EQ(Db.InsertRecord(i % 2 ? "ftPerson" : "other", {"person_id", "notes", "person_name"},
                                i % 2 ? TSqlParams{id, notes, name} : TSqlParams{id, notes}),
                1);
      // The changed column is person_id when i is a multiple of 3, and notes otherwise.
      const QString column = i % 3 ? QStringLiteral("notes") : QStringLiteral("person_id");
      // When i is a multiple of 4, the row is found by oid through LastInsertRowId. That only
      // works because the insert just above came last.
      ASSERT_EQ(Db.UpdateRecords(i % 2 ? "ftPerson" : "other", {column}, {changed},
                                 (i % 4 ? "person_id = ?" : "oid = ?"),
                                 {i % 4 ? QVariant(id) : QVariant(Db.LastInsertRowId())}),
                1);
    }
  // The row with oid 2 is round 0, i 3. Since 3 is a multiple of 3, its person_id was changed to
  // "u0-3".
  const TSet people = Db.QueryToTable("SELECT person_id, notes, person_name FROM ftPerson WHERE oid = 2");
  EXPECT_EQ(people.value(1), QStringList({"u0-3", "n0-3", "p0-3"}));
  const TSet others = Db.QueryToTable("SELECT person_id, notes FROM other ORDER BY oid");
  // There are 30 rows of "other" (three rounds of ten), plus the header.
  ASSERT_EQ(others.size(), 31);
  // Here i is 0, a multiple of 3, so person_id was changed. The row was found by oid because 0 is
  // a multiple of 4.
  EXPECT_EQ(others[1], QStringList({"u0-0", "n0-0"}));
  // Here i is 2: notes was changed and person_id was kept.
  EXPECT_EQ(others[2], QStringList({"0-2", "u0-2"}));
  // Of the ten rows of a round, four (i 0, 6, 12, 18) had their person_id changed.
  EXPECT_EQ(Db.DeleteRecords("other", "person_id LIKE '1-%'"), 6);
  // Only the four changed rows of round 2 begin with "u2-".
  EXPECT_EQ(Db.DeleteRecords("other", "person_id LIKE 'u2-%'"), 4);
}

// A surrogate without its partner is invalid UTF-16: it is stored as U+FFFD and takes nothing
// with it; a valid pair stays as it is.
TEST_F(DmAdoTest, InvalidUtf16IsReplacedBeforeBinding) {
  const struct {
    QString Text;
    QString Stored;
  } cases[] = {
      {QString::fromUtf16(u"\xD800x"), QString::fromUtf16(u"\xFFFDx")},
      {QString::fromUtf16(u"a\xDC00z"), QString::fromUtf16(u"a\xFFFDz")},
      {QString::fromUtf16(u"end\xDBFF"), QString::fromUtf16(u"end\xFFFD")},
      {QString::fromUtf16(u"\xDC00\xD800"), QString::fromUtf16(u"\xFFFD\xFFFD")},
      {QString::fromUtf16(u"\xD83D\xDE00!"), QString::fromUtf16(u"\xD83D\xDE00!")},
  };
  // Each text is stored, read back by the row id just inserted, and found again by the same text.
  // Only column 0 is compared.
  for (const auto& c : cases) {
    ASSERT_EQ(Db.InsertRecord("ftPerson", {"person_name"}, {c.Text}), 1);
    TQuery query;
    ASSERT_TRUE(Db.OpenQuery(query, "SELECT person_name, length(person_name) FROM ftPerson WHERE oid = ?",
                             {Db.LastInsertRowId()}));
    EXPECT_EQ(query.AsText(0), c.Stored);
    // Found again by the same invalid text, which is bound the same way.
    EXPECT_TRUE(Db.HasRows("SELECT 1 FROM ftPerson WHERE person_name = ?", {c.Text}));
  }
}

TEST_F(DmAdoTest, TableAndFieldExistIgnoreCase) {
  EXPECT_TRUE(Db.TableExists("FTPERSON"));
  EXPECT_TRUE(Db.TableExists("ftperson"));
  EXPECT_FALSE(Db.TableExists("ftRelation"));
  // The internal table that SQLite makes for AUTOINCREMENT is not reported as a table.
  EXPECT_FALSE(Db.TableExists("sqlite_sequence"));
  EXPECT_TRUE(Db.FieldExists("FTPERSON", "Person_Name"));
  EXPECT_FALSE(Db.FieldExists("ftPerson", "gender"));
  EXPECT_FALSE(Db.FieldExists("ftNothing", "oid"));
  // The table made here has at least an oid column, which the query below selects.
  ASSERT_TRUE(Db.CreateTable("ftOption"));
  EXPECT_TRUE(Db.CreateTable("FTOPTION"));  // exists: nothing done
  EXPECT_TRUE(Db.AddField("ftOption", Field("hide_nickname", ftBoolean)));
  EXPECT_TRUE(Db.AddField("ftOption", Field("HIDE_NICKNAME", ftBoolean)));  // exists: nothing done
  TFieldProp id = Field("owner_id", ftText);
  // With NOCASE on owner_id, the stored "abc" is found below by 'ABC'.
  id.collation = "NOCASE";
  EXPECT_TRUE(Db.AddField("ftOption", id));
  EXPECT_EQ(Db.InsertRecord("ftOption", {"owner_id"}, {"abc"}), 1);
  const TSet table = Db.QueryToTable("SELECT oid, hide_nickname FROM ftOption WHERE owner_id = 'ABC'");
  ASSERT_EQ(table.size(), 2);
  // The boolean field added without a value reads back as "0".
  EXPECT_EQ(table[1], (QStringList{"1", "0"}));
}

TEST_F(DmAdoTest, QueryToTableShapes) {
  // One ExecSql call runs two statements separated by a semicolon.
  ASSERT_TRUE(Db.ExecSql("INSERT INTO ftPerson (person_id, person_name, notes) VALUES ('1', 'True', 'true');"
                         "INSERT INTO ftPerson (person_id, person_name, notes) VALUES ('2', 'False', NULL)"));
  TSet table;
  Db.QueryToTable("SELECT person_id, person_name AS Name, notes FROM ftPerson ORDER BY oid", table);
  ASSERT_EQ(table.size(), 3);
  EXPECT_EQ(table[0], (QStringList{"person_id", "Name", "notes"}));
  // Only the exact texts "True" and "False" are turned into 1 and 0. Lower-case "true" stays as it
  // is.
  EXPECT_EQ(table[1], (QStringList{"1", "1", "true"}));  // only "True"/"False" are replaced
  // NULL reads as an empty text.
  EXPECT_EQ(table[2], (QStringList{"2", "0", ""}));

  // With no rows, the table still carries the header of all five columns.
  Db.QueryToTable("SELECT * FROM ftPerson WHERE 0", table);
  ASSERT_EQ(table.size(), 1);
  EXPECT_EQ(table[0].size(), 5);
  EXPECT_TRUE(Boxes.isEmpty());

  EXPECT_FALSE(Db.Failure().Failed());
  // Bad SQL empties the table and keeps a failure whose text equals LastError, without showing a
  // box.
  Db.QueryToTable("SELEC nonsense", table);
  EXPECT_TRUE(table.isEmpty());
  EXPECT_EQ(Db.TakeFailure().Text, Db.LastError);  // kept for the window to tell, no box
  EXPECT_TRUE(Boxes.isEmpty());

  // A Tdm that was never connected gives an empty table and records no failure.
  Tdm closed;
  closed.QueryToTable("SELECT 1", table);
  EXPECT_TRUE(table.isEmpty());
  EXPECT_FALSE(closed.Failure().Failed());
}

TEST_F(DmAdoTest, QueryOpensSilentlyOrVerbosely) {
  TQuery query;
  EXPECT_TRUE(Db.OpenQuery(query, "SELECT * FROM ftPerson"));  // open, no rows
  EXPECT_TRUE(query.IsOpen());
  EXPECT_TRUE(query.Eof());
  // The verbose open reports false when there are no rows, yet shows no box.
  EXPECT_FALSE(Db.OpenQueryVerbose(query, "SELECT * FROM ftPerson"));  // no rows: false, no box
  EXPECT_TRUE(Boxes.isEmpty());
  EXPECT_FALSE(Db.OpenQuery(query, "SELECT * FROM nowhere"));
  EXPECT_FALSE(query.IsOpen());
  EXPECT_FALSE(Db.Failure().Failed());  // a silent query's failure is its caller's alone
  // The error text puts the message first, then "|", then the codes and engine name, each followed
  // by "\r".
  EXPECT_TRUE(Db.LastError.startsWith("no such table: nowhere|1\r1\rSQLite\r")) << Db.LastError.toStdString();
  // The watch sees failures recorded after it was made.
  const TFailureWatch watch(Db);
  EXPECT_FALSE(Db.OpenQueryVerbose(query, "SELECT * FROM nowhere"));
  EXPECT_TRUE(watch.Failed());
  EXPECT_FALSE(Db.OpenQueryVerbose(query, "SELECT * FROM nowhere either"));
  // The second failure does not replace the first, so TakeFailure returns the query on "nowhere".
  const TDbFailure failure = Db.TakeFailure();  // the first one is kept
  EXPECT_EQ(failure.Code, 1);
  EXPECT_TRUE(failure.Text.startsWith("no such table: nowhere|")) << failure.Text.toStdString();
  EXPECT_FALSE(failure.IsDamage());
  EXPECT_TRUE(Boxes.isEmpty());
  EXPECT_TRUE(Db.OpenQuery(query, "SELECT 1"));
  EXPECT_TRUE(Db.LastError.isEmpty());  // emptied by every open

  Tdm closed;
  TQuery untouched;
  EXPECT_FALSE(closed.OpenQuery(untouched, "SELECT 1"));
  EXPECT_FALSE(untouched.IsOpen());
  EXPECT_FALSE(closed.OpenQueryVerbose(untouched, "SELECT 1"));
  EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(DmAdoTest, ErrorTextCarriesTheExtendedCode) {
  // Since person_id is NOCASE, the unique index makes "X" collide with "x".
  ASSERT_TRUE(Db.ExecSql("CREATE UNIQUE INDEX ix ON ftPerson (person_id)"));
  ASSERT_EQ(Db.InsertRecord("ftPerson", {"person_id"}, {"x"}), 1);
  EXPECT_EQ(Db.InsertRecord("ftPerson", {"person_id"}, {"X"}), 0);
  // The text splits on "|" into the message and a body of four parts separated by "\r".
  const QStringList parts = Db.LastError.split('|');
  ASSERT_EQ(parts.size(), 2);
  EXPECT_TRUE(parts[0].contains("UNIQUE"));
  const QStringList body = parts[1].split('\r');
  ASSERT_EQ(body.size(), 4);
  EXPECT_EQ(body[0], "19");    // SQLITE_CONSTRAINT
  EXPECT_EQ(body[1], "2067");  // SQLITE_CONSTRAINT_UNIQUE
  EXPECT_EQ(body[2], "SQLite");
}

TEST_F(DmAdoTest, DoubleQuotedStringsAreNotLiterals) {
  // Double-quoted text is not accepted as a string literal, and the error text names the word.
  EXPECT_FALSE(Db.ExecSql("INSERT INTO ftPerson (person_name) VALUES (\"stray\")"));
  EXPECT_TRUE(Db.LastError.contains("stray"));
  EXPECT_FALSE(Db.ExecSql("CREATE INDEX ix ON ftPerson (person_name) WHERE person_name = \"x\""));
  // Double quotes still name a column.
  EXPECT_TRUE(Db.ExecSql("INSERT INTO ftPerson (\"person_name\") VALUES ('quoted identifier')"));
  // Literals built for SQL text are valid SQLite strings.
  ASSERT_TRUE(Db.ExecSql("INSERT INTO ftPerson (person_name) VALUES (" + SqlText("O'Neil \"50%\" ?") + ")"));
  EXPECT_EQ(Db.QueryToTable("SELECT person_name FROM ftPerson WHERE oid = 2").value(1).value(0),
            "O'Neil \"50%\" ?");
}

TEST_F(DmAdoTest, StatementsAreCachedBySqlText) {
  const int before = Db.PreparedCount();
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(Db.InsertRecord("ftPerson", {"person_id"}, {QString::number(i)}), 1);
  // Fifty inserts with the same shape share one prepared statement.
  EXPECT_EQ(Db.PreparedCount(), before + 1);
  TQuery a, b;  // the same text twice at once: two statements
  ASSERT_TRUE(Db.OpenQuery(a, "SELECT person_id FROM ftPerson ORDER BY oid"));
  ASSERT_TRUE(Db.OpenQuery(b, "SELECT person_id FROM ftPerson ORDER BY oid"));
  // The two queries move on their own: a reaches the second row while b stays on the first.
  ASSERT_TRUE(a.Next());
  EXPECT_EQ(a.AsText(0), "1");
  EXPECT_EQ(b.AsText(0), "0");
  // There are three statements: one for the insert and one for each query open at the same time.
  EXPECT_EQ(Db.PreparedCount(), before + 3);
  a.Close();
  b.Close();
  TQuery c;
  ASSERT_TRUE(Db.OpenQuery(c, "SELECT person_id FROM ftPerson ORDER BY oid"));
  // Reopening reuses a cached statement, so the count stays the same and the query starts at the
  // first row.
  EXPECT_EQ(c.AsText(0), "0");  // a cached statement starts fresh
  EXPECT_EQ(Db.PreparedCount(), before + 3);
  // A statement that outlives its connection is finalized safely.
  TStatement kept = Db.Prepare("SELECT 1");
  Db.Disconnect();
  EXPECT_TRUE(kept.IsValid());
}

TEST_F(DmAdoTest, TransactionsRollBackUnlessCommitted) {
  {
    // A transaction left without Commit rolls back at the end of its scope. Only the header
    // remains.
    TTransaction transaction(Db);
    ASSERT_TRUE(transaction.IsActive());
    Db.InsertRecord("ftPerson", {"person_id"}, {"gone"});
  }
  EXPECT_EQ(Db.QueryToTable("SELECT * FROM ftPerson").size(), 1);
  {
    TTransaction outer(Db);
    Db.InsertRecord("ftPerson", {"person_id"}, {"kept"});
    {
      // The inner transaction, not committed, undoes only its own insert. The outer Commit keeps
      // "kept".
      TTransaction inner(Db);
      Db.InsertRecord("ftPerson", {"person_id"}, {"inner gone"});
    }
    EXPECT_TRUE(outer.Commit());
  }
  const TSet table = Db.QueryToTable("SELECT person_id FROM ftPerson");
  ASSERT_EQ(table.size(), 2);
  EXPECT_EQ(table[1][0], "kept");
  EXPECT_FALSE(Db.InTransaction());
}

TEST_F(DmAdoTest, QueryFirstRowAndSharedQuery) {
  Db.InsertRecord("ftPerson", kFields, {"1", "Ali", "n"});
  // QueryFirstRow replaces the list's contents with "column=value" lines from the first row.
  QStringList lines{"old"};
  EXPECT_TRUE(Db.QueryFirstRow(lines, "SELECT person_id, person_name FROM ftPerson"));
  EXPECT_EQ(lines, (QStringList{"person_id=1", "person_name=Ali"}));
  // No rows still gives true, with an emptied list.
  EXPECT_TRUE(Db.QueryFirstRow(lines, "SELECT * FROM ftPerson WHERE 0"));
  EXPECT_TRUE(lines.isEmpty());
  // The shared query stays open for SharedQuery to read its row. The open gives false when there
  // is no row.
  EXPECT_TRUE(Db.OpenSharedQuery("SELECT person_name FROM ftPerson WHERE person_id = ?", {"1"}));
  EXPECT_EQ(Db.SharedQuery().AsText("person_name"), "Ali");
  EXPECT_FALSE(Db.OpenSharedQuery("SELECT person_name FROM ftPerson WHERE 0"));
}

TEST(DmAdoFileTest, CreateRefusesExistingFilesAndCompactKeepsRows) {
  const QString path = TestSupport::HomeFolder() + "/tree.vrq";
  Tdm db;
  ASSERT_TRUE(db.CreateDatabase(path, 0x56524F51));
  EXPECT_FALSE(db.CreateDatabase(path));
  const QString other = TestSupport::WriteFile("someone.txt", "precious");
  // A file that already exists, even one that is not a tree, is refused and left unchanged.
  EXPECT_FALSE(db.CreateDatabase(other));
  EXPECT_EQ(TestSupport::ReadFile(other), "precious");

  ASSERT_TRUE(db.Connect(path));
  EXPECT_EQ(db.QueryToTable("PRAGMA application_id").value(1).value(0), QString::number(0x56524F51));
  ASSERT_TRUE(db.ExecSql("CREATE TABLE t (oid INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT)"));
  {
    TTransaction transaction(db);
    // Two thousand rows of 200 characters each are written in one transaction. Deleting all but
    // ten of them leaves free pages for compaction to drop.
    for (int i = 0; i < 2000; ++i) db.InsertRecord("t", {"a"}, {QString(200, 'x')});
    ASSERT_TRUE(transaction.Commit());
  }
  ASSERT_EQ(db.DeleteRecords("t", "oid > 10"), 1990);
  const qint64 before = QFile(path).size();
  ASSERT_TRUE(db.CompactDatabase(path)) << db.LastError.toStdString();
  EXPECT_LT(QFile(path).size(), before);
  EXPECT_EQ(db.QueryToTable("SELECT * FROM t").size(), 11);
  db.Disconnect();
  // Compaction also works on a file that is closed.
  EXPECT_TRUE(db.CompactDatabase(path));  // a closed file on a connection of its own
  EXPECT_FALSE(db.CompactDatabase(TestSupport::HomeFolder() + "/missing.vrq"));
  // A missing file is neither compacted nor created by Connect.
  EXPECT_FALSE(db.Connect(TestSupport::HomeFolder() + "/missing.vrq"));  // no silent creation
}

}  // namespace
