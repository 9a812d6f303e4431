#pragma once
// The sections of the person data sheet as the options file knows them: each section's stable
// English id (its untranslated title), the design order and open state, and the `Data Sections`
// list (TOptions::SectionDisplay) read into an order and written back from one. Entries may name a
// section by its id or by its title in some language (older files hold translated titles); an
// entry that names no section is passed over.

#include "foundation/u_Options.h"

#include <QList>
#include <QString>

enum class TSheetSection {
  Overview, Names, Relations, Dates, Details, Summary, Pictures, Motherhoods, Notes, MetaData
};
constexpr int kSheetSectionCount = 10;

// The untranslated title, which is also the id written to the options file ("Names").
QString SheetSectionId(TSheetSection Section);
// Open in the design (before the user chose anything).
bool SheetSectionOpenAtStart(TSheetSection Section);
// The section an entry names: its id, or `_` of its id, compared trimmed; -1 when none.
int SheetSectionOfName(const QString& Name);

// The design order with the design's open states.
struct TSectionLayout {
  QList<TSheetSection> Order;
  bool Collapsed[kSheetSectionCount] = {};
};
TSectionLayout DefaultSectionLayout();

// Applies the entries in turn: entry i moves its section to place i (the others keep their relative
// order) and sets its collapsed state from the entry's Hidden flag.
void ApplySectionDisplay(const QList<TSection_Display>& Entries, TSectionLayout& Layout);
// One entry per listed section, in the given order, with ids and Hidden = not open.
QList<TSection_Display> SectionDisplayOf(const QList<TSheetSection>& Sections, const QList<bool>& Open);
