#pragma once
// The update dialog Tfrm_App_Update: the new version's notes and history (mainwindow/u_Update.h),
// and the install command that starts the updater program Update, installed beside this program,
// and ends this program without waiting for it.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

#include "mainwindow/u_Update.h"

class QLabel;
class QPushButton;
class TWubMemo;

class Tfrm_App_Update : public QDialog {
  Q_OBJECT

 public:
  explicit Tfrm_App_Update(QWidget* parent = nullptr);

  // Stores the information and fills the message and the details.
  void ShowUpdateInfo(const TUpdateInfo& Info);
  // The install command: starts the updater; when it started, ends the program. A failed start is
  // reported and the program goes on.
  void Install();

  // The updater program (absolute path) and its arguments: the setup program's address and the
  // file to write it to.
  static QString UpdaterProgram();
  static QStringList UpdaterArguments();

  // Replaceable by tests: starting a program detached, and ending the application.
  std::function<bool(const QString& program, const QStringList& arguments)> StartDetached;
  std::function<void()> QuitApplication;

  QLabel* lbl_Msg;
  TWubMemo* txt_Info;  // plain text only: the notes come from the web
  QLabel* lbl_Msg_2;
  QPushButton* bt_Ok;
  QPushButton* bt_Cancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void TranslateTexts();

  TUpdateInfo FInfo;
};
