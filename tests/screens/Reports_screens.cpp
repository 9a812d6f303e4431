// Scenes of the reports window on a generated tree: the window as it opens, each of the three
// reports, the grid's pop-up menu with its filter commands, a filter applied, the value dialog in
// both modes and the print preview of the person list.
#include "tests/screens/ScreenScenes.h"

#include "controls/fgpPreview_L.h"
#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Details.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uLocal.h"
#include "mainwindow/f_Filter.h"
#include "mainwindow/f_Reports.h"
#include "mainwindow/u_Reports.h"
#include "tests/support/TreeGenerator.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

// Gives twelve persons, at positions 0, 7, 14 up to 77, contact details; phones and cities cycle
// through five entries, so the sixth person repeats the first one's.
void AddContacts(const QStringList& ids) {
  const char* phones[] = {"0501234567", "0559876543", "+966 11 456 7890", "0533334444", "0547771212"};
  const char* cities[] = {"الرياض", "جدة", "مكة المكرمة", "الدمام", "المدينة المنورة"};
  for (int i = 0; i < 12 && i < ids.size(); ++i) {
    TPerson_Details details;
    details.cell_phone = QString::fromLatin1(phones[i % 5]);
    // A home phone is set only for i = 0, 3, 6 and 9.
    details.home_phone = i % 3 == 0 ? QStringLiteral("011 482 3310") : QString();
    details.email = QStringLiteral("person%1@example.com").arg(i + 1);
    // For i = 1 this gives 10 followed by 43218906, that is 1043218906.
    details.identity_no = QStringLiteral("10%1").arg(43210987 + i * 7919);
    details.address.street_1 = QStringLiteral("شارع الملك فهد");
    details.address.city = QString::fromUtf8(cities[i % 5]);
    details.address.country = QStringLiteral("السعودية");
    WritePersonDetails(ids[i * 7], details);
  }
}

}  // namespace

VEROQ_SCREEN_SCENE("reports") {
  QTemporaryDir folder;
  TGeneratedTree tree;
  if (!GenerateTree(folder.path() + QStringLiteral("/reports.vrq"), 300, 17, &tree)) return;
  AddContacts(tree.PersonIds);
  Tfrm_Reports form;
  form.resize(1100, 600);
  ShowReports();
  context.Grab(&form, QStringLiteral("reports-open"));
  const char* names[] = {"reports-person-list", "reports-contact-list", "reports-address-list"};
  // Rows 0 to 2 of the report list are run in turn and saved under the matching name.
  for (int report = 0; report < 3; ++report) {
    form.lst_Report->setCurrentRow(report);
    form.RunSelectedReport();
    context.Grab(&form, QString::fromLatin1(names[report]));
  }

  form.lst_Report->setCurrentRow(0);
  form.RunSelectedReport();
  // With the current cell first in a text column (gender) and then in a number column (date of
  // birth), PreparePopup builds the menu for each, grabbed as popup-text and popup-number.
  form.G->SetCurrentCell(ReportColumn(QStringLiteral("gender")), 3);
  form.PreparePopup();
  form.pop_G->popup(form.G->mapToGlobal(QPoint(form.G->width() / 2, 80)));
  // processEvents lets the menu appear before it is grabbed.
  QApplication::processEvents();
  context.Grab(form.pop_G, QStringLiteral("reports-popup-text"));
  form.pop_G->hide();
  form.G->SetCurrentCell(ReportColumn(QStringLiteral("date_of_birth_g")), 3);
  form.PreparePopup();
  form.pop_G->popup(form.G->mapToGlobal(QPoint(form.G->width() / 2, 80)));
  QApplication::processEvents();
  // The filter submenu is opened at the menu's bottom-left, so both are on screen for their grabs.
  form.mnu_Filter->popup(form.pop_G->geometry().bottomLeft());
  QApplication::processEvents();
  context.Grab(form.pop_G, QStringLiteral("reports-popup-number"));
  context.Grab(form.mnu_Filter, QStringLiteral("reports-popup-number-sub"));
  form.mnu_Filter->hide();
  form.pop_G->hide();

  form.G->SetCurrentCell(ReportColumn(QStringLiteral("gender")), 3);
  // Filters on the value in row 3 of the gender column, read from the grid itself.
  form.SetFilter({QStringLiteral("s"), foEqual, form.G->Cells(form.G->Col(), 3), {}});
  context.Grab(&form, QStringLiteral("reports-filtered"));

  Tfrm_Filter& dialog = *form.frm_Filter;
  // The prompt fills %s with the header of the Name1 column (row 0) and ends with a colon.
  dialog.Prompt = SafeFormat(Tr::_(QStringLiteral("%s is equal to")),
                             {form.G->Cells(ReportColumn(QStringLiteral("Name1")), 0)}) + QStringLiteral(" :");
  // Mode 0 takes one value; kRangeMode below takes the two bounds in txt_Value_1 and txt_Value_2.
  dialog.Mode = 0;
  dialog.txt_Value_1->setText(QStringLiteral("عبد الله"));
  context.Grab(&dialog, QStringLiteral("reports-filter-dialog"));
  dialog.hide();
  dialog.Prompt = Tr::_(QStringLiteral("Enter the smallest number and the greatest number"));
  dialog.Mode = Tfrm_Filter::kRangeMode;
  dialog.txt_Value_1->setText(QStringLiteral("19500101"));
  dialog.txt_Value_2->setText(QStringLiteral("19991231"));
  context.Grab(&dialog, QStringLiteral("reports-filter-between"));
  dialog.hide();

  form.bt_Filter->click();  // back to the whole list
  // Queued before PreviewClicked, since the grab can only happen once the preview window exists;
  // the lambda sizes and grabs the preview, then reject closes it.
  QTimer::singleShot(0, [&] {
    // Nothing is grabbed when no preview window exists.
    if (TfrmGPPreview* preview = form.gPrint.PreviewWindow()) {
      preview->resize(1000, 720);
      context.Grab(preview, QStringLiteral("reports-preview"));
      preview->reject();
    }
  });
  form.PreviewClicked();
  CloseTreeDatabase();
}
