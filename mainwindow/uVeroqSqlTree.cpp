// The SQL person tree view: statements over the source description, the items, their presentation
// (TPersonNodeDelegate), lazy loading, in-place rename and the drop of persons on a new parent.
#include "mainwindow/uVeroqSqlTree.h"

#include "database/dmADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Lists.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Options.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <algorithm>

using Tr::_;

namespace {

// StoredTreeName cuts every name that this view inserts or renames to this length before its
// spaces are normalized, so a typed name longer than this is stored shortened.
constexpr int MaxTreeNameLength = 50;
// Children made into items at a time: more than a screen shows, few enough to cost little.
constexpr qsizetype ChildPageSize = 1000;
// Colours here and in LevelColors are passed through ColorFromBgr before use. This one backs a
// child that is listed through the parent column opposite to his parent's own (ReadChildNodes).
constexpr quint32 ErrorBackColor = 0xDDDDFF;
// The text colour of the root item, which carries the tree's caption and no person.
constexpr quint32 RootColor = 0x008000;
// Text colour of the global parent's items; it is applied after the mate colour, so it wins when
// both apply.
constexpr quint32 GlobalParentColor = 0x808080;
// Text colour of a married person, used only when Options.MarkIfHasMate is on.
constexpr quint32 HasMateColor = 0x800000;

// Ten background colours, one per depth: LevelColorIndex takes the level modulo 10, and the
// delegate lightens the entry by 40 and uses it only from level 2 down.
const quint32 LevelColors[10] = {0xFFCCFF, 0xE4C9C9, 0xAAFFD5, 0xC1D6FF, 0xFFBFDF,
                                 0xC0DCC0, 0xF0CAA6, 0x5EAEFF, 0xDBB7FF, 0xD0EACC};

// "Order_By_Father, Display_Order" as "p.Order_By_Father, p.Display_Order".
QString Qualified(const QString& Columns) {
  // Empty parts are skipped and each column is trimmed, so "A,,B " gives "p.A, p.B". Joining with
  // ", " is what OrderClause relies on when it inserts DESC.
  QStringList parts;
  for (const QString& column : Columns.split(QLatin1Char(','), Qt::SkipEmptyParts))
    parts << QStringLiteral("p.") + TrimText(column);
  return parts.join(QStringLiteral(", "));
}

// The columns of a node row: the person, his option, whether he is married and has children.
QString NodeSelect(const TTreeSource& S) {
  // The column order must match the fixed positions ReadNodes reads, 0 to 14. The left join keeps
  // persons without an option row. Column 13 is true when the person is on either side of a
  // relation of type 0, and column 14 when some row names him as father or mother.
  const QString key = QStringLiteral("p.") + S.KeyField;
  return QStringLiteral("SELECT ") + key + QStringLiteral(", p.") + S.NameField + QStringLiteral(", p.") +
         S.GenderField + QStringLiteral(", p.Is_Dead, p.Is_Section, p.") + S.FatherField + QStringLiteral(", p.") +
         S.MotherField +
         QStringLiteral(", o.icon_id, o.color, o.title, o.hide_picture, o.hide_name, o.deny_publish"
                        ", EXISTS (SELECT 1 FROM ftRelation r WHERE r.person_id_1 = ") +
         key + QStringLiteral(" AND r.relation_type = 0) OR EXISTS (SELECT 1 FROM ftRelation r WHERE r.person_id_2 = ") +
         key + QStringLiteral(" AND r.relation_type = 0), EXISTS (SELECT 1 FROM ") + S.TableName +
         QStringLiteral(" c WHERE c.") + S.FatherField + QStringLiteral(" = ") + key +
         QStringLiteral(") OR EXISTS (SELECT 1 FROM ") + S.TableName + QStringLiteral(" c WHERE c.") + S.MotherField +
         QStringLiteral(" = ") + key + QStringLiteral(") FROM ") + S.TableName +
         QStringLiteral(" p LEFT JOIN ftPersonOption o ON o.person_id = ") + key;
}

// A statement that cannot be opened gives an empty list, the same as one that finds no rows. Each
// row becomes a node by column position, in the order the statement returns them.
QList<TPersonNode> ReadNodes(const QString& Sql, const TSqlParams& Params) {
  QList<TPersonNode> nodes;
  TQuery q;
  if (!dm.OpenQuery(q, Sql, Params)) return nodes;
  for (; !q.Eof(); q.Next()) {
    TPersonNode n;
    n.person_id = q.AsText(0);
    n.person_name = q.AsText(1);
    n.gender = q.AsText(2);
    // Only the exact text "1" counts as true; any other stored value reads as false.
    n.is_dead = q.AsText(3) == QLatin1String("1");
    n.is_section = q.AsText(4) == QLatin1String("1");
    n.father_id = q.AsText(5);
    n.mother_id = q.AsText(6);
    n.icon_id = q.AsInteger(7);
    n.font_color = q.AsInteger(8);
    n.title = q.AsText(9);
    n.hide_picture = q.AsInteger(10) != 0;
    n.hide_name = q.AsInteger(11) != 0;
    n.deny_publish = q.AsInteger(12) != 0;
    n.has_marriage = q.AsInteger(13) != 0;
    n.has_children = q.AsInteger(14) != 0;
    // The gender is normalized once here, so later comparisons with "m" and "f" see one form.
    n.gender = NormalizedGender(n.gender);
    nodes << n;
  }
  return nodes;
}

// Rows of equal orders come in the order they were entered, whichever index serves the statement;
// Descending gives the same rows last to first.
QString OrderClause(const QString& Order, bool Descending = false) {
  // Without order columns, no ORDER BY is added at all, and so no rowid tie-break either.
  if (TrimText(Order).isEmpty()) return QString();
  // Ascending: "Order_By_Father, Display_Order" gives " ORDER BY p.Order_By_Father,
  // p.Display_Order, p.rowid".
  if (!Descending) return QStringLiteral(" ORDER BY ") + Qualified(Order) + QStringLiteral(", p.rowid");
  // Descending turns every ", " into " DESC, ", so the same input gives " ORDER BY
  // p.Order_By_Father DESC, p.Display_Order DESC, p.rowid DESC": the exact reverse of the
  // ascending rows.
  return QStringLiteral(" ORDER BY ") + Qualified(Order).replace(QStringLiteral(", "), QStringLiteral(" DESC, ")) +
         QStringLiteral(" DESC, p.rowid DESC");
}

// The filter is pasted into the statement as SQL text inside parentheses and joined with AND, so
// it must be a boolean expression over the alias p. A blank filter adds nothing.
QString FilterClause(const TTreeSource& S) {
  return TrimText(S.Filter).isEmpty() ? QString() : QStringLiteral(" AND (") + S.Filter + QStringLiteral(")");
}

}  // namespace

// ---- Drag type ----

QMimeData* NewPersonIdsMimeData(const QStringList& PersonIds) {
  // Ids are joined with LF and stored as UTF-8 under the person-ids type; the returned object is
  // new, and a QDrag given it through setMimeData takes it over.
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(cPersonIdsMimeType), PersonIds.join(QLatin1Char('\n')).toUtf8());
  return data;
}

QStringList PersonIdsFromMimeData(const QMimeData* Data) {
  // A null pointer or a drag of another type gives an empty list. Empty lines are skipped, so an
  // empty id never comes back.
  if (!Data || !Data->hasFormat(QString::fromLatin1(cPersonIdsMimeType))) return {};
  return QString::fromUtf8(Data->data(QString::fromLatin1(cPersonIdsMimeType))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// ---- Statements ----

TTreeSource PersonTreeSource() {
  // The description of the person table: the view builds every statement from these names, so
  // another source needs only a different set of them.
  TTreeSource s;
  s.RootCaption = GetTreeName();
  s.OwnerField = QStringLiteral("Owner_Id");
  s.OwnerId = GetOwnerId();
  s.GlobalParentField = QStringLiteral("Global_Parent_Id");
  s.GlobalParentId = GetGlobalParentId();
  s.TableName = QStringLiteral("ftPerson");
  s.KeyField = QStringLiteral("Person_Id");
  s.FatherField = QStringLiteral("Father_Id");
  s.MotherField = QStringLiteral("Mother_Id");
  s.NameField = QStringLiteral("Person_Name");
  // These order columns serve the first level only; child statements choose their own order
  // columns by the parent's gender.
  s.OrderByFields = QStringLiteral("Order_By_Father, Order_By_Mother, Display_Order");
  s.GenderField = QStringLiteral("Gender");
  return s;
}

// The first level holds persons whose father column is "-1", empty or NULL, plus the global parent
// by key even though he has a father; the mother column is not looked at.
QList<TPersonNode> QueryFirstLevel(const TTreeSource& S) {
  const QString father = QStringLiteral("p.") + S.FatherField;
  QString sql = NodeSelect(S) + QStringLiteral(" WHERE (") + father + QStringLiteral(" = '-1' OR ") + father +
                QStringLiteral(" = '' OR ") + father + QStringLiteral(" IS NULL");
  TSqlParams params;
  // The global parent's condition and its parameter are added only when an id is set, so the
  // parameter list matches the question marks.
  if (!TrimText(S.GlobalParentId).isEmpty()) {
    sql += QStringLiteral(" OR p.") + S.KeyField + QStringLiteral(" = ?");
    params << S.GlobalParentId;
  }
  // The closing parenthesis groups the ORs, so the filter restricts every first-level person, the
  // global parent included.
  sql += QStringLiteral(")") + FilterClause(S) + OrderClause(S.OrderByFields);
  return ReadNodes(sql, params);
}

namespace {

// The ids of the rows of Sql (the key in its first column), each listed through the opposite
// parent column or not.
QList<TChildRow> ReadChildRows(const QString& Sql, const TSqlParams& Params, bool Opposite) {
  // Each row keeps only its key and the Opposite flag the caller passes; a failed statement gives
  // no rows.
  QList<TChildRow> rows;
  TQuery q;
  if (!dm.OpenQuery(q, Sql, Params)) return rows;
  for (; !q.Eof(); q.Next()) rows.append({q.AsText(0), Opposite});
  return rows;
}

}  // namespace

// A negative Limit reads every child. With Last the statement reads from the end, and the result
// is turned back, so it holds the last Limit rows of the full list in their forward order.
QList<TChildRow> QueryChildRows(const TTreeSource& S, const QString& ParentId, const QString& Gender, qsizetype Limit,
                                bool Last) {
  const QString select = QStringLiteral("SELECT p.") + S.KeyField + QStringLiteral(" FROM ") + S.TableName +
                         QStringLiteral(" p WHERE ");
  // LIMIT and its parameter are added only for a non-negative row count, and the count goes last
  // because LIMIT closes the statement.
  const auto limited = [](const QString& Sql, TSqlParams Params, qsizetype Rows) {
    if (Rows >= 0) Params << Rows;
    return std::pair(Rows >= 0 ? Sql + QStringLiteral(" LIMIT ?") : Sql, Params);
  };
  // The global parent's children come through either parent column, ordered by father order,
  // unfiltered and never marked opposite.
  if (!S.GlobalParentId.isEmpty() && SamePersonId(ParentId, S.GlobalParentId)) {
    const auto [sql, params] = limited(select + QStringLiteral("(p.") + S.FatherField + QStringLiteral(" = ? OR p.") +
                                           S.MotherField + QStringLiteral(" = ?)") +
                                           OrderClause(QStringLiteral("Order_By_Father, Display_Order"), Last),
                                       {ParentId, ParentId}, Limit);
    QList<TChildRow> rows = ReadChildRows(sql, params, false);
    if (Last) std::reverse(rows.begin(), rows.end());
    return rows;
  }
  // The parent's own column follows his gender: a woman's children are listed through the mother
  // column, anyone else's through the father column.
  const bool woman = NormalizedGender(Gender) == QLatin1String("f");
  const QString own = woman ? S.MotherField : S.FatherField;
  const QString other = woman ? S.FatherField : S.MotherField;
  // Those listed through the own column, then those through the other one; read from the end
  // (Last), the other column's first.
  const auto ownRows = [&](qsizetype Rows) {
    // Own-column children pass the source filter and use the order column of that parent column.
    const auto [sql, params] = limited(select + QStringLiteral("p.") + own + QStringLiteral(" = ?") + FilterClause(S) +
                                           OrderClause(woman ? QStringLiteral("Order_By_Mother, Display_Order")
                                                             : QStringLiteral("Order_By_Father, Display_Order"),
                                                       Last),
                                       {ParentId}, Rows);
    return ReadChildRows(sql, params, false);
  };
  // Children listed only through the other column are read without the filter and flagged
  // Opposite, which ReadChildNodes turns into the error mark.
  const auto otherRows = [&](qsizetype Rows) {
    const auto [sql, params] =
        limited(select + QStringLiteral("p.") + other + QStringLiteral(" = ?") +
                    OrderClause(woman ? QStringLiteral("Order_By_Mother") : QStringLiteral("Order_By_Father"), Last),
                {ParentId}, Rows);
    return ReadChildRows(sql, params, true);
  };
  // Forward, own rows come first and the other column fills what Limit leaves: Limit 1001 with 700
  // own rows asks 301 others; 1001 own rows give more 0 and no second statement. Unlimited, more
  // is -1 and both read everything. With Last the other column's end is read first, and the final
  // reversal restores own rows then other rows.
  QList<TChildRow> rows = Last ? otherRows(Limit) : ownRows(Limit);
  const qsizetype more = Limit < 0 ? -1 : Limit - rows.size();
  if (more != 0) rows += Last ? ownRows(more) : otherRows(more);
  if (Last) std::reverse(rows.begin(), rows.end());
  return rows;
}

// The nodes come back in the order of Rows whatever order the statements return them in; ids whose
// person is no longer stored are skipped.
QList<TPersonNode> ReadChildNodes(const TTreeSource& S, const QList<TChildRow>& Rows) {
  // The rows are read by id, a bounded number of ids per statement.
  constexpr qsizetype IdsPerQuery = 500;
  // Ids go in batches of 500 placeholders, so 1200 rows take three statements of 500, 500 and 200.
  QHash<QString, TPersonNode> byId;
  for (qsizetype from = 0; from < Rows.size(); from += IdsPerQuery) {
    QStringList marks;
    TSqlParams ids;
    for (qsizetype i = from; i < qMin(from + IdsPerQuery, Rows.size()); ++i) {
      marks << QStringLiteral("?");
      ids << Rows.at(i).Id;
    }
    for (TPersonNode& n : ReadNodes(NodeSelect(S) + QStringLiteral(" WHERE p.") + S.KeyField + QStringLiteral(" IN (") +
                                        marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                                    ids))
      byId.insert(n.person_id, std::move(n));
  }
  QList<TPersonNode> nodes;
  nodes.reserve(Rows.size());
  for (const TChildRow& row : Rows) {
    auto it = byId.constFind(row.Id);
    if (it == byId.constEnd()) continue;  // deleted since the ids were read
    TPersonNode n = *it;
    // A child listed through the opposite column is marked "Error" with the error background; the
    // delegate and ChildKey both read that mark.
    if (row.Opposite) {
      n.mark = QStringLiteral("Error");
      n.back_color = int(ErrorBackColor);
    }
    nodes << n;
  }
  return nodes;
}

// All children of the parent, own column first, without any page limit.
QList<TPersonNode> QueryChildNodes(const TTreeSource& S, const QString& ParentId, const QString& Gender) {
  return ReadChildNodes(S, QueryChildRows(S, ParentId, Gender));
}

// Only one parent column is counted; AddChildNode uses the count plus one for the new child's
// number, so three stored children give number 4. A failed statement counts 0.
int CountChildRows(const TTreeSource& S, const QString& ParentColumn, const QString& ParentId) {
  // COUNT(*) is answered from the parent column's index alone, without reading each child's row.
  TQuery q;
  if (!dm.OpenQuery(q, QStringLiteral("SELECT COUNT(*) FROM ") + S.TableName + QStringLiteral(" WHERE ") + ParentColumn +
                           QStringLiteral(" = ?"),
                    {ParentId}) || q.Eof())
    return 0;
  return q.AsInteger(0);
}

// The name is cut first and its spaces normalized after, so the stored name can be shorter than
// the limit.
QString StoredTreeName(const QString& Name) { return NormalizeSpaces(LeftWhole(Name, MaxTreeNameLength)); }

// The new person gets a new GUID as key, the parent in ParentColumn and "0" in the other parent
// column. The text "0" is also what a failed insert returns, and the callers test for it.
QString InsertChildPerson(const TTreeSource& S, const QString& ParentColumn, const QString& Gender,
                          const QString& Name, const QString& ParentId) {
  const QString id = NewGuidText();
  const QString otherColumn = SameText(ParentColumn, S.FatherField) ? S.MotherField : S.FatherField;
  const int rows = dm.InsertRecord(S.TableName,
                                   {S.KeyField, ParentColumn, S.NameField, S.GenderField, S.OwnerField, otherColumn,
                                    QStringLiteral("Date_Created"), QStringLiteral("User_Created")},
                                   {id, ParentId, StoredTreeName(Name), Gender, S.OwnerId, QStringLiteral("0"),
                                    CurrentStampText(), CurrentUserName});
  return rows > 0 ? id : QStringLiteral("0");
}

// The name is shortened as StoredTreeName does, relation names are refreshed whether or not the
// update hit a row, and only exactly one updated row counts as success.
bool RenameTreePerson(const TTreeSource& S, const QString& NewName, const QString& PersonId) {
  const int rows = dm.UpdateRecords(
      S.TableName, {S.NameField, QStringLiteral("Date_Modified"), QStringLiteral("User_Modified")},
      {StoredTreeName(NewName), CurrentStampText(), CurrentUserName}, S.KeyField + QStringLiteral(" = ?"), {PersonId});
  RefreshPersonRelationNames(PersonId);
  return rows == 1;
}

// Refuses making a person his own parent, moving the global parent, and any link ParentLinkBar
// does not answer with None; otherwise true only when exactly one row was updated.
bool SetNodeParent(const TTreeSource& S, const QString& Column, const QString& NewParentId, const QString& PersonId) {
  if (SamePersonId(PersonId, NewParentId) || (!S.GlobalParentId.isEmpty() && SamePersonId(PersonId, S.GlobalParentId)) ||
      ParentLinkBar(PersonId, NewParentId) != TKinBar::None)
    return false;
  return dm.UpdateRecords(S.TableName, {Column, QStringLiteral("Date_Modified"), QStringLiteral("User_Modified")},
                          {NewParentId, CurrentStampText(), CurrentUserName}, S.KeyField + QStringLiteral(" = ?"),
                          {PersonId}) == 1;
}

// A prefix chosen by the normalized gender, one for "f" and one for all others, followed by the
// number.
QString NewChildName(const QString& Gender, int Number) {
  return (NormalizedGender(Gender) == QLatin1String("f") ? QStringLiteral("ابنة ") : QStringLiteral("ابن ")) +
         QString::number(Number);
}

// ---- Presentation ----

int NodeIconIndex(const TPersonNode& Node) {
  // An icon chosen in the person's options wins; otherwise a section gets 1, a man 4 or 6 when
  // married, a woman 5 or 7 when married, and an unknown gender 3. Index 0 is the root's picture.
  if (Node.icon_id != 0) return Node.icon_id;
  if (Node.is_section) return 1;
  const QString g = NormalizedGender(Node.gender);
  if (g == QLatin1String("m")) return Node.has_marriage ? 6 : 4;
  if (g == QLatin1String("f")) return Node.has_marriage ? 7 : 5;
  return 3;
}

namespace {

// A person: head and shoulders in the body colour, with a gold ring when married.
void PaintPerson(QPainter& p, const QColor& body, bool ring) {
  // Head and shoulders are drawn in 24-unit coordinates; PersonIcon scales them to its pixmap.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF0, 0xC8, 0xA0));
  p.drawEllipse(QRectF(8.5, 3, 7, 7));
  p.setBrush(body);
  QPainterPath shoulders;
  shoulders.moveTo(4.5, 21);
  shoulders.cubicTo(4.5, 14.5, 19.5, 14.5, 19.5, 21);
  shoulders.closeSubpath();
  p.drawPath(shoulders);
  if (ring) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xD4, 0xA0, 0x17), 1.8));
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
  }
}

// The picture of one icon number, drawn on a 24 by 24 canvas.
void PaintIcon(QPainter& p, int Index) {
  // Seven colours for option icons 11 to 17: an even number draws a diamond, an odd one a circle,
  // so 12 is a diamond in the second colour.
  static const QColor optionColors[7] = {QColor(0xD3, 0x2F, 0x2F), QColor(0x38, 0x8E, 0x3C), QColor(0x19, 0x76, 0xD2),
                                         QColor(0xFB, 0xC0, 0x2D), QColor(0x7B, 0x1F, 0xA2), QColor(0xF5, 0x7C, 0x00),
                                         QColor(0x45, 0x5A, 0x64)};
  p.setPen(Qt::NoPen);
  switch (Index) {
    case 0: {
      p.setBrush(QColor(0x2E, 0x8B, 0x3A));
      p.drawPolygon(QPolygonF({{12, 2}, {20, 10}, {16, 10}, {21, 16}, {15, 16}, {19, 20}, {5, 20}, {9, 16}, {3, 16}, {8, 10}, {4, 10}}));
      p.setBrush(QColor(0x7A, 0x4A, 0x1E));
      p.drawRect(QRectF(10.5, 19, 3, 4));
      return;
    }
    case 1:
      p.setBrush(QColor(0xD9, 0xA5, 0x30));
      p.setPen(QColor(0x9A, 0x70, 0x14));
      p.drawPolygon(QPolygonF({{2, 6}, {10, 6}, {12, 8}, {22, 8}, {22, 20}, {2, 20}}));
      return;
    case 3: PaintPerson(p, QColor(0x9A, 0xA0, 0xA6), false); return;
    case 4: PaintPerson(p, QColor(0x2F, 0x6F, 0xC0), false); return;
    case 5: PaintPerson(p, QColor(0xC0, 0x40, 0x7A), false); return;
    case 6: PaintPerson(p, QColor(0x2F, 0x6F, 0xC0), true); return;
    case 7: PaintPerson(p, QColor(0xC0, 0x40, 0x7A), true); return;
    default:
      if (Index >= 11 && Index <= 17) {
        p.setBrush(optionColors[Index - 11]);
        if (Index % 2 == 0) p.drawPolygon(QPolygonF({{12, 2}, {22, 12}, {12, 22}, {2, 12}}));
        else p.drawEllipse(QRectF(3, 3, 18, 18));
      }
  }
}

}  // namespace

// Each icon number is painted once and kept in a static cache for the program's life. The 48-pixel
// pixmap is painted at scale 2, so the 24-unit drawings fill it.
QIcon PersonIcon(int Index) {
  static QHash<int, QIcon> icons;
  auto it = icons.find(Index);
  if (it == icons.end()) {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    PaintIcon(painter, Index);
    painter.end();
    it = icons.insert(Index, QIcon(pixmap));
  }
  return *it;
}

// Depth wraps around ten colours: level 13 gives index 3. LevelColor clamps any other index into 0
// to 9.
int LevelColorIndex(int Level) { return qAbs(Level) % 10; }
QColor LevelColor(int Index) { return ColorFromBgr(LevelColors[qBound(0, Index, 9)]); }

// The title, when present, follows the name in parentheses: "Name (Title)". Only the drawn caption
// carries it; the item's text and the editor hold the bare name.
QString NodeCaption(const TPersonNode& Node) {
  return Node.title.isEmpty() ? Node.person_name : Node.person_name + QStringLiteral(" (") + Node.title + QStringLiteral(")");
}

// ---- Items ----

TPersonTreeItem::TPersonTreeItem() : QTreeWidgetItem(ItemType) {}

// An item built with a node carries a person; the default constructor makes the root, which
// carries none.
TPersonTreeItem::TPersonTreeItem(TPersonNode Node) : QTreeWidgetItem(ItemType), FNode(std::move(Node)), FHasPerson(true) {}

// Leaving the index on destruction keeps FItemsById free of pointers to deleted items.
TPersonTreeItem::~TPersonTreeItem() { ListIn(nullptr); }

// The item is removed under the key it was listed with, so a later change of person_id cannot
// strand it. The key is the upper-case id, the form FindAllNodes searches with.
void TPersonTreeItem::ListIn(TPersonItemIndex* Index) {
  if (FIndex) FIndex->remove(FIndexKey, this);
  FIndex = Index;
  if (!FIndex) return;
  FIndexKey = FNode.person_id.toUpper();
  FIndex->insert(FIndexKey, this);
}

// When children are still unread, items added after that gap (AddedAfterUnloaded) sit at the end
// and are not counted: 1000 items read in order plus 2 added ones give 1000. With nothing unread,
// every child counts.
int TPersonTreeItem::ItemsBeforeUnloaded() const {
  int count = childCount();
  if (!HasUnloadedChildren()) return count;
  while (count > 0) {
    const auto* last = static_cast<const TPersonTreeItem*>(child(count - 1));
    if (last->type() != ItemType || !last->AddedAfterUnloaded) break;
    --count;
  }
  return count;
}

namespace {

// Applies the presentation rules to every item before it is drawn, and edits the bare name.
class TPersonNodeDelegate : public QStyledItemDelegate {
 public:
  // The delegate belongs to the view as its Qt parent and reads items through it.
  explicit TPersonNodeDelegate(TPersonTreeView* view) : QStyledItemDelegate(view), FView(view) {}

  // The root gets a fixed bold font and the root colour. A person's look is built in layers where
  // a later step wins: level colour, own background and text colour unless selected, the caption
  // with its title, bold italic when publishing is denied, then the mate colour, the global parent
  // colour, and a faded text for a cut item.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    auto* item = TPersonTreeView::ItemOf(FView->ItemAtIndex(index));
    if (!item) return;
    const bool selected = option->state & QStyle::State_Selected;
    if (!item->HasPerson()) {
      option->font = QFont(QStringLiteral("Arial"), 11, QFont::Bold);
      option->palette.setColor(QPalette::Text, ColorFromBgr(RootColor));
      return;
    }
    const TPersonNode& n = item->Node();
    if (Options.LevelsHasColors) {
      // A walk to the root: only when the levels have colours.
      const int level = FView->NodeLevel(item);
      // Level colours start at the second level of persons, since the first level lies at level 1
      // under the root.
      if (level >= 2) option->backgroundBrush = LightenColor(LevelColor(LevelColorIndex(level)), 40);
    }
    if (n.back_color != -1 && !selected) option->backgroundBrush = ColorFromBgr(quint32(n.back_color));
    QColor text = option->palette.color(QPalette::Text);
    if (n.font_color != 0 && !selected) text = ColorFromBgr(quint32(n.font_color));
    // A marked row selected without focus gets black text, so it stays readable on the unfocused
    // selection colour.
    if (n.mark == QLatin1String("Error") && selected && !(option->state & QStyle::State_HasFocus))
      text = Qt::black;
    option->text = NodeCaption(n);
    if (n.deny_publish) {
      option->font.setBold(true);
      option->font.setItalic(true);
    }
    if (Options.MarkIfHasMate && n.has_marriage) text = ColorFromBgr(HasMateColor);
    if (FView->IsGlobalParent(item)) text = ColorFromBgr(GlobalParentColor);
    if (item->Cut) text.setAlpha(110);
    option->palette.setColor(QPalette::Text, text);
    option->palette.setColor(QPalette::WindowText, text);
  }

  // QLineEdit places its text by the text's own direction, so a Latin name would sit at the far left
  // of a right-to-left row: the editor keeps its text on the side the caption is drawn on.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The caption's alignment is mapped to an absolute side by the caption's own direction, and
    // AlignAbsolute stops the line edit from mirroring it again.
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      QStyleOptionViewItem caption = option;
      initStyleOption(&caption, index);
      edit->setAlignment(QStyle::visualAlignment(caption.direction, caption.displayAlignment) | Qt::AlignAbsolute);
    }
    return editor;
  }

  // The editor starts from the bare name, not from the caption with its title; the root falls back
  // to the item's text.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* item = TPersonTreeView::ItemOf(FView->ItemAtIndex(index));
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (item && item->HasPerson() && edit) edit->setText(item->Node().person_name);
    else QStyledItemDelegate::setEditorData(editor, index);
  }

  // Nothing is written to the model here: PersonTreeEdited checks, stores and sets the text
  // itself, or puts the old name back.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* item = TPersonTreeView::ItemOf(FView->ItemAtIndex(index));
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (item && edit) FView->PersonTreeEdited(item, edit->text());
  }

 private:
  TPersonTreeView* FView;
};

}  // namespace

// Marks the view as changing its items, so the expand and collapse notifications of those
// changes do not load anything.
class TBuildingGuard {
 public:
  // The guard raises a counter rather than setting a flag, so guards nest: an outer guard stays in
  // force after an inner one in a called method ends.
  explicit TBuildingGuard(TPersonTreeView& view) : FView(view) { ++FView.FBuilding; }
  ~TBuildingGuard() { --FView.FBuilding; }
  TBuildingGuard(const TBuildingGuard&) = delete;
  TBuildingGuard& operator=(const TBuildingGuard&) = delete;

 private:
  TPersonTreeView& FView;
};

// ---- The view ----

TPersonTreeView::TPersonTreeView(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("trv"));
  setHeaderHidden(true);
  setColumnCount(1);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setAutoScroll(true);
  setAutoScrollMargin(30);
  // Editing starts only from the edit key or StartNodeEdit, not from clicks.
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  header()->setStretchLastSection(false);
  header()->setResizeContentsPrecision(0);  // the column fits the rows on the screen only
  // The view's slots below load children on expand, drop them on collapse, and keep the selection
  // order.
  setItemDelegate(new TPersonNodeDelegate(this));
  connect(this, &QTreeWidget::itemExpanded, this, &TPersonTreeView::Expanded);
  connect(this, &QTreeWidget::itemCollapsed, this, &TPersonTreeView::Collapsed);
  connect(this, &QTreeWidget::itemSelectionChanged, this, &TPersonTreeView::SelectionChanged);
}

TPersonTreeView::~TPersonTreeView() {
  // The items outlive the index (the base class frees them): they leave it now.
  for (TPersonTreeItem* item : FItemsById.values()) item->ListIn(nullptr);
}

// Only items of the person type are cast; any other item, or null, gives null.
TPersonTreeItem* TPersonTreeView::ItemOf(QTreeWidgetItem* Item) {
  return Item && Item->type() == TPersonTreeItem::ItemType ? static_cast<TPersonTreeItem*>(Item) : nullptr;
}

// The root is always the only top-level item, made by FillPersonTree.
TPersonTreeItem* TPersonTreeView::RootItem() const { return ItemOf(topLevelItem(0)); }
TPersonTreeItem* TPersonTreeView::SelectedNode() const { return ItemOf(currentItem()); }

// False for the root and for any item when the source has no global parent.
bool TPersonTreeView::IsGlobalParent(const TPersonTreeItem* Item) const {
  return Item && Item->HasPerson() && !FSource.GlobalParentId.isEmpty() &&
         SamePersonId(Item->Node().person_id, FSource.GlobalParentId);
}

// The root is level 0 and the first level of persons level 1.
int TPersonTreeView::NodeLevel(const QTreeWidgetItem* Item) const {
  int level = 0;
  for (const QTreeWidgetItem* p = Item ? Item->parent() : nullptr; p; p = p->parent()) ++level;
  return level;
}

// The source is kept for every later statement and the tree is rebuilt from it.
void TPersonTreeView::BuildPersonTree(const TTreeSource& Source) {
  FSource = Source;
  FillPersonTree();
}

// Each new item is listed in the id index at once. The global parent cannot be renamed. The child
// indicator is shown from has_children, so an unread family can still be expanded.
TPersonTreeItem* TPersonTreeView::NewNodeItem(const TPersonNode& Node) {
  auto* item = new TPersonTreeItem(Node);
  item->ListIn(&FItemsById);
  item->setText(0, Node.person_name);
  item->setIcon(0, PersonIcon(NodeIconIndex(Node)));
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  if (!IsGlobalParent(item)) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  item->setChildIndicatorPolicy(Node.has_children ? QTreeWidgetItem::ShowIndicator
                                                  : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  return item;
}

// Parent must not be null. An item added while the parent still has unread children is flagged, so
// it stays after that gap and ItemsBeforeUnloaded does not count it.
TPersonTreeItem* TPersonTreeView::AddNode(QTreeWidgetItem* Parent, const TPersonNode& Node) {
  TPersonTreeItem* item = NewNodeItem(Node);
  auto* parent = ItemOf(Parent);
  item->AddedAfterUnloaded = parent && parent->HasUnloadedChildren();
  Parent->addChild(item);
  return item;
}

// The guard keeps the root's expansion from loading anything. The root can take drops but can be
// neither dragged nor edited, and the first person, when there is one, becomes current.
void TPersonTreeView::FillPersonTree() {
  TBuildingGuard guard(*this);
  setUpdatesEnabled(false);
  ClearPersonTree();
  auto* root = new TPersonTreeItem;
  root->setText(0, FSource.RootCaption);
  root->setIcon(0, PersonIcon(0));
  root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
  QFont bold = font();
  bold.setBold(true);
  root->setFont(0, bold);
  addTopLevelItem(root);
  for (const TPersonNode& n : QueryFirstLevel(FSource)) AddNode(root, n);
  root->setExpanded(true);
  if (root->childCount() > 0) setCurrentItem(root->child(0));
  setUpdatesEnabled(true);
}

// The unread rows are dropped even when the item has no child items, so a collapsed item keeps no
// stale page state.
void TPersonTreeView::DeleteChildren(QTreeWidgetItem* Item) {
  if (auto* item = ItemOf(Item)) {
    item->UnloadedChildren.clear();
    item->MoreChildrenToRead = false;
  }
  if (Item->childCount() == 0) return;
  TBuildingGuard guard(*this);
  ForgetExpandedBelow(Item);
  // The expanded rows above the item are forgotten while its children go, and expanded again after.
  QList<QTreeWidgetItem*> above;
  for (QTreeWidgetItem* parent = Item->parent(); parent; parent = parent->parent())
    if (parent->isExpanded()) above << parent;
  for (QTreeWidgetItem* parent : std::as_const(above)) parent->setExpanded(false);
  const QList<QTreeWidgetItem*> children = Item->takeChildren();
  // The deleted children leave the id index through their destructors.
  qDeleteAll(children);
  for (QTreeWidgetItem* parent : std::as_const(above)) parent->setExpanded(true);
}

// The walk uses an explicit list rather than recursion, so a deep tree needs no deep call stack.
void TPersonTreeView::ForgetExpandedBelow(QTreeWidgetItem* Item) {
  // With a layout pending, a collapse or expand only changes the expanded state instead of
  // searching the shown rows for the item; the removal that follows lays the rows out again anyway.
  scheduleDelayedItemsLayout();
  QList<QTreeWidgetItem*> pending;
  for (int i = 0; i < Item->childCount(); ++i) pending << Item->child(i);
  while (!pending.isEmpty()) {
    QTreeWidgetItem* current = pending.takeLast();
    if (current->isExpanded()) current->setExpanded(false);
    for (int i = 0; i < current->childCount(); ++i) pending << current->child(i);
  }
}

// Deleting a person item also removes it from the id index through its destructor.
void TPersonTreeView::DeleteItem(QTreeWidgetItem* Item) {
  if (QTreeWidgetItem* parent = Item->parent()) parent->removeChild(Item);
  else takeTopLevelItem(indexOfTopLevelItem(Item));
  delete Item;
}

// The selection order is cleared before the items go, so it holds no indexes of deleted items.
void TPersonTreeView::ClearPersonTree() {
  TBuildingGuard guard(*this);
  FSelectionOrder.clear();
  clear();
}

// A null item is ignored; the guard keeps collapses made during the deletion from reaching the
// slots.
void TPersonTreeView::ClearNodeChildren(QTreeWidgetItem* Item) {
  if (!Item) return;
  TBuildingGuard guard(*this);
  DeleteChildren(Item);
}

// Asking for ChildPageSize + 1 = 1001 ids tells whether more exist: 1001 back means more,
// MoreChildrenToRead is set and the extra id dropped. A family with children is kept in
// FPartlyLoaded for LoadChildrenNearScreen, then its first page is made.
void TPersonTreeView::ExpandPersonNode(TPersonTreeItem* Item) {
  if (!Item || !Item->HasPerson()) return;
  TBuildingGuard guard(*this);
  DeleteChildren(Item);
  // The first page is read alone; a large family's other children are read when they are needed.
  Item->UnloadedChildren = QueryChildRows(FSource, Item->Node().person_id, Item->Node().gender, ChildPageSize + 1);
  Item->MoreChildrenToRead = Item->UnloadedChildren.size() > ChildPageSize;
  if (Item->MoreChildrenToRead) Item->UnloadedChildren.removeLast();
  const bool empty = Item->UnloadedChildren.isEmpty();
  if (!empty) FPartlyLoaded << QPersistentModelIndex(indexFromItem(Item));
  LoadNextChildren(Item, ChildPageSize);
  // has_children now reflects what is stored, so a family whose children all left loses its expand
  // indicator.
  Item->Node().has_children = !empty;
  Item->setChildIndicatorPolicy(empty ? QTreeWidgetItem::DontShowIndicatorWhenChildless : QTreeWidgetItem::ShowIndicator);
}

// The upper-case id plus "|o" for a child listed through the opposite column, so one person listed
// through both columns of the same parent has two keys.
QString TPersonTreeView::ChildKey(const QString& Id, bool Opposite) {
  return Id.toUpper() + (Opposite ? QStringLiteral("|o") : QString());
}

// Opposite is recovered from the error mark that ReadChildNodes set, matching the keys of unread
// rows.
QSet<QString> TPersonTreeView::MadeChildKeys(const TPersonTreeItem* Item) {
  QSet<QString> keys;
  for (int i = 0; i < Item->childCount(); ++i)
    if (const auto* child = ItemOf(Item->child(i)))
      keys.insert(ChildKey(child->Node().person_id, child->Node().mark == QLatin1String("Error")));
  return keys;
}

// Runs once per page state: the flag is cleared first. The complete list is read again and only
// rows with no item and no waiting row are appended, in their stored order after those already
// waiting.
void TPersonTreeView::ReadMoreChildren(TPersonTreeItem* Item) {
  if (!Item->MoreChildrenToRead) return;
  Item->MoreChildrenToRead = false;
  // Every child as stored now, but those that have an item (the first page, persons added since)
  // or wait for one.
  QSet<QString> listed = MadeChildKeys(Item);
  for (const TChildRow& row : std::as_const(Item->UnloadedChildren)) listed.insert(ChildKey(row.Id, row.Opposite));
  for (const TChildRow& row : QueryChildRows(FSource, Item->Node().person_id, Item->Node().gender))
    if (!listed.contains(ChildKey(row.Id, row.Opposite))) Item->UnloadedChildren.append(row);
}

// Nothing is made when nothing is unread or items were already added after the gap; in the second
// case the items at the end already are the last children.
void TPersonTreeView::MakeLastChildren(TPersonTreeItem* Item) {
  // A screen or two of the last children, so that those shown before an added child are his
  // siblings just before him; once made, a later added child follows them.
  constexpr qsizetype LastPageSize = 200;
  if (!Item->HasUnloadedChildren() || Item->ItemsBeforeUnloaded() < Item->childCount()) return;
  QList<TChildRow> page;
  if (Item->MoreChildrenToRead) {
    // Made keys are skipped, so children already among the first page are not made twice; the new
    // items later keep ReadMoreChildren from adding these rows to the waiting list.
    const QSet<QString> made = MadeChildKeys(Item);
    for (const TChildRow& row : QueryChildRows(FSource, Item->Node().person_id, Item->Node().gender, LastPageSize, true))
      if (!made.contains(ChildKey(row.Id, row.Opposite))) page.append(row);
  } else {
    // From a read list the last rows move out of it: 450 waiting rows give from = 250, the last
    // 200 become items and 250 stay waiting.
    const qsizetype from = qMax<qsizetype>(0, Item->UnloadedChildren.size() - LastPageSize);
    page = Item->UnloadedChildren.mid(from);
    Item->UnloadedChildren.resize(from);
  }
  TBuildingGuard guard(*this);
  QList<QTreeWidgetItem*> items;
  for (const TPersonNode& n : ReadChildNodes(FSource, page)) {
    // The new items are flagged as added after the gap, so later pages are inserted before them.
    TPersonTreeItem* item = NewNodeItem(PlacedUnder(n, Item));
    item->AddedAfterUnloaded = true;
    items << item;
  }
  Item->addChildren(items);
}

// When fewer rows wait than asked, the rest of the family is read first. The page is inserted at
// the gap, before the items added after it: Count 1000 with 1200 waiting makes 1000 and leaves
// 200.
void TPersonTreeView::LoadNextChildren(TPersonTreeItem* Item, qsizetype Count) {
  QList<TChildRow>& rows = Item->UnloadedChildren;
  if (rows.size() < Count) ReadMoreChildren(Item);
  if (rows.isEmpty() || Count <= 0) return;
  TBuildingGuard guard(*this);
  const int at = Item->ItemsBeforeUnloaded();
  const qsizetype taken = qMin(Count, rows.size());
  const QList<TChildRow> page = rows.mid(0, taken);
  rows.remove(0, taken);
  QList<QTreeWidgetItem*> items;
  // Rows whose person is gone by now give no item, so a page can make fewer items than it took.
  for (const TPersonNode& n : ReadChildNodes(FSource, page)) items << NewNodeItem(PlacedUnder(n, Item));
  Item->insertChildren(at, items);
}

// The node's parent column for the parent it is shown under is set to that parent's id: a woman's
// child gets her as mother, anyone else's child him as father. Under the root or the global parent
// the node stays as stored.
TPersonNode TPersonTreeView::PlacedUnder(TPersonNode Stored, const TPersonTreeItem* Parent) const {
  if (!Parent || !Parent->HasPerson() || IsGlobalParent(Parent)) return Stored;
  if (NormalizedGender(Parent->Node().gender) == QLatin1String("f")) Stored.mother_id = Parent->Node().person_id;
  else Stored.father_id = Parent->Node().person_id;
  return Stored;
}

// Under the root a person belongs when his father is empty or "-1", or when he is the global
// parent. Elsewhere either parent column suffices; Opposite is set when he is listed only through
// the column that is not the parent's own, as with a woman named in his father column.
bool TPersonTreeView::ListedUnder(const TPersonNode& Stored, const TPersonTreeItem* Parent, bool* Opposite) const {
  if (Opposite) *Opposite = false;
  if (!Parent) return false;
  if (!Parent->HasPerson())
    return Stored.father_id.isEmpty() || Stored.father_id == QLatin1String("-1") ||
           (!FSource.GlobalParentId.isEmpty() && SamePersonId(Stored.person_id, FSource.GlobalParentId));
  const QString parentId = Parent->Node().person_id;
  const bool byFather = SamePersonId(Stored.father_id, parentId);
  const bool byMother = SamePersonId(Stored.mother_id, parentId);
  if (IsGlobalParent(Parent)) return byFather || byMother;
  const bool woman = NormalizedGender(Parent->Node().gender) == QLatin1String("f");
  const bool own = woman ? byMother : byFather;
  if (Opposite) *Opposite = !own && (woman ? byFather : byMother);
  return byFather || byMother;
}

// Pages are at least ChildPageSize: with 1000 made and Count 1500, one page of 1000 is made. The
// loop stops once Count is reached or nothing more can be read.
void TPersonTreeView::LoadChildrenUpTo(QTreeWidgetItem* Item, qsizetype Count) {
  auto* item = ItemOf(Item);
  while (item && item->HasUnloadedChildren() && item->ItemsBeforeUnloaded() < Count)
    LoadNextChildren(item, qMax(ChildPageSize, Count - item->ItemsBeforeUnloaded()));
}

// The whole family is read first, then every waiting row is made in one page.
void TPersonTreeView::LoadAllChildren(QTreeWidgetItem* Item) {
  if (auto* item = ItemOf(Item)) {
    ReadMoreChildren(item);
    LoadNextChildren(item, item->UnloadedChildren.size());
  }
}

// The flag stops re-entry, since making items lays rows out and can lead back here through
// updateGeometries.
void TPersonTreeView::LoadChildrenNearScreen() {
  if (FLoadingNearScreen || FPartlyLoaded.isEmpty()) return;
  FLoadingNearScreen = true;
  // A page is added while the last item made lies above the bottom of the next screen down, so
  // scrolling and the arrow and page keys never reach a row that should follow unmade children.
  const int limit = 2 * viewport()->height();
  // After a load the index does not advance, so the same family is checked again and may take
  // several pages before its last made item lies beyond the limit. Entries whose item is gone or
  // fully read are removed.
  for (qsizetype i = 0; i < FPartlyLoaded.size();) {
    auto* item = ItemOf(FPartlyLoaded.at(i).isValid() ? itemFromIndex(FPartlyLoaded.at(i)) : nullptr);
    if (!item || !item->HasUnloadedChildren()) {
      FPartlyLoaded.removeAt(i);
      continue;
    }
    const int made = item->ItemsBeforeUnloaded();
    // No made item, or an item that is not shown (a collapsed ancestor), gives an invalid
    // rectangle and skips the family for now.
    const QRect shown = made > 0 ? visualItemRect(item->child(made - 1)) : QRect();
    // With children added at the end, the rows without an item lie between those and the ones
    // made in order: they are made when that place comes near the screen, not while it lies above.
    const bool above = made < item->childCount() && shown.bottom() < -viewport()->height();
    if (shown.isValid() && shown.top() < limit && !above) LoadNextChildren(item, ChildPageSize);
    else ++i;
  }
  FLoadingNearScreen = false;
}

// Scrolling may bring unread rows near the screen. A vertical scroll shows other rows, so the
// column is fitted again.
void TPersonTreeView::scrollContentsBy(int dx, int dy) {
  QTreeWidget::scrollContentsBy(dx, dy);
  LoadChildrenNearScreen();
  if (dy != 0) FitColumnToRows();
}

// The column is fitted before the base class sets the scroll bars, so their range follows the new
// width.
void TPersonTreeView::updateGeometries() {
  FitColumnToRows();
  QTreeWidget::updateGeometries();
  LoadChildrenNearScreen();
}

// The flag stops re-entry from the geometry updates that resizing the section can cause. The
// column is never narrower than the viewport.
void TPersonTreeView::FitColumnToRows() {
  if (FFittingColumn) return;
  FFittingColumn = true;
  const int width = qMax(viewport()->width(), sizeHintForColumn(0));
  if (header()->sectionSize(0) != width) header()->resizeSection(0, width);
  FFittingColumn = false;
}

// Each ancestor is expanded outside any guard, so a collapsed ancestor of a person loads its
// children through Expanded.
void TPersonTreeView::scrollToItem(const QTreeWidgetItem* Item, ScrollHint Hint) {
  if (!Item) return;
  for (QTreeWidgetItem* parent = Item->parent(); parent; parent = parent->parent()) ExpandItem(parent);
  scrollTo(indexFromItem(Item), Hint);
}

// Example left to right: a viewport 300 wide and an item part starting at 250 with width 100 give
// shift 50, and the bar moves right by 50. In a mirrored view the same shift is applied with its
// sign reversed.
void TPersonTreeView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QTreeWidget::scrollTo(index, hint);
  if (!index.isValid()) return;
  updateGeometries();  // the column fits the rows now on the screen, the scroll bar its width
  // The item's part of the row starts after its indentation: on the left of a left-to-right view,
  // on the right of a mirrored one.
  const QRect row = visualRect(index);
  const int shownWidth = viewport()->width();
  // An item part wider than the viewport is treated as the viewport's width, so its start is what
  // comes into view.
  const int width = qMin(sizeHintForIndex(index).width(), shownWidth);
  const int left = isRightToLeft() ? row.right() + 1 - width : row.left();
  int shift = 0;  // how far the visible part moves to the right
  if (left < 0) shift = left;
  else if (left + width > shownWidth) shift = left + width - shownWidth;
  if (shift != 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + (isRightToLeft() ? -shift : shift));
}

QModelIndex TPersonTreeView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  // Up from the first child added at the end passes the children without an item before him.
  auto* current = ItemOf(currentItem());
  auto* parent = current ? ItemOf(current->parent()) : nullptr;
  // The children of the gap are made before the base class moves up, so the row reached is the
  // real sibling just before him.
  if ((cursorAction == MoveUp || cursorAction == MovePageUp) && current && current->AddedAfterUnloaded && parent &&
      parent->ItemsBeforeUnloaded() == parent->indexOfChild(current))
    LoadAllChildren(parent);
  // Every last item on the way down has its family made, so End lands on the true last row.
  if (cursorAction == MoveEnd) {
    // The last row lies below the last item made of every item on the way down to it.
    for (QTreeWidgetItem* item = topLevelItemCount() > 0 ? topLevelItem(topLevelItemCount() - 1) : nullptr; item;) {
      LoadAllChildren(item);
      item = item->isExpanded() && item->childCount() > 0 ? item->child(item->childCount() - 1) : nullptr;
    }
  }
  return QTreeWidget::moveCursor(cursorAction, modifiers);
}

// The repainted region spans the full viewport width for each selected row.
QRegion TPersonTreeView::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion rows;
  const int width = viewport()->width();
  for (const QRect& rect : QTreeWidget::visualRegionForSelection(selection)) rows += QRect(0, rect.top(), width, rect.height());
  return rows;
}

void TPersonTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  const int indent = indentation();
  const QRect shown = rect & viewport()->rect();
  // Fully shown branches, or no indentation, are drawn by the base class; only a rectangle cut by
  // the viewport edge is drawn cell by cell below.
  if (indent <= 0 || shown == rect) {
    QTreeWidget::drawBranches(painter, rect, index);
    return;
  }
  QTreeWidgetItem* item = itemFromIndex(index);
  // Example: indentation 20 and a rectangle 60 wide give 3 cells; in a left-to-right view cell 0
  // is the rightmost, next to the item.
  const int cells = rect.width() / indent;  // the row's own cell, then one per ancestor outwards
  if (!item || cells <= 0 || shown.isEmpty()) return;
  const bool reverse = isRightToLeft();
  // Cell k lies k cells away from the item: rightwards from the left edge when mirrored.
  auto cellAt = [&](int k) {
    return QRect(reverse ? rect.left() + k * indent : rect.right() + 1 - (k + 1) * indent, rect.top(), indent,
                 rect.height());
  };
  const int nearEdge = reverse ? shown.left() - rect.left() : rect.right() - shown.right();
  const int farEdge = reverse ? shown.right() - rect.left() : rect.right() - shown.left();
  // Example left to right: a rectangle from 0 to 59 with its shown part starting at 25 gives
  // nearEdge 0 and farEdge 34, so cells 0 and 1 are drawn and cell 2, lying wholly outside, is
  // not.
  const int first = qBound(0, nearEdge / indent, cells - 1), last = qBound(0, farEdge / indent, cells - 1);

  QStyleOptionViewItem option;
  initViewItemOption(&option);
  QStyle::State extra = QStyle::State_None;
  if (isEnabled()) extra |= QStyle::State_Enabled;
  if (hasFocus()) extra |= QStyle::State_Active;
  if (selectionModel()->isSelected(index)) extra |= QStyle::State_Selected;
  const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
  // Hover follows the mouse over the whole row when rows are selected and decorations share the
  // selection, otherwise only over the item's own cell.
  const bool hovered = viewport()->rect().contains(mouse) &&
                       ((selectionBehavior() == SelectRows && option.showDecorationSelected &&
                         indexAt(mouse).siblingAtColumn(0) == index.siblingAtColumn(0)) ||
                        cellAt(0).contains(mouse));
  const QPoint origin = painter->brushOrigin();
  // With pixel scrolling, brush patterns are anchored to the content so they do not crawl while
  // scrolling; the old origin is restored at the end.
  if (verticalScrollMode() == ScrollPerPixel) painter->setBrushOrigin(QPoint(0, verticalOffset()));
  // Whether the item has a sibling after it.
  auto moreSiblings = [&](QTreeWidgetItem* at) {
    const QTreeWidgetItem* parent = at->parent() ? at->parent() : invisibleRootItem();
    return indexFromItem(at).row() < parent->childCount() - 1;
  };
  QTreeWidgetItem* at = item;
  // Each step outward moves one ancestor up: cell k shows whether that ancestor has a later
  // sibling, which draws the vertical line; only cell 0 carries the item's own expander state.
  for (int k = 0; k <= last && at; ++k, at = at->parent()) {
    if (k < first) continue;
    option.rect = cellAt(k);
    option.state = extra | (moreSiblings(at) ? QStyle::State_Sibling : QStyle::State_None);
    if (k == 0) {
      option.state |= QStyle::State_Item;
      if (model()->hasChildren(index)) option.state |= QStyle::State_Children;
      if (isExpanded(index)) option.state |= QStyle::State_Open;
    }
    option.state.setFlag(QStyle::State_MouseOver, hovered);
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, this);
  }
  painter->setBrushOrigin(origin);
}

// Expansions made while building, and those of the root, load nothing; a user's expand reads the
// children afresh under the hourglass.
void TPersonTreeView::Expanded(QTreeWidgetItem* Item) {
  auto* item = ItemOf(Item);
  if (IsBuilding() || !item || !item->HasPerson()) return;
  THourglass hourglass;
  ExpandPersonNode(item);
}

// The children are deleted on collapse, and the indicator stays so the item can be expanded and
// read again.
void TPersonTreeView::Collapsed(QTreeWidgetItem* Item) {
  auto* item = ItemOf(Item);
  if (IsBuilding() || !item || !item->HasPerson()) return;
  ClearNodeChildren(item);
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

// Breadth first, up to Limit expanded items, the root included. A person met a second time, as in
// a cycle of a damaged file, is not expanded again.
void TPersonTreeView::ExpandWithDescendants(QTreeWidgetItem* Item, int Limit) {
  if (!Item) return;
  QSet<QString> visited;
  QList<QTreeWidgetItem*> pending{Item};
  int expanded = 0;
  while (!pending.isEmpty() && expanded < Limit) {
    QTreeWidgetItem* current = pending.takeFirst();
    auto* item = ItemOf(current);
    if (item && item->HasPerson()) {
      const QString key = item->Node().person_id.toUpper();
      if (visited.contains(key)) continue;
      visited.insert(key);
    }
    ExpandItem(current);
    ++expanded;
    LoadAllChildren(current);
    for (int i = 0; i < current->childCount(); ++i) pending << current->child(i);
  }
}

void TPersonTreeView::ExpandItem(QTreeWidgetItem* Item) {
  if (!Item || Item->isExpanded()) return;
  // While a layout is pending the view only records the expand; without one it first lays out
  // every row expanded so far, which makes a long line of expands quadratic.
  scheduleDelayedItemsLayout();
  Item->setExpanded(true);
}

// The root rebuilds the whole tree. An expanded person is collapsed and expanded, which drops and
// rereads his children through the slots; a collapsed one is cleared and expanded.
void TPersonTreeView::ReloadChildren(QTreeWidgetItem* Item) {
  auto* item = ItemOf(Item);
  if (!item) return;
  if (!item->HasPerson()) {
    FillPersonTree();
    return;
  }
  if (item->isExpanded()) {
    item->setExpanded(false);
    item->setExpanded(true);
  } else {
    ClearNodeChildren(item);
    item->setExpanded(true);
  }
}

// Items may be made on the way, so the first match in tree order is returned even when it had no
// item before the call.
TPersonTreeItem* TPersonTreeView::FindNodeById(const QString& PersonId, QTreeWidgetItem* Under) {
  // A depth-first walk in tree order; an item's read children without items come after the
  // subtrees of the children made in their order, so each item is visited a second time (Unmade)
  // between those and the children added after them.
  struct TStep {
    QTreeWidgetItem* Item;
    bool Unmade;
  };
  QList<TStep> stack;
  if (Under) stack.append({Under, false});
  else
    for (int i = topLevelItemCount() - 1; i >= 0; --i) stack.append({topLevelItem(i), false});
  while (!stack.isEmpty()) {
    const TStep step = stack.takeLast();
    auto* item = ItemOf(step.Item);
    if (step.Unmade) {
      if (TPersonTreeItem* child = MakeUnloadedChild(item, PersonId)) return child;
      continue;
    }
    if (item && item->HasPerson() && SamePersonId(item->Node().person_id, PersonId)) return item;
    const int inOrder = item ? item->ItemsBeforeUnloaded() : step.Item->childCount();
    // The stack is last in, first out: added-after children are pushed first so they come out
    // last, then the gap marker, then the in-order children in reverse.
    for (int i = step.Item->childCount() - 1; i >= inOrder; --i) stack.append({step.Item->child(i), false});
    if (item && item->HasUnloadedChildren()) stack.append({step.Item, true});
    for (int i = inOrder - 1; i >= 0; --i) stack.append({step.Item->child(i), false});
  }
  return nullptr;
}

// The whole family is read first, so the person's position among the waiting rows is known; pages
// are then made up to that position and the new items searched.
TPersonTreeItem* TPersonTreeView::MakeUnloadedChild(TPersonTreeItem* Parent, const QString& PersonId) {
  ReadMoreChildren(Parent);
  const QList<TChildRow>& rows = Parent->UnloadedChildren;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (!SamePersonId(rows.at(i).Id, PersonId)) continue;
    const int made = Parent->ItemsBeforeUnloaded();
    // Example: 1000 items made and the person sixth among the waiting rows (i = 5) asks for 1006
    // made, which LoadChildrenUpTo does with one page of 1000.
    LoadChildrenUpTo(Parent, made + i + 1);
    for (int c = made; c < Parent->ItemsBeforeUnloaded(); ++c)
      if (auto* child = ItemOf(Parent->child(c)); SamePersonId(child->Node().person_id, PersonId)) return child;
    break;  // deleted since the ids were read
  }
  return nullptr;
}

// The index is searched by the upper-case id, and items of another view are dropped.
QList<TPersonTreeItem*> TPersonTreeView::FindAllNodes(const QString& PersonId) const {
  QList<TPersonTreeItem*> found;
  for (TPersonTreeItem* item : FItemsById.values(PersonId.toUpper()))
    if (item->treeWidget() == this) found << item;
  // Deeper items first: an item inside another is handled (perhaps deleted) before it.
  std::stable_sort(found.begin(), found.end(), [this](const TPersonTreeItem* a, const TPersonTreeItem* b) {
    return NodeLevel(a) > NodeLevel(b);
  });
  return found;
}

// An item already made under the parent is preferred; otherwise the parent's unread rows are
// searched and made.
TPersonTreeItem* TPersonTreeView::FindChildById(TPersonTreeItem* Parent, const QString& PersonId) {
  if (!Parent) return nullptr;
  for (TPersonTreeItem* item : FindAllNodes(PersonId))
    if (item->parent() == Parent) return item;
  return MakeUnloadedChild(Parent, PersonId);
}

// Items go deepest first, so an item inside another of the same person is deleted before its
// container. The person is also removed from every waiting list, so no page makes him again.
void TPersonTreeView::RemovePersonNodes(const QString& PersonId) {
  TBuildingGuard guard(*this);
  for (TPersonTreeItem* item : FindAllNodes(PersonId)) DeleteItem(item);
  for (const QPersistentModelIndex& index : std::as_const(FPartlyLoaded))
    if (auto* item = ItemOf(index.isValid() ? itemFromIndex(index) : nullptr))
      item->UnloadedChildren.removeIf([&](const TChildRow& row) { return SamePersonId(row.Id, PersonId); });
}

// Only the presentation fields are read again; the name, the parents and has_children stay as the
// item holds them. When the person is no longer found, the icon is rebuilt from the old values.
void TPersonTreeView::RefreshAppearance(TPersonTreeItem* Item) {
  if (!Item || !Item->HasPerson()) return;
  TPersonNode& n = Item->Node();
  const QList<TPersonNode> rows =
      ReadNodes(NodeSelect(FSource) + QStringLiteral(" WHERE p.") + FSource.KeyField + QStringLiteral(" = ?"), {n.person_id});
  if (!rows.isEmpty()) {
    const TPersonNode& r = rows.first();
    n.gender = r.gender;
    n.is_section = r.is_section;
    n.is_dead = r.is_dead;
    n.icon_id = r.icon_id;
    n.font_color = r.font_color;
    n.title = r.title;
    n.hide_name = r.hide_name;
    n.hide_picture = r.hide_picture;
    n.deny_publish = r.deny_publish;
    n.has_marriage = r.has_marriage;
  }
  Item->setIcon(0, PersonIcon(NodeIconIndex(n)));
}

// Brings every item of one person in line with the stored row: gone from the file, all his items
// go; otherwise each item is kept, updated or deleted, his parents' families are brought up to
// date, and the first level gains him when it should.
void TPersonTreeView::RefreshPerson(const QString& PersonId) {
  const QString id = TrimText(PersonId);
  TPersonTreeItem* root = RootItem();
  if (id.isEmpty() || !root) return;
  const QList<TPersonNode> rows =
      ReadNodes(NodeSelect(FSource) + QStringLiteral(" WHERE p.") + FSource.KeyField + QStringLiteral(" = ?"), {id});
  if (rows.isEmpty()) {
    RemovePersonNodes(id);
    return;
  }
  const TPersonNode& stored = rows.first();
  TBuildingGuard guard(*this);
  bool onFirstLevel = false;
  // An item may lie inside another item of the same person (a damaged file's cycle): the inner
  // one is handled, and perhaps deleted, first.
  for (TPersonTreeItem* item : FindAllNodes(id)) {
    auto* parent = ItemOf(item->parent());
    bool opposite = false;
    // Listed now through the other parent column than before, the item is read again with its
    // parent's children.
    if (!ListedUnder(stored, parent, &opposite) || opposite != (item->Node().mark == QLatin1String("Error"))) {
      DeleteItem(item);
      continue;
    }
    if (!parent->HasPerson()) onFirstLevel = true;
    TPersonNode& n = item->Node();
    TPersonNode placed = PlacedUnder(stored, parent);
    // The mark and background come from how the item was listed, which the stored row does not
    // carry, so they are kept.
    placed.mark = n.mark;
    placed.back_color = n.back_color;
    n = placed;
    item->setText(0, n.person_name);
    item->setIcon(0, PersonIcon(NodeIconIndex(n)));
    if (n.has_children) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
  // His present parents show him among their children.
  for (const QString& parentId : {stored.father_id, stored.mother_id}) {
    if (TrimText(parentId).isEmpty()) continue;  // "0" and "-1" name no item either
    for (TPersonTreeItem* parent : FindAllNodes(parentId)) {
      if (!ListedUnder(stored, parent)) continue;
      parent->Node().has_children = true;
      parent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
      // A collapsed parent needs only its indicator; expanding it reads the children as stored.
      if (!parent->isExpanded()) continue;  // its children are read when it is expanded
      const QList<TPersonTreeItem*> shown = FindAllNodes(id);
      // Children still to be read are read as they are stored, him among them.
      const bool listed =
          parent->MoreChildrenToRead ||
          std::any_of(shown.cbegin(), shown.cend(), [&](const TPersonTreeItem* item) { return item->parent() == parent; }) ||
          std::any_of(parent->UnloadedChildren.cbegin(), parent->UnloadedChildren.cend(),
                      [&](const TChildRow& row) { return SamePersonId(row.Id, id); });
      // Rereading the expanded parent's family shows him in his stored place.
      if (!listed) ExpandPersonNode(parent);
    }
  }
  // He gets an item at the end of the first level only when none of his items lies there now.
  if (!onFirstLevel && ListedUnder(stored, root)) AddNode(root, stored);
}

// Under the root the new person gets "-1" as father; under a person, the column follows that
// person's gender. Expanding the parent first reads the family that the new child joins.
TPersonTreeItem* TPersonTreeView::AddChildNode(QTreeWidgetItem* Parent, const QString& Gender,
                                              const TCompleteChild& CompleteChild) {
  auto* parent = ItemOf(Parent);
  if (!parent || FReadOnly) return nullptr;
  QString parentId = QStringLiteral("-1");
  QString column = FSource.FatherField;
  if (parent->HasPerson()) {
    parentId = parent->Node().person_id;
    if (!parent->isExpanded()) parent->setExpanded(true);
    if (NormalizedGender(parent->Node().gender) == QLatin1String("f")) column = FSource.MotherField;
  }
  TBuildingGuard guard(*this);
  // The number follows the children stored through that one column, so the first child of a
  // childless parent gets 1.
  const QString name = NewChildName(Gender, CountChildRows(FSource, column, parentId) + 1);
  QString id;
  {
    // One add is one transaction: the person is kept whole or not at all.
    TTransaction add(dm);
    id = add.IsActive() ? InsertChildPerson(FSource, column, Gender, name, parentId) : QStringLiteral("0");
    // The optional CompleteChild runs inside the transaction: returning false, like a failed
    // commit, leaves the id "0" and nothing is kept.
    if (id != QLatin1String("0") && ((CompleteChild && !CompleteChild(id)) || !add.Commit())) id = QStringLiteral("0");
  }
  if (id == QLatin1String("0")) {
    ShowError(TreeWriteFailureText(_("Can't add the person.")));
    return nullptr;
  }
  TPersonNode n;
  n.person_id = id;
  n.gender = NormalizedGender(Gender);
  n.person_name = StoredTreeName(name);
  // The last stored children are made first, so the new item at the end follows his real last
  // siblings rather than a gap.
  MakeLastChildren(parent);
  TPersonTreeItem* item = AddNode(parent, n);  // the last child, the siblings without an item left unread
  parent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  parent->setExpanded(true);
  scrollToItem(item);
  setCurrentItem(item);
  StartNodeEdit(item);
  return item;
}

// The root, the global parent and a read-only view cannot be edited.
void TPersonTreeView::StartNodeEdit(QTreeWidgetItem* Item) {
  auto* item = ItemOf(Item);
  if (!item || !item->HasPerson() || IsGlobalParent(item) || FReadOnly) return;
  editItem(item, 0);
}

// A read-only view also refuses adds, edits and drops in AddChildNode, StartNodeEdit and
// PersonTreeEdited.
void TPersonTreeView::SetReadOnly(bool Value) {
  FReadOnly = Value;
  setEditTriggers(Value ? QAbstractItemView::NoEditTriggers : QAbstractItemView::EditKeyPressed);
}

// An empty or unchanged name writes nothing and puts the shown name back; an unchanged one still
// confirms the edit. A failed save restores the old name and says why.
bool TPersonTreeView::PersonTreeEdited(TPersonTreeItem* Item, const QString& NewText) {
  if (!Item || !Item->HasPerson() || IsGlobalParent(Item)) return false;
  TPersonNode& n = Item->Node();
  const QString stored = StoredTreeName(NewText);
  if (stored.isEmpty() || stored == n.person_name) {
    Item->setText(0, n.person_name);
    if (!stored.isEmpty()) emit NodeEditConfirmed(Item);
    return false;
  }
  if (!RenameTreePerson(FSource, NewText, n.person_id)) {
    Item->setText(0, n.person_name);
    ShowError(TreeWriteFailureText(_("The name could not be saved.")));
    return false;
  }
  // The item keeps the same shortened form RenameTreePerson stored, so item and file agree.
  n.person_name = stored;
  Item->setText(0, stored);
  emit NodeRenamed(Item);
  emit NodeEditConfirmed(Item);
  return true;
}

// ---- Selection order ----

void TPersonTreeView::SelectionChanged() {
  // Items still selected keep their place in the order; newly selected ones follow in the order
  // selectedItems gives them. Persistent indexes follow an item through row changes.
  const QList<QTreeWidgetItem*> selected = selectedItems();
  QSet<QTreeWidgetItem*> now(selected.begin(), selected.end());
  QList<QPersistentModelIndex> kept;
  QSet<QTreeWidgetItem*> known;
  for (const QPersistentModelIndex& index : FSelectionOrder) {
    QTreeWidgetItem* item = index.isValid() ? itemFromIndex(index) : nullptr;
    if (item && now.contains(item)) {
      kept << index;
      known.insert(item);
    }
  }
  for (QTreeWidgetItem* item : selected)
    if (!known.contains(item)) kept << QPersistentModelIndex(indexFromItem(item));
  FSelectionOrder = kept;
}

// Entries whose item is gone or no longer selected are skipped.
QList<TPersonTreeItem*> TPersonTreeView::OrderedSelection() const {
  QList<TPersonTreeItem*> items;
  for (const QPersistentModelIndex& index : FSelectionOrder)
    if (auto* item = ItemOf(index.isValid() ? itemFromIndex(index) : nullptr); item && item->isSelected()) items << item;
  return items;
}

// ---- Drag and drop ----

void TPersonTreeView::mousePressEvent(QMouseEvent* event) {
  // The modifiers of the press that starts a drag are kept for dragMoveEvent, which loosens its
  // checks when Shift or Ctrl was held.
  FPressModifiers = event->modifiers();
  QTreeWidget::mousePressEvent(event);
}

// Only the person-ids type is offered and accepted.
QStringList TPersonTreeView::mimeTypes() const { return {QString::fromLatin1(cPersonIdsMimeType)}; }

// The root and other items without a person carry no id; a selection of only those gives no data,
// and startDrag then starts no drag.
QMimeData* TPersonTreeView::mimeData(const QList<QTreeWidgetItem*>& items) const {
  QStringList ids;
  for (QTreeWidgetItem* i : items)
    if (auto* item = ItemOf(i); item && item->HasPerson()) ids << item->Node().person_id;
  return ids.isEmpty() ? nullptr : NewPersonIdsMimeData(ids);
}

// The global parent never looks cut; the viewport is repainted so the faded text shows at once.
void TPersonTreeView::SetCutLook(bool Cut) {
  for (TPersonTreeItem* item : OrderedSelection())
    if (!IsGlobalParent(item)) item->Cut = Cut;
  viewport()->update();
}

// The drag carries the persons' ids only. Qt's own drag removes the dragged items from the view when
// a target accepts a move, and the chart, the sheet and the quick list all accept one; whatever a
// drop means is done by its target, so the tree keeps its items.
void TPersonTreeView::startDrag(Qt::DropActions supportedActions) {
  // exec blocks until the drag ends, so the cut look lasts exactly as long as the drag.
  QMimeData* data = model()->mimeData(selectedIndexes());
  if (!data) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  if (QTreeWidgetItem* current = currentItem())
    drag->setPixmap(viewport()->grab(visualItemRect(current)));
  SetCutLook(true);
  drag->exec(supportedActions, defaultDropAction());
  SetCutLook(false);
}

// Any source may enter, as long as it carries person ids.
void TPersonTreeView::dragEnterEvent(QDragEnterEvent* event) {
  if (PersonIdsFromMimeData(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

// Only the current item is checked: a drop on itself, on its present parent or on any of its
// descendants is refused.
bool TPersonTreeView::PersonTreeDragOver(QTreeWidgetItem* Target) const {
  auto* target = ItemOf(Target);
  TPersonTreeItem* selected = SelectedNode();
  if (!target || !selected || target == selected || target == selected->parent()) return false;
  for (QTreeWidgetItem* p = target->parent(); p; p = p->parent())
    if (p == selected) return false;
  return true;
}

// Drags from this view are refused when the global parent is current, and, unless Shift or Ctrl
// was held at the press, when PersonTreeDragOver refuses the target. A drag from elsewhere needs a
// target and ids. Every accepted drag is offered as a move.
void TPersonTreeView::dragMoveEvent(QDragMoveEvent* event) {
  QTreeWidget::dragMoveEvent(event);  // auto-scroll near the edges
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  if (event->source() == this) {
    const bool refused = IsGlobalParent(SelectedNode()) ||
                         (!(FPressModifiers & (Qt::ShiftModifier | Qt::ControlModifier)) && !PersonTreeDragOver(target));
    if (refused || !target) {
      event->ignore();
      return;
    }
  } else if (!target || PersonIdsFromMimeData(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void TPersonTreeView::dropEvent(QDropEvent* event) {
  // The frame decides what the drop means; the view never moves items on its own.
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  const QStringList ids = PersonIdsFromMimeData(event->mimeData());
  // Answering with IgnoreAction stops the source from treating the drop as a move, so no items are
  // removed on either side.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (target && !ids.isEmpty()) emit PersonsDropped(target, ids, event->source(), event->position().toPoint());
}

// True only when the old parent and the target are persons other than the global parent, both of
// known and different gender: a child under father F dropped on woman W gives Husband F and Wife
// W.
bool TPersonTreeView::DropParentCouple(const TPersonTreeItem* Item, const TPersonTreeItem* Target, QString& Husband,
                                       QString& Wife) const {
  auto* oldParent = ItemOf(Item->parent());
  if (!oldParent || !oldParent->HasPerson() || IsGlobalParent(oldParent) || !Target->HasPerson() ||
      IsGlobalParent(Target))
    return false;
  const QString oldGender = NormalizedGender(oldParent->Node().gender);
  const QString targetGender = NormalizedGender(Target->Node().gender);
  const bool known = (oldGender == QLatin1String("m") || oldGender == QLatin1String("f")) &&
                     (targetGender == QLatin1String("m") || targetGender == QLatin1String("f"));
  if (!known || oldGender == targetGender) return false;
  const bool woman = targetGender == QLatin1String("f");
  Husband = woman ? oldParent->Node().person_id : Target->Node().person_id;
  Wife = woman ? Target->Node().person_id : oldParent->Node().person_id;
  return true;
}

// The root as target acts as a man with "-1" as id, so the moved persons get "-1" as father. Every
// ancestor check runs before any write, so a refused selection changes nothing.
bool TPersonTreeView::PersonTreeDragDrop(QTreeWidgetItem* Target) {
  auto* target = ItemOf(Target);
  const QList<TPersonTreeItem*> selection = OrderedSelection();
  if (!target || FReadOnly || selection.isEmpty()) return false;
  for (TPersonTreeItem* item : selection)
    if (IsGlobalParent(item)) return false;
  const QString targetGender = target->HasPerson() ? NormalizedGender(target->Node().gender) : QStringLiteral("m");
  const QString newParentId = target->HasPerson() ? target->Node().person_id : QStringLiteral("-1");
  const bool woman = targetGender == QLatin1String("f");
  const QString column = woman ? FSource.MotherField : FSource.FatherField;
  for (TPersonTreeItem* item : selection) {
    if (target->HasPerson() && IsAncestorOrSelf(item->Node().person_id, newParentId)) {
      ShowWarning(_("A person cannot be attached under himself or one of his descendants."));
      return false;
    }
  }
  TBuildingGuard guard(*this);
  bool reloadTarget = false;
  QList<TPersonTreeItem*> moved;
  TTransaction transaction(dm);
  for (TPersonTreeItem* item : selection) {
    const QString id = item->Node().person_id;
    // Dropping a person on himself is skipped without a message.
    if (SamePersonId(id, newParentId)) continue;
    // A refused or failed update skips that person and leaves his item where it was.
    if (!SetNodeParent(FSource, column, newParentId, id)) continue;
    auto* oldParent = ItemOf(item->parent());
    const bool realOldParent = oldParent && oldParent->HasPerson() && !IsGlobalParent(oldParent);
    const QString oldGender = realOldParent ? NormalizedGender(oldParent->Node().gender) : QStringLiteral("m");
    // Moving between parents of the same gender keeps the same column, so the item can be moved as
    // it is; otherwise the target's family is read again and the two parents may be married.
    if (oldGender == targetGender) {
      moved << item;
    } else {
      reloadTarget = true;
      if (!target->HasPerson()) AddNode(target, item->Node());
      // The close-kin rule of AddMarriage may refuse the couple; the frame's question told so.
      if (QString man, wife; DropParentCouple(item, target, man, wife) && !AreMarried(man, wife)) AddMarriage(man, wife);
    }
  }
  transaction.Commit();
  // Moved items leave their old parent and take the new parent id. A target with unread children
  // gets the person's id at the end of its waiting rows and the item is deleted; an expanded
  // target or the root takes the item; a collapsed target has it deleted, to be read on expand.
  for (TPersonTreeItem* item : moved) {
    QTreeWidgetItem* from = item->parent();
    if (from) from->removeChild(item);
    if (woman) item->Node().mother_id = newParentId;
    else item->Node().father_id = newParentId;
    if (target->HasUnloadedChildren()) {
      // The moved person comes last, after the children that have no item yet.
      target->UnloadedChildren.append({item->Node().person_id, false});
      delete item;
    } else if (target->isExpanded() || !target->HasPerson()) {
      target->addChild(item);
    } else {
      delete item;
    }
  }
  target->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  if (target->HasPerson()) {
    target->Node().has_children = true;
    RefreshAppearance(target);
    // The target's items are dropped and it is collapsed, so the next expand reads the family with
    // the new children in their stored places.
    if (reloadTarget && target->isExpanded()) {
      DeleteChildren(target);
      target->setExpanded(false);
    }
  }
  // The selection order is cleared, since some of its items may have been deleted.
  FSelectionOrder.clear();
  // True when at least one person was moved or reattached under a parent of the other gender.
  return !moved.isEmpty() || reloadTarget;
}
