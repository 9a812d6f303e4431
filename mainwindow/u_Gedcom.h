#pragma once
// The GEDCOM reader: reads a *.ged file into in-memory individuals (TGedPerson) and families
// (TGedFamily) and links them (spouses to new person ids, children to their parents, note pointers
// to note records). Lines are read by the GEDCOM grammar (level, optional xref, tag, value); the
// text encoding comes from a byte-order mark or the header's CHAR line (ANSEL included) with the
// file's evidence (u_GedcomEncoding.h). The reader
// needs Qt Core only, shows nothing and writes nothing into a tree: problems come back as warnings
// whose texts are English sources for `_`, translated when shown.

#include <QByteArray>
#include <QList>
#include <QString>

#include "foundation/QivUtil.h"

struct TVeroq_Date {
  int kind = 0;   // 1 for a date read from DATE
  int value = 0;  // integer date YYYYMMDD (00 = part not given, negative = before the era)
  int extra1 = 0;
  int extra2 = 0;
};
using TVeroq_Dates = QList<TVeroq_Date>;

// The nine texts of a place. Files fill the ninth (the PLAC value) and seldom another, so the other
// eight take room only once one of them is written; reading one never written gives "".
class TPlaceTexts {
 public:
  static constexpr int Count = 9;
  static constexpr int size() { return Count; }
  const QString& operator[](int index) const;  // index 0..8
  QString& operator[](int index);

 private:
  QString FLast;
  QList<QString> FOthers;  // empty, or the texts 0..7
};

struct TPlace {
  TPlaceTexts texts;  // texts[8] holds the PLAC value as written
};

struct TGEvent {
  QString name;  // the event table's name, or the tag when the table gives none
  TVeroq_Dates dates;
  QString dateText;  // the DATE as written, when `dates` does not hold it as written (see ReadGedcomDate)
  QString time;
  TPlace place;
};
using TGEvents = QList<TGEvent>;

struct TPerson_Data {
  QString id;  // a new GUID text
  QString father_id;
  QString mother_id;
  QString sex;  // SEX in lower case
  QString name_prefix;
  QString name_suffix;
  QString given_name;
  QString alias;
  QString surname;
  QString nickname;
  QString name;   // the primary NAME as written, surname slashes included
  QString title;  // TITL of the individual itself (level 1)
  QString occupation;
  QString note;  // every note of the individual, joined by CR LF
  QString record_xref;
  TGEvents events;
};

// One FAMC link of an individual.
struct TGedChildLink {
  QString xref;       // the family
  bool birth = true;  // its PEDI is "birth" or not given (not adopted, foster, sealing...), and no
                      // ADOP event names both of the family's parents as adopters
  bool husbandAdopted = false;  // an ADOP event's FAMC names this family, its ADOP value HUSB
  bool wifeAdopted = false;     // ... WIFE
};

struct TGedPerson {
  QString xref;  // without its at signs
  QString uid;   // _UID
  QString fams;  // family in which the person is a spouse (the last FAMS)
  QString famc;  // family in which the person is a child (the last FAMC)
  QList<TGedChildLink> childLinks;  // every FAMC, in file order
  int childFamily = -1;  // index in the families of the family that gives the parents; -1 for none
  QStringList adopterIds;  // ids of the childFamily's parents who adopted the person: not his parents
  TPerson_Data data;
};

struct TGedFamily {
  QString xref;
  QString husband_xref;
  QString wife_xref;
  QString husband_id;  // new ids of the partners, filled by the linking
  QString wife_id;
  QString submitter_xref;
  TStringArray children;  // CHIL xrefs in file order
  TGEvents events;
};

struct TSpouse {
  QString father_id;
  QString mother_id;
};

struct TGEvent_Tags {
  const char* tag;
  const char* name;  // empty when the table gives no name
};

// One problem found while reading. `text` is an English source text for `_`; its "%s", when present,
// takes `value` (SafeFormat after translating).
struct TGedcomWarning {
  int line = 0;  // 1-based line number; 0 for the file as a whole
  QString text;
  QString value;
};

struct TGedcomLists {
  QList<TGedPerson> persons;
  QList<TGedFamily> families;
  TStringArray personXrefs;  // index for index with persons
  TStringArray familyXrefs;  // index for index with families
  QList<TGedcomWarning> warnings;
  QStringList skippedRecords;  // "@xref@ name" of each record skipped for an id used before (also a warning)
  int otherParentLinks = 0;  // links of a child to families other than the one that gives the parents
  bool cutShort = false;     // the file ends before its trailer record (TRLR)
};

// Records of texts and lists move by their bytes when their lists grow.
Q_DECLARE_TYPEINFO(TVeroq_Date, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(TGEvent, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TGedChildLink, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TGedPerson, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TGedFamily, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TGedcomWarning, Q_RELOCATABLE_TYPE);

// ---- Entry points ----

// The size of the pieces a UTF-8 file is read in.
constexpr qint64 GedcomPieceBytes = 1 << 20;

// Reads a GEDCOM file. False (lists empty apart from a warning) when the file is missing,
// unreadable or holds no GEDCOM record; a damaged file is read as far as it goes, with warnings.
// The result does not depend on `pieceBytes`, which tests make small.
bool ReadGedcom(const QString& fileName, TGedcomLists& lists, qint64 pieceBytes = GedcomPieceBytes);
// The same on the bytes of a file. Bytes handed over (moved in) are released once decoded, so a
// large file is not held twice while its records are read.
bool ReadGedcomBytes(QByteArray bytes, TGedcomLists& lists);
// Parses decoded text (any of the line ends CR, LF, CR LF, LF CR) and links the records.
bool ParseGedcomRecords(const QString& text, TGedcomLists& lists);

// ---- Pieces, public for their own tests ----

// One GEDCOM line by its grammar: level (one or two digits), optional @xref@, tag, optional value.
// Leading blanks and tabs are allowed; the tag keeps its case. Views point into `text`.
struct TGedcomLine {
  int level = -1;
  QStringView xref;   // without its at signs
  QStringView tag;
  QStringView value;  // the text after the one delimiter behind the tag, blanks kept
  int lineNo = 0;
};
bool ParseGedcomLine(QStringView text, TGedcomLine& line);

// A GEDCOM date value as the tree can hold it: an integer date YYYYMMDD with 00 for parts not given,
// and whether that is the date as written. The tree keeps one exact or partial date, so
// - a qualified date (ABT, CAL, EST, BEF, AFT, INT, a period FROM..TO or a range BET..AND) keeps the
//   month and year (or the year) of its first date;
// - an impossible day (30 FEB, 31 APR, day 0) keeps its month and year;
// - a dual year "1745/46" is the second year, and an unmarked date with one is a Julian date (dual
//   years are written only in Old Style dating);
// - a Julian date from the reform on is converted to the Gregorian calendar and a Gregorian one
//   before it to the Julian calendar, as the tree holds old dates (a month or year alone stays);
// - another calendar (Hebrew, French republican, unknown), a phrase alone or an unreadable value
//   gives 0.
// Each of these is not as written; an unmarked date and an empty value are.
struct TGedcomDate {
  int value = 0;  // negative before the era
  bool asWritten = true;
};
TGedcomDate ReadGedcomDate(const QString& text);
// ReadGedcomDate's value.
int ParseGedcomDate(const QString& text);

bool IsEventTag(QStringView tag);
QString EventTagName(QStringView tag);  // the table's name, or the upper-cased tag
