#pragma once
// The shape of the lineage window's tree (fPersonPathTree.h) as plain data: a person's chain of
// ancestors down to the person, the person's children, and the siblings and half-siblings of the
// person and of the parent the chain follows. Reads the open tree; needs no window.

#include <QList>
#include <QString>

enum class TLineageKind { FatherPath, MotherPath, MothersChain };

struct TLineageNode {
  QString Text;
  int Parent = -1;     // index of the parent node in the list; -1 at the top level
  bool Bold = false;   // the person himself
};

// The suffixes, in the program's language, that mark half-siblings by the father and by the mother.
QString PaternalHalfSiblingSuffix();
QString MaternalHalfSiblingSuffix();

// The nodes in the order they are added, each after its parent. The chain's oldest entry is the
// root and the person the deepest node of the chain; empty when the chain is empty.
QList<TLineageNode> LineageTree(const QString& PersonId, TLineageKind Kind);
