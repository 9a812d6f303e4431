// Tests of the about box: its version line in Arabic and the web site link.

#include "mainwindow/fAbout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "foundation/uLocal.h"
#include "foundation/u_App.h"
#include "foundation/u_Options.h"
#include "tests/support/TestSupport.h"

namespace {

using Tr::_;

TEST(About, VersionLineIsTheTranslatedWordAndTheProductVersion) {
  TestSupport::TBuiltinLanguage arabic("arabic.local");
  Tfrm_About about;
  about.Prepare();
  ASSERT_EQ(AppVersion(), "1.0.10.0");
  EXPECT_NE(_("Version"), "Version");
  EXPECT_EQ(about.lbl_Version->text(), _("Version") + " 1.0.10.0");
  EXPECT_EQ(about.lbl_App_Name->text(), _("Talmir Veroq"));
  // Borderless, it is still named in the task bar: not by the program file's name.
  EXPECT_EQ(about.windowTitle(), _("About Talmir Veroq"));
  EXPECT_FALSE(about.lbl_Date->text().isEmpty());
}

TEST(About, LinkOpensTheWebSiteSetting) {
  Options = TOptions();
  Options.WebSiteAddress = "https://example.org/veroq/";
  Tfrm_About about;
  QStringList opened;
  about.OpenAddress = [&opened](const QString& address) { opened.append(address); };
  about.show();
  EXPECT_EQ(about.lblURL->text(), "https://example.org/veroq/");
  QTest::mouseClick(about.lblURL, Qt::LeftButton);
  EXPECT_EQ(opened, QStringList{"https://example.org/veroq/"});
  Options = TOptions();
}

}  // namespace
