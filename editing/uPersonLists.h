#pragma once
// What the list windows of persons and relations (editing/fPersonLists.h) show: each loader reads
// its list query (database/uVeroq_Db_Lists.h, uVeroq_Db_Search.h) into a grid model with the
// window's columns, hidden id columns, widths and header captions. Name cells keep the names the
// query gives; the windows fill empty ones from the ids on screen (TLineageNameFill of
// editing/fListWindow.h). Every loader leaves at least one (empty) data row under the header.

#include "database/uFamilyGlobal.h"

#include <QString>

class TWubGridModel;

// Columns of the general search.
namespace FindCol {
constexpr int Id = 1, Name = 2, Found = 3;
}
// Columns of the marriages list.
namespace MarriageCol {
constexpr int Oid = 1, HusbandId = 2, WifeId = 3, Husband = 4, Wife = 5, HusbandOrder = 6, WifeOrder = 7, Notes = 8;
}
// Columns of both childless-couples lists.
namespace CoupleCol {
constexpr int HusbandId = 1, WifeId = 2, Husband = 3, Wife = 4;
}
// Columns of the milk relations.
namespace MilkCol {
constexpr int Oid = 1, FirstId = 2, SecondId = 3, First = 4, Type = 5, Second = 6, Notes = 7;
}
// Columns of the parent contradictions.
namespace ContradictionCol {
constexpr int Id = 1, Name = 2, Mother = 3, MotherGender = 4, Father = 5, FatherGender = 6;
}

// The search results: id, name, found text; no captions.
void LoadFindResults(TWubGridModel& Grid, const TFindResultList& Results);
// ListMarriages with the captions "Husband", "Wife", "Husband Order", "Wife Order", "Notes".
void LoadMarriages(TWubGridModel& Grid);
// A childless-couples table (ListHusbandsWithoutChildren or ListWivesWithoutChildren) with the
// captions "Husband" and "Wife" of the relationships context.
void LoadCouples(TWubGridModel& Grid, const TSet& Table);
// ListMilkRelations, the relation type shown as its translated word.
void LoadMilkRelations(TWubGridModel& Grid);
// ListParentContradictions, genders shown as words. Returns the number of persons listed.
int LoadParentContradictions(TWubGridModel& Grid);

// The relation word of a milk-relation row (relationships context): for "1" "Breastfeeding Sisters"
// when both persons are women, "Breastfeeding Siblings" when one is, else "Breastfeeding Brothers";
// "Breastfeeding Mother" for "2"; the code itself otherwise.
QString MilkRelationText(const QString& Code, const QString& FirstGender, const QString& SecondGender);
// "male" for "m", "female" for "f" (without case); the code itself otherwise.
QString GenderWord(const QString& Code);
// A spouse order as the marriages list shows it: empty for 99 ("not set"), the order itself otherwise.
QString SpouseOrderText(const QString& Order);
