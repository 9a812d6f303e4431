// Tree properties, statistics and section kinds (see uVeroq_Db_Props.h).
#include "database/uVeroq_Db_Props.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/AppPaths.h"
#include "foundation/TextFile.h"
#include "foundation/uLocal.h"
#include "foundation/uRichText.h"

#include <QFileInfo>
#include <QLocale>
#include <QTextDocument>
#include <QTextEdit>
#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

// Filled and edited by callers through ReadTreeProperty and the properties window; nothing in this
// file writes it.
TTreeProperty CurrentTreeProperty;

namespace {

// The first column of the first row as an integer; 0 when the query fails.
int CountOf(const QString& sql) {
  // A failed query and an empty result both give 0, so a caller cannot tell an error from a real
  // count of zero.
  TQuery query;
  return dm.OpenQuery(query, sql) && !query.Eof() ? query.AsInteger(0) : 0;
}

// The newest Date_Modified read last, with the tree and the connection's count of changes then.
struct TModifiedMemo {
  sqlite3* Connection = nullptr;
  QString Path;
  sqlite3_int64 Changes = -1;
  TDateTime Value = 0;
};
TModifiedMemo ModifiedMemo;

}  // namespace

int CountMarriages() { return CountOf(QStringLiteral("SELECT count(*) FROM ftRelation WHERE relation_type = 0")); }
int CountPictures() { return CountOf(QStringLiteral("SELECT count(*) FROM ftPictures")); }

TDateTime MaxDateModified() {
  // total_changes64 counts the rows changed on this connection since it opened. Any INSERT, UPDATE
  // or DELETE through dm moves it, which makes the memo stale.
  sqlite3* connection = dm.Handle();
  const sqlite3_int64 changes = connection ? sqlite3_total_changes64(connection) : -1;
  // The path is compared as well, because a tree opened later may get a connection at the same
  // address with a total that happens to match.
  if (connection && connection == ModifiedMemo.Connection && changes == ModifiedMemo.Changes &&
      dm.DatabasePath == ModifiedMemo.Path)
    return ModifiedMemo.Value;
  const TSmallPageCache smallCache(dm);
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT max(date_modified) FROM ftPerson")) || query.Eof()) {
    // A failed read clears the memo, so the next call queries again instead of repeating 0.
    ModifiedMemo = TModifiedMemo();
    return 0;
  }
  // With no handle, connection is stored as null; the first test above then fails next time and
  // the tree is read again.
  ModifiedMemo = {connection, dm.DatabasePath, changes, StampToDateTime(query.AsText(0))};
  return ModifiedMemo.Value;
}

void ForgetMaxDateModified() { ModifiedMemo = TModifiedMemo(); }

QString FileSizeText(quint64 size) {
  double value = static_cast<double>(size);
  QString unit = TranslateInContext(QStringLiteral("Byte"), QStringLiteral("properties"));
  // Only a value strictly above 1024 moves up a unit: 1024 stays "1,024 Byte", 1536 becomes 1.5
  // KB. Nothing goes past MB, so 2 GiB shows as "2,048 MB".
  if (value > 1024) {
    value /= 1024;
    unit = TranslateInContext(QStringLiteral("KB"), QStringLiteral("properties"));
    if (value > 1024) {
      value /= 1024;
      unit = TranslateInContext(QStringLiteral("MB"), QStringLiteral("properties"));
    }
  }
  // Thousands separators and at most two decimals, without trailing zeros.
  QLocale locale;
  // Clearing OmitGroupSeparator forces thousands separators even where the default locale would
  // leave them out.
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  const double hundredths = std::round(value * 100);
  int decimals = 0;
  // 1536 bytes gives 1.5 KB: hundredths is 150, 150 mod 100 is 50, so there are decimals; 150 mod
  // 10 is 0, so one decimal, giving "1.5 KB". A whole number such as 300 hundredths gets none.
  if (std::fmod(hundredths, 100) != 0) decimals = std::fmod(hundredths, 10) != 0 ? 2 : 1;
  return locale.toString(hundredths / 100, 'f', decimals) + QLatin1Char(' ') + unit;
}

void MergeSectionTypes(QStringList& Items) {
  QStringList list;
  QString text;
  const QString fileName = AppPaths::UserFolder() + QStringLiteral("/sectiontype.dat");
  if (ReadTextFile(fileName, text)) {
    // Splits on any line ending, so files written on any platform read the same.
    list = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  }
  // Walking Items backwards and prepending keeps the missing items in their own order ahead of the
  // file's lines. Example: Items [A, B, a], file [b, C]. Index 2 "a" is prepended; index 1 B
  // matches "b"; index 0 A now matches "a". The result is [a, b, C]. Duplicates in Items collapse
  // to one, and the file's spelling wins.
  for (qsizetype i = Items.size() - 1; i >= 0; --i) {
    const QString& item = Items.at(i);
    const bool known = std::any_of(list.cbegin(), list.cend(), [&](const QString& line) { return SameText(line, item); });
    if (!known) list.prepend(item);
  }
  // Also drops the empty last entry that a trailing line break leaves.
  list.removeIf([](const QString& line) { return TrimText(line).isEmpty(); });
  Items = list;
}

void ReadTreeSummary(TTreeProperty& Prop) {
  TQuery query;
  if (dm.OpenQuery(query, QStringLiteral("SELECT * FROM ftTreeInfo")) && !query.Eof()) {
    Prop.owner_id = query.AsText(QStringLiteral("owner_id"));
    Prop.global_parent_id = query.AsText(QStringLiteral("global_parent_id"));
    Prop.owner_name = query.AsText(QStringLiteral("owner_name"));
    Prop.tree_name = query.AsText(QStringLiteral("tree_name"));
    // Older files may lack hide_about; then the field keeps its passed value.
    if (query.FieldIndex(QStringLiteral("hide_about")) >= 0) Prop.hide_about = query.AsBool(QStringLiteral("hide_about"));
    if (Prop.description_editor) {
      // A rich-text stream; older builds of this program stored HTML; plain text loads as such.
      const QByteArray stream = query.Value(QStringLiteral("description")).toByteArray();
      const QString text = QString::fromUtf8(stream);
      // Cleared first, so an empty or missing description leaves the editor empty and not showing
      // the previous tree.
      Prop.description_editor->clear();
      if (IsRichTextStream(stream))
        ReadRichText(stream, *Prop.description_editor->document());
      else if (Qt::mightBeRichText(text))
        Prop.description_editor->setHtml(text);
      else
        Prop.description_editor->setPlainText(text);
    }
  }
  // Closed before MaxDateModified, which opens a query of its own.
  query.Close();
  const QFileInfo file(TreeFilePath);
  Prop.file_name = file.fileName();
  Prop.path = TreeFilePath;
  // A missing tree file reports "0 Byte".
  Prop.size_text = FileSizeText(file.isFile() ? static_cast<quint64>(file.size()) : 0);
  Prop.last_modified = MaxDateModified();
}

void ReadTreeStatistics(TTreeProperty& Prop) {
  // One pass over the persons. The stored forms "m" and "f" (either case, the column compares
  // without case) are decided in SQL; any other form goes to the one gender reading.
  const TSmallPageCache smallCache(dm);
  TQuery query;
  if (dm.OpenQuery(query, QStringLiteral(
                              "SELECT count(*), sum(is_section <> 0), sum(is_section = 0), "
                              "sum(is_section = 0 AND CASE gender WHEN 'm' THEN 1 WHEN 'f' THEN 0 "
                              "ELSE NormalizedGender(gender) = 'm' END), "
                              "sum(is_section = 0 AND CASE gender WHEN 'f' THEN 1 WHEN 'm' THEN 0 "
                              "ELSE NormalizedGender(gender) = 'f' END), "
                              "max(date_created) FROM ftPerson")) &&
      !query.Eof()) {
    Prop.record_count = query.AsInteger(0);
    Prop.section_count = query.AsInteger(1);
    Prop.person_count = query.AsInteger(2);
    Prop.male_count = query.AsInteger(3);
    Prop.female_count = query.AsInteger(4);
    Prop.last_created = StampToDateTime(query.AsText(5));
  } else {
    // On failure every statistic is reset, so figures from a previously opened tree do not remain.
    Prop.record_count = Prop.section_count = Prop.person_count = Prop.male_count = Prop.female_count = 0;
    Prop.last_created = 0;
  }
  query.Close();
  // Counted after the person query is closed, each with its own statement.
  Prop.marriage_count = CountMarriages();
  Prop.picture_count = CountPictures();
}

void ReadTreeProperty(TTreeProperty& Prop) {
  // Summary first, then statistics.
  ReadTreeSummary(Prop);
  ReadTreeStatistics(Prop);
}
