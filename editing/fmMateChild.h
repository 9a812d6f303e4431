#pragma once
// `TframMateChild`: a person's father and mother, spouses and children, with the commands that edit
// these links. Every command writes at once (there is no pending state, so Modified() is always
// false). Hosted by the data sheet and the quick data editor. Relatives are links: a click or a
// hover shows the person in the quick info card (hover only when the person under the pointer
// changes), a click also moves a synchronised quick editor, a double click opens a tree window.
// The spouses and the children stand side by side when the frame is wide enough for both, else
// the children below the spouses, so a narrow sheet needs no sideways scrolling.

#include "database/uFamilyGlobal.h"
#include "editing/uPersonEditPart.h"

#include <QString>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QListView;
class QPushButton;
class TChildListModel;
class TWubGrid;

class TframMateChild : public QWidget, public IPersonEditPart {
 public:
  explicit TframMateChild(QWidget* parent = nullptr);

  // ---- IPersonEditPart ----
  void LoadPart(const QString& PersonId) override;
  QString LoadedPersonId() const override { return FPersonId; }
  bool Modified() const override { return false; }
  bool SavePart() override { return true; }
  void ReloadStored(bool) override { LoadPart(FPersonId); }
  QString UnsavedText() const override { return {}; }  // every change is written at once

  // Set by the quick data editor for its own instance: clicks then do not move that editor.
  void SetInQuickEditor(bool value) { FInQuickEditor = value; }
  bool InQuickEditor() const { return FInQuickEditor; }

  // ---- Commands (the buttons; public for the hosts' shortcuts and for tests) ----
  void DeleteFather();
  void DeleteMother();
  void DeleteMarriage();
  void MoveMate(int delta);   // -1 up, +1 down; writes every spouse's place
  void MoveChild(int delta);  // -1 up, +1 down; writes every child's birth order
  void SortChildrenAlphabetically();
  void ToggleDivorced(int row);  // flips the divorced flag of a spouse row and writes it
  void SelectMate(int row);      // makes the spouse row current and ticks that spouse's children

  TWubGrid* MatesGrid() const { return gMates; }
  QListView* ChildrenList() const { return lstChildren; }
  // Texts and direction of the frame in the loaded language.
  void TranslateFrame();
  // The spouses and the children side by side (else one above the other).
  bool ListsSideBySide() const;
  // As narrow as the parents' rows and the wider of the two lists stacked.
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  // Side by side when Width holds both lists at their narrowest.
  void ArrangeLists(int Width);
  void FillMates();
  // The spouse column's caption (wife or husband, one or many) and the divorced column's.
  void ShowMateCaptions();
  // The name column takes the grid's free width, so long lineage names are not cut.
  void FitNameColumn();
  void FillChildren();
  void TickChildrenOfSelectedMate();
  void ChildTicked(int row, bool ticked);
  void WriteMateOrders();
  void WriteChildOrders();
  QString MateIdOfRow(int row) const;
  QString CurrentMateId() const;
  bool IsMan() const;
  void HoverPerson(const QString& PersonId);  // the info card, when the person changed
  void ClickPerson(const QString& PersonId);  // the info card and a synchronised quick editor
  void OpenPerson(const QString& PersonId);   // a tree window

  QString FPersonId;
  TPerson FPerson;
  bool FFilling = false;
  bool FInQuickEditor = false;
  int FMateCount = 0;
  QString FHoverId;

  QLayout* FParents = nullptr;
  QBoxLayout* FLists = nullptr;
  QLabel* lblFather = nullptr;
  QLabel* lblMother = nullptr;
  QLineEdit* txtFather = nullptr;
  QLineEdit* txtMother = nullptr;
  QPushButton* btDeleteFather = nullptr;
  QPushButton* btDeleteMother = nullptr;
  QWidget* pnlMates = nullptr;
  TWubGrid* gMates = nullptr;
  QPushButton* btUpM = nullptr;
  QPushButton* btDownM = nullptr;
  QPushButton* btDeleteMate = nullptr;
  QWidget* pnlChildren = nullptr;
  QLabel* lblChild = nullptr;
  QListView* lstChildren = nullptr;
  TChildListModel* FChildren = nullptr;
  QPushButton* btUp = nullptr;
  QPushButton* btDown = nullptr;
  QPushButton* bt_Alpha_Sort = nullptr;
};
