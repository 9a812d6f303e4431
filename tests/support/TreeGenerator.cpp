// The generated test tree (see TreeGenerator.h).
#include "tests/support/TreeGenerator.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Tree.h"

#include <random>

namespace {

const char* const MaleNames[] = {"محمد", "أحمد", "علي", "حسن", "حسين", "عبدالله", "خالد", "سعد", "فهد", "عمر",
                                 "يوسف", "إبراهيم", "صالح", "ناصر", "سلمان", "عبدالرحمن"};
const char* const FemaleNames[] = {"فاطمة", "عائشة", "مريم", "نورة", "سارة", "هند", "زينب", "خديجة",
                                   "أسماء", "ليلى", "منى", "رقية"};

}  // namespace

bool GenerateTree(const QString& FileName, int persons, unsigned seed, TGeneratedTree* tree) {
  TGeneratedTree result;
  result.FileName = FileName;
  TTreeProperty prop;
  prop.tree_name = QStringLiteral("Generated");
  if (!CreateTreeDatabase(FileName) || !OpenTreeDatabase(FileName) || !InitNewTree(prop)) return false;

  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT person_id FROM ftPerson WHERE father_id = '-1' AND "
                                          "person_id <> ?"),
                    {prop.global_parent_id}) || query.Eof())
    return false;
  const QString familyId = query.AsText(0);
  query.Close();

  std::mt19937 random(seed);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int generations = 5 + static_cast<int>(seed % 4);
  const int perGeneration = std::max(1, persons / generations);
  const QString stamp = CurrentStampText();
  const QStringList personFields = {
      QStringLiteral("owner_id"),       QStringLiteral("person_id"),   QStringLiteral("father_id"),
      QStringLiteral("mother_id"),      QStringLiteral("gender"),      QStringLiteral("person_name"),
      QStringLiteral("date_of_birth_g"), QStringLiteral("order_by_father"), QStringLiteral("order_by_mother"),
      QStringLiteral("is_section"),     QStringLiteral("notes"),       QStringLiteral("user_created"),
      QStringLiteral("date_created")};
  const QStringList relationFields = {QStringLiteral("owner_id"), QStringLiteral("person_id_1"),
                                      QStringLiteral("person_id_2"), QStringLiteral("relation_type"),
                                      QStringLiteral("relation_order_1"), QStringLiteral("relation_order_2"),
                                      QStringLiteral("is_active")};

  TTransaction transaction(dm);
  QStringList fathers = {familyId}, mothers;        // of the generation before
  QStringList nextFathers, nextMothers;
  int generation = 0, inGeneration = 0;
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
      const QString sectionId = NewGuidId();
      if (dm.InsertRecord(QStringLiteral("ftPerson"), personFields,
                          {prop.owner_id, sectionId, fathers.at(below(fathers.size())), QStringLiteral("0"),
                           QStringLiteral("m"), QStringLiteral("فرع %1").arg(i), 0, 99, 99, 1, QString(),
                           QString(), stamp}) != 1)
        return false;
      ++result.Sections;
    }
    const bool male = below(2) == 0;
    const QString id = NewGuidId();
    const QString father = fathers.at(below(fathers.size()));
    const QString mother = mothers.isEmpty() ? QStringLiteral("0") : mothers.at(below(mothers.size()));
    const QString name = QString::fromUtf8(male ? MaleNames[below(std::size(MaleNames))]
                                                : FemaleNames[below(std::size(FemaleNames))]);
    const QString notes = below(10) == 0 ? QStringLiteral("ملاحظة رقم %1").arg(i) : QString();
    if (dm.InsertRecord(QStringLiteral("ftPerson"), personFields,
                        {prop.owner_id, id, father, mother, male ? QStringLiteral("m") : QStringLiteral("f"), name,
                         (1850 + generation * 25 + below(20)) * 10000 + (1 + below(12)) * 100 + 1 + below(28),
                         1 + below(9), 1 + below(9), 0, notes, QString(), stamp}) != 1)
      return false;
    result.PersonIds.append(id);
    (male ? result.Males : result.Females)++;
    (male ? nextFathers : nextMothers).append(id);
    // Wives for some of the men of the generation, in their order.
    if (!male && !nextFathers.isEmpty() && below(3) != 0) {
      const QString husband = nextFathers.at(below(nextFathers.size()));
      if (dm.InsertRecord(QStringLiteral("ftRelation"), relationFields,
                          {prop.owner_id, husband, id, 0, 1, 1 + below(4), 1}) != 1)
        return false;
      ++result.Marriages;
    }
    // Milk relations: siblings (type 1) and a nursing mother (type 2).
    if (i > 10 && below(40) == 0) {
      const QString other = result.PersonIds.at(below(result.PersonIds.size() - 1));
      const bool nursing = !mothers.isEmpty() && below(2) == 0;
      if (dm.InsertRecord(QStringLiteral("ftRelation"), relationFields,
                          {prop.owner_id, nursing ? mothers.at(below(mothers.size())) : other, id, nursing ? 2 : 1,
                           99, 99, 0}) != 1)
        return false;
      ++result.MilkRelations;
    }
  }
  if (!transaction.Commit()) return false;
  if (tree) *tree = result;
  return true;
}
