#pragma once
// SML, the program's indented text format for small structured documents (the options file, the
// language files, the chart documents): the node record TNode, the document record TSML, the reader,
// the writer and the node operations. Qt Core only.
//
// Text form as written: UTF-8 with a byte-order mark, CR LF after every line; the root at column 1,
// two more spaces of indentation per level; a node line is the name and, when the value is not
// empty, " = " and the first line of the value; each further line of the value is a sibling line
// ">| = text" (">|" alone for an empty line); then BlankLines empty lines, then the children.
// The reader also takes the hand-written forms: "~" comments, "(*" block-comment lines, quoted names
// and values, ">" lines (joined with a space) and value lines indented under the first "=".
//
// Where a name or a value would not read back as written (a "~" or "(*" in it, a name holding "=" or
// with blanks at its ends, a value enclosed in double quotes...), the writer marks single characters
// with the escape "\~": "\~" followed by any character stands for that character as plain text
// ("\~~" is a "~", "(\~*" is "(*"). A value that is blank or enclosed in quotes is written inside one
// more pair of double quotes. Names and value lines that read back as they stand are written plainly.
// Files written before the escape existed read as they did, except that a ">" or ">|" line may now be
// followed by the children (and empty lines) of the node it continues. Line breaks inside a value
// read back as CR LF; a name cannot hold a line break (SmlSave refuses such a tree).

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "foundation/QivUtil.h"

// The longest name or value the reader keeps, in UTF-16 units. A longer one (a damaged or hostile
// file) is cut to this length and the read notes it in TSML::Warnings, so no caller ever gets a
// text of megabytes from a file; real names and values are a few hundred characters at most.
constexpr qsizetype kSmlMaxTextLength = 32768;

// One node: a value record, copied whole on assignment, return and insertion (the children are
// shared until one copy changes). Comparing and freeing walk the tree without recursion, so a
// document nested tens of thousands of levels deep needs no more stack than a flat one.
struct TNode {
  QString Name;              // a node with an empty name is never written
  QString Value;             // may hold line breaks (CR LF)
  bool WriteEquals = false;  // an empty value is written as "name = " instead of the name alone
  int BlankLines = 0;        // empty lines after the node's own line(s)
  QList<TNode> Children;     // in file order

  TNode() = default;
  TNode(const TNode&) = default;
  TNode(TNode&&) noexcept = default;
  TNode& operator=(const TNode&) = default;
  TNode& operator=(TNode&&) noexcept = default;
  ~TNode();

  bool operator==(const TNode& other) const;
};

// One document.
struct TSML {
  int CommentColumn = 0;  // 1-based column of the last "(*" met while reading (information only)
  bool InComment = false; // reader state: inside a block comment
  QString FileName;
  TNode Root;
  QStringList Warnings;   // the last read's remarks: lines it had to skip (bad indentation), texts it cut
  QString Error;          // why the last load or save failed; empty after a success
};

// ---- Reading and writing ----

// Stores the file name, then runs SmlLoad.
bool SmlLoadFromFile(TSML& sml, const QString& fileName);
// Reads FileName into Root and returns true. Returns false and changes nothing when FileName is
// blank; returns false with Error set ("File not found", or why it could not be read) and Root left
// as it was when the file is missing or unreadable. The bytes are read as UTF-8 (byte-order mark
// skipped) when they are valid UTF-8, else by their UTF-16 byte-order mark, else as windows-1256.
bool SmlLoad(TSML& sml);
// Parses a document text into Root (replacing it) and Warnings; never fails.
void SmlParse(TSML& sml, QStringView text);
// The text of Root as SmlSave writes it, without the byte-order mark; every line ends with CR LF.
QString SmlText(const TSML& sml);
// True when `name` can be written as a node name: it holds no line break (CR or LF).
bool SmlCanWriteName(QStringView name);
// Writes Root to FileName through a temporary file, so a failed save leaves the old file whole.
// False when FileName is blank, or (with Error set and the failure reported through ReportError)
// when a name in the tree holds a line break or the file cannot be written.
bool SmlSave(TSML& sml);

// ---- Lookups (names compared without letter case); each returns a copy ----

// The first node below Root in depth-first pre-order with that name (Root itself is not compared);
// an empty TNode when none.
TNode SmlFindNode(const TSML& sml, const QString& name);
TNode SmlGetNode(const TSML& sml, const QString& name);  // the same as SmlFindNode
// The last direct child with that name; an empty TNode when none.
TNode SmlGetChild(const TNode& node, const QString& name);
QString SmlGetChildValue(const TNode& node, const QString& name);  // its Value; empty when none
// Sets `pairs` to one (Name, Value) pair per direct child, in order.
void SmlGetChildPairs(const TNode& node, TName_String_Value_Array& pairs);

// ---- Building: each appends a child to `parent` and returns a copy of it ----

TNode SmlAddNode(const TSML& sml, TNode& parent, const QString& name, const QString& value);  // sml unused
TNode SmlAddChild(TNode& parent, const QString& name, const QString& value);
TNode SmlAddChildBool(TNode& parent, const QString& name, bool value);  // "true" / "false"
TNode SmlAddChildInt(TNode& parent, const QString& name, int value);
TNode SmlAddChildPoint(TNode& parent, const QString& name, const QPoint& value);  // "x:y"
// Appends a copy of `node` with its subtree; the copy's BlankLines is 0 when above 100.
TNode SmlAddChildNode(TNode& parent, const TNode& node);

// ---- Values ----

bool SmlAsBool(const TNode& node);     // Value is "true" without regard to case
int SmlAsInt(const TNode& node);       // ExtractInteger of Value
QPoint SmlAsPoint(const TNode& node);  // "x:y"; (0, 0) without ":", 0 for a part that does not convert
