#pragma once
// The about box Tfrm_About: a borderless window with the program's name, version, build date, the
// maker's web site (a link) and contact address. Pressing the mouse on it moves the window.

#include <QDialog>
#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class Tfrm_About : public QDialog {
  Q_OBJECT

 public:
  explicit Tfrm_About(QWidget* parent = nullptr);

  // The texts as on showing (showEvent runs it; tests call it directly).
  void Prepare();

  // Opens a web address in the browser; tests replace it.
  std::function<void(const QString& address)> OpenAddress;

  QFrame* Shape1;
  QLabel* lbl_App_Name;
  QLabel* lbl_Version;
  QLabel* lbl_Date;
  QLabel* lblURL;
  QLineEdit* txt_Email;
  QPushButton* bt_Ok;

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Moves a frameless window with the window system's own move (the mouse was pressed on it).
void StartWindowMove(QWidget* window);
// The window's frame: a drop shadow where the window system composes windows, else a plain line.
void SetWindowShadow(QWidget* window, QWidget* frame);
