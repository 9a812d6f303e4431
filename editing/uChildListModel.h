#pragma once
// `TChildListModel`: the rows of the children list of the spouses and children frame
// (editing/fmMateChild.h). Each row is a child's id, its text, the father and mother ids the frame
// knows for it and its tick ("child of the selected spouse"). The rows are plain values read in one
// query, so a section with a hundred thousand children costs no item objects, and a woman's
// children, which show lineage names, have each name read when its row is first asked for.
//
// The data of a row is what a list of persons gives (uFamilyGlobal.h): the text, the tick as
// Qt::CheckStateRole, and a TsPerson (person_id, father id in text1, mother id in text2) under
// PersonItemRole.

#include "database/uFamilyGlobal.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <functional>

struct TChildRow {
  QString person_id;
  QString father_id;
  QString mother_id;
  bool ticked = false;
};

class TChildListModel : public QAbstractListModel {
 public:
  explicit TChildListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Raised after a box was ticked or unticked through setData (a click on it), with the new tick.
  // Ticks set by the routines below do not raise it.
  std::function<void(int Row, bool Ticked)> OnTicked;

  // Reads the children of PersonId (by father for a man, else by mother, in birth order). A woman's
  // children show their lineage names and keep her as their mother; anyone else's show their names
  // and keep the person as their father. No row is ticked.
  void Load(const QString& PersonId, bool Woman);
  void Clear();

  const TChildRow& Row(int row) const { return FEntries.at(row).child; }
  QString PersonIdAt(int row) const;  // empty for a row out of range
  // Ticks exactly the rows whose father or mother is MateId.
  void TickChildrenOf(const QString& MateId);
  void SetTicked(int row, bool Ticked);
  void SetParents(int row, const QString& FatherId, const QString& MotherId);
  // Moves one row to the place To (both in range).
  void MoveRow(int From, int To);
  // Orders the rows once by their texts, as plain text comparison; rows of equal text keep their
  // order.
  void SortByText();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const QString& TextOf(int row) const;
  void TickChanged(int first, int last);

  struct TEntry {
    TChildRow child;
    QString text;
    bool text_known = false;  // a lineage name is read on the row's first use
  };
  mutable QList<TEntry> FEntries;
};
