/*
 * Backs the children list with one person's children, read in three lazy layers. Load reads the
 * row ids of the first stretch, and fetchMore reads the following stretches as the view scrolls.
 * Entry reads a page of full rows into the FRead cache when one of them is first asked for, and
 * TextOf reads a woman's child's lineage name on its first display. FRowIds holds the list order
 * while FRead is keyed by row id, so moves and sorts leave the cache valid. FTicksSet and
 * FTickMate let rows read after TickChildrenOf get their tick.
 */
#include "editing/uChildListModel.h"

#include <algorithm>
#include <numeric>

#include "database/uVeroq_Db_Names.h"

namespace {

// Rows read together when one of them is first asked for: a screenful and more, in one query.
constexpr int kPageRows = 100;
// Children whose order a load reads (TChildListModel::Load).
constexpr qsizetype kFirstStretch = 1000;

}  // namespace

void TChildListModel::Load(const QString& PersonId, bool Woman) {
  beginResetModel();
  FRead.clear();
  FPersonId = PersonId;
  FWoman = Woman;
  FTicksSet = false;
  FTickMate.clear();
  // Dropping the last place makes ReadStretch start again from the first child.
  FLastPlace.reset();
  FRowIds = ReadStretch(kFirstStretch);
  endResetModel();
}

void TChildListModel::Clear() {
  beginResetModel();
  FRowIds.clear();
  FLastPlace.reset();
  FMore = false;
  FRead.clear();
  FPersonId.clear();
  FTicksSet = false;
  FTickMate.clear();
  endResetModel();
}

QList<qint64> TChildListModel::ReadStretch(qsizetype Count) {
  // One child more than asked tells whether any follow; it is read again with the next stretch.
  QList<TChildPlace> places;
  // For example, Count 1000 asks for 1001 places; if 1001 come back, FMore is true, the 1001st is
  // dropped and FLastPlace is the 1000th.
  GetChildPlaces(FPersonId, Count + 1, FLastPlace, places);
  FMore = places.size() > Count;
  if (FMore) places.removeLast();
  // An empty read leaves FLastPlace where it was.
  if (!places.isEmpty()) FLastPlace = places.last();
  QList<qint64> rowIds;
  rowIds.reserve(places.size());
  for (const TChildPlace& place : std::as_const(places)) rowIds.append(place.row_id);
  return rowIds;
}

bool TChildListModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && FMore; }

void TChildListModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || !FMore) return;
  // The stretch is at least 1000 rows, or as many as are already listed, so the list grows 1000,
  // 2000, 4000, 8000.
  const QList<qint64> added = ReadStretch(std::max(kFirstStretch, FRowIds.size()));
  if (added.isEmpty()) return;
  beginInsertRows(QModelIndex(), int(FRowIds.size()), int(FRowIds.size() + added.size()) - 1);
  FRowIds.append(added);
  endInsertRows();
}

void TChildListModel::ReadAllRows() {
  while (FMore) fetchMore(QModelIndex());
}

TChildListModel::TEntry& TChildListModel::Entry(int row) const {
  const qint64 wanted = FRowIds.at(row);
  if (const auto it = FRead.find(wanted); it != FRead.end()) return *it;
  // Pages are aligned on multiples of kPageRows: row 234 reads rows 200 to 299 (fewer at the
  // list's end). Only rows not yet cached are queried.
  const int first = row - row % kPageRows;
  const int last = std::min<int>(first + kPageRows, int(FRowIds.size())) - 1;
  QList<qint64> rowIds;
  for (int place = first; place <= last; ++place)
    if (!FRead.contains(FRowIds.at(place))) rowIds.append(FRowIds.at(place));
  QList<TChildOfPerson> children;
  // children[i] is paired with rowIds[i], so the rows are taken to come back in the order asked.
  GetChildRowsById(rowIds, children);
  QString otherParent;  // the other parent of the previous child: siblings share one copy of the id
  for (qsizetype i = 0; i < rowIds.size(); ++i) {
    TChildOfPerson& child = children[i];
    TEntry entry;
    entry.child.person_id = std::move(child.person_id);
    QString& other = FWoman ? child.father_id : child.mother_id;
    // A sibling with the same other parent reuses the previous string instead of taking its own
    // copy.
    if (other != otherParent) otherParent = std::move(other);
    // The listed person fills their own side; the other side comes from the row.
    entry.child.father_id = FWoman ? otherParent : FPersonId;
    entry.child.mother_id = FWoman ? FPersonId : otherParent;
    entry.child.ticked = TickedFor(entry.child);
    // A man's children take their name from the page query; a woman's are read later by TextOf.
    if (!FWoman) {
      entry.text = std::move(child.person_name);
      entry.text_known = true;
    }
    FRead.insert(rowIds.at(i), std::move(entry));
  }
  return FRead[wanted];
}

const TChildRow& TChildListModel::Row(int row) const { return Entry(row).child; }

QString TChildListModel::PersonIdAt(int row) const {
  return row >= 0 && row < FRowIds.size() ? Entry(row).child.person_id : QString();
}

const QString& TChildListModel::TextOf(int row) const {
  TEntry& entry = Entry(row);
  if (!entry.text_known) {
    entry.text = GetLineageName(entry.child.person_id);
    entry.text_known = true;
  }
  return entry.text;
}

bool TChildListModel::TickedFor(const TChildRow& child) const {
  // False for every row until TickChildrenOf has been called.
  return FTicksSet && (SamePersonId(child.father_id, FTickMate) || SamePersonId(child.mother_id, FTickMate));
}

void TChildListModel::TickChildrenOf(const QString& MateId) {
  FTicksSet = true;
  FTickMate = MateId;
  // Only cached entries are updated here; rows read later get the same tick in Entry through
  // TickedFor.
  for (TEntry& entry : FRead) entry.child.ticked = TickedFor(entry.child);
  // With no rows, last is -1 and TickChanged emits nothing.
  TickChanged(0, int(FRowIds.size()) - 1);
}

void TChildListModel::SetTicked(int row, bool Ticked) {
  TEntry& entry = Entry(row);
  if (entry.child.ticked == Ticked) return;
  entry.child.ticked = Ticked;
  TickChanged(row, row);
}

void TChildListModel::SetParents(int row, const QString& FatherId, const QString& MotherId) {
  TEntry& entry = Entry(row);
  entry.child.father_id = FatherId;
  entry.child.mother_id = MotherId;
  // PersonItemRole carries the parent ids in its TsPerson, so that role is the one that changes.
  emit dataChanged(index(row), index(row), {PersonItemRole});
}

void TChildListModel::TickChanged(int first, int last) {
  if (first <= last) emit dataChanged(index(first), index(last), {Qt::CheckStateRole});
}

void TChildListModel::MoveRow(int From, int To) {
  if (From == To) return;
  // Qt's destination counts rows before the move: moving row 2 to 5 names 6, and moving row 5 to 2
  // names 2.
  beginMoveRows(QModelIndex(), From, From, QModelIndex(), To > From ? To + 1 : To);
  FRowIds.move(From, To);
  endMoveRows();
}

void TChildListModel::SortByText() {
  // Every row and every text is read first, which for a woman may be one lineage-name query per
  // child.
  ReadAllRows();
  QStringList texts;
  texts.reserve(FRowIds.size());
  for (int row = 0; row < FRowIds.size(); ++row) texts.append(TextOf(row));
  QList<int> order(FRowIds.size());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps rows of equal text in their order; the comparison is QString's plain
  // case-sensitive one.
  std::stable_sort(order.begin(), order.end(), [&texts](int a, int b) { return texts.at(a).compare(texts.at(b)) < 0; });
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  QList<int> placeOf(order.size());
  QList<qint64> sorted;
  sorted.reserve(order.size());
  for (int place = 0; place < order.size(); ++place) {
    // placeOf maps an old row to its new place: order [2,0,1] gives placeOf[2]=0, placeOf[0]=1,
    // placeOf[1]=2.
    placeOf[order.at(place)] = place;
    sorted.append(FRowIds.at(order.at(place)));
  }
  FRowIds = std::move(sorted);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  // Persistent indexes follow their child to its new row, so selections survive the sort.
  for (const QModelIndex& old : before) after.append(index(placeOf.at(old.row())));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TChildListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(FRowIds.size());
}

QVariant TChildListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= FRowIds.size()) return QVariant();
  const TChildRow& child = Entry(index.row()).child;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return TextOf(index.row());
    case Qt::CheckStateRole:
      return int(child.ticked ? Qt::Checked : Qt::Unchecked);
    case PersonItemRole:
      return QVariant::fromValue(TsPerson{child.person_id, child.father_id, child.mother_id, {}});
    default:
      return QVariant();
  }
}

bool TChildListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= FRowIds.size()) return false;
  const bool ticked = value.toInt() == Qt::Checked;
  // An unchanged tick is accepted without raising OnTicked.
  if (Entry(index.row()).child.ticked == ticked) return true;
  SetTicked(index.row(), ticked);
  if (OnTicked) OnTicked(index.row(), ticked);
  return true;
}

Qt::ItemFlags TChildListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // No ItemIsEditable: only the check state is changed through setData.
  return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}
