#pragma once
// Reaching persons by text. The name search behind the find boxes of the main window, the tree
// windows and the person picker turns Arabic name text into search words (SplitSearchText), finds
// the persons through FindPersonIdsByName (uFamilyADO.h, which takes its letter variants from
// AddLetterVariants) and lists them by lineage name (uVeroq_Db_Names.h) in a list widget. The
// full-text search of the find window looks for all typed words in the name, place, summary,
// nickname and notes columns of every person and says where each hit matched.

#include "database/uFamilyGlobal.h"

#include <QString>
#include <QStringList>

class QListWidget;

// The most variants AddLetterVariants gives for one text.
constexpr int MaxLetterVariants = 60;

// Words := the search words of Text. Pieces end at blanks and carriage returns; a piece of one
// character or a particle ("ابو", "أبو", "أم", "ام", "أبي", "ابي", "عبد", "ذو", "ذي", "ذا") stays
// joined to the next piece ("عبد الله" is one word); the connectors "بن", "ابن", "إبن" and "بنت"
// between names are dropped; a word beginning with "أبي" or "ابي" is searched as "أبو"/"ابو". The
// rest after the last word taken is the last word, whatever it is. A blank text gives no words.
void SplitSearchText(const QString& Text, QStringList& Words);
// Variants := copies of Text in which one letter is replaced: each alef form (hamza, alef with
// madda, hamza above or below, bare alef) by each of the five forms, and each heh or teh marbuta by
// both. The unchanged text is among them; a text without such letters gives none. At most
// MaxLetterVariants copies, from the first letters on.
void AddLetterVariants(const QString& Text, QStringList& Variants);
// The translated caption of a person column of the full-text results (the column name compared
// without case); the name itself for a column without a caption.
QString SearchColumnCaption(const QString& ColumnName);
// Ids := the persons that the text and its words name (FindPersonIdsByName).
void SearchPersonIds(const QString& Text, const QStringList& Words, QStringList& Ids);
// The name search: fills ListBox with the persons the text names, each item showing the lineage
// name (the featured person's text for him) and holding a TsPerson under PersonItemRole; the first
// item is selected and the list takes the focus. A text that is blank once its diacritics are
// removed changes nothing. The first hits show at once while the rest are added; each item is
// named when the list first asks for its text, so a list of uniform item sizes names only the rows
// it shows (items shown after their tree was closed have empty texts). A call made while
// a fill is running (the user typed on) stops that fill, whose items are removed, and runs when it
// has stopped.
void FillSearchList(const QString& Text, QListWidget* ListBox);
// The full-text search: Results := one entry (id, five-generation name, "caption: value. " of each
// matching column) for each person in whose columns every word of Text (SplitWords) occurs, in
// table order; case-sensitive substring tests. No words give no results. False at the first read
// that failed (Results holds the hits before it; the data module keeps the failure to tell).
bool FindPersons(const QString& Text, TFindResultList& Results);
