#pragma once
// The recent entries window TfrmLastUpdated ("Entry Transactions"): the persons added to the open
// tree since a chosen date (gAdded) and the older persons modified since then (gEdited), from
// editing/uRecentEntries.h. A list window (editing/fListWindow.h): a press shows the person in the
// quick data editor, a double click opens a tree window on him.

#include "editing/fListWindow.h"

#include <QDate>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;

class TfrmLastUpdated : public TfrmListWindow {
  Q_OBJECT

 public:
  explicit TfrmLastUpdated(QWidget* parent = nullptr);

  // Both lists for the date in dtAdded (btShowAdded).
  void ShowChanges();

  std::function<QDate()> Today;  // the day the date picker counts back from on show

  QLabel* lbl_Last_Updates;
  QDateEdit* dtAdded;
  QPushButton* btShowAdded;
  QLabel* pnl_Entries;
  TWubGrid* gAdded;
  QLabel* pnl_Updates;
  TWubGrid* gEdited;

 protected:
  void TranslateTexts() override;
  void LoadList() override;  // the date a week before today, then ShowChanges
};

// The program's one recent entries window, made on first use as a window of the main form.
TfrmLastUpdated& frmLastUpdated();
