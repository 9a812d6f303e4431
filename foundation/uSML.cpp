// The SML reader, writer and node operations. The reader follows the line rules of the format
// (comments, block comments, quoting, ">" and ">|" lines, value lines indented under the "=") and
// builds the tree in place; the writer emits the plain form and falls back to the "\~" escape only
// for a name or value line that would not read back as written.
#include "foundation/uSML.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <utility>
#include <vector>

#include "foundation/ErrorReport.h"
#include "platform/SafeSave.h"
#include "foundation/TextFile.h"

namespace {

constexpr QStringView kEscape = u"\\~";
constexpr QStringView kBlockComment = u"(*";
constexpr QStringView kLineBreak = u"\r\n";
constexpr QStringView kSeparator = u" = ";
constexpr QStringView kJoinLine = u">|";

bool IsBlankChar(QChar c) { return c.unicode() <= 0x20; }

bool IsBlank(QStringView text) {
  for (QChar c : text)
    if (!IsBlankChar(c)) return false;
  return true;
}

TNode MakeNode(QString name, QString value) {
  TNode node;
  node.Name = std::move(name);
  node.Value = std::move(value);
  return node;
}

enum class TVisit { Descend, Skip, Stop };

// Walks `root` and its subtree in depth-first pre-order (a node before its children, children in
// order) without recursion; visit(node, depth) tells whether to go below the node, skip its
// subtree or stop the walk. Root has depth 0.
template <typename Visit>
void WalkTree(const TNode& root, Visit visit) {
  std::vector<std::pair<const TNode*, qsizetype>> pending{{&root, 0}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    const TVisit next = visit(*node, depth);
    if (next == TVisit::Stop) return;
    if (next == TVisit::Skip) continue;
    for (qsizetype i = node->Children.size(); i-- > 0;) pending.emplace_back(&node->Children[i], depth + 1);
  }
}

// ---- Splitting a document into lines ----

// Lines end at CR LF, a lone CR or a lone LF; a break at the very end adds no empty line.
QList<QStringView> SplitLines(QStringView text) {
  QList<QStringView> lines;
  const char16_t* data = text.utf16();
  const qsizetype size = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = data[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < size) lines.append(text.mid(start));
  return lines;
}

// The lines of a value; unlike a document, a break at the end gives a last, empty line.
QList<QStringView> SplitValueLines(QStringView value) {
  QList<QStringView> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(value.mid(start, i - start));
    if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  lines.append(value.mid(start));
  return lines;
}

// A quoted text (trimmed, at least two characters, a double quote at each end) loses its quotes.
QStringView UnquotePlain(QStringView text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && IsBlankChar(text[first])) ++first;
  while (last > first && IsBlankChar(text[last - 1])) --last;
  if (last - first >= 2 && text[first] == u'"' && text[last - 1] == u'"') return text.mid(first + 1, last - first - 2);
  return text;
}

// ---- One node text: the part of a node line from the node's column on ----

// The node text cut before its comment, with escapes decoded. A character that came from an escape
// is plain text: never a separator, a quote, a trimmed blank or a comment.
class TNodeText {
 public:
  explicit TNodeText(QStringView raw) {
    if (!raw.contains(kEscape)) {
      const qsizetype comment = raw.indexOf(u'~');
      FChars = comment < 0 ? raw : raw.left(comment);
      return;
    }
    FDecoded.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
      const QChar c = raw[i];
      if (c == u'\\' && i + 2 < raw.size() && raw[i + 1] == u'~') {
        FLiteral.resize(size_t(FDecoded.size()), false);
        FLiteral.push_back(true);
        FDecoded.append(raw[i + 2]);
        i += 2;
      } else if (c == u'~') {
        break;
      } else {
        FDecoded.append(c);
      }
    }
    FLiteral.resize(size_t(FDecoded.size()), false);
    FChars = FDecoded;
  }
  TNodeText(const TNodeText&) = delete;
  TNodeText& operator=(const TNodeText&) = delete;

  struct TRange {
    qsizetype Begin;
    qsizetype End;
  };

  qsizetype Size() const { return FChars.size(); }
  // The character at i is `c` as syntax (not escaped).
  bool Is(qsizetype i, QChar c) const { return FChars[i] == c && !IsLiteral(i); }
  // Offset in the raw text of the decoded character at i.
  qsizetype RawIndex(qsizetype i) const {
    qsizetype escapes = 0;
    for (qsizetype k = 0; k < i && size_t(k) < FLiteral.size(); ++k) escapes += FLiteral[size_t(k)];
    return i + 2 * escapes;
  }

  TRange Trim(TRange r) const {
    while (r.Begin < r.End && IsTrimmed(r.Begin)) ++r.Begin;
    while (r.End > r.Begin && IsTrimmed(r.End - 1)) --r.End;
    return r;
  }
  TRange Unquote(TRange r) const {
    const TRange t = Trim(r);
    if (t.End - t.Begin >= 2 && Is(t.Begin, u'"') && Is(t.End - 1, u'"')) return {t.Begin + 1, t.End - 1};
    return r;
  }
  bool Equals(TRange r, QStringView syntax) const {
    if (r.End - r.Begin != syntax.size()) return false;
    for (qsizetype i = 0; i < syntax.size(); ++i)
      if (!Is(r.Begin + i, syntax[i])) return false;
    return true;
  }
  QString Text(TRange r) const { return FChars.mid(r.Begin, r.End - r.Begin).toString(); }

 private:
  bool IsLiteral(qsizetype i) const { return !FLiteral.empty() && FLiteral[size_t(i)]; }
  bool IsTrimmed(qsizetype i) const { return IsBlankChar(FChars[i]) && !IsLiteral(i); }

  QStringView FChars;
  QString FDecoded;
  std::vector<bool> FLiteral;  // empty when the text held no escape
};

struct TSplit {
  QString Name;   // unquoted
  QString Value;  // unquoted
  qsizetype Separator = 0;  // offset of the separating "=" in the raw node text; 0 when none
  bool HasName = false;     // the unquoted name is not blank
  bool Joins = false;       // the name is ">": the value continues the previous sibling's after a space
  bool JoinsLine = false;   // the name is ">|": the value continues it on a new line
};

// Splits a node text into name and value at its first "=" (from the second character on; a text
// that begins with a double quote has no separator).
TSplit SplitNodeText(QStringView raw) {
  const TNodeText text(raw);
  const qsizetype size = text.Size();
  qsizetype equals = 0;
  if (size > 0 && !text.Is(0, u'"')) {
    for (qsizetype i = 1; i < size; ++i) {
      if (text.Is(i, u'=')) {
        equals = i;
        break;
      }
    }
  }
  TNodeText::TRange name{0, size};
  TNodeText::TRange value{size, size};
  TSplit split;
  if (equals > 0) {
    name.End = equals;
    value.Begin = equals + 1;
    if (value.Begin < size && text.Is(value.Begin, u' ')) ++value.Begin;
    split.Separator = text.RawIndex(equals);
  }
  name = text.Trim(name);
  split.Joins = text.Equals(name, u">");
  split.JoinsLine = text.Equals(name, kJoinLine);
  name = text.Unquote(name);
  const TNodeText::TRange nameText = text.Trim(name);
  split.HasName = nameText.End > nameText.Begin;
  split.Name = text.Text(name);
  split.Value = text.Text(text.Unquote(value));
  return split;
}

// ---- The reader ----

class TReader {
 public:
  TReader(TSML& sml, QStringView text) : FSml(sml), FLines(SplitLines(text)) {}

  void Run() {
    FSml.Root = TNode();
    FSml.Warnings.clear();
    FSml.InComment = false;
    TNode preRoot;  // collects the top-level nodes; the first becomes Root
    const qsizetype count = FLines.size();
    const qsizetype top = TopColumn();
    bool restIgnored = false;
    for (qsizetype i = 0; i < count; ++i) {
      if (ToggledComment(FLines[i])) continue;
      if (FSml.InComment) continue;
      i = ReadLevel(i, preRoot, top);
      if (i < count && !restIgnored) {
        // The line fits no open level: it is skipped, and whatever follows becomes further
        // top-level nodes, which are not kept once there is a root.
        restIgnored = !preRoot.Children.isEmpty();
        FSml.Warnings.append(restIgnored
                                 ? QStringLiteral("Line %1: bad indentation; the rest of the document is ignored.")
                                       .arg(i + 1)
                                 : QStringLiteral("Line %1: bad indentation; the line is ignored.").arg(i + 1));
      }
    }
    if (!preRoot.Children.isEmpty()) FSml.Root = preRoot.Children.takeFirst();
  }

 private:
  // 1-based column of the first character other than a space in the first line that is not blank.
  qsizetype TopColumn() const {
    for (QStringView line : FLines) {
      if (IsBlank(line)) continue;
      qsizetype column = 0;
      while (line[column] == u' ') ++column;
      return column + 1;
    }
    return 1;
  }

  bool ToggledComment(QStringView line) {
    const qsizetype at = line.indexOf(kBlockComment);
    if (at < 0) return false;
    FSml.CommentColumn = int(at + 1);
    FSml.InComment = !FSml.InComment;
    return true;
  }

  // What reading one line of a level leads to.
  enum class TStep {
    Next,      // go on with the same level at the new line index
    Children,  // read the level below the level's last node from the new line index
    End,       // the level ends at this line
  };

  // Reads the nodes of one level, at the 1-based column `column`, from line i into `parent`, with
  // the levels below them; returns the index of the line at which the level ends. The open levels
  // are kept on a stack of their own: deep nesting takes no recursion.
  qsizetype ReadLevel(qsizetype i, TNode& parent, qsizetype column) {
    struct TLevel {
      TNode* Parent;
      qsizetype Column;
      std::unique_ptr<TNode> Dropped;  // the parent, when the lines have no node to belong to
    };
    std::vector<TLevel> levels;
    levels.push_back({&parent, column, nullptr});
    for (;;) {
      TLevel& level = levels.back();
      const TStep step = ReadLine(i, *level.Parent, level.Column);
      if (step == TStep::Next) continue;
      if (step == TStep::End) {
        levels.pop_back();
        if (levels.empty()) return i;
        continue;
      }
      // The level below the last node; without a node its lines are read and dropped.
      TLevel below{nullptr, level.Column + 2, nullptr};
      if (level.Parent->Children.isEmpty()) {
        below.Dropped = std::make_unique<TNode>();
        below.Parent = below.Dropped.get();
      } else {
        below.Parent = &level.Parent->Children.last();
      }
      levels.push_back(std::move(below));
    }
  }

  // Reads line i of the level at `column` into `parent` and moves i on.
  TStep ReadLine(qsizetype& i, TNode& parent, qsizetype column) {
    if (i >= FLines.size()) return TStep::End;
    const QStringView line = FLines[i];
    if (IsBlank(line)) {
      ++parent.BlankLines;
      ++i;
      return TStep::Next;
    }
    if (column > 1 && !IsBlank(line.left(column - 1))) return TStep::End;  // belongs to an outer level
    if (line[column - 1] == u' ') return TStep::End;                        // indented deeper than a step
    if (ToggledComment(line) || FSml.InComment) {
      ++i;
      return TStep::Next;
    }
    TSplit split = SplitNodeText(line.mid(column - 1));
    if (split.Joins || split.JoinsLine) {
      if (!parent.Children.isEmpty()) {
        TNode& previous = parent.Children.last();
        previous.Value += (split.Joins ? QStringView(u" ") : kLineBreak) + split.Value;
        Limit(previous.Value, i);
      }
      // Children may follow the last continuation line of their node.
      ++i;
      return TStep::Children;
    }
    if (split.HasName) {
      Limit(split.Name, i);
      Limit(split.Value, i);
      parent.Children.append(MakeNode(std::move(split.Name), std::move(split.Value)));
      if (split.Separator > 0) {
        QString more;
        const qsizetype end = ReadValueLines(i + 1, column + split.Separator, more);
        if (!more.isEmpty()) {
          TNode& node = parent.Children.last();
          node.Value += more;
          Limit(node.Value, i);
          if (IsBlank(FLines[end - 1])) ++node.BlankLines;
          i = end;
          return TStep::Next;
        }
      }
    }
    ++i;
    return TStep::Children;
  }

  // Reads value lines, indented beyond the separator column `separator`, from line k: each adds
  // CR LF and its text (one leading space skipped, unquoted) to `text`, until the text is longer
  // than the reader keeps; blank lines add nothing. Returns the index of the first line that is
  // not one.
  qsizetype ReadValueLines(qsizetype k, qsizetype separator, QString& text) const {
    const qsizetype count = FLines.size();
    for (; k < count; ++k) {
      const QStringView line = FLines[k];
      if (IsBlank(line)) continue;
      if (!IsBlank(line.left(separator))) return k;
      QStringView piece = line.mid(separator);
      if (piece.startsWith(u' ')) piece = piece.mid(1);
      if (text.size() <= kSmlMaxTextLength) text += kLineBreak + UnquotePlain(piece);
    }
    return count;
  }

  // Cuts a name or value to the length the reader keeps; the first cut of the document is noted
  // with its line (i, 0-based), so a file of many long texts gives one warning, not thousands.
  void Limit(QString& text, qsizetype i) {
    if (text.size() <= kSmlMaxTextLength) return;
    text = LeftWhole(text, kSmlMaxTextLength);
    if (FCutNoted) return;
    FCutNoted = true;
    FSml.Warnings.append(QStringLiteral("Line %1: a name or value longer than %2 characters is cut to that length.")
                             .arg(i + 1)
                             .arg(kSmlMaxTextLength));
  }

  TSML& FSml;
  const QList<QStringView> FLines;
  bool FCutNoted = false;
};

// ---- The writer ----

bool NeedsQuotes(QStringView value) {
  if (value.isEmpty()) return false;
  const QStringView inner = UnquotePlain(value);
  return IsBlank(value) || inner.size() != value.size();
}

bool HasSpecial(QStringView text) { return text.contains(u'~') || text.contains(kBlockComment); }

// A name that reads back as it stands, alone or before " = ".
bool IsPlainName(QStringView name) {
  return !name.isEmpty() && !HasSpecial(name) && !name.contains(u'=') && !IsBlankChar(name.front()) &&
         !IsBlankChar(name.back()) && name.front() != u'"' && name.front() != u'>';
}

bool IsPlainValue(QStringView value) { return !HasSpecial(value) && !NeedsQuotes(value); }

// Appends `text` with "\~" before each character that must be plain text: every "~", a "*" after
// "(", and the characters `mustEscape` picks by position.
template <typename Pick>
void AppendEscaped(QString& out, QStringView text, Pick mustEscape) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'~' || (c == u'*' && i > 0 && text[i - 1] == u'(') || mustEscape(i, c)) out += kEscape;
    out += c;
  }
}

void AppendEscapedName(QString& out, QStringView name) {
  const qsizetype last = name.size() - 1;
  AppendEscaped(out, name, [last](qsizetype i, QChar c) {
    return c == u'=' || (i == 0 && (c == u'"' || c == u'>' || IsBlankChar(c))) || (i == last && IsBlankChar(c));
  });
}

void AppendValueLine(QString& out, QStringView line) {
  const bool quoted = NeedsQuotes(line);
  if (quoted) out += u'"';
  AppendEscaped(out, line, [](qsizetype, QChar) { return false; });
  if (quoted) out += u'"';
}

// True when the node line reads back as that name and first value line.
bool ReadsBack(QStringView line, QStringView name, QStringView firstLine) {
  if (line.isEmpty() || line.front() == u' ' || line.contains(kBlockComment)) return false;
  const TSplit split = SplitNodeText(line);
  return split.HasName && !split.Joins && !split.JoinsLine && split.Name == name && split.Value == firstLine;
}

// About the size of the written text, so the writer's buffer rarely grows.
qsizetype EstimatedSize(const TNode& root) {
  qsizetype size = 0;
  WalkTree(root, [&size](const TNode& node, qsizetype depth) {
    size += 2 * depth + node.Name.size() + node.Value.size() + 5 + 2 * qsizetype(qMax(node.BlankLines, 0));
    return TVisit::Descend;
  });
  return size;
}

class TWriter {
 public:
  explicit TWriter(qsizetype capacity) { FText.reserve(capacity); }

  // Writes `root` and its subtree; a node with an empty name is left out with its children.
  void Write(const TNode& root) {
    WalkTree(root, [this](const TNode& node, qsizetype depth) {
      if (node.Name.isEmpty()) return TVisit::Skip;
      WriteNode(node, 2 * depth);
      return TVisit::Descend;
    });
  }

  QString Text() const { return FText; }

 private:
  // The node's own lines: the node line, the further lines of its value, its empty lines.
  void WriteNode(const TNode& node, qsizetype indent) {
    const QList<QStringView> lines = SplitValueLines(node.Value);
    BeginLine(indent);
    AppendNodeLine(node, lines.first());
    EndLine();
    for (qsizetype k = 1; k < lines.size(); ++k) {
      BeginLine(indent);
      FText += kJoinLine;
      if (!lines[k].isEmpty()) {
        FText += kSeparator;
        AppendValueLine(FText, lines[k]);
      }
      EndLine();
    }
    for (int k = 0; k < node.BlankLines; ++k) EndLine();
  }

  void BeginLine(qsizetype indent) { FText.resize(FText.size() + indent, u' '); }
  void EndLine() { FText += kLineBreak; }

  // The form older versions write (the name quoted when it holds "=" or is ">"; " = " and the first
  // line when the value is not blank) when it reads back; else the escaped form.
  void AppendNodeLine(const TNode& node, QStringView firstLine) {
    const bool showsValue = !IsBlank(node.Value);
    if (IsPlainName(node.Name) && IsPlainValue(firstLine)) {
      FText += node.Name;
      if (showsValue || node.WriteEquals) FText += kSeparator + firstLine;
      return;
    }
    const QString trimmed = TrimText(node.Name);
    QString line;
    if (node.Name.contains(u'=') || trimmed == u">")
      line = u'"' + node.Name + u'"';
    else
      line = node.Name;
    if (showsValue || node.WriteEquals) line += kSeparator + firstLine;
    if (ReadsBack(line, node.Name, firstLine)) {
      FText += line;
      return;
    }
    AppendEscapedName(FText, node.Name);
    if (!node.Value.isEmpty() || node.WriteEquals) {
      FText += kSeparator;
      AppendValueLine(FText, firstLine);
    }
  }

  QString FText;
};

TNode AddChild(TNode& parent, TNode child) {
  parent.Children.append(std::move(child));
  return parent.Children.last();
}

const TNode* FindBelow(const TNode& root, const QString& upperName) {
  const TNode* found = nullptr;
  WalkTree(root, [&](const TNode& node, qsizetype depth) {
    if (depth == 0 || !SameText(node.Name, upperName)) return TVisit::Descend;
    found = &node;
    return TVisit::Stop;
  });
  return found;
}

// True when a node that would be written has a name that cannot be.
bool HasUnwritableName(const TNode& root) {
  bool found = false;
  WalkTree(root, [&found](const TNode& node, qsizetype) {
    if (node.Name.isEmpty()) return TVisit::Skip;
    found = !SmlCanWriteName(node.Name);
    return found ? TVisit::Stop : TVisit::Descend;
  });
  return found;
}

}  // namespace

// ---- Nodes ----

TNode::~TNode() {
  if (Children.isEmpty() || !Children.isDetached()) return;
  // Frees the subtree one node at a time: each node's children are taken out before it goes, so
  // no destructor runs into the next level. Children still shared with a copy stay alive.
  QList<TNode> pending = std::move(Children);
  while (!pending.isEmpty()) {
    QList<TNode> children = std::move(pending.last().Children);
    pending.removeLast();
    if (children.isEmpty() || !children.isDetached()) continue;
    for (TNode& child : children) pending.append(std::move(child));
  }
}

bool TNode::operator==(const TNode& other) const {
  std::vector<std::pair<const TNode*, const TNode*>> pending{{this, &other}};
  while (!pending.empty()) {
    const auto [a, b] = pending.back();
    pending.pop_back();
    if (a->Name != b->Name || a->Value != b->Value || a->WriteEquals != b->WriteEquals ||
        a->BlankLines != b->BlankLines || a->Children.size() != b->Children.size())
      return false;
    if (a->Children.constData() == b->Children.constData()) continue;  // the same shared children
    for (qsizetype i = 0; i < a->Children.size(); ++i) pending.emplace_back(&a->Children[i], &b->Children[i]);
  }
  return true;
}

// ---- Reading and writing ----

bool SmlLoadFromFile(TSML& sml, const QString& fileName) {
  sml.FileName = fileName;
  return SmlLoad(sml);
}

bool SmlLoad(TSML& sml) {
  if (IsBlank(sml.FileName)) return false;
  if (!QFileInfo(sml.FileName).isFile()) {
    sml.Error = QStringLiteral("File not found");
    return false;
  }
  QFile file(sml.FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    sml.Error = file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    sml.Error = file.errorString();
    return false;
  }
  QString text;
  if (!DecodeTextBytes(bytes, text)) {
    sml.Error = QStringLiteral("The file is not readable text");
    return false;
  }
  SmlParse(sml, text);
  sml.Error.clear();
  return true;
}

void SmlParse(TSML& sml, QStringView text) { TReader(sml, text).Run(); }

QString SmlText(const TSML& sml) {
  TWriter writer(EstimatedSize(sml.Root));
  writer.Write(sml.Root);
  return writer.Text();
}

bool SmlCanWriteName(QStringView name) { return !name.contains(u'\r') && !name.contains(u'\n'); }

bool SmlSave(TSML& sml) {
  if (IsBlank(sml.FileName)) return false;
  const QString text = SmlText(sml);
  QString reason;
  if (HasUnwritableName(sml.Root)) {
    // Written, the name's second line would read as a node of its own and end the document there.
    reason = QStringLiteral("A node name holds a line break.\r");
  } else if (IsReadOnlyFile(sml.FileName)) {
    reason = QStringLiteral("Access denied.\r");
  } else {
    const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    QString error;
    if (SaveFileSafely(sml.FileName, bytes, &error)) {
      sml.Error.clear();
      return true;
    }
    reason = error + u'\r';
  }
  const qsizetype lines = text.count(kLineBreak);
  const QString message = QStringLiteral("Cannot save file. \rLines: ") + QString::number(lines) + u'\r' + reason +
                          sml.FileName;
  sml.Error = message;
  ReportError(QStringLiteral("Save Failed"), message);
  return false;
}

// ---- Lookups ----

TNode SmlFindNode(const TSML& sml, const QString& name) {
  const TNode* found = FindBelow(sml.Root, UpperCaseText(name));
  return found ? *found : TNode();
}

TNode SmlGetNode(const TSML& sml, const QString& name) { return SmlFindNode(sml, name); }

TNode SmlGetChild(const TNode& node, const QString& name) {
  const QString upperName = UpperCaseText(name);
  for (qsizetype i = node.Children.size() - 1; i >= 0; --i)
    if (SameText(node.Children[i].Name, upperName)) return node.Children[i];
  return TNode();
}

QString SmlGetChildValue(const TNode& node, const QString& name) { return SmlGetChild(node, name).Value; }

void SmlGetChildPairs(const TNode& node, TName_String_Value_Array& pairs) {
  pairs.clear();
  pairs.reserve(node.Children.size());
  for (const TNode& child : node.Children) pairs.append({child.Name, child.Value});
}

// ---- Building ----

TNode SmlAddNode(const TSML&, TNode& parent, const QString& name, const QString& value) {
  return SmlAddChild(parent, name, value);
}

TNode SmlAddChild(TNode& parent, const QString& name, const QString& value) {
  return AddChild(parent, MakeNode(name, value));
}

TNode SmlAddChildBool(TNode& parent, const QString& name, bool value) {
  return SmlAddChild(parent, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

TNode SmlAddChildInt(TNode& parent, const QString& name, int value) {
  return SmlAddChild(parent, name, QString::number(value));
}

TNode SmlAddChildPoint(TNode& parent, const QString& name, const QPoint& value) {
  return SmlAddChild(parent, name, QString::number(value.x()) + u':' + QString::number(value.y()));
}

TNode SmlAddChildNode(TNode& parent, const TNode& node) {
  TNode copy = node;
  if (copy.BlankLines > 100) copy.BlankLines = 0;
  return AddChild(parent, std::move(copy));
}

// ---- Values ----

bool SmlAsBool(const TNode& node) { return SameText(node.Value, QStringLiteral("true")); }

int SmlAsInt(const TNode& node) { return ExtractInteger(node.Value); }

QPoint SmlAsPoint(const TNode& node) {
  const qsizetype colon = node.Value.indexOf(u':');
  if (colon < 0) return QPoint(0, 0);
  return QPoint(StrToIntOrZero(node.Value.left(colon)), StrToIntOrZero(node.Value.mid(colon + 1)));
}
