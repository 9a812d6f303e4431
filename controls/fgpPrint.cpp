/*
 * Maps Windows paper numbers to translated names and implements TPrintX, which keeps a paper list
 * for the port's current printer: Qt page sizes and their Windows numbers in two parallel lists,
 * one position per paper. Every operation first runs Refresh, which reloads that list only when
 * the port's printer name has changed. Setters write straight to the port and getters read it
 * back, so the paper list is the only cached state.
 */
#include "controls/fgpPrint.h"

#include "foundation/uLocal.h"

#include <algorithm>
#include <array>

using Tr::_;

namespace {

// The Windows paper numbers that have a name of their own (see PaperNumberName).
constexpr std::array<int, 27> kNamedPapers{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                           15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 256};

// Qt's sheet of a Windows paper number; invalid for numbers Qt does not know.
QPageSize StandardSize(int paperNumber) {
  // QPageSize::id maps a Windows paper number to Qt's id and gives Custom for a number Qt has no
  // sheet for; a default QPageSize is invalid, which callers test with isValid().
  const QPageSize::PageSizeId id = QPageSize::id(paperNumber);
  return id == QPageSize::Custom ? QPageSize() : QPageSize(id);
}

}  // namespace

// Numbers 1 and 2, and 9 and 10, return the same name because each pair is the same sheet.
QString PaperNumberName(int paperNumber) {
  switch (paperNumber) {
    case 1:
    case 2: return _("Letter 8 1/2 x 11 in");
    case 3: return _("Tabloid 11 x 17 in");
    case 4: return _("Ledger 17 x 11 in");
    case 5: return _("Legal 8 1/2 x 14 in");
    case 6: return _("Statement 5 1/2 x 8 1/2 in");
    case 7: return _("Executive 7 1/2 x 10 in");
    case 8: return _("A3 297 x 420 mm");
    case 9:
    case 10: return _("A4 210 x 297 mm");
    case 11: return _("A5 148 x 210 mm");
    case 12: return _("B4 250 x 354 mm");
    case 13: return _("B5 182 x 257 mm");
    case 14: return _("Folio 8 1/2 x 13 in");
    case 15: return _("Quarto 215 x 275 mm");
    case 16: return _("10x14 in");
    case 17: return _("11x17 in");
    case 18: return _("Note 8 1/2 x 11 in");
    case 19: return _("Envelope #9 3 7/8 x 8 7/8 in");
    case 20: return _("Envelope #10 4 1/8 x 9 1/2 in");
    case 21: return _("Envelope #11 4 1/2 x 10 3/8 in");
    case 22: return _("Envelope #12 4 3/4 x 11 in");
    case 23: return _("Envelope #14 5 x 11 1/2 in");
    case 24: return _("C size sheet");
    case 25: return _("D size sheet");
    case 26: return _("E size sheet");
    case 256: return _("User Defined Size");
    default: return _("Unknown Paper Size");
  }
}

TPrintX::TPrintX(TPrinterPort& port) : FPort(port) {}

void TPrintX::Refresh() {
  const QString printer = FPort.PrinterName();
  // A cache hit keeps both lists; the first call always loads, because FLoadedPrinter starts
  // empty.
  if (FLoadedPrinter && *FLoadedPrinter == printer) return;
  FLoadedPrinter = printer;
  // Both lists are cleared together so that a position means the same paper in each.
  FPaperSizes.clear();
  FPapers.clear();
  const QList<QPageSize> sizes = FPort.SupportedPageSizes();
  // An empty size list from the printer switches to the built-in table below.
  FPrinterSizes = !sizes.isEmpty();
  if (FPrinterSizes) {
    for (const QPageSize& size : sizes) {
      // Invalid sizes are skipped in both lists at once, so the positions stay parallel.
      if (!size.isValid()) continue;
      FPaperSizes.append(size);
      FPapers.append(size.windowsId());
    }
    return;
  }
  // Without the printer's list: the table's sheets, each sheet once (the "small" variants and the
  // second number of the same sheet print on the paper of the first).
  for (const int number : kNamedPapers) {
    const QPageSize size = StandardSize(number);
    if (!size.isValid()) continue;
    // isEquivalentTo compares the sheet's dimensions, so number 2 is dropped after number 1 when
    // Qt gives both the same sheet; the list then keeps only the first number.
    const bool known = std::any_of(FPaperSizes.cbegin(), FPaperSizes.cend(), [&](const QPageSize& s) {
      return s.isEquivalentTo(size);
    });
    if (known) continue;
    FPaperSizes.append(size);
    FPapers.append(number);
  }
}

void TPrintX::SetOrientation(int value) {
  Refresh();
  if (value == Portrait) FPort.SetOrientation(QPageLayout::Portrait);
  else if (value == Landscape) FPort.SetOrientation(QPageLayout::Landscape);
}

void TPrintX::SetPaperSize(int paperNumber) {
  Refresh();
  // The printer's own entry is preferred over Qt's standard sheet so that the printer receives the
  // size it listed, with its own key and name.
  const int position = FPapers.indexOf(paperNumber);
  if (position >= 0) {
    FPort.SetPageSize(FPaperSizes.at(position));
    return;
  }
  const QPageSize size = StandardSize(paperNumber);
  if (size.isValid()) FPort.SetPageSize(size);
}

void TPrintX::SetPrintQuality(int dotsPerInch) {
  Refresh();
  // For example, 0 or -300 leaves the resolution unchanged.
  if (dotsPerInch >= 1) FPort.SetResolution(dotsPerInch);
}

int TPrintX::GetPrintQuality() {
  Refresh();
  return FPort.Resolution();
}

void TPrintX::SetPaperIndex(int position) {
  Refresh();
  if (position >= 0 && position < FPaperSizes.size()) FPort.SetPageSize(FPaperSizes.at(position));
}

// Maps FindPaperIndex's -1 ("not in the list") to 0, the first paper.
int TPrintX::GetPaperIndex() { return std::max(0, FindPaperIndex()); }

int TPrintX::FindPaperIndex() {
  Refresh();
  const QPageSize current = FPort.PageSize();
  // The printer's own entry first (same key), then the same sheet, then the same paper number.
  for (qsizetype i = 0; i < FPaperSizes.size(); ++i)
    if (FPaperSizes.at(i) == current) return int(i);
  for (qsizetype i = 0; i < FPaperSizes.size(); ++i)
    if (FPaperSizes.at(i).isEquivalentTo(current)) return int(i);
  return int(FPapers.indexOf(current.windowsId()));
}

QStringList TPrintX::PaperNames() {
  Refresh();
  QStringList names;
  for (qsizetype i = 0; i < FPaperSizes.size(); ++i) {
    // Names from the built-in table are always the translated ones; a printer size uses its own
    // name unless that name is empty.
    const QString own = FPrinterSizes ? FPaperSizes.at(i).name() : QString();
    names.append(own.isEmpty() ? PaperNumberName(FPapers.at(i)) : own);
  }
  return names;
}

QList<int> TPrintX::Papers() {
  Refresh();
  return FPapers;
}

QList<int> TPrintX::Bins() {
  Refresh();
  // Refresh runs here as in every other operation, although no bin is read.
  return {};
}

QSize TPrintX::GetPrinterResolution() {
  Refresh();
  // The port gives one resolution, so it is reported for both axes: 600 gives 600 × 600.
  const int dpi = FPort.Resolution();
  return QSize(dpi, dpi);
}
