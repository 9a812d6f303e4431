// The plan and the writes of the add-children dialog.
#include "editing/uAddChildrenPlan.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Person.h"

// For example, "" splits into one empty line and gives none. "a\nb\n" gives a and b. "a\n\n" gives
// a and an empty line, because only the last empty piece is removed.
QStringList MemoLines(const QString& Text) {
  QStringList lines = Text.split(u'\n');
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QList<TPlannedChild> PlanChildren(const QStringList& SonLines, const QStringList& DaughterLines, int BaseOrder) {
  QList<TPlannedChild> children;
  for (qsizetype i = 0; i < SonLines.size(); ++i) {
    QString name = SonLines.at(i).trimmed();
    QString gender = QStringLiteral("m");
    // For example, "Sara +" gives a daughter "Sara" who keeps the order of her line among the
    // sons.
    if (name.endsWith(u'+')) {
      name.chop(1);
      name = name.trimmed();
      gender = QStringLiteral("f");
    }
    if (!name.isEmpty()) children.append({name, gender, BaseOrder + int(i) + 1});
  }
  // The daughters are numbered after every son line, blank ones included. With BaseOrder 2 and
  // three son lines, the first daughter gets 6.
  const int daughtersBase = BaseOrder + int(SonLines.size());
  for (qsizetype j = 0; j < DaughterLines.size(); ++j) {
    const QString name = DaughterLines.at(j).trimmed();
    if (!name.isEmpty()) children.append({name, QStringLiteral("f"), daughtersBase + int(j) + 1});
  }
  return children;
}

int BaseBirthOrder(const QString& FatherId, const QString& MotherId) {
  // The mother's count wins when both ids are set.
  if (!MotherId.trimmed().isEmpty()) return CountChildrenOfMother(MotherId);
  if (!FatherId.trimmed().isEmpty()) return CountChildrenOfFather(FatherId);
  return 0;
}

TAddChildrenOutcome InsertPlannedChildren(const QList<TPlannedChild>& Children, const QString& FatherId,
                                          const QString& MotherId, const QString& ParentGender) {
  const bool fatherSide = NormalizedGender(ParentGender) == QLatin1String("m");
  TAddChildrenOutcome outcome;
  for (const TPlannedChild& child : Children) {
    QString id;
    // Each child is added whole (row, birth order, family names) or not at all.
    TTransaction add(dm);
    // The chain stops at the first false step, and an inactive transaction adds nothing.
    const bool added =
        add.IsActive() && InsertPerson(child.Name, FatherId, MotherId, id, child.Gender) &&
        (fatherSide ? SetOrderByFather(id, child.BirthOrder) : SetOrderByMother(id, child.BirthOrder)) &&
        CopyFamilyNamesFromFather(id) && add.Commit();
    if (!added) {
      outcome.Failed = true;
      // The children after the failed one are not tried; Added counts only the committed ones.
      break;
    }
    ++outcome.Added;
  }
  return outcome;
}
