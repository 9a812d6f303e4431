#pragma once
// The husband/wife dialog TfrmHusbandWifeDialog: after a marriage is recorded, lists the children of
// the husband and of the wife (every child of each, whoever the other parent is) so that the user
// can give the ticked ones to the new couple, or add new children of the couple through the
// add-children dialog. The caller sets the two ids, calls Prepare and, when it agrees, shows the
// dialog modally.

#include <QDialog>
#include <QString>
#include <functional>

#include "mainwindow/uVeroq_Forms.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// A child's entry in either list: the child's name, then six blanks and the other parent's name in
// parentheses, trimmed; the name alone when the other parent's name is blank.
QString CoupleChildEntryText(const QString& ChildName, const QString& OtherParentName);

class TfrmHusbandWifeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmHusbandWifeDialog(QWidget* parent = nullptr);

  QString HusbandId;
  QString WifeId;
  // Opens the add-children dialog for the couple; true when children were added.
  std::function<bool(const TAddChildrenRequest& Request)> AddChildren;

  // The captions, the two names and both lists. False, with a message, unless the husband is a man
  // and the wife a woman; the dialog must not be shown then.
  bool Prepare();
  // Fills both lists again from the tree.
  void FillLists();
  // OK: every ticked child of either list gets the husband and the wife as parents; closes. A
  // child that cannot be given to them (a write refused or failed) is named in a message.
  void Confirm();
  // btAddChild: the add-children dialog for the couple, then both lists again.
  void AddChild();

  QLabel* lblHusband;
  QLabel* lblWife;
  QListWidget* lstChildHusband;
  QListWidget* lstChildWife;
  QCheckBox* chk_Husband_Select_All;
  QCheckBox* chk_Wife_Select_All;
  QPushButton* btOk;
  QPushButton* btCancel;
  QPushButton* btAddChild;

 public slots:
  // Closing empties both lists and clears the two ids.
  void done(int result) override;

 private:
  void TranslateTexts();
};
