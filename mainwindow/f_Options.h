#pragma once
// The options dialog Tfrm_Options: the interface language, opening the last tree at start-up and
// coloured tree levels. OK writes the global Options (foundation/u_Options.h) to the options file
// and switches the language when another one was chosen; Cancel changes nothing.

#include <QDialog>
#include <QString>
#include <functional>

#include "foundation/u_Localize.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class Tfrm_Options : public QDialog {
  Q_OBJECT

 public:
  explicit Tfrm_Options(QWidget* parent = nullptr);

  // Captions, check boxes and the language list as on showing (showEvent runs it; tests call it).
  void Prepare();
  // The OK command.
  void Confirm();

  // Switches the interface language; tests replace it.
  std::function<void(const QString& fileName)> SwitchLanguage = ApplyLanguage;

  QLabel* lbl_Language;
  QComboBox* cmb_Languages;
  QCheckBox* chk_Load_Last_Tree;
  QCheckBox* chk_Levels_Has_Colors;
  QPushButton* bt_Ok;
  QPushButton* bt_Cancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void TranslateTexts();

  TLanguagesArray FLanguages;
};
