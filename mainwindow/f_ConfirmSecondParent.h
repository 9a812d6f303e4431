#pragma once
// The second-parent dialog Tfrm_ConfirmSecondParent: after a child was added under a parent who
// has spouses, it lists those spouses so the user can pick the child's other parent. It is shown
// without waiting, stays on top, and closes itself when left alone: a single-shot timer runs from
// each showing and each activation and is stopped while the dialog is hidden. OK is the default
// button: Enter takes the spouse chosen, Escape closes without one.

#include "database/uFamilyGlobal.h"
#include "database/uVeroq_Db_Person.h"

#include <QDialog>
#include <QString>
#include <QTimer>

class QLabel;
class QPushButton;
class TWubGrid;

// Tells the user why a parent write was refused (a cycle) or failed (why the tree could not be
// written); true when the link was written.
bool ReportParentWrite(TParentWrite Written);

class Tfrm_ConfirmSecondParent : public QDialog {
  Q_OBJECT

 public:
  static constexpr int DefaultCloseInterval = 20000;  // ms without activation before it closes

  explicit Tfrm_ConfirmSecondParent(QWidget* parent = nullptr);

  QString ChildId;
  TMateStatus Status;  // a copy of the known parent and his or her spouses

  QLabel* lblParent;
  QLabel* lblMsg;
  TWubGrid* gMates;
  QPushButton* btOk;
  QPushButton* btCancel;
  QTimer Timer1;

  void SetCloseInterval(int Milliseconds);
  // Rebuilds the grid: row numbers, the hidden spouse id, the spouse's lineage name.
  void FillMates();
  // What each activation does: the grid rebuilt and the closing timer started anew.
  void Activate();
  // The spouse of the grid's current row becomes the child's other parent (nothing for no row).
  void btOkClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
