#pragma once
// The notes window TfrmNotes and the summaries window TfrmBriefing: every person of the open tree
// with notes (summaries), with the day of the last change, on the list-window base
// (editing/fListWindow.h). The find box looks for its text in the name and the text of each row
// joined, so that a text running from the end of the name into the note is found, wrapping past
// the last row (editing/uFindNext.h), and marks the cells holding it. A double click shows the row's
// person in the main tree; the window stays open.

#include "database/uFamilyGlobal.h"
#include "editing/fListWindow.h"

#include <QString>
#include <functional>

class QPushButton;
class TWubEdit;
class TWubGrid;

class TfrmPersonTexts : public TfrmListWindow {
  Q_OBJECT

 public:
  // Grid columns: row number, person id (hidden), name, the text, the day of the last change in
  // the language's short form.
  enum : int { IdCol = 1, NameCol = 2, TextCol = 3, ModifiedCol = 4 };

  // Loader fills the table (id, name, text, day) as the list queries do; Title gives the translated
  // window title, TextCaption the translated caption of the text column.
  TfrmPersonTexts(const QString& ObjectName, std::function<QString()> Title, std::function<QString()> TextCaption,
                  std::function<void(TSet&)> Loader, QWidget* parent = nullptr);

  // bt_Find and Enter in txtFind: the next row whose name and text joined hold the find text
  // becomes current (the text column, at the top of the grid, the focus back to txtFind); without
  // a match, and for an empty find text, the first row becomes current.
  void FindNext();
  // bt_Update: the rows read again; captions and column widths stay as they are.
  void Reload();

  TWubGrid* g;
  TWubEdit* txtFind;
  QPushButton* bt_Find;
  QPushButton* bt_Update;

 protected:
  void TranslateTexts() override;
  // On show: the column widths, the rows read, the column captions, the focus to the grid.
  void LoadList() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  std::function<QString()> FTitle;
  std::function<QString()> FTextCaption;
  std::function<void(TSet&)> FLoader;
};

// Persons with notes (ListPersonsWithNotes).
class TfrmNotes : public TfrmPersonTexts {
  Q_OBJECT

 public:
  explicit TfrmNotes(QWidget* parent = nullptr);
};

// Persons with summaries (ListPersonsWithBriefing).
class TfrmBriefing : public TfrmPersonTexts {
  Q_OBJECT

 public:
  explicit TfrmBriefing(QWidget* parent = nullptr);
};

// The program's one window of each kind, made on first use under the main form.
TfrmNotes& frmNotes();
TfrmBriefing& frmBriefing();
