// The lineage tree shape.
#include "editing/uLineageTree.h"

#include <QStringList>

#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Relations.h"

const QString PaternalHalfSiblingSuffix = QString::fromUtf8(" .الأب.");
const QString MaternalHalfSiblingSuffix = QString::fromUtf8(" .الأم.");

namespace {

bool IsNoPerson(const QString& PersonId) {
  return PersonId.trimmed().isEmpty() || PersonId == QLatin1String("0");
}

void AddNodes(QList<TLineageNode>& Nodes, int Parent, const QStringList& Texts, const QString& Suffix = QString()) {
  for (const QString& text : Texts) Nodes.append({text + Suffix, Parent, false});
}

// The person's full siblings, then the half-siblings on the sides whose parent is not the global
// parent, all under Parent. A person without a real parent (only "0", "-1" or the global parent)
// has no known siblings: everyone else outside the tree would be listed otherwise.
void AddSiblings(QList<TLineageNode>& Nodes, int Parent, const QString& PersonId) {
  if (!IsRelatablePerson(GetFatherId(PersonId)) && !IsRelatablePerson(GetMotherId(PersonId))) return;
  QStringList names;
  GetSiblingNames(PersonId, names);
  AddNodes(Nodes, Parent, names);
  if (!IsGlobalParentId(GetFatherId(PersonId))) {
    names.clear();
    GetPaternalHalfSiblingNames(PersonId, names);
    AddNodes(Nodes, Parent, names, PaternalHalfSiblingSuffix);
  }
  if (!IsGlobalParentId(GetMotherId(PersonId))) {
    names.clear();
    GetMaternalHalfSiblingNames(PersonId, names);
    AddNodes(Nodes, Parent, names, MaternalHalfSiblingSuffix);
  }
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
