// The section order dialog of the data sheet.
#include "editing/fSectionOrder.h"

#include "controls/CollapsePanel.h"
#include "editing/fmDataSheet.h"
#include "foundation/uLocal.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using Tr::_;

TfrmReorderControls::TfrmReorderControls(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmReorderControls"));
  setModal(true);
  // The list fills the left side and the buttons stack on the right.
  auto* row = new QHBoxLayout(this);
  lst = new QListWidget(this);
  lst->setObjectName(QStringLiteral("lst"));
  row->addWidget(lst, 1);

  auto* buttons = new QVBoxLayout;
  const auto add = [&](QPushButton*& button, const char* name, const QString& text) {
    button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(button);
  };
  // The arrows are fixed symbols and need no translation; OK and Cancel get their texts in
  // SetCaptions.
  add(btUp, "btUp", QStringLiteral("▲"));
  add(btDown, "btDown", QStringLiteral("▼"));
  buttons->addStretch();
  add(btOk, "btOk", QString());
  add(btCancel, "btCancel", QString());
  btOk->setDefault(true);
  row->addLayout(buttons);

  connect(btUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
  connect(btDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
  connect(btOk, &QPushButton::clicked, this, [this] {
    Confirmed = true;
    accept();
  });
  connect(btCancel, &QPushButton::clicked, this, [this] {
    Confirmed = false;
    reject();
  });
  // The captions are set once here and again on each show, so a language change takes effect the
  // next time the dialog opens.
  SetCaptions();
}

void TfrmReorderControls::SetCaptions() {
  setWindowTitle(_("Reorder Data Sections"));
  btOk->setText(_("&OK"));
  btCancel->setText(_("&Cancel"));
}

void TfrmReorderControls::showEvent(QShowEvent* event) {
  SetCaptions();
  // Cleared on every show, so only the OK pressed during this showing counts.
  Confirmed = false;
  QDialog::showEvent(event);
}

void TfrmReorderControls::SetSections(const QList<TSheetSection>& Order, const QList<bool>& Open) {
  lst->clear();
  for (int i = 0; i < Order.size(); ++i) {
    // The visible text is the translated section name, while the section's enum value is kept
    // under Qt::UserRole; Sections reads the order from that value, never from the text.
    auto* item = new QListWidgetItem(_(SheetSectionId(Order.at(i))), lst);
    item->setData(Qt::UserRole, int(Order.at(i)));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // An Open list shorter than Order leaves the extra sections unticked; for example, three
    // sections with two flags leave the third unticked.
    item->setCheckState(i < Open.size() && Open.at(i) ? Qt::Checked : Qt::Unchecked);
  }
  if (lst->count() > 0) lst->setCurrentRow(0);
}

QList<TSheetSection> TfrmReorderControls::Sections() const {
  QList<TSheetSection> order;
  for (int i = 0; i < lst->count(); ++i) order.append(TSheetSection(lst->item(i)->data(Qt::UserRole).toInt()));
  return order;
}

QList<bool> TfrmReorderControls::Ticked() const {
  QList<bool> open;
  for (int i = 0; i < lst->count(); ++i) open.append(lst->item(i)->checkState() == Qt::Checked);
  return open;
}

void TfrmReorderControls::MoveSelected(int Delta) {
  const int row = lst->currentRow();
  const int target = row + Delta;
  // Nothing happens with no selection or at either end: from row 0 with Delta -1 the target is -1,
  // so the list is unchanged.
  if (row < 0 || target < 0 || target >= lst->count()) return;
  // Taking the item out and inserting it again keeps its data and tick, and the selection follows
  // it to the new row.
  QListWidgetItem* item = lst->takeItem(row);
  lst->insertItem(target, item);
  lst->setCurrentRow(target);
}

bool EditSectionOrder(TframDataSheet& Sheet) {
  const QList<TSheetSection> order = Sheet.SectionOrder();
  QList<bool> open;
  // A section counts as open when it is not collapsed, which gives the initial ticks.
  for (const TSheetSection section : order) open.append(!Sheet.Section(section)->Collapse());
  // The dialog lives on the stack, parented to the sheet's window, and is gone when the command
  // returns.
  TfrmReorderControls dialog(Sheet.window());
  dialog.SetSections(order, open);
  dialog.exec();
  // Cancel or Esc leaves Confirmed false, and then nothing is stored.
  if (!dialog.Confirmed) return false;
  Sheet.StoreSectionOrder(dialog.Sections(), dialog.Ticked());
  return true;
}
