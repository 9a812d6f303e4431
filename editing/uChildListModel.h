#pragma once
// `TChildListModel`: the rows of the children list of the spouses and children frame
// (editing/fmMateChild.h). Each row is a child's id, its text, the father and mother ids the frame
// knows for it and its tick ("child of the selected spouse"). A load reads the first stretch of the
// children's order alone (their row ids); the list reads the next stretches as it is scrolled to
// its end (canFetchMore/fetchMore), and the rows themselves a page at a time when one of them is
// first asked for. So a family of fifty thousand costs the rows on the screen, and a woman's
// children, which show lineage names, have each name read when its row is first asked for.
//
// The data of a row is what a list of persons gives (uFamilyGlobal.h): the text, the tick as
// Qt::CheckStateRole, and a TsPerson (person_id, father id in text1, mother id in text2) under
// PersonItemRole.

#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Kinship.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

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

  // Lists the children of PersonId (by father for a man, else by mother, in birth order): the first
  // thousand, the others as the list is scrolled (canFetchMore). A woman's children show their lineage names and keep her as their mother; anyone
  // else's show their names and keep the person as their father. No row is ticked.
  void Load(const QString& PersonId, bool Woman);
  void Clear();
  // Reads the stretches not read yet: every child is then a row.
  void ReadAllRows();

  const TChildRow& Row(int row) const;  // row in range
  QString PersonIdAt(int row) const;  // empty for a row out of range
  // Ticks exactly the rows whose father or mother is MateId.
  void TickChildrenOf(const QString& MateId);
  void SetTicked(int row, bool Ticked);
  void SetParents(int row, const QString& FatherId, const QString& MotherId);
  // Moves one row to the place To (both in range).
  void MoveRow(int From, int To);
  // Orders every child's row once by their texts, as plain text comparison; rows of equal text keep
  // their order.
  void SortByText();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // More children follow the rows read so far; the next stretch doubles the rows.
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const QString& TextOf(int row) const;
  void TickChanged(int first, int last);
  bool TickedFor(const TChildRow& child) const;

  struct TEntry {
    TChildRow child;
    QString text;
    bool text_known = false;  // a lineage name is read on the row's first use
  };
  // The entry of a row in range, with the rows of its page read when the row was not.
  TEntry& Entry(int row) const;
  // The row ids of the next Count children, after FLastPlace; moves FLastPlace and FMore on.
  QList<qint64> ReadStretch(qsizetype Count);

  QList<qint64> FRowIds;                 // the children's rows in ftPerson, in the list's order
  std::optional<TChildPlace> FLastPlace;  // where the last stretch read ended
  bool FMore = false;                     // children follow the last stretch
  mutable QHash<qint64, TEntry> FRead;   // the rows read so far, by row id
  QString FPersonId;
  bool FWoman = false;
  bool FTicksSet = false;  // TickChildrenOf was called: rows read later get their tick for FTickMate
  QString FTickMate;
};
