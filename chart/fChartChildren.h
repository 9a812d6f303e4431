#pragma once
// The children dialog Tfrm_Chrt_Cildren_List: the children of one person of the open tree with
// check boxes, ticked by gender with the Males and Females boxes, from which the user picks the
// children the chart adds. It keeps the last person's list and the user's ticks until that person's children change.
// The chart window sets it as its canvas's ChildrenChooser (fChartWindow.cpp).

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QPushButton;

class Tfrm_Chrt_Cildren_List : public QDialog {
  Q_OBJECT
 public:
  // The children are read from the open tree.
  explicit Tfrm_Chrt_Cildren_List(QWidget* Parent = nullptr);

  // Lists the person's children, ticked by the two check boxes. For the person loaded last whose
  // children are unchanged the list and its ticks stay as the user left them; when that person's
  // children changed, the ticks of the children still there are kept and new ones ticked by gender.
  void LoadChildren(const QString& PersonId);
  // Ticks every child whose gender is "m" when Males is set or "f" when Females is set, and
  // unticks every other one.
  void ApplyGenderFilter(bool Males, bool Females);
  // LoadChildren, then the modal dialog; true when confirmed, with the ticked ids in list order.
  bool Choose(const QString& PersonId, QStringList& ChosenIds);

  bool Confirmed() const { return FConfirmed; }
  const QStringList& ChosenIds() const { return FChosenIds; }

  QCheckBox* chk_Males;
  QCheckBox* chk_Females;
  QListWidget* lstChildren;
  QPushButton* bt_Ok;
  QPushButton* bt_Cancel;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void TranslateTexts();
  void OkClicked();
  void FilterClicked();

  QString FLoadedId;
  QStringList FLoadedChildIds;  // the children of FLoadedId when its list was built
  QStringList FChosenIds;
  bool FConfirmed = false;
};

// The program's children dialog over the open tree, made on first use.
Tfrm_Chrt_Cildren_List& frm_Chrt_Cildren_List();
