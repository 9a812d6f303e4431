#include "controls/fgpPrint.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Names of the Windows paper numbers, used where the printer names none.
constexpr std::array<std::pair<int, const char*>, 27> kPaperNames{{
    {1, "Letter 8 1/2 x 11 in"},
    {2, "Letter 8 1/2 x 11 in"},
    {3, "Tabloid 11 x 17 in"},
    {4, "Ledger 17 x 11 in"},
    {5, "Legal 8 1/2 x 14 in"},
    {6, "Statement 5 1/2 x 8 1/2 in"},
    {7, "Executive 7 1/2 x 10 in"},
    {8, "A3 297 x 420 mm"},
    {9, "A4 210 x 297 mm"},
    {10, "A4 210 x 297 mm"},
    {11, "A5 148 x 210 mm"},
    {12, "B4 250 x 354"},
    {13, "B5 182 x 257 mm"},
    {14, "Folio 8 1/2 x 13 in"},
    {15, "Quarto 215 x 275 mm"},
    {16, "10x14 in"},
    {17, "11x17 in"},
    {18, "Note 8 1/2 x 11 in"},
    {19, "Envelope #9 3 7/8 x 8 7/8 in"},
    {20, "Envelope #10 4 1/8 x 9 1/2 in"},
    {21, "Envelope #11 4 1/2 x 10 3/8 in"},
    {22, "Envelope #12 4 3/4 x 11 in"},
    {23, "Envelope #14 5 x 11 1/2 in"},
    {24, "C size sheet"},
    {25, "D size sheet"},
    {26, "E size sheet"},
    {256, "User Defined Size"},
}};

// Qt's sheet of a Windows paper number; invalid for numbers Qt does not know.
QPageSize StandardSize(int paperNumber) {
  const QPageSize::PageSizeId id = QPageSize::id(paperNumber);
  return id == QPageSize::Custom ? QPageSize() : QPageSize(id);
}

}  // namespace

QString PaperNumberName(int paperNumber) {
  for (const auto& [number, name] : kPaperNames)
    if (number == paperNumber) return QString::fromLatin1(name);
  return QStringLiteral("Unknown Paper Size");
}

TPrintX::TPrintX(TPrinterPort& port) : FPort(port) {}

void TPrintX::Refresh() {
  const QString printer = FPort.PrinterName();
  if (FLoadedPrinter && *FLoadedPrinter == printer) return;
  FLoadedPrinter = printer;
  FPaperSizes.clear();
  FPapers.clear();
  const QList<QPageSize> sizes = FPort.SupportedPageSizes();
  FPrinterSizes = !sizes.isEmpty();
  if (FPrinterSizes) {
    for (const QPageSize& size : sizes) {
      if (!size.isValid()) continue;
      FPaperSizes.append(size);
      FPapers.append(size.windowsId());
    }
    return;
  }
  // Without the printer's list: the table's sheets, each sheet once (the "small" variants and the
  // second number of the same sheet print on the paper of the first).
  for (const auto& [number, name] : kPaperNames) {
    const QPageSize size = StandardSize(number);
    if (!size.isValid()) continue;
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
  return {};
}

QSize TPrintX::GetPrinterResolution() {
  Refresh();
  const int dpi = FPort.Resolution();
  return QSize(dpi, dpi);
}
