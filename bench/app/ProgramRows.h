#pragma once
// The rows of the program bench that must see a fresh program: each runs in a process of its own
// (the bench binary started again with --row), starts the program on the tree, waits until it is
// quiet, then gives the input at t0 and runs the events until the work it caused is done (the state
// the user waits for reached, then no CPU used on any thread for a quiet spell). It prints its
// figures as "name=value" lines on standard output, "error=..." when the state did not come.
//
// Rows (NAME, its options, what it prints):
//   count-hits    the persons the search text names, counted in the database (no window): hits
//   search        --expect HITS: the first name search of the session, Enter until its list is
//                 whole: ms, hits (both with --text TEXT: that text instead of SearchText())
//   reports       --expect ROWS: the reports window opened and the person report run: ms, rows
//   recent        --expect ROWS --since DAY: the recent entries window, then, when its range begins
//                 after DAY (yyyymmdd, the tree's oldest entry), the range set back to DAY: ms,
//                 open_ms, show_ms, rows, edited; without --since: since (the oldest entry's day)
//   marriages     --expect ROWS: the marriages window: ms, rows
//   memory        --expect HITS --since DAY: every list window, a search and the person report:
//                 ms, peak_mb, hits, rows
//   click         --persons ID,ID,...: a click on each person in turn with every sheet section
//                 open, the first right after the start-up: ms (the worst), first_ms, median_ms,
//                 clicks
//   expand        --persons ID: F5 on the person: ms, generations (the depth shown under him)
//   locate        --persons ID: the person shown in the main tree: ms, depth
//   insert        [--persons PARENT]: with every sheet section open, Insert on the parent (by default
//                 the person with the most children) until the new son's editor is open: ms,
//                 children; his name and Enter: name_ms; F2, a name and Enter on him and on five
//                 persons shown under the parent: rename_median_ms, rename_worst_ms
//   import        --gedcom FILE --expect PERSONS: Tools > Import GEDCOM File on the file, from the OK
//                 of the new-tree dialog until the new tree is open with the file's persons and the
//                 box that ends the import was answered: ms, persons, peak_mb, read_ms (from the
//                 menu command until the new-tree dialog shows, the file read meanwhile)
//   open-sections (not a fresh home) the options in VEROQ_HOME set to show every sheet section open,
//                 for timing the program from outside
// --expect -1 waits for the quiet alone and prints what was reached, for counting beforehand.

#include <QString>

class QWidget;

// The text of the name search the rows make: "احمد ابراهيم".
QString SearchText();
// Types the text into the edit line as the keyboard does, one character at a time.
void TypeText(QWidget* Edit, const QString& Text);

// Runs the row that argv names (argv[1] is "--row"); returns the exit code of the process.
int RunProgramRow(int argc, char** argv);
