#pragma once
// The small family tree shared by the database tests of persons and relations. The tree file is
// made by the tree-file routines (database/uVeroq_Db_Tree.h: created, opened, header written, the
// global parent ensured); every other row is a raw bound INSERT, so the tests of the routines that
// write persons and relations do not depend on those routines.
//
//   (root "-1")
//   ├── Section  "Clan"              section (is_section 1)
//   │   └── Grandfather "Salim"      m, last name "Qasim"
//   │       └── Father "Ahmad"       m, last name "Qasim"; wives Wife1 (order 1) and Wife2 (order 2)
//   │           ├── Child1 "Ali"     m, by Wife1: orders father 1, mother 1, display 1
//   │           ├── Child2 "Sara"    f, by Wife1: orders father 2, mother 2, display 2
//   │           └── Child3 "Omar"    m, by Wife2: orders father 3, mother 1, display 3
//   └── GlobalParent                 the pseudo-root section (ftTreeInfo.global_parent_id)
//       ├── Wife1 "Fatima"           f, last name "Nasser"
//       ├── Wife2 "Maryam"           f
//       └── MilkMother "Huda"        f; nursed Child1 (relation type 2: Huda, Ali)
//   MilkDaughter "Nadia"             f, father "0", mother Huda: entered under her mother only;
//                                    milk sibling of Child1 (relation type 1: Ali, Nadia)
//
// Marriages are relation type 0 rows (person_id_1 the husband, person_id_2 the wife) with
// relation_order_1 1 and relation_order_2 the wife's place (1, 2); the first is active. Every row
// has owner_id and date_created; nicknames, cognomens and the other name parts are empty, so each
// test sets what it needs. Genders are stored as "m" and "f".
//
// Message boxes are recorded, not shown (FamilyTreeTest::Recorder), so a test can check that none
// came up.
//
// AddCycleFixture adds, to the open tree, rows whose parent links form cycles, as a damaged or
// hand-edited file may hold them.

#include "database/uFamilyADO.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

struct TFamilyIds {
  QString Owner;
  QString GlobalParent;
  QString Section;
  QString Grandfather;
  QString Father;
  QString Wife1;
  QString Wife2;
  QString Child1;
  QString Child2;
  QString Child3;
  QString MilkMother;
  QString MilkDaughter;
};

// Creates the tree file FileName (which must not exist), opens it and fills it as above. The tree
// is left open. False when a step failed.
bool CreateFamilyTree(const QString& FileName, TFamilyIds& Ids);

struct TCycleIds {
  QString A;     // father B
  QString B;     // father C
  QString C;     // father A: A, B, C form a cycle along the fathers
  QString D;     // father A: a child hanging off the cycle
  QString Self;  // his own father and his own mother
  QString M1;    // mother M2, father "0"
  QString M2;    // mother M1: a cycle along the mothers
};

// Adds the cycle rows to the open tree: names "A", "B", "C", "D", "Self", "M1", "M2", all male
// except M1 and M2, last names "LA", "LB", "LC" on A, B, C. False when an insert failed.
bool AddCycleFixture(TCycleIds& Ids);

// Adds one line of descent of Generations men under the root, each the only son of the one before,
// named "G1", "G2", ... in one transaction. The ids from the top down; empty when an insert failed.
QStringList AddFatherChain(int Generations);

// Inserts one person row with raw SQL: the given columns (names) and values (bound), with owner_id
// and a fresh id unless the columns give them. Returns the person id, or empty when it failed.
QString InsertRawPerson(const QStringList& Columns, const QVariantList& Values);

// Raw access to one column of a person row (Column is a program constant of the test): the write
// is not stamped; the read gives an invalid QVariant when there is no row, a null one for NULL.
bool SetPersonColumn(const QString& PersonId, const QString& Column, const QVariant& Value);
QVariant PersonColumn(const QString& PersonId, const QString& Column);

// Sets the featured person of the name search in the options ({} features nobody).
void SetFeaturedPerson(const TFeaturedPerson& Featured);

// A test with the family tree open in the test's home folder; closed again after the test.
class FamilyTreeTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TestSupport::TMsgBoxRecorder Recorder;  // every message box is answered and kept, none shown
  TFamilyIds Ids;
};
