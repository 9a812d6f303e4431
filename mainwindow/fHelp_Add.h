#pragma once
// The floating help panel Tfrm_Help_Add: explains adding, renaming and re-attaching persons in the
// tree, with the keyboard short-cuts. A borderless window kept above the others and shown without
// being modal, centred on the main window; its menu strip switches between the two pages, and
// pressing the mouse on it moves it.

#include <QWidget>

class QLabel;

class Tfrm_Help_Add : public QWidget {
  Q_OBJECT

 public:
  explicit Tfrm_Help_Add(QWidget* parent = nullptr);

  // The texts and the edit page, as on showing (showEvent runs it; tests call it directly).
  void Prepare();
  // Shows the edit page (true) or the re-attach page, and colours the menu links to match.
  void ShowPanel(bool edit);

  QWidget* pnl_Menu;
  QLabel* lbl_Edit;
  QLabel* lbl_Move;
  QLabel* lbl_Close;
  QWidget* pnl_Edit;
  QWidget* pnl_Move;

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TranslateTexts();
  // Centred on Owner at the size of its texts, and moved (or made smaller) to lie wholly on
  // Owner's screen.
  void PlaceOverOwner(const QWidget& Owner);
  QLabel* AddLabel(QWidget* parent, const char* name);

  QWidget* FFrame;
  QLabel* lbl_Help_Add;
  QLabel* lbl_Help_Shortcut;
  QLabel* lbl_Add_Son;
  QLabel* lbl_Add_Daughter;
  QLabel* lbl_Edit_Name;
  QLabel* lbl_Delete_Person;
  QLabel* lbl_Or;
  QLabel* lbl_Or_2;
  QLabel* lbl_Change_Gender;
  QLabel* lbl_Attach;
  QLabel* lbl_Help_Attach;
};
