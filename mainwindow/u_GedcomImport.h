#pragma once
// The GEDCOM import: what the reader read (u_Gedcom.h) becomes a new tree. PlaceGedcomPersons
// decides, on the lists alone, where each individual goes (under his father, under a family
// section, under the pseudo-root "Other Ancestries"), the birth orders and which families become
// marriages; WriteGedcomTree writes the header, the sections, the persons and the marriages into a
// new, empty tree file in one transaction on a connection of its own, so the open tree stays open
// and untouched until the new one is whole. Nothing here shows a window: the coordinator
// (uVeroq_Forms.cpp) asks for the file and the tree's name, shows the progress and the outcome.

#include "database/uFamilyGlobal.h"
#include "database/uTreeFile.h"
#include "database/uVeroq_Db_Tree.h"
#include "mainwindow/u_Gedcom.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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
  int sameGenderFamilies = 0;     // families whose two spouses are of one gender: no marriage
  int closeKinMarriages = 0;      // families whose spouses are close kin (MarriageBarIn): no marriage
  int otherParentLinks = 0;       // links of a child to a family other than his birth family
  int parentLinksLeftOut = 0;     // parent links that would make a person his own ancestor
  int datesInNotes = 0;           // birth and death dates stored in part or not at all, their text in the notes
  int warnings = 0;               // the reader's warnings
  QStringList skippedRecords;     // "@xref@ name" of each record skipped for an id used twice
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
  QHash<int, QStringList> noteLines;  // lines added to a person's notes (index in the persons)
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
// A sex the file does not give is taken from the person's part in a family. A family with a man
// and a woman becomes one marriage a couple, the man the husband whichever the file names HUSB;
// a family whose two spouses are of one gender becomes no marriage, and its children keep the
// father (two men) or the mother (two women). A couple the close-kin rule bars (MarriageBarIn over
// the file's parents) becomes no marriage either: both spouses' notes tell why.
TGedcomPlacement PlaceGedcomPersons(const TGedcomLists& Lists, const QString& GlobalParentId,
                                    const QString& NamelessSection);

// The Hijri date of a Gregorian integer date, as the dates frame converts it: a partial date gives
// a partial Hijri date (day, and month, 00 where the Gregorian one has 00); 0 gives 0.
int HijriOfGregorianYmd(int Ymd);

// The new tree file of an import. The tree is written under a hidden partial name beside the final
// one ("." + file name + ".partial": not a "*.vrq", so neither the open dialog nor the new-tree
// dialog takes it for a tree) and renamed to the final name only when whole, so an import cut short
// (a crash, a kill) never leaves a tree file that looks whole. The final name's lock file is held
// from Make to Complete, so a partial file found under the lock was left by an import that ended
// early and is removed.
class TGedcomTreeFile {
 public:
  explicit TGedcomTreeFile(const TTreeProperty& Prop);  // Prop: the new-tree dialog's choice
  // Unless completed: removes the partial file and the folders Make made (when empty).
  ~TGedcomTreeFile();
  TGedcomTreeFile(const TGedcomTreeFile&) = delete;
  TGedcomTreeFile& operator=(const TGedcomTreeFile&) = delete;

  // Takes the final name's lock, removes a partial file left there, makes the tree's folder, its
  // photos folder and the partial tree file (CreateTreeFolder). False, with Error (a text to show),
  // when the name is in use by another import, a file has that name already, or a folder or file
  // cannot be made.
  bool Make(QString& Error);
  // Renames the partial file to the final name, never over a file, and releases the lock. False,
  // with Error, when that fails (the partial file then goes with this object).
  bool Complete(QString& Error);

  const QString& PartialPath() const { return FPartialPath; }
  const QString& FinalPath() const { return FFinalPath; }
  static QString PartialName(const QString& FileName);  // the partial name of a tree file name

 private:
  bool TakeLock(QString& Error);
  QString NameTakenText() const;  // the refusal of a final name taken by another file

  TTreeProperty FProp;
  TTreeProperty FPartialProp;  // FProp with the partial file name
  QString FFinalPath;
  QString FPartialPath;  // set once the partial file is made
  TMadeFolders FMade;    // the folders Make made, the only ones the cleanup may remove
  std::unique_ptr<TTreeLock> FLock;
  bool FCompleted = false;
};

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
