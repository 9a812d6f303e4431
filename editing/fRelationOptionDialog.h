#pragma once
// The relationship dialog TfrmRelationOptionDialog: a Ctrl-drop of person A onto person B in a tree
// frame opens it, and it reads as a sentence, "A is a (relation) of B". The user picks the kind of
// relationship and OK writes it (uRelationChoices.h holds the choices and the writes). When the two
// are related already, the dialog lists how, and offers no choice.

#include "editing/uRelationChoices.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class TfrmRelationOptionDialog : public QDialog, public IRelationDialog {
  Q_OBJECT

 public:
  explicit TfrmRelationOptionDialog(QWidget* parent = nullptr);

  // Sets the two persons and shows the dialog modally; true when a relationship was written.
  bool Run(const QString& PersonId1, const QString& PersonId2) override;

  // Reads both persons and sets the captions, the enabled choices, the existing relationships and
  // the label, as on showing; showEvent runs it, tests call it directly.
  void Prepare();
  // The OK command: asks for a choice when none is ticked; writes it and closes, or shows why it
  // could not and stays open.
  void Confirm();
  // The radio button of a choice.
  QRadioButton* ChoiceButton(TRelationChoice Choice) const;

  QString SourceId;
  QString TargetId;
  bool Confirmed = false;

  QGroupBox* grp_Relations;
  QRadioButton* rbFatherMother;
  QRadioButton* rbSonDoughter;
  QRadioButton* rbHusbandWife;
  QRadioButton* rbFeederMother;
  QRadioButton* rbBrotherSisterX;
  QLabel* lblSourceName;
  QLabel* lblRelation;
  QLabel* lblTargetName;
  QListWidget* lstRelations;
  QPushButton* btOk;
  QPushButton* btCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetCaptions();
  void UpdateLabel();

  QButtonGroup* FChoices;
  TRelationChoice FChosen = TRelationChoice::FatherMother;
  TRelationParty FA;
  TRelationParty FB;
};

// The program's one relationship dialog, made on first use above the window active then.
TfrmRelationOptionDialog& frmRelationOptionDialog();
