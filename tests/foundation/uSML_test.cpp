/*
 * Tests the SML reader, writer and their helpers. Reading tests turn text into a tree and compare
 * a one-line-per-node dump of it, along with any warnings. Writing tests check the exact text
 * produced, and a round trip over 300 random trees checks that what is written reads back equal.
 * The remaining tests cover case-insensitive lookups, building and converting values, loading in
 * several encodings, and saving failures that must keep the old file and report through a
 * recording reporter. A last test runs a 3000-level document on a small stack.
 */
#include "foundation/uSML.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>
#include <functional>
#include <memory>
#include <random>

#include "foundation/ErrorReport.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

namespace {

// One line per node: indentation by depth, [name]=[value] with line breaks shown as \r and \n,
// then "+N" for BlankLines N.
void DumpNode(const TNode& node, int depth, QString& out) {
  // The value is copied so the node is not changed, and line breaks are shown as literal \r and \n
  // so a multi-line value stays on one dump line: "one\r\ntwo" shows as one\r\ntwo.
  QString value = node.Value;
  value.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
  out += QString(depth * 2, u' ') + u'[' + node.Name + QStringLiteral("]=[") + value + u']';
  // Zero blank lines add nothing, so "+2" appears only where the tree records two blank lines.
  if (node.BlankLines != 0) out += u'+' + QString::number(node.BlankLines);
  out += u'\n';
  for (const TNode& child : node.Children) DumpNode(child, depth + 1, out);
}

QString Dump(const TNode& node) {
  QString out;
  // A root with no name and no children dumps as an empty string, which is what the empty-text
  // case expects.
  if (!node.Name.isEmpty() || !node.Children.isEmpty()) DumpNode(node, 0, out);
  return out;
}

TSML Parse(const QString& text) {
  TSML sml;
  SmlParse(sml, text);
  return sml;
}

// Children are taken by value and moved in, so callers can pass a brace list of nodes.
TNode Node(const QString& name, const QString& value = QString(), int blankLines = 0, QList<TNode> children = {}) {
  TNode node;
  node.Name = name;
  node.Value = value;
  node.BlankLines = blankLines;
  node.Children = std::move(children);
  return node;
}

// Only Root is set on a fresh TSML, so the writer's output depends on the tree alone.
QString SavedText(const TNode& root) {
  TSML sml;
  sml.Root = root;
  return SmlText(sml);
}

// One report as it reached the reporter: its kind, caption and full text.
struct TReport {
  TReportKind Kind;
  QString Caption;
  QString Text;
};

// Records what is reported while it lives.
class TRecordingReporter {
 public:
  TRecordingReporter() {
    // The lambda holds this, so the recorder must stay at its address while it is installed.
    SetReporter([this](TReportKind kind, const QString& caption, const QString& text) {
      Reports.append({kind, caption, text});
    });
  }
  // Installing an empty reporter on destruction keeps later reports from reaching a destroyed
  // object.
  ~TRecordingReporter() { SetReporter({}); }
  QList<TReport> Reports;
};

}  // namespace

// ---- Reading: text to tree ----

TEST(uSMLRead, TextGivesTree) {
  // what labels the case, text is the SML input and tree is its expected Dump.
  struct Case {
    const char* what;
    const char* text;
    const char* tree;
  };
  const Case cases[] = {
      {"language file header", "sml = version = 0.1; encoding = utf-8\r\n  localization\r\n    header\r\n",
       "[sml]=[version = 0.1; encoding = utf-8]\n  [localization]=[]\n    [header]=[]\n"},
      {"no spaces around =", "R\r\n  a=b\r\n", "[R]=[]\n  [a]=[b]\n"},
      {"two spaces after = keep one", "R\r\n  a =  b\r\n", "[R]=[]\n  [a]=[ b]\n"},
      {"trailing spaces stay", "R\r\n  a = b  \r\n", "[R]=[]\n  [a]=[b  ]\n"},
      {"quoted value", "R\r\n  a = \"b c\" \r\n", "[R]=[]\n  [a]=[b c]\n"},
      {"text beginning with =", "R\r\n  =abc\r\n", "[R]=[]\n  [=abc]=[]\n"},
      {"remark after value", "R\r\n  a = v ~ remark\r\n", "[R]=[]\n  [a]=[v ]\n"},
      {"comment line", "R\r\n  ~ remark = x\r\n  a = 1\r\n", "[R]=[]\n  [a]=[1]\n"},
      {"value lines under the =", "R\r\n  Key = one\r\n        two\r\n        three\r\n",
       "[R]=[]\n  [Key]=[one\\r\\ntwo\\r\\nthree]\n"},
      {"empty line inside value lines is lost", "R\r\n  Key = one\r\n        \r\n        two\r\n  b\r\n",
       "[R]=[]\n  [Key]=[one\\r\\ntwo]\n  [b]=[]\n"},
      {"~ is text in value lines", "R\r\n  a = x\r\n      y ~ z\r\n", "[R]=[]\n  [a]=[x\\r\\ny ~ z]\n"},
      {"two empty lines after a node", "R\r\n  a = 1\r\n\r\n\r\n  b\r\n", "[R]=[]\n  [a]=[1]+2\n  [b]=[]\n"},
      {"at most one after value lines", "R\r\n  a = 1\r\n      2\r\n\r\n\r\n  b\r\n",
       "[R]=[]\n  [a]=[1\\r\\n2]+1\n  [b]=[]\n"},
      {"quoted name with =", "R\r\n  \"a=b\"\r\n", "[R]=[]\n  [a=b]=[]\n"},
      {"quoted name line carries no value", "R\r\n  \"a=b\" = v\r\n", "[R]=[]\n  [\"a=b\" = v]=[]\n"},
      {"quoted >", "R\r\n  \">\"\r\n", "[R]=[]\n  [>]=[]\n"},
      {"> and >| continue the previous sibling", "R\r\n  a = x\r\n  > = y\r\n  >| = z\r\n  >|\r\n",
       "[R]=[]\n  [a]=[x y\\r\\nz\\r\\n]\n"},
      {"> without a previous sibling", "R\r\n  > = x\r\n  a\r\n", "[R]=[]\n  [a]=[]\n"},
      {"children after >| lines", "R\r\n  a = x\r\n  >| = y\r\n\r\n    c = 1\r\n  b\r\n",
       "[R]=[]\n  [a]=[x\\r\\ny]+1\n    [c]=[1]\n  [b]=[]\n"},
      {"deeper lines after a comment line", "R\r\n  a\r\n  ~ remark\r\n    b\r\n", "[R]=[]\n  [a]=[]\n    [b]=[]\n"},
      {"deeper lines after a first comment line", "R\r\n  ~ remark\r\n    b\r\n  c\r\n", "[R]=[]\n  [c]=[]\n"},
      {"block comment", "R\r\n  a\r\n  (* start\r\n  hidden = 1\r\n  end (*\r\n  b\r\n", "[R]=[]\n  [a]=[]\n  [b]=[]\n"},
      {"only the first top-level node", "A\r\n  a\r\nB\r\n  b\r\n", "[A]=[]\n  [a]=[]\n"},
      {"indented top", "\r\n  R\r\n    a\r\n", "[R]=[]\n  [a]=[]\n"},
      {"lone CR and LF", "R\n  a = 1\r  b = 2\r\n", "[R]=[]\n  [a]=[1]\n  [b]=[2]\n"},
      {"empty text", "", ""},
      {"backslashes stay", "R\r\n  Language File = langs\\english.local\r\n  u = \\\\server\\share\\\r\n",
       "[R]=[]\n  [Language File]=[langs\\english.local]\n  [u]=[\\\\server\\share\\]\n"},
      {"escapes", "R\r\n  a\\~=b = x \\~~ y (\\~* z\r\n  \\~ lead\\~ \r\n  \\~>|\r\n  q = \\~\"v\"\r\n",
       "[R]=[]\n  [a=b]=[x ~ y (* z]\n  [ lead ]=[]\n  [>|]=[]\n  [q]=[\"v\"]\n"},
      {"\\~ at the end is a comment", "R\r\n  a = x\\~\r\n", "[R]=[]\n  [a]=[x\\]\n"},
      {"escapes are text in value lines", "R\r\n  a = x\r\n      \\~~\r\n", "[R]=[]\n  [a]=[x\\r\\n\\~~]\n"},
  };
  for (const Case& c : cases) {
    const TSML sml = Parse(QString::fromUtf8(c.text));
    EXPECT_EQ(Dump(sml.Root), QString::fromUtf8(c.tree)) << c.what;
    // Every well-formed case must read without warnings, not just give the right tree.
    EXPECT_TRUE(sml.Warnings.isEmpty()) << c.what;
  }
}

TEST(uSMLRead, BadIndentStopsTheLevelWithAWarning) {
  TSML sml = Parse("R\r\n  a\r\n   b\r\n  c\r\n");
  EXPECT_EQ(Dump(sml.Root), "[R]=[]\n  [a]=[]\n");
  EXPECT_EQ(sml.Warnings, QStringList{"Line 3: bad indentation; the rest of the document is ignored."});

  // Six spaces under R skips levels, so R is kept with no children and the deeper line is never
  // read.
  sml = Parse("R\r\n      deep\r\n        deeper\r\n");
  EXPECT_EQ(Dump(sml.Root), "[R]=[]\n");
  EXPECT_EQ(sml.Warnings.size(), 1);
  EXPECT_TRUE(sml.Warnings.first().startsWith("Line 2:"));

  // The first line fixes the top column; a line less indented than a leading comment is skipped.
  sml = Parse("  ~ note\r\nR\r\n  a\r\n");
  EXPECT_EQ(sml.Warnings, QStringList{"Line 2: bad indentation; the line is ignored."});
  // Because R is skipped, the first node read, a, becomes the root.
  EXPECT_EQ(Dump(sml.Root), "[a]=[]\n");
}

// Names and values longer than the reader keeps are cut, wherever their length comes from; the
// first cut is noted once, and what follows reads as usual.
TEST(uSMLRead, LongTextsAreCutWithOneWarning) {
  const qsizetype limit = kSmlMaxTextLength;
  // 1 << 20 is 1048576 characters, which the expected left(limit) shows is past the limit.
  const QString huge = QString(1 << 20, u'v');
  // A third of the limit per piece makes four pieces joined by line breaks exceed it: 1 + 4 × (2 +
  // limit/3) is more than limit.
  const QString piece = QString(limit / 3, u'p');
  struct TCase {
    const char* name;
    QString text;
    QString expectedName;
    QString expectedValue;
    int warnedLine;  // where the text grew past the limit
  };
  const TCase cases[] = {
      {"a value", "R\r\n  k = " + huge + "\r\n  next = 1\r\n", "k", huge.left(limit), 2},
      {"a name", "R\r\n  " + huge + "\r\n  next = 1\r\n", huge.left(limit), "", 2},
      {"value lines", "R\r\n  k = a\r\n" + QString("      " + piece + "\r\n").repeated(4) + "  next = 1\r\n", "k",
       QString("a" + QString("\r\n" + piece).repeated(4)).left(limit), 2},
      {"joined lines", "R\r\n  k = a\r\n" + QString("  >| = " + piece + "\r\n").repeated(10) + "  next = 1\r\n", "k",
       QString("a" + QString("\r\n" + piece).repeated(4)).left(limit), 5},
      {"a pair at the cut", "R\r\n  k = " + QString(limit - 1, u'v') + QString::fromUcs4(U"\U0001F600") + "\r\n  next = 1\r\n",
       "k", QString(limit - 1, u'v'), 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TSML sml = Parse(c.text);
    // Two children shows that reading goes on after the cut node, so next is still found.
    ASSERT_EQ(sml.Root.Children.size(), 2);
    EXPECT_EQ(sml.Root.Children[0].Name, c.expectedName);
    EXPECT_EQ(sml.Root.Children[0].Value, c.expectedValue);
    EXPECT_EQ(sml.Root.Children[1].Name, "next");
    EXPECT_EQ(sml.Warnings,
              QStringList{QString("Line %1: a name or value longer than %2 characters is cut to that length.")
                              .arg(c.warnedLine)
                              .arg(limit)});
  }
  // Several long texts give one warning, for the first.
  const TSML twice = Parse("R\r\n  a = 1\r\n  k = " + huge + "\r\n  " + huge + " = 2\r\n");
  EXPECT_EQ(twice.Root.Children.size(), 3);
  ASSERT_EQ(twice.Warnings.size(), 1);
  EXPECT_TRUE(twice.Warnings[0].startsWith("Line 3:"));
}

// ---- Writing ----

TEST(uSMLWrite, PlainForms) {
  TNode root = Node("Options");
  // The multi-line value is written as its first line after = and the rest as >| lines, with an
  // empty line giving a bare >|. BlankLines 1 puts one empty line before the child. A name holding
  // = or equal to > is quoted, an empty value writes the name alone, and the empty-named node is
  // not written at all.
  root.Children = {Node("a", "1"), Node("m", "one\r\ntwo\r\n\r\nfour", 1, {Node("child")}), Node("a=b"), Node(">"),
                   Node("blank", ""), Node("")};
  TNode equals = Node("we");
  // WriteEquals makes an empty value still write " = ", as the last expected line shows.
  equals.WriteEquals = true;
  root.Children.append(equals);
  EXPECT_EQ(SavedText(root),
            "Options\r\n"
            "  a = 1\r\n"
            "  m = one\r\n"
            "  >| = two\r\n"
            "  >|\r\n"
            "  >| = four\r\n"
            "\r\n"
            "    child\r\n"
            "  \"a=b\"\r\n"
            "  \">\"\r\n"
            "  blank\r\n"
            "  we = \r\n");
}

TEST(uSMLWrite, EscapesWhatWouldNotReadBack) {
  struct Case {
    const char* name;
    const char* value;
    const char* line;
  };
  const Case cases[] = {
      {"a=b", "v", "a\\~=b = v"},       {"k", "x ~ y", "k = x \\~~ y"},    {"k", "(* c", "k = (\\~* c"},
      {"k", "\"q\"", "k = \"\"q\"\""},  {"k", "  ", "k = \"  \""},         {" lead", "", "\\~ lead"},
      {">|", "", "\\~>|"},              {">", "v", "\\~> = v"},            {"\"q", "v", "\\~\"q = v"},
      {"a\\", "~", "a\\ = \\~~"},       {"n~", "", "n\\~~"},                {"k", "\\~x", "k = \\\\~~x"},
  };
  for (const Case& c : cases) {
    const QString text = SavedText(Node("R", "", 0, {Node(QString::fromUtf8(c.name), QString::fromUtf8(c.value))}));
    EXPECT_EQ(text, "R\r\n  " + QString::fromUtf8(c.line) + "\r\n") << c.name << " / " << c.value;
  }
}

// ---- Round trip ----

namespace {

// Builds random trees from a seeded mt19937, so each seed always gives the same tree and a failing
// seed can be rerun.
class TTreeMaker {
 public:
  explicit TTreeMaker(unsigned seed) : FRandom(seed) {}

  TNode Tree() {
    TNode root = Make(0);
    return root;
  }

 private:
  // Uniform over 0 to count − 1; count must be at least 1.
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(FRandom); }

  QString Text(int maxPieces) {
    // The pieces are chosen to hit the syntax the writer must escape or quote, including spaces,
    // tabs, =, ~, (*, > and >|, quotes and backslashes, together with right-to-left text.
    static const char* const pieces[] = {
        "محمد", "عبد الله", "فاطمة", "بن", "a", "Key", " ", "  ", "\t", "=", "~", "(*", "(", "*", ">", ">|", "|",
        "\"", "\\", "\\~", ":", "-12", "C:\\Trees\\", "langs\\english.local", "%*", "&", "\\n"};
    QString text;
    // From 0 up to maxPieces pieces, so an empty text is possible.
    const int count = Pick(maxPieces + 1);
    for (int i = 0; i < count; ++i) text += QString::fromUtf8(pieces[Pick(int(std::size(pieces)))]);
    return text;
  }

  TNode Make(int depth) {
    TNode node;
    // Names are redrawn until non-empty, because an empty-named node and its subtree are not
    // written and could not read back.
    do node.Name = Text(4);
    while (node.Name.isEmpty());
    // Zero to three value lines joined by CRLF; zero lines leave the value empty.
    const int lines = Pick(4);
    QStringList valueLines;
    for (int i = 0; i < lines; ++i) valueLines.append(Text(4));
    node.Value = valueLines.join(QStringLiteral("\r\n"));
    node.BlankLines = Pick(4);
    // Depth stops at 4 below the root; the root gets up to five children and other nodes up to
    // three.
    if (depth < 4) {
      const int children = Pick(depth == 0 ? 6 : 4);
      for (int i = 0; i < children; ++i) node.Children.append(Make(depth + 1));
    }
    return node;
  }

  std::mt19937 FRandom;
};

}  // namespace

TEST(uSMLRoundTrip, RandomTreesReadBackEqual) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    TTreeMaker maker(seed);
    TSML written;
    written.Root = maker.Tree();
    const QString text = SmlText(written);
    TSML read;
    SmlParse(read, text);
    // Dumps are compared first so that a failure prints both trees readably, along with the
    // written text.
    ASSERT_EQ(Dump(read.Root), Dump(written.Root)) << "seed " << seed << "\n" << text.toStdString();
    // operator== then compares the whole trees, beyond what the dump shows.
    ASSERT_TRUE(read.Root == written.Root) << "seed " << seed;
    ASSERT_TRUE(read.Warnings.isEmpty()) << "seed " << seed;
  }
}

// ---- Lookups and building ----

TEST(uSMLLookup, FindFirstInPreOrderChildLast) {
  TSML sml = Parse("Root\r\n  a\r\n    Key = deep\r\n  KEY = second\r\n  key = third\r\n");
  // The search walks pre-order from the root and ignores case, so "Key = deep" under a is found
  // before KEY and key.
  EXPECT_EQ(SmlFindNode(sml, "key").Value, "deep");
  EXPECT_EQ(SmlGetNode(sml, "KEY").Value, "deep");
  // The root itself is never matched, and a miss returns a default TNode.
  EXPECT_EQ(SmlFindNode(sml, "root"), TNode());
  EXPECT_EQ(SmlFindNode(sml, "missing"), TNode());
  // Only direct children are searched, and of KEY and key the last match, "third", is returned.
  EXPECT_EQ(SmlGetChild(sml.Root, "Key").Value, "third");
  EXPECT_EQ(SmlGetChildValue(sml.Root, "kEy"), "third");
  EXPECT_EQ(SmlGetChildValue(sml.Root, "missing"), "");
  EXPECT_EQ(SmlGetChild(sml.Root, "missing"), TNode());

  TName_String_Value_Array pairs = {{"old", "x"}};
  // The array is replaced, not extended: "old" is gone, and the pairs follow child order with the
  // names' own case.
  SmlGetChildPairs(sml.Root, pairs);
  const TName_String_Value_Array expected = {{"a", ""}, {"KEY", "second"}, {"key", "third"}};
  EXPECT_EQ(pairs, expected);

  // Letters beyond ASCII fold too.
  sml = Parse("R\r\n  Ärger = 1\r\n");
  EXPECT_EQ(SmlGetChildValue(sml.Root, "ärger"), "1");
}

TEST(uSMLBuild, AddsCopies) {
  TSML sml;
  TNode root = Node("Chart");
  // SmlAddNode both adds n under root and returns an equal node.
  EXPECT_EQ(SmlAddNode(sml, root, "n", "v"), Node("n", "v"));
  EXPECT_EQ(SmlAddChildBool(root, "t", true).Value, "true");
  EXPECT_EQ(SmlAddChildBool(root, "f", false).Value, "false");
  EXPECT_EQ(SmlAddChildInt(root, "i", -42).Value, "-42");
  // A point is written as x:y.
  EXPECT_EQ(SmlAddChildPoint(root, "p", QPoint(12, -3)).Value, "12:-3");
  TNode copy = SmlAddChild(root, "c", "1");
  // The returned node is a copy, so changing it leaves the child in the tree at "1".
  copy.Value = "changed";
  EXPECT_EQ(root.Children.last().Value, "1");

  TNode sub = Node("sub", "", 150, {Node("leaf", "x", 150)});
  // The added node's 150 blank lines come back as 0, while its leaf keeps 150.
  EXPECT_EQ(SmlAddChildNode(root, sub).BlankLines, 0);
  EXPECT_EQ(root.Children.last().Children.first().BlankLines, 150);
  sub.BlankLines = 100;
  // 100 blank lines are kept as given.
  EXPECT_EQ(SmlAddChildNode(root, sub).BlankLines, 100);
  // Eight children: n from SmlAddNode, t, f, i, p, c and both sub nodes.
  EXPECT_EQ(root.Children.size(), 8);
}

TEST(uSMLBuild, ValuesConvert) {
  // Only "true", in any case and with no spaces around it, is true.
  EXPECT_TRUE(SmlAsBool(Node("b", "TRUE")));
  EXPECT_FALSE(SmlAsBool(Node("b", "yes")));
  EXPECT_FALSE(SmlAsBool(Node("b", " true")));
  // Letters around a signed number are ignored, but a minus inside the digits gives 0, as does an
  // empty value.
  EXPECT_EQ(SmlAsInt(Node("i", "ab-12c")), -12);
  EXPECT_EQ(SmlAsInt(Node("i", "1-2")), 0);
  EXPECT_EQ(SmlAsInt(Node("i", "")), 0);
  EXPECT_EQ(SmlAsPoint(Node("p", "12:-3")), QPoint(12, -3));
  // No colon gives (0, 0), while an unreadable part gives 0 only for that coordinate.
  EXPECT_EQ(SmlAsPoint(Node("p", "12")), QPoint(0, 0));
  EXPECT_EQ(SmlAsPoint(Node("p", "x:7")), QPoint(0, 7));
}

// ---- Files ----

TEST(uSMLFile, LoadFailuresLeaveRootAndSayWhy) {
  TSML sml;
  sml.Root = Node("kept");
  // A blank file name fails without setting Error or touching Root.
  EXPECT_FALSE(SmlLoadFromFile(sml, "  "));
  EXPECT_EQ(sml.Root, Node("kept"));
  EXPECT_TRUE(sml.Error.isEmpty());

  EXPECT_FALSE(SmlLoadFromFile(sml, TestSupport::HomeFolder() + "/missing.sml"));
  EXPECT_EQ(sml.Error, "File not found");
  EXPECT_EQ(sml.Root, Node("kept"));
  // FileName is recorded even when loading fails.
  EXPECT_EQ(sml.FileName, TestSupport::HomeFolder() + "/missing.sml");

  // A folder fails with the same message as a missing file.
  EXPECT_FALSE(SmlLoadFromFile(sml, TestSupport::HomeFolder()));
  EXPECT_EQ(sml.Error, "File not found");

  // A UTF-16 byte-order mark before an odd number of bytes.
  EXPECT_FALSE(SmlLoadFromFile(sml, TestSupport::WriteFile("bad.sml", QByteArray("\xFF\xFEO\x00\x41", 5))));
  EXPECT_EQ(sml.Error, "The file is not readable text");
  EXPECT_EQ(sml.Root, Node("kept"));
}

TEST(uSMLFile, ReadsEveryEncoding) {
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const QString arabic = QStringLiteral("محمد");
  // The string's 16-bit units are copied after an FF FE mark to make the UTF-16 bytes.
  QByteArray utf16le("\xFF\xFE", 2);
  const QString text = "R = " + arabic + "\r\n";
  utf16le.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  // The plain UTF-8 case has no final line break, and the windows-1256 case has no mark and is not
  // valid UTF-8, so it falls back to that code page.
  const Case cases[] = {
      {"UTF-8 with BOM", "\xEF\xBB\xBFR = " + arabic.toUtf8() + "\r\n"},
      {"UTF-8", "R = " + arabic.toUtf8()},
      {"windows-1256", QByteArray("R = \xE3\xCD\xE3\xCF\r\n")},
      {"UTF-16 with BOM", utf16le},
  };
  for (const Case& c : cases) {
    TSML sml;
    ASSERT_TRUE(SmlLoadFromFile(sml, TestSupport::WriteFile("doc.sml", c.bytes))) << c.what;
    EXPECT_EQ(sml.Root.Name, "R") << c.what;
    EXPECT_EQ(sml.Root.Value, arabic) << c.what;
  }
  // A UTF-8 sequence cut off at the end is not UTF-8: the bytes read as windows-1256.
  TSML sml;
  ASSERT_TRUE(SmlLoadFromFile(sml, TestSupport::WriteFile("cut.sml", "R = \xD9")));
  EXPECT_EQ(sml.Root.Value, QString(QChar(0x0638)));
}

TEST(uSMLFile, SaveWritesBomAndCrLfAndReadsBack) {
  TSML sml;
  sml.FileName = TestSupport::HomeFolder() + "/out.sml";
  sml.Root = Node("R", "", 0, {Node("اسم", "قيمة\r\nثانية")});
  ASSERT_TRUE(SmlSave(sml));
  // Saving writes a UTF-8 byte-order mark and CRLF line ends, and the second value line is written
  // as a >| line.
  EXPECT_EQ(TestSupport::ReadFile(sml.FileName),
            "\xEF\xBB\xBFR\r\n  " + QStringLiteral("اسم = قيمة\r\n  >| = ثانية\r\n").toUtf8());
  TSML read;
  ASSERT_TRUE(SmlLoadFromFile(read, sml.FileName));
  EXPECT_EQ(read.Root, sml.Root);

  sml.FileName = " ";
  // A blank file name cannot be saved.
  EXPECT_FALSE(SmlSave(sml));
}

TEST(uSMLFile, FailedSaveKeepsTheOldFileAndReports) {
  // A name at the length limit: the temporary file beside it cannot be created.
  const QString path = TestSupport::WriteFile(QString(255, u'x'), "old");
  // The recorder is made before saving so the failure report is caught.
  TRecordingReporter reporter;
  TSML sml;
  sml.FileName = path;
  sml.Root = Node("R", "", 0, {Node("a", "1")});
  EXPECT_FALSE(SmlSave(sml));
  EXPECT_EQ(TestSupport::ReadFile(path), "old");
  ASSERT_EQ(reporter.Reports.size(), 1);
  EXPECT_EQ(reporter.Reports[0].Kind, TReportKind::Error);
  EXPECT_EQ(reporter.Reports[0].Caption, "Save Failed");
  // The text joins its parts with \r: the message, a line count (2 for R and a), the reason, then
  // the path.
  EXPECT_TRUE(reporter.Reports[0].Text.startsWith("Cannot save file. \rLines: 2\r")) << reporter.Reports[0].Text.toStdString();
  EXPECT_TRUE(reporter.Reports[0].Text.endsWith("\r" + path)) << reporter.Reports[0].Text.toStdString();
  // Error holds exactly the reported text.
  EXPECT_EQ(sml.Error, reporter.Reports[0].Text);

  sml.FileName = TestSupport::HomeFolder() + "/no/such/folder/out.sml";
  EXPECT_FALSE(SmlSave(sml));
  // A missing folder fails too and adds one more report.
  EXPECT_EQ(reporter.Reports.size(), 2);
}

TEST(uSMLFile, ReadOnlyFileIsAccessDenied) {
  const QString path = TestSupport::WriteFile("ro.sml", "old");
  // The file is made readable only, for owner, group and others.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  ASSERT_TRUE(IsReadOnlyFile(path));
  TRecordingReporter reporter;
  TSML sml;
  sml.FileName = path;
  sml.Root = Node("R");
  EXPECT_FALSE(SmlSave(sml));
  EXPECT_EQ(TestSupport::ReadFile(path), "old");
  ASSERT_EQ(reporter.Reports.size(), 1);
  // For a read-only file the reason is "Access denied." and the count is one line, for R alone.
  EXPECT_EQ(reporter.Reports[0].Text, "Cannot save file. \rLines: 1\rAccess denied.\r" + path);
}

TEST(uSMLFile, SaveOnAFullDiskFailsAndKeepsTheOldFile) {
  TestSupport::TSmallDisk disk(TestSupport::HomeFolder() + "/disk");
  // Without the mounted small disk the test is skipped rather than failed.
  if (!disk.Mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
  TSML sml;
  sml.FileName = disk.Folder() + "/options.sml";
  sml.Root = Node("Options", "", 0, {Node("a", "1")});
  ASSERT_TRUE(SmlSave(sml));
  const QByteArray old = TestSupport::ReadFile(sml.FileName);
  // Only 4096 bytes stay free, less than the new text needs.
  disk.FillLeaving(4096);
  // About 10 KB: the whole text fits in the write buffer, so only the final flush meets the full disk.
  for (int i = 0; i < 200; ++i) SmlAddChild(sml.Root, QStringLiteral("Key %1").arg(i), QString(40, u'v'));
  TRecordingReporter reporter;
  EXPECT_FALSE(SmlSave(sml));
  // The failed flush must leave the earlier save byte for byte.
  EXPECT_EQ(TestSupport::ReadFile(sml.FileName), old);
  ASSERT_EQ(reporter.Reports.size(), 1);
  EXPECT_EQ(reporter.Reports[0].Caption, "Save Failed");
}

TEST(uSMLFile, ANameWithALineBreakIsNotSaved) {
  const QString path = TestSupport::WriteFile("doc.sml", "old");
  TRecordingReporter reporter;
  // CRLF, a lone LF and a lone CR each stop the save, even though the sibling "later" is fine, and
  // the file still holds "old".
  for (const char* name : {"two\r\nlines", "a\nb", "a\rb"}) {
    SCOPED_TRACE(name);
    TSML sml;
    sml.FileName = path;
    sml.Root = Node("R", "", 0, {Node("Sections", "", 0, {Node(name, "true"), Node("later", "true")})});
    EXPECT_FALSE(SmlSave(sml));
    EXPECT_EQ(TestSupport::ReadFile(path), "old");
    EXPECT_TRUE(sml.Error.contains("A node name holds a line break.")) << sml.Error.toStdString();
  }
  // Each of the three failed saves reports once.
  EXPECT_EQ(reporter.Reports.size(), 3);
  // A node with an empty name is never written, nor its subtree: its children do not matter.
  TSML sml;
  sml.FileName = path;
  sml.Root = Node("R", "", 0, {Node("", "", 0, {Node("a\nb")})});
  EXPECT_TRUE(SmlSave(sml));
  // The same check is available on its own, before saving.
  EXPECT_TRUE(SmlCanWriteName(u"one line"));
  EXPECT_FALSE(SmlCanWriteName(u"a\nb"));
}

// Runs `work` on a thread with a small stack, where recursing once per level of a deep document
// would overflow it.
void RunOnSmallStack(std::function<void()> work) {
  // unique_ptr deletes the thread once it has finished.
  const std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
  // The stack size must be set before start to take effect.
  thread->setStackSize(128 * 1024);
  thread->start();
  thread->wait();
}

TEST(uSMLDeep, DeepNestingIsReadWrittenSearchedComparedAndFreedWithoutRecursion) {
  constexpr int kDepth = 3000;
  QString text;
  // Each line is indented two more spaces than the last, so every node is the only child of the
  // one before it, 3000 levels deep.
  for (int d = 0; d < kDepth; ++d) text += QString(2 * d, u' ') + u'n' + QString::number(d) + QStringLiteral("\r\n");
  int depth = 0;
  bool writtenAsRead = false, found = false, equal = false, copyDiffers = false;
  // Results are kept in captured flags and checked only after the thread has been waited on.
  RunOnSmallStack([&] {
    TSML sml;
    SmlParse(sml, text);
    const TNode* node = &sml.Root;
    // Depth starts at 1 for the root and grows once per first child followed.
    for (depth = 1; !node->Children.isEmpty(); ++depth) node = &node->Children.first();
    writtenAsRead = SmlText(sml) == text;
    // The search ignores case, so N2999 finds n2999 at the bottom.
    found = SmlFindNode(sml, QStringLiteral("N%1").arg(kDepth - 1)).Name == QStringLiteral("n%1").arg(kDepth - 1);
    TSML reread;
    SmlParse(reread, SmlText(sml));
    equal = reread.Root == sml.Root;
    TNode copy = sml.Root;
    copy.Children[0].Children[0].Name = "changed";
    // Renaming the copy's grandchild while the original still holds n2 shows the copy does not
    // share nodes with the tree.
    copyDiffers = !(copy == sml.Root) && sml.Root.Children[0].Children[0].Name == "n2";
  });
  EXPECT_EQ(depth, kDepth);
  EXPECT_TRUE(writtenAsRead);
  EXPECT_TRUE(found);
  EXPECT_TRUE(equal);
  EXPECT_TRUE(copyDiffers);
}
