#pragma once
// The children the add-children dialog (fAddChildren.h) adds from its two memos: which name, which
// gender and which birth order each line gives, and writing them to the open tree. The plan needs
// no database; the writes use the person repository (database/uVeroq_Db_Person.h).

#include <QList>
#include <QString>
#include <QStringList>

// The lines of a memo's text as the memo counts them: empty text has none, and a final line break
// starts no new line.
QStringList MemoLines(const QString& Text);

struct TPlannedChild {
  QString Name;
  QString Gender;  // "m" or "f"
  int BirthOrder = 0;
};

// One child for each non-blank line, sons first. Line i of the sons (from 0) gets BaseOrder + i + 1
// and is a daughter when its trimmed text ends with "+" (the sign dropped); line j of the daughters
// gets BaseOrder + SonLines.size() + j + 1. Blank lines are skipped but keep their number, so they
// leave gaps in the orders. A son line that is only "+" gives nobody.
QList<TPlannedChild> PlanChildren(const QStringList& SonLines, const QStringList& DaughterLines, int BaseOrder);

// The birth order the new children follow: the mother's count of children when MotherId is set,
// else the father's when FatherId is set, else 0.
int BaseBirthOrder(const QString& FatherId, const QString& MotherId);

struct TAddChildrenOutcome {
  int Added = 0;        // children added, each whole
  bool Failed = false;  // a write failed; that child and the children after it were not added
};

// Inserts the planned children with the given parents (blank ids become "0"), writes each birth
// order on the father's side when ParentGender is male (NormalizedGender), else on the mother's,
// and copies the father's family names; each child's writes are one transaction. Stops at the
// first child whose writes fail, leaving nothing of him.
TAddChildrenOutcome InsertPlannedChildren(const QList<TPlannedChild>& Children, const QString& FatherId,
                                          const QString& MotherId, const QString& ParentGender);
