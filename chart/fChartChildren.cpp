// The children dialog (see fChartChildren.h).
#include "chart/fChartChildren.h"

#include "chart/uChartWindowRules.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Kinship.h"
#include "foundation/uLocal.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using Tr::_;

namespace {

// Each entry holds the child's TsPerson under PersonItemRole: person_id the id, text1 the gender.
QString EntryId(const QListWidgetItem* Item) { return Item->data(PersonItemRole).value<TsPerson>().person_id; }
QString EntryGender(const QListWidgetItem* Item) { return Item->data(PersonItemRole).value<TsPerson>().text1; }

}  // namespace

// Both gender boxes start ticked, so the first LoadChildren ticks every child whose gender is "m"
// or "f". The texts are set by TranslateTexts at the end of construction and again on each show.
Tfrm_Chrt_Cildren_List::Tfrm_Chrt_Cildren_List(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("frm_Chrt_Cildren_List"));
  chk_Males = new QCheckBox(this);
  chk_Males->setObjectName(QStringLiteral("chk_Males"));
  chk_Males->setChecked(true);
  chk_Females = new QCheckBox(this);
  chk_Females->setObjectName(QStringLiteral("chk_Females"));
  chk_Females->setChecked(true);
  lstChildren = new QListWidget(this);
  lstChildren->setObjectName(QStringLiteral("lstChildren"));
  bt_Ok = new QPushButton(this);
  bt_Ok->setObjectName(QStringLiteral("bt_Ok"));
  bt_Ok->setDefault(true);
  bt_Cancel = new QPushButton(this);
  bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));

  auto* top = new QHBoxLayout;
  top->addWidget(chk_Males);
  top->addWidget(chk_Females);
  top->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(bt_Ok);
  bottom->addWidget(bt_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(lstChildren, 1);
  layout->addLayout(bottom);
  resize(320, 380);

  connect(chk_Males, &QCheckBox::clicked, this, &Tfrm_Chrt_Cildren_List::FilterClicked);
  connect(chk_Females, &QCheckBox::clicked, this, &Tfrm_Chrt_Cildren_List::FilterClicked);
  connect(bt_Ok, &QPushButton::clicked, this, &Tfrm_Chrt_Cildren_List::OkClicked);
  // Clearing FConfirmed here makes Choose return false on Cancel. Closing by Esc or the title bar
  // also leaves it false, because showEvent reset it.
  connect(bt_Cancel, &QPushButton::clicked, this, [this] {
    FConfirmed = false;
    reject();
  });
  TranslateTexts();
}

void Tfrm_Chrt_Cildren_List::LoadChildren(const QString& PersonId) {
  TSet table;
  GetChildIds(PersonId, table);
  QStringList ids;
  // Row 0 of the table is skipped. Column 0 of each later row is a child id. The ids are compared
  // in order, so the same children in another order rebuild the list.
  for (qsizetype r = 1; r < table.size(); ++r) ids.append(table.at(r).value(0));
  // The same person with the same children keeps the list exactly as the user left it, ticks
  // included.
  if (PersonId == FLoadedId && ids == FLoadedChildIds) return;

  // The same person with other children keeps the ticks of the children still listed.
  QHash<QString, bool> kept;
  // Ticks are only carried over for the same person. A different person starts with an empty map,
  // so every child is ticked by gender alone.
  if (PersonId == FLoadedId)
    for (int i = 0; i < lstChildren->count(); ++i)
      kept.insert(EntryId(lstChildren->item(i)), lstChildren->item(i)->checkState() == Qt::Checked);
  FLoadedId = PersonId;
  FLoadedChildIds = ids;
  ClearPersonListBox(lstChildren);
  if (!ids.isEmpty()) AddPersonsToStrings(table, lstChildren, false);
  for (int i = 0; i < lstChildren->count(); ++i) {
    QListWidgetItem* item = lstChildren->item(i);
    TsPerson person = item->data(PersonItemRole).value<TsPerson>();
    // text1 is overwritten with the gender, because ApplyGenderFilter and EntryGender read the
    // gender from there.
    person.text1 = GetGender(person.person_id);
    item->setData(PersonItemRole, QVariant::fromValue(person));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  }
  // The filter runs first and the kept ticks override it. For example, with Males on and Females
  // off, a kept "f" child the user had ticked stays ticked, while a newly listed "f" child is
  // unticked.
  ApplyGenderFilter(chk_Males->isChecked(), chk_Females->isChecked());
  for (int i = 0; i < lstChildren->count(); ++i) {
    QListWidgetItem* item = lstChildren->item(i);
    const auto tick = kept.constFind(EntryId(item));
    if (tick != kept.constEnd()) item->setCheckState(*tick ? Qt::Checked : Qt::Unchecked);
  }
}

void Tfrm_Chrt_Cildren_List::ApplyGenderFilter(bool Males, bool Females) {
  for (int i = 0; i < lstChildren->count(); ++i) {
    QListWidgetItem* item = lstChildren->item(i);
    const QString gender = EntryGender(item);
    // A gender other than "m" or "f", such as an empty one, is always unticked, even with both
    // boxes set.
    const bool ticked = (gender == QLatin1String("m") && Males) || (gender == QLatin1String("f") && Females);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
}

// exec blocks until OK, Cancel or close. ChosenIds is left untouched unless the dialog was
// confirmed.
bool Tfrm_Chrt_Cildren_List::Choose(const QString& PersonId, QStringList& ChosenIds) {
  LoadChildren(PersonId);
  exec();
  if (FConfirmed) ChosenIds = FChosenIds;
  return FConfirmed;
}

void Tfrm_Chrt_Cildren_List::showEvent(QShowEvent* Event) {
  FConfirmed = false;
  // Opened from the chart's menu: its top at the cursor, its right edge at the cursor's x.
  const QPoint cursor = QCursor::pos();
  const QScreen* screen = QGuiApplication::screenAt(cursor);
  if (!screen) screen = QGuiApplication::primaryScreen();
  // Without any screen the dialog keeps its previous position.
  if (screen) move(ChildrenDialogTopLeft(cursor, frameGeometry().size(), screen->size()));
  // Translating again on each show picks up a language changed since the dialog was built.
  TranslateTexts();
  QDialog::showEvent(Event);
}

void Tfrm_Chrt_Cildren_List::TranslateTexts() {
  setWindowTitle(_("Select children"));
  chk_Males->setText(_("Males"));
  chk_Females->setText(_("Females"));
  bt_Ok->setText(_("&OK"));
  bt_Cancel->setText(_("&Cancel"));
}

void Tfrm_Chrt_Cildren_List::OkClicked() {
  // The list is rebuilt from the ticks alone, in list order, so a previous confirmation leaves
  // nothing behind.
  FChosenIds.clear();
  for (int i = 0; i < lstChildren->count(); ++i)
    if (lstChildren->item(i)->checkState() == Qt::Checked) FChosenIds.append(EntryId(lstChildren->item(i)));
  FConfirmed = true;
  accept();
}

// Clicking either box reapplies the filter to every child, which discards the user's own ticks.
void Tfrm_Chrt_Cildren_List::FilterClicked() { ApplyGenderFilter(chk_Males->isChecked(), chk_Females->isChecked()); }

Tfrm_Chrt_Cildren_List& frm_Chrt_Cildren_List() {
  // QPointer turns null if the dialog is deleted, for example together with its parent, so the
  // next call builds a new one. Its parent is whichever window is active at that first use, which
  // may be none.
  static QPointer<Tfrm_Chrt_Cildren_List> dialog;
  if (!dialog) dialog = new Tfrm_Chrt_Cildren_List(QApplication::activeWindow());
  return *dialog;
}
