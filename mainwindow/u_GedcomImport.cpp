// The GEDCOM import into a new tree file (see u_GedcomImport.h).
#include "mainwindow/u_GedcomImport.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Schema.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/DateConvert.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVariant>
#include <utility>
#include <vector>

using Tr::_;

namespace {

constexpr int OrderNotSet = 99;
const QString CR = QStringLiteral("\r");

// The names the reader gives the events the import keeps or passes over.
struct TEventNames {
  QString birth = EventTagName(u"BIRT");
  QString death = EventTagName(u"DEAT");
  QString burial = EventTagName(u"BURI");
  QString cremation = EventTagName(u"CREM");
  QString divorce = EventTagName(u"DIV");
  QString change = EventTagName(u"CHAN");
};
const TEventNames& EventNames() {
  static const TEventNames names;
  return names;
}

// The first event of the name, or null.
const TGEvent* FindEvent(const TGEvents& events, const QString& name) {
  for (const TGEvent& event : events)
    if (event.name == name) return &event;
  return nullptr;
}

int DateOf(const TGEvent* event) { return event && !event->dates.isEmpty() ? event->dates.front().value : 0; }
QString PlaceOf(const TGEvent* event) { return event ? TrimText(event->place.texts[8]) : QString(); }

// The events of a record the tree has no place for; a record's change stamp is not the person's.
int EventsLeftOut(const TGEvents& events, const QStringList& kept) {
  int count = 0;
  for (const TGEvent& event : events)
    if (event.name != EventNames().change) ++count;
  for (const QString& name : kept)
    if (FindEvent(events, name)) --count;
  return count;
}

// Follows the parent links up from every person and drops each link that leads back to a person
// on the way, so that nobody is his own ancestor. Returns the number of links dropped.
int DropParentCycles(std::vector<int>& father, std::vector<int>& mother) {
  const size_t n = father.size();
  enum : char { Unseen, OnPath, Done };
  std::vector<char> state(n, Unseen);
  int dropped = 0;
  std::vector<std::pair<int, int>> path;  // person, next link to follow (0 father, 1 mother, 2 none)
  for (size_t start = 0; start < n; ++start) {
    if (state[start] != Unseen) continue;
    path.push_back({int(start), 0});
    state[start] = OnPath;
    while (!path.empty()) {
      auto& [person, link] = path.back();
      if (link == 2) {
        state[size_t(person)] = Done;
        path.pop_back();
        continue;
      }
      int& parent = link == 0 ? father[size_t(person)] : mother[size_t(person)];
      ++link;
      if (parent < 0) continue;
      if (state[size_t(parent)] == OnPath) {
        parent = -1;
        ++dropped;
      } else if (state[size_t(parent)] == Unseen) {
        state[size_t(parent)] = OnPath;
        path.push_back({parent, 0});
      }
    }
  }
  return dropped;
}

// The parents a family gives, as the tree holds a couple: the man is the husband and the father,
// the woman the wife and the mother, whichever of HUSB and WIFE the file names them. Two partners
// of one gender are no couple the tree can hold: the children keep the HUSB when both are men, the
// WIFE when both are women.
struct TCouple {
  int man = -1;  // index in the persons, or -1
  int woman = -1;
  bool sameGender = false;
};

template <typename Index>
std::vector<TCouple> FamilyCouples(const TGedcomLists& Lists, const QStringList& Genders, const Index& IndexOf) {
  std::vector<TCouple> couples(size_t(Lists.families.size()));
  for (qsizetype f = 0; f < Lists.families.size(); ++f) {
    const int h = IndexOf(Lists.families.at(f).husband_id);
    const int w = IndexOf(Lists.families.at(f).wife_id);
    TCouple& c = couples[size_t(f)];
    if (h >= 0 && w >= 0 && h != w) {
      const bool husbandIsMan = Genders.at(h) != QLatin1String("f");
      const bool wifeIsMan = Genders.at(w) == QLatin1String("m");
      c.sameGender = husbandIsMan == wifeIsMan;
      if (c.sameGender) {
        if (husbandIsMan) c.man = h;
        else c.woman = w;
      } else {
        c.man = husbandIsMan ? h : w;
        c.woman = husbandIsMan ? w : h;
      }
    } else {
      for (const int p : {h, w})
        if (p >= 0) (Genders.at(p) == QLatin1String("f") ? c.woman : c.man) = p;
    }
  }
  return couples;
}

QString GenderOfSex(const QString& sex) {
  if (sex == QLatin1String("m") || sex == QLatin1String("f")) return sex;
  return QString();
}

// A text column's value: NULL for an empty text, as the tree's own inserts leave unwritten columns.
QVariant TextOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
QVariant DateOrNull(int ymd) { return ymd == 0 ? QVariant() : QVariant(ymd); }

// The person's notes, then a line for the birth and the death date whose text the tree holds in
// part or not at all (see ReadGedcomDate), so that nothing of the file's date is lost.
QString NotesWithDates(const QString& note, const TGEvent* birth, const TGEvent* death) {
  const bool birthNoted = birth && !birth->dateText.isEmpty();
  const bool deathNoted = death && !death->dateText.isEmpty();
  if (!birthNoted && !deathNoted) return note;
  QStringList lines;
  if (!note.isEmpty()) lines.append(note);
  if (birthNoted) lines.append(SafeFormat(_("Birth in the GEDCOM file: %s"), {birth->dateText}));
  if (deathNoted) lines.append(SafeFormat(_("Death in the GEDCOM file: %s"), {death->dateText}));
  return lines.join(QLatin1String("\r\n"));
}

// The notes, then the lines, one a line.
QString NotesWithLines(const QString& notes, const QStringList& lines) {
  if (lines.isEmpty()) return notes;
  return ((notes.isEmpty() ? QStringList() : QStringList{notes}) + lines).join(QLatin1String("\r\n"));
}

// The non-empty of the texts, joined by a blank.
QString JoinedParts(const QStringList& parts) {
  QStringList kept;
  for (const QString& part : parts)
    if (!TrimText(part).isEmpty()) kept.append(TrimText(part));
  return kept.join(QLatin1Char(' '));
}

// The blood facts of the marriage rule over the parents of the file (indexes, -1 for none), found by
// walks up both persons' ancestors with a mark an ancestry, so that a file of many couples costs a
// few steps an ancestor. The file has no milk relations.
class TFileKinship {
 public:
  TFileKinship(const std::vector<int>& father, const std::vector<int>& mother)
      : FFather(father), FMother(mother), FDepth{std::vector<int>(father.size()), std::vector<int>(father.size())},
        FMark{std::vector<int>(father.size(), -1), std::vector<int>(father.size(), -1)} {}

  TKinFacts Facts(int first, int second) {
    ++FWalk;
    TKinFacts facts;
    if (first == second) {
      facts.SamePerson = true;
      return facts;
    }
    Walk(0, first);
    Walk(1, second);
    facts.Up = Depth(0, second);
    facts.Down = Depth(1, first);
    for (const int parent : {FFather[size_t(first)], FMother[size_t(first)]}) {
      if (parent < 0) continue;
      if (Depth(1, parent) == 1) facts.SharedParent = true;
      if (Depth(1, parent) >= 2) facts.SiblingOfAncestor = true;
    }
    for (const int parent : {FFather[size_t(second)], FMother[size_t(second)]})
      if (parent >= 0 && Depth(0, parent) >= 2) facts.SiblingOfAncestor = true;
    return facts;
  }

 private:
  // Generations from the walk's person up to the ancestor; 0 when he is none of his ancestors.
  int Depth(int side, int ancestor) const {
    return FMark[side][size_t(ancestor)] == FWalk ? FDepth[side][size_t(ancestor)] : 0;
  }
  // Marks every ancestor of the person with the generations up to him on the shortest line.
  void Walk(int side, int person) {
    FGeneration.assign(1, person);
    FMark[side][size_t(person)] = FWalk;  // himself, at depth 0: no ancestor of his own
    FDepth[side][size_t(person)] = 0;
    for (int depth = 1; !FGeneration.empty(); ++depth) {
      FNext.clear();
      for (const int p : FGeneration)
        for (const int parent : {FFather[size_t(p)], FMother[size_t(p)]}) {
          if (parent < 0 || FMark[side][size_t(parent)] == FWalk) continue;
          FMark[side][size_t(parent)] = FWalk;
          FDepth[side][size_t(parent)] = depth;
          FNext.push_back(parent);
        }
      FGeneration.swap(FNext);
    }
  }

  const std::vector<int>& FFather;
  const std::vector<int>& FMother;
  std::vector<int> FDepth[2];
  std::vector<int> FMark[2];
  std::vector<int> FGeneration, FNext;
  int FWalk = 0;
};

// The name of a person of the file as the tree shows it: given name and surname.
QString GedcomPersonName(const TGedPerson& person) {
  return JoinedParts({person.data.given_name, person.data.surname});
}

// A line in the notes of both spouses of a family not recorded as a marriage, and why.
void NoteCloseKin(TGedcomPlacement& placement, const TGedcomLists& Lists, int husband, int wife, TKinBar bar,
                  const std::vector<int>& mother) {
  const QString husbandName = GedcomPersonName(Lists.persons.at(husband));
  const QString wifeName = GedcomPersonName(Lists.persons.at(wife));
  const bool motherChild = mother[size_t(husband)] == wife || mother[size_t(wife)] == husband;
  const QString reason = KinBarText(bar, husbandName, wifeName, motherChild);
  for (const auto& [person, other] : {std::pair{husband, wifeName}, std::pair{wife, husbandName}})
    placement.noteLines[person].append(
        SafeFormat(_("The GEDCOM file records a marriage with %s that was not recorded:"), {other}) +
        QStringLiteral("\r\n") + reason);
}

}  // namespace

TGedcomPlacement PlaceGedcomPersons(const TGedcomLists& Lists, const QString& GlobalParentId,
                                    const QString& NamelessSection) {
  TGedcomPlacement placement;
  TGedcomImportCounts& counts = placement.counts;
  const qsizetype n = Lists.persons.size();
  QHash<QString, int> indexOf;
  indexOf.reserve(n);
  for (qsizetype i = 0; i < n; ++i) indexOf.insert(Lists.persons.at(i).data.id, int(i));
  const auto index = [&indexOf](const QString& id) { return indexOf.value(id, -1); };

  placement.genders.reserve(n);
  for (const TGedPerson& person : Lists.persons) {
    placement.genders.append(GenderOfSex(person.data.sex));
    counts.eventsLeftOut += EventsLeftOut(person.data.events, {EventNames().birth, EventNames().death});
    if (const TGEvent* birth = FindEvent(person.data.events, EventNames().birth); birth && !birth->dateText.isEmpty())
      ++counts.datesInNotes;
    if (const TGEvent* death = FindEvent(person.data.events, EventNames().death); death && !death->dateText.isEmpty())
      ++counts.datesInNotes;
  }
  for (const TGedFamily& family : Lists.families) {
    for (const auto& [id, gender] : {std::pair{family.husband_id, "m"}, std::pair{family.wife_id, "f"}})
      if (const int i = index(id); i >= 0 && placement.genders.at(i).isEmpty())
        placement.genders[i] = QLatin1String(gender);
  }
  const std::vector<TCouple> couples = FamilyCouples(Lists, placement.genders, index);

  std::vector<int> father(size_t(n), -1), mother(size_t(n), -1);
  for (qsizetype i = 0; i < n; ++i) {
    const TGedPerson& person = Lists.persons.at(i);
    if (const int f = person.childFamily; f >= 0 && f < Lists.families.size()) {
      // A parent of the family who adopted the person is none of his parents.
      const auto unlessAdopter = [&](int p) { return p >= 0 && person.adopterIds.contains(Lists.persons.at(p).data.id) ? -1 : p; };
      father[size_t(i)] = unlessAdopter(couples[size_t(f)].man);
      mother[size_t(i)] = unlessAdopter(couples[size_t(f)].woman);
    }
  }
  counts.parentLinksLeftOut = DropParentCycles(father, mother);
  counts.otherParentLinks = Lists.otherParentLinks;

  // Marriages: one a couple, each spouse numbered in the order of the families, none of close kin.
  TFileKinship kin(father, mother);
  std::vector<bool> married(size_t(n), false);
  QSet<qint64> coupled;
  std::vector<int> wivesOf(size_t(n), 0), husbandsOf(size_t(n), 0);
  counts.families = int(Lists.families.size());
  for (qsizetype f = 0; f < Lists.families.size(); ++f) {
    const TGedFamily& family = Lists.families.at(f);
    const TCouple& c = couples[size_t(f)];
    if (c.sameGender) {  // the tree records no such marriage
      ++counts.sameGenderFamilies;
      continue;
    }
    const int husband = c.man;
    const int wife = c.woman;
    if (husband < 0 || wife < 0) {
      ++counts.familiesWithoutCouple;
      continue;
    }
    const qint64 couple = qint64(husband) * n + wife;
    if (coupled.contains(couple)) {
      ++counts.repeatedMarriages;
      continue;
    }
    coupled.insert(couple);
    if (const TKinBar bar = MarriageBarOf(kin.Facts(husband, wife)); bar != TKinBar::None) {
      ++counts.closeKinMarriages;
      NoteCloseKin(placement, Lists, husband, wife, bar, mother);
      continue;
    }
    married[size_t(husband)] = married[size_t(wife)] = true;
    TGedcomPlacement::TMarriage marriage;
    marriage.husbandId = Lists.persons.at(husband).data.id;
    marriage.wifeId = Lists.persons.at(wife).data.id;
    marriage.husbandOrder = ++husbandsOf[size_t(wife)];
    marriage.wifeOrder = ++wivesOf[size_t(husband)];
    marriage.split = FindEvent(family.events, EventNames().divorce) != nullptr;
    placement.marriages.append(marriage);
    counts.eventsLeftOut += EventsLeftOut(family.events, {EventNames().divorce});
  }
  counts.marriages = int(placement.marriages.size());

  // Who heads a line: a father, or the mother of a child with no father.
  std::vector<bool> headsLine(size_t(n), false);
  for (qsizetype i = 0; i < n; ++i) {
    if (father[size_t(i)] >= 0) headsLine[size_t(father[size_t(i)])] = true;
    else if (mother[size_t(i)] >= 0) headsLine[size_t(mother[size_t(i)])] = true;
    if (father[size_t(i)] >= 0 || mother[size_t(i)] >= 0) ++counts.childrenLinked;
  }

  QHash<QString, int> sectionOf;  // upper-cased surname -> index in sections
  const auto sectionId = [&](const QString& surname) {
    const QString name = surname.isEmpty() ? NamelessSection : surname;
    const QString key = UpperCaseText(name);
    auto found = sectionOf.constFind(key);
    if (found == sectionOf.constEnd()) {
      found = sectionOf.insert(key, int(placement.sections.size()));
      placement.sections.append({NewGuidId(), name});
    }
    return placement.sections.at(*found).id;
  };
  placement.fatherIds.reserve(n);
  placement.motherIds.reserve(n);
  for (qsizetype i = 0; i < n; ++i) {
    const TGedPerson& person = Lists.persons.at(i);
    const int f = father[size_t(i)];
    const int m = mother[size_t(i)];
    if (f >= 0)
      placement.fatherIds.append(Lists.persons.at(f).data.id);
    else if (m >= 0 || (married[size_t(i)] && !headsLine[size_t(i)]))
      placement.fatherIds.append(GlobalParentId);
    else
      placement.fatherIds.append(sectionId(TrimText(person.data.surname)));
    placement.motherIds.append(m >= 0 ? Lists.persons.at(m).data.id : QStringLiteral("0"));
  }
  counts.sections = int(placement.sections.size());

  // Birth orders: the CHIL order of the family that gives the parents, numbered on across the
  // parent's families; then everyone not yet numbered, in file order, under the one he is placed.
  placement.fatherOrders = QList<int>(n, 0);
  placement.motherOrders = QList<int>(n, 0);
  std::vector<int> childrenOf(size_t(n), 0);  // children numbered so far, of each person
  QHash<QString, int> childrenUnder;             // of each section and of the pseudo-root
  const auto number = [&](qsizetype i) {
    if (placement.fatherOrders.at(i) == 0) {
      const int f = father[size_t(i)];
      placement.fatherOrders[i] = f >= 0 ? ++childrenOf[size_t(f)] : ++childrenUnder[placement.fatherIds.at(i)];
    }
    if (placement.motherOrders.at(i) == 0) {
      const int m = mother[size_t(i)];
      placement.motherOrders[i] = m >= 0 ? ++childrenOf[size_t(m)] : OrderNotSet;
    }
  };
  QHash<QString, int> xrefIndex;  // xrefs compare without case, as the reader links them
  xrefIndex.reserve(n);
  for (qsizetype i = 0; i < n; ++i) xrefIndex.insert(UpperCaseText(Lists.persons.at(i).xref), int(i));
  for (int f = 0; f < Lists.families.size(); ++f)
    for (const QString& child : Lists.families.at(f).children)
      if (const int i = xrefIndex.value(UpperCaseText(child), -1); i >= 0 && Lists.persons.at(i).childFamily == f)
        number(i);
  for (qsizetype i = 0; i < n; ++i) number(i);

  counts.warnings = int(Lists.warnings.size());
  counts.skippedRecords = Lists.skippedRecords;
  return placement;
}

int HijriOfGregorianYmd(int Ymd) {
  if (Ymd == 0) return 0;
  int year = 0, month = 0, day = 0;
  SplitDateNumber(Ymd, year, month, day);
  MultiDate date;
  GregorianToHijri(year, month, day, date);
  const int value = std::abs(date.HYear) * 10000 + date.HMonth * 100 + date.HDay;
  return date.HYear <= 0 ? -value : value;
}

namespace {

// The rows of one import on the new file's own connection.
class TGedcomTreeWriter {
 public:
  TGedcomTreeWriter(Tdm& db, const TTreeProperty& prop)
      : FDb(db), FOwnerId(prop.owner_id), FStamp(CurrentStampText()) {}

  bool Header(const TTreeProperty& prop, const QString& firstPersonId) {
    return FDb.InsertRecord(QStringLiteral("ftTreeInfo"),
                            {QStringLiteral("oid"), QStringLiteral("Owner_Id"), QStringLiteral("Global_Parent_Id"),
                             QStringLiteral("Owner_Name"), QStringLiteral("Tree_Name"), QStringLiteral("Hide_About"),
                             QStringLiteral("Last_Id")},
                            {1, prop.owner_id, prop.global_parent_id, prop.owner_name, prop.tree_name, 0,
                             TextOrNull(firstPersonId)}) == 1;
  }

  // A section under the root, shown in the place Order.
  bool Section(const QString& id, const QString& name, int order) {
    return FDb.InsertRecord(QStringLiteral("ftPerson"),
                            {QStringLiteral("Owner_Id"), QStringLiteral("Person_Id"), QStringLiteral("Father_Id"),
                             QStringLiteral("Mother_Id"), QStringLiteral("Person_Name"), QStringLiteral("Gender"),
                             QStringLiteral("Is_Section"), QStringLiteral("Order_By_Father"),
                             QStringLiteral("User_Created"), QStringLiteral("Date_Created")},
                            {FOwnerId, id, QStringLiteral("-1"), QStringLiteral("0"), NormalizeSpaces(name),
                             QStringLiteral("m"), 1, order, CurrentUserName, FStamp}) == 1;
  }

  bool Person(const TGedPerson& person, const TGedcomPlacement& placement, qsizetype i) {
    static const QStringList fields = {
        QStringLiteral("Owner_Id"),        QStringLiteral("Person_Id"),       QStringLiteral("Father_Id"),
        QStringLiteral("Mother_Id"),       QStringLiteral("Gender"),          QStringLiteral("Person_Name"),
        QStringLiteral("Other_Name"),      QStringLiteral("Last_Name"),       QStringLiteral("Nickname"),
        QStringLiteral("Date_Of_Birth_G"), QStringLiteral("Date_Of_Birth_H"), QStringLiteral("Place_Of_Birth"),
        QStringLiteral("Date_Of_Death_G"), QStringLiteral("Date_Of_Death_H"), QStringLiteral("Place_Of_Death"),
        QStringLiteral("Is_Dead"),         QStringLiteral("Order_By_Father"), QStringLiteral("Order_By_Mother"),
        QStringLiteral("Is_Section"),      QStringLiteral("Notes"),           QStringLiteral("Briefing"),
        QStringLiteral("User_Created"),    QStringLiteral("Date_Created")};
    const TPerson_Data& data = person.data;
    const TEventNames& names = EventNames();
    const TGEvent* birth = FindEvent(data.events, names.birth);
    const TGEvent* death = FindEvent(data.events, names.death);
    const bool dead = death || FindEvent(data.events, names.burial) || FindEvent(data.events, names.cremation);
    const int born = DateOf(birth);
    const int died = DateOf(death);
    QString given = NormalizeSpaces(data.given_name);
    if (TrimText(given).isEmpty()) given = QStringLiteral("<>");  // a person is never stored without a name
    const QString alias = data.alias.startsWith(QLatin1Char('@')) ? QString() : NormalizeSpaces(data.alias);
    const QString occupation = TrimText(data.occupation);
    const QString summary = occupation.isEmpty() ? QString() : _("Occupation") + QStringLiteral(": ") + occupation;
    const TSqlParams values = {FOwnerId,
                               data.id,
                               placement.fatherIds.at(i),
                               placement.motherIds.at(i),
                               TextOrNull(placement.genders.at(i)),
                               given,
                               TextOrNull(alias),
                               TextOrNull(NormalizeSpaces(data.surname)),
                               TextOrNull(NormalizeSpaces(data.nickname)),
                               DateOrNull(born),
                               DateOrNull(HijriOfGregorianYmd(born)),
                               TextOrNull(PlaceOf(birth)),
                               DateOrNull(died),
                               DateOrNull(HijriOfGregorianYmd(died)),
                               TextOrNull(PlaceOf(death)),
                               dead ? 1 : 0,
                               placement.fatherOrders.at(i),
                               placement.motherOrders.at(i),
                               0,
                               TextOrNull(NotesWithLines(NotesWithDates(data.note, birth, death),
                                                         placement.noteLines.value(int(i)))),
                               TextOrNull(summary),
                               CurrentUserName,
                               FStamp};
    if (FDb.InsertRecord(QStringLiteral("ftPerson"), fields, values) != 1) return false;
    const QString title = JoinedParts({data.title, data.name_prefix, data.name_suffix});
    return title.isEmpty() ||
           FDb.InsertRecord(QStringLiteral("ftPersonOption"),
                            {QStringLiteral("Person_Id"), QStringLiteral("Title"), QStringLiteral("User_Created"),
                             QStringLiteral("Date_Created")},
                            {data.id, title, CurrentUserName, FStamp}) == 1;
  }

  bool Marriage(const TGedcomPlacement::TMarriage& marriage, const QString& husbandName, const QString& wifeName) {
    return FDb.InsertRecord(QStringLiteral("ftRelation"),
                            {QStringLiteral("owner_id"), QStringLiteral("person_id_1"), QStringLiteral("person_id_2"),
                             QStringLiteral("relation_type"), QStringLiteral("name_1"), QStringLiteral("name_2"),
                             QStringLiteral("relation_order_1"), QStringLiteral("relation_order_2"),
                             QStringLiteral("is_active"), QStringLiteral("split"), QStringLiteral("date_created"),
                             QStringLiteral("user_created")},
                            {FOwnerId, marriage.husbandId, marriage.wifeId, int(rtMarriage), husbandName, wifeName,
                             marriage.husbandOrder, marriage.wifeOrder, 1, marriage.split ? 1 : 0, FStamp,
                             CurrentUserName}) == 1;
  }

 private:
  Tdm& FDb;
  QString FOwnerId;
  QString FStamp;
};

// Tells Progress every so many rows, and at the last one.
class TProgressTicks {
 public:
  TProgressTicks(const TGedcomProgress& progress, qsizetype total) : FProgress(progress), FTotal(total) {}
  // False when the user cancelled.
  bool Tick() {
    ++FDone;
    if (!FProgress || (FDone % 512 != 0 && FDone != FTotal)) return true;
    return FProgress(FDone, FTotal);
  }

 private:
  const TGedcomProgress& FProgress;
  qsizetype FTotal;
  qsizetype FDone = 0;
};

}  // namespace

TGedcomWrite WriteGedcomTree(const TGedcomLists& Lists, const QString& FileName, TTreeProperty& Prop,
                             const QString& NamelessSection, const TGedcomProgress& Progress,
                             TGedcomImportCounts& Counts, QString& Error) {
  Error.clear();
  Prop.owner_id = NewGuidId();
  Prop.global_parent_id = NewGuidId();
  const TGedcomPlacement placement = PlaceGedcomPersons(Lists, Prop.global_parent_id, NamelessSection);
  Counts = placement.counts;
  const QString headline = _("The GEDCOM file could not be imported.");
  Tdm db;
  if (!db.Connect(FileName)) {
    Error = TreeFileWriteFailureText(headline, FileName, db.LastError);
    return TGedcomWrite::Failed;
  }
  // The id indexes take rows in no order: a cache that holds them keeps the writes off the disk.
  db.ExecSql(QStringLiteral("PRAGMA cache_size = -65536"));
  TGedcomTreeWriter writer(db, Prop);
  TProgressTicks ticks(Progress, Lists.persons.size() + placement.marriages.size());
  const auto failed = [&] {
    Error = TreeFileWriteFailureText(headline, FileName, db.LastError);
    return TGedcomWrite::Failed;
  };
  TTransaction transaction(db);
  if (!transaction.IsActive() || !DropPersonIndexes(db) ||
      !writer.Header(Prop, Lists.persons.isEmpty() ? QString() : Lists.persons.front().data.id) ||
      !writer.Section(Prop.global_parent_id, _("Other Ancestries"), 1000))
    return failed();
  for (qsizetype s = 0; s < placement.sections.size(); ++s)
    if (!writer.Section(placement.sections.at(s).id, placement.sections.at(s).name, int(s) + 1)) return failed();
  for (qsizetype i = 0; i < Lists.persons.size(); ++i) {
    if (!writer.Person(Lists.persons.at(i), placement, i)) return failed();
    if (!ticks.Tick()) return TGedcomWrite::Cancelled;
  }
  Counts.persons = int(Lists.persons.size());
  // The relation rows keep the spouses' lineage names, read from the rows just written, once a spouse.
  QHash<QString, qsizetype> spouseAt;
  QStringList spouses;
  for (const TGedcomPlacement::TMarriage& marriage : placement.marriages)
    for (const QString& id : {marriage.husbandId, marriage.wifeId})
      if (!spouseAt.contains(id)) {
        spouseAt.insert(id, spouses.size());
        spouses.append(id);
      }
  QStringList names;
  GetLineageNamesOf(db, Prop.global_parent_id, spouses, names);
  const auto nameOf = [&](const QString& id) { return names.at(spouseAt.value(id)); };
  for (qsizetype m = 0; m < placement.marriages.size(); ++m) {
    const TGedcomPlacement::TMarriage& marriage = placement.marriages.at(m);
    if (!writer.Marriage(marriage, nameOf(marriage.husbandId), nameOf(marriage.wifeId))) return failed();
    if (!ticks.Tick()) return TGedcomWrite::Cancelled;
  }
  if (!MakePersonIndexes(db) || !transaction.Commit()) return failed();
  db.Disconnect();
  return TGedcomWrite::Written;
}

TGedcomTreeFile::TGedcomTreeFile(const TTreeProperty& Prop) : FProp(Prop), FPartialProp(Prop) {
  FPartialProp.file_name = PartialName(Prop.file_name);
  const QString folder = Prop.folder.isEmpty() ? Prop.path : Prop.path + QLatin1Char('/') + Prop.folder;
  FFinalPath = QFileInfo(QDir(folder).filePath(Prop.file_name)).absoluteFilePath();
}

TGedcomTreeFile::~TGedcomTreeFile() {
  if (FCompleted) return;
  FLock.reset();  // its file goes first, so that the folder can go when nothing else is in it
  RemoveNewTree(FPartialProp, FPartialPath, FMade);
}

QString TGedcomTreeFile::PartialName(const QString& FileName) {
  return QLatin1Char('.') + FileName + QStringLiteral(".partial");
}

bool TGedcomTreeFile::TakeLock(QString& Error) {
  auto lock = std::make_unique<TTreeLock>(FFinalPath);
  switch (lock->Acquire()) {
    case TTreeLock::TResult::Locked:
      FLock = std::move(lock);
      return true;
    case TTreeLock::TResult::InUse:
    case TTreeLock::TResult::OtherComputer:
      Error = _("This tree is open in another window.") + QLatin1Char('|') + IsolateLeftToRight(FFinalPath);
      return false;
    case TTreeLock::TResult::ReadOnly:
    case TTreeLock::TResult::Failed:
      Error = TreeFileWriteFailureText(_("The new tree could not be created."), FFinalPath, QString());
      return false;
  }
  return false;
}

QString TGedcomTreeFile::NameTakenText() const {
  return _("The GEDCOM file could not be imported.") + QLatin1Char('|') + _("A file with this name exists already.") +
         QLatin1Char('\r') + IsolateLeftToRight(FFinalPath);
}

bool TGedcomTreeFile::Make(QString& Error) {
  Error.clear();
  const QString partial = QFileInfo(FFinalPath).absolutePath() + QLatin1Char('/') + FPartialProp.file_name;
  const bool folderExists = QFileInfo(FFinalPath).absoluteDir().exists();
  if (folderExists) {
    if (!TakeLock(Error)) return false;
    // A tree given this name since it was chosen: refused before anything is written.
    if (QFileInfo::exists(FFinalPath)) {
      Error = NameTakenText();
      FLock.reset();
      return false;
    }
    // Left by an import that ended early: no one else writes it while the lock is ours.
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral("-journal"));
  }
  QString reason;
  CreateTreeFolder(FPartialProp, FPartialPath, &reason, &FMade);
  if (FPartialPath.isEmpty()) {
    Error = _("The new tree could not be created.") + (reason.isEmpty() ? QString() : QLatin1Char('|') + reason);
    return false;
  }
  return folderExists || TakeLock(Error);
}

bool TGedcomTreeFile::Complete(QString& Error) {
  Error.clear();
  const QString headline = _("The GEDCOM file could not be imported.");
  if (FPartialPath.isEmpty()) {
    Error = headline;
    return false;
  }
  // QFile::rename never replaces a file, even one made since the name was chosen.
  if (QFileInfo::exists(FFinalPath)) {
    Error = NameTakenText();
    return false;
  }
  if (!QFile::rename(FPartialPath, FFinalPath)) {
    Error = TreeFileWriteFailureText(headline, FFinalPath, QString());
    return false;
  }
  FCompleted = true;
  FLock.reset();
  return true;
}

QString GedcomImportReport(const TGedcomImportCounts& Counts) {
  const auto line = [](const QString& text, int count) { return SafeFormat(text, {QString::number(count)}); };
  const QStringList imported = {line(_("Persons: %d"), Counts.persons), line(_("Families: %d"), Counts.families),
                                line(_("Marriages: %d"), Counts.marriages),
                                line(_("Children linked: %d"), Counts.childrenLinked),
                                line(_("Family sections: %d"), Counts.sections)};
  const std::pair<QString, int> omissions[] = {
      {_("Events other than birth and death: %d"), Counts.eventsLeftOut},
      {_("Families without a husband and a wife: %d"), Counts.familiesWithoutCouple},
      {_("Families repeating a marriage: %d"), Counts.repeatedMarriages},
      {_("Families whose spouses are of the same gender: %d"), Counts.sameGenderFamilies},
      {_("Marriages of close kin not recorded: %d"), Counts.closeKinMarriages},
      {_("Parent links other than birth: %d"), Counts.otherParentLinks},
      {_("Parent links that would make a person his own ancestor: %d"), Counts.parentLinksLeftOut},
      {_("Dates not stored as written (kept in the notes): %d"), Counts.datesInNotes},
      {_("Problems found while reading the file: %d"), Counts.warnings}};
  QStringList leftOut;
  for (const auto& [text, count] : omissions)
    if (count > 0) leftOut.append(line(text, count));
  QString report = _("The GEDCOM file was imported.") + QLatin1Char('|') + imported.join(CR);
  if (!leftOut.isEmpty()) report += CR + CR + _("Left out:") + CR + leftOut.join(CR);
  if (!Counts.skippedRecords.isEmpty()) {
    // The box stays readable however many there are: the first ones, then how many more.
    constexpr qsizetype shown = 10;
    report += CR + CR + _("Records skipped, their id used by an earlier record:") + CR +
              Counts.skippedRecords.mid(0, shown).join(CR);
    if (Counts.skippedRecords.size() > shown)
      report += CR + line(_("and %d more"), int(Counts.skippedRecords.size() - shown));
  }
  return report;
}
