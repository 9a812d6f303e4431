// Person search: search words, letter variants, the name-search list and the full-text search
// (see uVeroq_Db_Search.h).
#include "database/uVeroq_Db_Search.h"

#include "database/dmADO.h"
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Names.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

using Tr::_;

namespace {

// Words that begin a compound name: kept with the word after them.
bool IsParticle(const QString& piece) {
  static const QStringList particles = {
      QString::fromUtf8("ابو"), QString::fromUtf8("أبو"), QString::fromUtf8("أم"), QString::fromUtf8("ام"),
      QString::fromUtf8("أبي"), QString::fromUtf8("ابي"), QString::fromUtf8("عبد"), QString::fromUtf8("ذو"),
      QString::fromUtf8("ذي"),  QString::fromUtf8("ذا")};
  return particles.contains(piece);
}

// Filiation words between names ("son of", "daughter of"): dropped.
bool IsConnector(const QString& piece) {
  static const QStringList connectors = {QString::fromUtf8("بن"), QString::fromUtf8("ابن"),
                                         QString::fromUtf8("إبن"), QString::fromUtf8("بنت")};
  return connectors.contains(piece);
}

// The genitive "أبي"/"ابي" at the start of a word is searched in its stored form "أبو"/"ابو".
QString NominativeForm(QString word) {
  if (word.startsWith(QString::fromUtf8("أبي")) || word.startsWith(QString::fromUtf8("ابي")))
    word[2] = QChar(0x0648);
  return word;
}

const QChar AlefForms[] = {QChar(0x0627), QChar(0x0623), QChar(0x0625), QChar(0x0622), QChar(0x0621)};
const QChar HehForms[] = {QChar(0x0647), QChar(0x0629)};

bool IsAlefForm(QChar c) {
  return c == QChar(0x0621) || c == QChar(0x0622) || c == QChar(0x0623) || c == QChar(0x0625) || c == QChar(0x0627);
}

}  // namespace

void SplitSearchText(const QString& Text, QStringList& Words) {
  Words.clear();
  if (TrimText(Text).isEmpty()) return;
  const QString text = TrimText(Text);
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) != QLatin1Char(' ') && text.at(i) != QLatin1Char('\r')) continue;
    const QString piece = TrimText(text.mid(start, i - start));
    if (piece.size() <= 1 || IsParticle(piece)) continue;  // becomes the front of the next piece
    if (!IsConnector(piece)) Words.append(NominativeForm(piece));
    start = i + 1;
  }
  Words.append(NominativeForm(TrimText(text.mid(start))));
}

void AddLetterVariants(const QString& Text, QStringList& Variants) {
  Variants.clear();
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text.at(i);
    const bool alef = IsAlefForm(c);
    if (!alef && c != QChar(0x0647) && c != QChar(0x0629)) continue;
    const int forms = alef ? int(std::size(AlefForms)) : int(std::size(HehForms));
    if (Variants.size() + forms > MaxLetterVariants) return;
    for (int f = 0; f < forms; ++f) {
      QString variant = Text;
      variant[i] = alef ? AlefForms[f] : HehForms[f];
      Variants.append(variant);
    }
  }
}

QString SearchColumnCaption(const QString& ColumnName) {
  const QString column = UpperCaseText(ColumnName);
  if (column == QLatin1String("PERSON_NAME")) return _("Name");
  if (column == QLatin1String("OTHER_NAME")) return _("Other Name");
  if (column == QLatin1String("LAST_NAME")) return _("Family Surname");
  if (column == QLatin1String("FAMILY_NAME")) return _("Family Name");
  if (column == QLatin1String("FAMILY_NICKNAME")) return _("Family Nickname");
  if (column == QLatin1String("NICKNAME")) return _("Nick Name");
  if (column == QLatin1String("PLACE_OF_BIRTH")) return _("Birth Place");
  if (column == QLatin1String("PLACE_OF_DEATH")) return _("Death Place");
  if (column == QLatin1String("COGNOMEN")) return _("Cognomen");
  if (column == QLatin1String("BRIEFING")) return _("Summary");
  if (column == QLatin1String("NOTES")) return _("Notes");
  return ColumnName;
}

void SearchPersonIds(const QString& Text, const QStringList& Words, QStringList& Ids) {
  FindPersonIdsByName(Text, Words, Ids);
}

// ---- The name-search list ----

namespace {

struct TFillRequest {
  QString Text;
  QPointer<QListWidget> List;
};

// One fill at a time: a call made while a fill runs (from the events the fill processes) waits
// here, and the running fill stops when it has processed those events.
struct TFillState {
  bool Filling = false;
  std::optional<TFillRequest> Next;
};

TFillState FillState;

// The hits shown at once, before the rest are added.
constexpr qsizetype FirstHits = 4;
// Hits named in one read, from the first one a list asks for on.
constexpr qsizetype HitsPerRead = 64;

// The texts of one search's hits, named when the list first asks for them: a list shows a few
// rows at a time, and naming every hit of a common name would cost more than the search itself.
class THitTexts {
 public:
  THitTexts(const QStringList& ids, const TFeaturedPerson& featured)
      : FIds(ids), FTexts(ids.size()), FNamed(size_t(ids.size()), 0), FTree(TreeFilePath), FHideNickname(HideNickname) {
    if (featured.PersonId.isEmpty()) return;
    for (qsizetype row = 0; row < ids.size(); ++row)
      if (ids.at(row) == featured.PersonId) {
        FTexts[row] = featured.Text;
        FNamed[size_t(row)] = 1;
      }
  }
  // The text of hit `row`: the featured person's text for him, else his lineage name. Names the
  // hits from row on that are not named yet in one read; Verbose keeps a failed read to tell. The names
  // are those of the tree the search ran in, with its nickname setting of then; after the tree was
  // closed they are empty.
  const QString& Text(qsizetype row, bool Verbose = false) {
    if (FNamed[size_t(row)]) return FTexts.at(row);
    qsizetype end = row;
    while (end < FIds.size() && end - row < HitsPerRead && !FNamed[size_t(end)]) ++end;
    QStringList names;
    if (TreeFilePath == FTree) {
      const bool hide = HideNickname;
      HideNickname = FHideNickname;
      GetLineageNames(FIds.mid(row, end - row), names, Verbose);
      HideNickname = hide;
    }
    for (qsizetype k = row; k < end; ++k) {
      FTexts[k] = names.value(k - row);
      FNamed[size_t(k)] = 1;
    }
    return FTexts.at(row);
  }

 private:
  QStringList FIds;
  QStringList FTexts;
  std::vector<char> FNamed;
  QString FTree;
  bool FHideNickname;
};

// An item of the name-search list: it holds the hit's id and shows its text, named when first
// shown.
class THitItem : public QListWidgetItem {
 public:
  THitItem(std::shared_ptr<THitTexts> texts, qsizetype row, const QString& id) : FTexts(std::move(texts)), FRow(row) {
    setData(PersonItemRole, QVariant::fromValue(TsPerson{id, QString(), QString(), QString()}));
  }
  QVariant data(int role) const override {
    if (role == Qt::DisplayRole || role == Qt::EditRole) return FTexts->Text(FRow);
    return QListWidgetItem::data(role);
  }

 private:
  std::shared_ptr<THitTexts> FTexts;
  qsizetype FRow;
};

// Fills the list for one request; false when a newer request stopped it (its items are removed).
// The first hits are shown at once, then the rest are added; each hit is named when the list
// first shows it (a list of uniform item sizes names only the rows in view).
bool FillOnce(const TFillRequest& request) {
  const QString text = RemoveDiacritics(request.Text);
  if (TrimText(text).isEmpty() || !request.List) return true;
  THourglass hourglass;
  QListWidget* list = request.List;
  ClearPersonListBox(list);
  QStringList words, ids;
  SplitSearchText(text, words);
  SearchPersonIds(text, words, ids);
  if (ids.isEmpty()) return true;
  auto texts = std::make_shared<THitTexts>(ids, FeaturedPerson());
  texts->Text(0, true);  // the first hits are named here, where a failed read is kept for the find box to tell
  const qsizetype first = qMin(FirstHits, ids.size());
  for (qsizetype row = 0; row < first; ++row) list->addItem(new THitItem(texts, row, ids.at(row)));
  QCoreApplication::processEvents();
  if (!request.List) return true;  // the list went away meanwhile
  if (FillState.Next) {
    ClearPersonListBox(list);
    return false;
  }
  for (qsizetype row = first; row < ids.size(); ++row) list->addItem(new THitItem(texts, row, ids.at(row)));
  list->setFocus();
  list->setCurrentRow(0);
  return true;
}

}  // namespace

void FillSearchList(const QString& Text, QListWidget* ListBox) {
  if (FillState.Filling) {
    FillState.Next = TFillRequest{Text, ListBox};
    return;
  }
  FillState.Filling = true;
  TFillRequest request{Text, ListBox};
  while (!FillOnce(request) || FillState.Next) {
    request = *FillState.Next;
    FillState.Next.reset();
  }
  FillState.Filling = false;
}

// ---- Full-text search ----

bool FindPersons(const QString& Text, TFindResultList& Results) {
  Results.clear();
  QStringList words;
  SplitWords(Text, words);
  if (words.isEmpty()) return true;
  const TFailureWatch watch;
  TQuery query;
  if (!dm.OpenQueryVerbose(query, QStringLiteral("SELECT Person_Id, Person_Name, Other_Name, Last_Name, Family_Name, "
                                                 "Cognomen, Place_of_Birth, Place_of_Death, Briefing, Family_Nickname, "
                                                 "Nickname, Notes FROM ftPerson ORDER BY oid")))
    return !watch.Failed();
  const int columns = query.FieldCount();
  QStringList captions;
  for (int c = 0; c < columns; ++c) captions.append(SearchColumnCaption(query.FieldName(c)));
  QList<bool> wordFound(words.size());
  for (; !query.Eof(); query.Next()) {
    QString found;
    wordFound.fill(false);
    for (int c = 1; c < columns; ++c) {
      const QString value = query.AsText(c);
      bool matched = false;
      for (qsizetype w = 0; w < words.size(); ++w)
        if (value.contains(words.at(w))) matched = wordFound[w] = true;
      if (matched) found += captions.at(c) + QStringLiteral(": ") + value + QStringLiteral(". ");
    }
    if (wordFound.contains(false)) continue;
    const QString id = query.AsText(0);
    Results.append(TFindResult{id, GetFiveGenerationName(id), found, 0});
    if (watch.Failed()) return false;
  }
  if (query.HasError()) dm.KeepFailure(query.Statement().ErrorCode(), query.ErrorText());
  return !watch.Failed();
}
