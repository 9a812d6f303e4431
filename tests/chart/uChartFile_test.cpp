// The .chart file: the exact bytes written, the round trip, the tolerant reader with its checked
// values, and opens and saves that fail without losing the chart.
#include "chart/uChartFile.h"

#include "chart/uChartMeasure.h"
#include "database/uFamilyGlobal.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/u_Options.h"
#include "tests/chart/ChartFakes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <array>
#include <utility>

using TestSupport::HomeFolder;
using TestSupport::ReadFile;
using TestSupport::TMsgBoxRecorder;
using TestSupport::WriteFile;

namespace {

// The tree name holds a '*' and the tree file name a '~'. The byte-for-byte test below expects the
// writer to put each of them after the two characters \~, so "(*2nd)" is written as "(\~*2nd)" and
// "~1" as "\~~1".
const TChartTreeInfo kTree{QStringLiteral("Family (*2nd)"), QStringLiteral("tree~1.vrq")};

// Builds the exact bytes the writer is expected to produce: a UTF-8 byte-order mark, the lines
// joined by CR LF, and one more CR LF after the last line.
QByteArray Lines(const QStringList& Lines) { return QStringLiteral("\xFEFF").toUtf8() + Lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n"; }

// A chart file of the given lines (no byte-order mark, LF line ends: the reader takes both).
QString ChartFile(const QString& Name, const QStringList& Body) {
  // Joins the lines with bare LF and adds no byte-order mark, so every test built on it also
  // checks that the reader accepts this looser form.
  return WriteFile(Name, Body.join(u'\n').toUtf8() + '\n');
}

// A file of tests/chart/data.
QByteArray Fixture(const char* Name) {
  QFile file(QStringLiteral(VEROQ_SOURCE_DIR "/tests/chart/data/") + QLatin1String(Name));
  // Returns an empty array when the fixture cannot be opened, so callers check for emptiness
  // before using it.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fixture written below the home folder with the value of its line "Key = value" repeated
// until it is Length characters long.
QString StretchedFixture(const char* Name, const QString& Key, qsizetype Length) {
  QString text = QString::fromUtf8(Fixture(Name));
  const QString head = Key + QStringLiteral(" = ");
  // When the key is missing, indexOf gives -1, so start ends up one less than head.size(), and the
  // check below returns an empty path.
  const qsizetype start = text.indexOf(head) + head.size();
  // The value ends at the first '\r' after it, so this relies on the fixture using CR LF line
  // ends.
  const qsizetype end = text.indexOf(u'\r', start);
  // Returns an empty path when the key is missing or its value is empty; without this, an empty
  // value would never grow and the loop below would not end.
  if (start < head.size() || end <= start) return QString();
  const QString value = text.mid(start, end - start);
  QString stretched;
  // Reserving Length plus one value covers the last repeat, which may pass Length before it is cut
  // back, so the string is allocated only once even for ten million characters.
  stretched.reserve(Length + value.size());
  while (stretched.size() < Length) stretched += value;
  // Repeating and then cutting gives exactly Length characters: for the value "ab" and a Length of
  // 5, the loop builds "ababab" and the cut leaves "ababa".
  stretched.truncate(Length);
  // The stretched value replaces the original value in place, and the text is written under the
  // fixture's own name; WriteFile's result is the path that the tests pass to ReadChartFile.
  return WriteFile(QLatin1String(Name), text.replace(start, end - start, stretched).toUtf8());
}

// A husband and wife side by side, joined by a connection, the wife with options of her own.
struct TCoupleChart : TChartBench {
  // The husband keeps the chart's default options, so his expected lines show the defaults, while
  // the wife's lines show every option set here.
  TCoupleChart() {
    Source.Add(QStringLiteral("1"), QStringLiteral("Ali"), QStringLiteral("m"));
    Source.Add(QStringLiteral("2"), QStringLiteral("Mona"), QStringLiteral("f"));
    Source.Marry(QStringLiteral("1"), QStringLiteral("2"));
    Place(QStringLiteral("1"), 40, 40);
    Place(QStringLiteral("2"), 200, 40);
    // Index 1 is the wife because she was placed second.
    TPersonObject& wife = Chart.Persons[1];
    TShowOption show;
    show.ShowFullName = true;
    show.ShowDates = true;
    show.NoFrame = true;
    // The writer stores this colour in decimal, so the expected lines show it as 12648430.
    show.FillColor = 0xC0FFEE;
    show.Font = TOFont{QStringLiteral("Tahoma"), 12, 255, fsBold | fsStrikeOut};
    Chart.ApplyShowOption(wife, show);
    // The expected lines show ConnectionTo 1 written as "mother" and LinkType 2 written as
    // "Stick", against the husband's "both" and "Follow".
    wife.ConnectionTo = 1;
    wife.LinkType = 2;
    TMarital connection;
    connection.Id1 = QStringLiteral("1");
    connection.Id2 = QStringLiteral("2");
    connection.Marker.Left = 150;
    connection.Marker.Top = 45;
    Chart.AddConnection(connection);
    Chart.SetLinkType(2);
    // A zoom of 0.755 is written as "Zoom = 75" and reads back as exactly 0.75, so the round-trip
    // test compares bytes rather than this starting value.
    Chart.SetChartZoom(0.755);
  }
};

// Gives the chart's person ids in their order in the chart, joined by commas, so a single
// comparison checks which persons were kept and in what order.
QString PersonIds(const TChart& Chart) {
  QStringList ids;
  for (const TPersonObject& p : Chart.Persons) ids.append(p.PersonId);
  return ids.join(u',');
}

TEST(ChartFileTest, WritesTheDocumentByteForByte) {
  TCoupleChart c;
  const QString path = QDir(HomeFolder()).filePath(QStringLiteral("couple.chart"));
  // Writing also clears Modified, as the next line checks.
  ASSERT_TRUE(WriteChartFile(c.Chart, path, kTree));
  EXPECT_FALSE(c.Chart.Modified);
  const QStringList person1 = {
      QStringLiteral("    Person"), QStringLiteral("      ID = 1"), QStringLiteral("      Position = 40:40"),
      QStringLiteral("      Connection To = both"), QStringLiteral("      Link Type = Follow"),
      QStringLiteral("      Show Full Name = false"), QStringLiteral("      Show Dates = false"),
      QStringLiteral("      Show Picture = false"), QStringLiteral("      Root at Top = false"),
      QStringLiteral("      Show Frame = true"), QStringLiteral("      Fill Color = 0"),
      QStringLiteral("      Parent Font = true"), QStringLiteral("      Font Name = Arial"),
      QStringLiteral("      Font Size = 20"), QStringLiteral("      Font Color = 0"),
      QStringLiteral("      Font Bold = false"), QStringLiteral("      Font Underline = false"),
      QStringLiteral("      Font Italic = false"), QStringLiteral("      Font Strike Out = false")};
  const QStringList person2 = {
      QStringLiteral("    Person"), QStringLiteral("      ID = 2"), QStringLiteral("      Position = 200:40"),
      QStringLiteral("      Connection To = mother"), QStringLiteral("      Link Type = Stick"),
      QStringLiteral("      Show Full Name = true"), QStringLiteral("      Show Dates = true"),
      QStringLiteral("      Show Picture = false"), QStringLiteral("      Root at Top = false"),
      QStringLiteral("      Show Frame = false"), QStringLiteral("      Fill Color = 12648430"),
      QStringLiteral("      Parent Font = false"), QStringLiteral("      Font Name = Tahoma"),
      QStringLiteral("      Font Size = 12"), QStringLiteral("      Font Color = 255"),
      QStringLiteral("      Font Bold = true"), QStringLiteral("      Font Underline = false"),
      QStringLiteral("      Font Italic = false"), QStringLiteral("      Font Strike Out = true")};
  // The file is an indented tree: the header, then the Chart node with its fields, then Persons,
  // then Connections. Each level is indented two spaces more than its parent.
  const QStringList expected =
      QStringList{QStringLiteral("Verk Chart"), QStringLiteral("  Chart = Chart Name"),
                  QStringLiteral("    Tree Name = Family (\\~*2nd)"), QStringLiteral("    Tree File Name = tree\\~~1.vrq"),
                  QStringLiteral("    Zoom = 75"), QStringLiteral("    Link Type = Stick"), QStringLiteral("  Persons")} +
      person1 + person2 +
      QStringList{QStringLiteral("  Connections"), QStringLiteral("    Connection"), QStringLiteral("      ID 1 = 1"),
                  QStringLiteral("      ID 2 = 2"), QStringLiteral("      Position = 150:45")};
  // Compares the texts as strings rather than as byte arrays, so a failure prints readable
  // differing text.
  EXPECT_EQ(QString::fromUtf8(ReadFile(path)), QString::fromUtf8(Lines(expected)));
}

TEST(ChartFileTest, ReadsBackWhatItWroteAndWritesTheSameBytes) {
  TCoupleChart c;
  const QString first = QDir(HomeFolder()).filePath(QStringLiteral("first.chart"));
  const QString second = QDir(HomeFolder()).filePath(QStringLiteral("second.chart"));
  ASSERT_TRUE(WriteChartFile(c.Chart, first, kTree));

  TChartBench other;
  other.Source = c.Source;
  // Modified is set before the read so that the check below shows the read clearing it.
  other.Chart.Modified = true;
  TMsgBoxRecorder boxes;
  // The tree info matches the one used for writing, so no warning box is expected.
  ASSERT_TRUE(ReadChartFile(other.Chart, first, kTree));
  EXPECT_TRUE(boxes.Texts.isEmpty()) << boxes.Texts.join(u'\n').toStdString();  // same tree file: no warning
  EXPECT_EQ(other.Chart.FileName, first);
  EXPECT_FALSE(other.Chart.Modified);
  EXPECT_DOUBLE_EQ(other.Chart.Zoom(), 0.75);
  EXPECT_EQ(other.Chart.LinkType, 2);
  ASSERT_EQ(other.Chart.Persons.size(), 2);
  EXPECT_EQ(other.Chart.Persons[1].ShowOption, c.Chart.Persons[1].ShowOption);
  // Each person read in must point back to the chart that read it, not to the chart that wrote the
  // file.
  EXPECT_EQ(other.Chart.Persons[1].Chart, &other.Chart);
  ASSERT_EQ(other.Chart.Connections.size(), 1);
  EXPECT_EQ(other.Chart.Connections[0].Chart, &other.Chart);
  ASSERT_TRUE(WriteChartFile(other.Chart, second, kTree));
  // Writing what was read must give the first file's bytes again.
  EXPECT_EQ(ReadFile(second), ReadFile(first));
}

// Every field at the edges of what the reader takes (font size 0 and 400, positions 0 and
// 1,000,000, 24-bit colours, no font name and one of 64 characters, an id of 64 characters, a
// zoom whose percentage is not exact in binary) comes back the same.
TEST(ChartFileTest, AFileReadAndWrittenAgainKeepsItsBytes) {
  // The fixture must exist; an empty read means it could not be opened.
  const QByteArray fixture = Fixture("edge_values.chart");
  ASSERT_FALSE(fixture.isEmpty());
  const QString path = WriteFile(QStringLiteral("edge.chart"), fixture);
  const TChartTreeInfo tree{QStringLiteral("Family"), QStringLiteral("family.vrq")};
  TChartBench b;
  TMsgBoxRecorder boxes;
  ASSERT_TRUE(ReadChartFile(b.Chart, path, tree));
  EXPECT_TRUE(boxes.Texts.isEmpty()) << boxes.Texts.join(u'\n').toStdString();
  ASSERT_EQ(b.Chart.Persons.size(), 3);
  EXPECT_EQ(b.Chart.Persons[0].ShowOption.Font.Size, 0);
  EXPECT_EQ(b.Chart.Connections.size(), 2);
  const QString again = QDir(HomeFolder()).filePath(QStringLiteral("again.chart"));
  ASSERT_TRUE(WriteChartFile(b.Chart, again, tree));
  EXPECT_EQ(QString::fromUtf8(ReadFile(again)), QString::fromUtf8(fixture));
}

// A damaged file whose font name or tree file name runs to millions of characters opens at once,
// with the real fonts: the font name is cut before any font is looked up, and the warning shows
// the start of the stored tree file name only.
TEST(ChartFileTest, OverlongTextsOfADamagedFileAreCut) {
  const TChartTreeInfo tree{QStringLiteral("Family"), QStringLiteral("family.vrq")};
  // Checks a small length and a very long one, so the same cut to 64 characters is shown both for
  // a name just past the limit and for a badly damaged file.
  for (const qsizetype length : {qsizetype(200), qsizetype(10'000'000)}) {
    SCOPED_TRACE(length);
    TFakeSource source;
    source.Add(QStringLiteral("1"), QString::fromUtf8("عبدالله Ali"), QStringLiteral("m"));
    TFontChartMeasurer fonts;
    TChart fontChart(source, fonts);
    TMsgBoxRecorder boxes;
    ASSERT_TRUE(ReadChartFile(fontChart, StretchedFixture("long_font_name.chart", QStringLiteral("Font Name"), length), tree));
    EXPECT_TRUE(boxes.Texts.isEmpty());
    ASSERT_EQ(fontChart.Persons.size(), 1);
    const QString font = fontChart.Persons[0].ShowOption.Font.Name;
    // The stored font name is kept to 64 characters however long the value in the file is.
    EXPECT_EQ(font.size(), 64);
    EXPECT_EQ(font.left(100), QStringLiteral("Arial") + QString(59, u'x'));

    TChart treeChart(source, fonts);
    ASSERT_TRUE(ReadChartFile(treeChart, StretchedFixture("long_tree_file_name.chart", QStringLiteral("Tree File Name"), length), tree));
    // Only the tree file name differs from the open tree's, so exactly one warning box is
    // expected, and it is the first in the shared recorder.
    ASSERT_EQ(boxes.Texts.size(), 1);
    // The warning shows the first 100 characters of the stored name, "family" followed by 94 x's,
    // and then an ellipsis.
    const QString shown = QStringLiteral("family") + QString(94, u'x') + QChar(0x2026);
    EXPECT_TRUE(boxes.Texts[0].contains(QStringLiteral(" Chart tree file: ") + IsolateLeftToRight(shown) +
                                        QStringLiteral("\r Current tree file: ") + IsolateLeftToRight(QStringLiteral("family.vrq"))))
        << boxes.Texts[0].left(300).toStdString();
    // The whole warning stays under 300 characters, even when the stored name runs to ten million.
    EXPECT_LT(boxes.Texts[0].size(), 300);
    EXPECT_EQ(treeChart.Persons.size(), 1);
  }
}

// The boxes of a file added together, persons read in one batch and each box measured once, are
// the boxes that adding the records one by one gives: a box's options start from its parent's, a
// missing person still gets a box, a repeated id sets its box again, a picture-less person shown
// with a picture first keeps the placeholder.
TEST(ChartFileTest, BoxesAddedTogetherEqualBoxesAddedOneByOne) {
  // ShowFullName follows Picture and ShowDates is on only above font size 20, so the records
  // differ in several options at once.
  const auto record = [](const char* Id, int X, int Y, bool Picture, int FontSize, int ConnectionTo, int LinkType) {
    TPersonObject r;
    r.PersonId = QString::fromLatin1(Id);
    r.NameRect.Left = X;
    r.NameRect.Top = Y;
    r.ShowOption.ShowPicture = Picture;
    r.ShowOption.ShowDates = FontSize > 20;
    r.ShowOption.ShowFullName = Picture;
    r.ShowOption.Font = TOFont{QStringLiteral("Tahoma"), FontSize, 0, 0};
    r.ConnectionTo = ConnectionTo;
    r.LinkType = LinkType;
    return r;
  };
  // The cases are: "F" appears twice, " 404 " has spaces around an id that is not in the source,
  // and "0" is an id that the chart refuses.
  const QList<TPersonObject> records{record("F", 40, 300, true, 24, 2, 0),  record("K1", 0, 500, false, 18, 0, 2),
                                     record(" 404 ", 400, 40, false, 20, 2, 1), record("0", 10, 10, true, 20, 2, 0),
                                     record("K2", 200, 500, false, 16, 2, 0), record("F", 60, 320, false, 30, 2, 0)};
  std::array<TChartBench, 2> charts;
  for (TChartBench& c : charts) {
    c.Source.Add(QStringLiteral("F"), QStringLiteral("Father"), QStringLiteral("m"));
    c.Source.Add(QStringLiteral("K1"), QStringLiteral("Kid one"), QStringLiteral("m"), QStringLiteral("F"));
    c.Source.Add(QStringLiteral("K2"), QStringLiteral("Kid two"), QStringLiteral("f"), QStringLiteral("F"));
    // Persons start from options that show a picture, so F's first record, which shows a picture,
    // exercises the placeholder case.
    c.Chart.Options.DefaultShow.ShowPicture = true;
    c.Chart.SetLinkType(2);
  }
  TChart& together = charts[0].Chart;
  together.AddPersonObjects(records);
  TChart& oneByOne = charts[1].Chart;
  for (const TPersonObject& r : records) {
    const int index = oneByOne.AddChartPerson(r.PersonId);
    // A negative index means the id was refused; here that is "0", which is absent from both
    // charts' id lists.
    if (index < 0) continue;
    TPersonObject& person = oneByOne.Persons[index];
    oneByOne.MeasurePersonBox(person, r.NameRect.Left, r.NameRect.Top);
    person.ConnectionTo = r.ConnectionTo;
    person.LinkType = r.LinkType;
    oneByOne.ApplyShowOption(person, r.ShowOption);
  }
  // The bars are computed once, after every box is placed, as the batch add must also do for the
  // results to match.
  oneByOne.ComputeAllBars();

  // "0" is dropped, " 404 " is kept trimmed even though it has no person in the source, and the
  // second "F" updates the first one's box instead of adding another.
  ASSERT_EQ(PersonIds(together), QStringLiteral("F,K1,404,K2"));
  ASSERT_EQ(PersonIds(oneByOne), PersonIds(together));
  // F has two children in the source, so the check that the bars match cannot pass just because
  // both charts lack a bar.
  EXPECT_TRUE(together.Persons[0].ChildBar.Exists());
  for (int i = 0; i < together.Persons.size(); ++i) {
    const TPersonObject& a = together.Persons[i];
    const TPersonObject& b = oneByOne.Persons[i];
    SCOPED_TRACE(a.PersonId.toStdString());
    EXPECT_EQ(a.Bounds, b.Bounds);
    EXPECT_EQ(a.NameRect, b.NameRect);
    EXPECT_EQ(a.PictureRect, b.PictureRect);
    EXPECT_EQ(a.ChildBar, b.ChildBar);
    EXPECT_EQ(a.ShowOption, b.ShowOption);
    EXPECT_EQ(a.ShownName, b.ShownName);
    EXPECT_EQ(a.Picture.Kind, b.Picture.Kind);
    EXPECT_EQ(a.ConnectionTo, b.ConnectionTo);
    EXPECT_EQ(a.LinkType, b.LinkType);
    EXPECT_EQ(a.FatherId, b.FatherId);
    EXPECT_EQ(a.Chart, &together);
  }
  // Adding records in a batch marks the chart as changed.
  EXPECT_TRUE(together.Modified);
}

TEST(ChartFileTest, WritesNoConnectionsNodeWithoutConnections) {
  TChartBench b;
  b.Source.Add(QStringLiteral("7"), QStringLiteral("Omar"), QStringLiteral("m"));
  b.Place(QStringLiteral("7"), 10, 10);
  const QString path = QDir(HomeFolder()).filePath(QStringLiteral("single.chart"));
  // The empty tree info stands for "no tree open"; the check below expects the key with no " =
  // value" part.
  ASSERT_TRUE(WriteChartFile(b.Chart, path, {}));
  const QString text = QString::fromUtf8(ReadFile(path));
  EXPECT_FALSE(text.contains(QStringLiteral("Connections"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("    Tree File Name\r\n"))) << text.toStdString();  // no tree open
}

TEST(ChartFileTest, ZoomFromTheFileIsTakenOnlyInRange) {
  struct TCase {
    const char* Value;
    double Zoom;
  } cases[] = {{"75", 0.75}, {"200", 2.0}, {"0", 1.3}, {"1", 1.3}, {"5", 1.3}, {"201", 1.3}, {"abc", 1.3}};
  for (const TCase& c : cases) {
    TChartBench b;
    b.Chart.SetChartZoom(1.3);
    const QString path = ChartFile(QStringLiteral("zoom.chart"), {QStringLiteral("Verk Chart"), QStringLiteral("  Chart"),
                                                                  QStringLiteral("    Zoom = ") + QLatin1String(c.Value)});
    ASSERT_TRUE(ReadChartFile(b.Chart, path, {}));
    EXPECT_DOUBLE_EQ(b.Chart.Zoom(), c.Zoom) << c.Value;
  }
}

// The forms an older or hand-edited file may hold, and values outside what the chart can take.
TEST(ChartFileTest, ReadsTolerantlyAndHoldsValuesToTheirRanges) {
  TChartBench b;
  for (const char* id : {"1", "2", "3", "4"})
    b.Source.Add(QLatin1String(id), QStringLiteral("P") + QLatin1String(id), QStringLiteral("m"));
  // 65 characters, one more than the 64 the edge fixture shows being kept.
  const QString longId(65, u'9');
  // The file mixes forms the reader must tolerate: lower-case and upper-case values, out-of-range
  // numbers, the old Maritals/Marital node names, and ids it must refuse.
  const QString path = ChartFile(
      QStringLiteral("old.chart"),
      {QStringLiteral("Verk Chart"), QStringLiteral("  Chart"), QStringLiteral("    Link Type = stick"),
       QStringLiteral("  Persons"),
       QStringLiteral("    Person"), QStringLiteral("      ID = 1"), QStringLiteral("      Position = -5:2000000"),
       QStringLiteral("      Connection To = MOTHER"), QStringLiteral("      Link Type = Line"),
       QStringLiteral("      Fill Color = -1"), QStringLiteral("      Font Size = -3"),
       QStringLiteral("      Font Color = 16777217"),
       QStringLiteral("    Person"), QStringLiteral("      ID = 2"), QStringLiteral("      Link Type = stick"),
       QStringLiteral("      Font Size = 9999"), QStringLiteral("      Font Italic = TRUE"),
       QStringLiteral("    person"), QStringLiteral("      ID = 3"),
       QStringLiteral("    Person"), QStringLiteral("      ID = -1"),
       QStringLiteral("    Person"), QStringLiteral("      ID = ") + longId,
       QStringLiteral("    Person"), QStringLiteral("      ID = 4\x01x"),
       QStringLiteral("    Person"), QStringLiteral("      ID = 4"),
       QStringLiteral("  Maritals"), QStringLiteral("    Marital"), QStringLiteral("      ID 1 = 1"),
       QStringLiteral("      ID 2 = 2"), QStringLiteral("      Position = 30:-7"),
       QStringLiteral("    Marital"), QStringLiteral("      ID 1 = 1"), QStringLiteral("      ID 2 = 9")});
  ASSERT_TRUE(ReadChartFile(b.Chart, path, {}));
  const TChart& chart = b.Chart;
  // The chart-level value is matched exactly by case, so lower-case "stick" leaves the link type
  // at 1.
  EXPECT_EQ(chart.LinkType, 1);  // the chart's "stick" is not "Stick"
  // "person" in lower case is not a Person node, so id 3 is missing. The ids -1, the 65-character
  // one and the one holding a control character are refused. The later "4" is kept.
  EXPECT_EQ(PersonIds(chart), QStringLiteral("1,2,4"));
  const TPersonObject& first = chart.Persons[0];
  // Positions are held to the range 0 to 1,000,000: -5 becomes 0 and 2,000,000 becomes 1,000,000.
  EXPECT_EQ(QPoint(first.NameRect.Left, first.NameRect.Top), QPoint(0, 1'000'000));
  // "MOTHER" is matched without regard to case and gives the same value as "mother".
  EXPECT_EQ(first.ConnectionTo, 1);
  EXPECT_EQ(first.LinkType, 1);
  // Colours keep their low 24 bits: -1 becomes 0xFFFFFF and 16777217 becomes 1.
  EXPECT_EQ(first.ShowOption.FillColor, 0xFFFFFF);
  // Font sizes are held to the range 0 to 400, so -3 becomes 0 and, for person 2, 9999 becomes
  // 400.
  EXPECT_EQ(first.ShowOption.Font.Size, 0);
  EXPECT_EQ(first.ShowOption.Font.Color, 1);
  const TPersonObject& second = chart.Persons[1];
  EXPECT_EQ(second.LinkType, 1);      // "stick" leaves the link type carried over
  EXPECT_EQ(second.ConnectionTo, 1);  // carried over too
  EXPECT_EQ(second.ShowOption.Font.Size, 400);
  // "TRUE" counts as true, and the font style comes only from this person's own lines.
  EXPECT_EQ(second.ShowOption.Font.Style, fsItalic);
  EXPECT_EQ(second.ShowOption.FillColor, 0);  // the display options start afresh
  // The second Marital names id 9, which is not in the source, so it is dropped.
  ASSERT_EQ(chart.Connections.size(), 1);
  EXPECT_EQ(chart.Connections[0].Id2, QStringLiteral("2"));
  // A negative coordinate of a connection's position is raised to 0 as well.
  EXPECT_EQ(QPoint(chart.Connections[0].Marker.Left, chart.Connections[0].Marker.Top), QPoint(30, 0));
}

TEST(ChartFileTest, WarnsWhenTheChartWasMadeForAnotherTreeFileAndReadsOn) {
  TCoupleChart c;
  const QString path = QDir(HomeFolder()).filePath(QStringLiteral("other.chart"));
  ASSERT_TRUE(WriteChartFile(c.Chart, path, {QStringLiteral("Family"), QStringLiteral("other.vrq")}));
  TChartBench b;
  b.Source = c.Source;
  TMsgBoxRecorder boxes;
  // The stored and current names differ only in case, yet a warning is still expected; the names
  // are compared case-sensitively. The read still goes on.
  ASSERT_TRUE(ReadChartFile(b.Chart, path, {QStringLiteral("Family"), QStringLiteral("Other.vrq")}));
  ASSERT_EQ(boxes.Texts.size(), 1);
  EXPECT_TRUE(boxes.Texts[0].contains(IsolateLeftToRight(QStringLiteral("other.vrq")) + QStringLiteral("\r Current tree file: ") +
                                        IsolateLeftToRight(QStringLiteral("Other.vrq")))) << boxes.Texts[0].toStdString();
  EXPECT_EQ(b.Chart.Persons.size(), 2);
}

// The stored tree file name and the open tree's are both the bare file name.
TEST(ChartFileTest, OpenTreeIsNamedByItsFileWithoutFolder) {
  // TreeFilePath is a global, so it is saved here and put back at the end for the other tests.
  const QString saved = TreeFilePath;
  TreeFilePath = QDir(HomeFolder()).filePath(QStringLiteral("trees/family.vrq"));
  EXPECT_EQ(OpenTreeInfo().TreeFileName, QStringLiteral("family.vrq"));
  TreeFilePath.clear();
  EXPECT_TRUE(OpenTreeInfo().TreeFileName.isEmpty());
  TreeFilePath = saved;
}

// A failed open leaves the chart, its file name and its unsaved state as they were.
TEST(ChartFileTest, FailedOpenKeepsTheChart) {
  // A folder with a chart name, so that the open fails on a folder rather than on a missing file.
  const QString folder = QDir(HomeFolder()).filePath(QStringLiteral("folder.chart"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // A short binary file that is not chart text.
  const QString picture = WriteFile(QStringLiteral("picture.chart"), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
  const QString empty = WriteFile(QStringLiteral("empty.chart"), QByteArray());
  // Covers a missing file, a folder, a file of non-text bytes and an empty file. Each must fail
  // with one box and leave the chart as it was.
  for (const QString& path : {QDir(HomeFolder()).filePath(QStringLiteral("missing.chart")), folder, picture, empty}) {
    TCoupleChart c;
    c.Chart.FileName = QStringLiteral("mine.chart");
    c.Chart.Modified = true;
    TMsgBoxRecorder boxes;
    EXPECT_FALSE(ReadChartFile(c.Chart, path, kTree)) << path.toStdString();
    ASSERT_EQ(boxes.Texts.size(), 1) << path.toStdString();
    // The box names the path in native separators, wrapped in a left-to-right isolate.
    EXPECT_TRUE(boxes.Texts[0].contains(IsolateLeftToRight(QDir::toNativeSeparators(path)))) << boxes.Texts[0].toStdString();
    EXPECT_EQ(PersonIds(c.Chart), QStringLiteral("1,2"));
    EXPECT_EQ(c.Chart.Connections.size(), 1);
    EXPECT_EQ(c.Chart.FileName, QStringLiteral("mine.chart"));
    EXPECT_TRUE(c.Chart.Modified);
  }
}

// Stands in for the file dialogs. It records the filter and the start path it was given and
// returns Answer, where an empty Answer acts as a cancelled dialog.
class TScriptedDialogs : public IFileDialogs {
 public:
  QString Answer;
  QString Filter;
  QString Start;
  QString OpenFileName(const QString& F, const QString& Folder) override {
    Filter = F;
    Start = Folder;
    return Answer;
  }
  QString SaveFileName(const QString& StartPath, const QString& F) override {
    Filter = F;
    Start = StartPath;
    return Answer;
  }
};

// Installs the scripted dialogs for each test and removes them afterwards, so that other tests
// never reach them.
struct ChartFileDialogsTest : ::testing::Test {
  TScriptedDialogs Dialogs;
  ChartFileDialogsTest() { SetFileDialogs(&Dialogs); }
  ~ChartFileDialogsTest() override { SetFileDialogs(nullptr); }
};

// A chart never saved proposes the name of its person (Chart1 when it has none), in the home folder
// when no tree is open, never in the process's working folder.
TEST_F(ChartFileDialogsTest, SaveAsProposesThePersonsNameAndAddsTheExtension) {
  // Resets the global options, so that no saved folder or earlier setting changes the proposed
  // path.
  Options = TOptions();
  // Clears the open tree for the first part of the test and keeps its path so that it can be put
  // back below.
  const QString tree = std::exchange(TreeFilePath, QString());
  TCoupleChart c;
  c.Chart.Modified = true;
  Dialogs.Answer.clear();
  // An empty answer cancels, so the save fails, but Start still records the path that was
  // proposed.
  EXPECT_FALSE(SaveChartAs(c.Chart, nullptr));
  const QString name = QStringLiteral("Ali");  // no tree open: his given name
  EXPECT_EQ(ChartProposedName(c.Chart), name);
  EXPECT_EQ(Dialogs.Start, QDir::homePath() + u'/' + name + QStringLiteral(".chart"));
  TCoupleChart empty;
  // With no persons, the proposal falls back to Chart1.
  empty.Chart.Persons.clear();
  EXPECT_FALSE(SaveChartAs(empty.Chart, nullptr));
  EXPECT_EQ(Dialogs.Start, QDir::homePath() + QStringLiteral("/Chart1.chart"));
  // Puts the tree path back right after the parts that need it cleared.
  TreeFilePath = tree;
  // The pattern opens a left-to-right isolate so that it reads in order in a right-to-left dialog.
  EXPECT_EQ(Dialogs.Filter, QStringLiteral(u"Veroq Chart \u2066(*.chart)"));
  EXPECT_TRUE(c.Chart.FileName.isEmpty());

  // An answer with no extension; the save is expected to add ".chart".
  Dialogs.Answer = QDir(HomeFolder()).filePath(QStringLiteral("family"));
  ASSERT_TRUE(SaveChartAs(c.Chart, nullptr));
  EXPECT_EQ(c.Chart.FileName, Dialogs.Answer + QStringLiteral(".chart"));
  EXPECT_TRUE(QFile::exists(c.Chart.FileName));
  // A successful save takes the new file name and clears Modified.
  EXPECT_FALSE(c.Chart.Modified);
}

TEST_F(ChartFileDialogsTest, FailedSaveKeepsTheFileNameAndTheUnsavedState) {
  TCoupleChart c;
  c.Chart.FileName = QStringLiteral("mine.chart");
  c.Chart.Modified = true;
  // The folder does not exist, so writing fails after the dialog has given a path.
  Dialogs.Answer = QDir(HomeFolder()).filePath(QStringLiteral("no such folder/family.chart"));
  EXPECT_FALSE(SaveChartAs(c.Chart, nullptr));
  EXPECT_EQ(c.Chart.FileName, QStringLiteral("mine.chart"));
  EXPECT_TRUE(c.Chart.Modified);
}

TEST_F(ChartFileDialogsTest, OpenOfAnUnreadableChoiceKeepsTheChart) {
  TCoupleChart c;
  c.Chart.FileName = QStringLiteral("mine.chart");
  Dialogs.Answer = QDir(HomeFolder()).filePath(QStringLiteral("missing.chart"));
  TMsgBoxRecorder boxes;
  // The dialog gives a missing file, so the open fails with one box, and the chart's persons and
  // file name stay as they were.
  EXPECT_FALSE(OpenChartFile(c.Chart, nullptr));
  EXPECT_EQ(boxes.Texts.size(), 1);
  EXPECT_EQ(c.Chart.Persons.size(), 2);
  EXPECT_EQ(c.Chart.FileName, QStringLiteral("mine.chart"));
}

}  // namespace
