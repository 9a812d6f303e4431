#pragma once
// The GEDCOM import: what the reader read (u_Gedcom.h) becomes a new tree. PlaceGedcomPersons
// decides, on the lists alone, where each individual goes (under his father, under a family
// section, under the pseudo-root "Other Ancestries"), the birth orders and which families become
// marriages; WriteGedcomTree writes the header, the sections, the persons and the marriages into a
// new, empty tree file in one transaction on a connection of its own, so the open tree stays open
// and untouched until the new one is whole. Nothing here shows a window: the coordinator
// (uVeroq_Forms.cpp) asks for the file and the tree's name, shows the progress and the outcome.

#include "database/uFamilyGlobal.h"
#include "mainwindow/u_Gedcom.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What an import made of a file and what it left out.
struct TGedcomImportCounts {
  int persons = 0;                // individuals written as persons
  int sections = 0;               // family sections made for lines with no parents in the file
  int families = 0;               // family records read
  int marriages = 0;              // marriages recorded
  int childrenLinked = 0;         // persons given a father or a mother from the file
  int familiesWithoutCouple = 0;  // family records without a husband and a wife: no marriage
  int repeatedMarriages = 0;      // further family records of a couple already married
  int eventsLeftOut = 0;          // events other than a person's birth and death (change stamps aside)
  int parentLinksLeftOut = 0;     // parent links that would make a person his own ancestor
  int warnings = 0;               // the reader's warnings
};

// Where the individuals of the lists go, index for index with Lists.persons, and the marriages.
struct TGedcomPlacement {
  struct TSection {
    QString id;
    QString name;
  };
  struct TMarriage {
    QString husbandId;
    QString wifeId;
    int husbandOrder = 0;  // the husband's place among the wife's husbands
    int wifeOrder = 0;     // the wife's place among the husband's wives
    bool split = false;    // the family record holds a divorce
  };
  QList<TSection> sections;  // in the order they are shown under the root
  QStringList fatherIds;     // a person of the file, a section or the pseudo-root
  QStringList motherIds;     // a person of the file or "0"
  QStringList genders;       // "m", "f", or empty when neither the file nor a family says
  QList<int> fatherOrders;   // birth order among the father's (or section's) children
  QList<int> motherOrders;   // among the mother's children; 99 without a mother
  QList<TMarriage> marriages;
  TGedcomImportCounts counts;
};

// Places the persons of Lists in a tree whose pseudo-root is GlobalParentId:
// - a person with a father in the file stays under him; with only a mother, under the pseudo-root
//   (the tree's place for a child whose father is not known) with his mother kept;
// - a person with no parents in the file who heads a line (a father, or a mother of children with
//   no father) or who is not married goes under the section of his surname, one section a surname
//   (compared without case), in the order the file first names them; without a surname, under
//   the section NamelessSection;
// - a married person with no parents who heads no line (a wife or husband from another family)
//   goes under the pseudo-root, as the tree places a new spouse from outside.
// Parent links that would make a person his own ancestor are left out. Children take their birth
// order from their family's CHIL order, numbered on across the parent's families in file order.
// A family with a husband and a wife becomes one marriage a couple; a sex the file does not give
// is taken from the person's part in a family.
TGedcomPlacement PlaceGedcomPersons(const TGedcomLists& Lists, const QString& GlobalParentId,
                                    const QString& NamelessSection);

// The Hijri date of a Gregorian integer date, as the dates frame converts it: a partial date gives
// a partial Hijri date (day, and month, 00 where the Gregorian one has 00); 0 gives 0.
int HijriOfGregorianYmd(int Ymd);

// Told, while writing, how many of the rows are written; returns false to cancel the import.
using TGedcomProgress = std::function<bool(qsizetype Done, qsizetype Total)>;

enum class TGedcomWrite { Written, Cancelled, Failed };

// Writes Lists into FileName, a new tree file with the whole schema and no rows
// (CreateTreeDatabase): the header with Prop's tree and owner names (new owner and pseudo-root ids
// go into Prop; the first person of the file is the one shown first), the pseudo-root, the
// sections, the persons (names, gender, dates in both calendars, places, deceased flag, notes,
// occupation in the summary, titles), their parents and birth orders, and the marriages, in one
// transaction on a connection of its own. Cancelled (Progress said so) and Failed (Error says why:
// a full disk, a file that cannot be written) leave the file without rows; the caller removes it.
TGedcomWrite WriteGedcomTree(const TGedcomLists& Lists, const QString& FileName, TTreeProperty& Prop,
                             const QString& NamelessSection, const TGedcomProgress& Progress,
                             TGedcomImportCounts& Counts, QString& Error);

// The text of the box that ends an import: what was imported and what was left out.
QString GedcomImportReport(const TGedcomImportCounts& Counts);
