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

TTreeProperty CurrentTreeProperty;

namespace {

// The first column of the first row as an integer; 0 when the query fails.
int CountOf(const QString& sql) {
  TQuery query;
  return dm.OpenQuery(query, sql) && !query.Eof() ? query.AsInteger(0) : 0;
}

// Non-section rows whose gender the one gender reading accepts; the stored forms are grouped in
// SQL and read in C++, so every count reads genders alike.
int CountGender(bool (*accepts)(const QString&)) {
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT gender, count(*) FROM ftPerson WHERE is_section = 0 "
                                          "GROUP BY gender COLLATE BINARY")))
    return 0;
  int count = 0;
  for (; !query.Eof(); query.Next())
    if (accepts(query.AsText(0))) count += query.AsInteger(1);
  return count;
}

TDateTime MaxStamp(const QString& sql) {
  TQuery query;
  return dm.OpenQuery(query, sql) && !query.Eof() ? StampToDateTime(query.AsText(0)) : 0;
}

}  // namespace

int CountAllRows() { return CountOf(QStringLiteral("SELECT count(*) FROM ftPerson")); }
int CountPersons() { return CountOf(QStringLiteral("SELECT count(*) FROM ftPerson WHERE is_section = 0")); }
int CountSections() { return CountOf(QStringLiteral("SELECT count(*) FROM ftPerson WHERE is_section <> 0")); }
int CountMarriages() { return CountOf(QStringLiteral("SELECT count(*) FROM ftRelation WHERE relation_type = 0")); }
int CountMales() { return CountGender(IsMaleGender); }
int CountFemales() { return CountGender(IsFemaleGender); }
int CountPictures() { return CountOf(QStringLiteral("SELECT count(*) FROM ftPictures")); }
TDateTime MaxDateModified() { return MaxStamp(QStringLiteral("SELECT max(date_modified) FROM ftPerson")); }
TDateTime MaxDateCreated() { return MaxStamp(QStringLiteral("SELECT max(date_created) FROM ftPerson")); }

QString FileSizeText(quint64 size) {
  double value = static_cast<double>(size);
  QString unit = TranslateInContext(QStringLiteral("Byte"), QStringLiteral("properties"));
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
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  const double hundredths = std::round(value * 100);
  int decimals = 0;
  if (std::fmod(hundredths, 100) != 0) decimals = std::fmod(hundredths, 10) != 0 ? 2 : 1;
  return locale.toString(hundredths / 100, 'f', decimals) + QLatin1Char(' ') + unit;
}

void MergeSectionTypes(QStringList& Items) {
  QStringList list;
  QString text;
  const QString fileName = AppPaths::UserFolder() + QStringLiteral("/sectiontype.dat");
  if (ReadTextFile(fileName, text)) {
    list = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  }
  for (qsizetype i = Items.size() - 1; i >= 0; --i) {
    const QString& item = Items.at(i);
    const bool known = std::any_of(list.cbegin(), list.cend(), [&](const QString& line) { return SameText(line, item); });
    if (!known) list.prepend(item);
  }
  list.removeIf([](const QString& line) { return TrimText(line).isEmpty(); });
  Items = list;
}

void ReadTreeProperty(TTreeProperty& Prop) {
  TQuery query;
  if (dm.OpenQuery(query, QStringLiteral("SELECT * FROM ftTreeInfo")) && !query.Eof()) {
    Prop.owner_id = query.AsText(QStringLiteral("owner_id"));
    Prop.global_parent_id = query.AsText(QStringLiteral("global_parent_id"));
    Prop.owner_name = query.AsText(QStringLiteral("owner_name"));
    Prop.tree_name = query.AsText(QStringLiteral("tree_name"));
    if (query.FieldIndex(QStringLiteral("hide_about")) >= 0) Prop.hide_about = query.AsBool(QStringLiteral("hide_about"));
    if (Prop.description_editor) {
      // A rich-text stream; older builds of this program stored HTML; plain text loads as such.
      const QByteArray stream = query.Value(QStringLiteral("description")).toByteArray();
      const QString text = QString::fromUtf8(stream);
      Prop.description_editor->clear();
      if (IsRichTextStream(stream))
        ReadRichText(stream, *Prop.description_editor->document());
      else if (Qt::mightBeRichText(text))
        Prop.description_editor->setHtml(text);
      else
        Prop.description_editor->setPlainText(text);
    }
  }
  query.Close();
  const QFileInfo file(TreeFilePath);
  Prop.file_name = file.fileName();
  Prop.path = TreeFilePath;
  Prop.size_text = FileSizeText(file.isFile() ? static_cast<quint64>(file.size()) : 0);
  Prop.last_modified = MaxDateModified();
  Prop.last_created = MaxDateCreated();
  Prop.record_count = CountAllRows();
  Prop.section_count = CountSections();
  Prop.person_count = CountPersons();
  Prop.male_count = CountMales();
  Prop.female_count = CountFemales();
  Prop.marriage_count = CountMarriages();
  Prop.picture_count = CountPictures();
}
