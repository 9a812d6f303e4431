#pragma once
// The add-chain dialog TfrmAddChain: the user types a line of persons, each the son of the next,
// as a sentence ("A son of B son of C") or as a list (one name a line, the son first); OK inserts
// them from the oldest down, under the person the caller gives. SplitNameChain cuts a sentence
// into names at the separators of the language file and at typed commas.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QRadioButton;
class TWubMemo;

// The lines of the language's "[name_seperators]" list, untrimmed (an empty line included).
QStringList NameChainSeparators();
// Replaces every " S " of each separator S (ignoring case) by a comma, then cuts the text at the
// commas into trimmed pieces (empty ones kept). The number of commas met.
int SplitNameChain(const QString& Text, QStringList& Pieces, const QStringList& Separators = NameChainSeparators());
// A sentence-mode name: "أبي " / "ابي " / "ابا " / "أبا " become "أبو " / "ابو ".
QString NormalizeChainName(const QString& Name);

class TfrmAddChain : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAddChain(QWidget* parent = nullptr);

  QString FatherId;      // father of the oldest name ("-1" under the tree's root)
  QString MotherId;      // mother of the oldest name
  QString LastPersonId;  // the person inserted last: the first name of the chain
  bool Confirmed = false;

  QLabel* lbl_Help;
  QRadioButton* rbPath;
  QRadioButton* rbList;
  TWubMemo* txtChainPath;
  TWubMemo* txtChainList;
  QPushButton* btOk;
  QPushButton* btCancel;

  // The texts, both memos emptied, not confirmed; the mode stays (showEvent runs it).
  void Prepare();
  // The names of the chosen mode, son first, as they are stored (sentence names normalised).
  QStringList ChainNames() const;
  // Inserts the chain from the last name to the first, each person whole with his family names.
  // Stops at the first person that cannot be added, keeping the persons added before him; false
  // then (the caller reports it).
  bool InsertChain();
  void btOkClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void UpdateChainMode();
};
