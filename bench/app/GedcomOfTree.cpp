// A GEDCOM file of a generated tree (see GedcomOfTree.h).
#include "bench/app/GedcomOfTree.h"

#include "tests/support/TreeGenerator.h"

#include <QHash>
#include <QList>
#include <QSaveFile>
#include <algorithm>

namespace {

// Keeps the generated rows, each person with the xref he gets.
class TKeptRows final : public TTreeRowSink {
 public:
  // Ids count from 1 for each sink: first "{G1}", then "{G2}".
  QString NewId() override { return QStringLiteral("{G%1}").arg(++FIds); }
  bool AddPerson(const TGeneratedPerson& Person) override {
    // Sections get no xref. A person whose father is a section therefore finds no xref for him and
    // is written with the family's surname.
    if (Person.IsSection) return true;
    // Xrefs follow arrival order among non-section persons: the first is I1, the third is I3.
    Xrefs.insert(Person.Id, QByteArray("I") + QByteArray::number(Persons.size() + 1));
    Persons.append(Person);
    return true;
  }
  bool AddRelation(const TGeneratedRelation& Relation) override {
    // Only relations of type 0 are kept, and each becomes a family.
    if (Relation.Type == 0) Marriages.append(Relation);
    return true;
  }

  QList<TGeneratedPerson> Persons;
  QList<TGeneratedRelation> Marriages;
  QHash<QString, QByteArray> Xrefs;  // person id -> xref

 private:
  int FIds = 0;
};

const char* const Months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// ymd is read as yyyymmdd: 19850312 gives year 1985, month 3 and day 12, written "12 MAR 1985". A
// zero day drops the day, and a month outside 1..12 drops the month, so 19850000 gives "1985".
QByteArray DateText(int ymd) {
  const int year = ymd / 10000, month = ymd / 100 % 100, day = ymd % 100;
  QByteArray text;
  if (day > 0) text += QByteArray::number(day) + ' ';
  if (month >= 1 && month <= 12) text += QByteArray(Months[month - 1]) + ' ';
  return text + QByteArray::number(year);
}

struct TFamily {
  QByteArray husband, wife;
  QList<std::pair<int, QByteArray>> children;  // birth order, xref
};

}  // namespace

bool WriteGedcomOfGeneratedTree(const QString& FileName, int persons, unsigned seed) {
  TKeptRows rows;
  // When generation fails, no file is written.
  if (!GenerateTreeRows(QStringLiteral("{FAMILY}"), persons, seed, rows, nullptr)) return false;
  // One family a couple: the parents of children and the married couples.
  QHash<QByteArray, int> familyOf;
  QList<TFamily> families;
  QHash<QByteArray, QList<QByteArray>> familiesOfPerson;
  // A family is keyed by the two xrefs, and a missing side stays empty: a child with only a mother
  // known uses the key "|I7". A new family gets the xref "F" plus its 1-based position, and that
  // xref is listed under each non-empty spouse for the FAMS lines.
  const auto family = [&](const QByteArray& husband, const QByteArray& wife) -> TFamily& {
    const QByteArray key = husband + '|' + wife;
    auto found = familyOf.constFind(key);
    if (found == familyOf.constEnd()) {
      found = familyOf.insert(key, int(families.size()));
      families.append({husband, wife, {}});
      const QByteArray xref = "F" + QByteArray::number(families.size());
      for (const QByteArray& spouse : {husband, wife})
        if (!spouse.isEmpty()) familiesOfPerson[spouse].append(xref);
    }
    // The reference is used at once, because a later append to families may move its elements.
    return families[*found];
  };
  // Marriages go first, so married couples take the lowest family numbers, then parent couples
  // that are not yet known.
  for (const TGeneratedRelation& marriage : rows.Marriages)
    family(rows.Xrefs.value(marriage.PersonId1), rows.Xrefs.value(marriage.PersonId2));
  QHash<QByteArray, QByteArray> childOf;  // person xref -> family xref
  for (const TGeneratedPerson& person : rows.Persons) {
    const QByteArray father = rows.Xrefs.value(person.FatherId), mother = rows.Xrefs.value(person.MotherId);
    // A person with no known parent (at the top or under a section) gets no family and no FAMC
    // line.
    if (father.isEmpty() && mother.isEmpty()) continue;
    TFamily& parents = family(father, mother);
    parents.children.append({person.OrderByFather, rows.Xrefs.value(person.Id)});
    // The family's index is looked up again by key, and one is added because family xrefs count
    // from 1.
    childOf.insert(rows.Xrefs.value(person.Id), "F" + QByteArray::number(familyOf.value(father + '|' + mother) + 1));
  }
  // The persons under a section head lines of the family's name.
  const QByteArray founders = QStringLiteral("آل سالم").toUtf8();
  QByteArray out = "0 HEAD\n1 SOUR VEROQ_BENCH\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n";
  out.reserve(qsizetype(persons) * 160);
  for (const TGeneratedPerson& person : rows.Persons) {
    const QByteArray xref = rows.Xrefs.value(person.Id);
    out += "0 @" + xref + "@ INDI\n1 NAME " + person.Name.toUtf8() + " /" +
           (rows.Xrefs.contains(person.FatherId) ? QByteArray() : founders) +
           "/\n1 SEX " + (person.Gender == QLatin1String("f") ? "F" : "M") + "\n";
    if (person.BirthDate != 0) out += "1 BIRT\n2 DATE " + DateText(person.BirthDate) + "\n";
    if (!person.Notes.isEmpty()) out += "1 NOTE " + person.Notes.toUtf8() + "\n";
    for (const QByteArray& spouseIn : familiesOfPerson.value(xref)) out += "1 FAMS @" + spouseIn + "@\n";
    if (const QByteArray parents = childOf.value(xref); !parents.isEmpty()) out += "1 FAMC @" + parents + "@\n";
  }
  for (qsizetype f = 0; f < families.size(); ++f) {
    TFamily& family = families[f];
    out += "0 @F" + QByteArray::number(f + 1) + "@ FAM\n";
    if (!family.husband.isEmpty()) out += "1 HUSB @" + family.husband + "@\n";
    if (!family.wife.isEmpty()) out += "1 WIFE @" + family.wife + "@\n";
    // A stable sort keeps children with equal birth order in the order they were added.
    std::stable_sort(family.children.begin(), family.children.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& child : family.children) out += "1 CHIL @" + child.second + "@\n";
  }
  out += "0 TRLR\n";
  QSaveFile file(FileName);
  // QSaveFile writes to a temporary file and replaces FileName only on commit, so a failed write
  // leaves any earlier file unchanged.
  return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
}
