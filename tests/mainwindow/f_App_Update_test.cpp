// Tests of the update dialog: its texts (remote notes as plain text) and the install command,
// which starts the updater by its absolute path and ends the program only when it started.

#include "mainwindow/f_App_Update.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include "controls/WubControls.h"

#include "foundation/AppPaths.h"
#include "foundation/u_Options.h"
#include "tests/support/TestSupport.h"

namespace {

// The notes hold markup and CRLF line ends, so the tests can check that markup is shown literally
// and that CRLF becomes a plain newline.
TUpdateInfo Info(const QString& version, bool critical) {
  TUpdateInfo info;
  info.version = version;
  info.critical = critical;
  info.notes = "<b>bold?</b>\r\n";
  info.history = "1.0 first\r\n";
  return info;
}

TEST(AppUpdate, ShowsTheNotesAsPlainText) {
  Tfrm_App_Update dialog;
  // The version "1.5" is shown as 1.50. Because critical is true, the critical line is added after
  // a blank line.
  dialog.ShowUpdateInfo(Info("1.5", true));
  EXPECT_EQ(dialog.lbl_Msg->textFormat(), Qt::PlainText);
  EXPECT_EQ(dialog.lbl_Msg->text(),
            "A new version of Talmir Veroq (1.50)\nCurrent used version: 1.0.10.0\n\nThis update is critical");
  EXPECT_EQ(dialog.txt_Info->toPlainText(), "Version: 1.50\n\n<b>bold?</b>\n\nPrevious updates:\n1.0 first\n");
}

TEST(AppUpdate, InstallStartsTheUpdaterByAbsolutePathThenQuits) {
  // Options is global, so it is reset before and after the test to keep the update address out of
  // other tests.
  Options = TOptions();
  Options.UpdateFolderAddress = "https://example.org/up/";
  Tfrm_App_Update dialog;
  QString program;
  QStringList arguments;
  int quits = 0;
  // Both hooks are replaced by recorders, so no process is started and the test run is not ended.
  // The lambda returns true to report a successful start.
  dialog.StartDetached = [&](const QString& p, const QStringList& a) {
    program = p;
    arguments = a;
    return true;
  };
  dialog.QuitApplication = [&quits] { ++quits; };
  dialog.ShowUpdateInfo(Info("2", false));
  dialog.Install();
  EXPECT_TRUE(QDir::isAbsolutePath(program));
  EXPECT_EQ(program, QCoreApplication::applicationDirPath() + "/Update");
  // The updater gets two arguments: the setup file's URL, made of the update folder address and
  // the setup name, and its download target in the application folder.
  EXPECT_EQ(arguments, (QStringList{"https://example.org/up/Veroq_Std_Setup.exe",
                                    AppPaths::AppFolder() + "/Veroq_Std_Setup.exe"}));
  EXPECT_EQ(quits, 1);
  Options = TOptions();
}

TEST(AppUpdate, FailedStartIsReportedAndTheProgramGoesOn) {
  TestSupport::TMsgBoxRecorder boxes;
  Tfrm_App_Update dialog;
  int quits = 0;
  // When the start fails, quit is never called and exactly one message is recorded.
  dialog.StartDetached = [](const QString&, const QStringList&) { return false; };
  dialog.QuitApplication = [&quits] { ++quits; };
  dialog.Install();
  EXPECT_EQ(quits, 0);
  ASSERT_EQ(boxes.Texts.size(), 1);
  EXPECT_TRUE(boxes.Texts[0].startsWith("The updater cannot be started.|"));
}

}  // namespace
