// Tests of the GEDCOM reader: the line grammar, records and links, dates, encodings, line ends,
// damaged input and a generated file of a few thousand persons.

#include "mainwindow/u_Gedcom.h"
#include "mainwindow/u_GedcomEncoding.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QStringList>

#include "tests/support/TestSupport.h"

namespace {

// Runs the record parser on text that is already decoded, so these tests bypass the byte-level
// choice of character set; the bool it returns is dropped, and callers check the lists instead.
TGedcomLists Parse(const QString& text) {
  TGedcomLists lists;
  ParseGedcomRecords(text, lists);
  return lists;
}

// Every line ends in '\n', the last one too, so the parser sees a complete final line, usually "0
// TRLR".
QString Lines(const QStringList& lines) { return lines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

// Matches the warning's text template with its %s still in it, not a formatted message; the record
// or link named goes in the warning's value. For example, a missing note N9 is found by "The note
// record %s was not found.".
bool HasWarning(const TGedcomLists& lists, const char* text) {
  for (const TGedcomWarning& w : lists.warnings)
    if (w.text == QLatin1String(text)) return true;
  return false;
}

}  // namespace

// The parser works by tokens, not by column: leading spaces, a tab as separator, a two-digit level
// and a lower-case tag are all read. Only one space after the tag is taken as the separator, so "2
// CONC  word" keeps " word", which CONC needs in order to join words.
TEST(GedcomLine, GrammarNotPositions) {
  struct Case {
    const char* text;
    int level;
    const char* xref;
    const char* tag;
    const char* value;
  } cases[] = {
      {"0 @I1@ INDI", 0, "I1", "INDI", ""},
      {"12 _MARNM Smith", 12, "", "_MARNM", "Smith"},
      {"   1 name John /Doe/", 1, "", "name", "John /Doe/"},
      {"2 CONC  word", 2, "", "CONC", " word"},
      {"0 @N1@ NOTE first line", 0, "N1", "NOTE", "first line"},
      {"1\tSEX M", 1, "", "SEX", "M"},
  };
  // The text is kept in a local that lives as long as line, whose fields are read back through
  // toString().
  for (const Case& c : cases) {
    TGedcomLine line;
    const QString text = QString::fromLatin1(c.text);
    // ASSERT, so a line that fails to parse stops before its fields are read.
    ASSERT_TRUE(ParseGedcomLine(text, line)) << c.text;
    EXPECT_EQ(line.level, c.level) << c.text;
    // The xref comes back without its @ signs: "0 @I1@ INDI" gives "I1".
    EXPECT_EQ(line.xref.toString(), QLatin1String(c.xref)) << c.text;
    EXPECT_EQ(line.tag.toString(), QLatin1String(c.tag)) << c.text;
    EXPECT_EQ(line.value.toString(), QLatin1String(c.value)) << c.text;
  }
  // Rejected forms, in order: an empty line, no level, "123" as a level, a level alone, an xref
  // with no tag, an xref with no closing @, and a level that does not start with a digit.
  for (const char* bad : {"", "NAME x", "123 NAME x", "1", "1 @I1@", "1 @I1", "x1 NAME"}) {
    TGedcomLine line;
    EXPECT_FALSE(ParseGedcomLine(QString::fromLatin1(bad), line)) << bad;
  }
}

// What the tree can hold of each date form, and whether that is the date as written: a qualified
// or impossible date keeps its month and year, another calendar or a phrase gives nothing, a dual
// year is the later year of an Old Style (Julian) date, and no date becomes another exact day.
TEST(GedcomDate, Table) {
  // value is yyyymmdd, with 00 for an unknown month or day and a negative sign for BC ("44 BC"
  // gives -440000). asWritten is false whenever the stored value is not the date as written. Cases
  // from the table: "ABT 12 MAR 1850" drops the day (18500300), and "29 FEB 1900" keeps only its
  // month, while "29 FEB 1500" is kept whole. A dual year counts only when its second part is the
  // next year: 1745/46 and 1699/00 are read, 1750/53 gives 0.
  struct Case {
    const char* text;
    int value;
    bool asWritten;
  } cases[] = {
      {"12 MAR 1850", 18500312, true}, {"JAN 1900", 19000100, true}, {"1900", 19000000, true},
      {"", 0, true}, {"44 BC", -440000, true}, {"abt. 1900", 19000000, false},
      {"ABT 1850", 18500000, false}, {"EST 1850", 18500000, false}, {"CAL 1850", 18500000, false},
      {"ABT 12 MAR 1850", 18500300, false}, {"BEF 1970", 19700000, false}, {"AFT 12 MAR 1850", 18500300, false},
      {"BET 1800 AND 1810", 18000000, false}, {"FROM 1850 TO 1860", 18500000, false}, {"TO 1910", 19100000, false},
      {"BET 1 JAN 1900 AND 1905", 19000100, false}, {"INT 5 MAY 1890 (about then)", 18900500, false},
      {"(about the war)", 0, false}, {"unknown", 0, false}, {"12 FOO 1900", 0, false},
      {"11 FEB 1745/46", 17460222, false}, {"1 JAN 1699/00", 17000111, false}, {"1699/00", 17000000, false}, {"1750/53", 0, false},
      {"30 FEB 1900", 19000200, false}, {"31 APR 1901", 19010400, false}, {"29 FEB 1900", 19000200, false},
      {"29 FEB 2000", 20000229, true}, {"29 FEB 1500", 15000229, true}, {"32 JAN 1900", 19000100, false},
      {"0 MAR 1900", 19000300, false},
      // Old dates are Julian in the tree: a Gregorian one is converted, a Julian one after the reform too.
      {"@#DGREGORIAN@ 1 JAN 1900", 19000101, true}, {"@#DGREGORIAN@ 1 JAN 1500", 14991223, false},
      {"@#DGREGORIAN@ 15 OCT 1582", 15821015, true}, {"@#DGREGORIAN@ 14 OCT 1582", 15821004, false},
      {"@#DGREGORIAN@ 1500", 15000000, false}, {"@#DJULIAN@ 1 JAN 1500", 15000101, true},
      {"@#DJULIAN@ 1 JAN 1700", 17000111, false}, {"@#DJULIAN@ 1 MAR 1700", 17000312, false},
      {"@#DJULIAN@ MAR 1700", 17000300, false}, {"@#DJULIAN@ 30 FEB 1700", 17000200, false},
      {"@#DHEBREW@ 1 TSH 5780", 0, false}, {"@#DFRENCH R@ 1 VEND 1", 0, false},
  };
  // ReadGedcomDate returns both the value and the flag; the import writes the date's text into the
  // notes when asWritten is false.
  for (const Case& c : cases) {
    const TGedcomDate date = ReadGedcomDate(QString::fromLatin1(c.text));
    EXPECT_EQ(date.value, c.value) << c.text;
    EXPECT_EQ(date.asWritten, c.asWritten) << c.text;
  }
}

// Two NAME lines with their own GIVN lines, a citation under BIRT that carries its own DATE and
// NOTE, a TITL under DEAT, and a citation to a source record that is absent; none of these
// produces a warning.
TEST(GedcomRecords, IndividualFields) {
  const TGedcomLists lists = Parse(Lines({
      "0 HEAD", "1 CHAR UTF-8",
      "0 @I1@ INDI", "1 NAME John /Doe/", "2 GIVN John", "2 SURN Doe", "2 NPFX Dr", "1 NAME Johnny /Doe/",
      "2 GIVN Johnny", "1 SEX M", "1 TITL Sir", "1 OCCU Smith", "1 _UID ABC", "1 NICK Jack", "1 ALIA J.D.",
      "1 BIRT", "2 TYPE x", "2 DATE 12 MAR 1850", "3 TIME 10:00", "2 PLAC Town", "2 SOUR @S1@", "3 DATE 1 JAN 1999",
      "3 NOTE citation note", "1 CREM", "1 DEAT", "2 TITL Dr", "1 FAMS @F1@", "1 FAMS @F2@",
      "0 TRLR"}));
  // ASSERT, so persons[0] below is never read on an empty list.
  ASSERT_EQ(lists.persons.size(), 1);
  const TGedPerson& p = lists.persons[0];
  EXPECT_EQ(p.xref, "I1");
  EXPECT_EQ(p.data.record_xref, "I1");
  EXPECT_EQ(p.uid, "ABC");
  // The first NAME and its parts win; the second NAME and its GIVN Johnny are ignored.
  EXPECT_EQ(p.data.name, "John /Doe/");
  EXPECT_EQ(p.data.given_name, "John");
  EXPECT_EQ(p.data.surname, "Doe");
  EXPECT_EQ(p.data.name_prefix, "Dr");
  EXPECT_EQ(p.data.sex, "m");
  // The person's title stays "Sir"; the TITL under DEAT does not replace it.
  EXPECT_EQ(p.data.title, "Sir");
  EXPECT_EQ(p.data.occupation, "Smith");
  EXPECT_EQ(p.data.nickname, "Jack");
  EXPECT_EQ(p.data.alias, "J.D.");
  // Only the last FAMS is kept.
  EXPECT_EQ(p.fams, "F2");
  // "-1" for the father and "0" for the mother mark a person with no parents; the import places
  // such persons later.
  EXPECT_EQ(p.data.father_id, "-1");
  EXPECT_EQ(p.data.mother_id, "0");
  // 38 characters, the length of a GUID string in braces.
  EXPECT_EQ(p.data.id.size(), 38);
  ASSERT_EQ(p.data.events.size(), 3);
  // BIRT and DEAT get the names "Birth" and "Death", while CREM keeps its tag as its name.
  EXPECT_EQ(p.data.events[0].name, "Birth");
  ASSERT_EQ(p.data.events[0].dates.size(), 1);
  EXPECT_EQ(p.data.events[0].dates[0].kind, 1);
  EXPECT_EQ(p.data.events[0].dates[0].value, 18500312);  // the citation's date does not overwrite
  EXPECT_EQ(p.data.events[0].time, "10:00");
  // The place text is held in slot 8 of the place's texts.
  EXPECT_EQ(p.data.events[0].place.texts[8], "Town");
  EXPECT_EQ(p.data.events[1].name, "CREM");
  EXPECT_EQ(p.data.events[2].name, "Death");
  // The NOTE under the citation becomes the person's note.
  EXPECT_EQ(p.data.note, "citation note");
  EXPECT_TRUE(lists.warnings.isEmpty());
}

// The person's FAMC is written "@f1@" in lower case and still finds family F1. Under MARR, "2
// HUSB" with its AGE and "2 WIFE @I3@" belong to the event and do not change the couple.
TEST(GedcomRecords, FamiliesLinkParentsAndIgnoreEventHusb) {
  const TGedcomLists lists = Parse(Lines({
      "0 @I1@ INDI", "1 NAME Father", "0 @I2@ INDI", "1 NAME Mother", "0 @I3@ INDI", "1 FAMC @f1@",
      "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 MARR", "2 DATE 1 JUN 1870", "2 HUSB", "3 AGE 25",
      "2 WIFE @I3@", "1 CHIL @I3@", "1 SUBM @U1@", "0 TRLR"}));
  ASSERT_EQ(lists.persons.size(), 3);
  ASSERT_EQ(lists.families.size(), 1);
  const TGedFamily& f = lists.families[0];
  EXPECT_EQ(f.husband_xref, "I1");
  EXPECT_EQ(f.wife_xref, "I2");
  EXPECT_EQ(f.submitter_xref, "U1");
  EXPECT_EQ(f.children, QStringList{"I3"});
  EXPECT_EQ(f.husband_id, lists.persons[0].data.id);
  EXPECT_EQ(f.wife_id, lists.persons[1].data.id);
  ASSERT_EQ(f.events.size(), 1);
  // A family's marriage event is named "MARRIAGE", in upper case.
  EXPECT_EQ(f.events[0].name, "MARRIAGE");
  EXPECT_EQ(f.events[0].dates[0].value, 18700601);
  EXPECT_EQ(lists.persons[2].data.father_id, lists.persons[0].data.id);
  EXPECT_EQ(lists.persons[2].data.mother_id, lists.persons[1].data.id);
  // The xref lists follow the order of the records in the file, index for index with persons and
  // families.
  EXPECT_EQ(lists.personXrefs, (QStringList{"I1", "I2", "I3"}));
  EXPECT_EQ(lists.familyXrefs, QStringList{"F1"});
}

// The first NOTE points at N1, whose record is read with its CONT and CONC lines. The second is
// inline, and the CHAN under it adds nothing. The third points at a note record that is absent.
TEST(GedcomRecords, NotesContinuationAndPointers) {
  const TGedcomLists lists = Parse(Lines({
      "0 @I1@ INDI", "1 NOTE @N1@", "1 NOTE inline", "2 CONC  text", "2 CHAN", "3 DATE 1 JAN 2000",
      "1 NOTE @N9@", "0 @N1@ NOTE first line", "1 CONT second line", "1 CONC  joined", "0 NOTE about INDIA",
      "0 TRLR"}));
  // A level-0 NOTE with no xref is not taken for an INDI, even with "INDIA" in its value.
  ASSERT_EQ(lists.persons.size(), 1);  // "0 NOTE about INDIA" is no person
  // Notes are joined in the order of the NOTE lines, with "\r\n" between them; CONT adds "\r\n"
  // and CONC appends its value, leading space included. The missing pointer stays in the note as
  // its text, "@N9@".
  EXPECT_EQ(lists.persons[0].data.note, "first line\r\nsecond line joined\r\ninline text\r\n@N9@");
  EXPECT_TRUE(HasWarning(lists, "The note record %s was not found."));
}

// The lines test, in order: a line of control bytes, a record of unknown type, a second I1, a FAMC
// to a family that is absent, and a last line cut short with no trailer after it.
TEST(GedcomRecords, DamagedInputIsReadAsFarAsItGoes) {
  const TGedcomLists lists = Parse(QStringLiteral("0 @I1@ INDI\n1 NAME A\n\x01\x02junk\n0 @X1@ WEIRD\n"
                                                  "0 @I1@ INDI\n1 NAME Duplicate\n0 @I2@ INDI\n1 FAMC @F9@\n1 NA"));
  ASSERT_EQ(lists.persons.size(), 2);
  // The first I1 is kept, and the duplicate named "Duplicate" is skipped.
  EXPECT_EQ(lists.persons[0].data.name, "A");
  // The FAMC to the absent F9 leaves I2 with no father, "-1".
  EXPECT_EQ(lists.persons[1].data.father_id, "-1");
  EXPECT_TRUE(HasWarning(lists, "This line does not follow the GEDCOM grammar and was skipped."));
  EXPECT_TRUE(HasWarning(lists, "A record of unknown type was skipped: %s"));
  EXPECT_TRUE(HasWarning(lists, "A second record has the same id and was skipped: %s"));
  EXPECT_TRUE(HasWarning(lists, "The file ends without its trailer record (TRLR); it may be cut off."));
  EXPECT_TRUE(HasWarning(lists, "A link names a record that is not in the file: %s"));

  // An empty text and a missing file both return false; the file case leaves the lists empty.
  TGedcomLists empty;
  EXPECT_FALSE(ParseGedcomRecords(QString(), empty));
  EXPECT_FALSE(ReadGedcom(TestSupport::HomeFolder() + "/missing.ged", empty));
  EXPECT_TRUE(empty.persons.isEmpty());
}

TEST(GedcomRecords, LineEnds) {
  // All four line-end conventions must split the same way. An empty line fails the grammar, so if
  // "\n\r" were read as two line ends, the empty line between them would raise a warning.
  for (const char* end : {"\r", "\n", "\r\n", "\n\r"}) {
    const QString e = QString::fromLatin1(end);
    const TGedcomLists lists =
        Parse("0 @I1@ INDI" + e + "1 NAME A" + e + "1 NOTE x" + e + "2 CONT y" + e + "0 @I2@ INDI" + e + "0 TRLR" + e);
    ASSERT_EQ(lists.persons.size(), 2) << end;
    // CONT gives "\r\n" in the note, whatever line end the file used.
    EXPECT_EQ(lists.persons[0].data.note, "x\r\ny") << end;
    EXPECT_TRUE(lists.warnings.isEmpty()) << end;
  }
}

// The same name is read under each CHAR value. A BOM overrides the header's CHAR ANSEL. An "ASCII"
// header with high bytes is decoded as a code page. The Arabic bytes decode the same with or
// without "1 LANG Arabic".
TEST(GedcomEncoding, Table) {
  const QString name = QString::fromUtf8("J\u00F6rg M\u00FCller \u0141");
  auto file = [](const char* charset, const QByteArray& nameBytes) -> QByteArray {
    return QByteArray("0 HEAD\r\n1 CHAR ") + charset + "\r\n0 @I1@ INDI\r\n1 NAME " + nameBytes + "\r\n0 TRLR\r\n";
  };
  const QByteArray utf8Name = name.toUtf8();
  const QByteArray latinName = "J\xF6rg M\xFCller L";
  const QByteArray anselName = "J\xE8org M\xE8uller \xA1";
  struct Case {
    const char* label;
    QByteArray bytes;
    QString expected;
  } cases[] = {
      {"utf-8", file("UTF-8", utf8Name), name},
      {"utf-8 bom", "\xEF\xBB\xBF" + file("ANSEL", utf8Name), name},
      {"ansel", file("ANSEL", anselName), name},
      {"ansi", file("ANSI", latinName), QString::fromUtf8("J\u00F6rg M\u00FCller L")},
      {"ascii with ansi letters", file("ASCII", latinName), QString::fromUtf8("J\u00F6rg M\u00FCller L")},
      {"ansi arabic", QByteArray("0 HEAD\n1 CHAR ANSI\n1 LANG Arabic\n0 @I1@ INDI\n1 NAME \xE3\xCD\xE3\xCF\n0 TRLR\n"),
       QString::fromUtf8("\u0645\u062D\u0645\u062F")},
      {"ansi arabic by letter runs", file("ANSI", "\xE3\xCD\xE3\xCF"), QString::fromUtf8("\u0645\u062D\u0645\u062F")},
  };
  for (const Case& c : cases) {
    TGedcomLists lists;
    ASSERT_TRUE(ReadGedcomBytes(c.bytes, lists)) << c.label;
    ASSERT_EQ(lists.persons.size(), 1) << c.label;
    EXPECT_EQ(lists.persons[0].data.name, c.expected) << c.label;
  }
  // The header says UNICODE; the text is then written as UTF-16 in either byte order, with and
  // without a BOM, and each form must read back the same name, so the byte order is found without
  // a BOM as well.
  const QString text = QString::fromLatin1(file("UNICODE", "x")).replace("NAME x", "NAME " + name);
  for (auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
    for (bool bom : {true, false}) {
      QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
      TGedcomLists lists;
      ASSERT_TRUE(ReadGedcomBytes(encoder.encode(text), lists));
      ASSERT_EQ(lists.persons.size(), 1);
      EXPECT_EQ(lists.persons[0].data.name, name);
    }
  }
}

// An ANSEL combining mark comes before its letter, and the result is a single composed character.
// Two marks on one letter give one character. An undefined byte gives U+FFFD and clears exact.
TEST(GedcomEncoding, AnselMarksAndUndefinedBytes) {
  bool exact = true;
  EXPECT_EQ(DecodeAnsel("\xE2\x65\xF0\x63", exact), QString::fromUtf8("\u00E9\u00E7"));
  EXPECT_TRUE(exact);
  EXPECT_EQ(DecodeAnsel("\xE3\xF2\x61", exact), QString::fromUtf8("\u1EAD"));  // two marks on one letter
  EXPECT_EQ(DecodeAnsel("a\x90z", exact), QString::fromUtf8("a\uFFFDz"));
  EXPECT_FALSE(exact);
}

// Random and mutated inputs: no crash, and every record read keeps sane links.
TEST(GedcomFuzz, RandomAndMutatedInputs) {
  // The seed holds a family whose husband is also its own child, a DATE with a range, and an ANSEL
  // header, so the mutations hit these paths.
  const QByteArray seed = "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE BET 1 JAN 1900 AND 1905\n"
                          "1 FAMC @F1@\n1 NOTE @N1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n0 @N1@ NOTE x\n1 CONC y\n0 TRLR\n";
  // A fixed seed, so a failing round is the same on every run.
  QRandomGenerator random(12345);
  // sizeof minus 1 below leaves out the closing NUL, so a NUL byte is never inserted this way.
  const char alphabet[] = "0123 @#DIFNAMTRLCHSUBEXOV\n\r\t/()\xE2\xA1\xFF\xFE";
  for (int round = 0; round < 3000; ++round) {
    QByteArray bytes = seed;
    const int edits = 1 + int(random.bounded(20));
    for (int e = 0; e < edits; ++e) {
      // at may equal size(), which is a valid insert position; a removal or an overwrite there is
      // skipped by the at < size() checks.
      const int at = int(random.bounded(bytes.size() + 1));
      switch (random.bounded(3)) {
        case 0: bytes.insert(at, alphabet[random.bounded(int(sizeof alphabet - 1))]); break;
        case 1: if (at < bytes.size()) bytes.remove(at, 1 + int(random.bounded(5))); break;
        default: if (at < bytes.size()) bytes[at] = char(random.bounded(256)); break;
      }
    }
    // Every third round throws the mutated text away for 0 to 199 fully random bytes, the empty
    // input included.
    if (round % 3 == 0) {
      bytes.resize(int(random.bounded(200)));
      for (char& b : bytes) b = char(random.bounded(256));
    }
    TGedcomLists lists;
    ReadGedcomBytes(bytes, lists);
    // What must hold after any input: persons and families stay the same length as their xref
    // lists, parent ids are never empty (a missing parent is a marker instead), and no event holds
    // a date whose value is 0.
    ASSERT_EQ(lists.persons.size(), lists.personXrefs.size());
    ASSERT_EQ(lists.families.size(), lists.familyXrefs.size());
    for (const TGedPerson& p : lists.persons) {
      ASSERT_FALSE(p.data.father_id.isEmpty());
      ASSERT_FALSE(p.data.mother_id.isEmpty());
      for (const TGEvent& ev : p.data.events)
        for (const TVeroq_Date& d : ev.dates) ASSERT_NE(d.value, 0);
    }
  }
}

// A generated file: persons with names, events with citations and CONT/CONC notes, several families
// per person; checked by counts and a few persons in full.
TEST(GedcomRecords, GeneratedFile) {
  // Family f has husband I(2f-1), wife I(2f) and children I(2f+1) and I(2f+2). Person i > 2 points
  // with FAMC at F((i-1)/2); each person also has FAMS F(i) and F(i+3000), and the second of these
  // never exists. F1500 names children I3001 and I3002, which are absent; warnings are not checked
  // here.
  const int persons = 3000;
  QString text = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= persons; ++i) {
    const QString n = QString::number(i);
    text += "0 @I" + n + "@ INDI\n1 NAME Given" + n + " /Sur" + n + "/\n2 GIVN Given" + n + "\n1 SEX " +
            (i % 2 ? "M" : "F") + "\n1 BIRT\n2 DATE " + QString::number(1 + i % 28) + " MAR " +
            QString::number(1800 + i % 200) + "\n2 PLAC Place" + n + "\n2 SOUR @S1@\n3 DATE 1 JAN 2001\n" +
            "1 NOTE Note of\n2 CONC  person " + n + "\n2 CONT line two\n";
    if (i > 2) text += "1 FAMC @F" + QString::number((i - 1) / 2) + "@\n";
    text += "1 FAMS @F" + n + "@\n1 FAMS @F" + QString::number(i + persons) + "@\n";
  }
  for (int f = 1; f <= persons / 2; ++f)
    text += "0 @F" + QString::number(f) + "@ FAM\n1 HUSB @I" + QString::number(2 * f - 1) + "@\n1 WIFE @I" +
            QString::number(2 * f) + "@\n1 CHIL @I" + QString::number(2 * f + 1) + "@\n1 CHIL @I" +
            QString::number(2 * f + 2) + "@\n1 MARR\n2 DATE ABT 1850\n";
  text += "0 TRLR\n";
  TGedcomLists lists;
  ASSERT_TRUE(ParseGedcomRecords(text, lists));
  ASSERT_EQ(lists.persons.size(), persons);
  ASSERT_EQ(lists.families.size(), persons / 2);
  // Records keep file order, so index 100 is I101.
  const TGedPerson& p = lists.persons[100];  // I101
  EXPECT_EQ(p.data.name, "Given101 /Sur101/");
  EXPECT_EQ(p.data.sex, "m");
  EXPECT_EQ(p.data.note, "Note of person 101\r\nline two");
  // Worked out for I101: the day is 1 + 101 % 28 = 18 and the year is 1800 + 101 % 200 = 1901,
  // which gives 19010318.
  EXPECT_EQ(p.data.events[0].dates[0].value, 19010318);
  EXPECT_EQ(p.data.events[0].place.texts[8], "Place101");
  // The last FAMS is F(101+3000); it is kept even though no such family exists.
  EXPECT_EQ(p.fams, "F3101");
  // (101-1)/2 = 50, so I101's FAMC names F50, whose husband is I99 (index 98) and wife I100 (index
  // 99).
  EXPECT_EQ(p.data.father_id, lists.persons[98].data.id);  // F50: I99 and I100
  EXPECT_EQ(p.data.mother_id, lists.persons[99].data.id);
  EXPECT_EQ(lists.families[49].children, (QStringList{"I101", "I102"}));
  EXPECT_EQ(lists.families[0].events[0].dates[0].value, 18500000);
}

// Reading a file goes piece by piece when it is UTF-8; it must give what reading its bytes whole
// gives, whatever falls on the edges of the pieces (letters of two bytes, records, line ends), and
// fall back to the whole file when the bytes turn out not to be UTF-8.
TEST(GedcomFile, PiecesReadAsTheWholeFile) {
  // 20000 persons with Arabic UTF-8 text and CRLF line ends, with a bad line after every
  // thousandth person. Each family has only a husband, so the children get fathers but no mothers.
  QByteArray utf8 = "0 HEAD\r\n1 CHAR UTF-8\r\n";
  for (int i = 1; i <= 20000; ++i) {
    const QByteArray n = QByteArray::number(i);
    utf8 += "0 @I" + n + "@ INDI\r\n1 NAME " + QStringLiteral("عبدالرحمن").toUtf8() + n + " /" +
            QStringLiteral("آل فلان").toUtf8() + "/\r\n1 BIRT\r\n2 DATE ABT " + QByteArray::number(1700 + i % 300) +
            "\r\n2 PLAC " + QStringLiteral("مكة").toUtf8() + "\r\n1 NOTE " + QStringLiteral("ملاحظة").toUtf8() +
            "\r\n2 CONT " + n + "\r\n";
    if (i % 1000 == 0) utf8 += "garbage line\r\n";
    if (i > 2) utf8 += "1 FAMC @F" + QByteArray::number(i / 2) + "@\r\n";
  }
  for (int f = 1; f <= 10000; ++f)
    utf8 += "0 @F" + QByteArray::number(f) + "@ FAM\r\n1 HUSB @I" + QByteArray::number(2 * f - 1) + "@\r\n";
  utf8 += "0 TRLR\r\n";
  // 3 << 20 is 3,145,728 bytes.
  ASSERT_GT(utf8.size(), 3 << 20);  // several pieces

  QByteArray cp1256 = utf8;
  cp1256.replace(QStringLiteral("مكة").toUtf8(), "\xE3\xDF\xC9");  // not UTF-8 any more
  // The file ends with "1 HUSB @I19999@\r\n" (17 bytes) and "0 TRLR\r\n" (8 bytes). Dropping 20
  // bytes leaves "1 HUS", and the one added byte ends the file inside a letter and with no
  // trailer.
  QByteArray cut = utf8.left(utf8.size() - 20);
  cut.append(QStringLiteral("ع").toUtf8().left(1));  // ends inside a letter

  // Each person becomes one line with its events, and each warning one line with its line number,
  // so the two reads must also agree on order and on line counting.
  auto summary = [](const TGedcomLists& lists) {
    QStringList lines;
    for (const TGedPerson& p : lists.persons) {
      QString line = p.xref + '|' + p.data.name + '|' + p.data.note + '|' + p.famc + '|' +
                     (p.data.father_id == "0" ? "no father" : "father");
      for (const TGEvent& e : p.data.events)
        line += '|' + e.name + ':' + e.place.texts[8] + ':' + QString::number(e.dates.value(0).value);
      lines << line;
    }
    for (const TGedcomWarning& w : lists.warnings) lines << QString::number(w.line) + ' ' + w.text + ' ' + w.value;
    return lines;
  };
  // For each variant, reading the file in pieces must return what reading its bytes whole returns,
  // and give the same persons.
  for (const QByteArray* bytes : {&utf8, &cp1256, &cut}) {
    const QString file = TestSupport::WriteFile("tree.ged", *bytes);
    TGedcomLists whole, pieces;
    const bool wholeOk = ReadGedcomBytes(*bytes, whole);
    EXPECT_EQ(ReadGedcom(file, pieces), wholeOk);
    EXPECT_EQ(pieces.persons.size(), whole.persons.size());
    EXPECT_EQ(summary(pieces), summary(whole));
  }
  TGedcomLists lists;
  ReadGedcom(TestSupport::WriteFile("tree.ged", utf8), lists);
  ASSERT_EQ(lists.persons.size(), 20000);
  // Index 4999 is I5000; its note is the NOTE value, then "\r\n" from CONT, then the number.
  EXPECT_EQ(lists.persons[4999].data.note, QStringLiteral("ملاحظة\r\n5000"));
  EXPECT_TRUE(HasWarning(lists, "This line does not follow the GEDCOM grammar and was skipped."));
}

namespace {

// The header lines sit between "0 HEAD" and the records; an empty header means the file has no
// CHAR line.
QByteArray UnicodeFile(const QByteArray& header, const QByteArray& records) {
  return "0 HEAD\n" + header + records + "0 TRLR\n";
}

// Persons, events and warnings in a form two reads can be compared by.
QStringList Summary(const TGedcomLists& lists) {
  QStringList lines;
  for (const TGedPerson& p : lists.persons) {
    // "-" marks a missing parent ("-1" for the father, "0" for the mother); famc and fams are
    // included, so the links must match too.
    QString line = p.xref + '|' + p.data.name + '|' + p.data.given_name + '|' + p.data.surname + '|' + p.data.sex +
                   '|' + p.data.note + '|' + p.famc + '|' + p.fams + '|' + (p.data.father_id == "-1" ? "-" : "f") +
                   (p.data.mother_id == "0" ? "-" : "m");
    for (const TGEvent& e : p.data.events)
      line += '|' + e.name + ':' + e.place.texts[8] + ':' + QString::number(e.dates.value(0).value) + ':' + e.time;
    lines << line;
  }
  for (const TGedFamily& f : lists.families)
    lines << f.xref + '|' + f.husband_xref + '|' + f.wife_xref + '|' + f.children.join(',') + '|' +
                 QString::number(f.events.size());
  // Warning line numbers are compared as well, so both ways of reading must count lines the same.
  for (const TGedcomWarning& w : lists.warnings) lines << QString::number(w.line) + ' ' + w.text + ' ' + w.value;
  return lines;
}

}  // namespace

// A combining mark written right before a line end waits for the letter that starts the value of
// a continuation line; before any other line it stays on its own line. No line is lost.
TEST(GedcomEncoding, AnselMarkBeforeLineEnd) {
  // Three marks end a line. After "Jos" on the NAME line, the next line is a NOTE, not a
  // continuation. After "M" on the NOTE line, a CONC follows. In the CONT value, a CONC follows
  // too.
  const QByteArray bytes = "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Jos\xE2\r\n1 NOTE M\xE8\r\n2 CONC uller\r\n"
                           "2 CONT \xE2\r\n2 CONC e\r\n1 SEX M\r\n0 TRLR\r\n";
  TGedcomLists lists;
  ASSERT_TRUE(ReadGedcomBytes(bytes, lists));
  ASSERT_EQ(lists.persons.size(), 1);
  const TGedPerson& p = lists.persons[0];
  // Each mark joins the first letter of the CONC that follows it: "M" + "uller" gives "Müller",
  // and the CONT line becomes "é".
  EXPECT_EQ(p.data.note, QString::fromUtf8("M\u00FCller\r\n\u00E9"));
  EXPECT_EQ(p.data.sex, "m");
  EXPECT_EQ(p.data.name, QString::fromUtf8("Jo\u015B"));  // no letter follows: the mark stays on its line
  // Neither "1 NOTE" nor "1 SEX" was spoiled by a mark carried onto it; both parsed, and no
  // grammar warning is raised.
  EXPECT_FALSE(HasWarning(lists, "This line does not follow the GEDCOM grammar and was skipped."));
}

// Encodings decided by the header and the whole file: a stray byte in UTF-8 is replaced alone; a
// code-page file is read by the evidence of all its words, with a warning that it was guessed; the
// header is read to its end for CHAR; code pages whose bytes give several letters decode.
TEST(GedcomEncoding, HeaderAndEvidence) {
  const QByteArray utf8Name = QString::fromUtf8("J\u00F6rg /M\u00FCller/").toUtf8();
  // 10000 bytes of NOTE come before CHAR ANSEL, so CHAR is found even this far into the header.
  const QByteArray longHeader = "1 NOTE " + QByteArray(10000, 'x') + "\n1 CHAR ANSEL\n";
  const char* replaced = "Some characters could not be decoded and were replaced.";
  const char* guessed = "The file's character set was guessed from its contents: %s";
  struct Case {
    const char* label;
    QByteArray bytes;
    QString name;
    QString note;
    const char* warning;  // expected, or nullptr for none about the encoding
    QString charset;
  } cases[] = {
      {"utf-8 with a stray byte", UnicodeFile("1 CHAR UTF-8\n", "0 @I1@ INDI\n1 NAME " + utf8Name + "\n1 NOTE a\xFFz\n"),
       QString::fromUtf8("J\u00F6rg /M\u00FCller/"), QString::fromUtf8("a\uFFFDz"), replaced, QString()},
      {"utf-8 without CHAR, stray byte",
       UnicodeFile("", "0 @I1@ INDI\n1 NAME " + utf8Name + "\n1 NOTE " + utf8Name + "\xE9\n"),
       QString::fromUtf8("J\u00F6rg /M\u00FCller/"), QString::fromUtf8("J\u00F6rg /M\u00FCller/\uFFFD"), replaced,
       QString()},
      {"windows-1252 with a run of three letters",
       UnicodeFile("1 CHAR ANSI\n", "0 @I1@ INDI\n1 NAME \xD1\xFA\xF1" "ez /Garc\xED" "a/\n1 NOTE Se\xF1" "or\n"),
       QString::fromUtf8("\u00D1\u00FA\u00F1ez /Garc\u00EDa/"), QString::fromUtf8("Se\u00F1or"), guessed,
       "windows-1252"},
      {"windows-1256 by its words",
       UnicodeFile("1 CHAR ANSI\n", "0 @I1@ INDI\n1 NAME \xE3\xCD\xE3\xCF /\xD3\xE1\xED\xE3/\n1 NOTE \xE3\xDF\xC9\n"),
       QString::fromUtf8("\u0645\u062D\u0645\u062F /\u0633\u0644\u064A\u0645/"), QString::fromUtf8("\u0645\u0643\u0629"),
       guessed, "windows-1256"},
      {"utf-8 under CHAR ANSI", UnicodeFile("1 CHAR ANSI\n", "0 @I1@ INDI\n1 NAME " + utf8Name + "\n"),
       QString::fromUtf8("J\u00F6rg /M\u00FCller/"), QString(), guessed, "UTF-8"},
      {"CHAR after 8 KB of header", UnicodeFile(longHeader, "0 @I1@ INDI\n1 NAME J\xE8org\n"),
       QString::fromUtf8("J\u00F6rg"), QString(), nullptr, QString()},
      {"TSCII, four letters a byte", UnicodeFile("1 CHAR TSCII\n", "0 @I1@ INDI\n1 NAME " + QByteArray(100, '\x82') + "\n"),
       QString::fromUtf8("\u0BB8\u0BCD\u0BB0\u0BC0").repeated(100), QString(), nullptr, QString()},
  };
  for (const Case& c : cases) {
    TGedcomLists lists;
    ASSERT_TRUE(ReadGedcomBytes(c.bytes, lists)) << c.label;
    ASSERT_EQ(lists.persons.size(), 1) << c.label;
    EXPECT_EQ(lists.persons[0].data.name, c.name) << c.label;
    EXPECT_EQ(lists.persons[0].data.note, c.note) << c.label;
    QStringList warnings;
    for (const TGedcomWarning& w : lists.warnings)
      if (w.text == QLatin1String(replaced) || w.text == QLatin1String(guessed)) warnings << w.text + ' ' + w.value;
    // Exactly one warning about the encoding is expected, its value naming the character set, or
    // none when warning is nullptr; for the "replaced" warning the value is empty.
    const QStringList expected = c.warning ? QStringList{QLatin1String(c.warning) + ' ' + c.charset} : QStringList();
    EXPECT_EQ(warnings, expected) << c.label;
    TGedcomLists fromFile;
    // Pieces of 64 bytes, so letters, header lines and the long TSCII line all cross piece edges;
    // the result must match the read of the whole bytes.
    ReadGedcom(TestSupport::WriteFile("case.ged", c.bytes), fromFile, 64);
    EXPECT_EQ(Summary(fromFile), Summary(lists)) << c.label;
  }
}

// The parents come from the first birth link (PEDI birth, or none), whichever order the file
// gives; the other links are counted, a CHIL alone counting as a birth link.
//   F1: H1 + W1, birth family of C1, C2 and C3;  F2: H2 + W2, adopts C1 and C2;  F3: H3 alone, fosters C3
TEST(GedcomRecords, ParentsComeFromTheBirthFamily) {
  // C1 lists its birth family first. C2 lists its adoption first, then F1 with no PEDI, which
  // counts as a birth link; "Adopted" with a capital is still an adoption. C3 names only a foster
  // family with FAMC, but F1's CHIL alone gives it a birth link.
  const TGedcomLists lists = Parse(Lines({
      "0 @H1@ INDI", "0 @W1@ INDI", "0 @H2@ INDI", "0 @W2@ INDI", "0 @H3@ INDI",
      "0 @C1@ INDI", "1 FAMC @F1@", "2 PEDI birth", "1 FAMC @F2@", "2 PEDI adopted",
      "0 @C2@ INDI", "1 FAMC @F2@", "2 PEDI Adopted", "1 FAMC @F1@",
      "0 @C3@ INDI", "1 FAMC @F3@", "2 PEDI foster",
      "0 @F1@ FAM", "1 HUSB @H1@", "1 WIFE @W1@", "1 CHIL @C1@", "1 CHIL @C2@", "1 CHIL @C3@",
      "0 @F2@ FAM", "1 HUSB @H2@", "1 WIFE @W2@", "1 CHIL @C1@", "1 CHIL @C2@",
      "0 @F3@ FAM", "1 HUSB @H3@", "1 CHIL @C3@", "0 TRLR"}));
  ASSERT_EQ(lists.persons.size(), 8);
  // The person's id, found through its position in personXrefs.
  const auto id = [&](const char* xref) { return lists.persons.at(lists.personXrefs.indexOf(xref)).data.id; };
  for (const char* child : {"C1", "C2", "C3"}) {
    const TGedPerson& person = lists.persons.at(lists.personXrefs.indexOf(child));
    EXPECT_EQ(person.data.father_id, id("H1")) << child;
    EXPECT_EQ(person.data.mother_id, id("W1")) << child;
    // 0 is F1's index in the families list.
    EXPECT_EQ(person.childFamily, 0) << child;
  }
  // The three other links: C1 and C2 to F2, and C3 to F3.
  EXPECT_EQ(lists.otherParentLinks, 3);
}

// An ADOP event's FAMC names the family that adopted the person, its ADOP value who of its two
// parents: adopters are no parents, the birth family gives them, and the link is counted.
TEST(GedcomRecords, AdoptersNamedByAnAdoptionEventAreNoParents) {
  // C1's ADOP names F8 with BOTH, so F1 gives its parents. C2's adoption by the husband leaves W8
  // as mother with no father. C3's adoption by the wife is written "@f8@" in lower case and leaves
  // H8 as father. C4's ADOP has no value and C4 has no FAMC of its own, so F8's CHIL gives it no
  // parent at all.
  const TGedcomLists lists = Parse(Lines({
      "0 @H1@ INDI", "0 @W1@ INDI", "0 @H8@ INDI", "0 @W8@ INDI",
      "0 @C1@ INDI", "1 FAMC @F8@", "1 FAMC @F1@", "1 ADOP Y", "2 FAMC @F8@", "3 ADOP BOTH",
      "0 @C2@ INDI", "1 FAMC @F8@", "1 ADOP", "2 FAMC @F8@", "3 ADOP HUSB",
      "0 @C3@ INDI", "1 FAMC @F8@", "1 ADOP", "2 FAMC @f8@", "3 ADOP WIFE",
      "0 @C4@ INDI", "1 ADOP", "2 FAMC @F8@",
      "0 @F1@ FAM", "1 HUSB @H1@", "1 WIFE @W1@", "1 CHIL @C1@",
      "0 @F8@ FAM", "1 HUSB @H8@", "1 WIFE @W8@", "1 CHIL @C1@", "1 CHIL @C2@", "1 CHIL @C3@", "1 CHIL @C4@",
      "0 TRLR"}));
  ASSERT_EQ(lists.persons.size(), 8);
  const auto id = [&](const char* xref) { return lists.persons.at(lists.personXrefs.indexOf(xref)).data.id; };
  const struct {
    const char* child;
    QString father, mother;
  } cases[] = {{"C1", id("H1"), id("W1")}, {"C2", "-1", id("W8")}, {"C3", id("H8"), "0"}, {"C4", "-1", "0"}};
  for (const auto& c : cases) {
    const TGedPerson& person = lists.persons.at(lists.personXrefs.indexOf(c.child));
    EXPECT_EQ(person.data.father_id, c.father) << c.child;
    EXPECT_EQ(person.data.mother_id, c.mother) << c.child;
  }
  EXPECT_EQ(lists.otherParentLinks, 4);  // C1's link to F8, the half adoptions of C2 and C3, C4's
}

// A record skipped for an id used before is named in the lists, with the individual's name.
TEST(GedcomRecords, RecordsSkippedForATakenIdAreNamed) {
  // The second I1 and the second F1 are skipped, the latter with its HUSB line.
  const TGedcomLists lists = Parse(Lines({"0 @I1@ INDI", "1 NAME Ali /Qasim/", "0 @I1@ INDI", "1 NAME Omar  /Qasim/",
                                          "0 @F1@ FAM", "0 @F1@ FAM", "1 HUSB @I1@", "0 TRLR"}));
  EXPECT_EQ(lists.persons.size(), 1);
  // The entry gives the xref with its @ signs, then the name without slashes and with the double
  // space closed; a family has no name, so its entry is just the xref.
  EXPECT_EQ(lists.skippedRecords, QStringList({"@I1@ Omar Qasim", "@F1@"}));
}

// I3 is linked only by F1's CHIL. I5 is F1's CHIL too but names F2 with its own FAMC, even though
// F2 does not list it.
TEST(GedcomRecords, ChildrenLinkedByChilAndFamcWins) {
  const TGedcomLists lists = Parse(Lines({
      "0 @I1@ INDI", "0 @I2@ INDI", "0 @I3@ INDI", "0 @I4@ INDI", "0 @I5@ INDI", "1 FAMC @F2@",
      "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 CHIL @I5@",
      "0 @F2@ FAM", "1 HUSB @I4@", "0 TRLR"}));
  ASSERT_EQ(lists.persons.size(), 5);
  EXPECT_EQ(lists.persons[2].data.father_id, lists.persons[0].data.id);
  EXPECT_EQ(lists.persons[2].data.mother_id, lists.persons[1].data.id);
  EXPECT_EQ(lists.persons[4].data.father_id, lists.persons[3].data.id);
  // F2 has no wife, so FAMC winning leaves I5 with no mother, "0".
  EXPECT_EQ(lists.persons[4].data.mother_id, "0");
}

// Names split from the NAME value when no GIVN or SURN says otherwise; "@@" stands for "@" (in
// GEDCOM 7 only at the start of a value); @VOID@ points at nothing on purpose.
TEST(GedcomRecords, NamePartsEscapesAndVoidPointers) {
  // With GEDCOM 5.5.1, "@@" becomes "@" anywhere in a value, CONT lines included. @VOID@ links are
  // dropped with no warning: F1 gets no husband and keeps only the child I4.
  const TGedcomLists lists = Parse(Lines({
      "0 HEAD", "1 GEDC", "2 VERS 5.5.1", "0 @I1@ INDI", "1 NAME John Henry /Doe/ Jr", "1 FAMC @VOID@",
      "0 @I2@ INDI", "1 NAME /Wang/ Wei", "1 NOTE write to a@@b.org", "2 CONT @@home",
      "0 @I3@ INDI", "1 NAME Ann /Lee/", "2 GIVN Annie", "0 @I4@ INDI", "1 NAME Mononym", "1 NOTE @@x@@",
      "0 @F1@ FAM", "1 HUSB @VOID@", "1 WIFE @I3@", "1 CHIL @VOID@", "1 CHIL @I4@", "0 TRLR"}));
  ASSERT_EQ(lists.persons.size(), 4);
  struct Expected {
    const char* given;
    const char* surname;
  } expected[] = {{"John Henry", "Doe"}, {"Wei", "Wang"}, {"Annie", "Lee"}, {"Mononym", ""}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lists.persons[i].data.given_name, expected[i].given) << i;
    EXPECT_EQ(lists.persons[i].data.surname, expected[i].surname) << i;
  }
  EXPECT_EQ(lists.persons[1].data.note, "write to a@b.org\r\n@home");
  // "@@x@@" is turned back into "@x@" and is not read as a pointer to a note record.
  EXPECT_EQ(lists.persons[3].data.note, "@x@");  // an escaped text, no pointer
  EXPECT_EQ(lists.families[0].husband_xref, "");
  EXPECT_EQ(lists.families[0].children, QStringList{"I4"});
  // With a void husband, I4 still takes the wife of F1 as its mother.
  EXPECT_EQ(lists.persons[3].data.mother_id, lists.persons[2].data.id);
  EXPECT_FALSE(HasWarning(lists, "A link names a record that is not in the file: %s"));

  // With version 7.0 only the leading "@@" is turned into "@"; the "a@@b" inside the value stays
  // as it is.
  const TGedcomLists v7 = Parse(Lines({"0 HEAD", "1 GEDC", "2 VERS 7.0", "0 @I1@ INDI", "1 NOTE @@me and a@@b", "0 TRLR"}));
  ASSERT_EQ(v7.persons.size(), 1);
  EXPECT_EQ(v7.persons[0].data.note, "@me and a@@b");
}

// ParseGedcomDate returns the value alone. In GEDCOM 7 the calendar is a word after the qualifier;
// a qualifier drops the day, and the Hebrew and French calendars give 0, as in the 5.5.1 form.
TEST(GedcomDate, Gedcom7CalendarAfterQualifier) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"FROM GREGORIAN 730", 7300000},       {"ABT JULIAN 26 AUG 918", 9180800},
      {"BEF JULIAN 1 MAR 1700", 17000300},   {"BET GREGORIAN 1 JAN 1900 AND GREGORIAN 1905", 19000100},
      {"AFT HEBREW 1 TSH 5780", 0},          {"TO FRENCH_R 1 VEND 1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseGedcomDate(QString::fromLatin1(c.text)), c.value) << c.text;
}

// A damaged level-0 line takes its own lines with it, whichever way the file is read.
TEST(GedcomRecords, DamagedRecordKeepsItsLines) {
  // "0 @I2 INDI" lacks its closing @, so its SEX, BIRT and DATE lines are skipped with it and are
  // not attached to I1.
  const QByteArray bytes = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A\n0 @I2 INDI\n1 SEX F\n1 BIRT\n2 DATE 1900\n"
                           "0 @I3@ INDI\n1 NAME C\n0 TRLR\n";
  TGedcomLists whole;
  ASSERT_TRUE(ReadGedcomBytes(bytes, whole));
  ASSERT_EQ(whole.persons.size(), 2);
  EXPECT_EQ(whole.persons[0].data.sex, "");
  EXPECT_TRUE(whole.persons[0].data.events.isEmpty());
  EXPECT_EQ(whole.persons[1].data.name, "C");
  EXPECT_TRUE(HasWarning(whole, "The lines under a damaged line were skipped."));
  // Piece sizes down to 8 bytes, smaller than most of the lines, must give the same result as the
  // whole read.
  for (const qint64 piece : {8, 40, 64}) {
    TGedcomLists pieces;
    ReadGedcom(TestSupport::WriteFile("damaged.ged", bytes), pieces, piece);
    EXPECT_EQ(Summary(pieces), Summary(whole)) << piece;
  }
}

// Reading a file piece by piece and reading its bytes give the same persons, events and warnings
// on mutated files, with pieces small enough that every kind of line falls on an edge.
TEST(GedcomFuzz, FileAndBytesAgree) {
  // Six persons with Arabic UTF-8 names, Julian dates with ABT, "@@" in notes, CONC and CONT, and
  // a pointer note. FAMC names F(i/2): F0, F2 and F3 are absent, so warnings about missing links
  // are part of what is compared.
  QByteArray seed = "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n";
  for (int i = 1; i <= 6; ++i) {
    const QByteArray n = QByteArray::number(i);
    seed += "0 @I" + n + "@ INDI\n1 NAME " + QStringLiteral("عمر").toUtf8() + n + " /B/\n1 SEX F\n1 BIRT\n2 DATE ABT " +
            "JULIAN 1 JAN 1" + n + "00\n2 PLAC P" + n + "\n1 NOTE n@@" + n + "\n2 CONC x\n2 CONT y\n1 FAMC @F" +
            QByteArray::number(i / 2) + "@\n1 NOTE @N1@\n";
  }
  seed += "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1900\n0 @N1@ NOTE x\n1 CONC y\n0 TRLR\n";
  QRandomGenerator random(4711);
  const char alphabet[] = "0123 @#IFNAMTRLCHDE\n\r\t/\xD8";
  // The file is made once to get its path and is rewritten with Truncate in every round.
  const QString fileName = TestSupport::WriteFile("fuzz.ged", QByteArray());
  for (int round = 0; round < 1000; ++round) {
    QByteArray bytes = seed;
    const int edits = 1 + int(random.bounded(8));
    for (int e = 0; e < edits; ++e) {
      const int at = int(random.bounded(bytes.size() + 1));
      // Case 2 inserts "\n0 ", which starts new level-0 lines in the middle of a line. The default
      // case overwrites a byte with one of '0', ' ', '@' or '\n'; bounded(4) never reaches the
      // closing NUL.
      switch (random.bounded(4)) {
        case 0: bytes.insert(at, alphabet[random.bounded(int(sizeof alphabet - 1))]); break;
        case 1: if (at < bytes.size()) bytes.remove(at, 1 + int(random.bounded(4))); break;
        case 2: bytes.insert(at, "\n0 "); break;
        default: if (at < bytes.size()) bytes[at] = "0 @\n"[random.bounded(4)]; break;
      }
    }
    TGedcomLists whole, pieces;
    ReadGedcomBytes(bytes, whole);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // A piece size from 16 to 215 bytes, different in each round.
    ReadGedcom(fileName, pieces, 16 + random.bounded(200));
    // The mutated bytes are printed with the failure, so the input can be replayed.
    ASSERT_EQ(Summary(pieces), Summary(whole)) << bytes.toStdString();
  }
}
