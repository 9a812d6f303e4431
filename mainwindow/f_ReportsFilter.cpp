// The filter commands of the reports window: the pop-up menu's filter items, quick filters on the
// current cell, the dialog filters and the filter button's state (see f_Reports.h).
#include "mainwindow/f_Reports.h"

#include "controls/wubGrid.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "mainwindow/f_Filter.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using Tr::_;

namespace {

// The Kind tag each filter command stores in its TFilter: every text command passes kText and
// every number command passes kNumber, and the same op code (foEqual, say) is used under both
// tags.
const QString kText = QStringLiteral("s");
const QString kNumber = QStringLiteral("N");

// Fills the prompt format through SafeFormat with the column caption as its one argument, then
// appends " :" so the result reads as a label for the value box of frm_Filter.
QString Prompted(const QString& format, const QString& caption) {
  return SafeFormat(format, {caption}) + QStringLiteral(" :");
}

}  // namespace

// Wires each filter menu item to its slot. The quick items filter at once by the current cell, and
// the items with a dialog ask for their values first. Kind and op are captured by value, so each
// item keeps its own pair.
void Tfrm_Reports::ConnectFilterCommands() {
  auto quick = [this](QAction* action, const QString& kind, unsigned char op) {
    connect(action, &QAction::triggered, this, [this, kind, op] { QuickFilter(kind, op); });
  };
  quick(mnu_Filter_Equal, kText, foEqual);
  quick(mnu_Filter_NotEqual, kText, foNotEqual);
  quick(mnu_Filter_Contain, kText, foContains);
  quick(mnu_Filter_NotContain, kText, foNotContains);
  quick(mnu_Filter_Equal_N, kNumber, foEqual);
  quick(mnu_Filter_NotEqual_N, kNumber, foNotEqual);
  // The Less and Greater items use foAtMost and foAtLeast, so the bound itself passes the filter,
  // as the captions "or Equal To" say.
  quick(mnu_Filter_Less, kNumber, foAtMost);
  quick(mnu_Filter_Greater, kNumber, foAtLeast);
  // The prompts are translated when the command runs, so they follow the language loaded.
  using TPromptFormat = QString (*)();
  // The format is called and the caption is read from row 0 of the current column only when the
  // item is triggered, so the prompt names the column that is current at that moment.
  auto dialog = [this](QAction* action, const QString& kind, unsigned char op, TPromptFormat format) {
    connect(action, &QAction::triggered, this, [this, kind, op, format] {
      // A null format gives an empty prompt; DialogFilter then writes its own range prompt.
      DialogFilter(kind, op, format ? Prompted(format(), G->Cells(G->Col(), 0)) : QString());
    });
  };
  // Captureless lambdas convert to the function pointer, and the equal and not-equal prompts are
  // shared by the text items and the number items.
  const TPromptFormat equal = [] { return _(QStringLiteral("%s is equal to")); };
  const TPromptFormat notEqual = [] { return _(QStringLiteral("%s is not equal to")); };
  dialog(mnu_Equal, kText, foEqual, equal);
  dialog(mnu_NotEqual, kText, foNotEqual, notEqual);
  dialog(mnu_Contain, kText, foContains, [] { return _(QStringLiteral("%s is contains")); });
  dialog(mnu_NotContain, kText, foNotContains, [] { return _(QStringLiteral("%s dose not contain")); });
  dialog(mnu_Equal_N, kNumber, foEqual, equal);
  dialog(mnu_NotEqual_N, kNumber, foNotEqual, notEqual);
  dialog(mnu_Less_N, kNumber, foAtMost, [] { return _(QStringLiteral("%s is less than or equal to")); });
  dialog(mnu_Greater_N, kNumber, foAtLeast, [] { return _(QStringLiteral("%s is greater than or equal to")); });
  // Between has no format: DialogFilter recognises foBetween and supplies the range prompt.
  dialog(mnu_Between_N, kNumber, foBetween, nullptr);
}

// Only one group of commands is shown, chosen by whether the current cell's stored value is
// numeric, so a cell that holds a number never offers Contains.
void Tfrm_Reports::PreparePopup() {
  // The commands filter by the stored value and name it as the cell shows it ("Female", not "f").
  const QString value = G->Cells(G->Col(), G->Row());
  const bool number = IsNumeric(value);
  const QString shown = ReportDisplayText(G->Col(), value);
  const QList<QAction*> numberCommands = {mnu_Filter_Equal_N, mnu_Filter_NotEqual_N, mnu_Filter_Less,
                                          mnu_Filter_Greater, mnu_Equal_N,           mnu_NotEqual_N,
                                          mnu_Less_N,         mnu_Greater_N,         mnu_Between_N};
  const QList<QAction*> textCommands = {mnu_Filter_Equal, mnu_Filter_NotEqual, mnu_Filter_Contain,
                                        mnu_Filter_NotContain, mnu_Equal, mnu_NotEqual, mnu_Contain, mnu_NotContain};
  for (QAction* action : numberCommands) action->setVisible(number);
  for (QAction* action : textCommands) action->setVisible(!number);
  mnu_Filter->menuAction()->setVisible(true);
  // A non-numeric value gives the text title. A numeric value gives the date title when its column
  // is a date column, and the number title otherwise.
  const QString title = !number                        ? _(QStringLiteral("Text Filter"))
                        : IsReportDateColumn(G->Col()) ? _(QStringLiteral("Date Filter"))
                                                       : _(QStringLiteral("Number Filter"));
  mnu_Filter->setTitle(title);
  const QString more = QStringLiteral("...");
  // Number captions carry the shown value bare. The early return leaves the hidden text items with
  // their old captions.
  if (number) {
    mnu_Filter_Equal_N->setText(_(QStringLiteral("Equals")) + QLatin1Char(' ') + shown);
    mnu_Filter_NotEqual_N->setText(_(QStringLiteral("Dose Not Equal")) + QLatin1Char(' ') + shown);
    mnu_Filter_Less->setText(_(QStringLiteral("Lees Than or Equal To")) + QLatin1Char(' ') + shown);
    mnu_Filter_Greater->setText(_(QStringLiteral("Greater Than or Equal To")) + QLatin1Char(' ') + shown);
    mnu_Equal_N->setText(_(QStringLiteral("Equals")) + more);
    mnu_NotEqual_N->setText(_(QStringLiteral("Dose Not Equal")) + more);
    mnu_Less_N->setText(_(QStringLiteral("Lees Than")) + more);
    mnu_Greater_N->setText(_(QStringLiteral("Greater Than")) + more);
    mnu_Between_N->setText(_(QStringLiteral("Between")) + more);
    return;
  }
  // Text captions carry the shown value quoted through QuotedFilterValue.
  const QString quoted = QuotedFilterValue(shown);
  mnu_Filter_Equal->setText(_(QStringLiteral("Equals")) + QLatin1Char(' ') + quoted);
  mnu_Filter_NotEqual->setText(_(QStringLiteral("Dose Not Equal")) + QLatin1Char(' ') + quoted);
  mnu_Filter_Contain->setText(_(QStringLiteral("Contains")) + QLatin1Char(' ') + quoted);
  mnu_Filter_NotContain->setText(_(QStringLiteral("Dose Not Contain")) + QLatin1Char(' ') + quoted);
  mnu_Equal->setText(_(QStringLiteral("Equals")) + more);
  mnu_NotEqual->setText(_(QStringLiteral("Dose Not Equal")) + more);
  mnu_Contain->setText(_(QStringLiteral("Contains")) + more);
  mnu_NotContain->setText(_(QStringLiteral("Dose Not Contain")) + more);
}

// Filters by the cell's stored value rather than its shown text, and leaves Value2 at its default.
void Tfrm_Reports::QuickFilter(const QString& Kind, unsigned char Op) {
  TFilter filter;
  filter.Kind = Kind;
  filter.Op = Op;
  filter.Value1 = G->Cells(G->Col(), G->Row());
  SetFilter(filter);
}

// Runs frm_Filter modally. When the dialog is not accepted, the filter, its column and the grid
// stay as they were.
void Tfrm_Reports::DialogFilter(const QString& Kind, unsigned char Op, const QString& Prompt) {
  const bool range = Op == foBetween;
  frm_Filter->Prompt = range ? _(QStringLiteral("Enter the smallest number and the greatest number")) : Prompt;
  frm_Filter->Mode = range ? Tfrm_Filter::kRangeMode : 0;
  frm_Filter->exec();
  if (!frm_Filter->Accepted) return;
  TFilter filter;
  filter.Kind = Kind;
  filter.Op = Op;
  filter.Value1 = frm_Filter->txt_Value_1->text();
  // The second value box is read only in range mode; other ops leave Value2 at its default.
  if (range) filter.Value2 = frm_Filter->txt_Value_2->text();
  SetFilter(filter);
}

// Does nothing when the current column is a fixed column, so a click on the row header keeps the
// previous filter and its column.
void Tfrm_Reports::SetFilter(const TFilter& Filter) {
  const int col = G->Col();
  if (col < G->FixedCols()) return;
  CurrentFilter = Filter;
  // The column is remembered by its table name: two columns may carry the same caption.
  FilterColumnName = ReportColumnName(col);
  ApplyFilter(Filter, col);
}

// The hourglass lives only while the rows are filtered and the viewport is updated, and it is gone
// before the button changes.
void Tfrm_Reports::ApplyFilter(const TFilter& Filter, int Col) {
  {
    THourglass hourglass;
    FilterGridRows(G->Model(), Col, Filter);
    G->viewport()->update();
  }
  ShowFilterState(true);
}

// On both checks and enables the button. Off only unchecks it, so the button stays enabled for
// applying the filter again.
void Tfrm_Reports::ShowFilterState(bool On) {
  bt_Filter->setChecked(On);
  if (On) bt_Filter->setEnabled(true);
  ShowFilterTexts();
}

// There are three states, chosen from the check and from FilterColumnName. Checked means filtered.
// Unchecked with a remembered column means a filter waits to be applied again. Unchecked with no
// column means there is no filter.
void Tfrm_Reports::ShowFilterTexts() {
  const bool on = bt_Filter->isChecked();
  bt_Filter->setIcon(on ? img_Filtered : img_UnFiltered);
  if (on) {
    bt_Filter->setText(_(QStringLiteral("Filtered")));
    bt_Filter->setToolTip(_(QStringLiteral("Click to remove filter from the records")));
  } else if (!FilterColumnName.isEmpty()) {
    bt_Filter->setText(_(QStringLiteral("Unfiltered")));
    bt_Filter->setToolTip(_(QStringLiteral("Click to filter the records by using the last saved filter")));
  } else {
    bt_Filter->setText(_(QStringLiteral("No Filter")));
    bt_Filter->setToolTip(_(QStringLiteral("There is no current filter")));
  }
}
