#pragma once
// A GEDCOM file of a generated tree (tests/support/TreeGenerator.h), for timing the import: every
// generated person an individual (name, sex, birth date, notes), every couple with children or a
// marriage a family with its children in birth order. Sections are not individuals: the persons
// under them have no family of parents and carry the family's surname.

#include <QString>

// Writes the GEDCOM of the tree of `persons` persons from `seed` to FileName; false when it could
// not be written.
bool WriteGedcomOfGeneratedTree(const QString& FileName, int persons, unsigned seed);
