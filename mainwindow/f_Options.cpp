// The options dialog.
#include "mainwindow/f_Options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/uLocal.h"
#include "foundation/u_Options.h"

using Tr::_;

namespace {

// Fills the options dialog from the global Options on every showing and writes them back on OK.
// Prepare has ListLanguages load the language files into FLanguages and lists their captions in
// the same order, so a combo index is also an index into FLanguages. The current language is found
// by comparing absolute, cleaned file paths. Confirm stores the two check boxes and the chosen
// file, saves the options, and calls SwitchLanguage only when the chosen file differs from
// CurrentLanguageFile. Cancel only rejects, and the next showing loads everything again.
QString FullPath(const QString& fileName) {
  // An empty name stays empty instead of being passed to QFileInfo; Prepare also refuses to match
  // an empty current file.
  return fileName.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

}  // namespace

Tfrm_Options::Tfrm_Options(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_Options"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  lbl_Language = new QLabel(this);
  lbl_Language->setObjectName(QStringLiteral("lbl_Language"));
  lbl_Language->setTextFormat(Qt::PlainText);
  cmb_Languages = new QComboBox(this);
  cmb_Languages->setObjectName(QStringLiteral("cmb_Languages"));
  cmb_Languages->setMinimumWidth(220);
  chk_Load_Last_Tree = new QCheckBox(this);
  chk_Load_Last_Tree->setObjectName(QStringLiteral("chk_Load_Last_Tree"));
  chk_Levels_Has_Colors = new QCheckBox(this);
  chk_Levels_Has_Colors->setObjectName(QStringLiteral("chk_Levels_Has_Colors"));
  bt_Ok = new QPushButton(this);
  bt_Ok->setObjectName(QStringLiteral("bt_Ok"));
  bt_Ok->setDefault(true);
  bt_Cancel = new QPushButton(this);
  bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));

  auto* form = new QFormLayout;
  form->addRow(lbl_Language, cmb_Languages);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(bt_Ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(bt_Cancel, QDialogButtonBox::RejectRole);
  auto* column = new QVBoxLayout(this);
  column->addLayout(form);
  column->addSpacing(6);
  column->addWidget(chk_Load_Last_Tree);
  column->addWidget(chk_Levels_Has_Colors);
  column->addSpacing(10);
  column->addWidget(buttons);
  column->setSizeConstraint(QLayout::SetFixedSize);

  connect(bt_Ok, &QPushButton::clicked, this, &Tfrm_Options::Confirm);
  connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  RegisterTranslator(QString::fromLatin1(staticMetaObject.className()),
                     [](QWidget* form) { static_cast<Tfrm_Options*>(form)->TranslateTexts(); });
}

void Tfrm_Options::TranslateTexts() {
  setWindowTitle(_(QStringLiteral("Options")));
  bt_Ok->setText(_(QStringLiteral("OK")));
  bt_Cancel->setText(_(QStringLiteral("Cancel")));
  lbl_Language->setText(_(QStringLiteral("Language")) + u':');
  chk_Load_Last_Tree->setText(_(QStringLiteral("Open last Tree on startup")));
  chk_Levels_Has_Colors->setText(_(QStringLiteral("Different Color for each level")));
}

void Tfrm_Options::showEvent(QShowEvent* event) {
  Prepare();
  QDialog::showEvent(event);
}

void Tfrm_Options::Prepare() {
  TranslateForm(this);
  chk_Load_Last_Tree->setChecked(Options.OpenLastTreeOnStartup);
  chk_Levels_Has_Colors->setChecked(Options.LevelsHasColors);
  FLanguages.clear();
  ListLanguages(FLanguages);
  cmb_Languages->clear();
  const QString current = FullPath(CurrentLanguageFile);
  // With -1 no entry is selected when the current file is not listed; Confirm then reads index -1
  // and keeps Options.LanguageFile.
  int selected = -1;
  for (int i = 0; i < FLanguages.size(); ++i) {
    const TLocal_Language& language = FLanguages[i];
    cmb_Languages->addItem(LanguageCaption(language));
    // If two listed files resolve to the same path, the first one wins.
    if (selected < 0 && !current.isEmpty() && FullPath(language.FileName) == current) selected = i;
  }
  cmb_Languages->setCurrentIndex(selected);
}

void Tfrm_Options::Confirm() {
  Options.OpenLastTreeOnStartup = chk_Load_Last_Tree->isChecked();
  Options.LevelsHasColors = chk_Levels_Has_Colors->isChecked();
  const int index = cmb_Languages->currentIndex();
  const QString chosen = index >= 0 && index < FLanguages.size() ? FLanguages[index].FileName : QString();
  // When nothing is chosen, the stored language file is kept rather than cleared.
  if (!chosen.isEmpty()) Options.LanguageFile = chosen;
  // The options are on disk before the language switch runs.
  SaveOptions();
  // Compared as full paths, so a relative and an absolute name for the same file do not count as a
  // change.
  if (!chosen.isEmpty() && FullPath(chosen) != FullPath(CurrentLanguageFile)) SwitchLanguage(chosen);
  accept();
}
