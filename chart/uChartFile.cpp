// The .chart file: building and saving its SML document, reading it back tolerantly, and the open
// and save dialogs.
#include "chart/uChartFile.h"

#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/uSML.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

using Tr::_;

namespace {

// Positions read from a file are clamped by FilePoint to 0 through this value on each axis.
constexpr int cMaxPosition = 1'000'000;
constexpr int cMinFontSize = 0;  // a box without a font of its own is written with size 0
// Upper bound for "Font Size" values read from a file; ReadPersonEntry clamps larger values down
// to it.
constexpr int cMaxFontSize = 400;
// FileId rejects any id longer than this after normalizing, so the reader gets an empty id
// instead.
constexpr int cMaxIdLength = 64;
// Longer than any font's family name; a longer name is cut before it reaches the font lookup.
constexpr int cMaxFontNameLength = 64;
// The most of a stored tree file name the warning shows (a damaged file may hold megabytes).
constexpr int cMaxShownFileName = 100;

// Maps a box's link type to the word written: 2 gives "Stick", 1 gives "Line", and any other value
// gives "Follow". ReadPersonEntry maps the three words back to 2, 1 and 0.
QString LinkTypeText(int LinkType) {
  switch (LinkType) {
    case 2: return QStringLiteral("Stick");
    case 1: return QStringLiteral("Line");
    default: return QStringLiteral("Follow");
  }
}

// Maps 0 to "father", 1 to "mother" and any other value to "both". The reader compares
// case-insensitively and turns any other word into 2.
QString ConnectionToText(int ConnectionTo) {
  switch (ConnectionTo) {
    case 0: return QStringLiteral("father");
    case 1: return QStringLiteral("mother");
    default: return QStringLiteral("both");
  }
}

// One "Person" entry. The position is the top-left corner of the box's NameRect, and the style bit
// set is written as four separate booleans.
TNode PersonNode(const TPersonObject& Person) {
  TNode node;
  node.Name = QStringLiteral("Person");
  const TShowOption& show = Person.ShowOption;
  SmlAddChild(node, QStringLiteral("ID"), Person.PersonId);
  SmlAddChildPoint(node, QStringLiteral("Position"), QPoint(Person.NameRect.Left, Person.NameRect.Top));
  SmlAddChild(node, QStringLiteral("Connection To"), ConnectionToText(Person.ConnectionTo));
  SmlAddChild(node, QStringLiteral("Link Type"), LinkTypeText(Person.LinkType));
  SmlAddChildBool(node, QStringLiteral("Show Full Name"), show.ShowFullName);
  SmlAddChildBool(node, QStringLiteral("Show Dates"), show.ShowDates);
  SmlAddChildBool(node, QStringLiteral("Show Picture"), show.ShowPicture);
  SmlAddChildBool(node, QStringLiteral("Root at Top"), show.RootAtTop);
  // The file stores whether the frame is shown, which is the inverse of NoFrame; ReadPersonEntry
  // inverts it back.
  SmlAddChildBool(node, QStringLiteral("Show Frame"), !show.NoFrame);
  SmlAddChildInt(node, QStringLiteral("Fill Color"), show.FillColor);
  SmlAddChildBool(node, QStringLiteral("Parent Font"), show.ParentFont);
  SmlAddChild(node, QStringLiteral("Font Name"), show.Font.Name);
  SmlAddChildInt(node, QStringLiteral("Font Size"), show.Font.Size);
  SmlAddChildInt(node, QStringLiteral("Font Color"), show.Font.Color);
  SmlAddChildBool(node, QStringLiteral("Font Bold"), (show.Font.Style & fsBold) != 0);
  SmlAddChildBool(node, QStringLiteral("Font Underline"), (show.Font.Style & fsUnderline) != 0);
  SmlAddChildBool(node, QStringLiteral("Font Italic"), (show.Font.Style & fsItalic) != 0);
  SmlAddChildBool(node, QStringLiteral("Font Strike Out"), (show.Font.Style & fsStrikeOut) != 0);
  return node;
}

// One "Connection" entry: the two ids and the top-left corner of the marker.
TNode ConnectionNode(const TMarital& Connection) {
  TNode node;
  node.Name = QStringLiteral("Connection");
  SmlAddChild(node, QStringLiteral("ID 1"), Connection.Id1);
  SmlAddChild(node, QStringLiteral("ID 2"), Connection.Id2);
  SmlAddChildPoint(node, QStringLiteral("Position"), QPoint(Connection.Marker.Left, Connection.Marker.Top));
  return node;
}

// The document root holds a "Chart" node with the tree name, the tree file name, the zoom percent
// and the link type. It then holds a "Persons" node, written even when the chart has no boxes, and
// a "Connections" node only when there are connections.
TNode ChartDocument(const TChart& Chart, const TChartTreeInfo& Tree) {
  TNode root;
  root.Name = QStringLiteral("Verk Chart");
  TNode chart;
  chart.Name = QStringLiteral("Chart");
  // ReadDocument reads only the children of this node, never this value.
  chart.Value = QStringLiteral("Chart Name");
  SmlAddChild(chart, QStringLiteral("Tree Name"), Tree.TreeName);
  SmlAddChild(chart, QStringLiteral("Tree File Name"), Tree.TreeFileName);
  SmlAddChildInt(chart, QStringLiteral("Zoom"), Chart.ZoomPercent());
  // The chart-wide link type is written as one of two words, and the reader does the same: "Stick"
  // gives 2, and anything else, including a chart-wide 0, reads back as 1.
  SmlAddChild(chart, QStringLiteral("Link Type"), Chart.LinkType == 2 ? QStringLiteral("Stick") : QStringLiteral("Line"));
  root.Children.append(chart);
  TNode persons;
  persons.Name = QStringLiteral("Persons");
  persons.Children.reserve(Chart.Persons.size());
  for (const TPersonObject& person : Chart.Persons) persons.Children.append(PersonNode(person));
  root.Children.append(persons);
  // With no connections the node is left out. The reader then finds neither "Connections" nor
  // "Maritals" and passes an empty list to AddConnections.
  if (!Chart.Connections.isEmpty()) {
    TNode connections;
    connections.Name = QStringLiteral("Connections");
    for (const TMarital& connection : Chart.Connections) connections.Children.append(ConnectionNode(connection));
    root.Children.append(connections);
  }
  return root;
}

// ---- Reading ----

// The first node of that name in the depth-first walk, counted only when its name is exactly Name
// (the lookup itself ignores letter case).
TNode ExactNode(const TSML& Sml, const QString& Name) {
  // SmlGetNode matches names regardless of case, so a node named "persons" would be returned. The
  // exact comparison rejects it and gives an empty TNode, whose empty Name callers test.
  TNode node = SmlGetNode(Sml, Name);
  return node.Name == Name ? node : TNode();
}

// A file name as a message shows it: at most cMaxShownFileName characters, then "...".
QString ShownFileName(const QString& Name) {
  // A 250-character name shows as its first 100 characters, as LeftWhole cuts them, followed by
  // one ellipsis character. A 100-character name is shown unchanged.
  return Name.size() <= cMaxShownFileName ? Name : LeftWhole(Name, cMaxShownFileName) + QChar(0x2026);
}

// The id as the file gives it; empty when it is unusable as an id.
QString FileId(const QString& Value) {
  // Normalizing comes first, so the length and control-character checks apply to the id the chart
  // would actually use.
  const QString id = TChart::NormalizePersonId(Value);
  if (id.size() > cMaxIdLength) return QString();
  // Other_Control covers characters such as tab, newline and the other C0 and C1 controls. One
  // such character anywhere rejects the whole id.
  const bool control = std::any_of(id.begin(), id.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
  return control ? QString() : id;
}

// Negative or huge coordinates are pulled into range. For example, (-5, 2000000) becomes (0,
// 1000000).
QPoint FilePoint(const TNode& Node) {
  const QPoint p = SmlAsPoint(Node);
  return {std::clamp(p.x(), 0, cMaxPosition), std::clamp(p.y(), 0, cMaxPosition)};
}

// Keeps only the low 24 bits. For example, 0x12345678 becomes 0x345678, and -1 becomes 0xFFFFFF.
int FileColor(const TNode& Node) { return SmlAsInt(Node) & 0xFFFFFF; }

// Reads one "Person" entry into Record. The display options start afresh for every entry; the id,
// position, connection and link type carry over from the previous entry when absent.
void ReadPersonEntry(const TNode& Entry, TPersonObject& Record) {
  // ReadPersons reuses one record for every entry, so without this reset one box's display options
  // would leak into the next. Style bits are only ever ORed in below, so a flag missing from the
  // entry stays as this reset leaves it.
  Record.ShowOption = TShowOption();
  TShowOption& show = Record.ShowOption;
  for (const TNode& child : Entry.Children) {
    const QString& name = child.Name;
    const QString& value = child.Value;
    // Child names are compared case-sensitively. Unknown children are ignored, and so are repeated
    // ones, apart from the last occurrence of each.
    if (name == QLatin1String("ID")) {
      // An unusable id still overwrites the carried-over id, with an empty one, instead of keeping
      // the previous entry's.
      Record.PersonId = FileId(value);
    } else if (name == QLatin1String("Position")) {
      const QPoint p = FilePoint(child);
      Record.NameRect.Left = p.x();
      Record.NameRect.Top = p.y();
    } else if (name == QLatin1String("Connection To")) {
      // Case-insensitive. Any other word, including an empty value, means both parents (2).
      if (value.compare(QLatin1String("father"), Qt::CaseInsensitive) == 0)
        Record.ConnectionTo = 0;
      else if (value.compare(QLatin1String("mother"), Qt::CaseInsensitive) == 0)
        Record.ConnectionTo = 1;
      else
        Record.ConnectionTo = 2;
    } else if (name == QLatin1String("Link Type")) {
      // Case-sensitive. An unknown word leaves LinkType as it was, meaning the previous entry's
      // value or, for the first entry, the record's default.
      if (value == QLatin1String("Stick"))
        Record.LinkType = 2;
      else if (value == QLatin1String("Line"))
        Record.LinkType = 1;
      else if (value == QLatin1String("Follow"))
        Record.LinkType = 0;
    } else if (name == QLatin1String("Show Full Name")) {
      show.ShowFullName = SmlAsBool(child);
    } else if (name == QLatin1String("Show Dates")) {
      show.ShowDates = SmlAsBool(child);
    } else if (name == QLatin1String("Show Picture")) {
      show.ShowPicture = SmlAsBool(child);
    } else if (name == QLatin1String("Root at Top")) {
      show.RootAtTop = SmlAsBool(child);
    } else if (name == QLatin1String("Parent Font")) {
      show.ParentFont = SmlAsBool(child);
    } else if (name == QLatin1String("Show Frame")) {
      show.NoFrame = !SmlAsBool(child);
    } else if (name == QLatin1String("Fill Color")) {
      show.FillColor = FileColor(child);
    } else if (name == QLatin1String("Font Size")) {
      // A size of 1000 becomes 400, and -3 becomes 0, the value that marks a box without a font of
      // its own.
      show.Font.Size = std::clamp(SmlAsInt(child), cMinFontSize, cMaxFontSize);
    } else if (name == QLatin1String("Font Color")) {
      show.Font.Color = FileColor(child);
    } else if (name == QLatin1String("Font Name")) {
      // Names longer than cMaxFontNameLength characters are cut to that length.
      show.Font.Name = LeftWhole(value, cMaxFontNameLength);
    } else if (name == QLatin1String("Font Bold")) {
      // A true value sets the bit; a false one leaves the bit as the reset above left it.
      if (SmlAsBool(child)) show.Font.Style |= fsBold;
    } else if (name == QLatin1String("Font Italic")) {
      if (SmlAsBool(child)) show.Font.Style |= fsItalic;
    } else if (name == QLatin1String("Font Underline")) {
      if (SmlAsBool(child)) show.Font.Style |= fsUnderline;
    } else if (name == QLatin1String("Font Strike Out")) {
      if (SmlAsBool(child)) show.Font.Style |= fsStrikeOut;
    }
  }
}

void ReadPersons(const TSML& Sml, TChart& Chart) {
  // A missing or differently-cased "Persons" node yields no entries, so AddPersonObjects receives
  // an empty list.
  const TNode persons = ExactNode(Sml, QStringLiteral("Persons"));
  QList<TPersonObject> records;
  records.reserve(persons.Children.size());
  // Declared outside the loop so that fields an entry leaves out carry over from the entry before
  // it. Each append stores the record as it stands at that point.
  TPersonObject record;
  for (const TNode& entry : persons.Children) {
    if (entry.Name != QLatin1String("Person")) continue;
    ReadPersonEntry(entry, record);
    records.append(record);
  }
  Chart.AddPersonObjects(records);
}

void ReadConnections(const TSML& Sml, TChart& Chart) {
  // Unlike persons, this lookup ignores letter case. When no "Connections" node exists, the older
  // name "Maritals" is tried instead.
  TNode connections = SmlGetNode(Sml, QStringLiteral("Connections"));
  if (connections.Name.isEmpty()) connections = SmlGetNode(Sml, QStringLiteral("Maritals"));
  QList<TMarital> records;
  for (const TNode& entry : std::as_const(connections.Children)) {
    if (entry.Name != QLatin1String("Connection") && entry.Name != QLatin1String("Marital")) continue;
    // A fresh record for each entry, so connections carry nothing over; fields that are absent
    // keep their defaults.
    TMarital record;
    for (const TNode& child : entry.Children) {
      if (child.Name == QLatin1String("ID 1")) {
        record.Id1 = FileId(child.Value);
      } else if (child.Name == QLatin1String("ID 2")) {
        record.Id2 = FileId(child.Value);
      } else if (child.Name == QLatin1String("Position")) {
        const QPoint p = FilePoint(child);
        record.Marker.Left = p.x();
        record.Marker.Top = p.y();
      }
    }
    // Each matching entry is appended, even with empty ids; AddConnections receives them all.
    records.append(record);
  }
  Chart.AddConnections(records);
}

// True when the document holds any part of a chart; other text (or bytes read as text) is no chart.
bool IsChartDocument(const TSML& Sml) {
  // Lookups ignore case. For example, a file whose only recognized node is "Maritals" still counts
  // as a chart.
  for (const char* name : {"Chart", "Persons", "Connections", "Maritals"})
    if (!SmlGetNode(Sml, QLatin1String(name)).Name.isEmpty()) return true;
  return false;
}

// Fills Chart (fresh, at the zoom of the chart it will replace) from the loaded document.
void ReadDocument(const TSML& Sml, const TChartTreeInfo& Tree, TChart& Chart) {
  // Without an exactly named "Chart" node, the tree check is skipped and the chart-wide link type
  // falls back to 1.
  const TNode chart = ExactNode(Sml, QStringLiteral("Chart"));
  if (!chart.Name.isEmpty()) {
    const QString stored = SmlGetChildValue(chart, QStringLiteral("Tree File Name"));
    // An exact, case-sensitive comparison. With no tree open, TreeFileName is empty, so any stored
    // name triggers the warning.
    if (stored != Tree.TreeFileName) {
      // Only a warning: reading goes on and the chart is still loaded.
      ShowWarning(SafeFormat(
          _(QStringLiteral("This chart may not belong to the current tree file.| Chart tree file: %s%s Current tree file: %s")),
          {IsolateLeftToRight(ShownFileName(stored)), QStringLiteral("\r"), IsolateLeftToRight(Tree.TreeFileName)}));
    }
  }
  // Line is the default. Only the exact word "Stick" switches to 2.
  Chart.SetLinkType(1);
  if (SmlGetChild(chart, QStringLiteral("Link Type")).Value == QLatin1String("Stick")) Chart.SetLinkType(2);
  // Boxes are read before connections, and both are read after the link type is set.
  ReadPersons(Sml, Chart);
  ReadConnections(Sml, Chart);
  const TNode zoom = ExactNode(Sml, QStringLiteral("Zoom"));
  // An absent "Zoom" means 100. A stored 150 sets 1.5, while 1 or less, such as 0 or a negative
  // value, keeps the zoom the fresh chart inherited from the chart it replaces.
  const int z = zoom.Name.isEmpty() ? 100 : SmlAsInt(zoom);
  if (z > 1) Chart.SetChartZoom(z / 100.0);
}

// Replaces Target's content with Source's.
void TakeContent(TChart& Target, TChart& Source) {
  // Cleared first so that nothing from the old content remains before the moved lists arrive.
  Target.ClearChart();
  Target.Persons = std::move(Source.Persons);
  // The moved boxes and connections still point at Source, the local chart in ReadChartFile that
  // ends when that function returns, so every back-pointer is reset to Target.
  for (TPersonObject& person : Target.Persons) person.Chart = &Target;
  Target.Connections = std::move(Source.Connections);
  for (TMarital& connection : Target.Connections) connection.Chart = &Target;
  Target.LinkType = Source.LinkType;
  // Bars are recomputed once the boxes, connections and link type are all in place.
  Target.ComputeAllBars();
  // The zoom is set only when it differs, so an unchanged zoom causes no extra rescaling call.
  if (Source.Zoom() != Target.Zoom()) Target.SetChartZoom(Source.Zoom());
}

// The dialog filter in "description|pattern" form.
QString ChartFilter() { return _(QStringLiteral("Veroq Chart")) + QStringLiteral("|*.chart"); }

}  // namespace

TChartTreeInfo OpenTreeInfo() {
  // With no tree open, both texts stay empty, which makes any stored tree file name differ in
  // ReadDocument.
  if (TreeFilePath.isEmpty()) return {};
  return {GetTreeName(), QFileInfo(TreeFilePath).fileName()};
}

bool WriteChartFile(TChart& Chart, const QString& Path) { return WriteChartFile(Chart, Path, OpenTreeInfo()); }

bool WriteChartFile(TChart& Chart, const QString& Path, const TChartTreeInfo& Tree) {
  TSML sml;
  sml.FileName = Path;
  sml.Root = ChartDocument(Chart, Tree);
  // When saving fails, the function returns before Modified is cleared, so unsaved changes stay
  // marked.
  if (!SmlSave(sml)) return false;
  Chart.Modified = false;
  return true;
}

bool ReadChartFile(TChart& Chart, const QString& Path) { return ReadChartFile(Chart, Path, OpenTreeInfo()); }

bool ReadChartFile(TChart& Chart, const QString& Path, const TChartTreeInfo& Tree) {
  TSML sml;
  // The message gives the native path and, when the loader reported one, its error on a new line.
  if (!SmlLoadFromFile(sml, Path)) {
    QString message = SafeFormat(_(QStringLiteral("Cannot read the file \"%s\".")), {IsolateLeftToRight(QDir::toNativeSeparators(Path))});
    if (!sml.Error.isEmpty()) message += u'\r' + sml.Error;
    ShowError(message);
    return false;
  }
  if (!IsChartDocument(sml)) {
    ShowError(SafeFormat(_(QStringLiteral("The file \"%s\" is not a chart file.")), {IsolateLeftToRight(QDir::toNativeSeparators(Path))}));
    return false;
  }
  // Everything from here on builds a separate chart, so Chart itself is not touched before the
  // document has loaded and passed the chart check. The fresh chart shares the data source, the
  // measurer, the options and the current zoom.
  TChart fresh(Chart.Source(), Chart.Measurer());
  fresh.Options = Chart.Options;
  fresh.SetChartZoom(Chart.Zoom());
  ReadDocument(sml, Tree, fresh);
  TakeContent(Chart, fresh);
  // Selection, scroll range, FileName and Modified are set only after the swap, because they
  // describe the new content.
  Chart.SetAllSelected(false);
  Chart.UpdateScrollRange();
  Chart.FileName = Path;
  Chart.Modified = false;
  Chart.Invalidate();
  return true;
}

bool OpenChartFile(TChart& Chart, QWidget*) {
  const QString folder =
      TreeFilePath.isEmpty() ? QString() : QFileInfo(TreeFilePath).absolutePath() + QLatin1Char('/');
  const QString path = BrowseOpenFile(ChartFilter(), folder);
  if (path.isEmpty()) return false;
  // This local object lives for the whole read.
  THourglass hourglass;
  return ReadChartFile(Chart, path);
}

QString ChartProposedName(const TChart& Chart) {
  // Once the chart is saved, its file's base name is proposed.
  if (!Chart.FileName.isEmpty()) return ExtractFileBaseName(Chart.FileName);
  if (Chart.Persons.isEmpty()) return QString();
  // The lineage name, as lists and captions name him (the chart's full name counts the pseudo-root
  // "outside the tree" as a father); his given name when the open tree does not know him.
  const TPersonObject& first = Chart.Persons.first();
  // The lineage name is looked up by the first box's id; when it is empty, the box's stored name
  // is used. The result is then made a valid file name and trimmed again.
  QString name = TrimText(GetLineageName(first.PersonId));
  if (name.isEmpty()) name = TrimText(first.PersonName);
  return TrimText(MakeValidFileName(name));
}

bool SaveChartAs(TChart& Chart, QWidget*) {
  // An unsaved chart proposes, for example, "Smith.chart", or "Chart1.chart" when no name can be
  // found.
  QString proposed = Chart.FileName;
  if (proposed.isEmpty()) {
    proposed = ChartProposedName(Chart);
    proposed = (proposed.isEmpty() ? QStringLiteral("Chart1") : proposed) + QStringLiteral(".chart");
  }
  QString path = BrowseExportFile(proposed, ChartFilter(), TreeFilePath);
  if (path.isEmpty()) return false;
  // ".chart" is added only when the chosen name has no extension at all: "tree" becomes
  // "tree.chart", while "tree.txt" is kept as it is.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".chart");
  if (!WriteChartFile(Chart, path)) return false;
  // Only set after a successful write, so a failed save leaves the chart tied to its earlier file.
  Chart.FileName = path;
  return true;
}

bool SaveChart(TChart& Chart, QWidget* Parent) {
  if (!Chart.FileName.isEmpty()) return WriteChartFile(Chart, Chart.FileName);
  return SaveChartAs(Chart, Parent);
}
