// The notes and summaries windows (fNotesWindows.h).
#include "editing/fNotesWindows.h"

#include "controls/WubControls.h"
#include "controls/WubGridModel.h"
#include "controls/wubGrid.h"
#include "database/uSQL.h"
#include "database/uVeroq_Db_Lists.h"
#include "editing/uFindNext.h"
#include "foundation/QivUtil.h"
#include "foundation/uDateForms.h"
#include "foundation/uLocal.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using Tr::_;

TfrmPersonTexts::TfrmPersonTexts(const QString& ObjectName, std::function<QString()> Title,
                                 std::function<QString()> TextCaption, std::function<void(TSet&)> Loader,
                                 QWidget* parent)
    : TfrmListWindow(ObjectName, QStringLiteral("bt_StayOnTop"), parent),
      FTitle(std::move(Title)),
      FTextCaption(std::move(TextCaption)),
      FLoader(std::move(Loader)) {
  g = NewListGrid("g", this);
  g->SetColCount(ModifiedCol + 1);
  // A press on any data cell of a row shows that row's person (IdCol); no id columns are given for
  // opening trees.
  SetGridPersons(g, {{{TPersonColumn::AnyColumn, IdCol}}, {}, true});
  g->OnDblClick = [this] {
    const QString id = TrimText(g->Cells(IdCol, g->Row()));
    // The row is checked against FixedRows, so a double click on the header does nothing; a blank
    // id is skipped as well.
    if (g->Row() >= g->FixedRows() && !id.isEmpty()) Coordinator().LocateInMainTree(id);
  };
  // Cells are painted with the current find text marked. The textChanged connection at the end
  // repaints the viewport, so the marks follow each keystroke.
  g->OnDrawCell = [this](QPainter& canvas, int col, int row, const QRect& rect) {
    DrawFoundCell(*g, canvas, col, row, rect, txtFind->Text());
  };

  txtFind = new TWubEdit(this);
  txtFind->setObjectName(QStringLiteral("txtFind"));
  txtFind->installEventFilter(this);
  bt_Find = new QPushButton(this);
  bt_Find->setObjectName(QStringLiteral("bt_Find"));
  bt_Update = new QPushButton(this);
  bt_Update->setObjectName(QStringLiteral("bt_Update"));
  auto* tools = new QHBoxLayout;
  tools->addWidget(txtFind, 1);
  tools->addWidget(bt_Find);
  tools->addWidget(bt_Update);
  tools->addWidget(btStayOnTop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tools);
  layout->addWidget(g, 1);
  resize(620, 420);

  connect(bt_Find, &QPushButton::clicked, this, &TfrmPersonTexts::FindNext);
  connect(bt_Update, &QPushButton::clicked, this, &TfrmPersonTexts::Reload);
  connect(txtFind, &TWubEdit::textChanged, g->viewport(), qOverload<>(&QWidget::update));
}

void TfrmPersonTexts::TranslateTexts() {
  setWindowTitle(FTitle());
  bt_Update->setText(_("Update"));
  bt_Find->setText(_("Find"));
  txtFind->SetTextHint(_("Enter text to find"));
}

void TfrmPersonTexts::Reload() {
  TSet table;
  FLoader(table);
  // Old rows are removed before filling, so a reload never keeps rows of an earlier read.
  g->RemoveAllRows();
  // A list without rows keeps the blank row under the header: filled with none, the grid would
  // lose its header row and show the header as its first row.
  if (table.size() > 1) FillGrid(g->Model(), table, QString(), false);
  // Each data row's day, loaded in ISO form, is rewritten in the short form of the loaded
  // language. The loop starts below the fixed rows, so the header is left alone.
  const TDateForms forms = LanguageDateForms();
  TWubGridModel& model = g->Model();
  model.BeginUpdate();
  for (int row = model.FixedRows(); row < model.RowCount(); ++row)
    model.SetCells(ModifiedCol, row, IsoDateShortText(model.Cells(ModifiedCol, row), forms));
  model.EndUpdate();
  g->update();
}

void TfrmPersonTexts::LoadList() {
  // The widths first, so that the rows take the heights their texts need in them.
  g->SetColumnWidths({30, -1, 100, 300, 100});
  Reload();
  // Set after Reload, so that these captions replace whatever loading wrote into the header row.
  g->SetColumnCaptions({QString(), QString(), _("Name"), FTextCaption(), _("Last Modified")});
  g->setFocus();
}

void TfrmPersonTexts::FindNext() {
  const int first = g->FixedRows();
  if (g->RowCount() <= first) return;
  const int row = FindNextRow(g->Model(), {NameCol, TextCol}, g->Row(), txtFind->Text(), TFindMatch::Anywhere);
  // The row FindNextRow gives is checked again against the name and text joined with nothing
  // between them, so a text across their border matches. For example, a name ending "ab" and a
  // note starting "cd" join to "abcd", which holds "bc". No row at or below the first data row, or
  // no match, sends the current cell back to the first row.
  const bool found =
      row >= first && CellMatches(g->Cells(NameCol, row) + g->Cells(TextCol, row), TrimText(txtFind->Text()),
                                  TFindMatch::Anywhere);
  if (!found) {
    g->SetCurrentCell(g->Col(), first);
    return;
  }
  g->SetCurrentCell(TextCol, row);
  // The match is scrolled to the top of the grid. The focus returns to the box only when the box
  // is shown, so Enter can be pressed again for the next match.
  g->SetTopRow(row);
  if (txtFind->isVisible()) txtFind->setFocus();
}

bool TfrmPersonTexts::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == txtFind && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    // Enter runs the find and is consumed; every other event goes on to the base's filter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FindNext();
      return true;
    }
  }
  return TfrmListWindow::eventFilter(Watched, Event);
}

// Title and caption are lambdas, so _ runs each time they are asked for and gives the texts of the
// language loaded then.
TfrmNotes::TfrmNotes(QWidget* parent)
    : TfrmPersonTexts(
          QStringLiteral("frmNotes"), [] { return _("Notes"); }, [] { return _("Notes"); }, ListPersonsWithNotes,
          parent) {}

TfrmBriefing::TfrmBriefing(QWidget* parent)
    : TfrmPersonTexts(
          QStringLiteral("frmBriefing"), [] { return _("Summaries"); }, [] { return _("Summary"); },
          ListPersonsWithBriefing, parent) {}

namespace {

template <typename TWindow>
TWindow& SingleWindow(QPointer<TWindow>& Window) {
  // The QPointer turns null when the window is deleted, so the next call makes a new one under the
  // main form.
  if (!Window) Window = new TWindow(Coordinator().MainForm());
  return *Window;
}

}  // namespace

TfrmNotes& frmNotes() {
  static QPointer<TfrmNotes> window;
  return SingleWindow(window);
}

TfrmBriefing& frmBriefing() {
  static QPointer<TfrmBriefing> window;
  return SingleWindow(window);
}
