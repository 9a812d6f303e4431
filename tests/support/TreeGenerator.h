#pragma once
// A deterministic tree for tests and benches: creates a tree file through the tree-file routines
// (database/uVeroq_Db_Tree.h) and fills it with generated persons in one transaction: Arabic given
// names, five to eight generations under the family section, marriages with their orders, milk
// relations, sections and notes. The same seed and size always give the same rows (ids apart).
//
// The rows are made by GenerateTreeRows and handed to a TTreeRowSink, so the same rows can be
// written through the data module (GenerateTree) or by a bench straight through SQLite.

#include <QString>
#include <QStringList>

struct TGeneratedTree {
  QString FileName;
  QStringList PersonIds;  // the generated persons (not sections), in insertion order
  int Sections = 0;       // generated sections, the two of a new tree not counted
  int Males = 0;
  int Females = 0;
  int Marriages = 0;
  int MilkRelations = 0;
};

// One generated ftPerson row: the values of PersonRowColumns(), in that order, owner_id, user_created
// and date_created being the same for every row.
struct TGeneratedPerson {
  QString Id;
  QString FatherId;
  QString MotherId;
  QString Gender;
  QString Name;
  int BirthDate = 0;
  int OrderByFather = 0;
  int OrderByMother = 0;
  bool IsSection = false;
  QString Notes;
};
// One generated ftRelation row: the values of RelationRowColumns(), in that order.
struct TGeneratedRelation {
  QString PersonId1;
  QString PersonId2;
  int Type = 0;
  int Order1 = 0;
  int Order2 = 0;
  bool IsActive = false;
};

// The columns the generator writes, owner_id first.
QStringList PersonRowColumns();    // owner_id, person_id, ..., notes, user_created, date_created
QStringList RelationRowColumns();  // owner_id, person_id_1, ..., is_active

// Where generated rows go. Each call returns false to stop the generation.
class TTreeRowSink {
 public:
  virtual ~TTreeRowSink() = default;
  virtual QString NewId() = 0;  // a new person id
  virtual bool AddPerson(const TGeneratedPerson& Person) = 0;
  virtual bool AddRelation(const TGeneratedRelation& Relation) = 0;
};

// A new tree file, open, with the rows every new tree has.
struct TNewTree {
  QString FileName;
  QString OwnerId;
  QString FamilyId;  // the family section the generated persons descend from
};
// Creates FileName (which must not exist) and opens it as the current tree. False when a step failed.
bool CreateNewTree(const QString& FileName, TNewTree& Tree);

// Hands the rows of `persons` persons from `seed`, under FamilyId, to Sink (no transaction of its
// own). False when the sink refused a row.
bool GenerateTreeRows(const QString& FamilyId, int persons, unsigned seed, TTreeRowSink& Sink, TGeneratedTree* tree);

// Writes the rows of GenerateTreeRows into the open tree through the data module, in one
// transaction, with ids from NewGuidId.
bool FillTree(const TNewTree& Tree, int persons, unsigned seed, TGeneratedTree* tree = nullptr);

// CreateNewTree and FillTree. The tree is left open. False when a step failed.
bool GenerateTree(const QString& FileName, int persons, unsigned seed, TGeneratedTree* tree = nullptr);

// Rows of two shaped trees for the benches, under FamilyId, with Arabic male names from `seed`:
// `chains` father-son lines of `generations` persons each (PersonIds: chain after chain, each from
// its head down, so the person at depth d of chain c is PersonIds[c * generations + d]), and a
// married couple with `children` children (PersonIds: the father, the mother, then the children).
bool GenerateDeepTreeRows(const QString& FamilyId, int chains, int generations, unsigned seed, TTreeRowSink& Sink,
                          TGeneratedTree* tree);
bool GenerateWideTreeRows(const QString& FamilyId, int children, unsigned seed, TTreeRowSink& Sink,
                          TGeneratedTree* tree);

// A tree of `persons` persons from seed 5, generated once per process into a temporary folder that
// lives until the process ends, and closed; later calls with the same size return the same tree
// (FileName set). For benches that reopen one tree many times.
const TGeneratedTree& KeptGeneratedTree(int persons);

// The same tree as KeptGeneratedTree(persons), generated only once per machine into a cache folder
// outside the checkout (VEROQ_TREE_CACHE, else ~/.cache/veroq-trees; a 1,000,000-person tree takes
// about a minute to make) and copied from there into a temporary folder for this process, so the
// program may write to the copy. FileName is empty when the tree could not be made or copied.
const TGeneratedTree& CachedGeneratedTree(int persons);

// The deep tree (3 chains of 5,000 generations) and the wide tree (a couple with 50,000 children),
// cached and copied as CachedGeneratedTree does.
constexpr int kDeepTreeChains = 3;
constexpr int kDeepTreeGenerations = 5000;
constexpr int kWideTreeChildren = 50000;
const TGeneratedTree& CachedDeepTree();
const TGeneratedTree& CachedWideTree();
