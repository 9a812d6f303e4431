#pragma once
// A deterministic tree for tests and benches: creates a tree file through the tree-file routines
// (database/uVeroq_Db_Tree.h) and fills it with generated persons in one transaction: Arabic given
// names, five to eight generations under the family section, marriages with their orders, milk
// relations, sections and notes. The same seed and size always give the same rows.

#include <QString>
#include <QStringList>

struct TGeneratedTree {
  QString FileName;
  QStringList PersonIds;  // the generated persons (not sections), in insertion order
  int Sections = 0;       // generated sections, the two of a new tree not counted
  int Males = 0;
  int Females = 0;
  int Marriages = 0;
  int MilkRelations = 0;
};

// Creates FileName (which must not exist), opens it and adds `persons` persons from `seed`. The
// tree is left open. False when a step failed.
bool GenerateTree(const QString& FileName, int persons, unsigned seed, TGeneratedTree* tree = nullptr);
