#pragma once
// `TfrmReorderControls`: the dialog in which the user orders the data sheet's sections and ticks
// the ones that are open; and EditSectionOrder, the data sheet's "Reorder Data Sections" command
// that fills it from the sheet, shows it modally and stores what was confirmed.

#include "editing/uSheetSections.h"

#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;
class TframDataSheet;

class TfrmReorderControls : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmReorderControls(QWidget* parent = nullptr);

  // Fills the list with the sections in this order, ticked where open; selects the first.
  void SetSections(const QList<TSheetSection>& Order, const QList<bool>& Open);
  // The sections in the list's order, and whether each is ticked.
  QList<TSheetSection> Sections() const;
  QList<bool> Ticked() const;
  // Exchanges the selected item with the one above (-1) or below (+1); nothing at the ends.
  void MoveSelected(int Delta);

  bool Confirmed = false;

  QListWidget* lst = nullptr;
  QPushButton* btUp = nullptr;
  QPushButton* btDown = nullptr;
  QPushButton* btOk = nullptr;
  QPushButton* btCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetCaptions();
};

// The command: the sheet's visible sections in their order, ticked when open, go into the dialog;
// when the user confirms, the new order and open states are stored (TframDataSheet::
// StoreSectionOrder) and applied. True when confirmed.
bool EditSectionOrder(TframDataSheet& Sheet);
