// Tests of the recent-trees list and its file user/trees.dat: reading (comments, blank paths,
// placeholders), the round trip, AddRecentTree's moves and dates, and the fields that must not
// break the file.

#include "mainwindow/uRecentTrees.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/uFamilyGlobal.h"
#include "foundation/AppPaths.h"
#include "foundation/uLocal.h"
#include "tests/support/TestSupport.h"

namespace {

using TestSupport::ReadFile;
using TestSupport::WriteFile;

// Builds a property record with only the fields these tests use. When modified is left at 0, the
// stored date stays empty.
TTreeProperty Tree(const QString& name, const QString& owner, const QString& path, double modified = 0) {
  TTreeProperty prop;
  prop.tree_name = name;
  prop.owner_name = owner;
  prop.path = path;
  prop.last_modified = modified;
  return prop;
}

// Returns the tree names in list order, with the most recently added first.
QStringList Names(TRecentTrees& trees) {
  QStringList names;
  for (const TRecentTree& tree : trees.Items()) names.append(tree.TreeName);
  return names;
}

// The names the file holds, read by a fresh list.
QStringList NamesIn(const QString& file) {
  // A new list reads the file again, so the result shows what was saved rather than what is in
  // memory.
  TRecentTrees trees(file);
  return Names(trees);
}

TEST(RecentTrees, DefaultFileIsInTheUserFolder) {
  EXPECT_EQ(TRecentTrees().FileName(), AppPaths::UserFolder() + "/trees.dat");
}

TEST(RecentTrees, ReadsTheFileSkippingCommentsAndBlankPaths) {
  // The file has a UTF-8 byte-order mark, a ';' comment line, CRLF line ends and a name padded
  // with spaces. The "NoPath" row has an empty path and is skipped, so only two rows remain.
  const QString file = WriteFile("user/trees.dat",
                                 "\xEF\xBB\xBF; recent trees\r\n"
                                 "  Smith  \tAli\t/t/smith.vrq\t01/02/2024\r\n"
                                 "NoPath\tOmar\t\t\r\n"
                                 "\t\t/t/empty.vrq\t\r\n");
  // Loading Arabic makes the placeholders come from a translation, and the check below makes sure
  // they are not empty.
  TestSupport::TBuiltinLanguage arabic("arabic.local");
  TRecentTrees trees(file);
  ASSERT_EQ(trees.Items().size(), 2);
  EXPECT_EQ(trees.Items()[0].TreeName, "Smith");
  EXPECT_EQ(trees.Items()[0].Creator, "Ali");
  EXPECT_EQ(trees.Items()[0].Path, "/t/smith.vrq");
  EXPECT_EQ(trees.Items()[0].LastModified, "01/02/2024");
  // The third row had an empty name and an empty owner, which are read back as the placeholder
  // texts.
  EXPECT_EQ(trees.Items()[1].TreeName, Tr::_("[Untitled]"));
  EXPECT_EQ(trees.Items()[1].Creator, Tr::_("[Not specified]"));
  EXPECT_FALSE(trees.Items()[1].Creator.isEmpty());
}

TEST(RecentTrees, MissingFileIsAnEmptyList) {
  TRecentTrees trees(TestSupport::HomeFolder() + "/user/trees.dat");
  EXPECT_FALSE(trees.HasTrees());
}

TEST(RecentTrees, RoundTripKeepsTheFormat) {
  TestSupport::TBuiltinLanguage arabic("arabic.local");
  // The folders in this path do not exist yet, and the save must create them.
  const QString file = TestSupport::HomeFolder() + "/new/user/trees.dat";
  {
    TRecentTrees trees(file);
    trees.AddRecentTree(Tree("Smith", "Ali", "/t/smith.vrq"));
    trees.AddRecentTree(Tree("شجرة آل محمد", "", "/t/m.vrq"));
  }
  // The newest tree is written first. Each name is padded with two spaces, fields are separated by
  // tabs, and the date is blank because last_modified was 0. The empty owner is written as the
  // placeholder text of the loaded language.
  EXPECT_EQ(ReadFile(file), QByteArray("\xEF\xBB\xBF"
                                       "  شجرة آل محمد  \tغير محدد\t/t/m.vrq\t\r\n"
                                       "  Smith  \tAli\t/t/smith.vrq\t\r\n"));
  TRecentTrees again(file);
  EXPECT_EQ(Names(again), (QStringList{"شجرة آل محمد", "Smith"}));
  EXPECT_EQ(again.Items()[0].Creator, "غير محدد");
}

TEST(RecentTrees, AddingAgainMovesTheRowToTheTopAndFillsTheDate) {
  const QString file = TestSupport::HomeFolder() + "/user/trees.dat";
  TRecentTrees trees(file);
  trees.AddRecentTree(Tree("A", "x", "/t/a.vrq"));
  trees.AddRecentTree(Tree("B", "x", "/t/b.vrq"));
  trees.AddRecentTree(Tree("C", "x", "/t/c.vrq"));
  EXPECT_TRUE(trees.Items()[2].LastModified.isEmpty());
  const double day = DateTimeFromQDate(QDate(2024, 3, 5));
  // The path matches the first row, so that row takes the new name, owner and date and moves to
  // the top, with no duplicate.
  trees.AddRecentTree(Tree("A renamed", "y", "/t/a.vrq", day));
  EXPECT_EQ(Names(trees), (QStringList{"A renamed", "C", "B"}));
  EXPECT_EQ(trees.Items()[0].Creator, "y");
  // The date is kept in the form yyyy-MM-dd, whatever the language.
  EXPECT_EQ(trees.Items()[0].LastModified, "2024-03-05");
  EXPECT_EQ(NamesIn(file), Names(trees)) << "saved after the change";
}

// The file holds the day the same in every language, and the start page shows it in the
// language's form; the date texts an older list holds are shown and kept as they are.
TEST(RecentTrees, TheDayIsStoredAlikeInEveryLanguageAndOlderDateTextsAreKept) {
  // Dates are stored in three forms: Arabic-digit text, a US short date and yyyy-MM-dd. Row D has
  // no date.
  const QByteArray older = "\xEF\xBB\xBF"
                           "  A  \tx\t/t/a.vrq\t١٥‏/١٢‏/٢٠٢٦\r\n"
                           "  B  \tx\t/t/b.vrq\t12/15/26\r\n"
                           "  C  \tx\t/t/c.vrq\t2026-12-15\r\n"
                           "  D  \tx\t/t/d.vrq\t\r\n";
  for (const char* language : {"arabic.local", "english.local"}) {
    TestSupport::TBuiltinLanguage loaded(QString::fromLatin1(language));
    // The file is written again for each language, because the previous pass saved over it.
    const QString file = WriteFile("user/trees.dat", older);
    TRecentTrees trees(file);
    trees.AddRecentTree(Tree("D", "x", "/t/d.vrq", DateTimeFromQDate(QDate(2024, 3, 5))));
    QStringList shown;
    for (const TRecentTree& tree : trees.Items()) shown << tree.TreeName + " " + LastModifiedText(tree);
    // Only the yyyy-MM-dd dates are shown as dd-MM-yyyy; for example 2026-12-15 is shown as
    // 15-12-2026. The other texts are shown as stored.
    EXPECT_EQ(shown, (QStringList{"D 05-03-2024", "A ١٥‏/١٢‏/٢٠٢٦", "B 12/15/26", "C 15-12-2026"})) << language;
    // D's new date is stored as yyyy-MM-dd, and the older date texts are written back byte for
    // byte.
    EXPECT_EQ(ReadFile(file), QByteArray("\xEF\xBB\xBF"
                                         "  D  \tx\t/t/d.vrq\t2024-03-05\r\n"
                                         "  A  \tx\t/t/a.vrq\t١٥‏/١٢‏/٢٠٢٦\r\n"
                                         "  B  \tx\t/t/b.vrq\t12/15/26\r\n"
                                         "  C  \tx\t/t/c.vrq\t2026-12-15\r\n"))
        << language;
  }
}

TEST(RecentTrees, StoredRelativePathIsExpandedBeforeTheComparison) {
  // The stored relative path resolves against the current folder to the same file as the added
  // absolute path. So A is updated in place, and the list stays at two rows.
  const QString file = WriteFile("user/trees.dat", "A\tx\ttrees/../trees/a.vrq\t\r\nB\tx\t/t/b.vrq\t\r\n");
  TRecentTrees trees(file);
  trees.AddRecentTree(Tree("A", "x", QDir::currentPath() + "/trees/a.vrq"));
  EXPECT_EQ(Names(trees), (QStringList{"A", "B"}));
}

TEST(RecentTrees, BlankPathAddsNothing) {
  TRecentTrees trees(TestSupport::HomeFolder() + "/user/trees.dat");
  // A path of only spaces counts as blank, so no row is added and no save creates the file.
  trees.AddRecentTree(Tree("A", "x", "  "));
  EXPECT_FALSE(trees.HasTrees());
  EXPECT_FALSE(QFile::exists(trees.FileName()));
}

TEST(RecentTrees, NamesThatCouldBreakTheFileAreWrittenSafely) {
  const QString file = TestSupport::HomeFolder() + "/user/trees.dat";
  {
    TRecentTrees trees(file);
    // A leading ';' could read as a comment line, and a tab in the owner would split the fields.
    trees.AddRecentTree(Tree(";not a comment", "a\tb", "/t/1.vrq"));
    trees.AddRecentTree(Tree("two\r\nlines", "c\nd", "/t/2.vrq"));
  }
  TRecentTrees again(file);
  ASSERT_EQ(again.Items().size(), 2);
  // Each CR and each LF becomes one space, so "two\r\nlines" reads back with two spaces, and a tab
  // in a field becomes a single space.
  EXPECT_EQ(again.Items()[0].TreeName, "two  lines");
  EXPECT_EQ(again.Items()[0].Creator, "c d");
  EXPECT_EQ(again.Items()[0].Path, "/t/2.vrq");
  EXPECT_EQ(again.Items()[1].TreeName, ";not a comment");
  EXPECT_EQ(again.Items()[1].Creator, "a b");
}

TEST(RecentTrees, RemoveSavesTheList) {
  const QString file = TestSupport::HomeFolder() + "/user/trees.dat";
  TRecentTrees trees(file);
  trees.AddRecentTree(Tree("A", "x", "/t/a.vrq"));
  trees.AddRecentTree(Tree("B", "x", "/t/b.vrq"));
  // Index 5 is past the two rows and is expected to change nothing; index 0 removes B, which was
  // added last and so sits at the top.
  trees.Remove(5);
  trees.Remove(0);
  EXPECT_EQ(NamesIn(file), QStringList{"A"});
}

// A line of ten megabytes (a damaged file) is read with its field cut, and saved back short; so are
// the other fields of a line.
TEST(RecentTrees, TenMegabyteFieldsAreCutWhenRead) {
  // 10<<20 is 10,485,760 bytes and 1<<20 is 1,048,576 bytes, both far longer than one field may
  // be.
  const QByteArray ten(10 << 20, 'n'), one(1 << 20, 'n');
  const QString file = WriteFile("user/trees.dat", "\xEF\xBB\xBF" + ten + "\tAli\t/t/a.vrq\t\r\n" +
                                                       "B\t" + one + "\t/t/" + one + "\t" + one + "\r\n");
  TRecentTrees trees(file);
  ASSERT_EQ(trees.Items().size(), 2);
  const QString cut(kRecentTreeFieldLength, u'n');
  EXPECT_EQ(trees.Items()[0].TreeName, cut);
  EXPECT_EQ(trees.Items()[0].Path, "/t/a.vrq");
  EXPECT_EQ(trees.Items()[1].Creator, cut);
  // The cut keeps the first kRecentTreeFieldLength characters of the whole field, including its
  // "/t/" prefix.
  EXPECT_EQ(trees.Items()[1].Path, QString("/t/" + cut).left(kRecentTreeFieldLength));
  EXPECT_EQ(trees.Items()[1].LastModified, cut);
  ASSERT_TRUE(trees.SaveRecentTrees());
  // Two rows have at most eight cut fields plus separators, so the file stays under ten field
  // lengths.
  EXPECT_LT(ReadFile(file).size(), 10 * kRecentTreeFieldLength);
}

// A save that fails is reported once; while it keeps failing the user is not told again, and after a
// successful save the next failure is reported anew. (A file where the folder should be makes the
// save fail whatever the rights of the test.)
TEST(RecentTrees, AFailedSaveIsReportedOnceUntilASaveSucceeds) {
  // With a regular file at "blocked", the folder that should hold trees.dat cannot be created, so
  // every save fails.
  const QString blocker = WriteFile("blocked", "a file where the folder should be");
  TRecentTrees trees(blocker + "/trees.dat");
  TestSupport::TMsgBoxRecorder boxes;
  struct TStep {
    bool Blocked;
    int BoxesAfter;
  };
  // Three blocked adds show one box; the unblocked add saves without a box and rearms the report;
  // the next blocked add shows a second box, and the one after shows none.
  const TStep steps[] = {{true, 1}, {true, 1}, {true, 1}, {false, 1}, {true, 2}, {true, 2}};
  int number = 0;
  for (const TStep& step : steps) {
    // The blocker changes only when the step needs the other state. Blocking again first removes
    // the folder that the successful save created.
    if (step.Blocked != QFileInfo(blocker).isFile()) {
      if (step.Blocked) ASSERT_TRUE(QDir(blocker).removeRecursively() && QFileInfo(WriteFile("blocked", "x")).isFile());
      else ASSERT_TRUE(QFile::remove(blocker));
    }
    const QString name = QString::number(++number);
    trees.AddRecentTree(Tree(name, "x", "/t/" + name + ".vrq"));
    EXPECT_EQ(boxes.Texts.size(), step.BoxesAfter) << "after add " << number;
  }
  ASSERT_FALSE(boxes.Texts.isEmpty());
  // The recorded text is the message, a '|', then the file path in native separators wrapped by
  // IsolateLeftToRight.
  EXPECT_TRUE(boxes.Texts[0].startsWith(Tr::_("The list of recent trees could not be saved.") + "|" +
                                        IsolateLeftToRight(QDir::toNativeSeparators(blocker + "/trees.dat"))))
      << boxes.Texts[0].toStdString();
  EXPECT_EQ(trees.Items().size(), 6);  // the list itself keeps every tree for this session
}

TEST(RecentTrees, AnUnreadableFileIsNotOverwritten) {
  const QString file = WriteFile("user/trees.dat", "A\tx\t/t/a.vrq\t\r\n");
  // Only write permission is left, so reading the file fails. If it can still be opened, the test
  // is skipped.
  QFile::setPermissions(file, QFileDevice::WriteOwner);
  if (QFile(file).open(QIODevice::ReadOnly)) GTEST_SKIP() << "running with rights that read every file";
  TestSupport::TMsgBoxRecorder boxes;
  TRecentTrees trees(file);
  trees.AddRecentTree(Tree("B", "x", "/t/b.vrq"));
  // Because the existing file could not be read, the save refuses to replace it, and its one row
  // stays unchanged.
  EXPECT_FALSE(trees.SaveRecentTrees());
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(ReadFile(file), QByteArray("A\tx\t/t/a.vrq\t\r\n"));
}

}  // namespace
