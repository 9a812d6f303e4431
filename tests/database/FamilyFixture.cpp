// The shared family tree of the database tests (see FamilyFixture.h).
#include "tests/database/FamilyFixture.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/u_Options.h"
#include "tests/support/TestSupport.h"

#include <QStringList>
#include <QVariantList>

namespace {

// One person row of the shared tree. Id points at the slot in TFamilyIds that is filled before the
// table is built, so rows can name each other's ids as parents.
struct TRawPerson {
  QString* Id;
  const char* Name;
  const char* Gender;
  const QString* Father;  // null: "0"
  const QString* Mother;  // null: "0"
  const char* LastName;
  int IsSection;
  int OrderByFather;
  int OrderByMother;
  int DisplayOrder;
};

// Inserts one ftRelation row stamped with the current time; true only when exactly one row was
// written.
bool InsertRelation(const QString& owner, const QString& id1, const QString& id2, int type, int order1, int order2,
                    int active) {
  return dm.InsertRecord(
             QStringLiteral("ftRelation"),
             {QStringLiteral("owner_id"), QStringLiteral("person_id_1"), QStringLiteral("person_id_2"),
              QStringLiteral("relation_type"), QStringLiteral("relation_order_1"), QStringLiteral("relation_order_2"),
              QStringLiteral("is_active"), QStringLiteral("date_created")},
             {owner, id1, id2, type, order1, order2, active, CurrentStampText()}) == 1;
}

}  // namespace

// Adds person_id, owner_id and date_created when the caller left them out, checking names in any
// letter case, then returns the row's person_id. The id is read back from the lists, so an id the
// caller passed, such as "Lettered-ID", comes back as given. The result is empty unless exactly
// one row was inserted, so callers test isEmpty() for failure.
QString InsertRawPerson(const QStringList& Columns, const QVariantList& Values) {
  QStringList columns = Columns;
  QVariantList values = Values;
  auto has = [&](const char* name) { return columns.contains(QLatin1String(name), Qt::CaseInsensitive); };
  if (!has("person_id")) {
    columns.append(QStringLiteral("person_id"));
    values.append(NewGuidId());
  }
  if (!has("owner_id")) {
    columns.append(QStringLiteral("owner_id"));
    values.append(GetOwnerId());
  }
  if (!has("date_created")) {
    columns.append(QStringLiteral("date_created"));
    values.append(CurrentStampText());
  }
  QString id;
  // The scan stops at the shorter list, so a column without a value never yields an id.
  for (int i = 0; i < columns.size() && i < values.size(); ++i)
    if (SameText(columns.at(i), QStringLiteral("person_id"))) id = values.at(i).toString();
  return dm.InsertRecord(QStringLiteral("ftPerson"), columns, values) == 1 ? id : QString();
}

// Builds a line of Generations males, each the father of the next. The first hangs under the root
// "-1". For 3 the rows are G1 under -1, G2 under G1 and G3 under G2, and the ids come back oldest
// first.
QStringList AddFatherChain(int Generations) {
  QStringList ids;
  TTransaction transaction(dm);
  // Without a transaction nothing is inserted and the result is empty.
  if (!transaction.IsActive()) return {};
  QString father = QStringLiteral("-1");
  for (int level = 1; level <= Generations; ++level) {
    father = InsertRawPerson({QStringLiteral("father_id"), QStringLiteral("mother_id"), QStringLiteral("person_name"),
                              QStringLiteral("gender"), QStringLiteral("order_by_father")},
                             {father, QStringLiteral("0"), QStringLiteral("G%1").arg(level), QStringLiteral("m"), 1});
    // A failed insert returns an empty list at once, before Commit is reached.
    if (father.isEmpty()) return {};
    ids << father;
  }
  // A failed commit also gives an empty list, so callers never get ids of rows that were not kept.
  return transaction.Commit() ? ids : QStringList();
}

// Resets Ids, then creates and opens the database file. It writes tree info with fresh owner and
// global parent ids, then inserts ten persons and four relations in one transaction. It returns
// false at the first step that fails.
bool CreateFamilyTree(const QString& FileName, TFamilyIds& Ids) {
  Ids = TFamilyIds();
  if (!CreateTreeDatabase(FileName) || !OpenTreeDatabase(FileName)) return false;
  TTreeProperty prop;
  prop.owner_id = NewGuidId();
  prop.global_parent_id = NewGuidId();
  prop.tree_name = QStringLiteral("Family");
  prop.owner_name = QStringLiteral("Tests");
  if (!WriteTreeInfo(prop) || !EnsureGlobalParent()) return false;
  Ids.Owner = prop.owner_id;
  // Read back after EnsureGlobalParent, so Ids holds the global parent id the database ended up
  // with.
  Ids.GlobalParent = GetGlobalParentId();

  const QString root = QStringLiteral("-1");
  // Every id is generated before the table below is built, because its rows read these strings
  // through pointers, for example Child1's father &Ids.Father.
  for (QString* id : {&Ids.Section, &Ids.Grandfather, &Ids.Father, &Ids.Wife1, &Ids.Wife2, &Ids.Child1, &Ids.Child2,
                      &Ids.Child3, &Ids.MilkMother, &Ids.MilkDaughter})
    *id = NewGuidId();
  // The four trailing numbers are is_section, order_by_father, order_by_mother and display_order,
  // matching the column list below.
  const TRawPerson persons[] = {
      {&Ids.Section, "Clan", "m", &root, nullptr, "", 1, 99, 99, 99},
      {&Ids.Grandfather, "Salim", "m", &Ids.Section, nullptr, "Qasim", 0, 1, 99, 1},
      {&Ids.Father, "Ahmad", "m", &Ids.Grandfather, nullptr, "Qasim", 0, 1, 99, 1},
      {&Ids.Wife1, "Fatima", "f", &Ids.GlobalParent, nullptr, "Nasser", 0, 1, 99, 1},
      {&Ids.Wife2, "Maryam", "f", &Ids.GlobalParent, nullptr, "", 0, 2, 99, 2},
      {&Ids.Child1, "Ali", "m", &Ids.Father, &Ids.Wife1, "Qasim", 0, 1, 1, 1},
      {&Ids.Child2, "Sara", "f", &Ids.Father, &Ids.Wife1, "Qasim", 0, 2, 2, 2},
      {&Ids.Child3, "Omar", "m", &Ids.Father, &Ids.Wife2, "Qasim", 0, 3, 1, 3},
      {&Ids.MilkMother, "Huda", "f", &Ids.GlobalParent, nullptr, "", 0, 3, 99, 3},
      {&Ids.MilkDaughter, "Nadia", "f", nullptr, &Ids.MilkMother, "", 0, 99, 1, 1},
  };
  TTransaction transaction(dm);
  if (!transaction.IsActive()) return false;
  // These columns line up one to one with the value list built for each row.
  const QStringList columns = {QStringLiteral("person_id"),       QStringLiteral("person_name"),
                               QStringLiteral("gender"),          QStringLiteral("father_id"),
                               QStringLiteral("mother_id"),       QStringLiteral("last_name"),
                               QStringLiteral("is_section"),      QStringLiteral("order_by_father"),
                               QStringLiteral("order_by_mother"), QStringLiteral("display_order")};
  const QString none = QStringLiteral("0");
  for (const TRawPerson& p : persons) {
    if (InsertRawPerson(columns,
                        {*p.Id, QString::fromUtf8(p.Name), QString::fromUtf8(p.Gender), p.Father ? *p.Father : none,
                         p.Mother ? *p.Mother : none, QString::fromUtf8(p.LastName), p.IsSection, p.OrderByFather,
                         p.OrderByMother, p.DisplayOrder})
            .isEmpty())
      return false;
  }
  // Father has relations with Wife1 (type 0, active) and Wife2 (type 0, inactive), and there are
  // two further relations of types 2 and 1 around Child1. The batch tests count two mates for
  // Father and one for Wife1.
  if (!InsertRelation(Ids.Owner, Ids.Father, Ids.Wife1, 0, 1, 1, 1) ||
      !InsertRelation(Ids.Owner, Ids.Father, Ids.Wife2, 0, 1, 2, 0) ||
      !InsertRelation(Ids.Owner, Ids.MilkMother, Ids.Child1, 2, 99, 99, 0) ||
      !InsertRelation(Ids.Owner, Ids.Child1, Ids.MilkDaughter, 1, 99, 99, 0))
    return false;
  return transaction.Commit();
}

// Adds seven persons to the open tree whose parent links loop. A, B and C are each other's fathers
// in a ring, D is a child of A, Self is its own father and mother, and M1 and M2 are each other's
// mothers. All order columns are 1.
bool AddCycleFixture(TCycleIds& Ids) {
  Ids = TCycleIds();
  for (QString* id : {&Ids.A, &Ids.B, &Ids.C, &Ids.D, &Ids.Self, &Ids.M1, &Ids.M2}) *id = NewGuidId();
  const QString none = QStringLiteral("0");
  const struct {
    const QString* Id;
    const char* Name;
    const char* Gender;
    const QString* Father;
    const QString* Mother;
    const char* LastName;
  } rows[] = {
      {&Ids.A, "A", "m", &Ids.B, &none, "LA"},
      {&Ids.B, "B", "m", &Ids.C, &none, "LB"},
      {&Ids.C, "C", "m", &Ids.A, &none, "LC"},
      {&Ids.D, "D", "m", &Ids.A, &none, ""},
      {&Ids.Self, "Self", "m", &Ids.Self, &Ids.Self, ""},
      {&Ids.M1, "M1", "f", &none, &Ids.M2, ""},
      {&Ids.M2, "M2", "f", &none, &Ids.M1, ""},
  };
  TTransaction transaction(dm);
  if (!transaction.IsActive()) return false;
  for (const auto& row : rows) {
    if (InsertRawPerson(
            {QStringLiteral("person_id"), QStringLiteral("person_name"), QStringLiteral("gender"),
             QStringLiteral("father_id"), QStringLiteral("mother_id"), QStringLiteral("last_name"),
             QStringLiteral("order_by_father"), QStringLiteral("order_by_mother"), QStringLiteral("display_order")},
            {*row.Id, QString::fromUtf8(row.Name), QString::fromUtf8(row.Gender), *row.Father, *row.Mother,
             QString::fromUtf8(row.LastName), 1, 1, 1})
            .isEmpty())
      return false;
  }
  return transaction.Commit();
}

// True only when exactly one row was updated, so an unknown id gives false.
bool SetPersonColumn(const QString& PersonId, const QString& Column, const QVariant& Value) {
  return dm.UpdateRecords(QStringLiteral("ftPerson"), {Column}, {Value}, QStringLiteral("person_id = ?"), {PersonId}) ==
         1;
}

// Returns an empty QVariant when the query cannot be opened or no person has that id.
QVariant PersonColumn(const QString& PersonId, const QString& Column) {
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT ") + Column + QStringLiteral(" FROM ftPerson WHERE person_id = ?"),
                    {PersonId}) ||
      query.Eof())
    return QVariant();
  return query.Value(Column);
}

// Each test gets a newly created tree file in the test home folder; a failure stops the test
// before its body runs.
void FamilyTreeTest::SetUp() {
  ASSERT_TRUE(CreateFamilyTree(TestSupport::HomeFolder() + QStringLiteral("/family.vrq"), Ids));
}

void FamilyTreeTest::TearDown() { CloseTreeDatabase(); }

// Copies the three fields into the global Options that the featured-person code reads.
void SetFeaturedPerson(const TFeaturedPerson& Featured) {
  Options.FeaturedPersonId = Featured.PersonId;
  Options.FeaturedPersonText = Featured.Text;
  Options.FeaturedSearchWord = Featured.SearchWord;
}
