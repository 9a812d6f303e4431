#pragma once
// Damaged tree files for tests, made from sound ones as a byte flip on disk damages them: the file
// keeps its length and opens, and the reads that reach a broken page fail with SQLITE_CORRUPT.

#include <QString>

// Fills the closed tree file Path with Count persons named "name" (and its header row), written
// straight through SQLite: enough pages for the person table and its indexes to have inner pages.
bool FillWithPersons(const QString& Path, int Count = 3000);
// Breaks the header of the root page of the table or index Name in the closed tree file Path: every
// read through it fails, the other tables and indexes read as before. False when Name is not found.
bool BreakRootPage(const QString& Path, const QString& Name);
// Sets the schema version of the closed tree file Path, as a flip of the header's bytes does.
bool SetSchemaVersion(const QString& Path, int Version);
