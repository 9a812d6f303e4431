// The data sheet's section ids and the `Data Sections` list.
#include "editing/uSheetSections.h"

#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

using Tr::_;

QString SheetSectionId(TSheetSection Section) {
  switch (Section) {
    case TSheetSection::Overview: return QStringLiteral("Overview");
    case TSheetSection::Names: return QStringLiteral("Names");
    case TSheetSection::Relations: return QStringLiteral("Relationships");
    case TSheetSection::Dates: return QStringLiteral("Dates");
    case TSheetSection::Details: return QStringLiteral("Details");
    case TSheetSection::Summary: return QStringLiteral("Summary");
    case TSheetSection::Pictures: return QStringLiteral("Pictures");
    case TSheetSection::Motherhoods: return QStringLiteral("Breastfeeding Relationships");
    case TSheetSection::Notes: return QStringLiteral("Notes");
    case TSheetSection::MetaData: return QStringLiteral("Data Entry Info");
  }
  // Reached only for a value outside the ten named sections; SheetSectionOfName never matches the
  // empty id, since it rejects an empty name first.
  return QString();
}

bool SheetSectionOpenAtStart(TSheetSection Section) {
  return Section == TSheetSection::Names || Section == TSheetSection::Relations ||
         Section == TSheetSection::Details;
}

int SheetSectionOfName(const QString& Name) {
  const QString name = TrimText(Name);
  if (name.isEmpty()) return -1;
  for (int i = 0; i < kSheetSectionCount; ++i) {
    const QString id = SheetSectionId(TSheetSection(i));
    // The first section in enum order whose id, or whose trimmed translated title, equals the
    // trimmed name wins, so both the English id and a translated title match.
    if (name == id || name == TrimText(_(id))) return i;
  }
  return -1;
}

TSectionLayout DefaultSectionLayout() {
  TSectionLayout layout;
  for (int i = 0; i < kSheetSectionCount; ++i) {
    layout.Order.append(TSheetSection(i));
    // Collapsed is indexed by the enum value, not by the place in Order, so it stays right however
    // Order is rearranged.
    layout.Collapsed[i] = !SheetSectionOpenAtStart(TSheetSection(i));
  }
  return layout;
}

void ApplySectionDisplay(const QList<TSection_Display>& Entries, TSectionLayout& Layout) {
  for (int i = 0; i < Entries.size(); ++i) {
    const int section = SheetSectionOfName(Entries.at(i).Name);
    if (section < 0) continue;
    Layout.Order.removeOne(TSheetSection(section));
    // An entry that names no section still uses up its index. Example: entries [Notes, unknown,
    // Names] on the default order give Notes, Overview, Names, Relations, ... A later entry naming
    // the same section moves it again and its Hidden wins. qMin appends the section when i is past
    // the list's end.
    Layout.Order.insert(qMin(i, int(Layout.Order.size())), TSheetSection(section));
    Layout.Collapsed[section] = Entries.at(i).Hidden;
  }
}

QList<TSection_Display> SectionDisplayOf(const QList<TSheetSection>& Sections, const QList<bool>& Open) {
  QList<TSection_Display> entries;
  for (int i = 0; i < Sections.size(); ++i)
    entries.append({SheetSectionId(Sections.at(i)), !(i < Open.size() && Open.at(i))});
  return entries;
}
