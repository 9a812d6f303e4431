// List queries on the family tree, the person report table, bookmarks and quick-list entries (the
// order kept across a reload), the picker's full names, the cached relation names and the person
// cache.
#include "database/uVeroq_Db_Lists.h"

#include "database/dmADO.h"
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Tree.h"
#include "tests/database/FamilyFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Fixture over the family that FamilyTreeTest builds, with helpers that write rows straight
// through dm and read a listed table column by column.
class ListsTest : public FamilyTreeTest {
 protected:
  // Frees the quick-access data and the person cache that some tests load, so that neither carries
  // over into the next test, and does so before the base fixture tears down the tree.
  void TearDown() override {
    FreeQuickAccess();
    ClearPersonCache();
    FamilyTreeTest::TearDown();
  }
  // Asserts that exactly one row changed, so a mistyped id fails here instead of quietly changing
  // nothing; as a gtest fatal assertion in a helper, it ends only the helper, not the test.
  void SetColumns(const QString& id, const QStringList& columns, const TSqlParams& values) {
    ASSERT_EQ(dm.UpdateRecords(QStringLiteral("ftPerson"), columns, values, QStringLiteral("person_id = ?"), {id}), 1);
  }
  // Relation type 0 rows are the ones ListMarriages lists, as the query in
  // MarriagesInTheOrderOfTheStatementsSort shows; the tests also pass 1 and 2.
  void AddRelation(const QString& id1, const QString& id2, int type) {
    ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftRelation"),
                              {QStringLiteral("person_id_1"), QStringLiteral("person_id_2"),
                               QStringLiteral("relation_type")},
                              {id1, id2, type}),
              1);
  }
  // Column `column` of the data rows.
  static QStringList Column(const TSet& table, int column) {
    // Starts at row 1 because row 0 of every listed table is the header; a header plus two rows
    // gives two values.
    QStringList values;
    for (qsizetype row = 1; row < table.size(); ++row) values.append(table.at(row).at(column));
    return values;
  }
  // A table that no list call would produce, so a test can tell that the call replaced the table
  // instead of appending to it or leaving it alone.
  static TSet Stale() { return {{QStringLiteral("stale")}, {QStringLiteral("row")}}; }
};

}  // namespace

// Child2 changed later than Child1, so Child2 must be listed last; only the date part of the
// modification time is shown, so "2020-01-31 23:59:59" becomes "2020-01-31".
TEST_F(ListsTest, NotesAndSummariesOldestChangeFirst) {
  SetColumns(Ids.Child2, {QStringLiteral("notes"), QStringLiteral("date_modified")},
             {QStringLiteral("second"), QStringLiteral("2021-05-02 08:00:00")});
  SetColumns(Ids.Child1, {QStringLiteral("notes"), QStringLiteral("briefing"), QStringLiteral("date_modified")},
             {QStringLiteral("first"), QStringLiteral("summary"), QStringLiteral("2020-01-31 23:59:59")});
  // An empty note counts as no note: the table holds only the header and the rows for Child1 and
  // Child2.
  SetColumns(Ids.Child3, {QStringLiteral("notes")}, {QString()});
  TSet table;
  ListPersonsWithNotes(table);
  ASSERT_EQ(table.size(), 3);
  EXPECT_EQ(table.at(1), (QStringList{Ids.Child1, QStringLiteral("Ali"), QStringLiteral("first"),
                                      QStringLiteral("2020-01-31")}));
  EXPECT_EQ(Column(table, 0).last(), Ids.Child2);
  // Only Child1 has a briefing, and its text is in column 2.
  ListPersonsWithBriefing(table);
  EXPECT_EQ(Column(table, 2), QStringList{QStringLiteral("summary")});

  // With the tree closed, a list call empties the table completely, header included, instead of
  // leaving the stale rows.
  CloseTreeDatabase();
  table = Stale();
  ListPersonsWithBriefing(table);
  EXPECT_TRUE(table.isEmpty());
}

// With no contradictions, only the header is left, and its column 2 names the attached mother.
TEST_F(ListsTest, ParentContradictions) {
  TSet table = Stale();
  ListParentContradictions(table);
  ASSERT_EQ(table.size(), 1);  // the family has none
  EXPECT_EQ(table.at(0).at(2), QStringLiteral("Attached Mother"));
  // Kamal's mother is Child3 (Omar), a man, while his father Ali is a man as he should be, so only
  // the mother side is wrong.
  const QString wrongMother = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id"),
                                               QStringLiteral("mother_id")},
                                              {QStringLiteral("Kamal"), Ids.Child1, Ids.Child3});
  // Rana's father is Child2 (Sara), a woman, and her mother "0" means no mother, so the mother's
  // name and gender cells stay empty.
  const QString wrongFather = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id"),
                                               QStringLiteral("mother_id")},
                                              {QStringLiteral("Rana"), Ids.Child2, QStringLiteral("0")});
  // Each person breaks just one rule, so each yields one row: header plus two.
  ListParentContradictions(table);
  ASSERT_EQ(table.size(), 3);
  // The rows are matched by id because the test does not depend on their order; the columns after
  // the name are the mother's name and gender, then the father's name and gender.
  for (const QStringList& row : table.mid(1)) {
    if (row.at(0) == wrongMother) {
      EXPECT_EQ(row.mid(1), (QStringList{QStringLiteral("Kamal"), QStringLiteral("Omar"), QStringLiteral("m"),
                                         QStringLiteral("Ali"), QStringLiteral("m")}));
    } else {
      EXPECT_EQ(row, (QStringList{wrongFather, QStringLiteral("Rana"), QString(), QString(), QStringLiteral("Sara"),
                                  QStringLiteral("f")}));
    }
  }
}

TEST_F(ListsTest, MarriagesChildlessCouplesAndMilkRelations) {
  // A childless man married to a mother, a childless third wife, and milk relations that look like
  // childless couples.
  const QString khalid = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("gender")},
                                         {QStringLiteral("Khalid"), QStringLiteral("m")});
  const QString laila = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("gender")},
                                        {QStringLiteral("Laila"), QStringLiteral("f")});
  // Khalid's only wife, MilkMother, has a child but he has none; Laila is the Father's wife, and
  // the Father has children by other wives.
  AddRelation(khalid, Ids.MilkMother, 0);
  AddRelation(Ids.Father, laila, 0);
  // Type 1 rows pair a man and a woman just as a marriage does, but they must not appear among the
  // marriages or the childless lists.
  AddRelation(khalid, Ids.Wife1, 1);
  AddRelation(Ids.Father, Ids.Child2, 1);
  // Fills the cached relation names that columns 3 and 4 are checked against below.
  RefreshRelationNames();

  TSet table;
  ListMarriages(table);
  // Header plus four marriages: the Father's two from the fixture, his marriage to Laila, and
  // Khalid's; the two type 1 rows are left out.
  ASSERT_EQ(table.size(), 5);
  EXPECT_EQ(Column(table, 1), (QStringList{Ids.Father, Ids.Father, Ids.Father, khalid}));
  // By husband's name, then his order (none first), then the wife's.
  EXPECT_EQ(Column(table, 2), (QStringList{laila, Ids.Wife1, Ids.Wife2, Ids.MilkMother}));
  EXPECT_EQ(Column(table, 3).first(), GetLineageName(Ids.Father));
  EXPECT_EQ(Column(table, 4).first(), GetLineageName(laila));

  // Khalid is listed although his wife is a mother, and the Father is not listed although Laila is
  // childless: the list looks at whether the husband himself has any child.
  ListHusbandsWithoutChildren(table);
  EXPECT_EQ(Column(table, 0), QStringList{khalid});
  EXPECT_EQ(Column(table, 1), QStringList{Ids.MilkMother});
  EXPECT_EQ(Column(table, 3), QStringList{GetLineageName(Ids.MilkMother)});
  // The same rule from the wife's side: Laila has no child at all, while MilkMother is left out
  // because she has one.
  ListWivesWithoutChildren(table);
  EXPECT_EQ(Column(table, 1), QStringList{laila});

  // Header plus four rows: the two type 1 rows added here and the two from the fixture, each with
  // nine columns and the genders of both persons in columns 7 and 8.
  ListMilkRelations(table);
  ASSERT_EQ(table.size(), 5);
  EXPECT_EQ(table.at(0).size(), 9);
  for (const QStringList& row : table.mid(1)) {
    EXPECT_NE(row.at(4), QStringLiteral("0"));
    EXPECT_EQ(row.at(7), GetGender(row.at(1)));
    EXPECT_EQ(row.at(8), GetGender(row.at(2)));
  }
}

// The marriages are sorted in memory: for values of every storage class, names that differ in
// case and beyond ASCII, husband ids that NOCASE folds together or apart, and rows whose keys are
// equal, every row and cell is the one SQLite's ORDER BY of the same columns gives, row order
// within equal keys included.
TEST_F(ListsTest, MarriagesInTheOrderOfTheStatementsSort) {
  // Starts from an empty relation table so that only the rows below, plus one row of another type,
  // are in it.
  ASSERT_TRUE(dm.ExecSql("DELETE FROM ftRelation"));
  const QVariant null;
  // Every field is a QVariant so that a cell can be null, an integer, a real, text or a blob, and
  // the comparison across storage classes is exercised.
  const struct {
    QVariant Name, Order1, Order2, Husband, Notes;
  } rows[] = {
      {null, 1, 2, "{B-1}", "True"},          {null, 1, 2, "{b-1}", "False"},  // equal under NOCASE
      {null, 1, 2, "{B-1}", "first of a tie"}, {null, 1, 2, "{B-1}", "second of the tie"},
      {null, null, 1, "{a}", null},           {null, 2.5, 1, "{a}", null},     {null, 2, 1, "{a}", null},
      {null, 3, 1, "{a}", null},              {null, QStringLiteral("x"), 1, "{a}", null},
      {null, QByteArray("\x01", 1), 1, "{a}", null},
      {null, qint64(-9007199254740993LL), 1, "{a}", null}, {null, -9007199254740992.0, 1, "{a}", null},
      {null, 1, 99, "{_z}", null},            {null, 1, 99, "{Z}", null},      {null, 1, 99, "{z}", null},
      {QString(), 1, 1, "{c}", null},         {QStringLiteral("b"), 1, 1, "{c}", null},
      {QStringLiteral("B"), 1, 1, "{c}", null}, {QStringLiteral("ab"), 1, 1, "{c}", null},
      {QStringLiteral("a"), 1, 1, "{c}", null}, {QString::fromUtf8("é"), 1, 1, "{c}", null},
      {QString::fromUtf8("\xef\xbc\xa1"), 1, 1, "{c}", null}, {QString::fromUtf8("\xf0\x9d\x92\x9c"), 1, 1, "{c}", null},
      {QString::fromUtf8("أحمد"), 1, 1, "{c}", null}, {QByteArray("a"), 1, 1, "{c}", null},
      // Names alike in their first eight bytes and beyond.
      {QStringLiteral("abcdefghj"), 1, 1, "{c}", null}, {QStringLiteral("abcdefgh"), 1, 1, "{c}", null},
      {QStringLiteral("abcdefghi"), 1, 1, "{c}", null}, {QByteArray("abcdefgh"), 1, 1, "{c}", null},
      {QString::fromUtf8("أحمد بن عمر"), 2, 1, "{c}", null}, {QString::fromUtf8("أحمد بن علي"), 2, 1, "{c}", null},
      {QString::fromUtf8("أحمد بن علي"), 1, 1, "{c}", null},
  };
  // Every row is a type 0 marriage to Wife1 and differs only in the sort columns and notes.
  for (const auto& row : rows)
    ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftRelation"),
                              {QStringLiteral("person_id_1"), QStringLiteral("person_id_2"), QStringLiteral("name_1"),
                               QStringLiteral("relation_order_1"), QStringLiteral("relation_order_2"),
                               QStringLiteral("notes"), QStringLiteral("relation_type")},
                              {row.Husband, Ids.Wife1, row.Name, row.Order1, row.Order2, row.Notes, 0}),
              1);
  // A type 2 row that the list must skip.
  AddRelation(Ids.Father, Ids.MilkMother, 2);  // no marriage
  // The expected table is SQLite's own ORDER BY on the same four keys, so the in-memory sort is
  // checked against it cell by cell, header included.
  const TSet expected = dm.QueryToTable(
      QStringLiteral("SELECT oid, person_id_1, person_id_2, name_1, name_2, relation_order_1, relation_order_2, "
                     "notes FROM ftRelation WHERE relation_type = 0 "
                     "ORDER BY name_1, relation_order_1, relation_order_2, person_id_1"));
  // One more than the inserted rows because of the header, which also confirms that the type 2 row
  // was filtered out.
  ASSERT_EQ(expected.size(), qsizetype(std::size(rows)) + 1);
  TSet table = Stale();
  ListMarriages(table);
  EXPECT_EQ(table, expected);
  // With room for a grid's fixed column: the same rows after one empty cell.
  ListMarriages(table, 1);
  ASSERT_EQ(table.size(), expected.size());
  // The row index is printed on failure to show where the order first differs.
  for (qsizetype r = 0; r < table.size(); ++r) EXPECT_EQ(table.at(r), QStringList{QString()} + expected.at(r)) << r;
}

// Each listed person's mother is named as GetPersonName names her (her id in another case, "0",
// an id of nobody), whether the mothers are looked up one by one (one person listed) or read in
// one scan of the table (everybody listed).
TEST_F(ListsTest, RecentChangesNameEachMotherAsGetPersonNameDoes) {
  // Three kinds of mother id that GetPersonName must resolve or reject: Wife2's id in lower case,
  // an id that matches no person, and "0".
  ASSERT_TRUE(SetPersonColumn(Ids.Child3, "mother_id", Ids.Wife2.toLower()));
  ASSERT_TRUE(SetPersonColumn(Ids.Child2, "mother_id", QStringLiteral("{nobody}")));
  ASSERT_TRUE(SetPersonColumn(Ids.MilkDaughter, "mother_id", QStringLiteral("0")));
  // Every person is created on the same day, so ListEntriesSince lists everybody and takes the
  // path that reads the mothers in one scan.
  ASSERT_TRUE(dm.ExecSql("UPDATE ftPerson SET date_created = '2026-03-01 10:00:00'"));
  // Compares with GetPersonName on the stored mother_id, whatever it yields, including an empty
  // name for ids of nobody.
  const auto check = [](const QList<TPersonChange>& changes) {
    for (const TPersonChange& change : changes) {
      const QString mother = PersonColumn(change.person_id, "mother_id").toString();
      EXPECT_EQ(change.mother_name, GetPersonName(mother)) << change.person_id.toStdString();
    }
  };
  QList<TPersonChange> changes;
  ASSERT_TRUE(ListEntriesSince(QDate(2026, 3, 1), changes));
  // More than eight rows means the list covered the whole family rather than a few rows.
  EXPECT_GT(changes.size(), 8);
  check(changes);
  QStringList mothers;
  for (const TPersonChange& change : changes) mothers << change.mother_name;
  EXPECT_TRUE(mothers.contains(QStringLiteral("Maryam")));
  EXPECT_TRUE(mothers.contains(QStringLiteral("Fatima")));

  // All rows but one are moved back to 2020, so exactly one change is listed and the mother is
  // looked up singly; Child3's mother is stored in lower case, and her name must still come back.
  for (const QString& id : {Ids.Child1, Ids.Child3}) {
    ASSERT_TRUE(dm.ExecSql("UPDATE ftPerson SET date_created = '2020-01-01 00:00:00'"));
    ASSERT_TRUE(SetPersonColumn(id, "date_created", QStringLiteral("2026-03-02 10:00:00")));
    ASSERT_TRUE(ListEntriesSince(QDate(2026, 3, 2), changes));
    ASSERT_EQ(changes.size(), 1);
    check(changes);
    EXPECT_FALSE(changes.first().mother_name.isEmpty());
  }
}

// Hundreds of mothers, each id given in another case by her child: every child's mother is named,
// however many ids the look-up table holds.
TEST_F(ListsTest, RecentChangesNameEveryOneOfManyMothers) {
  // Adds 300 people, each the father of the next, which gives a look-up table far larger than the
  // fixture's.
  const QStringList line = AddFatherChain(300);
  ASSERT_EQ(line.size(), 300);
  for (qsizetype i = 1; i < line.size(); ++i)
    ASSERT_TRUE(SetPersonColumn(line.at(i), "mother_id", i % 2 ? line.at(i - 1).toLower() : line.at(i - 1)));
  ASSERT_TRUE(dm.ExecSql("UPDATE ftPerson SET date_created = '2026-03-01 10:00:00'"));
  QList<TPersonChange> changes;
  ASSERT_TRUE(ListEntriesSince(QDate(2026, 3, 1), changes));
  int named = 0;
  for (const TPersonChange& change : changes) {
    const QString mother = PersonColumn(change.person_id, "mother_id").toString();
    EXPECT_EQ(change.mother_name, GetPersonName(mother)) << change.person_id.toStdString();
    // Counts each mother's name that begins with G; 299 are expected, one for each chain member
    // after the first, who has no mother from the chain.
    if (change.mother_name.startsWith(u'G')) ++named;
  }
  EXPECT_EQ(named, 299);
}

TEST_F(ListsTest, RelationNamesFollowARename) {
  // Refreshes only the milk relations' cached names: column 3 must equal the lineage name of the
  // person in column 1, while marriages keep an empty column 3.
  RefreshMilkRelationNames();
  TSet table;
  ListMilkRelations(table);
  for (const QStringList& row : table.mid(1)) EXPECT_EQ(row.at(3), GetLineageName(row.at(1)));
  ListMarriages(table);
  EXPECT_TRUE(table.at(1).at(3).isEmpty());  // marriages are left alone

  // Renames Child1, then refreshes only the rows that involve Child1, whether Child1 is in column
  // 1 (name in column 3) or in column 2 (name in column 5).
  SetColumns(Ids.Child1, {QStringLiteral("person_name")}, {QStringLiteral("Aliyy")});
  RefreshPersonRelationNames(Ids.Child1);
  ListMilkRelations(table);
  for (const QStringList& row : table.mid(1)) {
    if (row.at(1) == Ids.Child1) {
      // The lineage name starts with the person's own name followed by a space, so the new name
      // must lead.
      EXPECT_TRUE(row.at(3).startsWith(QStringLiteral("Aliyy "))) << row.at(3).toStdString();
    }
    if (row.at(2) == Ids.Child1) {
      EXPECT_TRUE(row.at(5).startsWith(QStringLiteral("Aliyy "))) << row.at(5).toStdString();
    }
  }
}

TEST_F(ListsTest, PersonReportTableUsesTheQuickAccessChain) {
  // Marks Child1 as dead so that the report's is_dead column holds both True and False.
  SetColumns(Ids.Child1, {QStringLiteral("is_dead")}, {1});
  // The report takes its name chains from the quick-access data, so this load comes before
  // listing.
  LoadQuickAccess();
  TSet table = Stale();
  ListPersonReportTable(table);
  // Header plus the eleven persons of the fixture.
  ASSERT_EQ(table.size(), 12);
  const QStringList& header = table.at(0);
  EXPECT_EQ(header.mid(0, 6), (QStringList{QStringLiteral("oid"), QStringLiteral("person_id"),
                                           QStringLiteral("Name1"), QStringLiteral("Name2"),
                                           QStringLiteral("Name3"), QStringLiteral("Name4")}));
  const qsizetype dead = header.indexOf(QStringLiteral("is_dead"));
  ASSERT_GE(dead, 0);
  int seen = 0;
  for (const QStringList& row : table.mid(1)) {
    EXPECT_TRUE(row.at(dead) == QStringLiteral("True") || row.at(dead) == QStringLiteral("False"));
    if (row.at(1) == Ids.Child1) {
      ++seen;
      // Name1 to Name4 are Child1's paternal chain: Ali, his father, then two more ancestors.
      EXPECT_EQ(row.mid(2, 4), (QStringList{QStringLiteral("Ali"), QStringLiteral("Ahmad"), QStringLiteral("Salim"),
                                            QStringLiteral("Clan")}));
      EXPECT_EQ(row.at(dead), QStringLiteral("True"));
    }
  }
  // Child1 appears exactly once, so the chain does not repeat a row.
  EXPECT_EQ(seen, 1);
}

// Rows named from the cache as it was brought up to date after changes: a renamed father, a row
// removed between siblings, and a row added after the others.
TEST_F(ListsTest, PersonReportNamesEachRowByItsChainAfterChanges) {
  LoadQuickAccess();
  // Three kinds of change made after the load: a rename, a deletion in the middle of the oid
  // order, and a new row at the end.
  SetColumns(Ids.Father, {QStringLiteral("person_name")}, {QStringLiteral("Ahmed")});
  ASSERT_EQ(dm.DeleteRecords(QStringLiteral("ftPerson"), QStringLiteral("person_id = ?"), {Ids.Child2}), 1);
  const QString grandchild = QStringLiteral("{GRANDCHILD-OF-ALI}");
  ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftPerson"),
                            {QStringLiteral("person_id"), QStringLiteral("person_name"), QStringLiteral("father_id")},
                            {grandchild, QStringLiteral("Hasan"), Ids.Child1}),
            1);
  // Brings the loaded data up to date; the report must show the changes without another full load.
  RefreshQuickAccess();
  TSet table;
  ListPersonReportTable(table);
  // The report lists persons in oid order, so its first two columns must match this query row for
  // row, and the deleted Child2 must be gone.
  const TSet stored = dm.QueryToTable(QStringLiteral("SELECT oid, person_id FROM ftPerson ORDER BY oid"));
  ASSERT_EQ(table.size(), stored.size());
  TStringArray chain;
  for (qsizetype row = 1; row < table.size(); ++row) {
    EXPECT_EQ(table[row].mid(0, 2), stored[row]);
    // Four names, the same count as the report's Name1 to Name4 columns.
    QuickPaternalChain(table[row].at(1), 4, chain);
    EXPECT_EQ(table[row].mid(2, 4), chain) << table[row].at(1).toStdString();
  }
  // The new row has the highest oid, so it is last; its chain goes through Ali to the renamed
  // "Ahmed".
  EXPECT_EQ(table.last().mid(1, 4), (QStringList{grandchild, QStringLiteral("Hasan"), QStringLiteral("Ali"),
                                                 QStringLiteral("Ahmed")}));
}

TEST_F(ListsTest, BookmarksAndQuickListShareOneRowPerPerson) {
  // The quick list and the bookmarks share one table row per person, so adding this entry blocks a
  // bookmark for Child2.
  ASSERT_TRUE(AddSpeedEntry(Ids.Child2, QStringLiteral("Sara in the quick list")));
  // A person in the quick list cannot be bookmarked; the entry keeps its text.
  EXPECT_FALSE(SavePersonBookmark(Ids.Child2, QStringLiteral("note")));
  TSet table;
  ListSpeedEntries(table);
  EXPECT_EQ(Column(table, 2), QStringList{QStringLiteral("Sara in the quick list")});

  ASSERT_TRUE(SavePersonBookmark(Ids.Child1, QStringLiteral("it's Ali")));
  // Saving again for the same person updates the stored row rather than adding one, and quotes of
  // both kinds are kept as written.
  ASSERT_TRUE(SavePersonBookmark(Ids.Child1, QStringLiteral("still \"Ali\"")));  // updates the same row
  QString oid, notes;
  // The oid returned here also works with GetBookmarkNotes and SetBookmarkNotes.
  GetPersonBookmark(Ids.Child1, oid, notes);
  EXPECT_EQ(notes, QStringLiteral("still \"Ali\""));
  GetBookmarkNotes(oid, notes);
  EXPECT_EQ(notes, QStringLiteral("still \"Ali\""));
  ASSERT_TRUE(SetBookmarkNotes(oid, QStringLiteral("changed")));
  GetPersonBookmarkNotes(Ids.Child1, notes);
  EXPECT_EQ(notes, QStringLiteral("changed"));
  GetPersonBookmark(Ids.Child2, oid, notes);  // a quick-list entry is no bookmark
  EXPECT_TRUE(oid.isEmpty());
  EXPECT_TRUE(notes.isEmpty());

  // A bookmark stored without a type is listed too.
  ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftBookmark"), {QStringLiteral("person_id"), QStringLiteral("notes")},
                            {Ids.Child3, QStringLiteral("no type")}),
            1);
  // Newest first: the untyped row inserted last comes before Child1's bookmark, and its column 2
  // is empty.
  ListBookmarks(table);
  EXPECT_EQ(Column(table, 1), (QStringList{Ids.Child3, Ids.Child1}));
  EXPECT_EQ(table.at(1).at(2), QString());

  // Deleting a person's bookmark never touches his quick-list entry.
  EXPECT_FALSE(DeletePersonBookmark(Ids.Child2));
  // A blank id matches no bookmark and deletes nothing.
  EXPECT_FALSE(DeletePersonBookmark(QStringLiteral("  ")));
  ListSpeedEntries(table);
  // The quick-list entry survived: header plus one row.
  EXPECT_EQ(table.size(), 2);
  EXPECT_TRUE(DeletePersonBookmark(Ids.Child3));
  ListBookmarks(table);
  EXPECT_EQ(Column(table, 1), QStringList{Ids.Child1});
}

TEST_F(ListsTest, OidsThatAreNoNumbersRunNothing) {
  ASSERT_TRUE(AddSpeedEntry(Ids.Child1, QStringLiteral("Ali")));
  // Sets every ftBookmark oid to 0; there is only the one entry, so its oid becomes 0.
  ASSERT_EQ(dm.UpdateRecords(QStringLiteral("ftBookmark"), {QStringLiteral("oid")}, {0}, QString()), 1);
  QString notes = QStringLiteral("stale");
  // None of these is a plain number, so nothing runs; "0 OR 1=1" must not reach the row whose oid
  // is 0, and the notes are cleared even though no row is read.
  for (const QString& oid : {QString(), QStringLiteral("  "), QStringLiteral("0 OR 1=1"), QStringLiteral("x")}) {
    EXPECT_FALSE(DeleteSpeedEntry(oid)) << oid.toStdString();
    EXPECT_FALSE(DeleteBookmark(oid)) << oid.toStdString();
    EXPECT_FALSE(SetBookmarkNotes(oid, QStringLiteral("x"))) << oid.toStdString();
    EXPECT_FALSE(SetBookmarkOrder(oid, 1)) << oid.toStdString();
    GetBookmarkNotes(oid, notes);
    EXPECT_TRUE(notes.isEmpty());
  }
  TSet table;
  ListSpeedEntries(table);
  // The entry with oid 0 is still listed after all those calls.
  EXPECT_EQ(Column(table, 2), QStringList{QStringLiteral("Ali")});
  // Blanks around a number are accepted: " 0 " deletes the entry with oid 0.
  EXPECT_TRUE(DeleteSpeedEntry(QStringLiteral(" 0 ")));
  ListSpeedEntries(table);
  EXPECT_EQ(table.size(), 1);
}

TEST_F(ListsTest, ReorderedBookmarksKeepTheirOrderAcrossAReload) {
  // Bookmarks without notes, saved in the order Child1, Child2, Child3.
  for (const QString& id : {Ids.Child1, Ids.Child2, Ids.Child3}) ASSERT_TRUE(SavePersonBookmark(id, QString()));
  TSet table;
  ListBookmarks(table);
  EXPECT_EQ(Column(table, 1), (QStringList{Ids.Child3, Ids.Child2, Ids.Child1}));  // newest first
  // The bookmarks window stores the dragged order row by row.
  const QStringList oids = Column(table, 0);
  // Gives Child3 order 2, Child2 order 3 and Child1 order 1, so the listing becomes Child1,
  // Child3, Child2.
  ASSERT_TRUE(SetBookmarkOrder(oids.at(0), 2));
  ASSERT_TRUE(SetBookmarkOrder(oids.at(1), 3));
  ASSERT_TRUE(SetBookmarkOrder(oids.at(2), 1));
  const QString path = TreeFilePath;
  // Closing and reopening the tree shows that the order is stored in the file and not kept in
  // memory.
  CloseTreeDatabase();
  ASSERT_TRUE(OpenTreeDatabase(path));
  ListBookmarks(table);
  EXPECT_EQ(Column(table, 1), (QStringList{Ids.Child1, Ids.Child3, Ids.Child2}));
  // New bookmarks come first, newest first, before the ordered ones, which keep their order.
  ASSERT_TRUE(SavePersonBookmark(Ids.Wife1, QString()));
  ASSERT_TRUE(SavePersonBookmark(Ids.Wife2, QString()));
  ListBookmarks(table);
  EXPECT_EQ(Column(table, 1), (QStringList{Ids.Wife2, Ids.Wife1, Ids.Child1, Ids.Child3, Ids.Child2}));
  // Dragged again: every row placed, also at the place a new row is stored with.
  table.removeFirst();
  for (int row = 0; row < table.size(); ++row)
    ASSERT_TRUE(SetBookmarkOrder(table.at(row).at(0), row == 0 ? 999 : row));
  ListBookmarks(table);
  EXPECT_EQ(Column(table, 1), (QStringList{Ids.Wife1, Ids.Child1, Ids.Child3, Ids.Child2, Ids.Wife2}));
}

TEST_F(ListsTest, QuickListInItsDisplayOrder) {
  ASSERT_TRUE(AddSpeedEntry(Ids.Child1, QStringLiteral("one")));
  ASSERT_TRUE(AddSpeedEntry(Ids.Child2, QStringLiteral("two")));
  ASSERT_TRUE(AddSpeedEntry(Ids.Child3, QStringLiteral("three")));
  // A person can have only one quick-list entry, so the second add for Child3 fails.
  EXPECT_FALSE(AddSpeedEntry(Ids.Child3, QStringLiteral("again")));
  TSet table;
  ListSpeedEntries(table);
  // Gives the third listed entry order 1, which moves it ahead of the two entries it followed.
  ASSERT_TRUE(SetBookmarkOrder(table.at(3).at(0), 1));
  ListSpeedEntries(table);
  EXPECT_EQ(Column(table, 2), (QStringList{QStringLiteral("three"), QStringLiteral("one"), QStringLiteral("two")}));
}

TEST_F(ListsTest, FullNamesKeepTheBlanksOfMissingFathers) {
  SetColumns(Ids.MilkDaughter, {QStringLiteral("last_name"), QStringLiteral("family_name")},
             {QStringLiteral("Hadi"), QStringLiteral("Bani Hadi")});
  // Both lists start with a stale item to show that the call replaces them instead of appending.
  QStringList names = {QStringLiteral("stale")}, ids = {QStringLiteral("stale")};
  ListPersonFullNames(names, ids, QString());
  ASSERT_EQ(names.size(), 11);
  ASSERT_EQ(ids.size(), 11);
  // MilkDaughter has no father, so her father and grandfather slots stay empty; joined with
  // spaces, they show as three spaces between Nadia and Hadi.
  EXPECT_EQ(names.at(ids.indexOf(Ids.MilkDaughter)), QStringLiteral("Nadia   Hadi Bani Hadi"));
  EXPECT_EQ(names.at(ids.indexOf(Ids.Child1)), QStringLiteral("Ali Ahmad Salim Qasim"));
  EXPECT_EQ(names.at(ids.indexOf(Ids.Father)), QStringLiteral("Ahmad Salim Clan Qasim"));

  // With "F" the list narrows to five people, Child2 among them, whose gender ParentContradictions
  // shows as f.
  ListPersonFullNames(names, ids, QStringLiteral("F"));
  EXPECT_EQ(ids, (QStringList{Ids.Wife1, Ids.MilkMother, Ids.Wife2, Ids.MilkDaughter, Ids.Child2}));
}

TEST_F(ListsTest, PersonCacheFindsChildrenWhateverTheCaseOfTheirIds) {
  // A child whose father id is stored in lower case, and rows under "0", "-1" and an empty father.
  const QString lowerChild = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id"),
                                              QStringLiteral("mother_id"), QStringLiteral("gender")},
                                             {QStringLiteral("Yusuf"), Ids.Father.toLower(), Ids.Wife2.toLower(),
                                              QStringLiteral("m")});
  // A person stored with an empty father id, who must be found under the empty id.
  const QString noFather = InsertRawPerson({QStringLiteral("person_name"), QStringLiteral("father_id")},
                                           {QStringLiteral("Orphan"), QString()});
  // Marks a visit before the load so that the check below can show that loading clears the visited
  // set.
  ASSERT_TRUE(PersonCache.Visit(Ids.Child1));
  LoadPersonCache();
  // The 11 persons of the fixture plus the two inserted here.
  EXPECT_EQ(PersonCache.Count(), 13);
  EXPECT_FALSE(PersonCache.IsVisited(Ids.Child1));  // a load starts afresh

  auto ids = [](const QList<int>& indexes) {
    QStringList result;
    for (int index : indexes) result.append(PersonCache.At(index).person_id);
    return result;
  };
  // Children are matched whatever the case of the stored father id, and come back in the cache's
  // row order, so lowerChild, inserted last, is last.
  EXPECT_EQ(ids(PersonCache.ChildrenOfFather(Ids.Father)), (QStringList{Ids.Child1, Ids.Child2, Ids.Child3, lowerChild}));
  // Looking the father up in lower case finds the same four children.
  EXPECT_EQ(ids(PersonCache.ChildrenOfFather(Ids.Father.toLower())).size(), 4);
  EXPECT_EQ(ids(PersonCache.ChildrenOfMother(Ids.Wife2)), (QStringList{Ids.Child3, lowerChild}));
  // The ids "0", empty and "-1" are each keyed on their own, and none of them falls in with
  // another.
  EXPECT_EQ(ids(PersonCache.ChildrenOfFather(QStringLiteral("0"))), QStringList{Ids.MilkDaughter});
  EXPECT_EQ(ids(PersonCache.ChildrenOfFather(QString())), QStringList{noFather});
  EXPECT_EQ(ids(PersonCache.ChildrenOfFather(QStringLiteral("-1"))), (QStringList{Ids.GlobalParent, Ids.Section}));
  EXPECT_TRUE(PersonCache.ChildrenOfFather(Ids.Child1).isEmpty());
  // IndexOf and At are inverse for every row, so an index found by id points back to that row.
  for (int i = 0; i < PersonCache.Count(); ++i)
    EXPECT_EQ(PersonCache.IndexOf(PersonCache.At(i).person_id), i);
  EXPECT_EQ(PersonCache.GenderOf(Ids.Wife1.toLower()), QStringLiteral("f"));
  EXPECT_TRUE(PersonCache.GenderOf(QStringLiteral("{unknown}")).isEmpty());

  // Visit returns true only the first time; the same id in lower case counts as already visited.
  EXPECT_TRUE(PersonCache.Visit(Ids.Child1));
  EXPECT_FALSE(PersonCache.Visit(Ids.Child1.toLower()));
  // Clearing empties the rows and forgets the visits.
  ClearPersonCache();
  EXPECT_TRUE(PersonCache.IsEmpty());
  EXPECT_FALSE(PersonCache.IsVisited(Ids.Child1));
}

// The chains above each row follow the fathers' rows the cache holds: once it is loaded, a report
// looks up no id; after a child was given another father, the links are set again once and the
// report shows the new chain.
TEST_F(ListsTest, PersonReportFollowsTheFathersWithoutLookingUpIds) {
  LoadQuickAccess();
  TSet table;
  // QuickAccessLookups counts id look-ups; after the load, a report must add none, because each
  // row follows the father links that the cache holds.
  qint64 before = QuickAccessLookups();
  ListPersonReportTable(table);
  EXPECT_EQ(QuickAccessLookups(), before);
  ASSERT_EQ(table.size(), 12);

  // Moves Child1 under Child2, so Child1's Name2 must become Child2's name once the data is
  // refreshed.
  SetColumns(Ids.Child1, {QStringLiteral("father_id")}, {Ids.Child2});
  RefreshQuickAccess();
  before = QuickAccessLookups();
  ListPersonReportTable(table);
  // The refresh sets the links again, which costs at most one look-up per listed row.
  EXPECT_LE(QuickAccessLookups() - before, qint64(table.size()));
  TStringArray chain;
  bool moved = false;
  for (qsizetype row = 1; row < table.size(); ++row) {
    QuickPaternalChain(table[row].at(1), 4, chain);
    EXPECT_EQ(table[row].mid(2, 4), chain) << table[row].at(1).toStdString();
    // Records that Child1's row shows Child2 as its father, which proves the new chain is used.
    moved |= table[row].at(1) == Ids.Child1 && table[row].at(3) == QuickPersonName(Ids.Child2);
  }
  EXPECT_TRUE(moved);
  // A second report after the refresh adds no look-ups, because the links were set once and are
  // reused.
  before = QuickAccessLookups();
  ListPersonReportTable(table);
  EXPECT_EQ(QuickAccessLookups(), before);
}
