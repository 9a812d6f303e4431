// The update dialog.
#include "mainwindow/f_App_Update.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "controls/WubControls.h"
#include "foundation/AppPaths.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_App.h"
#include "foundation/u_Localize.h"

using Tr::_;

Tfrm_App_Update::Tfrm_App_Update(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_App_Update"));
  // The dialog is set as a fixed-size dialog; resize later gives it 520x400.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("img_Update"));
  // The picture is the style's standard down-arrow icon at 48x48.
  picture->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(48, 48));
  lbl_Msg = new QLabel(this);
  lbl_Msg->setObjectName(QStringLiteral("lbl_Msg"));
  lbl_Msg->setTextFormat(Qt::PlainText);
  lbl_Msg->setWordWrap(true);
  txt_Info = new TWubMemo(this);
  txt_Info->setObjectName(QStringLiteral("txt_Info"));
  txt_Info->setReadOnly(true);
  txt_Info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  lbl_Msg_2 = new QLabel(this);
  lbl_Msg_2->setObjectName(QStringLiteral("lbl_Msg_2"));
  lbl_Msg_2->setTextFormat(Qt::PlainText);
  bt_Ok = new QPushButton(this);
  bt_Ok->setObjectName(QStringLiteral("bt_Ok"));
  bt_Ok->setDefault(true);
  bt_Cancel = new QPushButton(this);
  bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));

  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addWidget(lbl_Msg, 1);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(bt_Ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(bt_Cancel, QDialogButtonBox::RejectRole);
  auto* column = new QVBoxLayout(this);
  column->addLayout(top);
  column->addWidget(txt_Info, 1);
  column->addWidget(bevel);
  column->addWidget(lbl_Msg_2);
  column->addWidget(buttons);
  resize(520, 400);

  // By default the updater is started detached, with the app folder as its working folder, and the
  // program ends through the event loop. Tests replace both so that nothing starts or quits.
  StartDetached = [](const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments, AppPaths::AppFolder());
  };
  QuitApplication = [] { QCoreApplication::quit(); };
  connect(bt_Ok, &QPushButton::clicked, this, &Tfrm_App_Update::Install);
  connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The callback is registered under the class name and casts the form back to run TranslateTexts.
  RegisterTranslator(QString::fromLatin1(staticMetaObject.className()),
                     [](QWidget* form) { static_cast<Tfrm_App_Update*>(form)->TranslateTexts(); });
}

void Tfrm_App_Update::TranslateTexts() {
  // The layout follows the loaded language, whatever state the dialog was left in.
  setLayoutDirection(Local.IsRTL ? Qt::RightToLeft : Qt::LeftToRight);
  txt_Info->SetRightToLeft(Local.IsRTL);
  setWindowTitle(_(QStringLiteral("Program Updates")));
  bt_Ok->setText(_(QStringLiteral("Install new version")));
  bt_Cancel->setText(_(QStringLiteral("Close")));
  // The full stop is added outside the translated text, so the language file holds the sentence
  // without it.
  lbl_Msg_2->setText(_(QStringLiteral("The new version is ready to Download and install")) + u'.');
}

void Tfrm_App_Update::showEvent(QShowEvent* event) {
  TranslateForm(this);
  QDialog::showEvent(event);
}

void Tfrm_App_Update::ShowUpdateInfo(const TUpdateInfo& Info) {
  // FInfo is stored and the form translated before the texts are built, so the message uses the
  // language loaded now.
  FInfo = Info;
  TranslateForm(this);
  const QString version = UpdateVersionText(Info.version);
  // The message is the new-version line with the version in parentheses, then the current version
  // on the next line. A critical update adds a blank line and the critical notice.
  QString message = _(QStringLiteral("A new version of")) + u' ' + _(QStringLiteral("Talmir Veroq")) +
                    QStringLiteral(" (") + version + QStringLiteral(")\n") + _(QStringLiteral("Current used version")) +
                    QStringLiteral(": ") + AppVersion();
  if (Info.critical) message += QStringLiteral("\n\n") + _(QStringLiteral("This update is critical"));
  lbl_Msg->setText(message);
  // The notes come from the web: shown as plain text only.
  txt_Info->setPlainText(_(QStringLiteral("Version")) + QStringLiteral(": ") + version + QStringLiteral("\n\n") +
                         QString(Info.notes).replace(QLatin1String("\r\n"), QLatin1String("\n")) + u'\n' +
                         _(QStringLiteral("Previous updates")) + QStringLiteral(":\n") +
                         QString(Info.history).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

// The path is built from the executable's own folder, so it does not depend on the current folder.
QString Tfrm_App_Update::UpdaterProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Update"); }

QStringList Tfrm_App_Update::UpdaterArguments() {
  // The setup program goes to the program's own app folder, never to the current folder (which
  // can be a tree's folder).
  return {SetupProgramAddress(), AppPaths::AppFolder() + QStringLiteral("/Veroq_Std_Setup.exe")};
}

void Tfrm_App_Update::Install() {
  // When the start fails, the error box names the updater's path and the dialog stays open.
  if (!StartDetached(UpdaterProgram(), UpdaterArguments())) {
    ShowError(_(QStringLiteral("The updater cannot be started.")) + u'|' + UpdaterProgram());
    return;
  }
  // The hourglass shows while the dialog is accepted, the main window hidden and the quit
  // requested, in that order.
  const THourglass hourglass;
  accept();
  // The top-level window that holds the parent is hidden before quitting, so it disappears at
  // once.
  if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) main->hide();
  QuitApplication();
}
