// Printer capabilities on a fake printer port: paper lists and names, paper choice by position and
// number, orientation, quality and the reload after a change of printer.
#include "controls/fgpPrint.h"

#include "tests/controls/FakePrinterPort.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A printer offering Letter, A4 under its own name, a custom size and A5, and a second printer
// with A3 and A4 only.
TFakePrinterPort MakePort() {
  TFakePrinterPort port;
  port.Printers.insert(u"Office"_qs,
                       {QPageSize(QPageSize::Letter),
                        QPageSize(QSizeF(210, 297), QPageSize::Millimeter, u"A4 plain paper"_qs),
                        QPageSize(QSizeF(100, 150), QPageSize::Millimeter, u"Photo 10x15"_qs),
                        QPageSize(QPageSize::A5)});
  port.Printers.insert(u"Plotter"_qs, {QPageSize(QPageSize::A3), QPageSize(QPageSize::A4)});
  port.Printers.insert(QString(), {});
  port.Name = u"Office"_qs;
  return port;
}

}  // namespace

TEST(TPrintX, PaperNumberNames) {
  const struct {
    int Number;
    const char* Name;
  } cases[] = {
      {1, "Letter 8 1/2 x 11 in"},  {2, "Letter 8 1/2 x 11 in"},
      {9, "A4 210 x 297 mm"},       {10, "A4 210 x 297 mm"},
      {12, "B4 250 x 354 mm"},      {22, "Envelope #12 4 3/4 x 11 in"},
      {26, "E size sheet"},         {256, "User Defined Size"},
      {0, "Unknown Paper Size"},    {27, "Unknown Paper Size"},
      {-1, "Unknown Paper Size"},
  };
  for (const auto& c : cases) EXPECT_EQ(PaperNumberName(c.Number), QLatin1String(c.Name)) << c.Number;
}

TEST(TPrintX, PaperNumberNamesAreTranslated) {
  const TestSupport::TBuiltinLanguage arabic(u"arabic.local"_qs);
  // A right-to-left mark after the Latin sheet name keeps the sizes after it in reading order.
  EXPECT_EQ(PaperNumberName(9), u"A4 \u200F210 × 297 مم"_qs);
  EXPECT_EQ(PaperNumberName(1), u"رسالة 8 1/2 × 11 بوصة"_qs);
  EXPECT_EQ(PaperNumberName(999), u"حجم ورق غير معروف"_qs);
  // With the table's sheets offered, no name is left in English.
  TFakePrinterPort port;
  port.Printers.insert(QString(), {});
  TPrintX printX(port);
  const QStringList names = printX.PaperNames();
  ASSERT_FALSE(names.isEmpty());
  for (const QString& name : names)
    EXPECT_FALSE(name.contains(u" in"_qs) || name.contains(u" mm"_qs)) << name.toStdString();
}

TEST(TPrintX, PapersAndNamesOfThePrinter) {
  TFakePrinterPort port = MakePort();
  TPrintX printX(port);
  EXPECT_EQ(printX.Papers(), (QList<int>{1, 9, 256, 11}));
  EXPECT_EQ(printX.PaperNames(), (QStringList{QPageSize(QPageSize::Letter).name(), u"A4 plain paper"_qs,
                                              u"Photo 10x15"_qs, QPageSize(QPageSize::A5).name()}));
  EXPECT_TRUE(printX.Bins().isEmpty());
}

TEST(TPrintX, WithoutPrinterSizesTheTableSheetsAreOffered) {
  TFakePrinterPort port = MakePort();
  port.Name = QString();  // PDF output
  TPrintX printX(port);
  const QList<int> papers = printX.Papers();
  const QStringList names = printX.PaperNames();
  ASSERT_EQ(names.size(), papers.size());
  // Each sheet once: the small variants (2, 10) and 11x17 (the tabloid sheet) are left out, and so
  // is the user-defined size, which has no dimensions.
  EXPECT_EQ(papers.first(), 1);
  for (int number : {2, 10, 17, 256}) EXPECT_FALSE(papers.contains(number)) << number;
  for (int number : {3, 9, 11, 22, 26}) EXPECT_TRUE(papers.contains(number)) << number;
  EXPECT_TRUE(names.contains(u"Envelope #12 4 3/4 x 11 in"_qs));
  EXPECT_EQ(names.at(papers.indexOf(9)), u"A4 210 x 297 mm"_qs);
  EXPECT_EQ(QStringList(names).removeDuplicates(), 0);
  // The default A4 of the PDF output is found in that list, and choosing a sheet sets it.
  EXPECT_EQ(printX.GetPaperIndex(), papers.indexOf(9));
  printX.SetPaperIndex(papers.indexOf(5));
  EXPECT_EQ(port.PageSize().id(), QPageSize::Legal);
}

TEST(TPrintX, PaperChoiceByPosition) {
  TFakePrinterPort port = MakePort();
  TPrintX printX(port);
  // A4 of the printer is found under its own entry.
  EXPECT_EQ(printX.GetPaperIndex(), 1);
  printX.SetPaperIndex(2);
  EXPECT_EQ(port.PageSize().name(), u"Photo 10x15"_qs);
  EXPECT_EQ(printX.GetPaperIndex(), 2);
  // Positions outside the list change nothing.
  for (int position : {-1, 4, 100}) {
    printX.SetPaperIndex(position);
    EXPECT_EQ(port.PageSize().name(), u"Photo 10x15"_qs) << position;
  }
  // A paper the printer does not list: position 0, or none for showing.
  port.Layout.setPageSize(QPageSize(QPageSize::B5));
  EXPECT_EQ(printX.GetPaperIndex(), 0);
  EXPECT_EQ(printX.FindPaperIndex(), -1);
}

TEST(TPrintX, PaperChoiceByNumber) {
  TFakePrinterPort port = MakePort();
  TPrintX printX(port);
  printX.SetPaperSize(9);  // the printer's own A4 entry
  EXPECT_EQ(port.PageSize().name(), u"A4 plain paper"_qs);
  printX.SetPaperSize(8);  // not offered by the printer: Qt's A3
  EXPECT_EQ(port.PageSize().id(), QPageSize::A3);
  printX.SetPaperSize(999);  // unknown: nothing changes
  EXPECT_EQ(port.PageSize().id(), QPageSize::A3);
}

TEST(TPrintX, ChangingThePrinterReloadsThePapers) {
  TFakePrinterPort port = MakePort();
  TPrintX printX(port);
  EXPECT_EQ(printX.Papers().size(), 4);
  port.SetPrinterName(u"Plotter"_qs);
  EXPECT_EQ(printX.Papers(), (QList<int>{8, 9}));
  printX.SetPaperIndex(0);
  EXPECT_EQ(port.PageSize().id(), QPageSize::A3);
}

TEST(TPrintX, OrientationQualityAndResolution) {
  TFakePrinterPort port = MakePort();
  TPrintX printX(port);
  printX.SetOrientation(TPrintX::Landscape);
  EXPECT_EQ(port.Orientation(), QPageLayout::Landscape);
  printX.SetOrientation(3);  // not an orientation
  EXPECT_EQ(port.Orientation(), QPageLayout::Landscape);
  printX.SetOrientation(TPrintX::Portrait);
  EXPECT_EQ(port.Orientation(), QPageLayout::Portrait);

  printX.SetPrintQuality(300);
  EXPECT_EQ(printX.GetPrintQuality(), 300);
  EXPECT_EQ(printX.GetPrinterResolution(), QSize(300, 300));
  printX.SetPrintQuality(0);
  printX.SetPrintQuality(-3);
  EXPECT_EQ(port.Resolution(), 300);
}
