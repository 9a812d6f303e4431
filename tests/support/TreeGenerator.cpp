// The generated test tree (see TreeGenerator.h).
#include "tests/support/TreeGenerator.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Tree.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <map>
#include <random>

namespace {

const char* const MaleNames[] = {"محمد", "أحمد", "علي", "حسن", "حسين", "عبدالله", "خالد", "سعد", "فهد", "عمر",
                                 "يوسف", "إبراهيم", "صالح", "ناصر", "سلمان", "عبدالرحمن"};
const char* const FemaleNames[] = {"فاطمة", "عائشة", "مريم", "نورة", "سارة", "هند", "زينب", "خديجة",
                                   "أسماء", "ليلى", "منى", "رقية"};

template <std::size_t N>
std::array<QString, N> Texts(const char* const (&names)[N]) {
  std::array<QString, N> texts;
  for (std::size_t i = 0; i < N; ++i) texts[i] = QString::fromUtf8(names[i]);
  return texts;
}

// Writes the rows through the data module, as the program writes its rows.
class TDataModuleSink : public TTreeRowSink {
 public:
  explicit TDataModuleSink(const TNewTree& tree)
      : FOwnerId(tree.OwnerId), FStamp(CurrentStampText()), FPersonColumns(PersonRowColumns()),
        FRelationColumns(RelationRowColumns()) {}
  QString NewId() override { return NewGuidId(); }
  bool AddPerson(const TGeneratedPerson& p) override {
    return dm.InsertRecord(QStringLiteral("ftPerson"), FPersonColumns,
                           {FOwnerId, p.Id, p.FatherId, p.MotherId, p.Gender, p.Name, p.BirthDate, p.OrderByFather,
                            p.OrderByMother, p.IsSection ? 1 : 0, p.Notes, QString(), FStamp}) == 1;
  }
  bool AddRelation(const TGeneratedRelation& r) override {
    return dm.InsertRecord(QStringLiteral("ftRelation"), FRelationColumns,
                           {FOwnerId, r.PersonId1, r.PersonId2, r.Type, r.Order1, r.Order2, r.IsActive ? 1 : 0}) == 1;
  }

 private:
  QString FOwnerId;
  QString FStamp;
  QStringList FPersonColumns;
  QStringList FRelationColumns;
};

// Raised whenever the generated files change (their rows or the schema a new tree gets), so that
// older cached trees are made again.
constexpr int kCachedTreeVersion = 2;

QString TreeCacheFolder() {
  const QString set = qEnvironmentVariable("VEROQ_TREE_CACHE");
  if (!set.isEmpty()) return set;
  return QDir::homePath() + QStringLiteral("/.cache/veroq-trees");
}

// What GenerateTreeRows told about the rows, kept beside the cached tree file.
bool WriteTreeFacts(const QString& FileName, const TGeneratedTree& tree) {
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QDataStream out(&file);
  out << kCachedTreeVersion << tree.PersonIds << tree.Sections << tree.Males << tree.Females << tree.Marriages
      << tree.MilkRelations;
  return out.status() == QDataStream::Ok && file.commit();
}

bool ReadTreeFacts(const QString& FileName, TGeneratedTree& tree) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QDataStream in(&file);
  int version = 0;
  in >> version;
  if (version != kCachedTreeVersion) return false;
  in >> tree.PersonIds >> tree.Sections >> tree.Males >> tree.Females >> tree.Marriages >> tree.MilkRelations;
  return in.status() == QDataStream::Ok;
}

// Makes the rows of a generated tree for the open tree Tree.
using TRowsGenerator = std::function<bool(const TNewTree& Tree, TGeneratedTree* tree)>;

// The cached tree named `name`, made by `generate` first when it is missing. The tree file is made
// under a temporary name and renamed once complete, its facts file last, so an interrupted run
// leaves nothing that a later run would take for a complete tree.
bool CachedTree(const QString& name, const TRowsGenerator& generate, QString& treeFile, TGeneratedTree& tree) {
  const QString folder = TreeCacheFolder();
  const QString base = QStringLiteral("%1/%2-v%3").arg(folder, name).arg(kCachedTreeVersion);
  treeFile = base + QStringLiteral(".vrq");
  const QString facts = base + QStringLiteral(".facts");
  if (QFile::exists(treeFile) && ReadTreeFacts(facts, tree)) return true;
  if (!QDir().mkpath(folder)) return false;
  const QString making = base + QStringLiteral(".making.vrq");
  QFile::remove(making);
  QFile::remove(treeFile);
  TNewTree newTree;
  const bool made = CreateNewTree(making, newTree) && generate(newTree, &tree);
  CloseTreeDatabase();
  return made && QFile::rename(making, treeFile) && WriteTreeFacts(facts, tree);
}

// The cached tree `name` copied once per process into a temporary folder as `copyName`.vrq.
const TGeneratedTree& CopiedCachedTree(const QString& name, const QString& copyName, const TRowsGenerator& generate) {
  static QTemporaryDir folder;
  static std::map<QString, TGeneratedTree> trees;
  auto it = trees.find(name);
  if (it != trees.end()) return it->second;
  TGeneratedTree tree;
  QString cached;
  const QString copy = folder.filePath(copyName + QStringLiteral(".vrq"));
  if (CachedTree(name, generate, cached, tree) && QFile::copy(cached, copy)) tree.FileName = copy;
  return trees.emplace(name, tree).first->second;
}

// Writes rows through the data module in one transaction.
bool FillTreeWith(const TNewTree& Tree, const std::function<bool(TTreeRowSink&)>& rows, TGeneratedTree* tree) {
  TDataModuleSink sink(Tree);
  TTransaction transaction(dm);
  if (!transaction.IsActive() || !rows(sink) || !transaction.Commit()) return false;
  if (tree) tree->FileName = Tree.FileName;
  return true;
}

}  // namespace

QStringList PersonRowColumns() {
  return {QStringLiteral("owner_id"),        QStringLiteral("person_id"),       QStringLiteral("father_id"),
          QStringLiteral("mother_id"),       QStringLiteral("gender"),          QStringLiteral("person_name"),
          QStringLiteral("date_of_birth_g"), QStringLiteral("order_by_father"), QStringLiteral("order_by_mother"),
          QStringLiteral("is_section"),      QStringLiteral("notes"),           QStringLiteral("user_created"),
          QStringLiteral("date_created")};
}

QStringList RelationRowColumns() {
  return {QStringLiteral("owner_id"),         QStringLiteral("person_id_1"),      QStringLiteral("person_id_2"),
          QStringLiteral("relation_type"),    QStringLiteral("relation_order_1"), QStringLiteral("relation_order_2"),
          QStringLiteral("is_active")};
}

bool CreateNewTree(const QString& FileName, TNewTree& Tree) {
  TTreeProperty prop;
  prop.tree_name = QStringLiteral("Generated");
  if (!CreateTreeDatabase(FileName) || !OpenTreeDatabase(FileName) || !InitNewTree(prop)) return false;
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT person_id FROM ftPerson WHERE father_id = '-1' AND person_id <> ?"),
                    {prop.global_parent_id}) ||
      query.Eof())
    return false;
  Tree = TNewTree{FileName, prop.owner_id, query.AsText(0)};
  return true;
}

bool GenerateTreeRows(const QString& FamilyId, int persons, unsigned seed, TTreeRowSink& Sink, TGeneratedTree* tree) {
  static const auto maleNames = Texts(MaleNames);
  static const auto femaleNames = Texts(FemaleNames);
  const QString male = QStringLiteral("m"), female = QStringLiteral("f"), nobody = QStringLiteral("0");
  TGeneratedTree result;
  std::mt19937 random(seed);
  auto below = [&](qsizetype n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int generations = 5 + static_cast<int>(seed % 4);
  const int perGeneration = std::max(1, persons / generations);

  QStringList fathers = {FamilyId}, mothers;  // of the generation before
  QStringList nextFathers, nextMothers;
  int generation = 0, inGeneration = 0;
  TGeneratedPerson person;
  TGeneratedRelation relation;
  for (int i = 0; i < persons; ++i) {
    if (inGeneration == perGeneration && generation + 1 < generations) {
      ++generation;
      inGeneration = 0;
      if (!nextFathers.isEmpty()) fathers = nextFathers;
      mothers = nextMothers;
      nextFathers.clear();
      nextMothers.clear();
    }
    ++inGeneration;
    // Now and then a section groups a branch.
    if (i % 97 == 96) {
      person = TGeneratedPerson{Sink.NewId(), fathers.at(below(fathers.size())), nobody, male,
                                QStringLiteral("فرع %1").arg(i), 0, 99, 99, true, QString()};
      if (!Sink.AddPerson(person)) return false;
      ++result.Sections;
    }
    const bool isMale = below(2) == 0;
    person.Id = Sink.NewId();
    person.FatherId = fathers.at(below(fathers.size()));
    person.MotherId = mothers.isEmpty() ? nobody : mothers.at(below(mothers.size()));
    person.Name = isMale ? maleNames[below(maleNames.size())] : femaleNames[below(femaleNames.size())];
    person.Notes = below(10) == 0 ? QStringLiteral("ملاحظة رقم %1").arg(i) : QString();
    person.Gender = isMale ? male : female;
    person.BirthDate = (1850 + generation * 25 + below(20)) * 10000;
    person.BirthDate += (1 + below(12)) * 100;
    person.BirthDate += 1 + below(28);
    person.OrderByFather = 1 + below(9);
    person.OrderByMother = 1 + below(9);
    person.IsSection = false;
    if (!Sink.AddPerson(person)) return false;
    const QString& id = person.Id;
    result.PersonIds.append(id);
    (isMale ? result.Males : result.Females)++;
    (isMale ? nextFathers : nextMothers).append(id);
    // Wives for some of the men of the generation, in their order.
    if (!isMale && !nextFathers.isEmpty() && below(3) != 0) {
      relation.PersonId1 = nextFathers.at(below(nextFathers.size()));
      relation.PersonId2 = id;
      relation.Type = 0;
      relation.Order1 = 1;
      relation.Order2 = 1 + below(4);
      relation.IsActive = true;
      if (!Sink.AddRelation(relation)) return false;
      ++result.Marriages;
    }
    // Milk relations: siblings (type 1) and a nursing mother (type 2).
    if (i > 10 && below(40) == 0) {
      const QString other = result.PersonIds.at(below(result.PersonIds.size() - 1));
      const bool nursing = !mothers.isEmpty() && below(2) == 0;
      relation.PersonId1 = nursing ? mothers.at(below(mothers.size())) : other;
      relation.PersonId2 = id;
      relation.Type = nursing ? 2 : 1;
      relation.Order1 = relation.Order2 = 99;
      relation.IsActive = false;
      if (!Sink.AddRelation(relation)) return false;
      ++result.MilkRelations;
    }
  }
  if (tree) *tree = std::move(result);
  return true;
}

bool FillTree(const TNewTree& Tree, int persons, unsigned seed, TGeneratedTree* tree) {
  return FillTreeWith(
      Tree, [&](TTreeRowSink& sink) { return GenerateTreeRows(Tree.FamilyId, persons, seed, sink, tree); }, tree);
}

bool GenerateDeepTreeRows(const QString& FamilyId, int chains, int generations, unsigned seed, TTreeRowSink& Sink,
                          TGeneratedTree* tree) {
  static const auto maleNames = Texts(MaleNames);
  std::mt19937 random(seed);
  TGeneratedTree result;
  TGeneratedPerson person;
  person.MotherId = QStringLiteral("0");
  person.Gender = QStringLiteral("m");
  for (int chain = 0; chain < chains; ++chain) {
    QString father = FamilyId;
    for (int depth = 0; depth < generations; ++depth) {
      person.Id = Sink.NewId();
      person.FatherId = father;
      person.Name = maleNames[random() % maleNames.size()];
      person.BirthDate = 0;
      person.OrderByFather = person.OrderByMother = 1;
      if (!Sink.AddPerson(person)) return false;
      result.PersonIds.append(person.Id);
      ++result.Males;
      father = person.Id;
    }
  }
  if (tree) *tree = std::move(result);
  return true;
}

bool GenerateWideTreeRows(const QString& FamilyId, int children, unsigned seed, TTreeRowSink& Sink,
                          TGeneratedTree* tree) {
  static const auto maleNames = Texts(MaleNames);
  static const auto femaleNames = Texts(FemaleNames);
  std::mt19937 random(seed);
  TGeneratedTree result;
  const QString male = QStringLiteral("m"), female = QStringLiteral("f");
  TGeneratedPerson father{Sink.NewId(), FamilyId, QStringLiteral("0"), male, maleNames[0], 18500101, 1, 1,
                          false,        QString()};
  TGeneratedPerson mother{Sink.NewId(), FamilyId, QStringLiteral("0"), female, femaleNames[0], 18550101, 2, 1,
                          false,        QString()};
  if (!Sink.AddPerson(father) || !Sink.AddPerson(mother) ||
      !Sink.AddRelation(TGeneratedRelation{father.Id, mother.Id, 0, 1, 1, true}))
    return false;
  result.PersonIds = {father.Id, mother.Id};
  result.Males = result.Females = result.Marriages = 1;
  TGeneratedPerson child;
  child.FatherId = father.Id;
  child.MotherId = mother.Id;
  for (int i = 0; i < children; ++i) {
    const bool isMale = random() % 2 == 0;
    child.Id = Sink.NewId();
    child.Gender = isMale ? male : female;
    child.Name = isMale ? maleNames[random() % maleNames.size()] : femaleNames[random() % femaleNames.size()];
    child.BirthDate = 18800101 + i % 28;
    child.OrderByFather = child.OrderByMother = i + 1;
    if (!Sink.AddPerson(child)) return false;
    result.PersonIds.append(child.Id);
    (isMale ? result.Males : result.Females)++;
  }
  if (tree) *tree = std::move(result);
  return true;
}

bool GenerateTree(const QString& FileName, int persons, unsigned seed, TGeneratedTree* tree) {
  TNewTree newTree;
  return CreateNewTree(FileName, newTree) && FillTree(newTree, persons, seed, tree);
}

const TGeneratedTree& KeptGeneratedTree(int persons) {
  static QTemporaryDir folder;
  static std::map<int, TGeneratedTree> trees;
  auto it = trees.find(persons);
  if (it != trees.end()) return it->second;
  TGeneratedTree tree;
  const QString path = folder.filePath(QStringLiteral("t%1.vrq").arg(persons));
  GenerateTree(path, persons, 5, &tree);
  tree.FileName = path;
  CloseTreeDatabase();
  return trees.emplace(persons, tree).first->second;
}

const TGeneratedTree& CachedGeneratedTree(int persons) {
  return CopiedCachedTree(QStringLiteral("tree-%1-seed5").arg(persons), QStringLiteral("t%1").arg(persons),
                          [persons](const TNewTree& t, TGeneratedTree* tree) { return FillTree(t, persons, 5, tree); });
}

const TGeneratedTree& CachedDeepTree() {
  return CopiedCachedTree(QStringLiteral("deep-%1x%2-seed5").arg(kDeepTreeChains).arg(kDeepTreeGenerations),
                          QStringLiteral("deep"), [](const TNewTree& t, TGeneratedTree* tree) {
                            return FillTreeWith(
                                t,
                                [&](TTreeRowSink& sink) {
                                  return GenerateDeepTreeRows(t.FamilyId, kDeepTreeChains, kDeepTreeGenerations, 5,
                                                              sink, tree);
                                },
                                tree);
                          });
}

const TGeneratedTree& CachedWideTree() {
  return CopiedCachedTree(
      QStringLiteral("wide-%1-seed5").arg(kWideTreeChildren), QStringLiteral("wide"),
      [](const TNewTree& t, TGeneratedTree* tree) {
        return FillTreeWith(
            t, [&](TTreeRowSink& sink) { return GenerateWideTreeRows(t.FamilyId, kWideTreeChildren, 5, sink, tree); },
            tree);
      });
}
