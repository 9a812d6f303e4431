#pragma once
// The tree properties window TfrmProperty: the open tree's name, owner and rich-text description
// to edit, with its file, folder, size, newest stamps and a small statistics table. It works on
// CurrentTreeProperty (database/uVeroq_Db_Props.h): showing reads the tree into it, OK puts the
// edited values back; the Coordinator's EditTreeProperties then writes them. frmProperty() is the
// program's one instance, registered as the TreeProperties tool window (uEditingWindows.cpp).

#include <QDialog>
#include <QList>
#include <QString>

struct TTreeProperty;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QWidget;
class TWubEdit;
class TWubGrid;
class TWubLabel;

// One row of the statistics table: the translated caption with its ":" and the count after its
// indentation blanks.
struct TStatisticsRow {
  QString Caption;
  QString Value;
};
// The seven rows of the statistics table for Prop, in their order (records, sections, persons,
// males, females, marriages, pictures).
QList<TStatisticsRow> TreeStatisticsRows(const TTreeProperty& Prop);

class TfrmProperty : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmProperty(QWidget* parent = nullptr);
  ~TfrmProperty() override;  // CurrentTreeProperty no longer points at the description editor

  bool Confirmed = false;

  // Shows the window modally on CurrentTreeProperty; returns Confirmed.
  bool Execute();
  // What showing does: captions, the tree read into CurrentTreeProperty and the fields, the
  // statistics, bt_Ok disabled, Confirmed false.
  void Prepare();
  // bt_Ok: the edited values into CurrentTreeProperty (hide_about from the check box, which the
  // window does not show, so as read), Confirmed true, closed.
  void Confirm();
  // bt_Cancel, Escape and the close button: Confirmed false, CurrentTreeProperty without the
  // description editor (so the description is not written), closed.
  void reject() override;

  TWubLabel* lblTreeName;
  QTabWidget* PageControl;
  QWidget* tab_General;
  QWidget* tab_Description;
  QLabel* lbl_Tree;
  QLabel* lbl_Owner;
  QLabel* lbl_File;
  QLabel* lbl_Location;
  QLabel* lbl_Size;
  QLabel* lbl_Last_Created;
  QLabel* lbl_Last_Modified;
  QLabel* lbl_Stats;
  TWubEdit* txtTreeName;
  TWubEdit* txtOwnerName;
  QLabel* lblFileName;
  QLineEdit* txtFilePath;
  QLabel* lblFileSize;
  QLabel* lblLastCreated;
  QLabel* lblLastModified;
  TWubGrid* gStat;
  QTextEdit* rtfDescription;
  QWidget* Panel3;
  QCheckBox* chkShowAbout;
  QPushButton* bt_Ok;
  QPushButton* bt_Cancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Translate();
  void FillFields();
  void FillStatistics();
  void EnableOk() const;
  bool FLoading = false;  // field changes made while loading do not enable bt_Ok
};

// The program's one properties window, made on first use.
TfrmProperty& frmProperty();
