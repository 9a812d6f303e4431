#include "editing/uChildListModel.h"

#include <algorithm>
#include <numeric>

#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"

void TChildListModel::Load(const QString& PersonId, bool Woman) {
  beginResetModel();
  FEntries.clear();
  QList<TChildOfPerson> children;
  GetChildRows(PersonId, children);
  FEntries.reserve(children.size());
  QString otherParent;  // the other parent of the previous child: siblings share one copy of the id
  for (TChildOfPerson& child : children) {
    TEntry entry;
    entry.child.person_id = std::move(child.person_id);
    QString& other = Woman ? child.father_id : child.mother_id;
    if (other != otherParent) otherParent = std::move(other);
    entry.child.father_id = Woman ? otherParent : PersonId;
    entry.child.mother_id = Woman ? PersonId : otherParent;
    if (!Woman) {
      entry.text = std::move(child.person_name);
      entry.text_known = true;
    }
    FEntries.append(std::move(entry));
  }
  endResetModel();
}

void TChildListModel::Clear() {
  beginResetModel();
  FEntries.clear();
  endResetModel();
}

QString TChildListModel::PersonIdAt(int row) const {
  return row >= 0 && row < FEntries.size() ? FEntries.at(row).child.person_id : QString();
}

const QString& TChildListModel::TextOf(int row) const {
  TEntry& entry = FEntries[row];
  if (!entry.text_known) {
    entry.text = GetLineageName(entry.child.person_id);
    entry.text_known = true;
  }
  return entry.text;
}

void TChildListModel::TickChildrenOf(const QString& MateId) {
  for (TEntry& entry : FEntries)
    entry.child.ticked = SamePersonId(entry.child.father_id, MateId) || SamePersonId(entry.child.mother_id, MateId);
  TickChanged(0, int(FEntries.size()) - 1);
}

void TChildListModel::SetTicked(int row, bool Ticked) {
  if (FEntries.at(row).child.ticked == Ticked) return;
  FEntries[row].child.ticked = Ticked;
  TickChanged(row, row);
}

void TChildListModel::SetParents(int row, const QString& FatherId, const QString& MotherId) {
  FEntries[row].child.father_id = FatherId;
  FEntries[row].child.mother_id = MotherId;
  emit dataChanged(index(row), index(row), {PersonItemRole});
}

void TChildListModel::TickChanged(int first, int last) {
  if (first <= last) emit dataChanged(index(first), index(last), {Qt::CheckStateRole});
}

void TChildListModel::MoveRow(int From, int To) {
  if (From == To) return;
  beginMoveRows(QModelIndex(), From, From, QModelIndex(), To > From ? To + 1 : To);
  FEntries.move(From, To);
  endMoveRows();
}

void TChildListModel::SortByText() {
  for (int row = 0; row < FEntries.size(); ++row) TextOf(row);
  QList<int> order(FEntries.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return FEntries.at(a).text.compare(FEntries.at(b).text) < 0; });
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  QList<int> placeOf(order.size());
  QList<TEntry> sorted;
  sorted.reserve(order.size());
  for (int place = 0; place < order.size(); ++place) {
    placeOf[order.at(place)] = place;
    sorted.append(std::move(FEntries[order.at(place)]));
  }
  FEntries = std::move(sorted);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before) after.append(index(placeOf.at(old.row())));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TChildListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(FEntries.size());
}

QVariant TChildListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= FEntries.size()) return QVariant();
  const TChildRow& child = FEntries.at(index.row()).child;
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
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= FEntries.size()) return false;
  const bool ticked = value.toInt() == Qt::Checked;
  if (FEntries.at(index.row()).child.ticked == ticked) return true;
  SetTicked(index.row(), ticked);
  if (OnTicked) OnTicked(index.row(), ticked);
  return true;
}

Qt::ItemFlags TChildListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}
