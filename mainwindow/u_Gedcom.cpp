#include "mainwindow/u_Gedcom.h"

#include "foundation/TextFile.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <memory>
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
QString Trimmed(QStringView text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.mid(first, last - first).toString();
}

// "@I1@" to "I1"; a value that is no pointer stays as it is, trimmed.
QString PointerXref(QStringView value) {
  QString text = Trimmed(value);
  if (text.size() >= 2 && text.startsWith(QLatin1Char('@'))) {
    const qsizetype end = text.indexOf(QLatin1Char('@'), 1);
    return end < 0 ? text.mid(1) : text.mid(1, end - 1);
  }
  return text;
}

bool IsPointer(QStringView value) {
  const QString text = Trimmed(value);
  return text.size() >= 3 && text.startsWith(QLatin1Char('@')) && text.endsWith(QLatin1Char('@')) &&
         !text.startsWith(QLatin1String("@#")) && !text.contains(QLatin1Char(' '));
}

// ---- Encodings ----

// ANSEL 0xA1..0xFE; 0 for an undefined byte. 0xE0 and above are combining marks.
constexpr char16_t AnselTable[0xFF - 0xA1] = {
    0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7,  // A1-A8
    0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,              // A9-AF
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA,  // B0-B7
    0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0x25A1, 0x25A0,  // B8-BF
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF,  // C0-C7
    0x20AC, 0,      0,      0,      0,      0x0065, 0x006F, 0x00DF,  // C8-CF
    0,      0,      0,      0,      0,      0,      0,      0,       // D0-D7
    0,      0,      0,      0,      0,      0,      0,      0,       // D8-DF
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,  // E0-E7
    0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,  // E8-EF
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,  // F0-F7
    0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313,          // F8-FE
};

bool DecodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes, QString& text) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  text = decoder.decode(bytes);
  return !decoder.hasError();
}

// The header's value of a level-1 tag (CHAR, LANG), read from the bytes as Latin-1 up to the next
// record; empty when absent.
QString HeaderValue(const QString& head, const char* tag) {
  qsizetype start = 0;
  bool first = true;
  while (start < head.size()) {
    qsizetype end = start;
    while (end < head.size() && head.at(end) != QLatin1Char('\n') && head.at(end) != QLatin1Char('\r'))
      ++end;
    TGedcomLine line;
    if (ParseGedcomLine(QStringView(head).mid(start, end - start), line)) {
      if (line.level == 0 && !first) break;
      first = false;
      if (line.level == 1 && IsTag(line.tag, tag)) return UpperCaseText(Trimmed(line.value));
    }
    start = end + 1;
  }
  return QString();
}

// Header character sets read as UTF-8 first: UTF-8 itself, Unicode, and ASCII or ANSI, whose files
// often are UTF-8 in fact (each falls back when the bytes are not).
bool IsUtf8Charset(const QString& charset) {
  return charset.isEmpty() || charset.startsWith(QLatin1String("UTF")) || charset == QLatin1String("UNICODE") ||
         charset == QLatin1String("ASCII") || charset == QLatin1String("ANSI") ||
         charset.startsWith(QLatin1String("IBM WIN"));
}

// windows-1256 for Arabic-script files, else windows-1252: the header's language decides, then
// whether windows-1252 maps every byte, then whether high letters stand in runs (Arabic words in
// windows-1256 are runs of bytes from 0xC0 on; Latin words seldom have three accented letters in a row).
QString DecodeAnsi(const QByteArray& bytes, const QString& language) {
  QString text;
  const bool arabicLanguage = language.contains(QLatin1String("ARABIC")) ||
                              language.contains(QLatin1String("PERSIAN")) ||
                              language.contains(QLatin1String("FARSI")) || language.contains(QLatin1String("URDU"));
  if (!arabicLanguage && DecodeCodePage(bytes, "WINDOWS-1252", text)) {
    int run = 0;
    bool arabicRuns = false;
    for (const char byte : bytes) {
      run = uchar(byte) >= 0xC0 ? run + 1 : 0;
      if (run >= 3) {
        arabicRuns = true;
        break;
      }
    }
    if (!arabicRuns) return text;
  }
  if (DecodeCodePage(bytes, "WINDOWS-1256", text)) return text;
  return QString::fromLatin1(bytes);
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

qint64 JulianDayOfJulian(int year, int month, int day) {
  const int a = (14 - month) / 12;
  const qint64 y = qint64(year) + 4800 - a;
  const int m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083;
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

bool IsNumberToken(QStringView token) {
  if (token.isEmpty()) return false;
  for (const QChar c : token)
    if (!IsDigit(c)) return false;
  return true;
}

// A year token: digits, optionally a dual year "1750/51" (the year as written counts).
int YearOfToken(QStringView token) {
  const qsizetype slash = token.indexOf(QLatin1Char('/'));
  const QStringView digits = slash < 0 ? token : token.left(slash);
  if (!IsNumberToken(digits) || digits.size() > 4) return 0;
  return digits.toInt();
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

  // The value of line i with its CONT (new line) and CONC (joined as written) lines.
  QString ReadText(size_t i) const {
    QString text = Record[i].value.toString();
    const size_t end = EndOf(i);
    for (size_t j = i + 1; j < end; ++j) {
      if (Record[j].level != Record[i].level + 1) continue;
      if (IsTag(Record[j].tag, "CONT")) {
        text += QLatin1String("\r\n");
        text += Record[j].value;
      } else if (IsTag(Record[j].tag, "CONC")) {
        text += Record[j].value;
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
        const int value = ParseGedcomDate(line.value.toString());
        if (value != 0) event.dates.append({1, value, 0, 0});
        // The time of a change stamp stands under its DATE.
        const size_t dateEnd = EndOf(j);
        for (size_t k = j + 1; k < dateEnd; ++k)
          if (Record[k].level == level + 2 && IsTag(Record[k].tag, "TIME") && event.time.isEmpty())
            event.time = Trimmed(Record[k].value);
      } else if (IsTag(line.tag, "TIME")) {
        event.time = Trimmed(line.value);
      } else if (IsTag(line.tag, "PLAC")) {
        event.place.texts[8] = Trimmed(line.value);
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
    } else if (!IsKnownRecord(head.tag)) {
      Warn(head.lineNo, "A record of unknown type was skipped: %s", head.tag.toString());
    }
    Record.clear();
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
    static const char* const known[] = {"HEAD", "SOUR", "REPO", "OBJE", "SUBM", "SUBN"};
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
      return false;
    }
    index.insert(key, count);
    return true;
  }

  void ReadIndividual() {
    if (!ClaimXref(PersonIndex, int(Lists.persons.size()))) return;
    TGedPerson person;
    person.xref = Record.front().xref.toString();
    person.data.id = NewGuidText();
    person.data.events.reserve(CountEvents());
    QList<TNotePiece> notes;
    bool haveName = false;
    bool inPrimaryName = false;
    for (size_t i = 1; i < Record.size(); ++i) {
      const TGedcomLine& line = Record[i];
      const QStringView tag = line.tag;
      if (IsTag(tag, "NOTE")) {
        if (IsPointer(line.value))
          notes.append({PointerXref(line.value), true});
        else
          notes.append({ReadText(i), false});
        continue;
      }
      if (line.level == 1) {
        inPrimaryName = false;
        const QString value = Trimmed(line.value);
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
        else if (IsTag(tag, "FAMC")) person.famc = PointerXref(line.value);
        else if (IsTag(tag, "FAMS")) person.fams = PointerXref(line.value);
        else if (!ReadNamePiece(tag, value, person.data, false)) {
          if (const TGEvent_Tags* row = FindEventTag(tag)) person.data.events.append(ReadEvent(i, *row));
        }
      } else if (line.level == 2 && inPrimaryName) {
        ReadNamePiece(tag, Trimmed(line.value), person.data, true);
      }
    }
    person.data.record_xref = person.xref;
    if (!notes.isEmpty()) PendingNotes.insert(int(Lists.persons.size()), notes);
    Lists.personXrefs.append(person.xref);
    Lists.persons.append(std::move(person));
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
      else if (IsTag(line.tag, "CHIL")) family.children.append(PointerXref(line.value));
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
    for (TGedPerson& person : Lists.persons) {
      TSpouse parents;
      if (!person.famc.isEmpty()) {
        const auto found = FamilyIndex.constFind(UpperCaseText(person.famc));
        if (found != FamilyIndex.constEnd()) {
          const TGedFamily& family = Lists.families.at(*found);
          parents.father_id = family.husband_id;
          parents.mother_id = family.wife_id;
        } else {
          Warn(0, "A link names a record that is not in the file: %s", person.famc);
        }
      }
      person.data.father_id = parents.father_id.isEmpty() ? QStringLiteral("-1") : parents.father_id;
      person.data.mother_id = parents.mother_id.isEmpty() ? QStringLiteral("0") : parents.mother_id;
    }
    for (auto it = PendingNotes.constBegin(); it != PendingNotes.constEnd(); ++it) {
      QStringList texts;
      for (const TNotePiece& piece : it.value()) {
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
      Lists.persons[it.key()].data.note = texts.join(QLatin1String("\r\n"));
    }
  }

  TGedcomLists& Lists;
  std::vector<TGedcomLine> Record;  // the lines of the record being read
  QHash<QString, int> PersonIndex;  // upper-cased xref to index in persons
  QHash<QString, int> FamilyIndex;
  QHash<QString, QString> NoteTexts;  // upper-cased note xref to its text
  QHash<int, QList<TNotePiece>> PendingNotes;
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

QString DecodeAnsel(const QByteArray& bytes, bool& exact) {
  QString text;
  text.reserve(bytes.size());
  QString marks;  // combining marks waiting for their base letter
  bool anyMark = false;
  for (const char byte : bytes) {
    const uchar b = uchar(byte);
    char16_t c = b;
    if (b >= 0x80) {
      c = b >= 0xA1 && b <= 0xFE ? AnselTable[b - 0xA1] : 0;
      if (c == 0) {
        c = QChar::ReplacementCharacter;
        exact = false;
      }
    }
    if (b >= 0xE0 && c != QChar::ReplacementCharacter) {
      marks += QChar(c);
      anyMark = true;
      continue;
    }
    text += QChar(c);
    if (!marks.isEmpty() && c != u'\r' && c != u'\n') {
      text += marks;
      marks.clear();
    }
  }
  text += marks;
  return anyMark ? text.normalized(QString::NormalizationForm_C) : text;
}

QString DecodeGedcomBytes(const QByteArray& bytes, bool& exact) {
  exact = true;
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    exact = DecodeWith(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3), text);
    return text;
  }
  // UTF-16 by its mark, or without one by the zero byte beside the first "0".
  const bool le = bytes.startsWith("\xFF\xFE") || (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0);
  const bool be = bytes.startsWith("\xFE\xFF") || (bytes.size() >= 2 && bytes[0] == 0 && bytes[1] != 0);
  if (le || be) {
    const bool mark = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    QByteArrayView body = QByteArrayView(bytes).sliced(mark ? 2 : 0);
    if (body.size() % 2 != 0) {
      exact = false;
      body.chop(1);
    }
    if (!DecodeWith(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, body, text)) exact = false;
    return text;
  }

  const QString head = QString::fromLatin1(bytes.left(8192));
  const QString charset = HeaderValue(head, "CHAR");
  const QString language = UpperCaseText(HeaderValue(head, "LANG"));
  if (charset == QLatin1String("ANSEL")) return DecodeAnsel(bytes, exact);
  if (IsUtf8Charset(charset)) {
    // ASCII files often carry ANSI letters, and UTF-8 ones stray code-page bytes: each falls back.
    if (DecodeWith(QStringConverter::Utf8, bytes, text)) return text;
    if (charset.startsWith(QLatin1String("UTF")) || charset == QLatin1String("UNICODE")) exact = false;
    return DecodeAnsi(bytes, language);
  }
  // A code page named by the header (IBMPC, MACINTOSH, ISO-8859-x, CP1250 ...).
  const QByteArray name = charset == QLatin1String("IBMPC")       ? QByteArray("CP437")
                          : charset == QLatin1String("MACINTOSH") ? QByteArray("MACINTOSH")
                                                                  : charset.toLatin1();
  if (DecodeCodePage(bytes, name.constData(), text)) return text;
  exact = false;
  if (DecodeWith(QStringConverter::Utf8, bytes, text)) return text;
  return DecodeAnsi(bytes, language);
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

int ParseGedcomDate(const QString& input) {
  QString text = UpperCaseText(TrimText(input));
  // Calendar escape, or the calendar word that stands in its place.
  enum class Calendar { Gregorian, Julian, Other } calendar = Calendar::Gregorian;
  for (;;) {
    const qsizetype at = text.indexOf(QLatin1String("@#D"));
    if (at < 0) break;
    const qsizetype end = text.indexOf(QLatin1Char('@'), at + 3);
    const QString name = TrimText(text.mid(at + 3, end < 0 ? -1 : end - at - 3));
    if (name == QLatin1String("JULIAN")) calendar = Calendar::Julian;
    else if (name != QLatin1String("GREGORIAN")) calendar = Calendar::Other;
    text.remove(at, end < 0 ? text.size() - at : end - at + 1);
  }
  const qsizetype phrase = text.indexOf(QLatin1Char('('));
  if (phrase >= 0) text.truncate(phrase);  // "INT 1900 (about then)" keeps its date; a phrase alone gives none
  QStringList tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (QString& token : tokens)
    if (token.endsWith(QLatin1Char('.')) && token != QLatin1String("B.C.")) token.chop(1);
  if (!tokens.isEmpty()) {
    if (tokens.front() == QLatin1String("JULIAN")) calendar = Calendar::Julian, tokens.removeFirst();
    else if (tokens.front() == QLatin1String("GREGORIAN")) tokens.removeFirst();
    else if (tokens.front() == QLatin1String("HEBREW") || tokens.front() == QLatin1String("FRENCH_R"))
      return 0;
  }
  if (calendar == Calendar::Other) return 0;
  // The first date of a period or range: drop the qualifier, stop at TO or AND.
  while (!tokens.isEmpty() && IsQualifier(tokens.front())) tokens.removeFirst();
  if (!tokens.isEmpty() && tokens.front() == QLatin1String("TO")) tokens.removeFirst();
  for (qsizetype k = 0; k < tokens.size(); ++k)
    if (tokens[k] == QLatin1String("TO") || tokens[k] == QLatin1String("AND") || tokens[k] == QLatin1String("-")) {
      tokens = tokens.mid(0, k);
      break;
    }
  bool beforeEra = false;
  if (!tokens.isEmpty() && (tokens.back() == QLatin1String("B.C.") || tokens.back() == QLatin1String("BC") ||
                            tokens.back() == QLatin1String("BCE"))) {
    beforeEra = true;
    tokens.removeLast();
  }
  int day = 0, month = 0, year = 0;
  if (tokens.size() == 1) {
    year = YearOfToken(tokens[0]);
  } else if (tokens.size() == 2) {
    month = MonthNumber(tokens[0]);
    year = YearOfToken(tokens[1]);
    if (month == 0) return 0;
  } else if (tokens.size() == 3) {
    if (!IsNumberToken(tokens[0]) || tokens[0].size() > 2) return 0;
    day = tokens[0].toInt();
    month = MonthNumber(tokens[1]);
    year = YearOfToken(tokens[2]);
    if (month == 0 || day < 1 || day > 31) return 0;
  } else {
    return 0;
  }
  if (year <= 0) return 0;
  if (calendar == Calendar::Julian && !beforeEra && day > 0 && JulianDayOfJulian(year, month, day) >= 2299161)
    GregorianOfJulianDay(JulianDayOfJulian(year, month, day), year, month, day);
  const int value = year * 10000 + month * 100 + day;
  return beforeEra ? -value : value;
}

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
    if (!Reader.sawTrailer)
      Lists.warnings.append({0, QStringLiteral("The file ends without its trailer record (TRLR); it may be cut off."), QString()});
    return true;
  }

 private:
  void AddLine(QStringView lineText, int lineNo) {
    TGedcomLine line;
    if (!ParseGedcomLine(lineText, line)) {
      bool blank = true;
      for (const QChar c : lineText) blank = blank && IsBlank(c);
      if (!blank) Lists.warnings.append({lineNo, QStringLiteral("This line does not follow the GEDCOM grammar and was skipped."), QString()});
      return;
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
  bool InRecord = false;
  int NextLineNo = 1;
};

// Where the decoded text can be cut: the start of the last level-0 line ("0" right after a line
// end) at or after `from`; -1 when there is none.
qsizetype LastRecordStart(const QString& text, qsizetype from) {
  for (qsizetype i = text.size() - 2; i > from && i > 0; --i)
    if (text.at(i) == u'0' && (text.at(i + 1) == u' ' || text.at(i + 1) == u'\t') &&
        (text.at(i - 1) == u'\n' || text.at(i - 1) == u'\r'))
      return i;
  return -1;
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

// True when the file is read as UTF-8 (see DecodeGedcomBytes): a UTF-8 mark, or no UTF-16 text and a
// header that names UTF-8, Unicode, ASCII, ANSI or nothing. `markSize` gets the mark's length.
bool IsUtf8File(const QByteArray& head, int& markSize) {
  markSize = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  if (markSize) return true;
  if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || (head.size() >= 2 && (head[0] == 0 || head[1] == 0)))
    return false;
  return IsUtf8Charset(HeaderValue(QString::fromLatin1(head), "CHAR"));
}

// Reads a UTF-8 file piece by piece, so that neither its bytes nor its whole text are held while
// the records are read. False when the file is not valid UTF-8 (nothing is then kept in `lists`).
bool ReadUtf8Pieces(QFile& file, int markSize, TGedcomLists& lists, bool& ok) {
  constexpr qint64 PieceBytes = 1 << 20;
  QStringDecoder decoder(QStringConverter::Utf8);  // keeps a letter split between two pieces
  TGedcomParser parser(lists);
  QString pending;
  QByteArray bytes;
  file.seek(markSize);
  while (!file.atEnd()) {
    bytes = file.read(PieceBytes);
    if (bytes.isEmpty()) break;
    pending += decoder.decode(bytes);
    if (decoder.hasError()) return false;
    const qsizetype cut = LastRecordStart(pending, 0);
    if (cut > 0) {
      parser.Feed(QStringView(pending).first(cut));
      pending.remove(0, cut);
    }
  }
  if (file.error() != QFileDevice::NoError || EndsInsideUtf8Sequence(bytes)) return false;
  parser.Feed(pending);
  ok = parser.Finish();
  return true;
}

}  // namespace

bool ParseGedcomRecords(const QString& text, TGedcomLists& lists) {
  TGedcomParser parser(lists);
  parser.Feed(text);
  return parser.Finish();
}

bool ReadGedcomBytes(QByteArray bytes, TGedcomLists& lists) {
  bool exact = true;
  const QString text = DecodeGedcomBytes(bytes, exact);
  bytes = QByteArray();
  if (!exact)
    lists.warnings.append({0, QStringLiteral("Some characters could not be decoded and were replaced."), QString()});
  return ParseGedcomRecords(text, lists);
}

bool ReadGedcom(const QString& fileName, TGedcomLists& lists) {
  lists = TGedcomLists();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    lists.warnings.append({0, QStringLiteral("The file cannot be read."), QString()});
    return false;
  }
  int markSize = 0;
  bool ok = false;
  if (IsUtf8File(file.peek(8192), markSize) && ReadUtf8Pieces(file, markSize, lists, ok)) return ok;
  // Another encoding, or bytes that are not UTF-8 after all: the whole file with its fallbacks.
  lists = TGedcomLists();
  file.seek(0);
  return ReadGedcomBytes(file.readAll(), lists);
}

TGedcomLists ImportGedcom(const QString& fileName) {
  TGedcomLists lists;
  ReadGedcom(fileName, lists);
  return lists;
}
