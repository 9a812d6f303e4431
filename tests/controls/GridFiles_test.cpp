/*
 * Tests reading and writing grid files: turning file bytes into text in several encodings,
 * splitting text into rows and fields for tab and comma files, and recognising day/month/year
 * dates. It also covers saving and loading a TWubGridModel, and exporting a workbook whose XML is
 * read back with the unzip tool. Each file test builds a grid through Fill or a file through
 * WriteFile and runs LoadFromFile, SaveToFile or ExportToExcel. It then checks the TGridFileResult
 * and the cells. Tests that set a shell opener put an empty one back before their assertions, so a
 * failed check does not leave it set for later tests.
 */
#include "controls/GridFiles.h"

#include "controls/WubGridModel.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

using TestSupport::HomeFolder;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

// The cases cover a byte-order mark, no mark, a NUL byte pattern and a single-byte code page, so
// the decoder must choose the encoding from the bytes alone.
TEST(GridFilesDecode, TableOfEncodings) {
  const QString arabic = QString::fromUtf8("علي\tأحمد\r\nb");
  QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE);
  // ASCII text in UTF-16LE has a zero as every second byte, which is the pattern that tells UTF-16
  // without a mark.
  const QByteArray ascii16le = QStringEncoder(QStringConverter::Utf16LE).encode(QStringLiteral("a\tb\r\n"));
  struct TCase {
    const char* name;
    QByteArray bytes;
    QString expected;
  };
  const TCase cases[] = {
      {"utf-8 with bom", QByteArray("\xEF\xBB\xBF") + arabic.toUtf8(), arabic},
      {"utf-8", arabic.toUtf8(), arabic},
      {"utf-16le bom", QByteArray("\xFF\xFE") + QByteArray(le.encode(arabic)), arabic},
      {"utf-16be bom", QByteArray("\xFE\xFF") + QByteArray(be.encode(arabic)), arabic},
      {"utf-16le by nul pattern", ascii16le, QStringLiteral("a\tb\r\n")},
      {"utf-16be by nul pattern", QByteArray(be.encode(arabic)), arabic},
      {"windows-1256", QByteArray("\xDA\xE1\xED\tx"), QString::fromUtf8("علي\tx")},
  };
  for (const TCase& c : cases) {
    // SCOPED_TRACE names the failing case, because every case runs through the same assertions.
    SCOPED_TRACE(c.name);
    QString text;
    ASSERT_TRUE(DecodeGridFileBytes(c.bytes, text));
    EXPECT_EQ(text, c.expected);
  }
}

// Invalid UTF-16 reads as U+FFFD, by byte-order mark and by NUL pattern alike, so saving the grid
// and reading it again gives the text that was read; a valid pair is kept.
TEST(GridFilesDecode, InvalidUtf16ReadsAsReplacementAndSurvivesASave) {
  // Surrogates without a zero byte, so that the NUL pattern still tells UTF-16 without a mark.
  const QChar high(0xD83D), low(0xDE03), fffd(QChar::ReplacementCharacter);
  struct TCase {
    const char* name;
    QString cell;
    QString expected;
  };
  const TCase cases[] = {
      {"lone high", QString("a") + high + "b", QString("a") + fffd + "b"},
      {"lone low", QString("a") + low + "b", QString("a") + fffd + "b"},
      {"high at the end", QString("a") + high, QString("a") + fffd},
      {"reversed pair", QString("a") + low + high + "b", QString("a") + fffd + fffd + "b"},
      {"valid pair", QString("a") + high + low + "b", QString("a") + high + low + "b"},
  };
  for (const TCase& c : cases) {
    for (const bool bom : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (bom ? ", with bom" : ", by nul pattern"));
      const QString text = c.cell + "\tx\r\n";
      QByteArray utf16;  // little-endian, unit by unit: an encoder would not keep a lone surrogate
      // Each 16-bit unit is written low byte first, which matches the little-endian mark used when
      // bom is set.
      for (const QChar unit : text) utf16.append(char(unit.unicode() & 0xFF)).append(char(unit.unicode() >> 8));
      const QString file = WriteFile(QStringLiteral("utf16.dat"), (bom ? QByteArray("\xFF\xFE") : QByteArray()) + utf16);
      TWubGridModel grid;
      ASSERT_TRUE(grid.LoadFromFile(file, false).Ok);
      // A load without a header flag puts the first line in row 1, and the cell text sits in
      // column 1.
      EXPECT_EQ(grid.Cells(1, 1), c.expected);
      // Saving and reloading must give the same replacement characters, so a bad unit read once
      // does not change on a second read.
      ASSERT_TRUE(grid.SaveToFile(file, false).Ok);
      TWubGridModel again;
      ASSERT_TRUE(again.LoadFromFile(file, false).Ok);
      EXPECT_EQ(again.Cells(1, 1), c.expected);
    }
  }
}

TEST(GridFilesParse, TableOfLines) {
  struct TCase {
    const char* name;
    QString text;
    bool csv;
    QList<QStringList> expected;
  };
  const TCase cases[] = {
      {"comments and empty lines take no row", "a\tb\r\n;note\r\n\r\nc\n", false, {{"a", "b"}, {"c"}}},
      {"trailing empty field", "a\t\r\n", false, {{"a", ""}}},
      {"quoted comma", "\"x,y\",z", true, {{"x,y", "z"}}},
      {"doubled quotes", "\"say \"\"hi\"\"\",2", true, {{"say \"hi\"", "2"}}},
      {"line break inside quotes", "\"a\r\nb\",c\r\nd", true, {{"a\r\nb", "c"}, {"d"}}},
      {"text after closing quote dropped", "\"a\"b,c", true, {{"a", "c"}}},
      {"quote never closed", "\"a,b", true, {{"\"a", "b"}}},
      {"quotes are plain in tab files", "\"a\tb\"", false, {{"\"a", "b\""}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The arguments are the field delimiter, the comment mark, and whether quotes are treated as
    // quoting. Tab cases pass false, so quotes there are plain characters.
    EXPECT_EQ(ParseGridText(c.text, c.csv ? QLatin1Char(',') : QLatin1Char('\t'), QLatin1Char(';'), c.csv), c.expected);
  }
}

// A double quote as the comment mark of a comma file: a line that opens with a quoted field is data.
TEST(GridFilesParse, AQuoteCommentMarkNeverTakesAQuotedFieldForAComment) {
  const QChar comma = QLatin1Char(','), quote = QLatin1Char('"');
  // The first line opens with a quoted field and the second is only an empty quoted field. Both
  // are data, with one empty field for the second, even though the comment mark is a quote.
  EXPECT_EQ(ParseGridText(QStringLiteral("\"a,b\",c\r\n\"\"\r\nd\r\n"), comma, quote, true),
            (QList<QStringList>{{"a,b", "c"}, {""}, {"d"}}));
  const QList<QStringList> rows = {{"\"quoted\"", "x"}, {"", ""}, {"", "y"}, {"plain", ""}};
  QString text;
  // GridLineText must quote fields so that parsing the lines again gives back every row, including
  // one that starts with a quote and ones made of empty fields.
  for (const QStringList& fields : rows) text += GridLineText(fields, comma, quote, true) + QStringLiteral("\r\n");
  EXPECT_EQ(ParseGridText(text, comma, quote, true), rows);
  // In a tab file quotes are plain text, and a quote still marks comments.
  EXPECT_EQ(ParseGridText(QStringLiteral("\"note\r\na\r\n"), QLatin1Char('\t'), quote, false),
            (QList<QStringList>{{"a"}}));
}

TEST(GridFilesParse, DayMonthYearDates) {
  int d = 0, m = 0, y = 0;
  EXPECT_TRUE(IsDayMonthYearDate(QStringLiteral("31/12/2020"), d, m, y));
  EXPECT_EQ((QList<int>{d, m, y}), (QList<int>{31, 12, 2020}));
  // Blanks around the numbers and dots as separators are accepted. The rejected cases show that a
  // bare run of digits and plain text are not dates.
  EXPECT_TRUE(IsDayMonthYearDate(QStringLiteral(" 1. 2 .1999"), d, m, y));
  EXPECT_FALSE(IsDayMonthYearDate(QStringLiteral("31-02-2020"), d, m, y));
  EXPECT_FALSE(IsDayMonthYearDate(QStringLiteral("0501"), d, m, y));
  EXPECT_FALSE(IsDayMonthYearDate(QStringLiteral("Ali"), d, m, y));
}

// Row r of the list goes to grid row r, so the first row is row 0, the header. Fields go to
// columns from 1 up, which makes the column count one more than the first row's length. rows must
// not be empty.
void Fill(TWubGridModel& grid, const QList<QStringList>& rows) {
  grid.SetRowCount(int(rows.size()));
  grid.SetColCount(int(rows[0].size()) + 1);
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) grid.SetCells(c + 1, r, rows[r][c]);
}

TEST(GridFilesSave, TabFileFormatAndRoundTrip) {
  TWubGridModel grid;
  Fill(grid, {{"Name", "Path"}, {"<b>Tree", "/a/b.vrq"}, {";x", "two\r\nlines\tand tab"}, {"", ""}, {"z", "y"}});
  const QString file = HomeFolder() + QStringLiteral("/trees.dat");
  ASSERT_TRUE(grid.SaveToFile(file, false).Ok);
  // The expected bytes show a UTF-8 mark, row 0 left out, the mark-up tag dropped, and a blank put
  // before ";x" so it is not read as a comment. A line break or tab inside a cell becomes a space,
  // and an empty row is a single tab.
  EXPECT_EQ(ReadFile(file),
            QByteArray("\xEF\xBB\xBFTree\t/a/b.vrq\r\n ;x\ttwo lines and tab\r\n\t\r\nz\ty\r\n"));
  TWubGridModel loaded;
  ASSERT_TRUE(loaded.LoadFromFile(file, false).Ok);
  // Five rows counts the empty row 0 along with the four data lines, and three columns is column 0
  // plus the two fields.
  EXPECT_EQ(loaded.RowCount(), 5);
  EXPECT_EQ(loaded.ColCount(), 3);
  EXPECT_EQ(loaded.Cells(1, 1), "Tree");
  EXPECT_EQ(loaded.Cells(1, 2), " ;x");
  EXPECT_EQ(loaded.Cells(2, 2), "two lines and tab");
  EXPECT_EQ(loaded.Cells(1, 4), "z");
}

TEST(GridFilesSave, CommaFileRoundTripIsExact) {
  TWubGridModel grid;
  grid.FieldDelimiter = QStringLiteral("COMMA");
  // A comma file quotes what needs it, so commas, doubled quotes, a line break and a leading
  // comment mark all come back as they were.
  Fill(grid, {{"h1", "h2"}, {"a,b", "say \"x\""}, {";c", "line\r\nbreak"}, {"", ""}});
  const QString file = HomeFolder() + QStringLiteral("/list.csv");
  ASSERT_TRUE(grid.SaveToFile(file, true).Ok);
  TWubGridModel loaded;
  ASSERT_TRUE(loaded.LoadFromFile(file, true).Ok);
  for (int row = 0; row < 4; ++row)
    for (int col = 1; col <= 2; ++col) EXPECT_EQ(loaded.Cells(col, row), grid.Cells(col, row)) << row << "," << col;
}

TEST(GridFilesLoad, CsvExtensionSplitsAtCommasAndHeaderGoesToRowZero) {
  // The mixed-case extension still splits at commas. The quoted comma stays inside the field, and
  // the header flag sends the first line to row 0.
  const QString file = WriteFile(QStringLiteral("x.CsV"), QByteArray("Name,Age\r\n\"Ali, Jr\",30\r\n"));
  TWubGridModel grid;
  ASSERT_TRUE(grid.LoadFromFile(file, true).Ok);
  EXPECT_EQ(grid.Cells(1, 0), "Name");
  EXPECT_EQ(grid.Cells(1, 1), "Ali, Jr");
  EXPECT_EQ(grid.Cells(2, 1), "30");
}

TEST(GridFilesLoad, MissingFileLeavesTheGridAndSaysSo) {
  TWubGridModel grid;
  grid.SetCells(1, 1, QStringLiteral("kept"));
  const TGridFileResult result = grid.LoadFromFile(HomeFolder() + QStringLiteral("/none.txt"), false);
  EXPECT_FALSE(result.Ok);
  EXPECT_FALSE(result.Error.isEmpty());
  // A failed load reports an error and leaves the cells it already had.
  EXPECT_EQ(grid.Cells(1, 1), "kept");
}

// One very wide line among many short ones: each row keeps only the cells its line has, so the
// memory follows the file (rows times the widest line would be tens of gigabytes here).
TEST(GridFilesLoad, AWideLineAmongShortOnesTakesNoRoomInTheOthers) {
  constexpr int kWidth = 40000, kRows = 40000;
  // The first line holds "first" and kWidth − 1 commas, so it has kWidth fields, making the column
  // count kWidth + 1. The 40000 short lines come after it in rows 2 to kRows + 1, giving kRows + 2
  // rows with row 0.
  QByteArray bytes = "first" + QByteArray(kWidth - 1, ',') + "last\r\n";
  for (int i = 0; i < kRows; ++i) bytes += "x\r\n";
  const QString file = WriteFile(QStringLiteral("wide.csv"), bytes);
  TWubGridModel grid;
  ASSERT_TRUE(grid.LoadFromFile(file, false).Ok);
  EXPECT_EQ(grid.ColCount(), kWidth + 1);
  EXPECT_EQ(grid.RowCount(), kRows + 2);
  EXPECT_EQ(grid.Cells(1, 1), "first");
  EXPECT_EQ(grid.Cells(kWidth, 1), "last");
  EXPECT_EQ(grid.Cells(1, kRows + 1), "x");
  EXPECT_EQ(grid.Cells(kWidth, kRows + 1), "");
  EXPECT_EQ(grid.Rows(kRows + 1).size(), kWidth + 1);
}

TEST(GridFilesSave, AFullDiskFailsAndKeepsTheOldFile) {
  TestSupport::TSmallDisk disk(HomeFolder() + QStringLiteral("/disk"));
  // Mounting the small tmpfs needs root, so without it the test is skipped rather than failed.
  if (!disk.Mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
  TWubGridModel grid;
  Fill(grid, {{"Name", "Path"}, {"Tree", "/a/b.vrq"}});
  const QString file = disk.Folder() + QStringLiteral("/trees.dat");
  ASSERT_TRUE(grid.SaveToFile(file, false).Ok);
  const QByteArray old = ReadFile(file);
  // Only 4096 bytes are left, which is less than 399 rows of long paths need, so the second save
  // must fail and leave the first file's bytes as they were.
  disk.FillLeaving(4096);
  grid.SetRowCount(400);
  for (int row = 1; row < 400; ++row) grid.SetCells(2, row, QStringLiteral("/trees/family number %1.vrq").arg(row));
  const TGridFileResult result = grid.SaveToFile(file, false);
  EXPECT_FALSE(result.Ok);
  EXPECT_FALSE(result.Error.isEmpty());
  EXPECT_EQ(ReadFile(file), old);
}

TEST(GridFilesSave, OnExportCancelEndsOneRowOnly) {
  TWubGridModel grid;
  Fill(grid, {{"h", "h"}, {"stop", "x"}, {"a", "b"}});
  // Cancelling on the "stop" cell empties only that row. The expected bytes show it written as a
  // single blank, with the next row written in full.
  grid.OnExport = [](TExportTarget, int, int, QString& s, bool& cancel) {
    if (s == QLatin1String("stop")) cancel = true;
  };
  const QString file = HomeFolder() + QStringLiteral("/c.txt");
  ASSERT_TRUE(grid.SaveToFile(file, false).Ok);
  EXPECT_EQ(ReadFile(file), QByteArray("\xEF\xBB\xBF \r\na\tb\r\n"));
}

// unzip -p writes one part of the archive to standard output. If unzip is missing or fails, the
// result is empty text and the containment checks fail.
QString SheetXml(const QString& file, const QString& part) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
  unzip.waitForFinished();
  return QString::fromUtf8(unzip.readAllStandardOutput());
}

TEST(GridFilesExport, WorkbookLayout) {
  TWubGridModel grid;
  Fill(grid, {{"Name", "Hidden", "Born", "Note"}, {"<b>Ali", "x", "31/12/2020", "=1+1"}, {"", "y", "0501", "z"}});
  // A width of 0 hides column 2. That column must be left out of the sheet and its cells never
  // offered to OnExport.
  grid.SetColWidths(2, 0);
  grid.SetColWidths(1, 140);
  grid.SetRightToLeft(true);
  int offeredHidden = 0;
  grid.OnExport = [&](TExportTarget target, int, int, QString& s, bool&) {
    EXPECT_EQ(target, TExportTarget::etExcel);
    if (s == QLatin1String("y")) ++offeredHidden;
  };
  QString opened;
  SetShellOpener([&](const QString& f) {
    opened = f;
    return true;
  });
  const QString file = HomeFolder() + QStringLiteral("/report.xls");
  const TGridFileResult result = grid.ExportToExcel(file, QStringLiteral("Title"), true, QStringLiteral("Footer"));
  SetShellOpener({});
  ASSERT_TRUE(result.Ok) << result.Error.toStdString();
  // The export writes to the given name with "x" added, and the shell opener receives that same
  // name.
  EXPECT_EQ(result.FileName, file + QStringLiteral("x"));
  EXPECT_EQ(opened, result.FileName);
  const QString sheet = SheetXml(result.FileName, QStringLiteral("xl/worksheets/sheet1.xml"));
  const QString strings = sheet + SheetXml(result.FileName, QStringLiteral("xl/sharedStrings.xml"));
  EXPECT_TRUE(sheet.contains(QStringLiteral("rightToLeft=\"1\"")));
  // The 140-pixel column is grid column 1, and it becomes sheet column B.
  EXPECT_TRUE(sheet.contains(QStringLiteral("<col min=\"2\" max=\"2\" width=\"20.7109375\"")));  // 140 / 7
  // Column A is left free. Grid row 0 lands on sheet row 3, and columns 1, 3 and 4 become B, C and
  // D once the hidden column is dropped.
  EXPECT_TRUE(sheet.contains(QStringLiteral("r=\"B3\"")));
  EXPECT_TRUE(sheet.contains(QStringLiteral("r=\"D3\"")));  // Note follows Born: the hidden column left out
  EXPECT_FALSE(sheet.contains(QStringLiteral("r=\"E3\"")));
  // The day/month/year text in grid row 1 becomes the date serial 44196 in C4. "=1+1" stays text,
  // since no formula element may appear.
  EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"C4\" s=\"")) && sheet.contains(QStringLiteral("<v>44196</v>")));
  // The footer goes to RowCount + 5, so 3 grid rows give row 8.
  EXPECT_TRUE(sheet.contains(QStringLiteral("r=\"A8\"")));  // footer: RowCount + 5
  EXPECT_FALSE(sheet.contains(QStringLiteral("<f>")));
  // The empty name of the second row is an empty cell, not a blank text.
  EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B5\" s=\"")));
  EXPECT_FALSE(sheet.contains(QStringLiteral("<t xml:space=\"preserve\"> </t>")));
  EXPECT_FALSE(sheet.contains(QStringLiteral("<t> </t>")));
  for (const char* text : {"Title", "Name", "Ali", "=1+1", "0501", "Footer"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
  EXPECT_FALSE(strings.contains(QStringLiteral("Hidden")));
  EXPECT_EQ(offeredHidden, 0);
}

TEST(GridFilesExport, NeitherFileNorShowDoesNothing) {
  TWubGridModel grid;
  bool opened = false;
  SetShellOpener([&](const QString&) { return opened = true; });
  // An empty name with show off succeeds and does nothing.
  EXPECT_TRUE(grid.ExportToExcel(QString(), QStringLiteral("T"), false, QString()).Ok);
  // A blank name with show on writes a file whose name comes back in the result and opens it, so
  // the test removes that file afterwards.
  const TGridFileResult shown = grid.ExportToExcel(QStringLiteral(" "), QStringLiteral("T"), true, QString());
  SetShellOpener({});
  EXPECT_TRUE(shown.Ok);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(QFile::exists(shown.FileName));
  QFile::remove(shown.FileName);
}

}  // namespace
