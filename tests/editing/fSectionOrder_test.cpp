// The section order dialog: moving items at and between the ends, and the data sheet's command
// storing a confirmed order (a cancelled one changes nothing).
#include "controls/CollapsePanel.h"
#include "editing/fSectionOrder.h"
#include "editing/fmDataSheet.h"
#include "foundation/u_Options.h"
#include "tests/database/FamilyFixture.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

using S = TSheetSection;

// Runs on the family fixture. AnswerDialog must be called before the click that opens the dialog,
// because it only queues the answer.
class SectionOrderTest : public FamilyTreeTest {
 protected:
  // Answers the next modal section order dialog with Answer after Edit changed it.
  static void AnswerDialog(const std::function<void(TfrmReorderControls&)>& Edit, bool Ok) {
    // A zero timer fires on the next event loop pass. Once the click has opened the modal dialog,
    // that pass is the dialog's own loop, so the dialog is found as the active modal widget.
    QTimer::singleShot(0, [Edit, Ok] {
      auto* dialog = qobject_cast<TfrmReorderControls*>(QApplication::activeModalWidget());
      // A failed assertion returns from this lambda only, so neither Edit nor a button runs.
      ASSERT_NE(dialog, nullptr);
      Edit(*dialog);
      (Ok ? dialog->btOk : dialog->btCancel)->click();
    });
  }
};

}  // namespace

TEST_F(SectionOrderTest, UpAndDownExchangeWithTheNeighbourButNotPastTheEnds) {
  struct TCase {
    int Row;
    bool Up;
    QList<S> Expected;
    int Selected;
  };
  const QList<S> order{S::Names, S::Dates, S::Notes};
  // Row 0 up and row 2 down are at the ends and change nothing. Row 1 exchanges with the neighbour
  // it moves towards, and the selection follows it: up selects row 0, down selects row 2.
  const TCase cases[] = {
      {0, true, order, 0},
      {2, false, order, 2},
      {1, true, {S::Dates, S::Names, S::Notes}, 0},
      {1, false, {S::Names, S::Notes, S::Dates}, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.Row << (c.Up ? " up" : " down"));
    TfrmReorderControls dialog;
    // Dates alone starts unticked. Wherever it ends up, for example index 2 after row 1 moves
    // down, its tick is still false.
    dialog.SetSections(order, {true, false, true});
    dialog.lst->setCurrentRow(c.Row);
    (c.Up ? dialog.btUp : dialog.btDown)->click();
    EXPECT_EQ(dialog.Sections(), c.Expected);
    EXPECT_EQ(dialog.lst->currentRow(), c.Selected);
    // A tick moves with its item.
    EXPECT_EQ(dialog.Ticked().at(dialog.Sections().indexOf(S::Dates)), false);
  }
}

TEST_F(SectionOrderTest, SheetCommandStoresAConfirmedOrderOnly) {
  TframDataSheet sheet;
  auto* button = sheet.findChild<QToolButton*>(QStringLiteral("btReorderControls"));
  ASSERT_NE(button, nullptr);
  // Taken before any dialog runs, so both answers are compared with the order the sheet started
  // with.
  const QList<S> before = sheet.SectionOrder();

  // The cancelled answer moves the first item down, yet the sheet's order must stay as before.
  AnswerDialog([](TfrmReorderControls& dialog) { dialog.btDown->click(); }, false);
  button->click();
  EXPECT_EQ(sheet.SectionOrder(), before);

  AnswerDialog(
      [](TfrmReorderControls& dialog) {
        EXPECT_EQ(dialog.lst->currentRow(), 0);
        EXPECT_EQ(dialog.Ticked().at(dialog.Sections().indexOf(S::Names)), true);
        dialog.btDown->click();  // the first section one place down
        // Unticking Names is expected to collapse that section once the order is confirmed.
        dialog.lst->item(dialog.Sections().indexOf(S::Names))->setCheckState(Qt::Unchecked);
      },
      true);
  button->click();
  QList<S> expected = before;
  // One step down from row 0 exchanges the first two sections, so only indexes 0 and 1 change.
  expected.swapItemsAt(0, 1);
  EXPECT_EQ(sheet.SectionOrder(), expected);
  EXPECT_TRUE(sheet.Section(S::Names)->Collapse());
  // The stored display list has one entry per section, in the new order. Entry 1, where the former
  // first section now stands, is stored under the name Overview.
  ASSERT_EQ(Options.SectionDisplay.size(), expected.size());
  EXPECT_EQ(Options.SectionDisplay.at(1).Name, QStringLiteral("Overview"));
}
