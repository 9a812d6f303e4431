// The lineage tree shape.
#include "editing/uLineageTree.h"

#include <QStringList>

#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "foundation/uLocal.h"

using Tr::_;

QString PaternalHalfSiblingSuffix() { return QStringLiteral(" ") + _("(by the father)"); }
QString MaternalHalfSiblingSuffix() { return QStringLiteral(" ") + _("(by the mother)"); }

namespace {

bool IsNoPerson(const QString& PersonId) {
  return PersonId.trimmed().isEmpty() || PersonId == QLatin1String("0");
}

void AddNodes(QList<TLineageNode>& Nodes, int Parent, const QStringList& Texts, const QString& Suffix = QString()) {
  for (const QString& text : Texts) Nodes.append({text + Suffix, Parent, false});
}

// The person's full siblings, then the half-siblings by the father and by the mother, all under
// Parent. Siblings are only those through a known parent: a section, the global parent, "0" and
// "-1" join nobody (each child of the parents is listed once, uVeroq_Db_Kinship.h).
void AddSiblings(QList<TLineageNode>& Nodes, int Parent, const QString& PersonId) {
  QStringList names;
  GetSiblingNames(PersonId, names);
  AddNodes(Nodes, Parent, names);
  names.clear();
  GetPaternalHalfSiblingNames(PersonId, names);
  AddNodes(Nodes, Parent, names, PaternalHalfSiblingSuffix());
  names.clear();
  GetMaternalHalfSiblingNames(PersonId, names);
  AddNodes(Nodes, Parent, names, MaternalHalfSiblingSuffix());
}

}  // namespace

QList<TLineageNode> LineageTree(const QString& PersonId, TLineageKind Kind) {
  QStringList chain;
  QString referenceParent;
  switch (Kind) {
    case TLineageKind::FatherPath:
      GetFatherPathNames(PersonId, chain);
      referenceParent = GetFatherId(PersonId);
      break;
    case TLineageKind::MotherPath:
      GetMotherPathNames(PersonId, chain);
      referenceParent = GetMotherId(PersonId);
      break;
    case TLineageKind::MothersChain:
      GetMothersChainNames(PersonId, chain);
      referenceParent = GetMotherId(PersonId);
      break;
  }
  QList<TLineageNode> nodes;
  if (chain.isEmpty()) return nodes;
  // Oldest first: node k holds chain entry (size - 1 - k), so the person is the last chain node.
  for (qsizetype k = chain.size() - 1; k >= 0; --k) nodes.append({chain.at(k), int(nodes.size()) - 1, false});
  const int personNode = int(nodes.size()) - 1;
  nodes[personNode].Bold = true;
  const int parentNode = personNode - 1;  // -1 when the person is the root
  const int grandparentNode = parentNode - 1;  // -1 when the parent is the root

  QStringList children;
  GetChildNames(PersonId, children);
  AddNodes(nodes, personNode, children);

  if (parentNode < 0) return nodes;
  AddSiblings(nodes, parentNode, PersonId);
  if (!IsNoPerson(referenceParent) && !IsGlobalParentId(referenceParent))
    AddSiblings(nodes, grandparentNode, referenceParent);  // top level when the parent is the root
  return nodes;
}
