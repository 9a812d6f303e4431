#include "mainwindow/u_Gedcom.h"

#include "mainwindow/u_GedcomEncoding.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <vector>

namespace {

// ---- Event table ----

constexpr TGEvent_Tags EventTags[] = {
    {"EVEN", "Event"},      {"ANUL", "ANNULMENT"},        {"ENDL", "Endowment"},
    {"DIV", "DIVORCE"},     {"DIVF", "DIVORCE_FILED"},    {"ENGA", "ENGAGEMENT"},
    {"MARR", "MARRIAGE"},   {"MARB", "MARRIAGE_BANN"},    {"MARC", "MARRIAGE CONTRACT"},
    {"MARL", "MARRIAGE LICENSE"}, {"MARS", "MARRIAGE SETTLEMENT"}, {"BIRT", "Birth"},
    {"CHR", "CHRISTENING"}, {"DEAT", "Death"},            {"BURI", "Burial"},
    {"CREM", ""},           {"ADOP", ""},                 {"BAPM", ""},
    {"BARM", ""},           {"BASM", ""},                 {"BLES", ""},
    {"CHRA", ""},           {"CONF", ""},                 {"FCOM", ""},
    {"ORDN", ""},           {"NATU", ""},                 {"EMIG", ""},
    {"IMMI", "Immigration"}, {"CENS", "CENSUS"},          {"PROB", "PROBATE"},
    {"WILL", "Will"},       {"GRAD", "GRADUATION"},       {"RETI", "RETIREMENT"},
    {"RESI", "Residence"},  {"CHAN", "Change"},
};

// The table's names as shared texts, so that events do not each hold a copy.
const QString& SharedEventName(const TGEvent_Tags& row) {
  static const QList<QString> names = [] {
    QList<QString> list;
    for (const TGEvent_Tags& r : EventTags) list.append(QString::fromLatin1(r.name));
    return list;
  }();
  return names.at(&row - EventTags);
}

// Tags are ASCII: compared with ASCII case folding, which every line pays for several times.
bool IsTag(QStringView tag, const char* name) {
  qsizetype i = 0;
  for (; name[i] != 0; ++i) {
    if (i >= tag.size()) return false;
    char16_t c = tag[i].unicode();
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    char16_t n = char16_t(uchar(name[i]));
    if (n >= u'a' && n <= u'z') n = char16_t(n - 32);
    if (c != n) return false;
  }
  return i == tag.size();
}

const TGEvent_Tags* FindEventTag(QStringView tag) {
  for (const TGEvent_Tags& row : EventTags)
    if (IsTag(tag, row.tag)) return &row;
  return nullptr;
}

bool IsBlank(QChar c) { return c.unicode() <= 0x20; }
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// TrimText of a view, without building the untrimmed text first.
QStringView TrimmedView(QStringView text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.mid(first, last - first);
}

QString Trimmed(QStringView text) { return TrimmedView(text).toString(); }

// "@I1@" to "I1"; a value that is no pointer stays as it is, trimmed. GEDCOM 7's "@VOID@" points at
// no record on purpose and gives "".
QString PointerXref(QStringView value) {
  QString text = Trimmed(value);
  if (text.size() >= 2 && text.startsWith(QLatin1Char('@'))) {
    const qsizetype end = text.indexOf(QLatin1Char('@'), 1);
    text = end < 0 ? text.mid(1) : text.mid(1, end - 1);
    if (text == QLatin1String("VOID")) text.clear();
  }
  return text;
}

// Appends a line value with its at signs unescaped: "@@" stands for "@" (in GEDCOM 7 only at the
// start of the value).
void AppendUnescaped(QString& text, QStringView value, bool gedcom7) {
  if (gedcom7) {
    text += value.startsWith(u"@@") ? value.mid(1) : value;
    return;
  }
  // Looking for single at signs first is much faster than looking for the pair.
  qsizetype from = 0;
  for (qsizetype at; (at = value.indexOf(u'@', from)) >= 0 && at + 1 < value.size();) {
    if (value[at + 1] == u'@') {
      text += value.first(at + 1);
      value = value.mid(at + 2);
      from = 0;
    } else {
      from = at + 1;
    }
  }
  text += value;
}

QString Unescaped(QStringView value, bool gedcom7) {
  QString text;
  AppendUnescaped(text, value, gedcom7);
  return text;
}

// The given name and surname written in a NAME value: the surname stands between slashes, the given
// name before them (or after them, when nothing stands before).
void SplitName(const QString& name, QString& given, QString& surname) {
  const qsizetype open = name.indexOf(QLatin1Char('/'));
  if (open < 0) {
    given = Trimmed(name);
    surname.clear();
    return;
  }
  const qsizetype close = name.indexOf(QLatin1Char('/'), open + 1);
  surname = Trimmed(QStringView(name).mid(open + 1, close < 0 ? -1 : close - open - 1));
  given = Trimmed(QStringView(name).left(open));
  if (given.isEmpty() && close >= 0) given = Trimmed(QStringView(name).mid(close + 1));
}

bool IsPointer(QStringView value) {
  const QString text = Trimmed(value);
  return text.size() >= 3 && text.startsWith(QLatin1Char('@')) && text.endsWith(QLatin1Char('@')) &&
         !text.startsWith(QLatin1String("@#")) && !text.startsWith(QLatin1String("@@")) &&
         !text.contains(QLatin1Char(' '));
}

// ---- Line splitting ----

// Calls `visit(line, lineNo)` for each line; CR, LF, CR LF and LF CR each end a line.
// Returns the number of the line after the last one.
template <typename Visit>
int ForEachLine(QStringView text, Visit visit, int firstLineNo = 1) {
  const QChar* data = text.data();
  const qsizetype size = text.size();
  qsizetype start = 0;
  int lineNo = firstLineNo;
  qsizetype i = 0;
  while (i < size) {
    const char16_t c = data[i].unicode();
    if (c == u'\r' || c == u'\n') {
      visit(QStringView(data + start, i - start), lineNo++);
      ++i;
      if (i < size && (data[i].unicode() == u'\r' || data[i].unicode() == u'\n') && data[i].unicode() != c) ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < size) visit(QStringView(data + start, size - start), lineNo++);
  return lineNo;
}

// ---- Dates ----

int MonthNumber(QStringView token) {
  static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int m = 0; m < 12; ++m)
    if (IsTag(token, months[m])) return m + 1;
  return 0;
}

// The first day of the Gregorian calendar, 15 October 1582, as a Julian Day number.
constexpr qint64 GregorianReformDay = 2299161;

qint64 JulianDayOfJulian(int year, int month, int day) {
  const int a = (14 - month) / 12;
  const qint64 y = qint64(year) + 4800 - a;
  const int m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083;
}

qint64 JulianDayOfGregorian(int year, int month, int day) {
  const int a = (14 - month) / 12;
  const qint64 y = qint64(year) + 4800 - a;
  const int m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

void GregorianOfJulianDay(qint64 jd, int& year, int& month, int& day) {
  const qint64 a = jd + 32044;
  const qint64 b = (4 * a + 3) / 146097;
  const qint64 c = a - 146097 * b / 4;
  const qint64 d = (4 * c + 3) / 1461;
  const qint64 e = c - 1461 * d / 4;
  const qint64 m = (5 * e + 2) / 153;
  day = int(e - (153 * m + 2) / 5 + 1);
  month = int(m + 3 - 12 * (m / 10));
  year = int(100 * b + d - 4800 + m / 10);
}

void JulianOfJulianDay(qint64 jd, int& year, int& month, int& day) {
  const qint64 c = jd + 32082;
  const qint64 d = (4 * c + 3) / 1461;
  const qint64 e = c - 1461 * d / 4;
  const qint64 m = (5 * e + 2) / 153;
  day = int(e - (153 * m + 2) / 5 + 1);
  month = int(m + 3 - 12 * (m / 10));
  year = int(d - 4800 + m / 10);
}

int DaysInMonth(int year, int month, bool gregorian) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return days[month - 1];
  const bool leap = year % 4 == 0 && (!gregorian || year % 100 != 0 || year % 400 == 0);
  return leap ? 29 : 28;
}

bool IsNumberToken(QStringView token) {
  if (token.isEmpty()) return false;
  for (const QChar c : token)
    if (!IsDigit(c)) return false;
  return true;
}

// A year token: digits, or a dual year "1745/46" (the old style's year, then the year from
// January on, which is the one meant); `dual` tells which. 0 when the token is no year.
int YearOfToken(QStringView token, bool& dual) {
  const qsizetype slash = token.indexOf(QLatin1Char('/'));
  const QStringView digits = slash < 0 ? token : token.left(slash);
  dual = slash >= 0;
  if (!IsNumberToken(digits) || digits.size() > 4) return 0;
  const int year = digits.toInt();
  if (!dual) return year;
  const QStringView after = token.mid(slash + 1);
  if (!IsNumberToken(after) || after.size() > 4) return 0;
  int unit = 1;
  for (qsizetype k = 0; k < after.size(); ++k) unit *= 10;
  int next = year - year % unit + after.toInt();
  if (next <= year) next += unit;
  return next == year + 1 ? next : 0;
}

bool IsQualifier(QStringView token) {
  static const char* const qualifiers[] = {"ABT", "ABOUT", "CAL", "EST", "BEF", "BEFORE", "AFT", "AFTER",
                                           "INT", "FROM", "BET", "BETWEEN", "CIRCA", "CA", "C"};
  for (const char* q : qualifiers)
    if (IsTag(token, q)) return true;
  return false;
}

// ---- Records ----

struct TNotePiece {
  QString text;
  bool pointer = false;  // text is a note record's xref
};

class TGedcomReader {
 public:
  explicit TGedcomReader(TGedcomLists& lists) : Lists(lists) {}

  void AddLine(const TGedcomLine& line) {
    if (line.level == 0) FinishRecord();
    Record.push_back(line);
  }

  void Finish() {
    FinishRecord();
    Link();
  }
  // Reads the record gathered so far: its lines point into text that is about to go.
  void EndOfText() { FinishRecord(); }

  bool sawTrailer = false;
  bool sawRecord = false;

 private:
  void Warn(int line, const char* text, const QString& value = QString()) {
    Lists.warnings.append({line, QString::fromLatin1(text), value});
  }

  // Index of the first line after the structure that starts at `i`.
  size_t EndOf(size_t i) const {
    size_t j = i + 1;
    while (j < Record.size() && Record[j].level > Record[i].level) ++j;
    return j;
  }

  // A line's value, trimmed and unescaped.
  QString Value(const TGedcomLine& line) const { return Unescaped(TrimmedView(line.value), Gedcom7); }

  // The value of line i with its CONT (new line) and CONC (joined as written) lines.
  QString ReadText(size_t i) const {
    QString text = Unescaped(Record[i].value, Gedcom7);
    const size_t end = EndOf(i);
    for (size_t j = i + 1; j < end; ++j) {
      if (Record[j].level != Record[i].level + 1) continue;
      if (IsTag(Record[j].tag, "CONT")) {
        text += QLatin1String("\r\n");
        AppendUnescaped(text, Record[j].value, Gedcom7);
      } else if (IsTag(Record[j].tag, "CONC")) {
        AppendUnescaped(text, Record[j].value, Gedcom7);
      }
    }
    return TrimText(text);
  }

  TGEvent ReadEvent(size_t i, const TGEvent_Tags& row) const {
    TGEvent event;
    event.name = *row.name ? SharedEventName(row) : UpperCaseText(Record[i].tag.toString());
    const int level = Record[i].level;
    const size_t end = EndOf(i);
    for (size_t j = i + 1; j < end; ++j) {
      const TGedcomLine& line = Record[j];
      if (line.level != level + 1) continue;
      if (IsTag(line.tag, "DATE")) {
        event.dates.clear();
        const TGedcomDate date = ReadGedcomDate(line.value.toString());
        if (date.value != 0) event.dates.append({1, date.value, 0, 0});
        event.dateText = date.asWritten ? QString() : Trimmed(line.value);
        // The time of a change stamp stands under its DATE.
        const size_t dateEnd = EndOf(j);
        for (size_t k = j + 1; k < dateEnd; ++k)
          if (Record[k].level == level + 2 && IsTag(Record[k].tag, "TIME") && event.time.isEmpty())
            event.time = Trimmed(Record[k].value);
      } else if (IsTag(line.tag, "TIME")) {
        event.time = Trimmed(line.value);
      } else if (IsTag(line.tag, "PLAC")) {
        event.place.texts[8] = Value(line);
      }
    }
    return event;
  }

  void FinishRecord() {
    if (Record.empty()) return;
    const TGedcomLine& head = Record.front();
    sawRecord = true;
    if (IsTag(head.tag, "INDI")) {
      ReadIndividual();
    } else if (IsTag(head.tag, "FAM")) {
      ReadFamily();
    } else if (IsTag(head.tag, "NOTE") || IsTag(head.tag, "SNOTE")) {
      if (!head.xref.isEmpty()) NoteTexts.insert(UpperCaseText(head.xref.toString()), ReadText(0));
    } else if (IsTag(head.tag, "TRLR")) {
      sawTrailer = true;
    } else if (IsTag(head.tag, "HEAD")) {
      ReadHeader();
    } else if (!IsKnownRecord(head.tag)) {
      Warn(head.lineNo, "A record of unknown type was skipped: %s", head.tag.toString());
    }
    Record.clear();
  }

  // GEDCOM 7 escapes at signs differently: its version is GEDC.VERS.
  void ReadHeader() {
    for (size_t i = 1; i < Record.size(); ++i) {
      if (Record[i].level != 1 || !IsTag(Record[i].tag, "GEDC")) continue;
      const size_t end = EndOf(i);
      for (size_t j = i + 1; j < end; ++j)
        if (Record[j].level == 2 && IsTag(Record[j].tag, "VERS")) Gedcom7 = Trimmed(Record[j].value).startsWith(u'7');
    }
  }

  // The number of events of the record, so that its event list is allocated once: growing lists of
  // these large records leave the heap fragmented and slow down every later allocation.
  qsizetype CountEvents() const {
    qsizetype count = 0;
    for (const TGedcomLine& line : Record)
      if (line.level == 1 && FindEventTag(line.tag)) ++count;
    return count;
  }

  static bool IsKnownRecord(QStringView tag) {
    static const char* const known[] = {"SOUR", "REPO", "OBJE", "SUBM", "SUBN"};
    for (const char* k : known)
      if (IsTag(tag, k)) return true;
    return tag.startsWith(QLatin1Char('_'));
  }

  // False (and a warning) when the xref is already taken by an earlier record of the same kind.
  bool ClaimXref(QHash<QString, int>& index, int count) {
    const QString key = UpperCaseText(Record.front().xref.toString());
    if (key.isEmpty()) return true;
    if (index.contains(key)) {
      Warn(Record.front().lineNo, "A second record has the same id and was skipped: %s", Record.front().xref.toString());
      Lists.skippedRecords.append(SkippedRecordText());
      return false;
    }
    index.insert(key, count);
    return true;
  }

  // "@xref@" of the record being read, and the name of an individual (without the surname's
  // slashes).
  QString SkippedRecordText() const {
    QString text = QLatin1Char('@') + Record.front().xref.toString() + QLatin1Char('@');
    for (size_t i = 1; i < Record.size(); ++i)
      if (Record[i].level == 1 && IsTag(Record[i].tag, "NAME")) {
        QString name = Value(Record[i]);
        name.remove(QLatin1Char('/'));
        if (!TrimText(name).isEmpty()) text += QLatin1Char(' ') + NormalizeSpaces(TrimText(name));
        break;
      }
    return text;
  }

  void ReadIndividual() {
    if (!ClaimXref(PersonIndex, int(Lists.persons.size()))) return;
    TGedPerson person;
    person.xref = Record.front().xref.toString();
    person.data.id = NewGuidText();
    person.data.events.reserve(CountEvents());
    QList<TNotePiece> notes;
    QList<TGedChildLink> adoptions;  // the families of ADOP events, with who adopted
    bool haveName = false;
    bool inPrimaryName = false;
    for (size_t i = 1; i < Record.size(); ++i) {
      const TGedcomLine& line = Record[i];
      const QStringView tag = line.tag;
      if (IsTag(tag, "NOTE")) {
        if (!IsPointer(line.value))
          notes.append({ReadText(i), false});
        else if (QString xref = PointerXref(line.value); !xref.isEmpty())
          notes.append({std::move(xref), true});
        continue;
      }
      if (line.level == 1) {
        inPrimaryName = false;
        const QString value = Value(line);
        if (IsTag(tag, "NAME")) {
          if (!haveName) {
            person.data.name = value;
            haveName = inPrimaryName = true;
          }
        } else if (IsTag(tag, "_UID")) person.uid = value;
        else if (IsTag(tag, "SEX")) person.data.sex = LowerCaseText(value);
        else if (IsTag(tag, "TITL")) person.data.title = value;
        else if (IsTag(tag, "OCCU")) person.data.occupation = value;
        else if (IsTag(tag, "ALIA")) person.data.alias = value;
        else if (IsTag(tag, "FAMC")) {
          person.famc = PointerXref(line.value);
          if (!person.famc.isEmpty()) person.childLinks.append({person.famc, IsBirthLink(i)});
        }
        else if (IsTag(tag, "FAMS")) person.fams = PointerXref(line.value);
        else {
          if (IsTag(tag, "ADOP")) ReadAdoption(i, adoptions);
          if (!ReadNamePiece(tag, value, person.data, false))
            if (const TGEvent_Tags* row = FindEventTag(tag)) person.data.events.append(ReadEvent(i, *row));
        }
      } else if (line.level == 2 && inPrimaryName) {
        ReadNamePiece(tag, Value(line), person.data, true);
      }
    }
    if (person.data.given_name.isEmpty() || person.data.surname.isEmpty()) {
      QString given, surname;
      SplitName(person.data.name, given, surname);
      if (person.data.given_name.isEmpty()) person.data.given_name = given;
      if (person.data.surname.isEmpty()) person.data.surname = surname;
    }
    for (const TGedChildLink& adoption : std::as_const(adoptions)) MarkAdoption(person.childLinks, adoption);
    person.data.record_xref = person.xref;
    if (!notes.isEmpty()) PendingNotes.emplace_back(int(Lists.persons.size()), std::move(notes));
    Lists.personXrefs.append(person.xref);
    Lists.persons.append(std::move(person));
  }

  // The FAMC of the ADOP event at line i, with its ADOP value: HUSB or WIFE adopted alone, BOTH
  // (or no value) both of them.
  void ReadAdoption(size_t i, QList<TGedChildLink>& adoptions) const {
    const size_t end = EndOf(i);
    for (size_t j = i + 1; j < end; ++j) {
      if (Record[j].level != Record[i].level + 1 || !IsTag(Record[j].tag, "FAMC")) continue;
      TGedChildLink adoption{PointerXref(Record[j].value), false, true, true};
      if (adoption.xref.isEmpty()) continue;
      for (size_t k = j + 1; k < EndOf(j); ++k)
        if (Record[k].level == Record[j].level + 1 && IsTag(Record[k].tag, "ADOP")) {
          const QStringView who = TrimmedView(Record[k].value);
          adoption.husbandAdopted = !IsTag(who, "WIFE");
          adoption.wifeAdopted = !IsTag(who, "HUSB");
        }
      adoptions.append(adoption);
    }
  }

  // An adoption marks the person's link to its family as adoptive for the adopters; a family
  // named only by the event is linked as such.
  static void MarkAdoption(QList<TGedChildLink>& links, const TGedChildLink& adoption) {
    bool found = false;
    for (TGedChildLink& link : links) {
      if (UpperCaseText(link.xref) != UpperCaseText(adoption.xref)) continue;
      found = true;
      link.husbandAdopted = link.husbandAdopted || adoption.husbandAdopted;
      link.wifeAdopted = link.wifeAdopted || adoption.wifeAdopted;
      link.birth = link.birth && !(link.husbandAdopted && link.wifeAdopted);
    }
    if (!found) links.append(adoption.husbandAdopted && adoption.wifeAdopted
                                 ? adoption
                                 : TGedChildLink{adoption.xref, true, adoption.husbandAdopted, adoption.wifeAdopted});
  }

  // True unless the FAMC line i carries a PEDI other than "birth".
  bool IsBirthLink(size_t i) const {
    const size_t end = EndOf(i);
    for (size_t j = i + 1; j < end; ++j)
      if (Record[j].level == Record[i].level + 1 && IsTag(Record[j].tag, "PEDI"))
        return IsTag(TrimmedView(Record[j].value), "BIRTH");
    return true;
  }

  // Name pieces: those under the primary NAME decide; level-1 ones (older files) fill what is empty.
  static bool ReadNamePiece(QStringView tag, const QString& value, TPerson_Data& data, bool underName) {
    QString* field = nullptr;
    if (IsTag(tag, "GIVN")) field = &data.given_name;
    else if (IsTag(tag, "SURN")) field = &data.surname;
    else if (IsTag(tag, "NPFX")) field = &data.name_prefix;
    else if (IsTag(tag, "NSFX")) field = &data.name_suffix;
    else if (IsTag(tag, "NICK")) field = &data.nickname;
    else return false;
    if (underName || field->isEmpty()) *field = value;
    return true;
  }

  void ReadFamily() {
    if (!ClaimXref(FamilyIndex, int(Lists.families.size()))) return;
    TGedFamily family;
    family.xref = Record.front().xref.toString();
    family.events.reserve(CountEvents());
    for (size_t i = 1; i < Record.size(); ++i) {
      const TGedcomLine& line = Record[i];
      if (line.level != 1) continue;  // a family event's HUSB or WIFE is no link
      if (IsTag(line.tag, "HUSB")) family.husband_xref = PointerXref(line.value);
      else if (IsTag(line.tag, "WIFE")) family.wife_xref = PointerXref(line.value);
      else if (IsTag(line.tag, "SUBM")) family.submitter_xref = PointerXref(line.value);
      else if (IsTag(line.tag, "CHIL")) {
        if (QString xref = PointerXref(line.value); !xref.isEmpty()) family.children.append(std::move(xref));
      }
      else if (const TGEvent_Tags* row = FindEventTag(line.tag)) family.events.append(ReadEvent(i, *row));
    }
    Lists.familyXrefs.append(family.xref);
    Lists.families.append(std::move(family));
  }

  QString PersonIdOf(const QString& xref) {
    if (xref.isEmpty()) return QString();
    const auto found = PersonIndex.constFind(UpperCaseText(xref));
    if (found == PersonIndex.constEnd()) {
      Warn(0, "A link names a record that is not in the file: %s", xref);
      return QString();
    }
    return Lists.persons.at(*found).data.id;
  }

  void Link() {
    for (TGedFamily& family : Lists.families) {
      family.husband_id = PersonIdOf(family.husband_xref);
      family.wife_id = PersonIdOf(family.wife_xref);
    }
    // The family of a child: its first birth FAMC (no PEDI, or PEDI birth, and not named by an ADOP
    // event for both parents), else the first family that lists it by CHIL and that no FAMC of it
    // names otherwise. Its other families (adoptive, foster...) give no parents and are counted; a
    // parent who adopted him alone is none of his parents either, and counted too.
    std::vector<std::pair<int, int>> listed;  // person, family listing him by CHIL, in family order
    for (int f = 0; f < Lists.families.size(); ++f) {
      for (const QString& child : Lists.families.at(f).children) {
        const auto found = PersonIndex.constFind(UpperCaseText(child));
        if (found == PersonIndex.constEnd()) Warn(0, "A link names a record that is not in the file: %s", child);
        else listed.emplace_back(*found, f);
      }
    }
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto next = listed.cbegin();
    QVarLengthArray<int, 4> links, notBirth;
    for (qsizetype p = 0; p < Lists.persons.size(); ++p) {
      TGedPerson& person = Lists.persons[p];
      links.clear();
      notBirth.clear();
      int family = -1;
      const TGedChildLink* familyLink = nullptr;
      for (const TGedChildLink& link : std::as_const(person.childLinks)) {
        const auto found = FamilyIndex.constFind(UpperCaseText(link.xref));
        if (found == FamilyIndex.constEnd()) {
          Warn(0, "A link names a record that is not in the file: %s", link.xref);
          continue;
        }
        if (!links.contains(*found)) links.append(*found);
        // A family where one parent adopted him gives the other only when no family gives both.
        const auto halfAdoptive = [](const TGedChildLink* l) { return l->husbandAdopted || l->wifeAdopted; };
        if (!link.birth) notBirth.append(*found);
        else if (family < 0 || (halfAdoptive(familyLink) && !halfAdoptive(&link))) {
          family = *found;
          familyLink = &link;
        }
      }
      for (; next != listed.cend() && next->first == p; ++next) {
        if (!links.contains(next->second)) links.append(next->second);
        if (family < 0 && !notBirth.contains(next->second)) family = next->second;
      }
      Lists.otherParentLinks += int(links.size()) - (family >= 0 ? 1 : 0);
      TSpouse parents;
      person.childFamily = family;
      if (family >= 0) {
        // One parent of the family adopted him: the other is his parent by birth.
        const TGedFamily& f = Lists.families.at(family);
        if (familyLink && familyLink->husbandAdopted && !f.husband_id.isEmpty()) person.adopterIds.append(f.husband_id);
        if (familyLink && familyLink->wifeAdopted && !f.wife_id.isEmpty()) person.adopterIds.append(f.wife_id);
        if (!person.adopterIds.isEmpty()) ++Lists.otherParentLinks;
        if (!person.adopterIds.contains(f.husband_id)) parents.father_id = f.husband_id;
        if (!person.adopterIds.contains(f.wife_id)) parents.mother_id = f.wife_id;
      }
      person.data.father_id = parents.father_id.isEmpty() ? QStringLiteral("-1") : parents.father_id;
      person.data.mother_id = parents.mother_id.isEmpty() ? QStringLiteral("0") : parents.mother_id;
    }
    for (const auto& [person, pieces] : PendingNotes) {
      QStringList texts;
      for (const TNotePiece& piece : pieces) {
        if (!piece.pointer) {
          texts.append(piece.text);
          continue;
        }
        const auto found = NoteTexts.constFind(UpperCaseText(piece.text));
        if (found != NoteTexts.constEnd()) {
          texts.append(*found);
        } else {  // the pointer text stays, as written
          texts.append(QLatin1Char('@') + piece.text + QLatin1Char('@'));
          Warn(0, "The note record %s was not found.", piece.text);
        }
      }
      texts.removeAll(QString());
      // One text (the common case) moves in whole: a note can be large.
      Lists.persons[person].data.note = texts.size() == 1 ? std::move(texts.front()) : texts.join(QLatin1String("\r\n"));
    }
  }

  TGedcomLists& Lists;
  std::vector<TGedcomLine> Record;  // the lines of the record being read
  QHash<QString, int> PersonIndex;  // upper-cased xref to index in persons
  QHash<QString, int> FamilyIndex;
  QHash<QString, QString> NoteTexts;  // upper-cased note xref to its text
  std::vector<std::pair<int, QList<TNotePiece>>> PendingNotes;  // by person index, in file order
  bool Gedcom7 = false;
};

}  // namespace

// ---- Public routines ----

const QString& TPlaceTexts::operator[](int index) const {
  static const QString empty;
  if (index == Count - 1) return FLast;
  return index >= 0 && index < FOthers.size() ? FOthers.at(index) : empty;
}

QString& TPlaceTexts::operator[](int index) {
  Q_ASSERT(index >= 0 && index < Count);
  if (index == Count - 1) return FLast;
  if (FOthers.isEmpty()) FOthers.resize(Count - 1);
  return FOthers[index];
}

bool ParseGedcomLine(QStringView text, TGedcomLine& line) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && (IsBlank(text[i]) || text[i] == QChar(0xFEFF))) ++i;
  const qsizetype levelStart = i;
  while (i < n && IsDigit(text[i])) ++i;
  if (i == levelStart || i - levelStart > 2 || i >= n || !IsBlank(text[i])) return false;
  line.level = text.mid(levelStart, i - levelStart).toInt();
  while (i < n && IsBlank(text[i])) ++i;
  line.xref = QStringView();
  if (i < n && text[i] == QLatin1Char('@')) {
    const qsizetype end = text.indexOf(QLatin1Char('@'), i + 1);
    if (end < 0 || end + 1 >= n || !IsBlank(text[end + 1])) return false;
    line.xref = text.mid(i + 1, end - i - 1);
    i = end + 1;
    while (i < n && IsBlank(text[i])) ++i;
  }
  const qsizetype tagStart = i;
  while (i < n && !IsBlank(text[i])) {
    const QChar c = text[i];
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
    ++i;
  }
  if (i == tagStart) return false;
  line.tag = text.mid(tagStart, i - tagStart);
  line.value = i < n ? text.mid(i + 1) : QStringView();  // one delimiter; the rest as written
  return true;
}

TGedcomDate ReadGedcomDate(const QString& input) {
  const QString written = TrimText(input);
  if (written.isEmpty()) return {};
  QString text = UpperCaseText(written);
  // Calendar escape, or the calendar word that stands in its place.
  enum class Calendar { Unmarked, Gregorian, Julian, Other } calendar = Calendar::Unmarked;
  for (;;) {
    const qsizetype at = text.indexOf(QLatin1String("@#D"));
    if (at < 0) break;
    const qsizetype end = text.indexOf(QLatin1Char('@'), at + 3);
    const QString name = TrimText(text.mid(at + 3, end < 0 ? -1 : end - at - 3));
    calendar = name == QLatin1String("JULIAN")      ? Calendar::Julian
               : name == QLatin1String("GREGORIAN") ? Calendar::Gregorian
                                                    : Calendar::Other;
    text.remove(at, end < 0 ? text.size() - at : end - at + 1);
  }
  const TGedcomDate notAsWritten = {0, false};
  bool qualified = false;  // about, before, after, a period, a range, interpreted from a phrase
  const qsizetype phrase = text.indexOf(QLatin1Char('('));
  if (phrase >= 0) {  // "INT 1900 (about then)" keeps its date; a phrase alone gives none
    text.truncate(phrase);
    qualified = true;
  }
  QStringList tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (QString& token : tokens)
    if (token.endsWith(QLatin1Char('.')) && token != QLatin1String("B.C.")) token.chop(1);
  // The first date of a period or range: drop the qualifiers and the calendar word (GEDCOM 7 writes
  // it after the qualifier), stop at TO or AND.
  while (!tokens.isEmpty()) {
    const QString& token = tokens.front();
    if (token == QLatin1String("JULIAN")) calendar = Calendar::Julian;
    else if (token == QLatin1String("GREGORIAN")) calendar = Calendar::Gregorian;
    else if (token == QLatin1String("HEBREW") || token == QLatin1String("FRENCH_R") || token.startsWith(u'_'))
      calendar = Calendar::Other;
    else if (token == QLatin1String("TO") || IsQualifier(token)) qualified = true;
    else break;
    tokens.removeFirst();
  }
  if (calendar == Calendar::Other) return notAsWritten;
  for (qsizetype k = 0; k < tokens.size(); ++k)
    if (tokens[k] == QLatin1String("TO") || tokens[k] == QLatin1String("AND") || tokens[k] == QLatin1String("-")) {
      tokens = tokens.mid(0, k);
      qualified = true;
      break;
    }
  bool beforeEra = false;
  if (!tokens.isEmpty() && (tokens.back() == QLatin1String("B.C.") || tokens.back() == QLatin1String("BC") ||
                            tokens.back() == QLatin1String("BCE"))) {
    beforeEra = true;
    tokens.removeLast();
  }
  int day = 0, month = 0, year = 0;
  bool dual = false;
  if (tokens.size() == 1) {
    year = YearOfToken(tokens[0], dual);
  } else if (tokens.size() == 2) {
    month = MonthNumber(tokens[0]);
    year = YearOfToken(tokens[1], dual);
    if (month == 0) return notAsWritten;
  } else if (tokens.size() == 3) {
    if (!IsNumberToken(tokens[0]) || tokens[0].size() > 2) return notAsWritten;
    day = tokens[0].toInt();
    month = MonthNumber(tokens[1]);
    year = YearOfToken(tokens[2], dual);
    if (month == 0) return notAsWritten;
  } else {
    return notAsWritten;
  }
  if (year <= 0) return notAsWritten;
  // A dual year is written only in Old Style dating: the day is a Julian one.
  if (dual && calendar == Calendar::Unmarked) calendar = Calendar::Julian;
  // An impossible day (30 FEB, 31 APR, day 0) keeps its month and year.
  const bool gregorian = calendar == Calendar::Gregorian ||
                         (calendar == Calendar::Unmarked && !beforeEra && year * 10000 + month * 100 + day >= 15821015);
  const bool impossible = tokens.size() == 3 && (day < 1 || day > DaysInMonth(year, month, gregorian));
  // The tree holds Gregorian dates, Julian ones before the reform: a date marked with the other
  // calendar is converted when it names a day, and only approximate when it does not.
  bool converted = false;
  if (!beforeEra && calendar != Calendar::Unmarked) {
    const bool julian = calendar == Calendar::Julian;
    const int m = qMax(month, 1), d = qMax(day, 1);
    const qint64 jd = julian ? JulianDayOfJulian(year, m, d) : JulianDayOfGregorian(year, m, d);
    converted = julian == (jd >= GregorianReformDay);
    if (converted && day > 0 && !impossible) {
      if (julian) GregorianOfJulianDay(jd, year, month, day);
      else JulianOfJulianDay(jd, year, month, day);
    }
  }
  if (impossible || qualified) day = 0;
  const int value = year * 10000 + month * 100 + day;
  return {beforeEra ? -value : value, !(qualified || dual || impossible || converted)};
}

int ParseGedcomDate(const QString& text) { return ReadGedcomDate(text).value; }

bool IsEventTag(QStringView tag) { return FindEventTag(tag) != nullptr; }

QString EventTagName(QStringView tag) {
  const TGEvent_Tags* row = FindEventTag(tag);
  return row && *row->name ? SharedEventName(*row) : UpperCaseText(tag.toString());
}

namespace {

// Parses text piece by piece. A piece must end at the end of a line and, except for the last one,
// right before a level-0 line, so that every record lies within one piece.
class TGedcomParser {
 public:
  explicit TGedcomParser(TGedcomLists& lists) : Lists(lists), Reader(lists) {}

  void Feed(QStringView text) {
    NextLineNo = ForEachLine(text, [&](QStringView lineText, int lineNo) { AddLine(lineText, lineNo); }, NextLineNo);
    Reader.EndOfText();
  }

  bool Finish() {
    Reader.Finish();
    if (!Reader.sawRecord) {
      Lists.warnings.append({0, QStringLiteral("The file holds no GEDCOM records."), QString()});
      return false;
    }
    Lists.cutShort = !Reader.sawTrailer;
    if (Lists.cutShort)
      Lists.warnings.append({0, QStringLiteral("The file ends without its trailer record (TRLR); it may be cut off."), QString()});
    return true;
  }

 private:
  // The level a line that fails the grammar starts with; -1 when it starts with none, -2 when blank.
  static int LeadingLevel(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (IsBlank(text[i]) || text[i] == QChar(0xFEFF))) ++i;
    if (i == text.size()) return -2;
    const qsizetype start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i == start || i - start > 2 ? -1 : text.mid(start, i - start).toInt();
  }

  void AddLine(QStringView lineText, int lineNo) {
    TGedcomLine line;
    if (!ParseGedcomLine(lineText, line)) {
      const int level = LeadingLevel(lineText);
      if (level == -2) return;
      Lists.warnings.append({lineNo, QStringLiteral("This line does not follow the GEDCOM grammar and was skipped."), QString()});
      if (level >= 0) {  // the lines under it belong to it, not to the structure before it
        DamagedLevel = level;
        WarnedDamaged = false;
      }
      return;
    }
    if (DamagedLevel >= 0) {
      if (line.level > DamagedLevel) {
        if (!WarnedDamaged)
          Lists.warnings.append({lineNo, QStringLiteral("The lines under a damaged line were skipped."), QString()});
        WarnedDamaged = true;
        return;
      }
      DamagedLevel = -1;
    }
    if (line.level > 0 && !InRecord) return;  // lines before the first record belong to none
    if (line.level > PreviousLevel + 1)
      Lists.warnings.append({lineNo, QStringLiteral("The level of this line jumps by more than one."), QString()});
    line.lineNo = lineNo;
    PreviousLevel = line.level;
    InRecord = true;
    Reader.AddLine(line);
  }

  TGedcomLists& Lists;
  TGedcomReader Reader;
  int PreviousLevel = -1;
  int DamagedLevel = -1;  // level of the last line that failed the grammar, while its lines follow
  bool WarnedDamaged = false;
  bool InRecord = false;
  int NextLineNo = 1;
};

bool IsLineEndChar(QChar c) { return c == u'\n' || c == u'\r'; }

// Where decoded text can be cut for the parser: the start of its last complete level-0 line that
// follows the grammar, so that every record, and every damaged record with its lines, lies within
// one piece; -1 when there is none. Line starts before `scanned` were rejected by earlier calls, so
// only text added since is looked at; `scanned` moves on past what this call looked at.
qsizetype FindCut(const QString& text, qsizetype& scanned) {
  qsizetype end = text.size();  // after the last line end: later lines are not complete
  while (end > scanned && !IsLineEndChar(text.at(end - 1))) --end;
  if (end <= scanned) return -1;
  qsizetype cut = -1;
  for (qsizetype i = end - 1; i >= qMax(scanned, qsizetype(1)); --i) {
    if (text.at(i) != u'0' || !IsLineEndChar(text.at(i - 1))) continue;
    qsizetype lineEnd = i;
    while (!IsLineEndChar(text.at(lineEnd))) ++lineEnd;
    TGedcomLine line;
    if (ParseGedcomLine(QStringView(text).mid(i, lineEnd - i), line) && line.level == 0) {
      cut = i;
      break;
    }
  }
  scanned = end;
  return cut;
}

// True when the bytes end inside a UTF-8 sequence (a file cut off in the middle of a letter).
bool EndsInsideUtf8Sequence(const QByteArray& bytes) {
  for (qsizetype back = 1; back <= 4 && back <= bytes.size(); ++back) {
    const uchar b = uchar(bytes.at(bytes.size() - back));
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte
    const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back;
  }
  return false;
}

bool HasNonAscii(const QByteArray& bytes) {
  for (const char b : bytes)
    if (uchar(b) >= 0x80) return true;
  return false;
}

// The file's bytes up to the end of its header, or the whole file when that ends first.
QByteArray PeekHeader(QFile& file) {
  for (qint64 size = 64 * 1024;; size *= 4) {
    const QByteArray head = file.peek(size);
    bool complete = false;
    const QByteArrayView header = GedcomHeaderBytes(head, complete);
    if (complete || head.size() < size) return header.toByteArray();
  }
}

void WarnGuessedCharset(TGedcomLists& lists, qsizetype at, const QString& charset) {
  lists.warnings.insert(at, {0, QStringLiteral("The file's character set was guessed from its contents: %s"), charset});
}

// Reads a UTF-8 file piece by piece, so that neither its bytes nor its whole text are held while
// the records are read. False when the file is not valid UTF-8 (nothing is then kept in `lists`).
bool ReadUtf8Pieces(QFile& file, const TGedcomUtf8Reading& reading, qint64 pieceBytes, TGedcomLists& lists,
                    bool& ok) {
  QStringDecoder decoder(QStringConverter::Utf8);  // keeps a letter split between two pieces
  TGedcomParser parser(lists);
  QString pending;
  qsizetype scanned = 0;
  bool nonAscii = false;
  QByteArray bytes;
  file.seek(reading.markSize);
  while (!file.atEnd()) {
    bytes = file.read(pieceBytes);
    if (bytes.isEmpty()) break;
    nonAscii = nonAscii || HasNonAscii(bytes);
    pending += decoder.decode(bytes);
    if (decoder.hasError()) return false;
    const qsizetype cut = FindCut(pending, scanned);
    if (cut > 0) {
      parser.Feed(QStringView(pending).first(cut));
      pending.remove(0, cut);
      scanned -= cut;
    }
  }
  if (file.error() != QFileDevice::NoError || EndsInsideUtf8Sequence(bytes)) return false;
  parser.Feed(pending);
  ok = parser.Finish();
  if (reading.guessed && nonAscii) WarnGuessedCharset(lists, 0, QStringLiteral("UTF-8"));  // as decoding comes first
  return true;
}

}  // namespace

bool ParseGedcomRecords(const QString& text, TGedcomLists& lists) {
  TGedcomParser parser(lists);
  parser.Feed(text);
  return parser.Finish();
}

bool ReadGedcomBytes(QByteArray bytes, TGedcomLists& lists) {
  const TGedcomText decoded = DecodeGedcomBytes(bytes);
  bytes = QByteArray();
  if (!decoded.guessed.isEmpty()) WarnGuessedCharset(lists, lists.warnings.size(), decoded.guessed);
  if (!decoded.exact)
    lists.warnings.append({0, QStringLiteral("Some characters could not be decoded and were replaced."), QString()});
  return ParseGedcomRecords(decoded.text, lists);
}

bool ReadGedcom(const QString& fileName, TGedcomLists& lists, qint64 pieceBytes) {
  lists = TGedcomLists();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    lists.warnings.append({0, QStringLiteral("The file cannot be read."), QString()});
    return false;
  }
  const TGedcomUtf8Reading reading = GedcomUtf8Reading(PeekHeader(file));
  bool ok = false;
  if (reading.utf8 && ReadUtf8Pieces(file, reading, pieceBytes, lists, ok)) return ok;
  // Another encoding, or bytes that are not UTF-8 after all: the whole file with its fallbacks.
  lists = TGedcomLists();
  file.seek(0);
  return ReadGedcomBytes(file.readAll(), lists);
}
