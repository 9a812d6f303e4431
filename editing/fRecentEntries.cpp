// The recent entries window.
#include "editing/fRecentEntries.h"

#include "controls/wubGrid.h"
#include "editing/uRecentEntries.h"
#include "foundation/QivUtil.h"
#include "foundation/uDateForms.h"
#include "foundation/uLocal.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using Tr::_;

namespace {

QLabel* NewPanel(QWidget* parent, const char* name) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setTextFormat(Qt::PlainText);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setMinimumHeight(22);
  return panel;
}

}  // namespace

TfrmLastUpdated::TfrmLastUpdated(QWidget* parent)
    : TfrmListWindow(QStringLiteral("frmLastUpdated"), QStringLiteral("bt_StayOnTop"), parent) {
  // Two rows share the top of the window: the caption, date edit and Show button, then a stretch
  // that pushes btStayOnTop to the far end.
  resize(640, 620);
  // Kept as a function object so another clock can be put in before LoadList runs; LoadList counts
  // seven days back from whatever it returns.
  Today = [] { return QDate::currentDate(); };
  lbl_Last_Updates = new QLabel(this);
  lbl_Last_Updates->setObjectName(QStringLiteral("lbl_Last_Updates"));
  lbl_Last_Updates->setTextFormat(Qt::PlainText);
  dtAdded = new QDateEdit(this);
  dtAdded->setObjectName(QStringLiteral("dtAdded"));
  dtAdded->setCalendarPopup(true);
  // A date reads left to right, as in the grids below; right to left the edit would put its fields
  // in the other order.
  dtAdded->setLayoutDirection(Qt::LeftToRight);
  btShowAdded = new QPushButton(this);
  btShowAdded->setObjectName(QStringLiteral("btShowAdded"));
  btShowAdded->setAutoDefault(false);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* row = new QHBoxLayout;
  row->addWidget(lbl_Last_Updates);
  row->addWidget(dtAdded);
  row->addWidget(btShowAdded);
  row->addStretch();
  row->addWidget(btStayOnTop);
  column->addLayout(row);
  pnl_Entries = NewPanel(this, "pnl_Entries");
  gAdded = NewListGrid("gAdded", this);
  pnl_Updates = NewPanel(this, "pnl_Updates");
  gEdited = NewListGrid("gEdited", this);
  for (TWubGrid* grid : {gAdded, gEdited}) grid->Model().KeepBlankRow = true;  // at least one row shown
  column->addWidget(pnl_Entries);
  column->addWidget(gAdded, 1);
  column->addWidget(pnl_Updates);
  column->addWidget(gEdited, 1);
  for (TWubGrid* grid : {gAdded, gEdited}) {
    // The same person mapping, keyed on RecentCol::Id, is applied to both grids, so the two lists
    // behave alike.
    SetGridPersons(grid, {{{TPersonColumn::AnyColumn, RecentCol::Id}}, {RecentCol::Id}, false});
    SortDateColumnByStamp(grid->Model());
  }
  // Only the Show button reloads; changing the date alone leaves both grids as they were.
  connect(btShowAdded, &QPushButton::clicked, this, &TfrmLastUpdated::ShowChanges);
}

void TfrmLastUpdated::TranslateTexts() {
  setWindowTitle(_(QStringLiteral("Entry Transactions")));
  // The colon is added outside the translated text, so translations never carry it.
  lbl_Last_Updates->setText(_(QStringLiteral("Show entries and modifications since this date")) + QLatin1Char(':'));
  btShowAdded->setText(_(QStringLiteral("Show")));
  pnl_Entries->setText(QStringLiteral("  ") + _(QStringLiteral("Entries")));
  pnl_Updates->setText(QStringLiteral("  ") + _(QStringLiteral("Modifications")));
  // The short form of the program's other dates. The edit writes the digits of its locale, so it
  // takes the language's locale only where that writes the language's digits; the calendar keeps
  // the language's month names.
  const TDateForms forms = LanguageDateForms();
  const QLocale language = LanguageLocale();
  // The edit takes the language's locale only when that locale's zero digit is the first digit of
  // the language's date forms; otherwise it falls back to the C locale, so the edit's digits still
  // agree with the program's other dates.
  dtAdded->setLocale(language.zeroDigit() == forms.Digits.left(1) ? language : QLocale::c());
  // The calendar popup always keeps the language's locale, whatever the edit took, so month and
  // day names stay translated.
  dtAdded->calendarWidget()->setLocale(language);
  dtAdded->setDisplayFormat(forms.Date);
}

void TfrmLastUpdated::LoadList() {
  // If Today returns some day, the picker shows the day seven days earlier, and both lists are
  // loaded at once for it.
  dtAdded->setDate(Today().addDays(-7));
  ShowChanges();
}

void TfrmLastUpdated::ShowChanges() {
  // THourglass is held for the whole scope, so the busy cursor stays up through both queries.
  THourglass hourglass;
  const QDate since = dtAdded->date();
  QList<TPersonChange> changes;
  // One list serves both queries: it is loaded into gAdded before ListModificationsSince is given
  // it again, so gAdded must be filled first.
  ListEntriesSince(since, changes);
  LoadRecentEntries(gAdded->Model(), changes, TRecentKind::Entries);
  ListModificationsSince(since, changes);
  LoadRecentEntries(gEdited->Model(), changes, TRecentKind::Modifications);
  // Scrolls each grid back to its first data row, just below the fixed rows, since a new load can
  // leave an old scroll position.
  for (TWubGrid* grid : {gAdded, gEdited}) grid->SetTopRow(grid->FixedRows());
}

TfrmLastUpdated& frmLastUpdated() {
  // QPointer goes null if the window is destroyed, so the next call builds a fresh one under the
  // main form.
  static QPointer<TfrmLastUpdated> window;
  if (!window) window = new TfrmLastUpdated(Coordinator().MainForm());
  return *window;
}
