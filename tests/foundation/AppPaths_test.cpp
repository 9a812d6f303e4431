/*
 * Checks that the program's folders come from the VEROQ_HOME environment variable: the base is
 * that folder, with the user and language folders beneath it, and EnsureFolders creates every
 * folder. Without the variable, the base is the program's own folder.
 */
#include "foundation/AppPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>

#include "tests/support/TestSupport.h"

TEST(AppPaths, FoldersLieBelowVeroqHome) {
  const QString home = QDir(TestSupport::HomeFolder()).absolutePath();
  EXPECT_EQ(AppPaths::BaseFolder(), home);
  EXPECT_EQ(AppPaths::UserFolder(), home + "/user");
  EXPECT_EQ(AppPaths::LangsFolder(), home + "/langs");

  ASSERT_TRUE(AppPaths::EnsureFolders());
  for (const QString& folder : {AppPaths::UserFolder(), AppPaths::AppFolder(), AppPaths::DataFolder(),
                                AppPaths::LangsFolder()})
    EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
}

TEST(AppPaths, WithoutVeroqHomeUsesTheWritableProgramFolder) {
  // Saved and put back at the end, so that later tests still see the test home folder.
  const QByteArray saved = qgetenv("VEROQ_HOME");
  qunsetenv("VEROQ_HOME");
  EXPECT_EQ(AppPaths::BaseFolder(), QDir::cleanPath(QCoreApplication::applicationDirPath()));
  qputenv("VEROQ_HOME", saved);
}
