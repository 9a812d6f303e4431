#pragma once
// `TPrintX`: reads and changes the settings of the application's current printer that the grid
// printing kit needs (orientation, paper, print quality, the paper and bin lists, the resolution),
// over the printer port of controls/PrinterPort.h. Papers are identified by their Windows paper
// numbers (1 letter, 9 A4 ...), which QPageSize knows. Create one for an operation and drop it right
// after: all state lives in the printer. Used by WubGridPrintL, fgpPreview_L and fgpSetup.

#include "controls/PrinterPort.h"

#include <QList>
#include <QPageSize>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// The name of a Windows paper number in the loaded language: "A4 210 x 297 mm" for 9, "Unknown
// Paper Size" for a number the table does not hold.
QString PaperNumberName(int paperNumber);

class TPrintX {
 public:
  static constexpr int Portrait = 1;
  static constexpr int Landscape = 2;

  // Touches no printer until the first operation.
  explicit TPrintX(TPrinterPort& port = Printer());

  // Loads the current printer's paper list when the port's printer differs from the one loaded last
  // (or nothing was loaded yet). Every operation runs it first.
  void Refresh();

  // 1 portrait, 2 landscape; other values are ignored.
  void SetOrientation(int value);
  // Selects the paper with that Windows number: the printer's own size of that number when the
  // paper list holds it, else Qt's standard size; an unknown number changes nothing.
  void SetPaperSize(int paperNumber);
  // Print quality in dots per inch (the printer's resolution); values below 1 are ignored.
  void SetPrintQuality(int dotsPerInch);
  int GetPrintQuality();
  // Selects the paper at that position of the paper list; a position outside it changes nothing.
  void SetPaperIndex(int position);
  // The position of the printer's current paper in the paper list, 0 when it is not there.
  int GetPaperIndex();
  // The same, but -1 when the current paper is not in the list (so that nothing is shown chosen).
  int FindPaperIndex();
  // The paper names in paper-list order: the printer's own names, or the built-in names of the
  // paper numbers where the printer gives none; empty without papers.
  QStringList PaperNames();
  // The Windows numbers of the paper list. A printer that tells no sizes (PDF output) gets the
  // standard sheets of the built-in name table.
  QList<int> Papers();
  // Paper bins: the printing system tells none, so the list is always empty.
  QList<int> Bins();
  // Dots per inch along x and y.
  QSize GetPrinterResolution();

 private:
  TPrinterPort& FPort;
  std::optional<QString> FLoadedPrinter;  // printer whose papers are loaded; none before the first
  QList<QPageSize> FPaperSizes;           // the paper list, one entry a position
  QList<int> FPapers;                     // their Windows numbers
  bool FPrinterSizes = false;             // the list came from the printer (not the built-in table)
};
