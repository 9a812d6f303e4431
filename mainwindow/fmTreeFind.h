#pragma once
// The find box above a person tree frame (main form and tree windows): an edit line, the Find
// button (enabled from two characters on) and the list of found persons, folded to the edit line
// until a search finds someone. The host decides what a search and a chosen person do.

#include <QWidget>

class QListWidget;
class QLineEdit;
class QPushButton;

class TPersonFindBox : public QWidget {
  Q_OBJECT

 public:
  explicit TPersonFindBox(QWidget* parent = nullptr);

  QLineEdit* txtFind;
  QPushButton* btFind;
  QListWidget* lstName;

  void TranslateTexts();
  // Shows the result list (the box 120 pixels high with the edit line) or only the edit line; in a
  // splitter the box takes that height and the pane beside it the rest.
  void SetFindListExpanded(bool Expanded);
  bool IsFindListExpanded() const;
  // Fills the result list with the persons the text names and expands it when it has items.
  void FillResults(const QString& Text);
  // The person id of the current result; empty when none.
  QString CurrentPersonId() const;

 signals:
  void FindClicked(const QString& Text);
  void PersonClicked(const QString& PersonId);
  void PersonChosen(const QString& PersonId);  // double-click or Enter on a result
  void FocusTreeRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
