// List queries, bookmarks and quick-list entries, the person picker's list, the cached relation
// names and the person cache (see uVeroq_Db_Lists.h).
#include "database/uVeroq_Db_Lists.h"

#include "database/dmADO.h"
#include "database/uSQL.h"
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

const QString Bookmarks = QStringLiteral("ftBookmark");
// The display order of a row that was never placed by dragging.
constexpr int NewRowOrder = 999;
// A bookmark row, as opposed to a quick-list entry.
const QString BookmarkFilter = QStringLiteral(" AND (b_type = 0 OR b_type IS NULL)");

// The row number of an Oid text; false when it is not a whole number.
bool ParseOid(const QString& Oid, qint64& Value) {
  bool ok = false;
  Value = TrimText(Oid).toLongLong(&ok);
  return ok;
}

// The persons whose `column` (notes or briefing) holds text, with the day of their last change.
void ListPersonsWithText(const QString& column, TSet& Table) {
  dm.QueryToTable(QStringLiteral("SELECT Person_Id, Person_Name, ") + column +
                      QStringLiteral(", substr(Date_Modified, 1, 10) AS Modified FROM ftPerson WHERE ") + column +
                      QStringLiteral(" IS NOT NULL AND ") + column + QStringLiteral(" <> '' ORDER BY Date_Modified"),
                  Table);
}

// A cell as Tdm::QueryToTable gives it: the text, the words "True" and "False" as "1" and "0".
QString TableCell(QString Text) {
  if (Text == QLatin1String("True")) return QStringLiteral("1");
  if (Text == QLatin1String("False")) return QStringLiteral("0");
  return Text;
}

// Texts that many rows hold (a spouse order, a user, a given name), each decoded once and shared
// by every row that holds it, keyed by their UTF-8; NULL reads as the empty text.
class TTextPool {
 public:
  const QString& Read(const TStatement& Statement, int Column) {
    if (Statement.ColumnIsNull(Column)) return FNull;
    const QByteArrayView bytes = Statement.ColumnUtf8(Column);
    const std::string_view key(bytes.data(), size_t(bytes.size()));
    auto found = FTexts.find(key);
    if (found == FTexts.end()) found = FTexts.emplace(std::string(key), Statement.ColumnText(Column)).first;
    return found->second;
  }

 private:
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view Text) const { return std::hash<std::string_view>()(Text); }
  };
  std::unordered_map<std::string, QString, THash, std::equal_to<>> FTexts;
  QString FNull;
};

// A column value as SQLite's ORDER BY places it: NULL first, then numbers by value, then texts by
// the column's collation (BINARY or NOCASE), then blobs by their bytes. The bytes of texts and
// blobs are kept in one buffer for all values, a NOCASE text's with its ASCII letters in lower case.
class TSortValues {
 public:
  enum TClass : quint8 { Null, Integer, Real, Text, Blob };
  struct TValue {
    union {
      qint64 Int = 0;
      double Number;
      struct {
        qint32 Offset;  // of a text's or blob's bytes
        qint32 Size;
      } Bytes;
    };
    TClass Class = Null;
  };

  // The value of ValueColumn, whose typeof() stands in TypeColumn; NoCase for a NOCASE column.
  TValue Read(const TStatement& Statement, int TypeColumn, int ValueColumn, bool NoCase = false) {
    TValue value;
    const QByteArrayView type = Statement.ColumnUtf8(TypeColumn);
    switch (type.isEmpty() ? 'n' : type.front()) {
      case 'i': value.Class = Integer; value.Int = Statement.ColumnInt64(ValueColumn); break;
      case 'r': value.Class = Real; value.Number = Statement.ColumnDouble(ValueColumn); break;
      case 't':
      case 'b': {
        value.Class = type.front() == 't' ? Text : Blob;
        const QByteArrayView bytes = Statement.ColumnUtf8(ValueColumn);
        value.Bytes = {qint32(FBytes.size()), qint32(bytes.size())};
        FBytes.append(bytes);
        if (NoCase && value.Class == Text)
          for (char* c = FBytes.data() + value.Bytes.Offset; c != FBytes.data() + FBytes.size(); ++c)
            if (*c >= 'A' && *c <= 'Z') *c = char(*c + ('a' - 'A'));
        break;
      }
      default: break;
    }
    return value;
  }

  // A key of the value that sorts as Compare does except between values it gives equal keys: the
  // storage class, then a text's or blob's first eight bytes (zeros after its end).
  struct TLead {
    quint64 Bytes = 0;
    quint8 Rank = 0;
    bool operator<(const TLead& Other) const { return Rank != Other.Rank ? Rank < Other.Rank : Bytes < Other.Bytes; }
    bool operator==(const TLead& Other) const = default;
  };
  TLead Lead(const TValue& A) const {
    TLead lead{0, quint8(Rank(A.Class))};
    if (A.Class == Text || A.Class == Blob)
      for (qint32 i = 0; i < 8; ++i)
        lead.Bytes = lead.Bytes << 8 | (i < A.Bytes.Size ? uchar(FBytes.at(A.Bytes.Offset + i)) : 0u);
    return lead;
  }

  // For each of Values its rank: values that Compare finds equal share one, and a value of a
  // higher rank sorts after. Each distinct value (its class and its number or bytes) is placed
  // once, so a column of few values costs a hash look-up a row; texts are placed by their first
  // eight bytes, and only those that share them by all their bytes. Read no value after this.
  std::vector<quint32> Ranks(const std::vector<TValue>& Values) const {
    struct TIdentity {
      TClass Class;
      qint64 Bits;  // an integer, or a real's bits
      std::string_view Bytes;
      bool operator==(const TIdentity&) const = default;
    };
    struct THash {
      size_t operator()(const TIdentity& A) const {
        return std::hash<std::string_view>()(A.Bytes) ^ (std::hash<qint64>()(A.Bits) * 31 + size_t(A.Class));
      }
    };
    std::unordered_map<TIdentity, quint32, THash> distinct;
    distinct.reserve(Values.size());
    std::vector<size_t> first;  // for each distinct value, the index of its first row
    std::vector<quint32> distinctOf(Values.size());
    for (size_t i = 0; i < Values.size(); ++i) {
      const TValue& value = Values[i];
      TIdentity identity{value.Class, 0, {}};
      if (value.Class == Integer) identity.Bits = value.Int;
      if (value.Class == Real) std::memcpy(&identity.Bits, &value.Number, sizeof identity.Bits);
      if (value.Class == Text || value.Class == Blob)
        identity.Bytes = std::string_view(FBytes.constData() + value.Bytes.Offset, size_t(value.Bytes.Size));
      const auto [found, added] = distinct.try_emplace(identity, quint32(first.size()));
      if (added) first.push_back(i);
      distinctOf[i] = found->second;
    }
    struct TPlace {
      TLead Lead;
      quint32 Distinct;
    };
    std::vector<TPlace> order(first.size());
    for (quint32 k = 0; k < order.size(); ++k) order[k] = {Lead(Values[first[k]]), k};
    std::sort(order.begin(), order.end(), [&](const TPlace& a, const TPlace& b) {
      if (!(a.Lead == b.Lead)) return a.Lead < b.Lead;
      return Compare(Values[first[a.Distinct]], Values[first[b.Distinct]]) < 0;
    });
    std::vector<quint32> rankOf(first.size());
    quint32 rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
      if (k > 0 && Compare(Values[first[order[k - 1].Distinct]], Values[first[order[k].Distinct]]) != 0) ++rank;
      rankOf[order[k].Distinct] = rank;
    }
    std::vector<quint32> ranks(Values.size());
    for (size_t i = 0; i < Values.size(); ++i) ranks[i] = rankOf[distinctOf[i]];
    return ranks;
  }

  // <0, 0 or >0 as A sorts before, with or after B.
  int Compare(const TValue& A, const TValue& B) const {
    const int rankA = Rank(A.Class), rankB = Rank(B.Class);
    if (rankA != rankB) return rankA < rankB ? -1 : 1;
    switch (A.Class) {
      case Null: return 0;
      case Integer:
      case Real: return CompareNumbers(A, B);
      default: return CompareBytes(A, B);
    }
  }

 private:
  static int Rank(TClass Class) {
    switch (Class) {
      case Null: return 0;
      case Integer:
      case Real: return 1;
      case Text: return 2;
      case Blob: return 3;
    }
    return 0;
  }
  static int Sign(auto A, auto B) { return A < B ? -1 : A > B ? 1 : 0; }
  // An integer against a real as SQLite weighs them: exactly, without rounding the integer.
  static int CompareIntReal(qint64 I, double R) {
    if (R < -9223372036854775808.0) return 1;
    if (R >= 9223372036854775808.0) return -1;
    const qint64 whole = qint64(R);
    if (I != whole) return Sign(I, whole);
    return Sign(double(I), R);
  }
  static int CompareNumbers(const TValue& A, const TValue& B) {
    if (A.Class == Integer && B.Class == Integer) return Sign(A.Int, B.Int);
    if (A.Class == Real && B.Class == Real) return Sign(A.Number, B.Number);
    return A.Class == Integer ? CompareIntReal(A.Int, B.Number) : -CompareIntReal(B.Int, A.Number);
  }
  // Byte by byte, then the shorter first.
  int CompareBytes(const TValue& A, const TValue& B) const {
    const qint32 common = std::min(A.Bytes.Size, B.Bytes.Size);
    const char* bytes = FBytes.constData();
    const int c = common > 0 ? std::memcmp(bytes + A.Bytes.Offset, bytes + B.Bytes.Offset, size_t(common)) : 0;
    return c != 0 ? c : Sign(A.Bytes.Size, B.Bytes.Size);
  }

  QByteArray FBytes;
};

// SqlNoCaseKey of an id -> its index 0, 1, ... in the order the keys were added: one flat table of
// hashes and indexes, so that a look-up reads one slot (and a key only when the hashes agree), where
// a node-based table reads a node and its key for each entry it passes. Most keys looked up in a
// whole-table scan are in no entry.
class TKeyIndex {
 public:
  // Key's index; a new one (the count of keys before it) when it had none, Added telling so.
  int Insert(const QString& Key, bool& Added) {
    if (FKeys.size() * 2 >= qsizetype(FSlots.size())) Grow();
    const size_t hash = qHash(Key);
    TSlot& slot = FSlots[SlotOf(Key, hash)];
    Added = slot.Index < 0;
    if (Added) {
      slot = {hash, int(FKeys.size())};
      FKeys.append(Key);
    }
    return slot.Index;
  }
  // Key's index; -1 when it has none.
  int Find(const QString& Key) const { return FSlots.empty() ? -1 : FSlots[SlotOf(Key, qHash(Key))].Index; }

 private:
  struct TSlot {
    size_t Hash = 0;
    int Index = -1;  // -1: empty
  };
  // The slot that holds Key, or else the empty slot where it goes.
  size_t SlotOf(const QString& Key, size_t Hash) const {
    size_t slot = Hash & (FSlots.size() - 1);
    while (FSlots[slot].Index >= 0 && (FSlots[slot].Hash != Hash || FKeys.at(FSlots[slot].Index) != Key))
      slot = (slot + 1) & (FSlots.size() - 1);
    return slot;
  }
  void Grow() {
    std::vector<TSlot> old(std::max<size_t>(64, FSlots.size() * 2));
    old.swap(FSlots);
    for (const TSlot& entry : old) {
      if (entry.Index < 0) continue;
      size_t slot = entry.Hash & (FSlots.size() - 1);
      while (FSlots[slot].Index >= 0) slot = (slot + 1) & (FSlots.size() - 1);
      FSlots[slot] = entry;
    }
  }

  std::vector<TSlot> FSlots;  // a power of two of them, at most half in use
  QStringList FKeys;
};

// Names[i] := the given name of the person Ids[i] (empty when there is none), the first row by row
// number as GetPersonName reads it; Keys maps each id's SqlNoCaseKey to its index. A few ids are
// looked up one by one through the person_id index; for many, one scan of the table in row order
// costs less than the look-ups. False when a statement failed.
bool ReadNames(const QStringList& Ids, const TKeyIndex& Keys, QStringList& Names) {
  TQuery rows;
  if (!dm.OpenQuery(rows, QStringLiteral("SELECT max(OId) FROM ftPerson"))) return false;
  const qint64 tableRows = rows.AsInt64(0);
  rows.Close();
  // A look-up descends two trees where the scan reads one row: by then the scan costs less.
  if (qint64(Ids.size()) * 4 < tableRows) {
    TStatement byId = dm.Prepare(QStringLiteral("SELECT Person_Name FROM ftPerson WHERE Person_Id = ? ORDER BY OId LIMIT 1"));
    if (!byId.IsValid()) return false;
    for (qsizetype i = 0; i < Ids.size(); ++i) {
      byId.Reset();
      byId.BindAll({Ids.at(i)});
      if (byId.Step()) Names[i] = byId.ColumnText(0);
      else if (byId.HasError()) return false;
    }
    return true;
  }
  if (!dm.OpenQuery(rows, QStringLiteral("SELECT Person_Id, Person_Name FROM ftPerson ORDER BY OId"))) return false;
  std::vector<bool> named(size_t(Ids.size()), false);
  const TStatement& statement = rows.Statement();
  QString key;
  for (; !rows.Eof(); rows.Next()) {
    // The key of an ASCII id is made in place from its bytes, without decoding a new text.
    const QByteArrayView id = statement.ColumnUtf8(0);
    const bool ascii = std::all_of(id.begin(), id.end(), [](char c) { return uchar(c) < 0x80; });
    if (ascii) {
      key.resize(id.size());
      QChar* out = key.data();
      for (const char c : id) *out++ = QLatin1Char(c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c);
    } else {
      key = SqlNoCaseKey(statement.ColumnText(0));
    }
    const int found = Keys.Find(key);
    if (found < 0 || named[size_t(found)]) continue;
    named[size_t(found)] = true;
    Names[found] = statement.ColumnText(1);
  }
  return !rows.HasError();
}

// The recent changes of Where's persons: StampColumn and UserColumn are the change's columns.
// The mothers' given names are read afterwards, once for each mother (ReadNames).
bool ReadPersonChanges(const QString& StampColumn, const QString& UserColumn, const QString& Where,
                       const TSqlParams& Params, QList<TPersonChange>& List) {
  List.clear();
  if (!dm.Connected()) return false;
  TQuery q;
  if (!dm.OpenQuery(q,
                    QStringLiteral("SELECT p.Person_Id, p.Person_Name, p.Mother_Id, p.") + StampColumn +
                        QStringLiteral(", p.") + UserColumn + QStringLiteral(" FROM ftPerson AS p ") + Where +
                        QStringLiteral(" ORDER BY p.OId"),
                    Params))
    return false;
  // Given names and users repeat from row to row, and so do the stamp of one import and the mother
  // of children entered together: each is decoded once and shared.
  TTextPool names, users;
  TRepeatedText stamps, mothers;
  TKeyIndex motherIndex;  // SqlNoCaseKey of a mother id -> her entry in motherIds
  QStringList motherIds;
  std::vector<int> motherOf;  // for each change, its mother's entry; -1 for none ("0")
  const TStatement& statement = q.Statement();
  QString lastMother, lastStamp;
  int lastIndex = -1;
  TDateTime stamp = 0;
  for (; !q.Eof(); q.Next()) {
    TPersonChange change;
    change.person_id = statement.ColumnText(0);
    change.name = names.Read(statement, 1);
    const QString& mother = mothers.Read(statement, 2);
    if (!mother.isSharedWith(lastMother) || motherOf.empty()) {
      lastMother = mother;
      lastIndex = -1;
      if (mother != QLatin1String("0")) {
        bool added = false;
        lastIndex = motherIndex.Insert(SqlNoCaseKey(mother), added);
        if (added) motherIds.append(mother);
      }
    }
    motherOf.push_back(lastIndex);
    const QString& text = stamps.Read(statement, 3);
    if (List.isEmpty() || !text.isSharedWith(lastStamp)) {
      lastStamp = text;
      stamp = StampToDateTime(text);
    }
    change.stamp = stamp;
    change.user = users.Read(statement, 4);
    List.append(std::move(change));
  }
  if (q.HasError()) return false;
  QStringList motherNames(motherIds.size());
  if (!ReadNames(motherIds, motherIndex, motherNames)) return false;
  for (qsizetype i = 0; i < List.size(); ++i)
    if (motherOf[size_t(i)] >= 0) List[i].mother_name = motherNames.at(motherOf[size_t(i)]);
  return true;
}

}  // namespace

// ---- List queries ----

void ListPersonsWithNotes(TSet& Table) { ListPersonsWithText(QStringLiteral("Notes"), Table); }

void ListPersonsWithBriefing(TSet& Table) {
  Table.clear();
  if (IsTreeOpen()) ListPersonsWithText(QStringLiteral("Briefing"), Table);
}

void ListBookmarks(TSet& Table) {
  // A drag places every bookmark shown, so a row still at the new-row order was added after the
  // last drag: those come first, newest first, then the placed ones in their order.
  dm.QueryToTable(QStringLiteral("SELECT oid, person_id, '' AS Name, notes FROM ftBookmark "
                                 "WHERE b_type = 0 OR b_type IS NULL "
                                 "ORDER BY ifnull(display_order, ?1) <> ?1, display_order, oid DESC"),
                  Table, {NewRowOrder});
}

void ListSpeedEntries(TSet& Table) {
  dm.QueryToTable(
      QStringLiteral("SELECT oid, person_id, notes FROM ftBookmark WHERE b_type = 1 ORDER BY display_order, oid"),
      Table);
}

void ListParentContradictions(TSet& Table) {
  dm.QueryToTable(
      QStringLiteral("SELECT ftPerson.Person_Id, ftPerson.Person_Name AS \"Person Name\", "
                     "ftPerson_2.Person_Name AS \"Attached Mother\", ftPerson_2.Gender AS \"Mother Gender\", "
                     "ftPerson_1.Person_Name AS \"Attached Father\", ftPerson_1.Gender AS \"Father Gender\" "
                     "FROM (ftPerson LEFT JOIN ftPerson AS ftPerson_2 ON ftPerson.Mother_Id = ftPerson_2.Person_Id) "
                     "LEFT JOIN ftPerson AS ftPerson_1 ON ftPerson.Father_Id = ftPerson_1.Person_Id "
                     "WHERE NormalizedGender(ftPerson_2.Gender) = 'm' OR NormalizedGender(ftPerson_1.Gender) = 'f'"),
      Table);
}

void ListMarriages(TSet& Table, int LeadingCells) {
  // The rows come in row order and are sorted here, stably, by name_1, relation_order_1,
  // relation_order_2 and person_id_1 (NOCASE), as SQLite's ORDER BY of these columns gives them:
  // its sort keeps rows of equal keys in row order too, but it copies every row into a temporary
  // tree first. The columns after the notes give each key's storage class and value.
  Table.clear();
  TQuery query;
  dm.OpenQueryVerbose(query, QStringLiteral("SELECT oid, person_id_1, person_id_2, name_1, name_2, relation_order_1, "
                                            "relation_order_2, notes, typeof(name_1), name_1, "
                                            "typeof(relation_order_1), relation_order_1, typeof(relation_order_2), "
                                            "relation_order_2, typeof(person_id_1), person_id_1 "
                                            "FROM ftRelation WHERE relation_type = 0 ORDER BY oid"));
  if (!query.IsOpen()) return;
  constexpr int shown = 8;
  QStringList header(LeadingCells);
  for (int c = 0; c < shown; ++c) header.append(query.FieldName(c));
  TSortValues values;
  std::vector<TSortValues::TValue> nameKeys, order1Keys, order2Keys, husbandKeys;  // the sort keys, row by row
  TSet rows;
  if (TQuery count; dm.OpenQuery(count, QStringLiteral("SELECT count(*) FROM ftRelation WHERE relation_type = 0"))) {
    const qint64 expected = count.AsInt64(0);
    for (auto* keys : {&nameKeys, &order1Keys, &order2Keys, &husbandKeys}) keys->reserve(size_t(expected));
    rows.reserve(qsizetype(expected));
  }
  // Both spouse orders repeat from row to row, and so do a husband's id and name.
  TTextPool orders;
  TRepeatedText husband, husbandName;
  const TStatement& statement = query.Statement();
  for (; !query.Eof(); query.Next()) {
    QStringList row;
    row.reserve(LeadingCells + shown);
    row.resize(LeadingCells);
    row.append(QString::number(statement.ColumnInt64(0)));  // the row number, as its text reads
    row.append(TableCell(husband.Read(statement, 1)));
    row.append(TableCell(statement.ColumnText(2)));
    row.append(TableCell(husbandName.Read(statement, 3)));
    row.append(TableCell(statement.ColumnText(4)));
    row.append(TableCell(orders.Read(statement, 5)));
    row.append(TableCell(orders.Read(statement, 6)));
    row.append(TableCell(statement.ColumnText(7)));
    rows.append(std::move(row));
    nameKeys.push_back(values.Read(statement, 8, 9));
    order1Keys.push_back(values.Read(statement, 10, 11));
    order2Keys.push_back(values.Read(statement, 12, 13));
    husbandKeys.push_back(values.Read(statement, 14, 15, true));
  }
  if (query.HasError()) {
    dm.LastError = query.ErrorText();
    dm.KeepFailure(query.Statement().ErrorCode(), dm.LastError);
    return;
  }
  // Each key column's values become ranks, so rows compare by whole numbers alone; the row number
  // last keeps rows of equal keys in row order.
  const std::vector<quint32> name = values.Ranks(nameKeys), order1 = values.Ranks(order1Keys),
                             order2 = values.Ranks(order2Keys), man = values.Ranks(husbandKeys);
  struct TEntry {
    quint64 High, Low;  // the ranks of the name and first order, of the second order and husband
    int Row;
    bool operator<(const TEntry& Other) const {
      return High != Other.High ? High < Other.High : Low != Other.Low ? Low < Other.Low : Row < Other.Row;
    }
  };
  std::vector<TEntry> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = {quint64(name[i]) << 32 | order1[i], quint64(order2[i]) << 32 | man[i], int(i)};
  std::sort(order.begin(), order.end());
  Table.reserve(rows.size() + 1);
  Table.append(header);
  for (const TEntry& entry : order) Table.append(std::move(rows[entry.Row]));
}

// Only marriages are couples: a milk relation never counts as one.
void ListHusbandsWithoutChildren(TSet& Table) {
  dm.QueryToTable(
      QStringLiteral("SELECT ftRelation.person_id_1, ftRelation.person_id_2, ftRelation.name_1, ftRelation.name_2 "
                     "FROM ftRelation WHERE relation_type = 0 "
                     "AND NOT EXISTS (SELECT 1 FROM ftPerson WHERE Father_Id = ftRelation.person_id_1) "
                     "AND EXISTS (SELECT 1 FROM ftPerson WHERE Mother_Id = ftRelation.person_id_2) "
                     "ORDER BY person_id_2"),
      Table);
}

void ListWivesWithoutChildren(TSet& Table) {
  dm.QueryToTable(
      QStringLiteral("SELECT ftRelation.person_id_1, ftRelation.person_id_2, ftRelation.name_1, ftRelation.name_2 "
                     "FROM ftRelation WHERE relation_type = 0 "
                     "AND NOT EXISTS (SELECT 1 FROM ftPerson WHERE Mother_Id = ftRelation.person_id_2) "
                     "AND EXISTS (SELECT 1 FROM ftPerson WHERE Father_Id = ftRelation.person_id_1) "
                     "ORDER BY person_id_1"),
      Table);
}

void ListMilkRelations(TSet& Table) {
  // The genders come through the person_id index, one look-up for each side of a row.
  dm.QueryToTable(QStringLiteral("SELECT r.oid, r.person_id_1, r.person_id_2, r.name_1, r.relation_type, r.name_2, "
                                 "r.notes, lower(p1.gender) AS gender_1, lower(p2.gender) AS gender_2 "
                                 "FROM ftRelation r LEFT JOIN ftPerson p1 ON p1.person_id = r.person_id_1 "
                                 "LEFT JOIN ftPerson p2 ON p2.person_id = r.person_id_2 "
                                 "WHERE r.relation_type = 1 OR r.relation_type = 2 "
                                 "ORDER BY r.name_1, r.person_id_1"),
                  Table);
}

void ListPersonReportRows(const std::function<void(const QStringList& Row)>& Take) {
  TQuery query;
  // The reports window reads the flag as the words "True" and "False".
  if (!dm.OpenQuery(query, QStringLiteral("SELECT oid, person_id, '' AS Name1, '' AS Name2, '' AS Name3, "
                                          "'' AS Name4, other_name, last_name, nickname, cognomen, family_name, "
                                          "family_nickname, gender, date_of_birth_g, date_of_birth_h, "
                                          "date_of_death_g, date_of_death_h, place_of_birth, place_of_death, "
                                          "CASE WHEN is_dead THEN 'True' ELSE 'False' END AS is_dead, "
                                          "section_type, briefing, notes, date_modified, user_modified "
                                          "FROM ftPerson ORDER BY oid"))) {
    if (dm.Connected()) dm.KeepFailure(SqliteCodeOf(dm.LastError), dm.LastError);
    return;
  }
  const int columns = query.FieldCount();
  QStringList row;
  row.reserve(columns);
  for (int c = 0; c < columns; ++c) row.append(query.FieldName(c));
  Take(row);
  const TStatement& statement = query.Statement();
  constexpr int firstOther = 6;  // after oid, person_id and the four names
  std::vector<TSharedColumnText> others(size_t(std::max(columns - firstOther, 0)));
  TQuickChainWalk walk;
  for (; !query.Eof(); query.Next()) {
    row.clear();  // its room kept for the next row, unless Take kept the list
    row.reserve(columns);
    row.append(statement.ColumnText(0));
    walk.AppendChain(statement.ColumnInt64(0), statement.ColumnUtf8(1), 4, row);
    for (int c = firstOther; c < columns; ++c) row.append(others[size_t(c - firstOther)].Read(statement, c));
    Take(row);
  }
  if (query.HasError()) dm.KeepFailure(query.Statement().ErrorCode(), query.ErrorText());
}

void ListPersonReportTable(TSet& Table) {
  Table.clear();
  Table.reserve(QuickAccessCount() + 1);
  ListPersonReportRows([&Table](const QStringList& Row) { Table.append(Row); });
}

// ---- Bookmarks and quick-list entries ----

void GetBookmarkNotes(const QString& Oid, QString& Notes) {
  Notes.clear();
  qint64 oid = 0;
  TQuery query;
  if (ParseOid(Oid, oid) && dm.OpenQuery(query, QStringLiteral("SELECT notes FROM ftBookmark WHERE oid = ?"), {oid}))
    Notes = query.AsText(0);
}

void GetPersonBookmarkNotes(const QString& PersonId, QString& Notes) {
  QString oid;
  GetPersonBookmark(PersonId, oid, Notes);
}

void GetPersonBookmark(const QString& PersonId, QString& Oid, QString& Notes) {
  Oid.clear();
  Notes.clear();
  TQuery query;
  if (dm.OpenQuery(query, QStringLiteral("SELECT oid, notes FROM ftBookmark WHERE person_id = ?") + BookmarkFilter,
                   {PersonId}) &&
      !query.Eof()) {
    Oid = query.AsText(0);
    Notes = query.AsText(1);
  }
}

bool SavePersonBookmark(const QString& PersonId, const QString& Notes) {
  TQuery query;
  if (!dm.OpenQuery(query, QStringLiteral("SELECT person_id FROM ftBookmark WHERE person_id = ?") + BookmarkFilter,
                    {PersonId}))
    return false;
  const bool exists = !query.Eof();
  query.Close();
  if (exists)
    return dm.UpdateRecords(Bookmarks, {QStringLiteral("notes")}, {Notes},
                            QStringLiteral("person_id = ?") + BookmarkFilter, {PersonId}) > 0;
  // A person with a quick-list entry has a row already: the insert fails on the unique person id.
  return dm.InsertRecord(Bookmarks,
                         {QStringLiteral("person_id"), QStringLiteral("notes"), QStringLiteral("display_order"),
                          QStringLiteral("b_type")},
                         {PersonId, Notes, NewRowOrder, 0}) == 1;
}

bool SetBookmarkNotes(const QString& Oid, const QString& Notes) {
  qint64 oid = 0;
  return ParseOid(Oid, oid) &&
         dm.UpdateRecords(Bookmarks, {QStringLiteral("notes")}, {Notes}, QStringLiteral("oid = ?"), {oid}) > 0;
}

bool SetBookmarkOrder(const QString& Oid, int Order) {
  qint64 oid = 0;
  // A placed row never takes the new-row order: from it on, the orders are one higher.
  const int stored = Order >= NewRowOrder ? Order + 1 : Order;
  return ParseOid(Oid, oid) &&
         dm.UpdateRecords(Bookmarks, {QStringLiteral("display_order")}, {stored}, QStringLiteral("oid = ?"), {oid}) > 0;
}

bool DeleteBookmark(const QString& Oid) {
  qint64 oid = 0;
  return ParseOid(Oid, oid) && dm.DeleteRecords(Bookmarks, QStringLiteral("oid = ?"), {oid}) > 0;
}

bool DeletePersonBookmark(const QString& PersonId) {
  if (TrimText(PersonId).isEmpty()) return false;
  return dm.DeleteRecords(Bookmarks, QStringLiteral("person_id = ?") + BookmarkFilter, {PersonId}) > 0;
}

bool AddSpeedEntry(const QString& PersonId, const QString& Notes) {
  return dm.InsertRecord(Bookmarks,
                         {QStringLiteral("person_id"), QStringLiteral("notes"), QStringLiteral("display_order"),
                          QStringLiteral("b_type")},
                         {PersonId, Notes, NewRowOrder, 1}) == 1;
}

bool DeleteSpeedEntry(const QString& Oid) { return DeleteBookmark(Oid); }

// ---- Recent entries ----

bool ListEntriesSince(const QDate& Since, QList<TPersonChange>& List) {
  return ReadPersonChanges(QStringLiteral("Date_Created"), QStringLiteral("User_Created"),
                           QStringLiteral("WHERE p.Date_Created >= ?"), {SqlDateValue(DateTimeFromQDate(Since))}, List);
}

bool ListModificationsSince(const QDate& Since, QList<TPersonChange>& List) {
  const QVariant since = SqlDateValue(DateTimeFromQDate(Since));
  return ReadPersonChanges(QStringLiteral("Date_Modified"), QStringLiteral("User_Modified"),
                           QStringLiteral("WHERE (p.Date_Created < ? OR p.Date_Created IS NULL) AND p.Date_Modified >= ?"),
                           {since, since}, List);
}

// ---- Person picker list ----

void ListPersonFullNames(QStringList& Names, QStringList& Ids, const QString& Gender) {
  Names.clear();
  Ids.clear();
  const bool byGender = !TrimText(Gender).isEmpty();
  // A missing father or grandfather leaves its blank behind; only the outer blanks go.
  const QString sql =
      QStringLiteral("SELECT ftPerson.person_id, trim(ifnull(ftPerson.Person_Name, '') || ' ' || "
                     "ifnull(ftPerson_1.Person_Name, '') || ' ' || ifnull(ftPerson_2.Person_Name, '') || ' ' || "
                     "ifnull(ftPerson.Last_Name, '') || ' ' || ifnull(ftPerson.Family_Name, '')) AS Full_Name "
                     "FROM (ftPerson LEFT JOIN ftPerson AS ftPerson_1 ON ftPerson.Father_Id = ftPerson_1.Person_Id) "
                     "LEFT JOIN ftPerson AS ftPerson_2 ON ftPerson_1.Father_Id = ftPerson_2.Person_Id") +
      (byGender ? QStringLiteral(" WHERE NormalizedGender(ftPerson.gender) = ?") : QString()) +
      QStringLiteral(" ORDER BY ftPerson.Person_Name, ftPerson_1.Person_Name");
  TQuery query;
  if (!dm.OpenQuery(query, sql, byGender ? TSqlParams{NormalizedGender(Gender)} : TSqlParams())) return;
  for (; !query.Eof(); query.Next()) {
    Ids.append(query.AsText(0));
    Names.append(query.AsText(1));
  }
}

// ---- Cached relation names ----

namespace {

// Rewrites name_1 and name_2 of the relation rows that `select` gives (oid, person_id_1,
// person_id_2), in one transaction.
void RefreshNamesOf(const QString& select) {
  struct TRow {
    qint64 oid;
    QString id1, id2;
  };
  QList<TRow> rows;
  {
    TQuery query;
    if (!dm.OpenQuery(query, select)) return;
    for (; !query.Eof(); query.Next())
      rows.append({query.Statement().ColumnInt64(0), query.AsText(1), query.AsText(2)});
  }
  TTransaction transaction(dm);
  for (const TRow& row : rows)
    dm.UpdateRecords(QStringLiteral("ftRelation"), {QStringLiteral("name_1"), QStringLiteral("name_2")},
                     {GetLineageName(row.id1), GetLineageName(row.id2)}, QStringLiteral("oid = ?"), {row.oid});
  transaction.Commit();
}

}  // namespace

void RefreshRelationNames() {
  RefreshNamesOf(QStringLiteral("SELECT oid, person_id_1, person_id_2 FROM ftRelation"));
}

void RefreshMilkRelationNames() {
  RefreshNamesOf(QStringLiteral("SELECT oid, person_id_1, person_id_2 FROM ftRelation WHERE relation_type > 0"));
}

void RefreshPersonRelationNames(const QString& PersonId) {
  const QString name = GetLineageName(PersonId);
  if (name.isEmpty()) return;
  dm.UpdateRecords(QStringLiteral("ftRelation"), {QStringLiteral("name_1")}, {name}, QStringLiteral("person_id_1 = ?"),
                   {PersonId});
  dm.UpdateRecords(QStringLiteral("ftRelation"), {QStringLiteral("name_2")}, {name}, QStringLiteral("person_id_2 = ?"),
                   {PersonId});
}

// ---- Person cache ----

TPersonCache PersonCache;

QString PersonIdKey(const QString& id) {
  bool lower = false;
  for (const QChar c : id) {
    if (c.unicode() >= 0x80) return UpperCaseText(id);
    lower = lower || (c >= u'a' && c <= u'z');
  }
  if (!lower) return id;
  QString key = id;
  for (QChar& c : key)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 0x20);
  return key;
}

namespace {

QString IdKey(const QString& id) { return PersonIdKey(id); }

}  // namespace

bool TPersonCache::Load() {
  Clear();
  TQuery query;
  dm.OpenQueryVerbose(
      query, QStringLiteral("SELECT Person_Id, Father_Id, Mother_Id, Gender, ifnull(Is_Section, 0) FROM ftPerson ORDER BY oid"));
  if (!query.IsOpen()) return false;
  std::vector<TCachedPerson> rows;  // a vector: growing moves the records, never copies them
  for (; !query.Eof(); query.Next())
    rows.push_back({query.AsText(0), query.AsText(1), query.AsText(2), query.AsText(3), query.AsInteger(4) != 0});
  if (query.HasError()) return false;
  // Children of one father stand together, in the order of their rows.
  QList<QString> fatherKeys(qsizetype(rows.size()));
  QList<int> order(qsizetype(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    fatherKeys[i] = IdKey(rows[i].father_id);
    order[i] = int(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return fatherKeys.at(a) < fatherKeys.at(b); });
  FPersons.reserve(qsizetype(rows.size()));
  FById.reserve(qsizetype(rows.size()));
  QList<QString> motherKeys;
  motherKeys.reserve(qsizetype(rows.size()));
  for (const int i : order) {
    const int index = int(FPersons.size());
    FById.insert(IdKey(rows[i].person_id), index);
    TRange& range = FByFather[fatherKeys.at(i)];
    if (range.Count++ == 0) range.First = index;
    motherKeys.append(IdKey(rows[i].mother_id));
    FPersons.append(std::move(rows[i]));
  }
  // The same for mothers, through a list of the rows in mother order.
  FMotherOrder.resize(FPersons.size());
  for (qsizetype k = 0; k < FPersons.size(); ++k) FMotherOrder[k] = int(k);
  std::stable_sort(FMotherOrder.begin(), FMotherOrder.end(),
                   [&](int a, int b) { return motherKeys.at(a) < motherKeys.at(b); });
  for (qsizetype k = 0; k < FMotherOrder.size(); ++k) {
    TRange& range = FByMother[motherKeys.at(FMotherOrder.at(k))];
    if (range.Count++ == 0) range.First = int(k);
  }
  return true;
}

void TPersonCache::Clear() {
  FPersons.clear();
  FById.clear();
  FByFather.clear();
  FByMother.clear();
  FMotherOrder.clear();
  FVisited.clear();
}

int TPersonCache::IndexOf(const QString& PersonId) const { return FById.value(IdKey(PersonId), -1); }

QString TPersonCache::GenderOf(const QString& PersonId) const {
  const int index = IndexOf(PersonId);
  return index < 0 ? QString() : FPersons.at(index).gender;
}

QList<int> TPersonCache::ChildrenOfFather(const QString& FatherId) const {
  const TRange range = FByFather.value(IdKey(FatherId));
  QList<int> children(range.Count);
  for (int k = 0; k < range.Count; ++k) children[k] = range.First + k;
  return children;
}

QList<int> TPersonCache::ChildrenOfMother(const QString& MotherId) const {
  const TRange range = FByMother.value(IdKey(MotherId));
  return FMotherOrder.mid(range.First, range.Count);
}

bool TPersonCache::Visit(const QString& PersonId) {
  const QString key = IdKey(PersonId);
  if (FVisited.contains(key)) return false;
  FVisited.insert(key);
  return true;
}

bool TPersonCache::IsVisited(const QString& PersonId) const { return FVisited.contains(IdKey(PersonId)); }

void ClearPersonCache() { PersonCache.Clear(); }

void LoadPersonCache() { PersonCache.Load(); }
