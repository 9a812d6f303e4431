// Scenes of the controls: message boxes, a grid sorted by a date column, edit and memo boxes with
// mixed Arabic and numbers, collapsible panels folded and open, the print preview's first two pages,
// every tab of the page setup dialog and the printed report.
#include "tests/screens/ScreenScenes.h"

#include "controls/CollapsePanel.h"
#include "controls/PrinterPort.h"
#include "controls/WubControls.h"
#include "controls/WubGridPrintL.h"
#include "controls/fgpPreview_L.h"
#include "controls/fgpSetup.h"
#include "controls/wubGrid.h"
#include "foundation/fMsg.h"
#include "foundation/uLocal.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// The three arrays are read together by the same index, so row i shows kNames[i], kBirths[i] and
// kHijri[i]. The birth dates are dd/mm/yyyy and are not in date order, so sorting changes the
// order of the rows.
const char* const kNames[] = {"محمد بن عبد الله بن أحمد", "فاطمة بنت علي بن حسن", "عبد الرحمن بن صالح",
                              "خديجة بنت محمد", "إبراهيم بن يوسف بن يعقوب", "عائشة بنت عمر"};
const char* const kBirths[] = {"01/09/1976", "02/08/1911", "03/07/1966", "14/02/1890", "30/11/2001", "05/05/1955"};
const char* const kHijri[] = {"1396 هـ", "1329 هـ", "1386 هـ", "1307 هـ", "1422 هـ", "1374 هـ"};

// Row 0 holds the captions, and rows 1 to rows hold data, with column 0 numbering them. Data
// repeats every six rows, and rows past 6 add their number to the name, so names stay distinct:
// row 7 shows kNames[0] followed by " 7". Every fourth row (4, 8, ...) gets the long note.
void FillPersons(TWubGrid& grid, int rows) {
  grid.SetColCount(5);
  grid.SetRowCount(rows + 1);
  grid.SetColumnWidths({40, 220, 110, 90, 260});
  if (grid.RightToLeft())
    grid.SetColumnCaptions({QString(), QStringLiteral("الاسم"), QStringLiteral("تاريخ الميلاد"),
                            QStringLiteral("هجري"), QStringLiteral("ملاحظات")});
  else
    grid.SetColumnCaptions({QString(), QStringLiteral("Name"), QStringLiteral("Birth date"), QStringLiteral("Hijri"),
                            QStringLiteral("Notes")});
  for (int row = 1; row <= rows; ++row) {
    const int i = (row - 1) % 6;
    grid.SetCells(0, row, QString::number(row));
    grid.SetCells(1, row, QString::fromUtf8(kNames[i]) + (row > 6 ? QStringLiteral(" %1").arg(row) : QString()));
    grid.SetCells(2, row, QString::fromUtf8(kBirths[i]));
    grid.SetCells(3, row, QString::fromUtf8(kHijri[i]));
    grid.SetCells(4, row, row % 4 == 0 ? QStringLiteral("ولد في مكة المكرمة سنة 1375 هـ (1955 م) وعاش في المدينة المنورة")
                                       : QStringLiteral("ولد في بغداد (العراق)."));
  }
}

}  // namespace

VEROQ_SCREEN_SCENE("controls-collapse-panels") {
  QWidget window;
  window.resize(420, 420);
  auto* column = new QVBoxLayout(&window);
  for (int i = 0; i < 3; ++i) {
    auto* panel = new TCollapsePanel(&window);
    panel->SetTitle(i == 0 ? QStringLiteral("الأسماء") : i == 1 ? QStringLiteral("التواريخ") : QStringLiteral("الملاحظات"));
    auto* form = new QFormLayout(panel);
    form->setContentsMargins(8, 32, 8, 8);
    for (int j = 0; j < 3; ++j) {
      auto* edit = new TWubEdit(panel);
      // (i + j) % 6 shifts the starting name for each panel, so panel 1 shows names 1 to 3 and
      // panel 2 shows names 2 to 4.
      edit->SetText(QString::fromUtf8(kNames[(i + j) % 6]));
      form->addRow(new QLabel(QStringLiteral("الحقل %1").arg(j + 1), panel), edit);
    }
    column->addWidget(panel);
  }
  column->addStretch();
  context.Grab(&window, QStringLiteral("collapse-panels-open"));
  // Only direct children are searched, and the panels are the only widgets added straight to the
  // window, so at(1) is the middle panel. It is folded and then opened again, so the last grab
  // shows the state after reopening.
  const auto panels = window.findChildren<TCollapsePanel*>(Qt::FindDirectChildrenOnly);
  panels.at(1)->SetCollapse(true);
  context.Grab(&window, QStringLiteral("collapse-panels-one-folded"));
  panels.at(1)->SetCollapse(false);
  context.Grab(&window, QStringLiteral("collapse-panels-unfolded-again"));
}

VEROQ_SCREEN_SCENE("controls-edit-memo") {
  QWidget window;
  window.resize(520, 260);
  auto* form = new QFormLayout(&window);
  auto* edit = new TWubEdit(&window);
  edit->SetText(QStringLiteral("ولد في مكة المكرمة سنة 1375 هـ (1955 م)."));
  auto* hinted = new TWubEdit(&window);
  hinted->SetTextHint(QStringLiteral("اكتب اسم الشخص"));
  auto* number = new TWubEdit(&window);
  number->SetNumbersOnly(true);
  number->SetText(QStringLiteral("1375"));
  auto* memo = new TWubMemo(&window);
  memo->SetText(QStringLiteral("ولد في مكة المكرمة سنة 1375 هـ (1955 م).\nانتقل إلى المدينة المنورة عام 1390 هـ، "
                               "ثم إلى الرياض.\nJohn Smith (1950)"));
  form->addRow(QStringLiteral("الميلاد"), edit);
  form->addRow(QStringLiteral("الاسم"), hinted);
  form->addRow(QStringLiteral("السنة"), number);
  form->addRow(QStringLiteral("ملاحظات"), memo);
  context.Grab(&window, QStringLiteral("edit-memo"));
}

VEROQ_SCREEN_SCENE("controls-grid-sorted-by-date") {
  TWubGrid grid;
  grid.SetRightToLeft(context.RightToLeft());
  FillPersons(grid, 6);
  grid.resize(760, 220);
  grid.SortByColumn(2, false);
  context.Grab(&grid, QStringLiteral("grid-sorted-by-birth-date"));
}

VEROQ_SCREEN_SCENE("controls-message-boxes") {
  // Messages of the program itself, in the loaded language.
  using Tr::_;
  const QString name = context.RightToLeft() ? QStringLiteral("محمد بن علي") : QStringLiteral("Muhammad bin Ali");
  const struct {
    const char* Name;
    QString Text;
    QString Caption;
    int Flags;
  } boxes[] = {
      {"msg-confirm",
       _("This will remove this person and delete all its relationships.") +
           SafeFormat(_("|Continue to remove: %* ?"), {name}),
       _("Confirm"), MB_YESNO | MB_ICONQUESTION},
      {"msg-error", _("Can't delete this person."), _("Talmir Veroq"), MB_OK | MB_ICONERROR},
      {"msg-retry", _("The tree cannot be saved over itself. Please choose another file name."),
       _("Talmir Veroq"), MB_ABORTRETRYIGNORE | MB_ICONWARNING},
  };
  for (const auto& box : boxes) {
    TfrmMsg form;
    // In right to left, the alignment and reading flags are added to each box's own flags. Prepare
    // runs after all fields are set and before the grab.
    form.Flags = box.Flags | (context.RightToLeft() ? MB_RIGHT | MB_RTLREADING : 0);
    form.MsgText = box.Text;
    form.CaptionText = box.Caption;
    form.Prepare();
    context.Grab(&form, QString::fromLatin1(box.Name));
  }
}

VEROQ_SCREEN_SCENE("controls-print-preview-setup-pdf") {
  QTemporaryDir temporary;
  TQtPrinterPort port;
  // The port has an empty printer name and an output file in the temporary folder, so printing
  // goes to that PDF at 150 dpi. It is installed globally until the reset at the end.
  port.SetPrinterName(QString());
  port.SetResolution(150);
  port.SetOutputFileName(temporary.filePath(QStringLiteral("report.pdf")));
  SetPrinterPort(&port);
  {
    TWubGrid grid;
    grid.SetRightToLeft(context.RightToLeft());
    // 120 rows make the report run past one page, so the preview has a second page to show.
    FillPersons(grid, 120);
    TWubGridPrintL print;
    print.SetGrid(&grid);
    print.BiDiMode = context.RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    print.Title.SetCaption(QStringLiteral("تقرير الأشخاص"));
    print.Header.SetCaption(QStringLiteral("شجرة العائلة"));
    print.Footer.LeftSection = {ctDate, QString()};
    print.Footer.MiddleSection = {ctPageNumber, QString()};
    print.Footer.RightSection = {ctTime, QString()};
    print.TextUpper.SetText({QStringLiteral("جميع الأفراد الأحياء والمتوفين")});
    print.TextLower.SetText({QStringLiteral("النص السفلي للتقرير")});
    // The pages are built before the preview is made and before PageCount is read below.
    print.BuildPages();

    TfrmGPPreview preview(print);
    preview.resize(1000, 760);
    context.Grab(&preview, QStringLiteral("preview-page1"));
    preview.NextPage();
    context.Grab(&preview, QStringLiteral("preview-page2"));
    preview.ZoomClicked();
    context.Grab(&preview, QStringLiteral("preview-page2-zoomed"));

    // Every tab of the setup dialog is grabbed in turn, up to the tab widget's count.
    TfrmWubSetup setup(nullptr, &port);
    setup.txtTitle->SetText(QStringLiteral("تقرير الأشخاص"));
    setup.txtHeader->SetText(QStringLiteral("شجرة العائلة"));
    setup.txtTextUpper->SetText(QStringLiteral("النص العلوي"));
    setup.txtTextLower->SetText(QStringLiteral("النص السفلي"));
    for (int tab = 0; tab < setup.PageControl1->count(); ++tab) {
      setup.PageControl1->setCurrentIndex(tab);
      context.Grab(&setup, QStringLiteral("page-setup-tab%1").arg(tab + 1));
    }

    // If BeginDoc gives no painter, nothing is printed and no PDF pages are passed on. Otherwise
    // at most two pages are rendered, with NewPage called only between pages.
    QPainter* canvas = port.BeginDoc();
    if (canvas) {
      for (int page = 1; page <= qMin(2, print.PageCount()); ++page) {
        if (page > 1) port.NewPage();
        print.SetCurrentPage(page);
        print.RenderPage(*canvas, print.EffectivePrintZoom());
      }
      port.EndDoc();
      context.PdfPages(port.OutputFileName(), QStringLiteral("printed"));
    }
  }
  SetPrinterPort(nullptr);
}
